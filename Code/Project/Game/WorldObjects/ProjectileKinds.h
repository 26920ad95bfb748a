// The kinds of projectile. Exploding missiles, grenades and area effects hurt by explosions:
// the first bursts where it first touches something, the grenade bounces and rolls until it
// strikes someone or comes to rest, the area effect pulses once a second where it was placed.
// Fireballs, ground-hugging missiles and arrows fly straight and strike what they pass; an arrow
// sticks where it lands for a while. Game objects owned by the object manager; main thread only.
#pragma once

#include "Game/WorldObjects/ProjectileBase.h"
#include "Utility/Time/Timer.h"

#include <string>

namespace GAME {

class ProjectileExploding : public ProjectileBase {
    GAME_DECLARE_CLASS(ProjectileExploding)

public:
    enum class State : int32_t { Idle = 0, Flying = 1, Exploding = 2, Done = 3 };

    void OnCollision(const Contact& contact) override;
    void Update(int elapsedMs) override;
    void Launch() override;
    virtual void Stop();
    State GetState() const { return state_; }

private:
    State state_ = State::Idle;
};

class ProjectileGrenade : public ProjectileBase {
    GAME_DECLARE_CLASS(ProjectileGrenade)

public:
    enum class State : int32_t { Idle = 0, Flying = 1, Landed = 2, Done = 3 };

    void Load(const LoadTable& record) override;
    /// A bounce: the body stays in the simulation and keeps rolling.
    void OnCollision(const Contact& contact) override;
    void Update(int elapsedMs) override;
    void Launch() override;
    virtual void Stop();
    State GetState() const { return state_; }
    bool IsHarmlessInFlight() const { return harmlessInFlight_; }

private:
    /// Explosion sound and effect where the grenade bursts, when anything exploded.
    void Burst(uint32_t excludedId, const WorldCoords& at);

    bool harmlessInFlight_ = false;
    State state_ = State::Idle;
};

class ProjectileAreaEffect : public ProjectileBase {
    GAME_DECLARE_CLASS(ProjectileAreaEffect)

public:
    enum class State : int32_t { Idle = 0, Active = 1, Done = 2 };
    static constexpr int32_t kPulseIntervalMs = 1000;

    ProjectileAreaEffect();
    void Load(const LoadTable& record) override;
    void Update(int elapsedMs) override;
    void Launch() override;
    /// At the launch record's target point, whatever coordinates are given.
    void PlaySwipeSound(const WorldCoords& at) override;
    virtual void Stop();
    State GetState() const { return state_; }
    int32_t GetLifeLeft() const { return lifeLeftMs_; }

private:
    void Pulse();

    int32_t pulseCountdownMs_ = 0;
    int32_t lifeLeftMs_ = 0;
    State state_ = State::Idle;
    int32_t pulseIntervalMs_ = kPulseIntervalMs;
    std::string areaEffectName_;
    GameTimer clock_;
};

class ProjectileFireballLike : public ProjectileBase {
    GAME_DECLARE_CLASS(ProjectileFireballLike)

public:
    enum class State : int32_t { Idle = 0, Flying = 1, Stopped = 2, Done = 3 };
    /// Nearer aim points than this are not aimed at: the projectile flies along its facing.
    static constexpr float kMinAimDistance = 2.0f;

    void OnCollision(const Contact& contact) override;
    void Update(int elapsedMs) override;
    void Launch() override;
    virtual void Stop();
    State GetState() const { return state_; }

private:
    State state_ = State::Idle;
};

class ProjectileTerrainFollowing : public ProjectileFireballLike {
    GAME_DECLARE_CLASS(ProjectileTerrainFollowing)

public:
    /// The target point becomes the launch point: unless aimed at a character, it starts straight.
    void SetLaunchInfo(const ProjectileLaunchInfo& info, uint32_t seed) override;
    void Launch() override;
    void Update(int elapsedMs) override;
    float GetHeightAboveGround() const { return heightAboveGround_; }

private:
    float heightAboveGround_ = 1.0f;
};

class ProjectileArrowLike : public ProjectileBase {
    GAME_DECLARE_CLASS(ProjectileArrowLike)

public:
    enum class State : int32_t { Idle = 0, Flying = 1, Stuck = 2, Done = 4 };
    static constexpr float kMinAimDistance = 2.0f;
    /// The surface code of water: an arrow falling in it vanishes at once.
    static constexpr int32_t kWaterSurface = 7;

    void OnCollision(const Contact& contact) override;
    void Update(int elapsedMs) override;
    void Launch() override;
    /// Stays where it is for the stick time, then goes.
    virtual void Stop(int32_t stickMs);
    State GetState() const { return state_; }

private:
    State state_ = State::Idle;
    int32_t stickCountdownMs_ = 0;
};

/// What the flying step of the fireball and the arrow found.
enum class FlightStep : uint8_t { Flying, StruckAndStopped, OutOfRange };

/// The flying step the fireball and the arrow share: strikes along the path, flying on through
/// the targets by the piercing chance, and the end of the range.
FlightStep FlyAndStrike(ProjectileBase& projectile);

} // namespace GAME
