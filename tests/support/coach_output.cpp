/*
 * Filters an error file in one pass, with a flag that tells whether the lines just read belong to
 * the table.
 */
#include "tests/support/coach_output.h"

#include <cctype>

#include "tests/support/process.h"

namespace tolmo {
namespace test {

namespace {

const char* const TABLE_HEADER = "id speed step inc  power  stam  karea";

// A row of the table: a blank, then the type id.
bool isTableRow(const std::string& line)
{
    // The size is tested first, so line[1] exists when it is read.
    return line.size() > 1 && line[0] == ' ' && std::isdigit(static_cast<unsigned char>(line[1]));
}

}  // namespace

std::vector<std::string> coachErrorLines(const std::string& path)
{
    std::vector<std::string> lines;
    bool in_table = false;
    for (const std::string& line : readLines(path)) {
        if (line == TABLE_HEADER) {
            in_table = true;
            continue;
        }
        if (in_table && isTableRow(line)) {
            continue;
        }
        // A line like " 3 x" is dropped only directly after the header or another row; after other
        // text it is kept.
        in_table = false;
        lines.push_back(line);
    }
    return lines;
}

std::string coachErrors(const std::string& path)
{
    std::string text;
    for (const std::string& line : coachErrorLines(path)) {
        text += line + '\n';
    }
    return text;
}

}  // namespace test
}  // namespace tolmo
