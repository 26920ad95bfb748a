/*
 * Shows equipment slots and turns pointer events on them into picking up, equipping or selling
 * items. Update reads the worn item from the player's equipment on each call, so the box displays
 * that state rather than owning it. HandlePointerEvent splits the event kind into flags, and
 * HandleBoxPointer acts on them: one path for a cursor that already carries something, another for
 * an empty one. The highlight flags it leaves are turned into a background colour at the next
 * Render. UIEquipBoxHand joins a right and a left box and lets one stand in for the other.
 */
#include "Main/Windows/UIEquipBox.h"
#include "Main/Hud/InGameUI.h"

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
#include "Game/Rules/GameEngine.h"
#include "Main/Windows/CursorHandler.h"
#include "Main/Windows/CursorHandlerItemMove.h"
#include "Main/Windows/UIInventoryItemCursor.h"

namespace GAME {

namespace {

// The prefix is completed with a channel name, so "failsRequirementsColor" reads
// failsRequirementsColorRed and so on. A missing channel is 0, which makes a wholly absent colour
// one with zero alpha.
std::array<float, 4> ColourOf(const LoadTable& table, const std::string& prefix) {
    return {table.GetFloat((prefix + "Red").c_str(), 0.0f), table.GetFloat((prefix + "Green").c_str(), 0.0f),
            table.GetFloat((prefix + "Blue").c_str(), 0.0f), table.GetFloat((prefix + "Alpha").c_str(), 0.0f)};
}

// The prefix "item" reads itemX, itemY, itemXSize and itemYSize as integers. Missing keys give 0,
// so an absent rectangle has no size.
Rect RectOf(const LoadTable& table, const std::string& prefix) {
    return {static_cast<float>(table.GetInt((prefix + "X").c_str(), 0)),
            static_cast<float>(table.GetInt((prefix + "Y").c_str(), 0)),
            static_cast<float>(table.GetInt((prefix + "XSize").c_str(), 0)),
            static_cast<float>(table.GetInt((prefix + "YSize").c_str(), 0))};
}

// The origin moves the corner but not the size. With origin.x 100 and scale.x 0.5, a rectangle at
// x 20 with width 64 lands at 110 with width 32.
Rect Screen(const Rect& rect, Vec2 origin, Vec2 scale) {
    return {origin.x + rect.x * scale.x, origin.y + rect.y * scale.y, rect.width * scale.x, rect.height * scale.y};
}

} // namespace

UIEquipBox::UIEquipBox(int32_t slot) : slot_(slot) {
    itemWidget_.SetPlayerOwned(true);
}

UIEquipBox::~UIEquipBox() {
    if (pickUpSoundId_ != 0) {
        // The sound is held by id and looked up first, so nothing is destroyed if the object has
        // already gone.
        if (Object* sound = ObjectManager::Instance().GetObject(pickUpSoundId_)) {
            ObjectManager::Instance().DestroyObject(sound, __FILE__, __LINE__);
        }
    }
}

void UIEquipBox::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    boxRect_ = RectOf(table, "item");
    if (IsUIAutoScaleEnabled()) {
        boxRect_ = ScaleRectToScreen(boxRect_);
    }
    // Must follow the auto scaling, since Update places the item at this point. An x of 10 with
    // width 64 gives 42.
    centre_ = {boxRect_.x + boxRect_.width / 2.0f, boxRect_.y + boxRect_.height / 2.0f};
    const std::string sound = table.GetString("pickUpSoundName", "");
    // The check for id 0 keeps a second load from creating another sound and losing the id of the
    // first, which the destructor has to release.
    if (!sound.empty() && pickUpSoundId_ == 0) {
        if (auto* pak = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(sound)) {
            pickUpSoundId_ = pak->GetObjectId();
        }
    }
    shadeColour_ = ColourOf(table, "backgroundShadeColor");
    failsColour_ = ColourOf(table, "failsRequirementsColor");
}

void UIEquipBoxHandBase::LoadFromRecord(const std::string& recordName) {
    UIEquipBox::LoadFromRecord(recordName);
    // The base call returns nothing, so its early exit on an empty name has to be repeated here.
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    fancyTop_ = RectOf(table, "fancyTop");
    fancyBottom_ = RectOf(table, "fancyBottom");
}

void UIEquipBox::SetMarketId(uint32_t marketId) {
    marketId_ = marketId;
    itemWidget_.SetMarketId(marketId);
}

UIInventoryItemCursor* UIEquipBox::Cursor() const {
    // Without a cursor of its own, the in-game UI's.
    if (cursor_ != nullptr || inGameUI_ == nullptr) {
        return cursor_;
    }
    return inGameUI_->GetItemCursor();
}

