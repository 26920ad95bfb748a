#include "Main/Widgets/ColorPulse.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"

#include <algorithm>

namespace GAME {

namespace {

// The record's "Blue" value is stored second and its "Green" value third, so that owners drawing
// the colour as red, green, blue, alpha take "Blue" for green: records are written for that order.
ColorPulse::Colour ReadColour(const LoadTable& table, const std::string& prefix, float fallback) {
    return {table.GetFloat(prefix + "Red", fallback), table.GetFloat(prefix + "Blue", fallback),
            table.GetFloat(prefix + "Green", fallback), table.GetFloat(prefix + "Alpha", fallback)};
}

} // namespace

ColorPulse::ColorPulse(const std::string& recordName) {
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    pulseTime_ = table.GetInt("pulseTime", 0);
    timeLeft_ = pulseTime_;
    cycles_ = table.GetInt("numberOfCycles", -1);
    colourA_ = ReadColour(table, "pulseColorA", 0.0f);
    colourB_ = ReadColour(table, "pulseColorB", 0.0f);
    resting_ = ReadColour(table, "defaultPulseColor", -1.0f);
}

const ColorPulse::Colour& ColorPulse::Update(int32_t elapsedMs) {
    timeLeft_ -= elapsedMs;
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
            ++cyclesDone_;
        }
    } else {
        for (size_t i = 0; i < current_.size(); ++i) {
            current_[i] = colourA_[i] + (colourB_[i] - colourA_[i]) * f;
        }
    }
    if (timeLeft_ <= 0) {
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
    if (cyclesDone_ >= 1) {
        --cyclesDone_;
    }
    rising_ = other.rising_;
}

} // namespace GAME
