#include "Main/Widgets/UIText.h"

#include "Engine/Graphics/FontStyle.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

std::wstring LocalisedTag(const std::string& tag) {
    return LocalizationManager::Instance().Format("SimpleStringFormat", tag);
}

float Half(float value) {
    return value / 2.0f;
}

} // namespace

// --- UIText ---

int32_t UIText::CurrentReferenceWidth() const {
    return ReferenceWidth(preserveRatio_, CurrentScreenScale());
}

void UIText::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    LoadFromTable(ObjectManager::Instance().LoadTable(recordName));
}

void UIText::LoadFromTable(const LoadTable& table) {
    const std::string style = table.GetString("style", "");
    if (!style.empty()) {
        styleName_ = style;
    } else {
        ownColour_ = {table.GetFloat("fontColorRed", 0.0f), table.GetFloat("fontColorGreen", 0.0f),
                      table.GetFloat("fontColorBlue", 0.0f), 1.0f};
        if (const int32_t size = table.GetInt("fontSize", 0); size != 0) {
            fontSize_ = size;
        }
    }
    rect_ = {static_cast<float>(table.GetInt("textBoxX", 0)), static_cast<float>(table.GetInt("textBoxY", 0)),
             static_cast<float>(table.GetInt("textBoxXSize", 0)), static_cast<float>(table.GetInt("textBoxYSize", 0))};

    const std::string_view alignX = table.GetString("textAlignmentX", "");
    if (alignX == "Left") {
        textAlignX_ = TextPlace::kStart;
    } else if (alignX == "Center") {
        textAlignX_ = TextPlace::kCentre;
    } else if (alignX == "Right") {
        textAlignX_ = TextPlace::kEnd;
    }
    const std::string_view alignY = table.GetString("textAlignmentY", "");
    if (alignY == "Top") {
        textAlignY_ = TextPlace::kStart;
    } else if (alignY == "Center") {
        textAlignY_ = TextPlace::kCentre;
    } else if (alignY == "Bottom") {
        textAlignY_ = TextPlace::kEnd;
    }
    preserveRatio_ = table.GetBool("preserveRatio", false);
    const int32_t reference = CurrentReferenceWidth();

    const std::string_view anchorX = table.GetString("boxAnchorX", "");
    if (anchorX == "Left") {
        boxAnchorX_ = TextPlace::kStart;
    } else if (anchorX == "Center") {
        boxAnchorX_ = TextPlace::kCentre;
        rect_.x += static_cast<float>(reference / 2);
    } else if (anchorX == "Right") {
        boxAnchorX_ = TextPlace::kEnd;
        rect_.x = static_cast<float>(reference) - rect_.x;
    }
    const std::string_view anchorY = table.GetString("boxAnchorY", "");
    if (anchorY == "Top") {
        boxAnchorY_ = TextPlace::kStart;
    } else if (anchorY == "Center") {
        boxAnchorY_ = TextPlace::kCentre;
        rect_.y += kLayoutCentreY;
    } else if (anchorY == "Bottom") {
        boxAnchorY_ = TextPlace::kEnd;
        rect_.y = kLayoutHeight - rect_.y;
    }
    const std::string_view boxAlignX = table.GetString("textBoxAlignmentX", "");
    if (boxAlignX == "Left") {
        boxAlignX_ = TextPlace::kStart;
    } else if (boxAlignX == "Center") {
        boxAlignX_ = TextPlace::kCentre;
        rect_.x -= Half(rect_.width);
    } else if (boxAlignX == "Right") {
        boxAlignX_ = TextPlace::kEnd;
        rect_.x -= rect_.width;
    }
    const std::string_view boxAlignY = table.GetString("textBoxAlignmentY", "");
    if (boxAlignY == "Top") {
        boxAlignY_ = TextPlace::kStart;
    } else if (boxAlignY == "Center") {
        boxAlignY_ = TextPlace::kCentre;
        rect_.y -= Half(rect_.height);
    } else if (boxAlignY == "Bottom") {
        boxAlignY_ = TextPlace::kEnd;
        rect_.y -= rect_.height;
    }
}