// Goes from player id to player to controller id to controller, and gives null if either object is
// missing. Nothing is cached, so callers must test the result each time.
ControllerPlayer* UIEquipBox::FindController() const {
    Player* player = playerId_ != 0 ? ObjectManager::Instance().GetObject<Player>(playerId_) : nullptr;
    return player != nullptr ? ObjectManager::Instance().GetObject<ControllerPlayer>(player->GetControllerId())
                             : nullptr;
}

uint32_t UIEquipBox::GetEquippedItemId() const {
    ControllerPlayer* controller = FindController();
    return controller != nullptr ? GetSlotItem(controller->GetEquipmentCtrl()) : 0;
}

bool UIEquipBox::CanEquipItem(uint32_t itemId) const {
    ControllerPlayer* controller = FindController();
    return controller != nullptr && CanEquipInSlot(controller->GetEquipmentCtrl(), itemId);
}

// itemId is a local copy: a change made through the reference that EquipInSlot takes does not
// reach the caller. Without a controller nothing happens.
void UIEquipBox::EquipItem(uint32_t itemId) {
    if (ControllerPlayer* controller = FindController()) {
        EquipInSlot(controller->GetEquipmentCtrl(), itemId);
    }
}

uint32_t UIEquipBox::GetSlotItem(const EquipmentCtrl& equipment) const {
    return equipment.GetItemInPlace(slot_, 0);
}

bool UIEquipBox::CanEquipInSlot(const EquipmentCtrl& equipment, uint32_t itemId) const {
    return equipment.CanEquipInPlace(slot_, itemId);
}

void UIEquipBox::EquipInSlot(EquipmentCtrl& equipment, uint32_t& itemId) {
    equipment.EquipInPlace(slot_, itemId);
}

// Compares with the item the widget shows, which is the one set by the last Update. An empty box
// matches nothing.
bool UIEquipBox::IsSameSlotType(const Item& item) const {
    const uint32_t shown = itemWidget_.GetItemId();
    const Item* own = shown != 0 ? ObjectManager::Instance().GetObject<Item>(shown) : nullptr;
    return own != nullptr && EquipSlotTypeOf(*own) == EquipSlotTypeOf(item);
}

void UIEquipBox::Update(uint32_t /*elapsedMs*/) {
    const uint32_t id = GetEquippedItemId();
    itemWidget_.SetItemById(id);
    itemWidget_.SetPosition(centre_.x, centre_.y);
    itemWidget_.SetRolloverOrder(GetRolloverOrderFlag());
    // Only this flag is recomputed here; blocked and accepts belong to pointer handling and must
    // survive an update. It turns true for a worn item that the equipment does not report as
    // attached.
    highlight_.failsRequirements = false;
    if (ControllerPlayer* controller = id != 0 ? FindController() : nullptr) {
        highlight_.failsRequirements = !controller->GetEquipmentCtrl().IsAttached(id);
    }
}

// The order is a priority: a worn item that fails its requirements still shows the accepting
// colour while the pointer is on it. False means that no background is drawn at all, as for an
// empty box with no highlight.
bool UIEquipBox::FillColour(std::array<float, 4>& colour) const {
    if (highlight_.blocked) {
        colour = kBlockedColour;
    } else if (highlight_.accepts) {
        colour = kAcceptsColour;
    } else if (highlight_.failsRequirements) {
        colour = failsColour_;
    } else if (itemWidget_.HasBitmap()) {
        colour = shadeColour_;
    } else {
        return false;
    }
    return true;
}

void UIEquipBox::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    std::array<float, 4> colour{};
    if (FillColour(colour)) {
        // Filled first so that the item is drawn over the background.
        canvas.FillRect(Screen(boxRect_, origin, scale), colour);
    }
    itemWidget_.Render(canvas, origin, scale, alpha);
}

void UIEquipBoxHandBase::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    std::array<float, 4> colour{};
    if (FillColour(colour)) {
        canvas.FillRect(Screen(fancyTop_, origin, scale), colour);
        canvas.FillRect(Screen(fancyBottom_, origin, scale), colour);
    }
    // The base fills the main rectangle and draws the item, so only the two extra areas are filled
    // above.
    UIEquipBox::Render(canvas, origin, scale, alpha);
}

bool UIEquipBox::ContainsPoint(Vec2 point, Vec2 origin, Vec2 scale) const {
    return RectContainsPoint(Screen(boxRect_, origin, scale), point);
}

bool UIEquipBoxHandBase::ContainsPoint(Vec2 point, Vec2 origin, Vec2 scale) const {
    return UIEquipBox::ContainsPoint(point, origin, scale) ||
           RectContainsPoint(Screen(fancyTop_, origin, scale), point) ||
           RectContainsPoint(Screen(fancyBottom_, origin, scale), point);
}

