// The one-line text entry of the in-game windows (the chat line, the gold offered in a trade). It
// keeps a wide text, a selection (a caret when both ends meet), a blinking caret and a horizontal
// shift that keeps the end of a long text in view. A press inside gives it the keyboard focus and
// starts the platform's text input; while focused it tells its host that text is being typed, so
// key bindings rest, and it shows the text cursor while the pointer is over it. Keys reach it
// through its owner. Typed "^" colour codes are drawn as characters. Main thread only.
#pragma once

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Main/Widgets/UIWidget.h"

#include <cstdint>
#include <string>

namespace GAME {

class UIHost;

/// What an edit box tells its listener.
namespace EditBoxEvent {
inline constexpr int32_t kSubmitted = 0;
inline constexpr int32_t kCancelled = 1;
} // namespace EditBoxEvent

class UIEditBoxListener {
public:
    virtual ~UIEditBoxListener() = default;
    virtual void OnEditBoxEvent(const int32_t* event) = 0;
};

class UIEditBox : public UIWidget {
public:
    static constexpr int32_t kDeleteKey = 129;
    static constexpr uint32_t kBlinkPeriodMs = 500;
    static constexpr uint32_t kDefaultMaxLength = 50000;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    /// Consumes every key-down event while focused.
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override;
    /// Gives up the focus and tells the listener; never consumes the cancel.
    bool HandleCancel() override;
    Rect GetRect() const override { return {location_.x, location_.y, width_, height_}; }
    virtual void SetListener(UIEditBoxListener* listener) { listener_ = listener; }

    void SetHost(UIHost* host) { host_ = host; }
    /// Replaces the text; the selection is kept as far as the new text reaches.
    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return text_; }
    void Clear();
    void MoveCaretToEnd() { SetSelection(Length(), Length()); }
    void Focus();
    bool IsFocused() const { return focused_; }
    void SetError(bool error) { error_ = error; }
    bool IsError() const { return error_; }
    void SetMaxLength(uint32_t length) { maxLength_ = length; }
    void SetNumericOnly(bool on) { numericOnly_ = on; }
    void SetTextColour(const CanvasColor& colour) { textColour_ = colour; }
    void SetRect(const Rect& rect);
    void SetStyles(const std::string& style, const std::string& errorStyle);

    /// Character indices; start <= end.
    void SetSelection(uint32_t start, uint32_t end);
    /// Maps a span relative to the start of the drawn text (unscaled font pixels) to characters:
    /// a point in the right half of a character lies after it.
    void SetSelectionFromSpan(const Rect& span);
    uint32_t GetSelectionStart() const { return selectionStart_; }
    uint32_t GetSelectionEnd() const { return selectionEnd_; }
    const Rect& GetSelectionRect() const { return selectionRect_; }
    float GetScroll() const { return scroll_; }
    bool IsCaretVisible() const { return caretVisible_; }
    bool IsHovered() const { return hovered_; }

private:
    uint32_t Length() const { return static_cast<uint32_t>(text_.size()); }
    /// Width of text[from, to) in the normal style, unscaled.
    float WidthOf(uint32_t from, uint32_t to) const;
    /// Where the text starts on the screen, for drawing and hit-testing alike.
    float TextLeft(Vec2 scale) const;
    void BeginEntry();
    void EndEntry();
    void RemoveSelection();

    UIEditBoxListener* listener_ = nullptr;
    UIHost* host_ = nullptr;
    bool error_ = false;
    uint32_t blinkPeriodMs_ = kBlinkPeriodMs;
    uint32_t maxLength_ = kDefaultMaxLength;
    Vec2 location_{0.0f, 0.0f};
    float width_ = 0.0f;
    float height_ = 0.0f;
    Vec2 lastPress_{0.0f, 0.0f};
    Rect selectionRect_{};
    bool numericOnly_ = false;
    bool focused_ = false;
    std::wstring text_;
    uint32_t blinkTimeMs_ = 0;
    bool caretVisible_ = false;
    bool selecting_ = false;
    std::string style_;
    std::string invertedStyle_;
    std::string errorStyle_;
    uint32_t selectionStart_ = 0;
    uint32_t selectionEnd_ = 0;
    CanvasColor textColour_{0.0f, 0.0f, 0.0f, 0.0f};
    bool hovered_ = false;
    float scroll_ = 0.0f;
};

} // namespace GAME
