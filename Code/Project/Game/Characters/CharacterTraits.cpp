// Record loads and updates of the small groups a character keeps.
#include "Game/Characters/CharacterTraits.h"

#include "Engine/Records/LoadTable.h"

#include <algorithm>
#include <cmath>

namespace GAME {

void DistressCalls::Load(const LoadTable& record) {
    enabled_ = record.GetBool("distressCall", true);
    range_ = record.GetFloat("distressCallRange", 15.0f);
    coolDownTimeMs_ = record.GetInt("distressCallTime", 5000);
    callsLeft_ = record.GetInt("maxDistressCalls", 1);
    whenDying_ = record.GetBool("distressCallWhenDying", true);
}

void SpineTwist::Load(const LoadTable& record) {
    tweakOnTurn_ = record.GetBool("tweakSpineOnTurn", false);
}

void SpineTwist::SetTarget(float angle) {
    const float magnitude = std::min(std::fabs(angle), maxTwist_);
    target_ = angle < 0.0f ? -magnitude : magnitude;
}

void SpineTwist::Update(int elapsedMs) {
    float step = static_cast<float>(elapsedMs) * 0.001f * rate_;
    if (angle_ >= target_) {
        step = -step;
    }
    if (std::abs(target_ - angle_) >= std::abs(step)) {
        angle_ += step;
    } else {
        angle_ = target_;
    }
}

void LowHealthWarning::Load(const LoadTable& record) {
    triggerLevel_ = record.GetFloat("lowHealthTriggerLevel", 0.0f);
    resetLevel_ = record.GetFloat("lowHealthResetLevel", 0.0f);
}

bool LowHealthWarning::Check(float currentLife, float maxLife) {
    const float onePercent = maxLife * 0.01f;
    if (latched_) {
        if (onePercent * resetLevel_ <= currentLife) {
            latched_ = false;
        }
        return false;
    }
    if (currentLife <= onePercent * triggerLevel_) {
        latched_ = true;
        return true;
    }
    return false;
}

void DeathPresentation::Load(const LoadTable& record) {
    deleteBehavior = record.GetString("deleteBehavior", "");
    actorToSpawnOnDeath = record.GetString("actorToSpawnOnDeath", "");
    waitForCallbackToSpawn = record.GetBool("waitForCallbackToSpawn", false);
    actorToSpawnForMyBones = record.GetString("actorToSpawnForMyBones", "");
    dissolveEffect = record.GetString("dissolveEffect", "");
    dissolveLight = record.GetString("dissolveLight", "");
    dissolveTime = record.GetFloat("dissolveTime", 0.0f);
    dissolveTexture = record.GetString("dissolveTexture", "");
    dissolveColor.red = record.GetInt("dissolveColorR", 0);
    dissolveColor.green = record.GetInt("dissolveColorG", 0);
    dissolveColor.blue = record.GetInt("dissolveColorB", 0);
    deathEffect = record.GetString("deathEffect", "");
    overrideRagdollBehavior = record.GetString("overrideRagdollBehavior", "");
    overrideRagdollSpeed = record.GetFloat("overrideRagdollSpeed", 0.0f);
    doLateCrumple = record.GetBool("doLateCrumple", false);
}

} // namespace GAME
