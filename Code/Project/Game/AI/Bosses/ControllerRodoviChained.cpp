/*
 * Runs a one-way script: Startup passes straight to Chained, a quest animation request starts
 * BreakingTheChains, its "End" leads to WaitToWalk, and a quest move or walk order leads to
 * WalkToPortal. The quest side drives both waits, and the machine reports back once after the
 * break and once when the walk ends. WalkToPortal sets no further state.
 */
#include "Game/AI/Bosses/ControllerRodoviChained.h"

#include "Engine/Animation/AnimationSet.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/Commands/ConfigCommands.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerRodoviChained, ControllerMonster);

void ControllerRodoviChained::CreateStates() {
    // The base CreateStates is not called; calling it would bring in the ordinary monster states.
    AddState("Startup", std::make_unique<ControllerRodoviChainedStateStartup>(*this));
    AddState("Chained", std::make_unique<ControllerRodoviChainedStateChained>(*this));
    AddState("BreakingTheChains", std::make_unique<ControllerRodoviChainedStateBreakingTheChains>(*this));
    AddState("WaitToWalk", std::make_unique<ControllerRodoviChainedStateWaitToWalk>(*this));
    AddState("WalkToPortal", std::make_unique<ControllerRodoviChainedStateWalkToPortal>(*this));
}

ControllerRodoviChainedStateStartup::ControllerRodoviChainedStateStartup(ControllerRodoviChained& controller)
    : MonsterStateBase(controller, 0) {}

void ControllerRodoviChainedStateStartup::OnEnter() {
    GetController().SetState("Chained");
    // None of the five states withdraws this, so breaking the chains does not make the Rodovi
    // vulnerable.
    GetController().SubmitSetInvincible(true);
}

ControllerRodoviChainedStateChained::ControllerRodoviChainedStateChained(ControllerRodoviChained& controller)
    : MonsterStateBase(controller, 0) {}

void ControllerRodoviChainedStateChained::OnEnter() {
    GetController().RequestIdle();
}

void ControllerRodoviChainedStateChained::QuestPlayAnimation(int32_t /*animationIndex*/, bool /*loop*/) {
    // Both arguments are ignored: any animation request starts the break, and the next state picks
    // what is played.
    GetController().SetState("BreakingTheChains");
}

ControllerRodoviChainedStateBreakingTheChains::ControllerRodoviChainedStateBreakingTheChains(
    ControllerRodoviChained& controller)
    : MonsterStateBase(controller, 0) {}

void ControllerRodoviChainedStateBreakingTheChains::OnEnter() {
    GetController().RequestPlayAnimation(static_cast<int32_t>(AnimationKind::Chat), Md5Digest{}, false, false, 1.0f);
}

void ControllerRodoviChainedStateBreakingTheChains::OnAnimationEvent(const Md5Digest& event) {
    static const Md5Digest kEnd = HashName("End");
    if (event != kEnd) {
        return;
    }
    // The state changes before the quest is told, so a move order sent in reply finds WaitToWalk,
    // which handles it. BreakingTheChains has no handler for one.
    GetController().SetState("WaitToWalk");
    if (Character* rodovi = GetCharacter()) {
        rodovi->SubmitConfigCommand(std::make_unique<QuestAnimationCompletedConfigCmd>(rodovi->GetObjectId()));
    }
}

ControllerRodoviChainedStateWaitToWalk::ControllerRodoviChainedStateWaitToWalk(ControllerRodoviChained& controller)
    : MonsterStateBase(controller, 0) {}

void ControllerRodoviChainedStateWaitToWalk::OnEnter() {
    GetController().RequestLongIdle();
}

void ControllerRodoviChainedStateWaitToWalk::QuestMove(uint32_t /*characterId*/, const WorldVec3& location) {
    AIStateParams params;
    // WalkToPortal reads this back through GetStateLocation when it is entered.
    params.location = location;
    GetController().SetState("WalkToPortal", params);
}

void ControllerRodoviChainedStateWaitToWalk::QuestWalk(uint32_t characterId, const WorldVec3& location) {
    // Move and walk orders have the same effect, since WalkToPortal requests a walk for both.
    QuestMove(characterId, location);
}

ControllerRodoviChainedStateWalkToPortal::ControllerRodoviChainedStateWalkToPortal(ControllerRodoviChained& controller)
    : MonsterStateBase(controller, 0) {}

void ControllerRodoviChainedStateWalkToPortal::OnEnter() {
    GetController().RequestWalk(GetController().GetStateLocation(), 0);
}

void ControllerRodoviChainedStateWalkToPortal::OnMoveEnded() {
    if (Character* rodovi = GetCharacter()) {
        rodovi->SubmitConfigCommand(std::make_unique<QuestMoveCompletedConfigCmd>(rodovi->GetObjectId()));
    }
}

} // namespace GAME