void UIText::SetPosition(Vec2 point) {
    const auto reference = static_cast<float>(CurrentReferenceWidth());
    float x = point.x;
    float y = point.y;
    if (boxAnchorX_ == TextPlace::kEnd) {
        x = reference - x;
    } else if (boxAnchorX_ == TextPlace::kCentre) {
        x += static_cast<float>(static_cast<int32_t>(reference) / 2);
    }
    if (boxAnchorY_ == TextPlace::kEnd) {
        y = kLayoutHeight - y;
    } else if (boxAnchorY_ == TextPlace::kCentre) {
        y += kLayoutCentreY;
    }
    if (boxAlignX_ == TextPlace::kEnd) {
        x -= rect_.width;
    } else if (boxAlignX_ == TextPlace::kCentre) {
        x -= Half(rect_.width);
    }
    if (boxAlignY_ == TextPlace::kEnd) {
        y -= rect_.height;
    } else if (boxAlignY_ == TextPlace::kCentre) {
        y -= Half(rect_.height);
    }
    rect_.x = x;
    rect_.y = y;
}

void UIText::SetPositionAndOffset(Vec2 point, Vec2 offset) {
    SetPosition(point);
    offset_ = offset;
}

void UIText::SetSize(float width, float height) {
    const auto reference = static_cast<float>(CurrentReferenceWidth());
    float x = rect_.x;
    float y = rect_.y;
    if (boxAlignX_ == TextPlace::kEnd) {
        x += rect_.width;
    } else if (boxAlignX_ == TextPlace::kCentre) {
        x += Half(rect_.width);
    }
    if (boxAlignY_ == TextPlace::kEnd) {
        y += rect_.height;
    } else if (boxAlignY_ == TextPlace::kCentre) {
        y += Half(rect_.height);
    }
    if (boxAnchorX_ == TextPlace::kEnd) {
        x = reference - x;
    } else if (boxAnchorX_ == TextPlace::kCentre) {
        x -= static_cast<float>(static_cast<int32_t>(reference) / 2);
    }
    if (boxAnchorY_ == TextPlace::kEnd) {
        y = kLayoutHeight - y;
    } else if (boxAnchorY_ == TextPlace::kCentre) {
        y -= kLayoutCentreY;
    }
    rect_.width = width;
    rect_.height = height;
    SetPosition({x, y});
}

Rect UIText::ScreenBox(Vec2 origin, Vec2 scale) const {
    return ScreenRect(rect_, origin, offset_, scale, ownScale_);
}

void UIText::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    if (!visible_ || styleName_.empty()) {
        return;
    }
    const Rect box = ScreenBox(origin, scale);
    const float fy = scale.y * ownScale_.y;
    const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName_);
    const auto size = static_cast<int32_t>(static_cast<float>(style.size) * fy);
    if (!useOwnColour_) {
        canvas.RenderTextAligned({style.colour[0], style.colour[1], style.colour[2], 1.0f}, text_, style.font, size,
                                 textAlignX_, textAlignY_, style.dropShadow, box, style.shadowDistance,
                                 style.attributes, style.filter);
    } else {
        canvas.RenderTextAligned(ownColour_, text_, style.font, size, textAlignX_, textAlignY_, style.dropShadow, box,
                                 style.shadowDistance, style.attributes, false);
    }
}

bool UIText::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget, Vec2 scale) {
    if (!RectContainsPoint(ScreenBox(origin, scale), {event.x, event.y})) {
        return false;
    }
    if (hitWidget != nullptr) {
        *hitWidget = this;
    }
    return true;
}

float UIText::MeasureTextWidth() const {
    if (text_.empty()) {
        return 0.0f;
    }
    const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName_);
    return static_cast<float>(GAME::MeasureTextWidth(style.font, text_, style.size, style.attributes));
}

