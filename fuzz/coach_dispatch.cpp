// The coach's dispatch of server messages: each line of the input is one
// message, handed to CoachAgent::parse in order, so the clock, the world
// model, the audio sensor and the parameters build up over the input as in
// a game, and the coach decides after each one. The coach is set up as the real program is (options read, every
// say-item parser registered) but without a socket. A first line
// "version N" picks the protocol version (14 otherwise).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tolmo/coach/coach_agent.h"
#include "tolmo/common/audio_memory.h"
#include "tolmo/common/say_message_parser.h"
#include "tolmo/network/basic_client.h"

namespace {

class FuzzCoach : public tolmo::CoachAgent {
public:
    FuzzCoach()
    {
        using namespace tolmo;
        const auto memory = std::make_shared<AudioMemory>();
        for (const auto& parser : makeAllSayMessageParsers(memory)) {
            addSayMessageParser(parser);
        }
        setAudioMemory(memory);
    }

    using CoachAgent::action;

protected:
    void actionImpl() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolmo::fuzz::resetParameters();
    std::vector<std::string> messages = tolmo::fuzz::lines(data, size);
    std::string version = "14";
    if (messages.front().rfind("version ", 0) == 0) {
        version = messages.front().substr(8);
        messages.erase(messages.begin());
    }

    tolmo::BasicClient client;
    FuzzCoach coach;
    const char* argv[] = {"coach", "--team_name", "Quenda_base", "--version", version.c_str(),
                          "--hear_say", "on", "--analyze_player_type", "on"};
    if (!coach.init(&client, static_cast<int>(sizeof(argv) / sizeof(argv[0])), argv)) {
        return 0;
    }
    for (const std::string& msg : messages) {
        coach.parse(tolmo::fuzz::exact(msg).get());
        coach.action();
    }
    tolmo::fuzz::resetParameters();
    return 0;
}
