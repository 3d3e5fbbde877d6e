/*
 * Finds test files under the directory that the TOLMO_TEST_DATA_DIR macro names; each function
 * builds on the one before it.
 */
#include "tests/support/test_data.h"

#include "tests/support/process.h"

namespace tolmo {
namespace test {

std::string dataPath(const std::string& name)
{
    return std::string(TOLMO_TEST_DATA_DIR) + "/" + name;
}

std::vector<std::string> dataLines(const std::string& name)
{
    return readLines(dataPath(name));
}

std::string firstDataLine(const std::string& name)
{
    const std::vector<std::string> lines = dataLines(name);
    // front() must not be called on an empty vector.
    return lines.empty() ? std::string() : lines.front();
}

}  // namespace test
}  // namespace tolmo
