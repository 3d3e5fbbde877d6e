/*
 * Checks the text that each coach command writes for the server, along with its type, its name and
 * its handling of illegal arguments. Commands are built, written to a string through toStr and
 * compared in full, while complaints on stderr are captured separately. Which player types are
 * legal depends on the global PlayerParam, so the fixture sets it up before each test and resets
 * it afterwards.
 */
#include "tolmo/coach/coach_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tolmo/common/player_param.h"

namespace tolmo {
namespace {

// An empty result means that the command wrote nothing, which is how the tests recognise a command
// refused as a whole.
std::string text(const CoachCommand& com)
{
    std::ostringstream os;
    com.toStr(os);
    return os.str();
}

class CoachCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        PlayerParam::instance().setDefaultParam();
        // With 18 types the legal ids are 0 to 17, the bounds used below. A failed assertion here
        // keeps the test body from running with other limits.
        ASSERT_TRUE(PlayerParam::instance().parse("(player_param (player_types 18))", 14.0));
    }
    // The parameters are shared by the whole process, so the 18 types must not carry over into
    // other tests.
    void TearDown() override { PlayerParam::instance().setDefaultParam(); }
};

TEST_F(CoachCommandTest, WritesTheProtocolTexts)
{
    const CoachInitCommand init14("Quenda_base", 14.0);
    const CoachInitCommand init135("Quenda_base", 13.5, "aux");
    const CoachEyeCommand eye_on(true);
    const CoachEyeCommand eye_off(false);
    const CoachChangePlayerTypeCommand change(3, 0);
    const std::string say_text = "hello";
    const CoachSayCommand say(say_text);
    const CoachCompressionCommand compression(5);
    // Calls go through the base class, as in real use. The two arrays are paired by index and the
    // loop counts only this one, so a new command needs its text at the same position.
    const CoachCommand* commands[] = {&init14, &init135, &eye_on, &eye_off, &change, &say, &compression};
    const char* expected[] = {"(init Quenda_base (version 14))",
                              "(init Quenda_base aux (version 13.5))",
                              "(eye on)",
                              "(eye off)",
                              "(change_player_type 3 0)",
                              "(say hello)",
                              "(compression 5)"};
    for (std::size_t i = 0; i < sizeof(commands) / sizeof(commands[0]); ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(text(*commands[i]), expected[i]);
    }

    EXPECT_EQ(text(CoachByeCommand()), "(bye)");
    EXPECT_EQ(text(CoachCheckBallCommand()), "(check_ball)");
    EXPECT_EQ(text(CoachLookCommand()), "(look)");
    EXPECT_EQ(text(CoachTeamNamesCommand()), "(team_names)");
    EXPECT_EQ(text(CoachDoneCommand()), "(done)");
    EXPECT_EQ(text(CoachInitCommand("Quenda_base", 7.0)), "(init Quenda_base (version 7))");
}

TEST_F(CoachCommandTest, KnowsItsTypeAndName)
{
    EXPECT_EQ(CoachInitCommand("a", 14).type(), CoachCommand::INIT);
    EXPECT_EQ(CoachDoneCommand().type(), CoachCommand::DONE);
    // Pins the number itself: an enumerator inserted before DONE would shift it and fail here.
    EXPECT_EQ(CoachDoneCommand().type(), 11);
    EXPECT_EQ(CoachChangePlayerTypesCommand(2, 1).type(), CoachCommand::CHANGE_PLAYER_TYPES);
    EXPECT_EQ(CoachChangePlayerTypesCommand(2, 1).name(), "change_player_types");
    EXPECT_EQ(CoachCheckBallCommand().name(), "check_ball");
    EXPECT_EQ(CoachTeamGraphicCommand(0, 0, {}).name(), "team_graphic");
}

TEST_F(CoachCommandTest, ChangePlayerTypeWritesNothingForAnIllegalType)
{
    // These are the nearest values outside the legal range on either side; 17 below is the last
    // legal one.
    for (int type : {-1, 18}) {
        SCOPED_TRACE(type);
        testing::internal::CaptureStderr();
        EXPECT_EQ(text(CoachChangePlayerTypeCommand(3, type)), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "CoachChangePlayerTypeCommand: illegal type Id" + std::to_string(type) + "\n");
    }
    EXPECT_EQ(text(CoachChangePlayerTypeCommand(3, 17)), "(change_player_type 3 17)");
}

TEST_F(CoachCommandTest, ChangePlayerTypesKeepsOnlyValidPairs)
{
    testing::internal::CaptureStderr();
    // The constructor does the checking, so the capture ends before the text is written. The
    // second pair for player 2 replaces type 1 with 3, then number 13 and type 99 are refused,
    // leaving (2 3).
    const CoachChangePlayerTypesCommand com({{2, 1}, {2, 3}, {13, 1}, {4, 99}});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "CoachChangePlayerTypesCommand::add() unum 2 is already registered. overwritten.\n"
              "CoachChangePlayerTypesCommand::add() Illegal player number 13\n"
              "CoachChangePlayerTypesCommand::add() Illegal player type id 99\n");
    EXPECT_EQ(text(com), "(change_player_types (2 3))");

    CoachChangePlayerTypesCommand two(5, 0);
    two.add(6, 17);
    EXPECT_EQ(text(two), "(change_player_types (5 0)(6 17))");

    testing::internal::CaptureStderr();
    // The only pair is refused on construction, so toStr finds nothing to write. It reports that
    // and writes no empty command.
    EXPECT_EQ(text(CoachChangePlayerTypesCommand(0, 0)), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "CoachChangePlayerTypesCommand::add() Illegal player number 0\n"
              "CoachChangePlayerTypesCommand::toStr()  Empty data!\n");
}

TEST_F(CoachCommandTest, TeamGraphicCutsToEightLinesOfEight)
{
    std::vector<std::string> lines(9, "aaaaaaaa");
    // One line too many and one line of ten characters trigger both limits in a single command:
    // the ninth line is dropped and this one is cut to eight.
    lines[1] = "bbbbbbbbbb";
    testing::internal::CaptureStderr();
    const CoachTeamGraphicCommand com(3, 1, lines);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "team_graphic: xpm over flow\nteam_graphic: xpm line over flow\n");
    EXPECT_EQ(text(com),
              "(team_graphic (3 1 \"aaaaaaaa\" \"bbbbbbbb\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\""
              " \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\"))");
}

}  // namespace
}  // namespace tolmo
