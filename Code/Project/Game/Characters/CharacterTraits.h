// Small groups of a character's fields that have keys of their own in its record and an update of
// their own: the calls for help, the spine twist, the low-health warning and how the body is
// presented once it dies. Each is a value held by the Character, loaded from the Character's record
// at the place its keys stand in the record load. Main thread only, except Load, which runs with the
// record load on the level-loading thread. Each group's keys, members and defaults stand once, in
// its RecordKeys table; its constructor takes the defaults from there.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace GAME {

class LoadTable;
template <class Owner>
class RecordKey;

/// Counts down the calls for help a character may still make.
class DistressCalls {
public:
    DistressCalls();
    /// "distressCall", "distressCallRange", "distressCallTime", "maxDistressCalls",
    /// "distressCallWhenDying".
    void Load(const LoadTable& record);
    static std::span<const RecordKey<DistressCalls>> RecordKeys();
    /// Runs the cool-down while it is above 0; the last step may leave it below 0.
    void Update(int elapsedMs) {
        if (coolDownMs_ > 0) {
            coolDownMs_ -= elapsedMs;
        }
    }

    /// Enabled, calls left and the cool-down run out.
    bool CanCall() const { return enabled_ && callsLeft_ != 0 && coolDownMs_ <= 0; }
    /// Counts one call made and starts the cool-down.
    void Spend() {
        --callsLeft_;
        coolDownMs_ = coolDownTimeMs_;
    }

    bool CallsWhenDying() const { return whenDying_; }
    float GetRange() const { return range_; }
    int32_t GetCallsLeft() const { return callsLeft_; }
    int32_t GetCoolDown() const { return coolDownMs_; }

private:
    bool enabled_{};
    float range_{};
    int32_t coolDownTimeMs_{};
    int32_t callsLeft_{};
    int32_t coolDownMs_ = 0;
    bool whenDying_{};
};

/// Turns the spine toward a wanted twist at a bounded rate.
class SpineTwist {
public:
    static constexpr float kRate = 3.14159265f;
    static constexpr float kMaxTwist = 40.0f * 3.14159265f / 180.0f;

    SpineTwist();
    /// "tweakSpineOnTurn".
    void Load(const LoadTable& record);
    static std::span<const RecordKey<SpineTwist>> RecordKeys();
    /// The wanted twist, clamped to the largest twist on either side.
    void SetTarget(float angle);
    /// Moves the twist toward the target by the rate, landing on it when the step would pass it.
    void Update(int elapsedMs);

    float GetAngle() const { return angle_; }
    float GetTarget() const { return target_; }
    bool TweaksOnTurn() const { return tweakOnTurn_; }

private:
    float angle_ = 0.0f;
    float target_ = 0.0f;
    float rate_ = kRate;
    float maxTwist_ = kMaxTwist;
    bool tweakOnTurn_{};
};

/// The warning a character gives once each time its life drops below a share of its maximum.
class LowHealthWarning {
public:
    LowHealthWarning();
    /// "lowHealthTriggerLevel", "lowHealthResetLevel" (percent of maximum life).
    void Load(const LoadTable& record);
    static std::span<const RecordKey<LowHealthWarning>> RecordKeys();
    /// True when this life value fires the warning: it is at or below the trigger level while the
    /// warning is not latched. A latched warning is released once life is back at the reset level.
    [[nodiscard]] bool Check(float currentLife, float maxLife);

    bool IsLatched() const { return latched_; }

private:
    float triggerLevel_{};
    float resetLevel_{};
    bool latched_ = false;
};

/// The dissolve colour of the death presentation, 0-255 each.
struct DissolveColor {
    int32_t red{};
    int32_t green{};
    int32_t blue{};
};

/// What the death handlers do with the body: how it goes, what it spawns and how the rag doll
/// falls.
struct DeathPresentation {
    DeathPresentation();
    /// "deleteBehavior" to "doLateCrumple", in the record load's order.
    void Load(const LoadTable& record);
    /// The keys of the presentation itself; the dissolve colour has a table of its own.
    static std::span<const RecordKey<DeathPresentation>> RecordKeys();
    static std::span<const RecordKey<DissolveColor>> ColorRecordKeys();

    std::string deleteBehavior;
    std::string actorToSpawnOnDeath;
    bool waitForCallbackToSpawn{};
    std::string actorToSpawnForMyBones;
    std::string dissolveEffect;
    std::string dissolveLight;
    float dissolveTime{};
    std::string dissolveTexture;
    DissolveColor dissolveColor;
    std::string deathEffect;
    std::string overrideRagdollBehavior;
    float overrideRagdollSpeed{};
    bool doLateCrumple{};
};

} // namespace GAME
