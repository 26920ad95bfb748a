// Small widgets for running text: WrappedTextGizmo, one block of word-wrapped lines of a fixed
// width that scrollable windows hold as children (chat lines, help lists); UITextContainer, the
// chat's list of those in a scrollable window; UITextBanner, a text that fades in, holds and fades
// out and then tells its owner it has finished (the HUD's banners). Main thread only.
#pragma once

#include "Main/Widgets/UIScrollableWindow.h"
#include "Main/Widgets/UISimpleTextBox.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class WrappedTextGizmo : public UIWidget {
public:
    static constexpr float kDefaultMargin = 4.0f;

    void LoadFromRecord(const std::string& recordName) override {}
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// (position, width, lines x line height).
    Rect GetRect() const override { return rect_; }

    /// Wraps the text to the width less both margins; line height = style size x 1.1.
    void SetText(const std::wstring& text, const std::string& styleName, Vec2 position, float width);
    /// The same with the localised text of a tag.
    void SetTextTag(const std::string& tag, const std::string& styleName, Vec2 position, float width);
    /// Lines are centred from now on.
    void SetCentered() { centred_ = true; }
    /// Lines use this colour from now on instead of the style's.
    void SetColor(const CanvasColor& colour);

    const std::vector<std::wstring>& GetLines() const { return lines_; }
    float GetLineHeight() const { return lineHeight_; }

private:
    std::vector<std::wstring> lines_;
    std::string styleName_;
    Rect rect_{};
    float margin_ = kDefaultMargin;
    bool useOwnColour_ = false;
    bool centred_ = false;
    CanvasColor ownColour_{1.0f, 1.0f, 1.0f, 1.0f};
    float lineHeight_ = 0.0f;
    float textWidth_ = 0.0f;
};

/// The chat window's list of at most 25 coloured texts, each a WrappedTextGizmo in a scrollable
/// window that the container holds; a new text scrolls the list to the bottom.
class UITextContainer : public UIWidget {
public:
    static constexpr size_t kMaxEntries = 25;
    static constexpr float kMaxHeight = 500.0f;
    static constexpr float kMinHeight = 75.0f;

    struct Entry {
        std::wstring text;
        CanvasColor colour;
        std::string style;
    };

    void LoadFromRecord(const std::string& recordName) override { window_.LoadFromRecord(recordName); }
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override {
        window_.Render(canvas, origin, scale, alpha);
    }
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override {
        return window_.HandlePointerEvent(event, origin, hitWidget, scale);
    }
    void Update(uint32_t elapsedMs) override { window_.Update(elapsedMs); }
    Rect GetRect() const override { return window_.GetRect(); }

    /// Appends a text; the 26th drops the oldest and lays every gizmo out again.
    void AddText(const std::wstring& text, const CanvasColor& colour, const std::string& style);
    /// Moves the window's top edge by the amount, keeping its height between 75 and 500.
    void ResizeFromTop(int32_t amount);
    bool ContentContainsPoint(Vec2 point, Vec2 scale) const { return window_.ContentContainsPoint(point, scale); }

    const std::vector<Entry>& GetEntries() const { return entries_; }
    UIScrollableWindow& GetWindow() { return window_; }
    float GetRunningHeight() const { return runningHeight_; }

private:
    void AddGizmo(const Entry& entry);

    std::vector<Entry> entries_;
    UIScrollableWindow window_;
    float runningHeight_ = 0.0f;
};

/// Fades in, holds, fades out, then calls its finish notice once. The owner forwards drawing,
/// pointer events and updates, and takes the banner out of its running list on the notice.
class UITextBanner : public UIWidget {
public:
    using FinishedNotice = std::function<void(UITextBanner&)>;

    UITextBanner(const std::wstring& text, const CanvasColor& colour, FinishedNotice onFinished);
    ~UITextBanner() override = default;

    void LoadFromRecord(const std::string& recordName) override {}
    /// Draws the text box in the banner's colour at the current opacity.
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// Advances exactly one phase a call; time left over does not pass to the next phase.
    void Update(uint32_t elapsedMs) override;

    void SetFadeInTime(int32_t ms) { fadeInTime_ = ms; }
    void SetFadeOutTime(int32_t ms) { fadeOutTime_ = ms; }
    void SetHoldTime(int32_t ms) { holdTime_ = ms; }
    void SetPosition(Vec2 point) { textBox_->SetPosition(point); }
    /// Active, with every phase's full time ahead.
    void Start();

    bool IsActive() const { return active_; }
    float GetAlpha() const { return colour_[3]; }
    const CanvasColor& GetColor() const { return colour_; }
    UISimpleTextBox& GetTextBox() { return *textBox_; }

private:
    std::unique_ptr<UISimpleTextBox> textBox_;
    int32_t fadeInTime_ = 0;
    int32_t fadeInLeft_ = 0;
    int32_t fadeOutTime_ = 0;
    int32_t fadeOutLeft_ = 0;
    int32_t holdTime_ = 0;
    int32_t holdLeft_ = 0;
    CanvasColor colour_;
    bool active_ = false;
    FinishedNotice onFinished_;
};

} // namespace GAME
