/*
 * Draws two debugging overlays on the canvas and handles their keys and pointer input. The render
 * debugger shows frame figures and caps the number of draw calls; its limit can be moved by keys
 * or by a slider, and each Render brings the two into line. The profile display copies the
 * collected timing samples into a ring of frame records once a frame, then draws a list for the
 * selected record and a graph of the ring. Pausing stops the recording, so that older records can
 * be looked through.
 */
#include "Engine/Core/DebugOverlays.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Input/InputDevice.h"
#include "Utility/Format.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace GAME {

namespace {

// The 15000 in RenderDebugger::Update is this count times 1000 ms; the two must change together.
constexpr uint32_t kFrameRateFrames = 15;
constexpr int32_t kRepeatMs = 80;
constexpr int32_t kFastRepeatMs = 20;
constexpr int32_t kProfileKeyMs = 80;
constexpr float kScrollStep = 5.0f;
// Samples averaging less than this per frame are left out of the list.
constexpr float kShownSampleMs = 0.1f;
// The frame time that fills the graph's full bar height; longer frames are cut off there.
constexpr float kFullBarMs = 90.0f;
constexpr CanvasColor kPanel{0.0f, 0.0f, 0.0f, 0.5f};
constexpr CanvasColor kProfileBackground{0.0f, 0.0f, 0.0f, 0.6f};

bool KeyDown(int32_t key) {
    const InputDevice* input = TheEngine().GetInputDevice();
    return input != nullptr && input->IsKeyDown(key);
}

/// Whether the console has the keyboard, so the overlays leave its keys alone.
bool KeyboardTaken() {
    return TheEngine().IsKeyboardTaken();
}

uint32_t EngineFrame() {
    return TheEngine().GetFrameNumber();
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for negative values, which a plain char may hold, hence the casts.
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

// A key without a registered name is shown as 16 hexadecimal digits, so 255 becomes
// 00000000000000ff.
std::string SampleName(uint64_t key) {
    if (std::string name = ProfileSamples::NameOf(key); !name.empty()) {
        return name;
    }
    return Format("%016llx", static_cast<unsigned long long>(key));
}

// --- RenderDebugger ---

int32_t RenderDebugger::Slider::KnobOffset() const {
    // With no draw calls there is nothing to divide by, and the knob rests at the left end.
    if (range == 0) {
        return 0;
    }
    // The knob's left edge travels over the width less the knob itself. With a width of 210 and a
    // knob of 10, value 50 of 200 gives 50 * 200 / 200 = 50 pixels. The product is formed in 64
    // bits because it can exceed 32.
    return static_cast<int32_t>(static_cast<int64_t>(value) * (static_cast<int64_t>(width) - kKnobWidth) /
                                static_cast<int64_t>(range));
}

// A drag starts with a press on the knob, follows the mouse state wherever the pointer goes, and
// ends at a release or double tap. Presses on the bar beside the knob are not consumed.
bool RenderDebugger::Slider::HandlePointerEvent(const InputDevice::PointerEvent& event) {
    if (event.kind == PointerKind::kMouseState && dragging) {
        // A bar no wider than the knob has no travel: the unsigned difference would be 0 or wrap
        // around. The value then stays, but the event still counts as consumed.
        if (width > static_cast<uint32_t>(kKnobWidth)) {
            // The inverse of KnobOffset. For a bar at x 5, width 210, knob 10 and range 400, a
            // pointer at 105 picks 100 * 400 / 200 = 200. Positions past either end are clamped.
            const auto picked = static_cast<int64_t>((event.x - static_cast<float>(x)) * static_cast<float>(range) /
                                                     static_cast<float>(width - kKnobWidth));
            value = static_cast<int32_t>(std::clamp<int64_t>(picked, 0, range));
        }
        return true;
    }
    if ((event.kind == PointerKind::kRelease || event.kind == PointerKind::kDoubleTap) && dragging) {
        dragging = false;
        return true;
    }
    const float knob = static_cast<float>(x) + static_cast<float>(KnobOffset());
    if (event.kind == PointerKind::kPress && event.x >= knob && event.x <= knob + kKnobWidth &&
        event.y >= static_cast<float>(y) && event.y < static_cast<float>(y + height)) {
        dragging = true;
        return true;
    }
    return false;
}

RenderDebugger::RenderDebugger(std::string fontStyleName) : fontStyleName_(std::move(fontStyleName)) {
    // The slider hands its value to the limit on every pointer event, also on those that come
    // between switching the debugger on and its first drawing: it starts at no limit, not at 0,
    // which would leave the screen black.
    slider_.value = limit_;
}

// Expects one call per engine frame, since the rate is worked out from frame numbers divisible by
// 15. It does not look at enabled_, so the frame rate is kept up while the overlay is hidden.
void RenderDebugger::Update() {
    if (EngineFrame() % kFrameRateFrames == 0) {
        frameRateTimer_.Update(false);
        const int32_t ms = frameRateTimer_.GetDelta();
        // Fifteen frames within one clock reading give no rate; the last figures stand.
        if (ms > 0) {
            // 15 frames in 250 ms give 15000 / 250 = 60 frames per second, and 300000 faces in
            // that time give 1.2 million per second.
            framesPerSecond_ = 15000.0f / static_cast<float>(ms);
            facesPerSecond_ = std::round(static_cast<float>(facesAccumulated_) * 1000.0f / static_cast<float>(ms));
        }
        facesAccumulated_ = 0;
    }
    keyRepeatTimer_.Update(false);
    const int32_t interval = KeyDown(kFastRepeatKey) ? kFastRepeatMs : kRepeatMs;
    // The timer restarts even when neither limit key is down. A held key thus steps the limit at
    // most once per interval, and the down key wins when both are held.
    if (keyRepeatTimer_.GetElapsed() > interval && !KeyboardTaken()) {
        keyRepeatTimer_.Reset();
        if (KeyDown(kLimitDownKey)) {
            --limit_;
        } else if (KeyDown(kLimitUpKey)) {
            ++limit_;
        }
    }
}

void RenderDebugger::Render(GraphicsCanvas& canvas, const ScreenScale& /*scale*/) {
    RenderDevice* device = canvas.GetDevice();
    if (device != nullptr) {
        // Lifts the settings made at the end of the previous call before the overlay draws
        // anything. This comes ahead of the enabled check so that switching the debugger off does
        // not leave a limit behind.
        device->SetMaxDrawCount(~0u);
        device->SetDebugMarker(true);
        device->SetSinglePrimitiveMode(false);
    }
    if (!enabled_ || device == nullptr) {
        return;
    }
    // Read before the panels below are drawn, so that they do not add to the figure shown.
    drawCalls_ = device->GetDrawCount();
    // Compared as unsigned: a limit of 500 with 320 calls becomes 320, and a negative one turns
    // into a huge number and also becomes 320. Stepping down from 0 therefore returns to drawing
    // everything.
    limit_ = static_cast<int32_t>(std::min(static_cast<uint32_t>(limit_), drawCalls_));
    const uint32_t faces = device->GetPrimitiveCount();
    facesAccumulated_ += faces;
    const auto w = static_cast<float>(canvas.GetDeviceWidth());
    const auto h = static_cast<float>(canvas.GetDeviceHeight());

    canvas.FillRect({5, 5, w - 10, 45}, kPanel);
    canvas.RenderStyledString(10, 10,
                              Format("%0.2f FPS, %d faces, %02fM faces per second", framesPerSecond_,
                                     static_cast<int32_t>(faces), facesPerSecond_ * 0.000001f),
                              fontStyleName_, kCanvasWhite, 1.0f);
    canvas.RenderStyledString(
        10, 30, Format("%0.2f MB video memory free", static_cast<float>(device->GetFreeVideoMemory()) / 1048576.0f),
        fontStyleName_, kCanvasWhite, 1.0f);
    canvas.FillRect({5, 55, w - 10, 25}, kPanel);
    canvas.RenderStyledString(10, 60,
                              Format("Rendering %d out of %d draw calls", limit_, static_cast<int32_t>(drawCalls_)),
                              fontStyleName_, kCanvasWhite, 1.0f);

    // The slider's place is set anew on every drawing, and pointer events are tested against the
    // place drawn last.
    slider_.x = 5;
    slider_.y = static_cast<uint32_t>(std::max(0.0f, h - 30));
    slider_.width = static_cast<uint32_t>(std::max(0.0f, w - 10));
    slider_.height = 25;
    // Carries key steps into the slider. Without this the next pointer event would write the old
    // slider value back over the limit.
    slider_.value = limit_;
    slider_.range = drawCalls_;
    const Rect bar{static_cast<float>(slider_.x), static_cast<float>(slider_.y), static_cast<float>(slider_.width),
                   static_cast<float>(slider_.height)};
    canvas.FillRect(bar, kPanel);
    canvas.FillRect({bar.x, bar.y + static_cast<float>((slider_.height - 2) / 2), bar.width, 2},
                    {1.0f, 1.0f, 1.0f, 0.5f});
    canvas.FillRect({bar.x + static_cast<float>(slider_.KnobOffset()), bar.y, kKnobWidth, bar.height},
                    {1.0f, 1.0f, 1.0f, 0.75f});

    // Set last, so that the limit and switches act on what is drawn after this overlay, until the
    // next call lifts them.
    device->SetMaxDrawCount(static_cast<uint32_t>(limit_));
    device->SetDebugMarker(switchA_);
    device->SetSinglePrimitiveMode(switchB_);
}

bool RenderDebugger::HandleButtonEvent(const InputDevice::ButtonEvent& event) {
    // Only presses toggle a switch; reacting to the release as well would undo it at once.
    if (!enabled_ || event.released != 0 || KeyboardTaken()) {
        return false;
    }
    if (event.keyCode == kSwitchAKey) {
        switchA_ = !switchA_;
        return true;
    }
    if (event.keyCode == kSwitchBKey) {
        switchB_ = !switchB_;
        return true;
    }
    return false;
}

bool RenderDebugger::HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& /*scale*/) {
    if (!enabled_) {
        return false;
    }
    const bool consumed = slider_.HandlePointerEvent(event);
    // Copied on every event, consumed or not, so the slider must already hold the current limit.
    limit_ = slider_.value;
    return consumed;
}

// --- ProfileDisplay ---

ProfileDisplay::ProfileDisplay(std::string fontStyleName) : fontStyleName_(std::move(fontStyleName)) {
    // The collecting switch is shared by the whole program, so creating a display turns sampling
    // off until SetEnabled turns it on.
    ProfileSamples::SetEnabled(false);
}

void ProfileDisplay::SetEnabled(bool enabled) {
    if (enabled && !enabled_) {
        // What was measured before belongs to no recorded frame.
        ProfileSamples::Clear();
    }
    enabled_ = enabled;
    ProfileSamples::SetEnabled(enabled);
}

// Moves one frame's samples into the oldest record of the ring. It has to run once a frame, as the
// samples gathered since the last call are taken to be that frame's.
void ProfileDisplay::RecordFrame() {
    if (!enabled_) {
        return;
    }
    // Also updated while paused, so the first frame after a pause is not charged with the whole
    // pause.
    frameTimer_.Update(false);
    if (paused_) {
        // Samples go on being collected during a pause; dropping them keeps them out of the first
        // record afterwards.
        ProfileSamples::Clear();
        return;
    }
    writeIndex_ = (writeIndex_ + 1) % kFrames;
    // The selection follows the newest frame while recording, so a frame chosen by key only stays
    // selected during a pause.
    current_ = writeIndex_;
    FrameRecord& record = frames_[static_cast<size_t>(writeIndex_)];
    record.frame = EngineFrame();
    record.timeMs = frameTimer_.GetDelta();
    record.samples.clear();
    ProfileSamples::Collect(record.samples);
    ProfileSamples::Clear();
}

void ProfileDisplay::Update() {
    if (!enabled_ || TheEngine().GetInputDevice() == nullptr || KeyboardTaken()) {
        return;
    }
    keyTimer_.Update(false);
    if (keyTimer_.GetElapsed() > kProfileKeyMs) {
        keyTimer_.Reset();
        if (KeyDown(kNextFrameKey)) {
            current_ = (current_ + 1) % kFrames;
            listScroll_ = 0.0f;
        } else if (KeyDown(kPreviousFrameKey)) {
            // Adding kFrames before subtracting keeps the index from going negative: from 0 it
            // wraps to kFrames - 1.
            current_ = (current_ + kFrames - 1) % kFrames;
            listScroll_ = 0.0f;
        }
    }
    // Scrolling is not held back by the key timer: every call with the key down moves the list 5
    // pixels. Only the top end is bounded.
    if (KeyDown(kScrollUpKey)) {
        listScroll_ -= kScrollStep;
    } else if (KeyDown(kScrollDownKey)) {
        listScroll_ += kScrollStep;
    }
    listScroll_ = std::max(listScroll_, 0.0f);
}

bool ProfileDisplay::HandleButtonEvent(const InputDevice::ButtonEvent& event) {
    if (enabled_ && event.released == 0 && !KeyboardTaken()) {
        if (event.keyCode == kPauseKey) {
            paused_ = !paused_;
        } else if (event.keyCode == kSortKey) {
            sortByName_ = !sortByName_;
        }
    }
    // The event is left unconsumed even when a key was handled, so other receivers still get it.
    return false;
}

// Returns sums, not averages; the caller divides by frameCount. Only samples present in the
// selected frame are listed, and earlier frames add to those. A sample of 2 ms now and 1 ms in
// each of four earlier frames yields 6 ms, shown as 1.2 ms.
std::vector<CollectedSample> ProfileDisplay::AveragedSamples(int32_t frameCount) const {
    std::vector<CollectedSample> list = frames_[static_cast<size_t>(current_)].samples;
    for (int32_t back = 1; back < frameCount; ++back) {
        const FrameRecord& record = frames_[static_cast<size_t>((current_ + kFrames - back) % kFrames)];
        for (const CollectedSample& sample : record.samples) {
            const auto entry = std::find_if(list.begin(), list.end(),
                                            [&](const CollectedSample& kept) { return kept.key == sample.key; });
            if (entry != list.end()) {
                entry->timeMs += sample.timeMs;
                entry->hits += sample.hits;
            }
        }
    }
    // Names that match apart from case are ordered by rising time, while the other sorting puts
    // the longest time first.
    if (sortByName_) {
        std::stable_sort(list.begin(), list.end(), [](const CollectedSample& a, const CollectedSample& b) {
            const std::string nameA = SampleName(a.key);
            const std::string nameB = SampleName(b.key);
            if (LessIgnoringCase(nameA, nameB)) {
                return true;
            }
            if (LessIgnoringCase(nameB, nameA)) {
                return false;
            }
            return a.timeMs < b.timeMs;
        });
    } else {
        std::stable_sort(list.begin(), list.end(),
                         [](const CollectedSample& a, const CollectedSample& b) { return a.timeMs > b.timeMs; });
    }
    return list;
}

void ProfileDisplay::Render(GraphicsCanvas& canvas, const ScreenScale& /*scale*/) {
    if (!enabled_) {
        return;
    }
    const auto w = static_cast<float>(canvas.GetDeviceWidth());
    const auto h = static_cast<float>(canvas.GetDeviceHeight());
    // A paused display shows the selected frame alone; a running one averages five to steady the
    // figures. On a canvas 768 high the list spans 10 to 648 and the graph 658 to 758.
    RenderSampleList(canvas, 10, 10, w - 20, h - 130, paused_ ? 1 : 5);
    RenderFrameGraph(canvas, 10, h - 110, w - 20, 100);
}

void ProfileDisplay::RenderSampleList(GraphicsCanvas& canvas, float x, float y, float w, float h, int32_t frameCount) {
    const auto fontSize = static_cast<float>(FontStyleManager::Instance().GetStyle(fontStyleName_).size);
    canvas.FillRect({x, y, w, h}, kProfileBackground);
    // Scrolled rows can lie outside the panel; the clip rectangle cuts them off and has to be
    // cleared again at the end.
    canvas.SetClipRect({x + 5, y + 5, w - 10, h - 10});
    int32_t row = 0;
    for (const CollectedSample& sample : AveragedSamples(frameCount)) {
        const float t = sample.timeMs / static_cast<float>(frameCount);
        // Hidden samples do not advance the row, so the list shows no gaps.
        if (t < kShownSampleMs) {
            continue;
        }
        const float rowY = y + 5 + (fontSize + 2) * static_cast<float>(row) - listScroll_;
        canvas.FillRect({x + 5, rowY, t * 20, fontSize}, {0.0f, 0.0f, 1.0f, 1.0f});
        canvas.RenderStyledString(x + 5, rowY,
                                  Format("%s (%0.1fms %0.1f calls)", SampleName(sample.key), t,
                                         static_cast<float>(sample.hits) / static_cast<float>(frameCount)),
                                  fontStyleName_, kCanvasWhite, 1.0f);
        ++row;
    }
    canvas.ClearClipRect();
}

void ProfileDisplay::RenderFrameGraph(GraphicsCanvas& canvas, float x, float y, float w, float h) {
    const auto fontSize = static_cast<float>(FontStyleManager::Instance().GetStyle(fontStyleName_).size);
    canvas.SetClipRect({x, y, w, h});
    canvas.FillRect({x, y, w, h}, kProfileBackground);
    // Room for 200 bars, each with a gap of one pixel: a width of 1004 gives bars of 804 / 200 =
    // 4. The 199 used for placing them belongs to the same count, so kFrames has to agree with
    // both.
    const int32_t barWidth = (static_cast<int32_t>(w) - 200) / 200;
    // Leaves a line of text free above the tallest bar.
    const float usable = h - fontSize - 4;
    for (int32_t i = 0; i < kFrames; ++i) {
        // Goes back from the newest record, which is drawn at the right end, with older ones to
        // its left.
        const int32_t index = (writeIndex_ + kFrames - i) % kFrames;
        const FrameRecord& record = frames_[static_cast<size_t>(index)];
        // With 80 usable pixels a frame of 45 ms is 40 high, and one of 90 ms or more fills all
        // 80. The inner cast cuts the height to whole pixels.
        const float bar = std::min(
            static_cast<float>(static_cast<uint32_t>(usable / kFullBarMs * static_cast<float>(record.timeMs))), usable);
        const CanvasColor colour =
            index == current_ ? CanvasColor{1.0f, 1.0f, 0.0f, 1.0f} : CanvasColor{1.0f, 0.0f, 0.0f, 1.0f};
        canvas.FillRect(
            {x + static_cast<float>((199 - i) * (barWidth + 1)), y + h - bar, static_cast<float>(barWidth), bar},
            colour);
    }
    const FrameRecord& shown = frames_[static_cast<size_t>(current_)];
    canvas.RenderStyledString(x + 2, y + 2, Format("Frame %d (%d ms)", static_cast<int32_t>(shown.frame), shown.timeMs),
                              fontStyleName_, kCanvasWhite, 1.0f);
    canvas.ClearClipRect();
}

} // namespace GAME
