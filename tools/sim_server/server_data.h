// The parameter messages the simulated server sends after the handshake
// (server_param, player_param, one player_type per type), read from the data
// directory, and the few values of them that the simulation itself uses.
#ifndef TOLMO_SIM_SERVER_SERVER_DATA_H
#define TOLMO_SIM_SERVER_SERVER_DATA_H

#include <string>
#include <string_view>
#include <vector>

namespace tolmo {

class RCSSParamParser;
namespace sim {

// The physical values of one heterogeneous player type.
struct SimPlayerType {
    int id = 0;
    double player_speed_max = 1.05;
    double player_decay = 0.4;
    double inertia_moment = 5.0;
    double dash_power_rate = 0.006;
    double effort_max = 1.0;
    double player_size = 0.3;
    double kickable_margin = 0.7;

    double kickableArea(double ball_size) const { return player_size + kickable_margin + ball_size; }
    // The acceleration of a full-power dash.
    double maxAccel(double max_dash_power) const { return effort_max * dash_power_rate * max_dash_power; }
};

class ServerData {
public:
    // Reads server_param.txt, player_param.txt and player_types.txt from
    // `dir`. Returns false after one stderr line naming the file and what is
    // wrong; the object is then unusable.
    [[nodiscard]] bool load(const std::string& dir);

    // The server_param message with (synch_mode X) set to 1 or 0.
    std::string serverParamMessage(bool synch_mode) const;
    const std::string& playerParamMessage() const { return M_player_param; }
    const std::vector<std::string>& playerTypeMessages() const { return M_player_type_messages; }
    const std::vector<SimPlayerType>& playerTypes() const { return M_player_types; }
    int playerTypeCount() const { return static_cast<int>(M_player_types.size()); }

    // Values used by the simulation.
    double ballDecay() const { return M_ball_decay; }
    double ballSize() const { return M_ball_size; }
    double ballSpeedMax() const { return M_ball_speed_max; }
    double maxDashPower() const { return M_max_dash_power; }
    double maxMoment() const { return M_max_moment; }
    int freeformWaitPeriod() const { return M_freeform_wait_period; }
    int freeformSendPeriod() const { return M_freeform_send_period; }
    int subsMax() const { return M_subs_max; }

    // The value of the item "(name VALUE)" of a parameter message, as a
    // number. Returns false, leaving `value` untouched, when the name is
    // missing or its value is not a whole number.
    [[nodiscard]] static bool findNumber(const RCSSParamParser& message, std::string_view name, double* value);

private:
    std::string M_server_param;
    std::string M_player_param;
    std::vector<std::string> M_player_type_messages;
    std::vector<SimPlayerType> M_player_types;

    double M_ball_decay = 0.94;
    double M_ball_size = 0.085;
    double M_ball_speed_max = 3.0;
    double M_max_dash_power = 100.0;
    double M_max_moment = 180.0;
    int M_freeform_wait_period = 600;
    int M_freeform_send_period = 20;
    int M_subs_max = 3;
};

}  // namespace sim
}  // namespace tolmo

#endif
