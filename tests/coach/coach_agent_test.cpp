// The coach agent's start, handshake, finish and commands, driven through a
// small derived coach, a real BasicClient and a loopback peer that plays the
// server. The dispatch of the server's messages and the clock are tested in
// coach_agent_dispatch_test.cpp.
#include "tolmo/coach/coach_agent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/coach_agent_harness.h"
#include "tests/support/process.h"
#include "tests/support/temp_file.h"
#include "tolmo/common/logger.h"
#include "tolmo/common/player_param.h"
#include "tolmo/network/basic_client.h"

namespace tolmo {
namespace {

using testing_support::capture;
using testing_support::CoachAgentTest;
using testing_support::Output;

// --- start and init command -------------------------------------------------

TEST_F(CoachAgentTest, SendsTheInitCommandOfTheOptions)
{
    struct Row {
        std::vector<std::string> options;
        const char* init;
    };
    const Row rows[] = {
        {{}, "(init Quenda_base (version 14))"},
        {{"--use_coach_name", "on", "--coach_name", "aux"}, "(init Quenda_base aux (version 14))"},
        {{"--coach_name", "aux"}, "(init Quenda_base (version 14))"},
        {{"--use_coach_name", "on", "--coach_name", ""}, "(init Quenda_base (version 14))"},
        {{"--version", "7"}, "(init Quenda_base (version 7))"},
        {{"--version", "13.5"}, "(init Quenda_base (version 13.5))"},
        {{"--version", "1"}, "(init Quenda_base (version 1))"},
        {{"-t", "Other", "-v", "14.5"}, "(init Other (version 14.5))"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.init);
        freshAgent();
        EXPECT_EQ(connect(row.options), row.init);
        EXPECT_TRUE(client().isServerAlive());
        EXPECT_EQ(last.err, "");
    }
}

TEST_F(CoachAgentTest, RefusesAnUnsupportedVersion)
{
    for (const char* version : {"15", "0.5", "-1"}) {
        SCOPED_TRACE(version);
        freshAgent();
        client().setServerAlive(true);
        EXPECT_FALSE(initAgent({"--version", version}));
        EXPECT_EQ(last.err, std::string("Unsupported client version: ") + version + "\n");
        EXPECT_FALSE(client().isServerAlive());
    }
}

TEST_F(CoachAgentTest, RefusesPortsOutsideTheRange)
{
    struct Row {
        std::vector<std::string> options;
        const char* err;  // empty: accepted
    };
    const Row rows[] = {
        {{"--port", "99999"}, "***ERROR*** coach: port 99999 is out of range (1 to 65535)\n"},
        {{"--port", "65536"}, "***ERROR*** coach: port 65536 is out of range (1 to 65535)\n"},
        {{"--port", "0"}, "***ERROR*** coach: port 0 is out of range (1 to 65535)\n"},
        {{"--port", "-6002"}, "***ERROR*** coach: port -6002 is out of range (1 to 65535)\n"},
        {{"--debug_server_port", "70000"}, "***ERROR*** coach: debug_server_port 70000 is out of range (1 to 65535)\n"},
        {{"--debug_server_port", "0"}, "***ERROR*** coach: debug_server_port 0 is out of range (1 to 65535)\n"},
        {{"--port", "1", "--debug_server_port", "65535"}, ""},
        {{"--port", "65535", "--debug_server_port", "1"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.options));
        freshAgent();
        client().setServerAlive(true);
        std::vector<std::string> args = {"coach"};
        args.insert(args.end(), row.options.begin(), row.options.end());
        EXPECT_EQ(initWithArgs(args), std::string(row.err).empty());
        EXPECT_EQ(last.err, row.err);
        EXPECT_EQ(client().isServerAlive(), std::string(row.err).empty());
    }
}

TEST_F(CoachAgentTest, HelpPrintsBothOptionTablesAndStops)
{
    EXPECT_FALSE(initAgent({"--help"}));
    EXPECT_FALSE(client().isServerAlive());
    EXPECT_NE(last.out.find("System options"), std::string::npos) << last.out;
    EXPECT_NE(last.out.find("print help message."), std::string::npos);
    EXPECT_NE(last.out.find("specifies coach config file."), std::string::npos);
    EXPECT_NE(last.out.find("Coach options"), std::string::npos);
    EXPECT_NE(last.out.find("server_wait_seconds"), std::string::npos);
}

TEST_F(CoachAgentTest, CommandLineWinsOverTheConfigurationFile)
{
    test::TempFile conf("coach_agent_conf");
    test::writeFile(conf.path(), "team_name : FileTeam\nport : " + std::to_string(server().port())
                                     + "\nversion = 9\n");
    std::vector<std::string> args = {"coach", "--coach-config", conf.path(), "--host", "127.0.0.1",
                                     "--version", "12"};
    ASSERT_TRUE(initWithArgs(args));
    ASSERT_TRUE(start());
    // The port comes from the file, the version from the command line.
    EXPECT_EQ(receive(), "(init FileTeam (version 12))");
}

TEST_F(CoachAgentTest, EmptyHostStopsTheStart)
{
    ASSERT_TRUE(initAgent({"--host", ""}));
    client().setServerAlive(true);
    EXPECT_FALSE(start());
    EXPECT_EQ(last.err, "Quenda_base coach: ***ERROR*** coach: server host name is empty\n");
    EXPECT_FALSE(client().isServerAlive());
    EXPECT_TRUE(server().receivesNothing());
}

TEST_F(CoachAgentTest, StartWithoutClientFails)
{
    EXPECT_FALSE(agent().handleStart());
    EXPECT_FALSE(agent().handleStartOffline());
}

// --- the init reply -----------------------------------------------------------

TEST_F(CoachAgentTest, InitReplyOnTheRightSendsEyeThenCompression)
{
    connect({"--compression", "5"});
    const Output out = serverSends({"(init r ok)"});
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(agent().world().ourSide(), RIGHT);
    EXPECT_EQ(receive(), "(eye on)");
    EXPECT_EQ(receive(), "(compression 5)");
    EXPECT_TRUE(server().receivesNothing());
    EXPECT_TRUE(client().isServerAlive());
    // Compression starts only with the server's acknowledgement.
    EXPECT_EQ(client().compressionLevel(), 0);
}

TEST_F(CoachAgentTest, InitReplySendsOnlyTheCommandsTheOptionsAsk)
{
    struct Row {
        std::vector<std::string> options;
        std::vector<std::string> sent;
    };
    const Row rows[] = {
        {{}, {"(eye on)"}},
        {{"--use_eye", "off"}, {}},
        {{"--use_eye", "off", "--compression", "9"}, {"(compression 9)"}},
        {{"--compression", "0"}, {"(eye on)"}},
        {{"--compression", "10"}, {"(eye on)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.options));
        freshAgent();
        connect(row.options);
        serverSends({"(init l ok)"});
        EXPECT_EQ(agent().world().ourSide(), LEFT);
        for (const std::string& text : row.sent) {
            EXPECT_EQ(receive(), text);
        }
        EXPECT_TRUE(server().receivesNothing());
    }
}

TEST_F(CoachAgentTest, InitReplyWithAnUnknownSideStopsTheCoach)
{
    connect();
    const Output out = serverSends({"(init x ok)"});
    EXPECT_EQ(out.err, "Quenda_base coach: [-1, 0] received unexpected init message. (init x ok)\n");
    EXPECT_FALSE(client().isServerAlive());
    EXPECT_EQ(agent().world().ourSide(), NEUTRAL);
    EXPECT_TRUE(server().receivesNothing());
}

TEST_F(CoachAgentTest, InitMessageOfAnotherShapeStopsTheCoachSilently)
{
    for (const char* msg : {"(init ", "(init l", "(init l ko)", "(init l okay)", "(init l ok) (extra)",
                            "(init l ok)x", "(init r ok) "}) {
        SCOPED_TRACE(msg);
        freshAgent();
        connect();
        const Output out = parse(msg);
        EXPECT_EQ(out.err, "");
        EXPECT_EQ(out.out, "");
        EXPECT_FALSE(client().isServerAlive());
        EXPECT_EQ(agent().world().ourSide(), NEUTRAL);
        EXPECT_TRUE(server().receivesNothing());
    }
}

// --- log files ------------------------------------------------------------------

TEST_F(CoachAgentTest, OfflineLogPathIsTheSameWithOrWithoutTrailingSlash)
{
    testing_support::TempDir dir;
    test::writeFile(dir.path() + "/Quenda_base-coach.ocl", "(init l ok)\n");
    for (const std::string& log_dir : {dir.path(), dir.path() + "/"}) {
        SCOPED_TRACE(log_dir);
        freshAgent();
        ASSERT_TRUE(initAgent({"--offline_client_mode", "--log_dir", log_dir}));
        EXPECT_EQ(client().clientMode(), BasicClient::OFFLINE);
        const Output out = capture([&] { EXPECT_TRUE(agent().handleStartOffline()); });
        EXPECT_EQ(out.err, "");
        EXPECT_TRUE(client().isServerAlive());
        capture([&] { agent().handleMessageOffline(); });
        EXPECT_EQ(agent().world().ourSide(), LEFT);
    }
}

TEST_F(CoachAgentTest, OfflineLogThatCannotBeOpenedStopsTheCoach)
{
    struct Row {
        std::string log_dir;
        std::string path;
    };
    const Row rows[] = {
        {"/nonexistent-tolmo-dir", "/nonexistent-tolmo-dir/NoSuchTeam-coach.ocl"},
        {"/nonexistent-tolmo-dir/", "/nonexistent-tolmo-dir/NoSuchTeam-coach.ocl"},
        // An empty directory gives a path relative to the working directory.
        {"", "NoSuchTeam-coach.ocl"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.log_dir);
        freshAgent();
        ASSERT_TRUE(initAgent({"--offline_client_mode", "--team_name", "NoSuchTeam", "--log_dir", row.log_dir}));
        client().setServerAlive(true);
        bool started = true;
        const Output out = capture([&] { started = agent().handleStartOffline(); });
        EXPECT_FALSE(started);
        EXPECT_EQ(out.err, "Failed to open the offline client log file [" + row.path + "]\n");
        EXPECT_FALSE(client().isServerAlive());
    }
}

TEST_F(CoachAgentTest, OnlineOfflineLogRecordsTheInitReplyFirst)
{
    testing_support::TempDir dir;
    connect({"--offline_logging", "--log_dir", dir.path() + "/"});
    serverSends({"(init l ok)", "(think)"});
    // The log was opened again at the init reply: it begins with that reply.
    const std::vector<std::string> lines = test::readLines(dir.path() + "/Quenda_base-coach.ocl");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "(init l ok)");
    EXPECT_EQ(lines[1], "(think)");
}

TEST_F(CoachAgentTest, OfflineLoggingThatCannotOpenStopsTheOnlineStart)
{
    ASSERT_TRUE(initAgent({"--offline_logging", "--log_dir", "/nonexistent-tolmo-dir"}));
    EXPECT_FALSE(start());
    EXPECT_EQ(last.err, "Failed to open the offline client log file [/nonexistent-tolmo-dir/Quenda_base-coach.ocl]\n");
    EXPECT_FALSE(client().isServerAlive());
    EXPECT_TRUE(server().receivesNothing());
}

TEST_F(CoachAgentTest, DebugLogOpensAtTheInitReply)
{
    testing_support::TempDir dir;
    connect({"--debug", "--debug_system", "--compression", "3", "--log_dir", dir.path()});
    EXPECT_FALSE(dlog.isOpen());
    serverSends({"(init l ok)"});
    EXPECT_TRUE(dlog.isOpen());
    EXPECT_TRUE(client().isServerAlive());
    agent().action();
    EXPECT_NE(test::readFile(dir.path() + "/Quenda_base-coach.log").find("---- send[(compression 3)]"),
              std::string::npos);
}

TEST_F(CoachAgentTest, DebugLogThatCannotBeOpenedStopsTheCoach)
{
    connect({"--debug", "--log_dir", "/nonexistent-tolmo-dir"});
    const Output out = serverSends({"(init l ok)"});
    EXPECT_EQ(out.err,
              "Quenda_base coach:  Failed to open the debug log file [/nonexistent-tolmo-dir/Quenda_base-coach.log]\n");
    EXPECT_FALSE(client().isServerAlive());
}

// --- debug flags -----------------------------------------------------------------

TEST_F(CoachAgentTest, DebugFlagsApplyOnlyWithDebug)
{
    struct Row {
        std::vector<std::string> options;
        int flags;
    };
    const Row rows[] = {
        {{"--debug_kick"}, Logger::TEAM},
        {{"--debug", "--debug_kick"}, Logger::KICK},
        {{"--debug", "--debug_system", "--debug_action_chain"}, Logger::SYSTEM | Logger::ACTION_CHAIN},
        {{"--debug"}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.options));
        freshAgent();
        dlog.setLogFlag(nullptr, -1, false);
        dlog.setLogFlag(nullptr, Logger::TEAM, true);
        ASSERT_TRUE(initAgent(row.options));
        EXPECT_EQ(dlog.flags(), row.flags);
    }
}

// --- waiting for the team ----------------------------------------------------------

// The server refuses the init until a player of the team has connected.
TEST_F(CoachAgentTest, NoSuchTeamIsPrintedOnceAndTheInitResentEverySecond)
{
    EXPECT_EQ(connect({"--team_name", "Home"}), "(init Home (version 14))");
    Output out = serverSends({"(error no_such_team)"});
    EXPECT_EQ(out.err, "Home coach: [-1, 0] recv (error no_such_team)\n");
    EXPECT_EQ(out.out, "Home coach: waiting for the players of team Home to connect (at most 60 seconds)\n");

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Silent intervals of 50 ms: the init goes out again after a second.
        for (int waited = 50; waited < 1000; waited += 50) {
            out = capture([&] { agent().handleTimeout(waited / 50, waited); });
        }
        EXPECT_TRUE(server().receivesNothing());
        out = capture([&] { agent().handleTimeout(20, 1000); });
        EXPECT_EQ(receive(), "(init Home (version 14))");
        EXPECT_EQ(out.err, "");
        // Every later refusal passes without a word.
        out = serverSends({"(error no_such_team)"});
        EXPECT_EQ(out.err, "");
        EXPECT_EQ(out.out, "");
        EXPECT_TRUE(client().isServerAlive());
    }

