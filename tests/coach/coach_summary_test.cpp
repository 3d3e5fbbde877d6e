/*
 * Checks the text that printSummary writes at the end of a coach's run. Each case fills a
 * CoachSummary by hand, prints it into a string and compares the whole text, so a change of
 * wording, order or indentation shows up here. One case leaves nearly everything at its default,
 * the other gives figures for the sections, and the difference between them shows which lines
 * appear only when there is something to tell.
 */
#include "tolmo/coach/coach_summary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tolmo {
namespace {

std::string printed(const CoachSummary& summary)
{
    std::ostringstream os;
    printSummary(os, summary);
    return os.str();
}

CoachSummary::TypeChange change(long cycle, int unum, int type, bool accepted)
{
    CoachSummary::TypeChange c;
    c.cycle = cycle;
    c.unum = unum;
    c.type = type;
    c.accepted = accepted;
    return c;
}

TEST(CoachSummary, AnEmptyRunSaysSoInEveryLine)
{
    CoachSummary s;
    s.team_name = "Home";
    EXPECT_EQ(printed(s),
              "Home coach: summary of the run (last cycle 0)\n"
              "  player types given before kick-off: 0 sent, 0 accepted\n"
              "  substitutions: 0 made, 0 accepted\n"
              "  opponents' types determined: 0\n"
              "  free-form messages: 0 sent, 0 accepted\n"
              "  say items heard: 0\n"
              "  say items refused: 0\n"
              "  cycles missed: 0\n"
              "  logs: none\n");
}

TEST(CoachSummary, PrintsEveryFigureOfARun)
{
    CoachSummary s;
    s.team_name = "Home";
    s.last_cycle = 6000;
    // Each change prints as unum:type, so unum 11 with type 8 gives "11:8". The third entry counts
    // as sent but not as accepted, hence 3 sent, 2 accepted.
    s.types_given = {change(0, 1, 0, true), change(0, 11, 8, true), change(0, 2, 4, false)};
    s.substitutions = {change(5520, 7, 11, true)};
    s.opponent_types = {{11, 10, 9}, {26, 3, 2}};
    s.freeform_sent = 2;
    s.freeform_accepted = 1;
    CoachSummary::SayItems recovery;
    recovery.header = 'r';
    // The index is the uniform number less one: heard[6] = 20 prints as "7:20" and heard[8] = 3 as
    // "9:3", 23 in all.
    recovery.heard[6] = 20;
    recovery.heard[8] = 3;
    CoachSummary::SayItems stamina;
    stamina.header = 's';
    stamina.refused = 913;
    stamina.refused_printed = 3;
    s.say_items = {recovery, stamina};
    s.say_items_unknown = 4;
    s.cycles_missed = 2;
    s.logs = {{"offline client log", "/tmp/Home-coach.ocl"}, {"debug log", "/tmp/Home-coach.log"}};
    EXPECT_EQ(CoachSummary::accepted(s.types_given), 2);
    EXPECT_EQ(s.sayItemsHeard(), 23);
    EXPECT_EQ(s.sayItemsRefused(), 913);
    EXPECT_EQ(printed(s),
              "Home coach: summary of the run (last cycle 6000)\n"
              "  player types given before kick-off: 3 sent, 2 accepted (1:0, 11:8, 2:4 not accepted)\n"
              "  substitutions: 1 made, 1 accepted (cycle 5520 7:11)\n"
              "  opponents' types determined: 2 (cycle 11 10:9, cycle 26 3:2)\n"
              "  free-form messages: 2 sent, 1 accepted\n"
              "  say items heard: 23\n"
              "    r: 23 from 7:20 9:3\n"
              "  say items refused: 913\n"
              "    s: 913 (3 error lines printed)\n"
              "  say items of no known kind (the rest of their message skipped): 4\n"
              "  cycles missed: 2\n"
              "  offline client log: /tmp/Home-coach.ocl\n"
              "  debug log: /tmp/Home-coach.log\n");
}

}  // namespace
}  // namespace tolmo
