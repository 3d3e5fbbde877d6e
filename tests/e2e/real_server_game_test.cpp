// A whole game on the real simulator server, in its synchronous mode: two
// stand-in teams (practice_team) and a sample_coach for each. The other
// team's coach gives its players types before kick-off, which the server
// does not tell our coach, and replaces tired players late in the game, as
// ours does. Checked: the server refused nothing, to the coaches or to any
// player; our coach heard every player's stamina and recovery, replaced
// tired players in the last 500 cycles of normal time and had them
// accepted, and worked out every type the other coach set, but for a
// player replaced in the last 250 cycles: he may not move enough before
// the end for anyone to tell (the stand-in teams stop the game for their
// substitutions before them; a stoppage of the game's own may come later).
//
// The server is the binary named by TOLMO_RCSSSERVER (the test is skipped
// without it), run on 127.0.0.1 with ports of its own, an empty
// configuration folder of the test's and its logs in the test's folder.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/network/loopback_peer.h"
#include "tests/support/game_run.h"
#include "tests/support/process.h"
#include "tolmo/coach/coach_audio_sensor.h"
#include "tolmo/common/audio_memory.h"
#include "tolmo/common/game_time.h"
#include "tolmo/common/say_message_parser.h"

namespace tolmo {
namespace test {
namespace {

using testing_support::LoopbackPeer;

// A whole game takes some 20 to 30 seconds on a shared two-core machine.
constexpr int GAME_TIMEOUT_MS = 240000;
constexpr long GAME_LENGTH = 6000;
constexpr long LATE_WINDOW = 500;  // the coach replaces tired players from here to the end
constexpr long TOO_LATE_TO_TELL = 250;

// What a coach heard its players say.
class HeardSayings : public AudioMemory {
public:
    std::set<int> stamina_from;
    std::map<int, std::vector<std::pair<long, double>>> recovery_from;  // sender: (cycle, ratio)

    void setStamina(int sender, double rate, const GameTime& t) override
    {
        stamina_from.insert(sender);
        AudioMemory::setStamina(sender, rate, t);
    }
    void setRecovery(int sender, double rate, const GameTime& t) override
    {
        recovery_from[sender].emplace_back(t.cycle(), rate);
        AudioMemory::setRecovery(sender, rate, t);
    }
};

// One accepted substitution: the cycle of the view before it, the player
// and the type.
struct Substitution {
    long cycle;
    int unum;
    int type;
};

// What one coach's offline log shows.
struct CoachLog {
    std::vector<std::string> complaints;  // (error ...) and (warning ...)
    std::vector<Substitution> accepted;
    std::vector<std::string> hear_lines;  // our players' say messages
};

CoachLog readCoachLog(const std::string& path, const std::string& team)
{
    CoachLog log;
    long cycle = -1;
    const std::regex view("^\\(see_global ([0-9]+) ");
    const std::regex ok("^\\(ok change_player_type ([0-9]+) ([0-9]+)\\)");
    const std::string ours = "(hear ";
    const std::string sender = "(p \"" + team + "\" ";
    for (const std::string& line : readLines(path)) {
        std::smatch m;
        if (std::regex_search(line, m, view)) {
            cycle = std::stol(m[1]);
        } else if (std::regex_search(line, m, ok)) {
            log.accepted.push_back({cycle, std::stoi(m[1]), std::stoi(m[2])});
        } else if (line.rfind("(error", 0) == 0 || line.rfind("(warning", 0) == 0) {
            log.complaints.push_back(line);
        } else if (line.rfind(ours, 0) == 0 && line.find(sender) != std::string::npos) {
            log.hear_lines.push_back(line);
        }
    }
    return log;
}

int freeUdpPort()
{
    LoopbackPeer peer;
    return peer.port();
}

class RealServerGame : public GameFolderTest {
protected:
    RealServerGame() : GameFolderTest("real_server_game") {}

    void TearDown() override
    {
        // Whatever is still running ends before the folder goes.
        M_programs.clear();
        M_server.reset();
        GameFolderTest::TearDown();
    }

