// Reads options from the program's command line into a parameter registry.
// One parser is built from argv and parsed against several maps in turn;
// every map consumes the arguments it knows, and the rest stay for the next
// map (or for a warning about options nobody consumed).
#ifndef TOLMO_PARAM_CMD_LINE_PARSER_H
#define TOLMO_PARAM_CMD_LINE_PARSER_H

#include <list>
#include <ostream>
#include <string>
#include <vector>

#include "tolmo/param/param_parser.h"

namespace tolmo {

class CmdLineParser : public ParamParser {
public:
    // Takes argv[1] .. argv[argc - 1]. An argument "=" is dropped, and an
    // argument such as "--name=value" becomes the two arguments "--name" and
    // "value" (split at the first "="), unless the "=" comes first or last,
    // the argument does not begin with "-", or a quote precedes the "=".
    // Null argv or null entries are ignored.
    CmdLineParser(int argc, const char* const* argv);

    // Takes the texts as they are, without splitting.
    explicit CmdLineParser(const std::list<std::string>& args);

    // Consumes the options that the map knows, applying their values through
    // the map's entries. Options the map does not know, refused values and
    // options without a value stay; each refusal prints its line and counts
    // in errorCount(). True when no argument remains.
    bool parse(ParamMap& param_map) override;

    // The refusals of all calls of parse: values an option refused, options
    // without their value, and "--" alone.
    int errorCount() const { return M_error_count; }

    // How many times the option with this long name was consumed, over all
    // calls of parse.
    int count(const std::string& long_name) const;

    // Writes every remaining argument followed by one space, then flushes.
    std::ostream& print(std::ostream& os) const;

    const std::list<std::string>& remainingArgs() const { return M_args; }

    // The remaining arguments that are not options, as of the last parse.
    const std::vector<std::string>& positionalArgs() const { return M_positional_args; }

    // The long names of the consumed options, in order of consumption.
    const std::vector<std::string>& parsedOptionNames() const { return M_parsed_option_names; }

private:
    std::list<std::string> M_args;
    std::vector<std::string> M_positional_args;
    std::vector<std::string> M_parsed_option_names;
    int M_error_count = 0;
};

}  // namespace tolmo

#endif
