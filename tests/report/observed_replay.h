// What the tests compare a report's page with: the sample coach replays the
// same log on its own (no recorder), and at each decision the test notes,
// the plainest way, what the coach then knew: the analyzer's candidate
// count and type for each opponent, our players' recovery, the stamina
// heard, and the view. A page's marks must agree with these notes.
#ifndef TOLMO_TESTS_REPORT_OBSERVED_REPLAY_H
#define TOLMO_TESTS_REPORT_OBSERVED_REPLAY_H

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "report/log_source.h"
#include "sample_coach.h"
#include "tolmo/coach/coach_summary.h"
#include "tolmo/coach/global_world_model.h"
#include "tolmo/common/audio_memory.h"
#include "tolmo/common/player_param.h"
#include "tolmo/common/player_type.h"
#include "tolmo/common/server_param.h"
#include "tolmo/network/basic_client.h"

namespace tolmo {
namespace test {

struct Decision {
    long cycle = 0;
    long stopped = 0;
    // By uniform number minus 1.
    std::array<bool, 11> under_analysis{};
    std::array<int, 11> candidates{};
    std::array<int, 11> opponent_type{};
    std::array<double, 11> recovery{};  // NaN: not in view
    // The stamina records the memory held, and their time.
    GameTime stamina_time;
    std::vector<AudioMemory::Stamina> stamina;
};

class ObservingCoach : public SampleCoach {
public:
    std::vector<Decision> decisions;

protected:
    void actionImpl() override
    {
        SampleCoach::actionImpl();
        const GlobalWorldModel& wm = world();
        Decision d;
        d.cycle = wm.time().cycle();
        d.stopped = wm.time().stopped();
        const int n = GlobalWorldModel::playerTypeCount();
        for (int unum = 1; unum <= 11; ++unum) {
            const PlayerTypeAnalyzer::Data& data = wm.playerTypeAnalyzer().opponentData(unum);
            d.under_analysis[unum - 1] = data.underAnalysis();
            d.opponent_type[unum - 1] = data.type();
            int left = 0;
            for (int t = 0; t < n; ++t) {
                const auto i = static_cast<std::size_t>(t);
                if (i >= data.invalidFlags().size() || data.invalidFlags()[i] == 0) ++left;
            }
            d.candidates[unum - 1] = left;
            d.recovery[unum - 1] = std::numeric_limits<double>::quiet_NaN();
            if (wm.ourSide() == LEFT || wm.ourSide() == RIGHT) {
                if (const GlobalPlayerObject* p = wm.teammate(unum)) d.recovery[unum - 1] = p->recovery();
            }
        }
        if (wm.audioMemory()) {
            d.stamina_time = wm.audioMemory()->staminaTime();
            d.stamina = wm.audioMemory()->stamina();
        }
        decisions.push_back(d);
    }
};

struct ObservedReplay {
    bool ok = false;
    std::vector<Decision> decisions;
    CoachSummary summary;
};

// Replays the log with the sample coach, its team's name read from the log
// as the report reads it, from the parameters' defaults.
inline ObservedReplay observeReplay(const std::string& log, const std::vector<std::string>& options = {})
{
    ServerParam::instance().setDefaultParam();
    PlayerParam::instance().setDefaultParam();
    PlayerTypeSet::instance().clear();
    PlayerTypeSet::instance().resetDefaultType();

    std::vector<std::string> args = {"coach"};
    const std::string team = report::teamNameInLog(log);
    if (!team.empty()) args.insert(args.end(), {"--team_name", team});
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"--offline_client_mode", "--offline_log_file", log});
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());

    ObservedReplay result;
    BasicClient client;
    ObservingCoach coach;
    // The coach's lines are not the test's.
    std::streambuf* out = std::cout.rdbuf(nullptr);
    std::streambuf* err = std::cerr.rdbuf(nullptr);
    result.ok = coach.init(&client, static_cast<int>(argv.size()), argv.data());
    if (result.ok) client.run(&coach);
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
    std::cout.clear();
    std::cerr.clear();
    result.decisions = coach.decisions;
    result.summary = coach.summary();
    return result;
}

}  // namespace test
}  // namespace tolmo

#endif
