// The coach agent's start, handshake, finish and commands, driven through a
// small derived coach, a real BasicClient and a loopback peer that plays the
// server. The dispatch of the server's messages and the clock are tested in
// coach_agent_dispatch_test.cpp.
#include "tolmo/coach/coach_agent.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/coach_agent_harness.h"
#include "tests/support/process.h"
#include "tests/support/temp_file.h"
#include "tolmo/coach/coach_summary.h"
#include "tolmo/common/logger.h"
#include "tolmo/common/player_param.h"
#include "tolmo/network/basic_client.h"
#include "tolmo/param/param_map.h"

namespace tolmo {
namespace {

using testing_support::capture;
using testing_support::CoachAgentTest;
using testing_support::Output;

// The last line of every start that the options stopped.
const std::string STOPPED =
    "coach: ***ERROR*** stopped before connecting: the options above were refused (--help lists every option)\n";

// --- start and init command -------------------------------------------------

TEST_F(CoachAgentTest, SendsTheInitCommandOfTheOptions)
{
    // options are the words given to connect(), and init is the exact text expected as the coach's
    // first message, so a change in blanks or number format fails a row too.
    struct Row {
        std::vector<std::string> options;
        const char* init;
    };
    // The coach's name goes into the init only when use_coach_name is on and the name is not
    // empty; rows three and four each lack one of the two. The version is written as short as it
    // was given: 7 stays 7, and 13.5 keeps its fraction.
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
    // Each row needs an agent of its own, because options read and an init sent by one row would
    // carry over into the next. connect() returns the init text, which is why it is compared
    // directly here.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.init);
        freshAgent();
        EXPECT_EQ(connect(row.options), row.init);
        EXPECT_TRUE(client().isServerAlive());
        EXPECT_EQ(last.err, "");
    }
}

// These versions lie on both sides of what the init test above has accepted, which runs from 1 to
// 14.5. The refusal comes from init itself, before start() is called.
TEST_F(CoachAgentTest, RefusesAnUnsupportedVersion)
{
    for (const char* version : {"15", "0.5", "-1"}) {
        SCOPED_TRACE(version);
        freshAgent();
        // Raised by hand so that the check for false below means something: init must have cleared
        // the flag, not merely found it unset.
        client().setServerAlive(true);
        EXPECT_FALSE(initAgent({"--version", version}));
        EXPECT_EQ(last.err, std::string("Unsupported client version: ") + version + "\n" + STOPPED);
        EXPECT_FALSE(client().isServerAlive());
        EXPECT_EQ(agent().exitStatus(), 1);
    }
}

// Both ends of the range and their neighbours are tried for both ports: 0 and 65536 are refused, 1
// and 65535 pass. A negative port must be reported with its sign, as read, not wrapped round into
// a 16-bit number.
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
        // The rows have no names, so the printed option list tells which one failed.
        SCOPED_TRACE(testing::PrintToString(row.options));
        freshAgent();
        client().setServerAlive(true);
        // initWithArgs takes the whole argument list with the program's name in front, so the
        // row's ports reach the agent exactly as written here.
        std::vector<std::string> args = {"coach"};
        args.insert(args.end(), row.options.begin(), row.options.end());
        // An empty err marks an accepted row. The same flag then decides three expectations: the
        // result of init, the error text with the STOPPED line, and whether the alive flag
        // survives.
        const bool refused = !std::string(row.err).empty();
        EXPECT_EQ(initWithArgs(args), !refused);
        EXPECT_EQ(last.err, refused ? row.err + STOPPED : "");
        // An accepted start must leave the flag as it was set by hand above; only a refusal clears
        // it.
        EXPECT_EQ(client().isServerAlive(), !refused);
    }
}

