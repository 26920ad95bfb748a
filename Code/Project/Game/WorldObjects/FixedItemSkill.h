// What a fixed item does a set time after it is activated: a buff for the user and its allies,
// or monsters that appear at the item and turn on the user. It works in three steps: a warning
// effect and sound when the item is activated, the choice of targets on the machine that runs the
// rules when the item's delay runs out (sent to every peer with the skill-target command), and
// the effect on those targets on every peer.
//
// A record-created object owned by its fixed item ("skillName"), told its owner right after
// creation and destroyed with it; it owns its two sound packs. It keeps no running state: the
// delay lives in the item's controller. Main thread only after the record load.
#pragma once

#include "Engine/Objects/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class FixedItem;
class SoundPak;

class FixedItemSkill : public Object {
    GAME_DECLARE_CLASS(FixedItemSkill)

public:
    FixedItemSkill() = default;
    ~FixedItemSkill() override;

    void Load(const LoadTable& record) override;
    virtual void SetOwner(FixedItem* owner) { owner_ = owner; }
    /// Appends the ids the effect applies to; nothing here.
    virtual void CollectTargets(uint32_t userId, std::vector<uint32_t>& targets);
    /// The activation effect and sound, then the kind's effect on the targets.
    virtual void Apply(uint32_t userId, const std::vector<uint32_t>& targets);

    void PreloadSounds() const;
    /// The warning effect pack and sound at the owner.
    void Warn() const;
    /// The activation effect pack and sound at the owner.
    void Activate() const;

    FixedItem* GetOwner() const { return owner_; }

private:
    void PlayAtOwner(const std::string& fxPakName, uint32_t soundId) const;

    FixedItem* owner_ = nullptr;
    uint32_t warningSoundId_ = 0;
    std::string warningFxPakName_;
    uint32_t activateSoundId_ = 0;
    std::string activateFxPakName_;
};

/// A timed buff skill for the user alone, or for the user's allies around the item.
class FixedItemSkill_Buff : public FixedItemSkill {
    GAME_DECLARE_CLASS(FixedItemSkill_Buff)

public:
    void Load(const LoadTable& record) override;
    void CollectTargets(uint32_t userId, std::vector<uint32_t>& targets) override;
    void Apply(uint32_t userId, const std::vector<uint32_t>& targets) override;

    const std::string& GetBuffSkillName() const { return buffSkillName_; }
    float GetTargetRadius() const { return targetRadius_; }
    int32_t GetActiveDuration() const { return activeDurationMs_; }

private:
    std::string buffSkillName_;
    float targetRadius_ = 0.0f;
    int32_t activeDurationMs_ = 0;
};

/// A monster that appears at the item and turns on the user. The host chooses its object id, so
/// it has the same id on every peer.
class FixedItemSkill_SpawnMonster : public FixedItemSkill {
    GAME_DECLARE_CLASS(FixedItemSkill_SpawnMonster)

public:
    void Load(const LoadTable& record) override;
    void CollectTargets(uint32_t userId, std::vector<uint32_t>& targets) override;
    void Apply(uint32_t userId, const std::vector<uint32_t>& targets) override;

    const std::string& GetMonsterName() const { return monsterName_; }
    int32_t GetTimeToLive() const { return timeToLiveMs_; }

private:
    std::string monsterName_;
    int32_t timeToLiveMs_ = 0;
};

} // namespace GAME
