/*
 * Scrolls a column of child widgets behind a clipping rectangle and keeps a scroll bar's thumb in
 * step with it. The window holds the offset and the bar holds the thumb position; each is derived
 * from the other as a fraction, by SyncThumbFromOwner in one direction and SyncOffsetFromScrollbar
 * in the other. The scroll range is measured in the window's Update, so scroll calls work with the
 * range of the last update. The bar's record has to be loaded before heights are set, because its
 * width and usable length come from its arrow buttons.
 */
#include "Main/Widgets/UIScrollableWindow.h"

#include "Engine/Core/Engine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"

#include <algorithm>

namespace GAME {

// --- UIScrollbarVertical ---

UIScrollbarVertical::UIScrollbarVertical() {
    upGroup_.AddButton(&up_, this);
    downGroup_.AddButton(&down_, this);
    up_.SetScaleExempt(true, RectPart::kPosition | RectPart::kHeight | RectPart::kWidth);
    down_.SetScaleExempt(true, RectPart::kPosition | RectPart::kHeight | RectPart::kWidth);
}

void UIScrollbarVertical::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    track_.LoadFromRecord(table.GetString("scrollTrack", ""));
    thumb_.LoadFromRecord(table.GetString("scrollBar", ""));
    up_.LoadFromRecord(table.GetString("upButton", ""));
    down_.LoadFromRecord(table.GetString("downButton", ""));
    position_ = {static_cast<float>(table.GetInt("positionX", 0)), static_cast<float>(table.GetInt("positionY", 0))};
}

// The thumb travels between the arrows, so their heights come off the usable length: a height of
// 200 with two arrows of 16 leaves 168. The thumb keeps its old length until SetThumbFraction
// runs.
void UIScrollbarVertical::SetHeight(int32_t height) {
    height_ = height;
    int32_t actual = 0;
    track_.SetLength(static_cast<float>(height), actual);
    usableLength_ = static_cast<int32_t>(static_cast<float>(height) - up_.UIButton::GetRect().height -
                                         down_.UIButton::GetRect().height);
}

void UIScrollbarVertical::SetThumbFraction(float fraction) {
    int32_t actual = 0;
    thumb_.SetLength(static_cast<float>(static_cast<int32_t>(static_cast<float>(usableLength_) * fraction)), actual);
}

// Measured against the room the thumb can travel, not the whole track: 168 usable units and a
// thumb of 84 leave 84, so position 21 is 0.25. A thumb that fills the track has no room and
// counts as being at the top.
float UIScrollbarVertical::GetThumbFraction() const {
    const float room = static_cast<float>(usableLength_) - ThumbHeight();
    return room != 0.0f ? static_cast<float>(thumbPosition_) / room : 0.0f;
}

// Inverse of GetThumbFraction: an owner scrolled halfway with 84 units of room puts the thumb at
// 42. owner_ is used unchecked, so callers test it first.
void UIScrollbarVertical::FollowOwner() {
    thumbPosition_ =
        static_cast<int32_t>((static_cast<float>(usableLength_) - ThumbHeight()) * owner_->GetScrollFraction());
}

void UIScrollbarVertical::StepDown(int32_t units) {
    if (owner_ != nullptr) {
        owner_->ScrollDown(units);
        SyncThumbFromOwner();
    }
}

void UIScrollbarVertical::StepUp(int32_t units) {
    if (owner_ != nullptr) {
        owner_->ScrollUp(units);
        SyncThumbFromOwner();
    }
}

// Works from the thumb towards the owner, which derives its offset from thumb position 0 and so
// lands on 0 for any range.
void UIScrollbarVertical::ScrollToTop() {
    thumbPosition_ = 0;
    if (owner_ != nullptr) {
        owner_->SyncOffsetFromScrollbar();
    }
}

void UIScrollbarVertical::SyncThumbFromOwner() {
    if (owner_ != nullptr) {
        FollowOwner();
    }
}

Rect UIScrollbarVertical::GetRect() const {
    return {position_.x, position_.y, up_.UIButton::GetRect().width, static_cast<float>(height_)};
}

Vec2 UIScrollbarVertical::Origin(Vec2 origin, Vec2 scale) const {
    return {origin.x + position_.x * scale.x, origin.y + position_.y * scale.y};
}

