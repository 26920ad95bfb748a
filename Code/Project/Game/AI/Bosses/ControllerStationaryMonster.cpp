/*
 * Runs a monster that fights only from where it stands. CreateStates fills the whole state table
 * itself, so a pursuit has just two ways out: Pursue checks the target once on entry and hands it
 * on to "Attack", or it falls back to "Idle". The states that would move the monster share one
 * class that goes to "Idle" as soon as it is entered, so other code can still request them by
 * name.
 */
#include "Game/AI/Bosses/ControllerStationaryMonster.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/Bosses/BossQueries.h"
#include "Game/Characters/Character.h"
#include "Utility/Log.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerStationaryMonster, ControllerMonster);

void ControllerStationaryMonster::CreateStates() {
    AddState("Startup", std::make_unique<ControllerMonsterStateStartup>(*this));
    AddState("Idle", std::make_unique<ControllerStationaryMonsterStateIdle>(*this));
    AddState("Pursue", std::make_unique<ControllerStationaryMonsterStatePursue>(*this));
    AddState("Attack", std::make_unique<ControllerMonsterStateAttack>(*this));
    // SetState ignores a name it can't find and leaves the old state running, so each moving name
    // needs an entry for such a request to end in "Idle".
    for (const char* moving : {"Flee", "Return", "FollowLeader", "DefendLeader", "Move"}) {
        AddState(moving, std::make_unique<ControllerStationaryMonsterStateGoToIdle>(*this));
    }
    AddState("Dying", std::make_unique<ControllerMonsterStateDying>(*this));
    AddState("Dead", std::make_unique<ControllerMonsterStateDead>(*this));
    AddState("Stunned", std::make_unique<ControllerMonsterStateStunned>(*this));
    AddState("Paralyze", std::make_unique<ControllerMonsterStateParalyze>(*this));
    AddState("Confused", std::make_unique<ControllerMonsterStateConfused>(*this));
}

void ControllerStationaryMonsterStateIdle::OnEnter() {
    GetController().RequestIdle();
}

ControllerStationaryMonsterStatePursue::ControllerStationaryMonsterStatePursue(ControllerMonster& controller)
    : MonsterStateBase(controller, MonsterRoute::SeekEnemies) {}

void ControllerStationaryMonsterStatePursue::OnEnter() {
    ControllerMonster& controller = GetController();
    // The target and skill come from the parameters of the switch into this state, which SetState
    // stores before OnEnter runs.
    const uint32_t enemyId = controller.GetTargetId();
    Character* enemy = enemyId == 0 ? nullptr : ObjectManager::Instance().GetObject<Character>(enemyId);
    if (enemy == nullptr) {
        Log(LogLevel::Detail, "%s Error - invalid Object ID.", "Pursue");
        controller.SetState("Idle");
        return;
    }
    const auto skillId = static_cast<uint32_t>(controller.GetSkillId());
    // The state doesn't wait for a target to come into range: one failed test ends the pursuit.
    if (!IsAlive(*enemy) || !CloseEnoughToUseSkill(enemyId, skillId) || !HasClearLineOfAttack(enemyId)) {
        controller.SetState("Idle");
        return;
    }
    AIStateParams params;
    params.targetId = enemyId;
    params.value = static_cast<int32_t>(skillId);
    // The same target id goes on to "Attack", so SetState doesn't release the attacker slot held
    // on that target.
    controller.SetState("Attack", params);
}

ControllerStationaryMonsterStateGoToIdle::ControllerStationaryMonsterStateGoToIdle(ControllerMonster& controller)
    : MonsterStateBase(controller, 0) {}

void ControllerStationaryMonsterStateGoToIdle::OnEnter() {
    GetController().SetState("Idle");
}

} // namespace GAME