    ChildProcess& startProgram(const std::string& name, const std::vector<std::string>& argv)
    {
        M_programs.push_back(std::make_unique<ChildProcess>(argv, M_dir + "/" + name + ".out",
                                                            M_dir + "/" + name + ".err"));
        EXPECT_TRUE(M_programs.back()->started()) << M_programs.back()->startError();
        return *M_programs.back();
    }

    // A team of eleven, then its coach once the team is in.
    void startTeamAndCoach(const std::string& team, int player_port, int coach_port)
    {
        startProgram(team, {binaryPath("practice_team"), "--team_name", team, "--host", "127.0.0.1", "--port",
                            std::to_string(player_port)});
        ASSERT_TRUE(waitForText(M_dir + "/" + team + ".out", team + " player 11: connected", 20000))
            << readFile(M_dir + "/" + team + ".err");
        startProgram(team + "-coach", {binaryPath("sample_coach"), "--team_name", team, "--host", "127.0.0.1",
                                       "--port", std::to_string(coach_port), "--log_dir", M_dir,
                                       "--offline_logging"});
    }

    std::unique_ptr<ChildProcess> M_server;
    std::vector<std::unique_ptr<ChildProcess>> M_programs;
};

TEST_F(RealServerGame, TiredPlayersReplacedLateAndNothingRefused)
{
    const char* server_path = std::getenv("TOLMO_RCSSSERVER");
    if (server_path == nullptr || *server_path == '\0') {
        GTEST_SKIP() << "TOLMO_RCSSSERVER is not set: no real server to play on";
    }
    const int player_port = freeUdpPort();
    const int trainer_port = freeUdpPort();
    const int coach_port = freeUdpPort();
    ASSERT_GT(player_port, 0);
    const std::string conf_dir = M_dir + "/conf";
    ASSERT_EQ(0, ::mkdir(conf_dir.c_str(), 0755));

    const auto start = std::chrono::steady_clock::now();
    // The game ends at the end of normal time whatever the score: the
    // stand-in team takes no penalties.
    M_server = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/env", "RCSS_CONF_DIR=" + conf_dir, server_path,
                                 "server::port=" + std::to_string(player_port),
                                 "server::coach_port=" + std::to_string(trainer_port),
                                 "server::olcoach_port=" + std::to_string(coach_port), "server::synch_mode=true",
                                 "server::auto_mode=true", "server::nr_extra_halfs=0",
                                 "server::penalty_shoot_outs=false", "server::game_log_dir=" + M_dir,
                                 "server::text_log_dir=" + M_dir, "server::keepaway_log_dir=" + M_dir},
        M_dir + "/server.out", M_dir + "/server.err");
    ASSERT_TRUE(M_server->started()) << M_server->startError();

    // The first team asks again until the server, starting, answers.
    startTeamAndCoach("Ours", player_port, coach_port);
    startTeamAndCoach("Rivals", player_port, coach_port);

    for (const auto& program : M_programs) {
        ASSERT_TRUE(program->wait(GAME_TIMEOUT_MS)) << "a program did not end";
        EXPECT_EQ(0, program->exitStatus());
    }
    ASSERT_TRUE(M_server->wait(30000)) << "the server did not end";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Nothing refused, to the players or to the coaches.
    for (const std::string team : {"Ours", "Rivals"}) {
        SCOPED_TRACE(team);
        EXPECT_NE(std::string::npos, readFile(M_dir + "/" + team + ".out")
                                         .find(team + ": finished; the server sent the players 0 errors or warnings."));
        EXPECT_EQ("", readFile(M_dir + "/" + team + ".err"));
        EXPECT_EQ(std::vector<std::string>{}, readCoachLog(M_dir + "/" + team + "-coach.ocl", team).complaints);
        EXPECT_NE(std::string::npos, readFile(M_dir + "/" + team + "-coach.out").find(team + " coach: finished."));
    }

