// The trigger actions that change fixed items: doors opened or closed, fixed items locked or
// unlocked, and new entities placed at quest locations. Doors and fixed items are bound as they
// announce their spawn; a proxy of the fixed-item name hands over what it spawned. Main thread.
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Game/Quests/EntityIdAction.h"
#include "Game/Quests/QuestListeners.h"
#include "Game/Quests/TriggerAction.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

/// Opens (state 11) or closes (state 9) the door of "door" once it is known.
class DoorActionBase : public TriggerAction {
public:
    DoorActionBase(uint32_t id, uint32_t doorState);
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool IsReplayedOnLoad() const override { return true; }
    bool IsDeferredDuringConversation() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;
    void OnFixedItemSpawn(const GameEvent_FixedItemSpawn& event);
    bool IsPendingFire() const { return isPendingFire_; }
    uint32_t GetDoorId() const { return doorId_; }

protected:
    /// Whether a replay after loading may change the door again.
    virtual bool MayReplay() const { return canReFire_; }
    virtual const char* DescriptionVerb() const = 0;
    bool CanReFire() const { return canReFire_; }

private:
    void Apply();

    uint32_t doorState_;
    bool isPendingFire_ = false;
    bool canReFire_ = true;
    bool isReplay_ = false;
    std::string door_;
    uint32_t doorId_ = 0;
};

class Action_OpenDoor : public DoorActionBase {
public:
    explicit Action_OpenDoor(uint32_t id);
    const char* GetTypeName() const override { return "Action_OpenDoor"; }

protected:
    /// A replay reopens the door only where the game rules run.
    bool MayReplay() const override;
    const char* DescriptionVerb() const override { return "Open door "; }

private:
    FixedItemSpawnHandler<Action_OpenDoor> spawnHandler_;
};

class Action_CloseDoor : public DoorActionBase {
public:
    explicit Action_CloseDoor(uint32_t id);
    const char* GetTypeName() const override { return "Action_CloseDoor"; }

protected:
    const char* DescriptionVerb() const override { return "Close door "; }

private:
    FixedItemSpawnHandler<Action_CloseDoor> spawnHandler_;
};

/// Locks or unlocks every fixed item of "fixedItem" (and those a proxy of that name spawned).
class FixedItemLockActionBase : public TriggerAction, public GenericEntityInitialUpdateListener {
public:
    FixedItemLockActionBase(uint32_t id, bool locked);
    void Execute(uint32_t target, bool isReplay) override;
    bool IsDeferredDuringConversation() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;
    void OnFixedItemSpawn(const GameEvent_FixedItemSpawn& event);
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    void OnProxySpawn(const QuestNetMsg_ProxySpawn& message) override;
    bool IsPendingFire() const { return isPendingFire_; }
    const std::vector<uint32_t>& GetFixedItemIds() const { return fixedItemIds_; }

protected:
    /// The unlock action also reads "canReFire".
    virtual void StreamExtraDefinition(IOStream&) {}
    virtual bool MayReplay() const { return true; }
    const std::string& GetFixedItemName() const { return fixedItem_; }

private:
    void Apply();

    bool locked_;
    bool isPendingFire_ = false;
    std::string fixedItem_;
    std::vector<uint32_t> fixedItemIds_;
};

class Action_LockFixedItem : public FixedItemLockActionBase {
public:
    explicit Action_LockFixedItem(uint32_t id);
    const char* GetTypeName() const override { return "Action_LockFixedItem"; }
    const std::string& BuildDescription() override;

private:
    FixedItemSpawnHandler<Action_LockFixedItem> spawnHandler_;
};

class Action_UnlockFixedItem : public FixedItemLockActionBase {
public:
    explicit Action_UnlockFixedItem(uint32_t id);
    const char* GetTypeName() const override { return "Action_UnlockFixedItem"; }
    const std::string& BuildDescription() override;
    bool IsReplayedOnLoad() const override { return true; }

protected:
    void StreamExtraDefinition(IOStream& stream) override;
    bool MayReplay() const override { return canReFire_; }

private:
    bool canReFire_ = true;
    FixedItemSpawnHandler<Action_UnlockFixedItem> spawnHandler_;
};

/// Puts a new entity of "entity" at the quest location "location" where the game rules run.
class Action_SpawnEntityAtLocation : public EntityIdAction {
public:
    using EntityIdAction::EntityIdAction;
    const char* GetTypeName() const override { return "Action_SpawnEntityAtLocation"; }
    const std::string& BuildDescription() override;
    bool IsDeferredDuringConversation() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;

private:
    void Apply() override;

    std::string entity_;
};

} // namespace GAME
