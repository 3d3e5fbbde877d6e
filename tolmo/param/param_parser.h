// The base of every reader that fills a parameter registry from outside text:
// the command line, a configuration file, a server parameter message.
#ifndef TOLMO_PARAM_PARAM_PARSER_H
#define TOLMO_PARAM_PARAM_PARSER_H

namespace tolmo {

class ParamMap;

class ParamParser {
public:
    virtual ~ParamParser() = default;
    virtual bool parse(ParamMap& param_map) = 0;
};

}  // namespace tolmo

#endif
