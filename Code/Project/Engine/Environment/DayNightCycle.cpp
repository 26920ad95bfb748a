/*
 * Turns elapsed game time into an hour of the day and derives the light's direction and colours
 * from it. The public time, direction and colour getters go through CurrentWrapped, which first
 * runs Advance and then wraps the hour, so reading a value also moves the clock. InPeriod decides
 * whether the sun or the moon is up and how far along it is, while InterpolateKeyframes blends the
 * sorted keyframes around the hour. The constructor builds those keyframes once, and the lock
 * covers creation and deletion of the shared object, not its use.
 */
#include "Engine/Environment/DayNightCycle.h"

#include "Engine/Core/TheEngine.h"
#include "Utility/Time/Timer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>

namespace GAME {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The closest float below 24, so a time clamped to it still counts as the same day.
constexpr float kLatestTime = 23.999998f;

constexpr float Radians(float degrees) {
    return degrees * kPi / 180.0f;
}

// A function-local static is built on first call, so the lock is ready even if another static's
// initialiser calls Get.
std::mutex& CreationLock() {
    static std::mutex lock;
    return lock;
}
std::atomic<DayNightCycle*> gCycle{nullptr};

/// Four keyframes take their times from the sun and moon; the others from a clock text.
enum class KeyTime { Text, MoonEnd, SunStart, SunEnd, MoonStart };

// text is null for the kinds that take their time from a sun or moon member.
struct BuiltInKeyframe {
    KeyTime kind;
    const char* text;
    float light[3];
    float sky[3];
    float ground[3];
};

} // namespace

// The acquire load pairs with the release store below, so a thread that sees the pointer also sees
// the finished object. The second load, under the lock, keeps two first callers from each making a
// cycle; the lock already orders it, so relaxed is enough.
DayNightCycle& DayNightCycle::Get() {
    DayNightCycle* cycle = gCycle.load(std::memory_order_acquire);
    if (cycle == nullptr) {
        std::lock_guard<std::mutex> guard(CreationLock());
        cycle = gCycle.load(std::memory_order_relaxed);
        if (cycle == nullptr) {
            cycle = new DayNightCycle();
            gCycle.store(cycle, std::memory_order_release);
        }
    }
    return *cycle;
}

// References obtained from Get before this call dangle afterwards. With no cycle present the
// exchange yields null and the delete does nothing.
void DayNightCycle::Destroy() {
    std::lock_guard<std::mutex> guard(CreationLock());
    delete gCycle.exchange(nullptr);
}

DayNightCycle::DayNightCycle()
    : sunStart_(ParseClockText("2:01 AM")), sunEnd_(ParseClockText("10:59 PM")), sunAzimuth_(Radians(138.0f)),
      sunStartElevation_(Radians(25.0f)), moonStart_(ParseClockText("11:00 PM")), moonEnd_(ParseClockText("2:00 AM")),
      moonAzimuth_(Radians(138.0f)), moonStartElevation_(Radians(40.0f)) {
    // The light is black at the four sun and moon edges, where GetLightDirection jumps from one
    // body to the other.
    static constexpr BuiltInKeyframe kKeyframes[] = {
        {KeyTime::Text, "1:00 AM", {0.165f, 0.198f, 0.55f}, {0.12f, 0.26f, 0.59f}, {0.11f, 0.15f, 0.24f}},
        {KeyTime::MoonEnd, nullptr, {0, 0, 0}, {0.156f, 0.338f, 0.897f}, {0.11f, 0.15f, 0.24f}},
        {KeyTime::SunStart, nullptr, {0, 0, 0}, {0.168f, 0.364f, 0.966f}, {0.11f, 0.15f, 0.24f}},
        {KeyTime::Text, "3:10 AM", {1.0f, 0.81f, 0.59f}, {0.26f, 0.15f, 0.35f}, {0.65f, 0.38f, 0.11f}},
        {KeyTime::Text, "9:00 AM", {0.94f, 0.82f, 0.65f}, {0.52f, 0.56f, 0.64f}, {0.45f, 0.29f, 0.18f}},
        {KeyTime::Text, "5:00 PM", {0.94f, 0.82f, 0.65f}, {0.52f, 0.56f, 0.64f}, {0.45f, 0.29f, 0.18f}},
        {KeyTime::Text, "6:00 PM", {0.94f, 0.78f, 0.65f}, {0.5f, 0.45f, 0.38f}, {0.45f, 0.29f, 0.18f}},
        {KeyTime::Text, "10:00 PM", {1.0f, 0.6f, 0.35f}, {0.2f, 0.32f, 0.5f}, {0.5f, 0.27f, 0.21f}},
        {KeyTime::SunEnd, nullptr, {0, 0, 0}, {0.168f, 0.364f, 0.966f}, {0.11f, 0.15f, 0.24f}},
        {KeyTime::MoonStart, nullptr, {0, 0, 0}, {0.156f, 0.338f, 0.897f}, {0.11f, 0.15f, 0.24f}},
        {KeyTime::Text, "11:10 PM", {0.165f, 0.198f, 0.55f}, {0.12f, 0.26f, 0.59f}, {0.11f, 0.15f, 0.24f}},
    };
    for (const BuiltInKeyframe& row : kKeyframes) {
        DayNightKeyframe keyframe;
        switch (row.kind) {
        case KeyTime::MoonEnd:
            keyframe.time = moonEnd_;
            break;
        case KeyTime::SunStart:
            keyframe.time = sunStart_;
            break;
        case KeyTime::SunEnd:
            keyframe.time = sunEnd_;
            break;
        case KeyTime::MoonStart:
            keyframe.time = moonStart_;
            break;
        case KeyTime::Text:
            keyframe.time = ParseClockText(row.text);
            break;
        }
        keyframe.light = {row.light[0], row.light[1], row.light[2], 1.0f};
        keyframe.skyAmbient = {row.sky[0], row.sky[1], row.sky[2], 1.0f};
        keyframe.groundAmbient = {row.ground[0], row.ground[1], row.ground[2], 1.0f};
        // Keeps the list sorted by time, which InterpolateKeyframes relies on; a keyframe with an
        // equal time goes after the earlier one.
        auto position = std::upper_bound(keyframes_.begin(), keyframes_.end(), keyframe.time,
                                         [](float time, const DayNightKeyframe& k) { return time < k.time; });
        keyframes_.insert(position, keyframe);
    }
}

