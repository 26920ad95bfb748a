/*
 * Drives a boss fight in stages, where the progress is kept as flags on the Megalesios character
 * and not in the states. Startup waits for a quest command, LaunchBursts makes one attack and
 * moves on at its "End" animation event, and AttackConduit attacks until the conduit is dead or
 * gone, then goes to "Idle". Because the flags outlive a state, entering Startup or AttackConduit
 * again picks up the fight where it stands. The conduit gets a controller with a small state table
 * of its own.
 */
#include "Game/AI/Bosses/ControllerMegalesios.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/Bosses/BossQueries.h"
#include "Game/AI/States/ControllerMonsterStates.h"
#include "Game/Characters/BossMonsters.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/Skill.h"
#include "Utility/Log.h"
#include "Utility/Random/CRandom.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerMegalesios, ControllerMonster);
GAME_REGISTER_CLASS(ControllerMegalesiosConduit, ControllerMonster);

namespace {

// Divisor that scales a CRand value to a fraction; as a power of two it is exact in a float.
constexpr float kTwoToThe31 = 2147483648.0f;
/// The conduit is looked for this much beyond the boss's view.
constexpr float kConduitReachBeyondView = 2.0f;

const Md5Digest& EndEvent() {
    static const Md5Digest kEnd = HashName("End");
    return kEnd;
}

// Null when there is no character or it is not a Megalesios, so callers test the result before
// using it.
Megalesios* BossOf(const ControllerAIState& state) {
    return dynamic_cast<Megalesios*>(state.GetCharacter());
}

} // namespace

void ControllerMegalesios::CreateStates() {
    // The base states are needed as well: the boss ends in "Idle", which is not among the three
    // added below.
    ControllerMonster::CreateStates();
    AddState("Startup", std::make_unique<ControllerMegalesiosStateStartup>(*this));
    AddState("LaunchBursts", std::make_unique<ControllerMegalesiosStateLaunchBursts>(*this));
    AddState("AttackConduit", std::make_unique<ControllerMegalesiosStateAttackConduit>(*this));
}

void ControllerMegalesiosConduit::CreateStates() {
    AddState("Startup", std::make_unique<ControllerMonsterStateStartup>(*this));
    AddState("Idle", std::make_unique<ControllerMonsterStateIdle>(*this));
    AddState("Dying", std::make_unique<ControllerMonsterStateDying>(*this));
    AddState("Dead", std::make_unique<ControllerMonsterStateDead>(*this));
}

// ---- Startup ----

ControllerMegalesiosStateStartup::ControllerMegalesiosStateStartup(ControllerMegalesios& controller)
    : MonsterStateBase(controller, 0) {}

void ControllerMegalesiosStateStartup::OnEnter() {
    const Megalesios* boss = BossOf(*this);
    // A fight already under way skips the wait for the quest command.
    if (boss != nullptr && boss->IsFightStarted()) {
        GetController().SetState("AttackConduit");
        return;
    }
    GetController().RequestIdle();
    GetController().SubmitSetInvincible(true);
}

// Both arguments are ignored: the command is only the signal to start, and the skill is the boss's
// own. Special attacks count from 0, so index 4 is the fifth.
void ControllerMegalesiosStateStartup::QuestUseSkill(uint32_t /*skillId*/, uint32_t /*targetId*/) {
    if (Megalesios* boss = BossOf(*this)) {
        boss->SetFightStarted();
    }
    AIStateParams params;
    params.value = static_cast<int32_t>(GetController().GetSpecialAttack(4).skillId);
    GetController().SetState("LaunchBursts", params);
}

// ---- LaunchBursts ----

ControllerMegalesiosStateLaunchBursts::ControllerMegalesiosStateLaunchBursts(ControllerMegalesios& controller)
    : MonsterStateBase(controller, 0) {}

