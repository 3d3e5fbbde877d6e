// The simulated server answers the coach's commands with the real server's
// replies, in its order: substitutions (and what the other coach is told),
// free-form messages (windows, allowance, length), team graphic tiles by play
// mode, and any text at all without harm.
#include "tools/sim_server/command_handler.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sim/sim_units.h"
#include "tools/sim_server/game_state.h"
#include "tools/sim_server/substitutions.h"
#include "tools/sim_server/world.h"

namespace tolmo {
namespace sim_test {
namespace {

using sim::CommandResult;

// A coach on the left with eleven players a side.
class Handler {
public:
    explicit Handler(const std::vector<sim::ServerData::Override>& overrides = {})
    {
        if (!loadCaptured(&M_data, overrides)) {
            // gtest's ASSERT macros leave by a return expression, which a constructor cannot hold.
            // The failure is therefore only recorded and the construction goes on.
            ADD_FAILURE() << "cannot read the parameters";
        }
        M_world = std::make_unique<sim::World>(M_data, "Quenda_base", 11, "Opp", 11, 1);
        M_subs = std::make_unique<sim::Substitutions>(M_data.params(), 11, 11);
        // The handler works on the same state, world and substitution objects that the fixture
        // keeps. That is why at() can change the play mode it answers by, and world() can show a
        // change it made. They are declared before it below, so they outlive it on destruction.
        M_handler = std::make_unique<sim::CommandHandler>(M_data, M_state, *M_world, *M_subs, 'l', "Quenda_base", 11,
                                                          "Opp", 11);
    }

    // Sets the clock and, when given, the referee's word.
    void at(long cycle, const std::string& word = "")
    {
        // The clock moves even when no word is given, so a table row with an empty word keeps the
        // last play mode and only lets cycles pass.
        M_state.setCycle(cycle);
        if (!word.empty()) {
            M_state.onRefereeWord(word, cycle);
        }
    }

