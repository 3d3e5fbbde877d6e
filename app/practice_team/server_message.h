// What the server says to a player, taken apart for the stand-in team: the
// init reply, the body sense, the view, the referee's words, substitutions
// and the parameters it needs. Each reader takes one whole message (its
// text up to the NUL) and leaves its output untouched when the message is
// not of its kind or is malformed; a time outside 0 to 9999999 is malformed.
#ifndef TOLMO_PRACTICE_TEAM_SERVER_MESSAGE_H
#define TOLMO_PRACTICE_TEAM_SERVER_MESSAGE_H

#include <string>
#include <string_view>
#include <vector>

namespace tolmo {
namespace practice {

// "(init SIDE UNUM PLAYMODE)".
struct InitReply {
    char side = '?';  // 'l' or 'r'
    int unum = 0;
    std::string play_mode;
};
[[nodiscard]] bool readInitReply(std::string_view msg, InitReply* reply);

// "(sense_body TIME (view_mode ...) (stamina S E [C]) (speed AMOUNT DIR)
// (head_angle A) ...)".
struct SenseBody {
    long time = 0;
    double stamina = 0.0;
    double effort = 0.0;
    double speed = 0.0;
    double speed_dir = 0.0;  // degrees, relative to the head
    double head_angle = 0.0;  // the neck's angle to the body
};
[[nodiscard]] bool readSenseBody(std::string_view msg, SenseBody* body);

// One object of a view: its name as written ("f c t", "b", "p \"A\" 3
// goalie") and where it is seen, relative to the player's head.
struct SeenObject {
    std::string_view name;
    double dist = 0.0;
    double dir = 0.0;  // degrees
};

// "(see TIME ((NAME) DIST DIR ...) ...)". The names point into msg.
// Objects given with a direction only (no distance) are left out.
struct See {
    long time = 0;
    std::vector<SeenObject> objects;
};
[[nodiscard]] bool readSee(std::string_view msg, See* see);

// A player's name in a view: "p \"TEAM\" UNUM[ goalie]". False for any
// other object, and for a player whose team or number is not shown.
struct SeenPlayerName {
    std::string_view team;
    int unum = 0;
    bool goalie = false;
};
[[nodiscard]] bool readPlayerName(std::string_view name, SeenPlayerName* player);

// "(hear TIME referee WORD)": the referee's word (a play mode, or an event
// such as goal_l_1).
[[nodiscard]] bool readRefereeWord(std::string_view msg, long* time, std::string* word);

// "(hear TIME DIR our UNUM \"TEXT\")": what a teammate said. The text
// points into msg.
[[nodiscard]] bool readTeammateSaying(std::string_view msg, int* unum, std::string_view* text);

// "(change_player_type UNUM TYPE)" of a teammate; the opponents' form
// carries no type and gives false.
[[nodiscard]] bool readTeammateSubstitution(std::string_view msg, int* unum, int* type);

// The numeric value of "(NAME VALUE)" in a parameter message, or
// `fallback` when it is absent or not a number.
double paramValue(std::string_view msg, std::string_view name, double fallback);
// The same for a whole number from lo to hi; `fallback` for any other.
long wholeParam(std::string_view msg, std::string_view name, long fallback, long lo, long hi);

// A refusal or complaint of the server: a message starting "(error" or
// "(warning".
bool isErrorOrWarning(std::string_view msg);

}  // namespace practice
}  // namespace tolmo

#endif
