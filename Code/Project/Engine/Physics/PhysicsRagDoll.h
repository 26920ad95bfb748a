// The physics object of an actor of physics kind 3: one ODE body for every rigid-body block of the
// actor's mesh description, tied together by the mesh's joints, that takes over from the actor's
// animation. The bodies are placed once, between the bones of the pose the actor shows when the
// rag doll enters the simulation; after every step their frames are written back into a skeleton
// pose that the actor's mesh instance displays. The actor itself stays where it is; only its bones
// move. Bodies meet the static world only: each colliding body asks the world for the contacts of
// its own box, once the rag doll as a whole has first touched something.
//
// Bodies live in coordinates relative to the zero point of the actor's region, not to the
// simulation's reference origin; the world's collision queries take and give positions relative
// to the reference, so they are shifted by the reference's position in that region.
//
// Ownership: created by its actor (Actor::CreatePhysicsObject) and owned by it, with its bodies and
// joints. Main thread only, inside the physics engine's update and under its lock.
#pragma once

#include "Engine/Meshes/MeshTypes.h"
#include "Engine/Physics/PhysicsObject.h"
#include "Utility/Random/CRandom.h"

#include <cstdint>
#include <vector>

struct dxJointGroup;

namespace GAME {

class Actor;
class SkeletonPose;

/// One body of a rag doll: its description, with the bone frames' origins and the extents in the
/// scale of the actor's mesh instance, and its ODE body.
struct RagDollBody {
    RigidBodyDescription description;
    dxBody* body = nullptr;
};

class PhysicsRagDoll : public PhysicsObject {
public:
    /// Steps after which an actor's rag doll stops.
    static constexpr int32_t kActorMaxSteps = 1000;
    /// Consecutive settled steps after which the rag doll is at rest.
    static constexpr int32_t kRestSteps = 15;
    /// Contacts deeper than this are refused.
    static constexpr float kMaxContactDepth = 0.25f;
    /// Once the rag doll has touched the world, a body falling faster than this is left out of the
    /// rest test.
    static constexpr float kFallingSpeed = -30.0f;

    PhysicsRagDoll(Actor& actor, int32_t maxSteps);
    ~PhysicsRagDoll() override;
    PhysicsRagDoll(const PhysicsRagDoll&) = delete;
    PhysicsRagDoll& operator=(const PhysicsRagDoll&) = delete;

    void AddToSimulation(const WorldVec3& reference) override;
    void UpdateEntity() override;
    void PreStep(const WorldVec3& reference) override;
    bool IsActive() const override;
    void AddForce(Vec3 force) override;
    void AddForceAtPosition(Vec3 /*force*/, const WorldVec3& /*position*/) override {}
    void SetLinearVelocity(Vec3 velocity) override;
    void SetAngularVelocity(Vec3 velocity) override;
    /// A rag doll has no one velocity.
    Vec3 GetLinearVelocity() const override { return {0, 0, 0}; }
    void SetGravityMode(bool enabled) override;
    void FindCollisions() override;
    void DebugDraw() override;

    /// Gives the bodies their first velocities once they are placed; nothing here.
    virtual void ApplyInitialReaction() {}
    /// Called once, when the rag doll first touches the world; nothing here.
    virtual void OnCollisionsStarted() {}
    /// The pose the bodies are placed in when the rag doll enters the simulation: the one the
    /// actor shows.
    virtual void StartingPose(SkeletonPose& pose) const;

    const std::vector<RagDollBody>& GetBodies() const { return bodies_; }
    void SetBodyLinearVelocity(size_t index, Vec3 velocity);
    /// The frame of a body between two bone frames: the parent's rotation (its y axis negated when
    /// the rotation is mirrored), the origin halfway between the two.
    static Coords BodyCoordsFromBones(const Coords& parent, const Coords& child);

    /// The bones of every body, as the bodies now stand, in the mesh's own form of a pose. Bones no
    /// body names get no entry.
    void WritePose(SkeletonPose& pose) const;

    Actor& GetActor() const { return *actor_; }
    int32_t GetRestCount() const { return restCount_; }
    int32_t GetStepCount() const { return stepCount_; }
    int32_t GetMaxSteps() const { return maxSteps_; }
    bool HaveCollisionsStarted() const { return collisionsStarted_; }
    /// The number of joints CreateJoints made.
    int32_t GetJointCount() const { return jointCount_; }

protected:
    /// The next draw of this fall, 0 to CRandom::kMax: the game's shared stream alone, the fall's
    /// own generator in a network game.
    int32_t NextDraw() { return ownDraws_ ? random_.Next() : CRand(); }

private:
    void CreateBodies();
    void PlaceBodies(const SkeletonPose& pose);
    void CreateJoints();
    bool IsTouchingWorld() const;
    /// The collision box of a body, centred relative to the reference origin.
    OrientedBox BodyBox(const RagDollBody& body) const;
    /// The reference origin in the actor's region.
    Vec3 Offset() const;
    /// Where the world's answers to the bodies' questions are measured from: the engine's
    /// reference, except in a network game, where it follows each machine's own view. There it is
    /// the zero point of the actor's own region, in whose coordinates the bodies already live, so
    /// that, rounded alike whoever looks on, a fall goes the same way on every machine that starts
    /// it alike.
    WorldVec3 QueryReference(const WorldVec3& reference) const;
    /// One change of obstacle a body met, handed to the actor.
    struct CollisionEvent {
        Entity* other = nullptr;
        int32_t surfaceKind = 0;
        Vec3 normal;
        bool sound = false;
    };
    void ReportCollision(const CollisionEvent& event);
    /// Whether a body's first contact with a surface may ask for the fall sound.
    bool TakeFallSound(const RagDollBody& body, int32_t surfaceKind);

    Actor* actor_;
    int32_t restCount_ = 0;
    std::vector<RagDollBody> bodies_;
    dxJointGroup* jointGroup_ = nullptr;
    bool placed_ = false;
    int32_t stepCount_ = 0;
    bool collisionsStarted_ = false;
    bool groundSoundPlayed_ = false;
    bool waterSoundPlayed_ = false;
    int32_t maxSteps_;
    int32_t jointCount_ = 0;
    /// Alone, the draws of a fall (which joints hold, how the bodies fly) come from the game's
    /// shared stream like every other draw that decides what happens. In a network game they come
    /// from a generator of the fall's own, started from the actor's object id when the fall begins:
    /// the machines know an actor under one id, so each that lets it fall draws the same fall,
    /// whatever it drew before; and how a body flies decides when it comes to rest and its death
    /// ends, so no other draw of a machine may shift it.
    bool ownDraws_ = false;
    CRandom random_;
};

} // namespace GAME