// --- The family ---

void UITextString::SetTextTag(const std::string& tag) {
    SetText(LocalisedTag(tag));
}

void UITextStaticString::LoadFromTable(const LoadTable& table) {
    UIText::LoadFromTable(table);
    const std::string tag = table.GetString("textTag", "");
    SetText(LocalisedTag(tag));
}

void UITextNumberInt::SetValue(int32_t value) {
    SetText(LocalizationManager::Instance().Format("IntFormat", value));
}

void UITextStringWrapped::SetText(const std::wstring& text) {
    text_ = text;
    const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName_);
    WrapTextToLines(text_, lines_, style.font, style.size, style.attributes,
                    static_cast<int32_t>(std::trunc(rect_.width)), -1, true);
    lineHeight_ = static_cast<float>(static_cast<double>(style.size) * 1.1);
}

void UITextStringWrapped::SetTextTag(const std::string& tag) {
    SetText(LocalisedTag(tag));
}

void UITextStringWrapped::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    if (lines_.empty()) {
        return;
    }
    const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName_);
    const auto n = static_cast<float>(lines_.size());
    const float y0 = rect_.y + rect_.height / 2.0f - lineHeight_ * n / 2.0f;
    const auto measureSize = static_cast<int32_t>(static_cast<float>(style.size) * scale.y);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const float y = std::trunc(origin.y + scale.y * (y0 + static_cast<float>(i) * lineHeight_));
        const auto w = static_cast<float>(GAME::MeasureTextWidth(style.font, lines_[i], measureSize, style.attributes));
        const float x = std::trunc(origin.x + scale.x * rect_.x + (scale.x * rect_.width - w) / 2.0f);
        canvas.RenderStyledText(x, y, lines_[i], styleName_, 0, 0, 1.0f, scale.y, scale.y);
    }
}

// --- UITextBox ---

void UITextBox::LoadFromTable(const LoadTable& table) {
    UIText::LoadFromTable(table);
    background_ = {table.GetFloat("backgroundColorRed", 0.0f), table.GetFloat("backgroundColorGreen", 0.0f),
                   table.GetFloat("backgroundColorBlue", 0.0f), table.GetFloat("backgroundColorAlpha", 0.0f)};
    boxRect_ = {static_cast<float>(table.GetInt("textBoxX", 0)), static_cast<float>(table.GetInt("textBoxY", 0)),
                static_cast<float>(table.GetInt("textBoxXSize", 0)),
                static_cast<float>(table.GetInt("textBoxYSize", 0))};
    if (boxAlignX_ == TextPlace::kEnd) {
        boxRect_.x -= boxRect_.width;
    } else if (boxAlignX_ == TextPlace::kCentre) {
        boxRect_.x -= Half(boxRect_.width);
    }
    if (boxAlignY_ == TextPlace::kEnd) {
        boxRect_.y -= boxRect_.height;
    } else if (boxAlignY_ == TextPlace::kCentre) {
        boxRect_.y -= Half(boxRect_.height);
    }
    rect_ = {};
}

void UITextBox::SetText(const std::wstring& text, Vec2 anchor) {
    text_ = text;
    lines_.clear();
    if (text.empty()) {
        return;
    }
    const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName_);
    WrapTextToLines(text, lines_, style.font, style.size, style.attributes,
                    static_cast<int32_t>(std::trunc(boxRect_.width)), static_cast<int32_t>(std::trunc(boxRect_.height)),
                    true);
    if (lines_.empty()) {
        return;
    }
    size_t longest = 0;
    for (size_t i = 1; i < lines_.size(); ++i) {
        if (lines_[i].size() > lines_[longest].size()) {
            longest = i;
        }
    }
    const auto w = static_cast<float>(GAME::MeasureTextWidth(style.font, lines_[longest], style.size, 0));
    rect_.width = w + 15.0f;
    rect_.height = 15.0f + static_cast<float>(style.size + 2) * static_cast<float>(lines_.size());
    rect_.x = anchor.x - rect_.width;
    if (rect_.x < boxRect_.x) {
        rect_.x = anchor.x;
    }
    rect_.y = boxRect_.y + boxRect_.height / 2.0f;
    if (rect_.y + rect_.height > boxRect_.y + boxRect_.height) {
        rect_.y = anchor.y;
    }
}

