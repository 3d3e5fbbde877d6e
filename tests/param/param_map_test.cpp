/*
 * Checks registration, lookup, conversion and printing of command parameters. Entries are added
 * through chained registrar calls, found again by long or short name, and given text through
 * analyze, which writes to the bound variable or refuses and leaves it alone. Refusals are seen
 * through captured stderr, with patterns where a message contains a source line number. The
 * printing tests build the expected layout from measured head widths, so a change in column rules
 * has to be carried through their arithmetic.
 */
#include "tolmo/param/param_map.h"

#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tolmo {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The refused text follows in brackets after two spaces, even when it is empty, which then gives
// "[]".
const char* const CAST_ERROR =
    "bad lexical cast: source type value could not be interpreted as target";

// Returns the whole help text as one string, so that blanks and line ends can be compared exactly.
std::string helpOf(const ParamMap& map, bool with_default)
{
    std::ostringstream os;
    map.printHelp(os, with_default);
    return os.str();
}

std::string spaces(std::size_t n)
{
    return std::string(n, ' ');
}

// ---------------------------------------------------------------- registration

TEST(ParamMap, RegistersEntriesInOrderAndFindsThemByName)
{
    int port = 0;
    std::string host;
    bool flag = false;
    ParamMap map("Group");
    // The type of the third argument selects the entry: a plain pointer gives one that takes a
    // value, and BoolSwitch gives one that can stand alone. The description may be left out.
    map.registrar()("port", "p", &port, "port help")("host", "", &host)("flag", "f", BoolSwitch(&flag));

    ASSERT_EQ(map.parameters().size(), 3u);
    EXPECT_EQ(map.parameters()[0]->longName(), "port");
    EXPECT_EQ(map.parameters()[1]->longName(), "host");
    EXPECT_EQ(map.parameters()[2]->longName(), "flag");
    EXPECT_EQ(map.parameters()[0]->description(), "port help");

    // Lookup returns the same shared entry that the list holds, so both ways lead to one target.
    EXPECT_EQ(map.findLongName("port"), map.parameters()[0]);
    EXPECT_EQ(map.findShortName("p"), map.parameters()[0]);
    EXPECT_EQ(map.findShortName("f"), map.parameters()[2]);
    EXPECT_TRUE(map.parameters()[2]->isSwitch());
    EXPECT_FALSE(map.parameters()[0]->isSwitch());
    // The two kinds of name are not mixed up in lookup, and an empty short name finds nothing
    // although "host" was registered with one.
    EXPECT_EQ(map.findLongName("p"), nullptr);
    EXPECT_EQ(map.findShortName("port"), nullptr);
    EXPECT_EQ(map.findShortName(""), nullptr);
    EXPECT_EQ(map.findLongName("missing"), nullptr);
}

TEST(ParamMap, RefusesNullTarget)
{
    ParamMap map;
    CaptureStderr();
    // The cast gives the null a type, which the registrar needs to choose the kind of entry. The
    // chain carries on after a refusal, so all three messages appear from one statement.
    map.registrar()("port", "p", static_cast<int*>(nullptr))
        ("flag", "", BoolSwitch(nullptr))
        ("neg", "", NegateBool(nullptr));
    EXPECT_EQ(GetCapturedStderr(),
              "***ERROR*** detected null pointer for the option port\n"
              "***ERROR*** detected null pointer for the option flag\n"
              "***ERROR*** detected null pointer for the option neg\n");
    EXPECT_TRUE(map.parameters().empty());
}

TEST(ParamMap, RefusesNullEntryAndEmptyNameWithLocation)
{
    int value = 0;
    ParamMap map;
    CaptureStderr();
    map.add(nullptr);
    std::string err = GetCapturedStderr();
    // The digits are matched by a pattern because the message contains the source line that
    // printed it, which shifts with edits to that source.
    EXPECT_TRUE(std::regex_match(
        err, std::regex("param_map\\.cpp:[0-9]+: \\*\\*\\*ERROR\\*\\*\\* ParamMap::add\\(\\)\\. "
                        "detected null ParamPtr\\.\n")))
        << err;

    CaptureStderr();
    map.registrar()("", "e", &value);
    err = GetCapturedStderr();
    EXPECT_TRUE(std::regex_match(
        err, std::regex("param_map\\.cpp:[0-9]+: \\*\\*\\*ERROR\\*\\*\\* ParamMap::add\\(\\)\\. "
                        "Empty parameter name! parameter was not registered\\.\n")))
        << err;
    EXPECT_TRUE(map.parameters().empty());
    // The short name must not survive the refusal, or it would lead to an entry that is not in the
    // list.
    EXPECT_EQ(map.findShortName("e"), nullptr);
}

