// A player's stamina state (stamina, effort, recovery, remaining capacity),
// advanced one cycle at a time by the server's stamina rules. A plain value:
// the player type simulates a run of dashes with it; the caller owns it.
#ifndef TOLMO_COMMON_STAMINA_MODEL_H
#define TOLMO_COMMON_STAMINA_MODEL_H

namespace tolmo {

class GameTime;
class PlayerType;

class StaminaModel {
public:
    // Stamina 4000, effort 1, recovery 1, capacity -1 (not tracked).
    StaminaModel();

    double stamina() const { return M_stamina; }
    double effort() const { return M_effort; }
    double recovery() const { return M_recovery; }
    // Negative when the capacity is not tracked.
    double capacity() const { return M_capacity; }

    // Full stamina, the type's highest effort, the initial recovery and the
    // server's stamina capacity.
    void init(const PlayerType& type);

    // One cycle without a dash.
    void simulateWait(const PlayerType& type);
    // One cycle with a dash of `power`; a backward dash costs double.
    void simulateDash(const PlayerType& type, double power);

    void simulateWaits(const PlayerType& type, int n_wait);
    void simulateDashes(const PlayerType& type, int n_dash, double power);
    // The waits, then the dashes.
    void simulate(const PlayerType& type, int n_wait, int n_dash, double power);

    // Takes the measured values. In the first cycle of each half of normal
    // time the recovery is reset to its initial value.
    void updateBySenseBody(double stamina, double effort, double capacity, const GameTime& current);
    void updateByFullstate(double stamina, double effort, double recovery, double capacity);

    // The strongest dash not exceeding `power` (clamped to the server's dash
    // power range) that keeps stamina above the level at which recovery
    // starts to fall.
    double getSafetyDashPower(const PlayerType& type, double power) const;

private:
    double M_stamina;
    double M_effort;
    double M_recovery;
    double M_capacity;
};

}  // namespace tolmo

#endif
