#include "tolmo/coach/player_type_analyzer.h"

#include <algorithm>
#include <iostream>

#include "tolmo/coach/global_world_model.h"

namespace tolmo {

PlayerTypeAnalyzer::Data::Data()
    : M_type(0)
{
}

void PlayerTypeAnalyzer::Data::setUnknownType()
{
    std::fill(M_invalid_flags.begin(), M_invalid_flags.end(), 0);
    M_type = -1;
}

PlayerTypeAnalyzer::PlayerTypeAnalyzer(const GlobalWorldModel& world)
    : M_world(world),
      M_last_time(-1, 0)
{
}

void PlayerTypeAnalyzer::update()
{
    if (M_last_time == M_world.time()) {
        return;
    }
    M_last_time = M_world.time();
    // The analysis of the observed movement comes here.
}

void PlayerTypeAnalyzer::reset(int unum)
{
    if (unum < 1 || 11 < unum) {
        std::cerr << "player_type_analyzer.cpp " << __LINE__ << " Illegal unum = " << unum
                  << std::endl;
        return;
    }
    M_opponent_data[unum - 1].setUnknownType();
}

int PlayerTypeAnalyzer::opponentType(int unum) const
{
    if (unum < 1 || 11 < unum) {
        return -1;
    }
    return M_opponent_data[unum - 1].type();
}

}  // namespace tolmo
