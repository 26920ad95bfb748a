/*
 * Times how long the player has stood idle, in milliseconds, and on reaching a threshold restarts
 * the count with a freshly drawn one; Start must run after Load, since it copies the loaded
 * trigger time.
 */
#include "Game/Characters/PlayerTraits.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Utility/Random/CRandom.h"

namespace GAME {

std::span<const RecordKey<LongIdleTimer>> LongIdleTimer::RecordKeys() {
    static constexpr RecordKey<LongIdleTimer> kKeys[] = {
        {"longIdleTriggerTime", &LongIdleTimer::triggerTimeMs_, 0},
    };
    return kKeys;
}

LongIdleTimer::LongIdleTimer() {
    SetRecordDefaults(RecordKeys(), *this);
}

void LongIdleTimer::Load(const LoadTable& record) {
    ReadRecordKeys(RecordKeys(), record, *this);
}

void LongIdleTimer::Start() {
    thresholdMs_ = GetTriggerTime();
    idleTimeMs_ = 0.0f;
}

void LongIdleTimer::Update(bool idle, int elapsedMs) {
    const float t = GetTriggerTime();
    if (!(t > 0.0f)) {
        return;
    }
    idleTimeMs_ = idle ? idleTimeMs_ + static_cast<float>(elapsedMs) : 0.0f;
    if (idleTimeMs_ >= thresholdMs_) {
        idleTimeMs_ = 0.0f;
        const float r = static_cast<float>(CRand()) * (1.0f / 2147483648.0f);
        // With T = 10000 and r = 0.5 this gives 8000 + 0.5 * 7000 = 11500 ms.
        thresholdMs_ = 0.8f * t + r * (1.5f * t - 0.8f * t);
    }
}

} // namespace GAME
