// The vertical scroll bar of the front-end menus: an up and a down button, a track with a thumb
// to drag, paging by a press in the track and the wheel over its parent. The menu list owns one as
// its child, tells it the row count, the rows on a page and the row step, and reads back the first
// row shown. Its position is in pixels and its sizes in layout units, like every menu widget.
// Main thread only.
#pragma once

#include "Main/Menus/MenuComponent.h"
#include "Main/Widgets/TextureRef.h"

#include <memory>
#include <string>

namespace GAME {

class MenuScrollbar : public MenuComponent {
public:
    /// The bar stands to the left of (parent x + xOffset), its top at parent y + yOffset; both
    /// offsets are pixels. `length` is the bar's height in layout units.
    MenuScrollbar(MenuComponent* parent, const std::string& upNormal, const std::string& upPressed,
                  const std::string& upDisabled, const std::string& downNormal, const std::string& downPressed,
                  const std::string& downDisabled, float length, float xOffset, float yOffset,
                  const std::string& thumbTexture, const std::string& skinFile);
    ~MenuScrollbar() override;

    bool HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) override;
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;

    virtual void SetTotal(float total);
    virtual float GetTotal() const { return total_; }
    virtual void SetPageSize(float pageSize);
    /// The first visible item: value / step, truncated.
    virtual int32_t GetPosition() const;
    virtual void SetPosition(int32_t position);
    /// The bar's rectangle: pixels for the position, layout units for the size.
    virtual Rect GetBarRect() const { return bar_; }
    virtual float GetValue() const { return value_; }
    virtual void SetValue(float value);

    float GetPageSize() const { return pageSize_; }
    void SetStep(float step) { step_ = step; }
    float GetMaximum() const { return maximum_; }
    float GetWidth() const { return width_; }
    bool IsDragging() const { return dragging_; }
    /// The parts in layout units from the bar's top left corner: the buttons as the constructor
    /// placed them, the thumb where SetValue last put it.
    const Rect& GetThumb() const { return thumb_; }
    const Rect& GetUpButton() const { return upButton_; }
    const Rect& GetDownButton() const { return downButton_; }

private:
    void StepBack();
    void StepForward();
    /// A part of the bar as drawn: the bar's pixel corner plus the scaled offset and size.
    Rect Screen(const Rect& rect, const ScreenScale& scale) const;

    float value_ = 0.0f;
    float maximum_ = 0.0f;
    float minimum_ = 0.0f;
    float total_ = 0.0f;
    float grabOffset_ = 0.0f;
    float thumbOffset_ = 0.0f;
    float inset_ = 0.0f;
    float trackLength_ = 0.0f;
    float length_ = 0.0f;
    float width_ = 0.0f;
    /// The bar's top left corner in pixels.
    float x_ = 0.0f;
    float y_ = 0.0f;
    TextureRef upNormal_;
    TextureRef upPressedTexture_;
    TextureRef upDisabled_;
    TextureRef downNormal_;
    TextureRef downPressedTexture_;
    TextureRef downDisabled_;
    TextureRef thumbTexture_;
    Rect upButton_{};
    Rect downButton_{};
    Rect thumb_{};
    Rect pageUp_{};
    Rect pageDown_{};
    float pageSize_ = 0.0f;
    bool upPressed_ = false;
    bool downPressed_ = false;
    Rect bar_{};
    float step_ = 1.0f;
    std::unique_ptr<InterfaceSkin> skin_;
    bool dragging_ = false;
};

} // namespace GAME
