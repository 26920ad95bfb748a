// The horizontal slider of the front end: a track of two caps and a stretched centre, and a gem
// thumb the player drags. The value is a float in a range; every movement of a dragged thumb is
// reported to the listeners. Main thread only.
#pragma once

#include "Main/Menus/MenuComponent.h"
#include "Main/Widgets/TextureRef.h"

#include <vector>

namespace GAME {

class MenuSliderListener;

class MenuSlider : public MenuComponent {
public:
    /// The rectangle's x, y relative to the parent in pixels, its size in layout units.
    MenuSlider(MenuComponent* parent, const Rect& rect);

    bool HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) override;
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;
    virtual void AddListener(MenuSliderListener* listener) { listeners_.push_back(listener); }
    virtual void RemoveListener(MenuSliderListener* listener);

    void SetMax(float maximum) { maximum_ = maximum; }
    void SetMin(float minimum) { minimum_ = minimum; }
    void SetValue(float value);
    float GetValue() const { return value_; }
    bool IsDragging() const { return dragging_; }
    /// The thumb as last drawn, in pixels.
    const Rect& GetThumbRect() const { return thumb_; }
    /// Where the thumb stands along the track, 0 to 1; 0 for an empty range.
    float Fraction() const;

private:
    TextureRef thumbUp_;
    TextureRef thumbOver_;
    TextureRef thumbDown_;
    TextureRef centre_;
    TextureRef left_;
    TextureRef right_;
    std::vector<MenuSliderListener*> listeners_;
    Rect thumb_{};
    bool dragging_ = false;
    bool over_ = false;
    float maximum_ = 1.0f;
    float minimum_ = 0.0f;
    float value_ = 0.5f;
};

} // namespace GAME
