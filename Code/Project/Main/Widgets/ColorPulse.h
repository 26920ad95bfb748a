// Makes a widget blink: a colour moves from A to B and back, a given number of times or without
// end, and may settle on a resting colour. Owners keep one pulse per highlighted element, advance
// it with the frame time and draw the element blended in the current colour while the pulse is
// active. Described by a record. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace GAME {

class ColorPulse {
public:
    using Colour = std::array<float, 4>;

    /// Reads "pulseTime", "numberOfCycles" and the three colours of the record.
    explicit ColorPulse(const std::string& recordName);
    virtual ~ColorPulse() = default;

    /// Advances by the elapsed time and returns the current colour.
    const Colour& Update(int32_t elapsedMs);
    [[nodiscard]] bool IsActive() const;
    /// Falls into step with another pulse, so that two pulses blink together.
    void SyncWith(const ColorPulse& other);

    const Colour& GetCurrentColor() const { return current_; }
    int32_t GetCyclesDone() const { return cyclesDone_; }
    int32_t GetTimeLeft() const { return timeLeft_; }
    bool IsRising() const { return rising_; }

private:
    int32_t timeLeft_ = 0;
    int32_t pulseTime_ = 0;
    /// A new pulse starts on its rising half, from A towards B.
    bool rising_ = true;
    int32_t cyclesDone_ = 0;
    /// Negative: endless; 0: never active.
    int32_t cycles_ = -1;
    Colour current_{};
    Colour colourA_{};
    Colour colourB_{};
    /// A negative red means there is none.
    Colour resting_{-1.0f, -1.0f, -1.0f, -1.0f};
};

} // namespace GAME