void UIScrollbarVertical::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    const Vec2 r = Origin(origin, scale);
    track_.Render(canvas, r, scale, alpha);
    up_.Render(canvas, r, scale, alpha);
    // The thumb position counts from the lower edge of the up arrow, so the arrow's height is
    // added here and in the hit test of HandlePointerEvent; the two must agree.
    thumb_.Render(canvas, {r.x, r.y + (static_cast<float>(thumbPosition_) + up_.UIButton::GetRect().height) * scale.y},
                  scale, alpha);
    down_.Render(canvas, {r.x, r.y + (TrackHeight() - down_.UIButton::GetRect().height) * scale.y}, scale, alpha);
}

bool UIScrollbarVertical::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                             Vec2 scale) {
    const Vec2 r = Origin(origin, scale);
    const bool release = event.kind == PointerKind::kRelease || event.kind == PointerKind::kDoubleTap;
    // Ending the drag before the move step keeps a release from shifting the thumb.
    if (release) {
        dragging_ = false;
    }
    upGroup_.HandlePointerEvent(event, r, hitWidget, scale);
    downGroup_.HandlePointerEvent(event, {r.x, r.y + (TrackHeight() - down_.UIButton::GetRect().height) * scale.y},
                                  hitWidget, scale);
    if (dragging_) {
        // Positive when the pointer went up. A move from 100 to 110 gives -10, and subtracting
        // that takes the thumb from 20 to 30, at most to the end of its room.
        const int32_t d = static_cast<int32_t>(static_cast<float>(lastPointerY_) - event.y);
        const auto room = static_cast<int32_t>(static_cast<float>(usableLength_) - ThumbHeight());
        if (d < 0) {
            thumbPosition_ = std::min(thumbPosition_ - d, room);
        } else if (d >= 1) {
            thumbPosition_ = std::max(thumbPosition_ - d, 0);
        }
        if (owner_ != nullptr) {
            owner_->SyncOffsetFromScrollbar();
        }
        lastPointerY_ = static_cast<int32_t>(event.y);
    }
    // Tested after the move step, so a press that starts a drag moves nothing itself; it records
    // where the next event measures from.
    if (event.kind == PointerKind::kPress || release) {
        const Rect thumbRect{r.x, r.y + (static_cast<float>(thumbPosition_) + up_.UIButton::GetRect().height) * scale.y,
                             thumb_.GetWidth() * scale.x, ThumbHeight() * scale.y};
        if (RectContainsPoint(thumbRect, {event.x, event.y})) {
            OnButtonEvent(release ? ButtonEventKind::kReleased : ButtonEventKind::kPressed, nullptr);
            lastPointerY_ = static_cast<int32_t>(event.y);
        }
    }
    const Rect track{r.x, r.y, track_.GetWidth() * scale.x, TrackHeight() * scale.y};
    return RectContainsPoint(track, {event.x, event.y});
}

void UIScrollbarVertical::OnButtonEvent(int32_t kind, UIButton* button) {
    if (kind == ButtonEventKind::kReleased) {
        held_ = false;
        dragging_ = false;
        repeat_ = Repeat::kNone;
        repeatDelayMs_ = kRepeatDelayMs;
        return;
    }
    if (kind != ButtonEventKind::kPressed) {
        return;
    }
    // The thumb is not a button: it arrives here as none.
    if (button == nullptr) {
        held_ = true;
        dragging_ = true;
        return;
    }
    const bool downward = button == &down_;
    if (!downward && button != &up_) {
        return;
    }
    held_ = true;
    repeat_ = downward ? Repeat::kStepDown : Repeat::kStepUp;
    if (owner_ == nullptr) {
        return;
    }
    // The press itself scrolls one step; Update adds the repeats while held_ stays set.
    if (downward) {
        owner_->ScrollDown(kStep);
    } else {
        owner_->ScrollUp(kStep);
    }
    FollowOwner();
}

