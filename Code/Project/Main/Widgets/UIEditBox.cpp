/*
 * An editable text field whose selection is a pair of character indexes; the caret is a selection
 * with equal ends. Edits and pointer input change the indexes and the highlight rectangle
 * together, in unscaled units and without the scroll. Update works out the scroll, and TextLeft
 * applies it for both Render and HandlePointerEvent, so clicks land on the characters as drawn.
 * Keys act only while the box is focused, which a press inside or Focus starts and a press
 * outside, return or cancel ends.
 */
#include "Main/Widgets/UIEditBox.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/FontStyle.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Main/Widgets/UIHost.h"
#include "Main/Widgets/UISimpleTextBox.h"
#include "Main/Widgets/WidgetCursor.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

/// Typed "^" codes are the player's characters, not colours, while the box measures or draws.
class PlainTextScope {
public:
    PlainTextScope() { TheEngine().DisableTextMarkup(); }
    // Running in the destructor, this turns markup back on however the block is left, early
    // returns included.
    ~PlainTextScope() { TheEngine().EnableTextMarkup(); }
    // A copy's destructor would turn markup on a second time, perhaps while the original still
    // needs it off.
    PlainTextScope(const PlainTextScope&) = delete;
    PlainTextScope& operator=(const PlainTextScope&) = delete;
};

// Uses the style's own size without any drawing scale, so widths, selection and scroll are all in
// unscaled font pixels.
float MeasureIn(const std::string& styleName, const std::wstring& text) {
    const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName);
    return static_cast<float>(MeasureTextWidth(style.font, text, style.size, style.attributes));
}

} // namespace

// An empty name leaves the box as it is; a field absent from the record takes the default given
// here.
void UIEditBox::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    location_ = {static_cast<float>(table.GetInt("LocationX", 0)), static_cast<float>(table.GetInt("LocationY", 0))};
    width_ = static_cast<float>(table.GetInt("Width", 0));
    height_ = static_cast<float>(table.GetInt("Height", 0));
    numericOnly_ = table.GetBool("NumericOnly", false);
    style_ = table.GetString("Style", "");
    invertedStyle_ = table.GetString("InvertedStyle", "");
    errorStyle_ = table.GetString("ErrorStyle", "");
    selectionRect_.x = location_.x;
}

void UIEditBox::SetRect(const Rect& rect) {
    location_ = {rect.x, rect.y};
    width_ = rect.width;
    height_ = rect.height;
    // The indexes stay the same, but the highlight rectangle is placed relative to location_ and
    // must move with the box.
    SetSelection(selectionStart_, selectionEnd_);
}

void UIEditBox::SetStyles(const std::string& style, const std::string& errorStyle) {
    style_ = style;
    errorStyle_ = errorStyle;
}

void UIEditBox::SetText(const std::wstring& text) {
    text_ = text;
    // A shorter text must not leave the selection pointing past its end.
    SetSelection(std::min(selectionStart_, Length()), std::min(selectionEnd_, Length()));
}

void UIEditBox::Clear() {
    text_.clear();
    SetSelection(0, 0);
}

void UIEditBox::BeginEntry() {
    if (host_ != nullptr) {
        host_->BeginTextEntry();
    }
    SDL_StartTextInput();
}

// Reads focused_, so callers clear that flag only after this call; clearing it first would leave
// the platform's text input running.
void UIEditBox::EndEntry() {
    if (host_ != nullptr) {
        host_->EndTextEntry();
        host_->SwapCursorType(CursorType::kTextEdit, CursorType::kNormal);
    }
    // Only the box that took the platform's text input gives it back: a press outside an idle
    // box must not end another box's typing.
    if (focused_) {
        SDL_StopTextInput();
    }
}

void UIEditBox::Focus() {
    focused_ = true;
    BeginEntry();
}

float UIEditBox::WidthOf(uint32_t from, uint32_t to) const {
    if (from >= to) {
        return 0.0f;
    }
    const PlainTextScope plain;
    return MeasureIn(style_, text_.substr(from, to - from));
}

// Keeps start <= end <= Length(). With five characters, (7, 9) becomes (5, 5); a reversed pair is
// not swapped, so (4, 2) becomes (2, 2).
void UIEditBox::SetSelection(uint32_t start, uint32_t end) {
    if (text_.empty()) {
        selectionRect_ = {location_.x, location_.y, 0.0f, 0.0f};
        selectionStart_ = 0;
        selectionEnd_ = 0;
        return;
    }
    end = std::min(end, Length());
    start = std::min(start, end);
    const float w1 = WidthOf(0, start);
    const float w2 = WidthOf(start, end);
    selectionRect_ = {location_.x + w1, location_.y, w2, height_};
    selectionStart_ = start;
    selectionEnd_ = end;
}

