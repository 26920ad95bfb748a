#include "Game/Skills/SkillServices.h"

#include "Game/Characters/Character.h"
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

void SkillServices_Character::SendSkillTargetResult(uint32_t skillId, const std::vector<uint32_t>& targetIds,
                                                    const WorldVec3& position, uint32_t seed, uint32_t weaponId,
                                                    bool melee) {
    // TODO(wiring): SkillTargetResultConfigCmd: submit (owner id, skill index, targets, position,
    // seed, weapon id, melee flag, hit counter) through the owner.
}

void SkillServices_Character::SendSkillState(uint32_t skillId, const SkillState& state) {
    // TODO(wiring): SkillStateUpdateConfigCmd: submit (owner id, skill index, state) through the owner.
}

void SkillServices_Character::SendSkillActiveState(uint32_t skillId, const SkillActiveState& state) {
    // TODO(wiring): SkillActiveStateUpdateConfigCmd: submit (owner id, skill index, active state).
}

void SkillServices_Character::SendCreateProjectile(uint32_t skillId, const WorldCoords& launchCoords, uint32_t targetId,
                                                   const WorldVec3& targetPosition, uint32_t seed, uint32_t weaponId) {
    // TODO(wiring): CreateProjectileConfigCmd: reserve a new object id and submit the command with
    // the hit counter in the high word and the seed's low 16 bits in the low word.
}

void SkillServices_Character::SendSpawnObject(uint32_t skillId, const WorldCoords& coords, uint32_t targetId,
                                              const std::vector<WorldCoords>& placements,
                                              const std::vector<uint32_t>& ids, uint32_t seed) {
    // TODO(wiring): SpawnObjectConfigCmd: submit (owner id, skill index and the arguments).
}

void SkillServices_Character::SendCreateSkillBuff(const SkillBuffRequest& request,
                                                  const std::vector<int32_t>& weaponKinds, bool dualWieldOnly) {
    // TODO(wiring): Character: nothing unless the carrier is alive, holds a weapon of a listed kind
    // (main hand first) when the list is not empty, and dual-wields when dualWieldOnly is set.
    const auto found = std::find_if(buffRecords_.begin(), buffRecords_.end(), [&](const SkillBuffRequest& record) {
        return IsSamePath(record.buffName, request.buffName);
    });
    if (found == buffRecords_.end()) {
        buffRecords_.push_back(request);
        SubmitBuff(request);
        return;
    }
    if (found->IsSameAs(request)) {
        // TODO(wiring): SkillBuff: the carried buff of the name restarts its time on this machine
        // (SetDuration with the request's duration); nothing is sent.
        return;
    }
    // Another caster replaces the buff only with a stronger request; equal strength keeps the older.
    if (found->casterId == request.casterId || request.GetStrength() > found->GetStrength()) {
        *found = request;
        SubmitBuff(request);
    }
}

void SkillServices_Character::SubmitBuff(const SkillBuffRequest& request) {
    // TODO(wiring): CreateRemoveSkillBuffConfigCmd: submit the request's eight fields through the
    // owner, so that every machine runs SkillManager::CreateOrRemoveBuff.
}

void SkillServices_Character::SendRemoveSkillBuff(const std::string& buffName) {
    // TODO(wiring): CreateRemoveSkillBuffConfigCmd: one removal command for each removed record.
    buffRecords_.erase(
        std::remove_if(buffRecords_.begin(), buffRecords_.end(),
                       [&](const SkillBuffRequest& record) { return IsSamePath(record.buffName, buffName); }),
        buffRecords_.end());
}

} // namespace GAME