void UIScrollbarVertical::Update(uint32_t elapsedMs) {
    track_.Update(elapsedMs);
    thumb_.Update(elapsedMs);
    if (!held_) {
        return;
    }
    const auto elapsed = static_cast<int32_t>(elapsedMs);
    if (repeatDelayMs_ > 0) {
        repeatDelayMs_ -= elapsed;
        if (repeatDelayMs_ > 0) {
            return;
        }
    }
    // The first repeat fires in the frame in which the delay runs out.
    repeatCountdownMs_ -= elapsed;
    if (repeatCountdownMs_ >= 1) {
        return;
    }
    if (repeat_ == Repeat::kStepDown) {
        StepDown(kStep);
    } else if (repeat_ == Repeat::kStepUp) {
        StepUp(kStep);
    }
    // The interval starts afresh and any overshoot is dropped: with frames of 40 ms the countdown
    // goes 60, 20, -20, so a step comes every 120 ms, and a long frame yields a single step.
    repeatCountdownMs_ = kRepeatIntervalMs;
}

// --- UIScrollableWindow ---

UIScrollableWindow::UIScrollableWindow() {
    scrollbar_.SetOwner(this);
}

void UIScrollableWindow::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    // Loaded first, because the content width and the bar's height further down depend on its
    // arrows.
    scrollbar_.LoadFromRecord(table.GetString("verticalScrollbar", ""));
    position_ = {static_cast<float>(table.GetInt("positionX", 0)), static_cast<float>(table.GetInt("positionY", 0))};
    width_ = static_cast<float>(table.GetInt("width", 0));
    height_ = static_cast<float>(table.GetInt("height", 0));
    // The record gives an anchor point, turned into the top left corner while width_ still
    // includes the bar. With x 400, width 200 and "Right" the corner is 200; a bar of 16 then
    // leaves 184 for the content and the outer edge stays at 400. An unknown word leaves the
    // alignment as it was.
    const std::string alignX = table.GetString("alignmentX", "");
    if (alignX == "Left") {
        alignX_ = kStart;
    } else if (alignX == "Center") {
        alignX_ = kCentre;
        position_.x -= width_ / 2.0f;
    } else if (alignX == "Right") {
        alignX_ = kEnd;
        position_.x -= width_;
    }
    const std::string alignY = table.GetString("alignmentY", "");
    if (alignY == "Top") {
        alignY_ = kStart;
    } else if (alignY == "Center") {
        alignY_ = kCentre;
        position_.y -= height_ / 2.0f;
    } else if (alignY == "Bottom") {
        alignY_ = kEnd;
        position_.y -= height_;
    }
    scrollbar_.SetHeight(static_cast<int32_t>(height_));
    width_ -= scrollbar_.GetWidth();
    scrollbar_.SetPosition({width_, 0.0f});
    offset_ = 0;
}

void UIScrollableWindow::AddWidget(std::unique_ptr<UIWidget> widget) {
    // A widget handed over is owned by nobody else, so it can never be one of the children already.
    if (widget != nullptr) {
        children_.push_back(std::move(widget));
    }
}

std::unique_ptr<UIWidget> UIScrollableWindow::RemoveWidget(UIWidget* widget) {
    const auto it = std::find_if(children_.begin(), children_.end(),
                                 [&](const std::unique_ptr<UIWidget>& child) { return child.get() == widget; });
    if (it == children_.end()) {
        return nullptr;
    }
    // Moved out before the erase, which would otherwise delete the widget along with its slot.
    std::unique_ptr<UIWidget> removed = std::move(*it);
    children_.erase(it);
    return removed;
}

// The point is the anchor the alignment names, while position_ holds the corner: centred with
// width 100, an x of 300 is stored as 250. Passing GetPosition() back in would shift a window that
// is not aligned to the start.
void UIScrollableWindow::SetPosition(Vec2 point) {
    position_ = point;
    if (alignX_ == kEnd) {
        position_.x -= width_;
    } else if (alignX_ == kCentre) {
        position_.x -= width_ / 2.0f;
    }
    if (alignY_ == kEnd) {
        position_.y -= height_;
    } else if (alignY_ == kCentre) {
        position_.y -= height_ / 2.0f;
    }
}