// Every mistake of the options is reported, all of them in one run, and the
// start stops before anything is sent.
TEST_F(CoachAgentTest, MistakesInTheOptionsStopTheStart)
{
    // Lines one and two are wrong in different ways: a value with two letters O in place of zeros,
    // and an unknown name. Both appear in the expected text, so reading goes on after a bad line.
    // The separators differ on purpose of coverage: both "=" and ":" are taken.
    test::TempFile conf("coach_agent_bad_conf");
    test::writeFile(conf.path(), "port = 27OO2\ntem_name : X\nteam_name : Good\n");
    // err holds everything printed before the closing STOPPED line, in the order of printing; the
    // loop appends that line once, however many mistakes a row has.
    struct Row {
        std::vector<std::string> options;
        std::string err;  // before the STOPPED line
    };
    // The value after an unknown option is not reported as a second mistake: c.conf after
    // --coach_config goes unmentioned. --debug takes no value, so the "on" behind it is a stray
    // argument, whereas --use_coach_name needs its "on". SixteenLetters16 has 16 characters, one
    // more than a team name may have. The rows with three bad numbers show that range checks do
    // not stop at the first failure.
    const Row rows[] = {
        {{"--teamname", "MyTeam"}, "***ERROR*** coach: unknown option [--teamname] (did you mean --team_name?)\n"},
        {{"-x", "--coach_config", "c.conf"},
         "***ERROR*** coach: unknown option [-x]\n"
         "***ERROR*** coach: unknown option [--coach_config] (did you mean --coach-config?)\n"},
        {{"--debug", "on", "stray"},
         "***ERROR*** coach: unexpected argument [on]\n***ERROR*** coach: unexpected argument [stray]\n"},
        {{"--port", "27OO2"},
         "bad lexical cast: source type value could not be interpreted as target  [27OO2]\n"
         "***ERROR*** CmdLineParser. Invalid value. name=[port] value=[27OO2]\n"},
        {{"--port"}, "***ERROR*** CmdLineParser. No value for [--port]\n"},
        {{"--coach-config", conf.path()},
         "bad lexical cast: source type value could not be interpreted as target  [27OO2]\n"
         "***ERROR*** ConfFileParser. Parse error at line 1 name=[port] value=[27OO2]\n"
         "***ERROR*** ConfFileParser. Unknown name at line 2 name=[tem_name] (did you mean team_name?)\n"},
        {{"--coach-config", "/nonexistent-tolmo-dir/coach.conf"},
         "***ERROR*** ConfFileParser. Failed to open config file [/nonexistent-tolmo-dir/coach.conf]\n"},
        {{"--team_name", "Three Word Team"},
         "***ERROR*** coach: team_name [Three Word Team] cannot be sent: the server takes 1 to 15 letters, digits or "
         "signs among + , - . / : ; < = > ? @ [ \\ ] ^ _ (no blank, quote or parenthesis)\n"},
        {{"-t", "SixteenLetters16"},
         "***ERROR*** coach: team_name [SixteenLetters16] cannot be sent: the server takes 1 to 15 letters, digits or "
         "signs among + , - . / : ; < = > ? @ [ \\ ] ^ _ (no blank, quote or parenthesis)\n"},
        {{"--use_coach_name", "on", "--coach_name", "a b"},
         "***ERROR*** coach: coach_name [a b] cannot be sent: the server takes 1 to 127 characters of those a team "
         "name may have\n"},
        {{"--interval_msec", "5", "--server_wait_seconds", "0", "--compression", "10"},
         "***ERROR*** coach: interval_msec 5 is out of range (10 or more)\n"
         "***ERROR*** coach: server_wait_seconds 0 is out of range (1 or more)\n"
         "***ERROR*** coach: compression 10 is out of range (1 to 9; 0 or -1: none)\n"},
        {{"--max_team_graphic_per_cycle", "0", "--tired_recovery_margin", "-0.1", "--tired_window_cycles", "-1"},
         "***ERROR*** coach: max_team_graphic_per_cycle 0 is out of range (1 or more)\n"
         "***ERROR*** coach: tired_recovery_margin -0.1 is out of range (0 to 1)\n"
         "***ERROR*** coach: tired_window_cycles -1 is out of range (0 or more)\n"},
        {{"--debug", "--log_dir", "/nonexistent-tolmo-dir"},
         "***ERROR*** coach: log_dir [/nonexistent-tolmo-dir] is no directory that the coach can write in (the "
         "coach does not create it)\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.options));
        freshAgent();
        // The flag starts as true so that the refusal has something to clear; a new client's own
        // value would not show who set it.
        client().setServerAlive(true);
        EXPECT_FALSE(initAgent(row.options));
        EXPECT_EQ(last.err, row.err + STOPPED);
        EXPECT_FALSE(client().isServerAlive());
        EXPECT_EQ(agent().exitStatus(), 1);
        // The loopback peer must have got no datagram at all: a refused start may not leave a
        // half-registered coach at the server.
        EXPECT_TRUE(server().receivesNothing());
    }
}

TEST_F(CoachAgentTest, HelpPrintsBothOptionTablesAndStopsWithoutFailure)
{
    // The port here is one that the previous test shows to be refused. Help wins over it: nothing
    // goes to the error output and the exit status is 0, although init returns false as it does
    // for a refusal.
    EXPECT_FALSE(initAgent({"--help", "--port", "27OO2"}));
    EXPECT_FALSE(client().isServerAlive());
    EXPECT_EQ(agent().exitStatus(), 0);
    // Callers cannot tell help from a refusal by the result of init; the empty error output and
    // the exit status make the difference.
    EXPECT_EQ(last.err, "");
    EXPECT_NE(last.out.find("System options"), std::string::npos) << last.out;
    EXPECT_NE(last.out.find("print this help and exit."), std::string::npos);
    EXPECT_NE(last.out.find("read options from this file first;"), std::string::npos);
    EXPECT_NE(last.out.find("Coach options"), std::string::npos);
    EXPECT_NE(last.out.find("server_wait_seconds"), std::string::npos);
    EXPECT_NE(last.out.find("no effect: nothing uses it"), std::string::npos);
}

// A concrete coach's own options are read with the coach's, from the file
// and the command line, and listed in the help.
TEST_F(CoachAgentTest, AConcreteCoachsOwnOptionsAreReadWithTheCoachs)
{
    // A coach that adds an option by overriding addOptions(). The option is bound to the address
    // of a member, so the parser writes straight into the coach, and the coach must outlive the
    // call of init.
    class OwnOptionsCoach : public testing_support::TestCoach {
    public:
        // The default differs from the 5 of the file and the 7 of the command line, so an option
        // that was registered but not read would show up as 3.
        int M_pressure = 3;

    protected:
        void addOptions(ParamMap& options) override
        {
            // The last text is the description that the help has to print; the end of this test
            // searches for it.
            options.registrar()("pressure", "", &M_pressure, "how hard our players press");
        }
    };
    // The file mixes an option of the derived coach with one of the base, separated by blanks.
    // Reading it without an error shows that both sets are known when the file is parsed.
    test::TempFile conf("coach_agent_own_conf");
    test::writeFile(conf.path(), "pressure 5\nteam_name Own\n");
    // One round takes the options from the file, the other from the command line; the team's name
    // must arrive in both, next to the derived option.
    for (const bool from_file : {true, false}) {
        SCOPED_TRACE(from_file);
        OwnOptionsCoach coach;
        BasicClient own_client;
        const std::vector<std::string> args = from_file
            ? std::vector<std::string>{"coach", "--coach-config", conf.path()}
            : std::vector<std::string>{"coach", "--pressure", "7", "-t", "Own"};
        // argv only borrows the characters of args, so args must stay unchanged and in scope until
        // init has returned. It is const and lives to the end of the round.
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        bool ok = false;
        const Output out
            = capture([&] { ok = coach.init(&own_client, static_cast<int>(argv.size()), argv.data()); });
        EXPECT_TRUE(ok) << out.err;
        EXPECT_EQ(coach.M_pressure, from_file ? 5 : 7);
        EXPECT_EQ(coach.config().teamName(), "Own");
    }
    // A second coach is made for the help, since the ones in the loop have been initialised and
    // are gone. The result of init is ignored here: only the printed table matters.
    OwnOptionsCoach coach;
    BasicClient own_client;
    const char* argv[] = {"coach", "--help"};
    const Output out = capture([&] { coach.init(&own_client, 2, argv); });
    EXPECT_NE(out.out.find("how hard our players press"), std::string::npos);
}

TEST_F(CoachAgentTest, CommandLineWinsOverTheConfigurationFile)
{
    // team_name and port stand only in the file, version in both places. With 9 in the file and 12
    // on the command line, the init shows which one won, while FileTeam proves that the file was
    // read at all.
    test::TempFile conf("coach_agent_conf");
    test::writeFile(conf.path(), "team_name : FileTeam\nport : " + std::to_string(server().port())
                                     + "\nversion = 9\n");
    // The complete list is given through initWithArgs and names no port, so a port that reaches
    // the test server can come only from the file.
    std::vector<std::string> args = {"coach", "--coach-config", conf.path(), "--host", "127.0.0.1",
                                     "--version", "12"};
    ASSERT_TRUE(initWithArgs(args));
    ASSERT_TRUE(start());
    // The port comes from the file, the version from the command line.
    EXPECT_EQ(receive(), "(init FileTeam (version 12))");
}

// An empty host gets through init and is refused by start(), unlike the options in the tests
// above. The message therefore carries the team's name in front and no STOPPED line.
TEST_F(CoachAgentTest, EmptyHostStopsTheStart)
{
    ASSERT_TRUE(initAgent({"--host", ""}));
    // Set after init and before start(), so that the false below is the work of start() alone.
    client().setServerAlive(true);
    EXPECT_FALSE(start());
    EXPECT_EQ(last.err, "Quenda_base coach: ***ERROR*** coach: server host name is empty\n");
    EXPECT_FALSE(client().isServerAlive());
    EXPECT_TRUE(server().receivesNothing());
}

// No init has been called, so the agent has no client yet. Both ways of starting must report that
// by returning false and not use the missing client.
TEST_F(CoachAgentTest, StartWithoutClientFails)
{
    EXPECT_FALSE(agent().handleStart());
    EXPECT_FALSE(agent().handleStartOffline());
}

// --- the init reply -----------------------------------------------------------

TEST_F(CoachAgentTest, InitReplyOnTheRightSendsEyeThenCompression)
{
    // A compression level must be asked for, or the second command would be missing; the order of
    // the two receive() calls fixes the order of sending.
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
    // sent lists the commands in their expected order. An empty list means that the accepted coach
    // must send nothing in answer.
    struct Row {
        std::vector<std::string> options;
        std::vector<std::string> sent;
    };
    // The two options act independently: the third row drops the eye command and keeps
    // compression. Levels 0 and -1 both mean no compression and leave the command out, instead of
    // sending it with that number.
    const Row rows[] = {
        {{}, {"(eye on)"}},
        {{"--use_eye", "off"}, {}},
        {{"--use_eye", "off", "--compression", "9"}, {"(compression 9)"}},
        {{"--compression", "0"}, {"(eye on)"}},
        {{"--compression", "-1"}, {"(eye on)"}},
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
        // Checked after the expected texts have been taken out, so anything still waiting is a
        // command that no option asked for.
        EXPECT_TRUE(server().receivesNothing());
    }
}

TEST_F(CoachAgentTest, InitReplyWithAnUnknownSideStopsTheCoach)
{
    // The message has the right shape with a wrong side letter, which is why it is reported. The
    // side must stay NEUTRAL, and none of the commands that follow an accepted init may go out.
    // The [-1, 0] is the time shown before any acceptance.
    connect();
    const Output out = serverSends({"(init x ok)"});
    EXPECT_EQ(out.err, "Quenda_base coach: [-1, 0] received unexpected init message. (init x ok)\n");
    EXPECT_FALSE(client().isServerAlive());
    EXPECT_EQ(agent().world().ourSide(), NEUTRAL);
    EXPECT_TRUE(server().receivesNothing());
}

TEST_F(CoachAgentTest, InitMessageOfAnotherShapeStopsTheCoachSilently)
{
    // Only the exact text counts as an init reply: a cut message, another word than ok, trailing
    // text and even one blank after the closing parenthesis all fail. "(init r ok) " is the
    // closest miss, differing from a good reply by that blank.
    for (const char* msg : {"(init ", "(init l", "(init l ko)", "(init l okay)", "(init l ok) (extra)",
                            "(init l ok)x", "(init r ok) "}) {
        SCOPED_TRACE(msg);
        freshAgent();
        connect();
        const Output out = parse(msg);
        EXPECT_EQ(out.err, "");
        EXPECT_EQ(out.out, "");
        EXPECT_FALSE(client().isServerAlive());
        // Both a left and a right reply are among the malformed ones, so a side taken over before
        // the end of the message was checked would be seen here.
        EXPECT_EQ(agent().world().ourSide(), NEUTRAL);
        EXPECT_TRUE(server().receivesNothing());
    }
}

// --- log files ------------------------------------------------------------------

TEST_F(CoachAgentTest, OfflineLogPathIsTheSameWithOrWithoutTrailingSlash)
{
    testing_support::TempDir dir;
    // The file bears the default name for a replay, built from the team's name and "-coach.ocl".
    // Its single line is an init reply, whose effect on the world model can be checked.
    test::writeFile(dir.path() + "/Quenda_base-coach.ocl", "(init l ok)\n");
    // The path is joined with exactly one slash between folder and file. Both spellings must lead
    // to the one file written above.
    for (const std::string& log_dir : {dir.path(), dir.path() + "/"}) {
        SCOPED_TRACE(log_dir);
        freshAgent();
        ASSERT_TRUE(initAgent({"--offline_client_mode", "--log_dir", log_dir}));
        EXPECT_EQ(client().clientMode(), BasicClient::OFFLINE);
        const Output out = capture([&] { EXPECT_TRUE(agent().handleStartOffline()); });
        EXPECT_EQ(out.err, "");
        EXPECT_TRUE(client().isServerAlive());
        // Reading one message proves that the right file was opened: our side becomes LEFT only
        // through the line in it.
        capture([&] { agent().handleMessageOffline(); });
        EXPECT_EQ(agent().world().ourSide(), LEFT);
    }
}

TEST_F(CoachAgentTest, OfflineLogThatCannotBeOpenedStopsTheCoach)
{
    // path is the name expected in the error text, which shows how the folder and the file's name
    // were joined.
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
        // Init accepts the missing folder here, since the log is first opened by
        // handleStartOffline(). The unusual team name keeps the row with the empty folder from
        // finding a real log in the working directory.
        ASSERT_TRUE(initAgent({"--offline_client_mode", "--team_name", "NoSuchTeam", "--log_dir", row.log_dir}));
        client().setServerAlive(true);
        // Starts as true, so that the check below can pass only if the call really ran and
        // returned false.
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
    // The trailing slash covers the online side of the path rule that the replay test above checks
    // for reading.
    connect({"--offline_logging", "--log_dir", dir.path() + "/"});
    serverSends({"(init l ok)", "(think)"});
    // The log was opened again at the init reply: it begins with that reply.
    const std::vector<std::string> lines = test::readLines(dir.path() + "/Quenda_base-coach.ocl");
    // A fatal check, because the next lines index into the vector. The count is a lower bound: the
    // test fixes how the log begins, not how it ends.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "(init l ok)");
    EXPECT_EQ(lines[1], "(think)");
}

TEST_F(CoachAgentTest, OfflineLoggingThatCannotOpenStopsTheOnlineStart)
{
    // offline_log_file gives the full path, so neither log_dir nor the team's name takes part in
    // it. The log is opened before the init is sent; otherwise the server would have a coach that
    // stops at once.
    ASSERT_TRUE(initAgent({"--offline_logging", "--offline_log_file", "/nonexistent-tolmo-dir/game.ocl"}));
    EXPECT_FALSE(start());
    EXPECT_EQ(last.err, "Failed to open the offline client log file [/nonexistent-tolmo-dir/game.ocl]\n");
    EXPECT_FALSE(client().isServerAlive());
    EXPECT_TRUE(server().receivesNothing());
}

// With log_dated every log name begins with the start's date and time; a
// replay names its log with offline_log_file.
TEST_F(CoachAgentTest, DatedLogNamesAndAReplayOfANamedFile)
{
    testing_support::TempDir dir;
    // All kinds of log are switched on together, so that the date must go in front of each name.
    // The format holds just the year, which keeps the expected name independent of the exact time
    // of the start.
    connect({"--offline_logging", "--debug", "--debug_system", "--debug_server_logging", "--log_dated",
             "--log_date_format", "%Y-", "--log_dir", dir.path()});
    serverSends({"(init l ok)", "(think)"});
    capture([&] { agent().finalize(); });
    // tm_year counts from 1900, hence the sum: for 2030 it is 130. localtime_r fills the caller's
    // own struct and gives the year in local time.
    const std::string year = std::to_string(1900 + [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local.tm_year;
    }());
    // The dash after the year belongs to the format "%Y-" and is not added by the agent. In 2030
    // the offline log would be called 2030-Quenda_base-coach.ocl.
    const std::string stem = dir.path() + "/" + year + "-Quenda_base-coach";
    for (const char* ext : {".ocl", ".log", ".dcl"}) {
        SCOPED_TRACE(ext);
        EXPECT_TRUE(std::filesystem::exists(stem + ext));
    }
    const CoachSummary summary = agent().summary();
    // Fatal, because logs[0] is read next. The summary lists one entry for each of the three
    // files, with the offline log first.
    ASSERT_EQ(summary.logs.size(), 3u);
    EXPECT_EQ(summary.logs[0].path, stem + ".ocl");

    // The replay takes the dated file by its name.
    freshAgent();
    // The given path is taken as it stands, without log_dated or log_dir. Building the name from
    // the date again would look for another file whenever the format holds more than the year of
    // the recording.
    ASSERT_TRUE(initAgent({"--offline_client_mode", "--offline_log_file", stem + ".ocl"}));
    capture([&] {
        EXPECT_TRUE(agent().handleStartOffline());
        agent().handleMessageOffline();
    });
    EXPECT_EQ(agent().world().ourSide(), LEFT);
    EXPECT_EQ(agent().summary().logs.at(0).path, stem + ".ocl");
}

TEST_F(CoachAgentTest, DebugLogOpensAtTheInitReply)
{
    testing_support::TempDir dir;
    connect({"--debug", "--debug_system", "--compression", "3", "--log_dir", dir.path()});
    // Connecting alone does not open the log, so the first init is sent while dlog is still
    // closed.
    EXPECT_FALSE(dlog.isOpen());
    serverSends({"(init l ok)"});
    EXPECT_TRUE(dlog.isOpen());
    EXPECT_TRUE(client().isServerAlive());
    agent().action();
    // The compression command is sent in answer to the init reply and must be found in the log. It
    // would be missing if the log were opened only after that command had gone out.
    EXPECT_NE(test::readFile(dir.path() + "/Quenda_base-coach.log").find("---- send[(compression 3)]"),
              std::string::npos);
}

TEST_F(CoachAgentTest, DebugLogThatCannotBeOpenedStopsTheCoach)
{
    // log_dir is there, but the log's name is taken by a directory.
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir.path() + "/Quenda_base-coach.log");
    // The folder itself can be written in, so the check of log_dir during init passes and the
    // failure comes later, at the init reply, when the file is opened.
    connect({"--debug", "--log_dir", dir.path()});
    const Output out = serverSends({"(init l ok)"});
    EXPECT_EQ(out.err, "Quenda_base coach:  Failed to open the debug log file [" + dir.path() +
                           "/Quenda_base-coach.log]\n");
    EXPECT_FALSE(client().isServerAlive());
}

