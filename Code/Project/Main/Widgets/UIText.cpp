/*
 * Draws plain, wrapped, framed and timed texts, looking their font up by style name whenever they
 * measure or draw. Loading reads a record's table and turns anchor and alignment words into a
 * fixed corner, using the same layout functions as other widgets. The wrapping kinds split their
 * text when it is set and draw the stored lines later, so style and box size have to be in place
 * before the text. The bordered kind works on a rectangle already in screen pixels, while the
 * others scale theirs as they draw.
 */
#include "Main/Widgets/UIText.h"

#include "Engine/Graphics/FontStyle.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace GAME {

namespace {

std::wstring LocalisedTag(const std::string& tag) {
    return LocalizationManager::Instance().Format("SimpleStringFormat", tag);
}

// The code of a placement word on one axis; none for a word that is not one of the three.
std::optional<int32_t> TextPlaceOfWord(std::string_view word, std::string_view start, std::string_view end) {
    if (word == start) {
        return TextPlace::kStart;
    }
    if (word == "Center") {
        return TextPlace::kCentre;
    }
    if (word == end) {
        return TextPlace::kEnd;
    }
    return std::nullopt;
}

// Any code other than kEnd and kCentre counts as the start, so an unexpected value still gives a
// valid flag.
int32_t PlacementBit(int32_t code, int32_t start, int32_t centre, int32_t end) {
    if (code == TextPlace::kEnd) {
        return end;
    }
    return code == TextPlace::kCentre ? centre : start;
}

// The layout's placement flags of a pair of text placement codes, so that texts are placed by the
// same rules as every other widget.
int32_t PlacementFlags(int32_t x, int32_t y) {
    // One flag for each axis is combined into a single value: kCentre and kEnd give kCenterX
    // together with kBottom.
    return PlacementBit(x, Placement::kLeft, Placement::kCenterX, Placement::kRight) |
           PlacementBit(y, Placement::kTop, Placement::kCenterY, Placement::kBottom);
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
    // A named style takes precedence: the colour and size keys are read only when the record names
    // none, and styleName_ then stays as it was. The own colour gets full alpha, but useOwnColour_
    // is not changed here, so the owner still has to switch it on.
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

    // A word sets its code; any other word keeps the code there is and places nothing on that axis.
    const auto readWord = [&table](const char* key, std::string_view start, std::string_view end, int32_t& code) {
        // The kept code and the returned one can differ. For an unknown word this load places the
        // box as if the word were the start, while a later SetPosition uses the code kept in the
        // member.
        const std::optional<int32_t> place = TextPlaceOfWord(table.GetString(key, ""), start, end);
        if (place) {
            code = *place;
        }
        return place.value_or(TextPlace::kStart);
    };
    // These two results are dropped on purpose: the text alignment acts inside the box at draw
    // time and has no part in placing the box.
    readWord("textAlignmentX", "Left", "Right", textAlignX_);
    readWord("textAlignmentY", "Top", "Bottom", textAlignY_);
    preserveRatio_ = table.GetBool("preserveRatio", false);
    const int32_t anchorX = readWord("boxAnchorX", "Left", "Right", boxAnchorX_);
    const int32_t anchorY = readWord("boxAnchorY", "Top", "Bottom", boxAnchorY_);
    const int32_t alignX = readWord("textBoxAlignmentX", "Left", "Right", boxAlignX_);
    const int32_t alignY = readWord("textBoxAlignmentY", "Top", "Bottom", boxAlignY_);
    // Needs the size in rect_ and preserveRatio_, both read above. The corner then replaces the
    // record's point, which is not kept.
    const Vec2 corner =
        PlaceInLayout({rect_.x, rect_.y}, PlacementFlags(anchorX, anchorY), PlacementFlags(alignX, alignY),
                      {rect_.width, rect_.height}, CurrentReferenceWidth());
    rect_.x = corner.x;
    rect_.y = corner.y;
}

void UIText::SetPosition(Vec2 point) {
    // Takes a layout point, not a corner. Passing the present rect_ corner back in would apply
    // anchor and alignment a second time; SetSize shows how to recover the point first.
    const Vec2 corner =
        PlaceInLayout(point, PlacementFlags(boxAnchorX_, boxAnchorY_), PlacementFlags(boxAlignX_, boxAlignY_),
                      {rect_.width, rect_.height}, CurrentReferenceWidth());
    rect_.x = corner.x;
    rect_.y = corner.y;
}

void UIText::SetPositionAndOffset(Vec2 point, Vec2 offset) {
    SetPosition(point);
    offset_ = offset;
}

void UIText::SetSize(float width, float height) {
    // The layout point must be worked out while rect_ still has the old size, since the stored
    // corner was derived from it. SetPosition then places the same point with the new size, so the
    // box grows or shrinks about its alignment.
    const Vec2 position =
        AnchoredPosition({rect_.x, rect_.y}, PlacementFlags(boxAnchorX_, boxAnchorY_),
                         PlacementFlags(boxAlignX_, boxAlignY_), {rect_.width, rect_.height}, CurrentReferenceWidth());
    rect_.width = width;
    rect_.height = height;
    SetPosition(position);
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
    // The size is cut to a whole number: a style size of 15 at a combined scale of 1.5 gives 22,
    // not 22.5.
    const auto size = static_cast<int32_t>(static_cast<float>(style.size) * fy);
    // The style's colour is drawn with alpha 1, so only the own colour can make this text
    // translucent. The own colour also passes false in place of the style's filter.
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
    // Uses the same ScreenBox as Render, so the offset and own scale count here too. The kind of
    // event plays no part; the point alone decides.
    if (!RectContainsPoint(ScreenBox(origin, scale), {event.x, event.y})) {
        return false;
    }
    if (hitWidget != nullptr) {
        *hitWidget = this;
    }
    return true;
}

// The width is in unscaled style pixels; callers apply any screen scale themselves. The GAME::
// prefix is needed because this method's name hides the free function.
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
    // The number goes through the localised format, so its look is set by the text resources
    // rather than by this code.
    SetText(LocalizationManager::Instance().Format("IntFormat", value));
}

