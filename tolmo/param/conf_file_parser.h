// Reads a configuration file of "name value" lines into a parameter registry.
// Blank lines and comments ("#", ";", "//") are skipped; the first separator
// character of a line stands for a space, so "port : 6001" and "port=6001"
// both read as name and value. With a group name, only lines of the form
// "group::name value" are read; the lines of other groups are skipped.
#ifndef TOLMO_PARAM_CONF_FILE_PARSER_H
#define TOLMO_PARAM_CONF_FILE_PARSER_H

#include <string>

#include "tolmo/param/param_parser.h"

namespace tolmo {

class ConfFileParser : public ParamParser {
public:
    ConfFileParser(const std::string& file_path, const std::string& separators,
                   const std::string& group_name = "");

    // Applies every "name value" line through the map's entries. A name
    // the map does not know and a value its entry refuses are reported with
    // their line number and skipped; the lines after them are still read,
    // so that one run shows every mistake of the file. False when the file
    // cannot be opened or read to its end, or any line was refused.
    bool parse(ParamMap& param_map) override;

private:
    // Removes the leading "group::" (and the white space after it) from the
    // line. False when the line does not belong to this parser's group.
    bool stripGroupName(std::string& line) const;

    std::string M_file_path;
    std::string M_separators;
    std::string M_group_name;
};

}  // namespace tolmo

#endif
