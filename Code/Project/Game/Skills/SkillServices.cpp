#include "Game/Skills/SkillServices.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/Skills/Buffs/SkillBuff.h"
#include "Game/Skills/SkillManager.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>

namespace GAME {

bool SkillBuffRequest::IsSameAs(const SkillBuffRequest& other) const {
    return IsSamePath(buffName, other.buffName) && buffLevel == other.buffLevel &&
           IsSamePath(modifierName1, other.modifierName1) && modifierLevel1 == other.modifierLevel1 &&
           IsSamePath(modifierName2, other.modifierName2) && modifierLevel2 == other.modifierLevel2 &&
           durationMs == other.durationMs && casterId == other.casterId;
}

void SkillServices_Character::SetCharacter(Object* object) {
    character_ = object != nullptr && object->IsA<Character>() ? static_cast<Character*>(object) : nullptr;
}

int32_t SkillServices_Character::IndexOf(uint32_t skillId) const {
    return character_ != nullptr ? character_->GetSkillManager().GetSkillIndex(skillId) : -1;
}

void SkillServices_Character::SendSkillTargetResult(uint32_t skillId, const std::vector<uint32_t>& targetIds,
                                                    const WorldVec3& position, uint32_t seed, uint32_t weaponId,
                                                    bool melee) {
    if (character_ != nullptr) {
        character_->SubmitConfigCommand(std::make_unique<SkillTargetResultConfigCmd>(
            character_->GetObjectId(), IndexOf(skillId), targetIds, position, seed, weaponId, melee, hitCounter_));
    }
}

void SkillServices_Character::SendSkillState(uint32_t skillId, const SkillState& state) {
    if (character_ != nullptr) {
        character_->SubmitConfigCommand(
            std::make_unique<SkillStateUpdateConfigCmd>(character_->GetObjectId(), IndexOf(skillId), state));
    }
}

void SkillServices_Character::SendSkillActiveState(uint32_t skillId, const SkillActiveState& state) {
    if (character_ != nullptr) {
        character_->SubmitConfigCommand(
            std::make_unique<SkillActiveStateUpdateConfigCmd>(character_->GetObjectId(), IndexOf(skillId), state));
    }
}

void SkillServices_Character::SendCreateProjectile(uint32_t skillId, const WorldCoords& launchCoords, uint32_t targetId,
                                                   const WorldVec3& targetPosition, uint32_t seed, uint32_t weaponId) {
    if (character_ == nullptr) {
        return;
    }
    // The sender reserves the projectile's id so that every machine makes the same object; only
    // the seed's low 16 bits travel.
    const uint32_t projectileId = ObjectManager::Instance().NewObjectId();
    character_->SubmitConfigCommand(std::make_unique<CreateProjectileConfigCmd>(
        character_->GetObjectId(), IndexOf(skillId), weaponId, launchCoords, targetId, targetPosition, projectileId,
        seed & 0xFFFFu, hitCounter_));
}

void SkillServices_Character::SendSpawnObject(uint32_t skillId, const WorldCoords& coords, uint32_t targetId,
                                              const std::vector<WorldCoords>& placements,
                                              const std::vector<uint32_t>& ids, uint32_t seed) {
    if (character_ != nullptr) {
        character_->SubmitConfigCommand(std::make_unique<SpawnObjectConfigCmd>(
            character_->GetObjectId(), IndexOf(skillId), coords, targetId, placements, ids, seed));
    }
}

namespace {

/// Whether the carrier holds what the buff asks for: a weapon of a listed kind (the main hand
/// first) when kinds are listed, and a weapon in each hand when it is for dual wielders only.
bool CarriesWeaponFor(Character& carrier, const std::vector<int32_t>& weaponKinds, bool dualWieldOnly) {
    if (!weaponKinds.empty()) {
        const auto holdsListed = [&](uint32_t weaponId) {
            const Weapon* weapon = ObjectManager::Instance().GetObject<Weapon>(weaponId);
            return weapon != nullptr &&
                   std::find(weaponKinds.begin(), weaponKinds.end(), weapon->GetWeaponKind()) != weaponKinds.end();
        };
        const CombatManager& combat = carrier.GetCombatManager();
        if (!holdsListed(combat.GetRightHandWeaponId()) && !holdsListed(combat.GetLeftHandWeaponId())) {
            return false;
        }
    }
    return !dualWieldOnly || carrier.GetCombatManager().GetAnimationStyle() == 2;
}

} // namespace

void SkillServices_Character::SendCreateSkillBuff(const SkillBuffRequest& request,
                                                  const std::vector<int32_t>& weaponKinds, bool dualWieldOnly) {
    if (character_ == nullptr || character_->GetLifeState() != LifeState::Alive) {
        return;
    }
    if (!CarriesWeaponFor(*character_, weaponKinds, dualWieldOnly)) {
        return;
    }
    const auto found = std::find_if(buffRecords_.begin(), buffRecords_.end(), [&](const SkillBuffRequest& record) {
        return IsSamePath(record.buffName, request.buffName);
    });
    if (found == buffRecords_.end()) {
        buffRecords_.push_back(request);
        SubmitBuff(request);
        return;
    }
    if (found->IsSameAs(request)) {
        // The same request again only restarts the carried buff's time, on this machine alone.
        SkillManager& skills = character_->GetSkillManager();
        if (auto* buff = ObjectManager::Instance().GetObject<SkillBuff>(skills.GetSkillIdByName(request.buffName))) {
            buff->SetDuration(found->durationMs);
        }
        return;
    }
    // Another caster replaces the buff only with a stronger request; equal strength keeps the older.
    if (found->casterId == request.casterId || request.GetStrength() > found->GetStrength()) {
        *found = request;
        SubmitBuff(request);
    }
}

void SkillServices_Character::SubmitBuff(const SkillBuffRequest& request) {
    if (character_ != nullptr) {
        character_->SubmitConfigCommand(std::make_unique<CreateRemoveSkillBuffConfigCmd>(
            character_->GetObjectId(), request.buffName, request.buffLevel, request.modifierName1,
            request.modifierLevel1, request.modifierName2, request.modifierLevel2, request.durationMs,
            request.casterId));
    }
}

void SkillServices_Character::SendRemoveSkillBuff(const std::string& buffName) {
    std::vector<SkillBuffRequest> removed;
    for (auto it = buffRecords_.begin(); it != buffRecords_.end();) {
        if (IsSamePath(it->buffName, buffName)) {
            removed.push_back(*it);
            it = buffRecords_.erase(it);
        } else {
            ++it;
        }
    }
    for (SkillBuffRequest& request : removed) {
        request.buffLevel = 0;
        SubmitBuff(request);
    }
}

} // namespace GAME
