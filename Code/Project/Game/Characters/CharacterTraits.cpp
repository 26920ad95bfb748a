// Record loads and updates of the small groups a character keeps.
#include "Game/Characters/CharacterTraits.h"

#include "Engine/Records/RecordKeys.h"

#include <algorithm>
#include <cmath>

namespace GAME {

// Each row ties a record key to a member and its default. The constructor and Load both use this
// one table, so a new setting needs only a new row. The table is static because the returned span
// only points at it.
std::span<const RecordKey<DistressCalls>> DistressCalls::RecordKeys() {
    static constexpr RecordKey<DistressCalls> kKeys[] = {
        {"distressCall", &DistressCalls::enabled_, true},
        {"distressCallRange", &DistressCalls::range_, 15.0f},
        {"distressCallTime", &DistressCalls::coolDownTimeMs_, 5000},
        {"maxDistressCalls", &DistressCalls::callsLeft_, 1},
        {"distressCallWhenDying", &DistressCalls::whenDying_, true},
    };
    return kKeys;
}

// Sets the defaults at once, so the object holds sensible values even before Load or without it.
DistressCalls::DistressCalls() {
    SetRecordDefaults(RecordKeys(), *this);
}

void DistressCalls::Load(const LoadTable& record) {
    ReadRecordKeys(RecordKeys(), record, *this);
}

std::span<const RecordKey<SpineTwist>> SpineTwist::RecordKeys() {
    static constexpr RecordKey<SpineTwist> kKeys[] = {
        {"tweakSpineOnTurn", &SpineTwist::tweakOnTurn_, false},
    };
    return kKeys;
}

SpineTwist::SpineTwist() {
    SetRecordDefaults(RecordKeys(), *this);
}

void SpineTwist::Load(const LoadTable& record) {
    ReadRecordKeys(RecordKeys(), record, *this);
}

void SpineTwist::SetTarget(float angle) {
    const float magnitude = std::min(std::fabs(angle), maxTwist_);
    target_ = angle < 0.0f ? -magnitude : magnitude;
}

void SpineTwist::Update(int elapsedMs) {
    // The rate is per second and the time in milliseconds: 50 ms at a rate of 2 gives a step of
    // 0.1.
    float step = static_cast<float>(elapsedMs) * 0.001f * rate_;
    if (angle_ >= target_) {
        step = -step;
    }
    // A full step is taken only while at least that much is left, so the angle never swings past
    // the target. From 0 to 0.25 in steps of 0.1 it goes 0.1, 0.2, then exactly 0.25.
    if (std::abs(target_ - angle_) >= std::abs(step)) {
        angle_ += step;
    } else {
        angle_ = target_;
    }
}

std::span<const RecordKey<LowHealthWarning>> LowHealthWarning::RecordKeys() {
    static constexpr RecordKey<LowHealthWarning> kKeys[] = {
        {"lowHealthTriggerLevel", &LowHealthWarning::triggerLevel_, 0.0f},
        {"lowHealthResetLevel", &LowHealthWarning::resetLevel_, 0.0f},
    };
    return kKeys;
}

LowHealthWarning::LowHealthWarning() {
    SetRecordDefaults(RecordKeys(), *this);
}

void LowHealthWarning::Load(const LoadTable& record) {
    ReadRecordKeys(RecordKeys(), record, *this);
}

// Returns true once when life falls to the trigger level, then stays quiet until life has climbed
// to the reset level. Both are percentages of maximum life: with 200 life, a trigger of 25 and a
// reset of 40, it warns at 50 or less and is ready again at 80 or more. The reset should lie above
// the trigger; otherwise life between the two would warn on every second call.
bool LowHealthWarning::Check(float currentLife, float maxLife) {
    const float onePercent = maxLife * 0.01f;
    if (latched_) {
        if (onePercent * resetLevel_ <= currentLife) {
            latched_ = false;
        }
        // The call that releases the latch returns false too, so a new warning comes at the next
        // call at the earliest.
        return false;
    }
    if (currentLife <= onePercent * triggerLevel_) {
        latched_ = true;
        return true;
    }
    return false;
}

std::span<const RecordKey<DeathPresentation>> DeathPresentation::RecordKeys() {
    static const RecordKey<DeathPresentation> kKeys[] = {
        {"deleteBehavior", &DeathPresentation::deleteBehavior, ""},
        {"actorToSpawnOnDeath", &DeathPresentation::actorToSpawnOnDeath, ""},
        {"waitForCallbackToSpawn", &DeathPresentation::waitForCallbackToSpawn, false},
        {"actorToSpawnForMyBones", &DeathPresentation::actorToSpawnForMyBones, ""},
        {"dissolveEffect", &DeathPresentation::dissolveEffect, ""},
        {"dissolveLight", &DeathPresentation::dissolveLight, ""},
        {"dissolveTime", &DeathPresentation::dissolveTime, 0.0f},
        {"dissolveTexture", &DeathPresentation::dissolveTexture, ""},
        {"deathEffect", &DeathPresentation::deathEffect, ""},
        {"overrideRagdollBehavior", &DeathPresentation::overrideRagdollBehavior, ""},
        {"overrideRagdollSpeed", &DeathPresentation::overrideRagdollSpeed, 0.0f},
        {"doLateCrumple", &DeathPresentation::doLateCrumple, false},
    };
    return kKeys;
}

// The colour has a table of its own because its keys point at members of DissolveColor, not of
// DeathPresentation.
std::span<const RecordKey<DissolveColor>> DeathPresentation::ColorRecordKeys() {
    static constexpr RecordKey<DissolveColor> kKeys[] = {
        {"dissolveColorR", &DissolveColor::red, 0},
        {"dissolveColorG", &DissolveColor::green, 0},
        {"dissolveColorB", &DissolveColor::blue, 0},
    };
    return kKeys;
}

DeathPresentation::DeathPresentation() {
    SetRecordDefaults(RecordKeys(), *this);
    SetRecordDefaults(ColorRecordKeys(), dissolveColor);
}

// Reads the same record twice, once for each table. The constructor pairs the two tables in the
// same way; leaving one out would lose the colour's defaults or its loaded values.
void DeathPresentation::Load(const LoadTable& record) {
    ReadRecordKeys(RecordKeys(), record, *this);
    ReadRecordKeys(ColorRecordKeys(), record, dissolveColor);
}

} // namespace GAME
