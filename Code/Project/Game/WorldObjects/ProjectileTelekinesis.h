// A thing lying in the level like scenery (a boulder, a pillar's drum) that a boss or monster can
// take up with telekinesis: lift it, throw it at a target, or drop a new one onto an area from the
// sky. While it rests it blocks path finding. Thrown, it flies straight, strikes every character
// it passes but its thrower, and shatters on its first contact; dropped, it falls under gravity,
// strikes the monsters' enemies where it falls, and shatters or comes to rest as new scenery.
//
// A game object owned by the object manager; it owns its first-contact sound and its navigation
// obstacles. Main thread only.
#pragma once

#include "Game/Characters/Team.h"
#include "Game/WorldObjects/ProjectileBase.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class DynamicObstacle;
class SoundPak;

class ProjectileTelekinesis : public ProjectileBase {
    GAME_DECLARE_CLASS(ProjectileTelekinesis)

public:
    /// The stored states.
    enum class State : int32_t { Idle = 0, Lifted = 1, Thrown = 2, Dropping = 3, Vanishing = 4, Finished = 5 };

    /// The explosion used when the object's record names none.
    static constexpr const char* kDefaultExplosionEffect = "Records/Effects/Storm/LStrike_FxPak01.dbr";

    ProjectileTelekinesis();
    ~ProjectileTelekinesis() override;

    // --- Entity and projectile ---
    /// The projectile keys, then "initialImpactSound" and "explodeOnFirstImpact".
    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    void OnAddedToLevel(Level& level) override;
    void OnMovedInLevel(Level& level) override;
    void OnRemovedFromLevel(Level& level) override;
    /// Unlike other projectiles the object occupies space.
    bool IsSolid() const override { return true; }
    void OnCollision(const Contact& contact) override;
    /// Another telekinesis object as well as what every projectile meets.
    bool CanCollideWith(const Entity& other) const override;
    /// The actor's behaviour, not the projectile's.
    void InitialUpdate() override;
    void Update(int elapsedMs) override;
    /// The throw: straight at the target, tumbling, hostile to everyone.
    void Launch() override;
    /// The object's position moved by its mesh centre.
    WorldCoords GetSweepPoint() const override;

    // --- Added operations ---
    /// The drop: placed at the launch point, it falls with a random spin on the monsters' side.
    virtual void Stop();
    /// Taken up by the lifter; the lifting skill moves it from now on.
    virtual void Lift(uint32_t lifterId);
    /// Let go: back to rest, no longer simulated.
    virtual void Release();
    /// True unless the object lies idle.
    virtual bool IsActive() const { return state_ != State::Idle; }

    bool IsIdle() const { return state_ == State::Idle; }
    /// An object in any other state than idle falls to the ground and rests.
    void Reset();
    /// Disappears in its explosion, with the exploding hit sound when asked, and finishes at the
    /// next update.
    void Vanish(bool withSound);
    /// Replaces the navigation obstacle by one of the object's present bounds.
    void RebuildObstacle();
    /// The explosion of the object's own record, or the default storm strike.
    void SpawnExplosionEffect();

    State GetState() const { return state_; }
    const std::vector<uint32_t>& GetStruckIds() const { return struckIds_; }
    bool HasObstacle() const { return !obstacles_.empty(); }
    bool ExplodesOnFirstImpact() const { return explodeOnFirstImpact_; }
    bool IsInitialImpactPlayed() const { return initialImpactPlayed_; }
    const Team& GetTeam() const { return team_; }

private:
    void RemoveObstacles();
    /// Invisible, stopped and out of the simulation, with the explosion; finished at the next update.
    void Shatter();

    State state_ = State::Idle;
    bool initialImpactPlayed_ = false;
    uint32_t initialImpactSoundId_ = 0;
    std::vector<uint32_t> struckIds_;
    std::vector<std::unique_ptr<DynamicObstacle>> obstacles_;
    bool explodeOnFirstImpact_ = false;
    /// Whom the object strikes: everyone while thrown, the monsters' enemies while dropping.
    Team team_;
};

} // namespace GAME
