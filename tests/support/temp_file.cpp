/*
 * Ties files and folders to the life of an object, which keeps only a path and no open descriptor.
 */
#include "tests/support/temp_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "tests/support/process.h"

namespace tolmo {
namespace test {

TempFile::TempFile(const std::string& tag)
{
    std::string pattern = "/tmp/tolmo_" + tag + "_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp both picks the name, written into the buffer, and creates the file, so no other
    // process can take the name in between.
    const int fd = ::mkstemp(name.data());
    if (fd >= 0) {
        ::close(fd);
    }
    M_path = name.data();
}

TempFile::~TempFile()
{
    std::remove(M_path.c_str());
}

std::string TempFile::content() const
{
    return readFile(M_path);
}

TempDir::TempDir(const std::string& tag) : M_path(makeTempDir(tag))
{
}

TempDir::~TempDir()
{
    // Empty when makeTempDir() failed, so there is nothing to remove.
    if (!M_path.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(M_path, ignored);
    }
}

std::string TempDir::write(const std::string& name, const std::string& text) const
{
    writeFile(file(name), text);
    return file(name);
}

}  // namespace test
}  // namespace tolmo
