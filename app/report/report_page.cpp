/*
 * Turns a finished ReplayResult into one self-contained HTML page, with its charts as inline SVG
 * and its styles in the head. renderPage() builds a Page around the result, and render() calls the
 * section methods in the order they stand on the page. They all append to one shared Markup
 * buffer, so the order of calls is the order of the text, and in a chart also what is painted over
 * what. Names and messages from the log go through text() or attr(), fixed markup through raw().
 * Many elements also carry data- attributes with the cycles and values behind the pixels.
 */
#include "report/report_page.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "report/markup.h"

namespace report {

namespace {

using tolmo::GameMode;
using tolmo::SideID;

// ---------------------------------------------------------------------------
// Colours and the kinds of play mode

const char* const kOurColour = "#1f5fbf";
const char* const kTheirColour = "#c8372d";
// These four show how a type change ended. The analysis charts borrow two of them: kAccepted for a
// type that was found, kNoAnswer for an analysis still open or cut short by another substitution.
const char* const kAccepted = "#2ca02c";
const char* const kRefused = "#d62728";
const char* const kNoAnswer = "#8c8c8c";
const char* const kServerOwn = "#9467bd";

// The most marks of one kind the timeline draws, rows a table shows and
// play-mode bands drawn: a log of nonsense can hold any number, and the
// page must still open at once. What is left out is counted.
constexpr std::size_t kMaxMarks = 300;
constexpr std::size_t kMaxModeBands = 2000;
// Caps the list of unmatched answers; the table of type changes goes by kMaxMarks, so that it
// lists the same changes as the timeline draws.
constexpr std::size_t kMaxListed = 50;

// The groups the timeline colours play modes by. Set plays are split by whose they are, so the
// same mode can fall in either group depending on our side. A new value needs a row in kModeKinds
// too.
enum class ModeKind { PlayOn, KickOff, OurSetPlay, TheirSetPlay, Goal, Offence, Penalty, Stopped };

// How one kind looks: the fill of its bands and the words beside it in the legend.
struct ModeKindStyle {
    ModeKind kind;
    const char* colour;
    const char* label;
};

// Looked up by kind and not by position, so the rows may stand in any order, except that styleOf()
// falls back on the first one.
const ModeKindStyle kModeKinds[] = {
    {ModeKind::PlayOn, "#a6d8a0", "play on"},
    {ModeKind::KickOff, "#f3d56b", "kick-off"},
    {ModeKind::OurSetPlay, "#a9c6f2", "our set play"},
    {ModeKind::TheirSetPlay, "#f2b0a8", "their set play"},
    {ModeKind::Goal, "#f29b2f", "goal"},
    {ModeKind::Offence, "#c9a0dc", "offence, offside"},
    {ModeKind::Penalty, "#7e6bc4", "penalty shoot-out"},
    {ModeKind::Stopped, "#d2d2d2", "stopped, half time"},
};

// The reference points into the constant table, so callers may keep it as long as they like.
const ModeKindStyle& styleOf(ModeKind kind)
{
    for (const ModeKindStyle& s : kModeKinds) {
        if (s.kind == kind) return s;
    }
    // Reached only by a kind without a row in the table: it is drawn as play on.
    return kModeKinds[0];
}

// Sorts a play mode into its colour group, seen from our side. With ours = LEFT, a FreeKick of
// LEFT gives OurSetPlay and one of RIGHT gives TheirSetPlay; for goals, offences and the shoot-out
// the side makes no difference.
ModeKind kindOf(GameMode::Type type, SideID side, SideID ours)
{
    switch (type) {
    case GameMode::PlayOn: return ModeKind::PlayOn;
    case GameMode::KickOff: return ModeKind::KickOff;
    case GameMode::AfterGoal: return ModeKind::Goal;
    case GameMode::KickIn:
    case GameMode::FreeKick:
    case GameMode::CornerKick:
    case GameMode::GoalKick:
    case GameMode::IndirectFreeKick:
    case GameMode::GoalieCatchBall:
    // A penalty kick within the game counts as a set play; the shoot-out has its own modes further
    // down.
    case GameMode::PenaltyKick:
        // Without a side there is no team to credit. This test must come first, because the line
        // below would take NEUTRAL for the opponents.
        if (side == tolmo::NEUTRAL) return ModeKind::Stopped;
        return side == ours ? ModeKind::OurSetPlay : ModeKind::TheirSetPlay;
    case GameMode::OffSide:
    case GameMode::FoulCharge:
    case GameMode::FoulPush:
    case GameMode::FoulMultipleAttack:
    case GameMode::FoulBallOut:
    case GameMode::BackPass:
    case GameMode::FreeKickFault:
    case GameMode::CatchFault:
        return ModeKind::Offence;
    case GameMode::PenaltySetup:
    case GameMode::PenaltyReady:
    case GameMode::PenaltyTaken:
    case GameMode::PenaltyMiss:
    case GameMode::PenaltyScore:
    case GameMode::PenaltyOnfield:
    case GameMode::PenaltyFoul:
        return ModeKind::Penalty;
    // Takes in each mode not named above, so a value added to GameMode shows as stopped until it
    // gets a case here.
    default:
        return ModeKind::Stopped;
    }
}

// The class names must match those the drawing methods write. The figure widths go with the
// charts: kW is 360 in analysisChart() and 560 in conditionChart(), and the field charts are
// M_fx.p1 + 12 wide. The fill of the player circles is not set here, since it depends on our side;
// head() adds it.
const char* const kStyle = R"(
body{font-family:sans-serif;color:#222;background:#fff;margin:0 auto;max-width:1180px;padding:10px 20px 40px}
h1{font-size:26px;margin:10px 0 4px}
h2{font-size:20px;margin:30px 0 8px;border-bottom:2px solid #ccc;padding-bottom:3px}
h3{font-size:14px;margin:2px 0 4px}
p{margin:4px 0}
.lead{color:#555;font-size:13px}
.notes{background:#fff6d8;border:1px solid #e8d27c;padding:6px 10px 6px 28px;font-size:13px}
.notes li{margin:2px 0}
nav{font-size:13px;margin:6px 0}
nav a{margin-right:14px}
.grid{display:flex;flex-wrap:wrap;gap:10px}
figure{margin:0;border:1px solid #ddd;background:#fcfcfc;padding:6px}
figcaption{font-size:12px;color:#444}
.analysis-figure{width:360px}
.condition-figure{width:560px}
.moment-figure,.heat-figure{width:539px}
table{border-collapse:collapse;font-size:12px;margin:6px 0}
th,td{border:1px solid #ccc;padding:2px 7px;text-align:left;vertical-align:top}
th{background:#f0f0f0}
td.num{text-align:right}
.ok{color:#1d7a1d}
.refused{color:#b11f1f}
.none{color:#777}
.empty{color:#777;font-style:italic;font-size:13px}
svg{display:block}
svg text{font-family:sans-serif}
.axis{stroke:#555;stroke-width:1}
.grid-line{stroke:#e4e4e4;stroke-width:1}
.tick{font-size:10px;fill:#444}
.axis-title{font-size:11px;fill:#222}
.legend{font-size:11px;fill:#222}
.row-label{font-size:11px;fill:#333}
.mark-label{font-size:10px;fill:#222}
.pitch{fill:#4f9a4f}
.pitch-line{fill:none;stroke:#fff;stroke-width:1.2}
.heat-pitch{fill:#f5f5f5}
.heat-line{fill:none;stroke:#777;stroke-width:1}
.player circle{stroke:#fff;stroke-width:1}
.player[data-goalie="1"] circle{stroke:#111;stroke-width:2}
.player text{text-anchor:middle}
.player-number{font-size:8px;font-weight:bold;fill:#fff}
.type-label{font-size:8px;fill:#111;stroke:#fff;stroke-width:2.2px;paint-order:stroke}
pre{font-size:11px;background:#f6f6f6;border:1px solid #ddd;padding:6px;white-space:pre-wrap;word-break:break-all}
)";

// The team names, and which is ours.
struct Teams {
    // Not empty in a Page: its constructor puts "our team" or "their team" in place of a missing
    // name.
    std::string ours;
    std::string theirs;
    SideID our_side;

    // Whatever is not our side counts as theirs, NEUTRAL included, here and in colourOf(). Callers
    // for whom NEUTRAL matters must test for it themselves.
    const std::string& of(SideID side) const { return side == our_side ? ours : theirs; }
    const char* colourOf(SideID side) const { return side == our_side ? kOurColour : kTheirColour; }
};

// The kept points of a long series: in each of kMaxSeriesPoints / 2
// stretches of [0, x_max] the lowest and the highest sample, in the
// series' order. A short series is kept whole.
std::vector<Sample> thin(const std::vector<Sample>& series, long x_max)
{
    // From here on kMaxSeriesPoints must be at least 2, or the division below would be by zero.
    if (series.size() <= kMaxSeriesPoints) return series;
    const long buckets = static_cast<long>(kMaxSeriesPoints / 2);
    // Rounded so that the cycles 0 to x_max fall into no more than `buckets` stretches. With 300
    // buckets and x_max 6000 the width is 6300 / 300 = 21, and cycle 6000 lands in stretch 6000 /
    // 21 = 285, below 300.
    const long width = std::max(1L, (std::max(x_max, 0L) + buckets) / buckets);
    std::vector<Sample> kept;
    std::size_t i = 0;
    // Needs the samples sorted by cycle, since a stretch is taken as a run of neighbours. Each
    // round consumes at least one sample, because series[i] is in its own stretch, so the loop
    // ends.
    while (i < series.size()) {
        const long bucket = series[i].cycle / width;
        std::size_t lo = i;
        std::size_t hi = i;
        std::size_t j = i;
        for (; j < series.size() && series[j].cycle / width == bucket; ++j) {
            // Strict comparisons: of equal values the earliest is kept.
            if (series[j].value < series[lo].value) lo = j;
            if (series[j].value > series[hi].value) hi = j;
        }
        // The earlier of the two goes first, whichever it is, so the cycles stay in order. Values
        // 0.9, 0.4, 0.7 in one stretch give hi = 0 and lo = 1, and 0.9 then 0.4 are kept. A flat
        // stretch has lo == hi and gives a single point.
        kept.push_back(series[std::min(lo, hi)]);
        if (lo != hi) kept.push_back(series[std::max(lo, hi)]);
        i = j;
    }
    return kept;
}

// ---------------------------------------------------------------------------
// The page

class Page {
public:
    // Keeps references to the result and its record and copies only the team names, so the result
    // must outlive the Page.
    explicit Page(const ReplayResult& result)
        : M_r(result),
          M_g(result.record),
          M_teams{result.record.our_team.empty() ? std::string("our team") : result.record.our_team,
                  result.record.their_team.empty() ? std::string("their team") : result.record.their_team,
                  result.record.our_side},
          M_x_max(std::max(1L, result.record.last_cycle))
    {
    }

    std::string render();

private:
    void head();
    void header();
    void notes();
    void timeline();
    void typeChangeTable();
    void analyses();
    void analysisChart(const Analysis& a);
    void typeFiguresTable(int type);
    void condition();
    void conditionChart(int unum);
    void moments();
    void momentChart(const Moment& moment);
    void heatMaps();
    void heatMapChart(int team);
    void summary();
    void coachOutput();

    // Drawing pieces.
    void xAxis(const Scale& x, double lo, double hi, double y, const char* title, double title_y);
    // The caller supplies the ticks and their decimals, as not every chart wants computed ones:
    // the stamina panel has fixed quarters. Grid lines run from x to x_end.
    void yAxis(const Scale& y, const std::vector<double>& ticks, int decimals, double x, double x_end,
               const char* title, double title_x, double title_y);
    // In the three legend pieces x is the left end of the entry and y the baseline of its label;
    // the symbol is placed relative to those.
    void legendSwatch(double x, double y, const char* colour, std::string_view label);
    void legendLine(double x, double y, const char* colour, const char* dash, std::string_view label);
    void legendDot(double x, double y, const char* colour, std::string_view label);
    // The field and its lines, in the frame of a field chart; `heat` draws
    // them pale, for a heat map.
    void pitchGround(bool heat);
    void pitchLines(bool heat);
    void fieldAxes();
    // Draws a diamond with its centre at (x, y).
    void typeChangeMarker(double x, double y, const char* colour);
    // Opens an <svg> element of the class and size, leaving its tag open
    // for more attributes.
    void svgOpen(const char* cls, double width, double height);

    std::string teamLabel(SideID side) const;
    // A negative type stands for one not known and is shown as "?".
    std::string typeText(int type) const { return type < 0 ? std::string("?") : std::to_string(type); }

    const ReplayResult& M_r;
    // The same object as M_r.record, under a shorter name.
    const GameRecord& M_g;
    Teams M_teams;
    // The right end of the timeline and of the condition charts. At least 1, so that their scales
    // have a span even when the log holds no cycle after 0.
    long M_x_max;
    // The page so far. A method that leaves a tag open relies on its caller to close it before
    // anything else is appended.
    Markup M_m;
    // The ids of the figures drawn so far, for links into the page.
    long M_analysis_ids = 0;
    // Counts in drawing order from 0, so the first field chart has the id "moment-0".
    long M_moment_ids = 0;

    // The frame of the field charts: metres to pixels.
    static constexpr double kFieldScale = 4.2;
    // The left margin holds the tick labels of the y axis, which fieldAxes() writes to the left of
    // the ground.
    static constexpr double kFieldLeft = 44.0;
    static constexpr double kFieldTop = 14.0;
    // Both axes use the same pixels per metre, so 10 m is 42 pixels in either direction and the
    // centre circle stays round. The margins and the scale must be declared above, as these
    // initialisers use them.
    Scale M_fx{HeatMap::kMinX, HeatMap::kMaxX, kFieldLeft, kFieldLeft + (HeatMap::kMaxX - HeatMap::kMinX) * kFieldScale};
    // kMinY is at the top: y grows downwards on the page as it does in SVG, so this axis is not
    // turned over.
    Scale M_fy{HeatMap::kMinY, HeatMap::kMaxY, kFieldTop, kFieldTop + (HeatMap::kMaxY - HeatMap::kMinY) * kFieldScale};
};

std::string Page::teamLabel(SideID side) const
{
    return M_teams.of(side) + (side == M_teams.our_side ? " (ours)" : "");
}

// The caller must add its own attributes, if any, and then the closing ">".
void Page::svgOpen(const char* cls, double width, double height)
{
    M_m.raw("<svg xmlns=\"http://www.w3.org/2000/svg\"").attr("class", cls);
    M_m.attr("width", width, 0).attr("height", height, 0);
    // The viewBox repeats the width and height, so one unit of the drawing is one CSS pixel. Sizes
    // are written without decimals.
    M_m.raw(" viewBox=\"0 0 ").number(width, 0).raw(" ").number(height, 0).raw("\"");
    M_m.attr("role", "img");
}

// Writes the sections from top to bottom and hands the buffer over, so it is meant to be called
// once for each Page.
std::string Page::render()
{
    // Room in advance, so that the many small appends seldom make the buffer grow.
    M_m.reserve(256 * 1024);
    M_m.raw("<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n");
    head();
    M_m.raw("<body>\n");
    header();
    timeline();
    analyses();
    condition();
    moments();
    summary();
    coachOutput();
    M_m.raw("<p class=\"lead\">Made by tolmo_report from the coach's own replay of the log: every mark above is what "
            "the coach saw, worked out or decided while it replayed the game.</p>\n");
    M_m.raw("</body>\n</html>\n");
    return M_m.take();
}

void Page::head()
{
    M_m.raw("<head>\n<meta charset=\"utf-8\"/>\n<title>");
    M_m.text(M_teams.ours).raw(" vs ").text(M_teams.theirs).raw(": what the coach saw and decided</title>\n");
    M_m.raw("<style>").raw(kStyle);
    // The players of the field charts: our colour for our side.
    for (const SideID side : {tolmo::LEFT, tolmo::RIGHT}) {
        // One rule for each side, keyed on data-side. momentChart() then gives a player his side
        // and no colour of his own. Both places take the value from sideLetter(), and must go on
        // doing so for the rule to match.
        M_m.raw("g.player[data-side=\"").raw(sideLetter(side)).raw("\"] circle{fill:").raw(M_teams.colourOf(side));
        M_m.raw("}\n");
    }
    M_m.raw("</style>\n</head>\n");
}

void Page::header()
{
    const std::string& left = M_teams.of(tolmo::LEFT);
    const std::string& right = M_teams.of(tolmo::RIGHT);
    // The left team is named first, whichever is ours, and the score is in the same order.
    M_m.raw("<h1 class=\"score\"").attr("data-left", M_g.score_left).attr("data-right", M_g.score_right).raw(">");
    M_m.text(left).raw(" ").number(static_cast<long>(M_g.score_left)).raw(" : ");
    M_m.number(static_cast<long>(M_g.score_right)).raw(" ").text(right).raw("</h1>\n");

    M_m.raw("<p class=\"lead\">The coach of ").text(M_teams.ours).raw(" (");
    M_m.raw(M_g.our_side == tolmo::LEFT ? "left" : "right").raw(" side), cycles ");
    // A negative first_cycle is shown as 0.
    M_m.number(std::max(0L, M_g.first_cycle)).raw(" to ").number(M_g.last_cycle);
    M_m.raw(", ").number(M_g.decisions).raw(" decisions, ").number(M_g.views).raw(" of them with a view. Log: ");
    M_m.text(M_r.log_path).raw(" (").number(static_cast<double>(M_r.file_bytes) / 1024.0, 0).raw(" KiB");
    // The size of the unpacked text is given for a compressed log only; otherwise it would tell
    // nothing beyond the file's size.
    if (M_r.compressed) {
        M_m.raw(", gzip-compressed, ").number(static_cast<double>(M_r.text_bytes) / 1024.0, 0).raw(" KiB of text");
    }
    M_m.raw(")");
    if (M_g.compression > 0) {
        M_m.raw("; the game was played with message compression at level ").number(static_cast<long>(M_g.compression));
    }
    M_m.raw(". Team name from ").text(M_r.team_name_source).raw(".</p>\n");
    notes();
    // Each link needs a heading with that id. The sections write their headings before any early
    // return, so the targets exist even when a section has nothing to show.
    M_m.raw("<nav><a href=\"#timeline\">Timeline</a><a href=\"#opponents\">Opponents' types</a>"
            "<a href=\"#condition\">Our players' condition</a><a href=\"#field\">The field</a>"
            "<a href=\"#summary\">Summary</a></nav>\n");
}

void Page::notes()
{
    // Collected first and written at the end, so that a log without remarks gets no empty list.
    // The entries are plain text and pass through text() once, when the list is written.
    std::vector<std::string> notes;
    if (!M_g.game_over) {
        notes.push_back("The log ends at cycle " + std::to_string(M_g.last_cycle)
                        + " before the end of the game (no time_over): everything below stops there.");
    }
    if (!M_r.log_problem.empty()) notes.push_back("The log: " + M_r.log_problem + ".");
    // A single type is just the default one, type 0, so it counts as no heterogeneous types.
    if (M_g.types.size() <= 1) {
        notes.push_back("The log holds no heterogeneous player types: types and their figures are unknown.");
    }
    if (M_r.coach_problems > 0) {
        notes.push_back("The coach reported " + std::to_string(M_r.coach_problems)
                        + " problems while it read the log (see the end of the page).");
    }
    if (!M_g.unmatched_answers.empty()) {
        notes.push_back(std::to_string(M_g.unmatched_answers.size())
                        + " answers of the server to type changes that this replay did not send: the coach that "
                          "played may have had other options (give them after --).");
    }
    // One note for each --at cycle that no decision reached, so a moment asked for does not go
    // missing silently.
    for (long at : M_g.moments_missing) {
        notes.push_back("--at " + std::to_string(at) + ": the log has no decision at or after that cycle.");
    }
    if (notes.empty()) return;
    M_m.raw("<ul class=\"notes\">\n");
    for (const std::string& n : notes) M_m.raw("<li>").text(n).raw("</li>\n");
    M_m.raw("</ul>\n");
}

// ---------------------------------------------------------------------------
// Axes and legends

void Page::xAxis(const Scale& x, double lo, double hi, double y, const char* title, double title_y)
{
    M_m.raw("<g class=\"x-axis\"><line class=\"axis\"").coord("x1", x.p0).coord("y1", y).coord("x2", x.p1);
    M_m.coord("y2", y).raw("/>");
    // Every horizontal axis counts cycles: whole numbers only.
    for (double t : niceTicks(lo, hi, 8, true)) {
        // The tick reaches 4 pixels below the line and its number has its baseline at 14. The
        // title is placed by the caller, who knows what else stands under the axis.
        const double px = x(t);
        M_m.raw("<line class=\"axis\"").coord("x1", px).coord("y1", y).coord("x2", px).coord("y2", y + 4).raw("/>");
        M_m.raw("<text class=\"tick\" text-anchor=\"middle\"").coord("x", px).coord("y", y + 14).raw(">");
        M_m.number(t, 0).raw("</text>");
    }
    M_m.raw("<text class=\"axis-title\" text-anchor=\"middle\"").coord("x", (x.p0 + x.p1) / 2).coord("y", title_y);
    M_m.raw(">").text(title).raw("</text></g>\n");
}

void Page::yAxis(const Scale& y, const std::vector<double>& ticks, int decimals, double x, double x_end,
                 const char* title, double title_x, double title_y)
{
    M_m.raw("<g class=\"y-axis\">");
    // The grid lines are drawn along with the axis. SVG paints in the order of the text, so the
    // charts call this before they draw their data, and the lines stay underneath.
    for (double t : ticks) {
        const double py = y(t);
        M_m.raw("<line class=\"grid-line\"").coord("x1", x).coord("y1", py).coord("x2", x_end).coord("y2", py);
        M_m.raw("/><line class=\"axis\"").coord("x1", x - 4).coord("y1", py).coord("x2", x).coord("y2", py).raw("/>");
        M_m.raw("<text class=\"tick\" text-anchor=\"end\"").coord("x", x - 6).coord("y", py + 3.5).raw(">");
        M_m.number(t, decimals).raw("</text>");
    }
    // On the value axes p0 is the bottom of the panel and p1 the top, so larger values are drawn
    // higher.
    M_m.raw("<line class=\"axis\"").coord("x1", x).coord("y1", y.p0).coord("x2", x).coord("y2", y.p1).raw("/>");
    M_m.raw("<text class=\"axis-title\"").coord("x", title_x).coord("y", title_y).raw(">").text(title);
    M_m.raw("</text></g>\n");
}

void Page::legendSwatch(double x, double y, const char* colour, std::string_view label)
{
    M_m.raw("<rect").coord("x", x).coord("y", y - 9).raw(" width=\"14\" height=\"10\"").attr("fill", colour);
    M_m.raw(" stroke=\"#777\" stroke-width=\"0.5\"/><text class=\"legend\"").coord("x", x + 19).coord("y", y);
    M_m.raw(">").text(label).raw("</text>");
}

void Page::legendLine(double x, double y, const char* colour, const char* dash, std::string_view label)
{
    M_m.raw("<line").coord("x1", x).coord("y1", y - 4).coord("x2", x + 16).coord("y2", y - 4).attr("stroke", colour);
    M_m.raw(" stroke-width=\"2\"");
    // A null dash means a solid line.
    if (dash != nullptr) M_m.attr("stroke-dasharray", dash);
    M_m.raw("/><text class=\"legend\"").coord("x", x + 21).coord("y", y).raw(">").text(label).raw("</text>");
}

void Page::legendDot(double x, double y, const char* colour, std::string_view label)
{
    M_m.raw("<circle").coord("cx", x + 7).coord("cy", y - 4).raw(" r=\"4.5\"").attr("fill", colour);
    M_m.raw(" stroke=\"#333\" stroke-width=\"0.6\"/><text class=\"legend\"").coord("x", x + 19).coord("y", y);
    M_m.raw(">").text(label).raw("</text>");
}

void Page::typeChangeMarker(double x, double y, const char* colour)
{
    // From the top corner the path goes to (x + 5, y), (x, y + 6) and (x - 5, y) and closes: 10
    // pixels wide and 12 high.
    M_m.raw("<path d=\"M").number(x, 1).raw(" ").number(y - 6, 1).raw(" l5 6 l-5 6 l-5 -6 z\"").attr("fill", colour);
    M_m.raw(" stroke=\"#333\" stroke-width=\"0.5\"/>");
}

// ---------------------------------------------------------------------------
// The timeline

void Page::timeline()
{
    M_m.raw("<h2 id=\"timeline\">The game's timeline</h2>\n");
    M_m.raw("<p class=\"lead\">Play modes as the coach saw them at its decisions, the goals with the score after "
            "each, our players' type changes with the server's answer, and the opponents' substitutions "
            "(the server does not say their new types).</p>\n");

    // The drawing is wider than the time axis on both sides: the row names end left of kX0, and
    // the space right of kX1 takes the overhang of labels near the end.
    constexpr double kWidth = 1120;
    constexpr double kX0 = 150;
    constexpr double kX1 = 1100;
    struct Row {
        const char* label;
        double top;
        double bottom;
    };
    // Four strips, one under the other. The code below picks them by index (0 modes, 1 goals, 2
    // our types, 3 their substitutions), so their order must not change without it.
    const Row rows[] = {{"play mode", 24, 54}, {"goals", 62, 98}, {"our types", 106, 146},
                        {"their substitutions", 154, 194}};
    constexpr double kAxisY = 202;
    // The axis has 950 pixels. In a game of 6000 cycles, cycle 3000 is at 150 + 475 = 625, and one
    // cycle is about 0.16 pixels.
    const Scale x{0.0, static_cast<double>(M_x_max), kX0, kX1};

    // The legend's entries, laid out in rows of five.
    std::vector<ModeKind> kinds;
    // Only kinds that occur in the game get a legend entry, in the order they first appear. The
    // height of the drawing depends on their number, so they must be known before the <svg> tag is
    // written.
    for (const ModeSpan& span : M_g.modes) {
        const ModeKind k = kindOf(span.type, span.side, M_g.our_side);
        if (std::find(kinds.begin(), kinds.end(), k) == kinds.end()) kinds.push_back(k);
    }
    // The 8 are the fixed entries: two goal dots, four type-change markers, their substitution and
    // half time. Keep it equal to the entries written below after the kinds, or the last row can
    // fall outside the drawing.
    const std::size_t legend_entries = kinds.size() + 8;
    const double legend_top = 254;
    // Adding 4 before the whole-number division rounds the rows up. With 4 kinds there are 12
    // entries, (12 + 4) / 5 = 3 rows, and a height of 254 + 54 + 6 = 314.
    const double height = legend_top + 18.0 * static_cast<double>((legend_entries + 4) / 5) + 6;

    M_m.raw("<figure>");
    svgOpen("timeline", kWidth, height);
    M_m.attr("data-cycles", M_x_max).raw(">");
    M_m.raw("<title>The game's timeline, cycle 0 to ").number(M_x_max).raw("</title>\n");

    for (const Row& row : rows) {
        M_m.raw("<text class=\"row-label\" text-anchor=\"end\"").coord("x", kX0 - 8);
        M_m.coord("y", (row.top + row.bottom) / 2 + 4).raw(">").text(row.label).raw("</text>");
        M_m.raw("<line class=\"grid-line\"").coord("x1", kX0).coord("y1", row.bottom + 3).coord("x2", kX1);
        M_m.coord("y2", row.bottom + 3).raw("/>");
    }
    M_m.raw("\n");

    // Play modes: each from the decision that first saw it to the next.
    M_m.raw("<g class=\"modes\">");
    for (std::size_t i = 0; i < M_g.modes.size() && i < kMaxModeBands; ++i) {
        const ModeSpan& span = M_g.modes[i];
        // A mode ends where the next begins, and the last one at the last cycle. Modes from cycles
        // 0 and 120 in a log that ends at 6000 give the bands 0 to 120 and 120 to 6000. The
        // maximum keeps the last band from ending before it starts.
        const long to = i + 1 < M_g.modes.size() ? M_g.modes[i + 1].cycle : std::max(span.cycle, M_g.last_cycle);
        const ModeKindStyle& style = styleOf(kindOf(span.type, span.side, M_g.our_side));
        const double x0 = x(static_cast<double>(span.cycle));
        // Without a least width a mode of a few cycles would be too thin to see. A widened band
        // may reach into the next, which is then painted over it; data-from and data-to keep the
        // true cycles.
        const double w = std::max(1.5, x(static_cast<double>(to)) - x0);
        M_m.raw("<rect class=\"mode\"").attr("data-mode", modeName(span.type)).attr("data-side", sideLetter(span.side));
        M_m.attr("data-from", span.cycle).attr("data-to", to).coord("x", x0).coord("y", rows[0].top).coord("width", w);
        M_m.coord("height", rows[0].bottom - rows[0].top).attr("fill", style.colour).raw("><title>");
        M_m.text(modeName(span.type));
        if (span.side != tolmo::NEUTRAL) M_m.raw(" ").text(sideLetter(span.side));
        M_m.raw(", from cycle ").number(span.cycle).raw("</title></rect>");
    }
    M_m.raw("</g>\n");

    // Half time: where the referee called it, or else where the first
    // half ends by the server's half_time, once the game got there.
    std::vector<long> half_times = M_g.half_times;
    // The fallback wants a half shorter than normal time, since otherwise no second half follows
    // it. With half_time_cycles 3000 and normal_time 6000, a log that ends at 2500 gets no mark.
    if (half_times.empty() && M_g.half_time_cycles > 0 && M_g.half_time_cycles < M_g.normal_time
        && M_g.half_time_cycles <= M_g.last_cycle) {
        half_times.push_back(M_g.half_time_cycles);
    }
    for (long cycle : half_times) {
        const double px = x(static_cast<double>(cycle));
        M_m.raw("<g class=\"half-time\"").attr("data-cycle", cycle).raw("><line").coord("x1", px).coord("y1", 16);
        M_m.coord("x2", px).coord("y2", kAxisY).raw(" stroke=\"#333\" stroke-width=\"1.5\" stroke-dasharray=\"5 3\"/>");
        M_m.raw("<text class=\"mark-label\" text-anchor=\"middle\"").coord("x", px).coord("y", 13);
        M_m.raw(">half time</text></g>");
    }

    // Goals, the scores of goals close together on two lines.
    double last_goal_x = -1e9;
    int goal_line = 0;
    // Goals past the limit are left out of the drawing but still counted in the caption.
    for (std::size_t g = 0; g < M_g.goals.size() && g < kMaxMarks; ++g) {
        const Goal& goal = M_g.goals[g];
        const double px = x(static_cast<double>(goal.cycle));
        goal_line = px - last_goal_x < 40 ? 1 - goal_line : 0;
        last_goal_x = px;
        const double cy = (rows[1].top + rows[1].bottom) / 2 - 4 + 14 * goal_line;
        const std::string score = std::to_string(goal.score_left) + ":" + std::to_string(goal.score_right);
        M_m.raw("<g class=\"goal\"").attr("data-cycle", goal.cycle).attr("data-side", sideLetter(goal.side));
        M_m.attr("data-score", score).raw("><circle").coord("cx", px).coord("cy", cy).raw(" r=\"6\"");
        M_m.attr("fill", M_teams.colourOf(goal.side)).raw(" stroke=\"#222\"/><text class=\"mark-label\"");
        M_m.coord("x", px + 9).coord("y", cy + 4).raw(">").text(score).raw("</text><title>cycle ").number(goal.cycle);
        M_m.raw(": goal of ").text(M_teams.of(goal.side)).raw(", ").text(score).raw("</title></g>");
    }
    M_m.raw("\n");

    // Our type changes.
    long before_kick_off = 0;
    int label_row = 0;
    for (std::size_t t = 0; t < M_g.type_changes.size() && t < kMaxMarks; ++t) {
        const TypeChange& change = M_g.type_changes[t];
        const double px = x(static_cast<double>(change.cycle));
        // The order of the tests matters: a change nobody asked for is the server's own whatever
        // its answer, and `accepted` counts only once there is an answer. Otherwise a missing
        // answer would look like a refusal.
        const char* colour = !change.asked ? kServerOwn : change.answer.empty() ? kNoAnswer
                                                        : change.accepted       ? kAccepted
                                                                                : kRefused;
        M_m.raw("<g class=\"type-change\"").attr("data-cycle", change.cycle).attr("data-unum", change.unum);
        M_m.attr("data-old", change.old_type).attr("data-new", change.new_type);
        M_m.attr("data-asked", change.asked ? "1" : "0").attr("data-accepted", change.accepted ? "1" : "0");
        M_m.attr("data-answer", change.answer).raw(">");
        typeChangeMarker(px, rows[2].bottom - 8, colour);
        // Changes at cycle 0 all share one x, so their labels would cover each other. They keep
        // their markers and tooltips but are only counted here, and get one common label after the
        // loop.
        if (change.cycle > 0) {
            M_m.raw("<text class=\"mark-label\" text-anchor=\"middle\"").coord("x", px);
            // Labels take turns on two lines, at 116 and 127, so that neighbours in time are less
            // likely to overlap.
            M_m.coord("y", rows[2].top + 10 + 11 * (label_row++ % 2)).raw(">").number(static_cast<long>(change.unum));
            M_m.raw(": ").text(typeText(change.old_type)).raw(" → ").text(typeText(change.new_type)).raw("</text>");
        } else {
            ++before_kick_off;
        }
        // Browsers show the <title> of an SVG group as its tooltip, so the full story of a change
        // is there even where it has no label.
        M_m.raw("<title>cycle ").number(change.cycle).raw(": player ").number(static_cast<long>(change.unum));
        M_m.raw(", type ").text(typeText(change.old_type)).raw(" → ").text(typeText(change.new_type));
        M_m.raw(change.asked ? ", asked by the coach: " : ", the server's own change: ");
        M_m.text(change.answer.empty() ? std::string("no answer in the log") : change.answer).raw("</title></g>");
    }
    if (before_kick_off > 0) {
        // Starts 8 pixels to the right of cycle 0, clear of the marker there.
        M_m.raw("<text class=\"mark-label\"").coord("x", x(0.0) + 8).coord("y", rows[2].top + 10).raw(">");
        M_m.number(before_kick_off).raw(before_kick_off == 1 ? " type" : " types").raw(" at cycle 0</text>");
    }
    M_m.raw("\n");

    // Their substitutions, one label per cycle.
    std::map<long, std::vector<int>> by_cycle;
    // Draws a triangle for each substitution and gathers the numbers by cycle for the labels
    // below.
    for (std::size_t o = 0; o < M_g.opponent_substitutions.size() && o < kMaxMarks; ++o) {
        const OpponentSubstitution& sub = M_g.opponent_substitutions[o];
        const double px = x(static_cast<double>(sub.cycle));
        M_m.raw("<g class=\"opponent-substitution\"").attr("data-cycle", sub.cycle).attr("data-unum", sub.unum);
        M_m.raw("><path d=\"M").number(px - 5, 1).raw(" ").number(rows[3].bottom - 12, 1);
        M_m.raw(" h10 l-5 9 z\"").attr("fill", kTheirColour).raw(" stroke=\"#333\" stroke-width=\"0.5\"/><title>cycle ");
        M_m.number(sub.cycle).raw(": their player ").number(static_cast<long>(sub.unum)).raw(" substituted</title></g>");
        std::vector<int>& unums = by_cycle[sub.cycle];
        // Eleven numbers, a full team, are the most one label takes, so a log of nonsense cannot
        // make it endless.
        if (unums.size() < 11) unums.push_back(sub.unum);
    }
    label_row = 0;
    // The map goes through the cycles in ascending order, so labels next to each other in time
    // fall on different lines.
    for (const auto& entry : by_cycle) {
        std::string label;
        for (int unum : entry.second) label += (label.empty() ? "" : ",") + std::to_string(unum);
        // A label centred on cycle 0 would run into the row names on the left, so there it starts
        // to the right of the axis.
        M_m.raw("<text class=\"mark-label\"").attr("text-anchor", entry.first == 0 ? "start" : "middle");
        M_m.coord("x", x(static_cast<double>(entry.first)) + (entry.first == 0 ? 8 : 0));
        M_m.coord("y", rows[3].top + 10 + 11 * (label_row++ % 2)).raw(">").text(label).raw("</text>");
    }
    M_m.raw("\n");

    xAxis(x, 0.0, static_cast<double>(M_x_max), kAxisY, "cycle", kAxisY + 32);

    // The legend.
    M_m.raw("<g class=\"legend-box\">");
    std::size_t slot = 0;
    // Hands out places from left to right, five to a row, 190 pixels apart. Slot 7 is column 2 of
    // row 1, at x = 150 + 380 = 530 and y = 254 + 18 = 272. Each call uses up a slot, so an entry
    // must call it exactly once.
    const auto next = [&slot, legend_top]() {
        const double lx = kX0 + 190.0 * static_cast<double>(slot % 5);
        const double ly = legend_top + 18.0 * static_cast<double>(slot / 5);
        ++slot;
        return std::make_pair(lx, ly);
    };
    for (ModeKind k : kinds) {
        const auto p = next();
        legendSwatch(p.first, p.second, styleOf(k).colour, styleOf(k).label);
    }
    std::pair<double, double> p = next();
    legendDot(p.first, p.second, kOurColour, "goal of " + M_teams.ours);
    p = next();
    legendDot(p.first, p.second, kTheirColour, "goal of " + M_teams.theirs);
    const std::pair<const char*, const char*> markers[] = {{kAccepted, "type change accepted"},
                                                           {kRefused, "type change refused"},
                                                           {kNoAnswer, "no answer in the log"},
                                                           {kServerOwn, "the server's own change"}};
    for (const auto& marker : markers) {
        p = next();
        typeChangeMarker(p.first + 7, p.second - 4 + 2, marker.first);
        M_m.raw("<text class=\"legend\"").coord("x", p.first + 19).coord("y", p.second).raw(">").text(marker.second);
        M_m.raw("</text>");
    }
    p = next();
    M_m.raw("<path d=\"M").number(p.first + 2, 1).raw(" ").number(p.second - 9, 1).raw(" h10 l-5 9 z\"");
    M_m.attr("fill", kTheirColour).raw("/><text class=\"legend\"").coord("x", p.first + 19).coord("y", p.second);
    M_m.raw(">their substitution</text>");
    p = next();
    legendLine(p.first, p.second, "#333", "5 3", "half time");
    M_m.raw("</g></svg>\n");
    // These totals count the whole record, drawn or not; the remark below tells when the drawing
    // stops short.
    M_m.raw("<figcaption>Cycles on the horizontal axis; ").number(static_cast<long>(M_g.modes.size()));
    M_m.raw(" play modes, ").number(static_cast<long>(M_g.goals.size())).raw(" goals, ");
    M_m.number(static_cast<long>(M_g.type_changes.size())).raw(" type changes of ours, ");
    M_m.number(static_cast<long>(M_g.opponent_substitutions.size())).raw(" substitutions of theirs");
    if (M_g.modes.size() > kMaxModeBands || M_g.goals.size() > kMaxMarks || M_g.type_changes.size() > kMaxMarks
        || M_g.opponent_substitutions.size() > kMaxMarks) {
        M_m.raw(" (the first ").number(static_cast<long>(kMaxModeBands)).raw(" play modes and ");
        M_m.number(static_cast<long>(kMaxMarks)).raw(" marks of each kind drawn)");
    }
    M_m.raw(".</figcaption>");
    M_m.raw("</figure>\n");
    typeChangeTable();
}

void Page::typeChangeTable()
{
    M_m.raw("<h3>Our players' types</h3>\n");
    if (M_g.type_changes.empty()) {
        // Tells a coach that was not allowed to change types from one that had no cause to.
        M_m.raw("<p class=\"empty\">The coach changed no type").raw(M_g.use_hetero ? "" : " (use_hetero was off)");
        M_m.raw(", and the server changed none of ours.</p>\n");
    } else {
        M_m.raw("<table class=\"type-changes\"><tr><th>cycle</th><th>player</th><th>type</th><th>by</th>"
                "<th>the server's answer</th></tr>\n");
        for (std::size_t t = 0; t < M_g.type_changes.size() && t < kMaxMarks; ++t) {
            const TypeChange& c = M_g.type_changes[t];
            M_m.raw("<tr><td class=\"num\">").number(c.cycle).raw("</td><td class=\"num\">");
            M_m.number(static_cast<long>(c.unum)).raw("</td><td>").text(typeText(c.old_type)).raw(" → ");
            M_m.text(typeText(c.new_type)).raw("</td><td>").raw(c.asked ? "the coach" : "the server").raw("</td><td");
            // Same order of tests as on the timeline: no answer first, then accepted or refused.
            M_m.attr("class", c.answer.empty() ? "none" : c.accepted ? "ok" : "refused").raw(">");
            if (c.answer.empty()) {
                M_m.raw("no answer in the log");
            } else {
                M_m.raw(!c.asked ? "made it: " : c.accepted ? "accepted " : "refused ").text(c.answer);
                // The cycle of the answer is added only when it differs from that of the change.
                if (c.answer_cycle != c.cycle) M_m.raw(" at cycle ").number(c.answer_cycle);
            }
            M_m.raw("</td></tr>\n");
        }
        M_m.raw("</table>\n");
        if (M_g.type_changes.size() > kMaxMarks) {
            M_m.raw("<p class=\"empty\">").number(static_cast<long>(M_g.type_changes.size() - kMaxMarks));
            M_m.raw(" more type changes are not listed.</p>\n");
        }
    }
    // Stands outside the branch above, so these answers are listed even when the replay itself
    // made no type change.
    if (!M_g.unmatched_answers.empty()) {
        M_m.raw("<p>Answers to type changes this replay did not send:</p><ul class=\"unmatched\">\n");
        for (std::size_t i = 0; i < M_g.unmatched_answers.size() && i < kMaxListed; ++i) {
            const auto& a = M_g.unmatched_answers[i];
            M_m.raw("<li>cycle ").number(a.first).raw(": ").text(a.second).raw("</li>\n");
        }
        M_m.raw("</ul>\n");
        if (M_g.unmatched_answers.size() > kMaxListed) {
            M_m.raw("<p class=\"empty\">").number(static_cast<long>(M_g.unmatched_answers.size() - kMaxListed));
            M_m.raw(" more are not listed.</p>\n");
        }
    }
}

// ---------------------------------------------------------------------------
// The opponents under analysis

void Page::analyses()
{
    M_m.raw("<h2 id=\"opponents\">The opponents' types</h2>\n");
    M_m.raw("<p class=\"lead\">After each substitution of theirs the coach works out the new type from the player's "
            "movement: every view rules out the types that could not have moved so. Each chart follows one "
            "opponent from his substitution to the type found (or a restart of the analysis).</p>\n");
    // The heading is written already, so the link in the navigation still works when the section
    // stops here.
    if (!M_g.analyze_player_type) {
        M_m.raw("<p class=\"empty\">The analysis was off (analyze_player_type off).</p>\n");
        return;
    }
    if (M_g.analyses.empty()) {
        // Two different reasons for an empty section: nobody was substituted, or somebody was but
        // no analysis was recorded.
        M_m.raw(M_g.opponent_substitutions.empty()
                    ? "<p class=\"empty\">No opponent was substituted: every one kept the default type.</p>\n"
                    : "<p class=\"empty\">No opponent came under analysis.</p>\n");
        return;
    }
    M_m.raw("<div class=\"grid\">\n");
    std::size_t drawn = 0;
    for (const Analysis& a : M_g.analyses) {
        // Exactly kMaxAnalysesDrawn charts get through; the rest are counted in the line after the
        // grid.
        if (drawn++ >= kMaxAnalysesDrawn) break;
        analysisChart(a);
    }
    M_m.raw("</div>\n");
    if (M_g.analyses.size() > kMaxAnalysesDrawn) {
        M_m.raw("<p class=\"empty\">").number(static_cast<long>(M_g.analyses.size() - kMaxAnalysesDrawn));
        M_m.raw(" more analyses are not drawn.</p>\n");
    }
}

void Page::analysisChart(const Analysis& a)
{
    constexpr double kW = 360;
    constexpr double kH = 214;
    constexpr double kX0 = 46;
    constexpr double kX1 = 346;
    constexpr double kTop = 18;
    constexpr double kBottom = 152;
    // A negative substitution_cycle means that none is known, and the chart then begins with the
    // analysis. Otherwise it begins at the earlier of the two, so that the dashed line of the
    // substitution is inside the frame.
    const long from = a.substitution_cycle >= 0 ? std::min(a.substitution_cycle, a.start_cycle) : a.start_cycle;
    // At least one cycle wide: an analysis that ends in the cycle it began would otherwise give
    // the scale no span.
    const long to = std::max(a.end_cycle, from + 1);
    const Scale x{static_cast<double>(from), static_cast<double>(to), kX0, kX1};
    const int types = std::max(1, M_g.player_types);
    // Zero types is at the bottom and all of them at the top. With 18 types, a count of 9 is
    // halfway, at y = (152 + 18) / 2 = 85.
    const Scale y{0.0, static_cast<double>(types), kBottom, kTop};

    M_m.raw("<figure class=\"analysis-figure\"").attr("id", "analysis-" + std::to_string(M_analysis_ids++));
    M_m.raw("><h3>Their player ").number(static_cast<long>(a.unum)).raw("</h3>");
    svgOpen("analysis", kW, kH);
    M_m.attr("data-unum", a.unum).attr("data-substitution", a.substitution_cycle).attr("data-from", a.start_cycle);
    M_m.attr("data-to", a.end_cycle).attr("data-end", endName(a.end)).attr("data-type", a.type);
    // Pairs of cycle and count with spaces between, such as "120:18 131:7", so the steps can be
    // read from the page without going back from pixels.
    std::string points;
    for (const auto& c : a.candidates) {
        points += (points.empty() ? "" : " ") + std::to_string(c.first) + ":" + std::to_string(c.second);
    }
    M_m.attr("data-points", points).raw(">");
    M_m.raw("<title>Candidate types of their player ").number(static_cast<long>(a.unum)).raw("</title>\n");

    yAxis(y, niceTicks(0.0, static_cast<double>(types), 5, true), 0, kX0, kX1, "types left", 4, 10);
    xAxis(x, static_cast<double>(from), static_cast<double>(to), kBottom, "cycle", kBottom + 30);

    if (a.substitution_cycle >= 0) {
        const double px = x(static_cast<double>(a.substitution_cycle));
        M_m.raw("<line class=\"substitution\"").attr("data-cycle", a.substitution_cycle).coord("x1", px);
        M_m.coord("y1", kTop).coord("x2", px).coord("y2", kBottom);
        M_m.raw(" stroke=\"#777\" stroke-width=\"1.2\" stroke-dasharray=\"4 3\"/>");
    }
    // The count holds until the next change, and to the end.
    M_m.raw("<path class=\"candidates\" fill=\"none\" stroke=\"").raw(kTheirColour).raw("\" stroke-width=\"2\" d=\"");
    // Draws steps, not slopes: H runs on at the old count up to the cycle of the change, then V
    // goes to the new count. For 120:18 and 131:7 the line stays at 18 until 131 and drops there
    // to 7.
    for (std::size_t i = 0; i < a.candidates.size(); ++i) {
        const double px = x(static_cast<double>(a.candidates[i].first));
        const double py = y(static_cast<double>(a.candidates[i].second));
        if (i == 0) {
            M_m.raw("M").number(px, 1).raw(" ").number(py, 1);
        } else {
            M_m.raw(" H").number(px, 1).raw(" V").number(py, 1);
        }
    }
    M_m.raw(" H").number(x(static_cast<double>(to)), 1).raw("\"/>");

    const double end_x = x(static_cast<double>(a.end_cycle));
    // With no count recorded the end mark goes at the full number of types, as nothing has been
    // ruled out.
    const int last = a.candidates.empty() ? types : a.candidates.back().second;
    const double end_y = y(static_cast<double>(last));
    std::string end_text;
    const char* end_colour = kNoAnswer;
    // Substituted and Open keep the grey set above, since neither gives a type. The text is used
    // twice, over the chart and in the caption.
    switch (a.end) {
    case Analysis::End::Determined:
        end_text = "type " + typeText(a.type) + " at cycle " + std::to_string(a.end_cycle);
        end_colour = kAccepted;
        break;
    case Analysis::End::Restarted:
        end_text = "no type left at cycle " + std::to_string(a.end_cycle) + ": restarted";
        end_colour = "#ff7f0e";
        break;
    case Analysis::End::Substituted:
        end_text = "substituted again at cycle " + std::to_string(a.end_cycle);
        break;
    case Analysis::End::Open:
        end_text = "not found by cycle " + std::to_string(a.end_cycle);
        break;
    }
    M_m.raw("<circle class=\"end\"").coord("cx", end_x).coord("cy", end_y).raw(" r=\"5\"").attr("fill", end_colour);
    M_m.raw(" stroke=\"#222\"/><text class=\"mark-label\" text-anchor=\"end\"").coord("x", kX1);
    M_m.coord("y", kTop - 4).raw(">").text(end_text).raw("</text>\n");

    const double ly = kH - 8;
    legendLine(kX0 - 30, ly, kTheirColour, nullptr, "types left");
    legendDot(kX0 + 62, ly, kAccepted, "type found");
    legendDot(kX0 + 152, ly, "#ff7f0e", "restart");
    legendLine(kX0 + 222, ly, "#777", "4 3", "substitution");
    M_m.raw("</svg>");
    M_m.raw("<figcaption>");
    if (a.substitution_cycle >= 0) {
        M_m.raw("Substituted at cycle ").number(a.substitution_cycle).raw("; ");
    }
    M_m.raw("under analysis from cycle ").number(a.start_cycle).raw(" with ");
    M_m.number(static_cast<long>(a.candidates.empty() ? 0 : a.candidates.front().second)).raw(" candidate types; ");
    M_m.text(end_text);
    if (a.end == Analysis::End::Determined) {
        // Counted from the start of the analysis, not from the substitution, which may be earlier.
        M_m.raw(", ").number(a.end_cycle - a.start_cycle).raw(" cycles after the analysis began");
    }
    M_m.raw(".</figcaption>");
    if (a.end == Analysis::End::Determined) typeFiguresTable(a.type);
    M_m.raw("</figure>\n");
}

void Page::typeFiguresTable(int type)
{
    // A null pointer means that the log holds no figures for the type. That is tested for both
    // types: without `found` there is no table, without `base` just no column to compare with.
    const TypeFigures* found = M_g.figures(type);
    const TypeFigures* base = M_g.figures(0);
    if (found == nullptr) {
        M_m.raw("<p class=\"empty\">The log holds no figures of type ").number(static_cast<long>(type)).raw(".</p>");
        return;
    }
    M_m.raw("<table class=\"type-figures\"").attr("data-type", type).raw("><tr><th></th><th>type ");
    M_m.number(static_cast<long>(type)).raw("</th>");
    // The default's column is left out when the type found is the default itself, as both columns
    // would be the same. The rows below must use the same condition, or cells and headings would
    // not match.
    if (base != nullptr && type != 0) M_m.raw("<th>default (0)</th>");
    M_m.raw("</tr>");
    struct Row {
        const char* label;
        const char* key;
        // A pointer to member, so one loop can print each figure from both `found` and `base`. A
        // further figure needs just one more row in the table.
        double TypeFigures::*field;
        int decimals;
    };
    const Row rows[] = {{"speed (m/cycle)", "speed", &TypeFigures::speed_max, 3},
                        {"decay", "decay", &TypeFigures::decay, 3},
                        {"kickable area (m)", "kickable-area", &TypeFigures::kickable_area, 3},
                        {"stamina increase (/cycle)", "stamina-inc", &TypeFigures::stamina_inc_max, 1}};
    for (const Row& row : rows) {
        M_m.raw("<tr").attr("data-key", row.key).raw("><th>").text(row.label).raw("</th><td class=\"num\">");
        M_m.number(found->*row.field, row.decimals).raw("</td>");
        if (base != nullptr && type != 0) M_m.raw("<td class=\"num\">").number(base->*row.field, row.decimals).raw("</td>");
        M_m.raw("</tr>");
    }
    M_m.raw("</table>");
}

// ---------------------------------------------------------------------------
// Our players' condition

void Page::condition()
{
    M_m.raw("<h2 id=\"condition\">Our players' condition</h2>\n");
    M_m.raw("<p class=\"lead\">What each of our players said of his stamina (as a share of stamina_max) and his "
            "recovery as the coach took it. From ");
    // A window that starts at or before cycle 0 covers the whole game, so no cycle is named.
    if (M_g.tired_window_from > 0) {
        M_m.raw("cycle ").number(M_g.tired_window_from);
    } else {
        M_m.raw("the start");
    }
    M_m.raw(" (tired_window_cycles ").number(M_g.tired_window_cycles).raw(" before the end of normal time at cycle ");
    M_m.number(M_g.normal_time).raw(") the coach replaces, in a stoppage, each player whose recovery is below ");
    M_m.number(M_g.tired_threshold, 3).raw(" (recover_init ").number(M_g.recover_init, 3).raw(" less ");
    M_m.raw("tired_recovery_margin ").number(M_g.tired_margin, 3).raw("), while substitutions are left.</p>\n");

    bool any = false;
    for (const PlayerCondition& c : M_g.condition) {
        // The first recovery entry is the value a player starts with, so only a second one shows
        // that something was heard of it.
        any = any || !c.stamina.empty() || c.recovery.size() > 1;
    }
    if (!any) M_m.raw("<p class=\"empty\">Our players said nothing of their stamina or recovery.</p>\n");
    M_m.raw("<div class=\"grid\">\n");
    // Every player gets a chart, even one who said nothing, so a gap in what the coach heard is
    // visible.
    for (int unum = 1; unum <= kPlayers; ++unum) conditionChart(unum);
    M_m.raw("</div>\n");
}

void Page::conditionChart(int unum)
{
    constexpr double kW = 560;
    constexpr double kH = 262;
    constexpr double kX0 = 56;
    constexpr double kX1 = 546;
    // Two panels, one above the other, share the time axis: stamina from 16 to 82 and recovery
    // from 110 to 188. Cycles line up between them.
    constexpr double kStaminaTop = 16;
    constexpr double kStaminaBottom = 82;
    constexpr double kRecoveryTop = 110;
    constexpr double kRecoveryBottom = 188;
    // Players count from 1 and the array from 0, so unum must be from 1 to kPlayers.
    const PlayerCondition& c = M_g.condition[static_cast<std::size_t>(unum - 1)];
    const Scale x{0.0, static_cast<double>(M_x_max), kX0, kX1};
    const Scale ys{0.0, 1.0, kStaminaBottom, kStaminaTop};
    double rec_lo = M_g.recover_min;
    double rec_hi = M_g.recover_init;
    // Written with a negation so that a NaN limit is caught as well as limits that are equal or
    // swapped. Both the scale and std::clamp below rely on rec_lo < rec_hi.
    if (!(rec_hi > rec_lo)) {
        rec_lo = 0.0;
        rec_hi = 1.0;
    }
    const Scale yr{rec_lo, rec_hi, kRecoveryBottom, kRecoveryTop};
    // Keeps the line inside its panel. A value that is not finite is drawn at the bottom, since
    // clamping would let a NaN through into the path.
    const auto clampRecovery = [rec_lo, rec_hi](double v) { return std::isfinite(v) ? std::clamp(v, rec_lo, rec_hi) : rec_lo; };

    // Pointers into the record, which does not change while the page is made.
    std::vector<const TypeChange*> changes;
    for (const TypeChange& t : M_g.type_changes) {
        // Types given at cycle 0 are the line-up and not a replacement, so they get no mark here.
        if (t.unum == unum && t.cycle > 0) changes.push_back(&t);
    }

    M_m.raw("<figure class=\"condition-figure\"").attr("id", "our-player-" + std::to_string(unum));
    M_m.raw("><h3>Player ").number(static_cast<long>(unum));
    if (unum == 1) M_m.raw(" (goalie)");
    M_m.raw("</h3>");
    svgOpen("condition", kW, kH);
    M_m.attr("data-unum", unum).raw(">");
    M_m.raw("<title>Stamina and recovery of our player ").number(static_cast<long>(unum)).raw("</title>\n");

    // The tired-player rule: its window and its threshold.
    if (M_g.tired_window_from <= M_x_max && M_g.normal_time > 0) {
        // A game shorter than the window makes its start negative; the band then begins at 0 and
        // covers the whole panel.
        const long from = std::max(0L, M_g.tired_window_from);
        const double px = x(static_cast<double>(from));
        M_m.raw("<rect class=\"tired-window\"").attr("data-from", from).attr("data-to", M_x_max).coord("x", px);
        // Covers the recovery panel alone, as the rule looks at recovery, and runs to the last
        // cycle, past normal time if the game did. It is drawn before the axes, so the grid lines
        // stay visible on it.
        M_m.coord("y", kRecoveryTop).coord("width", kX1 - px).coord("height", kRecoveryBottom - kRecoveryTop);
        M_m.raw(" fill=\"#ffe9b3\"/>");
    }
    yAxis(ys, {0.0, 0.25, 0.5, 0.75, 1.0}, 2, kX0, kX1, "stamina (share of stamina_max)", 4, kStaminaTop - 5);
    yAxis(yr, niceTicks(rec_lo, rec_hi, 4), 2, kX0, kX1, "recovery", 4, kRecoveryTop - 5);
    xAxis(x, 0.0, static_cast<double>(M_x_max), kRecoveryBottom, "cycle", kRecoveryBottom + 30);

    // Stamina: the values said, joined.
    const std::vector<Sample> stamina = thin(c.stamina, M_x_max);
    std::string points;
    std::string data;
    // Builds two lists side by side: `points` in pixels for drawing, limited to the panel, and
    // `data` with cycle and value as said, not limited.
    for (const Sample& s : stamina) {
        Markup p;
        // A small Markup of its own formats the pair, so the text does not land in the page before
        // the <polyline> tag is written.
        p.number(x(static_cast<double>(s.cycle)), 1).raw(",").number(ys(std::isfinite(s.value) ? std::clamp(s.value, 0.0, 1.0) : 0.0), 1);
        points += (points.empty() ? "" : " ") + p.str();
        Markup d;
        d.number(s.cycle).raw(":").number(s.value, 4);
        data += (data.empty() ? "" : " ") + d.str();
    }
    M_m.raw("<polyline class=\"stamina\" fill=\"none\" stroke=\"").raw(kOurColour).raw("\" stroke-width=\"1.6\"");
    M_m.attr("data-heard", static_cast<long>(c.stamina.size())).attr("data-points", data).attr("points", points);
    M_m.raw("/>");
    // A polyline with a single point draws nothing, so a lone value gets a dot.
    if (stamina.size() == 1) {
        M_m.raw("<circle").coord("cx", x(static_cast<double>(stamina[0].cycle)));
        M_m.coord("cy", ys(std::clamp(stamina[0].value, 0.0, 1.0))).raw(" r=\"2.5\"").attr("fill", kOurColour).raw("/>");
    }
    if (stamina.empty()) {
        M_m.raw("<text class=\"mark-label\"").coord("x", kX0 + 8).coord("y", kStaminaTop + 14);
        M_m.raw(">no stamina heard</text>");
    }

    // Recovery: each value holds until the next.
    data.clear();
    M_m.raw("<path class=\"recovery\" fill=\"none\" stroke=\"#2a9d8f\" stroke-width=\"1.8\"");
    for (const Sample& s : thin(c.recovery, M_x_max)) {
        Markup d;
        d.number(s.cycle).raw(":").number(s.value, 4);
        data += (data.empty() ? "" : " ") + d.str();
    }
    M_m.attr("data-points", data).raw(" d=\"");
    const std::vector<Sample> recovery = thin(c.recovery, M_x_max);
    // Steps as in the analysis chart: along at the old value, then up or down to the new one.
    for (std::size_t i = 0; i < recovery.size(); ++i) {
        const double px = x(static_cast<double>(recovery[i].cycle));
        const double py = yr(clampRecovery(recovery[i].value));
        if (i == 0) {
            M_m.raw("M").number(px, 1).raw(" ").number(py, 1);
        } else {
            M_m.raw(" H").number(px, 1).raw(" V").number(py, 1);
        }
    }
    // The last value holds to the end of the game, so the line is carried on to the right edge.
    if (!recovery.empty()) M_m.raw(" H").number(kX1, 1);
    M_m.raw("\"/>");

    // The threshold over the line, which often runs just above it.
    const double ty = yr(clampRecovery(M_g.tired_threshold));
    M_m.raw("<line class=\"threshold\"").attr("data-value", M_g.tired_threshold, 4).coord("x1", kX0).coord("y1", ty);
    M_m.coord("x2", kX1).coord("y2", ty).raw(" stroke=\"#d62728\" stroke-width=\"1.2\" stroke-dasharray=\"6 3\"/>");

    // Where he was replaced.
    for (const TypeChange* t : changes) {
        const double px = x(static_cast<double>(t->cycle));
        // No answer is tested first here too. A change made by the server itself has no colour of
        // its own in this chart.
        const char* colour = t->answer.empty() ? kNoAnswer : t->accepted ? kAccepted : kRefused;
        M_m.raw("<g class=\"replaced\"").attr("data-cycle", t->cycle).attr("data-type", t->new_type);
        M_m.attr("data-accepted", t->accepted ? "1" : "0").raw("><line").coord("x1", px).coord("y1", kStaminaTop);
        M_m.coord("x2", px).coord("y2", kRecoveryBottom).attr("stroke", colour).raw(" stroke-width=\"2\"/>");
        M_m.raw("<text class=\"mark-label\"").coord("x", px + 3).coord("y", kStaminaTop + 9).raw(">→ type ");
        M_m.text(typeText(t->new_type)).raw(t->answer.empty() ? " (no answer)" : t->accepted ? "" : " (refused)");
        M_m.raw("</text></g>");
    }

    const double ly = kH - 8;
    legendLine(kX0 - 50, ly, kOurColour, nullptr, "stamina said");
    legendLine(kX0 + 58, ly, "#2a9d8f", nullptr, "recovery");
    legendLine(kX0 + 140, ly, "#d62728", "6 3", "tired below");
    legendSwatch(kX0 + 230, ly, "#ffe9b3", "replacement window");
    legendLine(kX0 + 375, ly, kAccepted, nullptr, "replaced");
    M_m.raw("</svg><figcaption>").number(static_cast<long>(c.stamina.size())).raw(" stamina values heard");
    // True only when thin() left samples out; the reader is then told that the line is not made of
    // all the values counted before.
    if (c.stamina.size() > stamina.size()) {
        M_m.raw(" (the lowest and highest of each stretch drawn)");
    }
    // The starting value is not a change, hence the minus one. The size is unsigned, so an empty
    // series must be caught first or the subtraction would wrap around.
    M_m.raw("; recovery changed ").number(static_cast<long>(c.recovery.empty() ? 0 : c.recovery.size() - 1));
    M_m.raw(" times");
    if (!c.recovery.empty()) {
        // Taken from the whole series and not from the thinned one that was drawn.
        double lowest = c.recovery.front().value;
        for (const Sample& s : c.recovery) lowest = std::min(lowest, s.value);
        M_m.raw(", lowest ").number(lowest, 3);
    }
    M_m.raw(".</figcaption></figure>\n");
}

// ---------------------------------------------------------------------------
// The field

void Page::pitchGround(bool heat)
{
    // Fills the whole frame, including the margin outside the touch lines. Kept apart from the
    // lines so that heatMapChart() can paint its cells between the two.
    M_m.raw("<rect").attr("class", heat ? "heat-pitch" : "pitch").coord("x", M_fx.p0).coord("y", M_fy.p0);
    M_m.coord("width", M_fx.p1 - M_fx.p0).coord("height", M_fy.p1 - M_fy.p0).raw("/>");
}

void Page::pitchLines(bool heat)
{
    const char* line = heat ? "heat-line" : "pitch-line";
    const double s = kFieldScale;
    // Takes two opposite corners in metres. The smaller x and y must come first, because SVG does
    // not draw a rectangle with a negative width or height.
    const auto rect = [this, line](double x0, double y0, double x1, double y1) {
        M_m.raw("<rect").attr("class", line).coord("x", M_fx(x0)).coord("y", M_fy(y0));
        M_m.coord("width", M_fx(x1) - M_fx(x0)).coord("height", M_fy(y1) - M_fy(y0)).raw("/>");
    };
    M_m.raw("<g class=\"field-lines\">");
    // The field is 105 m by 68 m with its centre at the origin, so x runs from -52.5 to 52.5 and y
    // from -34 to 34.
    rect(-52.5, -34.0, 52.5, 34.0);
    M_m.raw("<line").attr("class", line).coord("x1", M_fx(0)).coord("y1", M_fy(-34)).coord("x2", M_fx(0));
    M_m.coord("y2", M_fy(34)).raw("/><circle").attr("class", line).coord("cx", M_fx(0)).coord("cy", M_fy(0));
    // A radius is a length and not a position, so it is multiplied by the scale and does not go
    // through M_fx: 9.15 * 4.2 is about 38.4 pixels.
    M_m.coord("r", 9.15 * s).raw("/>");
    // Left and right mirror each other: the penalty areas, 16.5 m deep, then the goal areas, 5.5 m
    // deep, and then the goals, 2 m deep behind the goal lines.
    rect(-52.5, -20.16, -36.0, 20.16);
    rect(36.0, -20.16, 52.5, 20.16);
    rect(-52.5, -9.16, -47.0, 9.16);
    rect(47.0, -9.16, 52.5, 9.16);
    rect(-54.5, -7.01, -52.5, 7.01);
    rect(52.5, -7.01, 54.5, 7.01);
    M_m.raw("</g>");
}

void Page::fieldAxes()
{
    // The ticks stand 4 pixels outside the ground. The title of the x axis ends 32 pixels below
    // it, and the charts leave 54 there to fit the legend as well.
    const double y = M_fy.p1 + 4;
    M_m.raw("<g class=\"x-axis\">");
    for (double t : {-50.0, -25.0, 0.0, 25.0, 50.0}) {
        const double px = M_fx(t);
        M_m.raw("<line class=\"axis\"").coord("x1", px).coord("y1", y).coord("x2", px).coord("y2", y + 4).raw("/>");
        M_m.raw("<text class=\"tick\" text-anchor=\"middle\"").coord("x", px).coord("y", y + 14).raw(">");
        M_m.number(t, 0).raw("</text>");
    }
    M_m.raw("<text class=\"axis-title\" text-anchor=\"end\"").coord("x", M_fx.p1).coord("y", y + 28);
    M_m.raw(">x (m)</text></g><g class=\"y-axis\">");
    const double x = M_fx.p0 - 4;
    // Ticks go from -30 at the top to 30 at the bottom, in the direction M_fy runs.
    for (double t : {-30.0, -15.0, 0.0, 15.0, 30.0}) {
        const double py = M_fy(t);
        M_m.raw("<line class=\"axis\"").coord("x1", x - 4).coord("y1", py).coord("x2", x).coord("y2", py).raw("/>");
        M_m.raw("<text class=\"tick\" text-anchor=\"end\"").coord("x", x - 6).coord("y", py + 3.5).raw(">");
        M_m.number(t, 0).raw("</text>");
    }
    M_m.raw("<text class=\"axis-title\"").coord("x", 2).coord("y", M_fy.p0 - 4).raw(">y (m)</text></g>\n");
}

void Page::moments()
{
    M_m.raw("<h2 id=\"field\">The field at moments</h2>\n");
    M_m.raw("<p class=\"lead\">The field as the coach's last view showed it at the kick-off, each goal, each "
            "substitution and each cycle asked for with --at: our players in blue, theirs in red, with their "
            "numbers; above each opponent the type the coach had found (? while under analysis).</p>\n");
    if (M_g.moments.empty()) {
        M_m.raw("<p class=\"empty\">No moment to draw.</p>\n");
    } else {
        M_m.raw("<div class=\"grid\">\n");
        for (const Moment& moment : M_g.moments) momentChart(moment);
        M_m.raw("</div>\n");
    }
    if (M_g.moments_not_drawn > 0) {
        M_m.raw("<p class=\"empty\">").number(M_g.moments_not_drawn).raw(" more moments are not drawn.</p>\n");
    }
    // Called whether or not a moment was drawn, as the heat maps have their own data.
    heatMaps();
}

void Page::momentChart(const Moment& moment)
{
    // The frame plus room on the right and below for axes and legend. heatMapChart() uses the same
    // size, and the style sheet has one width for both figures.
    const double width = M_fx.p1 + 12;
    const double height = M_fy.p1 + 54;
    std::string reasons;
    // A moment can have several reasons, such as a goal in a cycle also asked for with --at. They
    // are joined and share one chart.
    for (const std::string& r : moment.reasons) reasons += (reasons.empty() ? "" : "; ") + r;
    const std::string score = std::to_string(moment.score_left) + ":" + std::to_string(moment.score_right);

    M_m.raw("<figure class=\"moment-figure\"").attr("id", "moment-" + std::to_string(M_moment_ids++));
    M_m.raw("><h3>Cycle ").number(moment.cycle);
    // Tells apart charts that have the same cycle because the clock stood still.
    if (moment.stopped > 0) M_m.raw(" (step ").number(moment.stopped).raw(")");
    M_m.raw(": ").text(reasons).raw("</h3>");
    svgOpen("moment", width, height);
    M_m.attr("data-cycle", moment.cycle).attr("data-stopped", moment.stopped).attr("data-mode", modeName(moment.mode));
    M_m.attr("data-score", score).attr("data-reasons", reasons).attr("data-players", static_cast<long>(moment.players.size()));
    M_m.raw("><title>The field at cycle ").number(moment.cycle).raw("</title>\n");
    pitchGround(false);
    pitchLines(false);
    fieldAxes();
    // Players come after the ground and lines, and the ball after the players, so that it is not
    // hidden under one of them.
    for (const PlayerMark& p : moment.players) {
        const double px = M_fx(p.x);
        const double py = M_fy(p.y);
        // Colours and strokes come from the style sheet, by side and goalie.
        M_m.raw("<g class=\"player\"").attr("data-side", sideLetter(p.side)).attr("data-unum", p.unum);
        M_m.attr("data-x", p.x, 4).attr("data-y", p.y, 4).attr("data-type", p.type);
        // Written for goalies alone; the style sheet finds it and gives them a dark, thicker rim.
        if (p.goalie) M_m.raw(" data-goalie=\"1\"");
        M_m.raw("><circle").coord("cx", px).coord("cy", py).raw(" r=\"7\"/>");
        M_m.raw("<text class=\"player-number\"").coord("x", px).coord("y", py + 3);
        M_m.raw(">").number(static_cast<long>(p.unum)).raw("</text>");
        // Our own types are known, so only opponents carry the label: "t7" for type 7, or "?"
        // while the type is negative.
        if (p.side != M_teams.our_side) {
            M_m.raw("<text class=\"type-label\"").coord("x", px).coord("y", py - 9);
            M_m.raw(">").raw(p.type < 0 ? "?" : "t").raw(p.type < 0 ? "" : std::to_string(p.type)).raw("</text>");
        }
        M_m.raw("</g>");
    }
    if (moment.ball_known) {
        M_m.raw("<circle class=\"ball\"").attr("data-x", moment.ball_x, 4).attr("data-y", moment.ball_y, 4);
        M_m.coord("cx", M_fx(moment.ball_x)).coord("cy", M_fy(moment.ball_y));
        M_m.raw(" r=\"3.5\" fill=\"#fff\" stroke=\"#000\" stroke-width=\"1.2\"/>");
    }
    const double ly = height - 8;
    legendDot(M_fx.p0 - 30, ly, kOurColour, M_teams.ours + " (ours)");
    legendDot(M_fx.p0 + 150, ly, kTheirColour, M_teams.theirs);
    M_m.raw("<circle").coord("cx", M_fx.p0 + 297).coord("cy", ly - 4);
    M_m.raw(" r=\"3.5\" fill=\"#fff\" stroke=\"#000\"/><text class=\"legend\"").coord("x", M_fx.p0 + 305);
    M_m.coord("y", ly).raw(">ball</text><text class=\"legend\"").coord("x", M_fx.p0 + 345).coord("y", ly);
    M_m.raw(">tN: their type, ?: unknown</text>");
    M_m.raw("</svg><figcaption>").text(modeName(moment.mode));
    if (moment.mode_side != tolmo::NEUTRAL) M_m.raw(" ").text(sideLetter(moment.mode_side));
    M_m.raw(", score ").text(score).raw(", ").number(static_cast<long>(moment.players.size())).raw(" players in view");
    if (!moment.ball_known) M_m.raw(", the ball not seen");
    M_m.raw(".</figcaption></figure>\n");
}

void Page::heatMaps()
{
    M_m.raw("<h3 id=\"heat-maps\">Where each team played</h3>\n");
    M_m.raw("<p class=\"lead\">Each player in view counted once per cycle, in cells of ");
    M_m.number(HeatMap::kBinWidth, 2).raw(" m × ").number(HeatMap::kBinHeight, 2).raw(" m over ");
    M_m.number(M_g.heat.cycles).raw(" cycles; the darker the cell, the more player-cycles in it.</p>\n");
    M_m.raw("<div class=\"grid\">\n");
    heatMapChart(0);
    heatMapChart(1);
    M_m.raw("</div>\n");
}

void Page::heatMapChart(int team)
{
    // Team 0 is the left side and 1 the right, in the counts as well. Which of them is ours
    // decides the colour and label only.
    const SideID side = team == 0 ? tolmo::LEFT : tolmo::RIGHT;
    const std::vector<long>& counts = M_g.heat.counts[static_cast<std::size_t>(team)];
    long max = 0;
    long total = 0;
    // One pass for the darkest cell, which the shades are measured against, and for the sum given
    // in the caption.
    for (long c : counts) {
        max = std::max(max, c);
        total += c;
    }
    const double width = M_fx.p1 + 12;
    const double height = M_fy.p1 + 54;
    const char* colour = M_teams.colourOf(side);

    M_m.raw("<figure class=\"heat-figure\"><h3>").text(teamLabel(side)).raw(", ");
    M_m.raw(side == tolmo::LEFT ? "left" : "right").raw(" side</h3>");
    svgOpen("heatmap", width, height);
    M_m.attr("data-side", sideLetter(side)).attr("data-cycles", M_g.heat.cycles).attr("data-total", total);
    M_m.attr("data-columns", HeatMap::kColumns).attr("data-rows", HeatMap::kRows);
    M_m.raw("><title>Positions of ").text(M_teams.of(side)).raw(" over the game</title>\n");
    pitchGround(true);
    // One cell a count: its index (row by row from the top left), its
    // count, and a shade of the team's colour.
    M_m.raw("<g class=\"bins\"").attr("fill", colour).raw(">");
    for (int row = 0; row < HeatMap::kRows; ++row) {
        for (int col = 0; col < HeatMap::kColumns; ++col) {
            // The cells lie row by row, so row 2, column 3 is at 2 * kColumns + 3. The same number
            // is written as data-bin.
            const long c = counts[static_cast<std::size_t>(row * HeatMap::kColumns + col)];
            // Leaves out empty cells, which keeps the page small. It also means that max is above
            // 0 wherever the division below is reached.
            if (c == 0) continue;
            const double x0 = HeatMap::kMinX + col * HeatMap::kBinWidth;
            const double y0 = HeatMap::kMinY + row * HeatMap::kBinHeight;
            // The square root lifts cells seldom visited: one with a quarter of the highest count
            // gets 0.08 + 0.85 * 0.5 = 0.505, where a plain share would give about 0.29. The 0.08
            // keeps a single visit visible, and the darkest cell ends at 0.93.
            const double opacity = 0.08 + 0.85 * std::sqrt(static_cast<double>(c) / static_cast<double>(max));
            M_m.raw("<rect").attr("data-bin", row * HeatMap::kColumns + col).attr("data-count", c);
            M_m.coord("x", M_fx(x0)).coord("y", M_fy(y0)).coord("width", HeatMap::kBinWidth * kFieldScale);
            M_m.coord("height", HeatMap::kBinHeight * kFieldScale).attr("fill-opacity", opacity, 2).raw("/>");
        }
    }
    M_m.raw("</g>");
    // Drawn after the cells, so that the lines of the field show on top of them.
    pitchLines(true);
    fieldAxes();
    // The legend: the shade of a few counts.
    const double ly = height - 8;
    M_m.raw("<text class=\"legend\"").coord("x", M_fx.p0 - 30).coord("y", ly).raw(">player-cycles in a cell:</text>");
    double lx = M_fx.p0 + 110;
    for (double share : {0.02, 0.1, 0.3, 0.6, 1.0}) {
        // With a highest count of 200 the legend shows 4, 20, 60, 120 and 200. For a small maximum
        // the first shares would round to 0, which no painted cell has, so they are raised to 1.
        const long value = std::max(1L, static_cast<long>(std::lround(share * static_cast<double>(max))));
        // Must stay the same formula as for the cells, or the legend would show shades that do not
        // match the map.
        const double opacity = 0.08 + 0.85 * std::sqrt(share);
        M_m.raw("<rect").coord("x", lx).coord("y", ly - 9).raw(" width=\"14\" height=\"10\"").attr("fill", colour);
        M_m.attr("fill-opacity", opacity, 2).raw("/><text class=\"legend\"").coord("x", lx + 18).coord("y", ly);
        M_m.raw(">").number(max == 0 ? 0L : value).raw("</text>");
        lx += 62;
    }
    M_m.raw("</svg><figcaption>").number(total).raw(" player-cycles over ").number(M_g.heat.cycles);
    M_m.raw(" cycles.</figcaption></figure>\n");
}

// ---------------------------------------------------------------------------
// The summary and what the coach printed

void Page::summary()
{
    const tolmo::CoachSummary& s = M_r.summary;
    M_m.raw("<h2 id=\"summary\">The coach's summary</h2>\n");
    M_m.raw("<p class=\"lead\">The figures the coach gives at the end of its run, from its replay of the log.</p>\n");
    M_m.raw("<table class=\"summary\">\n");
    // Writes one line of the table. The key goes into data-key, so a row can be found without
    // depending on its label.
    const auto row = [this](const char* key, const char* label, const std::string& value) {
        M_m.raw("<tr").attr("data-key", key).raw("><th>").text(label).raw("</th><td>").text(value).raw("</td></tr>\n");
    };
    // Lists changes as player:type, with the cycle in front if wanted, such as "cycle 3100 7:4
    // (not accepted)". Types given before kick-off need no cycle.
    const auto changes = [](const std::vector<tolmo::CoachSummary::TypeChange>& list, bool with_cycle) {
        std::string text;
        for (const tolmo::CoachSummary::TypeChange& c : list) {
            text += text.empty() ? "" : ", ";
            if (with_cycle) text += "cycle " + std::to_string(c.cycle) + " ";
            text += std::to_string(c.unum) + ":" + std::to_string(c.type) + (c.accepted ? "" : " (not accepted)");
        }
        return text;
    };
    row("team", "team", s.team_name);
    row("last_cycle", "last cycle", std::to_string(s.last_cycle));
    // The score is taken from the replay's record, the same source as the heading, and not from
    // the coach's summary.
    row("score", "score", M_teams.of(tolmo::LEFT) + " " + std::to_string(M_g.score_left) + " : "
                              + std::to_string(M_g.score_right) + " " + M_teams.of(tolmo::RIGHT));
    row("types_given", "player types given before kick-off",
        std::to_string(s.types_given.size()) + " sent, "
            + std::to_string(tolmo::CoachSummary::accepted(s.types_given)) + " accepted"
            + (s.types_given.empty() ? "" : " (" + changes(s.types_given, false) + ")"));
    row("substitutions", "substitutions",
        std::to_string(s.substitutions.size()) + " made, "
            + std::to_string(tolmo::CoachSummary::accepted(s.substitutions)) + " accepted"
            + (s.substitutions.empty() ? "" : " (" + changes(s.substitutions, true) + ")"));
    // Shown only when the summary's lists are incomplete, as are the unknown say items further
    // down when there are none.
    if (s.type_changes_not_listed > 0) {
        row("type_changes_not_listed", "type changes not listed", std::to_string(s.type_changes_not_listed));
    }
    std::string determined;
    // The first entry opens the bracket and the later ones add a comma; the row below closes it
    // only if there was an entry. Two types give "2 (cycle 310 7:4, cycle 2900 9:11)".
    for (const tolmo::CoachSummary::OpponentType& t : s.opponent_types) {
        determined += (determined.empty() ? " (" : ", ") + std::string("cycle ") + std::to_string(t.cycle) + " "
            + std::to_string(t.unum) + ":" + std::to_string(t.type);
    }
    row("opponent_types", "opponents' types determined",
        std::to_string(s.opponent_types.size()) + (determined.empty() ? "" : determined + ")"));
    row("freeform", "free-form messages",
        std::to_string(s.freeform_sent) + " sent, " + std::to_string(s.freeform_accepted) + " accepted");
    row("say_items_heard", "say items heard", std::to_string(s.sayItemsHeard()));
    for (const tolmo::CoachSummary::SayItems& items : s.say_items) {
        std::string from;
        for (std::size_t i = 0; i < items.heard.size(); ++i) {
            // Position i belongs to player i + 1. Players not heard with this kind of item are
            // left out, so " 7:120" means 120 items from player 7.
            if (items.heard[i] > 0) from += " " + std::to_string(i + 1) + ":" + std::to_string(items.heard[i]);
        }
        const std::string key = std::string("say_items_") + items.header;
        // The header is a single character, so it is made into a string before it is written as
        // text.
        M_m.raw("<tr").attr("data-key", key).raw("><th>of kind ").text(std::string(1, items.header)).raw("</th><td>");
        M_m.number(items.heardTotal()).raw(" heard");
        if (!from.empty()) M_m.raw(" from").text(from);
        if (items.refused > 0) M_m.raw(", ").number(items.refused).raw(" refused");
        M_m.raw("</td></tr>\n");
    }
    row("say_items_refused", "say items refused", std::to_string(s.sayItemsRefused()));
    if (s.say_items_unknown > 0) {
        row("say_items_unknown", "say items of no known kind", std::to_string(s.say_items_unknown));
    }
    row("cycles_missed", "cycles missed", std::to_string(s.cycles_missed));
    // Each log file gets a row with the same key, so data-key="log" may occur more than once.
    for (const tolmo::CoachSummary::LogFile& log : s.logs) {
        row("log", log.what.c_str(), log.path);
    }
    M_m.raw("</table>\n");
}

void Page::coachOutput()
{
    // Without problems the section is left out altogether, heading included; the navigation has no
    // link to it.
    if (M_r.coach_problems == 0) return;
    M_m.raw("<h2 id=\"problems\">What the coach reported while it read the log</h2>\n");
    M_m.raw("<p class=\"lead\">").number(M_r.coach_problems).raw(" lines of its error stream tell of a problem");
    // The count covers all the problems, while the lines kept may be fewer; the sentence then says
    // how many are shown.
    if (static_cast<long>(M_r.coach_problem_lines.size()) < M_r.coach_problems) {
        M_m.raw("; the first ").number(static_cast<long>(M_r.coach_problem_lines.size())).raw(" of them");
    }
    M_m.raw(":</p>\n<pre class=\"coach-problems\">");
    for (const std::string& line : M_r.coach_problem_lines) M_m.text(line).raw("\n");
    M_m.raw("</pre>\n");
}

}  // namespace

// The Page lives only for this expression and returns a string of its own, so the result has to
// last just for the call. Ids of figures start again from 0 on each page.
std::string renderPage(const ReplayResult& result)
{
    return Page(result).render();
}

}  // namespace report
