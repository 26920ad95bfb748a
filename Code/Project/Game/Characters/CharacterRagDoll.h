// The rag doll of a character that has died: the engine's rag doll with the character's first push
// and the report of its rest. When it enters the simulation it gives its bodies their first
// velocities from the reaction the killing blow stored in the character: it carries on the motion
// of the death animation (Crumple), throws the body along the blow (TakeHit) or scatters it
// (Random). When the simulation drops it, it tells the character's death handling, which then
// finishes the death.
//
// Created and owned by its character (Character::CreatePhysicsObject) for physics kind 3. Main
// thread only, inside the physics engine's update and under its lock.
#pragma once

#include "Engine/Physics/PhysicsRagDoll.h"

namespace GAME {

class Character;

class CharacterRagDoll : public PhysicsRagDoll {
public:
    /// Steps after which the player's rag doll stops, and any other character's.
    static constexpr int32_t kPlayerMaxSteps = 100;
    static constexpr int32_t kMaxSteps = 1000;
    /// The fastest first velocity of a body of a crumpling character.
    static constexpr float kMaxCrumpleSpeed = 4.5f;

    CharacterRagDoll(Character& character, int32_t maxSteps);

    /// Hands "PhysicsComplete" to the character's death handling.
    void OnSimulationComplete() override;
    void ApplyInitialReaction() override;
    /// In a network game the pose the bodies start in is the first frame of the animation the
    /// character plays, not the frame it shows: no packet says how far each machine's copy is
    /// into its animation, and the packets that start them come in at different frames on each
    /// machine, while a fall that starts a hair apart comes to rest apart. A death animation's
    /// fall (at its "ragDoll" event) starts from the frame shown, which its start agrees on.
    void StartingPose(SkeletonPose& pose) const override;

    void ApplyCrumple();
    void ApplyTakeHit();
    void ApplyRandom();

private:
    /// Whether the fall starts from the first frame of the character's animation, as above.
    bool FallsFromFirstFrame() const;
    /// The character's motion that a crumple carries on: its own, except where a fall in a network
    /// game starts at the place its owner told, which came with no motion; every machine then
    /// pushes alike.
    Vec3 CrumpleMotion() const;
    /// A draw of this fall as a fraction of 2^30, so twice the range of [0, 1).
    float Draw();

    Character* character_;
};

} // namespace GAME
