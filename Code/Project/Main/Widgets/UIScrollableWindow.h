// A rectangular viewport over a vertical list of child widgets: it clips the children to its
// rectangle, shifts them up by a whole-unit scroll offset and scrolls while a finger drags inside
// it. Its vertical scroll bar keeps the thumb in step with the visible share of the content and
// reserves a strip along the right edge; the window updates the bar each frame but neither draws
// it nor feeds it events (content is scrolled by dragging). The bar is nevertheless a complete
// widget, with arrow buttons that repeat while held and a draggable thumb. The window owns its
// children. Main thread only.
#pragma once

#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIFrames.h"

#include <memory>
#include <string>
#include <vector>

namespace GAME {

class UIScrollableWindow;

class UIScrollbarVertical : public UIWidget, public UIButtonListener {
public:
    /// Milliseconds a held arrow waits before it repeats, and between repeats.
    static constexpr int32_t kRepeatDelayMs = 300;
    static constexpr int32_t kRepeatIntervalMs = 100;
    /// Layout units an arrow scrolls per step.
    static constexpr int32_t kStep = 5;

    UIScrollbarVertical();

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// True when the event lies on the track.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    Rect GetRect() const override;
    void OnButtonEvent(int32_t kind, UIButton* button) override;

    void SetOwner(UIScrollableWindow* owner) { owner_ = owner; }
    void SetPosition(Vec2 point) { position_ = point; }
    void SetHeight(int32_t height);
    /// The thumb's length as a share of the usable track.
    void SetThumbFraction(float fraction);
    /// How far down the thumb is: 0 at the top, 1 at the bottom.
    float GetThumbFraction() const;
    void StepDown(int32_t units);
    void StepUp(int32_t units);
    void ScrollToTop();
    void SyncThumbFromOwner();

    /// The bar is as wide as its up button.
    float GetWidth() const { return up_.UIButton::GetRect().width; }
    int32_t GetThumbPosition() const { return thumbPosition_; }
    int32_t GetUsableLength() const { return usableLength_; }
    bool IsHeld() const { return held_; }
    UIButtonStatic& GetUpButton() { return up_; }
    UIButtonStatic& GetDownButton() { return down_; }
    UIElasticWidgetVertical& GetThumb() { return thumb_; }

private:
    enum class Repeat { kNone, kStepUp, kStepDown };

    Vec2 Origin(Vec2 origin, Vec2 scale) const;
    float ThumbHeight() const { return thumb_.GetLength(); }
    float TrackHeight() const { return track_.GetLength(); }
    /// Where the owner's scroll puts the thumb.
    void FollowOwner();

    UIScrollableWindow* owner_ = nullptr;
    UIElasticWidgetVertical track_;
    UIElasticWidgetVertical thumb_;
    UIButtonStatic up_;
    UIButtonStatic down_;
    UIButtonCtrlMomentary upGroup_;
    UIButtonCtrlMomentary downGroup_;
    Vec2 position_{0.0f, 0.0f};
    int32_t height_ = 0;
    int32_t usableLength_ = 0;
    int32_t thumbPosition_ = 0;
    bool held_ = false;
    bool dragging_ = false;
    int32_t lastPointerY_ = 0;
    int32_t repeatDelayMs_ = kRepeatDelayMs;
    int32_t repeatCountdownMs_ = 0;
    Repeat repeat_ = Repeat::kNone;
};

class UIScrollableWindow : public UIWidget {
public:
    UIScrollableWindow();

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// Drags scroll; presses outside the clipped view reach no child.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    /// Updates the children and the bar and measures the content.
    void Update(uint32_t elapsedMs) override;
    /// The window with the bar strip.
    Rect GetRect() const override;

    /// Takes ownership and appends the widget to the children.
    void AddWidget(std::unique_ptr<UIWidget> widget);
    /// Hands the child back to the caller, undeleted; null when it is not a child.
    std::unique_ptr<UIWidget> RemoveWidget(UIWidget* widget);
    void DeleteAllWidgets() { children_.clear(); }
    size_t GetWidgetCount() const { return children_.size(); }
    UIWidget* GetWidget(size_t index) const { return children_[index].get(); }

    void SetPosition(Vec2 point);
    /// The content width (the bar goes beside it) and the height; scrolls to the top.
    void SetSize(Vec2 size);
    void ScrollUp(int32_t units);
    void ScrollDown(int32_t units);
    float GetScrollFraction() const;
    void ScrollToFraction(float fraction);
    void SetScrollOffset(int32_t offset, bool clamp);
    void ScrollToTop() { scrollbar_.ScrollToTop(); }
    void SyncOffsetFromScrollbar();
    /// For hosts that know their content's height: fitting content locks scrolling.
    void SetContentHeight(int32_t height);
    bool ContentContainsPoint(Vec2 point, Vec2 scale) const;

    int32_t GetScrollOffset() const { return offset_; }
    int32_t GetMaximumOffset() const { return maxOffset_; }
    float GetContentHeight() const { return contentHeight_; }
    bool IsScrollNeeded() const { return scrollNeeded_; }
    bool IsScrollLocked() const { return scrollLocked_; }
    bool IsDragging() const { return dragging_; }
    Vec2 GetPosition() const { return position_; }
    float GetWidth() const { return width_; }
    float GetHeight() const { return height_; }
    UIScrollbarVertical& GetScrollbar() { return scrollbar_; }

private:
    enum Align : int32_t { kStart = 0, kEnd = 1, kCentre = 2 };

    Vec2 ChildOrigin(Vec2 origin, Vec2 scale) const;
    Rect ViewRect() const { return {position_.x, position_.y, width_, height_}; }

    UIScrollbarVertical scrollbar_;
    Vec2 position_{0.0f, 0.0f};
    float width_ = 0.0f;
    float height_ = 0.0f;
    int32_t alignX_ = kStart;
    int32_t alignY_ = kStart;
    float contentHeight_ = 0.0001f;
    int32_t offset_ = 0;
    int32_t maxOffset_ = 0;
    std::vector<std::unique_ptr<UIWidget>> children_;
    bool scrollNeeded_ = false;
    bool scrollLocked_ = false;
    bool dragging_ = false;
    int64_t dragFinger_ = 0;
    Vec2 lastPointer_{0.0f, 0.0f};
};

} // namespace GAME
