/*
 * Collects the attributes of one attack in four lists and rewrites them in place, pass by pass,
 * until the damage is applied. The Add methods fill the lists, and ResolveDamage and
 * ResolveDefense then use up the two modifier lists. ApplyDefenses empties the defence list, so
 * ResolveDefense and SumAttribute have to run before it to find anything there. ApplyAll reads
 * whatever the earlier passes have left in the damage list.
 */
#include "Game/Combat/CombatAttributeAccumulator.h"

#include <algorithm>

namespace GAME {

// A chance of 0 returns before any draw, so it does not advance the generator and later rolls keep
// their place in the sequence.
bool CombatAttributeAccumulator::RollChance(float chance) {
    if (chance == 0.0f) {
        return true;
    }
    return static_cast<float>(GetRandom().RandomInt(0, 100)) <= chance;
}

void CombatAttributeAccumulator::Seed(uint32_t seed) {
    // Kept beside the generator because CopyFrom needs the starting seed, which the generator's
    // advancing state no longer shows.
    seed_ = seed;
    random_.Seed(seed);
}

void CombatAttributeAccumulator::AddAttribute(std::unique_ptr<CombatAttribute> attribute) {
    if (attribute) {
        attributes_->push_back(std::move(attribute));
    }
}

void CombatAttributeAccumulator::AddModifier(std::unique_ptr<CombatAttribute> attribute) {
    if (attribute) {
        modifiers_->push_back(std::move(attribute));
    }
}

void CombatAttributeAccumulator::AddDefense(std::unique_ptr<CombatAttribute> attribute) {
    if (!attribute) {
        return;
    }
    for (const auto& defense : *defenses_) {
        // After a merge the incoming object is destroyed on return, so the defence that absorbed
        // it must not keep a pointer to it.
        if (defense->Merge(*attribute)) {
            return;
        }
    }
    defenses_->push_back(std::move(attribute));
}

void CombatAttributeAccumulator::AddDefenseModifier(std::unique_ptr<CombatAttribute> attribute) {
    if (attribute) {
        defenseModifiers_->push_back(std::move(attribute));
    }
}

void CombatAttributeAccumulator::CopyFrom(const CombatAttributeAccumulator& other) {
    const auto cloneInto = [](const AttributeList& from, AttributeList& to) {
        to.reserve(to.size() + from.size());
        for (const auto& attribute : from) {
            // Cloning gives each accumulator its own objects, so passes run on the copy leave the
            // source's attributes unchanged.
            to.push_back(attribute->Clone());
        }
    };
    cloneInto(*other.attributes_, *attributes_);
    cloneInto(*other.modifiers_, *modifiers_);
    cloneInto(*other.defenses_, *defenses_);
    cloneInto(*other.defenseModifiers_, *defenseModifiers_);
    // Restarts the generator from the seed, not from the other's current position: if the source
    // has already drawn three values, the copy draws from the beginning again.
    Seed(other.seed_);
    hitRegion_ = other.hitRegion_;
}

void CombatAttributeAccumulator::ResolveDamage(Character* attacker, float scale, float offensiveReduction,
                                               float percentReduction, float flatReduction) {
    for (const auto& modifier : *modifiers_) {
        for (const auto& attribute : *attributes_) {
            modifier->ApplyTo(*attribute, hitRegion_);
        }
    }
    // Dropped so that a second call cannot apply the same modifiers twice; Compute, however, would
    // run again.
    modifiers_->clear();
    for (const auto& attribute : *attributes_) {
        attribute->Compute(attacker, scale, offensiveReduction, percentReduction, flatReduction);
    }
}

void CombatAttributeAccumulator::ResolveDefense(Character* defender, float scale, float defensiveReduction,
                                                float percentReduction, float flatReduction) {
    for (const auto& modifier : *defenseModifiers_) {
        for (const auto& defense : *defenses_) {
            modifier->ApplyTo(*defense, hitRegion_);
        }
    }
    defenseModifiers_->clear();
    for (const auto& defense : *defenses_) {
        defense->Compute(defender, scale, defensiveReduction, percentReduction, flatReduction);
    }
}

void CombatAttributeAccumulator::ApplyDefenses() {
    for (const auto& defense : *defenses_) {
        for (const auto& attribute : *attributes_) {
            // Each defence sees the damage as the defences before it left it, so list order can
            // affect the result.
            defense->ApplyTo(*attribute, hitRegion_);
        }
    }
    defenses_->clear();
}

void CombatAttributeAccumulator::ApplyMultiplier(float multiplier) {
    for (const auto& attribute : *attributes_) {
        attribute->ApplyMultiplier(multiplier);
    }
}

void CombatAttributeAccumulator::ReduceOwnTypeByPercent(float percent) {
    for (const auto& attribute : *attributes_) {
        attribute->ReduceByPercent(attribute->GetType(), percent);
    }
}

void CombatAttributeAccumulator::ApplyShieldBlock(Character* defender, float blockValue, float blockAbsorption) {
    for (const auto& attribute : *attributes_) {
        attribute->ShieldBlock(defender, blockValue, blockAbsorption);
    }
}

float CombatAttributeAccumulator::ApplyAll(Character* defender) {
    float total = 0.0f;
    for (const auto& attribute : *attributes_) {
        // Each attribute is handed the sum dealt by those before it. If the first reports 10 and
        // the second 5, the second receives 10 and the result is 15.
        total += attribute->Apply(defender, total);
    }
    return total;
}

void CombatAttributeAccumulator::GetTotals(float& absolute, float& overTime) const {
    for (const auto& attribute : *attributes_) {
        attribute->GetTotals(absolute, overTime);
    }
}

void CombatAttributeAccumulator::GetTotalsOfType(float& absolute, float& overTime, int32_t type) const {
    for (const auto& attribute : *attributes_) {
        if (attribute->GetType() == type) {
            attribute->GetTotals(absolute, overTime);
        }
    }
}

float CombatAttributeAccumulator::SumAttribute(int32_t type) const {
    float sum = 0.0f;
    for (const auto& defense : *defenses_) {
        if (defense->GetType() == type) {
            float second = 0.0f;
            // The sum builds up through the first argument across calls; the second value is reset
            // for each defence and discarded.
            defense->GetDefenseValues(sum, second);
        }
    }
    return sum;
}

void CombatAttributeAccumulator::ScaleToPercent(float percent) {
    // Zero or a negative percent leaves the damage at full size instead of wiping it out.
    if (percent <= 0.0f) {
        return;
    }
    for (const auto& attribute : *attributes_) {
        attribute->ScaleToPercent(percent);
    }
}

void CombatAttributeAccumulator::RemoveNonReflectable() {
    // The remaining attributes keep their relative order, which ApplyAll's running total depends
    // on.
    std::erase_if(*attributes_, [](const auto& attribute) { return attribute->IsNotReflectable(); });
}

// Empties only the lists; the seed, the generator's position and the hit region stay as they were.
void CombatAttributeAccumulator::Clear() {
    attributes_->clear();
    modifiers_->clear();
    defenses_->clear();
    defenseModifiers_->clear();
}

float CombatDisplayAccumulator::ChanceFactor(float chance) {
    // A chance of 0 gives 1 because RollChance treats 0 as certain; a chance of 25 gives 0.25.
    if (chance >= 100.0f || chance == 0.0f) {
        return 1.0f;
    }
    return chance * 0.01f;
}

AttackInfo::AttackInfo(RandomUniform& random) {
    randoms.Draw(random);
    accumulator.Seed(randoms.AccumulatorSeed());
}

// The accumulator cannot be copy-constructed, so it starts empty and CopyFrom fills it with
// clones. A field added to the class must also be listed here, or copies will silently get its
// default.
AttackInfo::AttackInfo(const AttackInfo& other)
    : attackerId(other.attackerId), attackType(other.attackType), offensiveAbility(other.offensiveAbility),
      randoms(other.randoms), auraRecord(other.auraRecord), auraDurationSeconds(other.auraDurationSeconds),
      hitReaction(other.hitReaction), racialBonusDamage(other.racialBonusDamage), fumbleChance(other.fumbleChance),
      energy(other.energy) {
    accumulator.CopyFrom(other.accumulator);
}

} // namespace GAME
