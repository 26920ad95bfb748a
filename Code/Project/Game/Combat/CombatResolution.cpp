/*
 * Decides what becomes of a received attack: whether it misses or is deflected, how much damage
 * passes, and what is absorbed, leeched, reflected and shown. The functions keep no state of their
 * own; what carries over between calls lives in the caller's random generator and RacialDefense
 * pool. Chances and percentages run from 0 to 100.
 */
#include "Game/Combat/CombatResolution.h"

#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Combat/CombatFilter.h"
#include "Utility/Log.h"
#include "Utility/Random/RandomUniform.h"

#include <algorithm>

namespace GAME {

bool RollDodgeAndFumble(float dodgePercent, float fumbleChance, RandomUniform& defenderRandom) {
    bool missed = false;
    if (dodgePercent > 0.0f) {
        const float r = defenderRandom.RandomFloat(0.0f, 100.0f);
        // The comparison is strict, so a draw equal to the chance does not dodge.
        if (dodgePercent > r) {
            Log(LogLevel::Information, "    ^yDodge Chance (%f) caused a miss\n", dodgePercent);
            missed = true;
        } else {
            Log(LogLevel::Information, "    ^yDodge Chance (%f) not met (%f)\n", dodgePercent, r);
        }
    }
    // The fumble is drawn for a dodged attack too: every later roll of the attack depends on it.
    if (fumbleChance > 0.0f) {
        const float r = defenderRandom.RandomFloat(0.0f, 100.0f);
        if (fumbleChance > r) {
            Log(LogLevel::Information, "    ^yFumble Chance (%f) caused a miss\n", fumbleChance);
            missed = true;
        } else {
            Log(LogLevel::Information, "    ^yFumble Chance (%f) not met (%f)\n", fumbleChance, r);
        }
    }
    return missed;
}

bool RollDeflect(float deflectPercent, RandomUniform& defenderRandom) {
    // The negated test also sends a NaN chance out without a draw.
    if (!(deflectPercent > 0.0f)) {
        return false;
    }
    const float r = defenderRandom.RandomFloat(0.0f, 100.0f);
    if (deflectPercent > r) {
        Log(LogLevel::Information, "    ^yDeflect Projectile Chance (%f) caused a deflection\n", deflectPercent);
        return true;
    }
    Log(LogLevel::Information, "    ^yDeflect Projectile Chance (%f) not met (%f)\n", deflectPercent, r);
    return false;
}

// A pool of 30 against 50 lets 20 through and is then empty, so the next part of the attack passes
// whole. The amount has to be positive: a negative one would raise the pool.
float RacialDefense::Absorb(float amount) {
    if (!(pool > 0.0f)) {
        return amount;
    }
    const float filtered = std::min(pool, amount);
    Log(LogLevel::Information, "^y  Racial Bonus Defense (%f) filtered (%f) damage\n", pool, filtered);
    pool -= filtered;
    return amount - filtered;
}

float FilterIncomingDamage(int32_t kind, float amount, RacialDefense& racial, const CombatFilterList& filters) {
    if (amount <= 0.0f) {
        return amount;
    }
    // The pool is spent on the unfiltered amount, so damage that a filter would have removed still
    // drains it.
    amount = racial.Absorb(amount);
    if (amount <= 0.0f) {
        return 0.0f;
    }
    return filters.Filter(kind, amount);
}

float HitReactionStrength(float absoluteTotal, float maxLife) {
    // A character without life would send an infinite push to its rag doll.
    if (!(maxLife > 0.0f)) {
        return 0.0f;
    }
    // Damage of 50 against a maximum life of 300 gives 0.5.
    return absoluteTotal * 3.0f / maxLife;
}

// A recovery of 3000 ms reduced by 25 percent gives 2250. The cast drops the fraction: 1001 ms at
// 50 percent gives 500.
int32_t BlockCooldownMs(int32_t recoveryMs, float recoveryReductionPercent) {
    const float t = static_cast<float>(recoveryMs);
    return static_cast<int32_t>(t - t * recoveryReductionPercent / 100.0f);
}

float EnergyAbsorbed(float absorptionPercent, float energy) {
    if (!(absorptionPercent > 0.0f)) {
        return 0.0f;
    }
    const float mana = absorptionPercent / 100.0f * energy;
    return mana > 0.0f ? mana : 0.0f;
}

float LifeLeechAmount(float lifeBefore, float lifeAfter, float leechPercent) {
    if (!(leechPercent > 0.0f)) {
        return 0.0f;
    }
    // Counts the life really lost, not the strength of the blow: a fall from 400 to 350 at 20
    // percent returns 10, and a gain returns nothing.
    const float lost = lifeBefore - lifeAfter;
    if (!(lost > 0.0f)) {
        return 0.0f;
    }
    const float returned = lost * 0.01f * leechPercent;
    return returned > 0.0f ? returned : 0.0f;
}

void PrepareReflection(CombatAttributeAccumulator& accumulator, float reflectPercent) {
    accumulator.RemoveNonReflectable();
    accumulator.ScaleToPercent(reflectPercent);
}

// Zero also comes out as 1, so the caller has to decide whether a number is shown at all.
float FloatingDamageNumber(float dealt) {
    return std::max(dealt, 1.0f);
}

const char* FloatingTextStyleKey(bool hasLocalPlayer, bool alliedWithLocalPlayer, float hitMultiplier) {
    // A multiplier of exactly 1 is an ordinary hit.
    const bool critical = hitMultiplier > 1.0f;
    if (hasLocalPlayer && alliedWithLocalPlayer) {
        return critical ? "CriticalHitOnPlayerStyle" : "HitOnPlayerStyle";
    }
    return critical ? "CriticalHitOnMonsterStyle" : "HitOnMonsterStyle";
}

} // namespace GAME
