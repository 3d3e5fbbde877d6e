#include "sample_coach.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "fastest_type.h"
#include "tolmo/common/audio_memory.h"
#include "tolmo/common/game_mode.h"
#include "tolmo/common/logger.h"
#include "tolmo/common/player_param.h"
#include "tolmo/common/player_type.h"
#include "tolmo/common/protocol_version.h"
#include "tolmo/common/say_message_parser.h"
#include "tolmo/common/server_param.h"
#include "tolmo/common/team_logo.h"
#include "tolmo/param/cmd_line_parser.h"

namespace {

// The uniform numbers of the field players in the order in which they get
// the fastest types: the positions that need speed most first.
const int FIRST_SUBSTITUTION_ORDER[] = {11, 2, 3, 10, 9, 6, 4, 5, 7, 8};

// Candidate entries the first substitution keeps of one type: a team has
// only ten field players, so more entries never change a choice.
constexpr int MAX_ENTRIES_PER_TYPE = SampleCoach::MAX_PLAYER;
// The extra entries of the default type when it is exempt from pt_max.
constexpr int MULT_DEFAULT_TYPE_ENTRIES = 12;

// printf-style formatting into a string of whatever length the values need.
template <typename... Args>
std::string format(const char* fmt, Args... args)
{
    const int n = std::snprintf(nullptr, 0, fmt, args...);
    if (n <= 0) {
        return std::string();
    }
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(&text[0], text.size(), fmt, args...);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

}  // namespace

SampleCoach::SampleCoach()
    : M_opponent_player_types(), M_team_graphic(), M_first_substituted(false), M_stamina_read_time(-1, 0)
{
    std::fill(M_heard_stamina, M_heard_stamina + MAX_PLAYER, -1.0);
    // One memory: the say-message parsers fill it, the world model reads it.
    auto memory = std::make_shared<tolmo::AudioMemory>();
    setAudioMemory(memory);

    for (const auto& parser : tolmo::makeAllSayMessageParsers(memory)) {
        addSayMessageParser(parser);
    }

    std::fill(M_opponent_player_types, M_opponent_player_types + MAX_PLAYER, 0);
}

bool SampleCoach::initImpl(tolmo::CmdLineParser& cmd_parser)
{
    // The agent refuses what no option takes.
    if (!tolmo::CoachAgent::initImpl(cmd_parser)) {
        return false;
    }
    if (!config().useTeamGraphic()) {
        return true;
    }
    if (!config().teamGraphicFile().empty()) {
        // A picture that was asked for and cannot be read is a mistake of
        // the options like any other: the reader says why, and the coach
        // stops before it connects.
        if (!M_team_graphic.readXpmFile(config().teamGraphicFile().c_str())) {
            std::cerr << "coach: ***ERROR*** stopped before connecting: team_graphic_file ["
                      << config().teamGraphicFile() << "] cannot be used" << std::endl;
            return false;
        }
    } else {
        static_cast<void>(M_team_graphic.createXpmTiles(tolmo::team_logo_xpm, tolmo::TEAM_LOGO_XPM_SIZE));
    }
    return true;
}

void SampleCoach::actionImpl()
{
    debugClient().addMessage("Cycle=%ld", world().time().cycle());
    tolmo::dlog.addText(tolmo::Logger::TEAM, "Cycle=%ld", world().time().cycle());
    M_cycle_substitutions.clear();

    // The server takes tiles only before the kick-off, so none is offered
    // once the kick-off word has come, although the clock is still at 0.
    if (world().time().cycle() == 0 && world().gameMode().type() == tolmo::GameMode::BeforeKickOff
        && config().useTeamGraphic()) {
        sendTeamGraphic();
    }
    doSubstitute();
    sayPlayerTypes();
    // Only for a debug display: nothing is worked out while none listens.
    if (debugClient().isOn()) {
        drawView();
    }
}

// ---------------------------------------------------------------------------
// Team graphic

void SampleCoach::sendTeamGraphic()
{
    const tolmo::TeamGraphic::TileCont& tiles = M_team_graphic.tiles();
    if (tiles.empty()) {
        return;
    }
    int count = 0;
    for (auto it = tiles.rbegin(); it != tiles.rend(); ++it) {
        // Acknowledged, or refused: it would be refused again.
        if (teamGraphicOKSet().count(it->first) != 0 || teamGraphicRefusedSet().count(it->first) != 0) {
            continue;
        }
        // False once the cycle's limit is reached.
        if (!doTeamGraphic(it->first.first, it->first.second, M_team_graphic)) {
            break;
        }
        ++count;
    }
    if (count > 0) {
        std::cout << config().teamName() << " coach: " << world().time() << " send team_graphic " << count
                  << " tiles" << std::endl;
    }
}

// ---------------------------------------------------------------------------
// Substitutions

int SampleCoach::getFastestType(std::vector<const tolmo::PlayerType*>& candidates)
{
    return ::getFastestType(candidates);
}

void SampleCoach::substituteTo(int unum, int type)
{
    const tolmo::PlayerParam& pp = tolmo::PlayerParam::instance();
    const tolmo::GlobalWorldModel& wm = world();
    const int our_subs = wm.ourSide() == tolmo::LEFT ? wm.substituteCountLeft() : wm.substituteCountRight();

    if (wm.time().cycle() > 0 && our_subs >= pp.subsMax()) {
        std::cerr << "***Warning*** " << config().teamName() << " coach: over the substitution max."
                  << " cannot change the player " << unum << " to type " << type << std::endl;
        return;
    }
    // The default type is never used up when it is exempt from pt_max, and
    // then it is not in the list of types left.
    const std::vector<int>& available = wm.availablePlayerTypeId();
    const bool exempt = type == tolmo::Hetero_Default && pp.allowMultDefaultType();
    if (!exempt && std::find(available.begin(), available.end(), type) == available.end()) {
        std::cerr << "***ERROR*** " << config().teamName() << " coach: "
                  << " cannot change the player " << unum << " to type " << type << std::endl;
        return;
    }
    if (doChangePlayerType(unum, type)) {
        std::cout << config().teamName() << " coach: " << "change player " << unum << " to type " << type
                  << std::endl;
        M_cycle_substitutions.emplace_back(unum, type);
    }
}

void SampleCoach::doFirstSubstitute()
{
    const tolmo::PlayerParam& pp = tolmo::PlayerParam::instance();
    const tolmo::PlayerTypeSet& types = tolmo::PlayerTypeSet::instance();

    std::vector<const tolmo::PlayerType*> candidates;
    const int entries = std::min(std::max(pp.ptMax(), 0), MAX_ENTRIES_PER_TYPE);

    std::cerr << "id speed step inc  power  stam  karea\n";
    for (int id = 0; id < pp.playerTypes(); ++id) {
        const tolmo::PlayerType* type = types.get(id);
        if (!type) {
            std::cerr << config().teamName() << " coach: " << " could not get the player type " << id
                      << std::endl;
            continue;
        }
        if (id == tolmo::Hetero_Default && pp.allowMultDefaultType()) {
            candidates.insert(candidates.end(), MULT_DEFAULT_TYPE_ENTRIES, type);
        }
        candidates.insert(candidates.end(), static_cast<std::size_t>(entries), type);

        const double power = type->getDashPowerToKeepMaxSpeed(type->effortMax());
        std::cerr << format(" %d %.3f  %2d  %.1f %5.1f %5.1f  %.3f\n", id, type->realSpeedMax(),
                            type->cyclesToReachMaxSpeed(), type->staminaIncMax(), power,
                            power - type->staminaIncMax(), type->kickableArea());
    }
    std::cerr << std::flush;

    if (tolmo::protocol::allowsGoalieDefaultType(config().version())) {
        substituteTo(1, tolmo::Hetero_Default);
    }

    // The goalie's default type is not a field player's.
    const auto default_entry = std::find_if(candidates.begin(), candidates.end(),
                                            [](const tolmo::PlayerType* t) { return t->id() == tolmo::Hetero_Default; });
    if (default_entry != candidates.end()) {
        candidates.erase(default_entry);
    }

    for (int unum : FIRST_SUBSTITUTION_ORDER) {
        if (!world().teammate(unum)) {
            std::cerr << config().teamName() << " coach: " << " teammate " << unum << " does not exist."
                      << " skip first substitution." << std::endl;
            tolmo::dlog.addText(tolmo::Logger::TEAM, "sample_coach.cpp: teammate %d does not exist. skip first substitution.",
                                unum);
            continue;
        }
        const int type = getFastestType(candidates);
        if (type != -1) {
            substituteTo(unum, type);
        }
    }
}

void SampleCoach::doSubstituteTiredPlayers()
{
    const tolmo::PlayerParam& pp = tolmo::PlayerParam::instance();
    const tolmo::ServerParam& sp = tolmo::ServerParam::instance();
    const tolmo::GlobalWorldModel& wm = world();

    int subs = wm.ourSide() == tolmo::LEFT ? wm.substituteCountLeft() : wm.substituteCountRight();
    if (subs >= pp.subsMax()) {
        return;
    }
    const long normal_time = 10L * sp.halfTime() * sp.nrNormalHalfs();
    if (wm.time().cycle() < normal_time - config().tiredWindowCycles()) {
        return;
    }

    tolmo::dlog.addText(tolmo::Logger::TEAM, "sample_coach.cpp: consider to substitute tired teammates.");

    std::vector<int> tired;
    const double threshold = sp.recoverInit() - config().tiredRecoveryMargin();
    for (const tolmo::GlobalPlayerObject* p : wm.ourSide() == tolmo::LEFT ? wm.playersLeft() : wm.playersRight()) {
        if (p->recovery() < threshold) {
            tired.push_back(p->unum());
        }
    }
    if (tired.empty()) {
        tolmo::dlog.addText(tolmo::Logger::TEAM, "sample_coach.cpp: no tired teammates.");
        return;
    }

    std::vector<const tolmo::PlayerType*> candidates;
    for (int id : wm.availablePlayerTypeId()) {
        const tolmo::PlayerType* type = tolmo::PlayerTypeSet::instance().get(id);
        if (!type) {
            std::cerr << config().teamName() << " coach: " << wm.time() << " : Could not get player type. id=" << id
                      << std::endl;
            continue;
        }
        candidates.push_back(type);
    }

    for (int unum : tired) {
        const int type = getFastestType(candidates);
        if (type == -1) {
            continue;
        }
        substituteTo(unum, type);
        if (++subs >= pp.subsMax()) {
            break;
        }
    }
}

void SampleCoach::doSubstitute()
{
    // Without heterogeneous players the team keeps the default type: no
    // change at all, before the kick-off or later.
    if (!config().useHetero()) {
        return;
    }
    const tolmo::GlobalWorldModel& wm = world();
    if (!M_first_substituted && wm.time().cycle() == 0) {
        // Waits for the eleventh view step before kick-off, so that the
        // players have had time to connect.
        if (wm.time().stopped() > 10) {
            doFirstSubstitute();
            M_first_substituted = true;
        }
        return;
    }
    if (wm.time().cycle() > 0 && wm.gameMode().type() != tolmo::GameMode::PlayOn
        && !wm.gameMode().isPenaltyKickMode()) {
        doSubstituteTiredPlayers();
    }
}

// ---------------------------------------------------------------------------
// The opponents' player types

void SampleCoach::sayPlayerTypes()
{
    // Without the analysis there is nothing to tell.
    if (!config().useFreeform() || !config().analyzePlayerType() || !world().canSendFreeform()) {
        return;
    }
    const tolmo::SideID their_side = world().ourSide() == tolmo::LEFT ? tolmo::RIGHT : tolmo::LEFT;

    int changes = 0;
    for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
        const int id = world().playerTypeId(their_side, unum);
        if (id != M_opponent_player_types[unum - 1]) {
            M_opponent_player_types[unum - 1] = id;
            // A type that became unknown is stored but not worth a message.
            if (id != -1) {
                ++changes;
            }
        }
    }
    if (changes == 0) {
        return;
    }

