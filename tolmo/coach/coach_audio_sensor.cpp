#include "tolmo/coach/coach_audio_sensor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>
#include <utility>

#include "tolmo/common/logger.h"
#include "tolmo/common/text_util.h"

namespace tolmo {

namespace {

// From p, skips blanks; steps over an opening double quote. Returns the new
// position and sets the character that closes the text.
const char* findTextStart(const char* p, char* closing)
{
    p = skipSpaces(p);
    if (*p == '"') {
        *closing = '"';
        return p + 1;
    }
    *closing = ')';
    return p;
}

// A parser whose error lines are held back: the error stream is set bad
// around the call (a parser prints nothing for a good item, and nothing
// reaches the stream for a bad one).
class QuietParser : public SayMessageParser {
public:
    explicit QuietParser(CoachAudioSensor::ParserPtr parser) : M_parser(std::move(parser)) {}

    char header() const override { return M_parser->header(); }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override
    {
        const std::ios::iostate state = std::cerr.rdstate();
        std::cerr.setstate(std::ios::badbit);
        const int len = M_parser->parse(sender, dir, msg, current);
        std::cerr.clear(state);
        return len;
    }

private:
    CoachAudioSensor::ParserPtr M_parser;
};

}  // namespace

void CoachAudioSensor::setTeamName(const std::string& team_name)
{
    M_team_name = "\"" + team_name + "\"";
    const bool is_word = M_team_name.size() <= MAX_TEAM_WORD
        && std::none_of(M_team_name.begin(), M_team_name.end(), [](char c) { return isSpaceOrEnd(c); });
    M_team_word = is_word ? M_team_name : std::string();
}

void CoachAudioSensor::addParser(ParserPtr parser)
{
    if (!parser) {
        std::cerr << "coach_audio_sensor.cpp:" << __LINE__ << " "
                  << " ***ERROR*** CoachAudioSensor::addParser()" << " NULL parser object." << std::endl;
        return;
    }
    const char header = parser->header();
    if (M_parsers.count(header) != 0) {
        std::cerr << "coach_audio_sensor.cpp:" << __LINE__ << " "
                  << " ***ERROR*** CoachAudioSensor::addParser()" << " parser for [" << header
                  << "] is already registered." << std::endl;
        return;
    }
    M_quiet_parsers.emplace(header, std::make_shared<QuietParser>(parser));
    M_parsers.emplace(header, std::move(parser));
    setLookup(header);
}

void CoachAudioSensor::setLookup(char header)
{
    const unsigned char index = static_cast<unsigned char>(header);
    const std::map<char, ParserPtr>& parsers
        = M_item_counts.refused[index] < PRINTED_ERRORS_PER_KIND ? M_parsers : M_quiet_parsers;
    const auto it = parsers.find(header);
    M_parser_by_header[index] = it == parsers.end() ? nullptr : it->second.get();
}

void CoachAudioSensor::removeParser(char header)
{
    const auto it = M_parsers.find(header);
    if (it == M_parsers.end()) {
        std::cerr << " ***WARNING*** CoachAudioSensor::removeParser()" << " header [" << header
                  << "] is not registered." << std::endl;
        return;
    }
    M_parsers.erase(it);
    M_quiet_parsers.erase(header);
    M_parser_by_header[static_cast<unsigned char>(header)] = nullptr;
}

void CoachAudioSensor::parsePlayerMessage(const char* msg, const GameTime& current)
{
    if (M_team_name.empty()) {
        return;
    }

    long cycle = 0;
    TextScanner scan(msg);
    scan.spaces().literal("(").spaces().literal("hear").spaces().integer(&cycle).spaces();
    if (!scan.ok()) {
        std::cerr << current << " ***ERROR*** CoachAudioSensor::parsePlayerMessage()"
                  << " heard unsupported message. [" << msg << "]" << std::endl;
        return;
    }
    parsePlayerMessage(msg, scan.position(), current);
}

void CoachAudioSensor::parsePlayerMessage(const char* msg, const char* sender_part, const GameTime& current)
{
    if (M_team_name.empty()) {
        return;
    }

    // Read in place: the sender and the team are looked at where they are.
    // The text's end is found first: the team's word is then compared a few
    // bytes at a time, and the text is taken back from there.
    const char* const text_end = sender_part + std::strlen(sender_part);
    std::string_view sender;
    std::string_view team;
    bool ours = false;
    int unum = 0;
    TextScanner scan(sender_part, static_cast<std::size_t>(text_end - sender_part));
    scan.literal("(").spaces().word(&sender, 7).spaces().word(&team, MAX_TEAM_WORD, M_team_word, &ours);
    scan.spaces().integer(&unum).spaces();
    if (!scan.ok() || sender[0] != 'p') {
        std::cerr << current << " ***ERROR*** CoachAudioSensor::parsePlayerMessage()"
                  << " heard unsupported message. [" << msg << "]" << std::endl;
        return;
    }
    if (unum < 1 || 11 < unum) {
        std::cerr << current << " ***ERROR*** CoachAudioSensor::parsePlayerMessage."
                  << " Illegal player number = " << unum << std::endl;
        return;
    }

    // Past the rest of the sender part ("goalie)" or ")").
    const char* p = skipToSpace(scan.position());
    char closing = ')';
    p = findTextStart(p, &closing);

    // The text runs to the last closing character.
    const char* end = text_end;
    while (end != p && end[-1] != closing) {
        --end;
    }
    if (end == p) {
        std::cerr << current << " ***ERROR*** CoachAudioSensor::parsePlayerMessage."
                  << " Illegal quated message. [" << p << "]" << std::endl;
        return;
    }
    --end;
    if (end == p) {
        return;
    }

    // Our team's word is the expected one: any other word differs from it.
    if (!ours) {
        return;
    }
    if (M_teammate_message_time != current) {
        M_teammate_message_time = current;
        M_teammate_messages.clear();
        dlog.addText(Logger::SENSOR, "CoachAudioSensor: new cycle teammate audio [%ld,%ld]",
                     current.cycle(), current.stopped());
    } else if (M_teammate_messages.size() >= MAX_TEAMMATE_MESSAGES) {
        M_teammate_messages.erase(M_teammate_messages.begin());
    }
    // Written in place: a whole record built aside and moved in is read
    // back, in wide loads, right after its fields were written one by one,
    // and the processor stalls on such loads. The text is appended to the
    // new, empty string (assigning goes through the library's general
    // replace).
    HearMessage& message = M_teammate_messages.emplace_back();
    message.M_unum = unum;
    message.M_dir = 0.0;
    message.M_str.append(p, static_cast<std::size_t>(end - p));
    parseTeammateMessage(message);
}

void CoachAudioSensor::parseTeammateMessage(const HearMessage& message)
{
    const std::string& text = message.M_str;
    long* const heard = M_item_counts.heard.senderRow(message.M_unum);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char* item = text.c_str() + pos;
        const unsigned char header = static_cast<unsigned char>(*item);
        SayMessageParser* parser = M_parser_by_header[header];
        if (parser == nullptr) {
            ++M_item_counts.unknown;
            dlog.addText(Logger::SENSOR, "CoachAudioSensor: unsupported message [%s] in [%s]",
                         item, text.c_str());
            return;
        }
        // Counted before the call and taken back when refused: nothing but
        // the position then needs to outlive the call.
        ++heard[header];
        const int len = parser->parse(message.M_unum, message.M_dir, item, M_teammate_message_time);
        if (len <= 0) {
            const unsigned char refused = static_cast<unsigned char>(text[pos]);
            --heard[refused];
            if (len < 0) noteRefusedItem(refused);
            return;
        }
        pos += static_cast<std::size_t>(len);
    }
}

