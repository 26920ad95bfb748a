// The simplest widgets of the front end: MenuButton, a textured push button (or toggle) with a
// caption and sound packs for the press and the rollover; MenuCheckButton, a check box with its
// caption beside it; MenuLabel, a text with an optional background picture and word wrap. Their
// size is the size of their texture in layout units. Main thread only.
#pragma once

#include "Main/Menus/MenuComponent.h"
#include "Main/Widgets/TextureRef.h"

#include <string>
#include <vector>

namespace GAME {

class MenuButtonListener;
class SoundPak;

class MenuButton : public MenuComponent {
public:
    /// A null tag gives no caption; with `singleTexture` the name is the one texture, otherwise
    /// its asterisk is replaced by "Up", "Over" and "Down". Empty sound records give no pack.
    MenuButton(MenuComponent* parent, const char* captionTag, const std::string& textureName,
               const std::string& fontName, const MenuColor& captionColor, const std::string& clickSound,
               const std::string& rolloverSound, float fontSize, float x, float y, bool toggle, bool textFlag,
               int32_t textOffset, bool singleTexture);
    ~MenuButton() override;

    bool HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) override;
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override { return false; }
    void Update() override {}
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;
    virtual void AddListener(MenuButtonListener* listener);
    virtual void RemoveListener(MenuButtonListener* listener);

    void SetText(const std::string& tag);
    void SetCaption(const std::wstring& caption) { caption_ = caption; }
    const std::wstring& GetCaption() const { return caption_; }
    void SetTextColor(const MenuColor& colour) { textColor_ = colour; }
    bool IsPressed() const { return pressed_; }
    /// Shows the button pressed or released; listeners are not told.
    void SetPressed(bool pressed) { pressed_ = pressed; }
    bool IsHovered() const { return hovered_; }
    bool HasDropShadow() const { return dropShadow_; }
    /// The width and height of the up texture in layout units.
    float GetWidth() const { return rect_.width; }
    float GetHeight() const { return rect_.height; }

protected:
    /// Plays a pack the way button sounds play: unstoppable, 2-D.
    static void PlayPack(SoundPak* pack);
    void NotifyListeners();

    TextureRef up_;
    TextureRef over_;
    TextureRef down_;
    std::vector<MenuButtonListener*> listeners_;
    bool dropShadow_ = false;
    bool hovered_ = false;
    bool pressed_ = false;
    bool toggle_ = false;
    bool textFlag_ = false;
    int32_t textOffset_ = 0;
    SoundPak* clickPack_ = nullptr;
    SoundPak* rolloverPack_ = nullptr;
    std::wstring caption_;
};

/// A check box: the pressed flag is the tick, flipped on the press.
class MenuCheckButton : public MenuButton {
public:
    static constexpr const char* kClickSound = "Records/Sounds/SoundPak/UI/GemClickPak.dbr";

    /// Caption mode 0 puts the caption left-aligned half a box width to the right of the box.
    MenuCheckButton(MenuComponent* parent, const char* captionTag, const std::string& textureName,
                    const std::string& fontName, const MenuColor& captionColor, int32_t captionMode, bool dropShadow,
                    float fontSize, float x, float y);

    bool HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) override;
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;

    bool IsChecked() const { return pressed_; }
    /// Listeners are not told.
    void SetChecked(bool checked) { pressed_ = checked; }
    /// The caption width at the scaled font size plus one and a half box widths.
    float GetWidth(const ScreenScale& scale) const;
    /// How far right of its position it draws, and takes touches, at the scale: the box, half a
    /// box's gap and the caption.
    float DrawnWidth(const ScreenScale& scale) const { return CaptionWidth(scale) + 1.5f * rect_.width * scale[0]; }

protected:
    float CaptionWidth(const ScreenScale& scale) const;

    TextureRef downOver_;
    int32_t captionMode_ = 0;
};

class MenuLabel : public MenuComponent {
public:
    /// A wrap width of -1 draws one line; a maximum height of -1 keeps every wrapped line.
    MenuLabel(MenuComponent* parent, const char* textTag, const char* textureName, const std::string& fontName,
              const MenuColor& colour, bool dropShadow, int32_t wrapWidth, float fontSize, float x, float y,
              int32_t maxHeight);

    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;

    void SetText(const std::wstring& text) { text_ = text; }
    const std::wstring& GetText() const { return text_; }
    /// The size stays what it was.
    void SetTexture(const char* textureName);
    void SetAlignment(int32_t horizontal, int32_t vertical) {
        horizontal_ = horizontal;
        vertical_ = vertical;
    }
    void SetInset(int32_t inset) { inset_ = inset; }
    /// The width in pixels of the text at the unscaled font size.
    float MeasureText() const;
    /// The lines a wrapped label shows.
    std::vector<std::wstring> WrappedLines() const;

private:
    TextureRef texture_;
    bool dropShadow_ = false;
    std::wstring text_;
    int32_t wrapWidth_ = -1;
    int32_t maxHeight_ = -1;
    int32_t inset_ = 0;
    int32_t horizontal_ = MenuAlign::kCentre;
    int32_t vertical_ = MenuAlign::kCentre;
};

} // namespace GAME
