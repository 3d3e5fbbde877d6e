// Our players' say messages as a scenario writes them: every item is
// encoded so that the coach library's own audio sensor and parsers hear the
// values written, quoted or bare; bad say statements name the file, the
// line and what is wrong.
#include "tools/sim_server/say_items.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sim/sim_peer.h"
#include "tolmo/coach/coach_audio_sensor.h"
#include "tolmo/common/audio_memory.h"
#include "tolmo/common/say_message_parser.h"
#include "tolmo/common/server_param.h"
#include "tools/sim_server/scenario.h"

namespace tolmo {
namespace sim_test {
namespace {

constexpr double BALL_SPEED_MAX = 3.0;  // as in the server's data

// One call of the heard-message memory, with its values.
struct Call {
    // The word is set by the overrides below and matched by the expected rows; the values stand in
    // the order in which the override lists them.
    std::string what;
    std::vector<double> values;
};

// Records what the parsers store instead of storing it.
class RecordingMemory : public AudioMemory {
public:
    // The first and last arguments are left out of the record, so expected rows cannot check them.
    void setBall(int, const Vector2D& pos, const Vector2D& vel, const GameTime&) override
    {
        calls.push_back({"ball", {pos.x, pos.y, vel.x, vel.y}});
    }
    void setPass(int, int receiver, const Vector2D& pos, const GameTime&) override
    {
        calls.push_back({"pass", {double(receiver), pos.x, pos.y}});
    }
    void setIntercept(int, int unum, int cycle, const GameTime&) override
    {
        calls.push_back({"intercept", {double(unum), double(cycle)}});
    }
    void setOpponentGoalie(int, const Vector2D& pos, const AngleDeg& body, const GameTime&) override
    {
        // The angle is stored as AngleDeg gives it back, which is why a row written with 180
        // expects -180.
        calls.push_back({"goalie", {pos.x, pos.y, body.degree()}});
    }
    void setPlayer(int, int unum, const Vector2D& pos, const GameTime&) override
    {
        calls.push_back({"player", {double(unum), pos.x, pos.y}});
    }
    // This overload shares the word "player" with the one above. Rows tell them apart by the
    // number of values, five here against three.
    void setPlayer(int, int unum, const Vector2D& pos, const double& body, const double& stamina,
                   const GameTime&) override
    {
        calls.push_back({"player", {double(unum), pos.x, pos.y, body, stamina}});
    }
    void setOffsideLine(int, double x, const GameTime&) override { calls.push_back({"offside_line", {x}}); }
    void setDefenseLine(int, double x, const GameTime&) override { calls.push_back({"defense_line", {x}}); }
    // A request without values is still recorded, so the count of calls shows that it was heard.
    void setWaitRequest(int, const GameTime&) override { calls.push_back({"wait", {}}); }
    void setPassRequest(int, const Vector2D& pos, const GameTime&) override
    {
        calls.push_back({"pass_request", {pos.x, pos.y}});
    }
    void setStamina(int, double rate, const GameTime&) override { calls.push_back({"stamina", {rate}}); }
    void setRecovery(int, double rate, const GameTime&) override { calls.push_back({"recovery", {rate}}); }
    void setDribbleTarget(int, const Vector2D& pos, int count, const GameTime&) override
    {
        calls.push_back({"dribble", {pos.x, pos.y, double(count)}});
    }

    std::vector<Call> calls;
};

// The coach's hearing: its audio sensor with the twenty parsers.
class Coach {
public:
    Coach()
    {
        // The calls of playerHearMessage() in these tests use the same name, and the two have to
        // be changed together.
        M_sensor.setTeamName("Quenda_base");
        // The parsers get the shared memory, so what they store can be read from it after hear().
        // Its member initialiser has run before this body starts.
        for (const auto& parser : makeAllSayMessageParsers(memory)) {
            M_sensor.addParser(parser);
        }
    }

