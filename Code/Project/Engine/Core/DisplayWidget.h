// One top-level layer of the screen: the in-game interface, the menus, the console, the cursor and
// the debug displays. The engine keeps the layers in one ordered list: input goes to them in list
// order until one consumes it, they are updated in list order and drawn in reverse order, so the
// first layer of the list ends up on top. The list does not own its layers. Main thread only.
#pragma once

#include "Engine/Input/InputDevice.h"

#include <array>

namespace GAME {

class GraphicsCanvas;

/// The screen scale pair: screen width / 1024 and screen height / 768.
using ScreenScale = std::array<float, 2>;

class DisplayWidget {
public:
    virtual ~DisplayWidget() = default;

    virtual void Update() {}
    virtual void Render(GraphicsCanvas& canvas, const ScreenScale& scale) = 0;
    /// Each handler answers true when it consumed the event.
    virtual bool HandleButtonEvent(const InputDevice::ButtonEvent& /*event*/) { return false; }
    virtual bool HandlePointerEvent(const InputDevice::PointerEvent& /*event*/, const ScreenScale& /*scale*/) {
        return false;
    }
    virtual bool HandlePanGesture(const InputDevice::StickEvent& /*event*/, const ScreenScale& /*scale*/) {
        return false;
    }
    virtual bool HandlePinchGesture(const InputDevice::TwoFingerEvent& /*event*/, const ScreenScale& /*scale*/) {
        return false;
    }
};

} // namespace GAME
