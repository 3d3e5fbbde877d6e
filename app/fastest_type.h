// Choosing the player type for a position that needs speed: among the
// candidate types within 0.01 of the fastest, the one that reaches its top
// speed in the fewest dashes, and among those the one whose top speed costs
// the least stamina.
//
// The rules are templates over the type, so that they run on any class with
// the accessors of tolmo::PlayerType that they read: id(), realSpeedMax(),
// cyclesToReachMaxSpeed(), effortMax(), staminaIncMax() and
// getDashPowerToKeepMaxSpeed(effort).
#ifndef SAMPLE_COACH_FASTEST_TYPE_H
#define SAMPLE_COACH_FASTEST_TYPE_H

#include <cmath>
#include <cstddef>
#include <vector>

// The order of candidates: speeds less than 0.005 apart count as equal and
// the type that reaches its speed in fewer dashes goes first; otherwise the
// faster type goes first. The tolerance makes the order non-transitive, so
// it must only be used with sortBySpeed below.
struct RealSpeedMaxCmp {
    template <typename Type>
    bool operator()(const Type* a, const Type* b) const
    {
        if (std::fabs(a->realSpeedMax() - b->realSpeedMax()) < 0.005) {
            return a->cyclesToReachMaxSpeed() < b->cyclesToReachMaxSpeed();
        }
        return a->realSpeedMax() > b->realSpeedMax();
    }
};

// The stamina a type spends per cycle to keep its top speed at its highest
// effort, beyond what it regains.
template <typename Type>
double staminaCostAtMaxSpeed(const Type& type)
{
    return type.getDashPowerToKeepMaxSpeed(type.effortMax()) - type.staminaIncMax();
}

// Sorts by RealSpeedMaxCmp. An insertion sort: it never looks outside the
// list whatever the comparison says, which std::sort does not promise for
// a comparison that is not a strict weak order; equal entries keep their
// order.
template <typename Type>
void sortBySpeed(std::vector<const Type*>& candidates)
{
    const RealSpeedMaxCmp before;
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        const Type* entry = candidates[i];
        std::size_t j = i;
        while (j > 0 && before(entry, candidates[j - 1])) {
            candidates[j] = candidates[j - 1];
            --j;
        }
        candidates[j] = entry;
    }
}

// Sorts the candidates and walks them while their speed is within 0.01 of
// the best one's: fewer dashes to top speed win, then a strictly lower
// stamina cost. Removes the chosen entry and returns its id; -1 (and no
// change) for an empty list. Entries must not be null.
template <typename Type>
int getFastestType(std::vector<const Type*>& candidates)
{
    if (candidates.empty()) {
        return -1;
    }
    sortBySpeed(candidates);

    std::size_t best = candidates.size();
    double best_speed = 0.0;
    int min_cycle = 100;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Type* type = candidates[i];
        if (best_speed - 0.01 > type->realSpeedMax()) {
            break;
        }
        if (type->cyclesToReachMaxSpeed() < min_cycle) {
            best = i;
            best_speed = type->realSpeedMax();
            min_cycle = type->cyclesToReachMaxSpeed();
        } else if (best < candidates.size() && type->cyclesToReachMaxSpeed() == min_cycle
                   && staminaCostAtMaxSpeed(*type) < staminaCostAtMaxSpeed(*candidates[best])) {
            best = i;
            best_speed = type->realSpeedMax();
        }
    }
    if (best == candidates.size()) {
        return -1;
    }
    const int id = candidates[best]->id();
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(best));
    return id;
}

#endif
