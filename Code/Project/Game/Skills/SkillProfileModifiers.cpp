/*
 * Fills the modifier values of one skill level from a record and sums such values field by field.
 * Load assigns and Add accumulates in place, so a Load after an Add discards the sums. A numeric
 * field has to appear in both methods of its type, or it is read but lost when records are
 * combined.
 */
#include "Game/Skills/SkillProfileModifiers.h"

#include "Engine/Records/LoadTable.h"

namespace GAME {

void SkillProfile_Modifiers::Load(const LoadTable& record, uint32_t levelIndex) {
    manaCost = record.GetFloatAt("skillManaCost", levelIndex, 0.0f);
    activeLifeCost = record.GetFloatAt("skillActiveLifeCost", levelIndex, 0.0f);
    activeManaCost = record.GetFloatAt("skillActiveManaCost", levelIndex, 0.0f);
    activeDuration = record.GetFloatAt("skillActiveDuration", levelIndex, 0.0f);
    targetRadius = record.GetFloatAt("skillTargetRadius", levelIndex, 0.0f);
    targetAngle = record.GetFloatAt("skillTargetangle", levelIndex, 0.0f);
    targetNumber = record.GetIntAt("skillTargetNumber", levelIndex, 0);
    cooldownTime = record.GetFloatAt("skillCooldownTime", levelIndex, 0.0f);
    speedAcceleration = record.GetFloatAt("skillSpeedAcceleration", levelIndex, 0.0f);
    explosionRadius = record.GetFloatAt("explosionRadius", levelIndex, 0.0f);
    launchRotation = record.GetFloatAt("projectileLaunchRotation", levelIndex, 0.0f);
    launchNumber = record.GetIntAt("projectileLaunchNumber", levelIndex, 0);
    piercing = record.GetFloatAt("projectilePiercing", levelIndex, 0.0f);
}

// Plain sums with no clamping: a cooldownTime of 6 plus -2 gives 4, and plus -8 gives -2, so a
// negative total stays in the field.
void SkillProfile_Modifiers::Add(const SkillProfile_Modifiers& other) {
    manaCost += other.manaCost;
    activeLifeCost += other.activeLifeCost;
    activeManaCost += other.activeManaCost;
    activeDuration += other.activeDuration;
    targetRadius += other.targetRadius;
    targetAngle += other.targetAngle;
    targetNumber += other.targetNumber;
    cooldownTime += other.cooldownTime;
    speedAcceleration += other.speedAcceleration;
    explosionRadius += other.explosionRadius;
    launchRotation += other.launchRotation;
    launchNumber += other.launchNumber;
    piercing += other.piercing;
}

void SkillProfile_ProjectileModifiers::Load(const LoadTable& record, uint32_t levelIndex) {
    projectileExplosionRadius = record.GetFloatAt("projectileExplosionRadius", levelIndex, 0.0f);
    // Read without levelIndex, so every level loaded from the same record gets the same name.
    fragmentsName = record.GetString("projectileFragmentsName", "");
    fragmentsLaunchNumberMin = record.GetIntAt("projectileFragmentsLaunchNumberMin", levelIndex, 0);
    fragmentsLaunchNumberMax = record.GetIntAt("projectileFragmentsLaunchNumberMax", levelIndex, 0);
    piercingChance = record.GetFloatAt("projectilePiercingChance", levelIndex, 0.0f);
}

// fragmentsName is left out, so the sum keeps the name this object already had. The two launch
// bounds add separately: 2 to 4 plus 1 to 3 gives 3 to 7.
void SkillProfile_ProjectileModifiers::Add(const SkillProfile_ProjectileModifiers& other) {
    projectileExplosionRadius += other.projectileExplosionRadius;
    fragmentsLaunchNumberMin += other.fragmentsLaunchNumberMin;
    fragmentsLaunchNumberMax += other.fragmentsLaunchNumberMax;
    // Not capped here: 60 plus 50 leaves 110.
    piercingChance += other.piercingChance;
}

} // namespace GAME
