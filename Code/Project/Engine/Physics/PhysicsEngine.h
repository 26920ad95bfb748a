// The engine's rigid-body simulation: one ODE world (double precision) in which thrown items,
// tossed props, ballistic projectiles and rag dolls move under gravity (9.81 units/s² down the y
// axis) and collide with the game world. It keeps no ODE collision spaces: each simulated object
// asks the world for its own contacts and adds contact joints to the engine's contact group.
//
// The engine owns exactly one, created in Engine::Initialize, and calls Update once a frame with
// the zero point of the viewer's region as the origin of simulation coordinates. Each Update runs
// steps of 0.02 s, at most six: up to five for the frame's time, then one more for whatever is
// left, however much; nothing is carried to the next frame. Entities are held by object id and
// looked up again at every pass; an id appears at most once across the simulated and the
// pending list. Main thread only; the recursive lock is held through a whole Update, so handlers
// called from a step may add or remove entities.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Threads/CriticalSection.h"
#include "Utility/Time/Timer.h"

#include <cstdint>
#include <span>
#include <vector>

struct dxWorld;
struct dxJointGroup;

namespace GAME {

class Entity;

/// One simulated entity, by object id.
struct PhysicsEntityEntry {
    uint32_t objectId = 0;
};

class PhysicsEngine {
public:
    static constexpr float kGravity = 9.81f;

    PhysicsEngine();
    virtual ~PhysicsEngine();
    PhysicsEngine(const PhysicsEngine&) = delete;
    PhysicsEngine& operator=(const PhysicsEngine&) = delete;

    /// Starts ODE and creates the world and the contact group; always true.
    bool Initialize();
    /// One frame of simulation around the reference origin.
    void Update(const WorldVec3& reference);
    /// Puts an entity of kind 2 or 3 into the simulation; false when it is not in the world or no
    /// Update has run yet.
    bool AddEntity(Entity* entity);
    /// Retires the entity's physics object and drops its entry.
    void RemoveEntity(Entity* entity);
    void SetLinearVelocity(Entity* entity, Vec3 velocity);
    void SetAngularVelocity(Entity* entity, Vec3 velocity);
    void SetKillHeight(Entity* entity, float threshold);

    /// Debug arrows for the contacts of a step while the draw switch is on.
    void DrawContacts(std::span<const Contact> contacts);

    dxWorld* GetWorld() const { return world_; }
    dxJointGroup* GetContactGroup() const { return contactGroup_; }
    const WorldVec3& GetReferenceOrigin() const { return reference_; }
    float GetStepSize() const { return stepSize_; }
    /// Entries stepped by the next Step, and those waiting for the next Update.
    size_t GetSimulatedCount() const { return simulated_.size(); }
    size_t GetPendingCount() const { return pending_.size(); }
    /// Steps the last Update made.
    int GetLastStepCount() const { return lastStepCount_; }
    void SetDrawSwitch(bool on) { drawSwitch_ = on; }
    void SetCountSwitch(bool on) { countSwitch_ = on; }

private:
    void Step();
    void UpdateGravityModes();
    void UpdateEntities();
    void PruneEntities();
    void PrintEntities();
    bool IsListed(uint32_t objectId) const;

    bool drawSwitch_ = false;
    bool countSwitch_ = false;
    float stepSize_ = 0.02f;
    float errorReduction_ = 0.2f;
    float constraintForceMixing_ = 0.00001f;
    int32_t iterations_ = 4;
    int32_t maximumSteps_ = 5;
    WorldVec3 reference_;
    dxWorld* world_ = nullptr;
    dxJointGroup* contactGroup_ = nullptr;
    GameTimer stepClock_;
    std::vector<PhysicsEntityEntry> simulated_;
    std::vector<PhysicsEntityEntry> pending_;
    CriticalSection lock_;
    bool odeStarted_ = false;
    int lastStepCount_ = 0;
};

} // namespace GAME
