// Option values on the tools' command lines: "--name=value" in one word,
// "--name value" in two.
#include "tools/common/command_line.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tolmo {
namespace {

using tools::takeOptionValue;

TEST(CommandLine, TakesTheValueFromTheWordOrTheNextArgument)
{
    struct Row {
        std::vector<const char*> argv;  // the option is argv[1]
        bool ok;
        const char* name;
        const char* value;
        int next;  // the index of the option's last word
    };
    const Row rows[] = {
        {{"tool", "--seed=7"}, true, "seed", "7", 1},
        {{"tool", "--seed", "7"}, true, "seed", "7", 2},
        {{"tool", "--seed", "7", "--games", "2"}, true, "seed", "7", 2},
        {{"tool", "--seed="}, true, "seed", "", 1},
        {{"tool", "--param=a=b"}, true, "param", "a=b", 1},
        {{"tool", "--work-dir", "--games"}, true, "work-dir", "--games", 2},
        {{"tool", "--seed", ""}, true, "seed", "", 2},
        {{"tool", "--seed"}, false, "seed", "unchanged", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.argv[1]);
        int i = 1;
        std::string_view name = std::string_view(row.argv[1]).substr(2);
        std::string_view value = "unchanged";
        EXPECT_EQ(takeOptionValue(static_cast<int>(row.argv.size()), row.argv.data(), &i, &name, &value), row.ok);
        EXPECT_EQ(name, row.name);
        EXPECT_EQ(value, row.value);
        EXPECT_EQ(i, row.next);
    }
}

}  // namespace
}  // namespace tolmo
