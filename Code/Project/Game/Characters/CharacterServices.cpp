// Team access, controller and skill forwards, and the small events a character sends.
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerAI.h"
#include "Game/AI/ControllerCharacter.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Rules/PlayStats.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillServices.h"

#include <utility>

namespace GAME {

// Both parts of the team must match for the call to count as no change, which spares the AI
// controller a needless notice. The new team is stored before the controller is told, so a
// controller that asks for the team inside OnTeamChanged reads the new one.
void Character::SetTeam(const Team& team) {
    if (team.GetMajor() == team_.GetMajor() && team.GetMinor() == team_.GetMinor()) {
        return;
    }
    team_ = team;
    if (ControllerAI* controller = GetControllerAI()) {
        controller->OnTeamChanged();
    }
}

// The character keeps its controller's id, not a pointer, and looks the object up on each call.
// The typed getters below do the same lookup with the same id for a narrower type. The forwards in
// this file test the result and do nothing when it is null, so a caller need not know what kind of
// controller is there.
Controller* Character::GetController() const {
    return ObjectManager::Instance().GetObject<Controller>(controllerId_);
}

ControllerCharacter* Character::GetControllerCharacter() const {
    return ObjectManager::Instance().GetObject<ControllerCharacter>(controllerId_);
}

ControllerCombat* Character::GetControllerCombat() const {
    return ObjectManager::Instance().GetObject<ControllerCombat>(controllerId_);
}

ControllerAI* Character::GetControllerAI() const {
    return ObjectManager::Instance().GetObject<ControllerAI>(controllerId_);
}

// Has an effect only on a character whose controller is found as a ControllerAI; for others the
// call passes silently.
void Character::ResetControllerToIdle() {
    if (ControllerAI* controller = GetControllerAI()) {
        controller->SetState("Idle");
    }
}

// The controller takes the requester first and the target second, the reverse of this method. Both
// are plain uint32_t ids, so a mix-up would compile without a word.
void Character::RequestAllyAttack(uint32_t targetId, uint32_t requesterId) {
    if (ControllerAI* controller = GetControllerAI()) {
        controller->OnRequestAllyAttack(requesterId, targetId);
    }
}

void Character::RequestAllyMove(uint32_t requesterId, const WorldVec3& position) {
    if (ControllerAI* controller = GetControllerAI()) {
        controller->OnRequestAllyMove(requesterId, position);
    }
}

void Character::SetDualWieldAllowed(bool allowed) {
    if (ControllerCharacter* controller = GetControllerCharacter()) {
        controller->SetWeaponSetsFlag(allowed);
    }
}

// Looks for ControllerBaseCharacter, not ControllerAI, so the notice isn't limited to AI
// controllers.
void Character::NotifyProjectileIncoming(uint32_t projectileId) {
    if (auto* controller = ObjectManager::Instance().GetObject<ControllerBaseCharacter>(controllerId_)) {
        controller->OnProjectileIncoming(projectileId);
    }
}

void Character::NotifyProjectileCollision(const ProjectileLaunchInfo& launch, const Contact& contact) {
    if (auto* controller = ObjectManager::Instance().GetObject<ControllerBaseCharacter>(controllerId_)) {
        // The contact point is given in the frame of the launch region; the launch record names
        // no projectile, so the controller hears only where the shot landed.
        controller->OnProjectileLanded(WorldVec3(launch.launchCoords.GetOrigin().GetRegion(), contact.point), 0);
    }
}

// This and the combat getters that follow read the combat manager without a test, so it must exist
// before any of them is called. Nothing is cached here; each call asks the manager anew.
float Character::GetOffensiveReduction() const {
    return combatManager_->GetOffensiveReduction();
}

float Character::GetFumble() const {
    return combatManager_->GetFumbleChance();
}

float Character::GetProjectileFumble() const {
    return combatManager_->GetProjectileFumbleChance();
}

float Character::GetTotalDamageReductionPercent() const {
    return combatManager_->GetTotalDamageReductionPercent();
}

float Character::GetTotalDamageReductionAbsolute() const {
    return combatManager_->GetTotalDamageReductionAbsolute();
}

// The caller supplies the value to start from and the combat manager returns the resulting
// ability; the character itself stores neither.
float Character::ComputeOffensiveAbility(float value) const {
    return combatManager_->GetOffensiveAbility(value);
}

float Character::ComputeDefensiveAbility(float value) const {
    return combatManager_->GetDefensiveAbility(value);
}

void Character::FillBioValues(CharacterStats& stats) {
    bio_.ApplyBioAttributes(stats);
}

// Packs the bio's result together with the modifier and the factor. A braced list is evaluated
// from left to right, so the last two are read after the bio call has returned; moving them in
// front of it would matter if the call changed them.
std::array<float, 3> Character::EvaluateLifeRegen(float value, float modifier, float factor) {
    return {bio_.EvaluateLifeRegen(value, modifier, factor), modifier, factor};
}

// Same layout as the life version: result, modifier, factor, in that order.
std::array<float, 3> Character::EvaluateManaRegen(float value, float modifier, float factor) {
    return {bio_.EvaluateManaRegen(value, modifier, factor), modifier, factor};
}

void Character::RecalculateBio() {
    bio_.Initialize(this);
}

// Passes the held milliseconds to the statistics and empties the store in one step. With 250 held,
// AddPlayTime gets 250 and the store is already 0 when it runs, so the same time can't be counted
// twice; a second call straight after does nothing. It is const because the reading methods below
// need it, though it does change the held time.
void Character::HandOnPlayTime() const {
    // The statistics carry whole seconds of a sum, so one hand-over of the held updates' time
    // comes to the same seconds and leftover as the updates one by one.
    if (heldPlayTimeMs_ != 0) {
        playStats_->AddPlayTime(std::exchange(heldPlayTimeMs_, 0));
    }
}

void Character::DumpPlayStats() const {
    // The held time must go in first, or the report would lack the latest updates.
    HandOnPlayTime();
    playStats_->LogReport();
}

// The statistics are up to date at the moment of this call. A reference kept for later does not
// bring in time held since then, so ask again instead of storing it.
PlayStats& Character::GetPlayStats() {
    HandOnPlayTime();
    return *playStats_;
}

// Hooks for kinds of character that switch buffs of their own; a plain character carries none
// beyond those its skill manager already runs.
void Character::ActivateSkillBuffs() {}

void Character::DeactivateSkillBuffs() {}

SkillManager& Character::GetSkillManager() {
    return *skillManager_;
}

Inventory& Character::GetInventory() {
    return *inventory_;
}

int32_t Character::GetSkillIndex(uint32_t skillId) const {
    return skillManager_->GetSkillIndex(skillId);
}

// The index is the skill manager's own, as GetSkillIndex returns it for a skill id. The result is
// the manager's answer to the start.
bool Character::StartSkill(int32_t skillIndex, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
                           const SkillAimData& aim) {
    // The bio update comes before the start, so anything the skill reads from the bio is read
    // after it. Keep this order.
    bio_.Update(this, 0);
    return skillManager_->StartSkill(skillIndex, targetId, targetPosition, seed, aim);
}

bool Character::OnSkillAnimationEvent(int32_t skillIndex, const Md5Digest& event, uint32_t targetId,
                                      const WorldVec3& targetPosition) {
    return skillManager_->OnAnimationEvent(skillIndex, event, targetId, targetPosition);
}

// Takes the same index as StartSkill and goes to the manager's CancelSkillEffects; no state of the
// character itself is changed here.
void Character::EndSkill(int32_t skillIndex) {
    skillManager_->CancelSkillEffects(skillIndex);
}

// An id of 0 stands for a name that wasn't found, as the level methods below rely on.
uint32_t Character::FindSkillId(const std::string& recordName) const {
    return skillManager_->GetSkillIdByName(recordName);
}

int32_t Character::GetMasteryCount() const {
    return skillManager_->CountMasteries();
}

// Returns a list of its own, so the caller may change it without touching the skill manager.
std::vector<int32_t> Character::GetMasteryIndices() const {
    std::vector<int32_t> indices;
    skillManager_->GetLearnedMasteryKinds(indices);
    return indices;
}

int32_t Character::GetMasteriesAllowed() const {
    return static_cast<int32_t>(skillManager_->GetMasteriesAllowed());
}

// Bonus levels go to the manager by name, while the plain levels below need an id and so look the
// name up first.
void Character::AddSkillBonusLevels(const std::string& skillName, int32_t levels) {
    skillManager_->AddBonusLevelsToSkill(skillName, levels);
}

void Character::RemoveSkillBonusLevels(const std::string& skillName, int32_t levels) {
    skillManager_->RemoveBonusLevelsFromSkill(skillName, levels);
}

// A name that resolves to no skill is passed over silently, so nothing tells the caller that no
// level was added.
void Character::AddSkillLevels(const std::string& skillName, int32_t levels) {
    if (const uint32_t id = skillManager_->GetSkillIdByName(skillName); id != 0) {
        skillManager_->AddSkillLevels(id, levels);
    }
}

// Removal is an addition with the sign turned: removing 2 adds -2. A negative count would
// therefore add levels.
void Character::RemoveSkillLevels(const std::string& skillName, int32_t levels) {
    if (const uint32_t id = skillManager_->GetSkillIdByName(skillName); id != 0) {
        skillManager_->AddSkillLevels(id, -levels);
    }
}

// Unpacks the request in the order the manager's call expects. The two modifiers are name and
// level pairs and must stay together.
void Character::AddSkillBuff(const SkillBuffRequest& request) {
    skillManager_->CreateOrRemoveBuff(request.buffName, request.buffLevel, request.modifierName1,
                                      request.modifierLevel1, request.modifierName2, request.modifierLevel2,
                                      request.durationMs, request.casterId);
}

bool Character::HasSkillBuff(const std::string& skillName) const {
    return skillManager_->HasBuff(skillName);
}

// Appends to the caller's list without clearing it, first from the character's own skills, then
// from the buffs on it. An id with no Skill object behind it is skipped, and an own skill that is
// neither running nor a buff is left out. Names aren't checked for duplicates, so an id in both
// lists gives its name twice.
void Character::GetActiveSkillNames(std::vector<std::string>& names) const {
    ObjectManager& objects = ObjectManager::Instance();
    for (const std::vector<uint32_t>* list : {&skillManager_->GetSkillIds(), &skillManager_->GetBuffIds()}) {
        for (uint32_t id : *list) {
            auto* skill = objects.GetObject<Skill>(id);
            if (skill != nullptr && (skill->IsRunning() || skill->IsBuff())) {
                names.push_back(skill->GetObjectNameString());
            }
        }
    }
}

// This is the manager's own list, not a copy: it shows later changes, and a loop that adds or
// removes skills while walking it should work on a copy.
const std::vector<uint32_t>& Character::GetSkillIdList() const {
    return skillManager_->GetSkillIds();
}

// The ids of the buffs on the character, the second list that GetActiveSkillNames walks. It is a
// reference into the manager as well.
const std::vector<uint32_t>& Character::GetAffectingSkillIdList() const {
    return skillManager_->GetBuffIds();
}

// The record name is all that is filled in here, so listeners match on the record, and two
// characters with the same name send events that look alike. SendAnimationCompleted works the same
// way.
void Character::SendMoveCompleted() const {
    GameEvent_MoveCompleted event;
    event.recordName = GetObjectNameString();
    EventManager::Instance()->SendEvent(event, "GameEvent_MoveCompleted");
}

void Character::SendAnimationCompleted() const {
    GameEvent_AnimationCompleted event;
    event.recordName = GetObjectNameString();
    EventManager::Instance()->SendEvent(event, "GameEvent_AnimationCompleted");
}

} // namespace GAME
