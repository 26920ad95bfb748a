// The front end's drop-down choice: a closed box that shows the chosen entry beside an arrow
// button; a press on either opens the list of all entries, or closes it when open. A press on an
// entry chooses it and closes the list; a press outside the list only closes it. MenuColorDropBox
// shows colour swatches instead of texts.
// Main thread only.
#pragma once

#include "Engine/Sound/SoundDescriptor.h"
#include "Main/Menus/MenuComponent.h"
#include "Main/Widgets/TextureRef.h"
#include "Main/Widgets/UIFrames.h"

#include <memory>
#include <string>
#include <vector>

namespace GAME {

class InterfaceSkin;
class MenuDropBoxListener;

class MenuDropBox : public MenuComponent {
public:
    static constexpr const char* kFont = "Fonts/linlibertine_r.fnt";
    static constexpr float kFontSize = 30.0f;

    /// Positions relative to the parent in pixels, sizes in layout units; the sound is not used.
    MenuDropBox(MenuComponent* parent, const std::string& arrowTexture, const SoundDescriptor& sound,
                const std::string& skinFile, float boxX, float boxY, float boxWidth, float boxHeight, float arrowX,
                float arrowY, float arrowWidth, float arrowHeight);
    ~MenuDropBox() override;

    bool HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) override;
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;

    virtual void AddItem(const std::string& text);
    virtual void AddItem(const std::wstring& text);
    virtual void AddItemTag(const std::string& tag);
    virtual void AddListener(MenuDropBoxListener* listener) { listeners_.push_back(listener); }
    virtual void RemoveListener(MenuDropBoxListener* listener);
    virtual void DrawItem(float textX, float textY, int32_t index, GraphicsCanvas& canvas, const Rect& entry,
                          const ScreenScale& scale);
    virtual void DrawSelected(GraphicsCanvas& canvas, const ScreenScale& scale);

    int32_t GetSelection() const { return chosen_; }
    void SetSelection(int32_t index);
    std::wstring GetSelectedText() const;
    void SetTextAlignment(int32_t alignment) { textAlignment_ = alignment; }
    bool IsOpen() const { return open_; }
    int32_t GetItemCount() const { return static_cast<int32_t>(entries_.size()); }
    int32_t GetHovered() const { return hovered_; }
    const Rect& GetBoxRect() const { return box_; }
    const Rect& GetArrowRect() const { return arrow_; }
    /// The open list as last drawn (pixel position, layout size).
    const Rect& GetDrawnListRect() const { return drawnList_; }
    /// The entry under a screen y of the open list, not clamped to the entries.
    int32_t EntryAt(float y, const ScreenScale& scale) const;
    /// Height of one entry of the open list in layout units.
    float RowHeight() const;
    /// Where the open list goes: below the box, unless that runs past the bottom of the window
    /// holding the box; then above the box, or when it fits there neither, right of the box and
    /// arrow and as far up as it must be to end inside the window (never above its top). Without
    /// room on the right either, it stays below the box.
    void PlaceList(const ScreenScale& scale);

protected:
    int32_t textAlignment_ = MenuAlign::kLeft;
    std::vector<MenuDropBoxListener*> listeners_;
    std::vector<std::wstring> entries_;
    int32_t chosen_ = 0;
    MenuBorderFrame border_;
    int32_t hovered_ = 0;
    float textInsetX_ = 5.0f;
    float textInsetY_ = 3.0f;
    float middleLeftWidth_ = 0.0f;
    float topMiddleHeight_ = 0.0f;
    bool open_ = false;
    std::unique_ptr<InterfaceSkin> skin_;
    TextureRef arrowTexture_;
    Rect arrow_{};
    Rect box_{};
    Rect list_{};
    /// The list's place right below the box.
    Rect listBelow_{};
    Rect drawnList_{};
};

class MenuColorDropBox : public MenuDropBox {
public:
    using MenuDropBox::MenuDropBox;

    void AddItem(const std::string& /*text*/) override {}
    void AddItem(const std::wstring& /*text*/) override {}
    void AddItemTag(const std::string& /*tag*/) override {}
    void DrawItem(float textX, float textY, int32_t index, GraphicsCanvas& canvas, const Rect& entry,
                  const ScreenScale& scale) override;
    void DrawSelected(GraphicsCanvas& canvas, const ScreenScale& scale) override;

    /// Appends an entry named `name` shown as the colour.
    void AddColor(const std::string& name, const MenuColor& colour);
    const MenuColor& GetColor(int32_t index) const { return colours_[static_cast<size_t>(index)]; }

private:
    std::vector<MenuColor> colours_;
};

} // namespace GAME
