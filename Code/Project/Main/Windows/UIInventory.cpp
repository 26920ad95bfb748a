/*
 * Shows one sack of the player's inventory and turns pointer events over it into item moves, uses
 * and sales. Update rebuilds the item widgets from the sack's placements; Render draws them with
 * the potion cooldowns and the highlights left by the last pointer event. A press or double tap
 * makes a cursor mode, which StartMode hands to the item cursor, and later events over the grid go
 * to that mode while it lasts. The widgets are a copy of the sack's state, so nothing may be kept
 * in them between updates.
 */
#include "Main/Windows/UIInventory.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Player.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Windows/CursorHandlerItemMove.h"
#include "Main/Windows/UIInventoryItemCursor.h"
#include "Main/Windows/UIItemGrid.h"

#include <cmath>
#include <numbers>

namespace GAME {

namespace {

/// The dark part of a clock wipe over a rectangle: from the angle 2 pi f (clockwise from twelve
/// o'clock) round to twelve o'clock.
void DrawClockWipe(GraphicsCanvas& canvas, const Rect& rect, float f, const std::array<float, 4>& colour) {
    const Vec2 centre{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    // The radius is larger than half the diagonal, so each arc point falls outside the rectangle
    // and the clamp below moves it onto the border. The polygon therefore fills the box up to its
    // edges. With f = 0.25 the arc starts at three o'clock and the remaining 270 degrees are dark.
    const float radius = std::max(rect.width, rect.height);
    constexpr int kSteps = 32;
    std::vector<Vec2> points{centre};
    const float from = 2.0f * std::numbers::pi_v<float> * f;
    const float to = 2.0f * std::numbers::pi_v<float>;
    for (int i = 0; i <= kSteps; ++i) {
        const float angle = from + (to - from) * static_cast<float>(i) / kSteps;
        Vec2 p{centre.x + std::sin(angle) * radius, centre.y - std::cos(angle) * radius};
        p.x = std::clamp(p.x, rect.x, rect.x + rect.width);
        p.y = std::clamp(p.y, rect.y, rect.y + rect.height);
        points.push_back(p);
    }
    canvas.FillPolygon(points, colour);
}

} // namespace

UIInventory::UIInventory(int32_t sackIndex) : sackIndex_(sackIndex) {}

UIInventory::~UIInventory() {
    // The sound is held by id, so it is looked up again and destroyed only if the object manager
    // still has it.
    if (pickUpSoundId_ != 0) {
        if (Object* sound = ObjectManager::Instance().GetObject(pickUpSoundId_)) {
            ObjectManager::Instance().DestroyObject(sound, __FILE__, __LINE__);
        }
    }
}

void UIInventory::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    look_.Load(table);
    if (IsUIAutoScaleEnabled()) {
        look_.rect = ScaleRectToScreen(look_.rect);
    }
    background_.LoadFromRecord(table.GetString("inventoryBitmap", ""));
    const std::string sound = table.GetString("pickUpSoundName", "");
    // A second load keeps the first sound; creating another would leave the earlier object without
    // an owner.
    if (!sound.empty() && pickUpSoundId_ == 0) {
        if (auto* pak = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(sound)) {
            pickUpSoundId_ = pak->GetObjectId();
        }
    }
}

void UIInventory::ReleaseResources() {
    // The next Update fills the list again from the sack.
    entries_.clear();
    background_.ReleaseTexture();
}

void UIInventory::LoadResources() {
    background_.ReloadTexture();
}

void UIInventory::Update(uint32_t /*elapsedMs*/) {
    // A pointer event sets keepHighlights_, which carries its highlights through one Update. If no
    // new event comes before the Update after that, they are cleared here, for instance once the
    // pointer has left the grid.
    if (!keepHighlights_) {
        highlights_.Clear();
        highlightsHidden_ = false;
    }
    keepHighlights_ = false;
    ControllerPlayer* controller = FindGridOwner(playerId_).controller;
    if (controller == nullptr) {
        return;
    }
    // Without a controller the previous widgets stay. From here on the list is rebuilt, so a sack
    // without placements shows an empty grid.
    entries_.clear();
    const auto* placements = controller->GetInventoryCtrl().GetSackPlacements(sackIndex_);
    if (placements == nullptr) {
        return;
    }
    for (const auto& [id, rect] : *placements) {
        Entry entry;
        entry.widget = std::make_unique<UIItem>();
        entry.widget->SetMarketId(marketId_);
        PlaceItemWidget(*entry.widget, id, rect, true);
        if (Item* item = ObjectManager::Instance().GetObject<Item>(id)) {
            entry.failsRequirements = !controller->GetEquipmentCtrl().MeetsRequirements(id);
            (void)item;
        }
        entries_.push_back(std::move(entry));
    }
}

void UIInventory::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    const Rect screen = look_.OnScreen(origin, scale);
    const Vec2 grid{screen.x, screen.y};
    background_.Render(canvas, grid, scale, alpha);
    ControllerPlayer* controller = FindGridOwner(playerId_).controller;
    for (const Entry& entry : entries_) {
        DrawItem(canvas, grid, *entry.widget, entry.failsRequirements ? look_.failsColour : look_.shadeColour, scale,
                 alpha);
        Item* item = ObjectManager::Instance().GetObject<Item>(entry.widget->GetItemId());
        if (item == nullptr || !item->IsA<OneShot_Potion>() || controller == nullptr) {
            continue;
        }
        const int32_t kind = item->IsA<OneShot_PotionHealth>() ? 0 : item->IsA<OneShot_PotionMana>() ? 1 : -1;
        const PlayerInventoryCtrl& inventory = controller->GetInventoryCtrl();
        const int32_t total = inventory.GetPotionCooldownTotal(kind);
        // The total is the divisor below, so 0 has to be skipped first.
        if (total == 0) {
            continue;
        }
        // The share of the cooldown that has passed: with 3000 of 4000 left f is 0.25, and the
        // wipe leaves the first quarter of the clock clear.
        const float f =
            1.0f - static_cast<float>(inventory.GetPotionCooldownRemaining(kind)) / static_cast<float>(total);
        if (f > 0.0f) {
            const Rect r = entry.widget->GetRect();
            DrawClockWipe(canvas,
                          {grid.x + r.x * scale.x, grid.y + r.y * scale.y, r.width * scale.x, r.height * scale.y}, f,
                          kCooldownColour);
        }
    }
    if (highlightsHidden_) {
        return;
    }
    // Only the grid's corner is added here: the highlight rectangles are taken as already being at
    // screen scale, unlike the widget rectangles above.
    const auto fill = [&](const std::vector<Rect>& list, const std::array<float, 4>& colour) {
        for (const Rect& r : list) {
            canvas.FillRect({grid.x + r.x, grid.y + r.y, r.width, r.height}, colour);
        }
    };
    fill(highlights_.blocked, kBlockedColour);
    fill(highlights_.swap, kSwapColour);
    fill(highlights_.placement, kPlacementColour);
}

