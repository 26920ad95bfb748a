// The player's long-idle timer: a group of the player's fields with a key of its own in its record
// and an update of its own. A value held by the Player; its key, member and default stand once, in
// its RecordKeys table. Main thread only, except Load, which runs with the record load.
#pragma once

#include <cstdint>
#include <span>

namespace GAME {

class LoadTable;
template <class Owner>
class RecordKey;

/// Measures how long the hero has stood idle, against a threshold drawn again each time it is
/// reached, so that the long idle does not come at a fixed beat.
class LongIdleTimer {
public:
    LongIdleTimer();
    /// "longIdleTriggerTime", whole milliseconds.
    void Load(const LoadTable& record);
    static std::span<const RecordKey<LongIdleTimer>> RecordKeys();

    /// The first threshold is the trigger time itself; nothing has been idle yet.
    void Start();
    /// With a trigger time above 0: the idle time grows while `idle`, else returns to 0; once it
    /// reaches the threshold it returns to 0 and the next threshold is drawn in [0.8 T, 1.5 T).
    void Update(bool idle, int elapsedMs);

    float GetTriggerTime() const { return static_cast<float>(triggerTimeMs_); }
    float GetThreshold() const { return thresholdMs_; }
    float GetIdleTime() const { return idleTimeMs_; }

private:
    int32_t triggerTimeMs_{};
    float thresholdMs_ = 0.0f;
    float idleTimeMs_ = 0.0f;
};

} // namespace GAME
