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

TEST(SimServer, EndsWithStatus2AtTheTimeLimit)
{
    ScratchDir dir;
    SimProcess sim(dir);
    ASSERT_NE(startSim(sim, dir, SHORT_GAME, {"--max-seconds", "1"}), 0);
    EXPECT_EQ(sim.waitExit(5000), 2);
    EXPECT_NE(sim.stderrText().find("***ERROR*** sim_server: time limit of 1 s reached"), std::string::npos);
}

TEST(SimServer, RejectsBadOptions)
{
    const std::vector<std::vector<std::string>> rows = {
        {"--port", "70000"}, {"--side", "x"},         {"--mode=fast"},  {"--bogus", "1"},
        {"--port"},          {"--init-error", "other"}, {"--step-ms", "0"}, {"positional"},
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
    EXPECT_NE(sim.stdoutText().find("at CYCLE stop N"), std::string::npos);
}

}  // namespace
}  // namespace sim_test
}  // namespace tolmo
