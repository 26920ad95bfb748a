// The trigger actions that hand items out through creatures: a non-player character keeps an item
// for the player's next visit, a monster carries it as its treasure, a character drops one on the
// spot, a chest adds it to its loot. The creature kinds bind the characters of their "npc" record
// as they make their initial update (or all that a proxy of that record spawned), the chest kind
// the fixed item of its "chest" record as it spawns; all stay pending until served. Main thread.
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Game/Quests/CreatureListAction.h"
#include "Game/Quests/QuestListeners.h"
#include "Game/Quests/TriggerAction.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

/// What the two kinds share: the "npc" record, one item record per difficulty, the bound ids and
/// the saved pending flag.
class CreatureItemActionBase : public CreatureListAction {
public:
    explicit CreatureItemActionBase(uint32_t id) : CreatureListAction(id) {}
    void Execute(uint32_t target, bool isReplay) override;
    bool IsDeferredDuringConversation() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;

protected:
    /// Serves the bound characters.
    void Apply() override { Retry(); }
    virtual void Retry() = 0;
    /// The item record of the current difficulty.
    const std::string& CurrentItem() const;
    /// The three item names for the description.
    std::string ItemsText() const;
    const std::string& GetNpcRecord() const { return GetCharacterRecord(); }

private:
    std::array<std::string, 3> items_;
};

/// An NPC hands the item over at the local player's next visit; a monster carries it as its
/// treasure proxy and leaves it where it dies.
class Action_DispenseItemFromNpc : public CreatureItemActionBase {
public:
    using CreatureItemActionBase::CreatureItemActionBase;
    const char* GetTypeName() const override { return "Action_DispenseItemFromNpc"; }
    const std::string& BuildDescription() override;
    /// The arming is not saved with the world, so it is redone after a load.
    bool IsReplayedOnLoad() const override { return true; }

protected:
    void Retry() override { TryDispense(); }

private:
    void TryDispense();
};

/// Every bound character drops one item of the record, each rolled on its own.
class Action_DropItemFromNpc : public CreatureItemActionBase {
public:
    using CreatureItemActionBase::CreatureItemActionBase;
    const char* GetTypeName() const override { return "Action_DropItemFromNpc"; }
    const std::string& BuildDescription() override;

protected:
    void Retry() override { TryDrop(); }

private:
    void TryDrop();
};

/// The chest of "chest" drops the item once for each member of the opener's party when its loot is
/// made on opening.
class Action_DispenseItemFromChest : public TriggerAction {
public:
    explicit Action_DispenseItemFromChest(uint32_t id);
    const char* GetTypeName() const override { return "Action_DispenseItemFromChest"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool IsDeferredDuringConversation() const override { return true; }
    /// The chest's extra item is not saved with the world, so it is given again after a load.
    bool IsReplayedOnLoad() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;
    void StreamKindState(IOStream& stream) override;
    void OnFixedItemSpawn(const GameEvent_FixedItemSpawn& event);
    bool IsPendingFire() const { return isPendingFire_; }
    uint32_t GetChestId() const { return chestId_; }

private:
    void TryDispense();
    void SetPendingFire(bool pending);

    bool isPendingFire_ = false;
    std::string chest_;
    std::array<std::string, 3> items_;
    uint32_t chestId_ = 0;
    FixedItemSpawnHandler<Action_DispenseItemFromChest> spawnHandler_;
};

} // namespace GAME
