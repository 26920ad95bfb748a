// Footsteps, body falls, the running sound, net sounds, and the routing of animation events.
#include "Engine/Animation/AnimationSet.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/AnimationSound.h"
#include "Engine/Sound/SoundPak.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Utility/Log.h"

#include <algorithm>

namespace GAME {

void Character::OnAnimationEvent(Entity* source, const Md5Digest& event) {
    if (source != nullptr) {
        Actor::OnAnimationEvent(source, event);
        return;
    }
    if (currentAnimationSet_ != nullptr && currentAnimationSet_->OnAnimationEvent(event)) {
        return;
    }
    static const Md5Digest kStopRotation = HashName("StopRotation");
    static const Md5Digest kLeftFootstep = HashName("L Footstep");
    static const Md5Digest kRightFootstep = HashName("R Footstep");
    if (event == kStopRotation) {
        rotateToTarget_ = false;
    } else if (!animationSounds_->PlayForEvent(*this, event, nullptr)) {
        if (event == kLeftFootstep || event == kRightFootstep) {
            PlayFootstep(event == kLeftFootstep);
        } else {
            actionHandler_->OnAnimationEvent(event);
        }
    }
    // TODO(wiring): Controller: hand the event to the controller (Controller::OnAnimationEvent).
    Actor::OnAnimationEvent(source, event);
}

void Character::OnCollision(const Contact& contact) {
    // TODO(ragdoll): a body-fall contact plays PlayBodyFallSound with its surface kind.
    (void)contact;
}

void Character::PlayFootstep(bool left) {
    // TODO(wiring): World::CastRay surface kinds: pick the pack of the ground's surface kind (1
    // grass to 7 water) and play it at "Bone_L_Foot" or "Bone_R_Foot".
    (void)left;
}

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

bool Character::PlayAnimationSound(Entity* entity, const Md5Digest& event) {
    return animationSounds_->PlayForEvent(entity != nullptr ? *entity : *this, event, nullptr);
}

bool Character::PlayDeathSound() {
    return animationSounds_->PlayForEvent(*this, HashName("deathSound1"), nullptr);
}

void Character::AddNetSound(uint32_t soundPakId) {
    if (soundPakId != 0) {
        netSounds_.push_back(soundPakId);
    }
}

void Character::PlayNetSound(SoundPak* pack) {
    const auto it =
        pack != nullptr ? std::find(netSounds_.begin(), netSounds_.end(), pack->GetObjectId()) : netSounds_.end();
    if (it == netSounds_.end()) {
        Log(LogLevel::Detail, "%s attempted to play an invalid Net Sound.", GetObjectNameString());
        return;
    }
    // TODO(wiring): PlaySoundConfigCmd: submit a command with this character's id and the index
    // through SubmitConfigCommand, which plays it on every machine; single play runs it at once.
    PlayNetSoundByIndex(static_cast<int32_t>(it - netSounds_.begin()));
}

void Character::PlayNetSoundByIndex(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(netSounds_.size())) {
        Log(LogLevel::Detail, "%s received config cmd to play an invalid Net Sound.", GetObjectNameString());
        return;
    }
    if (auto* pack = ObjectManager::Instance().GetObject<SoundPak>(netSounds_[static_cast<size_t>(index)])) {
        pack->Play3D(GetCoords().GetOrigin(), false, false);
    }
}

} // namespace GAME
