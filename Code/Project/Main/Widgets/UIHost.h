// What widgets ask of the in-game screen root above them: the text-entry flag that suspends the
// key bindings while a box takes typed text, the pointer cursor's shape, and the HUD's panel frame
// that pop-up menus are drawn on. The in-game root implements it; widgets hold it without owning
// it and skip these calls while none is given. Main thread only.
#pragma once

#include "Utility/Math/Rect.h"
#include "Utility/Math/Vector.h"

#include <cstdint>

namespace GAME {

class GraphicsCanvas;

class UIHost {
public:
    virtual ~UIHost() = default;

    /// Typed text goes to a widget: key bindings are suspended until EndTextEntry.
    virtual void BeginTextEntry() = 0;
    virtual void EndTextEntry() = 0;
    /// The pointer cursor kind (CursorType in WidgetCursor.h).
    virtual int32_t GetCursorType() const = 0;
    virtual void SetCursorType(int32_t type) = 0;
    /// Draws the HUD's panel frame around a rectangle in screen pixels.
    virtual void DrawPanel(GraphicsCanvas& canvas, Vec2 scale, const Rect& rect, float alpha) = 0;

    /// Sets the cursor kind only while the current one is `current` (the text cursor replaces the
    /// normal one and gives way to it, never to an item cursor).
    void SwapCursorType(int32_t current, int32_t type) {
        if (GetCursorType() == current) {
            SetCursorType(type);
        }
    }
};

} // namespace GAME
