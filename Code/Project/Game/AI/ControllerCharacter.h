// The character controller with equipment: it keeps the character's EquipmentCtrl and refreshes
// it every 250 ms, warps the character to a new frame, gives it items made from a record, and
// turns the one-line requests of the equipment, inventory, trade and statistics code (attach,
// detach, pick up, drop and remove items, raise or lower a base attribute) into configuration
// commands that the character submits (sent in a network game, run at once otherwise).
//
// Owned by the ObjectManager; owns its EquipmentCtrl. Main thread only.
#pragma once

#include "Game/AI/ControllerBaseCharacter.h"
#include "Game/Items/EquipmentCtrl.h"

#include <cstdint>
#include <string_view>

namespace GAME {

class ControllerCharacter : public ControllerBaseCharacter {
    GAME_DECLARE_CLASS(ControllerCharacter)

public:
    static constexpr int32_t kEquipmentRefreshPeriodMs = 250;
    /// How far from the character a dropped item lands.
    static constexpr float kDropDistance = 1.25f;

    ControllerCharacter();
    ~ControllerCharacter() override;

    void Initialize() override;
    /// The base step, then the equipment refresh whenever its countdown is no longer above 0.
    void Update(int elapsedMs) override;
    /// Submits a CharPickUpConfigCmd for the item.
    void PickUpItem(uint32_t itemId) override;
    /// Sends the new frame to the other machines of a network game, then puts the character on the
    /// ground there.
    void WarpTo(const WorldCoords& coords) override;
    /// Makes an object from the record; an Item goes into the character's inventory and its id is
    /// answered, anything else is destroyed again and 0 is answered.
    virtual uint32_t GiveItemFromRecord(std::string_view recordName);

    EquipmentCtrl& GetEquipmentCtrl() { return equipment_; }
    const EquipmentCtrl& GetEquipmentCtrl() const { return equipment_; }
    /// Gives the equipment its character.
    void OnParentSet() override;
    // The mode, weapon-set, requirement, alternate and dual-wield settings forward to it.
    void SetEquipmentMode(int32_t mode);
    void SelectWeaponSet(int32_t index);
    void SetWeaponSetsFlag(bool flag);
    void SetIgnoreRequirements(bool flag);
    void SetUseAlternate(bool flag);

    /// Configuration-command requests; each does nothing without a character.
    void AttachItem(uint32_t itemId, int32_t slot);
    void DetachItem(uint32_t itemId);
    /// Drops the item 1.25 units from the character in a random direction; id 0 does nothing.
    void DropItem(uint32_t itemId);
    /// Takes the item out of the character's inventory; id 0 does nothing.
    void RemoveItem(uint32_t itemId);
    void IncrementBaseStrength();
    void IncrementBaseDexterity();
    void IncrementBaseIntelligence();
    void IncrementBaseLife();
    void IncrementBaseMana();
    void DecrementBaseStrength();
    void DecrementBaseDexterity();
    void DecrementBaseIntelligence();
    void DecrementBaseLife();
    void DecrementBaseMana();

    int32_t GetEquipmentRefreshCountdown() const { return equipmentRefreshCountdownMs_; }

private:
    EquipmentCtrl equipment_;
    int32_t equipmentRefreshPeriodMs_ = kEquipmentRefreshPeriodMs;
    int32_t equipmentRefreshCountdownMs_ = 0;
};

} // namespace GAME
