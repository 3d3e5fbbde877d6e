// The base of the decoders of the items in the team's players' say messages.
// Each item starts with one header character naming its kind.
#ifndef TOLMO_COMMON_SAY_MESSAGE_PARSER_H
#define TOLMO_COMMON_SAY_MESSAGE_PARSER_H

namespace tolmo {

class GameTime;

class SayMessageParser {
public:
    virtual ~SayMessageParser() = default;

    virtual char header() const = 0;

    // Decodes the item starting at msg (a NUL-terminated text) said by player
    // `sender`. Returns the item's length, 0 when msg does not start with
    // this parser's header, or -1 when the item is malformed.
    virtual int parse(int sender, const double& dir, const char* msg, const GameTime& current) = 0;
};

}  // namespace tolmo

#endif
