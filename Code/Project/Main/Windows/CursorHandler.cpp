/*
 * Resolves what the cursor modes share and picks the mode an item starts. The modes keep ids
 * instead of pointers, so the lookups run as a chain on each call: owner id to character,
 * character to its controller, controller to inventory or equipment, inventory to the selected
 * sack. A missing link ends the chain in null, which the drop code tests before it touches
 * anything. SetOwner therefore has to come before the calls that move items.
 */
#include "Main/Windows/CursorHandler.h"

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/SoundPak.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Item.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Main/Windows/CursorHandlerItemMove.h"
#include "Main/Windows/CursorHandlerOneShotUse.h"
#include "Main/Windows/CursorHandlerRelicCombine.h"

namespace GAME {

// The sound is looked up again by id because the mode holds no pointer to it. An object that has
// already gone gives null and is skipped.
CursorHandler::~CursorHandler() {
    if (activationSoundId_ != 0) {
        ObjectManager& objects = ObjectManager::Instance();
        if (Object* sound = objects.GetObject(activationSoundId_)) {
            objects.DestroyObject(sound, __FILE__, __LINE__);
        }
    }
}

void CursorHandler::SetGridPoint(Vec2 point, Vec2 scale) {
    gridPoint_ = point;
    gridScale_ = scale;
}

void CursorHandler::Activate() {
    if (activationSoundId_ == 0) {
        return;
    }
    if (auto* sound = ObjectManager::Instance().GetObject<SoundPak>(activationSoundId_)) {
        sound->Play(true, nullptr, 1.0f);
    }
}

bool CursorHandler::Cancel() {
    ReturnToOwner();
    return true;
}

// A null owner is stored as id 0, which GetOwner turns back into null without a lookup.
void CursorHandler::SetOwner(Character* owner) {
    ownerId_ = owner != nullptr ? owner->GetObjectId() : 0;
}

Character* CursorHandler::GetOwner() const {
    return ownerId_ != 0 ? ObjectManager::Instance().GetObject<Character>(ownerId_) : nullptr;
}

// Null has three sources here: no owner, an owner without a controller, and a controller id that
// finds no object.
ControllerPlayer* CursorHandler::GetPlayerController() const {
    Character* owner = GetOwner();
    if (owner == nullptr || owner->GetControllerId() == 0) {
        return nullptr;
    }
    return ObjectManager::Instance().GetObject<ControllerPlayer>(owner->GetControllerId());
}

PlayerInventoryCtrl* CursorHandler::GetInventoryCtrl() const {
    ControllerPlayer* controller = GetPlayerController();
    return controller != nullptr ? &controller->GetInventoryCtrl() : nullptr;
}

EquipmentCtrl* CursorHandler::GetEquipmentCtrl() const {
    ControllerPlayer* controller = GetPlayerController();
    return controller != nullptr ? &controller->GetEquipmentCtrl() : nullptr;
}

// Missing equipment counts as a refusal, so the modes' CannotEquipIn, which negates this, then
// answers true for every slot.
bool CursorHandler::EquipmentTakes(int32_t slot, uint32_t itemId) const {
    EquipmentCtrl* equipment = GetEquipmentCtrl();
    return equipment != nullptr && equipment->CanEquipInPlace(slot, itemId);
}

InventorySack* CursorHandler::CurrentSack() const {
    PlayerInventoryCtrl* inventory = GetInventoryCtrl();
    return inventory != nullptr ? inventory->GetSack(inventory->GetSelectedSack()) : nullptr;
}

void CursorHandler::RenderItemAtPointer(GraphicsCanvas& canvas, Vec2 scale, uint32_t itemId) const {
    Item* item = itemId != 0 ? ObjectManager::Instance().GetObject<Item>(itemId) : nullptr;
    GraphicsTexture* bitmap = item != nullptr ? item->GetBitmap() : nullptr;
    if (bitmap == nullptr) {
        return;
    }
    // The unscaled size stays the source rectangle, and the scaled size gives the target. With a
    // 64 by 64 picture, scale 1 and the factor 1.25, w and h are 80 and the corner lies 40 left of
    // and above the pointer.
    const float width = static_cast<float>(bitmap->GetWidth());
    const float height = static_cast<float>(bitmap->GetHeight());
    const float w = width * scale.x * InventorySack::kPictureScale;
    const float h = height * scale.y * InventorySack::kPictureScale;
    canvas.DrawTexture({position_.x - w * 0.5f, position_.y - h * 0.5f, w, h}, {0.0f, 0.0f, width, height}, bitmap,
                       {1.0f, 1.0f, 1.0f, 1.0f}, false);
}

// Afterwards activationSoundId_ is either the id of a SoundPak or 0, which Activate and the
// destructor rely on.
void CursorHandler::SetActivationSound(uint32_t soundId) {
    ObjectManager& objects = ObjectManager::Instance();
    if (Object* object = soundId != 0 ? objects.GetObject(soundId) : nullptr) {
        if (object->IsA<SoundPak>()) {
            activationSoundId_ = soundId;
            return;
        }
        objects.DestroyObject(object, __FILE__, __LINE__);
    }
    activationSoundId_ = 0;
}

std::unique_ptr<CursorHandler> MakeCursorHandler(const Item& item) {
    // Potions and dyes answer with their use kind; a press still carries them.
    switch (item.CreateCursorHandler()) {
    case ItemCursorKind::None:
        return nullptr;
    case ItemCursorKind::RelicCombine:
        return std::make_unique<CursorHandlerRelicCombine>();
    // Both kinds share the return below the switch. The one-shot mode comes from
    // MakeUseCursorHandler alone.
    case ItemCursorKind::ItemMove:
    case ItemCursorKind::OneShotUse:
        break;
    }
    return std::make_unique<CursorHandlerItemMove>();
}

std::unique_ptr<CursorHandler> MakeUseCursorHandler(const Item& item) {
    if (item.CreateCursorHandler() == ItemCursorKind::OneShotUse) {
        return std::make_unique<CursorHandlerOneShotUse>();
    }
    return nullptr;
}

} // namespace GAME
