// CoachAgent's construction, accessors and say-message parsers. The rest of
// the agent lives in the coach_agent_*.cpp files named in
// coach_agent_impl.h.
#include "tolmo/coach/coach_agent.h"

#include <utility>

#include "tolmo/coach/coach_agent_impl.h"
#include "tolmo/common/audio_memory.h"

namespace tolmo {

// M_impl is declared first in the class, so Impl is built while the other members do not exist
// yet: its constructor may keep the reference to the agent but must not use them.
CoachAgent::CoachAgent()
    : M_impl(new Impl(*this)), M_config(), M_debug_client(), M_worldmodel(), M_team_graphic_ok_set()
{
    // Gives the world model a memory from the start; setAudioMemory() replaces it later.
    M_worldmodel.setAudioMemory(std::make_shared<AudioMemory>());
}

// Defined here, where Impl is a complete type, as the unique_ptr needs to delete it.
CoachAgent::~CoachAgent() = default;

const GameTime& CoachAgent::currentTime() const { return M_impl->M_current_time; }

const CoachAudioSensor& CoachAgent::audioSensor() const { return M_impl->M_audio_sensor; }

const GlobalVisualSensor& CoachAgent::visualSensor() const { return M_impl->M_visual_sensor; }

void CoachAgent::addSayMessageParser(std::shared_ptr<SayMessageParser> parser)
{
    M_impl->M_audio_sensor.addParser(std::move(parser));
}

void CoachAgent::removeSayMessageParser(char header)
{
    M_impl->M_audio_sensor.removeParser(header);
}

void CoachAgent::setAudioMemory(std::shared_ptr<AudioMemory> memory)
{
    M_worldmodel.setAudioMemory(std::move(memory));
}

}  // namespace tolmo
