// The trigger actions that give orders to creatures. Each binds the characters of its record as
// they make their initial update (or all that a proxy of that record spawned) and stays pending
// until one of them has taken the order. Main thread.
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Game/Quests/CreatureListAction.h"
#include "Game/Quests/QuestListeners.h"
#include "Game/Quests/TriggerAction.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

/// Makes the characters of "npc" (the local player for an empty name) invincible or not again.
class Action_SetCharacterInvincible : public CreatureListAction {
public:
    explicit Action_SetCharacterInvincible(uint32_t id) : CreatureListAction(id) {}
    const char* GetTypeName() const override { return "Action_SetCharacterInvincible"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool IsReplayedOnLoad() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;

private:
    void Apply() override;

    bool invincible_ = true;
    bool canReFire_ = true;
};

/// Sends the creatures of "creature" (the local player for an empty name) to the entity of
/// "location" (the local player for an empty name).
class Action_TaskCreatureToLocation : public TriggerAction,
                                      public CreatureInitialUpdateListener,
                                      public GenericEntityInitialUpdateListener {
public:
    explicit Action_TaskCreatureToLocation(uint32_t id) : TriggerAction(id) {}
    const char* GetTypeName() const override { return "Action_TaskCreatureToLocation"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool IsReplayedOnLoad() const override { return true; }
    bool IsDeferredDuringConversation() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;
    void StreamKindState(IOStream& stream) override;
    void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    void OnProxySpawn(const QuestNetMsg_ProxySpawn& message) override;
    bool IsPendingFire() const { return isPendingFire_; }
    const std::vector<uint32_t>& GetCreatureIds() const { return creatureIds_; }

private:
    void Apply();
    void SetPendingFire(bool pending);

    bool isPendingFire_ = false;
    bool canReFire_ = true;
    std::string creature_;
    std::string location_;
    uint32_t locationId_ = 0;
    bool fight_ = false;
    std::vector<uint32_t> creatureIds_;
};

/// Has the characters of "npc" play an animation; a one-off animation also satisfies the
/// animation-completed conditions of that record after a while, should the end never be reported.
class Action_NpcPlayAnimation : public CreatureListAction {
public:
    static constexpr float kCompletionFallbackSeconds = 15.0f;

    explicit Action_NpcPlayAnimation(uint32_t id) : CreatureListAction(id) {}
    const char* GetTypeName() const override { return "Action_NpcPlayAnimation"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool IsDeferredDuringConversation() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;
    const std::string& GetNpcRecord() const { return GetCharacterRecord(); }
    /// The name of an animation type, empty for a value outside the table.
    static const char* AnimationTypeName(int32_t animation);

private:
    void Apply() override;

    int32_t animation_ = 0;
    bool allowInterruptions_ = false;
    bool looping_ = false;
};

/// Has every character of "source" use the skill on every character of "target"; an empty name
/// stands for the local player.
class Action_FireSkill : public TriggerAction,
                         public CreatureInitialUpdateListener,
                         public GenericEntityInitialUpdateListener {
public:
    explicit Action_FireSkill(uint32_t id) : TriggerAction(id) {}
    const char* GetTypeName() const override { return "Action_FireSkill"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool IsDeferredDuringConversation() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;
    void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    void OnProxySpawn(const QuestNetMsg_ProxySpawn& message) override;
    bool IsPendingFire() const { return isPendingFire_; }
    const std::vector<uint32_t>& GetSourceIds() const { return sourceIds_; }
    const std::vector<uint32_t>& GetTargetIds() const { return targetIds_; }

private:
    void Apply();

    std::string skill_;
    std::string source_;
    std::string target_;
    bool allowInterruptions_ = false;
    bool isPendingFire_ = false;
    std::vector<uint32_t> sourceIds_;
    std::vector<uint32_t> targetIds_;
};

/// Starts the death of the creatures of "creatureRecord", those there and the first to come.
class Action_KillCreature : public TriggerAction, public GenericEntityInitialUpdateListener {
public:
    explicit Action_KillCreature(uint32_t id);
    const char* GetTypeName() const override { return "Action_KillCreature"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    void StreamKindDefinition(IOStream& stream) override;
    void OnCreatureSpawn(const GameEvent_CreatureSpawn& event);
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    void OnProxySpawn(const QuestNetMsg_ProxySpawn& message) override;
    bool IsPendingFire() const { return isPendingFire_; }

private:
    void Apply();

    std::string creatureRecord_;
    bool canReFire_ = true;
    bool isPendingFire_ = false;
    std::vector<uint32_t> creatureIds_;
    CreatureSpawnHandler<Action_KillCreature> spawnHandler_;
};

} // namespace GAME