    // Hears the message; returns what was printed on the error stream.
    std::string hear(const std::string& message)
    {
        // gtest allows one capture of stderr at a time, so this one must be closed by
        // GetCapturedStderr before another begins, such as the one in loadScenario().
        testing::internal::CaptureStderr();
        // The sensor is given cycle 1 whatever cycle the message itself names.
        M_sensor.parsePlayerMessage(message.c_str(), GameTime(1, 0));
        return testing::internal::GetCapturedStderr();
    }

    const std::shared_ptr<RecordingMemory> memory = std::make_shared<RecordingMemory>();

private:
    CoachAudioSensor M_sensor;
};

struct Loaded {
    bool ok = false;
    std::string error;  // the error stream
    // Kept because error messages quote it; the file itself is gone once loadScenario() returns.
    std::string path;
    std::vector<sim::ScenarioEvent> events;
};

// Loads a scenario file with the given text.
Loaded loadScenario(const std::string& text)
{
    ScratchDir dir;
    Loaded result;
    result.path = dir.write("say.scenario", text);
    sim::Scenario scenario;
    // Only the load is captured, so the text holds just what the reader prints.
    testing::internal::CaptureStderr();
    result.ok = scenario.load(result.path);
    result.error = testing::internal::GetCapturedStderr();
    result.events = scenario.events();
    return result;
}

// The hear message of the first event of a one-line game, as the server
// sends it.
std::string heardFrom(const std::string& line)
{
    // The end at cycle 99 lies after the cycles the callers use, which are 1, 4 and 18. Only the
    // first event is encoded.
    const Loaded loaded = loadScenario(line + "\nend 99\n");
    if (!loaded.ok || loaded.events.empty()) {
        ADD_FAILURE() << loaded.error;
        return "";
    }
    const sim::ScenarioEvent& event = loaded.events.front();
    std::string text;
    if (!sim::encodeSayItems(event.items, BALL_SPEED_MAX, &text)) {
        ADD_FAILURE() << "cannot encode " << line;
        return "";
    }
    return sim::playerHearMessage(event.cycle, "Quenda_base", event.unum, text, event.quoted);
}

// Half the step of each packing: a value comes back within it.
constexpr double E = 1e-9;
const double X19 = 105.0 / 1023.0 / 2 + E;
const double Y9 = 68.0 / 511.0 / 2 + E;
const double X18 = 104.0 / 511.0 / 2 + E;
// Speeds from -3 to 3 are split into 63 steps of about 0.095. In the ball_goalie row VX 3 comes
// back as step 62, which is 62 * 6 / 63 - 3 or about 2.905, while -3 is step 0 and exact.
const double V6 = 2 * BALL_SPEED_MAX / 63.0 / 2 + E;
const double PCT = 1.0 / 73.0 / 2 + E;
const double LINE = 42.0 / 73.0 / 2 + E;

TEST(SimSayItems, EveryItemIsHeardAsWrittenQuotedOrBare)
{
    struct Expected {
        Call call;
        // Needs one entry for each value of the call, since the loop below reads both lists with
        // the same index.
        std::vector<double> tolerance;
    };
    struct Row {
        const char* pieces;
        std::vector<Expected> heard;
    };
    // self is written with stamina as a ratio but heard as an amount, so 0.7 is expected as 0.7
    // times this maximum.
    const double stamina_max = ServerParam::instance().staminaMax();
    // The expected values show what an item does to the numbers written. Opponent 4 is heard as
    // player 15, that is 11 + 4. teammate and opponent carry no stamina, and -1 is stored for it.
    // self is heard as player 7, the speaker set in the loop below. stamina 0.5 would be step 36.5
    // of 73 and comes back as 36 / 73, rounded down.
    const Row rows[] = {
        {"ball 10 -5 1.2 -0.8", {{{"ball", {10, -5, 1.2, -0.8}}, {X19, Y9, V6, V6}}}},
        {"pass 9 20 -10 15.5 3.3 2 -1",
         {{{"pass", {9, 20, -10}}, {E, X19, Y9}}, {{"ball", {15.5, 3.3, 2, -1}}, {X19, Y9, V6, V6}}}},
        {"intercept 15 4", {{{"intercept", {15, 4}}, {E, E}}}},
        {"intercept 1 73", {{{"intercept", {1, 73}}, {E, E}}}},
        {"goalie 50 -3.2 45", {{{"goalie", {50, -3.2, 45}}, {0.05, 0.05, 0.5}}}},
        // Clamped to what the item carries: x from 37, y to 19.9.
        {"goalie 36.5 20 -180", {{{"goalie", {37, 19.9, -180}}, {E, E, E}}}},
        {"goalie_player 48.3 2.5 -90 14 -20.3 11.1",
         {{{"goalie", {48.3, 2.5, -90}}, {0.05, 0.05, 0.5}}, {{"player", {14, -20.3, 11.1}}, {E, 0.28, 0.28}}}},
        {"offside_line 30", {{{"offside_line", {30}}, {LINE}}}},
        {"offside_line 10", {{{"offside_line", {10}}, {E}}}},
        {"defense_line -40", {{{"defense_line", {-40}}, {LINE}}}},
        {"defense_line -52", {{{"defense_line", {-52}}, {E}}}},
        {"wait", {{{"wait", {}}, {}}}},
        {"pass_request -12 20", {{{"pass_request", {-12, 20}}, {X18, Y9}}}},
        {"dribble 30.5 -12 6", {{{"dribble", {30.5, -12, 6}}, {E, E, E}}}},
        {"dribble 52.5 34 10", {{{"dribble", {52.5, 33.5, 10}}, {E, E, E}}}},
        {"ball_goalie -30 10 2.1 -1.5 45 -5 170",
         {{{"ball", {-30, 10, 2.1, -1.5}}, {0.05, 0.05, V6, V6}}, {{"goalie", {45, -5, 170}}, {0.05, 0.05, 0.5}}}},
        {"ball_goalie 52.5 34 3 -3 52.5 -20 180",
         {{{"ball", {52.4, 33.9, 62 * 6.0 / 63 - 3, -3}}, {E, E, E, E}}, {{"goalie", {52.4, -20, -180}}, {E, E, E}}}},
        {"player 20 10 -10", {{{"player", {20, 10, -10}}, {E, 0.315 + E, 0.315 + E}}}},
        {"two_players 3 -5 5 18 40 -20",
         {{{"player", {3, -5, 5}}, {E, 0.315 + E, 0.315 + E}}, {{"player", {18, 40, -20}}, {E, 0.315 + E, 0.315 + E}}}},
        {"three_players 2 1 1 13 -1 -1 22 50 30",
         {{{"player", {2, 1, 1}}, {E, 0.315 + E, 0.315 + E}},
          {{"player", {13, -1, -1}}, {E, 0.315 + E, 0.315 + E}},
          {{"player", {22, 50, 30}}, {E, 0.315 + E, 0.315 + E}}}},
        {"self -30 -10 42 0.7", {{{"player", {7, -30, -10, 42, 0.7 * stamina_max}}, {E, 0.2 + E, 0.2 + E, E, E}}}},
        {"teammate 9 -9.8 5.2 90", {{{"player", {9, -9.8, 5.2, 90, -1}}, {E, E, E, E, E}}}},
        {"teammate 11 52.5 34 180", {{{"player", {11, 52.5, 33.9, -180, -1}}, {E, E, E, E, E}}}},
        {"opponent 4 30 -20 -121", {{{"player", {15, 30, -20, -121, -1}}, {E, 0.35 + E, 0.35 + E, 1 + E, E}}}},
        {"ball_player 5 5 -0.5 0.5 20 -10.5 10 180",
         {{{"ball", {5, 5, -0.5, 0.5}}, {X19, Y9, V6, V6}}, {{"player", {20, -10.5, 10, -180, -1}}, {E, E, E, E, E}}}},
        {"stamina 0.5", {{{"stamina", {36.0 / 73}}, {E}}}},
        {"recovery 0.8", {{{"recovery", {0.8}}, {PCT}}}},
        // Several pieces back to back, raw text among them.
        {"recovery 0 \"w\" stamina 1 teammate 2 0 0 0",
         {{{"recovery", {0}}, {E}}, {{"wait", {}}, {}}, {{"stamina", {1}}, {E}}, {{"player", {2, 0, 0, 0, -1}}, {E, 0.35, 0.35, 1, E}}}},
    };
    for (const Row& row : rows) {
        for (const char* delivery : {"quoted", "unquoted"}) {
            SCOPED_TRACE(std::string(row.pieces) + " " + delivery);
            const std::string message = heardFrom(std::string("at 1 say 7 ") + delivery + " " + row.pieces);
            // A new coach for each delivery, so that its calls come from this message alone.
            Coach coach;
            EXPECT_EQ(coach.hear(message), "") << message;
            const std::vector<Call>& calls = coach.memory->calls;
            // This has to be an ASSERT: the loop indexes row.heard by the position of the call,
            // and a surplus call would read past its end. The check on the number of values guards
            // the inner loop likewise.
            ASSERT_EQ(calls.size(), row.heard.size()) << message;
            for (std::size_t i = 0; i < calls.size(); ++i) {
                const Expected& expected = row.heard[i];
                EXPECT_EQ(calls[i].what, expected.call.what) << message;
                ASSERT_EQ(calls[i].values.size(), expected.call.values.size()) << message;
                for (std::size_t k = 0; k < calls[i].values.size(); ++k) {
                    EXPECT_NEAR(calls[i].values[k], expected.call.values[k], expected.tolerance[k])
                        << message << " call " << i << " value " << k;
                }
            }
        }
    }
}

TEST(SimSayItems, DeliversTheTextAsTheRealServerDoes)
{
    // Exact texts pin down the encoding, which the tolerances above cannot. Where one character
    // carries a step from 0 to 73, "0" is the lowest and "_" the highest: recovery 1 is "r_",
    // offside_line 10 is "o0" and defense_line -10, the top of its range, is "d_". stamina 0.5 is
    // step 36, "A", and recovery 0.8 is 58.4, sent as step 58, "W". Without a delivery word the
    // text is quoted, and player 1 is marked as goalie.
    const struct {
        const char* line;
        const char* heard;
    } rows[] = {
        {"at 4 say 7 \"w\"", "(hear 4 (p \"Quenda_base\" 7) \"w\")"},
        {"at 4 say 7 quoted \"w\"", "(hear 4 (p \"Quenda_base\" 7) \"w\")"},
        {"at 4 say 1 recovery 1 stamina 0.5", "(hear 4 (p \"Quenda_base\" 1 goalie) \"r_sA\")"},
        {"at 4 say 1 unquoted wait", "(hear 4 (p \"Quenda_base\" 1 goalie) w)"},
        {"at 4 say 10 unquoted teammate 1 -52.5 -34 -180 wait", "(hear 4 (p \"Quenda_base\" 10) T0000w)"},
        {"at 4 say 2 \"ab\" intercept 22 73 \"c d\"", "(hear 4 (p \"Quenda_base\" 2) \"abim_c d\")"},
        {"at 4 say 2 offside_line 10 defense_line -10", "(hear 4 (p \"Quenda_base\" 2) \"o0d_\")"},
        // The examples of sim_server --help and of the default game.
        {"at 4 say 7 recovery 0.8", "(hear 4 (p \"Quenda_base\" 7) \"rW\")"},
        {"at 18 say 7 ball 10 -5 1.2 0 recovery 0.8", "(hear 18 (p \"Quenda_base\" 7) \"bGJ<hirW\")"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(heardFrom(row.line), row.heard);
    }
}

TEST(SimSayItems, TheDefaultGameIsHeardCleanly)
{
    sim::Scenario scenario;
    // The macro must expand to a string literal, because the compiler joins it with the file name
    // beside it.
    ASSERT_TRUE(scenario.load(SIM_SERVER_DATA_DIR "/default.scenario"));
    int recoveries = 0;
    for (const sim::ScenarioEvent& event : scenario.events()) {
        // The message below is built under the coach's own team name, which suits SAY events but
        // not SAY_OPP.
        if (event.kind != sim::ScenarioEvent::Kind::SAY) {
            continue;
        }
        SCOPED_TRACE(event.line);
        std::string text;
        ASSERT_TRUE(sim::encodeSayItems(event.items, BALL_SPEED_MAX, &text));
        Coach coach;
        EXPECT_EQ(coach.hear(sim::playerHearMessage(event.cycle, "Quenda_base", event.unum, text, event.quoted)), "");
        // The coach is new for each event, so no recovery is counted twice.
        for (const Call& call : coach.memory->calls) {
            recoveries += call.what == "recovery" ? 1 : 0;
        }
    }
    EXPECT_EQ(recoveries, 10);  // every player who speaks reports his recovery
}

TEST(SimSayItems, OpponentsSayItemsToo)
{
    const Loaded loaded = loadScenario("at 3 say_opp 5 unquoted recovery 1 \"x\"\nend 4\n");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    // The checks below read events[0], so the test must stop here if there is none.
    ASSERT_EQ(loaded.events.size(), 1u);
    EXPECT_EQ(loaded.events[0].kind, sim::ScenarioEvent::Kind::SAY_OPP);
    EXPECT_FALSE(loaded.events[0].quoted);
    std::string text;
    ASSERT_TRUE(sim::encodeSayItems(loaded.events[0].items, BALL_SPEED_MAX, &text));
    // recovery 1 gives "r_" and the raw "x" follows at once; pieces are joined without a
    // separator.
    EXPECT_EQ(text, "r_x");
}

TEST(SimSayItems, RejectsBadSayStatements)
{
    // The rows for say share this beginning. The say_opp row spells out its own, since the reader
    // names the statement that was used.
    const std::string usage = "expected \"at CYCLE say UNUM [quoted|unquoted] PIECE...\"; ";
    std::string too_long = "at 5 say 2";
    for (int i = 0; i < 86; ++i) {
        // 86 pieces give 516 characters, just over the limit of 512; 85 would give 510 and fit.
        too_long += " ball 0 0 0 0";  // 86 x 6 characters
    }
    // A quoted piece does not count as a value, so ball 1 2 "3" 4 is short of values. 1e999 is too
    // large for a double and is reported as not a number. Only one delivery word is read; a second
    // one is taken for the name of an item. Ranges apply to the number as written: goalie GX may
    // be 36.5, although 37 is then heard.
    const struct {
        std::string line;
        std::string reason;
    } rows[] = {
        {"at 5 say 12 wait", usage + "UNUM from 1 to 11"},
        {"at 5 say 2", usage + "no PIECE (\"TEXT\" or an item)"},
        {"at 5 say 2 unquoted", usage + "no PIECE (\"TEXT\" or an item)"},
        {"at 5 say 2 \"\"", usage + "a TEXT must be non-empty printable ASCII without double quotes"},
        {"at 5 say 2 jump", usage + "\"jump\" is not a say item (see sim_server --help)"},
        {"at 5 say 2 Wait", usage + "\"Wait\" is not a say item (see sim_server --help)"},
        {"at 5 say 2 quoted unquoted wait", usage + "\"unquoted\" is not a say item (see sim_server --help)"},
        {"at 5 say 2 ball 1 2 3", usage + "\"ball\" needs 4 values"},
        {"at 5 say 2 ball 1 2 \"3\" 4", usage + "\"ball\" needs 4 values"},
        {"at 5 say 2 ball 1 2 nan 0", usage + "ball VX: \"nan\" is not a number"},
        {"at 5 say 2 ball 1 2 0 inf", usage + "ball VY: \"inf\" is not a number"},
        {"at 5 say 2 ball 1e999 2 0 0", usage + "ball X: \"1e999\" is not a number"},
        {"at 5 say 2 ball +1 2 0 0", usage + "ball X: \"+1\" is not a number"},
        {"at 5 say 2 ball 1 2x 0 0", usage + "ball Y: \"2x\" is not a number"},
        {"at 5 say 2 ball 52.6 0 0 0", usage + "ball X: 52.6 is not from -52.5 to 52.5"},
        {"at 5 say 2 recovery 1.5", usage + "recovery RATIO: 1.5 is not from 0 to 1"},
        {"at 5 say 2 stamina -0.1", usage + "stamina RATIO: -0.1 is not from 0 to 1"},
        {"at 5 say 2 teammate 2.5 0 0 0", usage + "teammate UNUM: 2.5 is not a whole number from 1 to 11"},
        {"at 5 say 2 intercept 23 0", usage + "intercept NUMBER: 23 is not a whole number from 1 to 22"},
        {"at 5 say 2 intercept 5 74", usage + "intercept CYCLES: 74 is not a whole number from 0 to 73"},
        {"at 5 say 2 offside_line 5", usage + "offside_line X: 5 is not from 10 to 52"},
        {"at 5 say 2 defense_line 20", usage + "defense_line X: 20 is not from -52 to -10"},
        {"at 5 say 2 goalie 30 0 0", usage + "goalie GX: 30 is not from 36.5 to 52.5"},
        {"at 5 say 2 three_players 1 0 0 2 0 0 3 0 181",
         usage + "three_players Y: 181 is not from -34 to 34"},
        {"at 5 say 2 self 0 0 181 1", usage + "self BODY: 181 is not from -180 to 180"},
        {"at 5 say 2 dribble 0 0 0", usage + "dribble COUNT: 0 is not a whole number from 1 to 10"},
        {"at 5 say_opp 2 pass 12 0 0 0 0 0 0",
         "expected \"at CYCLE say_opp UNUM [quoted|unquoted] PIECE...\"; pass UNUM: 12 is not a whole number from 1 to 11"},
        {too_long, usage + "the said text is longer than 512 characters"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const Loaded loaded = loadScenario("# a say\n" + row.line + "\nend 9\n");
        EXPECT_FALSE(loaded.ok);
        // The whole error stream is compared, so a bad statement must give this one message and
        // nothing after it.
        EXPECT_EQ(loaded.error, "***ERROR*** sim_server: " + loaded.path + ":2: " + row.reason + "\n");
    }
}

// Whatever a say statement holds, the scenario reader either takes it, and
// then the coach hears every item cleanly, or names the line; it never
// reads past a value or crashes.
// Returns whether it was taken.
bool expectTakenOrNamed(const std::string& line)
{
    const Loaded loaded = loadScenario(line + "\nend 5\n");
    if (!loaded.ok) {
        // rfind() from position 0 can match only at the very start, which makes this a test of the
        // beginning. The statement is the first line of the file, hence ":1:".
        EXPECT_EQ(loaded.error.rfind("***ERROR*** sim_server: " + loaded.path + ":1: ", 0), 0u) << loaded.error;
        return false;
    }
    EXPECT_EQ(loaded.error, "");
    for (const sim::ScenarioEvent& event : loaded.events) {
        std::string text;
        EXPECT_TRUE(sim::encodeSayItems(event.items, BALL_SPEED_MAX, &text));
        // A header of 0 marks a piece of raw text. Such text need not be a message the parsers
        // know, so a statement that holds one is only encoded and not given to the coach.
        const bool items_only =
            std::none_of(event.items.begin(), event.items.end(), [](const sim::SayItem& item) { return item.header == 0; });
        if (items_only) {
            Coach coach;
            EXPECT_EQ(coach.hear(sim::playerHearMessage(3, "Quenda_base", event.unum, text, event.quoted)), "")
                << text;
        }
    }
    return true;
}

TEST(SimSayItems, CutStatementsAreTakenOrNamed)
{
    // The quoted "x y" stands in the middle on purpose for the checks: accepted cuts that end
    // before it are heard by the coach, while accepted ones that include it are only encoded.
    const std::string line =
        "at 3 say 7 unquoted ball 10 -5 1.2 0 \"x y\" recovery 0.8 teammate 9 -9.8 5.2 90 wait";
    for (std::size_t n = 0; n <= line.size(); ++n) {
        SCOPED_TRACE(line.substr(0, n));
        // The result is dropped because either outcome is right for a cut statement.
        expectTakenOrNamed(line.substr(0, n));
    }
}

TEST(SimSayItems, GarbageStatementsAreTakenOrNamed)
{
    // Well-formed pieces, put together and then spoiled at random.
    const char* const pieces[] = {
        "ball 10 -5 1.2 -0.8", "pass 9 20 -10 15.5 3.3 2 -1", "intercept 15 4", "goalie 50 -3.2 45",
        "goalie_player 48.3 2.5 -90 14 -20.3 11.1", "offside_line 30", "defense_line -40", "wait",
        "pass_request -12 20", "dribble 30.5 -12 6", "ball_goalie -30 10 2.1 -1.5 45 -5 170", "player 20 10 -10",
        "two_players 3 -5 5 18 40 -20", "three_players 2 1 1 13 -1 -1 22 50 30", "self -30 -10 42 0.7",
        "teammate 9 -9.8 5.2 90", "opponent 4 30 -20 -121", "ball_player 5 5 -0.5 0.5 20 -10.5 10 180",
        "stamina 0.5", "recovery 0.8", "\"w\"", "unquoted", "quoted",
    };
    const char* const words[] = {
        "0", "1", "-1", "11", "12", "22", "52.5", "-52.6", "34", "180", "181", "0.5", "1.5", "73", "74", "-0",
        "1e999", "nan", "0x1", "1.", ".5", "+3", "\"", "\"\"", "#", "9999999999999999999999", "\"a b\"", "ball",
        "wait", "recovery",
    };
    // The seed is fixed, but the standard leaves the method of uniform_int_distribution to the
    // library, so the statements can differ between standard libraries. The limits on taken at the
    // end must stay wide enough for that.
    std::mt19937 rng(20240611);
    // Both limits of the distribution are inclusive, hence the - 1.
    std::uniform_int_distribution<std::size_t> pick_piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<std::size_t> pick_word(0, std::size(words) - 1);
    std::uniform_int_distribution<int> count(1, 3);
    int taken = 0;
    for (int i = 0; i < 400; ++i) {
        std::vector<std::string> tokens = {"at", "3", "say", "7"};
        for (int k = count(rng); k > 0; --k) {
            // Splitting a piece at white space turns each number and name into a token of its own,
            // so that a single one can be spoiled below.
            std::istringstream piece(pieces[pick_piece(rng)]);
            for (std::string token; piece >> token;) {
                tokens.push_back(token);
            }
        }
        // Positions start at 2, which leaves "at 3" whole. There are at least five tokens here and
        // at most two are erased, so three or more remain and the lower limit never passes the
        // upper one.
        std::uniform_int_distribution<std::size_t> at(2, tokens.size() - 1);
        // count(rng) - 1 is 0, 1 or 2, so about a third of the statements are not spoiled at all.
        for (int k = count(rng) - 1; k > 0; --k) {
            const std::size_t where = at(rng);
            switch (rng() % 3) {
            case 0: tokens[where] = words[pick_word(rng)]; break;
            case 1: tokens.erase(tokens.begin() + static_cast<long>(where)); break;
            // The word goes in front of the chosen token, so nothing is added behind the last one.
            default: tokens.insert(tokens.begin() + static_cast<long>(where), words[pick_word(rng)]); break;
            }
            // Erasing or inserting has changed the size. With the old range an index could lie
            // past the end, or the last token could never be chosen.
            at = std::uniform_int_distribution<std::size_t>(2, tokens.size() - 1);
        }
        std::string line;
        for (const std::string& token : tokens) {
            line += (line.empty() ? "" : " ") + token;
        }
        SCOPED_TRACE(line);
        taken += expectTakenOrNamed(line) ? 1 : 0;
    }
    // Both ways are taken often.
    EXPECT_GT(taken, 100);
    // From 101 to 299 of the 400 statements must be taken. Were nearly all refused or nearly all
    // taken, the test would exercise only one branch of expectTakenOrNamed().
    EXPECT_LT(taken, 300);
}

}  // namespace
}  // namespace sim_test
}  // namespace tolmo
