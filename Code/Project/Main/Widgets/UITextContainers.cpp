/*
 * Lays out and draws wrapped text blocks, fades a timed banner in and out, and keeps a scrolling
 * log of text entries. The log stores its entries apart from the gizmos that show them, so that it
 * can rebuild every gizmo when the oldest entry drops out. Each gizmo is wrapped first, and its
 * resulting height then sets where the next one starts. The banner is driven by Start and then by
 * repeated Update calls, which set the alpha that Render uses.
 */
#include "Main/Widgets/UITextContainers.h"

#include "Engine/Graphics/FontStyle.h"
#include "Engine/Text/LocalizationManager.h"

#include <algorithm>
#include <cmath>

namespace GAME {

// --- WrappedTextGizmo ---

void WrappedTextGizmo::SetText(const std::wstring& text, const std::string& styleName, Vec2 position, float width) {
    textWidth_ = width;
    styleName_ = styleName;
    const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName_);
    // The margin is taken off both sides before wrapping: a width of 300 with a margin of 10 wraps
    // at 280.
    WrapTextToLines(text, lines_, style.font, style.size, style.attributes,
                    static_cast<int32_t>(std::trunc(width - 2.0f * margin_)), -1, true);
    // Ensures that an empty text has no lines, so its height is 0 and Render returns early.
    if (text.empty()) {
        lines_.clear();
    }
    // Lines are spaced a tenth more than the font size: size 20 gives 22, and three lines make a
    // rectangle 66 high.
    lineHeight_ = static_cast<float>(static_cast<double>(style.size) * 1.1);
    rect_ = {position.x, position.y, width, static_cast<float>(lines_.size()) * lineHeight_};
}

void WrappedTextGizmo::SetTextTag(const std::string& tag, const std::string& styleName, Vec2 position, float width) {
    SetText(LocalizationManager::Instance().Format("SimpleStringFormat", tag), styleName, position, width);
}

void WrappedTextGizmo::SetColor(const CanvasColor& colour) {
    ownColour_ = colour;
    useOwnColour_ = true;
}

void WrappedTextGizmo::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    if (lines_.empty()) {
        return;
    }
    const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName_);
    const auto size = static_cast<int32_t>(std::trunc(static_cast<float>(style.size) * scale.y));
    for (size_t i = 0; i < lines_.size(); ++i) {
        const float y = origin.y + scale.y * (rect_.y + static_cast<float>(i) * lineHeight_);
        float x = origin.x + margin_;
        if (centred_) {
            // The line is measured at the scaled font size, so textWidth_ must be scaled too
            // before the two are compared. With a width of 300, scale 2 and a line of 400, x moves
            // by 100.
            const auto w = static_cast<float>(MeasureTextWidth(style.font, lines_[i], size, style.attributes));
            x += (scale.x * textWidth_ - w) / 2.0f;
        }
        if (useOwnColour_) {
            const CanvasColor colour{ownColour_[0], ownColour_[1], ownColour_[2], ownColour_[3] * alpha};
            canvas.RenderTextAt(colour, lines_[i], style.font, size, 0, 0, style.dropShadow, x, y, style.shadowDistance,
                                style.attributes, false);
        } else {
            canvas.RenderStyledText(x, y, lines_[i], styleName_, 0, 0, alpha, scale.y, scale.y);
        }
    }
}

// --- UITextBanner ---

UITextBanner::UITextBanner(const std::wstring& text, const CanvasColor& colour, FinishedNotice onFinished)
    : textBox_(std::make_unique<UISimpleTextBox>(CanvasColor{1.0f, 1.0f, 1.0f, 0.0f})), colour_(colour),
      onFinished_(std::move(onFinished)) {
    textBox_->SetText(text);
}

void UITextBanner::Start() {
    active_ = true;
    fadeInLeft_ = fadeInTime_;
    fadeOutLeft_ = fadeOutTime_;
    holdLeft_ = holdTime_;
}