// The restart flag makes the next Advance take the current time as its reference, so the time
// spent stopped is not added.
void DayNightCycle::Enable(bool enabled) {
    running_ = enabled;
    restart_ = true;
}

void DayNightCycle::SetTimeOfDay(float hours) {
    if (running_) {
        timeOfDay_ = hours;
    }
}

void DayNightCycle::Advance() {
    if (!running_) {
        return;
    }
    const int32_t now = GameTimer::CurrentTime();
    if (restart_) {
        referenceTime_ = now;
        restart_ = false;
    }
    // The factor turns milliseconds into hours: 2000 ms at speed 30 add 2000 / 3600000 * 30, about
    // 0.0167 hours or one game minute. The sum is kept unwrapped; CurrentWrapped wraps the value
    // it returns.
    timeOfDay_ += static_cast<float>(now - referenceTime_) * (1.0f / 3600000.0f) * speed_;
    referenceTime_ = now;
}

// For 49 the floor is 2 and the result 1; for -1 the floor of 25 / 24 is 1 and the result 23.
float DayNightCycle::Wrap(float t) {
    if (t < 0.0f) {
        t += kDayLength * std::floor((kDayLength - t) / kDayLength);
    } else if (t >= kDayLength) {
        t -= kDayLength * std::floor(t / kDayLength);
    }
    if (t < 0.0f) {
        t = 0.0f;
    }
    // Rounding can land on 24 itself: -0.0000001 + 24 is 24 in float.
    if (t >= kDayLength) {
        t = kLatestTime;
    }
    return t;
}

// For the moon's 23 to 2 at 1 o'clock, shifted is 25 - 23 = 2 and length 26 - 23 = 3, so fraction
// is 0.667. At 5 o'clock shifted is 6 and fraction 2, which is outside; fraction is written even
// then, so use it only after a true result. Equal ends make an empty period.
bool DayNightCycle::InPeriod(float t, float a, float b, float& fraction) {
    const float shifted = (t >= a ? t : t + kDayLength) - a;
    const float length = (a <= b ? b : b + kDayLength) - a;
    fraction = length != 0.0f ? shifted / length : 0.0f;
    return length != 0.0f && fraction >= 0.0f && fraction < 1.0f;
}

float DayNightCycle::CurrentWrapped() {
    Advance();
    return Wrap(timeOfDay_);
}

float DayNightCycle::GetTimeOfDay() {
    return CurrentWrapped();
}

bool DayNightCycle::IsDaytime() {
    float fraction = 0.0f;
    return InPeriod(CurrentWrapped(), sunStart_, sunEnd_, fraction);
}

Vec3 DayNightCycle::GetLightDirection() {
    const float t = CurrentWrapped();
    float fraction = 0.0f;
    float azimuth = 0.0f;
    float elevation = 0.0f;
    if (InPeriod(t, sunStart_, sunEnd_, fraction)) {
        azimuth = sunAzimuth_;
        elevation = sunStartElevation_;
    } else if (InPeriod(t, moonStart_, moonEnd_, fraction)) {
        azimuth = moonAzimuth_;
        elevation = moonStartElevation_;
    } else {
        return {0.0f, 1.0f, 0.0f};
    }
    // Sweeps from the start elevation to its mirror image past the zenith: the sun goes from 25
    // degrees over 90 at half its period to 155. Beyond 90 the cosine turns negative, which moves
    // the light to the opposite side.
    const float angle = elevation + fraction * (kPi - 2.0f * elevation);
    return {std::cos(azimuth) * std::cos(angle), std::sin(angle), std::sin(azimuth) * std::cos(angle)};
}

