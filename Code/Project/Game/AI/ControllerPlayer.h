// The controller of a player's hero. It turns the taps, drags and hot-slot presses the in-game
// interface hands it (each with a world position and a target id) into named states of its state
// machine, and those states into character actions: moves, pick-ups, talks, uses and attacks. It
// keeps the ids of the enemy and of the other object under the finger, the remembered target of a
// held command, the HUD's message queue and the respawn countdown, owns the player's inventory
// controller, and gives and takes the player's trigger tokens.
//
// Made from "Records/Controllers/Player/PlayerController.dbr" when a Player is put under local
// control and owned by the ObjectManager; every object it names is held by id and looked up on
// each use. Main thread only.
#pragma once

#include "Game/AI/ControllerAI.h"
#include "Game/Items/PlayerInventoryCtrl.h"

#include <cstdint>
#include <deque>
#include <string>

namespace GAME {

class ControllerPlayerState;
class HotSlotOption;
class Player;
class PlayerHotSlotCtrl;

class ControllerPlayer : public ControllerAI {
    GAME_DECLARE_CLASS(ControllerPlayer)

public:
    /// One HUD message: a text and a number shown with it.
    struct Message {
        std::string text;
        int32_t value = 0;
    };

    ControllerPlayer();
    ~ControllerPlayer() override;

    /// The AI controller's load, then "controllerDeathDelay" in seconds.
    void Load(const LoadTable& record) override;
    /// Tells the equipment and inventory controllers which Player they serve.
    void OnParentSet() override;
    /// The AI step, then the inventory controller's (potion cool-downs).
    void Update(int elapsedMs) override;
    /// Life state Respawning and the state "Respawning"; nothing without the player.
    void Respawn() override;
    /// Run now while the character runs nothing, else the action filter table's cell.
    ActionFilter FilterAction(int32_t actionType) override;
    bool UpdatesWhileDead() const override { return true; }
    /// The respawn step: starts the local respawn and respawns once it is ready.
    void UpdateWhileDead(int elapsedMs) override;
    void OnStunEffectBegin() override;
    void OnStunEffectEnd() override;
    void OnImmobilizeBegin() override;
    void OnImmobilizeEnd() override;
    void OnTrapBegin() override;
    void OnTrapEnd() override;
    /// Tells the current state, then sets "Dying" in any case.
    void OnDying() override;
    /// Tells the current state, then closes the local player's portal.
    void OnDead() override;

    /// Item, pet and relic uses, handed to the current state; false when it refuses them.
    virtual bool UseItem(uint32_t itemId, bool consume);
    virtual bool ReleasePet(uint32_t petId);
    virtual bool UseRelic(uint32_t relicId, uint32_t targetItemId);

    /// The controlled Player; null when the parent is missing or not a Player.
    Player* GetPlayer() const;

    // ---- Commands from the in-game interface; true when the command was taken ----

    bool HandleTap(bool primary, bool force, bool hold, WorldVec3& position, uint32_t& targetId);
    bool HandleDrag(bool primary, bool force, bool hold, WorldVec3& position, uint32_t& targetId);
    /// Offers only the pending hot-slot skill to the current state; always false.
    bool HandlePendingSkill(bool force, bool hold, WorldVec3& position, uint32_t& targetId);
    /// Hands a skill command straight to the current state.
    bool UseSkill(bool force, uint32_t skillId, WorldVec3& position, uint32_t& targetId, bool continuous);

    void SetEnemyTarget(uint32_t id) { enemyTargetId_ = id; }
    uint32_t GetEnemyTarget() const { return enemyTargetId_; }
    void SetPickedObject(uint32_t id) { pickedObjectId_ = id; }
    uint32_t GetPickedObject() const { return pickedObjectId_; }
    /// The hot-slot option of the primary or secondary action; a pending one-shot option is
    /// taken (and stops being pending) instead. Null without the player.
    HotSlotOption* GetPrimaryHotSlotOption();
    HotSlotOption* GetSecondaryHotSlotOption();
    /// The player's hot-slot bar, or null without the player.
    PlayerHotSlotCtrl* GetHotSlotCtrl() const;
    bool IsHoldingCommand() const { return holdCommand_; }
    void SetCommandTarget(uint32_t id, const WorldVec3& position);
    uint32_t GetCommandTargetId() const { return commandTargetId_; }
    const WorldVec3& GetCommandTargetPosition() const { return commandTargetPosition_; }
    void SetSkillAimPoint(const WorldVec3& position) { skillAimPoint_ = position; }
    const WorldVec3& GetSkillAimPoint() const { return skillAimPoint_; }
    /// "Idle" with empty parameters, and the targets and aim point forgotten.
    void ResetToIdle();

    // ---- Items and tokens ----

    /// Equips the item in a free slot that takes it, else puts it in a sack; false when neither.
    bool TakeItem(uint32_t itemId);
    PlayerInventoryCtrl& GetInventoryCtrl() { return inventory_; }
    const PlayerInventoryCtrl& GetInventoryCtrl() const { return inventory_; }
    void AddTriggerToken(const std::string& token);
    void RemoveTriggerToken(const std::string& token);

    // ---- HUD messages ----

    void PushMessage(std::string text, int32_t value);
    /// Empty when the queue is empty.
    const std::string& GetFrontMessageText() const;
    /// 0 when the queue is empty.
    int32_t GetFrontMessageValue() const;
    void PopMessage();

    int32_t GetDeathDelay() const { return deathDelayMs_; }
    uint32_t GetRespawnActivityId() const { return respawnActivityId_; }

protected:
    /// The 21 player states: "Startup" ... "Respawning", with "Dead" a second Dying state.
    void CreateStates() override;
    /// "Startup" for a living player, else "Dead".
    void SetInitialState() override;

private:
    PlayerInventoryCtrl inventory_;
    /// The common first steps of the three Handle operations; false when the command ends there.
    bool BeginCommand(bool hold, WorldVec3& position, uint32_t& targetId);
    /// The current state as a player state; null before the machine has started.
    ControllerPlayerState* GetCurrentPlayerState() const;

    std::deque<Message> messages_;
    int32_t deathDelayMs_ = 0;
    int32_t respawnCountdownMs_ = 0;
    bool holdCommand_ = false;
    uint32_t commandTargetId_ = 0;
    WorldVec3 commandTargetPosition_;
    uint32_t enemyTargetId_ = 0;
    uint32_t pickedObjectId_ = 0;
    uint32_t respawnActivityId_ = 0;
    WorldVec3 skillAimPoint_;
};

} // namespace GAME
