// The skill manager's received commands, its save block, the replication of its skill states and
// carried buffs, and the carried buffs themselves.
#include "Engine/Files/IOStream.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillServices.h"
#include "Game/Skills/Skill_Modifier.h"
#include "Utility/Strings/Paths.h"

namespace GAME {

namespace {

Skill* FindSkill(uint32_t id) {
    return ObjectManager::Instance().GetObject<Skill>(id);
}

} // namespace

// ---- Using skills and the replicated commands ----------------------------------------------------

bool SkillManager::StartSkill(int32_t skillIndex, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
                              const SkillAimData& aim) {
    // TODO(wiring): SkillActivated: look the skill up as a SkillActivated, refuse one that is not
    // enabled and learned, Start it, then reset the hit counter and count the use in the owner's
    // PlayStats; a refusal logs "Animation failed to start in SkillManager::StartSkill - %s %s".
    return false;
}

bool SkillManager::OnAnimationEvent(int32_t skillIndex, const Md5Digest& event, int32_t argument1, int32_t argument2) {
    // TODO(wiring): SkillActivated: route "End", the swipes, sounds, props, particle effects and the
    // eight hit names to the activated skill of the index.
    return false;
}

void SkillManager::CancelSkillEffects(int32_t skillIndex) {
    // TODO(wiring): SkillActivated: switch the three particle effects off, detach the props and
    // stop the weapon trails of the activated skill of the index.
}

bool SkillManager::SetWarmUp(int32_t skillIndex, bool stop) {
    // TODO(wiring): SkillActivated: StartWarmUp or StopWarmUp of the activated skill of the index.
    return false;
}

void SkillManager::CreateProjectile(int32_t skillIndex, uint32_t weaponId, const WorldCoords& launchCoords,
                                    uint32_t targetId, const WorldVec3& targetPosition, uint32_t projectileId,
                                    uint32_t seed, uint32_t hitCounter) {
    Skill* skill = GetSkillByIndex(skillIndex);
    if (skill == nullptr || character_ == nullptr) {
        return;
    }
    // Only the command of the first hit event of a use pays.
    if (hitCounter == 1) {
        skill->ConsumeManaCost();
        skill->StartCooldownFromProfile();
    }
    skill->CreateProjectile(*character_, launchCoords, targetId, targetPosition, weaponId, projectileId, seed,
                            hitCounter);
}

void SkillManager::ExecuteAttack(int32_t skillIndex, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                                 uint32_t seed, uint32_t weaponId, bool melee, uint32_t hitCounter) {
    Skill* skill = GetSkillByIndex(skillIndex);
    if (skill == nullptr || character_ == nullptr) {
        return;
    }
    skill->ExecuteAttack(*character_, targetIds, position, seed, weaponId, melee);
    // A hit that found no target costs nothing.
    if (hitCounter == 1 && !targetIds.empty()) {
        skill->ConsumeManaCost();
        skill->StartCooldownFromProfile();
    }
}

void SkillManager::SpawnObjects(int32_t skillIndex, const WorldCoords& coords, uint32_t targetId,
                                const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids,
                                uint32_t seed) {
    if (Skill* skill = GetSkillByIndex(skillIndex); skill != nullptr && character_ != nullptr) {
        skill->SpawnObjects(*character_, coords, targetId, placements, ids, seed);
    }
}

void SkillManager::RestoreSkillState(int32_t skillIndex, const SkillState& state) {
    if (Skill* skill = GetSkillByIndex(skillIndex); skill != nullptr) {
        skill->RestoreState(state, false);
        // TODO(wiring): Character: RefreshStats before the update.
        Update(0);
    }
}

void SkillManager::SetSkillActiveState(int32_t skillIndex, const SkillActiveState& state) {
    if (Skill* skill = GetSkillByIndex(skillIndex); skill != nullptr && character_ != nullptr) {
        skill->SetActiveState(*character_, state, false);
    }
}

void SkillManager::AddSkillLevels(uint32_t skillId, int32_t levels) {
    if (Skill* skill = FindSkill(skillId); skill != nullptr) {
        skill->AddLevels(levels);
    }
}

// ---- Saves -------------------------------------------------------------------------------------

void SkillManager::StreamSkills(IOStream& stream) {
    stream.BeginBlock();
    if (stream.IsReading()) {
        int32_t count = 0;
        stream.StreamInt32("max", count);
        for (int32_t i = 0; i < count; ++i) {
            std::string name;
            SkillState state;
            SkillActiveState active;
            stream.BeginBlock();
            if (!stream.StreamString("skillName", name)) {
                break;
            }
            SkillState::Stream(state, stream);
            SkillActiveState::Stream(active, stream);
            stream.EndBlock();
            // The saved active state is read and dropped: effects never come back on from a save.
            if (Skill* skill = FindSkill(GetSkillIdByName(name)); skill != nullptr) {
                skill->RestoreState(state, true);
            }
        }
        stream.StreamUInt32("masteriesAllowed", masteriesAllowed_);
        uint32_t used = 0;
        if (stream.StreamUInt32("skillReclamationPointsUsed", used)) {
            reclamationPointsUsed_ = static_cast<int32_t>(used);
        }
    } else {
        std::vector<Skill*> saved;
        for (Skill* skill : Resolve(skills_)) {
            if (skill->GetLevel() != 0) {
                saved.push_back(skill);
            }
        }
        auto count = static_cast<int32_t>(saved.size());
        stream.StreamInt32("max", count);
        for (Skill* skill : saved) {
            std::string name = skill->GetObjectNameString();
            SkillState state = skill->GetState();
            SkillActiveState cleared;
            stream.BeginBlock();
            stream.StreamString("skillName", name);
            SkillState::Stream(state, stream);
            SkillActiveState::Stream(cleared, stream);
            stream.EndBlock();
        }
        stream.StreamUInt32("masteriesAllowed", masteriesAllowed_);
        auto used = static_cast<uint32_t>(reclamationPointsUsed_);
        stream.StreamUInt32("skillReclamationPointsUsed", used);
    }
    stream.EndBlock();
}

void SkillManager::WriteSkillStates(std::vector<SkillStateEntry>& entries) const {
    for (const Skill* skill : Resolve(skills_)) {
        if (skill->GetLevel() > 0) {
            entries.push_back({skill->GetObjectNameString(), skill->GetState(), skill->GetActiveState()});
        }
    }
}

void SkillManager::ApplySkillStates(const std::vector<SkillStateEntry>& entries) {
    for (const SkillStateEntry& entry : entries) {
        Skill* skill = FindSkill(GetSkillIdByName(entry.skillName));
        if (skill == nullptr) {
            continue;
        }
        skill->RestoreState(entry.state, true);
        if (character_ != nullptr) {
            skill->SetActiveState(*character_, entry.activeState, true);
        }
    }
}

void SkillManager::WriteBuffs(std::vector<BuffCreationRecord>& entries) const {
    // TODO(wiring): SkillBuff: one record per carried buff that is a SkillBuff, with the modifiers'
    // names and states, the caster id and the remaining time (at least 1 ms, 0 when unlimited).
}

void SkillManager::ApplyBuffs(const std::vector<BuffCreationRecord>& entries) {
    for (const BuffCreationRecord& entry : entries) {
        // A buff of that name already carried is torn down first, so no second buff outlives the map.
        const std::string key = [&] {
            std::string name = entry.buffName;
            NormalizePath(name);
            return name;
        }();
        if (const auto found = buffs_.find(key); found != buffs_.end()) {
            const BuffEntry carried = found->second;
            buffs_.erase(found);
            TearDownBuff(carried);
        }
        CreateBuff(entry, true);
    }
    RebuildBuffIds();
}

// ---- Carried buffs -----------------------------------------------------------------------------

void SkillManager::CreateOrRemoveBuff(const std::string& buffName, int32_t level, const std::string& modifierName1,
                                      int32_t modifierLevel1, const std::string& modifierName2, int32_t modifierLevel2,
                                      int32_t durationMs, uint32_t casterId) {
    std::string key = buffName;
    NormalizePath(key);
    if (const auto found = buffs_.find(key); found != buffs_.end()) {
        const BuffEntry carried = found->second;
        buffs_.erase(found);
        TearDownBuff(carried);
    }
    // TODO(wiring): Character: create only while the carrier IsAlive.
    if (level != 0 && character_ != nullptr) {
        BuffCreationRecord record;
        record.buffName = key;
        record.buffState = {level, true};
        record.buffActiveState.Set(level, true, true);
        record.modifierName1 = modifierName1;
        record.modifierState1 = {modifierLevel1, true};
        record.modifierActiveState1.Set(modifierLevel1, true, true);
        record.modifierName2 = modifierName2;
        record.modifierState2 = {modifierLevel2, true};
        record.modifierActiveState2.Set(modifierLevel2, true, true);
        record.durationMs = durationMs;
        record.casterId = casterId;
        CreateBuff(record, false);
    }
    RebuildBuffIds();
}

Skill* SkillManager::CreateBuff(const BuffCreationRecord& record, bool restoring) {
    // TODO(wiring): SkillBuff: create the buff from buffName kept only as a SkillBuff, restore its
    // states, set its caster, add its Skill_Modifier skills with their states, set its duration,
    // enter it into buffs_ under the normalised name and attach it to the carrier.
    return nullptr;
}

void SkillManager::TearDownBuff(const BuffEntry& entry) {
    ObjectManager& objects = ObjectManager::Instance();
    const SkillState cleared;
    const SkillActiveState clearedActive;
    for (uint32_t id : {entry.buff, entry.modifier1, entry.modifier2}) {
        Skill* skill = FindSkill(id);
        if (skill == nullptr) {
            continue;
        }
        skill->RestoreState(cleared, true);
        if (character_ != nullptr) {
            skill->SetActiveState(*character_, clearedActive, false);
            if (id == entry.buff) {
                skill->DetachFromOwner(*character_);
            }
        }
        skill->SetSkillManager(nullptr);
        objects.DestroyObject(skill, __FILE__, __LINE__);
    }
}

void SkillManager::RebuildBuffIds() {
    buffIds_.clear();
    for (const auto& [name, entry] : buffs_) {
        if (FindSkill(entry.buff) != nullptr) {
            buffIds_.push_back(entry.buff);
        }
    }
}

} // namespace GAME
