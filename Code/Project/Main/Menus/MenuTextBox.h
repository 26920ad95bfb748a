// The one-line text entry of the front end (the hero's name, the import's new name, the host's
// game settings, the internet browser's filter, the text of the confirm-with-text dialog). It takes key presses and
// typed text while it has the keyboard focus, shows and hides the on-screen keyboard through SDL's text input, and
// tells its listeners after every edit. Main thread only.
#pragma once

#include "Main/Menus/MenuComponent.h"
#include "Main/Widgets/UIFrames.h"
#include "Utility/Time/Timer.h"

#include <string>
#include <vector>

namespace GAME {

class MenuTextBoxListener;

class MenuTextBox : public MenuComponent {
public:
    static constexpr int32_t kDefaultMaxLength = 25;
    static constexpr float kBlinkPeriodMs = 600.0f;
    /// Characters a typed text may not hold.
    static constexpr std::wstring_view kRefused = L"'*+-/:?\\_";
    /// A bullet: it sits at the middle of the letters, where a box shorter than its font still
    /// shows it, which an asterisk at the top of the line is not.
    static constexpr wchar_t kMaskCharacter = L'\u2022';

    /// The rectangle's x, y relative to the parent in pixels, its size in layout units.
    MenuTextBox(MenuComponent* parent, const std::string& frameTexture, const std::string& fontName, const Rect& rect,
                bool digitsOnly, float fontSize);
    ~MenuTextBox() override;

    bool HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) override;
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override;
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;
    virtual void AddListener(MenuTextBoxListener* listener) { listeners_.push_back(listener); }
    virtual void RemoveListener(MenuTextBoxListener* listener);

    void SetMaxLength(int32_t length);
    int32_t GetMaxLength() const { return maxLength_; }
    void SetEnabled(bool enabled) override { boxEnabled_ = enabled; }
    void SetFocus(bool focus);
    bool HasFocus() const { return focused_; }
    void FitToText();
    const std::wstring& GetText() const { return text_; }
    /// Replaces the text and puts the caret at its end; listeners are not told.
    void SetText(const std::wstring& text);
    /// A masked box draws one mask character for each character of its text, as password
    /// boxes do; editing and the text it hands out are unchanged.
    void SetMasked(bool masked) { masked_ = masked; }
    bool IsMasked() const { return masked_; }
    /// What the box draws: the text, or as many mask characters when masked.
    std::wstring GetShownText() const;
    int32_t GetCaret() const { return caret_; }
    bool HasSelection() const { return selectionActive_; }
    int32_t GetSelectionStart() const { return selectionStart_; }
    int32_t GetSelectionEnd() const { return selectionEnd_; }
    bool IsCaretVisible() const { return caretVisible_; }

private:
    void DeleteSelection();
    void OnTextChanged();
    void Insert(const std::wstring& text);
    void ShowCaret();
    float TextWidth(std::wstring_view text, float size) const;

    int32_t pendingKey_ = 0;
    std::wstring pendingText_;
    int32_t caret_ = 0;
    int32_t scroll_ = 0;
    std::vector<MenuTextBoxListener*> listeners_;
    std::string caretGlyph_ = "|";
    SystemTimer blinkTimer_;
    bool digitsOnly_ = false;
    bool selectionActive_ = false;
    int32_t selectionStart_ = 0;
    int32_t selectionEnd_ = 0;
    int32_t maxLength_ = kDefaultMaxLength;
    MenuBorderFrame frame_;
    bool caretVisible_ = true;
    bool boxEnabled_ = true;
    int32_t caretOffset_ = -3;
    std::wstring text_;
    bool focused_ = false;
    bool masked_ = false;
};

} // namespace GAME
