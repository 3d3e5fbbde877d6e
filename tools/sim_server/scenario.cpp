/*
 * Reads a scenario line by line into settings and a list of events, checks it, and spreads the
 * events over the steps of a game. load sends each line through tokenize and parseLine, and event
 * lines on to parseEvent and parseSay; afterwards it sorts the events and settles the last cycle.
 * checkFor and buildSteps use those results, so load must have succeeded first. The helpers that
 * fill an error string leave the printing to their callers, which report through fail and pass its
 * false upwards.
 */
#include "tools/sim_server/scenario.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <string_view>

#include "tools/common/whole_number.h"

namespace tolmo {
namespace sim {

namespace {

using tools::readWholeNumber;

// Team names: 1 to 31 letters, digits, '_' or '-'.
bool isTeamName(const std::string& name)
{
    if (name.empty() || name.size() > 31) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // may hold for bytes above 127.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// Referee words: 1 to 63 lower-case letters, digits or '_'.
bool isRefereeWord(const std::string& word)
{
    if (word.empty() || word.size() > 63) {
        return false;
    }
    return std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Said texts travel inside double quotes: printable, no double quote.
bool isSayText(const std::string& text)
{
    if (text.empty() || text.size() > Scenario::MAX_TEXT_LENGTH) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](char c) {
        // Bytes above 127 fail whether char is signed or not: they are either negative, and so
        // below 0x20, or above 0x7f.
        return c >= 0x20 && c < 0x7f && c != '"';
    });
}

}  // namespace

// Returns false in every case so that callers can report and leave in one statement. A line number
// of 0 means that the error concerns the file as a whole, and no number is printed.
bool Scenario::fail(int line_no, const std::string& reason) const
{
    std::cerr << "***ERROR*** sim_server: " << M_path;
    if (line_no > 0) {
        std::cerr << ':' << line_no;
    }
    std::cerr << ": " << reason << std::endl;
    return false;
}

// Splits a line at blanks and appends to `tokens`, which should be empty at the start. The quoted
// flag lets later checks tell "referee" in quotes from the bare word. For example, at 10 say 3 "a
// # b" # note gives five tokens, the last being the text a # b: a '#' starts a comment only
// outside quotes.
bool Scenario::tokenize(const std::string& line, std::vector<Token>* tokens, std::string* error)
{
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // There is no escape character, so the next double quote ends the text. Two quotes in
            // a row give an empty quoted token, which isSayText refuses later.
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                *error = "unterminated quoted text";
                return false;
            }
            tokens->push_back(Token{line.substr(i + 1, close - i - 1), true});
            i = close + 1;
            // Only a blank or the end of the line may follow a closing quote; even a '#' directly
            // after it is an error.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                *error = "text after a closing quote";
                return false;
            }
        } else {
            std::size_t end = i;
            // A '#' ends a word without a blank before it, so "end 6000#x" yields "end" and
            // "6000".
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r'
                   && line[end] != '#') {
                if (line[end] == '"') {
                    *error = "a quote inside a word";
                    return false;
                }
                ++end;
            }
            tokens->push_back(Token{line.substr(i, end - i), false});
            i = end;
        }
    }
    return true;
}

bool Scenario::load(const std::string& path)
{
    // Set before the file is opened because fail prints the path.
    M_path = path;
    std::ifstream in(path);
    if (!in) {
        return fail(0, "cannot open the scenario file");
    }
    std::string line;
    int line_no = 0;
    while (std::getline(in, line)) {
        ++line_no;
        if (!parseLine(line, line_no)) {
            return false;
        }
    }
    // The file may list events in any order, while buildSteps needs them by cycle. The sort is
    // stable so that events of one cycle keep the order in which they were written, which decides
    // what falls before or after a stop.
    std::stable_sort(M_events.begin(), M_events.end(),
                     [](const ScenarioEvent& a, const ScenarioEvent& b) { return a.cycle < b.cycle; });
    // A negative end means that none has been set. Since the events are sorted, the first
    // time_over found is the earliest: with one at 3000 and one at 6000, the game ends at 3000,
    // and the later one is then refused below.
    if (M_end_cycle < 0) {
        for (const ScenarioEvent& e : M_events) {
            if (e.kind == ScenarioEvent::Kind::REFEREE && e.text == "time_over") {
                M_end_cycle = e.cycle;
                break;
            }
        }
    }
    if (M_end_cycle < 0) {
        return fail(0, "the game has no end: add \"end CYCLE\" or \"at CYCLE referee time_over\"");
    }
    // buildSteps stops at the last cycle, so a later event would otherwise be dropped without a
    // word.
    for (const ScenarioEvent& e : M_events) {
        if (e.cycle > M_end_cycle) {
            return fail(e.line, "event after the end of the game (cycle " + std::to_string(M_end_cycle) + ")");
        }
    }
    return true;
}