void CoachAudioSensor::noteRefusedItem(unsigned char header)
{
    if (++M_item_counts.refused[header] == PRINTED_ERRORS_PER_KIND) {
        std::cerr << M_teammate_message_time << " CoachAudioSensor: " << PRINTED_ERRORS_PER_KIND
                  << " say items of kind '" << static_cast<char>(header)
                  << "' refused; later ones are counted, not printed (see the summary at the end)" << std::endl;
        setLookup(static_cast<char>(header));
    }
}

void CoachAudioSensor::parseTrainerMessage(const char* msg, const GameTime& current)
{
    long cycle = 0;
    char sender[32] = "";
    int n_read = 0;
    if (std::sscanf(msg, " ( hear %ld %31s %n", &cycle, sender, &n_read) != 2) {
        std::cerr << current << " ***ERRORR*** failed to parse trainer message. [" << msg << "]"
                  << std::endl;
        return;
    }
    char closing = ')';
    const char* p = findTextStart(msg + n_read, &closing);
    M_trainer_message_time = current;
    M_trainer_message = p;
    const std::size_t end = M_trainer_message.rfind(closing);
    if (end == std::string::npos) {
        std::cerr << current << " Illegal quated message. [" << M_trainer_message << "]" << std::endl;
        return;
    }
    M_trainer_message.erase(end);
}

}  // namespace tolmo
