// The simulated server's start: options, the init handshake, the parameter
// messages, the time limit.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sim/sim_peer.h"

namespace tolmo {
namespace sim_test {
namespace {

const char* const SHORT_GAME =
    "players 3 2\n"
    "before_kickoff_steps 2\n"
    "at 0 referee kick_off_l\n"
    "at 0 referee play_on\n"
    "at 40 referee time_over\n";

TEST(SimServer, AnswersInitFromANewPortThenSendsParameters)
{
    ScratchDir dir;
    SimProcess sim(dir);
    const int port = startSim(sim, dir, SHORT_GAME);
    ASSERT_NE(port, 0);
    TinyCoach coach;
    coach.send("(init Quenda_base (version 14))", port);

    Datagram d;
    ASSERT_TRUE(coach.receive(&d));
    EXPECT_EQ(d.text, "(init l ok)");
    EXPECT_TRUE(d.has_nul);
    EXPECT_EQ(d.bytes.size(), d.text.size() + 1);
    EXPECT_NE(d.from_port, port);
    const int game_port = d.from_port;

    ASSERT_TRUE(coach.receive(&d));
    EXPECT_EQ(d.text.rfind("(server_param (audio_cut_dist 50)", 0), 0u);
    EXPECT_NE(d.text.find("(synch_mode 1)"), std::string::npos);
    EXPECT_EQ(d.from_port, game_port);
    ASSERT_TRUE(coach.receive(&d));
    EXPECT_EQ(d.text.rfind("(player_param (allow_mult_default_type 0)", 0), 0u);
    for (int id = 0; id < 18; ++id) {
        ASSERT_TRUE(coach.receive(&d));
        EXPECT_EQ(d.text.rfind("(player_type (id " + std::to_string(id) + ")", 0), 0u) << d.text;
    }
    ASSERT_TRUE(coach.receive(&d));
    EXPECT_EQ(d.text, "(clang (ver (p \"Quenda_base\" 1) 7 8))");

    coach.send("(bye)", game_port);
    EXPECT_EQ(sim.waitExit(5000), 0) << sim.stderrText();
    const std::vector<std::string> transcript = readLines(dir.file("transcript.txt"));
    ASSERT_GE(transcript.size(), 2u);
    EXPECT_EQ(transcript.front(), "0 p (init Quenda_base (version 14))");
    EXPECT_EQ(transcript.back(), "0 p (bye)");
}

TEST(SimServer, RefusesBadInitsAndTheFirstInitWhenAsked)
{
    ScratchDir dir;
    SimProcess sim(dir);
    const int port = startSim(sim, dir, SHORT_GAME, {"--init-error", "no_such_team", "--side", "r"});
    ASSERT_NE(port, 0);
    TinyCoach coach;

    const struct {
        const char* init;
        const char* reply;
    } rows[] = {
        {"(init Quenda_base (version 20))", "(error illegal_client_version)"},
        {"(init Quenda_base (version 0.5))", "(error illegal_client_version)"},
        {"(init Quenda_base (version x))", "(error illegal_client_version)"},
        {"(init (version 14))", "(error illegal_command_form)"},
        {"(init Quenda_base)", "(error illegal_command_form)"},
        {"(eye on)", "(error illegal_command_form)"},
        {"(init Quenda_base (version 14))", "(error no_such_team)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.init);
        coach.send(row.init, port);
        Datagram d;
        ASSERT_TRUE(coach.receive(&d));
        EXPECT_EQ(d.text, row.reply);
        EXPECT_EQ(d.from_port, port);
    }

    coach.send("(init Quenda_base aux (version 13.5))", port);
    Datagram d;
    ASSERT_TRUE(coach.receive(&d));
    EXPECT_EQ(d.text, "(init r ok)");
    EXPECT_NE(d.from_port, port);
    coach.send("(bye)", d.from_port);
    EXPECT_EQ(sim.waitExit(5000), 0) << sim.stderrText();
}

// The other ports of the real server, for a coach pointed at the wrong one:
// the players' port takes the init for a new player and answers from his
// own port until he says goodbye; the trainer's port (not in coach mode)
// refuses; a refusal word and lost inits as asked.
TEST(SimServer, AnswersAsTheOtherPortsAndRefusesOrLosesInitsWhenAsked)
{
    {
        SCOPED_TRACE("players' port");
        ScratchDir dir;
        SimProcess sim(dir);
        const int port = startSim(sim, dir, SHORT_GAME, {"--answer-as", "player", "--record-replies"});
        ASSERT_NE(port, 0);
        TinyCoach coach;
        coach.send("(init Quenda_base (version 14))", port);
        Datagram d;
        ASSERT_TRUE(coach.receive(&d));
        EXPECT_EQ(d.text, "(init l 1 before_kick_off)");
        EXPECT_NE(d.from_port, port);
        const int player_port = d.from_port;
        ASSERT_TRUE(coach.receive(&d));
        EXPECT_EQ(d.text.rfind("(server_param ", 0), 0u);
        coach.send("(bye)", player_port);
        EXPECT_EQ(sim.waitExit(5000), 0) << sim.stderrText();
        EXPECT_NE(sim.stdoutText().find("sim_server: player 1 said (bye)"), std::string::npos);
        const std::vector<std::string> transcript = readLines(dir.file("transcript.txt"));
        ASSERT_GE(transcript.size(), 3u);
        EXPECT_EQ(transcript[1], "0 r (init l 1 before_kick_off)");
        EXPECT_EQ(transcript.back(), "0 p (bye)");
    }
    const struct {
        std::vector<std::string> options;
        std::vector<const char*> replies;  // to the inits in turn; nullptr: none
    } rows[] = {
        {{"--answer-as", "trainer"},
         {"(error connected_offline_coach_without_coach_mode)", "(error connected_offline_coach_without_coach_mode)"}},
        {{"--init-error", "connection_failed"}, {"(error connection_failed)", "(init l ok)"}},
        {{"--lose-inits", "2"}, {nullptr, nullptr, "(init l ok)"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.options.front());
        ScratchDir dir;
        SimProcess sim(dir);
        const int port = startSim(sim, dir, SHORT_GAME, row.options);
        ASSERT_NE(port, 0);
        TinyCoach coach;
        for (const char* reply : row.replies) {
            coach.send("(init Quenda_base (version 14))", port);
            Datagram d;
            if (reply == nullptr) {
                EXPECT_FALSE(coach.receive(&d, 300)) << d.text;
                continue;
            }
            ASSERT_TRUE(coach.receive(&d));
            EXPECT_EQ(d.text, reply);
            if (d.text == "(init l ok)") coach.send("(bye)", d.from_port);
        }
        EXPECT_EQ(sim.waitExit(6000), 0) << sim.stderrText();
    }
}

// Like the real server, the coach is refused until a player of its team has
// connected; it may try again as often as it likes.
TEST(SimServer, RefusesTheCoachUntilItsTeamConnects)
{
    // How long the coach keeps asking: past the team's arrival with room
    // for a busy machine, or until the server's time limit.
    const struct {
        const char* connect;
        bool accepted;
        const char* max_seconds;
        int ask_ms;
    } rows[] = {
        {"700", true, "8", 5000},
        {"never", false, "2", 1500},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.connect);
        ScratchDir dir;
        SimProcess sim(dir);
        const int port = startSim(sim, dir, SHORT_GAME, {"--team-connect-ms", row.connect, "--max-seconds", row.max_seconds});
        ASSERT_NE(port, 0);
        const Clock::time_point start = Clock::now();
        TinyCoach coach;
        int refusals = 0;
        Datagram d;
        while (Clock::now() - start < std::chrono::milliseconds(row.ask_ms)) {
            coach.send("(init Quenda_base (version 14))", port);
            if (!coach.receive(&d, 1000)) {
                break;
            }
            if (d.text != "(error no_such_team)") {
                break;
            }
            EXPECT_EQ(d.from_port, port);
            ++refusals;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        const long waited = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        if (row.accepted) {
            EXPECT_EQ(d.text, "(init l ok)");
            EXPECT_NE(d.from_port, port);
            EXPECT_GE(waited, 700);
            EXPECT_GE(refusals, 3);
            coach.send("(bye)", d.from_port);
            EXPECT_EQ(sim.waitExit(5000), 0) << sim.stderrText();
        } else {
            // Every init until the time ran out was refused; how many fit
            // depends on the machine's load.
            EXPECT_EQ(d.text, "(error no_such_team)");
            EXPECT_GE(refusals, 3);
            // The time limit ends a run whose team never came, as planned.
            EXPECT_EQ(sim.waitExit(5000), 0) << sim.stderrText();
            EXPECT_NE(sim.stdoutText().find("no player of the coach's team connected ("), std::string::npos)
                << sim.stdoutText();
        }
        EXPECT_NE(sim.stdoutText().find("sim_server: init of Quenda_base refused: no player of the team has"
                                        " connected\n"),
                  std::string::npos);
    }
}

TEST(SimServer, EndsWithStatus2AtTheTimeLimit)
{
    ScratchDir dir;
    SimProcess sim(dir);
    ASSERT_NE(startSim(sim, dir, SHORT_GAME, {"--max-seconds", "1"}), 0);
    EXPECT_EQ(sim.waitExit(5000), 2);
    EXPECT_NE(sim.stderrText().find("***ERROR*** sim_server: time limit of 1 s reached"), std::string::npos);
}

// The real server reads a coach's datagram into 8192 bytes and puts a NUL
// after the text: a datagram longer than that, or one that fills the buffer
// without its NUL, makes it write past the buffer (on the init port, where
// it puts the NUL after the whole datagram, 8192 bytes are already one too
// many). The simulated server reads as it does and takes such a datagram
// for the fault it is: a line, and status 3 at once.
TEST(SimServer, EndsWithStatus3AtADatagramTheRealServerCannotRead)
{
    std::string noise(9000, '\0');
    unsigned seed = 11;
    for (char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(1 + (seed >> 16) % 255);
    }
    const std::string largest = "(say " + std::string(8185, 'x') + ")";  // 8191 characters and the NUL
    struct Row {
        const char* name;
        bool to_init_port;
        bool compressed;
        std::string bytes;  // sent as they are, or with a NUL and compressed
        std::size_t size;   // of the datagram; 0: taken
    };
    const Row rows[] = {
        {"8192 bytes ending in the NUL", false, false, largest + '\0', 0},
        {"8193 bytes", false, false, largest + "x" + '\0', 8193},
        {"8192 bytes without the NUL", false, false, largest + "x", 8192},
        {"compressed, 8192 bytes or fewer", false, true, std::string(20000, 'x'), 0},
        {"compressed, more than 8192 bytes", false, true, noise,
         testing_support::deflateMessage(noise + '\0', 1).size()},
        {"8191 bytes to the init port", true, false, std::string(8190, 'i') + '\0', 0},
        {"8192 bytes to the init port", true, false, std::string(8191, 'i') + '\0', 8192},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScratchDir dir;
        SimProcess sim(dir);
        const int port = startSim(sim, dir, SHORT_GAME, {"--mode", "realtime", "--step-ms", "200"});
        ASSERT_NE(port, 0);
        TinyCoach coach;
        int game_port = 0;
        if (row.to_init_port) {
            coach.sendRaw(row.bytes, port);
            ASSERT_EQ(row.size == 0 ? "(error illegal_command_form)" : "<timeout>", coach.nextReply(0, false, 1000));
            game_port = row.size == 0 ? connectCoach(coach, port) : 0;
        } else {
            game_port = connectCoach(coach, port);
            ASSERT_NE(game_port, 0);
            if (row.compressed) {
                coach.send("(compression 1)", game_port);
                ASSERT_EQ(coach.nextReply(), "(ok compression 1)");
                coach.sendRaw(testing_support::deflateMessage(row.bytes + '\0', 1), game_port);
            } else {
                coach.sendRaw(row.bytes, game_port);
            }
        }
        if (row.size == 0) {
            ASSERT_NE(game_port, 0);
            coach.send("(bye)", game_port, row.compressed);
            EXPECT_EQ(sim.waitExit(5000), 0) << sim.stderrText();
            EXPECT_EQ(sim.stderrText(), "");
        } else {
            EXPECT_EQ(sim.waitExit(5000), 3);
            const std::string err = sim.stderrText();
            EXPECT_EQ(err.rfind("***ERROR*** sim_server: [", 0), 0u) << err;
            EXPECT_NE(err.find("] the coach sent a datagram of " + std::to_string(row.size)
                               + " bytes, which the real server cannot read: "),
                      std::string::npos)
                << err;
        }
    }
}

TEST(SimServer, RejectsBadOptions)
{
    const std::vector<std::vector<std::string>> rows = {
        {"--port", "70000"},        {"--side", "x"},        {"--mode=fast"},         {"--bogus", "1"},
        {"--port"},                 {"--init-error", "Other"}, {"--step-ms", "0"},   {"positional"},
        {"--team-connect-ms", "soon"}, {"--team-connect-ms", "-5"}, {"--seed", "-1"}, {"--seed", "4294967296"},
        {"--param", "pt_max"},      {"--param", "=1"},      {"--param", "no_such_param=1"}, {"--param", "pt_max=x"},
        {"--param", "synch_mode=0"}, {"--answer-as", "monitor"}, {"--lose-inits", "-1"},
    };
    for (const std::vector<std::string>& args : rows) {
        SCOPED_TRACE(args.front());
        ScratchDir dir;
        SimProcess sim(dir);
        ASSERT_TRUE(sim.start(args));
        EXPECT_EQ(sim.waitExit(5000), 2);
        EXPECT_EQ(sim.stderrText().rfind("***ERROR*** sim_server: ", 0), 0u) << sim.stderrText();
    }
}

TEST(SimServer, HelpPrintsTheUsage)
{
    ScratchDir dir;
    SimProcess sim(dir);
    ASSERT_TRUE(sim.start({"--help"}));
    EXPECT_EQ(sim.waitExit(5000), 0);
    EXPECT_EQ(sim.stdoutText().rfind("Usage: sim_server [options]\n", 0), 0u);
    for (const char* text : {"at CYCLE stop N", "--team-connect-ms", "--seed N", "--param NAME=VALUE",
                             "--record-replies", "at CYCLE sub_opp UNUM [TYPE]"}) {
        EXPECT_NE(sim.stdoutText().find(text), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace sim_test
}  // namespace tolmo
