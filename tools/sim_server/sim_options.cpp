/*
 * Turns the command line into a SimOptions and prints the help text. The parser walks the
 * arguments once: flags are set on the spot, other names are checked against a list, given their
 * value and passed on to be checked and stored. The first bad argument prints one line on stderr
 * and stops the parse, leaving the options before it already stored. Only the form and range of
 * single values are checked here; paths are not opened, and parameter names are left to
 * ServerData.
 */
#include "tools/sim_server/sim_options.h"

#include <algorithm>
#include <iterator>
#include <iostream>
#include <string_view>

#include "tools/common/command_line.h"
#include "tools/common/whole_number.h"
#include "tools/sim_server/wire_faults.h"

namespace tolmo {
namespace sim {

namespace {

using tools::readWholeNumber;

// Returns false so that a branch of applyOption can report and fail in one statement. The expected
// text is written by hand at each call, so it has to change together with the bounds beside it.
bool reportBadValue(std::string_view name, std::string_view value, const char* expected)
{
    std::cerr << "***ERROR*** sim_server: bad value [" << value << "] for --" << name
              << " (expected " << expected << ")" << std::endl;
    return false;
}

// Applies one option with its value. Returns false after reporting.
bool applyOption(std::string_view name, std::string_view value, SimOptions* options)
{
    // Scratch for the numeric options. It is copied to a field only after readWholeNumber has
    // succeeded, so a refused value leaves the option as it was.
    long n = 0;
    if (name == "port") {
        // 0 is allowed and asks for any free port; --port-file then tells the caller which one was
        // bound.
        if (!readWholeNumber(value, 0, 65535, &n)) return reportBadValue(name, value, "0 to 65535");
        options->port = static_cast<int>(n);
    } else if (name == "port-file") {
        // An empty path, as in "--port-file=", is refused here, where the message can still name
        // the option.
        if (value.empty()) return reportBadValue(name, value, "a path");
        options->port_file = std::string(value);
    } else if (name == "side") {
        // After this test the value is exactly one character long, which makes value[0] below
        // valid.
        if (value != "l" && value != "r") return reportBadValue(name, value, "l or r");
        options->side = value[0];
    } else if (name == "init-error") {
        // The word ends up inside an "(error WORD)" message, so brackets, spaces and digits are
        // refused. The empty test is needed because all_of is true for an empty range.
        const bool word = !value.empty() && value.size() <= 64
            && std::all_of(value.begin(), value.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
        if (!word) return reportBadValue(name, value, "a word of a-z and _, such as no_such_team");
        options->init_error = std::string(value);
    } else if (name == "answer-as") {
        // The three words map one to one to PortKind; other spellings, such as "Coach", are
        // refused because the comparison is exact.
        if (value == "coach") {
            options->answer_as = PortKind::COACH;
        } else if (value == "player") {
            options->answer_as = PortKind::PLAYER;
        } else if (value == "trainer") {
            options->answer_as = PortKind::TRAINER;
        } else {
            return reportBadValue(name, value, "coach, player or trainer");
        }
    } else if (name == "lose-inits") {
        // 0 loses no init, so the option can be given without changing the run.
        if (!readWholeNumber(value, 0, 1000, &n)) return reportBadValue(name, value, "0 to 1000");
        options->lose_inits = static_cast<int>(n);
    } else if (name == "team-connect-ms") {
        // -1 stands for never. It cannot clash with a real delay, because the number branch below
        // accepts nothing under 0.
        if (value == "never") {
            options->team_connect_ms = -1;
        } else if (readWholeNumber(value, 0, 3600000, &n)) {
            options->team_connect_ms = n;
        } else {
            return reportBadValue(name, value, "0 to 3600000 or never");
        }
    } else if (name == "seed") {
        // The upper bound is the largest 32-bit unsigned value, so the cast below keeps every
        // accepted seed as it is.
        if (!readWholeNumber(value, 0, 4294967295L, &n)) return reportBadValue(name, value, "0 to 4294967295");
        options->seed = static_cast<std::uint32_t>(n);
    } else if (name == "param") {
        // Splits at the first '=', so "a=b=c" gives the name "a" and the value "b=c", which
        // ServerData then refuses as not a number.
        const std::size_t eq = value.find('=');
        // Refuses a missing '=', an empty name ("=5") and an empty value ("half_time="). With the
        // last, eq + 1 equals the size of the text.
        if (eq == std::string_view::npos || eq == 0 || eq + 1 == value.size()) {
            return reportBadValue(name, value, "NAME=VALUE");
        }
        // Appended rather than replaced, since the option is repeatable. The order is kept because
        // ServerData applies overrides in turn and the last one for a name wins.
        options->params.emplace_back(std::string(value.substr(0, eq)), std::string(value.substr(eq + 1)));
    } else if (name == "mode") {
        // Sets only the clock mode. --step-ms and --think-timeout-ms are accepted in both modes,
        // although each matters in just one of them.
        if (value == "sync") {
            options->mode = ClockMode::SYNC;
        } else if (value == "realtime") {
            options->mode = ClockMode::REALTIME;
        } else {
            return reportBadValue(name, value, "sync or realtime");
        }
    } else if (name == "step-ms") {
        // Starts at 1, unlike the think timeout, because a realtime step must have some length.
        if (!readWholeNumber(value, 1, 60000, &n)) return reportBadValue(name, value, "1 to 60000");
        options->step_ms = static_cast<int>(n);
    } else if (name == "think-timeout-ms") {
        // 0 is a valid value here: it leaves no time to wait for "(done)".
        if (!readWholeNumber(value, 0, 60000, &n)) return reportBadValue(name, value, "0 to 60000");
        options->think_timeout_ms = static_cast<int>(n);
    } else if (name == "scenario") {
        // Only an empty path is refused here; a file that does not exist passes this check.
        if (value.empty()) return reportBadValue(name, value, "a path");
        options->scenario_path = std::string(value);
    } else if (name == "transcript") {
        if (value.empty()) return reportBadValue(name, value, "a path");
        options->transcript_path = std::string(value);
    } else if (name == "silent-after") {
        // The range starts at 0, the cycle before kick-off, so the server can be made to fall
        // silent before the game begins.
        if (!readWholeNumber(value, 0, 1000000, &n)) return reportBadValue(name, value, "0 to 1000000");
        options->silent_after = n;
    } else if (name == "max-seconds") {
        // At least 1, so that a run cannot be started without a time limit; the upper bound of
        // 86400 seconds is one day.
        if (!readWholeNumber(value, 1, 86400, &n)) return reportBadValue(name, value, "1 to 86400");
        options->max_seconds = static_cast<int>(n);
    }
    // Reached after a stored value, but also for a name that no branch knows. The caller's list of
    // names is what keeps unknown options from being accepted.
    return true;
}

}  // namespace

// Options are applied from left to right, so a repeated one overwrites the earlier value, except
// --param, which collects them.
bool parseSimOptions(int argc, const char* const* argv, SimOptions* options)
{
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        // The size test turns away a bare "--", which has no name after the dashes. Single-dash
        // forms such as "-p" and loose words fail here too.
        if (arg.size() < 3 || arg.substr(0, 2) != "--") {
            std::cerr << "***ERROR*** sim_server: unexpected argument [" << arg << "]" << std::endl;
            return false;
        }
        std::string_view name = arg.substr(2);
        // Finds the first '=' only: in "--param=ball_decay=0.9" the option name is "param", and
        // the second '=' belongs to the value.
        const std::size_t eq = name.find('=');
        // Flags take no value: "--help=1" contains '=', so it falls through to the list below and
        // is reported as unknown.
        if (eq == std::string_view::npos && (name == "help" || name == "verbose" || name == "record-replies")) {
            (name == "help" ? options->help : name == "verbose" ? options->verbose : options->record_replies) = true;
            // Goes on before any value is taken, so "--verbose --port 7000" does not use up
            // "--port". After --help the rest is still parsed, and a bad argument later still
            // makes the parse fail.
            continue;
        }
        // Must hold the same names as the branches of applyOption. A name missing here is refused
        // as unknown; a name listed only here would be accepted without any effect.
        static const char* const VALUE_OPTIONS[] = {
            "port", "port-file", "side", "init-error", "answer-as", "lose-inits", "team-connect-ms", "seed", "param",
            "mode", "step-ms",
            "think-timeout-ms", "scenario", "transcript", "silent-after", "max-seconds",
        };
        // Without '=' eq is npos, and substr then returns the whole name.
        const std::string_view bare = name.substr(0, eq);
        // Checked before a value is fetched, so a misspelt last option is reported as unknown and
        // not as lacking a value.
        if (std::find(std::begin(VALUE_OPTIONS), std::end(VALUE_OPTIONS), bare) == std::end(VALUE_OPTIONS)) {
            std::cerr << "***ERROR*** sim_server: unknown option [--" << bare << "]" << std::endl;
            return false;
        }
        std::string_view value;
        // The index goes in by address because in the "--name value" form the value is the next
        // argument, which the loop must not read again as an option.
        if (!tools::takeOptionValue(argc, argv, &i, &name, &value)) {
            std::cerr << "***ERROR*** sim_server: option [--" << name << "] needs a value" << std::endl;
            return false;
        }
        // The error line has already been printed by applyOption, so nothing is added here.
        if (!applyOption(name, value, options)) {
            return false;
        }
    }
    return true;
}

// The stream is the caller's choice, so the same text can serve as requested help or follow an
// error.
void printSimUsage(std::ostream& os)
{
    // Adjacent literals join into one string, so each line needs its own \n. Defaults and ranges
    // are typed out here and not taken from SimOptions or applyOption; a change there has to be
    // repeated in this text.
    os << "Usage: sim_server [options]\n"
          "A simulated soccer server for one online coach: it answers the coach's init\n"
          "on 127.0.0.1, sends the parameters and player types, plays a scripted game\n"
          "(referee words, players' say messages, opponent substitutions, a global view\n"
          "every step) and answers the coach's commands with the real server's replies.\n"
          "The players move as the real server moves them (heterogeneous types, motion\n"
          "noise, collisions); scripted players chase, turn, dash, kick, tackle and stand.\n"
          "\n"
          "Options (--name value or --name=value):\n"
          "  --port N               UDP port to listen on (default 6002; 0 = any free port)\n"
          "  --port-file PATH       write the bound port number to PATH\n"
          "  --side l|r             side given to the coach (default l)\n"
          "  --team-connect-ms N|never\n"
          "                         the first player of the coach's team connects N ms after\n"
          "                         the start (default 0), or never; until then every init\n"
          "                         is answered with (error no_such_team) and may be repeated\n"
          "  --init-error WORD      answer the first init with (error WORD), e.g. no_such_team\n"
          "                         or connection_failed (a coach back in a game it left)\n"
          "  --lose-inits N         the first N inits get no answer, as if lost on the way\n"
          "  --answer-as coach|player|trainer\n"
          "                         answer as the real server's online coach port (the\n"
          "                         default), its players' port (each init is a new\n"
          "                         player: \"(init l N before_kick_off)\" and the server\n"
          "                         parameters from a port of the player's own, until he\n"
          "                         says (bye)) or its trainer's port without coach mode\n"
          "                         (\"(error connected_offline_coach_without_coach_mode)\");\n"
          "                         not the coach's port: no game, status 0 after 3 s of\n"
          "                         silence\n"
          "  --seed N               seed of the motion noise and the scripted players\n"
          "                         (0 to 4294967295, default 1): a run is reproducible\n"
          "  --param NAME=VALUE     set a numeric server or player parameter (repeatable);\n"
          "                         the coach receives it, the game and the rules use it\n"
          "                         (not synch_mode, set by --mode, nor player_types)\n"
          "  --mode sync|realtime   clock mode (default sync)\n"
          "  --step-ms N            realtime step length in ms (default 100)\n"
          "  --think-timeout-ms N   sync: longest wait for (done) per step (default 1250)\n"
          "  --scenario PATH        the game to play (default: data/default.scenario)\n"
          "  --transcript PATH      record every datagram the coach sends\n"
          "  --record-replies       the transcript also records what the server answers\n"
          "  --silent-after N       send nothing after cycle N; keep reading until\n"
          "                         (bye) or --max-seconds, both ending with status 0\n"
          "  --max-seconds N        hard limit of the run (default 60; status 2 when hit)\n"
          "  --verbose              print every datagram sent and received\n"
          "  --help                 print this text\n"
          "\n"
          "Scenario file: one statement per line, '#' starts a comment.\n"
          "  opponent NAME                 opponent team name (default Opp)\n"
          "  players L R                   players of the left and right team (default 11 11)\n"
          "  before_kickoff_steps N        steps at cycle 0 before the cycle's events (default 3)\n"
          "  at CYCLE referee WORD         referee word, (hear CYCLE referee WORD)\n"
          "  at CYCLE stop N               N more steps at CYCLE with the clock standing still;\n"
          "                                events listed after it come with the last of them\n"
          "  at CYCLE say UNUM [quoted|unquoted] PIECE...\n"
          "                                say message of our player UNUM: its pieces back to\n"
          "                                back, in double quotes as the real server sends it\n"
          "                                (quoted, the default) or bare (unquoted)\n"
          "  at CYCLE say_opp UNUM [quoted|unquoted] PIECE...\n"
          "                                say message of opponent UNUM\n"
          "  at CYCLE sub_opp UNUM [TYPE]  the opponents' coach substitutes UNUM, under the\n"
          "                                server's rules (before kick-off or at a stoppage);\n"
          "                                the coach hears only (change_player_type UNUM); the\n"
          "                                player then moves with TYPE (default: the highest\n"
          "                                type the rules allow)\n";
    // The literal is split at this point so that the usage of the fault statements, kept with the
    // wire faults, appears among the other scenario statements, before "end CYCLE".
    os << wireFaultUsage();
    // Continues the list of scenario statements in the same columns, then covers the say pieces,
    // the rules, the transcript tags and the exit status. The status values listed at the end
    // should stay in step with what SimServer::run returns, including CRASH_STATUS, which is 3.
    os << "  end CYCLE                     last cycle (default: the cycle of time_over)\n"
          "Events of one cycle keep their file order.\n"
          "\n"
          "Say pieces: \"TEXT\" (printable, sent as written) or an item of the players'\n"
          "message format with its values, encoded by the coach library's say encoders\n"
          "(the item's header character in brackets):\n"
          "  ball X Y VX VY                   [b] ball position and velocity\n"
          "  pass UNUM X Y BX BY BVX BVY      [p] pass to UNUM received at (X, Y); the ball\n"
          "  intercept NUMBER CYCLES          [i] NUMBER reaches the ball in CYCLES (0 to 73)\n"
          "  goalie GX GY BODY                [g] the opponent goalie\n"
          "  goalie_player GX GY BODY NUMBER X Y\n"
          "                                   [e] the opponent goalie and one player\n"
          "  offside_line X                   [o] X from 10 to 52\n"
          "  defense_line X                   [d] X from -52 to -10\n"
          "  wait                             [w] a wait request\n"
          "  pass_request X Y                 [h] the speaker asks for a pass to (X, Y)\n"
          "  dribble X Y COUNT                [D] dribble target, COUNT 1 to 10\n"
          "  ball_goalie X Y VX VY GX GY BODY [G] the ball and the opponent goalie\n"
          "  player NUMBER X Y                [P] one player\n"
          "  two_players NUMBER X Y NUMBER X Y\n"
          "                                   [Q] two players, heard in this order\n"
          "  three_players NUMBER X Y NUMBER X Y NUMBER X Y\n"
          "                                   [R] three players, heard in this order\n"
          "  self X Y BODY STAMINA            [S] the speaker itself\n"
          "  teammate UNUM X Y BODY           [T] the speaker's teammate UNUM\n"
          "  opponent UNUM X Y BODY           [O] the other team's UNUM\n"
          "  ball_player X Y VX VY NUMBER PX PY BODY\n"
          "                                   [B] the ball and one player\n"
          "  stamina RATIO                    [s] the speaker's stamina\n"
          "  recovery RATIO                   [r] the speaker's recovery\n"
          "X -52.5 to 52.5, Y -34 to 34, BODY -180 to 180 degrees, GX 36.5 to 52.5, GY -20\n"
          "to 20, UNUM 1 to 11, NUMBER 1 to 22 (12 to 22 are the other team's 1 to 11);\n"
          "RATIO and STAMINA 0 to 1 (stamina: of stamina_max; recovery: 0 is recover_min,\n"
          "1 recover_init). Velocities are clamped to +-ball_speed_max, and every value to\n"
          "what its item can carry. Real players say at most say_msg_size characters;\n"
          "this server does not check the length. Example:\n"
          "  at 18 say 7 ball 10 -5 1.2 0 recovery 0.8    player 7 says \"bGJ<hirW\"\n"
          "\n"
          "Rules as the real server keeps them: substitutions (not in play_on nor in\n"
          "penalty time, subs_max and pt_max per type after kick-off, the type range, only\n"
          "connected players, pt_max of a type on the field; at the first kick-off with\n"
          "allow_mult_default_type off the server gives every player without a type the\n"
          "lowest type left), free-form messages (windows of freeform_send_period every\n"
          "freeform_wait_period cycles of play_on, say_coach_cnt_max more each normal game\n"
          "length, cut to say_coach_msg_size), team graphic tiles (before kick-off only).\n"
          "\n"
          "Transcript: one line per datagram from the coach, \"CYCLE TAG TEXT\", TAG p (plain),\n"
          "z (compressed, TEXT inflated) or x (plain while compression was on: ignored);\n"
          "TEXT ends at the first NUL. A datagram that is not one text ended by its only\n"
          "NUL gets a second line, tag b, with all its bytes (NUL written as \\x00); what\n"
          "the coach sends to the foreign addresses of \"fault foreign\" is tagged f.\n"
          "With --record-replies also r (a reply to the coach), n (other news the server\n"
          "sends the coach: player type changes), o (what the other team's coach is told)\n"
          "and h (what the coach's players hear from it).\n"
          "\n"
          "Exit status: 0 after (bye) or the end of the game, 2 for bad options or\n"
          "scenario and when --max-seconds is reached (0 if the coach's team never\n"
          "connected or the server fell silent on purpose), 3 at once when the coach\n"
          "sent a datagram that the real server cannot read (it writes past its buffer):\n"
          "more than 8192 bytes, or 8192 without the ending NUL (8192 or more on the init\n"
          "port).\n";
}

}  // namespace sim
}  // namespace tolmo