// --- debug flags -----------------------------------------------------------------

TEST_F(CoachAgentTest, DebugFlagsApplyOnlyWithDebug)
{
    struct Row {
        std::vector<std::string> options;
        int flags;
    };
    // Without --debug the flags are left alone, so the TEAM set by hand survives. With --debug
    // they are replaced, not added to: TEAM is gone in the second row, and --debug without a topic
    // leaves 0.
    const Row rows[] = {
        {{"--debug_kick"}, Logger::TEAM},
        {{"--debug", "--debug_kick"}, Logger::KICK},
        {{"--debug", "--debug_system", "--debug_action_chain"}, Logger::SYSTEM | Logger::ACTION_CHAIN},
        {{"--debug"}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.options));
        freshAgent();
        // dlog is shared by all tests, so flags of an earlier row would still be there. -1 has all
        // bits set, which clears every flag; TEAM is then set as a mark that shows whether init
        // touched the flags.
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
    // The refusal itself goes to the error output and the waiting line to the normal one. The 60
    // seconds are twelve times the time for a silent server, as the table of the next test shows:
    // 1 gives 12 and 2 gives 24, so 60 stands for 5.
    Output out = serverSends({"(error no_such_team)"});
    EXPECT_EQ(out.err, "Home coach: [-1, 0] recv (error no_such_team)\n");
    EXPECT_EQ(out.out, "Home coach: waiting for the players of team Home to connect (at most 60 seconds)\n");

    // Three rounds, since the first resend could work by chance: the waiting state must survive
    // each answer, and the one-time messages must not come back.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Silent intervals of 50 ms: the init goes out again after a second.
        for (int waited = 50; waited < 1000; waited += 50) {
            out = capture([&] { agent().handleTimeout(waited / 50, waited); });
        }
        EXPECT_TRUE(server().receivesNothing());
        // The second argument is the silence in milliseconds, the first the number of silent
        // intervals: 20 times 50 ms is 1000 ms. The 19 calls before it, up to 950 ms, must not
        // send.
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
    // After the acceptance the same refusal is an ordinary error again. It is printed, now with
    // the time [0, 0], but it neither announces a wait nor restarts the resending.
    out = serverSends({"(error no_such_team)"});
    EXPECT_EQ(out.err, "Home coach: [0, 0] recv (error no_such_team)\n");
    EXPECT_EQ(out.out, "");
    out = capture([&] { agent().handleTimeout(20, 1000); });
    EXPECT_TRUE(server().receivesNothing());
    EXPECT_EQ(agent().exitStatus(), 0);
}

