// The menus' vertical scroll bar. Its parts are laid out in layout units from the bar's own top
// left corner, which is in screen pixels, so drawing and hit tests scale only sizes and offsets.
#include "Main/Menus/MenuScrollbar.h"

#include "Engine/Text/InterfaceSkin.h"

#include <cmath>

namespace GAME {

// Turns a row count, a page size and a row step into a clamped pixel value, and that value into
// the places of the thumb and the two paging areas. SetValue is the hub: buttons, paging, wheel,
// dragging and the setters go through it, and it rebuilds the rectangles that HandlePointerEvent
// tests and Render draws. The constructor therefore calls it last, once the button sizes,
// trackLength_ and inset_ it reads are set. SetStep stores only the step, so set it before
// SetTotal or SetPageSize, which derive maximum_ from it.
MenuScrollbar::MenuScrollbar(MenuComponent* parent, const std::string& upNormal, const std::string& upPressed,
                             const std::string& upDisabled, const std::string& downNormal,
                             const std::string& downPressed, const std::string& downDisabled, float length,
                             float xOffset, float yOffset, const std::string& thumbTexture, const std::string& skinFile)
    : MenuComponent(parent), length_(length) {
    upNormal_ = TextureRef::Load(upNormal);
    upPressedTexture_ = TextureRef::Load(upPressed);
    upDisabled_ = TextureRef::Load(upDisabled);
    downNormal_ = TextureRef::Load(downNormal);
    downPressedTexture_ = TextureRef::Load(downPressed);
    downDisabled_ = TextureRef::Load(downDisabled);
    thumbTexture_ = TextureRef::Load(thumbTexture);
    skin_ = std::make_unique<InterfaceSkin>(skinFile);
    width_ = static_cast<float>(upNormal_.GetWidth());
    const float sx = CurrentScale()[0];
    x_ = (parent != nullptr ? parent->GetRect().x : 0.0f) + xOffset - width_ * sx;
    y_ = (parent != nullptr ? parent->GetRect().y : 0.0f) + yOffset;
    rect_ = {x_, y_, width_, length_};
    bar_ = rect_;
    const auto upHeight = static_cast<float>(upNormal_.GetHeight());
    const auto downWidth = static_cast<float>(downNormal_.GetWidth());
    const auto downHeight = static_cast<float>(downNormal_.GetHeight());
    upButton_ = {0.0f, 0.0f, width_, upHeight};
    downButton_ = {0.0f, length_ - downHeight, downWidth, downHeight};
    trackLength_ = length_ - upHeight - downHeight;
    inset_ = (width_ - static_cast<float>(thumbTexture_.GetWidth())) / 2.0f;
    SetValue(0.0f);
}

MenuScrollbar::~MenuScrollbar() = default;

// The maximum is the value at which the last page is in view: step 20, 30 rows and 10 on a page
// give 20 * (30 - 10) = 400. Fewer rows than a page would go negative, so it stops at 0. The old
// value is set again to clamp it to the new range and move the thumb.
void MenuScrollbar::SetTotal(float total) {
    total_ = total;
    maximum_ = std::max(0.0f, step_ * (total_ - pageSize_));
    SetValue(value_);
}

void MenuScrollbar::SetPageSize(float pageSize) {
    pageSize_ = pageSize;
    maximum_ = std::max(0.0f, step_ * (total_ - pageSize_));
    SetValue(value_);
}

int32_t MenuScrollbar::GetPosition() const {
    return step_ != 0.0f ? static_cast<int32_t>(value_ / step_) : 0;
}

// A position past either end is clamped by SetValue, so GetPosition may then return another row
// than the one asked for.
void MenuScrollbar::SetPosition(int32_t position) {
    SetValue(static_cast<float>(position) * step_);
}

void MenuScrollbar::SetValue(float value) {
    value_ = value < minimum_ ? minimum_ : (value <= maximum_ ? value : maximum_);
    const auto thumbWidth = static_cast<float>(thumbTexture_.GetWidth());
    const auto thumbHeight = static_cast<float>(thumbTexture_.GetHeight());
    const float trackTop = upButton_.height;
    const float trackBottom = trackTop + trackLength_;
    // The thumb keeps inset_ free at both ends of the track. A track of 200, a thumb of 30 and an
    // inset of 5 leave a travel of 160; value 100 of 400 then puts the thumb 40 below its top
    // stop.
    const float travel = trackLength_ - thumbHeight - 2.0f * inset_;
    // With all rows on one page the range is empty, and the test avoids a division by zero.
    const float e = maximum_ != minimum_ ? travel * value_ / (maximum_ - minimum_) : 0.0f;
    thumb_ = {inset_, trackTop + inset_ + e, thumbWidth, thumbHeight};
    // The paging areas are what the thumb leaves of the track above and below it, over the bar's
    // full width, so they must be rebuilt whenever it moves.
    pageUp_ = {0.0f, trackTop, width_, thumb_.y - trackTop};
    pageDown_ = {0.0f, thumb_.y + thumb_.height, width_, trackBottom - (thumb_.y + thumb_.height)};
}

void MenuScrollbar::StepBack() {
    if (value_ > minimum_) {
        SetValue(value_ - step_);
    }
}

void MenuScrollbar::StepForward() {
    if (value_ < maximum_) {
        SetValue(value_ + step_);
    }
}

// Only the part is scaled, not the corner: with x_ 100, a part at 4 and a scale of 1.5 the result
// is 106.
Rect MenuScrollbar::Screen(const Rect& r, const ScreenScale& scale) const {
    return {x_ + r.x * scale[0], y_ + r.y * scale[1], r.width * scale[0], r.height * scale[1]};
}

bool MenuScrollbar::HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) {
    const float px = event.x;
    const float py = event.y;
    // Pointer height in layout units from the bar's top, the space in which thumb_ and the track
    // ends are kept.
    const float ly = (py - y_) / scale[1];
    const float trackTop = upButton_.height;
    const float trackBottom = trackTop + trackLength_;
    bool acted = false;
    if (event.kind == PointerKind::kWheelUp || event.kind == PointerKind::kWheelDown) {
        // The wheel works over the whole parent, not just the bar; a bar with no parent ignores
        // it.
        const Rect parent = parent_ != nullptr ? parent_->GetRect().ScaleSize(scale[0], scale[1]) : Rect{};
        if (parent_ != nullptr && MenuRectContains(parent, px, py)) {
            event.kind == PointerKind::kWheelUp ? StepBack() : StepForward();
            acted = true;
        }
    } else if (event.kind == PointerKind::kPress) {
        if (MenuRectContains(Screen(upButton_, scale), px, py)) {
            upPressed_ = true;
            StepBack();
            acted = true;
        } else if (MenuRectContains(Screen(downButton_, scale), px, py)) {
            // Further presses before a release are consumed but step no more.
            if (!downPressed_) {
                downPressed_ = true;
                StepForward();
            }
            acted = true;
        } else if (MenuRectContains(Screen(pageUp_, scale), px, py)) {
            // A page is pageSize_ rows: step 20 and 10 rows move the value by 200, and SetValue
            // stops it at the ends.
            SetValue(value_ - step_ * pageSize_);
            acted = true;
        } else if (MenuRectContains(Screen(pageDown_, scale), px, py)) {
            SetValue(value_ + step_ * pageSize_);
            acted = true;
        } else if (MenuRectContains(Screen(thumb_, scale), px, py)) {
            dragging_ = true;
            // Remembers where on the thumb it was taken, so that it doesn't jump to the pointer;
            // thumbOffset_ starts as the thumb's present distance from its top stop.
            grabOffset_ = ly - thumb_.y;
            thumbOffset_ = ly - grabOffset_ - (trackTop + inset_);
            acted = true;
        }
    } else if ((event.kind == PointerKind::kMouseState || event.kind == PointerKind::kDrag) && dragging_) {
        // Beyond the track's ends the value stays put, but the drag goes on and the event still
        // counts as handled.
        if (ly > trackTop && ly < trackBottom) {
            const float offset = ly - grabOffset_ - (trackTop + inset_);
            const float travel = trackLength_ - thumb_.height - 2.0f * inset_;
            if (travel > 0.0f) {
                // Pointer movement is converted by range over travel: with 400 over 160, 8 layout
                // units change the value by 20.
                SetValue(value_ + (offset - thumbOffset_) * (maximum_ - minimum_) / travel);
            }
            thumbOffset_ = offset;
        }
        acted = true;
    } else if (event.kind == PointerKind::kRelease) {
        upPressed_ = false;
        downPressed_ = false;
        if (dragging_) {
            dragging_ = false;
            // A drag can end between two rows, so the value snaps down to the row GetPosition
            // reports: 59 with step 20 becomes 40.
            SetValue(static_cast<float>(GetPosition()) * step_);
        }
    }
    return acted;
}

