// The captured server messages and other files in tests/data/.
#ifndef TOLMO_TESTS_SUPPORT_TEST_DATA_H
#define TOLMO_TESTS_SUPPORT_TEST_DATA_H

#include <string>
#include <vector>

namespace tolmo {
namespace test {

// The path of a file in tests/data/.
std::string dataPath(const std::string& name);

// The lines of a file in tests/data/ (empty if it cannot be read).
std::vector<std::string> dataLines(const std::string& name);

// The first line of a file in tests/data/ (empty if there is none).
std::string firstDataLine(const std::string& name);

}  // namespace test
}  // namespace tolmo

#endif