// Each call advances one phase only, and time left over is not carried into the next. A fade-in of
// 500 ms with steps of 200 gives alpha 0.4, 0.8, then 1.2 clamped to 1. A phase whose time is 0 is
// skipped, and the notice comes on the call after the last phase has run out.
void UITextBanner::Update(uint32_t elapsedMs) {
    if (!active_) {
        return;
    }
    const auto elapsed = static_cast<int32_t>(elapsedMs);
    if (fadeInLeft_ >= 1) {
        fadeInLeft_ -= elapsed;
        const float f = fadeInTime_ != 0 ? static_cast<float>(fadeInLeft_) / static_cast<float>(fadeInTime_) : 0.0f;
        colour_[3] = std::clamp(1.0f - f, 0.0f, 1.0f);
    } else if (holdLeft_ >= 1) {
        holdLeft_ -= elapsed;
        colour_[3] = 1.0f;
    } else if (fadeOutLeft_ >= 1) {
        fadeOutLeft_ -= elapsed;
        const float f = fadeOutTime_ != 0 ? static_cast<float>(fadeOutLeft_) / static_cast<float>(fadeOutTime_) : 0.0f;
        colour_[3] = std::clamp(f, 0.0f, 1.0f);
    } else {
        // Cleared before the notice, so a handler that calls Start leaves the banner running.
        active_ = false;
        if (onFinished_) {
            onFinished_(*this);
        }
    }
}

void UITextBanner::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    if (!active_ || !visible_) {
        return;
    }
    textBox_->SetTextColor(colour_);
    textBox_->SetUseOwnColor(true);
    textBox_->RenderAt(canvas, scale, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, origin.x, origin.y);
}

// --- UITextContainer ---

void UITextContainer::AddGizmo(const Entry& entry) {
    auto gizmo = std::make_unique<WrappedTextGizmo>();
    const float width = window_.GetRect().width - window_.GetScrollbar().GetWidth();
    gizmo->SetText(entry.text, entry.style, {0.0f, runningHeight_}, width);
    gizmo->SetColor(entry.colour);
    // The height is known only after SetText has wrapped the text, and must be read before the
    // gizmo is moved into the window. After entries 44 and 22 high, the next starts at 66.
    runningHeight_ += gizmo->GetRect().height;
    window_.AddWidget(std::move(gizmo));
}

void UITextContainer::AddText(const std::wstring& text, const CanvasColor& colour, const std::string& style) {
    entries_.push_back({text, colour, style});
    if (entries_.size() <= kMaxEntries) {
        AddGizmo(entries_.back());
    } else {
        // Removing the oldest entry shifts all the others up, so the gizmos are deleted and laid
        // out again from height 0. The list thus never stays above kMaxEntries.
        entries_.erase(entries_.begin());
        runningHeight_ = 0.0f;
        window_.DeleteAllWidgets();
        for (const Entry& entry : entries_) {
            AddGizmo(entry);
        }
    }
    window_.Update(0);
    window_.ScrollToFraction(1.0f);
}

// A positive amount lowers the top edge and shrinks the window; a negative one raises it. The
// bottom stays put, as y grows by what the height loses.
void UITextContainer::ResizeFromTop(int32_t amount) {
    const Rect r = window_.GetRect();
    float change = static_cast<float>(amount);
    if (r.height - change > kMaxHeight) {
        // With a height of 200 and a limit of 250, an amount of -100 is cut to -50. Truncating
        // towards zero keeps a height that began within the limits from passing them by a
        // fraction.
        change = std::trunc(r.height - kMaxHeight);
    } else if (r.height - change < kMinHeight) {
        change = std::trunc(r.height - kMinHeight);
    }
    window_.SetSize({r.width - window_.GetScrollbar().GetWidth(), r.height - change});
    window_.SetPosition({r.x, r.y + change});
    for (int pass = 0; pass < 2; ++pass) {
        window_.ScrollToFraction(1.0f);
        window_.Update(0);
    }
}

} // namespace GAME