TEST_F(CoachAgentTest, GivesUpWaitingForTheTeam)
{
    // interval_msec is not passed on as an option; it only shapes the arguments of
    // handleTimeout(), so the agent has to work from the waited time it is given.
    struct Row {
        int server_wait_seconds;
        int interval_msec;
        int inits;  // sent in all before giving up
        const char* waiting;
        const char* gives_up;
    };
    // The whole wait is twelve times server_wait_seconds. With 1 second the inits go out 500 ms
    // apart: from 0 to 11.5 s that makes 24, and at 12 s the agent gives up. With 2 seconds they
    // are 1 s apart, again 24. With intervals of 300 ms the first step past 1000 ms is 1200 ms,
    // and 24 s divided by 1.2 s gives 20.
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
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.server_wait_seconds);
        SCOPED_TRACE(row.interval_msec);
        freshAgent();
        connect({"--server_wait_seconds", std::to_string(row.server_wait_seconds)});
        Output out = serverSends({"(error no_such_team)"});
        EXPECT_EQ(out.out, row.waiting);
        // Begins at 1 for the init that connect() has already sent.
        int inits = 1;
        std::string err;
        // The server answers every init at once; the loop's waited time
        // starts again after each answer.
        for (int answers = 0; answers < 100 && client().isServerAlive(); ++answers) {
            for (int count = 1; client().isServerAlive(); ++count) {
                out = capture([&] { agent().handleTimeout(count, count * row.interval_msec); });
                err += out.err;
                // A message at this point is a resent init. It is refused at once, and the break
                // starts the next round with count 1, which models a loop whose silence was
                // interrupted.
                if (server().receive(0)) {
                    ++inits;
                    serverSends({"(error no_such_team)"});
                    break;
                }
            }
        }
        // err has gathered the output of all timeouts, so this also checks that nothing was
        // printed between the first refusal and the end.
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
    // One refusal puts the agent into the wait for the team, whose limit would be 36 seconds here.
    // Silence afterwards must still end the run by the shorter limit of 3 seconds.
    connect({"--server_wait_seconds", "3"});
    serverSends({"(error no_such_team)"});
    Output out;
    // At 3000 ms the last init still goes out, and the step after it, 3050 ms, ends the wait.
    // Together with the init of connect() that makes the four of the message.
    for (int waited = 50; waited <= 3050 && client().isServerAlive(); waited += 50) {
        // out is overwritten on each pass, so after the loop it holds what the last timeout
        // printed, which is the final error.
        out = capture([&] { agent().handleTimeout(waited / 50, waited); });
    }
    // The inits of the first, second and third second went unanswered.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(receive(), "(init Quenda_base (version 14))");
    EXPECT_EQ(out.err, "Quenda_base coach: ***ERROR*** no answer from 127.0.0.1 port " + std::to_string(server().port())
                           + " in 3 seconds (4 inits sent): is the server running there, and is that its online "
                             "coach port (usually 6002)?\n");
    EXPECT_FALSE(client().isServerAlive());
    EXPECT_EQ(agent().exitStatus(), 1);
}

