/*
 * Records a game while the sample coach replays its log. A server message goes to the sample coach
 * first and then to observeMessage, which sorts it by its first letters; a decision is likewise
 * made by the sample coach first and then noted by the record steps. Messages leave work for the
 * next decision through the pending and new substitutions, and decisions leave the type changes
 * they sent in M_unanswered for later answers. Links into the record's lists are kept as indices,
 * since the lists grow. The steps of a decision collect reasons, and recordMoment, which has to
 * run last, turns them into one drawn moment. finish() then closes what is open.
 */
#include "report/report_coach.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "tolmo/coach/global_player_object.h"
#include "tolmo/coach/global_world_model.h"
#include "tolmo/coach/player_type_analyzer.h"
#include "tolmo/common/audio_memory.h"
#include "tolmo/common/player_param.h"
#include "tolmo/common/player_type.h"
#include "tolmo/common/server_param.h"
#include "tolmo/network/basic_client.h"

namespace report {

namespace {

// The longest text of a server's message kept for the page.
constexpr std::size_t kMaxAnswerLength = 200;

// strnlen stops at the limit, so a message of 500 characters yields its first 200 and a shorter
// one is copied whole.
std::string answerText(const char* msg)
{
    return std::string(msg, strnlen(msg, kMaxAnswerLength));
}

// The server's refusals of a change_player_type command (rcssserver's
// online coach); each answers the oldest change not answered yet.
const char* const kTypeChangeRefusals[] = {
    "(warning cannot_sub_while_playon)",      "(warning cannot_sub_while_penalty_shootouts)",
    "(warning no_subs_left)",                 "(error out_of_range_player_type)",
    "(warning no_left_of_that_type)",         "(warning no_such_player)",
    "(warning max_of_that_type_on_field)",
};

// Has to hold before index() is used on a number that came from a message or the world model.
bool validUnum(int unum)
{
    return 1 <= unum && unum <= kPlayers;
}

// Uniform number 1 is slot 0. A number of 0 would wrap to a huge index, hence the check with
// validUnum() beforehand.
std::size_t index(int unum)
{
    return static_cast<std::size_t>(unum - 1);
}

// The normal game's length in cycles from the server's values; 0 when they
// make none, and bounded far beyond any game.
long normalTime(const tolmo::ServerParam& sp)
{
    if (sp.halfTime() <= 0 || sp.nrNormalHalfs() <= 0) return 0;
    // 10LL makes the whole product a long long before the bound is applied. A half time of 300
    // with 2 halves gives 10 * 300 * 2 = 6000 cycles.
    const long long cycles = 10LL * sp.halfTime() * sp.nrNormalHalfs();
    // The bound also leaves room for finish() to subtract the tired window from the result.
    return cycles > LONG_MAX / 4 ? LONG_MAX / 4 : static_cast<long>(cycles);
}

}  // namespace

ReportCoach::ReportCoach(std::vector<long> at_cycles)
    : M_at_cycles(std::move(at_cycles)),
      M_last_mode(tolmo::GameMode::BeforeKickOff),
      M_last_mode_side(tolmo::NEUTRAL),
      M_stamina_time(-1, 0)
{
    std::sort(M_at_cycles.begin(), M_at_cycles.end());
    // recordMoment() walks this list once with an index that moves only forward, so it must
    // ascend, and a repeated cycle would give the same reason twice: {300, 100, 300} becomes {100,
    // 300}.
    M_at_cycles.erase(std::unique(M_at_cycles.begin(), M_at_cycles.end()), M_at_cycles.end());
    M_our_types.fill(0);
    // -1 stands for none in both arrays, because 0 is a real index into the analyses and cycle 0 a
    // real cycle; the zeros they are declared with would be read as such.
    M_open_analysis.fill(-1);
    M_pending_substitution.fill(-1);
}

// ---------------------------------------------------------------------------
// The server's messages

void ReportCoach::handleMessageOffline()
{
    // The coach takes the message first, so the time and state read below are those after it.
    SampleCoach::handleMessageOffline();
    if (client() == nullptr) return;
    if (client()->isServerAlive()) {
        observeMessage(client()->message());
    } else if (std::strncmp(client()->message(), "(hear ", 6) == 0) {
        // The referee's word that ended the run (the coach says goodbye at
        // the end of the game), or the last line again at the end of a log
        // without a final line end, which changes nothing.
        observeReferee(client()->message());
    }
}

void ReportCoach::observeMessage(const char* msg)
{
    // This also turns away an empty message, so msg[1] below is read only after an opening
    // bracket.
    if (msg[0] != '(') return;
    int unum = -1;
    int type = -1;
    switch (msg[1]) {
    case 'i':
        if (std::strcmp(msg, "(init l ok)") == 0 || std::strcmp(msg, "(init r ok)") == 0) {
            M_record.init_seen = true;
        }
        return;
    case 'o':
        // Read as the coach reads them.
        if (std::sscanf(msg, " ( ok change_player_type %d %d ) ", &unum, &type) == 2) {
            // sscanf returns the number of values it read, so 2 means that both the uniform number
            // and the type were there.
            observeAcknowledgement(unum, type, msg);
        } else if (std::sscanf(msg, "(ok compression %d)", &type) == 1) {
            // Here `type` merely holds the one number read, which is the compression level.
            M_record.compression = type;
        }
        return;
    case 'c':
        // The form with two numbers is one of our players, the form with one is an opponent. The
        // longer one must be tried first, since the shorter pattern also fits it:
        // "(change_player_type 5 3)" reads 2 values here, while "(change_player_type 5)" reads 1
        // and goes on to the next test.
        if (std::sscanf(msg, " ( change_player_type %d %d ) ", &unum, &type) == 2) {
            observeOurTypeChange(unum, type, msg);
        } else if (std::sscanf(msg, " ( change_player_type %d ) ", &unum) == 1 && validUnum(unum)) {
            const tolmo::GameTime& now = currentTime();
            M_record.opponent_substitutions.push_back(OpponentSubstitution{now.cycle(), now.stopped(), unum});
            // Noted twice for two readers: the pending cycle waits for recordAnalyses() to start
            // an analysis with it, and the list gives the next decision its reason to draw the
            // field.
            M_pending_substitution[index(unum)] = now.cycle();
            M_new_substitutions.push_back(unum);
        }
        return;
    case 'w':
    case 'e':
        observeRefusal(msg);
        return;
    case 'h':
        observeReferee(msg);
        return;
    default:
        return;
    }
}

void ReportCoach::observeReferee(const char* msg)
{
    // "(hear CYCLE referee WORD)": the end of the game may come with no
    // decision after it. Most hear messages are our players' long ones.
    const char* p = msg + 6;
    while (*p >= '0' && *p <= '9') ++p;
    // In "(hear 6000 referee time_over)" the digits are skipped and p stands at " referee "; a
    // player's message has something else there and is left.
    if (std::strncmp(p, " referee ", 9) != 0) return;
    const char* word = p + 9;
    const char* end = std::strchr(word, ')');
    if (end == nullptr) return;
    tolmo::GameMode mode;
    // The word is parsed into a local mode, so the coach's own mode is untouched. Only the first
    // time_over counts; one heard again does not move the cycle.
    if (mode.parse(std::string_view(word, static_cast<std::size_t>(end - word))).first == tolmo::GameMode::TimeOver
        && M_game_over_cycle < 0) {
        M_game_over_cycle = currentTime().cycle();
    }
}

// The server reports a change it carried out, whether we asked for it or not. The oldest asked
// change with the same player and type is confirmed, if it has no answer yet or was accepted; a
// refused one is passed over. One message confirms one change at most.
void ReportCoach::observeOurTypeChange(int unum, int type, const char* msg)
{
    if (!validUnum(unum)) return;
    // The change that the server carried out for one of ours still waiting.
    for (TypeChange& change : M_record.type_changes) {
        if (change.asked && !change.confirmed && change.unum == unum && change.new_type == type
            && (change.answer.empty() || change.accepted)) {
            change.confirmed = true;
            M_our_types[index(unum)] = type;
            return;
        }
    }
    // The server's own: the types it gives at the first kick-off.
    const tolmo::GameTime& now = currentTime();
    // No asked change fits, so the entry is made complete at once, as accepted and confirmed, and
    // is never put in M_unanswered.
    TypeChange change;
    change.cycle = now.cycle();
    change.stopped = now.stopped();
    change.unum = unum;
    // The old type has to be read before M_our_types is overwritten at the end.
    change.old_type = M_our_types[index(unum)];
    change.new_type = type;
    change.asked = false;
    change.answer = answerText(msg);
    change.answer_cycle = now.cycle();
    change.accepted = true;
    change.confirmed = true;
    M_record.type_changes.push_back(change);
    M_our_types[index(unum)] = type;
}

// An acknowledgement names the player and the type, so it is matched by these and may come out of
// order. Without a match it is kept among the unmatched answers and no change is touched.
void ReportCoach::observeAcknowledgement(int unum, int type, const char* msg)
{
    for (auto it = M_unanswered.begin(); it != M_unanswered.end(); ++it) {
        TypeChange& change = M_record.type_changes[*it];
        if (change.unum == unum && change.new_type == type) {
            change.answer = answerText(msg);
            change.answer_cycle = currentTime().cycle();
            change.accepted = true;
            // Erasing from a deque invalidates its iterators, so the loop is left right after it.
            M_unanswered.erase(it);
            return;
        }
    }
    M_record.unmatched_answers.emplace_back(currentTime().cycle(), answerText(msg));
}

// A refusal names no player, so order alone tells which change it answers. If changes A and B were
// sent and B has been acknowledged, B has left the queue and a refusal then falls to A.
void ReportCoach::observeRefusal(const char* msg)
{
    // The whole message must equal one of the listed texts; other warnings and errors would
    // otherwise use up a waiting change.
    const bool refusal = std::any_of(std::begin(kTypeChangeRefusals), std::end(kTypeChangeRefusals),
                                     [msg](const char* word) { return std::strcmp(msg, word) == 0; });
    if (!refusal) return;
    if (M_unanswered.empty()) {
        M_record.unmatched_answers.emplace_back(currentTime().cycle(), answerText(msg));
        return;
    }
    TypeChange& change = M_record.type_changes[M_unanswered.front()];
    M_unanswered.pop_front();
    change.answer = answerText(msg);
    change.answer_cycle = currentTime().cycle();
    change.accepted = false;
}

// ---------------------------------------------------------------------------
// Decisions

void ReportCoach::actionImpl()
{
    // The sample coach decides first, as the steps below read what it sent and knew at this
    // decision.
    SampleCoach::actionImpl();

    const tolmo::GameTime& now = world().time();
    ++M_record.decisions;
    if (M_record.first_cycle < 0) M_record.first_cycle = now.cycle();
    M_record.last_cycle = now.cycle();
    // Counts only decisions made with a view of the very same time, stopped cycles included; the
    // others worked from an older view.
    if (world().seeTime() == now) ++M_record.views;

    recordMode();
    recordTypeChanges();
    recordAnalyses();
    recordCondition();
    recordHeat();
    if (!M_new_substitutions.empty()) {
        // Players 3 and 7 give "their players 3, 7 substituted". The list is emptied afterwards,
        // so a substitution is a reason at one decision only.
        std::string reason = M_new_substitutions.size() == 1 ? "their player" : "their players";
        for (std::size_t i = 0; i < M_new_substitutions.size(); ++i) {
            reason += (i == 0 ? " " : ", ") + std::to_string(M_new_substitutions[i]);
        }
        addReason(reason + " substituted");
        M_new_substitutions.clear();
    }
    recordMoment();
}

void ReportCoach::addReason(const std::string& reason)
{
    M_reasons.push_back(reason);
}

void ReportCoach::recordMode()
{
    const tolmo::GameMode& mode = world().gameMode();
    const long cycle = world().time().cycle();
    // A span begins when the type or the side changes, so a free kick passing from left to right
    // makes a new one. The first decision opens a span whatever the mode.
    if (M_record.modes.empty() || mode.type() != M_last_mode || mode.side() != M_last_mode_side) {
        M_record.modes.push_back(ModeSpan{cycle, world().time().stopped(), mode.type(), mode.side()});
        if (mode.type() == tolmo::GameMode::FirstHalfOver) M_record.half_times.push_back(cycle);
        if (mode.isGameEndMode()) M_record.game_over = true;
        M_last_mode = mode.type();
        M_last_mode_side = mode.side();
    }
    // The kick-off: the first decision past before_kick_off (the kick-off
    // word and play_on may come in one step); a coach that came later saw
    // none.
    if (mode.type() == tolmo::GameMode::BeforeKickOff) M_before_kick_off_seen = true;
    // M_kick_off_drawn keeps this to one time, even if the mode returns to before_kick_off for the
    // second half.
    if (!M_kick_off_drawn && M_before_kick_off_seen && mode.type() != tolmo::GameMode::BeforeKickOff) {
        M_kick_off_drawn = true;
        addReason("kick-off");
    }
    if (mode.scoreLeft() != M_record.score_left || mode.scoreRight() != M_record.score_right) {
        // From 1:0 to 1:1 the left score is unchanged, so the side is RIGHT and the reason reads
        // "goal 1:1". The new scores are stored below for the next comparison.
        const tolmo::SideID side = mode.scoreLeft() != M_record.score_left ? tolmo::LEFT : tolmo::RIGHT;
        M_record.goals.push_back(Goal{cycle, side, mode.scoreLeft(), mode.scoreRight()});
        M_record.score_left = mode.scoreLeft();
        M_record.score_right = mode.scoreRight();
        addReason("goal " + std::to_string(mode.scoreLeft()) + ":" + std::to_string(mode.scoreRight()));
    }
}

void ReportCoach::recordTypeChanges()
{
    const tolmo::GameTime& now = world().time();
    for (const std::pair<int, int>& sent : cycleSubstitutions()) {
        TypeChange change;
        change.cycle = now.cycle();
        change.stopped = now.stopped();
        change.unum = sent.first;
        // This is the type the server last told us, so an earlier change still waiting for its
        // confirmation does not show here.
        change.old_type = validUnum(sent.first) ? M_our_types[index(sent.first)] : -1;
        change.new_type = sent.second;
        // The size before the push is the index of the entry about to be added; swapping the two
        // lines would point past it.
        M_unanswered.push_back(M_record.type_changes.size());
        M_record.type_changes.push_back(change);
        // Types given before the kick-off are no substitution.
        if (now.cycle() > 0) {
            addReason("our player " + std::to_string(sent.first) + " to type " + std::to_string(sent.second));
        }
    }
}

// Counts the zero flags among the first n, a zero meaning that the type is still possible, and
// adds the types that have no flag. With n = 18 and 16 flags of which 10 are zero, the result is 2
// + 10 = 12.
int ReportCoach::candidatesOf(const tolmo::PlayerTypeAnalyzer::Data& data, std::size_t n)
{
    const std::vector<int>& flags = data.invalidFlags();
    // A type past the flags is not ruled out.
    const std::size_t flagged = std::min(n, flags.size());
    const auto counted = std::count(flags.begin(), flags.begin() + static_cast<std::ptrdiff_t>(flagged), 0);
    return static_cast<int>(n - flagged) + static_cast<int>(counted);
}

// Follows each opponent from one decision to the next. While he is under analysis, an entry is
// open and gets a new point when the number of candidates falls; once he no longer is, the entry
// is closed as determined. An opponent never seen under analysis gets no entry.
void ReportCoach::recordAnalyses()
{
    const tolmo::PlayerTypeAnalyzer& analyzer = world().playerTypeAnalyzer();
    const long cycle = world().time().cycle();
    const std::size_t types = static_cast<std::size_t>(std::max(0, tolmo::GlobalWorldModel::playerTypeCount()));
    for (int unum = 1; unum <= kPlayers; ++unum) {
        const tolmo::PlayerTypeAnalyzer::Data& data = analyzer.opponentData(unum);
        // Both are references, so setting them below changes the state kept for the next decision.
        long& open = M_open_analysis[index(unum)];
        long& pending = M_pending_substitution[index(unum)];
        if (data.underAnalysis()) {
            const int left = candidatesOf(data, types);
            if (open >= 0) {
                Analysis& a = M_record.analyses[static_cast<std::size_t>(open)];
                // Must be tested before the counts, which belong to the new player by now. Closing
                // sets open to -1, so the block below starts the next analysis in this same pass.
                if (pending >= 0) {
                    // Substituted again before his type was found.
                    a.end = Analysis::End::Substituted;
                    a.end_cycle = cycle;
                    open = -1;
                } else if (left > a.candidates.back().second) {
                    // Every type was ruled out: the analyzer starts again.
                    a.end = Analysis::End::Restarted;
                    // Ruling out types can only lower the count, so a rise, say from 2 to 17,
                    // marks a new start.
                    a.end_cycle = cycle;
                    open = -1;
                } else if (left != a.candidates.back().second) {
                    a.candidates.emplace_back(cycle, left);
                }
            }
            if (open < 0) {
                Analysis a;
                a.unum = unum;
                // Stays -1 if no substitution is waiting, as after a restart; a waiting one is
                // used up by this analysis.
                a.substitution_cycle = pending;
                a.start_cycle = cycle;
                a.candidates.emplace_back(cycle, left);
                open = static_cast<long>(M_record.analyses.size());
                M_record.analyses.push_back(std::move(a));
                pending = -1;
            }
        } else if (open >= 0) {
            Analysis& a = M_record.analyses[static_cast<std::size_t>(open)];
            a.end = Analysis::End::Determined;
            a.type = data.type();
            // The cycle of the view that settled it, as the coach's summary
            // gives it: a decision may come a cycle later.
            a.end_cycle = cycle;
            const std::vector<tolmo::GlobalWorldModel::DeterminedType>& found = world().determinedTypes();
            // Searched from the newest, and the search ends at this opponent's latest entry
            // whether or not it is used, so that a type found for an earlier player is not taken.
            for (auto it = found.rbegin(); it != found.rend(); ++it) {
                if (it->unum == unum) {
                    // The found cycle must lie between the last noted point and now, which keeps
                    // the points in order. With a last point at 1200 and a find at 1249, a
                    // decision at 1250 ends the analysis at 1249.
                    if (it->type == a.type && a.candidates.back().first <= it->cycle && it->cycle <= cycle) {
                        a.end_cycle = it->cycle;
                    }
                    break;
                }
            }
            const int left = candidatesOf(data, types);
            if (left != a.candidates.back().second) a.candidates.emplace_back(a.end_cycle, left);
            open = -1;
        }
    }
}

void ReportCoach::recordCondition()
{
    const tolmo::GlobalWorldModel& wm = world();
    if (wm.ourSide() != tolmo::LEFT && wm.ourSide() != tolmo::RIGHT) return;
    const long cycle = wm.time().cycle();
    for (const tolmo::GlobalPlayerObject* p : wm.ourSide() == tolmo::LEFT ? wm.playersLeft() : wm.playersRight()) {
        if (!validUnum(p->unum())) continue;
        std::vector<Sample>& recovery = M_record.condition[index(p->unum())].recovery;
        // Only changes are stored, so a sample's value holds until the next sample.
        if (recovery.empty() || recovery.back().value != p->recovery()) {
            recovery.push_back(Sample{cycle, p->recovery()});
        }
    }

    // Each stamina said once: the memory keeps the records of one time.
    const std::shared_ptr<tolmo::AudioMemory>& memory = wm.audioMemory();
    if (!memory) return;
    if (memory->staminaTime() != M_stamina_time) {
        M_stamina_time = memory->staminaTime();
        M_stamina_taken = 0;
    }
    const std::vector<tolmo::AudioMemory::Stamina>& heard = memory->stamina();
    // Several decisions may see the same records. If two were taken before and the memory now
    // holds three of the same time, only the third is added; a new time starts again from 0.
    for (std::size_t i = M_stamina_taken; i < heard.size(); ++i) {
        if (validUnum(heard[i].sender)) {
            M_record.condition[index(heard[i].sender)].stamina.push_back(Sample{M_stamina_time.cycle(), heard[i].rate});
        }
    }
    M_stamina_taken = heard.size();
}

void ReportCoach::recordHeat()
{
    // The first view of each cycle that the coach decided with.
    const long cycle = world().time().cycle();
    // One count per cycle, however many decisions a stopped clock brings. A decision without a
    // view of this cycle returns before M_heat_cycle is set, so a later one can still count it.
    if (cycle == M_heat_cycle || world().seeTime().cycle() != cycle) return;
    M_heat_cycle = cycle;
    HeatMap& heat = M_record.heat;
    ++heat.cycles;
    for (const tolmo::GlobalPlayerObject& p : world().players()) {
        if (!p.pos().isValid()) continue;
        const int team = p.side() == tolmo::LEFT ? 0 : p.side() == tolmo::RIGHT ? 1 : -1;
        if (team < 0) continue;
        // The bins lie row by row: with 10 columns, row 2 and column 3 would be bin 23.
        const int bin = HeatMap::row(p.pos().y) * HeatMap::kColumns + HeatMap::column(p.pos().x);
        ++heat.counts[static_cast<std::size_t>(team)][static_cast<std::size_t>(bin)];
    }
}

void ReportCoach::recordMoment()
{
    const tolmo::GlobalWorldModel& wm = world();
    const long cycle = wm.time().cycle();
    bool asked = false;
    // Takes every asked cycle reached by now, so several can share one moment. If 100 was asked
    // and decisions came at 98 and 103, the field is drawn at 103 with a reason that says so.
    while (M_next_at < M_at_cycles.size() && M_at_cycles[M_next_at] <= cycle) {
        const long at = M_at_cycles[M_next_at++];
        addReason(at == cycle ? "cycle " + std::to_string(at) + " (--at)"
                              : "cycle " + std::to_string(at) + " (--at): the first decision after it");
        asked = true;
    }
    if (M_reasons.empty()) return;
    // The limit holds for moments the game itself brings; an asked cycle is drawn even beyond it.
    // The reasons are dropped with the moment, or they would turn up at the next decision.
    if (M_record.moments.size() >= kMaxMoments && !asked) {
        ++M_record.moments_not_drawn;
        M_reasons.clear();
        return;
    }

    Moment m;
    m.cycle = cycle;
    m.stopped = wm.time().stopped();
    m.reasons = std::move(M_reasons);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly for the next
    // decision.
    M_reasons.clear();
    m.mode = wm.gameMode().type();
    m.mode_side = wm.gameMode().side();
    m.score_left = wm.gameMode().scoreLeft();
    m.score_right = wm.gameMode().scoreRight();
    m.ball_known = wm.ballPos().isValid() && wm.seeTime().cycle() >= 0;
    m.ball_x = wm.ballPos().x;
    m.ball_y = wm.ballPos().y;
    m.players.reserve(wm.players().size());
    for (const tolmo::GlobalPlayerObject& p : wm.players()) {
        if (!p.pos().isValid() || (p.side() != tolmo::LEFT && p.side() != tolmo::RIGHT)) continue;
        PlayerMark mark;
        mark.side = p.side();
        mark.unum = p.unum();
        mark.goalie = p.goalie();
        mark.x = p.pos().x;
        mark.y = p.pos().y;
        mark.type = validUnum(p.unum()) ? wm.playerTypeId(p.side(), p.unum()) : -1;
        m.players.push_back(mark);
    }
    M_record.moments.push_back(std::move(m));
}

// ---------------------------------------------------------------------------
// The end of the replay

void ReportCoach::finish()
{
    const tolmo::GlobalWorldModel& wm = world();
    GameRecord& r = M_record;
    for (Analysis& a : r.analyses) {
        // An analysis the log cut off keeps its Open mark and ends with the last decision, but
        // never before its own start.
        if (a.end == Analysis::End::Open) a.end_cycle = std::max(a.start_cycle, r.last_cycle);
    }
    // The asked cycles that recordMoment() did not reach lie after the last decision and are
    // listed as missing.
    for (std::size_t i = M_next_at; i < M_at_cycles.size(); ++i) r.moments_missing.push_back(M_at_cycles[i]);
    M_next_at = M_at_cycles.size();
    if (wm.gameMode().isGameEndMode()) r.game_over = true;
    if (M_game_over_cycle >= 0 && r.decisions > 0) {
        // The end of the game, when no decision saw it.
        if (r.modes.empty() || r.modes.back().type != tolmo::GameMode::TimeOver) {
            r.modes.push_back(ModeSpan{M_game_over_cycle, 0, tolmo::GameMode::TimeOver, tolmo::NEUTRAL});
        }
        r.game_over = true;
        // The referee's word may come later than the last decision, and the record then reaches up
        // to it.
        r.last_cycle = std::max(r.last_cycle, M_game_over_cycle);
    }

    r.our_side = wm.ourSide();
    r.our_team = config().teamName();
    // With a neutral side neither line applies and the opponents' name stays as it was.
    if (r.our_side == tolmo::LEFT) r.their_team = wm.teamNameRight();
    if (r.our_side == tolmo::RIGHT) r.their_team = wm.teamNameLeft();

    const tolmo::ServerParam& sp = tolmo::ServerParam::instance();
    r.player_types = tolmo::GlobalWorldModel::playerTypeCount();
    r.types.clear();
    for (const auto& entry : tolmo::PlayerTypeSet::instance().playerTypeMap()) {
        if (entry.first < 0 || entry.first >= r.player_types) continue;
        const tolmo::PlayerType& t = entry.second;
        r.types.push_back(TypeFigures{entry.first, t.realSpeedMax(), t.playerDecay(), t.kickableArea(), t.staminaIncMax()});
    }
    r.stamina_max = sp.staminaMax();
    r.recover_init = sp.recoverInit();
    r.recover_min = sp.recoverMin();
    r.normal_time = normalTime(sp);
    // The same reckoning as normalTime() for one half: a half time of 300 gives 3000 cycles, and 0
    // or less gives 0.
    r.half_time_cycles = sp.halfTime() > 0 ? std::min<long>(10L * sp.halfTime(), LONG_MAX / 4) : 0;
    r.tired_margin = config().tiredRecoveryMargin();
    r.tired_window_cycles = config().tiredWindowCycles();
    r.tired_threshold = sp.recoverInit() - config().tiredRecoveryMargin();
    // With 6000 cycles of normal time and a window of 1000, the window starts at cycle 5000.
    r.tired_window_from = r.normal_time - config().tiredWindowCycles();
    r.analyze_player_type = config().analyzePlayerType();
    r.use_hetero = config().useHetero();
}

}  // namespace report
