// The per-entity side of the rigid-body simulation: the interface through which the physics
// engine steps, moves and queries whatever ODE bodies stand for one entity, and the conversions
// between the game's frames and ODE bodies. The game's rotations are rows of axes applied to row
// vectors; ODE's 3 x 4 rotation is their transpose with a zero fourth column.
//
// Ownership: created by its entity (Entity::CreatePhysicsObject) and owned by it; an object that
// leaves the simulation is retired into the entity's list and deleted by the entity later, never
// by the physics engine. Main thread only, under the physics engine's lock while it steps.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Utility/Math/Vector.h"

#include <cstdint>

struct dxBody;

namespace GAME {

class Entity;

class PhysicsObject {
public:
    virtual ~PhysicsObject() = default;

    /// Creates the bodies in the engine's world around the given origin of simulation coordinates.
    virtual void AddToSimulation(const WorldVec3& reference) = 0;
    /// After a step: moves the entity to its bodies (or writes its pose).
    virtual void UpdateEntity() = 0;
    /// Before a step: follows moves of the entity and a new reference origin.
    virtual void PreStep(const WorldVec3& reference) = 0;
    /// False once the object has come to rest or used up its steps.
    virtual bool IsActive() const = 0;
    virtual void AddForce(Vec3 force) = 0;
    virtual void AddForceAtPosition(Vec3 force, const WorldVec3& position) = 0;
    virtual void SetLinearVelocity(Vec3 velocity) = 0;
    virtual void SetAngularVelocity(Vec3 velocity) = 0;
    virtual Vec3 GetLinearVelocity() const = 0;
    /// A negative vertical velocity below which the object is taken out; the base ignores it.
    virtual void SetKillHeight(float /*threshold*/) {}
    virtual void SetGravityMode(bool enabled) = 0;
    /// Asks the world for contacts and turns them into contact joints of this step.
    virtual void FindCollisions() = 0;
    /// Called once when the engine drops the object because IsActive turned false.
    virtual void OnSimulationComplete() {}
    virtual void DebugDraw() = 0;

    /// Disabled bodies are settled; moving ones too while they fall faster than 150 units a second.
    static bool IsBodySettled(dxBody* body, float linearThreshold, float angularThreshold);
    /// Places the body at the frame's origin relative to the reference (regions counted).
    static void SetBodyWorldCoords(dxBody* body, const WorldVec3& reference, const WorldCoords& frame);
    /// Reads the body back into out, expressed in the region out already names.
    static void GetBodyWorldCoords(dxBody* body, const WorldVec3& reference, WorldCoords& out);
    static void SetBodyCoords(dxBody* body, const Coords& frame);
    static Coords GetBodyCoords(dxBody* body);
    /// The rows of the game's rotation from ODE's 3 x 4 body rotation.
    static Coords FromBodyRotation(const double* rotation);

    const WorldVec3& GetReferenceOrigin() const { return reference_; }

protected:
    WorldVec3 reference_;
    /// Game-clock milliseconds of the last disturbance of terrain or water.
    int32_t lastInfluenceTime_ = 0;
};

} // namespace GAME