TEST(ParamMap, RefusesIllegalNames)
{
    struct Row {
        const char* long_name;
        const char* short_name;
        const char* message;
    };
    // Either name can cause the refusal, and the message for '=' shows both without telling which
    // one it was.
    const Row rows[] = {
        {"a=b", "x", " ***ERROR***  the option name [a=b] or [x] contains an illegal character '='.\n"},
        {"ab", "=", " ***ERROR***  the option name [ab] or [=] contains an illegal character '='.\n"},
        {"-", "", " ***ERROR***  '-' cannot be used as the option name.\n"},
        {"ab", "-", " ***ERROR***  '-' cannot be used as the option name.\n"},
        // '=' is checked before '-'.
        {"-", "=", " ***ERROR***  the option name [-] or [=] contains an illegal character '='.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.long_name) + " / " + row.short_name);
        int value = 0;
        // A new map for each row keeps the result independent of the rows before it; "ab", for
        // instance, occurs twice.
        ParamMap map;
        CaptureStderr();
        map.registrar()(row.long_name, row.short_name, &value);
        EXPECT_EQ(GetCapturedStderr(), row.message);
        EXPECT_TRUE(map.parameters().empty());
        EXPECT_EQ(map.findLongName(row.long_name), nullptr);
    }
}

TEST(ParamMap, RefusesDuplicateNamesAndKeepsFirstEntry)
{
    int first = 0;
    int second = 0;
    ParamMap map;
    map.registrar()("port", "p", &first);

    CaptureStderr();
    // The first call clashes on the long name and the second on the short name; one clash is
    // enough to refuse the entry.
    map.registrar()("port", "q", &second)("other", "p", &second);
    EXPECT_EQ(GetCapturedStderr(),
              " ***ERROR***  the option name [port] or [q] has already been registered.\n"
              " ***ERROR***  the option name [other] or [p] has already been registered.\n");

    ASSERT_EQ(map.parameters().size(), 1u);
    // The names "q" and "other" were free, but a refused entry must not claim the half that did
    // not clash.
    EXPECT_EQ(map.findShortName("q"), nullptr);
    EXPECT_EQ(map.findLongName("other"), nullptr);
    // Writing through the entry proves that it still points to the first variable and was not
    // bound anew to the second.
    ASSERT_TRUE(map.findLongName("port")->analyze("7"));
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 0);
}

TEST(ParamMap, ShortAndLongNamesLiveInSeparateSpaces)
{
    int a = 0;
    int b = 0;
    int c = 0;
    ParamMap map;
    CaptureStderr();
    // Empty short names may repeat; a short name may equal another's long name.
    map.registrar()("a", "", &a)("b", "", &b)("c", "a", &c);
    EXPECT_EQ(GetCapturedStderr(), "");
    ASSERT_EQ(map.parameters().size(), 3u);
    EXPECT_EQ(map.findLongName("a")->longName(), "a");
    EXPECT_EQ(map.findShortName("a")->longName(), "c");
}


TEST(ParamMap, SuggestsTheNameThatAMisspellingMeant)
{
    int n = 0;
    ParamMap map;
    map.registrar()("team_name", "t", &n)("port", "p", &n)("host", "h", &n)("coach-config", "", &n)
        ("server_wait_seconds", "", &n);
    // Declared outside the table because the row stores only a pointer to its characters, which
    // must stay valid during the loop.
    const std::string too_long(100, 'p');
    struct Row {
        const char* given;
        const char* suggested;
    };
    // Case and the choice between '-' and '_' do not prevent a match. The tolerance depends on
    // length: two swapped letters are accepted in "team_nmae" but not in the four-letter "prot".
    // The word "post" is one letter away from both "port" and "host", and the expected answer is
    // the one registered first.
    const Row rows[] = {
        {"teamname", "team_name"},           {"Team-Name", "team_name"},
        {"tem_name", "team_name"},           {"team_nmae", "team_name"},
        {"coach_config", "coach-config"},    {"server_wait_second", "server_wait_seconds"},
        {"prot", ""},                        {"post", "port"},
        {"p", ""},                           {"x", ""},
        {"teamnameandmore", ""},             {"", ""},
        {too_long.c_str(), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.given);
        EXPECT_EQ(map.suggestLongName(row.given), row.suggested);
    }
}
// ---------------------------------------------------------------- conversion