// Takes a span in unscaled pixels from the start of the text and snaps each edge to the nearest
// character boundary. With characters 10 wide, a span from 14 to 26 starts before the middle of
// character 1 (15) and ends past the middle of character 2 (25), so the selection is 1 to 3 and
// the highlight runs from 10 to 30.
void UIEditBox::SetSelectionFromSpan(const Rect& span) {
    if (text_.empty()) {
        SetSelection(0, 0);
        return;
    }
    bool haveStart = false;
    bool haveEnd = false;
    uint32_t start = 0;
    uint32_t end = 0;
    float startX = 0.0f;
    float endX = 0.0f;
    const float e = span.x + span.width;
    for (uint32_t i = 0; i < Length(); ++i) {
        const float left = WidthOf(0, i);
        const float right = WidthOf(0, i + 1);
        const float middle = (left + right) / 2.0f;
        if (left <= span.x && span.x < right) {
            haveStart = true;
            start = span.x >= middle ? i + 1 : i;
            startX = span.x >= middle ? right : left;
        }
        if (left <= e && e < right) {
            haveEnd = true;
            end = e >= middle ? i + 1 : i;
            endX = e >= middle ? right : left;
        }
    }
    // An edge beyond the last character lies in none of them and means the end of the text.
    if (!haveEnd) {
        end = Length();
        endX = WidthOf(0, Length());
    }
    // A start beyond the text joins the end, so a click to the right of the last character puts
    // the caret after it.
    if (!haveStart) {
        start = end;
        startX = endX;
    }
    selectionStart_ = std::min(start, end);
    selectionEnd_ = std::max(start, end);
    selectionRect_ = {location_.x + std::min(startX, endX), location_.y, std::fabs(endX - startX), height_};
}

void UIEditBox::Update(uint32_t elapsedMs) {
    blinkTimeMs_ += elapsedMs;
    // The counter restarts at zero, so time beyond the period is dropped and a long frame flips
    // the caret once at most.
    if (blinkTimeMs_ > blinkPeriodMs_) {
        caretVisible_ = !caretVisible_;
        blinkTimeMs_ = 0;
    }
    float textWidth = 0.0f;
    {
        const PlainTextScope plain;
        textWidth = MeasureIn(error_ ? errorStyle_ : style_, text_);
    }
    // Text 250 wide in a box 200 wide gives -50: it shifts left until its end meets the right
    // edge. Text that fits is not shifted.
    scroll_ = textWidth > width_ ? width_ - textWidth : 0.0f;
}

float UIEditBox::TextLeft(Vec2 scale) const {
    // Text widths follow the font size, which follows the second scale factor.
    return location_.x * scale.x + scroll_ * scale.y;
}

void UIEditBox::Render(GraphicsCanvas& canvas, Vec2 /*origin*/, Vec2 scale, float /*alpha*/) {
    const PlainTextScope plain;
    const Rect box = GetRect().Scale(scale.x, scale.y);
    const float left = TextLeft(scale);
    // Highlight, caret and text all share the text's placement and scale.
    const float selectionLeft = left + (selectionRect_.x - location_.x) * scale.y;
    // Drawn before the text so that the characters lie on top. For a bare caret the width is 0.
    canvas.FillRect({selectionLeft, box.y, selectionRect_.width * scale.y, box.height}, {1.0f, 1.0f, 1.0f, 0.5f});
    const float x = std::trunc(left);
    const float y = std::trunc(box.y);
    // The error style wins over a colour set for the box; a colour whose fourth component is 0
    // counts as not set.
    if (error_) {
        canvas.RenderStyledText(x, y, text_, errorStyle_, 0, 0, 1.0f, scale.y, scale.y);
    } else if (textColour_[3] == 0.0f) {
        canvas.RenderStyledText(x, y, text_, style_, 0, 0, 1.0f, scale.y, scale.y);
    } else {
        const FontStyle& style = FontStyleManager::Instance().GetStyle(style_);
        // DrawTextBox is handed a final font size, so the scale is applied here; RenderStyledText
        // gets the scale itself.
        const auto size = static_cast<int32_t>(static_cast<float>(style.size) * scale.y);
        canvas.DrawTextBox(x, y, {0.0f, 0.0f, 0.0f, 0.0f}, text_, style.font, size, false, textColour_,
                           style.dropShadow, style.shadowDistance, style.attributes);
    }
    if (caretVisible_ && focused_) {
        canvas.FillRect({selectionLeft + selectionRect_.width * scale.y, box.y, 1.0f, box.height},
                        {1.0f, 1.0f, 1.0f, 1.0f});
    }
}

