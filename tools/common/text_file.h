// Whole files as text, for the files that tests and tools hand to the
// programs they run and read back from them.
#ifndef TOLMO_TOOLS_COMMON_TEXT_FILE_H
#define TOLMO_TOOLS_COMMON_TEXT_FILE_H

#include <string>

namespace tolmo {
namespace tools {

// The file's bytes; empty when it cannot be read.
std::string readFile(const std::string& path);

// Replaces the file's content with `text`. False when it cannot be written.
bool writeFile(const std::string& path, const std::string& text);

}  // namespace tools
}  // namespace tolmo

#endif
