// The sample coach, replaying a log, with a recorder beside it: each
// decision is the sample coach's own, and after it the recorder notes what
// the coach then knew (play mode, score, the field, the analysis of each
// opponent, what our players said of their condition, the type changes
// sent). Each server message of the log is looked at after the coach took
// it, for the server's answers to the type changes and the opponents'
// substitutions. Nothing the coach computes depends on the recorder.
#ifndef TOLMO_REPORT_REPORT_COACH_H
#define TOLMO_REPORT_REPORT_COACH_H

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "report/game_record.h"
#include "sample_coach.h"
#include "tolmo/coach/player_type_analyzer.h"
#include "tolmo/common/game_time.h"

namespace report {

class ReportCoach : public SampleCoach {
public:
    // The most moments drawn; later ones are only counted.
    static constexpr std::size_t kMaxMoments = 64;

    // `at_cycles`: the cycles at which the field is to be drawn as well.
    explicit ReportCoach(std::vector<long> at_cycles = {});

    ReportCoach(const ReportCoach&) = delete;
    ReportCoach& operator=(const ReportCoach&) = delete;

    // Closes what is still open (an analysis the log ended, --at cycles
    // never reached) and copies the game's parameters and player types.
    // Call once, after the client's run.
    void finish();

    const GameRecord& record() const { return M_record; }

protected:
    void actionImpl() override;
    void handleMessageOffline() override;

private:
    void observeMessage(const char* msg);
    void observeOurTypeChange(int unum, int type, const char* msg);
    void observeAcknowledgement(int unum, int type, const char* msg);
    void observeRefusal(const char* msg);
    void observeReferee(const char* msg);

    void recordMode();
    void recordTypeChanges();
    void recordAnalyses();
    void recordCondition();
    void recordHeat();
    void recordMoment();
    void addReason(const std::string& reason);

    // The number of the `types` types still possible for an opponent.
    static int candidatesOf(const tolmo::PlayerTypeAnalyzer::Data& data, std::size_t types);

    GameRecord M_record;
    std::vector<long> M_at_cycles;  // sorted
    std::size_t M_next_at = 0;

    // What the last decision saw.
    tolmo::GameMode::Type M_last_mode;
    tolmo::SideID M_last_mode_side;
    bool M_before_kick_off_seen = false;
    bool M_kick_off_drawn = false;
    // The cycle of the referee's word that ended the game; -1: none yet.
    long M_game_over_cycle = -1;
    long M_heat_cycle = -1;
    // The stamina records of the audio memory already taken: their time
    // and how many.
    tolmo::GameTime M_stamina_time;
    std::size_t M_stamina_taken = 0;

    // Our players' types as the server last told them, by uniform number
    // minus 1.
    std::array<int, kPlayers> M_our_types{};
    // The asked type changes still waiting for the server's answer, oldest
    // first (indices into the record's list).
    std::deque<std::size_t> M_unanswered;
    // Per opponent: the open analysis (index into the record's list, or
    // -1), and the cycle of a substitution not yet taken by an analysis.
    std::array<long, kPlayers> M_open_analysis{};
    std::array<long, kPlayers> M_pending_substitution{};
    // The reasons of the moment being drawn at this decision.
    std::vector<std::string> M_reasons;
    // Opponent substitutions since the last decision.
    std::vector<int> M_new_substitutions;
};

}  // namespace report

#endif
