// Our players' hear messages taken apart by the audio sensor and decoded by
// the real say-item parsers into the heard memory, and on to the world model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <regex>
#include <string>

#include "tests/support/random_text.h"
#include "tolmo/coach/coach_audio_sensor.h"
#include "tolmo/coach/global_visual_sensor.h"
#include "tolmo/coach/global_world_model.h"
#include "tolmo/common/audio_memory.h"
#include "tolmo/common/game_mode.h"
#include "tolmo/common/say_message_parser.h"
#include "tolmo/common/server_param.h"

namespace tolmo {
namespace {

class SayMessageDecodingTest : public testing::Test {
protected:
    void SetUp() override
    {
        ServerParam::instance().resetToDefaults();
        M_sensor.setTeamName("Quenda_base");
        M_memory = makeMemoryWithParsers(M_sensor);
    }

    void TearDown() override { ServerParam::instance().resetToDefaults(); }

    // Registers all twenty parsers, sharing one new memory.
    static std::shared_ptr<AudioMemory> makeMemoryWithParsers(CoachAudioSensor& sensor)
    {
        auto memory = std::make_shared<AudioMemory>();
        for (const auto& parser : makeAllSayMessageParsers(memory)) {
            sensor.addParser(parser);
        }
        return memory;
    }

    // Hears one message at `time` from a buffer of exactly its size; returns
    // the error stream with the codec's location replaced by "@".
    std::string hear(const std::string& msg, const GameTime& time)
    {
        std::unique_ptr<char[]> buf(new char[msg.size() + 1]);
        std::memcpy(buf.get(), msg.c_str(), msg.size() + 1);
        testing::internal::CaptureStderr();
        M_sensor.parsePlayerMessage(buf.get(), time);
        return std::regex_replace(testing::internal::GetCapturedStderr(), std::regex("audio_codec\\.cpp:[0-9]+"),
                                  "@");
    }

    // The number of items stored by the last hearing, of every kind.
    std::size_t itemsAt(const GameTime& time) const
    {
        const AudioMemory& m = *M_memory;
        std::size_t n = 0;
        auto add = [&](std::size_t size, const GameTime& t) { n += t == time ? size : 0; };
        add(m.ball().size(), m.ballTime());
        add(m.pass().size(), m.passTime());
        add(m.ourIntercept().size(), m.ourInterceptTime());
        add(m.oppIntercept().size(), m.oppInterceptTime());
        add(m.goalie().size(), m.goalieTime());
        add(m.player().size(), m.playerTime());
        add(m.offsideLine().size(), m.offsideLineTime());
        add(m.defenseLine().size(), m.defenseLineTime());
        add(m.waitRequest().size(), m.waitRequestTime());
        add(m.passRequest().size(), m.passRequestTime());
        add(m.stamina().size(), m.staminaTime());
        add(m.recovery().size(), m.recoveryTime());
        add(m.dribble().size(), m.dribbleTime());
        return n;
    }

    CoachAudioSensor M_sensor;
    std::shared_ptr<AudioMemory> M_memory;
};

TEST_F(SayMessageDecodingTest, BallThenTeammate)
{
    const GameTime t(120, 0);
    EXPECT_EQ("", hear("(hear 120 (p \"Quenda_base\" 7) \"b00000T0000\")", t));
    ASSERT_EQ(1u, M_memory->ball().size());
    EXPECT_EQ(7, M_memory->ball()[0].sender);
    EXPECT_EQ(Vector2D(-52.5, -34.0), M_memory->ball()[0].pos);
    EXPECT_EQ(t, M_memory->ballTime());
    ASSERT_EQ(1u, M_memory->player().size());
    EXPECT_EQ(7, M_memory->player()[0].sender);
    EXPECT_EQ(1, M_memory->player()[0].unum);
    EXPECT_EQ(Vector2D(-52.5, -34.0), M_memory->player()[0].pos);
    EXPECT_EQ(-180.0, M_memory->player()[0].body);
    EXPECT_EQ(t, M_memory->time());
}

TEST_F(SayMessageDecodingTest, EveryItemOfAMessageInTurn)
{
    struct Row {
        const char* msg;
        std::size_t items;
    };
    const Row rows[] = {
        {"(hear 5 (p \"Quenda_base\" 4) \"r0s_T0000whx5C\")", 5},
        {"(hear 5 (p \"Quenda_base\" 4) r0s_T0000whx5C)", 5},  // bare, as the server may write it
        {"(hear 5 (p \"Quenda_base\" 1 goalie) \"i3wQ1a2b3cw\")", 4},
        {"(hear 5 (p \"Quenda_base\" 4) \"w\")", 1},  // a wait request alone
    };
    long cycle = 10;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.msg);
        const GameTime t(++cycle, 0);
        EXPECT_EQ("", hear(row.msg, t));
        EXPECT_EQ(row.items, itemsAt(t));
    }

