/*
 * Places a text label on or beside a button's bitmap and draws it after the button, so that it
 * lies on top. Each load runs the base button's load first, then sets the style, then the text,
 * because the label's point comes from position_, width_ and height_ and its offset from the
 * measured text. Every placement ends in PlaceText, which gives the text box a point and an offset
 * and keeps the offset for hit testing. Drawing goes through RenderLabel, which also chooses the
 * grey, or straight to DrawLabel, which leaves the colour setting as it was.
 */
#include "Main/Widgets/UITextButtons.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"

namespace GAME {

namespace {

constexpr int32_t kCentreAlign = Placement::kCenterX;
constexpr int32_t kMiddleAlign = Placement::kCenterY;

std::wstring LabelOfTag(const std::string& tag) {
    return LocalizationManager::Instance().Format("SimpleStringFormat", tag);
}

} // namespace

// --- UITextDisplayable ---

void UITextDisplayable::SetTextTag(const std::string& tag, int32_t horizontal, int32_t vertical,
                                   std::optional<Vec2> point) {
    textBox_.SetText(LabelOfTag(tag));
    // Without a point the text changes but the old point and offset stay. The offset was worked
    // out from the previous text's width, so a centred label of another length needs AlignText or
    // MoveTo to be centred again.
    if (point) {
        AlignText(horizontal, vertical, *point);
    }
}

void UITextDisplayable::SetText(const std::wstring& text, int32_t horizontal, int32_t vertical,
                                std::optional<Vec2> point) {
    textBox_.SetText(text);
    if (point) {
        AlignText(horizontal, vertical, *point);
    }
}

// Measures the text as one line, its height being the font size, and shifts it back from the
// point. The halves are integer divisions: a centred text 101 wide with size 15 gets the offset
// (-50, -7), so at point x 200 it starts at 150. Other alignment values leave the offset at 0,
// with the text starting on the point.
void UITextDisplayable::AlignText(int32_t horizontal, int32_t vertical, Vec2 point) {
    const int32_t width = textBox_.MeasureString(textBox_.GetText());
    const int32_t size = textBox_.GetFontSize();
    int32_t dx = 0;
    if (horizontal == Placement::kRight) {
        dx = -width;
    } else if (horizontal == Placement::kCenterX) {
        dx = -(width / 2);
    }
    int32_t dy = 0;
    if (vertical == Placement::kBottom) {
        dy = -size;
    } else if (vertical == Placement::kCenterY) {
        dy = -(size / 2);
    }
    PlaceText(point, {static_cast<float>(dx), static_cast<float>(dy)});
}

void UITextDisplayable::PlaceText(Vec2 point, Vec2 offset) {
    textBox_.SetPositionAndOffset(point, offset);
    labelOffset_ = offset;
}

void UITextDisplayable::RenderLabel(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, bool grey) {
    if (grey) {
        textBox_.SetTextColor({0.5f, 0.5f, 0.5f, textBox_.GetTextAlpha()});
        textBox_.SetUseOwnColor(true);
    } else {
        // The text box keeps this flag between frames, so it has to be cleared here or a label
        // once greyed would stay grey after the button is enabled again.
        textBox_.SetUseOwnColor(false);
    }
    DrawLabel(canvas, origin, scale);
}

void UITextDisplayable::DrawLabel(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale) {
    textBox_.RenderAt(canvas, scale, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, origin.x, origin.y);
}

// --- UIButtonStaticText ---

void UIButtonStaticText::LoadFromRecord(const std::string& recordName) {
    UIButtonStatic::LoadFromRecord(recordName);
    const LoadTable& table = ObjectManager::Instance().GetLoadTable(recordName);
    const std::string tag = table.GetString("textTag", "");
    SetTextStyle(table.GetString("style", ""));
    SetTextTag(tag, Vec2{position_.x + width_ / 2.0f, position_.y + height_ / 2.0f});
}

void UIButtonStaticText::SetTextTag(const std::string& tag, std::optional<Vec2> point) {
    UITextDisplayable::SetTextTag(tag, kCentreAlign, kMiddleAlign, point);
}

void UIButtonStaticText::SetText(const std::wstring& text, std::optional<Vec2> point) {
    UITextDisplayable::SetText(text, kCentreAlign, kMiddleAlign, point);
}

void UIButtonStaticText::MoveTo(Vec2 point) {
    SetPosition(point, 0);
    // The text box holds its own position and does not follow the button, so the label is aligned
    // anew from the updated position_.
    const Rect up = up_.GetRect();
    AlignText(kCentreAlign, kMiddleAlign, {position_.x + up.width / 2.0f, position_.y + up.height / 2.0f});
}

void UIButtonStaticText::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    if (!visible_) {
        return;
    }
    UIButton::Render(canvas, origin, scale, alpha);
    // A hidden button still passes through UIButton::Render; its label then depends on labelFlag_,
    // which the constructor turns on, and is not greyed even when the button is disabled.
    if (hidden_) {
        if (labelFlag_) {
            RenderLabel(canvas, origin, scale, false);
        }
        return;
    }
    RenderLabel(canvas, origin, scale, disabled_ && disabledLook_);
}

