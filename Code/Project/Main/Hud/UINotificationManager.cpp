/*
 * Times, lays out and hit-tests one notice taken from the game engine's queue. Update drives the
 * rest through showing_, timeShown_ and alpha_: it takes a notice when none is showing and derives
 * the fade from the time since then. Render wraps the texts, stacks the three bubble pieces upward
 * from the window position and stores their rectangles. HandlePointerEvent tests a press against
 * those stored rectangles, so it reacts to the bubble as it was last drawn.
 */
#include "Main/Hud/UINotificationManager.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/UISimpleTextBox.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

/// Draws a piece's whole texture stretched into a screen rectangle.
void DrawPiece(GraphicsCanvas& canvas, const UIBitmap& piece, const Rect& rect, float alpha) {
    if (!piece.HasTexture()) {
        return;
    }
    const Rect own = piece.GetRect();
    canvas.DrawTexture(rect, {0.0f, 0.0f, own.width, own.height}, piece.GetTexture(), {1.0f, 1.0f, 1.0f, alpha}, false);
}

} // namespace

void UINotificationManager::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    LoadLayout(ObjectManager::Instance().LoadTable(recordName));
    pointer_.SetBitmap(kPointerTexture);
    top_.SetBitmap(kTopTexture);
    bottom_.SetBitmap(kBottomTexture);
    middle_.SetBitmap(kMiddleTexture);
    text_.LoadFromRecord(kTextRecord);
}

// A negative kind, or one past the end of targets_, is ignored, so plain messages have no target.
void UINotificationManager::SetPointerTarget(int32_t kind, float x, float y) {
    if (kind >= 0 && kind < static_cast<int32_t>(targets_.size())) {
        targets_[size_t(kind)] = {x, y};
    }
}

void UINotificationManager::SetOpen(bool open) {
    if (open) {
        // Stays set from here on: a press on the bubble closes the window itself, and the notices
        // that follow must still take presses.
        everOpened_ = true;
    }
    UIWidgetWindow::SetOpen(open);
}

void UINotificationManager::Update(uint32_t elapsedMs) {
    timeShown_ += static_cast<int32_t>(elapsedMs);
    if (showing_) {
        alpha_ = 1.0f;
        if (timeShown_ < kFadeInMs) {
            // The factor is 1 / kFadeInMs, so 125 ms gives 0.5. Changing the constant alone would
            // make the alpha jump at the end of the fade.
            alpha_ = static_cast<float>(timeShown_) * 0.004f;
        } else if (timeShown_ > kGoneAfterMs) {
            // Tested before the fade-out, because a time above 11000 also exceeds kHoldUntilMs and
            // would give a negative alpha there.
            alpha_ = 0.0f;
            showing_ = false;
        } else if (timeShown_ > kHoldUntilMs) {
            // At 10500 ms this gives 1 - 500 * 0.001 = 0.5, and at 11000 ms it reaches 0.
            alpha_ = 1.0f - static_cast<float>(timeShown_ - kHoldUntilMs) * 0.001f;
        }
        return;
    }
    // A notice taken below keeps alpha 0 until the next call, whose elapsed time starts its
    // fade-in.
    alpha_ = 0.0f;
    if (TheGameEngine().GetNotificationCount() > 0) {
        showing_ = true;
        timeShown_ = 0;
        Notification notification = TheGameEngine().TakeFirstNotification();
        texts_ = std::move(notification.lines);
        kind_ = notification.kind;
    }
}

std::vector<std::wstring> UINotificationManager::CleanTexts() const {
    // Works on a copy, so GetTexts() still returns the braces.
    std::vector<std::wstring> texts = texts_;
    for (std::wstring& text : texts) {
        std::erase(text, L'}');
        std::erase(text, L'{');
    }
    return texts;
}