// Resizes around the anchor, which is recovered from the corner and the old size and so must be
// computed before these change: a centred window at 250 with width 100 has its anchor at 300, and
// a new width of 60 puts the corner at 270.
void UIScrollableWindow::SetSize(Vec2 size) {
    Vec2 point = position_;
    if (alignX_ == kEnd) {
        point.x += width_;
    } else if (alignX_ == kCentre) {
        point.x += width_ / 2.0f;
    }
    if (alignY_ == kEnd) {
        point.y += height_;
    } else if (alignY_ == kCentre) {
        point.y += height_ / 2.0f;
    }
    width_ = size.x;
    height_ = size.y;
    SetPosition(point);
    scrollbar_.SetHeight(static_cast<int32_t>(height_));
    scrollbar_.SetPosition({width_, 0.0f});
    scrollbar_.ScrollToTop();
}

// Bounds the lower side, as ScrollDown bounds the upper one. Neither moves the thumb; the bar does
// that itself after calling them.
void UIScrollableWindow::ScrollUp(int32_t units) {
    offset_ = std::max(offset_ - units, 0);
}

void UIScrollableWindow::ScrollDown(int32_t units) {
    offset_ = std::min(offset_ + units, maxOffset_);
}

float UIScrollableWindow::GetScrollFraction() const {
    return maxOffset_ != 0 ? static_cast<float>(offset_) / static_cast<float>(maxOffset_) : 0.0f;
}

void UIScrollableWindow::ScrollToFraction(float fraction) {
    // Max first, then min: content shorter than the window sits against its bottom edge.
    offset_ = std::min(std::max(static_cast<int32_t>(static_cast<float>(maxOffset_) * fraction), 0), maxOffset_);
    scrollbar_.SyncThumbFromOwner();
}

void UIScrollableWindow::SetScrollOffset(int32_t offset, bool clamp) {
    offset_ = offset;
    if (clamp) {
        offset_ = std::min(std::max(offset_, 0), maxOffset_);
    }
    scrollbar_.SyncThumbFromOwner();
}

// Leaves the thumb alone, since it is the source here and truncating in both directions could make
// it creep. With a range of 300 and a thumb fraction of 0.25 the offset is 75.
void UIScrollableWindow::SyncOffsetFromScrollbar() {
    offset_ = static_cast<int32_t>(static_cast<float>(maxOffset_) * scrollbar_.GetThumbFraction());
}

// Content at least as high as the window sets the thumb's share and unlocks, a lesser height from
// 0 up locks, and a negative one unlocks without touching the thumb. In a window of 100, a height
// of 250 gives a share of 0.4. Update does not change the lock, so it holds until the next call.
void UIScrollableWindow::SetContentHeight(int32_t height) {
    if (height >= 1 && static_cast<float>(height) >= height_) {
        scrollbar_.SetThumbFraction(height_ / static_cast<float>(height));
        scrollLocked_ = false;
    } else if (height >= 0) {
        scrollLocked_ = true;
    } else {
        scrollLocked_ = false;
    }
}

bool UIScrollableWindow::ContentContainsPoint(Vec2 point, Vec2 scale) const {
    return RectContainsPoint(ViewRect().Scale(scale.x, scale.y), point);
}

Rect UIScrollableWindow::GetRect() const {
    return {position_.x, position_.y, width_ + scrollbar_.GetWidth(), height_};
}

void UIScrollableWindow::Update(uint32_t elapsedMs) {
    for (const std::unique_ptr<UIWidget>& child : children_) {
        child->Update(elapsedMs);
    }
    scrollbar_.Update(elapsedMs);
    // The small starting value keeps the division below defined when there are no children.
    contentHeight_ = 0.0001f;
    for (const std::unique_ptr<UIWidget>& child : children_) {
        const Rect rect = child->GetRect();
        contentHeight_ = std::max(contentHeight_, rect.y + rect.height);
    }
    // Content of 260 in a window of 100 gives a range of 160. Shorter content gives a negative
    // one, 60 giving -40, so code using maxOffset_ must not assume it is at least 0.
    maxOffset_ = static_cast<int32_t>(contentHeight_ - height_);
    if (height_ / contentHeight_ >= 1.0f) {
        scrollNeeded_ = false;
    } else {
        scrollbar_.SetThumbFraction(height_ / contentHeight_);
        scrollNeeded_ = true;
    }
}

