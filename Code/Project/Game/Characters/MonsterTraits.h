// Small groups of a monster's fields that have keys of their own in its record: its eight sound
// packs, the chances and the delay its controller plays the alert, rally and rampage sounds with,
// and the timer between its ambient sounds. Each is a value held by the Monster and loaded with its
// record; each group's keys, members and defaults stand once, in its table. Main thread only,
// except Load, which runs with the record load on the level-loading thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace GAME {

class LoadTable;
class SoundPak;
struct RecordKeyRead;
template <class Owner>
class RecordKey;

/// The sound packs a monster's record names, in record-load order.
enum class MonsterSound : int32_t { Ambient = 0, Alert, Rally, Rampage, Flee, PetAttack, PetAcknowledge, Alive, Count };

/// The monster's sound packs, one for each `MonsterSound`: created from the record's names and
/// destroyed with the group. The packs are game objects of the ObjectManager, held by id.
class MonsterSoundPacks {
public:
    /// A pack's key in the record.
    struct Key {
        MonsterSound sound;
        const char* key;
    };
    static std::span<const Key> Keys();
    /// The keys, each a record name, for the builder's check of what a record holds.
    static void Describe(std::vector<RecordKeyRead>& reads);

    MonsterSoundPacks() = default;
    ~MonsterSoundPacks();
    MonsterSoundPacks(const MonsterSoundPacks&) = delete;
    MonsterSoundPacks& operator=(const MonsterSoundPacks&) = delete;

    /// Creates the pack each key names, in key order, in place of any made before; a key that is
    /// missing or names no sound pack leaves its sound without one.
    void Load(const LoadTable& record);
    /// The pack of the sound; null when the record named none.
    SoundPak* Get(MonsterSound sound) const;
    /// The pack's object id; 0 when the record named none.
    uint32_t GetId(MonsterSound sound) const { return ids_[static_cast<size_t>(sound)]; }

private:
    void Release();

    std::array<uint32_t, static_cast<size_t>(MonsterSound::Count)> ids_{};
};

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