void UITextStringWrapped::SetText(const std::wstring& text) {
    text_ = text;
    const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName_);
    // The lines hold for the width and style of this moment, so both must be set first. Height -1
    // sets no limit, so a long text may give more lines than the rectangle can show.
    WrapTextToLines(text_, lines_, style.font, style.size, style.attributes,
                    static_cast<int32_t>(std::trunc(rect_.width)), -1, true);
    // Line spacing is a tenth more than the font size: size 20 gives 22. It stays unscaled, and
    // Render multiplies it by the vertical scale.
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
    // Centres the whole block of lines on the rectangle's middle. With y 100, height 80, line
    // height 22 and three lines it starts at 100 + 40 - 33 = 107, and the lines follow at 107, 129
    // and 151. Too many lines spill equally above and below.
    const float y0 = rect_.y + rect_.height / 2.0f - lineHeight_ * n / 2.0f;
    // Lines are measured at the scaled font size, so w is already in screen pixels and must not be
    // scaled again below.
    const auto measureSize = static_cast<int32_t>(static_cast<float>(style.size) * scale.y);
    for (size_t i = 0; i < lines_.size(); ++i) {
        const float y = std::trunc(origin.y + scale.y * (y0 + static_cast<float>(i) * lineHeight_));
        const auto w = static_cast<float>(GAME::MeasureTextWidth(style.font, lines_[i], measureSize, style.attributes));
        // Each line is centred by its own width, and x and y are cut to whole pixels.
        const float x = std::trunc(origin.x + scale.x * rect_.x + (scale.x * rect_.width - w) / 2.0f);
        canvas.RenderStyledText(x, y, lines_[i], styleName_, 0, 0, 1.0f, scale.y, scale.y);
    }
}

