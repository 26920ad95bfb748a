// Auras, the effect manager's forwards, damage and buff effect packs, absorb effects and the
// chest flatten of upper-body armour.
#include "Engine/Animation/SkeletonPose.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/EffectEntity.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/SoundPak.h"
#include "Game/Characters/CharFxPak.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/PFxManager.h"
#include "Game/Skills/AuraManager.h"

#include <algorithm>
#include <cmath>

namespace GAME {

// Shows what is affecting a character by passing auras, particles and mesh effects to their
// managers and by switching prepared effect packs on and off. Aura durations are cut to whole
// seconds on the way, so 2.9 becomes 2. Damage packs are found through a fixed mapping from damage
// kind to slot, buff packs and absorb effects through maps, and a kind without an entry does
// nothing. Absorb effects play once per kind until they are enabled again. The chest flatten
// stores a factor first and later blends it into the mesh's pose.
uint32_t Character::AddAura(const std::string& recordName, bool permanent, float seconds) {
    return auras_->AddAura(*this, recordName, permanent, static_cast<int32_t>(seconds));
}

void Character::ExpireAura(uint32_t entityId) {
    auras_->StopAura(entityId);
}

bool Character::HasAura(const std::string& recordName) const {
    return auras_->HasAura(recordName);
}

uint32_t Character::StartEffect(const std::string& effectName, const std::string& attachPoint) {
    return effects_->AddParticleEffect(effectName, attachPoint);
}
void Character::ActivateEffect(uint32_t id) {
    effects_->ActivateParticleEffect(id);
}
void Character::DeactivateEffect(uint32_t id) {
    effects_->DeactivateParticleEffect(id);
}
// Takes the id by reference, so the manager can change the caller's copy.
void Character::RemoveEffect(uint32_t& id) {
    effects_->RemoveParticleEffect(id);
}
uint32_t Character::StartMeshEffect(const std::string& name) {
    return effects_->AddMeshEffect(name);
}
void Character::ActivateMeshEffect(uint32_t id) {
    effects_->ActivateMeshEffect(id);
}
void Character::DeactivateMeshEffect(uint32_t id) {
    effects_->DeactivateMeshEffect(id);
}
void Character::RemoveMeshEffect(uint32_t& id) {
    effects_->RemoveMeshEffect(id);
}

// The kinds have gaps: 10 to 12 and 14, for example, have no slot and give -1.
int Character::DamageFxIndex(int32_t kind) const {
    switch (kind) {
    case 5:
        return static_cast<int>(DamageFx::Cold);
    case 6:
        return static_cast<int>(DamageFx::Fire);
    case 7:
        return static_cast<int>(DamageFx::Poison);
    case 8:
        return static_cast<int>(DamageFx::Lightning);
    case 9:
        return static_cast<int>(DamageFx::Life);
    case 13:
        return static_cast<int>(DamageFx::Bleeding);
    case 15:
        return static_cast<int>(DamageFx::AttackSpeed);
    case 16:
        return static_cast<int>(DamageFx::SpellCastSpeed);
    case 17:
        return static_cast<int>(DamageFx::RunSpeed);
    case 18:
        return static_cast<int>(DamageFx::LifeLeech);
    case 19:
        return static_cast<int>(DamageFx::ManaLeech);
    case 20:
        return static_cast<int>(DamageFx::OffensiveAbility);
    case 21:
        return static_cast<int>(DamageFx::DefensiveAbility);
    case 22:
        return static_cast<int>(DamageFx::OffensiveReduction);
    case 23:
        return static_cast<int>(DamageFx::DefensiveReduction);
    case 24:
        return static_cast<int>(DamageFx::Fumble);
    default:
        return -1;
    }
}

CharFxPak* Character::GetDamageFxPak(int32_t kind) const {
    const int index = DamageFxIndex(kind);
    // The sign is tested before the cast, since -1 as size_t would index far outside the array.
    // The result is also null where the slot holds no pack, so callers test it.
    return index < 0 ? nullptr : damageFx_[static_cast<size_t>(index)].get();
}

void Character::StopDamageFx(int32_t kind) {
    if (CharFxPak* pack = GetDamageFxPak(kind)) {
        pack->SetActive(false);
    }
}
void Character::StartDamageFx(int32_t kind) {
    if (CharFxPak* pack = GetDamageFxPak(kind)) {
        pack->SetActive(true);
    }
}

void Character::SetBuffFx(int32_t kind, bool on) {
    // Uses find because operator[] would insert an empty entry for an unknown kind.
    const auto it = buffFx_.find(kind);
    if (it != buffFx_.end()) {
        it->second->SetActive(on);
    }
}

void Character::PlayAbsorbFx(int32_t kind) {
    if (!absorbFxEnabled_) {
        return;
    }
    const auto it = absorbEffects_.find(kind);
    if (it == absorbEffects_.end() || it->second.played) {
        return;
    }
    // Marked before anything is created, so a missing effect file is not tried again on the next
    // absorb.
    it->second.played = true;
    const WorldCoords at = GetAttachPointCoordsOrOrigin(HashName("Target"));
    ObjectManager& objects = ObjectManager::Instance();
    if (!it->second.effectName.empty()) {
        if (auto* effect = objects.CreateObjectFromFile<EffectEntity>(it->second.effectName)) {
            if (TheEngine().GetWorld() != nullptr) {
                effect->StartEffect();
                effect->AddToWorld(at, true);
            } else {
                objects.DestroyObject(effect, __FILE__, __LINE__);
            }
        }
    }
    // The sound plays even if the effect has no name or could not be created.
    if (auto* sound = objects.GetObject<SoundPak>(it->second.soundId)) {
        sound->Play3D(at.GetOrigin(), false, false);
    }
}
void Character::EnableAbsorbFx() {
    absorbFxEnabled_ = true;
    for (auto& [kind, absorb] : absorbEffects_) {
        // Forgets what has played, so each kind can show once more. DisableAbsorbFx leaves these
        // marks alone.
        absorb.played = false;
    }
}
void Character::DisableAbsorbFx() {
    absorbFxEnabled_ = false;
}

void Character::SetChestFlatten(float factor) {
    // NaN needs its own test because clamp would pass it through. Otherwise 1.7 becomes 1 and -0.2
    // becomes 0.
    chestFlatten_ = std::isnan(factor) ? 0.0f : std::clamp(factor, 0.0f, 1.0f);
}

void Character::ApplyChestFlatten() {
    const float f = chestFlatten_;
    if (!(f > 0.0f) || GetMeshInstance() == nullptr) {
        return;
    }
    static const Md5Digest kChestBone = HashName("Bone_Boob");
    SkeletonPose& pose = GetMeshInstance()->GetPose();
    // At full strength the animated transform has no influence, so identity is written without
    // looking it up.
    if (f >= 1.0f) {
        pose.SetBoneTransform(kChestBone, BoneTransform::Identity());
        return;
    }
    const BoneTransform* animated = pose.FindBoneTransform(kChestBone);
    if (animated == nullptr) {
        return;
    }
    // Starts from a copy so that whatever is not blended below keeps its animated value.
    BoneTransform blended = *animated;
    // The rest position is zero, so blending is plain scaling: a factor of 0.25 keeps 75% of the
    // offset.
    blended.position = animated->position * (1.0f - f);
    const Quaternion& a = animated->rotation;
    Quaternion rest{0.0f, 0.0f, 0.0f, 1.0f};
    // A quaternion and its negative are the same rotation, so rest is flipped to the nearer sign
    // and the blend takes the short way. With a.w = -0.8 and f = 0.5, w becomes -0.9 instead of
    // 0.1.
    if (a.x * rest.x + a.y * rest.y + a.z * rest.z + a.w * rest.w < 0.0f) {
        rest = Quaternion{-rest.x, -rest.y, -rest.z, -rest.w};
    }
    Quaternion q{a.x * (1.0f - f) + rest.x * f, a.y * (1.0f - f) + rest.y * f, a.z * (1.0f - f) + rest.z * f,
                 a.w * (1.0f - f) + rest.w * f};
    // Mixing component by component shortens the quaternion, and it must have unit length to be a
    // pure rotation. The test below avoids dividing by zero.
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length > 0.0f) {
        q = Quaternion{q.x / length, q.y / length, q.z / length, q.w / length};
    }
    blended.rotation = q;
    pose.SetBoneTransform(kChestBone, blended);
}

} // namespace GAME
