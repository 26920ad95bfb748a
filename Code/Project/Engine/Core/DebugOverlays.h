// Two developer overlays at the front of the display layers, drawn over everything else in
// back-buffer pixels with the engine's debug font style: the render debugger (frame rate, faces,
// free video memory, and a draw-call limit with a slider for finding which draw call draws what)
// and the profile display (a 200-frame history of frame times with each frame's timing samples).
// Both are off after construction; the console's commands and keys switch them. While off they draw
// and consume nothing, but the render debugger still hands the device a full draw-call budget at
// the end of every frame and follows its limit keys. Main thread only.
#pragma once

#include "Engine/Core/DisplayWidget.h"
#include "Engine/Core/ProfileSamples.h"
#include "Utility/Time/Timer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class RenderDevice;

class RenderDebugger : public DisplayWidget {
public:
    static constexpr int32_t kLimitUpKey = 27;
    static constexpr int32_t kLimitDownKey = 26;
    static constexpr int32_t kFastRepeatKey = 42;
    static constexpr int32_t kSwitchAKey = 30;
    static constexpr int32_t kSwitchBKey = 25;
    static constexpr int32_t kKnobWidth = 15;

    /// The slider that picks the draw-call limit; x, y, width and height in pixels.
    struct Slider {
        uint32_t x = 0;
        uint32_t y = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        int32_t value = 0;
        uint32_t range = 0;
        bool dragging = false;

        /// The knob's offset from the slider's left edge.
        int32_t KnobOffset() const;
        bool HandlePointerEvent(const InputDevice::PointerEvent& event);
    };

    explicit RenderDebugger(std::string fontStyleName);

    /// Every 15th engine frame the frame and face rates; then the limit keys.
    void Update() override;
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) override;

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }
    int32_t GetDrawCallLimit() const { return limit_; }
    float GetFramesPerSecond() const { return framesPerSecond_; }
    float GetFacesPerSecond() const { return facesPerSecond_; }
    const Slider& GetSlider() const { return slider_; }

private:
    bool enabled_ = false;
    std::string fontStyleName_;
    uint32_t drawCalls_ = 0;
    int32_t limit_ = -1;
    SystemTimer frameRateTimer_;
    SystemTimer keyRepeatTimer_;
    float framesPerSecond_ = 0.0f;
    float facesPerSecond_ = 0.0f;
    uint32_t facesAccumulated_ = 0;
    Slider slider_;
    bool switchA_ = false;
    bool switchB_ = false;
};

class ProfileDisplay : public DisplayWidget {
public:
    static constexpr int32_t kFrames = 200;
    static constexpr int32_t kPauseKey = 57;
    static constexpr int32_t kSortKey = 30;
    static constexpr int32_t kNextFrameKey = 27;
    static constexpr int32_t kPreviousFrameKey = 26;
    static constexpr int32_t kScrollUpKey = 122;
    static constexpr int32_t kScrollDownKey = 127;

    struct FrameRecord {
        uint32_t frame = 0;
        int32_t timeMs = 0;
        std::vector<CollectedSample> samples;
    };

    /// Switches the sample collection off until the display is shown.
    explicit ProfileDisplay(std::string fontStyleName);

    /// Called by the engine once a frame: keeps the frame's time and samples in the ring.
    void RecordFrame();
    void Update() override;
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override;

    /// Samples are collected while the display is shown, from a table emptied when it is shown.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }
    bool IsPaused() const { return paused_; }
    int32_t GetCurrentFrame() const { return current_; }
    const FrameRecord& GetRecord(int32_t index) const { return frames_[static_cast<size_t>(index)]; }
    /// The current frame's samples summed over the frames before it (n in all), sorted as shown.
    std::vector<CollectedSample> AveragedSamples(int32_t frameCount) const;

private:
    void RenderSampleList(GraphicsCanvas& canvas, float x, float y, float w, float h, int32_t frameCount);
    void RenderFrameGraph(GraphicsCanvas& canvas, float x, float y, float w, float h);

    bool enabled_ = false;
    bool paused_ = false;
    bool sortByName_ = false;
    std::string fontStyleName_;
    int32_t current_ = 0;
    int32_t writeIndex_ = 0;
    SystemTimer frameTimer_;
    SystemTimer keyTimer_;
    std::array<FrameRecord, kFrames> frames_;
    float listScroll_ = 0.0f;
};

/// The name a sample is shown under: the name registered for its key, else the key in hexadecimal.
std::string SampleName(uint64_t key);

} // namespace GAME
