/*
 * Holds at most one cursor mode and carries it from start to end. SetCursorHandler starts it,
 * TrackPointer moves it and releases it once it has finished, and EndMode restores the pointer
 * shape and makes a save that HoldSave put off. Modes finish themselves but are destroyed only
 * here, so callers must fetch the handler again after an event.
 */
#include "Main/Windows/UIInventoryItemCursor.h"

#include "Game/Rules/GameEngine.h"
#include "Main/Widgets/UIHost.h"

#include <algorithm>

namespace GAME {

UIInventoryItemCursor::~UIInventoryItemCursor() {
    // The item of a mode cut short goes back to the player rather than into nowhere.
    if (handler_ != nullptr && !handler_->IsFinished()) {
        handler_->ReturnToOwner();
    }
    handler_.reset();
}

void UIInventoryItemCursor::SetCursorHandler(std::unique_ptr<CursorHandler> handler, bool pickedUp) {
    if (handler_ != nullptr) {
        if (!handler_->IsFinished()) {
            handler_->ReturnToOwner();
        }
        handler_.reset();
    }
    handler_ = std::move(handler);
    if (handler_ == nullptr) {
        return;
    }
    // The position is set before activation, so the mode starts at the pointer and not at its own
    // default place.
    handler_->SetPosition(pointer_);
    handler_->Activate();
    // The mode's pointer shape replaces only the normal pointer.
    SetCursorTypeIfCurrent(handler_->GetCursorType(), ItemCursorType::kNormal);
    if (pickedUp) {
        handler_->OnPickedUp();
    } else {
        handler_->OnSelected();
    }
}

void UIInventoryItemCursor::TrackPointer(const InputDevice::PointerEvent& event) {
    pointer_ = {event.x, event.y};
    if (handler_ == nullptr) {
        return;
    }
    handler_->SetPosition(pointer_);
    // A drop only marks the mode as finished; it is released on the next pointer event, so the
    // code that made the drop can still use it.
    if (handler_->IsFinished()) {
        EndMode();
    }
}

bool UIInventoryItemCursor::HandlePointerEvent(const InputDevice::PointerEvent& event) {
    if (handler_ != nullptr && event.kind == PointerKind::kRelease) {
        handler_->DropToWorld();
        return true;
    }
    return false;
}

bool UIInventoryItemCursor::HandleAction(int32_t action) {
    if (action == kDropItemAction && handler_ != nullptr) {
        handler_->DropToWorld();
        return true;
    }
    return false;
}

bool UIInventoryItemCursor::Cancel() {
    return handler_ != nullptr && handler_->Cancel();
}

void UIInventoryItemCursor::Render(GraphicsCanvas& canvas, Vec2 scale) {
    if (handler_ == nullptr) {
        return;
    }
    // The smaller axis keeps the item's proportions: scales of 2 and 1.5 draw it at 1.5.
    const float s = std::min(scale.x * scale_.x, scale.y * scale_.y);
    handler_->Render(canvas, {s, s});
}

void UIInventoryItemCursor::Update() {
    if (handler_ != nullptr) {
        handler_->Update();
    }
}

bool UIInventoryItemCursor::IsCarrying() const {
    return handler_ != nullptr && handler_->HoldsItemOutOfPlace();
}

void UIInventoryItemCursor::ReturnCarriedItem() {
    // A mode with an open question keeps its item, as the answer still has to act on it.
    if (handler_ == nullptr || handler_->IsAwaitingConfirmation()) {
        return;
    }
    if (!handler_->IsFinished()) {
        handler_->ReturnToOwner();
    }
    EndMode();
}

bool UIInventoryItemCursor::HoldSave() {
    if (!IsCarrying()) {
        return false;
    }
    savePending_ = true;
    return true;
}

void UIInventoryItemCursor::EndMode() {
    if (handler_ == nullptr) {
        return;
    }
    SetCursorTypeIfCurrent(ItemCursorType::kNormal, handler_->GetCursorType());
    // The shape is read before the mode goes, and the save is made after it, when nothing is
    // carried any more.
    handler_.reset();
    if (savePending_) {
        savePending_ = false;
        TheGameEngine().SavePlayer();
    }
}

void UIInventoryItemCursor::SetCursorTypeIfCurrent(int32_t type, int32_t current) {
    if (owner_ != nullptr) {
        owner_->SwapCursorType(current, type);
    }
}

} // namespace GAME
