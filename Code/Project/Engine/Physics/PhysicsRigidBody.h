// One ODE body with a box mass standing for an entity of physics kind 2: a thrown item, a tossed
// prop, a projectile in free flight. Each step it asks the world for the contacts of its entity's
// box, merges them into contact joints, moves its entity to the body afterwards and tells the
// entities it met about the collision. It ends once it has been settled for 16 steps in a row,
// after 2000 steps, or at once when it falls faster than its kill threshold.
// Owned by its entity; main thread only, inside the physics engine's step.
#pragma once

#include "Engine/Physics/PhysicsObject.h"
#include "Utility/Math/Geometry.h"

#include <cstdint>
#include <vector>

namespace GAME {

/// One change of obstacle met during a step.
struct PhysicsCollisionEvent {
    Entity* self = nullptr;
    Entity* other = nullptr;
    int32_t surfaceKind = 0;
    Vec3 normal;
    bool sound = true;
};

/// Surface kinds the world's contacts carry.
inline constexpr int32_t kSurfaceWater = 7;
inline constexpr int32_t kSurfaceNone = 100;

class PhysicsRigidBody : public PhysicsObject {
public:
    static constexpr int32_t kMaxHits = 100;
    static constexpr int32_t kRestSteps = 16;
    static constexpr uint32_t kMaxSteps = 2000;
    static constexpr float kMaxContactDepth = 0.25f;

    explicit PhysicsRigidBody(Entity& entity);
    ~PhysicsRigidBody() override;

    void AddToSimulation(const WorldVec3& reference) override;
    void UpdateEntity() override;
    void PreStep(const WorldVec3& reference) override;
    bool IsActive() const override { return stepCount_ <= kMaxSteps && restCount_ < kRestSteps; }
    void AddForce(Vec3 force) override;
    void AddForceAtPosition(Vec3 force, const WorldVec3& position) override;
    void SetLinearVelocity(Vec3 velocity) override;
    void SetAngularVelocity(Vec3 velocity) override;
    Vec3 GetLinearVelocity() const override;
    void SetKillHeight(float threshold) override { killThreshold_ = threshold; }
    void SetGravityMode(bool enabled) override;
    void FindCollisions() override;
    void DebugDraw() override;

    dxBody* GetBody() const { return body_; }
    int32_t GetRestCount() const { return restCount_; }
    uint32_t GetStepCount() const { return stepCount_; }

    /// A contact joint's worth of hits: the mean position of hits within 0.001 of it whose normals
    /// agree to a dot product above 0.99, and the deepest depth among them.
    struct MergedContact {
        Vec3 positionSum;
        Vec3 normal;
        float depth = 0.0f;
        int32_t count = 0;
        Entity* other = nullptr;
    };
    /// Merges hits as FindCollisions does (water makes no contact); at most kMaxHits contacts.
    static std::vector<MergedContact> MergeHits(const Contact* hits, int count);

private:
    void ReportCollision(const PhysicsCollisionEvent& event);

    dxBody* body_ = nullptr;
    Entity* entity_;
    int32_t restCount_ = 0;
    uint32_t stepCount_ = 0;
    float killThreshold_ = 0.0f;
};

} // namespace GAME
