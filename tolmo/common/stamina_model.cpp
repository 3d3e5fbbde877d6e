/*
 * Predicts a player's stamina cycle by cycle and replaces the prediction with measured values when
 * they arrive. Every simulated cycle ends in simulateWait(), which updates recovery, then effort,
 * then stamina and capacity; a dash takes its cost from stamina first. Limits and rates come from
 * the shared ServerParam and the PlayerType passed in, so init() belongs after the server's
 * parameters have been read.
 */
#include "tolmo/common/stamina_model.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "tolmo/common/game_time.h"
#include "tolmo/common/player_type.h"
#include "tolmo/common/server_param.h"

namespace tolmo {

StaminaModel::StaminaModel()
    : M_stamina(4000.0), M_effort(1.0), M_recovery(1.0), M_capacity(-1.0)
{
}

void StaminaModel::init(const PlayerType& type)
{
    const ServerParam& sp = ServerParam::instance();
    M_stamina = sp.staminaMax();
    M_effort = type.effortMax();
    M_recovery = sp.recoverInit();
    M_capacity = sp.staminaCapacity();
}

void StaminaModel::simulateWait(const PlayerType& type)
{
    const ServerParam& sp = ServerParam::instance();
    const double stamina = M_stamina;

    // Recovery falls before the gain is computed, so a tired player regains less in this very
    // cycle. By default, stamina 1000 is under 4000 * 0.3 = 1200, and recovery 1.0 becomes 0.998.
    if (stamina <= sp.staminaMax() * sp.recoverDecThr() && M_recovery > sp.recoverMin()) {
        M_recovery = std::max(M_recovery - sp.recoverDec(), sp.recoverMin());
    }

    if (stamina <= sp.staminaMax() * sp.effortDecThr() && M_effort > type.effortMin()) {
        M_effort = std::max(M_effort - sp.effortDec(), type.effortMin());
    } else if (stamina >= sp.staminaMax() * sp.effortIncThr() && M_effort < type.effortMax()) {
        M_effort = std::min(M_effort + sp.effortInc(), type.effortMax());
    }

    const double inc = std::min(type.staminaIncMax() * M_recovery, sp.staminaMax() - stamina);
    if (sp.staminaCapacity() >= 0.0) {
        // Must read the capacity before the next line lowers it, or the last of the capacity would
        // be spent without reaching stamina.
        M_stamina = stamina + std::min(inc, M_capacity);
        M_capacity = std::max(M_capacity - inc, 0.0);
    } else {
        M_stamina = stamina + inc;
    }
    M_stamina = std::min(M_stamina, sp.staminaMax());
}

void StaminaModel::simulateDash(const PlayerType& type, double power)
{
    const double consumption = power >= 0.0 ? power : -2.0 * power;
    M_stamina = std::max(M_stamina - consumption, 0.0);
    simulateWait(type);
}

void StaminaModel::simulateWaits(const PlayerType& type, int n_wait)
{
    for (int i = 0; i < n_wait; ++i) {
        simulateWait(type);
    }
}

void StaminaModel::simulateDashes(const PlayerType& type, int n_dash, double power)
{
    for (int i = 0; i < n_dash; ++i) {
        simulateDash(type, power);
    }
}

void StaminaModel::simulate(const PlayerType& type, int n_wait, int n_dash, double power)
{
    simulateWaits(type, n_wait);
    simulateDashes(type, n_dash, power);
}

void StaminaModel::updateBySenseBody(double stamina, double effort, double capacity,
                                     const GameTime& current)
{
    M_stamina = stamina;
    M_effort = effort;
    M_capacity = capacity;

    const ServerParam& sp = ServerParam::instance();
    // With a half time of 300 and two halves, cycles 1 and 3001 reset recovery, while 6001 is past
    // the limit of 6000. In other cycles the simulated recovery stands.
    const long half_cycles = static_cast<long>(sp.halfTime()) * 10;
    const long normal_halfs = sp.nrNormalHalfs();
    // A half of no length has no first cycle (and would divide by zero).
    if (half_cycles > 0 && normal_halfs >= 0
        && current.cycle() < half_cycles * normal_halfs
        && current.cycle() % half_cycles == 1) {
        M_recovery = sp.recoverInit();
    }
}

void StaminaModel::updateByFullstate(double stamina, double effort, double recovery, double capacity)
{
    M_stamina = stamina;
    M_effort = effort;
    M_recovery = recovery;
    M_capacity = capacity;
}

double StaminaModel::getSafetyDashPower(const PlayerType& type, double power) const
{
    const ServerParam& sp = ServerParam::instance();
    double normalized_power = power;
    if (normalized_power < sp.minDashPower()) {
        normalized_power = sp.minDashPower();
    } else if (normalized_power > sp.maxDashPower()) {
        normalized_power = sp.maxDashPower();
    }

    const double required_stamina = normalized_power > 0.0 ? normalized_power : -2.0 * normalized_power;
    if (required_stamina < 0.0) {
        std::cerr << "required stamina should be positive. "
                  << " input dash power = " << power
                  << " normalized power=" << normalized_power << std::endl;
    }

    // simulateWait() lowers recovery at the threshold itself, hence the extra 1: by default 1201
    // is held back. Once the capacity is used up, nothing is held back and the type's extra
    // stamina counts as available too.
    const double reserve = (0.0 <= M_capacity && M_capacity <= 1.0e-5)
                               ? -type.extraStamina()
                               : sp.recoverDecThr() * sp.staminaMax() + 1.0;
    const double available_stamina = std::max(0.0, M_stamina - reserve);
    double result_power = std::min(available_stamina, required_stamina);

    // Turns stamina back into backward power. With stamina 1301 and 1201 held back, 100 is
    // available, so a dash of -100, which costs 200, becomes -50.
    if (normalized_power < 0.0) {
        result_power *= -0.5;
    }
    if (std::fabs(result_power) > std::fabs(normalized_power)) {
        return normalized_power;
    }
    return result_power;
}

}  // namespace tolmo
