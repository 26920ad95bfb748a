/*
 * Runs a blink as a countdown over half cycles: Update spends the elapsed milliseconds, blends the
 * colour by the share of time left and turns the direction round when the time is up. Finished
 * rising halves are counted, and IsActive compares that count with the wanted number. SyncWith
 * takes over the time left and the direction of another pulse.
 */
#include "Main/Widgets/ColorPulse.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"

#include <algorithm>

namespace GAME {

ColorPulse::ColorPulse(const std::string& recordName) {
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    pulseTime_ = table.GetInt("pulseTime", 0);
    timeLeft_ = pulseTime_;
    cycles_ = table.GetInt("numberOfCycles", -1);
    // Each colour is stored in the order red, "Blue", "Green", alpha, and owners draw it as red,
    // green, blue, alpha: the records are written for that order.
    colourA_ = {table.GetFloat("pulseColorARed", 0.0f), table.GetFloat("pulseColorABlue", 0.0f),
                table.GetFloat("pulseColorAGreen", 0.0f), table.GetFloat("pulseColorAAlpha", 0.0f)};
    colourB_ = {table.GetFloat("pulseColorBRed", 0.0f), table.GetFloat("pulseColorBBlue", 0.0f),
                table.GetFloat("pulseColorBGreen", 0.0f), table.GetFloat("pulseColorBAlpha", 0.0f)};
    resting_ = {table.GetFloat("defaultPulseColorRed", -1.0f), table.GetFloat("defaultPulseColorBlue", -1.0f),
                table.GetFloat("defaultPulseColorGreen", -1.0f), table.GetFloat("defaultPulseColorAlpha", -1.0f)};
}

const ColorPulse::Colour& ColorPulse::Update(int32_t elapsedMs) {
    timeLeft_ -= elapsedMs;
    // With a pulse time of 1000 and 250 left the share is 0.25, which a rising half turns into
    // 0.75 of the way to B. A pulse time of 0 gives 0 instead of dividing by zero.
    float f = pulseTime_ != 0 ? static_cast<float>(timeLeft_) / static_cast<float>(pulseTime_) : 0.0f;
    f = std::clamp(f, 0.0f, 1.0f);
    if (rising_) {
        f = 1.0f - f;
    }
    if (rising_ && cyclesDone_ == cycles_) {
        // The half cycle after the last full one: settle on the resting colour, or stop.
        if (resting_[0] >= 0.0f) {
            for (size_t i = 0; i < current_.size(); ++i) {
                current_[i] = colourA_[i] + (resting_[i] - colourA_[i]) * f;
            }
        } else {
            // Pushes the count past cycles_, for example to 3 of 2, so that IsActive turns false
            // at once.
            ++cyclesDone_;
        }
    } else {
        for (size_t i = 0; i < current_.size(); ++i) {
            current_[i] = colourA_[i] + (colourB_[i] - colourA_[i]) * f;
        }
    }
    if (timeLeft_ <= 0) {
        // Time spent beyond the end of a half is dropped, not carried into the next one.
        timeLeft_ = pulseTime_;
        if (rising_) {
            ++cyclesDone_;
        }
        rising_ = !rising_;
    }
    return current_;
}

bool ColorPulse::IsActive() const {
    return cycles_ != 0 && (cycles_ < 0 || cycles_ >= cyclesDone_);
}

void ColorPulse::SyncWith(const ColorPulse& other) {
    timeLeft_ = other.timeLeft_ < 0 ? 0 : std::min(other.timeLeft_, pulseTime_);
    // Giving one count back can revive a pulse that has just ended: 3 of 2 becomes 2 of 2, which
    // is active again.
    if (cyclesDone_ >= 1) {
        --cyclesDone_;
    }
    rising_ = other.rising_;
}

} // namespace GAME
