// The description lines of the per-level modifier records.
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillProfileModifiers.h"

namespace GAME {

namespace {

template <class... Args>
void AddLine(std::vector<DescriptionLine>& lines, int32_t style, std::string_view tag, const Args&... args) {
    lines.emplace_back(style, LocalizationManager::Instance().Format(tag, args...), false);
}

} // namespace

void SkillProfile_Modifiers::AddDescriptionLines(int32_t style, std::vector<DescriptionLine>& lines) const {
    if (manaCost != 0.0f) {
        AddLine(lines, style, "SkillCostFormat", manaCost, "ManaCost");
    }
    if (activeLifeCost > 0.0f) {
        AddLine(lines, style, "SkillCostFormat", activeLifeCost, "ActiveLifeCost");
    }
    if (activeManaCost > 0.0f) {
        AddLine(lines, style, "SkillCostFormat", activeManaCost, "ActiveManaCost");
    }
    if (activeDuration > 0.0f) {
        AddLine(lines, style, "SkillSecondFormat", activeDuration, "ActiveDuration");
    }
    if (targetRadius > 0.0f) {
        AddLine(lines, style, "SkillDistanceFormat", targetRadius, "TargetRadius");
    }
    if (targetAngle > 0.0f) {
        AddLine(lines, style, "Targetangle", targetAngle);
    }
    if (targetNumber != 0) {
        AddLine(lines, style, "TargetNumber", targetNumber);
    }
    if (speedAcceleration > 0.0f) {
        AddLine(lines, style, "SkillSecondFormat", speedAcceleration, "RunSpeedAcceleration");
    }
    if (launchNumber != 0) {
        AddLine(lines, style, "ProjectileLaunchNumber", launchNumber);
    }
    if (piercing > 0.0f) {
        AddLine(lines, style, "ProjectilePiercingChance", piercing);
    }
    if (explosionRadius > 0.0f) {
        AddLine(lines, style, "SkillDistanceFormat", explosionRadius, "ExplosionRadius");
    }
}

void SkillProfile_Modifiers::AddDifferenceLines(const SkillProfile_Modifiers& previous,
                                                std::vector<DescriptionLine>& lines) const {
    const int32_t style = SkillTextStyle::kNextLevel;
    if (manaCost != previous.manaCost) {
        AddLine(lines, style, "SkillCostFormat", manaCost, "ManaCost");
    }
    if (activeLifeCost > previous.activeLifeCost) {
        AddLine(lines, style, "SkillCostFormat", activeLifeCost, "ActiveLifeCost");
    }
    if (activeManaCost > previous.activeManaCost) {
        AddLine(lines, style, "SkillCostFormat", activeManaCost, "ActiveManaCost");
    }
    if (activeDuration > previous.activeDuration) {
        AddLine(lines, style, "SkillSecondFormat", activeDuration, "ActiveDuration");
    }
    if (targetRadius > previous.targetRadius) {
        AddLine(lines, style, "SkillDistanceFormat", targetRadius, "TargetRadius");
    }
    if (targetAngle > previous.targetAngle) {
        AddLine(lines, style, "Targetangle", targetAngle);
    }
    if (targetNumber != previous.targetNumber) {
        AddLine(lines, style, "TargetNumber", targetNumber);
    }
    if (speedAcceleration > previous.speedAcceleration) {
        AddLine(lines, style, "SkillSecondFormat", speedAcceleration, "RunSpeedAcceleration");
    }
    if (launchNumber != previous.launchNumber) {
        AddLine(lines, style, "ProjectileLaunchNumber", launchNumber);
    }
    if (piercing > previous.piercing) {
        AddLine(lines, style, "ProjectilePiercingChance", piercing);
    }
    if (explosionRadius != previous.explosionRadius) {
        AddLine(lines, style, "SkillDistanceFormat", explosionRadius, "ExplosionRadius");
    }
}

namespace {

void AddFragmentLine(std::vector<DescriptionLine>& lines, int32_t style, int32_t minimum, int32_t maximum) {
    if (minimum == maximum) {
        AddLine(lines, style, "ProjectileFragmentsLaunchNumber", minimum);
    } else {
        AddLine(lines, style, "ProjectileFragmentsLaunchNumberMinMax", minimum, maximum);
    }
}

} // namespace

void SkillProfile_ProjectileModifiers::AddDescriptionLines(int32_t style, std::vector<DescriptionLine>& lines) const {
    if (projectileExplosionRadius > 0.0f) {
        AddLine(lines, style, "SkillDistanceFormat", projectileExplosionRadius, "ExplosionRadius");
    }
    if (fragmentsLaunchNumberMin != 0) {
        AddFragmentLine(lines, style, fragmentsLaunchNumberMin, fragmentsLaunchNumberMax);
    }
    if (piercingChance > 0.0f) {
        AddLine(lines, style, "ProjectilePiercingChance", piercingChance);
    }
}

void SkillProfile_ProjectileModifiers::AddDifferenceLines(const SkillProfile_ProjectileModifiers& previous,
                                                          std::vector<DescriptionLine>& lines) const {
    const int32_t style = SkillTextStyle::kNextLevel;
    if (projectileExplosionRadius != previous.projectileExplosionRadius) {
        AddLine(lines, style, "SkillDistanceFormat", projectileExplosionRadius, "ExplosionRadius");
    }
    if (fragmentsLaunchNumberMin != previous.fragmentsLaunchNumberMin ||
        fragmentsLaunchNumberMax != previous.fragmentsLaunchNumberMax) {
        AddFragmentLine(lines, style, fragmentsLaunchNumberMin, fragmentsLaunchNumberMax);
    }
    if (piercingChance != previous.piercingChance) {
        AddLine(lines, style, "ProjectilePiercingChance", piercingChance);
    }
}

} // namespace GAME
