// Button groups give buttons their behaviour. A window registers its buttons in a group with the
// listeners that want to hear of them, hands the group every pointer event it receives and reacts
// in its listener. Momentary groups make push buttons (a press and a release by the same finger
// on the same button click it), radio groups keep one button selected, toggle groups flip each
// pressed button. A group draws nothing, owns neither buttons nor listeners, visits its buttons
// in the order they were added, and never consumes an event: the owner decides. Main thread only.
#pragma once

#include "Main/Widgets/UIWidget.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace GAME {

class UIButton;

/// What a group tells its listeners.
namespace ButtonEventKind {
inline constexpr int32_t kPressed = 0;
inline constexpr int32_t kReleased = 1;
inline constexpr int32_t kClicked = 2;
} // namespace ButtonEventKind

class UIButtonListener {
public:
    virtual ~UIButtonListener() = default;
    virtual void OnButtonEvent(int32_t kind, UIButton* button) = 0;
};

class UIButtonCtrl : public UIWidget {
public:
    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void Render(GraphicsCanvas& /*canvas*/, Vec2 /*origin*/, Vec2 /*scale*/, float /*alpha*/) override {}
    /// Keys never reach buttons through a group.
    bool HandleButtonEvent(const InputDevice::ButtonEvent& /*event*/) override { return false; }

    /// Registers a button, or adds a listener to one already registered (the same listener may
    /// be added twice and then hears everything twice).
    void AddButton(UIButton* button, UIButtonListener* listener);
    /// Uses a registered button from code as if the player had; others are ignored.
    virtual void ActivateButton(UIButton* button, bool playSound) = 0;

    size_t GetButtonCount() const { return buttons_.size(); }

protected:
    struct Entry {
        UIButton* button = nullptr;
        std::vector<UIButtonListener*> listeners;
    };
    Entry* Find(const UIButton* button);
    static void Tell(const Entry& entry, int32_t kind);

    std::vector<Entry> buttons_;
};

class UIButtonCtrlMomentary : public UIButtonCtrl {
public:
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    /// Press, release and click with their sounds, told in that order.
    void ActivateButton(UIButton* button, bool playSound) override;

    UIButton* GetPressedButton() const { return pressed_; }

private:
    UIButton* pressed_ = nullptr;
};

class UIButtonCtrlRadio : public UIButtonCtrl {
public:
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void ActivateButton(UIButton* button, bool playSound) override;

private:
    void Select(UIButton* found, bool playSound);
};

class UIButtonCtrlToggle : public UIButtonCtrl {
public:
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void ActivateButton(UIButton* button, bool playSound) override;

private:
    static void Flip(const Entry& entry, bool playSound);
};

} // namespace GAME
