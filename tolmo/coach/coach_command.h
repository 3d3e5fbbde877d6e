// The commands of the online-coach protocol. Each is a small value built on
// the stack, written to text with toStr() and sent at once.
#ifndef TOLMO_COACH_COACH_COMMAND_H
#define TOLMO_COACH_COACH_COMMAND_H

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tolmo {

// The common face of the commands: code that holds only this type can write the text and tell
// commands apart without a cast. toStr() hands back the stream and no error value, so a caller
// that must notice an invalid command has to look at whether text was written.
class CoachCommand {
public:
    // Each value is returned by exactly one class below; a new command needs its own value here.
    enum Type {
        INIT,
        BYE,
        CHECK_BALL,
        LOOK,
        TEAM_NAMES,
        EYE,
        CHANGE_PLAYER_TYPE,
        CHANGE_PLAYER_TYPES,
        SAY,
        TEAM_GRAPHIC,
        COMPRESSION,
        DONE,
    };

    // Virtual, so that deleting a command through this base also releases the strings and vectors
    // of the derived class.
    virtual ~CoachCommand() = default;
    virtual Type type() const = 0;
    // Writes the command's text; writes nothing when the command is invalid.
    virtual std::ostream& toStr(std::ostream& os) const = 0;
    // The word that follows the opening bracket in the text, without arguments: both forms of the
    // eye command give eye.
    virtual std::string name() const = 0;
};

// Copies both names, so the caller's strings need not outlive it.
class CoachInitCommand : public CoachCommand {
public:
    CoachInitCommand(const std::string& team_name, double version, const std::string& coach_name = "")
        : M_team_name(team_name), M_version(version), M_coach_name(coach_name) {}
    Type type() const override { return INIT; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "init"; }

private:
    std::string M_team_name;
    double M_version;
    // When empty, toStr() leaves out the name and the blank before it.
    std::string M_coach_name;
};

class CoachByeCommand : public CoachCommand {
public:
    Type type() const override { return BYE; }
    std::ostream& toStr(std::ostream& os) const override { return os << "(bye)"; }
    std::string name() const override { return "bye"; }
};

class CoachCheckBallCommand : public CoachCommand {
public:
    Type type() const override { return CHECK_BALL; }
    std::ostream& toStr(std::ostream& os) const override { return os << "(check_ball)"; }
    std::string name() const override { return "check_ball"; }
};

class CoachLookCommand : public CoachCommand {
public:
    Type type() const override { return LOOK; }
    std::ostream& toStr(std::ostream& os) const override { return os << "(look)"; }
    std::string name() const override { return "look"; }
};

class CoachTeamNamesCommand : public CoachCommand {
public:
    Type type() const override { return TEAM_NAMES; }
    std::ostream& toStr(std::ostream& os) const override { return os << "(team_names)"; }
    std::string name() const override { return "team_names"; }
};

class CoachEyeCommand : public CoachCommand {
public:
    explicit CoachEyeCommand(bool on) : M_on(on) {}
    Type type() const override { return EYE; }
    std::ostream& toStr(std::ostream& os) const override { return os << (M_on ? "(eye on)" : "(eye off)"); }
    std::string name() const override { return "eye"; }

private:
    bool M_on;
};

// Changes one player: number 7 and type 3 give (change_player_type 7 3). The constructor takes the
// values as they are; the type is looked at only in toStr().
class CoachChangePlayerTypeCommand : public CoachCommand {
public:
    CoachChangePlayerTypeCommand(int unum, int type) : M_unum(unum), M_type(type) {}
    Type type() const override { return CHANGE_PLAYER_TYPE; }
    // An id outside [0, player_types) is reported and nothing is written.
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "change_player_type"; }

private:
    int M_unum;
    int M_type;
};

// Holds several changes for one message: (2,3) and (5,0) give (change_player_types (2 3)(5 0)).
// Both constructors go through add(), so the list has legal pairs only and no number twice.
class CoachChangePlayerTypesCommand : public CoachCommand {
public:
    using Pair = std::pair<int, int>;  // (uniform number, type id)

    // An illegal pair leaves the list empty, and toStr() then reports that and writes nothing.
    CoachChangePlayerTypesCommand(int unum, int type);
    explicit CoachChangePlayerTypesCommand(const std::vector<Pair>& types);

    // Adds a pair; an illegal number or type is reported and dropped, a
    // repeated number overwrites its earlier type.
    void add(int unum, int type);
    // Refers to the command's own list: it shows later add() calls and ends with the command.
    const std::vector<Pair>& types() const { return M_types; }

    Type type() const override { return CHANGE_PLAYER_TYPES; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "change_player_types"; }

private:
    // In the order in which each number was first added, which is also the order in the text.
    std::vector<Pair> M_types;
};

// Refers to the caller's message, which must outlive the command.
class CoachSayCommand : public CoachCommand {
public:
    // A string literal passed here becomes a temporary that dies at the end of the full
    // expression. Build and write the command in that one expression, or keep the text in a named
    // string.
    explicit CoachSayCommand(const std::string& msg) : M_message(msg) {}
    Type type() const override { return SAY; }
    // The message is written unchanged, with no quotes or escapes added, so it has to bring its
    // own brackets.
    std::ostream& toStr(std::ostream& os) const override { return os << "(say " << M_message << ")"; }
    std::string name() const override { return "say"; }

private:
    const std::string& M_message;
};

class CoachTeamGraphicCommand : public CoachCommand {
public:
    // Keeps at most 8 lines of at most 8 characters, reporting any cut.
    CoachTeamGraphicCommand(unsigned int x, unsigned int y, const std::vector<std::string>& lines);
    Type type() const override { return TEAM_GRAPHIC; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "team_graphic"; }

private:
    unsigned int M_x;
    unsigned int M_y;
    // Already cut by the constructor, so toStr() writes them without looking at sizes again; each
    // goes out in double quotes after a blank.
    std::vector<std::string> M_lines;
};

// Writes the level as given: 6 becomes (compression 6).
class CoachCompressionCommand : public CoachCommand {
public:
    explicit CoachCompressionCommand(int level) : M_level(level) {}
    Type type() const override { return COMPRESSION; }
    std::ostream& toStr(std::ostream& os) const override { return os << "(compression " << M_level << ")"; }
    std::string name() const override { return "compression"; }

private:
    int M_level;
};

class CoachDoneCommand : public CoachCommand {
public:
    Type type() const override { return DONE; }
    std::ostream& toStr(std::ostream& os) const override { return os << "(done)"; }
    std::string name() const override { return "done"; }
};

}  // namespace tolmo

#endif