bool Scenario::parseLine(const std::string& line, int line_no)
{
    std::vector<Token> tokens;
    std::string error;
    if (!tokenize(line, &tokens, &error)) {
        return fail(line_no, error);
    }
    // Empty lines and lines with only a comment have no tokens and are accepted; the access to
    // tokens[0] below relies on this return.
    if (tokens.empty()) {
        return true;
    }
    const std::string& keyword = tokens[0].text;
    const std::size_t n = tokens.size();
    for (std::size_t i = 1; i < n; ++i) {
        // Event lines are exempt because a say may carry quoted text; parseEvent and parseSay
        // check their own tokens.
        if (tokens[i].quoted && keyword != "at") {
            return fail(line_no, "unexpected quoted text");
        }
    }
    if (tokens[0].quoted) {
        return fail(line_no, "a line must begin with a keyword");
    }
    // A setting may be given once, and the map remembers its line for the message. Event lines may
    // repeat, so they are not recorded.
    if (keyword != "at") {
        const auto seen = M_setting_lines.find(keyword);
        if (seen != M_setting_lines.end()) {
            return fail(line_no, "second \"" + keyword + "\" (the first is on line " + std::to_string(seen->second)
                                     + ")");
        }
        M_setting_lines[keyword] = line_no;
    }
    long a = 0;
    long b = 0;
    if (keyword == "opponent") {
        if (n != 2 || !isTeamName(tokens[1].text)) {
            return fail(line_no, "expected \"opponent NAME\" (1 to 31 letters, digits, '_' or '-')");
        }
        M_opponent_name = tokens[1].text;
    } else if (keyword == "players") {
        if (n != 3 || !readWholeNumber(tokens[1].text, 0, 11, &a) || !readWholeNumber(tokens[2].text, 0, 11, &b)) {
            return fail(line_no, "expected \"players L R\" with 0 to 11 players per side");
        }
        M_players_left = static_cast<int>(a);
        M_players_right = static_cast<int>(b);
    } else if (keyword == "before_kickoff_steps") {
        if (n != 2 || !readWholeNumber(tokens[1].text, 0, MAX_STOP_STEPS, &a)) {
            return fail(line_no, "expected \"before_kickoff_steps N\" with N from 0 to "
                                     + std::to_string(MAX_STOP_STEPS));
        }
        M_before_kickoff_steps = static_cast<int>(a);
    } else if (keyword == "end") {
        if (n != 2 || !readWholeNumber(tokens[1].text, 0, MAX_CYCLE, &a)) {
            return fail(line_no, "expected \"end CYCLE\" with CYCLE from 0 to " + std::to_string(MAX_CYCLE));
        }
        M_end_cycle = a;
    } else if (keyword == "at") {
        return parseEvent(tokens, line_no);
    } else {
        return fail(line_no, "unknown keyword \"" + keyword + "\"");
    }
    return true;
}

