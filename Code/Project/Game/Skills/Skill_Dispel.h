// Two spells that change other skills' state: dispel magic takes the blessings off the enemies it
// reaches (and switches their self buffs off), hits them and may leave an aura on them, while it
// cleanses the curses from the allies it reaches; refresh cooldown shortens, or clears, the
// cooldowns of every skill of its user. Owned by the ObjectManager like every skill; main thread.
#pragma once

#include "Game/Skills/SkillActivated.h"

#include <vector>

namespace GAME {

class Skill_DispelMagic : public SkillActivatedSpell {
    GAME_DECLARE_CLASS(Skill_DispelMagic)

public:
    /// A skill used on enemies and allies alike.
    static constexpr SkillActivationKind kEnemyOrAlly = static_cast<SkillActivationKind>(4);

    Skill_DispelMagic();

    void OnTargetsHit(const ProjectileLaunchInfo& launchInfo, const WorldCoords& projectileCoords,
                      const std::vector<uint32_t>& targetIds) override;
    void OnPositionHit(const ProjectileLaunchInfo& launchInfo, const WorldVec3& position,
                       const std::vector<uint32_t>& targetIds) override;
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    void CreateProjectile(Character& owner, const WorldCoords& launchCoords, uint32_t targetId,
                          const WorldVec3& targetPosition, uint32_t weaponId, uint32_t projectileId, uint32_t seed,
                          uint32_t hitCounter) override;
    bool ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                      float range) override;
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
};

class Skill_RefreshCooldown : public SkillActivatedBuffSelf {
    GAME_DECLARE_CLASS(Skill_RefreshCooldown)

public:
    Skill_RefreshCooldown();

    void Initialize(const LoadTable& record) override;
    void AddLevelValueLines(int32_t style, DescriptionLineList& lines) const override;
    void AddNextLevelValueLines(DescriptionLineList& lines) const override;
    /// No refresh, not even its own, shortens a refresh skill's cooldown.
    int32_t ReduceCooldown(int32_t ms) override { return cooldownRemaining_; }
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;

    /// The milliseconds a use takes off the cooldowns at the level; 0 clears them.
    int32_t GetRefreshMs(int32_t level) const;

private:
    void AddRefreshLine(int32_t style, int32_t refreshMs, DescriptionLineList& lines) const;

    std::vector<float> refreshTimes_;
};

} // namespace GAME
