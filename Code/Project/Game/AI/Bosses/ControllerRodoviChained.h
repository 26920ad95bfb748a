// The chained Rodovi, a scripted boss scene: the Rodovi stands bound by its chains, breaks them
// when a quest tells it to play an animation, waits, then walks where the quest says and vanishes
// into a portal. The visible events (the break, the portal opening, the entering) come from named
// events of its animations and are handled by the RodoviChained entity; this machine starts the
// animations and tells the quest system when each scripted step is over. It has only its own
// five states, so stuns, panic and death switches are logged and change nothing.
//
// Owned by the ObjectManager; owns its states. Main thread only.
#pragma once

#include "Game/AI/ControllerMonster.h"
#include "Game/AI/States/ControllerMonsterState.h"

namespace GAME {

class ControllerRodoviChained : public ControllerMonster {
    GAME_DECLARE_CLASS(ControllerRodoviChained)

protected:
    void CreateStates() override;
};

class ControllerRodoviChainedStateStartup : public MonsterStateBase {
public:
    explicit ControllerRodoviChainedStateStartup(ControllerRodoviChained& controller);
    void OnEnter() override;
};

class ControllerRodoviChainedStateChained : public MonsterStateBase {
public:
    explicit ControllerRodoviChainedStateChained(ControllerRodoviChained& controller);
    void OnEnter() override;
    void QuestPlayAnimation(int32_t animationIndex, bool loop) override;
};

class ControllerRodoviChainedStateBreakingTheChains : public MonsterStateBase {
public:
    explicit ControllerRodoviChainedStateBreakingTheChains(ControllerRodoviChained& controller);
    void OnEnter() override;
    void OnAnimationEvent(const Md5Digest& event) override;
};

class ControllerRodoviChainedStateWaitToWalk : public MonsterStateBase {
public:
    explicit ControllerRodoviChainedStateWaitToWalk(ControllerRodoviChained& controller);
    void OnEnter() override;
    void QuestMove(uint32_t characterId, const WorldVec3& location) override;
    void QuestWalk(uint32_t characterId, const WorldVec3& location) override;
};

class ControllerRodoviChainedStateWalkToPortal : public MonsterStateBase {
public:
    explicit ControllerRodoviChainedStateWalkToPortal(ControllerRodoviChained& controller);
    void OnEnter() override;
    void OnMoveEnded() override;
};

} // namespace GAME