bool Scenario::parseEvent(const std::vector<Token>& tokens, int line_no)
{
    const std::size_t n = tokens.size();
    long cycle = 0;
    // The count is tested first, which makes the reads of tokens[1] and tokens[2] valid.
    if (n < 3 || tokens[1].quoted || !readWholeNumber(tokens[1].text, 0, MAX_CYCLE, &cycle)) {
        return fail(line_no, "expected \"at CYCLE WHAT ...\" with CYCLE from 0 to " + std::to_string(MAX_CYCLE));
    }
    // The event is filled locally and joins M_events only after all checks have passed. Its line
    // number is kept for errors found later, in load and checkFor.
    ScenarioEvent event;
    event.cycle = cycle;
    event.line = line_no;
    const std::string& what = tokens[2].text;
    long v = 0;
    if (tokens[2].quoted) {
        return fail(line_no, "expected an event name after the cycle");
    } else if (what == "referee") {
        if (n != 4 || tokens[3].quoted || !isRefereeWord(tokens[3].text)) {
            return fail(line_no, "expected \"at CYCLE referee WORD\" (lower-case letters, digits, '_')");
        }
        event.kind = ScenarioEvent::Kind::REFEREE;
        event.text = tokens[3].text;
    } else if (what == "stop") {
        if (n != 4 || tokens[3].quoted || !readWholeNumber(tokens[3].text, 1, MAX_STOP_STEPS, &v)) {
            return fail(line_no, "expected \"at CYCLE stop N\" with N from 1 to " + std::to_string(MAX_STOP_STEPS));
        }
        event.kind = ScenarioEvent::Kind::STOP;
        event.count = static_cast<int>(v);
    } else if (what == "say" || what == "say_opp") {
        std::string error;
        if (!parseSay(tokens, &event, &error)) {
            return fail(line_no, "expected \"at CYCLE " + what + " UNUM [quoted|unquoted] PIECE...\"; " + error);
        }
        event.kind = what == "say" ? ScenarioEvent::Kind::SAY : ScenarioEvent::Kind::SAY_OPP;
    } else if (what == "sub_opp") {
        // The type stays -1 when TYPE is left out. The limit of 1000 is only a first bound;
        // checkFor compares the type with the number of player types loaded.
        long type = -1;
        if ((n != 4 && n != 5) || tokens[3].quoted || !readWholeNumber(tokens[3].text, 1, 11, &v)
            || (n == 5 && (tokens[4].quoted || !readWholeNumber(tokens[4].text, 0, 1000, &type)))) {
            return fail(line_no, "expected \"at CYCLE sub_opp UNUM [TYPE]\" with UNUM from 1 to 11");
        }
        event.kind = ScenarioEvent::Kind::SUB_OPP;
        event.unum = static_cast<int>(v);
        event.type = static_cast<int>(type);
    } else if (what == "fault") {
        std::vector<std::string> words;
        // Hands over the bare words after "fault" and leaves the judgement of kind and value to
        // readWireFault. With nothing after "fault", the list is empty.
        for (std::size_t i = 3; i < n; ++i) {
            if (tokens[i].quoted) {
                return fail(line_no, "unexpected quoted text");
            }
            words.push_back(tokens[i].text);
        }
        std::string error;
        if (!readWireFault(words, &event.fault, &error)) {
            return fail(line_no, "expected \"at CYCLE fault KIND [VALUE]\"; " + error);
        }
        event.kind = ScenarioEvent::Kind::FAULT;
    } else {
        return fail(line_no, "unknown event \"" + what + "\" (referee, stop, say, say_opp, sub_opp or fault)");
    }
    M_events.push_back(event);
    return true;
}

