// Footsteps, body falls, the running sound, net sounds, and the routing of animation events.
#include "Engine/Animation/AnimationSet.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/AnimationSound.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerBaseCharacter.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Utility/Log.h"

#include <algorithm>

namespace GAME {

// Offers an event to its takers in a fixed order. The current animation set comes first and can
// use it up. Otherwise one of four things happens: rotation stops, a sound set for the event
// plays, a footstep plays, or the action handler gets it. The controller and the base class then
// hear of it whichever of the four it was.
void Character::OnAnimationEvent(Entity* source, const Md5Digest& event) {
    // The animation channel names the character itself as the source of its own mesh's events;
    // only an event of another entity takes the short way.
    if (source != nullptr && source != this) {
        Actor::OnAnimationEvent(source, event);
        return;
    }
    // An event the animation set takes ends here, so neither the controller nor Actor hears of it.
    if (currentAnimationSet_ != nullptr && currentAnimationSet_->OnAnimationEvent(event)) {
        return;
    }
    static const Md5Digest kStopRotation = HashName("StopRotation");
    static const Md5Digest kLeftFootstep = HashName("L Footstep");
    static const Md5Digest kRightFootstep = HashName("R Footstep");
    if (event == kStopRotation) {
        rotateToTarget_ = false;
    } else if (!animationSounds_->PlayForEvent(*this, event, nullptr)) {
        // Reached only when no sound was played for the event, so a sound set for a footstep event
        // replaces the one chosen by the ground. The action handler never sees footsteps or events
        // that played a sound.
        if (event == kLeftFootstep || event == kRightFootstep) {
            PlayFootstep(event == kLeftFootstep);
        } else {
            actionHandler_->OnAnimationEvent(event);
        }
    }
    if (auto* controller = ObjectManager::Instance().GetObject<ControllerBaseCharacter>(controllerId_)) {
        controller->OnAnimationEvent(event);
    }
    Actor::OnAnimationEvent(source, event);
}

void Character::OnCollision(const Contact& contact) {
    if (contact.sound) {
        PlayBodyFallSound(contact.kind);
    }
}

namespace {

// The highest surface number a footstep accepts, and the one for which a falling body splashes.
constexpr int32_t kWaterSurface = 7;
constexpr float kFootstepRay = 100.0f;

} // namespace

void Character::PlayFootstep(bool left) {
    if (TheEngine().GetWorld() == nullptr) {
        return;
    }
    OrientedBox box;
    // Without a box the height counts as 0: the ray starts at the origin and only ground less than
    // 0.25 below it makes a step.
    const float halfHeight = GetOrientedBox(box) ? box.half.y : 0.0f;
    WorldVec3 from = GetCoords().GetOrigin();
    // Starts the ray twice the half height above the origin, so that ground slightly above the
    // feet is still found.
    from.TranslateLocal(Vec3{0.0f, 2.0f * halfHeight, 0.0f});
    WorldRayHit hit;
    gEngine->GetWorld()->CastRay({from, {0.0f, -1.0f, 0.0f}}, hit, 0, true);
    // Only ground at the feet makes a step.
    if (hit.distance > kFootstepRay || hit.distance >= 2.0f * halfHeight + 0.25f) {
        return;
    }
    const auto surface = static_cast<int32_t>(hit.detail);
    if (surface < 1 || surface > kWaterSurface) {
        return;
    }
    // Surfaces 1 to 7 map to the CharacterSound values 0 to 6, so the first seven of that enum
    // must stay in the order of the surface numbers.
    SoundPak* pack = GetSoundPak(static_cast<CharacterSound>(surface - 1));
    if (pack == nullptr) {
        return;
    }
    const WorldCoords foot = GetAttachPointCoordsOrOrigin(HashName(left ? "Bone_L_Foot" : "Bone_R_Foot"));
    pack->Play3D(foot.GetOrigin(), false, false);
    // Attaching comes after Play3D, since it is the playing sound that is tied to the character.
    pack->AttachPlayingToEntity(GetObjectId());
}

// Water has its own splash, while other surfaces go through the sound table of animation events.
// The water branch always returns, so a character without a splash sound or a mesh falls into
// water silently.
void Character::PlayBodyFallSound(int32_t surfaceKind) {
    const WorldCoords at = GetAttachPointCoordsOrOrigin(HashName("Target"));
    if (surfaceKind == kWaterSurface) {
        SoundPak* splash = GetSoundPak(CharacterSound::Splash);
        if (splash != nullptr && GetMeshInstance() != nullptr) {
            splash->Play3D(at.GetOrigin(), false, false);
        }
        return;
    }
    const WorldVec3 position = at.GetOrigin();
    // The sound is placed at the "Target" point through a pointer to a local, which is valid only
    // during this call.
    animationSounds_->PlayForEvent(*this, HashName("bodyFallSound"), &position);
}

void Character::StartRunSound() {
    SoundPak* pack = GetSoundPak(CharacterSound::LoopingRunning);
    // A pack already playing is left alone, so repeated calls while the character runs don't stack
    // or restart the sound.
    if (pack == nullptr || pack->IsPlaying()) {
        return;
    }
    pack->Play3D(GetPosition(), true, false);
    pack->AttachPlayingToEntity(GetObjectId());
}

void Character::StopRunSound() {
    SoundPak* pack = GetSoundPak(CharacterSound::LoopingRunning);
    if (pack != nullptr && pack->IsPlaying()) {
        pack->FadeOut(runningSoundFadeMs_);
    }
}

// Plays once at the character's origin and, unlike a footstep, isn't attached to the character.
// The swipe and stun sounds below work alike, and a missing pack is simply silent.
void Character::PlayAttackSound() {
    if (SoundPak* pack = GetSoundPak(CharacterSound::Attack)) {
        pack->Play3D(GetCoords().GetOrigin(), false, false);
    }
}

void Character::PlaySwipeSound() {
    if (SoundPak* pack = GetSoundPak(CharacterSound::Swipe)) {
        pack->Play3D(GetCoords().GetOrigin(), false, false);
    }
}

void Character::PlayStunSound() {
    if (SoundPak* pack = GetSoundPak(CharacterSound::Stun)) {
        pack->Play3D(GetCoords().GetOrigin(), false, false);
    }
}

// A null entity means the character itself. The sound table is this character's in either case.
bool Character::PlayAnimationSound(Entity* entity, const Md5Digest& event) {
    return animationSounds_->PlayForEvent(entity != nullptr ? *entity : *this, event, nullptr);
}

bool Character::PlayDeathSound() {
    return animationSounds_->PlayForEvent(*this, HashName("deathSound1"), nullptr);
}

// The position in this list is the number PlayNetSound sends, so every machine must add the same
// sounds in the same order. An id of 0 is dropped and takes no position.
void Character::AddNetSound(uint32_t soundPakId) {
    if (soundPakId != 0) {
        netSounds_.push_back(soundPakId);
    }
}

// Turns the pack into its position in the list, as the command carries that index and not the
// pack's id. A null pack is treated like one that was never added: logged and not sent. If an id
// was added twice, the first position is used.
void Character::PlayNetSound(SoundPak* pack) {
    const auto it =
        pack != nullptr ? std::find(netSounds_.begin(), netSounds_.end(), pack->GetObjectId()) : netSounds_.end();
    if (it == netSounds_.end()) {
        Log(LogLevel::Detail, "%s attempted to play an invalid Net Sound.", GetObjectNameString());
        return;
    }
    // The command plays the sound on every machine; in single play it runs at once.
    SubmitConfigCommand(
        std::make_unique<PlaySoundConfigCmd>(GetObjectId(), static_cast<int32_t>(it - netSounds_.begin())));
}

void Character::PlayNetSoundByIndex(int32_t index) {
    // Both ends are checked before the cast to size_t, where a negative index would become huge.
    // With three sounds, 0 to 2 pass.
    if (index < 0 || index >= static_cast<int32_t>(netSounds_.size())) {
        Log(LogLevel::Detail, "%s received config cmd to play an invalid Net Sound.", GetObjectNameString());
        return;
    }
    if (auto* pack = ObjectManager::Instance().GetObject<SoundPak>(netSounds_[static_cast<size_t>(index)])) {
        pack->Play3D(GetCoords().GetOrigin(), false, false);
    }
}

} // namespace GAME