// On UDP one lost datagram must not cost the game: an init without an
// answer goes out again about once a second, until server_wait_seconds.
TEST_F(CoachAgentTest, AnUnansweredInitIsSentAgainEverySecond)
{
    connect({"--server_wait_seconds", "3"});
    Output out;
    std::string err;
    int inits = 1;
    for (int waited = 50; waited <= 3050 && client().isServerAlive(); waited += 50) {
        out = capture([&] { agent().handleTimeout(waited / 50, waited); });
        err += out.err;
        // Looked at after every step, not once at the end, so that each resend can be tied to the
        // moment it was made.
        if (server().receive(0)) {
            ++inits;
            EXPECT_EQ(waited % 1000, 0) << waited;
        }
    }
    // One init from connect() and one each at 1000, 2000 and 3000 ms. The error text names the
    // same number, so the agent's own count must agree with what arrived.
    EXPECT_EQ(inits, 4);
    EXPECT_EQ(err, "Quenda_base coach: ***ERROR*** no answer from 127.0.0.1 port " + std::to_string(server().port())
                       + " in 3 seconds (4 inits sent): is the server running there, and is that its online coach "
                         "port (usually 6002)?\n");
    EXPECT_EQ(agent().exitStatus(), 1);
    // Nothing is decided before the server has accepted the coach.
    EXPECT_EQ(agent().actionCount(), 0);

    // The second init is answered: the coach plays.
    freshAgent();
    connect();
    // A single call with 1000 ms is enough for a resend: the agent goes by the waited time and
    // does not need to have seen the shorter silences before it.
    capture([&] { agent().handleTimeout(20, 1000); });
    EXPECT_EQ(receive(), "(init Quenda_base (version 14))");
    serverSends({"(init l ok)"});
    EXPECT_EQ(receive(), "(eye on)");
    EXPECT_TRUE(client().isServerAlive());
}