// The offset is in layout units and scales with the rest: 30 at scale 2 lifts the children by 60
// pixels. Drawing and event handling both start from this origin, so children are hit where they
// are drawn.
Vec2 UIScrollableWindow::ChildOrigin(Vec2 origin, Vec2 scale) const {
    return {origin.x + position_.x * scale.x, origin.y + position_.y * scale.y - static_cast<float>(offset_) * scale.y};
}

void UIScrollableWindow::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    const Rect clip = scrollNeeded_ && !scrollLocked_ ? ViewRect() : GetRect();
    if (width_ <= 0.0f || height_ <= 0.0f) {
        Engine::Log(Engine::kLogError, "Invalid window size: (%f, %f)", width_, height_);
        return;
    }
    Rect screen = clip.Scale(scale.x, scale.y);
    screen.x += origin.x;
    screen.y += origin.y;
    const IntRect viewport = canvas.GetViewport();
    // A window wholly below or right of the viewport cannot show. The early exits come before
    // SetClipRect, so none of them leaves a clip set.
    if (screen.y >= static_cast<float>(viewport.height) || screen.x >= static_cast<float>(viewport.width)) {
        return;
    }
    canvas.SetClipRect(screen);
    const Vec2 childOrigin = ChildOrigin(origin, scale);
    for (const std::unique_ptr<UIWidget>& child : children_) {
        child->Render(canvas, childOrigin, scale, alpha);
    }
    canvas.ClearClipRect();
}

bool UIScrollableWindow::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                            Vec2 scale) {
    Rect view = ViewRect().Scale(scale.x, scale.y);
    view.x += origin.x;
    view.y += origin.y;
    const Vec2 point{event.x, event.y};
    const bool inside = RectContainsPoint(view, point);
    bool claimed = false;
    if (event.kind == PointerKind::kRelease || event.kind == PointerKind::kDoubleTap) {
        dragging_ = false;
        claimed = inside;
    } else if (event.kind == PointerKind::kPress && !inside) {
        // A press elsewhere while a drag is held means the drag's release was taken by a window
        // above this one (a message box, the pause menu): the drag is over, and the press is not
        // this window's.
        dragging_ = false;
    } else {
        claimed = inside || dragging_;
    }
    bool result = false;
    if (claimed) {
        // Set before the children are asked, so that a child can still put itself here.
        if (hitWidget != nullptr) {
            *hitWidget = this;
        }
        if (scrollNeeded_ && !scrollLocked_) {
            // The drag follows the finger that pressed; another pointer's events, such as the
            // hover state a touch screen reports with no pointer over the screen, move nothing.
            if (dragging_ && event.fingerId == dragFinger_) {
                // Moving the finger up scrolls down: from 200 to 180 at scale 2 adds 10 units. The
                // range is not negative while scrolling is needed, so the two bounds below cannot
                // conflict.
                offset_ = static_cast<int32_t>(static_cast<float>(offset_) + (lastPointer_.y - event.y) / scale.y);
                lastPointer_ = point;
                if (offset_ > maxOffset_) {
                    offset_ = maxOffset_;
                } else if (offset_ < 0) {
                    offset_ = 0;
                }
            } else if (event.kind == PointerKind::kPress) {
                dragging_ = true;
                dragFinger_ = event.fingerId;
                lastPointer_ = point;
            }
        }
        result = true;
    } else {
        dragging_ = false;
    }
    // Children scrolled out of view are clipped away: a press outside the clip rectangle is not
    // theirs.
    Rect clip = (scrollNeeded_ && !scrollLocked_ ? ViewRect() : GetRect()).Scale(scale.x, scale.y);
    clip.x += origin.x;
    clip.y += origin.y;
    // Other kinds of event still go on, so a child that was pressed gets the release even when it
    // falls outside the clip.
    if (event.kind == PointerKind::kPress && !RectContainsPoint(clip, point)) {
        return result;
    }
    const Vec2 childOrigin = ChildOrigin(origin, scale);
    // Each child gets the event, even after another has taken it; the result is true if the window
    // or a child did.
    for (const std::unique_ptr<UIWidget>& child : children_) {
        if (child->HandlePointerEvent(event, childOrigin, hitWidget, scale)) {
            result = true;
        }
    }
    return result;
}

} // namespace GAME
