// Small groups of a monster's fields that have keys of their own in its record: the chances and the
// delay its controller plays the alert, rally and rampage sounds with, and the timer between its
// ambient sounds. Each is a value held by the Monster and loaded with its record; each group's keys,
// members and defaults stand once, in its RecordKeys table. Main thread only, except Load, which
// runs with the record load on the level-loading thread.
#pragma once

#include <cstdint>
#include <span>

namespace GAME {

class LoadTable;
template <class Owner>
class RecordKey;

/// The chances of the alert, rally and rampage sounds, and how long the rampage sound waits.
class MonsterSoundChances {
public:
    MonsterSoundChances();
    /// "alertSoundChance", "rallySoundChance", "rampageSoundChance", "rampageSoundDelay".
    void Load(const LoadTable& record);
    static std::span<const RecordKey<MonsterSoundChances>> RecordKeys();

    float GetAlertChance() const { return alertChance_; }
    float GetRallyChance() const { return rallyChance_; }
    float GetRampageChance() const { return rampageChance_; }
    /// The rampage delay in whole milliseconds, truncated.
    int32_t GetRampageDelayMs() const;

private:
    float alertChance_{};
    float rallyChance_{};
    float rampageChance_{};
    float rampageDelaySeconds_{};
};

/// Counts down to the next ambient sound, drawn between the record's two periods; a timer at 0
/// stays there, so a monster without periods never makes an ambient sound.
class AmbientSoundTimer {
public:
    AmbientSoundTimer();
    /// "ambientPeriodMin", "ambientPeriodMax", in seconds.
    void Load(const LoadTable& record);
    static std::span<const RecordKey<AmbientSoundTimer>> RecordKeys();

    /// Draws the time to the next sound: minimum + (maximum - minimum) x r / 2^31, with r from the
    /// presentation generator.
    void Restart();
    /// Runs the timer while it is above 0; true when it runs out in this step. The caller plays the
    /// sound and then restarts the timer, in that order, as both may draw from the generator.
    [[nodiscard]] bool Update(int elapsedMs);

    float GetTimerMs() const { return timerMs_; }
    float GetPeriodMinMs() const { return periodMinSeconds_ * 1000.0f; }
    float GetPeriodMaxMs() const { return periodMaxSeconds_ * 1000.0f; }

private:
    float periodMinSeconds_{};
    float periodMaxSeconds_{};
    float timerMs_ = 0.0f;
};

} // namespace GAME
