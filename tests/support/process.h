// Starting the project's programs from tests: where they are, a folder for
// their files, a child process with its output and error streams in files
// (the tools' ChildProcess), and bounded waits for what they write.
#ifndef TOLMO_TESTS_SUPPORT_PROCESS_H
#define TOLMO_TESTS_SUPPORT_PROCESS_H

#include <string>
#include <vector>

#include "tools/common/child_process.h"
#include "tools/common/text_file.h"

namespace tolmo {
namespace test {

using tools::ChildProcess;
using tools::readFile;
using tools::writeFile;

// The absolute path of a program built next to the tests.
std::string binaryPath(const std::string& name);

// A fresh, empty directory for one test's files.
std::string makeTempDir(const std::string& tag);

// The file's lines, without their line ends; none when it cannot be read.
std::vector<std::string> readLines(const std::string& path);

// Polls until the file contains the text, up to timeout_ms.
bool waitForText(const std::string& path, const std::string& text, int timeout_ms);

}  // namespace test
}  // namespace tolmo

#endif
