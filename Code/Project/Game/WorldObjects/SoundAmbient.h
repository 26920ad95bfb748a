// Sound that designers place in the world, as two small components held by value by placed
// objects: SoundAmbient, a looping sound pack that plays while the listener is near (or always,
// when persistent), and SoundPeriodic, a one-shot pack played at its holder's position every
// fixed or random period. Each owns the pack it creates from the holder's record. Main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"

#include <cstdint>

namespace GAME {

class LoadTable;
class RandomUniform;
class SoundPak;

class SoundAmbient {
public:
    static constexpr int32_t kFadeOutMs = 500;

    SoundAmbient() = default;
    /// Stops the pack and destroys it.
    ~SoundAmbient();
    SoundAmbient(const SoundAmbient&) = delete;
    SoundAmbient& operator=(const SoundAmbient&) = delete;

    /// Creates the pack named by "ambientSound".
    void Load(const LoadTable& record);
    void RequestLoad() const;
    void Enable(bool persistent) {
        enabled_ = true;
        persistent_ = persistent;
    }
    /// Starts the loop when the listener is near (always when persistent) and fades it out
    /// once the listener has left its reach.
    void Update(const WorldVec3& position, int32_t ms);

    bool IsEnabled() const { return enabled_; }
    bool IsPersistent() const { return persistent_; }
    SoundPak* GetPack() const { return pack_; }

private:
    bool enabled_ = false;
    bool persistent_ = false;
    SoundPak* pack_ = nullptr;
};

class SoundPeriodic {
public:
    SoundPeriodic() = default;
    /// Destroys the pack; a sound it started plays to its end.
    ~SoundPeriodic();
    SoundPeriodic(const SoundPeriodic&) = delete;
    SoundPeriodic& operator=(const SoundPeriodic&) = delete;

    /// Creates the pack named by "periodicSound" and reads the period keys.
    void Load(const LoadTable& record);
    void RequestLoad() const;
    /// With a pack: enabled, and the first period drawn from the generator, which the holders take
    /// from the game rules (GameEngine::GetRandom).
    void Enable(RandomUniform& random);
    /// Plays the pack at the origin when its period has run out and it is silent.
    void Update(const WorldCoords& coords, int32_t ms, RandomUniform& random);

    bool IsEnabled() const { return enabled_; }
    int32_t GetCountdown() const { return countdown_; }
    SoundPak* GetPack() const { return pack_; }

private:
    int32_t DrawPeriod(RandomUniform& random) const;

    bool enabled_ = false;
    SoundPak* pack_ = nullptr;
    int32_t period_ = 0;
    bool randomPeriod_ = false;
    int32_t randomPeriodMin_ = 0;
    int32_t randomPeriodMax_ = 0;
    int32_t countdown_ = 0;
};

} // namespace GAME