void ControllerMegalesiosStateLaunchBursts::OnEnter() {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    if (self == nullptr) {
        return;
    }
    const auto skillId = static_cast<uint32_t>(controller.GetSkillId());
    const Skill* skill = skillId == 0 ? nullptr : ObjectManager::Instance().GetObject<Skill>(skillId);
    // Only a skill object that exists and reports a failure stops the attack; an id of 0 or one
    // that finds no object passes this test.
    if (skill != nullptr && skill->GetUseFailure() != SkillUseFailure::Usable) {
        Log(LogLevel::Detail, "Skill is not ready in ControllerMegalesiosState LaunchBursts - %s",
            self->GetObjectNameString());
        return;
    }
    const int32_t index = self->GetSkillIndex(skillId);
    const uint32_t targetId = controller.GetTargetId();
    if (Character* target = targetId == 0 ? nullptr : ObjectManager::Instance().GetObject<Character>(targetId)) {
        controller.RequestAttack(targetId, target->GetPosition(), index, CRand());
    } else {
        // With no target to be found, the boss names itself as target and aims at its own
        // position.
        controller.RequestAttack(self->GetObjectId(), self->GetPosition(), index, CRand());
    }
    OnSkillUsed(skillId);
}

void ControllerMegalesiosStateLaunchBursts::OnAnimationEvent(const Md5Digest& event) {
    if (event == EndEvent()) {
        GetController().SetState("AttackConduit");
    }
}

// ---- AttackConduit ----

ControllerMegalesiosStateAttackConduit::ControllerMegalesiosStateAttackConduit(ControllerMegalesios& controller)
    : MonsterStateBase(controller, MonsterRoute::Quest) {}

void ControllerMegalesiosStateAttackConduit::OnEnter() {
    const Megalesios* boss = BossOf(*this);
    // Covers a return to this state after the conduit fell: the flag set in Update sends the boss
    // on to "Idle" without a new search.
    if (boss != nullptr && boss->IsConduitDestroyed()) {
        GetController().SetState("Idle");
        return;
    }
    // The conduit found before is kept, so a boss that comes back after a stun goes on with it.
    attackTimer_ = 0;
}

void ControllerMegalesiosStateAttackConduit::OnExit() {
    // Lifts the invincibility that Startup requested. LaunchBursts does not touch it, so it holds
    // until the boss leaves this state.
    GetController().SubmitSetInvincible(false);
}

void ControllerMegalesiosStateAttackConduit::Update(int elapsedMs) {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    if (self == nullptr) {
        return;
    }
    // The search repeats on each Update until a conduit turns up. The Update that finds one only
    // stores its id, and the attacks begin on a later one.
    if (conduitId_ == 0) {
        const auto conduits = FindEntitiesNear<MegalesiosConduit>(self->GetPosition(), controller.GetViewDistance() +
                                                                                           kConduitReachBeyondView);
        if (!conduits.empty()) {
            conduitId_ = conduits.front()->GetObjectId();
        }
        return;
    }
    auto* conduit = ObjectManager::Instance().GetObject<Monster>(conduitId_);
    // The conduit is looked up again by id each time, not held by pointer, so a removed object
    // shows up as null and counts as destroyed, just like a dead one.
    if (conduit == nullptr || !IsAlive(*conduit)) {
        Megalesios* boss = BossOf(*this);
        controller.SetState("Idle");
        if (boss != nullptr) {
            boss->SetConduitDestroyed();
        }
        return;
    }
    // OnEnter sets the timer to 0, so the first Update with a known conduit and some elapsed time
    // attacks at once. A timer of exactly 0 still waits.
    attackTimer_ -= elapsedMs;
    if (attackTimer_ >= 0) {
        return;
    }
    // Picks the next delay in milliseconds, from 1000 up. A CRand value of 1073741824, half of the
    // divisor, gives 1000 + 2000 = 3000. The product is taken in float, so it cannot overflow an
    // integer.
    attackTimer_ = static_cast<int32_t>(1000.0f + static_cast<float>(CRand()) * 4000.0f / kTwoToThe31);
    const uint32_t skillId = controller.GetSpecialAttack(0).skillId;
    controller.RequestAttack(conduitId_, conduit->GetCoords().GetOrigin(), self->GetSkillIndex(skillId), CRand());
    OnSkillUsed(skillId);
}

} // namespace GAME
