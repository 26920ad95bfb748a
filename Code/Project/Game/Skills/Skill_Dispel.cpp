/*
 * Dispel magic goes through the spell path: ChooseTarget settles on a character, the cast or a
 * projectile reports whom it reached, and ExecuteAttack then cleanses allies and dispels and
 * strikes the rest. Refresh cooldown has no target to choose; its ActivateSkill acts on the user
 * at once, through the skill manager that owns the cooldowns. Its times come from the record as
 * seconds per level, and GetRefreshMs turns them into the milliseconds that both the effect and
 * the description lines use, so text and effect agree.
 */
#include "Game/Skills/Skill_Dispel.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillServices.h"
#include "Utility/Random/RandomUniform.h"

#include <algorithm>
#include <cmath>

namespace GAME {

// The second argument is not the direct C++ base: the header derives the first class from
// SkillActivatedSpell and the second from SkillActivatedBuffSelf.
GAME_REGISTER_CLASS(Skill_DispelMagic, SkillActivated);
GAME_REGISTER_CLASS(Skill_RefreshCooldown, SkillActivated);

// ---- Skill_DispelMagic ---------------------------------------------------------------------------

Skill_DispelMagic::Skill_DispelMagic() {
    kindLabel_ = "^bDispel Magic";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = true;
    displayEnabled_ = false;
    // Has to fit ExecuteAttack and ChooseTarget, which both deal with allies as well as enemies.
    activationKind_ = kEnemyOrAlly;
}

void Skill_DispelMagic::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                      const WorldVec3& targetPosition) {
    CastOnTarget(character, event, targetId, targetPosition, false);
}

void Skill_DispelMagic::CreateProjectile(Character& owner, const WorldCoords& launchCoords, uint32_t targetId,
                                         const WorldVec3& targetPosition, uint32_t weaponId, uint32_t projectileId,
                                         uint32_t seed, uint32_t hitCounter) {
    ProjectileLaunchInfo info = MakeSpellLaunchInfo(owner, launchCoords, targetId, targetPosition);
    // Set before the launch, because the projectile gets its area duration only through this info.
    info.areaDurationSeconds = GetAreaDurationSeconds();
    LaunchSpellProjectile(owner, GetProjectileName(), projectileId, info, seed);
}

void Skill_DispelMagic::OnTargetsHit(const ProjectileLaunchInfo& launchInfo, const WorldCoords& projectileCoords,
                                     const std::vector<uint32_t>& targetIds) {
    if (!targetIds.empty()) {
        SendProjectileHit(launchInfo, targetIds);
    }
}

// The impact point takes the place of the projectile's coordinates; an empty list still sends
// nothing, as OnTargetsHit checks for it.
void Skill_DispelMagic::OnPositionHit(const ProjectileLaunchInfo& launchInfo, const WorldVec3& position,
                                      const std::vector<uint32_t>& targetIds) {
    OnTargetsHit(launchInfo, WorldCoords(position), std::vector<uint32_t>(targetIds));
}

void Skill_DispelMagic::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                      const WorldVec3& position, uint32_t seed, uint32_t weaponId, bool melee) {
    // With nobody reached, the secondary skills are not notified either.
    if (targetIds.empty()) {
        return;
    }
    ForEachCharacter(targetIds, seed, [&](Character& target, RandomUniform& random) {
        if (owner.GetTeam().IsAlly(target.GetTeam())) {
            // An ally is only cleansed and shown the effect; the return keeps it from the dispel
            // and the strike below.
            target.GetSkillManager().Cleanse();
            SpawnTargetFx(target.GetCoords().GetOrigin());
            return;
        }
        // Neither allied nor hostile counts as an enemy.
        target.GetSkillManager().Dispel();
        // The strike follows Dispel, so it lands on a target that has already been dispelled. The
        // origin is passed as a pointer to the caller's position and must not be kept beyond this
        // call.
        StrikeTarget(owner, target, random, {.waveOrigin = &position, .soundAndAura = true});
    });
    // Gets the full list, cleansed allies included.
    NotifySecondariesHit(owner, 0, targetIds, position);
}