void UITextBox::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    if (lines_.empty() || styleName_.empty()) {
        return;
    }
    const Rect scaled = rect_.Scale(scale.x, scale.y);
    const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName_);
    canvas.DrawStyledTextLines(origin.x + scaled.x + scaled.width / 2.0f, origin.y + scaled.y + scaled.height / 2.0f,
                               {style.colour[0], style.colour[1], style.colour[2], 1.0f}, background_, lines_,
                               styleName_, true, scale.y);
}

// --- UIBorderedText ---

UIBorderedText::UIBorderedText() : border_(std::make_unique<UIStretchyBitmapBorders>()) {}

UIBorderedText::~UIBorderedText() = default;

void UIBorderedText::LoadFromTable(const LoadTable& table) {
    UIText::LoadFromTable(table);
    background_ = {table.GetFloat("backgroundColorRed", 0.0f), table.GetFloat("backgroundColorGreen", 0.0f),
                   table.GetFloat("backgroundColorBlue", 0.0f), table.GetFloat("backgroundColorAlpha", 0.0f)};
    highlightColour_ = {
        table.GetFloat("backgroundHighlightColorRed", 0.0f), table.GetFloat("backgroundHighlightColorGreen", 0.0f),
        table.GetFloat("backgroundHighlightColorBlue", 0.0f), table.GetFloat("backgroundHighlightColorAlpha", 0.0f)};
    borderCorrection_ = {
        table.GetFloat("borderCorrectionOffsetX", 0.0f), table.GetFloat("borderCorrectionOffsetY", 0.0f),
        table.GetFloat("borderCorrectionOffsetXSize", 0.0f), table.GetFloat("borderCorrectionOffsetYSize", 0.0f)};
    border_->SetTextures(table.GetString("upperLeftTexture", ""), table.GetString("lowerLeftTexture", ""),
                         table.GetString("upperRightTexture", ""), table.GetString("lowerRightTexture", ""),
                         table.GetString("topTexture", ""), table.GetString("bottomTexture", ""),
                         table.GetString("leftTexture", ""), table.GetString("rightTexture", ""));
}

void UIBorderedText::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    for (const Part part : {Part::Fill, Part::Text, Part::Border}) {
        RenderPart(part, canvas, origin, scale);
    }
}

void UIBorderedText::RenderPart(Part part, GraphicsCanvas& canvas, Vec2 origin, Vec2 scale) {
    const float sy = scale.y;
    switch (part) {
    case Part::Fill:
        canvas.FillRect(rect_, highlight_ ? highlightColour_ : background_);
        return;
    case Part::Text:
        if (!styleName_.empty()) {
            canvas.RenderStyledTextInBox(text_, styleName_, TextPlace::kCentre, TextPlace::kCentre, rect_, 1.0f, sy);
        }
        return;
    case Part::Border:
        if (sy == 0.0f) {
            return;
        }
        border_->SetRect({rect_.x / sy + borderCorrection_.x, rect_.y / sy + borderCorrection_.y,
                          rect_.width / sy + borderCorrection_.width, rect_.height / sy + borderCorrection_.height});
        const Rect corner = border_->GetUpperLeftBitmap().GetRect();
        border_->Render(canvas, {origin.x - sy * std::trunc(corner.width), origin.y - sy * std::trunc(corner.height)},
                        {sy, sy}, 1.0f);
        return;
    }
}

