// A uniquely named file under /tmp for one test, removed at its end.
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

}  // namespace test
}  // namespace tolmo

#endif
