// A uniquely named file or folder under /tmp for one test, removed at its
// end.
#ifndef TOLMO_TESTS_SUPPORT_TEMP_FILE_H
#define TOLMO_TESTS_SUPPORT_TEMP_FILE_H

#include <string>

namespace tolmo {
namespace test {

class TempFile {
public:
    explicit TempFile(const std::string& tag = "test");
    ~TempFile();

    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return M_path; }
    std::string content() const;

private:
    std::string M_path;
};

// A fresh folder, removed with everything in it at the end.
class TempDir {
public:
    explicit TempDir(const std::string& tag = "test");
    ~TempDir();

    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Empty when the folder could not be made.
    const std::string& path() const { return M_path; }

    // The path of the file `name` in the folder.
    std::string file(const std::string& name) const { return M_path + "/" + name; }

    // Writes the file `name` in the folder with the text; returns its path.
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::string M_path;
};

}  // namespace test
}  // namespace tolmo

#endif