    // The first player arrives: the init is accepted from the server's new
    // port, and the game goes on there.
    serverSends({"(init l ok)"});
    EXPECT_EQ(receive(), "(eye on)");
    out = serverSends({"(error no_such_team)"});
    EXPECT_EQ(out.err, "Home coach: [0, 0] recv (error no_such_team)\n");
    EXPECT_EQ(out.out, "");
    out = capture([&] { agent().handleTimeout(20, 1000); });
    EXPECT_TRUE(server().receivesNothing());
    EXPECT_EQ(agent().exitStatus(), 0);
}

TEST_F(CoachAgentTest, GivesUpWaitingForTheTeam)
{
    struct Row {
        int server_wait_seconds;
        int interval_msec;
        int inits;  // sent in all before giving up
        const char* waiting;
        const char* gives_up;
    };
    const Row rows[] = {
        // Half the server-down time apart when that is below a second, so
        // that an answered init is never taken for a dead server.
        {1, 50, 24, "Quenda_base coach: waiting for the players of team Quenda_base to connect (at most 12 seconds)\n",
         "Quenda_base coach: ***ERROR*** no player of team Quenda_base connected in 12 seconds. Giving up.\n"},
        {2, 50, 24, "Quenda_base coach: waiting for the players of team Quenda_base to connect (at most 24 seconds)\n",
         "Quenda_base coach: ***ERROR*** no player of team Quenda_base connected in 24 seconds. Giving up.\n"},
        // Intervals of 300 ms: 1200 ms of silence between two inits.
        {2, 300, 20, "Quenda_base coach: waiting for the players of team Quenda_base to connect (at most 24 seconds)\n",
         "Quenda_base coach: ***ERROR*** no player of team Quenda_base connected in 24 seconds. Giving up.\n"},
        {0, 50, 1, "Quenda_base coach: waiting for the players of team Quenda_base to connect (at most 0 seconds)\n",
         "Quenda_base coach: ***ERROR*** no player of team Quenda_base connected in 0 seconds. Giving up.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.server_wait_seconds);
        SCOPED_TRACE(row.interval_msec);
        freshAgent();
        connect({"--server_wait_seconds", std::to_string(row.server_wait_seconds)});
        Output out = serverSends({"(error no_such_team)"});
        EXPECT_EQ(out.out, row.waiting);
        int inits = 1;
        std::string err;
        // The server answers every init at once; the loop's waited time
        // starts again after each answer.
        for (int answers = 0; answers < 100 && client().isServerAlive(); ++answers) {
            for (int count = 1; client().isServerAlive(); ++count) {
                out = capture([&] { agent().handleTimeout(count, count * row.interval_msec); });
                err += out.err;
                if (server().receive(0)) {
                    ++inits;
                    serverSends({"(error no_such_team)"});
                    break;
                }
            }
        }
        EXPECT_EQ(err, row.gives_up);
        EXPECT_EQ(inits, row.inits);
        EXPECT_FALSE(client().isServerAlive());
        EXPECT_EQ(agent().exitStatus(), 1);
        // Never accepted: no goodbye.
        out = capture([&] { agent().handleExit(); });
        EXPECT_TRUE(server().receivesNothing());
    }
}

TEST_F(CoachAgentTest, ServerGoneWhileWaitingForTheTeamCountsAsDown)
{
    connect({"--server_wait_seconds", "3"});
    serverSends({"(error no_such_team)"});
    Output out;
    for (int waited = 50; waited <= 3050 && client().isServerAlive(); waited += 50) {
        out = capture([&] { agent().handleTimeout(waited / 50, waited); });
    }
    // The inits of the first, second and third second went unanswered.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(receive(), "(init Quenda_base (version 14))");
    EXPECT_EQ(out.out, "Quenda_base coach: waited 3 seconds. server down??\n");
    EXPECT_FALSE(client().isServerAlive());
    EXPECT_EQ(agent().exitStatus(), 1);
}

TEST_F(CoachAgentTest, OtherRefusalsAndReplaysDoNotWait)
{
    // Another refusal of the init is printed as any error.
    connect();
    Output out = serverSends({"(error illegal_client_version)"});
    EXPECT_EQ(out.err, "Quenda_base coach: [-1, 0] recv (error illegal_client_version)\n");
    EXPECT_EQ(out.out, "");
    capture([&] { agent().handleTimeout(20, 1000); });
    EXPECT_TRUE(server().receivesNothing());

    // A replayed log never sends anything.
    testing_support::TempDir dir;
    test::writeFile(dir.path() + "/Quenda_base-coach.ocl", "(error no_such_team)\n");
    freshAgent();
    ASSERT_TRUE(initAgent({"--offline_client_mode", "--log_dir", dir.path()}));
    capture([&] { agent().handleStartOffline(); });
    out = capture([&] { agent().handleMessageOffline(); });
    EXPECT_EQ(out.err, "Quenda_base coach: [-1, 0] recv (error no_such_team)\n");
    EXPECT_EQ(out.out, "");
}

// --- exit status -----------------------------------------------------------------------

TEST_F(CoachAgentTest, ExitStatusTellsWhetherTheCoachPlayed)
{
    testing_support::TempDir dir;
    test::writeFile(dir.path() + "/Quenda_base-coach.ocl", "(init l ok)\n");
    struct Row {
        const char* name;
        std::function<void()> run;
        int status;
    };
    const Row rows[] = {
        {"not started", [] {}, 1},
        {"empty host", [&] { initAgent({"--host", ""}); start(); }, 1},
        {"offline log cannot be written",
         [&] {
             initAgent({"--offline_logging", "--log_dir", "/nonexistent-tolmo-dir"});
             start();
         },
         1},
        {"init never answered", [&] { connect(); capture([&] { agent().handleTimeout(101, 5050); }); }, 1},
        {"init refused", [&] { connect(); serverSends({"(error illegal_command_form)"}); }, 1},
        {"unexpected init reply", [&] { connect(); serverSends({"(init x ok)"}); }, 1},
        {"accepted", [&] { connect(); serverSends({"(init l ok)"}); }, 0},
        {"accepted, then the server went away",
         [&] { connect(); serverSends({"(init r ok)"}); capture([&] { agent().handleTimeout(101, 5050); }); }, 0},
        {"accepted, debug log cannot be written",
         [&] { connect({"--debug", "--log_dir", "/nonexistent-tolmo-dir"}); serverSends({"(init l ok)"}); }, 1},
        {"accepted, debug-server file cannot be written: the game goes on",
         [&] {
             connect({"--debug_server_logging", "--log_dir", "/nonexistent-tolmo-dir"});
             serverSends({"(init l ok)"});
             EXPECT_TRUE(client().isServerAlive());
         },
         1},
        {"replay read", [&] {
             initAgent({"--offline_client_mode", "--log_dir", dir.path()});
             capture([&] { agent().handleStartOffline(); });
         }, 0},
        {"replay missing", [&] {
             initAgent({"--offline_client_mode", "--log_dir", dir.path() + "/missing"});
             capture([&] { agent().handleStartOffline(); });
         }, 1},
        {"replay read, debug log cannot be written", [&] {
             initAgent({"--offline_client_mode", "--log_dir", dir.path(), "--debug", "--debug_log_ext", "/x.log"});
             capture([&] { agent().handleStartOffline(); agent().handleMessageOffline(); });
         }, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshAgent();
        row.run();
        EXPECT_EQ(agent().exitStatus(), row.status);
    }
}

// --- finish --------------------------------------------------------------------------

TEST_F(CoachAgentTest, FinalizeSaysByeOnceAndPrintsTheFinishLine)
{
    connect({"--team_name", "Home"});
    Output out = capture([&] { agent().finalize(); });
    EXPECT_EQ(receive(), "(bye)");
    EXPECT_EQ(out.out, "Home coach: finished.\n");
    EXPECT_FALSE(client().isServerAlive());

    out = capture([&] { agent().handleExit(); });
    EXPECT_TRUE(server().receivesNothing());
    EXPECT_EQ(out.out, "Home coach: finished.\n");
}

// Once the server has accepted the coach it counts on it (the synchronous
// server waits for it): whatever ends the run, the coach says goodbye, once.
TEST_F(CoachAgentTest, EveryExitAfterAcceptanceSaysGoodbyeOnce)
{
    struct Row {
        const char* name;
        std::vector<std::string> options;
        std::function<void()> end;
    };
    const Row rows[] = {
        {"the debug log cannot be opened", {"--debug", "--log_dir", "/nonexistent-tolmo-dir"}, [] {}},
        {"the server fell silent", {}, [&] { capture([&] { agent().handleTimeout(101, 5050); }); }},
        {"the game ended", {}, [&] { serverSends({"(hear 6000 referee time_over)"}); }},
        {"the loop stopped", {}, [&] { client().setServerAlive(false); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshAgent();
        connect(row.options);
        serverSends({"(init l ok)"});
        EXPECT_EQ(receive(), "(eye on)");
        row.end();
        capture([&] { agent().handleExit(); });
        capture([&] { agent().finalize(); });
        EXPECT_EQ(receive(), "(bye)");
        EXPECT_TRUE(server().receivesNothing());
    }
}

TEST_F(CoachAgentTest, FinalizeWithoutClientOnlyPrintsTheFinishLine)
{
    const Output out = capture([&] { agent().finalize(); });
    EXPECT_EQ(out.out, "Quenda_base coach: finished.\n");
    EXPECT_EQ(out.err, "");
}

// --- commands --------------------------------------------------------------------------

TEST_F(CoachAgentTest, SimpleCommandsSendTheirTexts)
{
    connect();
    struct Row {
        bool (CoachAgent::*command)();
        const char* text;
    };
    const Row rows[] = {
        {&CoachAgent::doTeamNames, "(team_names)"},
        {&CoachAgent::doLook, "(look)"},
        {&CoachAgent::doCheckBall, "(check_ball)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_TRUE((agent().*row.command)());
        EXPECT_EQ(receive(), row.text);
    }
    EXPECT_TRUE(agent().doEye(true));
    EXPECT_EQ(receive(), "(eye on)");
    EXPECT_TRUE(agent().doEye(false));
    EXPECT_EQ(receive(), "(eye off)");
}

TEST_F(CoachAgentTest, CommandsWithoutConnectionReportFailure)
{
    ASSERT_TRUE(initAgent());
    EXPECT_FALSE(agent().doEye(true));
    EXPECT_FALSE(agent().doChangePlayerType(3, 0));
    EXPECT_TRUE(server().receivesNothing());
}

// In the synchronous mode a lost "(done)" stalls the server: a command that
// cannot be sent is reported with its text (port 0 cannot be sent to).
TEST_F(CoachAgentTest, FailedSendsAreReported)
{
    // The system refuses to send to the broadcast address on a socket that
    // did not ask for it: every send fails locally.
    ASSERT_TRUE(initWithArgs({"coach", "--host", "255.255.255.255", "--port", "6002"})) << last.err;
    EXPECT_TRUE(start());
    EXPECT_NE(last.err.find("***ERROR*** BasicClient::sendMessage() failed to send [(init Quenda_base (version 14))]\n"
                            "Quenda_base coach: Failed to init coach...\nExit ...\n"),
              std::string::npos)
        << last.err;

    parse("(think)");
    const Output out = testing_support::capture([&] { agent().action(); });
    EXPECT_NE(out.err.find("***ERROR*** BasicClient::sendMessage() failed to send [(done)]\n"), std::string::npos)
        << out.err;
}

TEST_F(CoachAgentTest, ChangePlayerTypeChecksNumberAndType)
{
    connect();
    parse("(player_param (player_types 18))");
    struct Row {
        int unum;
        int type;
        const char* err;
    };
    const Row rows[] = {
        {12, 0, "Quenda_basecoach: [-1, 0] (doChangePlayerType) Illegal player number = 12\n"},
        {0, 0, "Quenda_basecoach: [-1, 0] (doChangePlayerType) Illegal player number = 0\n"},
        {-3, 99, "Quenda_basecoach: [-1, 0] (doChangePlayerType) Illegal player number = -3\n"},
        {3, 18, "Quenda_base coach: [-1, 0](doChangePlayerType) Illegal player type = 18\n"},
        {3, -1, "Quenda_base coach: [-1, 0](doChangePlayerType) Illegal player type = -1\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.err);
        bool ok = true;
        const Output out = capture([&] { ok = agent().doChangePlayerType(row.unum, row.type); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(out.err, row.err);
        EXPECT_TRUE(server().receivesNothing());
    }
    EXPECT_TRUE(agent().doChangePlayerType(3, 0));
    EXPECT_EQ(receive(), "(change_player_type 3 0)");
    EXPECT_TRUE(agent().doChangePlayerType(11, 17));
    EXPECT_EQ(receive(), "(change_player_type 11 17)");
}

TEST_F(CoachAgentTest, ChangePlayerTypesSendsOneCommandPerPair)
{
    connect();
    EXPECT_FALSE(agent().doChangePlayerTypes({}));
    EXPECT_TRUE(server().receivesNothing());

    EXPECT_TRUE(agent().doChangePlayerTypes({{2, 1}, {5, 3}, {2, 4}}));
    EXPECT_EQ(receive(), "(change_player_type 2 1)");
    EXPECT_EQ(receive(), "(change_player_type 5 3)");
    EXPECT_EQ(receive(), "(change_player_type 2 4)");

    // The result is that of the last pair; the earlier ones are still sent.
    bool ok = true;
    const Output out = capture([&] { ok = agent().doChangePlayerTypes({{4, 1}, {13, 1}}); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(receive(), "(change_player_type 4 1)");
    EXPECT_EQ(out.err, "Quenda_basecoach: [-1, 0] (doChangePlayerType) Illegal player number = 13\n");
    EXPECT_TRUE(server().receivesNothing());
}

TEST_F(CoachAgentTest, SendCommandSendsNothingForAnEmptyText)
{
    connect();
    bool ok = true;
    const Output out = capture([&] { ok = agent().sendCommand(CoachChangePlayerTypeCommand(3, 99)); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(out.err, "CoachChangePlayerTypeCommand: illegal type Id99\n");
    EXPECT_TRUE(server().receivesNothing());
}

TEST_F(CoachAgentTest, FreeformSayChecksTheLength)
{
    connect();
    parse("(server_param (say_coach_msg_size 128))");
    const std::string longest(128, 'a');
    EXPECT_TRUE(agent().doSayFreeform(longest));
    EXPECT_EQ(receive(), "(say (freeform \"" + longest + "\"))");
    EXPECT_EQ(agent().world().freeformSendCount(), 1);

    struct Row {
        std::string msg;
        const char* err;
    };
    const Row rows[] = {
        {std::string(129, 'a'), "Quenda_base coach: [-1, 0] ***WARNING** invalid free form message length = 129\n"},
        {"", "Quenda_base coach: [-1, 0] ***WARNING** invalid free form message length = 0\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.err);
        bool ok = true;
        const Output out = capture([&] { ok = agent().doSayFreeform(row.msg); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(out.err, row.err);
        EXPECT_TRUE(server().receivesNothing());
    }
    EXPECT_EQ(agent().world().freeformSendCount(), 1);
}

TEST_F(CoachAgentTest, FreeformSayRespectsTheWorldModelsAllowance)
{
    connect();
    parse("(hear 0 referee play_on)");
    // Right after play_on began the wait period is running.
    bool ok = true;
    const Output out = capture([&] { ok = agent().doSayFreeform("(player_types (1 0))"); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(out.err, "Quenda_base coach: [0, 0] ***WARNING*** cannot send freeform now. \n");
    EXPECT_EQ(agent().world().freeformSendCount(), 0);
    EXPECT_TRUE(server().receivesNothing());
}

TEST_F(CoachAgentTest, OldVersionSaysOnlyOutsidePlayOn)
{
    connect({"--version", "6"});
    parse("(hear 0 referee play_on)");
    bool ok = true;
    Output out = capture([&] { ok = agent().doSayFreeform("hello"); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(out.err, "Quenda_base coach: [0, 0] ***WARNING*** cannot send message while playon. \n");
    EXPECT_TRUE(server().receivesNothing());

    parse("(hear 0 referee free_kick_l)");
    out = capture([&] { ok = agent().doSayFreeform("hello"); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(receive(), "(say hello)");
    EXPECT_EQ(agent().world().freeformSendCount(), 1);
}

TEST_F(CoachAgentTest, FreeformCountIsRaisedBeforeTheSend)
{
    for (const char* version : {"14", "6"}) {
        SCOPED_TRACE(version);
        freshAgent();
        // Bound but never connected: the client has no socket to send on.
        ASSERT_TRUE(initAgent({"--version", version}));
        EXPECT_FALSE(agent().doSayFreeform("hello"));
        EXPECT_EQ(agent().world().freeformSendCount(), 1);
    }
}

}  // namespace
}  // namespace tolmo
