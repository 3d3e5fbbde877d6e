// Playing one game of the type accuracy tool on the real simulator server
// (rcssserver): the server in its synchronous mode on 127.0.0.1, with ports
// of its own, an empty configuration folder and its logs in the game's
// folder; two stand-in teams (practice_team); the coach program for one
// with the analyzer's debug log on, and for the other secret_coach, which
// gives its players types in secret before kick-off, in stoppages and at
// half time. The truth is what the server confirmed to secret_coach, read
// from its offline client log; the game is then judged as a game on
// sim_server is.
#ifndef TOLMO_TOOLS_TYPE_ACCURACY_REAL_GAME_H
#define TOLMO_TOOLS_TYPE_ACCURACY_REAL_GAME_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/type_accuracy/game_plan.h"
#include "tools/type_accuracy/game_runner.h"

namespace tolmo {
namespace accuracy {

// The other team's name in the real-server games.
constexpr const char* kSecretTeamName = "Secrets";

struct RealRunSettings {
    std::string rcssserver;     // path of the real server program
    std::string coach;          // our coach program
    std::string secret_coach;   // the other team's coach
    std::string practice_team;  // the stand-in team
    std::string work_dir;       // each game gets its own folder in it
    long cycles = 6000;         // normal time of a game
    // Changes secret_coach makes: before kick-off, in stoppages of each
    // half, at half time.
    int before = 8;
    int first_half = 2;
    int half_time = 3;
    int second_half = 2;
    int time_limit_s = 0;       // of each game; 0: from its length
};

// The changes of types the server made to one team, read from the offline
// client log of that team's coach: "(change_player_type U T)", which tells
// the team of every change (those the server made itself at the kick-off
// too), and "(ok change_player_type U T)", which confirms one its coach
// asked for (after telling it, counted once), each at the time of the latest
// "(see_global C ..." or "(hear C ..." before it; and for each the first "(hear C
// referee play_on)" after it (or `last_cycle` if play never went on).
// False, with the reason in `error`, on a change line that cannot be read.
[[nodiscard]] bool readTypeChanges(std::string_view offline_log, long last_cycle,
                                   std::vector<PlannedSubstitution>* changes, std::string* error);

// Sets the type of each change to what the server's game log (".rcg", its
// "(show C ... ((S U) TYPE ..." lines) shows the player played with: his
// type in the first show after the change's play_on (the last show if none
// is later). The server confirms some changes it does not make: a player
// never given a type who took type 0 at the kick-off without a word keeps
// it. Such changes are added to `not_made` with the type confirmed.
// False, with the reason in `error`, when the log has no show of a player.
[[nodiscard]] bool readPlayedTypes(std::string_view game_log, char side, std::vector<PlannedSubstitution>* changes,
                                   std::vector<PlannedSubstitution>* not_made, std::string* error);

// Plays game `game` with secret_coach's seed `seed`. Its files stay in its
// folder, "game-<N>" in the work folder. The outcomes are those of every
// change the server confirmed.
GameResult playRealGame(const RealRunSettings& settings, int game, std::uint32_t seed);

// Judges the game kept in folder `dir`: the changes the other team's coach
// was told, the types the game log shows played, and what our coach wrote
// to `coach_out` and `analyzer_log`. Fills the result's outcomes and
// not_made, or its error (false).
[[nodiscard]] bool judgeRealGame(const std::string& dir, int game, long cycles, const std::string& coach_out,
                                 const std::string& analyzer_log, GameResult* result);

// Judges game `game` kept in the work folder again, with `settings.coach`
// replaying our coach's offline client log of it (in "game-<N>/replay"):
// the same game, for another analysis, without the server.
GameResult replayRealGame(const RealRunSettings& settings, int game);

}  // namespace accuracy
}  // namespace tolmo

#endif