// --- UITextBox ---

void UITextBox::LoadFromTable(const LoadTable& table) {
    // Must run first: it reads the style, and it sets the box alignment codes that place boxRect_
    // below.
    UIText::LoadFromTable(table);
    background_ = {table.GetFloat("backgroundColorRed", 0.0f), table.GetFloat("backgroundColorGreen", 0.0f),
                   table.GetFloat("backgroundColorBlue", 0.0f), table.GetFloat("backgroundColorAlpha", 0.0f)};
    boxRect_ = {static_cast<float>(table.GetInt("textBoxX", 0)), static_cast<float>(table.GetInt("textBoxY", 0)),
                static_cast<float>(table.GetInt("textBoxXSize", 0)),
                static_cast<float>(table.GetInt("textBoxYSize", 0))};
    // The box rectangle takes the text's alignment but not its anchor.
    const Vec2 corner =
        PlaceInLayout({boxRect_.x, boxRect_.y}, Placement::kDefault, PlacementFlags(boxAlignX_, boxAlignY_),
                      {boxRect_.width, boxRect_.height}, CurrentReferenceWidth());
    boxRect_.x = corner.x;
    boxRect_.y = corner.y;
    // In this class boxRect_ is the area the text may use, and rect_ is the panel that SetText
    // fits to the wrapped lines. The rectangle the base class loaded is cleared until then.
    rect_ = {};
}

void UITextBox::SetText(const std::wstring& text, Vec2 anchor) {
    text_ = text;
    // Cleared before the early return, so that an empty text leaves no lines and Render draws
    // nothing, whatever rect_ still holds.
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
    // The line with the most characters stands for the widest, and only that one is measured. Of
    // equally long lines the first is taken.
    size_t longest = 0;
    for (size_t i = 1; i < lines_.size(); ++i) {
        if (lines_[i].size() > lines_[longest].size()) {
            longest = i;
        }
    }
    const auto w = static_cast<float>(GAME::MeasureTextWidth(style.font, lines_[longest], style.size, 0));
    rect_.width = w + 15.0f;
    // Each line takes the font size plus 2, with 15 pixels of padding in all: size 16 and four
    // lines give 15 + 18 * 4 = 87.
    rect_.height = 15.0f + static_cast<float>(style.size + 2) * static_cast<float>(lines_.size());
    // The panel goes to the left of the anchor, its right edge on it. If that passes the area's
    // left edge it starts at the anchor instead: anchor 300 and width 120 give 180, but with the
    // area starting at 200 the panel is put at 300.
    rect_.x = anchor.x - rect_.width;
    if (rect_.x < boxRect_.x) {
        rect_.x = anchor.x;
    }
    // The top starts at the area's middle and moves to the anchor when the panel would pass the
    // bottom. For an area at y 100 and 200 high, a panel of 87 stays at 200 and ends at 287, while
    // one of 105 would end at 305 and so takes anchor.y.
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
    // The point handed over is the middle of the scaled panel, not its corner.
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
    border_->LoadFromTable(table);
}

void UIBorderedText::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    // The order matters: the text lies over the fill, and the border is drawn over both.
    for (const Part part : {Part::Fill, Part::Text, Part::Border}) {
        RenderPart(part, canvas, origin, scale);
    }
}