    // Written as numbers of any length: a server may offer types beyond 99.
    std::string msg = "(player_types ";
    for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
        msg += '(';
        msg += std::to_string(unum);
        msg += ' ';
        msg += std::to_string(M_opponent_player_types[unum - 1]);
        msg += ')';
    }
    msg += ')';

    if (doSayFreeform(msg)) {
        std::cout << config().teamName() << " coach: " << world().time() << " sent freeform " << msg << std::endl;
    }
}

// ---------------------------------------------------------------------------
// The view for a debug display

void SampleCoach::readHeardStamina()
{
    const std::shared_ptr<tolmo::AudioMemory>& memory = world().audioMemory();
    if (!memory || memory->staminaTime() == M_stamina_read_time) {
        return;
    }
    M_stamina_read_time = memory->staminaTime();
    for (const tolmo::AudioMemory::Stamina& heard : memory->stamina()) {
        if (1 <= heard.sender && heard.sender <= MAX_PLAYER) {
            M_heard_stamina[heard.sender - 1] = heard.rate;
        }
    }
}

void SampleCoach::drawView()
{
    const tolmo::GlobalWorldModel& wm = world();
    const tolmo::SideID their_side = wm.ourSide() == tolmo::LEFT ? tolmo::RIGHT : tolmo::LEFT;
    readHeardStamina();

    // The opponents: a circle around each whose type is known, a square
    // around each still under analysis; their types in the text.
    std::string types = "opponent types";
    for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
        const int type = wm.playerTypeId(their_side, unum);
        types += ' ' + std::to_string(unum) + ':' + (type < 0 ? std::string("?") : std::to_string(type));
    }
    debugClient().addMessage("%s", types.c_str());
    for (const tolmo::GlobalPlayerObject* p : their_side == tolmo::LEFT ? wm.playersLeft() : wm.playersRight()) {
        if (!p->pos().isValid()) continue;
        if (wm.playerTypeId(their_side, p->unum()) < 0) {
            debugClient().addRectangle(tolmo::Rect2D(p->pos() + tolmo::Vector2D(-1.0, -1.0), 2.0, 2.0));
        } else {
            debugClient().addCircle(tolmo::Circle2D(p->pos(), 1.0));
        }
    }

    // Our players: beside each, a bar of his last heard stamina (of
    // stamina_max; none until he said it) and one of his recovery (as he
    // last said it; recover_init until then), 2 m when full; the numbers
    // in the text, "?" for a stamina not heard.
    constexpr double BAR = 2.0;
    std::string heard = "stamina/recovery";
    for (const tolmo::GlobalPlayerObject* p : wm.ourSide() == tolmo::LEFT ? wm.playersLeft() : wm.playersRight()) {
        const int unum = p->unum();
        if (unum < 1 || MAX_PLAYER < unum) continue;
        const double stamina = M_heard_stamina[unum - 1];
        heard += stamina < 0.0 ? format(" %d:?/%.3f", unum, p->recovery())
                               : format(" %d:%.2f/%.3f", unum, stamina, p->recovery());
        if (!p->pos().isValid()) continue;
        const tolmo::Vector2D base = p->pos() + tolmo::Vector2D(1.0, 1.0);
        if (stamina >= 0.0) {
            debugClient().addLine(base, base + tolmo::Vector2D(0.0, -BAR * stamina));
        }
        const tolmo::Vector2D recovery_base = base + tolmo::Vector2D(0.5, 0.0);
        debugClient().addLine(recovery_base, recovery_base + tolmo::Vector2D(0.0, -BAR * p->recovery()));
    }
    debugClient().addMessage("%s", heard.c_str());

    // This decision's substitutions: a wide circle around each player.
    if (!M_cycle_substitutions.empty()) {
        std::string subs = "substitutions";
        for (const auto& sub : M_cycle_substitutions) {
            subs += ' ' + std::to_string(sub.first) + ':' + std::to_string(sub.second);
            if (const tolmo::GlobalPlayerObject* p = wm.teammate(sub.first)) {
                if (p->pos().isValid()) debugClient().addCircle(tolmo::Circle2D(p->pos(), 2.5));
            }
        }
        debugClient().addMessage("%s", subs.c_str());
    }
}
