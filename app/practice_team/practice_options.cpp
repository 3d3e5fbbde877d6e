/*
 * Reads the command line in two passes of one parser, first for help and then for the team's own
 * options, and checks each value before the caller sees it. The passes write into a local copy,
 * which replaces the caller's options only after the last check. The first value refused ends the
 * reading with its message.
 */
#include "practice_team/practice_options.h"

#include <cctype>

#include "tolmo/param/cmd_line_parser.h"
#include "tolmo/param/param_map.h"

namespace tolmo {
namespace practice {

namespace {

// The server takes a team name of at most 15 letters, digits, '-' and '_'.
bool isValidTeamName(const std::string& name)
{
    if (name.empty() || name.size() > 15) return false;
    for (const char c : name) {
        // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    }
    return true;
}

}  // namespace

bool readPracticeOptions(int argc, const char* const* argv, PracticeOptions* options, std::ostream& out,
                         std::ostream& err)
{
    // Starting from the caller's values keeps the defaults of options that are not given.
    PracticeOptions o = *options;
    bool help = false;
    ParamMap system_map("System options");
    system_map.registrar()("help", "", BoolSwitch(&help), "print help message.");
    ParamMap team_map("Practice team options");
    team_map.registrar()
        ("team_name", "t", &o.team_name, "the team's name")
        ("host", "h", &o.host, "the server's host")
        ("port", "p", &o.port, "the server's player port")
        ("players", "n", &o.players, "how many players connect (1 to 11); the first is the goalie")
        ("version", "v", &o.version, "the players' protocol version")
        ("server_wait_seconds", "", &o.server_wait_seconds, "silence after which the server counts as gone");

    CmdLineParser parser(argc, argv);
    // This pass comes first so that help is answered even when the team options would be refused.
    parser.parse(system_map);
    if (help) {
        out << "practice_team: a stand-in team of simple players for the 2D soccer simulation\n";
        system_map.printHelp(out, true);
        team_map.printHelp(out, true);
        out.flush();
        return false;
    }
    if (!parser.parse(team_map)) {
        err << "***ERROR*** practice_team: not taken: ";
        parser.print(err);
        err << std::endl;
        return false;
    }

    // The upper bound is exclusive: 19.5 passes and 20.0 is refused. Written as a negated range,
    // the test also refuses NaN, for which both comparisons are false.
    if (!(PracticeOptions::MIN_VERSION <= o.version && o.version < PracticeOptions::MAX_VERSION + 1.0)) {
        err << "Unsupported client version: " << o.version << std::endl;
        return false;
    }
    if (o.port < 1 || o.port > 65535) {
        err << "***ERROR*** practice_team: port " << o.port << " is out of range (1 to 65535)" << std::endl;
        return false;
    }
    // The position tables in practice_player.cpp hold eleven entries, and sayCommand() there takes
    // a remainder by the team size, which must not be zero.
    if (o.players < 1 || o.players > 11) {
        err << "***ERROR*** practice_team: players " << o.players << " is out of range (1 to 11)" << std::endl;
        return false;
    }
    if (o.server_wait_seconds < 1) {
        err << "***ERROR*** practice_team: server_wait_seconds " << o.server_wait_seconds
            << " is out of range (1 or more)" << std::endl;
        return false;
    }
    // The name goes unquoted into the init command, where a space or parenthesis would change how
    // the message reads.
    if (!isValidTeamName(o.team_name)) {
        err << "***ERROR*** practice_team: team name [" << o.team_name
            << "] is not 1 to 15 letters, digits, '-' or '_'" << std::endl;
        return false;
    }
    if (o.host.empty()) {
        err << "***ERROR*** practice_team: the server host name is empty" << std::endl;
        return false;
    }
    *options = o;
    return true;
}

}  // namespace practice
}  // namespace tolmo
