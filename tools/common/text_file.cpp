/*
 * Moves whole files in binary mode, so line ends reach the caller unchanged.
 */
#include "tools/common/text_file.h"

#include <fstream>
#include <sstream>

namespace tolmo {
namespace tools {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    // A file that did not open inserts nothing, which gives the empty result.
    os << in.rdbuf();
    return os.str();
}

bool writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace tools
}  // namespace tolmo
