/*
 * Keeps a player's record up to date across global views and works out the rounding bounds that
 * the header's quick table does not cover. A record starts as unknown, and update() then folds in
 * each fresh one: plain values are replaced, while the pointing, tackle and foul states become
 * counts of consecutive views. The type is set apart from this, through setPlayerType().
 */
#include "tolmo/coach/global_player_object.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "tolmo/common/player_type.h"
#include "tolmo/common/server_param.h"

namespace tolmo {

double LastDigit::otherHalfUnit() const
{
    static constexpr int kMin = -400;
    static constexpr int kMax = 400;
    // Built once, on the first call; later calls only index it. Power 6, the first above the quick
    // table, gives index 406 and 5e5.
    static const std::array<double, kMax - kMin + 1> S_half_units = [] {
        std::array<double, kMax - kMin + 1> table{};
        for (int k = kMin; k <= kMax; ++k) {
            table[static_cast<std::size_t>(k - kMin)] = 0.5 * std::pow(10.0, static_cast<double>(k));
        }
        return table;
    }();
    // Must come before the clamp, which would take NONE (-128) for a real power of ten.
    if (power == NONE) {
        return 0.0;
    }
    // HIGHEST also stands for larger powers cut down to it, so no finite bound would hold.
    if (power >= HIGHEST) {
        return std::numeric_limits<double>::infinity();
    }
    const int k = std::max(kMin, std::min(kMax, static_cast<int>(power)));
    return S_half_units[static_cast<std::size_t>(k - kMin)];
}

GlobalPlayerObject::GlobalPlayerObject()
    : M_side(NEUTRAL),
      M_unum(-1),
      M_type(-1),
      M_player_type(nullptr),
      M_pos(Vector2D::INVALIDATED),
      M_vel(0.0, 0.0),
      M_body(0.0),
      M_face(0.0),
      M_recovery(ServerParam::instance().recoverInit()),
      M_pointto_count(0),
      M_pointto_dir(0.0),
      M_kicked(false),
      M_goalie(false),
      M_tackle_count(0),
      M_foul_count(0),
      M_card(NO_CARD)
{
}

void GlobalPlayerObject::update(const GlobalPlayerObject& seen)
{
    M_side = seen.M_side;
    M_unum = seen.M_unum;
    M_goalie = seen.M_goalie;
    M_pos = seen.M_pos;
    M_vel = seen.M_vel;
    M_digits = seen.M_digits;
    M_body_digit = seen.M_body_digit;
    M_body = seen.M_body;
    M_face = seen.M_face;

    // Only whether the seen count is above 0 matters; the run is counted here. Three pointing
    // views give 1, 2, 3, and a view without pointing gives 0, leaving the old direction in place.
    if (seen.M_pointto_count > 0) {
        ++M_pointto_count;
        M_pointto_dir = seen.M_pointto_dir;
    } else {
        M_pointto_count = 0;
    }

    M_kicked = seen.M_kicked;

    M_tackle_count = seen.M_tackle_count > 0 ? M_tackle_count + 1 : 0;
    M_foul_count = seen.M_foul_count > 0 ? M_foul_count + 1 : 0;
}

void GlobalPlayerObject::setPlayerType(int id)
{
    // The id is kept even when the lookup yields null, so a set type() does not prove that
    // playerTypePtr() can be used.
    M_type = id;
    M_player_type = PlayerTypeSet::instance().get(id);
}

std::ostream& GlobalPlayerObject::print(std::ostream& os) const
{
    os << "Player (" << (M_side == LEFT ? "l " : "r ") << M_unum << (M_goalie ? " g) " : ") ")
       << M_pos << ' ' << M_vel << ' ' << M_body << ' ' << M_face;
    if (M_pointto_count > 0) {
        os << " arm:cycle=" << M_pointto_count << "dir=" << M_pointto_dir;
    }
    if (M_kicked) {
        os << " kicked";
    }
    if (M_tackle_count > 0) {
        os << " tackle=" << M_tackle_count;
    }
    return os;
}

}  // namespace tolmo