    const GameTime t(30, 0);
    ASSERT_EQ("", hear("(hear 30 (p \"Quenda_base\" 4) \"r0s_T0000whx5C\")", t));
    ASSERT_EQ(1u, M_memory->recovery().size());
    EXPECT_EQ(4, M_memory->recovery()[0].sender);
    EXPECT_EQ(0.0, M_memory->recovery()[0].rate);
    ASSERT_EQ(1u, M_memory->stamina().size());
    EXPECT_EQ(1.0, M_memory->stamina()[0].rate);
    ASSERT_EQ(1u, M_memory->player().size());
    ASSERT_EQ(1u, M_memory->waitRequest().size());
    ASSERT_EQ(1u, M_memory->passRequest().size());
    EXPECT_EQ(t, M_memory->passRequestTime());
}

// A bad item ends the message: the items before it stay, nothing after it
// is stored.
TEST_F(SayMessageDecodingTest, ABadItemStopsTheMessage)
{
    struct Row {
        const char* text;
        std::size_t items;
        const char* error;
    };
    const Row rows[] = {
        {"r0T!000s_w", 1,
         "@ ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected communication message. [!000]\n"
         "TeammateMessageParser::parse() Failed to parse [!000]\n"},
        {"r0i0_s_", 1, "InterceptMessageParser::parse()  Illegal player number. message = [0_]\n"},
        {"r0s_T00", 2, "TeammateMessageParser::parse() Illegal message [T00] len = 3\n"},
        {"r0!s_", 1, ""},  // no parser for !: a debug line only
        {"r0Ls_", 1, ""},
        {"!r0", 0, ""},
    };
    long cycle = 100;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const GameTime t(++cycle, 0);
        EXPECT_EQ(row.error, hear("(hear 1 (p \"Quenda_base\" 9) \"" + std::string(row.text) + "\")", t));
        EXPECT_EQ(row.items, itemsAt(t));
    }
}

TEST_F(SayMessageDecodingTest, OtherTeamsAreNotDecoded)
{
    const GameTime t(7, 0);
    EXPECT_EQ("", hear("(hear 7 (p \"Opp\" 7) \"r0s_\")", t));
    EXPECT_EQ(0u, itemsAt(t));
}

// A teammate's recovery heard in a cycle is that teammate's recovery in the
// world model at the decision.
TEST_F(SayMessageDecodingTest, HeardRecoveryReachesTheWorldModel)
{
    GlobalWorldModel world;
    world.init(LEFT, 14);
    world.setAudioMemory(M_memory);
    const GameTime t(200, 0);
    GameMode mode;
    ASSERT_TRUE(mode.update("play_on", t));
    world.updateGameMode(mode, t);
    GlobalVisualSensor view;
    testing::internal::CaptureStderr();
    view.parse("(see_global 200 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0) ((p \"Quenda_base\" 7) 0 0 0 0 0 0)"
               " ((p \"Quenda_base\" 8) 0 0 0 0 0 0) ((p \"Opp\" 7) 0 0 0 0 0 0))",
               14.0, t);
    world.updateAfterSeeGlobal(view, t);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(nullptr, world.teammate(7));

    EXPECT_EQ("", hear("(hear 200 (p \"Quenda_base\" 7) \"r0\")", t));
    world.updateJustBeforeDecision(t);
    const ServerParam& sp = ServerParam::instance();
    EXPECT_DOUBLE_EQ(sp.recoverMin(), world.teammate(7)->recovery());
    EXPECT_DOUBLE_EQ(sp.recoverInit(), world.teammate(8)->recovery());
    EXPECT_DOUBLE_EQ(sp.recoverInit(), world.opponent(7)->recovery());
}

// A hear message cut at every length: never a read past its end, at most
// the codec's and a parser's error lines, and only items the whole message
// holds.
TEST_F(SayMessageDecodingTest, CutMessagesNeverOverrun)
{
    const std::string full = "(hear 120 (p \"Quenda_base\" 7) \"b3Kd9xT1a2bR1a2b3c4d5r_i3w\")";
    const GameTime whole_time(1, 0);
    ASSERT_EQ("", hear(full, whole_time));
    const std::size_t whole = itemsAt(whole_time);
    ASSERT_EQ(7u, whole);  // ball, teammate, three players, recovery, intercept
    for (std::size_t n = 0; n <= full.size(); ++n) {
        const std::string cut = full.substr(0, n);
        SCOPED_TRACE(cut);
        const GameTime t(static_cast<long>(n) + 10, 0);
        const std::string err = hear(cut, t);
        EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 2) << err;
        EXPECT_LE(itemsAt(t), whole);
    }
}

TEST_F(SayMessageDecodingTest, GarbageNeverOverruns)
{
    const std::string noise = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ().+-*/?<>_!\"[]\t\x01\xff";
    test::RandomText garbage(noise, 40, 7410u);
    for (int i = 0; i < 2000; ++i) {
        const std::string text = garbage.next();
        for (const std::string& msg : {"(hear 3 (p \"Quenda_base\" 5) \"" + text + "\")",
                                       "(hear 3 (p \"Quenda_base\" 5) " + text + ")", text}) {
            SCOPED_TRACE(msg);
            hear(msg, GameTime(3 + i, 0));
        }
    }
}

}  // namespace
}  // namespace tolmo