void UIButtonStaticText::RenderBlended(GraphicsCanvas& canvas, Vec2 origin, BlendFactor source, BlendFactor destination,
                                       const CanvasColor& colour, Vec2 scale) {
    UIButton::RenderBlended(canvas, origin, source, destination, colour, scale);
    if (!hidden_) {
        // The blend factors and colour apply to the button alone. The label keeps ordinary alpha
        // blending and whatever colour the last RenderLabel left, grey included.
        DrawLabel(canvas, origin, scale);
    }
}

// --- UIButtonCheckBox ---

void UIButtonCheckBox::LoadFromRecord(const std::string& recordName) {
    UIButtonStatic::LoadFromRecord(recordName);
    const LoadTable& table = ObjectManager::Instance().GetLoadTable(recordName);
    const std::string tag = table.GetString("textTag", "");
    SetTextStyle(table.GetString("style", ""));
    // The point is worked out before the call widens width_. It lies half a box width past the
    // box's right edge: a box 40 wide at x 0 puts the label at 60.
    SetTextTag(tag, Vec2{position_.x + 1.5f * width_, position_.y + height_ / 2.0f});
}

void UIButtonCheckBox::PlaceLabel(std::optional<Vec2> point) {
    if (point) {
        PlaceText(*point, {0.0f, static_cast<float>(-(textBox_.GetFontSize() / 2))});
    }
    // Adds the gap of half a box and the label's width, with or without a point. For a box 40 wide
    // and a label 100 wide, 40 + 20 + 100 = 160, which is where a label starting at 60 ends.
    width_ += up_.GetRect().width / 2.0f + static_cast<float>(textBox_.MeasureString(textBox_.GetText()));
}

void UIButtonCheckBox::SetTextTag(const std::string& tag, std::optional<Vec2> point) {
    textBox_.SetText(LabelOfTag(tag));
    PlaceLabel(point);
}

void UIButtonCheckBox::SetText(const std::wstring& text, std::optional<Vec2> point) {
    textBox_.SetText(text);
    PlaceLabel(point);
}

void UIButtonCheckBox::MoveTo(Vec2 point) {
    SetPosition(point, 0);
    // Uses the bitmap's width and not width_, which already includes the label and would push the
    // text too far right.
    const Rect up = up_.GetRect();
    PlaceText({position_.x + 1.5f * up.width, position_.y + up.height / 2.0f},
              {0.0f, static_cast<float>(-(textBox_.GetFontSize() / 2))});
}

bool UIButtonCheckBox::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                          Vec2 scale) {
    if (!UIButton::HandlePointerEvent(event, origin, hitWidget, scale)) {
        return false;
    }
    // Only the press flips the state, so the other events of the same tap do not flip it back.
    if (event.kind == PointerKind::kPress) {
        checked_ = !checked_;
    }
    // Callers may pass null when they do not need the widget that was hit.
    if (hitWidget != nullptr) {
        *hitWidget = this;
    }
    return true;
}

void UIButtonCheckBox::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    UIButton::Render(canvas, origin, scale, alpha);
    if (!hidden_) {
        RenderLabel(canvas, origin, scale, disabled_ && disabledLook_);
    }
}

void UIButtonCheckBox::RenderBlended(GraphicsCanvas& canvas, Vec2 origin, BlendFactor source, BlendFactor destination,
                                     const CanvasColor& colour, Vec2 scale) {
    UIButton::RenderBlended(canvas, origin, source, destination, colour, scale);
    if (!hidden_) {
        DrawLabel(canvas, origin, scale);
    }
}

// --- UIButtonHiddenText ---

void UIButtonHiddenText::LoadFromRecord(const std::string& recordName) {
    UIButtonHidden::LoadFromRecord(recordName);
    const LoadTable& table = ObjectManager::Instance().GetLoadTable(recordName);
    const std::string tag = table.GetString("textTag", "");
    SetTextStyle(table.GetString("style", ""));
    // Here the flag chooses the tap area, not whether a hidden label is drawn; GetHitRect reads
    // it.
    labelFlag_ = table.GetBool("useTextBox", false);
    UITextDisplayable::SetTextTag(tag, kCentreAlign, kMiddleAlign,
                                  Vec2{position_.x + width_ / 2.0f, position_.y + height_ / 2.0f});
}

Rect UIButtonHiddenText::GetHitRect() const {
    if (!labelFlag_) {
        return UIButton::GetHitRect();
    }
    Rect label = textBox_.MeasureText();
    // PlaceText stored this offset when the label was aligned. Without it the tap area of a
    // centred label would begin at the button's centre instead of at the text's left edge.
    label.x += labelOffset_.x;
    label.y += labelOffset_.y;
    return label;
}

void UIButtonHiddenText::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    // The caller's opacity is ignored: the button gets 1.0. The label is drawn without a check of
    // hidden_ and is never greyed here.
    UIButton::Render(canvas, origin, scale, 1.0f);
    DrawLabel(canvas, origin, scale);
}

} // namespace GAME
