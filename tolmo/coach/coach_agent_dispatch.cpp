// CoachAgent's message dispatch: every server message goes to one analyzer
// by how it begins, through the tables below, and the analyzers feed the
// sensors, the world model and the parameter singletons.
#include "tolmo/coach/coach_agent.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string_view>

#include "tolmo/coach/coach_agent_impl.h"
#include "tolmo/common/player_param.h"
#include "tolmo/common/player_type.h"
#include "tolmo/common/server_param.h"
#include "tolmo/common/text_util.h"

namespace tolmo {

namespace {

SideID sideOf(char c)
{
    return c == 'l' ? LEFT : c == 'r' ? RIGHT : NEUTRAL;
}

}  // namespace

// ---------------------------------------------------------------------------
// The top-level dispatch

void CoachAgent::parse(const char* msg)
{
    // Hear messages first: every player may say something each cycle,
    // and there is one view.
    static const Impl::MessageEntry MESSAGES[] = {
        {Impl::HEAR_HEAD, &Impl::analyzeHear},
        {Impl::SEE_GLOBAL_HEAD, &Impl::analyzeSeeGlobal},
        {"(think)", &Impl::analyzeThink},
        {"(change_player_type ", &Impl::analyzeChangePlayerType},
        {"(clang ", &Impl::analyzeClang},
        {"(player_type ", &Impl::analyzePlayerType},
        {"(player_param ", &Impl::analyzePlayerParam},
        {"(server_param ", &Impl::analyzeServerParam},
        {"(ok ", &Impl::analyzeOK},
        {"(error ", &Impl::analyzeError},
        {"(warning ", &Impl::analyzeWarning},
        {"(score ", &Impl::analyzeScore},
        {"(init ", &Impl::analyzeInit},
        {"(include ", &Impl::analyzeInclude},
    };

    if (const Impl::MessageEntry* entry = findByPrefix(MESSAGES, msg)) {
        (M_impl.get()->*entry->analyzer)(msg);
        return;
    }
    M_impl->prefix(std::cerr) << " received unsupported Message : [" << msg << "]" << std::endl;
}

void CoachAgent::Impl::analyzeThink(const char*)
{
    M_think_received = true;
}

void CoachAgent::Impl::analyzeClang(const char*)
{
    // Accepted and ignored.
}

void CoachAgent::Impl::printReceived(const char* msg) const
{
    prefix(std::cerr) << " recv " << msg << std::endl;
}

void CoachAgent::Impl::printReceivedOK(const char* msg) const
{
    prefix(std::cout) << " recv " << msg << std::endl;
}

// ---------------------------------------------------------------------------
// The global view

void CoachAgent::Impl::analyzeSeeGlobal(const char* msg)
{
    if (!analyzeCycle(msg, msg + std::char_traits<char>::length(SEE_GLOBAL_HEAD), true)) {
        return;
    }
    M_visual_sensor.parse(msg, config().version(), M_current_time);
    // The sensor takes the time before it reads the text, so this holds
    // after an error too; the world model then gets what was read.
    if (M_visual_sensor.time() == M_current_time) {
        world().updateAfterSeeGlobal(M_visual_sensor, M_current_time);
    }
}

// ---------------------------------------------------------------------------
// Hearing: the referee and the players

void CoachAgent::Impl::analyzeHear(const char* msg)
{
    // The text begins with the head: the sender follows the cycle.
    const char* rest = msg;
    if (!analyzeCycle(msg, msg + std::char_traits<char>::length(HEAR_HEAD), false, &rest)) {
        return;
    }
    const char* const sender = skipSpaces(rest);
    // Our players, the most of the messages: "(p" starts the sender.
    if (sender[0] == '(' && sender[1] == 'p') {
        analyzeHearPlayer(msg, sender);
        return;
    }
    std::string_view word;
    TextScanner scan(sender);
    if (!scan.word(&word, 127).ok()) {
        prefix(std::cerr) << " Error. failed to parse audio sender. [" << msg << std::endl;
        return;
    }
    if (word == "referee") {
        analyzeHearReferee(msg, sender);
    }
    // Every other sender is ignored.
}

void CoachAgent::Impl::analyzeHearReferee(const char* msg, const char*)
{
    using WordAnalyzer = void (Impl::*)(const char* msg, const char* word);
    struct WordEntry {
        const char* prefix;
        WordAnalyzer analyzer;
    };
    // The referee's words that are not play modes.
    static const WordEntry WORDS[] = {
        {"yellow_card", &Impl::analyzeYellowCard},
        {"red_card", &Impl::analyzeRedCard},
        {"training", &Impl::analyzeTraining},
    };

    long cycle = 0;
    char word[512];
    if (std::sscanf(msg, "(hear %ld referee %511[^)]", &cycle, word) != 2) {
        prefix(std::cerr) << " ***ERROR*** Failed to scan playmode." << msg << std::endl;
        return;
    }

    if (M_game_mode.update(word, M_current_time)) {
        updateServerStatus();
        if (M_game_mode.isGameEndMode()) {
            sendByeCommand();
        } else {
            world().updateGameMode(M_game_mode, M_current_time);
        }
        return;
    }

    if (const WordEntry* entry = findByPrefix(WORDS, word)) {
        (this->*entry->analyzer)(msg, word);
        return;
    }
    prefix(std::cerr) << " Unknown playmode string." << word << std::endl;
}

struct CoachAgent::Impl::CardWord {
    const char* format;  // scans the side letter and the uniform number
    const char* error;   // printed when the scan fails
    void (GlobalWorldModel::*set)(SideID side, int unum);
};

void CoachAgent::Impl::analyzeYellowCard(const char* msg, const char* word)
{
    static const CardWord YELLOW = {"yellow_card_%c_%d", " could not parse the yellow card message [",
                                    &GlobalWorldModel::setYellowCard};
    analyzeCard(msg, word, YELLOW);
}

void CoachAgent::Impl::analyzeRedCard(const char* msg, const char* word)
{
    static const CardWord RED = {"red_card_%c_%d", " could not parse the red card message [",
                                 &GlobalWorldModel::setRedCard};
    analyzeCard(msg, word, RED);
}

void CoachAgent::Impl::analyzeCard(const char* msg, const char* word, const CardWord& card)
{
    char side = '?';
    int unum = -1;
    if (std::sscanf(word, card.format, &side, &unum) != 2) {
        prefix(std::cerr) << card.error << msg << "]" << std::endl;
    }
    // Called whatever was read: the world model rejects '?' and -1 with
    // its own line.
    (world().*card.set)(sideOf(side), unum);
}

void CoachAgent::Impl::analyzeTraining(const char*, const char*)
{
    world().setTrainingTime(M_current_time);
}

void CoachAgent::Impl::analyzeHearPlayer(const char* msg, const char* sender)
{
    if (config().hearSay()) {
        M_audio_sensor.parsePlayerMessage(msg, sender, M_current_time);
    }
}

// ---------------------------------------------------------------------------
// Player type changes

void CoachAgent::Impl::analyzeChangePlayerType(const char* msg)
{
    int unum = -1;
    int type = -1;
    if (std::sscanf(msg, " ( ok change_player_type %d %d ) ", &unum, &type) == 2) {
        // Printed beside the decision that asked for it; the change itself
        // comes as "(change_player_type U T)".
        printReceivedOK(msg);
        noteTypeChangeAccepted(unum, type);
        return;
    }
    if (std::sscanf(msg, " ( change_player_type %d %d ) ", &unum, &type) == 2) {
        world().setPlayerType(world().ourSide(), unum, type);
        return;
    }
    if (std::sscanf(msg, " ( change_player_type %d ) ", &unum) == 1) {
        // An opponent was substituted; the server does not say with what.
        world().setPlayerType(opponentSide(world().ourSide()), unum, -1);
        return;
    }
    std::cerr << " ***ERROR*** parse error. " << msg << std::endl;
}

// ---------------------------------------------------------------------------
// Acknowledgements

void CoachAgent::Impl::analyzeOK(const char* msg)
{
    static const MessageEntry ACKNOWLEDGEMENTS[] = {
        {"(ok say)", &Impl::analyzeOKSay},
        {"(ok team_graphic ", &Impl::analyzeOKTeamGraphic},
        {"(ok look ", &Impl::analyzeOKLook},
        {"(ok check_ball ", &Impl::analyzeOKCheckBall},
        {"(ok change_player_type ", &Impl::analyzeChangePlayerType},
        {"(ok compression ", &Impl::analyzeOKCompression},
        {"(ok eye ", &Impl::analyzeOKEye},
        {"(ok team_names ", &Impl::analyzeOKTeamNames},
    };

    if (const MessageEntry* entry = findByPrefix(ACKNOWLEDGEMENTS, msg)) {
        (this->*entry->analyzer)(msg);
        return;
    }
    printReceivedOK(msg);
}

void CoachAgent::Impl::analyzeOKSay(const char* msg)
{
    printReceivedOK(msg);
    ++M_freeform_accepted;
}

void CoachAgent::Impl::analyzeOKLook(const char*)
{
    prefix(std::cout) << "recv (ok look ..." << std::endl;
}

void CoachAgent::Impl::analyzeOKCheckBall(const char*)
{
    prefix(std::cout) << " recv (ok check_ball ..." << std::endl;
}

void CoachAgent::Impl::analyzeOKEye(const char* msg)
{
    printReceivedOK(msg);
}

void CoachAgent::Impl::analyzeOKCompression(const char* msg)
{
    int level = 0;
    if (std::sscanf(msg, "(ok compression %d)", &level) == 1) {
        prefix(std::cout) << " set compression level " << level << std::endl;
        if (client()) client()->setCompressionLevel(level);
    }
}

void CoachAgent::Impl::analyzeOKTeamGraphic(const char* msg)
{
    // A team graphic is 256 x 64 pixels in tiles of 8 x 8: only tiles of
    // that grid can be acknowledged, which also bounds the set.
    constexpr int TILES_X = 32;
    constexpr int TILES_Y = 8;
    int x = -1;
    int y = -1;
    if (std::sscanf(msg, "(ok team_graphic %d %d)", &x, &y) == 2 && 0 <= x && x < TILES_X && 0 <= y
        && y < TILES_Y) {
        const TeamGraphicIndex tile(x, y);
        M_agent.M_team_graphic_ok_set.insert(tile);
        // The tiles sent before it whose answers were lost go with it.
        const auto answered = std::find(M_team_graphic_pending.begin(), M_team_graphic_pending.end(), tile);
        if (answered != M_team_graphic_pending.end()) {
            M_team_graphic_pending.erase(M_team_graphic_pending.begin(), answered + 1);
        }
        return;
    }
    prefix(std::cout) << " recv illegal message. " << msg << std::endl;
}

bool CoachAgent::Impl::analyzeTeamGraphicRefusal(const char* msg)
{
    // The server's answers to a tile that refuse it, in the order of its
    // checks; "(warning invalid_tile_location)" comes before another answer
    // to the same tile, so it is not one of them.
    static const char* const REFUSALS[] = {"(error invalid_xpm_data)", "(warning invalid_tile_size)"};
    static const char* const TOO_LATE = "(warning only_before_kick_off)";

    const bool too_late = std::strcmp(msg, TOO_LATE) == 0;
    const bool refused = std::any_of(std::begin(REFUSALS), std::end(REFUSALS),
                                     [msg](const char* r) { return std::strcmp(msg, r) == 0; });
    if ((!too_late && !refused) || M_team_graphic_pending.empty()) {
        return false;
    }
    const TeamGraphicIndex tile = M_team_graphic_pending.front();
    M_team_graphic_pending.pop_front();
    if (too_late) {
        return false;
    }
    M_team_graphic_refused_set.insert(tile);
    prefix(std::cerr) << " ***WARNING*** the server refused team graphic tile (" << tile.first << ", "
                      << tile.second << ") " << msg << "; it is not sent again." << std::endl;
    return true;
}

void CoachAgent::Impl::analyzeOKTeamNames(const char* msg)
{
    printReceivedOK(msg);
    analyzeTeamNames(msg);
}

void CoachAgent::Impl::analyzeTeamNames(const char* msg)
{
    char left[32];
    char right[32];
    const int n = std::sscanf(msg, "(ok team_names (team l %31[^)]) (team r %31[^)]))", left, right);
    if (n >= 1) {
        world().setTeamName(LEFT, left);
    }
    if (n == 2) {
        world().setTeamName(RIGHT, right);
    }
}

// ---------------------------------------------------------------------------
// Parameters and player types

void CoachAgent::Impl::analyzeServerParam(const char* msg)
{
    ServerParam& param = ServerParam::instance();
    // A malformed message is reported by the parser; what it could read applies.
    static_cast<void>(param.parse(msg, config().version()));
    PlayerTypeSet::instance().resetDefaultType();
    if (!param.synchMode() && param.slowDownFactor() > 1 && client()) {
        // In long: the factor comes from the server and may be large.
        client()->setIntervalMSec(static_cast<long>(config().intervalMSec()) * param.slowDownFactor());
    }
    world().setServerParam();
    M_agent.handleServerParam();
}

void CoachAgent::Impl::analyzePlayerParam(const char* msg)
{
    static_cast<void>(PlayerParam::instance().parse(msg, config().version()));
    world().setPlayerParam();
    M_agent.handlePlayerParam();
}

void CoachAgent::Impl::analyzePlayerType(const char* msg)
{
    PlayerTypeSet::instance().insert(PlayerType(msg, config().version()));
    M_agent.handlePlayerType();
}

}  // namespace tolmo
