/*
 * Exercises the debug logger from the outside: a test opens a temporary file, enables some level
 * bits, adds records and compares the whole file with the expected text. The fixture holds the
 * file, the time that stamps the lines and the logger under test. A record is written only if a
 * file is open, a time pointer is set and its level shares a bit with the enabled ones. Accepted
 * records wait in memory until a flush, a close, the destructor or a long run of text writes them,
 * so most tests call flush before they read the file.
 */
#include "tolmo/common/logger.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tests/support/temp_file.h"
#include "tolmo/common/game_time.h"
#include "tolmo/geometry/sector_2d.h"

namespace tolmo {
namespace {

using test::TempFile;


class LoggerTest : public testing::Test {
protected:
    void SetUp() override { M_logger.clear(); }

    // Opens the temp file, enables the given bits and stamps lines with
    // M_time.
    void openWith(int levels)
    {
        M_logger.open(M_file.path());
        // A failed ASSERT returns only from this helper, not from the test that called it. The
        // test then goes on with no level enabled, so its later content checks fail as well.
        ASSERT_TRUE(M_logger.isOpen());
        M_logger.setLogFlag(&M_time, levels, true);
    }

    // Members are destroyed in reverse order. The logger flushes in its destructor, so it is
    // declared last and goes before the time it points to.
    TempFile M_file{"logger_test"};
    GameTime M_time{ 10, 0 };
    Logger M_logger;
};

TEST_F(LoggerTest, WritesNothingWithoutFile)
{
    // All bits and a valid time are set, so the absent file is the one reason left for dropping
    // the records.
    M_logger.setLogFlag(&M_time, -1, true);
    M_logger.addText(Logger::SENSOR, "lost");
    M_logger.addCircle(Logger::SENSOR, 1.0, 2.0, 3.0, "red", true);
    M_logger.addMessage(Logger::SENSOR, 1.0, 2.0, "lost", 1, 2, 3);

    // Opening afterwards shows that the earlier records were discarded, not held back: had they
    // been kept in memory, this flush would write them.
    M_logger.open(M_file.path());
    ASSERT_TRUE(M_logger.isOpen());
    M_logger.flush();
    EXPECT_EQ("", M_file.content());
}

TEST_F(LoggerTest, WritesNothingWithoutTimePointer)
{
    M_logger.open(M_file.path());
    ASSERT_TRUE(M_logger.isOpen());
    // Before any setLogFlag: no levels and no time.
    M_logger.addText(-1, "lost");

    M_logger.setLogFlag(nullptr, Logger::SENSOR, true);
    // The bit is stored even though the time is null, so it is the null time alone that stops the
    // calls below.
    EXPECT_EQ(Logger::SENSOR, M_logger.flags());
    M_logger.addText(Logger::SENSOR, "lost");
    M_logger.addText(-1, "lost");
    M_logger.addPoint(Logger::SENSOR, 1.0, 2.0);
    M_logger.flush();
    EXPECT_EQ("", M_file.content());
}

TEST_F(LoggerTest, WritesOnlyLevelsSharingAnEnabledBit)
{
    openWith(Logger::SENSOR);
    M_logger.addText(Logger::WORLD, "world");
    M_logger.addText(Logger::SENSOR, "sensor");
    // -1 has every bit set and so matches whichever bit is enabled, while 0 shares a bit with
    // nothing and is dropped.
    M_logger.addText(-1, "any");
    M_logger.addText(0, "none");
    M_logger.addText(Logger::WORLD | Logger::SENSOR, "both");
    M_logger.addPoint(Logger::WORLD, 1.0, 2.0);
    M_logger.flush();
    // The level is printed as the caller passed it, not reduced to the enabled bits: WORLD |
    // SENSOR is 4 | 2, so the line shows 6 although only 2 is enabled.
    EXPECT_EQ("10 2 M sensor\n10 -1 M any\n10 6 M both\n", M_file.content());
}

TEST_F(LoggerTest, AnyLevelNeedsSomeEnabledBit)
{
    // With no bit enabled even -1 finds nothing to share, as -1 & 0 is 0.
    openWith(0);
    M_logger.addText(-1, "any");
    M_logger.flush();
    EXPECT_EQ("", M_file.content());
}

TEST_F(LoggerTest, SetLogFlagSetsAndClearsBits)
{
    M_logger.setLogFlag(&M_time, Logger::SENSOR | Logger::WORLD | Logger::ACTION_CHAIN, true);
    // SENSOR is 2, WORLD is 4 and ACTION_CHAIN is 1 << 20, or 0x100000, which add up to 0x100006.
    // Clearing SENSOR takes away the 2 and leaves the other bits alone.
    EXPECT_EQ(0x100006, M_logger.flags());
    M_logger.setLogFlag(&M_time, Logger::SENSOR, false);
    EXPECT_EQ(0x100004, M_logger.flags());
}

TEST_F(LoggerTest, LevelBitsFollowTheDebugOptions)
{
    // The order of this table is the check: the entry at index i must be 1 << i, from SYSTEM at 1
    // to ACTION_CHAIN at 1 << 20. A new level needs both an entry here and a higher loop bound
    // below.
    const int bits[] = {
        Logger::SYSTEM, Logger::SENSOR, Logger::WORLD, Logger::ACTION, Logger::INTERCEPT,
        Logger::KICK, Logger::HOLD, Logger::DRIBBLE, Logger::PASS, Logger::CROSS,
        Logger::SHOOT, Logger::CLEAR, Logger::BLOCK, Logger::MARK, Logger::POSITIONING,
        Logger::ROLE, Logger::PLAN, Logger::TEAM, Logger::COMMUNICATION, Logger::ANALYZER,
        Logger::ACTION_CHAIN,
    };
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(1 << i, bits[i]) << i;
    }
}

TEST_F(LoggerTest, TextLineShowsCycleLevelAndText)
{
    M_time.assign(35, 7);  // the stopped count is not shown
    // The logger is given the address of M_time, so assigning a new cycle later changes the stamp
    // without another setLogFlag.
    openWith(Logger::SENSOR);
    M_logger.addText(Logger::SENSOR, "hello");
    M_logger.addText(Logger::SENSOR, "x=%d s=%s f=%.2f", 5, "ab", 1.5);
    M_time.assign(36, 0);  // read at every call
    M_logger.addText(Logger::SENSOR, "later");
    M_logger.flush();
    EXPECT_EQ("35 2 M hello\n35 2 M x=5 s=ab f=1.50\n36 2 M later\n", M_file.content());
}

TEST_F(LoggerTest, LongTextIsCutTo2047Characters)
{
    openWith(Logger::SYSTEM);
    const std::string text(3000, 'x');
    M_logger.addText(Logger::SYSTEM, "%s", text.c_str());
    // Exactly 2047 characters is the longest text that passes whole. The cut applies to the text
    // alone, so the prefix and the newline are still complete in both lines.
    M_logger.addText(Logger::SYSTEM, "%s", std::string(2047, 'y').c_str());
    M_logger.flush();
    EXPECT_EQ("10 1 M " + std::string(2047, 'x') + "\n"
              + "10 1 M " + std::string(2047, 'y') + "\n",
              M_file.content());
}

TEST_F(LoggerTest, TextPastFlushThresholdIsWrittenAtOnce)
{
    openWith(Logger::SYSTEM);
    const std::string text(1000, 'z');
    const std::string line = "10 1 M " + text + "\n";  // 1008 characters
    ASSERT_EQ(1008u, line.size());

    // 24 lines make 24192 characters, still within 24576: kept in memory.
    for (int i = 0; i < 24; ++i) {
        M_logger.addText(Logger::SYSTEM, "%s", text.c_str());
    }
    // Reading the file without a flush shows what the logger has written by itself so far.
    EXPECT_EQ("", M_file.content());

    // The 25th takes the output past 24576 and is written before returning.
    M_logger.addText(Logger::SYSTEM, "%s", text.c_str());
    std::string expected;
    for (int i = 0; i < 25; ++i) expected += line;
    EXPECT_EQ(expected, M_file.content());

    // The output was emptied: a flush adds only what came after.
    M_logger.addText(Logger::SYSTEM, "tail");
    M_logger.flush();
    EXPECT_EQ(expected + "10 1 M tail\n", M_file.content());
}

TEST_F(LoggerTest, DrawingRecordsNeverFlushByThemselves)
{
    openWith(Logger::SYSTEM);
    std::string expected;
    for (int i = 0; i < 1000; ++i) {  // about 38000 characters
        M_logger.addCircle(Logger::SYSTEM, 1.0, 2.0, 3.0, "red");
        expected += "10 1 c 1.0000 2.0000 3.0000 red\n";
    }
    // Makes sure the pending records really exceed the size at which addText would write,
    // otherwise the empty file below would prove nothing.
    ASSERT_GT(expected.size(), 24576u);
    EXPECT_EQ("", M_file.content());
    M_logger.flush();
    EXPECT_EQ(expected, M_file.content());
}

TEST_F(LoggerTest, ClearDropsPendingOutput)
{
    openWith(Logger::SYSTEM);
    M_logger.addText(Logger::SYSTEM, "dropped");
    M_logger.clear();
    M_logger.flush();
    EXPECT_EQ("", M_file.content());

    // clear drops only the pending text. The file stays open and the level and time stay set, so
    // logging goes on without another openWith.
    M_logger.addText(Logger::SYSTEM, "kept");
    M_logger.flush();
    M_logger.flush();  // nothing twice
    EXPECT_EQ("10 1 M kept\n", M_file.content());
}

// Pending output belongs to the logger it was given to: another logger's
// flush does not write it, and another's clear (a test's, say) does not
// drop what the global logger holds.
TEST_F(LoggerTest, EachLoggerKeepsItsOwnOutput)
{
    openWith(Logger::SYSTEM);
    TempFile other_file;
    Logger other;
    other.open(other_file.path());
    other.setLogFlag(&M_time, Logger::SYSTEM, true);

    M_logger.addText(Logger::SYSTEM, "mine");
    other.addText(Logger::SYSTEM, "theirs");
    other.flush();
    EXPECT_EQ("10 1 M theirs\n", other_file.content());

    other.addText(Logger::SYSTEM, "dropped");
    other.clear();
    // The clear on the other logger came after "mine" was added here, so this flush would write
    // nothing if the two shared their pending text.
    M_logger.flush();
    EXPECT_EQ("10 1 M mine\n", M_file.content());

    TempFile global_file;
    dlog.open(global_file.path());
    dlog.setLogFlag(&M_time, Logger::SYSTEM, true);
    dlog.addText(Logger::SYSTEM, "global");
    M_logger.clear();
    dlog.flush();
    dlog.close();
    // dlog is global and outlives this fixture. Its level and its pointer to M_time are reset
    // here, because the pointer would dangle once the test object is destroyed.
    dlog.setLogFlag(nullptr, Logger::SYSTEM, false);
    EXPECT_EQ("10 1 M global\n", global_file.content());
}

TEST_F(LoggerTest, CloseAndDestructionFlush)
{
    openWith(Logger::SYSTEM);
    M_logger.addText(Logger::SYSTEM, "closing");
    // No flush comes before this call, so the line can reach the file only through close itself.
    M_logger.close();
    EXPECT_FALSE(M_logger.isOpen());
    EXPECT_EQ("10 1 M closing\n", M_file.content());

    TempFile other;
    {
        // The inner block ends the logger's life before the file is read, which leaves the
        // destructor as the only thing that could have written the line.
        Logger scoped;
        scoped.open(other.path());
        scoped.setLogFlag(&M_time, Logger::SYSTEM, true);
        scoped.addText(Logger::SYSTEM, "destroyed");
    }
    EXPECT_EQ("10 1 M destroyed\n", other.content());
}

TEST_F(LoggerTest, OpenTruncates)
{
    {
        // The block closes the stream, so the old content is in the file before the logger opens
        // it.
        std::ofstream out(M_file.path());
        out << "old content\n";
    }
    openWith(Logger::SYSTEM);
    M_logger.addText(Logger::SYSTEM, "new");
    M_logger.flush();
    EXPECT_EQ("10 1 M new\n", M_file.content());
}

TEST_F(LoggerTest, OpenFailureLeavesNoFile)
{
    M_logger.open("/nonexistent-dir/tolmo/x.log");
    EXPECT_FALSE(M_logger.isOpen());
    // Every level is enabled after the failed open, so the calls below get as far as the missing
    // file. They carry no expectation of their own: it is enough that they return.
    M_logger.setLogFlag(&M_time, -1, true);
    M_logger.addText(Logger::SYSTEM, "lost");
    M_logger.flush();
}

// One row of the format table: a label for failure messages, a call that adds a single record, and
// the exact line it must produce, newline included.
struct RecordRow {
    const char* name;
    std::function<void(Logger&)> draw;
    const char* line;
};

TEST_F(LoggerTest, RecordFormats)
{
    const int L = Logger::SYSTEM;
    // Running from 170 to -170 degrees crosses the half turn. The record holds the start angle and
    // the span, so this sector must come out as 170 and 20, not as its two angles.
    const Sector2D sector(Vector2D(1.0, 2.0), 0.5, 3.0, AngleDeg(170.0), AngleDeg(-170.0));
    // For circles, triangles, rectangles and sectors a lower-case letter means outline and an
    // upper-case one filled. RGB colours become two hex digits per part, so 0, 16, 255 gives
    // #0010ff. A shape without a colour keeps the space before the newline, whereas a message
    // without one omits the whole "(c ...)" part. Angles are written normalized, so an arc
    // starting at 190 shows -170.
    const RecordRow rows[] = {
        { "point name", [&](Logger& g) { g.addPoint(L, 1.0, -2.5, "red"); },
          "10 1 p 1.0000 -2.5000 red\n" },
        { "point null", [&](Logger& g) { g.addPoint(L, 1.0, -2.5); },
          "10 1 p 1.0000 -2.5000 \n" },
        { "point rgb", [&](Logger& g) { g.addPoint(L, 1.0, -2.5, 255, 0, 128); },
          "10 1 p 1.0000 -2.5000 #ff0080\n" },
        { "line name", [&](Logger& g) { g.addLine(L, 1.0, 2.0, 3.0, 4.0, "blue"); },
          "10 1 l 1.0000 2.0000 3.0000 4.0000 blue\n" },
        { "line null", [&](Logger& g) { g.addLine(L, 1.0, 2.0, 3.0, 4.0, nullptr); },
          "10 1 l 1.0000 2.0000 3.0000 4.0000 \n" },
        { "line rgb", [&](Logger& g) { g.addLine(L, 1.0, 2.0, 3.0, 4.0, 0, 16, 255); },
          "10 1 l 1.0000 2.0000 3.0000 4.0000 #0010ff\n" },
        { "arc name", [&](Logger& g) { g.addArc(L, 1.0, 2.0, 3.0, AngleDeg(190.0), 45.5, "red"); },
          "10 1 a 1.0000 2.0000 3.0000 -170.0000 45.5000 red\n" },
        { "arc rgb", [&](Logger& g) { g.addArc(L, 1.0, 2.0, 3.0, AngleDeg(90.0), 45.5, 1, 2, 3); },
          "10 1 a 1.0000 2.0000 3.0000 90.0000 45.5000 #010203\n" },
        { "circle filled rgb", [&](Logger& g) { g.addCircle(L, 1.0, 2.0, 3.0, 255, 0, 128, true); },
          "10 1 C 1.0000 2.0000 3.0000 #ff0080\n" },
        { "circle outline rgb", [&](Logger& g) { g.addCircle(L, 1.0, 2.0, 3.0, 255, 0, 128); },
          "10 1 c 1.0000 2.0000 3.0000 #ff0080\n" },
        { "circle filled name", [&](Logger& g) { g.addCircle(L, 1.0, 2.0, 3.0, "red", true); },
          "10 1 C 1.0000 2.0000 3.0000 red\n" },
        { "circle outline null", [&](Logger& g) { g.addCircle(L, 1.0, 2.0, 3.0); },
          "10 1 c 1.0000 2.0000 3.0000 \n" },
        { "triangle filled name",
          [&](Logger& g) { g.addTriangle(L, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, "green", true); },
          "10 1 T 1.0000 2.0000 3.0000 4.0000 5.0000 6.0000 green\n" },
        { "triangle outline rgb",
          [&](Logger& g) { g.addTriangle(L, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 10, 11, 12); },
          "10 1 t 1.0000 2.0000 3.0000 4.0000 5.0000 6.0000 #0a0b0c\n" },
        { "rect outline name", [&](Logger& g) { g.addRect(L, -52.5, -34.0, 105.0, 68.0, "white"); },
          "10 1 r -52.5000 -34.0000 105.0000 68.0000 white\n" },
        { "rect filled rgb", [&](Logger& g) { g.addRect(L, -52.5, -34.0, 105.0, 68.0, 0, 0, 0, true); },
          "10 1 R -52.5000 -34.0000 105.0000 68.0000 #000000\n" },
        { "sector filled name",
          [&](Logger& g) { g.addSector(L, 1.0, 2.0, 0.5, 3.0, AngleDeg(-30.0), 60.0, "red", true); },
          "10 1 S 1.0000 2.0000 0.5000 3.0000 -30.0000 60.0000 red\n" },
        { "sector outline rgb",
          [&](Logger& g) { g.addSector(L, 1.0, 2.0, 0.5, 3.0, AngleDeg(-30.0), 60.0, 255, 255, 255); },
          "10 1 s 1.0000 2.0000 0.5000 3.0000 -30.0000 60.0000 #ffffff\n" },
        { "sector shape name", [&](Logger& g) { g.addSector(L, sector, "red", true); },
          "10 1 S 1.0000 2.0000 0.5000 3.0000 170.0000 20.0000 red\n" },
        { "sector shape rgb", [&](Logger& g) { g.addSector(L, sector, 255, 0, 128); },
          "10 1 s 1.0000 2.0000 0.5000 3.0000 170.0000 20.0000 #ff0080\n" },
        { "message name", [&](Logger& g) { g.addMessage(L, 1.0, 2.0, "hi there", "red"); },
          "10 1 m 1.0000 2.0000 (c red) hi there\n" },
        { "message null", [&](Logger& g) { g.addMessage(L, 1.0, 2.0, "hi there"); },
          "10 1 m 1.0000 2.0000 hi there\n" },
        { "message rgb", [&](Logger& g) { g.addMessage(L, 1.0, 2.0, "hi there", 255, 0, 128); },
          "10 1 m 1.0000 2.0000 (c #ff0080) hi there\n" },
    };
    for (const RecordRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Opening again truncates the file, so each row is compared with its own record and not
        // with those of the rows before it.
        openWith(Logger::SYSTEM);
        row.draw(M_logger);
        M_logger.flush();
        EXPECT_EQ(row.line, M_file.content());
    }
}

TEST_F(LoggerTest, DrawingRecordsPassTheGate)
{
    openWith(Logger::SENSOR);
    const Sector2D sector;
    // Records of each shape are sent at a level that is not enabled. A shape that skipped the
    // level check would add its line to the file and break the comparison at the end.
    M_logger.addPoint(Logger::WORLD, 1.0, 2.0, "red");
    M_logger.addLine(Logger::WORLD, 1.0, 2.0, 3.0, 4.0, 1, 2, 3);
    M_logger.addArc(Logger::WORLD, 1.0, 2.0, 3.0, AngleDeg(0.0), 10.0);
    M_logger.addCircle(Logger::WORLD, 1.0, 2.0, 3.0);
    M_logger.addTriangle(Logger::WORLD, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
    M_logger.addRect(Logger::WORLD, 1.0, 2.0, 3.0, 4.0);
    M_logger.addSector(Logger::WORLD, sector);
    M_logger.addSector(Logger::WORLD, sector, 1, 2, 3);
    M_logger.addMessage(Logger::WORLD, 1.0, 2.0, "m");
    // This is the one record that may pass, which also shows that the file and the time were set
    // up properly.
    M_logger.addMessage(-1, 1.0, 2.0, "any");
    M_logger.flush();
    EXPECT_EQ("10 -1 m 1.0000 2.0000 any\n", M_file.content());
}

// The span is right minus left, with 360 added when the result is not positive: 170 to -170 gives
// -340 + 360 = 20, and 90 to 0 gives 270. Equal angles mean a full circle of 360, not an empty
// sector. The function is called without a logger object, so the fixture is not needed.
TEST(LoggerSector, SpanRunsFromLeftToRightAngle)
{
    const struct {
        double left;
        double right;
        double span;
    } rows[] = {
        { 170.0, -170.0, 20.0 },
        { -170.0, 170.0, 340.0 },
        { 0.0, 90.0, 90.0 },
        { 90.0, 0.0, 270.0 },
        { -90.0, 90.0, 180.0 },
        { 30.0, 30.0, 360.0 },
        { -10.0, 10.0, 20.0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.left << " -> " << row.right);
        const Sector2D sector(Vector2D(), 0.0, 1.0, AngleDeg(row.left), AngleDeg(row.right));
        EXPECT_DOUBLE_EQ(row.span, Logger::sectorSpan(sector));
    }
}

}  // namespace
}  // namespace tolmo
