/*
 * Turns a filled CoachSummary into the text block of the end-of-run report. printSummary walks the
 * struct from top to bottom and only reads it, so the figures must be complete before it is
 * called. Totals are not stored: the small counting methods work them out from the lists on each
 * call, which keeps them in step with the entries printed beside them. Sections that would say
 * nothing are shortened or left out.
 */
#include "tolmo/coach/coach_summary.h"

#include <algorithm>
#include <numeric>

namespace tolmo {

namespace {

// "(cycle C U:T, ...)" of the changes, those the server did not
// acknowledge marked "refused".
void printChanges(std::ostream& os, const std::vector<CoachSummary::TypeChange>& changes, bool with_cycle)
{
    // The caller has already printed the counts, so an empty list adds nothing, not even a pair of
    // parentheses.
    if (changes.empty()) {
        return;
    }
    os << " (";
    bool first = true;
    for (const CoachSummary::TypeChange& change : changes) {
        if (!first) os << ", ";
        first = false;
        // Two changes print as " (cycle 120 7:3, cycle 300 9:5 not accepted)"; without the cycle
        // the first is just "7:3".
        if (with_cycle) os << "cycle " << change.cycle << ' ';
        os << change.unum << ':' << change.type;
        if (!change.accepted) os << " not accepted";
    }
    os << ')';
}

}  // namespace

long CoachSummary::SayItems::heardTotal() const
{
    // The start value 0L makes the running sum a long; a plain 0 would add up in an int.
    return std::accumulate(heard.begin(), heard.end(), 0L);
}

long CoachSummary::accepted(const std::vector<TypeChange>& changes)
{
    return static_cast<long>(
        std::count_if(changes.begin(), changes.end(), [](const TypeChange& c) { return c.accepted; }));
}

long CoachSummary::sayItemsHeard() const
{
    long n = 0;
    for (const SayItems& items : say_items) n += items.heardTotal();
    return n;
}

long CoachSummary::sayItemsRefused() const
{
    long n = 0;
    for (const SayItems& items : say_items) n += items.refused;
    return n;
}

std::ostream& printSummary(std::ostream& os, const CoachSummary& s)
{
    os << s.team_name << " coach: summary of the run (last cycle " << s.last_cycle << ")\n";

    os << "  player types given before kick-off: " << s.types_given.size() << " sent, "
       << CoachSummary::accepted(s.types_given) << " accepted";
    // No cycle here: these changes were all sent at cycle 0.
    printChanges(os, s.types_given, false);
    os << '\n';

    os << "  substitutions: " << s.substitutions.size() << " made, " << CoachSummary::accepted(s.substitutions)
       << " accepted";
    printChanges(os, s.substitutions, true);
    os << '\n';
    // The counts above are list sizes, so commands dropped from the bounded lists show up only in
    // this line.
    if (s.type_changes_not_listed > 0) {
        os << "  type changes not listed: " << s.type_changes_not_listed << '\n';
    }

    os << "  opponents' types determined: " << s.opponent_types.size();
    if (!s.opponent_types.empty()) {
        os << " (";
        bool first = true;
        for (const CoachSummary::OpponentType& t : s.opponent_types) {
            if (!first) os << ", ";
            first = false;
            os << "cycle " << t.cycle << ' ' << t.unum << ':' << t.type;
        }
        os << ')';
    }
    os << '\n';

    os << "  free-form messages: " << s.freeform_sent << " sent, " << s.freeform_accepted << " accepted\n";

    os << "  say items heard: " << s.sayItemsHeard() << '\n';
    for (const CoachSummary::SayItems& items : s.say_items) {
        // A kind may be in the list only because items of it were refused; it then appears in the
        // second block alone.
        if (items.heardTotal() == 0) continue;
        os << "    " << items.header << ": " << items.heardTotal() << " from";
        for (int i = 0; i < CoachSummary::MAX_PLAYER; ++i) {
            if (items.heard[static_cast<std::size_t>(i)] > 0) {
                // Entry i belongs to player i + 1: heard[6] == 3 prints " 7:3". Players with no
                // items are left out.
                os << ' ' << i + 1 << ':' << items.heard[static_cast<std::size_t>(i)];
            }
        }
        os << '\n';
    }
    os << "  say items refused: " << s.sayItemsRefused() << '\n';
    for (const CoachSummary::SayItems& items : s.say_items) {
        if (items.refused == 0) continue;
        os << "    " << items.header << ": " << items.refused << " (" << items.refused_printed
           << " error lines printed)\n";
    }
    if (s.say_items_unknown > 0) {
        os << "  say items of no known kind (the rest of their message skipped): " << s.say_items_unknown << '\n';
    }

    os << "  cycles missed: " << s.cycles_missed << '\n';

    if (s.logs.empty()) {
        os << "  logs: none\n";
    }
    for (const CoachSummary::LogFile& log : s.logs) {
        os << "  " << log.what << ": " << log.path << '\n';
    }
    // Flushes so that the whole block is out before the caller writes on.
    return os << std::flush;
}

}  // namespace tolmo
