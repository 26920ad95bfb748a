// A small pop-up menu: a column of text items, optionally topped by header lines, centred on a
// point over the HUD's panel frame. The item under a moving finger is drawn in a brighter style;
// lifting the finger (or a double tap) on an item selects it and closes the menu, anywhere else it
// only closes the menu. The owner
// builds the menu on the heap, hears both outcomes through UIDropMenuListener and deletes the menu
// once it hears that the menu closed. Main thread only.
#pragma once

#include "Main/Widgets/UIWidget.h"

#include <string>
#include <vector>

namespace GAME {

class UIHost;

class UIDropMenuListener {
public:
    virtual ~UIDropMenuListener() = default;
    virtual void OnItemSelected(const std::string& tag) = 0;
    virtual void OnMenuClosed() = 0;
};

class UIDropMenu : public UIWidget {
public:
    static constexpr const char* kNormalStyle = "Records/UI/FontStyles/DropDownNormal.dbr";
    static constexpr const char* kBrightStyle = "Records/UI/FontStyles/DropDownBright.dbr";

    /// A menu is built in code.
    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// Swallows touches on the menu; a release or double tap selects the item under it, if any,
    /// and closes the menu. Without a listener the menu takes nothing.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;

    void SetListener(UIDropMenuListener* listener) { listener_ = listener; }
    /// Whose panel frame is drawn behind the menu (not owned).
    void SetFrameOwner(UIHost* owner) { frameOwner_ = owner; }
    /// The point the menu is centred on, in the units of the drawing origin.
    void SetPosition(Vec2 centre) { centre_ = centre; }
    void AddHeaderLine(const std::wstring& text, const std::string& styleName);
    /// The item shows the tag's localised text.
    void AddItem(const std::string& tag);

    /// Width and height in layout units, and the line height.
    void Layout();
    /// The menu's rectangle on the screen as the last draw placed it.
    const Rect& GetMenuRect() const { return rect_; }
    float GetLineHeight() const { return lineHeight_; }
    float GetHeaderHeight() const { return headerHeight_; }
    size_t GetItemCount() const { return items_.size(); }
    bool IsHighlighted(size_t item) const { return items_[item].highlighted; }
    const std::wstring& GetItemText(size_t item) const { return items_[item].text; }

    /// The height of a text for a font size: the size for a text that is not empty, and a further
    /// size + 1 for every line break ("^n", "^N" or line feed) in it.
    static float TextHeight(const std::wstring& text, float size);

private:
    struct Item {
        std::wstring text;
        bool highlighted = false;
    };
    struct HeaderLine {
        std::wstring text;
        std::string style;
    };
    /// The item at a height on the screen, or -1 over the headers, below the items or in an
    /// empty menu.
    int32_t ItemAt(float y, Vec2 scale) const;

    Vec2 centre_{0.0f, 0.0f};
    Rect rect_{};
    std::vector<Item> items_;
    std::vector<HeaderLine> headers_;
    float lineHeight_ = 0.0f;
    float headerHeight_ = 0.0f;
    Vec2 lastScale_{1.0f, 1.0f};
    UIDropMenuListener* listener_ = nullptr;
    UIHost* frameOwner_ = nullptr;
    std::vector<std::string> tags_;
};

} // namespace GAME