bool UIEditBox::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 /*origin*/, UIWidget** /*hitWidget*/,
                                   Vec2 scale) {
    const bool inside = RectContainsPoint(GetRect().Scale(scale.x, scale.y), {event.x, event.y});
    // hovered_ limits the cursor swap to the moment the pointer crosses the edge, not every event.
    if (inside && !hovered_) {
        if (host_ != nullptr) {
            host_->SwapCursorType(CursorType::kNormal, CursorType::kTextEdit);
        }
        hovered_ = true;
    } else if (!inside && hovered_) {
        if (host_ != nullptr) {
            host_->SwapCursorType(CursorType::kTextEdit, CursorType::kNormal);
        }
        hovered_ = false;
    }
    // Ends the drag ahead of the switch, so a mouse state with a zero primary selects nothing even
    // if no release was seen.
    if (event.primary == 0) {
        selecting_ = false;
    }
    // Pointer positions become unscaled font pixels from the start of the drawn text.
    const float left = TextLeft(scale);
    // A zero scale would otherwise divide by zero.
    const float unit = scale.y != 0.0f ? scale.y : 1.0f;
    switch (event.kind) {
    case PointerKind::kMouseState: {
        if (!selecting_) {
            return false;
        }
        // The press point is kept in screen pixels and converted afresh with the current scroll.
        // With left = 100 and unit = 2, a press at 140 and a pointer at 120 give 20 and 10, a span
        // from 10 to 20; the direction of the drag does not matter.
        const float x0 = (event.x - left) / unit;
        const float x1 = (lastPress_.x - left) / unit;
        Rect span{std::min(x0, x1), 0.0f, std::max(x0, x1) - std::min(x0, x1), 0.0f};
        // A pointer left of the text counts as its start: -5 and 20 become a span from 0 to 20.
        if (span.x < 0.0f) {
            span = {0.0f, 0.0f, std::max(x0, x1), 0.0f};
        }
        SetSelectionFromSpan(span);
        return true;
    }
    case PointerKind::kRelease:
        selecting_ = false;
        return false;
    case PointerKind::kPress:
        if (inside) {
            BeginEntry();
            const float x = (event.x - left) / unit;
            // A span without width puts both ends on the same boundary, which places the caret.
            SetSelectionFromSpan(x < 0.0f ? Rect{0.0f, 0.0f, x, 0.0f} : Rect{x, 0.0f, 0.0f, 0.0f});
            focused_ = true;
            selecting_ = true;
            lastPress_ = {event.x, event.y};
            return true;
        }
        // EndEntry must come before the flag is cleared. The press is not consumed, so it can
        // still act on whatever lies outside.
        EndEntry();
        focused_ = false;
        return false;
    default:
        return false;
    }
}

// Leaves selectionEnd_ and the highlight stale, so SetSelection must follow. With nothing selected
// it erases nothing.
void UIEditBox::RemoveSelection() {
    text_.erase(selectionStart_, selectionEnd_ - selectionStart_);
}

bool UIEditBox::HandleButtonEvent(const InputDevice::ButtonEvent& event) {
    // Key releases and keys for an unfocused box pass through. From here on every key is consumed,
    // even one that changes nothing.
    if (!focused_ || event.released != 0) {
        return false;
    }
    if (event.keyCode == kDeleteKey) {
        if (!text_.empty()) {
            if (selectionStart_ == selectionEnd_) {
                if (selectionStart_ < Length()) {
                    text_.erase(selectionStart_, 1);
                }
            } else {
                RemoveSelection();
            }
            // The caret keeps its place, since only text after it or the selection itself was
            // removed.
            SetSelection(selectionStart_, selectionStart_);
        }
        return true;
    }
    if (event.keyCode == KeyCode::kReturn) {
        EndEntry();
        // Cleared before the listener is told, so a listener that calls Focus again keeps its
        // focus.
        focused_ = false;
        if (listener_ != nullptr) {
            const int32_t code = EditBoxEvent::kSubmitted;
            listener_->OnEditBoxEvent(&code);
        }
        return true;
    }
    if (event.keyCode == KeyCode::kBackspace) {
        if (!text_.empty()) {
            if (selectionStart_ == selectionEnd_) {
                if (selectionStart_ > 0) {
                    text_.erase(selectionStart_ - 1, 1);
                    // Both arguments are taken from the old start: in "abc" with the caret at 2,
                    // "b" goes and the caret ends at 1.
                    SetSelection(selectionStart_ - 1, selectionStart_ - 1);
                }
            } else {
                RemoveSelection();
                SetSelection(selectionStart_, selectionStart_);
            }
        }
        return true;
    }
    // Checked after the delete, return and backspace branches, so a full box can still be
    // shortened and submitted.
    if (Length() >= maxLength_) {
        return true;
    }
    const std::wstring& typed = event.GetText();
    if (typed.empty()) {
        return true;
    }
    // Only a single digit passes, so "-", "." or several characters arriving at once are dropped.
    // The empty case is already gone, so typed[0] exists.
    if (numericOnly_ && (typed.size() > 1 || typed[0] > 255 || typed[0] < L'0' || typed[0] > L'9')) {
        return true;
    }
    // Typing replaces the selection: "hello" with 1 to 3 selected and "a" typed becomes "halo",
    // with the caret at 2.
    RemoveSelection();
    text_.insert(selectionStart_, typed);
    const auto after = selectionStart_ + static_cast<uint32_t>(typed.size());
    SetSelection(after, after);
    return true;
}

// Returns false even when it ended the typing, so the cancel is never consumed here. An unfocused
// box tells its listener nothing.
bool UIEditBox::HandleCancel() {
    if (focused_) {
        EndEntry();
        if (listener_ != nullptr) {
            const int32_t code = EditBoxEvent::kCancelled;
            listener_->OnEditBoxEvent(&code);
        }
        focused_ = false;
    }
    return false;
}

} // namespace GAME
