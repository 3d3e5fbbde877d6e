// CoachAgent's commands: each do* operation checks its arguments against
// the server's limits, builds the command and sends it.
#include "tolmo/coach/coach_agent.h"

#include <iostream>
#include <sstream>
#include <string>

#include "tolmo/coach/coach_agent_impl.h"
#include "tolmo/coach/coach_command.h"
#include "tolmo/common/player_param.h"
#include "tolmo/common/protocol_version.h"
#include "tolmo/common/server_param.h"
#include "tolmo/common/team_graphic.h"

namespace tolmo {

// Renders the command into a stream kept in Impl and sends the resulting text. False means that
// the text was empty, there is no client or the send failed; true says only that the message went
// out, since the server's answer arrives later through parse().
bool CoachAgent::sendCommand(const CoachCommand& com)
{
    std::ostringstream& os = M_impl->M_command_text;
    os.str(std::string());
    // str() replaces the text but leaves the error flags, and a flag left set would make the next
    // command's output come out empty.
    os.clear();
    com.toStr(os);
    const std::string text = os.str();
    if (text.empty() || !client()) {
        return false;
    }
    return client()->sendMessage(text.c_str()) > 0;
}

bool CoachAgent::doEye(bool on) { return sendCommand(CoachEyeCommand(on)); }

bool CoachAgent::doTeamNames() { return sendCommand(CoachTeamNamesCommand()); }

bool CoachAgent::doLook() { return sendCommand(CoachLookCommand()); }

bool CoachAgent::doCheckBall() { return sendCommand(CoachCheckBallCommand()); }

bool CoachAgent::doChangePlayerType(int unum, int type)
{
    if (unum < 1 || 11 < unum) {
        std::cerr << M_config.teamName() << "coach: " << M_worldmodel.time()
                  << " (doChangePlayerType) Illegal player number = " << unum << std::endl;
        return false;
    }
    // Types count from 0, so with 18 types the last one accepted is 17.
    if (type < 0 || PlayerParam::instance().playerTypes() <= type) {
        std::cerr << M_config.teamName() << " coach: " << M_worldmodel.time()
                  << "(doChangePlayerType) Illegal player type = " << type << std::endl;
        return false;
    }
    if (!sendCommand(CoachChangePlayerTypeCommand(unum, type))) {
        return false;
    }
    // Noted only once the send has succeeded; the server's "(ok change_player_type U T)" later
    // reports the same pair to noteTypeChangeAccepted().
    M_impl->noteTypeChangeSent(unum, type);
    return true;
}

bool CoachAgent::doChangePlayerTypes(const std::vector<std::pair<int, int>>& types)
{
    if (types.empty()) {
        return false;
    }
    bool result = false;
    // A pair that is refused does not stop the ones after it.
    for (const auto& p : types) {
        result = doChangePlayerType(p.first, p.second);
    }
    return result;
}

bool CoachAgent::doSayFreeform(const std::string& msg)
{
    const int max_size = ServerParam::instance().sayCoachMsgSize();
    // The limit applies to the bytes of msg alone, without the command text around it; a message
    // of exactly max_size still passes.
    if (msg.empty() || static_cast<int>(msg.size()) > max_size) {
        M_impl->prefix(std::cerr) << " ***WARNING** invalid free form message length = " << msg.size()
                                  << std::endl;
        return false;
    }

    // Without the freeform say, only play-on blocks the message; with it, the world model's
    // canSendFreeform() decides.
    if (!protocol::usesFreeformSay(M_config.version())) {
        if (M_worldmodel.gameMode().type() == GameMode::PlayOn) {
            M_impl->prefix(std::cerr) << " ***WARNING*** cannot send message while playon. " << std::endl;
            return false;
        }
        // Counted before the send: a failed send still uses up one message.
        M_worldmodel.incFreeformSendCount();
        if (!sendCommand(CoachSayCommand(msg))) {
            return false;
        }
        ++M_impl->M_freeform_sent;
        return true;
    }

    if (!M_worldmodel.canSendFreeform()) {
        M_impl->prefix(std::cerr) << " ***WARNING*** cannot send freeform now. " << std::endl;
        return false;
    }
    M_worldmodel.incFreeformSendCount();
    const std::string text = "(say (freeform \"" + msg + "\"))";
    if (!client() || client()->sendMessage(text.c_str()) <= 0) {
        return false;
    }
    // Counts messages that went out; analyzeOKSay() counts the accepted ones separately.
    ++M_impl->M_freeform_sent;
    return true;
}

bool CoachAgent::doTeamGraphic(int x, int y, const TeamGraphic& graphic)
{
    Impl& impl = *M_impl;
    if (impl.M_current_time != impl.M_team_graphic_send_time) {
        impl.M_team_graphic_send_count = 0;
    }
    impl.M_team_graphic_send_time = impl.M_current_time;
    // The calls after the limit keep failing until the time changes.
    if (impl.M_team_graphic_send_count >= M_config.maxTeamGraphicPerCycle()) {
        return false;
    }
    // Counted before the tile is looked up, so a missing tile or a failed send also uses up one of
    // this time's sends.
    ++impl.M_team_graphic_send_count;

    const std::string text = graphic.tileCommand(x, y);
    if (text.empty()) {
        impl.prefix(std::cerr) << " ***WARNING*** The xpm tile (" << x << "," << y
                               << ") does not found in the team graphic." << std::endl;
        return false;
    }
    if (!client()) {
        return false;
    }
    const int result = client()->sendMessage(text.c_str());
    // Tested ahead of the general failure because only this result marks the tile as refused.
    if (result == BasicClient::TOO_LONG) {
        // The client has said so; it would be too long at every step.
        impl.M_team_graphic_refused_set.insert(Impl::TeamGraphicIndex(x, y));
        return false;
    }
    if (result <= 0) {
        return false;
    }
    // Kept in sending order, because a refusal names no tile and is charged to the front. With
    // (0,0), (1,0), (2,0) pending, an ok for (1,0) removes the first two, and a refusal after it
    // falls on (2,0).
    impl.M_team_graphic_pending.emplace_back(x, y);
    // Answers may never come, so the oldest tile is dropped to keep the queue bounded.
    if (impl.M_team_graphic_pending.size() > Impl::MAX_TEAM_GRAPHIC_PENDING) {
        impl.M_team_graphic_pending.pop_front();
    }
    return true;
}

// Holds the tiles too long to send and those the server refused. The reference is to the live set,
// which grows as answers are parsed.
const CoachAgent::TeamGraphicOKSet& CoachAgent::teamGraphicRefusedSet() const
{
    return M_impl->M_team_graphic_refused_set;
}

}  // namespace tolmo