// targetId is both input and result. With a projectile an enemy is preferred and an ally is the
// fallback, both searched over twice the range: a range of 10 searches 20. Without one, a target
// that already exists is kept whatever its side, and only a missing one is replaced by an ally
// within the plain range.
bool Skill_DispelMagic::ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position,
                                     bool useOwnPosition, float range) {
    if (!GetProjectileName().empty()) {
        ChooseEnemyAround(character, targetId, position, 2.0f * range);
        if (targetId != 0) {
            return true;
        }
        return ChooseAllyNear(character, targetId, position, useOwnPosition, 2.0f * range);
    }
    if (FindCharacter(targetId) != nullptr) {
        return true;
    }
    return ChooseAllyNear(character, targetId, position, useOwnPosition, range);
}

// ---- Skill_RefreshCooldown -----------------------------------------------------------------------

Skill_RefreshCooldown::Skill_RefreshCooldown() {
    kindLabel_ = "^bRefresh Cooldown of Skills";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = true;
    displayEnabled_ = false;
}

namespace {

// One constant serves the key declaration and the read in Initialize, so the two cannot drift
// apart.
constexpr const char* kRefreshTimeKey = "refreshTime";

void DescribeRefreshCooldownKeys(std::vector<RecordKeyRead>& reads) {
    reads.push_back({kRefreshTimeKey, LoadTableBinary::ValueType::Float});
}

} // namespace

GAME_REGISTER_RECORD_KEYS(Skill_RefreshCooldown, DescribeRefreshCooldownKeys);

void Skill_RefreshCooldown::Initialize(const LoadTable& record) {
    SkillActivatedBuffSelf::Initialize(record);
    record.GetFloatArray(kRefreshTimeKey, refreshTimes_);
}

// Levels count from 1 and the list from 0; a level past the end uses the last entry. With times
// {5, 10}, level 1 gives 5000 and level 3 gives index min(2, 1) = 1, so 10000. A negative time
// becomes 0, which has the meaning of a full clear, as do an empty list and a level below 1.
int32_t Skill_RefreshCooldown::GetRefreshMs(int32_t level) const {
    if (level < 1 || refreshTimes_.empty()) {
        return 0;
    }
    const float seconds = refreshTimes_[std::min(static_cast<size_t>(level - 1), refreshTimes_.size() - 1)];
    return static_cast<int32_t>(std::max(seconds * 1000.0f, 0.0f));
}

void Skill_RefreshCooldown::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                          const WorldVec3& targetPosition) {
    const WorldVec3 at = character.GetCoords().GetOrigin();
    PlayHitSound(at);
    SpawnTargetFx(at);
    if (skillManager_ != nullptr) {
        // The skill itself is exempt through its ReduceCooldown override, which returns the
        // remaining time unchanged.
        skillManager_->ReduceAllCooldowns(GetRefreshMs(GetSkillLevel()));
    }
    if (SkillServicesBase* services = GetServices()) {
        // The user is the sole target reported, whatever targetId was passed in.
        services->SendSkillTargetResult(GetObjectId(), {character.GetObjectId()}, at, NewSeed(), 0, false);
    }
}

void Skill_RefreshCooldown::AddRefreshLine(int32_t style, int32_t refreshMs, DescriptionLineList& lines) const {
    LocalizationManager& texts = LocalizationManager::Instance();
    // Below 1 ms the text without a number is used, matching the clearing meaning of 0. The other
    // text takes seconds: 1500 ms is shown as 1.5.
    std::wstring text = refreshMs < 1 ? texts.Format("SimpleStringFormat", std::string("tagSkillRefreshTimeInfinate"))
                                      : texts.Format("tagSkillRefreshTime", static_cast<double>(refreshMs) * 0.001);
    lines.emplace_back(style, std::move(text), false);
}

void Skill_RefreshCooldown::AddLevelValueLines(int32_t style, DescriptionLineList& lines) const {
    // An unlearned skill has no current value to show, but the base lines are still added.
    if (const int32_t level = GetSkillLevel(); level != 0) {
        AddRefreshLine(style, GetRefreshMs(level), lines);
    }
    Skill::AddLevelValueLines(style, lines);
}

void Skill_RefreshCooldown::AddNextLevelValueLines(DescriptionLineList& lines) const {
    const int32_t level = GetSkillLevel();
    // The line appears only if another level exists and changes the time. With times {5, 10},
    // going from level 2 to 3 gives 10000 both times and adds nothing; from level 0 to 1 it goes
    // from 0 to 5000 and the line is shown.
    if (GetUltimateLevel() >= level + 1 && GetRefreshMs(level) != GetRefreshMs(level + 1)) {
        AddRefreshLine(SkillTextStyle::kNextLevel, GetRefreshMs(level + 1), lines);
    }
    Skill::AddNextLevelValueLines(lines);
}

} // namespace GAME
