/*
 * Turns a dead character's state into the pose its rag doll starts from and the first velocity of
 * its bodies. The engine's base class holds the bodies and the simulation; the overrides here read
 * the character's fatal hit, current animation and motion, and ApplyInitialReaction picks one of
 * the three pushes. StartingPose and ApplyCrumple share the FallsFromFirstFrame test, so the pose
 * and the velocities are taken from the same frame of the animation. TakeHit and Random take their
 * scatter from Draw, two draws for each body.
 */
#include "Game/Characters/CharacterRagDoll.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Animation/GraphicsAnim.h"
#include "Engine/Animation/SkeletonPose.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/DeathManager.h"
#include "Utility/Hash/MD5.h"

#include <cmath>

namespace GAME {

namespace {

/// Clamps with a number winning over NaN.
float Clamp(float value, float low, float high) {
    // A NaN value comes out as low, because fmax returns its other argument when one is NaN.
    return std::fmin(std::fmax(value, low), high);
}

// Shortens a vector without turning it: length 9 with a limit of 4.5 is scaled by 0.5. A zero
// vector is returned as it is, so with a positive limit nothing is divided by zero.
Vec3 LimitLength(Vec3 v, float most) {
    const float length = v.Length();
    return length > most ? v * (most / length) : v;
}

} // namespace

CharacterRagDoll::CharacterRagDoll(Character& character, int32_t maxSteps)
    : PhysicsRagDoll(character, maxSteps), character_(&character) {}

void CharacterRagDoll::OnSimulationComplete() {
    static const Md5Digest kComplete = HashName("PhysicsComplete");
    if (DeathManager* death = character_->GetDeathManager()) {
        death->OnPhysicsEvent(kComplete);
    }
}

bool CharacterRagDoll::FallsFromFirstFrame() const {
    return TheEngine().IsNetworkGame() && !character_->GetDoLateCrumple();
}

void CharacterRagDoll::StartingPose(SkeletonPose& pose) const {
    AnimationBase* current = character_->GetCurrentAnimation();
    GraphicsAnim* anim = current != nullptr ? current->GetGraphicsAnim() : nullptr;
    if (anim != nullptr && FallsFromFirstFrame()) {
        pose = SkeletonPose();
        anim->SampleAtFrame(pose, true, 0.0f);
        return;
    }
    PhysicsRagDoll::StartingPose(pose);
}

void CharacterRagDoll::ApplyInitialReaction() {
    // The kind is stored as a plain integer, so a value outside the three listed is possible and
    // gives the bodies no push here.
    switch (character_->GetFatalHit().reaction.kind) {
    case static_cast<int32_t>(RagDollReactionKind::Crumple):
        ApplyCrumple();
        break;
    case static_cast<int32_t>(RagDollReactionKind::TakeHit):
        ApplyTakeHit();
        break;
    case static_cast<int32_t>(RagDollReactionKind::Random):
        ApplyRandom();
        break;
    default:
        break;
    }
}

Vec3 CharacterRagDoll::CrumpleMotion() const {
    return character_->FallsWhereTold() ? Vec3{0, 0, 0} : character_->GetMotionVector();
}

void CharacterRagDoll::ApplyCrumple() {
    // The crumple keeps four fifths of the motion: a speed of 5 becomes 4, while 6 becomes 4.8 and
    // is then cut to 4.5.
    Vec3 v = CrumpleMotion() * 0.8f;
    if ((v.x != 0.0f || v.y != 0.0f || v.z != 0.0f) && v.Length() > kMaxCrumpleSpeed) {
        v = LimitLength(v, kMaxCrumpleSpeed);
    }
    AnimationBase* current = character_->GetCurrentAnimation();
    GraphicsAnim* anim = current != nullptr ? current->GetGraphicsAnim() : nullptr;
    GraphicsMeshInstance* instance = character_->GetMeshInstance();
    GraphicsMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    // Without an animation or a mesh there are no bone poses to compare, so the whole doll gets
    // the one velocity. Past this point the instance is known to exist too, since the mesh came
    // from it.
    if (anim == nullptr || mesh == nullptr) {
        SetLinearVelocity(v);
        return;
    }
    const uint32_t j = FallsFromFirstFrame() ? 0 : instance->GetAnimationChannel(0).GetCurrentFrame();
    // The frame before j, such as 11 for 12. Frame 0 is handled apart because the subtraction is
    // unsigned and would wrap around.
    const uint32_t k = j < 1 ? anim->GetFrameCount() : j - 1;
    SkeletonPose poseJ;
    SkeletonPose poseK;
    anim->SampleAtFrame(poseJ, true, static_cast<float>(j));
    anim->SampleAtFrame(poseK, true, static_cast<float>(k));
    // Both poses are placed with this same frame, so their difference holds only the movement
    // inside the animation; the character's own motion comes in through v.
    const Coords frame = character_->GetCoords().GetRegionCoords();
    const auto fps = static_cast<float>(anim->GetFramesPerSecond());
    const std::vector<RagDollBody>& bodies = GetBodies();
    for (size_t i = 0; i < bodies.size(); ++i) {
        const RigidBodyDescription& d = bodies[i].description;
        auto place = [&](const SkeletonPose& pose) {
            return BodyCoordsFromBones(mesh->GetPosedBoneTransformByName(pose, d.parentHash) * frame,
                                       mesh->GetPosedBoneTransformByName(pose, d.childHash) * frame);
        };
        // The way a body moves in one frame, times frames per second, is its speed: 0.1 units at
        // 30 frames per second gives 3. Adding v can pass the limit again, so the sum is limited
        // once more for each body.
        const Vec3 velocity = (place(poseJ).t - place(poseK).t) * fps + v;
        SetBodyLinearVelocity(i, LimitLength(velocity, kMaxCrumpleSpeed));
    }
}

float CharacterRagDoll::Draw() {
    // The division is done in double so that the drawn integer isn't rounded to a float's 24 bits
    // first. A draw of 536870912 gives 0.5, one of 1610612736 gives 1.5.
    return static_cast<float>(static_cast<double>(NextDraw()) / 1073741824.0);
}

void CharacterRagDoll::ApplyTakeHit() {
    const RagDollReaction& reaction = character_->GetFatalHit().reaction;
    const Vec3 d = reaction.direction;
    // Written as a negated comparison so that a NaN direction is turned away as well as one
    // shorter than 0.01, before Normalized has to divide by its length.
    if (!(d.LengthSquared() >= 0.0001f)) {
        return;
    }
    const Vec3 n = d.Normalized();
    // Amplification can only strengthen the blow, as anything below 1 counts as 1. Speed 4
    // amplified by 2 gives 8 and a spread of 4; speed 20 is held to 12 with a spread of 6.
    const float speed = Clamp(reaction.speed * std::fmax(reaction.amplification, 1.0f), 3.0f, 12.0f);
    const float spread = Clamp(speed * 0.5f, 3.0f, 6.0f);
    for (size_t i = 0; i < GetBodies().size(); ++i) {
        // As Draw runs up to 2, the offset lies between minus and plus spread, centred on the
        // blow. With speed 8, spread 4 and n.x of 1, x falls between 4 and 12. Draws are taken in
        // body order, x before z; changing that order gives other velocities for the same sequence
        // of draws.
        const float x = speed * n.x - spread + Draw() * spread;
        const float z = speed * n.z - spread + Draw() * spread;
        // The added third lifts the bodies even on a level blow: speed 9 then gives about 3
        // upwards.
        SetBodyLinearVelocity(i, {x, speed * (n.y + 0.333f), z});
    }
}

void CharacterRagDoll::ApplyRandom() {
    for (size_t i = 0; i < GetBodies().size(); ++i) {
        // Gives a sideways speed between -5 and 5 on each of the two level axes; the upward speed
        // is the same 3 for every body.
        const float x = Draw() * 5.0f - 5.0f;
        const float z = Draw() * 5.0f - 5.0f;
        SetBodyLinearVelocity(i, {x, 3.0f, z});
    }
}

} // namespace GAME
