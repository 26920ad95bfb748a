// The timing that the kinds switched on for their level's active duration share: a use switches
// the kind on for ActiveDurationMs, its update counts that down and switches it off when it has
// run out, and the progress shown is the time left of the whole. Each such kind puts it over the
// switched kind it extends (Skill_BuffSelfDuration over Skill_BuffSelfToggled, the attack aura's
// duration kind over its switched aura). Owned by the ObjectManager like every skill; main thread
// only.
#pragma once

#include "Game/Skills/SkillActivated.h"

#include <cstdint>

namespace GAME {

/// A switched kind on for its level's active duration; its cooldown starts on switching on.
/// `Switched` keeps `switchedOn_` and `remainingMs_`.
template <class Switched>
class SkillOnForDuration : public Switched {
public:
    SkillOnForDuration() { this->cooldownOnDeactivate_ = false; }

    /// Switches the kind on for the level's active duration; nothing where it is not driven here.
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override {
        if (this->GetServices() == nullptr) {
            return;
        }
        this->switchedOn_ = true;
        this->remainingMs_ = durationTotalMs_ = ActiveDurationMs(*this);
        this->ReportActiveState(true, false);
    }
    void Update(Character& owner, int32_t elapsedMs) override {
        Switched::Update(owner, elapsedMs);
        if (this->GetServices() == nullptr || !this->switchedOn_) {
            return;
        }
        this->remainingMs_ -= elapsedMs;
        if (this->remainingMs_ <= 0) {
            this->switchedOn_ = false;
            this->ReportActiveState(false, false);
        }
    }
    bool HasProgress() const override { return true; }
    float GetProgressValue() const override { return static_cast<float>(this->remainingMs_); }
    float GetProgressMax() const override { return static_cast<float>(durationTotalMs_); }

    int32_t GetRemainingMs() const { return this->remainingMs_; }

protected:
    int32_t durationTotalMs_ = 0;
};

} // namespace GAME