void UINotificationManager::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    pointerRect_ = {};
    if (!showing_ || alpha_ <= 0.0001f) {
        return;
    }
    const float m = std::min(scale.x, scale.y);
    const Vec2 uniform{m, m};
    lines_.clear();
    for (const std::wstring& text : CleanTexts()) {
        std::vector<std::wstring> wrapped;
        // The wrap width does not depend on the scale, so neither does the number of lines.
        WrapTextWithStyle(text, wrapped, text_.GetStyleName(), kWrapWidth, -1, true);
        for (std::wstring& line : wrapped) {
            lines_.push_back(std::move(line));
        }
    }
    const float x = std::floor(origin.x + position_.x);
    const float y = std::floor(origin.y + position_.y);
    const Rect bottom = bottom_.GetRect();
    const Rect middle = middle_.GetRect();
    const Rect top = top_.GetRect();
    // Pieces are placed from the bottom up, each on the top edge of the one below, so y is the
    // bubble's lower edge and more lines push its top higher. With m = 1, three lines make a
    // middle piece 60 high.
    bottomRect_ = {x, y - bottom.height * m, bottom.width * m, bottom.height * m};
    const float middleHeight = kLineHeight * m * static_cast<float>(lines_.size());
    middleRect_ = {x, bottomRect_.y - middleHeight, middle.width * m, middleHeight};
    const float topHeight = std::ceil(top.height * m);
    topRect_ = {x, middleRect_.y - topHeight, top.width * m, topHeight};
    // The bubble itself does not fade, only its text and pointer.
    DrawPiece(canvas, top_, topRect_, 1.0f);
    DrawPiece(canvas, bottom_, bottomRect_, 1.0f);
    DrawPiece(canvas, middle_, middleRect_, 1.0f);
    float lineY = middleRect_.y + m * (15.0f - text_.GetRect().height);
    for (const std::wstring& line : lines_) {
        if (line.empty()) {
            continue;
        }
        text_.SetText(line);
        text_.Render(canvas, {middleRect_.x, lineY}, uniform, alpha_);
        lineY += kLineHeight * m;
    }
    // targets_ has six entries, so this bound must not exceed its size. The target's x is used
    // unscaled, as a screen coordinate, and the pointer is centred on it with its top at the
    // bubble's lower edge.
    if (kind_ < NotificationKind::kFirstMessage && kind_ >= 0) {
        const Rect p = pointer_.GetRect();
        pointerRect_ = {targets_[size_t(kind_)].x - p.width * m * 0.5f, y, p.width * m, p.height * m};
        DrawPiece(canvas, pointer_, pointerRect_, alpha_);
    }
}

bool UINotificationManager::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 /*origin*/,
                                               UIWidget** /*hitWidget*/, Vec2 /*scale*/) {
    if (!everOpened_ || !showing_ || event.kind != PointerKind::kPress) {
        return false;
    }
    const Vec2 point{event.x, event.y};
    if (!RectContainsPoint(middleRect_, point) && !RectContainsPoint(topRect_, point) &&
        !RectContainsPoint(bottomRect_, point)) {
        return false;
    }
    showing_ = false;
    UIWidgetWindow::SetOpen(false);
    // kind_ still belongs to the dismissed notice, as Update replaces it only when it takes the
    // next one.
    OpenWindowOfKind(kind_);
    return true;
}

void UINotificationManager::OpenWindowOfKind(int32_t kind) {
    if (hud_ == nullptr) {
        return;
    }
    switch (kind) {
    case NotificationKind::kCharacterWindow:
        hud_->OpenCharacterWindow();
        break;
    case NotificationKind::kQuestWindow:
        hud_->OpenQuestWindow();
        break;
    case NotificationKind::kDetailMap:
        hud_->OpenDetailMap();
        break;
    case NotificationKind::kPartyWindow:
        hud_->HandleAction(HudAction::kPartyWindow);
        break;
    case NotificationKind::kSkillsWindow:
        hud_->OpenSkillsWindow();
        break;
    default:
        // Kind 4 and the plain messages open nothing.
        break;
    }
}

} // namespace GAME