TEST(ParamGeneric, IntTakesOnlyWholeNumbers)
{
    struct Row {
        const char* text;
        bool ok;
        int expected;
    };
    // The entire text has to be the number, so blanks on either side, trailing letters, fractions
    // and exponents are refused. A plus sign is allowed. 99999999999 does not fit into an int and
    // is refused, not cut down to the largest value.
    const Row rows[] = {
        {"12", true, 12},          {"-5", true, -5},      {"+3", true, 3},
        {"2147483647", true, 2147483647},
        {" 12", false, 0},         {"12 ", false, 0},     {"12a", false, 0},
        {"", false, 0},            {"1.5", false, 0},     {"1e3", false, 0},
        {"0x10", false, 0},        {"-", false, 0},       {"99999999999", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // No row expects 42, so a target that was touched by a refused text, or missed by an
        // accepted one, is noticed.
        int value = 42;
        ParamGeneric<int> param("n", "", &value, "");
        CaptureStderr();
        EXPECT_EQ(param.analyze(row.text), row.ok);
        const std::string err = GetCapturedStderr();
        if (row.ok) {
            EXPECT_EQ(value, row.expected);
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(value, 42);
            EXPECT_EQ(err, std::string(CAST_ERROR) + "  [" + row.text + "]\n");
        }
    }
}

TEST(ParamGeneric, DoubleTakesOnlyWholeNumbers)
{
    struct Row {
        const char* text;
        bool ok;
        double expected;
    };
    // As with int, nothing may stand before or after the number, but fractions and exponents are
    // accepted. 1e400 is beyond the range of a double and is refused, so it does not end up as
    // infinity.
    const Row rows[] = {
        {"1e-3", true, 0.001}, {"-2.5", true, -2.5}, {".5", true, 0.5}, {"14", true, 14.0},
        {" 1", false, 0.0},    {"1 ", false, 0.0},   {"1.5x", false, 0.0},
        {"", false, 0.0},      {"1e400", false, 0.0}, {"abc", false, 0.0},
        // Not finite: no value a parameter can hold.
        {"inf", false, 0.0},   {"-inf", false, 0.0},  {"INF", false, 0.0},
        {"infinity", false, 0.0}, {"nan", false, 0.0}, {"-nan", false, 0.0},
        {"NaN", false, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        double value = 7.25;
        ParamGeneric<double> param("d", "", &value, "");
        CaptureStderr();
        EXPECT_EQ(param.analyze(row.text), row.ok);
        const std::string err = GetCapturedStderr();
        if (row.ok) {
            EXPECT_DOUBLE_EQ(value, row.expected);
            EXPECT_EQ(err, "");
        } else {
            // An exact comparison is fine here, as 7.25 has an exact binary form and must not have
            // been written to.
            EXPECT_EQ(value, 7.25);
            EXPECT_EQ(err, std::string(CAST_ERROR) + "  [" + row.text + "]\n");
        }
    }
}

TEST(ParamGeneric, TextIsStoredAsGiven)
{
    std::string value = "old";
    ParamGeneric<std::string> param("s", "", &value, "");
    // Unlike the numeric entries, a string keeps its blanks, and the empty text below is a value
    // like any other and replaces the old one.
    EXPECT_TRUE(param.analyze("  two words  "));
    EXPECT_EQ(value, "  two words  ");
    EXPECT_TRUE(param.analyze(""));
    EXPECT_EQ(value, "");
}

TEST(ParamGeneric, BoolReadsItsFormsExactly)
{
    struct Row {
        const char* text;
        bool ok;
        bool expected;
    };
    // Matching is case-sensitive and takes no abbreviations, so "True" and "y" are refused. The
    // last field has no meaning as a result in refused rows; there it only helps to choose the
    // starting value.
    const Row rows[] = {
        {"true", true, true},   {"on", true, true},    {"1", true, true},   {"yes", true, true},
        {"false", true, false}, {"off", true, false},  {"0", true, false},  {"no", true, false},
        {"True", false, false}, {"ON", false, false},  {"2", false, false}, {" yes", false, false},
        {"y", false, false},
    };
    for (const bool negate : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.text) + (negate ? " negated" : ""));
            // Start from the value that the text does not give.
            const bool initial = negate ? row.expected : !row.expected;
            bool value = initial;
            ParamGeneric<bool> param("b", "", &value, "", negate);
            CaptureStderr();
            EXPECT_EQ(param.analyze(row.text), row.ok);
            const std::string err = GetCapturedStderr();
            if (row.ok) {
                // For "true" with negation the variable starts as true and must end as false;
                // without negation it goes from false to true. Either way a missing write would be
                // seen.
                EXPECT_EQ(value, negate ? !row.expected : row.expected);
                EXPECT_EQ(err, "");
            } else {
                EXPECT_EQ(value, initial);
                // The pattern accepts any text in the brackets, because the row's own text might
                // contain characters special to a regex; the search below then checks that text
                // literally.
                EXPECT_TRUE(std::regex_match(
                    err, std::regex("param_map\\.cpp:[0-9]+: \\*\\*\\*ERROR\\*\\*\\* Unexpected value "
                                    "string: type bool\\. \\[.*\\]\n")))
                    << err;
                EXPECT_NE(err.find(std::string("[") + row.text + "]\n"), std::string::npos);
            }
        }
    }
}

