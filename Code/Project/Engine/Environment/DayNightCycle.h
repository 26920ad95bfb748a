// The world's time of day. It runs on the game clock at 30 game hours per real hour and gives the
// direction of the sun or moon, whether it is day, and the light, sky ambient and ground ambient
// colours along a closed spline of keyframes. One cycle for the process, made on first use under
// a lock; used from the main thread.
#pragma once

#include "Engine/Environment/SectorData.h"
#include "Utility/Math/Vector.h"

#include <cstdint>
#include <vector>

namespace GAME {

class DayNightCycle {
public:
    static constexpr float kDayLength = 24.0f;

    /// The process-wide cycle.
    static DayNightCycle& Get();
    /// Deletes the process-wide cycle (engine teardown); the next Get makes a fresh one.
    static void Destroy();

    DayNightCycle();

    /// Switches the cycle; switching on never jumps the time.
    void Enable(bool enabled);
    bool IsEnabled() const { return running_; }
    /// Sets the time of day in hours; ignored while stopped.
    void SetTimeOfDay(float hours);
    /// The time of day wrapped into [0, 24); advances the clock first.
    float GetTimeOfDay();
    float GetDayLength() const { return kDayLength; }
    float GetSunStart() const { return sunStart_; }
    float GetSunEnd() const { return sunEnd_; }
    bool IsDaytime();
    /// The light's direction: up (0, 1, 0) outside the sun and moon periods.
    Vec3 GetLightDirection();
    /// The light's elevation in degrees, 0 outside both periods.
    float GetLightElevation();
    Rgba GetLightColour();
    Rgba GetSkyAmbientColour();
    Rgba GetGroundAmbientColour();
    /// The Catmull-Rom interpolation of the keyframes at the time, closed over midnight.
    DayNightKeyframe InterpolateKeyframes(float time) const;
    /// Three lines on the statistics display: the clock, the light angle and the light colour.
    void PrintDebugInfo();

    /// Into [0, 24) by whole days; what rounding then leaves below 0 becomes 0, and 24 or more
    /// becomes 23.999998.
    static float Wrap(float time);
    /// True when the time lies in [a, b) with wrap-around over midnight; fraction is the
    /// position within the period.
    static bool InPeriod(float time, float a, float b, float& fraction);

    const std::vector<DayNightKeyframe>& GetKeyframes() const { return keyframes_; }

private:
    void Advance();
    float CurrentWrapped();

    bool running_ = true;
    bool restart_ = true;
    int32_t referenceTime_ = 0;
    float timeOfDay_ = 9.0f;
    float speed_ = 30.0f;
    float sunStart_;
    float sunEnd_;
    float sunAzimuth_;
    float sunStartElevation_;
    float moonStart_;
    float moonEnd_;
    float moonAzimuth_;
    float moonStartElevation_;
    std::vector<DayNightKeyframe> keyframes_;
};

} // namespace GAME