float DayNightCycle::GetLightElevation() {
    const float t = CurrentWrapped();
    float fraction = 0.0f;
    float elevation = 0.0f;
    if (InPeriod(t, sunStart_, sunEnd_, fraction)) {
        elevation = sunStartElevation_;
    } else if (InPeriod(t, moonStart_, moonEnd_, fraction)) {
        elevation = moonStartElevation_;
    } else {
        return 0.0f;
    }
    // Past the middle of the period the result exceeds 90 degrees instead of falling again.
    return (elevation + fraction * (kPi - 2.0f * elevation)) * 180.0f / kPi;
}

DayNightKeyframe DayNightCycle::InterpolateKeyframes(float t) const {
    const size_t n = keyframes_.size();
    DayNightKeyframe result;
    result.time = t;
    if (n == 0) {
        return result;
    }
    size_t i = 0;
    // Finds the first keyframe later than t. At 4:00 that is 9:00, so p1 is 3:10, p2 is 9:00 and u
    // is 0.833 / 5.833, about 0.143.
    while (i < n && !(keyframes_[i].time > t)) {
        ++i;
    }
    // After the last keyframe the next one is the first of the following day.
    if (i == n) {
        i = 0;
    }
    // The remainder of a negative number is negative in C++, so count is added before the second
    // one: with 11 keyframes, -2 becomes 9.
    const auto at = [&](std::ptrdiff_t k) -> const DayNightKeyframe& {
        const auto count = static_cast<std::ptrdiff_t>(n);
        return keyframes_[static_cast<size_t>(((k % count) + count) % count)];
    };
    const auto index = static_cast<std::ptrdiff_t>(i);
    const DayNightKeyframe& p0 = at(index - 2);
    const DayNightKeyframe& p1 = at(index - 1);
    const DayNightKeyframe& p2 = at(index);
    const DayNightKeyframe& p3 = at(index + 1);
    float span = p2.time - p1.time;
    if (span < 0.0f) {
        span += kDayLength;
    }
    // The span is 0 when all keyframes share one time, as with a single keyframe; u then stays 0
    // and avoids a division by zero.
    float u = 0.0f;
    if (span != 0.0f) {
        // Across midnight t moves into p1's day: at 0:30 between 23:10 and 1:00, u is (24.5 -
        // 23.167) / 1.833, about 0.727.
        const float from = t < p1.time ? t + kDayLength : t;
        u = (from - p1.time) / span;
    }
    const float u2 = u * u;
    const float u3 = u2 * u;
    const auto channel = [&](float a0, float a1, float a2, float a3) {
        const float value = 0.5f * (2.0f * a1 + (a2 - a0) * u + (2.0f * a0 - 5.0f * a1 + 4.0f * a2 - a3) * u2 +
                                    (3.0f * a1 - a0 - 3.0f * a2 + a3) * u3);
        // The curve can overshoot its points: between the black keyframes at 2:00 and 2:01 it dips
        // below 0, and the clamp keeps it black.
        return std::clamp(value, 0.0f, 1.0f);
    };
    for (size_t c = 0; c < 3; ++c) {
        result.light[c] = channel(p0.light[c], p1.light[c], p2.light[c], p3.light[c]);
        result.skyAmbient[c] = channel(p0.skyAmbient[c], p1.skyAmbient[c], p2.skyAmbient[c], p3.skyAmbient[c]);
        result.groundAmbient[c] =
            channel(p0.groundAmbient[c], p1.groundAmbient[c], p2.groundAmbient[c], p3.groundAmbient[c]);
    }
    result.light[3] = 1.0f;
    result.skyAmbient[3] = 1.0f;
    result.groundAmbient[3] = 1.0f;
    return result;
}

Rgba DayNightCycle::GetLightColour() {
    return InterpolateKeyframes(CurrentWrapped()).light;
}

Rgba DayNightCycle::GetSkyAmbientColour() {
    return InterpolateKeyframes(CurrentWrapped()).skyAmbient;
}

Rgba DayNightCycle::GetGroundAmbientColour() {
    return InterpolateKeyframes(CurrentWrapped()).groundAmbient;
}

void DayNightCycle::PrintDebugInfo() {
    const float t = CurrentWrapped();
    const int hours = static_cast<int>(t);
    // At 13.5 hours this is 810 modulo 60, so the display reads 13:30.
    const int minutes = static_cast<int>(std::fmod(t * 60.0f, 60.0f));
    gEngine->PrintStatistics("%i:%02i", hours, minutes);
    gEngine->PrintStatistics("Light angle: %2f", GetLightElevation());
    const Rgba light = GetLightColour();
    gEngine->PrintStatistics("Light color: (%2f, %2f, %2f)", light[0], light[1], light[2]);
}

} // namespace GAME
