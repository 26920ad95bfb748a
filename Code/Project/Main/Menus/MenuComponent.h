// The node of the front-end toolkit. Every element of the menus (windows, dialogs, buttons,
// labels, lists, drop boxes, sliders, text boxes, scroll bars) is a MenuComponent: it owns its
// children, keeps its rectangle on the screen and hands pointer events, key events and drawing
// down the tree. The root is the menu manager's window, which the engine feeds as one of its
// display widgets.
//
// Coordinates: a component's position is in absolute screen pixels, set relative to its parent;
// the size of a widget is in layout units of the 1024 x 768 reference screen and is multiplied by
// the scale pair (screen width / 1024, screen height / 768) when drawn and hit-tested. The size of
// a window is in pixels. Offsets that the toolkit itself derives from a size (a scroll bar beside
// its list, a drop box's list under its box) are turned into pixels with the screen scale, so
// every position stays in pixels and every hit test agrees with the drawing at any aspect ratio.
//
// Main thread only, inside the engine's display-widget pass.
#pragma once

#include "Engine/Core/DisplayWidget.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Input/InputDevice.h"
#include "Utility/Math/Rect.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class GraphicsFont;
class InterfaceSkin;
class MenuWindow;

using MenuColor = std::array<float, 4>;

/// The plain text colours of the menus: white labels, black captions on the buttons.
inline constexpr MenuColor kMenuWhite = kCanvasWhite;
inline constexpr MenuColor kMenuBlack = kCanvasBlack;

/// Text attributes handed to the text drawing.
namespace MenuTextAttributes {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kBold = 1;
inline constexpr int32_t kItalic = 2;
} // namespace MenuTextAttributes

/// Text alignments of the toolkit: 0 left or top, 1 right or bottom, 2 centre.
namespace MenuAlign {
inline constexpr int32_t kLeft = 0;
inline constexpr int32_t kRight = 1;
inline constexpr int32_t kCentre = 2;
} // namespace MenuAlign

class MenuComponent {
public:
    explicit MenuComponent(MenuComponent* parent);
    virtual ~MenuComponent();
    MenuComponent(const MenuComponent&) = delete;
    MenuComponent& operator=(const MenuComponent&) = delete;

    /// The window the component lives in: the parent's answer, null without a parent.
    virtual MenuWindow* GetWindow();
    /// Offers the event to the children from the last to the first; true at the first that took it.
    virtual bool HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale);
    virtual bool HandleButtonEvent(const InputDevice::ButtonEvent& event);
    virtual void Update() {}
    /// Draws the children from the first to the last.
    virtual void Render(GraphicsCanvas& canvas, const ScreenScale& scale);
    virtual void Enable() { enabled_ = true; }
    virtual void Disable() { enabled_ = false; }
    virtual void Show() { visible_ = true; }
    virtual void Hide() { visible_ = false; }
    virtual void SetEnabled(bool enabled) { enabled_ = enabled; }
    /// Takes ownership and appends it; the child's parent link stays what its constructor set.
    virtual void AddChild(std::unique_ptr<MenuComponent> child);
    /// Removes the child, deletes it and clears the caller's pointer (only the pointer when it is
    /// not a child).
    template <class T>
    void DestroyChild(T*& child) {
        DestroyChildComponent(child);
        child = nullptr;
    }
    /// Takes it out of the children and clears its parent link; null when it is not a child.
    virtual std::unique_ptr<MenuComponent> RemoveChild(MenuComponent* child);
    /// Moves a child to the end of the list (drawn last, asked first); nothing when not a child.
    virtual void BringToFront(MenuComponent* child);

    /// (x, y) relative to the parent; the direct children move by the same offset.
    void SetPosition(float x, float y);
    /// Centres the component's scaled size on (cx, cy) relative to the parent.
    void SetCenteredPosition(const ScreenScale& scale, float cx, float cy);
    void SetRect(float x, float y, float width, float height);
    const Rect& GetRect() const { return rect_; }
    MenuComponent* GetParent() const { return parent_; }
    bool IsEnabled() const { return enabled_; }
    bool IsVisible() const { return visible_; }
    void SetTextAttributes(int32_t attributes) { textAttributes_ = attributes; }
    void SetUniformScale(bool on) { uniformScale_ = on; }
    bool IsUniformScale() const { return uniformScale_; }
    void DestroyAllChildren();
    const std::vector<std::unique_ptr<MenuComponent>>& GetChildren() const { return children_; }
    bool HasChild(const MenuComponent* child) const;
    GraphicsFont* GetComponentFont() const { return font_; }
    float GetFontSize() const { return fontSize_; }
    const MenuColor& GetTextColor() const { return textColor_; }

    /// Both factors replaced by the smaller one while the uniform-scale flag is set.
    ScreenScale EffectiveScale(const ScreenScale& scale) const;
    /// The screen scale pair of the graphics engine; (1, 1) without one.
    static ScreenScale CurrentScale();
    /// The smaller factor of that pair: the uniform scale of a screen laid out for 1024 x 768.
    static float SmallerScale();
    /// The screen size in pixels; 1024 x 768 without a graphics engine.
    static float ScreenWidth();
    static float ScreenHeight();

    /// Builds a child of type T with this component as its parent, adds it and answers it.
    template <class T, class... Args>
    T* Make(Args&&... args) {
        auto child = std::make_unique<T>(this, std::forward<Args>(args)...);
        T* raw = child.get();
        AddChild(std::move(child));
        return raw;
    }

protected:
    /// Loads the font by name (none for an empty name), releasing the one held.
    void SetFont(const std::string& name);
    void DestroyChildComponent(MenuComponent* child);

    MenuComponent* parent_;
    Rect rect_{};
    std::vector<std::unique_ptr<MenuComponent>> children_;
    bool enabled_ = true;
    bool visible_ = true;
    GraphicsFont* font_ = nullptr;
    float fontSize_ = 0.0f;
    MenuColor textColor_{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t textAttributes_ = 0;
    bool uniformScale_ = false;
};

/// The nine-part frame of drop boxes and scroll bars from the skin's "DropBox" areas around
/// (x, y) in pixels with a size in layout units; a plain black rectangle when an area is missing.
void DrawDropBoxFrame(const InterfaceSkin& skin, GraphicsCanvas& canvas, const ScreenScale& scale, const Rect& rect);

/// Whether the point lies in the rectangle: left and top edges inside, right and bottom outside.
bool MenuRectContains(const Rect& rect, float x, float y);

} // namespace GAME
