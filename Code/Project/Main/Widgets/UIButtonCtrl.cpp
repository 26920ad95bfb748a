/*
 * Passes pointer events to the registered buttons and turns their hit answers and up or down state
 * into listener calls. The buttons hold the down state; the groups keep only the list and, for the
 * momentary kind, the button last pressed. Listeners run in the middle of the loops and may call
 * AddButton, which can move buttons_ in memory, so each loop works on copied entries and no
 * reference into the list is used after Tell.
 */
#include "Main/Widgets/UIButtonCtrl.h"

#include "Main/Widgets/UIButton.h"

#include <algorithm>

namespace GAME {

// A button has one entry however often it is added; later calls only append listeners. With a null
// listener a new button is still registered and works, but nobody is told.
void UIButtonCtrl::AddButton(UIButton* button, UIButtonListener* listener) {
    if (button == nullptr) {
        return;
    }
    if (Entry* entry = Find(button)) {
        if (listener != nullptr) {
            entry->listeners.push_back(listener);
        }
        return;
    }
    Entry entry{button, {}};
    if (listener != nullptr) {
        entry.listeners.push_back(listener);
    }
    buttons_.push_back(std::move(entry));
}

// The result points into buttons_ and dies when AddButton makes the vector grow, so callers copy
// the entry before they tell anyone.
UIButtonCtrl::Entry* UIButtonCtrl::Find(const UIButton* button) {
    const auto it = std::find_if(buttons_.begin(), buttons_.end(), [&](const Entry& e) { return e.button == button; });
    return it != buttons_.end() ? &*it : nullptr;
}

void UIButtonCtrl::Tell(const Entry& entry, int32_t kind) {
    // A copy: a listener may add listeners while it is told.
    const std::vector<UIButtonListener*> listeners = entry.listeners;
    for (UIButtonListener* listener : listeners) {
        listener->OnButtonEvent(kind, entry.button);
    }
}

// --- Momentary ---

bool UIButtonCtrlMomentary::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin,
                                               UIWidget** hitWidget, Vec2 scale) {
    bool clicked = false;
    // The size is read again on each pass, so a button registered by a listener during this event
    // is still visited by it.
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const Entry entry = buttons_[i]; // listeners may register more buttons
        UIButton* button = entry.button;
        // Both are read before the button handles the event, so they describe the state the event
        // found.
        const bool wasDown = button->IsDown();
        const bool ownTouch = button->GetTouchId() == event.fingerId;
        // A disabled button does not get the event at all, but if this finger held it, it is let
        // up below like one the finger left.
        if (button->IsDisabled() || !button->HandlePointerEvent(event, origin, hitWidget, scale)) {
            // The finger that held the button left it: up without a click and without a sound.
            if (wasDown && ownTouch) {
                button->SetDown(false);
                Tell(entry, ButtonEventKind::kReleased);
                if (pressed_ == button) {
                    pressed_ = nullptr;
                }
            }
            continue;
        }
        if (event.kind == PointerKind::kPress) {
            // One slot serves the whole group and the latest press takes it: of two overlapping
            // buttons under a finger both go down, but only the one added later clicks.
            pressed_ = button;
            button->Press(nullptr, true);
            button->SetTouchId(event.fingerId);
            Tell(entry, ButtonEventKind::kPressed);
        } else if ((event.kind == PointerKind::kRelease || event.kind == PointerKind::kDoubleTap) && ownTouch) {
            if (pressed_ == button) {
                // The click is told while the button is still down; the release follows.
                Tell(entry, ButtonEventKind::kClicked);
                pressed_ = nullptr;
                clicked = true;
            }
            button->Release(nullptr, true);
            Tell(entry, ButtonEventKind::kReleased);
        }
    }
    // A release that clicked nothing forgets the press, so a later release cannot turn it into a
    // click.
    if (!clicked && event.kind == PointerKind::kRelease) {
        pressed_ = nullptr;
    }
    return false;
}

void UIButtonCtrlMomentary::ActivateButton(UIButton* button, bool /*playSound*/) {
    const Entry* found = Find(button);
    // Find comes first because it never matches null, which AddButton refuses; IsDisabled is then
    // only called on a registered button.
    if (found == nullptr || button->IsDisabled()) {
        return;
    }
    const Entry entry = *found;
    button->Press(nullptr, true);
    Tell(entry, ButtonEventKind::kPressed);
    button->Release(nullptr, true);
    Tell(entry, ButtonEventKind::kReleased);
    Tell(entry, ButtonEventKind::kClicked);
}

// --- Radio ---

bool UIButtonCtrlRadio::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                           Vec2 scale) {
    // A drag selects too, so a finger sliding across the group moves the selection with it.
    const bool selects = event.kind == PointerKind::kPress || event.kind == PointerKind::kDrag;
    const std::vector<Entry> snapshot = buttons_;
    for (const Entry& entry : snapshot) {
        UIButton* button = entry.button;
        const bool hit = button->HandlePointerEvent(event, origin, hitWidget, scale);
        // The first button that can be selected ends the loop, and buttons after it do not see
        // this event. One already down does not end it.
        if (!button->IsDisabled() && !button->IsDown() && hit && selects) {
            Select(button, true);
            return false;
        }
    }
    return false;
}

// Listeners are told by IsDown before and after SetRadioSelection, in list order. When the
// selection moves from A to B, A's kReleased comes first only if A was added first. A button down
// both before and after hears both events.
void UIButtonCtrlRadio::Select(UIButton* found, bool playSound) {
    const std::vector<Entry> snapshot = buttons_;
    for (const Entry& entry : snapshot) {
        if (entry.button->IsDown()) {
            Tell(entry, ButtonEventKind::kReleased);
        }
        entry.button->SetRadioSelection(found, playSound);
        if (entry.button->IsDown()) {
            Tell(entry, ButtonEventKind::kPressed);
        }
    }
}

void UIButtonCtrlRadio::ActivateButton(UIButton* button, bool playSound) {
    // A button already down is left alone, so activating it again cannot clear the selection.
    if (Find(button) != nullptr && !button->IsDisabled() && !button->IsDown()) {
        Select(button, playSound);
    }
}

// --- Toggle ---

void UIButtonCtrlToggle::Flip(const Entry& entry, bool playSound) {
    // The button's own state decides the direction, so a change made outside the group is
    // respected by the next flip.
    if (entry.button->IsDown()) {
        entry.button->Release(nullptr, playSound);
        Tell(entry, ButtonEventKind::kReleased);
    } else {
        entry.button->Press(nullptr, playSound);
        Tell(entry, ButtonEventKind::kPressed);
    }
}

bool UIButtonCtrlToggle::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                            Vec2 scale) {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const Entry entry = buttons_[i]; // listeners may register more buttons
        const bool hit = entry.button->HandlePointerEvent(event, origin, hitWidget, scale);
        // Only the press flips; the drag and release of the same touch reach the button without
        // changing it back. The loop goes on, so overlapping buttons each flip.
        if (!entry.button->IsDisabled() && hit && event.kind == PointerKind::kPress) {
            Flip(entry, true);
        }
    }
    return false;
}

void UIButtonCtrlToggle::ActivateButton(UIButton* button, bool playSound) {
    if (Entry* entry = Find(button); entry != nullptr && !button->IsDisabled()) {
        const Entry copy = *entry;
        Flip(copy, playSound);
    }
}

} // namespace GAME