// Each answer that is no acceptance ends the start with a line that says
// what it means; a player's init reply is said goodbye to, so that the
// server drops the player it has just counted.
TEST_F(CoachAgentTest, RefusalsAndOtherPortsAnswersAreNamed)
{
    // bye tells whether a goodbye must follow. It is true just for the replies that carry a
    // uniform number, since there the server has taken the coach for a player.
    struct Row {
        const char* reply;
        std::string err;  // after "Quenda_base coach: ***ERROR*** "
        bool bye;
    };
    // The server's address, which changes with every fresh agent.
    const std::string where = "WHERE";
    // Two families of answers are told apart. Replies that belong to another kind of client name
    // the port as the mistake; refusals of the coach itself are quoted with an explanation. An
    // unknown error such as something_new is quoted without one.
    const Row rows[] = {
        {"(init l 2 before_kick_off)",
         where + " is the players' port: the server answered (init l 2 before_kick_off). The online coach port is "
                 "usually 6002.\nQuenda_base coach: said (bye), so that the server drops that player.\n",
         true},
        {"(init r 11 play_on)",
         where + " is the players' port: the server answered (init r 11 play_on). The online coach port is usually "
                 "6002.\nQuenda_base coach: said (bye), so that the server drops that player.\n",
         true},
        {"(error no_more_team)",
         where + " is the players' port: the server answered (error no_more_team). The online coach port is usually "
                 "6002.\n",
         false},
        {"(error connected_offline_coach_without_coach_mode)",
         where + " is the offline coach's (trainer's) port: the server answered (error "
                 "connected_offline_coach_without_coach_mode). The online coach port is usually 6002.\n",
         false},
        {"(init ok)",
         where + " is the offline coach's (trainer's) port: the server answered (init ok). The online coach port is "
                 "usually 6002.\n",
         false},
        {"(error connection_failed)",
         "the server at " + where + " refused the coach: (error connection_failed): the server takes a team's "
         "online coach once per game: a coach of this team has been in this game before (a coach that said goodbye "
         "or was restarted comes back only in the next game)\n",
         false},
        {"(error already_have_coach)",
         "the server at " + where + " refused the coach: (error already_have_coach): this team has its online coach "
         "in this game already\n",
         false},
        {"(error illegal_client_version)",
         "the server at " + where + " refused the coach: (error illegal_client_version): the server does not take "
         "this protocol version (option version)\n",
         false},
        {"(error something_new)", "the server at " + where + " refused the coach: (error something_new)\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reply);
        freshAgent();
        connect();
        // What the server sends after a player's init reply is not read.
        const Output out = serverSends({row.reply, "(server_param (goal_width 14.02))"});
        std::string err = row.err;
        // Each row must contain WHERE: without it find() gives npos and replace() throws
        // std::out_of_range. One replacement is enough, as no row holds it twice.
        err.replace(err.find(where), where.size(), "127.0.0.1 port " + std::to_string(server().port()));
        EXPECT_EQ(out.err, "Quenda_base coach: ***ERROR*** " + err);
        EXPECT_EQ(out.out, "");
        EXPECT_FALSE(client().isServerAlive());
        EXPECT_EQ(agent().exitStatus(), 1);
        // The goodbye is sent while the reply is handled, before any exit routine runs.
        // handleExit() below must then add no second one.
        if (row.bye) {
            EXPECT_EQ(receive(), "(bye)");
        }
        capture([&] { agent().handleExit(); });
        EXPECT_TRUE(server().receivesNothing());
    }
}

TEST_F(CoachAgentTest, ReplaysDoNotWait)
{
    Output out;

    // A replayed log never sends anything.
    testing_support::TempDir dir;
    // The log holds the very refusal that makes an online coach wait. In a replay it is printed
    // like any other error, and the waiting line must be absent.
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
    // run plays one whole life of a coach. It is a stored function, so that it is called in the
    // loop on the row's fresh agent and not while the table is built.
    struct Row {
        const char* name;
        std::function<void()> run;
        int status;
    };
    // Failure is the state to begin with: an agent that was never started gives 1. Acceptance
    // turns it to 0, and a later loss can turn it back, as when the server falls silent before
    // time_over. A log that was asked for and could not be written gives 1 too, even where the
    // game goes on.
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
        {"accepted, then the game ended",
         [&] {
             // Both messages come in one go: the acceptance, then the referee's time_over, which
             // makes this a finished game and not a lost server.
             connect();
             serverSends({"(init r ok)", "(hear 10 referee time_over)"});
         },
         0},
        {"accepted, then the server went away before the end",
         [&] { connect(); serverSends({"(init r ok)"}); capture([&] { agent().handleTimeout(101, 5050); }); }, 1},
        {"help", [&] { initAgent({"--help"}); }, 0},
        {"options refused", [&] { initAgent({"--teamname", "X"}); }, 1},
        {"accepted, debug log cannot be written",
         [&] { connect({"--debug", "--debug_log_ext", "/x.log"}); serverSends({"(init l ok)"}); }, 1},
        {"accepted, debug-server file cannot be written: the game goes on",
         [&] {
             // A folder takes the place of the debug-server file, so opening it fails. Unlike the
             // debug log, this failure leaves the client alive; it shows only in the exit status.
             std::filesystem::create_directory(dir.path() + "/Quenda_base-coach.dcl");
             connect({"--debug_server_logging", "--log_dir", dir.path()});
             serverSends({"(init l ok)"});
             EXPECT_TRUE(client().isServerAlive());
         },
         1},
        {"replay read", [&] {
             // Opening the replay is enough for 0; no message has to be read.
             initAgent({"--offline_client_mode", "--log_dir", dir.path()});
             capture([&] { agent().handleStartOffline(); });
         }, 0},
        {"replay missing", [&] {
             initAgent({"--offline_client_mode", "--log_dir", dir.path() + "/missing"});
             capture([&] { agent().handleStartOffline(); });
         }, 1},
        {"replay read, debug log cannot be written", [&] {
             // The extension holds a slash, so the log's name points into a folder that does not
             // exist. The replay itself opens, and the failure comes with the init reply read from
             // it, after which the status must be 1.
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
    // No init reply is sent here. The client is still alive, so finalize() says goodbye even
    // though the coach has not been accepted yet.
    connect({"--team_name", "Home"});
    Output out = capture([&] { agent().finalize(); });
    EXPECT_EQ(receive(), "(bye)");
    EXPECT_EQ(out.out, "Home coach: finished.\n");
    EXPECT_FALSE(client().isServerAlive());

    // A second way of ending after the first: the finish line is printed again, but the goodbye
    // must not be repeated.
    out = capture([&] { agent().handleExit(); });
    EXPECT_TRUE(server().receivesNothing());
    EXPECT_EQ(out.out, "Home coach: finished.\n");
}

// Once the server has accepted the coach it counts on it (the synchronous
// server waits for it): whatever ends the run, the coach says goodbye, once.
TEST_F(CoachAgentTest, EveryExitAfterAcceptanceSaysGoodbyeOnce)
{
    // end is what stops the run after the acceptance; it is empty where the init reply itself
    // already does so.
    struct Row {
        const char* name;
        std::vector<std::string> options;
        std::function<void()> end;
    };
    // The folder can be written in, but a folder stands where the debug log
    // would be: it cannot be opened once the server has accepted the coach.
    test::TempDir logs("goodbye");
    std::filesystem::create_directory(logs.file("Quenda_base-coach.log"));
    // The ways of stopping differ in who clears the alive flag: the agent at the failed log, at
    // the silence of 5050 ms and at time_over, and the test itself in the last row. The goodbye
    // must not depend on that flag still being set.
    const Row rows[] = {
        {"the debug log cannot be opened", {"--debug", "--log_dir", logs.path()}, [] {}},
        {"the server fell silent", {}, [&] { capture([&] { agent().handleTimeout(101, 5050); }); }},
        {"the game ended", {}, [&] { serverSends({"(hear 6000 referee time_over)"}); }},
        {"the loop stopped", {}, [&] { client().setServerAlive(false); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        freshAgent();
        connect(row.options);
        serverSends({"(init l ok)"});
        // The eye command arrives in all rows, even in the first, where the debug log fails at the
        // same init reply. It has to be taken out here, or it would be read in place of the
        // goodbye.
        EXPECT_EQ(receive(), "(eye on)");
        row.end();
        // Both exit routines are called in turn, and still a single (bye) may arrive.
        capture([&] { agent().handleExit(); });
        capture([&] { agent().finalize(); });
        EXPECT_EQ(receive(), "(bye)");
        EXPECT_TRUE(server().receivesNothing());
    }
}

// Ending before init must work too: the name in the finish line is then the default team's, and
// the absent client is no error.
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
    // The table holds pointers to member functions, which works because these commands take no
    // argument. doEye() takes one and is checked apart below.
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
        // The inner parentheses are needed: a call binds more tightly than the .* operator.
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
    // Initialised but not started, so the client has no connection. The commands must pass that
    // failure on as false.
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
    // start() returns true although the init could not be sent; the failure is seen in the error
    // text.
    EXPECT_TRUE(start());
    EXPECT_NE(last.err.find("***ERROR*** BasicClient::sendMessage() failed to send [(init Quenda_base (version 14))]\n"
                            "Quenda_base coach: Failed to init coach...\nExit ...\n"),
              std::string::npos)
        << last.err;

    // The think message makes the next action() answer with (done), which is the command whose
    // loss has to be reported.
    parse("(think)");
    const Output out = testing_support::capture([&] { agent().action(); });
    EXPECT_NE(out.err.find("***ERROR*** BasicClient::sendMessage() failed to send [(done)]\n"), std::string::npos)
        << out.err;
}

TEST_F(CoachAgentTest, ChangePlayerTypeChecksNumberAndType)
{
    connect();
    // With 18 types the valid numbers are 0 to 17, so 18 in the table below is the first one too
    // high.
    parse("(player_param (player_types 18))");
    struct Row {
        int unum;
        int type;
        const char* err;
    };
    // The number is checked before the type: -3 with type 99 is wrong in both and reports just the
    // number. The texts are compared to the letter, blanks included.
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
    // The accepted pairs touch the limits: type 0 and type 17 are the ends of the range, and 11 is
    // the highest player number.
    EXPECT_TRUE(agent().doChangePlayerType(3, 0));
    EXPECT_EQ(receive(), "(change_player_type 3 0)");
    EXPECT_TRUE(agent().doChangePlayerType(11, 17));
    EXPECT_EQ(receive(), "(change_player_type 11 17)");
}

TEST_F(CoachAgentTest, ChangePlayerTypesSendsOneCommandPerPair)
{
    connect();
    // With no pair there is nothing to send, and the result is false, not an empty success.
    EXPECT_FALSE(agent().doChangePlayerTypes({}));
    EXPECT_TRUE(server().receivesNothing());

    // Player 2 appears twice with different types. Both commands go out in the given order; pairs
    // are neither merged nor sorted.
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
    // The command is built directly and so passes by the checks of doChangePlayerType(). It
    // refuses type 99 itself and yields no text, and sendCommand() must turn that into false and
    // not send an empty datagram.
    const Output out = capture([&] { ok = agent().sendCommand(CoachChangePlayerTypeCommand(3, 99)); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(out.err, "CoachChangePlayerTypeCommand: illegal type Id99\n");
    EXPECT_TRUE(server().receivesNothing());
}

TEST_F(CoachAgentTest, FreeformSayChecksTheLength)
{
    connect();
    // The limit is set by the server's own message, so the lengths below do not rest on a default.
    parse("(server_param (say_coach_msg_size 128))");
    // Exactly 128 characters are still allowed; the table below goes on with 129. The limit covers
    // the message alone, without the (say (freeform "")) around it.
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
    // Still 1 after the two refusals: a message with a bad length does not use up any of the
    // allowance.
    EXPECT_EQ(agent().world().freeformSendCount(), 1);
}

TEST_F(CoachAgentTest, FreeformSayRespectsTheWorldModelsAllowance)
{
    connect();
    parse("(hear 0 referee play_on)");
    // Right after play_on began the wait period is running.
    bool ok = true;
    // The message is short and well formed, so the refusal can come only from the state of the
    // game. The count stays at 0, as the check comes before it is raised.
    const Output out = capture([&] { ok = agent().doSayFreeform("(player_types (1 0))"); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(out.err, "Quenda_base coach: [0, 0] ***WARNING*** cannot send freeform now. \n");
    EXPECT_EQ(agent().world().freeformSendCount(), 0);
    EXPECT_TRUE(server().receivesNothing());
}

TEST_F(CoachAgentTest, OldVersionSaysOnlyOutsidePlayOn)
{
    // Version 6 follows a rule of its own: it is refused during play_on and allowed at a free
    // kick. Its text is also plain, (say hello), without the freeform part that version 14 sends.
    connect({"--version", "6"});
    parse("(hear 0 referee play_on)");
    bool ok = true;
    Output out = capture([&] { ok = agent().doSayFreeform("hello"); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(out.err, "Quenda_base coach: [0, 0] ***WARNING*** cannot send message while playon. \n");
    EXPECT_TRUE(server().receivesNothing());

    parse("(hear 0 referee free_kick_l)");
    // ok is false from the refusal above, so the true expected next must come from this call.
    out = capture([&] { ok = agent().doSayFreeform("hello"); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(receive(), "(say hello)");
    EXPECT_EQ(agent().world().freeformSendCount(), 1);
}

TEST_F(CoachAgentTest, FreeformCountIsRaisedBeforeTheSend)
{
    // The two versions build the message in different ways, as the tests above show, so the order
    // of counting and sending is checked for both.
    for (const char* version : {"14", "6"}) {
        SCOPED_TRACE(version);
        freshAgent();
        // Bound but never connected: the client has no socket to send on.
        ASSERT_TRUE(initAgent({"--version", version}));
        // The send fails and the count is 1 all the same: it counts attempts that passed the
        // checks, not messages that arrived. A failed send therefore uses up part of the
        // allowance.
        EXPECT_FALSE(agent().doSayFreeform("hello"));
        EXPECT_EQ(agent().world().freeformSendCount(), 1);
    }
}

}  // namespace
}  // namespace tolmo
