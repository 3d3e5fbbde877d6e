// The stand-in team's player: each line of the input is a message of the
// server to a player, read by the message readers and handed to two
// players (the goalie and a field player, on either side) whose answers
// are thrown away. Nothing may read past a line or crash, whatever the
// order of the messages.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "practice_team/practice_player.h"
#include "practice_team/server_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tolmo::practice;
    PracticePlayer goalie("Quenda_base", 0, 11);
    PracticePlayer forward("Quenda_base", 9, 11);
    static_cast<void>(goalie.handle("(init l 1 before_kick_off)"));
    static_cast<void>(forward.handle("(init r 10 play_on)"));
    for (const std::string& line : tolmo::fuzz::lines(data, size)) {
        // The readers see the line's own characters only.
        const std::string_view text(line);
        InitReply reply;
        SenseBody body;
        See see;
        SeenPlayerName player;
        long time = 0;
        std::string word;
        int unum = 0;
        int type = 0;
        std::string_view said;
        static_cast<void>(readInitReply(text, &reply));
        static_cast<void>(readSenseBody(text, &body));
        if (readSee(text, &see)) {
            for (const SeenObject& object : see.objects) {
                static_cast<void>(readPlayerName(object.name, &player));
            }
        }
        static_cast<void>(readRefereeWord(text, &time, &word));
        static_cast<void>(readTeammateSaying(text, &unum, &said));
        static_cast<void>(readTeammateSubstitution(text, &unum, &type));
        static_cast<void>(paramValue(text, "stamina_max", 0.0));
        static_cast<void>(goalie.handle(text));
        static_cast<void>(forward.handle(text));
    }
    return 0;
}
