// Team access, controller and skill forwards, and the small events a character sends.
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerAI.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Inventory.h"
#include "Game/Skills/SkillManager.h"

namespace GAME {

void Character::SetTeam(const Team& team) {
    if (team.GetMajor() == team_.GetMajor() && team.GetMinor() == team_.GetMinor()) {
        return;
    }
    team_ = team;
    // TODO(wiring): ControllerAI: tell the AI controller (ControllerAI::OnTeamChanged).
}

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

void Character::RecalculateBio() {
    bio_.Initialize(this);
}

void Character::DumpPlayStats() const {
    // TODO(wiring): PlayStats: log every entry at level 0 (PlayStats::Dump).
}

void Character::ActivateSkillBuffs() {
    // TODO(wiring): SkillManager: the skill manager's pet and buff hook.
}

void Character::DeactivateSkillBuffs() {
    // TODO(wiring): SkillManager: the skill manager's pet and buff hook.
}

SkillManager& Character::GetSkillManager() {
    return *skillManager_;
}

Inventory& Character::GetInventory() {
    return *inventory_;
}

int32_t Character::GetSkillIndex(uint32_t skillId) const {
    return skillManager_->GetSkillIndex(skillId);
}

const std::vector<uint32_t>& Character::GetSkillIdList() const {
    return skillManager_->GetSkillIds();
}

const std::vector<uint32_t>& Character::GetAffectingSkillIdList() const {
    return skillManager_->GetBuffIds();
}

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
