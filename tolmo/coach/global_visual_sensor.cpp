#include "tolmo/coach/global_visual_sensor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iostream>
#include <string_view>
#include <system_error>

#include "tolmo/common/protocol_version.h"
#include "tolmo/common/text_util.h"

namespace tolmo {

// What differs between the two message formats.
struct GlobalVisualSensor::Format {
    std::string_view ball_tag;    // the opening of the ball entry
    std::string_view player_tag;  // the opening of a player entry
    bool quoted_names;            // names come in double quotes and stay fixed once seen
    bool optional_items;          // pointing direction and flags follow the six numbers
};

namespace {

constexpr std::size_t MAX_NAME_LENGTH = 31;

const GlobalVisualSensor::PlayerCont::size_type RESERVED_PLAYERS = 22;

// A number ends at a blank, a parenthesis or the end of the text.
bool atTokenEnd(const char* p, const char* end)
{
    return end - p <= 0 || isSpace(*p) || *p == ')' || *p == '(';
}

// Matches `literal` at p and moves p past it.
bool matchLiteral(const char*& p, const char* end, std::string_view literal)
{
    const std::size_t n = literal.size();
    if (end - p < static_cast<std::ptrdiff_t>(n) || std::string_view(p, n) != literal) {
        return false;
    }
    p += n;
    return true;
}

// Reads a finite decimal number after optional blanks; p moves past it only
// on success. `digit`, when given, receives where the number's last printed
// digit stands.
[[gnu::always_inline]] inline bool readDouble(const char*& p, const char* end, double* value, LastDigit* digit = nullptr)
{
    const char* q = skipSpaces(p, end);
    if (end - q >= 2 && *q == '+' && q[1] != '-' && q[1] != '+') {
        ++q;
    }
    double v = 0.0;
    // The neck's digit, and the pointing direction's, go nowhere.
    std::int8_t unused = 0;
    const std::from_chars_result r = readDecimalDouble(q, end, v, digit != nullptr ? digit->power : unused);
    if (r.ec != std::errc() || !atTokenEnd(r.ptr, end) || !std::isfinite(v)) {
        return false;
    }
    *value = v;
    p = r.ptr;
    return true;
}

// Reads a decimal integer that fits an int after optional blanks; p moves
// past it only on success.
bool readInt(const char*& p, const char* end, int* value)
{
    const char* q = skipSpaces(p, end);
    if (end - q >= 2 && *q == '+' && q[1] != '-' && q[1] != '+') {
        ++q;
    }
    int v = 0;
    const std::from_chars_result r = std::from_chars(q, end, v);
    if (r.ec != std::errc() || !atTokenEnd(r.ptr, end)) {
        return false;
    }
    *value = v;
    p = r.ptr;
    return true;
}

// Reads up to MAX_NAME_LENGTH characters other than a blank after optional
// blanks; at least one.
bool readName(const char*& p, const char* end, std::string_view* name)
{
    const char* q = skipSpaces(p, end);
    const char* first = q;
    while (end - q > 0 && *q != ' ' && static_cast<std::size_t>(q - first) < MAX_NAME_LENGTH) {
        ++q;
    }
    if (q == first) {
        return false;
    }
    *name = std::string_view(first, static_cast<std::size_t>(q - first));
    p = q;
    return true;
}

const char* findChar(const char* p, const char* end, char c)
{
    while (end - p > 0 && *p != c) {
        ++p;
    }
    return p;
}

void printError(int line, const char* text, const char* rest, const char* end)
{
    std::cerr << "global_visual_sensor.cpp " << line << ' ' << text
              << std::string_view(rest, static_cast<std::size_t>(end - rest)) << ']'
              << std::endl;
}

}  // namespace

GlobalVisualSensor::GlobalVisualSensor()
    : M_time(-1, 0),
      M_ball_pos(0.0, 0.0),
      M_ball_vel(0.0, 0.0)
{
    M_players.reserve(RESERVED_PLAYERS);
}

void GlobalVisualSensor::parse(const char* msg, const double& version, const GameTime& current)
{
    static const Format NEW_FORMAT = {"((b)", "((p", true, true};
    static const Format OLD_FORMAT = {"((ball)", "((player", false, false};

    M_time = current;
    M_players.clear();

    if (msg == nullptr) {
        msg = "";
    }
    parseImpl(msg, msg + std::strlen(msg), protocol::usesNewViewFormat(version) ? NEW_FORMAT : OLD_FORMAT);
}

void GlobalVisualSensor::parseImpl(const char* begin, const char* end, const Format& format)
{
    // The header: the command word, the time and the two goal entries, which
    // hold four ')' together. The time was taken by the caller.
    const char* p = findChar(begin, end, ' ');
    for (int closed = 0; closed < 4 && end - p > 0; ++p) {
        if (*p == ')') {
            ++closed;
        }
    }

    // The ball.
    {
        p = skipSpaces(p, end);
        const char* q = p;
        double v[4];
        LastDigit h[4];
        if (!matchLiteral(q, end, format.ball_tag)
            || !readDouble(q, end, &v[0], &h[0]) || !readDouble(q, end, &v[1], &h[1])
            || !readDouble(q, end, &v[2], &h[2]) || !readDouble(q, end, &v[3], &h[3])) {
            printError(__LINE__, "***ERROR*** invalide message(2) ", p, end);
            return;
        }
        M_ball_pos.x = v[0];
        M_ball_pos.y = v[1];
        M_ball_vel.x = v[2];
        M_ball_vel.y = v[3];
        M_ball_digits = {h[0], h[1], h[2], h[3]};
        if (end - q > 0 && *q == ')') {
            ++q;
        }
        p = q;
    }

    // The players. The first two names seen are the left and the right team.
    std::string_view first_name;
    std::string_view second_name;

    while (end - p > 0) {
        if (*p != '(') {
            ++p;
            continue;
        }

        const char* const entry = p;
        // Filled in place; taken back when the entry cannot be read.
        M_players.emplace_back();
        GlobalPlayerObject& player = M_players.back();

        std::string_view name;
        int unum = 0;
        const char* q = p;
        if (!matchLiteral(q, end, format.player_tag)
            || !readName(q, end, &name)
            || !readInt(q, end, &unum)) {
            M_players.pop_back();
            printError(__LINE__, "***ERROR*** invalide message(3) [", entry, end);
            break;
        }

        // The names are compared in place, eight bytes at a time.
        const auto same_name = [&name](std::string_view other) {
            return name.size() == other.size() && sameBytes(name.data(), other.data(), name.size());
        };
        if (same_name(first_name)) {
            player.M_side = LEFT;
        } else if (same_name(second_name)) {
            player.M_side = RIGHT;
        } else if (first_name.empty()) {
            first_name = name;
            player.M_side = LEFT;
        } else if (second_name.empty()) {
            second_name = name;
            player.M_side = RIGHT;
        } else {
            M_players.pop_back();
            printError(__LINE__, "***ERROR*** invalide message(4) [", entry, end);
            break;
        }
        player.M_unum = unum;

        q = skipSpaces(q, end);
        if (end - q > 0 && *q == 'g') {  // "g" or "goalie"
            player.M_goalie = true;
            player.M_type = 0;
        }

        // Past the ')' that closes the name part.
        q = findChar(q, end, ')');
        if (end - q > 0) {
            ++q;
        }

        double v[6];
        LastDigit h[5];
        {
            const char* numbers = q;
            // The neck's digit is of no use.
            for (int i = 0; i < 6; ++i) {
                if (!readDouble(q, end, &v[i], i < 5 ? &h[i] : nullptr)) {
                    q = nullptr;
                    break;
                }
            }
            if (q == nullptr) {
                M_players.pop_back();
                printError(__LINE__, "***ERROR*** invalide message(5) [",
                           skipSpaces(numbers, end), end);
                break;
            }
        }
        player.M_pos.x = v[0];
        player.M_pos.y = v[1];
        player.M_vel.x = v[2];
        player.M_vel.y = v[3];
        player.M_digits = {h[0], h[1], h[2], h[3]};
        player.M_body_digit = h[4];
        player.M_body = AngleDeg(v[4]);
        player.M_face = AngleDeg(v[4] + v[5]);  // from the raw body value

        if (format.optional_items) {
            while (true) {
                q = skipSpaces(q, end);
                if (end - q <= 0 || *q == ')') {
                    break;
                }
                const char c = *q;
                if (c == 'k' || c == 't' || c == 'f' || c == 'y' || c == 'r') {
                    switch (c) {
                    case 'k': player.M_kicked = true; break;
                    case 't': player.M_tackle_count = 1; break;
                    case 'f': player.M_foul_count = 1; break;
                    case 'y': player.M_card = GlobalPlayerObject::YELLOW; break;
                    default: player.M_card = GlobalPlayerObject::RED; break;
                    }
                    while (end - q > 0 && !isSpace(*q) && *q != ')') {
                        ++q;
                    }
                    continue;
                }
                double dir = 0.0;
                if (!readDouble(q, end, &dir)) {
                    break;
                }
                player.M_pointto_dir = AngleDeg(dir);
                player.M_pointto_count = 1;
            }
        }


        // Past the end of the entry and any ')' right after it.
        q = findChar(q, end, ')');
        while (end - q > 0 && *q == ')') {
            ++q;
        }
        p = q;
    }

    if (format.quoted_names) {
        if (M_team_name_left.empty() && first_name.size() > 2) {
            M_team_name_left.assign(first_name.substr(1, first_name.size() - 2));
        }
        if (M_team_name_right.empty() && second_name.size() > 2) {
            M_team_name_right.assign(second_name.substr(1, second_name.size() - 2));
        }
    } else {
        if (!first_name.empty()) {
            M_team_name_left.assign(first_name);
        }
        if (!second_name.empty()) {
            M_team_name_right.assign(second_name);
        }
    }
}

std::ostream& GlobalVisualSensor::print(std::ostream& os) const
{
    os << "Coach Visual " << M_time << " ball: " << M_ball_pos << M_ball_vel << '\n';
    for (const GlobalPlayerObject& p : M_players) {
        p.print(os) << '\n';
    }
    return os;
}

}  // namespace tolmo