Rect UIBorderedText::GetDrawnBounds(Vec2 scale) {
    const float sy = scale.y;
    // A pixel round the box takes in the text's outline and the rounding of the border's place.
    const float slack = std::abs(sy);
    Rect bounds{rect_.x - slack, rect_.y - slack, rect_.width + 2.0f * slack, rect_.height + 2.0f * slack};
    UIStretchyBitmapBorders& border = *border_;
    const bool bordered = border.GetUpperLeftBitmap().HasTexture() || border.GetUpperRightBitmap().HasTexture() ||
                          border.GetLowerLeftBitmap().HasTexture() || border.GetLowerRightBitmap().HasTexture() ||
                          border.GetLeftEdge().HasTexture() || border.GetRightEdge().HasTexture() ||
                          border.GetTopEdge().HasTexture() || border.GetBottomEdge().HasTexture();
    if (!bordered || sy == 0.0f) {
        return bounds;
    }
    border.SetRect({rect_.x / sy + borderCorrection_.x, rect_.y / sy + borderCorrection_.y,
                    rect_.width / sy + borderCorrection_.width, rect_.height / sy + borderCorrection_.height});
    const Rect outer = border.GetOuterRect();
    const float left = std::min(bounds.x, outer.x * sy - slack);
    const float top = std::min(bounds.y, outer.y * sy - slack);
    const float right = std::max(bounds.x + bounds.width, (outer.x + outer.width) * sy + slack);
    const float bottom = std::max(bounds.y + bounds.height, (outer.y + outer.height) * sy + slack);
    return {left, top, right - left, bottom - top};
}

// --- UIMeasureableTextBox ---

UIMeasureableTextBox::UIMeasureableTextBox() : textBox_({1.0f, 1.0f, 1.0f, 0.0f}) {
    textBox_.SetWordWrap(true);
    textBox_.SetWidth(150, true);
    textBox_.SetPosition({0.0f, 0.0f});
    textBox_.SetText(L"");
}

void UIMeasureableTextBox::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    textBox_.SetPosition(
        {static_cast<float>(table.GetInt("positionX", 0)), static_cast<float>(table.GetInt("positionY", 0))});
    if (const int32_t width = table.GetInt("textBoxWidth", 0); width != -1) {
        textBox_.SetWidth(width, true);
    }
    if (const int32_t height = table.GetInt("textBoxHeight", 0); height != -1) {
        textBox_.SetHeight(height, true);
    }
    if (const std::string tag = table.GetString("textTag", ""); !tag.empty()) {
        textBox_.SetText(LocalisedTag(tag));
    }
    if (const std::string style = table.GetString("fontStyle", ""); !style.empty()) {
        textBox_.SetStyle(style);
    }
    textBox_.SetCentered(std::string_view(table.GetString("textAlignmentX", "Left")) == "Center", false);
}

void UIMeasureableTextBox::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    const float kept = textBox_.GetTextAlpha();
    textBox_.SetTextAlpha(alpha);
    const float m = std::min(scale.x, scale.y);
    textBox_.RenderAt(canvas, {m, m}, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, origin.x, origin.y);
    textBox_.SetTextAlpha(kept);
}

void UIMeasureableTextBox::Update(uint32_t elapsedMs) {
    if (!timerActive_) {
        return;
    }
    elapsed_ = std::min(elapsed_ + static_cast<float>(elapsedMs) * 0.001f * rate_, duration_);
    if (elapsed_ >= duration_) {
        timerActive_ = false;
    }
}

void UIMeasureableTextBox::StartTimer(float duration, float rate) {
    if (duration > 0.0f) {
        duration_ = duration;
        rate_ = rate;
        elapsed_ = 0.0f;
        timerActive_ = true;
    } else {
        timerActive_ = false;
    }
}

Vec2 UIMeasureableTextBox::GetTimerProgress() const {
    return {duration_ > 0.0f ? elapsed_ / duration_ : 0.0f, elapsed_};
}

} // namespace GAME
