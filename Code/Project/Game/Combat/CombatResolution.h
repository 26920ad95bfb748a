// The steps of resolving a received attack that decide by numbers alone: the dodge, fumble and
// deflection rolls, the racial defence pool, the hit-reaction strength, the block cooldown, energy
// absorption, life leech, reflection and the floating damage number. The defender's combat
// manager runs them in its order around the character calls; each draws from the generator it is
// given exactly as often as stated, because every later roll of the attack depends on it.
// Stateless; main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class CombatAttributeAccumulator;
class CombatFilterList;
class RandomUniform;

/// Dodge then fumble of a probability attack, each a draw RandomFloat(0, 100) when its chance is
/// above 0; the fumble draw is made even for a dodged attack. True when the attack misses.
bool RollDodgeAndFumble(float dodgePercent, float fumbleChance, RandomUniform& defenderRandom);

/// A projectile's deflection: a draw RandomFloat(0, 100) when the chance is above 0. True when
/// the projectile is deflected.
bool RollDeflect(float deflectPercent, RandomUniform& defenderRandom);

/// The pool of absolute racial defence that one received attack consumes part by part.
struct RacialDefense {
    float percent = 0.0f;
    float pool = 0.0f;

    /// Takes what it can of the amount; the rest remains.
    float Absorb(float amount);
};

/// What remains of damage that reaches the defender: the racial pool first, then every filter;
/// 0 once nothing remains. An amount of 0 or less is returned as it is.
float FilterIncomingDamage(int32_t kind, float amount, RacialDefense& racial, const CombatFilterList& filters);

/// absoluteTotal x 3 / maxLife, or 0 when the maximum life is not above 0.
float HitReactionStrength(float absoluteTotal, float maxLife);

/// (int)(t - t x reduction / 100) with t the shield's recovery time in milliseconds.
int32_t BlockCooldownMs(int32_t recoveryMs, float recoveryReductionPercent);

/// The mana the defender regains of an attack's energy; 0 unless both are above 0.
float EnergyAbsorbed(float absorptionPercent, float energy);

/// The life returned to the attacker: lost x 0.01 x percent, 0 when nothing was lost.
float LifeLeechAmount(float lifeBefore, float lifeAfter, float leechPercent);

/// Strips what cannot be reflected and shrinks the rest to the percentage.
void PrepareReflection(CombatAttributeAccumulator& accumulator, float reflectPercent);

/// The number a hit raises: at least 1 once anything was dealt.
float FloatingDamageNumber(float dealt);

/// The game-constant key naming the style of the floating number. Without a local player the
/// owner counts as not allied.
const char* FloatingTextStyleKey(bool hasLocalPlayer, bool alliedWithLocalPlayer, float hitMultiplier);

} // namespace GAME
