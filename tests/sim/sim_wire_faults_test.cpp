// The faults on the wire that a scenario asks for: how they are read, and
// what they do to the datagrams of a step.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sim/sim_peer.h"
#include "tests/support/temp_file.h"
#include "tools/sim_server/scenario.h"
#include "tools/sim_server/wire_faults.h"

namespace tolmo {
namespace sim {
namespace {

// Checks the wire faults from the parts up to the whole: reading a fault's words, shaping a step's
// datagrams, making stray datagrams, placing faults in a scenario's steps, and last a whole game
// over sockets. The first four tests call the code directly. The last starts the simulated server,
// has a small coach answer it wrongly on purpose, and compares the transcript and the printed
// totals with what the coach sent and received.
TEST(WireFault, ReadsEachKindWithItsValue)
{
    struct Row {
        std::vector<std::string> words;
        bool ok;
        // Compared only where ok is true; the refused rows carry DROP and 0 as fillers.
        WireFaultKind kind;
        long value;
    };
    // The refused rows mark the limits: drop takes no value, garbage and pause need exactly one,
    // and garbage starts at 1 while cycle also takes 0. The large cycle does not fit in 32 bits,
    // so a narrower type on the way would show.
    const Row rows[] = {
        {{"drop"}, true, WireFaultKind::DROP, 0},
        {{"duplicate"}, true, WireFaultKind::DUPLICATE, 0},
        {{"reorder"}, true, WireFaultKind::REORDER, 0},
        {{"truncate"}, true, WireFaultKind::TRUNCATE, 0},
        {{"plain"}, true, WireFaultKind::PLAIN, 0},
        {{"oversized"}, true, WireFaultKind::OVERSIZED, 0},
        {{"garbage", "20"}, true, WireFaultKind::GARBAGE, 20},
        {{"compressed_garbage", "1"}, true, WireFaultKind::COMPRESSED_GARBAGE, 1},
        {{"pause", "1500"}, true, WireFaultKind::PAUSE, 1500},
        {{"burst", "1000"}, true, WireFaultKind::BURST, 1000},
        {{"cycle", "0"}, true, WireFaultKind::CYCLE, 0},
        {{"cycle", "1000000000000"}, true, WireFaultKind::CYCLE, 1000000000000L},
        {{"foreign", "3"}, true, WireFaultKind::FOREIGN, 3},
        {{}, false, WireFaultKind::DROP, 0},
        {{"lose"}, false, WireFaultKind::DROP, 0},
        {{"drop", "2"}, false, WireFaultKind::DROP, 0},
        {{"garbage"}, false, WireFaultKind::DROP, 0},
        {{"garbage", "0"}, false, WireFaultKind::DROP, 0},
        {{"burst", "x"}, false, WireFaultKind::DROP, 0},
        {{"cycle", "-1"}, false, WireFaultKind::DROP, 0},
        {{"pause", "1", "2"}, false, WireFaultKind::DROP, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.words.empty() ? std::string("(none)") : row.words[0]);
        WireFault fault;
        std::string error;
        // A wrong verdict ends the test here, before the fields of a fault that was not read are
        // compared.
        ASSERT_EQ(readWireFault(row.words, &fault, &error), row.ok) << error;
        if (row.ok) {
            EXPECT_EQ(fault.kind, row.kind);
            EXPECT_EQ(fault.value, row.value);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(WireFault, ShapesTheDatagramsOfAStep)
{
    // The lengths are 8, 14 and 7, so the odd one shows that a cut rounds down: truncate leaves 4,
    // 7 and 3 characters.
    const std::vector<std::string> step = {"(hear 1)", "(see_global 1)", "(think)"};
    struct Row {
        const char* name;
        // The flags stand in the order drop, duplicate, reorder, truncate. Drop overrides the
        // rest: with all four set nothing arrives. Without it the others combine: the order is
        // reversed, the two copies stay side by side, and both are cut.
        StepShape shape;
        std::vector<std::string> arrive;
    };
    const Row rows[] = {
        {"none", StepShape{}, step},
        {"drop", StepShape{true, true, true, true}, {}},
        {"duplicate", StepShape{false, true, false, false},
         {"(hear 1)", "(hear 1)", "(see_global 1)", "(see_global 1)", "(think)", "(think)"}},
        {"reorder", StepShape{false, false, true, false}, {"(think)", "(see_global 1)", "(hear 1)"}},
        {"truncate", StepShape{false, false, false, true}, {"(hea", "(see_gl", "(th"}},
        {"all but drop", StepShape{false, true, true, true}, {"(th", "(th", "(see_gl", "(see_gl", "(hea", "(hea"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(shapeDatagrams(step, row.shape), row.arrive);
    }
    // A cut never leaves an empty datagram.
    EXPECT_EQ(shapeDatagrams({"("}, StepShape{false, false, false, true}), std::vector<std::string>{"("});
}

TEST(WireFault, StrayDatagramsHaveTheirSizes)
{
    // The fixed seed makes a failure repeatable.
    Rng rng(7);
    for (int i = 0; i < 200; ++i) {
        const std::string g = garbageDatagram(rng);
        ASSERT_GE(g.size(), 1u);
        ASSERT_LE(g.size(), 300u);
    }
    // One byte over the coach's limit, and a size far beyond it. Both entries must be std::size_t,
    // or the braced list has no single type to deduce.
    for (const std::size_t size : {COACH_MAX_DATAGRAM + 1, std::size_t{65000}}) {
        const std::string text = longText(rng, size);
        EXPECT_EQ(text.size(), size);
        EXPECT_EQ(text[0], '(');
        EXPECT_EQ(text.find('\0'), std::string::npos);
    }
}

TEST(WireFault, ScenarioPlacesAFaultInTheStepOfItsCycle)
{
    test::TempDir dir;
    const std::string path = dir.write("faults.scenario",
                                       "before_kickoff_steps 0\n"
                                       "at 2 fault garbage 5\n"
                                       "at 2 fault drop\n"
                                       "at 3 fault cycle 1\n"
                                       "end 4\n");
    Scenario scenario;
    ASSERT_TRUE(scenario.load(path));
    const std::vector<ScenarioStep> steps = scenario.buildSteps();
    // With no steps before kickoff, cycles 0 to 4 give five steps, so a step's index is its cycle
    // here.
    ASSERT_EQ(steps.size(), 5u);
    ASSERT_EQ(steps[2].events.size(), 2u);
    // A step holds indices into scenario.events(), not the events themselves; those of one cycle
    // keep the order of the file.
    const ScenarioEvent& garbage = scenario.events()[steps[2].events[0]];
    EXPECT_EQ(garbage.kind, ScenarioEvent::Kind::FAULT);
    EXPECT_EQ(garbage.fault.kind, WireFaultKind::GARBAGE);
    EXPECT_EQ(garbage.fault.value, 5);
    EXPECT_EQ(scenario.events()[steps[2].events[1]].fault.kind, WireFaultKind::DROP);
    ASSERT_EQ(steps[3].events.size(), 1u);
    EXPECT_EQ(scenario.events()[steps[3].events[0]].fault.value, 1);

    // The faulty line comes first in the file, hence the ":1:" in the expected message.
    const std::string bad = dir.write("bad.scenario", "at 2 fault garbage\nend 4\n");
    Scenario refused;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(refused.load(bad));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "***ERROR*** sim_server: " + bad
                  + ":1: expected \"at CYCLE fault KIND [VALUE]\"; fault garbage needs one value from 1 to 10000\n");
}

// What a coach sends amiss is in the transcript: a datagram that is not one
// text ended by its only NUL (tag b, all its bytes), and anything sent to
// the foreign addresses (tag f). The server counts the (think) it delivered
// and the (done) that answered them.
TEST(WireFault, TranscriptShowsWhatTheCoachSentAmiss)
{
    using sim_test::Datagram;
    sim_test::ScratchDir dir;
    sim_test::SimProcess sim(dir);
    // Cycle 2 loses its (think), so the coach cannot answer that step.
    const int port = sim_test::startSim(
        sim, dir, "before_kickoff_steps 0\nat 1 fault foreign 1\nat 2 fault drop\nend 4\n",
        {"--think-timeout-ms", "200"});
    ASSERT_NE(port, 0);
    sim_test::TinyCoach coach;
    const int game_port = sim_test::connectCoach(coach, port);
    ASSERT_NE(game_port, 0);

    // The first answer lacks its NUL, the second has bytes after it. The length 11 (6 + 1 + 4) is
    // needed because a string built from the literal alone would end at the NUL.
    const std::string answers[] = {std::string("(done)"), std::string("(look)\0junk", 11)};
    int thinks = 0;
    int foreign = 0;
    Datagram d;
    while (coach.receive(&d, 1000)) {
        if (d.from_port != game_port) {
            // The first comes from the foreign socket on 127.0.0.1.
            if (foreign++ == 0) {
                coach.send("(done)", d.from_port);
            }
        } else if (d.text == "(think)") {
            // The raw answers go out in cycles 0 and 1. As cycle 2 is dropped, the third (think)
            // seen is cycle 3's and the fourth, answered with (bye), is cycle 4's.
            if (thinks < 2) {
                coach.sendRaw(answers[thinks], game_port);
            } else {
                coach.send(thinks == 3 ? "(bye)" : "(done)", game_port);
            }
            ++thinks;
        }
    }
    EXPECT_EQ(foreign, 8);  // four messages from each of two addresses
    EXPECT_EQ(thinks, 4);   // of five steps, one was lost
    EXPECT_EQ(sim.waitExit(5000), 0) << sim.stderrText();

    // Read only after the server's exit, when it can write no more lines.
    const std::vector<std::string> lines = test::readLines(dir.file("transcript.txt"));
    // A malformed datagram leaves two lines: tag p with the text up to the NUL, and tag b with all
    // the bytes, the NUL written as \x00.
    for (const char* line : {"0 p (done)", "0 b (done)", "1 p (look)", "1 b (look)\\x00junk", "1 f (done)"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end());
    }
    // The cycles have one digit here, so the tag is the third character. Two such lines mean that
    // the later, well-formed answers got no tag b.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l[2] == 'b'; }), 2);
    // The two are cycle 0's, counted despite its missing NUL, and cycle 3's. (look), (bye) and the
    // (done) sent to the foreign address do not count.
    EXPECT_NE(sim.stdoutText().find("sim_server: 4 (think) delivered, 2 answered with (done)"), std::string::npos)
        << sim.stdoutText();
}

}  // namespace
}  // namespace sim
}  // namespace tolmo
