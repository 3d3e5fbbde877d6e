/*
 * Turns coach commands into the bracketed text that goes to the server, and filters their data on
 * the way. The list commands check or cut their input while they are built, whereas the single
 * type change is checked only when written. Problems are reported on std::cerr; toStr() returns
 * the stream either way, so a refused command shows only as missing text.
 */
#include "tolmo/coach/coach_command.h"

#include <algorithm>
#include <iostream>

#include "tolmo/common/player_param.h"

namespace tolmo {

namespace {

constexpr std::size_t MAX_TEAM_GRAPHIC_LINES = 8;
constexpr std::size_t MAX_TEAM_GRAPHIC_WIDTH = 8;

bool validUnum(int unum) { return 1 <= unum && unum <= 11; }

// The count is read at each call and is itself excluded: with 18 types, 17 passes and 18 does not.
bool validType(int type) { return 0 <= type && type < PlayerParam::instance().playerTypes(); }

}  // namespace

std::ostream& CoachInitCommand::toStr(std::ostream& os) const
{
    // Names go out as they stand, with no quotes added. Team A with no coach name and version 15
    // gives (init A (version 15)) on a stream with default formatting.
    os << "(init " << M_team_name;
    if (!M_coach_name.empty()) {
        os << ' ' << M_coach_name;
    }
    return os << " (version " << M_version << "))";
}

std::ostream& CoachChangePlayerTypeCommand::toStr(std::ostream& os) const
{
    // Checked before the first write, so an illegal id leaves the stream untouched.
    if (!validType(M_type)) {
        std::cerr << "CoachChangePlayerTypeCommand: illegal type Id" << M_type << std::endl;
        return os;
    }
    return os << "(change_player_type " << M_unum << ' ' << M_type << ')';
}

CoachChangePlayerTypesCommand::CoachChangePlayerTypesCommand(int unum, int type)
{
    M_types.reserve(1);
    add(unum, type);
}

CoachChangePlayerTypesCommand::CoachChangePlayerTypesCommand(const std::vector<Pair>& types)
{
    // An upper bound, since add() may drop or merge pairs: (2,3) followed by (2,5) leaves only
    // (2,5).
    M_types.reserve(types.size());
    for (const Pair& p : types) {
        add(p.first, p.second);
    }
}

void CoachChangePlayerTypesCommand::add(int unum, int type)
{
    if (!validUnum(unum)) {
        std::cerr << "CoachChangePlayerTypesCommand::add() Illegal player number " << unum << std::endl;
        return;
    }
    if (!validType(type)) {
        std::cerr << "CoachChangePlayerTypesCommand::add() Illegal player type id " << type << std::endl;
        return;
    }
    // One entry per number keeps the list at 11 pairs at most, so a linear search is enough. An
    // overwritten pair keeps its place in the order.
    const auto it = std::find_if(M_types.begin(), M_types.end(),
                                 [unum](const Pair& p) { return p.first == unum; });
    if (it != M_types.end()) {
        std::cerr << "CoachChangePlayerTypesCommand::add() unum " << unum
                  << " is already registered. overwritten." << std::endl;
        it->second = type;
        return;
    }
    M_types.emplace_back(unum, type);
}

std::ostream& CoachChangePlayerTypesCommand::toStr(std::ostream& os) const
{
    if (M_types.empty()) {
        std::cerr << "CoachChangePlayerTypesCommand::toStr()  Empty data!" << std::endl;
        return os;
    }
    os << "(change_player_types ";
    for (const Pair& p : M_types) {
        // Checked again because validType() reads the current count, which may differ from the one
        // at add().
        if (validUnum(p.first) && validType(p.second)) {
            os << '(' << p.first << ' ' << p.second << ')';
        }
    }
    return os << ')';
}

CoachTeamGraphicCommand::CoachTeamGraphicCommand(unsigned int x, unsigned int y,
                                                 const std::vector<std::string>& lines)
    : M_x(x), M_y(y)
{
    // The first lines are kept: of 10 lines, the last 2 are dropped.
    std::size_t count = lines.size();
    if (count > MAX_TEAM_GRAPHIC_LINES) {
        std::cerr << "team_graphic: xpm over flow" << std::endl;
        count = MAX_TEAM_GRAPHIC_LINES;
    }
    M_lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (lines[i].size() > MAX_TEAM_GRAPHIC_WIDTH) {
            std::cerr << "team_graphic: xpm line over flow" << std::endl;
            M_lines.push_back(lines[i].substr(0, MAX_TEAM_GRAPHIC_WIDTH));
        } else {
            M_lines.push_back(lines[i]);
        }
    }
}

std::ostream& CoachTeamGraphicCommand::toStr(std::ostream& os) const
{
    os << "(team_graphic (" << M_x << ' ' << M_y;
    for (const std::string& line : M_lines) {
        os << " \"" << line << '"';
    }
    return os << "))";
}

}  // namespace tolmo
