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

SampleCoach::SampleCoach() : M_opponent_player_types(), M_team_graphic(), M_first_substituted(false)
{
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
    const bool result = tolmo::CoachAgent::initImpl(cmd_parser);

    if (cmd_parser.remainingArgs().size() != cmd_parser.positionalArgs().size()) {
        std::cerr << "coach: ***WARNING*** detected unsupported options: ";
        cmd_parser.print(std::cerr);
        std::cerr << std::endl;
    }
    if (!result) {
        return false;
    }
    if (!config().useTeamGraphic()) {
        return true;
    }
    // A picture that cannot be read is reported by the reader and leaves
    // nothing to send; the coach starts all the same.
    if (!config().teamGraphicFile().empty()) {
        static_cast<void>(M_team_graphic.readXpmFile(config().teamGraphicFile().c_str()));
    } else {
        static_cast<void>(M_team_graphic.createXpmTiles(tolmo::team_logo_xpm, tolmo::TEAM_LOGO_XPM_SIZE));
    }
    return true;
}

void SampleCoach::actionImpl()
{
    debugClient().addMessage("Cycle=%ld", world().time().cycle());
    tolmo::dlog.addText(tolmo::Logger::TEAM, "Cycle=%ld", world().time().cycle());

    // The server takes tiles only before the kick-off, so none is offered
    // once the kick-off word has come, although the clock is still at 0.
    if (world().time().cycle() == 0 && world().gameMode().type() == tolmo::GameMode::BeforeKickOff
        && config().useTeamGraphic()) {
        sendTeamGraphic();
    }
    doSubstitute();
    sayPlayerTypes();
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
    if (wm.time().cycle() < normal_time - 500) {
        return;
    }

    tolmo::dlog.addText(tolmo::Logger::TEAM, "sample_coach.cpp: consider to substitute tired teammates.");

    std::vector<int> tired;
    const double threshold = sp.recoverInit() - 0.002;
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
    if (!config().useFreeform() || !world().canSendFreeform()) {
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