TEST(ParamGeneric, BoolRefusesEmptyTextQuietly)
{
    bool value = true;
    ParamGeneric<bool> param("b", "", &value, "");
    CaptureStderr();
    // An int prints the cast message for empty text, while a bool only returns false, so a caller
    // that wants the user to know has to report it.
    EXPECT_FALSE(param.analyze(""));
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_TRUE(value);
}

TEST(ParamSwitch, EmptyTextSetsTheSwitch)
{
    bool value = false;
    ParamSwitch param("s", "", &value, "");
    EXPECT_TRUE(param.isSwitch());
    // Empty text stands for a switch given without a value and means "on". A switch also reads
    // explicit words, so it can be turned off again.
    EXPECT_TRUE(param.analyze(""));
    EXPECT_TRUE(value);
    EXPECT_TRUE(param.analyze("off"));
    EXPECT_FALSE(value);
    EXPECT_TRUE(param.analyze("yes"));
    EXPECT_TRUE(value);

    bool negated = true;
    // Negation applies to the empty text as well: giving the switch stores false, and "off" stores
    // true.
    ParamSwitch negate("n", "", &negated, "", true);
    EXPECT_TRUE(negate.analyze(""));
    EXPECT_FALSE(negated);
    EXPECT_TRUE(negate.analyze("off"));
    EXPECT_TRUE(negated);
}

TEST(ParamSwitch, RefusesOtherTextWithLocation)
{
    bool value = false;
    ParamSwitch param("s", "", &value, "");
    CaptureStderr();
    EXPECT_FALSE(param.analyze("maybe"));
    const std::string err = GetCapturedStderr();
    // The message names the type as "switch" where the plain bool entry says "bool", which tells
    // the two refusals apart.
    EXPECT_TRUE(std::regex_match(
        err, std::regex("param_map\\.cpp:[0-9]+: \\*\\*\\*ERROR\\*\\*\\* Unexpected value string: "
                        "type switch\\. \\[maybe\\]\n")))
        << err;
    EXPECT_FALSE(value);
}

TEST(ParamMap, RegistrarWrappersChooseTheEntryKind)
{
    bool plain = false;
    bool sw = false;
    bool neg_sw = true;
    bool neg_bool = true;
    ParamMap map;
    // A plain bool pointer and NegateBool make entries that need a value; BoolSwitch and
    // NegateSwitch make entries that do not. Negation and the kind of entry are independent of
    // each other.
    map.registrar()("plain", "", &plain)("sw", "", BoolSwitch(&sw))
        ("neg_sw", "", NegateSwitch(&neg_sw))("neg_bool", "", NegateBool(&neg_bool));

    EXPECT_FALSE(map.findLongName("plain")->isSwitch());
    EXPECT_TRUE(map.findLongName("sw")->isSwitch());
    EXPECT_TRUE(map.findLongName("neg_sw")->isSwitch());
    EXPECT_FALSE(map.findLongName("neg_bool")->isSwitch());

    EXPECT_TRUE(map.findLongName("sw")->analyze(""));
    EXPECT_TRUE(sw);
    EXPECT_TRUE(map.findLongName("neg_sw")->analyze(""));
    EXPECT_FALSE(neg_sw);
    // The text is inverted before it is stored, so "true" turns the variable from true to false.
    EXPECT_TRUE(map.findLongName("neg_bool")->analyze("true"));
    EXPECT_FALSE(neg_bool);
    // The same empty text that sets a switch is refused by an entry that needs a value.
    EXPECT_FALSE(map.findLongName("plain")->analyze(""));
}

