// What a player says to tell its coach its stamina and its recovery,
// written with the installed library: the say command for the values
// given, with the server's default parameters.
//
//   say_player STAMINA RECOVERY     e.g. say_player 2000 0.8 prints (say "sirI")
#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "tolmo/common/say_message_builder.h"

namespace {

// A whole argument as a number.
bool readNumber(const char* text, double* value)
{
    char* end = nullptr;
    errno = 0;
    *value = std::strtod(text, &end);
    return end != text && *end == '\0' && errno == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    double stamina = 0.0;
    double recovery = 0.0;
    if (argc != 3 || !readNumber(argv[1], &stamina) || !readNumber(argv[2], &recovery)) {
        std::cerr << "usage: say_player STAMINA RECOVERY" << std::endl;
        return 1;
    }
    // The server's values; a player takes them from its (server_param ...).
    const double stamina_max = 8000.0;
    const double recover_min = 0.5;
    const double recover_init = 1.0;

    tolmo::SayMessageBuilder say(10);  // the server's say_msg_size
    if (say.add(tolmo::StaminaItem::fromStamina(stamina, stamina_max))
        && say.add(tolmo::RecoveryItem::fromRecovery(recovery, recover_min, recover_init))) {
        std::cout << say.command() << std::endl;  // what the player sends
        return 0;
    }
    return 1;
}
