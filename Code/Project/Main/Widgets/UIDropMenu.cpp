/*
 * Measures, draws and hit-tests the menu. Render lays the menu out anew, then stores the scaled
 * screen rectangle, header height and scale; HandlePointerEvent judges touches by those stored
 * values and ignores its own origin and scale, so a touch is matched to what was last drawn. Items
 * and tags share an index, which leads from a touched row to the tag the listener hears.
 */
#include "Main/Widgets/UIDropMenu.h"

#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Widgets/UIHost.h"
#include "Main/Widgets/UISimpleTextBox.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

float WidthOf(const std::wstring& text, const FontStyle& style, int32_t size) {
    return static_cast<float>(MeasureTextWidth(style.font, text, size, style.attributes));
}

} // namespace

// At size 10, "a^nb" gives 10 + 11 = 21.
float UIDropMenu::TextHeight(const std::wstring& text, float size) {
    float height = text.empty() ? 0.0f : size;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n') {
            height += size + 1.0f;
        } else if (text[i] == L'^') {
            // A "^" at the very end has no code after it, so nothing more can be counted.
            if (i + 1 >= text.size()) {
                break;
            }
            if (text[i + 1] == L'n' || text[i + 1] == L'N') {
                height += size + 1.0f;
            }
            // Skips the character after "^", so in "^^n" the second "^" is used up and the n is
            // plain text, not a line break.
            ++i;
        }
    }
    return height;
}

void UIDropMenu::AddHeaderLine(const std::wstring& text, const std::string& styleName) {
    headers_.push_back({text, styleName});
}

void UIDropMenu::AddItem(const std::string& tag) {
    // items_ and tags_ must grow together, because a selected row looks up its tag by the same
    // index.
    items_.push_back({LocalizationManager::Instance().Format("SimpleStringFormat", tag), false});
    tags_.push_back(tag);
}

// Works in unscaled units and sets the size afresh, which Render relies on since it scales rect_
// in place. With a font size of 12 a row is 15 high, so four items take 60; a header line of size
// 20 adds 23 for a total of 83.
void UIDropMenu::Layout() {
    FontStyleManager& styles = FontStyleManager::Instance();
    const FontStyle& normal = styles.GetStyle(kNormalStyle);
    // Any text without a line break would do here, since the height depends only on the size and
    // the breaks.
    lineHeight_ = TextHeight(L"Test String", static_cast<float>(normal.size)) + 3.0f;
    rect_.height = static_cast<float>(items_.size()) * lineHeight_;
    float width = 60.0f;
    for (const Item& item : items_) {
        width = std::max(width, WidthOf(item.text, normal, normal.size));
    }
    for (const HeaderLine& line : headers_) {
        const FontStyle& style = styles.GetStyle(line.style);
        width = std::max(width, WidthOf(line.text, style, style.size));
    }
    rect_.width = width + 10.0f;
    for (const HeaderLine& line : headers_) {
        const FontStyle& style = styles.GetStyle(line.style);
        rect_.height += TextHeight(line.text, static_cast<float>(style.size)) + 3.0f;
    }
}

void UIDropMenu::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    Layout();
    rect_.width *= scale.x;
    rect_.height *= scale.y;
    rect_.x = centre_.x + origin.x - rect_.width / 2.0f;
    rect_.y = centre_.y + origin.y - rect_.height / 2.0f;
    lastScale_ = scale;
    if (frameOwner_ != nullptr) {
        if (headerHeight_ > 0.0f) {
            frameOwner_->DrawPanel(canvas, scale, {rect_.x, rect_.y, rect_.width, headerHeight_ - 3.0f}, 1.0f);
            frameOwner_->DrawPanel(canvas, scale,
                                   {rect_.x, rect_.y + headerHeight_, rect_.width, rect_.height - headerHeight_}, 1.0f);
        } else {
            frameOwner_->DrawPanel(canvas, scale, rect_, 1.0f);
        }
    }
    FontStyleManager& styles = FontStyleManager::Instance();
    const float middle = centre_.x + origin.x;
    headerHeight_ = 0.0f;
    for (const HeaderLine& line : headers_) {
        const FontStyle& style = styles.GetStyle(line.style);
        // Measuring at the scaled whole-number size keeps the line centred at any scale.
        const auto size = static_cast<int32_t>(static_cast<float>(style.size) * scale.y);
        const float w = WidthOf(line.text, style, size);
        canvas.RenderStyledText(std::trunc(middle - w / 2.0f), std::trunc(rect_.y + headerHeight_), line.text,
                                line.style, 0, 0, 1.0f, scale.y, scale.y);
        // The running sum is both the offset of the next header line and, after the loop, the top
        // of the items in screen pixels, already scaled.
        headerHeight_ += TextHeight(line.text, static_cast<float>(size)) + 3.0f * scale.y;
    }
    for (size_t j = 0; j < items_.size(); ++j) {
        const char* styleName = items_[j].highlighted ? kBrightStyle : kNormalStyle;
        const FontStyle& style = styles.GetStyle(styleName);
        const auto size = static_cast<int32_t>(static_cast<float>(style.size) * scale.y);
        const float w = WidthOf(items_[j].text, style, size);
        // ItemAt inverts this formula; the two must change together or touches pick the wrong row.
        const float y = rect_.y + headerHeight_ + static_cast<float>(j) * lineHeight_ * scale.y;
        canvas.RenderStyledText(std::trunc(middle - w / 2.0f), std::trunc(y), items_[j].text, styleName, 0, 0, 1.0f,
                                scale.y, scale.y);
    }
}

// With lineHeight_ 15 and scale 2 a row is 30 pixels. If rect_.y is 100 and the headers take 40, y
// = 205 lies 65 below the first row's top, and 65 / 30 = 2.17 gives item 2.
int32_t UIDropMenu::ItemAt(float y, Vec2 scale) const {
    const float line = lineHeight_ * scale.y;
    const float offset = y - rect_.y - headerHeight_;
    // A zero line height, as before the first layout, must not be divided by; -1 fails the range
    // check.
    const float row = line > 0.0f ? offset / line : -1.0f;
    // The range is tested before the cast, which would round -0.5 up to item 0. The negated form
    // also rejects NaN.
    if (!(row >= 0.0f && row < static_cast<float>(items_.size()))) {
        return -1;
    }
    return static_cast<int32_t>(row);
}

bool UIDropMenu::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 /*origin*/, UIWidget** /*hitWidget*/,
                                    Vec2 /*scale*/) {
    if (listener_ == nullptr) {
        return false;
    }
    // Clearing all of them first leaves at most one item bright, and none once the finger moves
    // off.
    for (Item& item : items_) {
        item.highlighted = false;
    }
    const bool inside = RectContainsPoint(rect_, {event.x, event.y});
    // Only a point over an item names it: over the headers, below the last line or in an empty
    // menu there is nothing to highlight or select.
    const int32_t index = inside ? ItemAt(event.y, lastScale_) : -1;
    if (index >= 0) {
        items_[static_cast<size_t>(index)].highlighted = true;
    }
    if (event.kind == PointerKind::kRelease || event.kind == PointerKind::kDoubleTap) {
        // The owner may delete the menu in OnMenuClosed, so the listener is held in a local and
        // after that call only the local inside is read.
        UIDropMenuListener* listener = listener_;
        if (index >= 0) {
            listener->OnItemSelected(tags_[static_cast<size_t>(index)]);
        }
        listener->OnMenuClosed();
        return inside;
    }
    return inside;
}

} // namespace GAME
