// The holder of the active cursor mode. It follows the pointer, starts and ends modes, draws the
// carried item on top of everything and turns a release over the open world, or the "DropItem"
// key, into a drop on the ground. It never lets an item vanish: a mode that is replaced, or still
// carries something when the cursor goes away, first gives its item back to the player, and the
// window closing, focus loss and exit call ReturnCarriedItem before they save. A save asked for
// while an item is carried is held back (HoldSave) and made when the mode ends.
//
// Held by value inside the in-game UI, which owns it for its whole life. Main thread only.
#pragma once

#include "Engine/Input/InputDevice.h"
#include "Main/Windows/CursorHandler.h"

#include <cstdint>
#include <memory>

namespace GAME {

class GraphicsCanvas;
class UIHost;

class UIInventoryItemCursor {
public:
    /// The key-binding action named "DropItem".
    static constexpr int32_t kDropItemAction = 29;

    UIInventoryItemCursor() = default;
    /// Gives back what an unfinished mode still carries.
    virtual ~UIInventoryItemCursor();
    UIInventoryItemCursor(const UIInventoryItemCursor&) = delete;
    UIInventoryItemCursor& operator=(const UIInventoryItemCursor&) = delete;

    /// The in-game UI whose pointer shape the modes set.
    void SetOwner(UIHost* owner) { owner_ = owner; }
    CursorHandler* GetCursorHandler() const { return handler_.get(); }
    /// Ends the previous mode (returning what it still carries) and starts the given one;
    /// pickedUp tells a press from a double tap.
    void SetCursorHandler(std::unique_ptr<CursorHandler> handler, bool pickedUp);
    /// Every pointer event, before the HUD sees it: follows the pointer and ends a finished mode.
    void TrackPointer(const InputDevice::PointerEvent& event);
    /// A pointer event the HUD and its windows declined: a release drops the carried item.
    virtual bool HandlePointerEvent(const InputDevice::PointerEvent& event);
    /// A key-binding action; "DropItem" drops the carried item.
    virtual bool HandleAction(int32_t action);
    /// The Escape key; true when a mode used it.
    bool Cancel();
    virtual void Render(GraphicsCanvas& canvas, Vec2 scale);
    virtual void Update();

    /// True while a mode carries an item that lies in none of the player's sacks or slots.
    bool IsCarrying() const;
    /// Gives the carried item back to the player and ends the mode (before the saves of a window
    /// closing, focus loss and exit). A mode waiting for a confirmation is left alone.
    void ReturnCarriedItem();
    /// True while an item is carried: the save is remembered and made when the mode ends.
    bool HoldSave();
    bool IsSavePending() const { return savePending_; }

    /// Set while the finger rests on a stock item the player cannot pay for.
    void SetUnaffordable(bool on) { unaffordable_ = on; }
    bool IsUnaffordable() const { return unaffordable_; }

    Vec2 GetPointerPosition() const { return pointer_; }
    void SetScale(Vec2 scale) { scale_ = scale; }

private:
    /// Releases the mode, restores the pointer shape and makes a held-back save.
    void EndMode();
    void SetCursorTypeIfCurrent(int32_t type, int32_t current);

    UIHost* owner_ = nullptr;
    Vec2 pointer_{0.0f, 0.0f};
    Vec2 scale_{1.0f, 1.0f};
    std::unique_ptr<CursorHandler> handler_;
    bool savePending_ = false;
    bool unaffordable_ = false;
};

} // namespace GAME
