// The states of ControllerNpc2 and of the herd controllers. The townsfolk states share the
// quest handlers of their base, which move the character into the quest states; everything a
// state does not name keeps the AI state defaults. Owned by their controller's state table.
// Main thread only.
#pragma once

#include "Game/AI/ControllerAIState.h"

#include <cstdint>

namespace GAME {

class Character;
class ControllerNpc2;
class ControllerNpcHerdAnimal;
class ControllerNpcHerder;
class Npc;

class ControllerNpcStateBase : public ControllerAIStateT<ControllerNpc2, Npc> {
public:
    using ControllerAIStateT::ControllerAIStateT;

protected:
    void HandleQuestMove(uint32_t characterId, const WorldVec3& location);
    void HandleQuestWalk(uint32_t characterId, const WorldVec3& location);
    void HandleQuestPlayAnimation(int32_t animationIndex, bool loop);
    /// The first character talking to this one, 0 for none.
    uint32_t GetConversationPartner() const;
    /// Sets "Chat" with the partner and answers true when someone talks to the character.
    bool ChatWhenTalkedTo();
};

/// The quest commands all reach their handlers.
class ControllerNpcStateQuestAware : public ControllerNpcStateBase {
public:
    using ControllerNpcStateBase::ControllerNpcStateBase;
    void QuestMove(uint32_t characterId, const WorldVec3& location) override { HandleQuestMove(characterId, location); }
    void QuestWalk(uint32_t characterId, const WorldVec3& location) override { HandleQuestWalk(characterId, location); }
    void QuestPlayAnimation(int32_t animationIndex, bool loop) override {
        HandleQuestPlayAnimation(animationIndex, loop);
    }
};

class ControllerNpcStateIdle : public ControllerNpcStateQuestAware {
public:
    using ControllerNpcStateQuestAware::ControllerNpcStateQuestAware;
    void OnEnter() override;
    void Update(int elapsedMs) override;
    void CollectDebugInfo() override;

protected:
    int32_t waitTimeMs_ = 0;
};

class ControllerNpcStateLongIdle : public ControllerNpcStateIdle {
public:
    using ControllerNpcStateIdle::ControllerNpcStateIdle;
    void OnEnter() override;
    void Update(int elapsedMs) override;
};

class ControllerNpcStateWander : public ControllerNpcStateQuestAware {
public:
    using ControllerNpcStateQuestAware::ControllerNpcStateQuestAware;
    void OnEnter() override;
    void Update(int elapsedMs) override;
    void OnMoveEnded() override;
    void OnSurroundSlotReassigned() override;

private:
    /// Walks to a random spot of the current wander point, or the next that exists.
    bool WalkToWanderPoint();
    /// Picks the first attractor round the spawn place and walks to a gathering place by it.
    void LookForAttraction();
    int32_t attractionScanCountdownMs_ = 0;
    uint32_t attractionId_ = 0;
};

class ControllerNpcStateChat : public ControllerNpcStateQuestAware {
public:
    using ControllerNpcStateQuestAware::ControllerNpcStateQuestAware;
    void OnEnter() override;
    void Update(int elapsedMs) override;
};

class ControllerNpcStateWatchAttraction : public ControllerNpcStateQuestAware {
public:
    using ControllerNpcStateQuestAware::ControllerNpcStateQuestAware;
    void OnEnter() override;
    void OnExit() override;
    void Update(int elapsedMs) override;
    void OnSurroundSlotReassigned() override;

private:
    int32_t watchTimeMs_ = 0;
};

class ControllerNpcStateQuestMove : public ControllerNpcStateBase {
public:
    using ControllerNpcStateBase::ControllerNpcStateBase;
    void OnEnter() override;
    void OnExit() override;
    void OnMoveEnded() override;
    void QuestWalk(uint32_t characterId, const WorldVec3& location) override { HandleQuestWalk(characterId, location); }
    void QuestPlayAnimation(int32_t animationIndex, bool loop) override {
        HandleQuestPlayAnimation(animationIndex, loop);
    }

protected:
    /// Starts the move or walk to the quest destination; false when it is out of reach.
    virtual bool StartMove();
};

class ControllerNpcStateQuestWalk : public ControllerNpcStateQuestMove {
public:
    using ControllerNpcStateQuestMove::ControllerNpcStateQuestMove;
    void QuestMove(uint32_t characterId, const WorldVec3& location) override { HandleQuestMove(characterId, location); }
    void QuestWalk(uint32_t characterId, const WorldVec3& location) override {}

protected:
    bool StartMove() override;
};

class ControllerNpcStateQuestPlayAnimation : public ControllerNpcStateBase {
public:
    using ControllerNpcStateBase::ControllerNpcStateBase;
    void OnEnter() override;
    void OnExit() override;
    void Update(int elapsedMs) override;
    void OnAnimationEvent(const Md5Digest& event) override;
    void QuestMove(uint32_t characterId, const WorldVec3& location) override { HandleQuestMove(characterId, location); }
    void QuestWalk(uint32_t characterId, const WorldVec3& location) override { HandleQuestWalk(characterId, location); }
};

/// A herd animal's only state: the automatic idle runs.
class ControllerNpcAnimalStateFollowHerd : public ControllerAIStateT<ControllerNpcHerdAnimal, Character> {
public:
    using ControllerAIStateT::ControllerAIStateT;
};

/// Temporary: an idle until the animation ends.
class ControllerNpcAnimalStateWiggle : public ControllerAIStateT<ControllerNpcHerdAnimal, Npc> {
public:
    using ControllerAIStateT::ControllerAIStateT;
    void OnEnter() override;
    void OnAnimationEvent(const Md5Digest& event) override;
};

/// A herder's only state.
class ControllerNpcStateDirectHerd : public ControllerAIStateT<ControllerNpcHerder, Character> {
public:
    using ControllerAIStateT::ControllerAIStateT;
};

} // namespace GAME