void MenuScrollbar::Render(GraphicsCanvas& canvas, const ScreenScale& scale) {
    const CanvasColor white{1.0f, 1.0f, 1.0f, 1.0f};
    auto whole = [](const TextureRef& t) {
        return Rect{0.0f, 0.0f, static_cast<float>(t.GetWidth()), static_cast<float>(t.GetHeight())};
    };
    const TextureRef& up = upPressed_ && upPressedTexture_ ? upPressedTexture_ : upNormal_;
    canvas.DrawTexture(Screen(upButton_, scale), whole(up), up.Get(), white, false);
    const Rect track{0.0f, upButton_.height, width_, trackLength_};
    const Rect trackPx = Screen(track, scale);
    canvas.FillRect(trackPx, {0.0f, 0.0f, 0.0f, 1.0f});
    // The frame call gets its corner in pixels but its size in layout units, together with the
    // scale, unlike the fill above.
    DrawDropBoxFrame(*skin_, canvas, scale, {trackPx.x, trackPx.y, track.width, track.height});
    // A thumb taller than the track is left out, as it would cover the buttons.
    if (trackLength_ >= thumb_.height) {
        canvas.DrawTexture(Screen(thumb_, scale), whole(thumbTexture_), thumbTexture_.Get(), white, false);
    }
    const TextureRef& down = downPressed_ && downPressedTexture_ ? downPressedTexture_ : downNormal_;
    canvas.DrawTexture(Screen(downButton_, scale), whole(down), down.Get(), white, false);
}

} // namespace GAME