void UIBorderedText::RenderPart(Part part, GraphicsCanvas& canvas, Vec2 origin, Vec2 scale) {
    const float sy = scale.y;
    switch (part) {
    case Part::Fill:
        // rect_ is used as it stands, without origin or scale, so the owner must have set it in
        // screen pixels.
        canvas.FillRect(rect_, highlight_ ? highlightColour_ : background_);
        return;
    case Part::Text:
        if (!styleName_.empty()) {
            canvas.RenderStyledTextInBox(text_, styleName_, TextPlace::kCentre, TextPlace::kCentre, rect_, 1.0f, sy);
        }
        return;
    case Part::Border:
        // The border's place is found by dividing by the scale, so a scale of 0 has to leave
        // first.
        if (sy == 0.0f) {
            return;
        }
        // The border scales its own rectangle when drawn, so the screen rectangle is divided by
        // the scale beforehand. The corrections are added in unscaled units: x 200 at scale 2 with
        // a correction of -3 gives 97, which is 194 on the screen, before the shift below.
        border_->SetRect({rect_.x / sy + borderCorrection_.x, rect_.y / sy + borderCorrection_.y,
                          rect_.width / sy + borderCorrection_.width, rect_.height / sy + borderCorrection_.height});
        const Rect corner = border_->GetUpperLeftBitmap().GetRect();
        // Moves the border up and left by the size of its upper left corner piece, cut to whole
        // units before scaling.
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
    if (!border.HasAnyTexture() || sy == 0.0f) {
        return bounds;
    }
    // The same rectangle that RenderPart sets for the border, so measuring does not disturb the
    // next draw.
    border.SetRect({rect_.x / sy + borderCorrection_.x, rect_.y / sy + borderCorrection_.y,
                    rect_.width / sy + borderCorrection_.width, rect_.height / sy + borderCorrection_.height});
    const Rect outer = border.GetOuterRect();
    // Takes the union of box and border, each widened by the slack. At scale 2 a box at x 200
    // reaches 198 and a border whose outer x is 90 reaches 178, so left becomes 178. No origin is
    // added.
    const float left = std::min(bounds.x, outer.x * sy - slack);
    const float top = std::min(bounds.y, outer.y * sy - slack);
    const float right = std::max(bounds.x + bounds.width, (outer.x + outer.width) * sy + slack);
    const float bottom = std::max(bounds.y + bounds.height, (outer.y + outer.height) * sy + slack);
    return {left, top, right - left, bottom - top};
}

// --- UIMeasureableTextBox ---

UIMeasureableTextBox::UIMeasureableTextBox() : textBox_({1.0f, 1.0f, 1.0f, 0.0f}) {
    // Word wrap goes on before the width, so that the rewrap asked for there already breaks lines.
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
    // Only -1 keeps the present width; a missing key reads as 0 and is applied. The height follows
    // the same rule.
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
    // Only the exact word "Center" centres the text, and only horizontally.
    textBox_.SetCentered(std::string_view(table.GetString("textAlignmentX", "Left")) == "Center", false);
}

void UIMeasureableTextBox::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    // The caller's alpha is lent to the text for this one draw and then put back, so GetTextAlpha
    // keeps giving the value that was set.
    const float kept = textBox_.GetTextAlpha();
    textBox_.SetTextAlpha(alpha);
    // The smaller factor is used on both axes, which keeps the text in proportion: 1.5 by 1.2
    // draws at 1.2.
    const float m = std::min(scale.x, scale.y);
    textBox_.RenderAt(canvas, {m, m}, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, origin.x, origin.y);
    textBox_.SetTextAlpha(kept);
}

void UIMeasureableTextBox::Update(uint32_t elapsedMs) {
    if (!timerActive_) {
        return;
    }
    // Milliseconds become seconds times the rate, so 500 ms at rate 2 adds 1.0. The cap at
    // duration_ makes the progress end at exactly 1, however late the last update comes.
    elapsed_ = std::min(elapsed_ + static_cast<float>(elapsedMs) * 0.001f * rate_, duration_);
    if (elapsed_ >= duration_) {
        timerActive_ = false;
    }
}

void UIMeasureableTextBox::StartTimer(float duration, float rate) {
    // A positive duration restarts the timer even when it is running. Any other only stops it,
    // leaving elapsed_ and duration_ as they were, so GetTimerProgress goes on giving the last
    // state.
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
    // x is the fraction done and y the time elapsed, already multiplied by the rate. The test
    // avoids a division by zero while no duration is set.
    return {duration_ > 0.0f ? elapsed_ / duration_ : 0.0f, elapsed_};
}

} // namespace GAME