    // Our coach heard every player's stamina and recovery, cleanly.
    const CoachLog ours = readCoachLog(M_dir + "/Ours-coach.ocl", "Ours");
    auto heard = std::make_shared<HeardSayings>();
    CoachAudioSensor sensor;
    sensor.setTeamName("Ours");
    for (const auto& parser : makeAllSayMessageParsers(heard)) sensor.addParser(parser);
    testing::internal::CaptureStderr();
    for (const std::string& line : ours.hear_lines) {
        sensor.parsePlayerMessage(line.c_str(), GameTime(std::stol(line.substr(6)), 0));
    }
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    for (int unum = 1; unum <= 11; ++unum) {
        EXPECT_EQ(1u, heard->stamina_from.count(unum)) << "no stamina from " << unum;
        EXPECT_EQ(1u, heard->recovery_from.count(unum)) << "no recovery from " << unum;
    }

    // It replaced tired players late, and the server took every change.
    std::vector<Substitution> late;
    for (const Substitution& s : ours.accepted) {
        if (s.cycle >= GAME_LENGTH - LATE_WINDOW) late.push_back(s);
    }
    EXPECT_FALSE(late.empty()) << "no tired player replaced late";
    for (const Substitution& s : late) {
        SCOPED_TRACE("player " + std::to_string(s.unum) + " at " + std::to_string(s.cycle));
        EXPECT_LT(s.cycle, GAME_LENGTH);
        // He had said he was tired.
        double last_ratio = 1.0;
        for (const auto& said : heard->recovery_from[s.unum]) {
            if (said.first <= s.cycle) last_ratio = said.second;
        }
        EXPECT_LT(last_ratio, 1.0);
    }
    const std::string coach_out = readFile(M_dir + "/Ours-coach.out");
    long asked = 0;
    for (std::size_t at = coach_out.find("change player "); at != std::string::npos;
         at = coach_out.find("change player ", at + 1)) {
        ++asked;
    }
    EXPECT_EQ(static_cast<long>(ours.accepted.size()), asked);

    // It worked out every type the other coach set: the last word on each
    // player after his last change.
    const CoachLog rivals = readCoachLog(M_dir + "/Rivals-coach.ocl", "Rivals");
    std::map<int, Substitution> set_types;
    for (const Substitution& s : rivals.accepted) set_types[s.unum] = s;
    const std::regex determined("^\\[([0-9]+), [0-9]+\\] Ours Coach: determined opponent ([0-9]+) type = ([0-9]+)$");
    std::map<int, int> worked_out;
    for (const std::string& line : readLines(M_dir + "/Ours-coach.out")) {
        std::smatch m;
        if (std::regex_match(line, m, determined)) {
            const int unum = std::stoi(m[2]);
            if (set_types.count(unum) != 0 && std::stol(m[1]) >= set_types[unum].cycle) {
                worked_out[unum] = std::stoi(m[3]);
            }
        }
    }
    EXPECT_FALSE(set_types.empty());
    int right = 0;
    int too_late = 0;
    for (const auto& entry : set_types) {
        if (entry.second.cycle > GAME_LENGTH - TOO_LATE_TO_TELL) {
            ++too_late;
            continue;
        }
        const auto found = worked_out.find(entry.first);
        EXPECT_TRUE(found != worked_out.end() && found->second == entry.second.type)
            << "opponent " << entry.first << " was set to type " << entry.second.type << " at cycle "
            << entry.second.cycle;
        right += found != worked_out.end() && found->second == entry.second.type ? 1 : 0;
    }

    std::string late_text;
    for (const Substitution& s : late) {
        late_text += " " + std::to_string(s.unum) + "@" + std::to_string(s.cycle);
    }
    std::cout << "real server game: " << seconds << " s; our coach heard " << ours.hear_lines.size()
              << " say messages, made " << ours.accepted.size() << " substitutions (late:" << late_text
              << "), worked out " << right << " of the " << set_types.size() << " types the other coach set ("
              << too_late << " set in the last " << TOO_LATE_TO_TELL << " cycles)" << std::endl;
}

}  // namespace
}  // namespace test
}  // namespace tolmo
