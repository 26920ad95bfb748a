// The combat attributes of one attack, and the attack itself as it travels from the attacker to
// the defender. The attacker's attribute stores roll into the accumulator's damage and modifier
// lists, the defender's stores into its defence lists; the accumulator owns every attribute and
// runs the passes between them in list order. The display accumulator makes the same stores yield
// average values for the character window. An accumulator lives on the stack of one attack, on
// the main thread; its four lists borrow their storage for that long, so that the blows of a
// steady fight reuse the room of the blows before them.
#pragma once

#include "Engine/Physics/RagDollReaction.h"
#include "Game/Combat/CombatAttribute.h"
#include "Game/Skills/AttackRandoms.h"
#include "Utility/Random/RandomUniform.h"
#include "Utility/ScratchVector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class Character;

class CombatAttributeAccumulator {
public:
    using AttributeList = std::vector<std::unique_ptr<CombatAttribute>>;

    CombatAttributeAccumulator() = default;
    virtual ~CombatAttributeAccumulator() = default;
    CombatAttributeAccumulator(const CombatAttributeAccumulator&) = delete;
    CombatAttributeAccumulator& operator=(const CombatAttributeAccumulator&) = delete;

    /// The source of the stores' value and chance rolls and of the hit region.
    virtual RandomUniform& GetRandom() { return random_; }
    /// True for a chance of 0 (always); otherwise a draw RandomInt(0, 100) not above the chance.
    virtual bool RollChance(float chance);
    /// What a chance-dependent value is multiplied by: 1 for a real attack.
    virtual float ChanceFactor(float /*chance*/) { return 1.0f; }

    void Seed(uint32_t seed);
    uint32_t GetSeed() const { return seed_; }

    /// Each takes ownership; null is ignored.
    void AddAttribute(std::unique_ptr<CombatAttribute> attribute);
    void AddModifier(std::unique_ptr<CombatAttribute> attribute);
    /// Offered first to the defences already held, in order; the first that merges it absorbs it.
    void AddDefense(std::unique_ptr<CombatAttribute> attribute);
    void AddDefenseModifier(std::unique_ptr<CombatAttribute> attribute);

    /// Appends clones of the other's four lists to these, and takes its seed and hit region.
    void CopyFrom(const CombatAttributeAccumulator& other);

    void SetHitRegion(int32_t region) { hitRegion_ = region; }
    int32_t GetHitRegion() const { return hitRegion_; }
    /// True when there is no damage attribute; the other lists are not looked at.
    bool IsEmpty() const { return attributes_->empty(); }

    /// Modifiers act on the damage (then are dropped), and every damage attribute computes for
    /// the attacker.
    void ResolveDamage(Character* attacker, float scale, float offensiveReduction, float percentReduction,
                       float flatReduction);
    /// Defence modifiers act on the defences (then are dropped), and every defence computes for
    /// the defender.
    void ResolveDefense(Character* defender, float scale, float defensiveReduction, float percentReduction,
                        float flatReduction);
    /// Every defence acts on every damage attribute with the hit region; then the defences go.
    void ApplyDefenses();
    void ApplyMultiplier(float multiplier);
    void ReduceOwnTypeByPercent(float percent);
    void ApplyShieldBlock(Character* defender, float blockValue, float blockAbsorption);
    /// Applies every damage attribute to the defender; the sum of what they report as dealt.
    float ApplyAll(Character* defender);
    /// Adds the totals of every damage attribute into the outputs (the caller zeroes them).
    void GetTotals(float& absolute, float& overTime) const;
    void GetTotalsOfType(float& absolute, float& overTime, int32_t type) const;
    /// Sum of the first defence value of every defence of that type.
    float SumAttribute(int32_t type) const;
    /// Reflection: when percent is above 0, every damage attribute shrinks to percent of itself.
    void ScaleToPercent(float percent);
    void RemoveNonReflectable();
    void Clear();

    const AttributeList& GetAttributes() const { return *attributes_; }
    const AttributeList& GetModifiers() const { return *modifiers_; }
    const AttributeList& GetDefenses() const { return *defenses_; }
    const AttributeList& GetDefenseModifiers() const { return *defenseModifiers_; }

private:
    ScratchVector<std::unique_ptr<CombatAttribute>> attributes_;
    ScratchVector<std::unique_ptr<CombatAttribute>> modifiers_;
    ScratchVector<std::unique_ptr<CombatAttribute>> defenses_;
    ScratchVector<std::unique_ptr<CombatAttribute>> defenseModifiers_;
    RandomUniform random_;
    uint32_t seed_ = 0;
    int32_t hitRegion_ = 0;
};

/// Makes the stores yield expected values: every chance succeeds, each chance-dependent value is
/// weighted by its chance, and every range gives its middle.
class CombatDisplayAccumulator : public CombatAttributeAccumulator {
public:
    class RandomUniformDisplayAverage : public RandomUniform {
    public:
        int32_t RandomInt(int32_t min, int32_t max) override { return (min + max) / 2; }
        float RandomFloat(float min, float max) override { return (min + max) * 0.5f; }
    };

    RandomUniform& GetRandom() override { return average_; }
    bool RollChance(float /*chance*/) override { return true; }
    /// 1 for 0 or 100 and above, else chance x 0.01.
    float ChanceFactor(float chance) override;

private:
    RandomUniformDisplayAverage average_;
};

/// The attack types; any other value is resolved as a direct attack.
enum class AttackType : int32_t { Direct = 0, Probability = 1, Projectile = 2, Retaliation = 3 };

/// One attack in flight. Built by the sending skill (or a retaliation), copied by the defender's
/// resolution; never stored beyond the call that resolves it. A missed attack leaves the
/// defender's defences in the accumulator, so an AttackInfo is never reused for another target.
class AttackInfo {
public:
    /// Draws the seven seeds from the source and seeds the accumulator with the first.
    explicit AttackInfo(RandomUniform& random);
    /// Copies every field and clones the accumulator's attributes into a fresh accumulator.
    AttackInfo(const AttackInfo& other);
    AttackInfo& operator=(const AttackInfo&) = delete;

    uint32_t attackerId = 0;
    AttackType attackType = AttackType::Direct;
    float offensiveAbility = 0.0f;
    AttackRandoms randoms{AttackRandoms::kAttackMinimum, AttackRandoms::kAttackMaximum};
    std::string auraRecord;
    int32_t auraDurationSeconds = 0;
    CombatAttributeAccumulator accumulator;
    /// The default reaction (kind Random, speed 1) until resolution sets its speed to the hit's
    /// strength.
    RagDollReaction hitReaction;
    float racialBonusDamage = 0.0f;
    float fumbleChance = 0.0f;
    float energy = 0.0f;
};

} // namespace GAME
