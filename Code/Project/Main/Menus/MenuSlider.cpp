// The menus' horizontal slider.
#include "Main/Menus/MenuSlider.h"

#include "Main/Menus/MenuListeners.h"

#include <algorithm>

namespace GAME {

// Maps a value in a range to a gem's place on a track and a dragged gem back to a value. Render
// works out the gem's pixel rectangle and keeps it in thumb_, which HandlePointerEvent uses for
// its hit test, so the slider can be grabbed only where it was last drawn. A drag sets the value
// through SetValue and then tells the listeners; a direct SetValue tells nobody.
MenuSlider::MenuSlider(MenuComponent* parent, const Rect& rect) : MenuComponent(parent) {
    thumbUp_ = TextureRef::Load("Menu/ButtonGemUp01.tex");
    thumbOver_ = TextureRef::Load("Menu/ButtonGemOver01.tex");
    thumbDown_ = TextureRef::Load("Menu/ButtonGemDown01.tex");
    centre_ = TextureRef::Load("Menu/SliderCenter01.tex");
    left_ = TextureRef::Load("Menu/SliderLeft01.tex");
    right_ = TextureRef::Load("Menu/SliderRight01.tex");
    SetRect(rect.x, rect.y, rect.width, rect.height);
}

// Removes one entry: a listener added twice stays registered once, and an unknown one is ignored.
void MenuSlider::RemoveListener(MenuSliderListener* listener) {
    if (auto it = std::find(listeners_.begin(), listeners_.end(), listener); it != listeners_.end()) {
        listeners_.erase(it);
    }
}

// The bounds are ordered first because std::clamp is undefined when low exceeds high. SetMin and
// SetMax don't touch value_, so call this after changing the range.
void MenuSlider::SetValue(float value) {
    value_ = std::clamp(value, std::min(minimum_, maximum_), std::max(minimum_, maximum_));
}

float MenuSlider::Fraction() const {
    // An empty range has nowhere to go: the thumb rests at the left end.
    return maximum_ != minimum_ ? (value_ - minimum_) / (maximum_ - minimum_) : 0.0f;
}

void MenuSlider::Render(GraphicsCanvas& canvas, const ScreenScale& scale) {
    const float sx = scale[0];
    const float sy = scale[1];
    const float a = enabled_ ? 1.0f : 0.5f;
    const CanvasColor colour{a, a, a, 1.0f};
    auto whole = [](const TextureRef& t) {
        return Rect{0.0f, 0.0f, static_cast<float>(t.GetWidth()), static_cast<float>(t.GetHeight())};
    };
    const auto lw = static_cast<float>(left_.GetWidth());
    const auto lh = static_cast<float>(left_.GetHeight());
    const auto rw = static_cast<float>(right_.GetWidth());
    const float y = rect_.y + sy * (rect_.height - lh) / 2.0f;
    canvas.DrawTexture({rect_.x, y, lw * sx, lh * sy}, whole(left_), left_.Get(), colour, false);
    // The centre fills what the caps leave, cut to whole layout units before scaling: 200.5 less
    // two caps of 16 gives 168.
    canvas.DrawTexture(
        {rect_.x + lw * sx, y, static_cast<float>(static_cast<int32_t>(rect_.width - lw - rw)) * sx, lh * sy},
        whole(centre_), centre_.Get(), colour, false);
    canvas.DrawTexture({rect_.x + rect_.width * sx - rw * sx, y, rw * sx, lh * sy}, whole(right_), right_.Get(), colour,
                       false);
    const TextureRef& thumb = dragging_ && enabled_ ? thumbDown_ : (over_ && enabled_ ? thumbOver_ : thumbUp_);
    // The size comes from the normal gem in every state, so the thumb keeps its size when its
    // texture changes.
    const auto gw = static_cast<float>(thumbUp_.GetWidth());
    const auto gh = static_cast<float>(thumbUp_.GetHeight());
    thumb_ = {rect_.x + sx * (rect_.width - gw) * Fraction(), rect_.y + sy * (rect_.height - gh) / 2.0f, gw * sx,
              gh * sy};
    canvas.DrawTexture(thumb_, whole(thumb), thumb.Get(), colour, false);
}

bool MenuSlider::HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) {
    if (!enabled_) {
        return false;
    }
    // The grab area is 1.8 times the drawn gem in both directions, about its centre.
    const Rect grab = thumb_.ScaleAboutCenter(1.8f, 1.8f);
    if (!dragging_ && event.kind == PointerKind::kPress && MenuRectContains(grab, event.x, event.y)) {
        dragging_ = true;
        over_ = true;
        return true;
    }
    if (dragging_ && (event.kind == PointerKind::kMouseState || event.kind == PointerKind::kDrag)) {
        const auto g = static_cast<float>(static_cast<int32_t>(static_cast<float>(thumbUp_.GetWidth()) * scale[0]));
        const float travel = rect_.width * scale[0] - g;
        const float half = static_cast<float>(static_cast<int32_t>(g) / 2);
        // Inverts Render's placement with the gem's middle under the pointer. A track of 400
        // pixels and a gem of 40 leave 360 of travel; a pointer 200 from the left gives (200 - 20)
        // / 360 = 0.5 of the range.
        const float value = travel > 0.0f && maximum_ != minimum_
                                ? (event.x - half - rect_.x) * (maximum_ - minimum_) / travel + minimum_
                                : minimum_;
        SetValue(value);
        // Iterates a copy, so a listener may add or remove listeners during the call without
        // invalidating the loop.
        const std::vector<MenuSliderListener*> listeners = listeners_;
        for (MenuSliderListener* listener : listeners) {
            listener->OnSliderChanged(this);
        }
        return true;
    }
    // Any other event ends the drag, a release among them, and is reported as not handled.
    dragging_ = false;
    over_ = false;
    return false;
}

} // namespace GAME