// ---------------------------------------------------------------- printing

TEST(ParamEntity, PrintsSynopsis)
{
    int i = 0;
    bool b = false;
    struct Row {
        std::shared_ptr<ParamEntity> param;
        const char* expected;
    };
    // A missing short name drops the whole bracket, not just the letter, and only switches go
    // without "<Value>". A plain bool prints "<Value>" like an int.
    const Row rows[] = {
        {std::make_shared<ParamGeneric<int>>("port", "p", &i, ""), "--port [ -p ] <Value>"},
        {std::make_shared<ParamGeneric<int>>("port", "", &i, ""), "--port <Value>"},
        {std::make_shared<ParamGeneric<bool>>("use", "u", &b, ""), "--use [ -u ] <Value>"},
        {std::make_shared<ParamSwitch>("help", "h", &b, ""), "--help [ -h ]"},
        {std::make_shared<ParamSwitch>("debug", "", &b, ""), "--debug"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        std::ostringstream os;
        row.param->printFormat(os);
        EXPECT_EQ(os.str(), row.expected);
    }
}

TEST(ParamMap, PrintsValuesInRegistrationOrder)
{
    int port = 6000;
    double version = 14.0;
    double third = 1.0 / 3.0;
    bool use = true;
    bool neg = true;
    bool sw = false;
    bool neg_sw = false;
    std::string name = "a b";
    ParamMap map;
    // Negated entries print the text a user would have to give, not the stored value: neg holds
    // true and shows "false", neg_sw holds false and shows "on".
    map.registrar()("port", "p", &port)("version", "v", &version)("third", "", &third)
        ("use", "", &use)("neg", "", NegateBool(&neg))("sw", "", BoolSwitch(&sw))
        ("neg_sw", "", NegateSwitch(&neg_sw))("name", "", &name);
    std::ostringstream os;
    map.printValues(os);
    // Doubles come out with six significant digits and no trailing zeros, so 14.0 prints as 14 and
    // one third as 0.333333. Strings are put in quotes, which keeps blanks inside them visible.
    EXPECT_EQ(os.str(),
              "port\t6000\n"
              "version\t14\n"
              "third\t0.333333\n"
              "use\ttrue\n"
              "neg\tfalse\n"
              "sw\toff\n"
              "neg_sw\ton\n"
              "name\t\"a b\"\n");
}

TEST(ParamMap, PrintsHelpWithDefaults)
{
    int port = 6000;
    ParamMap map("Coach options");
    map.registrar()("port", "p", &port, "server port");
    // The head "  --port [ -p ] <Value> (=6000)" has 31 characters, so W = 32.
    EXPECT_EQ(helpOf(map, true),
              "\n"
              " Coach options:\n"
              "  --port [ -p ] <Value> (=6000) server port \n");
}

TEST(ParamMap, HelpPadsShortHeadsToTheMinimumWidth)
{
    int x = 1;
    bool h = false;
    ParamMap map;
    // Runs of blanks in a description collapse to single ones and leading blanks vanish, since the
    // text is laid out word by word. An entry without a description gets no padding after its
    // head.
    map.registrar()("x", "", &x, "an int")("help", "", BoolSwitch(&h), "   print   help.  ")
        ("quiet", "", BoolSwitch(&h));
    // No group line; the widest head is 13 characters, so W = 22 + 1.
    EXPECT_EQ(helpOf(map, false),
              "\n"
              "  --x <Value>" + spaces(23 - 13) + "an int \n"
              "  --help" + spaces(23 - 8) + "print help. \n"
              "  --quiet\n");
}

TEST(ParamMap, HelpAlignsToTheWidestHead)
{
    int a = 1;
    std::string name = "abc";
    ParamMap map("G");
    map.registrar()("a", "", &a, "first")("team_name", "t", &name, "second");
    const std::string head1 = "  --a <Value> (=1)";
    const std::string head2 = "  --team_name [ -t ] <Value> (=\"abc\")";
    // The second head is 37 characters long, which puts descriptions at column 38. The first head
    // has 18, so it is followed by 20 blanks. The defaults are part of the head and therefore
    // widen the column when they are printed.
    const std::size_t width = head2.size() + 1;
    EXPECT_EQ(helpOf(map, true),
              "\n G:\n" + head1 + spaces(width - head1.size()) + "first \n" + head2 + " second \n");
}

TEST(ParamMap, HelpWrapsWordsBeforeColumn80)
{
    int x = 0;
    const std::string word(10, 'w');
    std::string help;
    // Eleven words make two lines of five and a third line with one, so the wrap is checked on a
    // continuation line too. Each line starts counting again at 23, and 23 + 5 * 11 = 78.
    for (int i = 0; i < 11; ++i) {
        help += word + " ";
    }
    ParamMap map;
    map.registrar()("x", "", &x, help);
    // W = 23; five words end at column 78, the sixth would pass 80.
    const std::string five = word + " " + word + " " + word + " " + word + " " + word + " ";
    EXPECT_EQ(helpOf(map, false),
              "\n"
              "  --x <Value>" + spaces(10) + five + "\n" +
              spaces(23) + five + "\n" +
              spaces(23) + word + " \n");
}

TEST(ParamMap, HelpKeepsAWordEndingAtColumn80OnTheLine)
{
    int x = 0;
    const std::string w10(10, 'w');
    // Thirteen letters is the longest word that still fits at this place; one more would bring the
    // count to 81 and move the word to the next line.
    const std::string w13(13, 'z');
    ParamMap map;
    map.registrar()("x", "", &x, w10 + " " + w10 + " " + w10 + " " + w10 + " " + w13 + " b");
    // After four words the counter is 67; 67 + 13 = 80 still fits, then "b" wraps.
    EXPECT_EQ(helpOf(map, false),
              "\n"
              "  --x <Value>" + spaces(10) + w10 + " " + w10 + " " + w10 + " " + w10 + " " + w13 +
              " \n" + spaces(23) + "b \n");
}

TEST(ParamMap, HelpNeverWrapsBeforeTheFirstWord)
{
    int x = 0;
    const std::string huge(100, 'h');
    ParamMap map;
    map.registrar()("x", "", &x, huge + " tail");
    // The count would reach 23 + 100 = 123, but a break ahead of the first word would only leave
    // an empty description line. The word therefore runs past the limit, and "tail" is the first
    // one to wrap.
    EXPECT_EQ(helpOf(map, false),
              "\n  --x <Value>" + spaces(10) + huge + " \n" + spaces(23) + "tail \n");
}

TEST(ParamMap, HelpBreaksTheLineAfterFillOfMoreThan74)
{
    struct Row {
        std::size_t long_name_length;
        bool breaks;
    };
    // The wide entry's head is 12 + the long name's length; the short head is 13.
    const Row rows[] = {{74, false}, {75, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.long_name_length);
        int wide = 0;
        int b = 0;
        const std::string long_name(row.long_name_length, 'l');
        ParamMap map;
        map.registrar()(long_name, "", &wide)("b", "", &b, "x");
        const std::size_t width = 12 + row.long_name_length + 1;
        const std::size_t fill = width - 13;
        // Ties the table to the arithmetic, so that a changed row cannot silently stop testing the
        // limit.
        EXPECT_EQ(fill > 74, row.breaks);

        // The wide entry has no description, so its line ends right after the head although it
        // sets the column for the other one.
        std::string expected = "\n  --" + long_name + " <Value>\n" + "  --b <Value>" + spaces(fill);
        // The break comes after the padding and not in its place: the blanks stay at the end of
        // the head's line, and the description starts at the left edge of the next.
        if (row.breaks) {
            expected += "\n";
        }
        expected += "x \n";
        EXPECT_EQ(helpOf(map, false), expected);
    }
}

}  // namespace
}  // namespace tolmo
