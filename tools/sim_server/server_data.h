// The parameter messages the simulated server sends after the handshake
// (server_param, player_param, one player_type per type), read from the data
// directory with optional overrides of single values, and the values of them
// that the simulation and the rules use.
#ifndef TOLMO_SIM_SERVER_SERVER_DATA_H
#define TOLMO_SIM_SERVER_SERVER_DATA_H

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolmo {

class RCSSParamParser;
namespace sim {

// The values of one heterogeneous player type that the motion uses.
struct SimPlayerType {
    int id = 0;
    double player_speed_max = 1.05;
    double stamina_inc_max = 45.0;
    double player_decay = 0.4;
    double inertia_moment = 5.0;
    double dash_power_rate = 0.006;
    double player_size = 0.3;
    double kickable_margin = 0.7;
    double kick_rand = 0.1;
    double extra_stamina = 50.0;
    double effort_max = 1.0;
    double effort_min = 0.6;
    double kick_power_rate = 0.027;

    double kickableArea(double ball_size) const { return player_size + kickable_margin + ball_size; }
    // The acceleration of a full-power dash at full effort.
    double maxAccel(double max_dash_power) const { return effort_max * dash_power_rate * max_dash_power; }
};

// The server and player parameters that the simulation and its rules read.
struct SimParams {
    // Motion.
    double ball_decay = 0.94;
    double ball_size = 0.085;
    double ball_rand = 0.05;
    double ball_speed_max = 3.0;
    double ball_accel_max = 2.7;
    double player_rand = 0.1;
    double player_accel_max = 1.0;
    double max_dash_power = 100.0;
    double min_dash_power = 0.0;
    double side_dash_rate = 0.4;
    double back_dash_rate = 0.7;
    double dash_angle_step = 1.0;
    double min_dash_angle = -180.0;
    double max_dash_angle = 180.0;
    double slowness_on_top_for_left_team = 1.0;
    double slowness_on_top_for_right_team = 1.0;
    double maxpower = 100.0;
    double maxmoment = 180.0;
    double minmoment = -180.0;
    double tackle_dist = 2.0;
    double tackle_width = 1.25;
    double tackle_exponent = 6.0;
    double tackle_power_rate = 0.027;
    double max_tackle_power = 100.0;
    double max_back_tackle_power = 0.0;
    double tackle_back_dist = 0.0;
    double tackle_rand_factor = 2.0;
    int tackle_cycles = 10;
    // Stamina.
    double stamina_max = 8000.0;
    double recover_init = 1.0;
    double recover_dec_thr = 0.3;
    double recover_dec = 0.002;
    double recover_min = 0.5;
    double effort_dec_thr = 0.3;
    double effort_dec = 0.005;
    double effort_inc_thr = 0.6;
    double effort_inc = 0.01;
    // The coach's rules. half_time and extra_half_time are in seconds of
    // simulator_step milliseconds' cycles: see halfTimeCycles.
    int simulator_step = 100;
    int freeform_wait_period = 600;
    int freeform_send_period = 20;
    int say_coach_cnt_max = 128;
    int say_coach_msg_size = 128;
    int half_time = 100;
    int nr_normal_halfs = 2;
    int extra_half_time = 100;
    int nr_extra_halfs = 0;
    // Player parameters.
    int player_types = 18;
    int subs_max = 3;
    int pt_max = 1;
    bool allow_mult_default_type = false;

    // The length of a half and of an extra half in cycles, as the server
    // counts them: seconds x 1000 / simulator_step.
    long halfTimeCycles() const { return toCycles(half_time); }
    long extraHalfTimeCycles() const { return toCycles(extra_half_time); }
    // The normal game length in cycles.
    long normalTimeCycles() const { return halfTimeCycles() * nr_normal_halfs; }

private:
    long toCycles(int seconds) const
    {
        return simulator_step > 0 ? static_cast<long>(seconds) * 1000 / simulator_step : static_cast<long>(seconds);
    }
};

class ServerData {
public:
    // One "NAME=VALUE" override: NAME is a numeric item of server_param or
    // player_param, VALUE a number.
    using Override = std::pair<std::string, std::string>;

    // Reads server_param.txt, player_param.txt and player_types.txt from
    // `dir`, then applies the overrides in order. Returns false after one
    // stderr line naming the file or the override and what is wrong; the
    // object is then unusable.
    [[nodiscard]] bool load(const std::string& dir, const std::vector<Override>& overrides = {});

    // The same from the message texts; `origin` names them in error lines.
    [[nodiscard]] bool parse(const std::string& server_param, const std::string& player_param,
                             const std::vector<std::string>& player_types, const std::vector<Override>& overrides,
                             const std::string& origin);

    // The server_param message with (synch_mode X) set to 1 or 0.
    std::string serverParamMessage(bool synch_mode) const;
    const std::string& playerParamMessage() const { return M_player_param; }
    const std::vector<std::string>& playerTypeMessages() const { return M_player_type_messages; }
    const std::vector<SimPlayerType>& playerTypes() const { return M_player_types; }
    int playerTypeCount() const { return static_cast<int>(M_player_types.size()); }
    const SimParams& params() const { return M_params; }

    // The value of the item "(name VALUE)" of a parameter message, as a
    // number. Returns false, leaving `value` untouched, when the name is
    // missing or its value is not a whole number.
    [[nodiscard]] static bool findNumber(const RCSSParamParser& message, std::string_view name, double* value);

private:
    bool applyOverride(const Override& item);
    bool readParams(const std::string& origin);

    std::string M_server_param;
    std::string M_player_param;
    std::vector<std::string> M_player_type_messages;
    std::vector<SimPlayerType> M_player_types;
    SimParams M_params;
};

}  // namespace sim
}  // namespace tolmo

#endif
