// The menus' one-line text entry: focus, editing keys, typed text and its drawing.
#include "Main/Menus/MenuTextBox.h"

#include "Main/Menus/MenuListeners.h"

#include <SDL.h>

#include <algorithm>
#include <cwctype>

namespace GAME {

namespace {

// Key codes of the input device that only the text entry reads.
constexpr int32_t kKeyV = 47;
// The number pad's Home and End have codes of their own and share the cases of the main keys.
constexpr int32_t kKeyNumpadHome = 71;
constexpr int32_t kKeyNumpadEnd = 79;
constexpr int32_t kKeyHome = 120;
constexpr int32_t kKeyLeft = 123;
constexpr int32_t kKeyRight = 124;
constexpr int32_t kKeyEnd = 125;
constexpr int32_t kKeyDelete = 129;

// Code 0 counts as a modifier too, so an event without a key code is turned away before it can
// reach the text. Shift alone must not get through either, or it would be treated as a typed key.
bool IsModifier(int32_t code) {
    switch (code) {
    case 0:
    case KeyCode::kLeftCtrl:
    case KeyCode::kLeftShift:
    case KeyCode::kRightShift:
    case KeyCode::kLeftAlt:
    case KeyCode::kRightCtrl:
    case KeyCode::kRightAlt:
        return true;
    default:
        return false;
    }
}

} // namespace

MenuTextBox::MenuTextBox(MenuComponent* parent, const std::string& frameTexture, const std::string& fontName,
                         const Rect& rect, bool digitsOnly, float fontSize)
    : MenuComponent(parent), digitsOnly_(digitsOnly) {
    rect_.width = rect.width;
    rect_.height = rect.height;
    SetPosition(rect.x, rect.y);
    SetFont(fontName);
    fontSize_ = fontSize;
    textColor_ = {1.0f, 1.0f, 1.0f, 1.0f};
    frame_.Load(nullptr, frameTexture);
    blinkTimer_.Reset();
}

MenuTextBox::~MenuTextBox() = default;

// Takes out the first matching entry only; a pointer that isn't registered changes nothing.
void MenuTextBox::RemoveListener(MenuTextBoxListener* listener) {
    if (auto it = std::find(listeners_.begin(), listeners_.end(), listener); it != listeners_.end()) {
        listeners_.erase(it);
    }
}

// Cuts a text that is already too long without telling the listeners. The caret may then lie past
// the end until the next key press or Render clamps it.
void MenuTextBox::SetMaxLength(int32_t length) {
    maxLength_ = length;
    if (static_cast<int32_t>(text_.size()) > length) {
        text_.resize(static_cast<size_t>(std::max(0, length)));
    }
}

// A disabled box keeps its focus state whichever way it is asked to change. SDL's text input is
// one state for the whole program, not one for each box, so the last call decides.
void MenuTextBox::SetFocus(bool focus) {
    if (!boxEnabled_) {
        return;
    }
    focused_ = focus;
    if (focus) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

// The margin matches Render's scrolling: a text 80 wide gives a box of 90, whose caret limit is 90
// - 9 = 81, so a caret at the end needs no scroll.
void MenuTextBox::FitToText() {
    rect_.width = TextWidth(text_, fontSize_) + 10.0f;
    rect_.height = fontSize_ + 6.0f;
}

// Takes the text as it is: length limit, refused characters and digitsOnly_ are not applied here.
// Old selection bounds stay and are clamped when they are next used.
void MenuTextBox::SetText(const std::wstring& text) {
    text_ = text;
    caret_ = static_cast<int32_t>(text_.size());
}

// The size is cut to a whole number before measuring, and no font or no text measures 0.
float MenuTextBox::TextWidth(std::wstring_view text, float size) const {
    if (font_ == nullptr || text.empty()) {
        return 0.0f;
    }
    return static_cast<float>(GraphicsCanvas::MeasureText(font_, text, static_cast<int32_t>(size), 0));
}

// A press outside takes the focus away just as one inside gives it. Even a hit returns false, so
// the press isn't claimed.
bool MenuTextBox::HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) {
    if (event.kind != PointerKind::kPress || !boxEnabled_) {
        return false;
    }
    SetFocus(MenuRectContains(rect_.ScaleSize(scale[0], scale[1]), event.x, event.y));
    return false;
}

// Restarts the blink period, so the caret stays solid while keys keep coming.
void MenuTextBox::ShowCaret() {
    caretVisible_ = true;
    blinkTimer_.Reset();
}

// Runs after each edit of the text by key. The length limit is enforced before the listeners are
// called, so they see the text already cut.
void MenuTextBox::OnTextChanged() {
    if (static_cast<int32_t>(text_.size()) > maxLength_) {
        text_.resize(static_cast<size_t>(maxLength_));
        for (int32_t* position : {&caret_, &selectionStart_, &selectionEnd_}) {
            if (*position >= maxLength_) {
                *position = maxLength_ - 1;
            }
        }
    }
    // A copy again, since a listener may register or remove one while being told.
    const std::vector<MenuTextBoxListener*> listeners = listeners_;
    for (MenuTextBoxListener* listener : listeners) {
        listener->OnTextChanged(this);
    }
}

// The bounds are clamped because SetText or SetMaxLength may have shortened the text since the
// selection was made. Selection and caret are settled before the listeners hear of it, so they
// find a consistent box.
void MenuTextBox::DeleteSelection() {
    const int32_t length = static_cast<int32_t>(text_.size());
    const int32_t start = std::clamp(selectionStart_, 0, length);
    const int32_t end = std::clamp(selectionEnd_, start, length);
    text_.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
    selectionActive_ = false;
    caret_ = start;
    selectionStart_ = 0;
    selectionEnd_ = 0;
    OnTextChanged();
}

void MenuTextBox::Insert(const std::wstring& text) {
    // One refused character rejects the whole text, not just that character.
    if (text.find_first_of(kRefused) != std::wstring::npos) {
        return;
    }
    // A digits-only box takes exactly one character at a time; the bound of 255 is tested before
    // iswdigit sees it.
    if (digitsOnly_ && (text.size() != 1 || text[0] > 255 || !std::iswdigit(text[0]))) {
        return;
    }
    // The selection goes first, which makes room in a full box: 25 characters with 3 selected drop
    // to 22, and the new one fits. Listeners are told twice, once for the deletion and once for
    // the insertion.
    if (selectionActive_) {
        DeleteSelection();
    }
    if (!text.empty() && static_cast<int32_t>(text_.size()) < maxLength_) {
        // Listeners called by DeleteSelection may have changed the text, so the caret is brought
        // back into range.
        caret_ = std::clamp(caret_, 0, static_cast<int32_t>(text_.size()));
        // Only the length before insertion was tested; if several characters overshoot the limit,
        // OnTextChanged cuts the end.
        text_.insert(static_cast<size_t>(caret_), text);
        caret_ += static_cast<int32_t>(text.size());
        OnTextChanged();
    }
}

// With focus, every key press except a modifier is consumed, even one that changes nothing, and so
// is its release. Without focus the keys are left to others.
bool MenuTextBox::HandleButtonEvent(const InputDevice::ButtonEvent& event) {
    if (IsModifier(event.keyCode)) {
        return false;
    }
    if (!focused_) {
        pendingKey_ = 0;
        pendingText_.clear();
        return false;
    }
    if (event.released == 1) {
        return true;
    }
    if (event.released != 0) {
        return false;
    }
    pendingKey_ = event.keyCode;
    pendingText_ = event.text;
    const bool shift = event.modifiers.shift != 0;
    const int32_t code = event.keyCode;
    const int32_t length = static_cast<int32_t>(text_.size());
    caret_ = std::clamp(caret_, 0, length);
    // Moving without Shift drops the selection but keeps its text.
    if (selectionActive_ && !shift &&
        (code == kKeyHome || code == kKeyEnd || code == kKeyNumpadHome || code == kKeyNumpadEnd || code == kKeyLeft ||
         code == kKeyRight)) {
        selectionActive_ = false;
    }
    // The end of the selection away from the caret.
    const int32_t anchor = caret_ == selectionStart_ ? selectionEnd_ : selectionStart_;
    switch (code) {
    // Both keys end the entry and keep what was typed; the key itself still counts as handled.
    case KeyCode::kEscape:
    case KeyCode::kReturn:
        focused_ = false;
        selectionActive_ = false;
        break;
    case kKeyV:
        if (event.modifiers.ctrl != 0) {
            if (selectionActive_) {
                DeleteSelection();
            }
            if (!digitsOnly_) {
                ShowCaret();
            }
        } else {
            // Without Ctrl this is an ordinary typed letter, handled as in the default case.
            Insert(pendingText_);
            ShowCaret();
        }
        break;
    case kKeyHome:
    case kKeyNumpadHome:
        // Selects from the fixed end back to the start. With 4 to 8 selected and the caret at 8,
        // the fixed end is 4 and the result is 0 to 4; with no selection and the caret at 5 it is
        // 0 to 5.
        if (shift) {
            selectionEnd_ = selectionActive_ ? anchor : caret_;
            selectionStart_ = 0;
            selectionActive_ = true;
        }
        caret_ = 0;
        break;
    case kKeyEnd:
    case kKeyNumpadEnd:
        // The mirror of Home: with 4 to 8 selected, the caret at 4 and a length of 12, the result
        // is 8 to 12.
        if (shift) {
            selectionStart_ = selectionActive_ ? anchor : caret_;
            selectionEnd_ = length;
            selectionActive_ = true;
        }
        caret_ = length;
        break;
    case kKeyLeft:
    case kKeyRight: {
        // Starts an empty selection at the caret, which the step below then widens.
        if (shift && !selectionActive_) {
            selectionActive_ = true;
            selectionStart_ = caret_;
            selectionEnd_ = caret_;
        }
        // An empty selection has both ends at the caret; it is left to atStart, and the swap below
        // puts the ends in order.
        const bool atEnd = selectionActive_ && caret_ == selectionEnd_ && selectionStart_ != selectionEnd_;
        const bool atStart = selectionActive_ && caret_ == selectionStart_;
        const int32_t moved = code == kKeyLeft ? std::max(0, caret_ - 1) : std::min(length, caret_ + 1);
        if (selectionActive_) {
            if (atEnd) {
                selectionEnd_ = moved;
            } else if (atStart) {
                selectionStart_ = moved;
            }
            // From an empty selection at 5, Right sets the start to 6 and leaves the end at 5;
            // swapped, that is 5 to 6 with the caret at the end, and the next Right extends it to
            // 7.
            if (selectionStart_ > selectionEnd_) {
                std::swap(selectionStart_, selectionEnd_);
            }
        }
        caret_ = moved;
        ShowCaret();
        break;
    }
    case KeyCode::kBackspace:
        if (selectionActive_) {
            DeleteSelection();
        } else if (caret_ > 0 && !text_.empty()) {
            text_.erase(static_cast<size_t>(caret_ - 1), 1);
            // The caret moves before the listeners are told, so it already fits the shortened
            // text.
            --caret_;
            OnTextChanged();
        }
        ShowCaret();
        break;
    case kKeyDelete:
        if (selectionActive_) {
            DeleteSelection();
        } else if (caret_ < length) {
            // Removes the character after the caret, which therefore stays where it is.
            text_.erase(static_cast<size_t>(caret_), 1);
            OnTextChanged();
        }
        ShowCaret();
        break;
    default:
        // Typed characters arrive as the text of the key event, so any key without a case of its
        // own ends up here.
        Insert(pendingText_);
        ShowCaret();
        break;
    }
    pendingKey_ = 0;
    pendingText_.clear();
    return true;
}

// One mask character stands for each wchar_t, so caret and selection indices fit both strings.
std::wstring MenuTextBox::GetShownText() const {
    return masked_ ? std::wstring(text_.size(), kMaskCharacter) : text_;
}

// Drawing also updates state: it clamps the caret and selection, adjusts scroll_ and runs the
// blinking.
void MenuTextBox::Render(GraphicsCanvas& canvas, const ScreenScale& scale) {
    const float sx = scale[0];
    const float sy = scale[1];
    MenuComponent::Render(canvas, scale);
    // Caret, selection and scrolling are measured on what is drawn, so a masked box stays aligned.
    const std::wstring shown = GetShownText();
    const int32_t length = static_cast<int32_t>(shown.size());
    // The end is bounded first, because the start is then clamped against it.
    selectionEnd_ = std::min(selectionEnd_, length);
    selectionStart_ = std::clamp(selectionStart_, 0, selectionEnd_);
    const Rect box = rect_.ScaleSize(sx, sy);
    canvas.FillRect({box.x + sx, box.y + sy, (rect_.width - 2.0f) * sx, (rect_.height - 2.0f) * sy},
                    {0.0f, 0.0f, 0.0f, 0.75f});
    // Keeps scrolled text inside the box; it is lifted before the frame is drawn.
    canvas.SetClipRect(box);
    caret_ = std::clamp(caret_, 0, length);
    // Measured at the unscaled font size, so caretX, limit and scroll_ are all in layout units.
    const auto caretX =
        static_cast<int32_t>(TextWidth(std::wstring_view(shown).substr(0, static_cast<size_t>(caret_)), fontSize_));
    const auto limit = static_cast<int32_t>(rect_.width) - 9;
    // Scrolls just far enough to keep the caret in view. In a box 100 wide the limit is 91, so a
    // caret at 120 gives a scroll of -29; moved back to 10 it would fall at -19, and the next test
    // sets the scroll to -10.
    if (scroll_ + caretX > limit) {
        scroll_ = limit - caretX;
    }
    if (scroll_ + caretX < 0) {
        scroll_ = -caretX;
    }
    const float size = fontSize_ * sy;
    if (selectionActive_ && selectionStart_ != selectionEnd_) {
        const std::wstring_view view(shown);
        // The selection is measured at the scaled size, so these widths are already pixels and
        // take no further scale. It is filled before the text is drawn, so it lies behind the
        // letters.
        const float before = TextWidth(view.substr(0, static_cast<size_t>(selectionStart_)), size);
        const float selected = TextWidth(
            view.substr(static_cast<size_t>(selectionStart_), static_cast<size_t>(selectionEnd_ - selectionStart_)),
            size);
        canvas.FillRect({box.x + 4.0f * sx + before + sx * (static_cast<float>(scroll_) - 1.0f), box.y + sy,
                         selected + 2.0f, (rect_.height - 2.0f) * sy},
                        {0.3f, 0.3f, 0.3f, 1.0f});
    }
    const float textX = box.x + sx * (static_cast<float>(scroll_) + 4.0f);
    const float bottom = box.y - 1.0f + rect_.height * sy;
    if (font_ != nullptr) {
        canvas.RenderTextAligned(textColor_, shown, font_, static_cast<int32_t>(size), MenuAlign::kLeft,
                                 MenuAlign::kRight, false, {textX, box.y, 0.0f, bottom - box.y}, 0, 0, false);
        // The caret is a glyph of its own, shifted by caretOffset_. Its distance is scaled by sy,
        // not sx, because the font size grows with sy and the text widths with it.
        if (focused_ && caretVisible_) {
            canvas.RenderTextAlignedUtf8(
                textColor_, caretGlyph_, font_, static_cast<int32_t>(size), MenuAlign::kLeft, MenuAlign::kRight, false,
                {textX + sy * static_cast<float>(caretX + caretOffset_), box.y, 0.0f, bottom - box.y}, 0, 0, false);
        }
    }
    canvas.ClearClipRect();
    frame_.Render(canvas, box, {sx, sy}, -1.0f);
    // The blink advances only when the box is drawn: the first frame after more than 600 ms flips
    // the caret.
    if (blinkTimer_.GetElapsed() > static_cast<int32_t>(kBlinkPeriodMs)) {
        blinkTimer_.Reset();
        caretVisible_ = !caretVisible_;
    }
}

} // namespace GAME
