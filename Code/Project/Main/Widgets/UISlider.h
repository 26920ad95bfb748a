// A horizontal slider: a track of a left cap, a stretched centre piece and a right cap, and a
// thumb button read from the same record. The value runs from 0 (thumb at the start of the centre
// piece) to 1 (at its end). A press on the thumb starts a drag; every move while dragging sets the
// value from the finger's x and tells the listeners; a release anywhere ends it. The owning window
// loads and releases the artwork with its own. Main thread only.
#pragma once

#include "Main/Widgets/UIButton.h"

#include <string>
#include <vector>

namespace GAME {

class UISlider;

class UISliderListener {
public:
    virtual ~UISliderListener() = default;
    virtual void OnSliderChanged(UISlider* slider, float value) = 0;
};

class UISlider : public UIWidget {
public:
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// Takes every event over the track or the thumb, and every event while dragging.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void LoadResources() override;
    void ReleaseResources() override;

    virtual void RenderBlended(GraphicsCanvas& canvas, Vec2 origin, BlendFactor source, BlendFactor destination,
                               const CanvasColor& colour, Vec2 scale);

    /// Places the slider rectangle by its anchor and alignment.
    void SetPosition(Vec2 point);
    /// Stored as given: no clamping, no listener told.
    void SetValue(float value) { value_ = value; }
    float GetValue() const { return value_; }
    void AddListener(UISliderListener* listener) { listeners_.push_back(listener); }
    bool IsDragging() const { return dragging_; }
    const Rect& GetTrackRect() const { return rect_; }
    UIButtonStatic& GetThumb() { return thumb_; }

    /// The geometry shared by drawing and input, in screen pixels.
    struct Geometry {
        float trackStart = 0.0f;
        float centreStart = 0.0f;
        float centreWidth = 0.0f;
        float middleY = 0.0f;
        Vec2 thumbPoint{0.0f, 0.0f};
    };
    Geometry Measure(Vec2 origin, Vec2 scale) const;

private:
    std::string leftName_;
    std::string centreName_;
    std::string rightName_;
    UIButtonStatic thumb_;
    UIBitmap left_;
    UIBitmap centre_;
    UIBitmap right_;
    Rect rect_{};
    int32_t alignment_ = Placement::kDefault;
    int32_t anchor_ = Placement::kDefault;
    bool dragging_ = false;
    float value_ = 0.0f;
    bool preserveRatio_ = false;
    std::vector<UISliderListener*> listeners_;
};

} // namespace GAME