// A press sets pickUp and primary, an alternate press pickUp alone, and a release or double tap
// sets primary and drop. Any other kind, such as a plain move, leaves all three false and only
// updates the highlight.
void UIEquipBox::FlagsOf(int32_t kind, bool& pickUp, bool& primary, bool& drop) {
    pickUp = kind == PointerKind::kPress || kind == kAlternatePress;
    primary = kind == PointerKind::kPress || kind == PointerKind::kRelease || kind == PointerKind::kDoubleTap;
    drop = kind == PointerKind::kRelease || kind == PointerKind::kDoubleTap;
}

bool UIEquipBox::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                    Vec2 scale) {
    // Clears failsRequirements too; the next Update sets it again.
    highlight_ = {};
    // The qualified name forces the plain box test, so the extra areas of a hand box do not count
    // on this path. UIEquipBoxHand makes its own test, which includes them, and then calls
    // HandleBoxPointer directly.
    if (!UIEquipBox::ContainsPoint({event.x, event.y}, origin, scale)) {
        return false;
    }
    bool pickUp = false;
    bool primary = false;
    bool drop = false;
    FlagsOf(event.kind, pickUp, primary, drop);
    HandleBoxPointer(pickUp, primary, hitWidget, drop);
    return true;
}

// With a loaded cursor the result tells whether the slot takes the carried item; with an empty one
// it tells whether there was a worn item to act on. False is also the answer when the player or
// controller is missing. UIEquipBoxHand relies on this to decide whether to turn to the other
// hand.
bool UIEquipBox::HandleBoxPointer(bool pickUp, bool primary, UIWidget** hitWidget, bool drop) {
    highlight_.blocked = false;
    highlight_.accepts = false;
    if (hitWidget != nullptr) {
        *hitWidget = this;
    }
    Player* player = playerId_ != 0 ? ObjectManager::Instance().GetObject<Player>(playerId_) : nullptr;
    ControllerPlayer* controller = FindController();
    if (player == nullptr || controller == nullptr) {
        return false;
    }
    UIInventoryItemCursor* cursor = Cursor();
    // While the cursor has a handler the function ends inside this block, so nothing can be picked
    // up on top of a carried item.
    if (CursorHandler* handler = cursor != nullptr ? cursor->GetCursorHandler() : nullptr) {
        if (!handler->CanDropOnEquipment()) {
            highlight_.blocked = true;
            return false;
        }
        // A handler that carries no item leaves both flags off: the slot neither refuses nor
        // accepts.
        if (handler->GetItemId() == 0) {
            return false;
        }
        highlight_.blocked = handler->CannotEquipIn(slot_);
        // Taken before the drop, so a drop into an accepting slot returns true even though accepts
        // is switched off below.
        const bool result = !highlight_.blocked;
        highlight_.accepts = result;
        if (drop) {
            highlight_.accepts = false;
            if (primary) {
                handler->EquipIn(slot_);
            } else {
                handler->AltEquipIn(slot_);
            }
        }
        return result;
    }
    // Read from the equipment and not from the widget, so it is right even if the item changed
    // since the last Update.
    const uint32_t worn = GetSlotItem(controller->GetEquipmentCtrl());
    Item* item = worn != 0 ? ObjectManager::Instance().GetObject<Item>(worn) : nullptr;
    if (item == nullptr) {
        return false;
    }
    if (pickUp) {
        std::unique_ptr<CursorHandler> handler;
        if (primary) {
            handler = MakeCursorHandler(*item);
        } else if (marketId_ != 0) {
            // The option is tested first, so the sale is attempted only with quick buy on. The
            // item leaves the equipment and then the player only after the market has taken it.
            if (TheEngine().GetOptions().GetBool(OptionBool::kQuickBuy) &&
                TheGameEngine().SellToMarket(static_cast<int32_t>(marketId_), worn, false)) {
                controller->GetEquipmentCtrl().UnequipItem(worn);
                controller->RemoveItem(worn);
                return true;
            }
            // An alternate press at a market that did not sell just highlights the item, and no
            // cursor handler is made.
            highlight_.accepts = true;
            if (hitWidget != nullptr) {
                *hitWidget = &itemWidget_;
            }
            return true;
        } else {
            handler = MakeUseCursorHandler(*item);
        }
        if (handler != nullptr && cursor != nullptr) {
            // The handler must be fully set up before it is handed over, because std::move leaves
            // the local pointer null.
            handler->SetOwner(player);
            handler->SetMarketId(marketId_);
            handler->TakeFromEquipment(slot_, worn);
            cursor->SetCursorHandler(std::move(handler), primary);
            if (auto* sound =
                    pickUpSoundId_ != 0 ? ObjectManager::Instance().GetObject<SoundPak>(pickUpSoundId_) : nullptr) {
                sound->Play(true, nullptr, 1.0f);
            }
            return true;
        }
    }
    // Reached when the pointer merely rests on a worn item, and also when a pick-up had no handler
    // or no cursor to go to. The hit widget becomes the item itself instead of the box.
    highlight_.accepts = true;
    if (hitWidget != nullptr) {
        *hitWidget = &itemWidget_;
    }
    return true;
}

