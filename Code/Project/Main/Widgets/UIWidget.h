// The base of every widget of the in-game screens. A widget reads its layout from a database
// record, draws itself on the 2-D canvas, takes part in the pointer, gesture and key passes its
// owner forwards to it, updates itself each frame and may describe itself for the rollover box.
// Widgets are not display layers themselves: a layer or a window owns them and forwards every
// operation to its parts in its own order. Geometry is kept in layout units (UILayout.h) and
// converted with the origin and scale pair handed down at the moment of drawing or testing.
// Main thread only.
#pragma once

#include "Engine/Input/InputDevice.h"
#include "Main/Widgets/UILayout.h"

#include <cstdint>
#include <string>

namespace GAME {

class GraphicsCanvas;
class LoadTable;
struct RolloverContent;

/// Which parts of a rectangle a flag set names: bit 1 width, 2 height, 4 position.
namespace RectPart {
inline constexpr uint32_t kWidth = 1;
inline constexpr uint32_t kHeight = 2;
inline constexpr uint32_t kPosition = 4;
} // namespace RectPart

/// One flag for each part of a widget's rectangle.
struct RectPartFlags {
    bool position = false;
    bool height = false;
    bool width = false;

    bool All() const { return position && height && width; }
};

class UIWidget {
public:
    UIWidget() = default;
    virtual ~UIWidget() = default;
    UIWidget(const UIWidget&) = delete;
    UIWidget& operator=(const UIWidget&) = delete;

    /// Reads the widget from a record path such as "Records\UI\...\Name.dbr".
    virtual void LoadFromRecord(const std::string& recordName) = 0;
    /// Draws at origin (screen pixels) with the scale pair and an opacity 0..1.
    virtual void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha);
    virtual void OnOpen() {}
    virtual void OnClose() {}
    virtual void LoadResources() {}
    virtual void ReleaseResources() {}
    /// True when the widget consumed the event. A widget under the point stores itself, or the
    /// part of it under the point, in `hitWidget` when one is given; the window that asked hands
    /// it to the rollover manager, which learns from it what the finger is over.
    virtual bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                    Vec2 scale);
    virtual bool HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture);
    virtual void Update(uint32_t elapsedMs) {}
    virtual bool HandleButtonEvent(const InputDevice::ButtonEvent& event);
    /// An action of the key bindings.
    virtual bool HandleAction(int32_t action);
    virtual void GetRolloverText(RolloverContent& content) {}
    /// True when the widget closed or cancelled something.
    virtual bool HandleCancel();
    /// The rectangle in layout units; empty unless a widget has one.
    virtual Rect GetRect() const;
    /// Marks the named parts (RectPart bits) as never converted to screen pixels, or clears them.
    virtual void SetScaleExempt(bool value, uint32_t parts);

    /// Converts a layout rectangle to the screen when automatic scaling is on; here it stays in
    /// layout units.
    static Rect ScaleRectToScreen(const Rect& rect);

    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    const RectPartFlags& GetConvertedParts() const { return converted_; }
    const RectPartFlags& GetExemptParts() const { return exempt_; }

protected:
    /// The layout rectangle of a window pane's record: "panePosX", "panePosY", "panePosXSize" and
    /// "panePosYSize", each 0 when absent.
    static Rect ReadPaneRect(const LoadTable& table);

    bool visible_ = true;
    /// Parts already converted to screen pixels by a window's layout conversion.
    RectPartFlags converted_;
    /// Parts that are never converted.
    RectPartFlags exempt_;
};

/// Whether layout rectangles are converted to screen pixels when a layout is read; never in this
/// system, where widgets convert at the moment of drawing.
constexpr bool IsUIAutoScaleEnabled() {
    return false;
}

/// The screen rectangle of a layout rectangle: origin + offset + rect scaled by scale x ownScale.
Rect ScreenRect(const Rect& layoutRect, Vec2 origin, Vec2 offset, Vec2 scale, Vec2 ownScale = {1.0f, 1.0f});

} // namespace GAME
