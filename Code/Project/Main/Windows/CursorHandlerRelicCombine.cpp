/*
 * Carries a relic by its id alone and turns a drop into a combination, a move, a sale or a fall to
 * the ground. Drops on a grid item and on an equipment box meet in CombineWith, which tests the
 * pair and then either uses the relic at once or posts a question and remembers the target in
 * pendingTarget_. In the second case Update waits for the reply and finishes the work. A zero
 * relicId_ means the mode is over, so the id must stay set until the last call that needs it.
 */
#include "Main/Windows/CursorHandlerRelicCombine.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/InventorySack.h"
#include "Game/Items/ItemRelic.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/MessageQueue.h"

namespace GAME {

CursorHandlerRelicCombine::CursorHandlerRelicCombine() {
    // With no record name no activation sound is set; a name whose object cannot be created sets
    // id 0.
    const std::string name = TheGameEngine().GetGameEngineTable().GetString(kActivationSoundKey, "");
    if (!name.empty()) {
        const auto* sound = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(name);
        SetActivationSound(sound != nullptr ? sound->GetObjectId() : 0);
    }
}

CursorHandlerRelicCombine::~CursorHandlerRelicCombine() {
    ReleaseIcon();
}

void CursorHandlerRelicCombine::ReleaseIcon() {
    if (GraphicsEngine* graphics = icon_ != nullptr ? TheEngine().GetGraphicsEngine() : nullptr; graphics != nullptr) {
        graphics->UnloadTexture(icon_);
    }
    // Cleared even when there is no graphics engine, so a second call finds nothing to unload.
    icon_ = nullptr;
}

// The object can disappear while its id is carried. Clearing the id then makes IsFinished true,
// and callers that get true may use the relic pointer without another null test.
bool CursorHandlerRelicCombine::RelicExists() {
    if (relicId_ != 0 && ObjectManager::Instance().GetObject<ItemRelic>(relicId_) != nullptr) {
        return true;
    }
    relicId_ = 0;
    return false;
}

void CursorHandlerRelicCombine::Render(GraphicsCanvas& canvas, Vec2 scale) {
    // While the question is open the relic is not drawn at the pointer.
    if (pendingTarget_ == 0) {
        RenderItemAtPointer(canvas, scale, relicId_);
    }
}

void CursorHandlerRelicCombine::Update() {
    if (pendingTarget_ == 0) {
        return;
    }
    MessageQueue& queue = TheGameEngine().GetMessageQueue();
    if (queue.CountReplies(kConfirmDialogType) == 0) {
        return;
    }
    const bool yes = ReplyAnswer(queue.TakeReply(kConfirmDialogType));
    if (yes) {
        if (ControllerPlayer* controller = GetPlayerController()) {
            controller->UseRelic(relicId_, pendingTarget_);
        }
    }
    // Either answer ends the mode; after a no the relic simply stays where it was. This has to
    // follow UseRelic, because it zeroes both ids.
    ReturnToOwner();
}

void CursorHandlerRelicCombine::DropToWorld() {
    if (relicId_ == 0) {
        return;
    }
    if (ControllerPlayer* controller = GetPlayerController()) {
        controller->DropItem(relicId_);
        std::vector<uint32_t> ignored;
        // Carrying never took the relic out of the inventory, so dropping it must remove it there
        // as well.
        controller->GetInventoryCtrl().RemoveItem(relicId_, ignored);
    }
    relicId_ = 0;
}

// Nothing has to be moved back, since the relic was never lifted out; forgetting both ids is
// enough.
bool CursorHandlerRelicCombine::ReturnToOwner() {
    relicId_ = 0;
    pendingTarget_ = 0;
    return true;
}

bool CursorHandlerRelicCombine::Cancel() {
    // Clearing pendingTarget_ now would make Update return early and leave the reply in the queue
    // for a later question.
    if (pendingTarget_ != 0) {
        return false;
    }
    ReturnToOwner();
    return true;
}

void CursorHandlerRelicCombine::TakeFromInventory(uint32_t itemId) {
    relicId_ = itemId;
    ReleaseIcon();
    TheGameEngine().UnlockTutorial(kRelicTutorialPage, true);
}

void CursorHandlerRelicCombine::TakeFromEquipment(int32_t /*slot*/, uint32_t itemId) {
    relicId_ = itemId;
    ReleaseIcon();
}

bool CursorHandlerRelicCombine::IsCompatible(uint32_t targetId, bool& needsConfirmation) const {
    // Set before the early return, so the caller reads a defined value whatever the result.
    needsConfirmation = false;
    auto* relic = ObjectManager::Instance().GetObject<ItemRelic>(relicId_);
    Item* target = targetId != 0 ? ObjectManager::Instance().GetObject<Item>(targetId) : nullptr;
    EquipmentCtrl* equipment = GetEquipmentCtrl();
    if (relic == nullptr || target == nullptr || equipment == nullptr) {
        return false;
    }
    return relic->CanCombine(target, needsConfirmation) && equipment->MeetsRequirements(relicId_);
}

// False means that nothing happened and the relic is still carried. True means that it was used or
// that a question is now pending.
bool CursorHandlerRelicCombine::CombineWith(uint32_t targetId) {
    bool needsConfirmation = false;
    if (!IsCompatible(targetId, needsConfirmation)) {
        return false;
    }
    if (needsConfirmation) {
        TheGameEngine().GetMessageQueue().AddMessageTag(MessageButtons::YesOrNo, 0, kConfirmDialogType, kConfirmTag,
                                                        true, 0, true);
        // relicId_ stays set, as Update needs both ids when the answer is yes.
        pendingTarget_ = targetId;
        return true;
    }
    if (ControllerPlayer* controller = GetPlayerController()) {
        controller->UseRelic(relicId_, targetId);
    }
    ReturnToOwner();
    return true;
}

// Returns true only when CombineWith accepts the item under the pointer. A move to free cells also
// returns false, although it ends the mode.
bool CursorHandlerRelicCombine::DropOnInventory() {
    if (!RelicExists()) {
        return false;
    }
    PlayerInventoryCtrl* inventory = GetInventoryCtrl();
    InventorySack* sack = CurrentSack();
    if (inventory == nullptr || sack == nullptr) {
        return false;
    }
    const uint32_t under = sack->FindItemAt(gridPoint_.x, gridPoint_.y, gridScale_.x, gridScale_.y);
    // Dropped onto itself, the relic stays in place and the mode ends.
    if (under == relicId_) {
        relicId_ = 0;
        return false;
    }
    if (under != 0 && ObjectManager::Instance().GetObject(under) != nullptr) {
        return CombineWith(under);
    }
    auto* relic = ObjectManager::Instance().GetObject<ItemRelic>(relicId_);
    std::vector<uint32_t> overlaps;
    SackRect footprint;
    // A relic never swaps: it moves only if its footprint overlaps nothing. Otherwise it keeps its
    // old cells, and the mode ends all the same.
    if (sack->GetDropRectangle(gridPoint_, gridScale_, *relic, overlaps, footprint) && overlaps.empty()) {
        std::vector<uint32_t> ignored;
        // The relic still occupies its old cells, so it is removed before it is added at the new
        // place.
        inventory->RemoveItem(relicId_, ignored);
        inventory->AddItemAt(gridScale_, relicId_, inventory->GetSelectedSack(), footprint.x, footprint.y);
    }
    relicId_ = 0;
    return false;
}

bool CursorHandlerRelicCombine::CannotEquipIn(int32_t slot) {
    if (!RelicExists()) {
        return true;
    }
    EquipmentCtrl* equipment = GetEquipmentCtrl();
    const uint32_t worn = equipment != nullptr ? equipment->GetItemInPlace(slot, 0) : 0;
    bool needsConfirmation = false;
    // An empty slot, or a missing equipment controller, gives worn 0 and so refuses the relic.
    return !(worn != 0 && IsCompatible(worn, needsConfirmation));
}

bool CursorHandlerRelicCombine::EquipIn(int32_t slot) {
    EquipmentCtrl* equipment = GetEquipmentCtrl();
    const uint32_t worn = equipment != nullptr ? equipment->GetItemInPlace(slot, 0) : 0;
    if (!RelicExists() || worn == 0 || ObjectManager::Instance().GetObject<Item>(worn) == nullptr) {
        // A drop on an empty slot ends the mode instead of equipping anything.
        relicId_ = 0;
        return false;
    }
    return CombineWith(worn);
}

bool CursorHandlerRelicCombine::DropOnMarket() {
    if (!TheGameEngine().SellToMarket(static_cast<int32_t>(marketId_), relicId_, false)) {
        ReturnToOwner();
        return false;
    }
    if (ControllerPlayer* controller = GetPlayerController()) {
        // Removed only after the merchant has accepted the sale; a refusal leaves the relic with
        // the player and ends the mode.
        controller->RemoveItem(relicId_);
    }
    relicId_ = 0;
    return true;
}

bool CursorHandlerRelicCombine::DropOnTrash() {
    // The trash target does not destroy the relic but drops it into the world.
    DropToWorld();
    return true;
}

void CursorHandlerRelicCombine::ComputeGridHighlights(GridHighlights& highlights, uint32_t& itemUnder) {
    itemUnder = 0;
    if (!RelicExists()) {
        return;
    }
    InventorySack* sack = CurrentSack();
    if (sack == nullptr) {
        return;
    }
    const Vec2 s = gridScale_;
    // Sack placements are multiplied by the grid scale: with a scale of 32, {2, 1, 1, 1} becomes
    // {64, 32, 32, 32}. The drop footprint further down is passed on as it is returned.
    const auto scaled = [s](const SackRect& r) { return Rect{r.x * s.x, r.y * s.y, r.width * s.x, r.height * s.y}; };
    itemUnder = sack->FindItemAt(gridPoint_.x, gridPoint_.y, s.x, s.y);
    const auto& placements = sack->GetPlacements();
    if (auto own = placements.find(relicId_); own != placements.end()) {
        // The relic's own cells stay marked, because it still lies there while it is carried.
        highlights.swap.push_back(scaled(own->second));
    }
    if (itemUnder == relicId_) {
        return;
    }
    if (itemUnder == 0) {
        auto* relic = ObjectManager::Instance().GetObject<ItemRelic>(relicId_);
        std::vector<uint32_t> overlaps;
        SackRect footprint;
        if (sack->GetDropRectangle(gridPoint_, s, *relic, overlaps, footprint)) {
            highlights.placement.push_back({footprint.x, footprint.y, footprint.width, footprint.height});
        }
        return;
    }
    if (auto under = placements.find(itemUnder); under != placements.end()) {
        bool needsConfirmation = false;
        (IsCompatible(itemUnder, needsConfirmation) ? highlights.placement : highlights.blocked)
            .push_back(scaled(under->second));
    }
}

} // namespace GAME