    CommandResult handle(const std::string& text) { return M_handler->handle(text); }
    std::string reply(const std::string& text)
    {
        // Joining the replies in order with " ; " lets one comparison check their number, order
        // and text. No reply at all gives an empty string.
        const CommandResult result = handle(text);
        std::string all;
        for (const std::string& r : result.replies) {
            all += (all.empty() ? "" : " ; ") + r;
        }
        return all;
    }
    const sim::World& world() const { return *M_world; }
    const sim::CommandHandler& handler() const { return *M_handler; }

private:
    sim::ServerData M_data;
    sim::GameState M_state;
    std::unique_ptr<sim::World> M_world;
    std::unique_ptr<sim::Substitutions> M_subs;
    std::unique_ptr<sim::CommandHandler> M_handler;
};

TEST(SimCommandHandler, SubstitutesAndTellsTheOtherCoach)
{
    Handler h;
    CommandResult result = h.handle("(change_player_type 2 3)");
    EXPECT_EQ(result.replies, (std::vector<std::string>{"(change_player_type 2 3)", "(ok change_player_type 2 3)"}));
    // The other coach learns which player was changed, but not that the new type is 3.
    EXPECT_EQ(result.to_other_coach, std::vector<std::string>{"(change_player_type 2)"});
    EXPECT_EQ(h.world().playerType('l', 2), 3);

    // A refusal changes nothing and tells nobody else.
    result = h.handle("(change_player_type 4 3)");
    // Player 2 has just taken type 3, so the same type is refused for player 4.
    EXPECT_EQ(result.replies, std::vector<std::string>{"(warning max_of_that_type_on_field)"});
    EXPECT_TRUE(result.to_other_coach.empty());
    EXPECT_EQ(h.world().playerType('l', 4), 0);

    // The rows run in order on the handler used above. Player 9 takes type 4 first, yet player 12
    // asking for type 4 is told no_such_player, so the number is checked before the type's use.
    const struct {
        const char* command;
        const char* reply;
    } rows[] = {
        {"(change_player_type 2)", "(error illegal_command_form)"},
        {"(change_player_type x 3)", "(error illegal_command_form)"},
        {"(change_player_type 2 3.5)", "(error illegal_command_form)"},
        {"(change_player_type 2 3 4)", "(error illegal_command_form)"},
        {"(change_player_type 3 99)", "(error out_of_range_player_type)"},
        {"(change_player_type 9 4)", "(change_player_type 9 4) ; (ok change_player_type 9 4)"},
        {"(change_player_type 12 4)", "(warning no_such_player)"},
        {"(change_player_type 1 goalie)", "(ok change_player_type 1 goalie)"},
        {"(change_player_types (3 5))", "(error unknown_command)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        EXPECT_EQ(h.reply(row.command), row.reply);
    }
    h.at(0, "kick_off_l");
    h.at(0, "play_on");
    // Player 3 and type 5 are both untouched so far, as the earlier try for player 3 failed on
    // type 99. The refusal is therefore owed to play_on.
    EXPECT_EQ(h.reply("(change_player_type 3 5)"), "(warning cannot_sub_while_playon)");
    EXPECT_EQ(h.reply("(change_player_type 1 goalie)"), "(warning cannot_sub_while_playon)");
}

TEST(SimCommandHandler, FreeformFollowsTheWindowsAndTheAllowance)
{
    // Windows of 3 cycles every 10 during play_on; 2 messages, 2 more each
    // 400 cycles (2 halves of 20 s of 100 ms cycles).
    Handler h({{"freeform_wait_period", "10"}, {"freeform_send_period", "3"}, {"say_coach_cnt_max", "2"},
               {"half_time", "20"}, {"say_coach_msg_size", "5"}});
    // The rows below keep pointers into this string through c_str(), so it must stay unchanged
    // while they are in use.
    const std::string say = "(say (freeform \"hello world\"))";
    // play_on starts at cycle 0, and the rows fit a window that is open when more than 10 cycles
    // have passed and the elapsed cycles modulo 10 are below 3. So 10 is too early, 11 and 12 are
    // in, 13 leaves 3 and is out, 20 leaves 0 and is in. The rows also fix the order of the
    // checks: the form first (cycle 5), then the mode (13), then the allowance (12).
    const struct {
        long cycle;
        const char* word;
        const char* command;
        const char* reply;
    } rows[] = {
        {0, "", "(say hello)", "(error could_not_parse_say)"},
        {0, "", "(say (freeform hello))", "(error could_not_parse_say)"},
        {0, "", "(say (freeform \"a\"b\"))", "(error could_not_parse_say)"},
        {0, "", "(say (freeform \"ab\")", "(error could_not_parse_say)"},
        {0, "", "(say (freeform \"ab\")))", "(error could_not_parse_say)"},
        {0, "", say.c_str(), "(ok say)"},
        {0, "kick_off_l", nullptr, nullptr},
        {0, "play_on", nullptr, nullptr},
        {5, "", "(say hello)", "(error could_not_parse_say)"},
        {5, "", say.c_str(), "(error cannot_say_freeform_while_playon)"},
        {10, "", say.c_str(), "(error cannot_say_freeform_while_playon)"},
        {11, "", say.c_str(), "(ok say)"},
        {12, "", say.c_str(), "(error said_too_many_freeform_messages)"},
        {13, "", say.c_str(), "(error cannot_say_freeform_while_playon)"},
        {20, "", say.c_str(), "(error said_too_many_freeform_messages)"},
        {399, "kick_in_l", say.c_str(), "(error said_too_many_freeform_messages)"},
        {400, "", say.c_str(), "(ok say)"},
        {400, "", say.c_str(), "(ok say)"},
        {400, "", say.c_str(), "(error said_too_many_freeform_messages)"},
        {401, "play_on", say.c_str(), "(error cannot_say_freeform_while_playon)"},
        {800, "free_kick_r", say.c_str(), "(ok say)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.cycle << " " << row.word << " " << (row.command ? row.command : ""));
        h.at(row.cycle, row.word);
        // Rows without a command only set the mode. Passing null on to reply() would build a
        // std::string from a null pointer, which is undefined.
        if (row.command != nullptr) {
            EXPECT_EQ(h.reply(row.command), row.reply);
        }
    }
    // Two messages at the start, two more at 400 and two at 800 make 6. Five were accepted: at 0,
    // at 11, twice at 400 and at 800. Refused messages use up nothing.
    EXPECT_EQ(h.handler().freeformAllowance(), 6);
    EXPECT_EQ(h.handler().freeformSaid(), 5);

    EXPECT_EQ(h.reply(say), "(ok say)");
    EXPECT_EQ(h.reply(say), "(error said_too_many_freeform_messages)");

    // No limit with a negative allowance; the text is cut to
    // say_coach_msg_size characters for the players.
    Handler unlimited({{"say_coach_cnt_max", "-1"}, {"say_coach_msg_size", "5"}});
    // ASSERT stops at the first refusal instead of reporting up to 300. No referee word is given
    // here, so the play_on windows play no part.
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(unlimited.reply("(say (freeform \"x\"))"), "(ok say)");
    }
    EXPECT_EQ(unlimited.handle(say).to_players,
              std::vector<std::string>{"(hear 0 online_coach_left (freeform \"hello\"))"});
    EXPECT_EQ(unlimited.handle("(say (freeform \"\"))").to_players,
              std::vector<std::string>{"(hear 0 online_coach_left (freeform \"\"))"});
}

TEST(SimCommandHandler, TeamGraphicOnlyWhileBeforeKickOff)
{
    // As in XPM, the header means 8 by 8 pixels, one colour and one character per pixel, so the
    // loop must add eight rows of eight characters.
    std::string tile = "(team_graphic (2 0 \"8 8 1 1\" \"a c #FF0000\"";
    for (int i = 0; i < 8; ++i) {
        tile += " \"aaaaaaaa\"";
    }
    tile += "))";
    Handler h;
    // The answer follows the mode and not the clock: three words at cycle 50 are refused, accepted
    // and refused. half_time alone is not enough; tiles are taken again once before_kick_off
    // comes.
    const struct {
        long cycle;
        const char* word;
        const char* reply;
    } rows[] = {
        {0, "", "(ok team_graphic 2 0)"},
        {0, "kick_off_l", "(warning only_before_kick_off)"},
        {0, "play_on", "(warning only_before_kick_off)"},
        {50, "half_time", "(warning only_before_kick_off)"},
        {50, "before_kick_off", "(ok team_graphic 2 0)"},
        {50, "kick_off_r", "(warning only_before_kick_off)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.word);
        h.at(row.cycle, row.word);
        EXPECT_EQ(h.reply(tile), row.reply);
    }
}

TEST(SimCommandHandler, CutCommandsNeverOverrun)
{
    const char* const commands[] = {
        "(init Quenda_base (version 14))",       "(change_player_type 11 17)", "(say (freeform \"(player_types (1 0))\"))",
        "(team_graphic (0 0 \"8 8 1 1\" \"a c red\" \"aaaaaaaa\"))", "(compression 9)", "(eye on)", "(done)",
    };
    for (const char* command : commands) {
        const std::string whole = command;
        // The bound is inclusive, so both the empty string and the whole command are tried.
        for (std::size_t n = 0; n <= whole.size(); ++n) {
            SCOPED_TRACE(whole.substr(0, n));
            // A new handler for each cut keeps a substitution or a spent message of one cut from
            // changing the answer to the next.
            Handler h;
            const std::string cut = whole.substr(0, n);
            const CommandResult result = h.handle(cut);
            // Silence is accepted only when the command set done or bye.
            EXPECT_TRUE(!result.replies.empty() || result.done || result.bye);
            (void)sim::parseInitCommand(cut);
        }
    }
}

TEST(SimCommandHandler, GarbageNeverOverruns)
{
    Handler h;
    // std::mt19937 yields the same numbers for a seed on every platform, and plain modulo keeps
    // that, so a failing text can be made again.
    std::mt19937 gen(5);
    const std::string alphabet = "() \"change_player_type say freeform team_graphic eye 0123456789-";
    for (int i = 0; i < 3000; ++i) {
        std::string text = "(";
        const int length = static_cast<int>(gen() % 80);
        for (int k = 0; k < length; ++k) {
            // One text in three is made of raw bytes, zero included; the others use characters
            // found in real commands. As 3 and 2 share no factor, both kinds occur with and
            // without the closing parenthesis.
            text += i % 3 == 0 ? static_cast<char>(gen() % 256) : alphabet[gen() % alphabet.size()];
        }
        if (i % 2 == 0) {
            text += ")";
        }
        const CommandResult result = h.handle(text);
        EXPECT_TRUE(!result.replies.empty() || result.done || result.bye) << text;
        (void)sim::parseInitCommand(text);
    }
}

}  // namespace
}  // namespace sim_test
}  // namespace tolmo