// Without a cursor this returns before TakeFromInventory, so the item stays in the sack. Owner and
// merchant are set before the item is taken, and the hand-over comes last because SetCursorHandler
// activates the mode at once.
void UIInventory::StartMode(std::unique_ptr<CursorHandler> handler, Player& player, uint32_t itemId, bool pickedUp) {
    UIInventoryItemCursor* cursor = Cursor();
    if (cursor == nullptr) {
        return;
    }
    handler->SetOwner(&player);
    handler->SetMarketId(marketId_);
    handler->TakeFromInventory(itemId);
    cursor->SetCursorHandler(std::move(handler), pickedUp);
    if (pickUpSoundId_ != 0) {
        if (auto* sound = ObjectManager::Instance().GetObject<SoundPak>(pickUpSoundId_)) {
            sound->Play(true, nullptr, 1.0f);
        }
    }
}

bool UIInventory::QuickSell(ControllerPlayer& controller, uint32_t itemId) {
    // The merchant is asked before anything is removed, so a refusal leaves the sack and the
    // player's items as they were.
    if (!TheGameEngine().SellToMarket(static_cast<int32_t>(marketId_), itemId, false)) {
        return false;
    }
    std::vector<uint32_t> stacked;
    // RemoveItem fills the list with the rest of the stack, which is then sold and taken from the
    // player one by one.
    controller.GetInventoryCtrl().RemoveItem(itemId, stacked);
    controller.RemoveItem(itemId);
    for (uint32_t potion : stacked) {
        TheGameEngine().SellToMarket(static_cast<int32_t>(marketId_), potion, true);
        controller.RemoveItem(potion);
    }
    return true;
}