void UIEquipBoxHand::Load(const std::string& rightRecord, const std::string& leftRecord) {
    right_.LoadFromRecord(rightRecord);
    left_.LoadFromRecord(leftRecord);
}

void UIEquipBoxHand::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    right_.Render(canvas, origin, scale, alpha);
    left_.Render(canvas, origin, scale, alpha);
}

void UIEquipBoxHand::Update(uint32_t elapsedMs) {
    right_.Update(elapsedMs);
    left_.Update(elapsedMs);
}

void UIEquipBoxHand::SetPlayerId(uint32_t playerId) {
    playerId_ = playerId;
    right_.SetPlayerId(playerId);
    left_.SetPlayerId(playerId);
}

void UIEquipBoxHand::SetMarketId(uint32_t marketId) {
    right_.SetMarketId(marketId);
    left_.SetMarketId(marketId);
}

void UIEquipBoxHand::SetOwnerUI(InGameUI* inGameUI) {
    inGameUI_ = inGameUI;
    right_.SetOwnerUI(inGameUI);
    left_.SetOwnerUI(inGameUI);
}

void UIEquipBoxHand::SetItemCursor(UIInventoryItemCursor* cursor) {
    right_.SetItemCursor(cursor);
    left_.SetItemCursor(cursor);
}

bool UIEquipBoxHand::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                        Vec2 scale) {
    // Both are cleared before the tests, so a highlight does not linger on the hand the pointer
    // has left.
    right_.ClearHighlight();
    left_.ClearHighlight();
    const Vec2 point{event.x, event.y};
    UIEquipBox* pointed = nullptr;
    UIEquipBox* other = nullptr;
    // The left hand is tested first and so wins where the areas overlap.
    if (left_.ContainsPoint(point, origin, scale)) {
        pointed = &left_;
        other = &right_;
    } else if (right_.ContainsPoint(point, origin, scale)) {
        pointed = &right_;
        other = &left_;
    } else {
        return false;
    }
    bool pickUp = false;
    bool primary = false;
    bool drop = false;
    UIEquipBox::FlagsOf(event.kind, pickUp, primary, drop);
    pointed->HandleBoxPointer(pickUp, primary, hitWidget, drop);
    // A drop that the pointed hand refuses is tried on the other hand.
    if (pointed->GetHighlight().blocked) {
        // The second try gets its own target, so the caller's hitWidget still names the hand under
        // the pointer. If the other hand accepts, its drop highlight is copied to the pointed one.
        UIWidget* ignored = nullptr;
        if (other->HandleBoxPointer(pickUp, primary, &ignored, drop)) {
            pointed->CopyDropHighlight(*other);
        }
    }
    return true;
}

// Chooses a hand without a pointer position. The right goes first unless it is full and the left
// is empty: items 7 and 0 start with the left, while 0 and 0 or 7 and 8 start with the right. The
// other hand is asked only if the first returns false. Drop is passed as false, so a carried item
// is checked against the slots but not equipped.
bool UIEquipBoxHand::RouteToHands(bool pickUp, bool primary, UIWidget** hitWidget) {
    const bool rightFull = right_.GetEquippedItemId() != 0;
    const bool leftEmpty = left_.GetEquippedItemId() == 0;
    UIEquipBox& first = rightFull && leftEmpty ? static_cast<UIEquipBox&>(left_) : right_;
    UIEquipBox& second = rightFull && leftEmpty ? static_cast<UIEquipBox&>(right_) : left_;
    if (first.HandleBoxPointer(pickUp, primary, hitWidget, false)) {
        return true;
    }
    return second.HandleBoxPointer(pickUp, primary, hitWidget, false);
}

bool UIEquipBoxHand::IsSameSlotType(const Item& item) const {
    return right_.IsSameSlotType(item) || left_.IsSameSlotType(item);
}

void UIEquipBoxHand::CollectSameSlotType(const Item& item, std::vector<UIItem*>& list) {
    // One item can be shown in both hands and must be listed once: ids 41 and 41 add only the
    // right widget, while 41 and 42 can add both. Two empty hands do not count as the same. The
    // list receives pointers to widgets inside the boxes, so it must not outlive them.
    const bool same = right_.GetItemWidget().GetItemId() != 0 &&
                      right_.GetItemWidget().GetItemId() == left_.GetItemWidget().GetItemId();
    if (right_.IsSameSlotType(item)) {
        list.push_back(&right_.GetItemWidget());
    }
    if (!same && left_.IsSameSlotType(item)) {
        list.push_back(&left_.GetItemWidget());
    }
}

} // namespace GAME
