/*
 * Holds the out-of-line destructor of SoccerAgent, which does only the default cleanup.
 */
#include "tolmo/coach/soccer_agent.h"

namespace tolmo {

SoccerAgent::~SoccerAgent() = default;

}  // namespace tolmo
