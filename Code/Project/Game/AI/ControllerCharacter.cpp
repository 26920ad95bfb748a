/*
 * Carries out a controller's changes to its character, nearly always by wrapping them in a
 * configuration command and handing that to the character. Three paths act directly instead:
 * warping sets the position, giving an item adds to the inventory, and the equipment settings go
 * straight to the owned equipment control. The equipment needs its owner before it can be
 * refreshed, so the parent hook sets that and the frame update then refreshes on a countdown.
 */
#include "Game/AI/ControllerCharacter.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineNetworkInterface.h"
#include "Utility/Log.h"
#include "Utility/Random/CRandom.h"

#include <cmath>

namespace GAME {

GAME_REGISTER_CLASS(ControllerCharacter, ControllerBaseCharacter);

ControllerCharacter::ControllerCharacter() = default;

ControllerCharacter::~ControllerCharacter() = default;

void ControllerCharacter::OnParentSet() {
    ControllerBaseCharacter::OnParentSet();
    // The equipment works on the character through this id, so it has to be given again whenever
    // the parent is set.
    equipment_.SetOwner(GetParentId(), this);
}

void ControllerCharacter::Initialize() {
    ControllerBaseCharacter::Initialize();
}

void ControllerCharacter::Update(int elapsedMs) {
    ControllerBaseCharacter::Update(elapsedMs);
    equipmentRefreshCountdownMs_ -= elapsedMs;
    if (equipmentRefreshCountdownMs_ <= 0) {
        // The countdown is set, not added to, so overshoot is dropped: a 600 ms frame causes one
        // refresh, not two. It starts at 0, which makes the first update refresh at once.
        equipmentRefreshCountdownMs_ = equipmentRefreshPeriodMs_;
        equipment_.RefreshAll();
    }
}

void ControllerCharacter::PickUpItem(uint32_t itemId) {
    if (Character* character = GetCharacter()) {
        character->SubmitConfigCommand(std::make_unique<CharPickUpConfigCmd>(character->GetObjectId(), itemId));
    }
}

void ControllerCharacter::WarpTo(const WorldCoords& coords) {
    // The other machines take the move as it is; nothing walks there.
    if (GameEngineNetworkInterface* network = TheGameEngine().GetNetworkInterface(); network != nullptr) {
        // Sent before the local character is looked up, so the message goes out even when this
        // machine has no such character. It carries the whole frame, while only the origin is
        // applied below.
        network->SendUpdatePosition(GetParentId(), coords);
    }
    Character* character = GetCharacter();
    if (character == nullptr) {
        return;
    }
    WorldVec3 position = coords.GetOrigin();
    // A failed ground search is only logged; the character is still placed, at whatever position
    // holds after the attempt.
    if (!position.TranslateOnGround(Vec3())) {
        Log(LogLevel::Detail, "Could Not Translate To Floor");
    }
    character->SetPosition(position);
}

uint32_t ControllerCharacter::GiveItemFromRecord(std::string_view recordName) {
    // Checked before anything is created, so no item is made without an inventory to receive it.
    if (GetCharacter() == nullptr) {
        return 0;
    }
    auto* item = ObjectManager::Instance().CreateObjectFromFile<Item>(recordName);
    if (item == nullptr) {
        return 0;
    }
    GetCharacter()->GetInventory().AddItem(item->GetObjectId(), 1);
    return item->GetObjectId();
}

// Mode 1 is the mode of characters the game dresses itself: requirements do not hold them back.
void ControllerCharacter::SetEquipmentMode(int32_t mode) {
    equipment_.SetIgnoreRequirements(mode != 0);
}
void ControllerCharacter::SelectWeaponSet(int32_t index) {
    // Any index other than 0 selects the alternate set, so 1 and 2 have the same effect here.
    equipment_.SetUseAlternate(index != 0);
}
void ControllerCharacter::SetWeaponSetsFlag(bool flag) {
    equipment_.SetDualWield(flag);
}
void ControllerCharacter::SetIgnoreRequirements(bool flag) {
    equipment_.SetIgnoreRequirements(flag);
}
void ControllerCharacter::SetUseAlternate(bool flag) {
    equipment_.SetUseAlternate(flag);
}

namespace {

// Builds a command whose first argument is the character's id, followed by args. A null character
// is accepted and nothing is submitted, which lets the callers below pass GetCharacter()
// unchecked.
template <class Command, class... Args>
void SubmitFor(Character* character, Args... args) {
    if (character != nullptr) {
        character->SubmitConfigCommand(std::make_unique<Command>(character->GetObjectId(), args...));
    }
}

/// Life and mana steps carry an amount; 0 spends one attribute point as a button press does.
constexpr int32_t kSpendPoint = 0;

} // namespace

void ControllerCharacter::AttachItem(uint32_t itemId, int32_t slot) {
    if (Character* character = GetCharacter()) {
        character->SubmitConfigCommand(std::make_unique<AttachItemConfigCmd>(character->GetObjectId(), itemId, slot));
    }
}
void ControllerCharacter::DetachItem(uint32_t itemId) {
    if (Character* character = GetCharacter()) {
        character->SubmitConfigCommand(std::make_unique<DetachItemConfigCmd>(character->GetObjectId(), itemId));
    }
}
void ControllerCharacter::DropItem(uint32_t itemId) {
    Character* character = GetCharacter();
    if (character == nullptr || itemId == 0) {
        return;
    }
    // Scales the random value to a fraction of a full turn. A value of 1073741824 is half of
    // 2147483648 and gives pi, so the offsets become -1.25 and about 0: the distance stays
    // kDropDistance and only the direction varies.
    const float angle = 2.0f * 3.14159265f * static_cast<float>(CRand()) / 2147483648.0f;
    character->SubmitConfigCommand(std::make_unique<DropItemConfigCmd>(
        character->GetObjectId(), itemId, kDropDistance * std::cos(angle), kDropDistance * std::sin(angle)));
}
void ControllerCharacter::RemoveItem(uint32_t itemId) {
    Character* character = GetCharacter();
    if (character != nullptr && itemId != 0) {
        character->SubmitConfigCommand(
            std::make_unique<RemoveInventoryItemConfigCmd>(character->GetObjectId(), itemId));
    }
}
void ControllerCharacter::IncrementBaseStrength() {
    SubmitFor<IncrementBaseStrengthConfigCmd>(GetCharacter());
}
void ControllerCharacter::IncrementBaseDexterity() {
    SubmitFor<IncrementBaseDexterityConfigCmd>(GetCharacter());
}
void ControllerCharacter::IncrementBaseIntelligence() {
    SubmitFor<IncrementBaseIntelligenceConfigCmd>(GetCharacter());
}
void ControllerCharacter::IncrementBaseLife() {
    SubmitFor<IncrementBaseLifeConfigCmd>(GetCharacter(), kSpendPoint);
}
void ControllerCharacter::IncrementBaseMana() {
    SubmitFor<IncrementBaseManaConfigCmd>(GetCharacter(), kSpendPoint);
}
void ControllerCharacter::DecrementBaseStrength() {
    SubmitFor<DecrementBaseStrengthConfigCmd>(GetCharacter());
}
void ControllerCharacter::DecrementBaseDexterity() {
    SubmitFor<DecrementBaseDexterityConfigCmd>(GetCharacter());
}
void ControllerCharacter::DecrementBaseIntelligence() {
    SubmitFor<DecrementBaseIntelligenceConfigCmd>(GetCharacter());
}
void ControllerCharacter::DecrementBaseLife() {
    SubmitFor<DecrementBaseLifeConfigCmd>(GetCharacter(), kSpendPoint);
}
void ControllerCharacter::DecrementBaseMana() {
    SubmitFor<DecrementBaseManaConfigCmd>(GetCharacter(), kSpendPoint);
}

} // namespace GAME
