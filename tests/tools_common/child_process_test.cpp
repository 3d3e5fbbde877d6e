// Programs run by the tests and the tools: started with their output in
// files, their exit status or the signal that ended them, a program that
// cannot be started, and a child killed when its object goes.
#include "tools/common/child_process.h"

#include <signal.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/temp_file.h"

namespace tolmo {
namespace test {
namespace {

class ChildProcessTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(M_dir.path().empty()); }

    // /bin/sh running the script; its streams go to "out" and "err" in the
    // test's folder.
    std::vector<std::string> shell(const std::string& script) const { return {"/bin/sh", "-c", script}; }
    std::string out() const { return M_dir.file("out"); }
    std::string err() const { return M_dir.file("err"); }

    TempDir M_dir{"child"};
};

TEST_F(ChildProcessTest, EndsWithItsStatusAndItsOutputInFiles)
{
    struct Row {
        const char* script;
        int status;
        const char* out;
        const char* err;
    };
    const Row rows[] = {
        {"printf 'a\\n'; printf 'b\\n' >&2", 0, "a\n", "b\n"},
        {"exit 3", 3, "", ""},
        {"cat", 0, "", ""},  // its input is empty
        {"kill -TERM $$", 128 + SIGTERM, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        tools::ChildProcess child(shell(row.script), out(), err());
        ASSERT_TRUE(child.started()) << child.startError();
        EXPECT_EQ(child.startError(), "");
        EXPECT_GT(child.pid(), 0);
        ASSERT_TRUE(child.wait(10000));
        EXPECT_FALSE(child.running());
        EXPECT_EQ(child.exitStatus(), row.status);
        EXPECT_EQ(readFile(out()), row.out);
        EXPECT_EQ(readFile(err()), row.err);
    }
}

TEST_F(ChildProcessTest, ProgramThatCannotStartSaysWhy)
{
    tools::ChildProcess child({M_dir.file("no-such-program"), "--help"}, out(), err());
    EXPECT_FALSE(child.started());
    EXPECT_EQ(child.startError(), "cannot start " + M_dir.file("no-such-program") + ": No such file or directory");
    EXPECT_FALSE(child.running());
    EXPECT_FALSE(child.wait(100));
    EXPECT_EQ(child.exitStatus(), -1);

    tools::ChildProcess nothing({}, out(), err());
    EXPECT_FALSE(nothing.started());
    EXPECT_FALSE(nothing.startError().empty());
}

TEST_F(ChildProcessTest, WaitIsBoundedAndASignalEndsIt)
{
    tools::ChildProcess child(shell("exec sleep 30"), out(), err());
    ASSERT_TRUE(child.started());
    EXPECT_FALSE(child.wait(50));
    EXPECT_TRUE(child.running());
    EXPECT_EQ(child.exitStatus(), -1);
    child.signal(SIGTERM);
    ASSERT_TRUE(child.wait(10000));
    EXPECT_EQ(child.exitStatus(), 128 + SIGTERM);
}

TEST_F(ChildProcessTest, RunningChildIsKilledWhenItsObjectGoes)
{
    pid_t pid = -1;
    {
        tools::ChildProcess child(shell("exec sleep 30"), out(), err());
        ASSERT_TRUE(child.started());
        pid = child.pid();
    }
    // Ended and collected: no such process any more.
    EXPECT_NE(::kill(pid, 0), 0);
}

}  // namespace
}  // namespace test
}  // namespace tolmo
