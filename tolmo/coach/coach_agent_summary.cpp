// CoachAgent's summary of the run: the commands it sent and the server
// acknowledged, gathered where they are sent and read, and the figures the
// world model and the audio sensor keep.
#include "tolmo/coach/coach_agent.h"

#include <algorithm>
#include <vector>

#include "tolmo/coach/coach_agent_impl.h"

namespace tolmo {

void CoachAgent::Impl::noteTypeChangeSent(int unum, int type)
{
    // The server counts a change at cycle 0 as no substitution.
    std::vector<CoachSummary::TypeChange>& list = world().time().cycle() <= 0 ? M_types_given : M_substitutions;
    if (list.size() >= MAX_LISTED_TYPE_CHANGES) {
        ++M_type_changes_not_listed;
        return;
    }
    CoachSummary::TypeChange change;
    change.cycle = world().time().cycle();
    change.unum = unum;
    change.type = type;
    list.push_back(change);
}

void CoachAgent::Impl::noteTypeChangeAccepted(int unum, int type)
{
    // The oldest change of that player to that type still waiting.
    for (std::vector<CoachSummary::TypeChange>* list : {&M_types_given, &M_substitutions}) {
        for (CoachSummary::TypeChange& change : *list) {
            if (!change.accepted && change.unum == unum && change.type == type) {
                change.accepted = true;
                return;
            }
        }
    }
}

CoachSummary CoachAgent::summary() const
{
    const Impl& impl = *M_impl;
    CoachSummary s;
    s.team_name = M_config.teamName();
    s.last_cycle = impl.M_current_time.cycle();
    s.types_given = impl.M_types_given;
    s.substitutions = impl.M_substitutions;
    s.type_changes_not_listed = impl.M_type_changes_not_listed;
    for (const GlobalWorldModel::DeterminedType& t : M_worldmodel.determinedTypes()) {
        CoachSummary::OpponentType opponent;
        opponent.cycle = t.cycle;
        opponent.unum = t.unum;
        opponent.type = t.type;
        s.opponent_types.push_back(opponent);
    }
    s.freeform_sent = impl.M_freeform_sent;
    s.freeform_accepted = impl.M_freeform_accepted;

    const CoachAudioSensor::ItemCounts& counts = impl.M_audio_sensor.itemCounts();
    for (std::size_t header = 0; header < counts.refused.size(); ++header) {
        CoachSummary::SayItems items;
        items.header = static_cast<char>(header);
        for (std::size_t i = 0; i < items.heard.size(); ++i) {
            items.heard[i] = counts.heard[header][i];
        }
        items.refused = counts.refused[header];
        items.refused_printed = std::min(items.refused, CoachAudioSensor::PRINTED_ERRORS_PER_KIND);
        if (items.refused > 0 || items.heardTotal() > 0) {
            s.say_items.push_back(items);
        }
    }
    s.say_items_unknown = counts.unknown;
    s.cycles_missed = impl.M_cycles_missed;
    s.logs = impl.M_logs;
    return s;
}

}  // namespace tolmo