// Fills the event piece by piece, so after a failure it may hold some of the items; parseEvent
// then returns without storing it.
bool Scenario::parseSay(const std::vector<Token>& tokens, ScenarioEvent* event, std::string* error)
{
    const std::size_t n = tokens.size();
    long unum = 0;
    if (n < 4 || tokens[3].quoted || !readWholeNumber(tokens[3].text, 1, 11, &unum)) {
        *error = "UNUM from 1 to 11";
        return false;
    }
    event->unum = static_cast<int>(unum);
    std::size_t i = 4;
    // The mode word is optional, and without it event->quoted keeps the value it had. It cannot be
    // mistaken for a piece, because no say item is named "quoted" or "unquoted".
    if (i < n && !tokens[i].quoted && (tokens[i].text == "quoted" || tokens[i].text == "unquoted")) {
        event->quoted = tokens[i].text == "quoted";
        ++i;
    }
    if (i == n) {
        *error = "no PIECE (\"TEXT\" or an item)";
        return false;
    }
    std::size_t length = 0;
    for (; i < n; ++i) {
        SayItem item;
        if (tokens[i].quoted) {
            if (!isSayText(tokens[i].text)) {
                *error = "a TEXT must be non-empty printable ASCII without double quotes";
                return false;
            }
            item.text = tokens[i].text;
        } else {
            const std::string& name = tokens[i].text;
            const int count = sayItemValueCount(name);
            if (count < 0) {
                *error = "\"" + name + "\" is not a say item (see sim_server --help)";
                return false;
            }
            std::vector<std::string> values;
            for (int k = 1; k <= count; ++k) {
                // Stops at the end of the line and at quoted text, which cannot serve as a value.
                if (i + k >= n || tokens[i + k].quoted) {
                    *error = "\"" + name + "\" needs " + std::to_string(count) + " values";
                    return false;
                }
                values.push_back(tokens[i + k].text);
            }
            if (!readSayItem(name, values, &item, error)) {
                return false;
            }
            // Skips the values just read; the loop's own increment then passes the name. With
            // "ball" at index 4 and its four values at 5 to 8, i becomes 8 and the next piece is
            // read at 9.
            i += static_cast<std::size_t>(count);
        }
        // Measured before the item is moved into the event, since the move may leave it empty.
        length += sayItemLength(item);
        event->items.push_back(std::move(item));
    }
    // Limits the whole message, whereas isSayText limits a single raw text: two texts that each
    // fit can still be too long together.
    if (length > MAX_TEXT_LENGTH) {
        *error = "the said text is longer than " + std::to_string(MAX_TEXT_LENGTH) + " characters";
        return false;
    }
    return true;
}

// Holds the checks that need the coach's side and the loaded player types, neither of which the
// scenario file contains.
bool Scenario::checkFor(char our_side, int player_type_count) const
{
    const int ours = our_side == 'l' ? M_players_left : M_players_right;
    const int theirs = our_side == 'l' ? M_players_right : M_players_left;
    if (ours < 1) {
        return fail(0, std::string("the coach's team (side ") + our_side + ") has no players");
    }
    for (const ScenarioEvent& e : M_events) {
        if (e.kind == ScenarioEvent::Kind::SAY && e.unum > ours) {
            return fail(e.line, "our team has only " + std::to_string(ours) + " players");
        }
        if ((e.kind == ScenarioEvent::Kind::SAY_OPP || e.kind == ScenarioEvent::Kind::SUB_OPP) && e.unum > theirs) {
            return fail(e.line, "the opponent team has only " + std::to_string(theirs) + " players");
        }
        // A type of -1, meaning that none was given, passes this test.
        if (e.kind == ScenarioEvent::Kind::SUB_OPP && e.type >= player_type_count) {
            return fail(e.line, "player type " + std::to_string(e.type) + " does not exist (0 to "
                                    + std::to_string(player_type_count - 1) + ")");
        }
    }
    return true;
}

// Gives each cycle one ordinary step, and a stop of N adds N steps at the same cycle. With two
// steps before kick-off, an end at cycle 1 and "at 1 stop 3", the result has 2 + 1 + 3 + 1 = 7
// steps.
std::vector<ScenarioStep> Scenario::buildSteps() const
{
    std::vector<ScenarioStep> steps(static_cast<std::size_t>(M_before_kickoff_steps));
    std::size_t i = 0;
    for (long cycle = 0; cycle <= M_end_cycle; ++cycle) {
        ScenarioStep step;
        step.cycle = cycle;
        // The index only moves forward, so this relies on the order made by load; an event out of
        // order would block those after it.
        for (; i < M_events.size() && M_events[i].cycle == cycle; ++i) {
            const ScenarioEvent& e = M_events[i];
            if (e.kind != ScenarioEvent::Kind::STOP) {
                // Steps hold positions in M_events, not copies, so they are valid only as long as
                // that list does not change. A stop itself is not recorded.
                step.events.push_back(i);
                continue;
            }
            steps.push_back(step);
            // Starts at 1 because the step just added, with the events written before the stop, is
            // the first of the N.
            for (int k = 1; k < e.count; ++k) {
                steps.push_back(ScenarioStep{cycle, {}});
            }
            // Events written after the stop in the same cycle go into a fresh step, so the earlier
            // ones are not played twice.
            step = ScenarioStep{cycle, {}};
        }
        steps.push_back(step);
    }
    return steps;
}

}  // namespace sim
}  // namespace tolmo