bool UIInventory::UseAfterDoubleTap(Player& player, Vec2 scale) {
    // A double tap arrives as a press, which picked the item up, and then the double-tap
    // release. The item goes back to where it lay and is used.
    UIInventoryItemCursor* cursor = Cursor();
    CursorHandler* handler = cursor != nullptr ? cursor->GetCursorHandler() : nullptr;
    const uint32_t itemId = pressPickup_.itemId;
    const Rect place = pressPickup_.place;
    // Cleared before the checks, so one press can serve one double tap at most, whatever the
    // outcome.
    pressPickup_ = {};
    // The mode must still carry the very item the last press took. With a merchant open nothing is
    // used, and the caller goes on with the ordinary drop handling.
    if (handler == nullptr || itemId == 0 || handler->GetItemId() != itemId || marketId_ != 0) {
        return false;
    }
    Item* item = ObjectManager::Instance().GetObject<Item>(itemId);
    // The use mode is made before the item is put down, so an item that has none stays on the
    // cursor.
    std::unique_ptr<CursorHandler> use = item != nullptr ? MakeUseCursorHandler(*item) : nullptr;
    if (use == nullptr) {
        return false;
    }
    // The place is stored unscaled, so its centre is scaled for the mode: x 32 and width 32 at
    // scale 2 give 96. The drop has to come before StartMode, which takes the item out of the sack
    // again.
    handler->SetGridPoint({(place.x + place.width * 0.5f) * scale.x, (place.y + place.height * 0.5f) * scale.y}, scale);
    handler->DropOnInventory();
    StartMode(std::move(use), player, itemId, false);
    return true;
}

// Returns true for every point inside the grid, even when nothing could be done with the event,
// and false outside it.
bool UIInventory::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                     Vec2 scale) {
    highlights_.Clear();
    highlightsHidden_ = false;
    keepHighlights_ = true;
    const std::optional<Vec2> point = PointInGrid(event, origin, hitWidget, scale);
    if (!point) {
        return false;
    }
    const Vec2 local = *point;
    const auto [player, controller] = FindGridOwner(playerId_);
    if (controller == nullptr) {
        return true;
    }
    PlayerInventoryCtrl& inventory = controller->GetInventoryCtrl();
    inventory.SetSelectedSack(sackIndex_);
    UIInventoryItemCursor* cursor = Cursor();
    CursorHandler* handler = cursor != nullptr ? cursor->GetCursorHandler() : nullptr;
    // Once the pointer drags, the remembered place no longer belongs to a double tap.
    if (event.kind == PointerKind::kDrag) {
        pressPickup_ = {};
    }
    if (handler != nullptr) {
        // A mode that cannot drop in this sack gets no drop call, and Render then leaves the
        // highlights out.
        if (!handler->CanDropOnInventory(sackIndex_)) {
            highlightsHidden_ = true;
            return true;
        }
        if (event.kind == PointerKind::kDoubleTap && UseAfterDoubleTap(*player, scale)) {
            return true;
        }
        // The point is set first because both the drop and the highlights work from it. The
        // handler outlives a drop that finishes it, since the cursor releases finished modes on a
        // later pointer event.
        handler->SetGridPoint(local, scale);
        PassDropToMode(*handler, event.kind, &CursorHandler::AltDropOnInventory, &CursorHandler::DropOnInventory);
        uint32_t under = 0;
        handler->ComputeGridHighlights(highlights_, under);
        return true;
    }
    const uint32_t under = inventory.FindItemAt(sackIndex_, local.x, local.y, scale.x, scale.y);
    Item* item = under != 0 ? ObjectManager::Instance().GetObject<Item>(under) : nullptr;
    if (event.kind == PointerKind::kDoubleTap && item != nullptr) {
        // With a merchant open a double tap never uses the item; it sells it, and only if the
        // quick-buy option is on.
        if (marketId_ == 0) {
            if (std::unique_ptr<CursorHandler> use = MakeUseCursorHandler(*item)) {
                StartMode(std::move(use), *player, under, false);
                return true;
            }
        } else if (TheEngine().GetOptions().GetBool(OptionBool::kQuickBuy) && QuickSell(*controller, under)) {
            return true;
        }
    } else if (event.kind == PointerKind::kPress && item != nullptr) {
        if (std::unique_ptr<CursorHandler> carry = MakeCursorHandler(*item)) {
            // The place is read before StartMode, which takes the item out of the sack.
            // UseAfterDoubleTap needs it to put the item back.
            const auto* placements = inventory.GetSackPlacements(sackIndex_);
            const SackRect rect =
                placements != nullptr && placements->contains(under) ? placements->at(under) : SackRect{};
            StartMode(std::move(carry), *player, under, true);
            pressPickup_ = {under, {rect.x, rect.y, rect.width, rect.height}};
            return true;
        }
    }
    // Reached when no mode was started and nothing was sold; under is 0 over an empty cell.
    ShowRolloverOf(entries_, under, rolloverItem_, hitWidget);
    return true;
}

} // namespace GAME
