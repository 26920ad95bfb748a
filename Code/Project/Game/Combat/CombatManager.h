// The defender's side of combat. Every character owns one combat manager; when an attack reaches
// the character, the manager decides whether it lands (dodge, fumble, deflection, the hit roll),
// whether the defender is invulnerable, which body region is hit, how armour, resistances, the
// shield and racial defences reduce each part of the damage, deals the damage and the damage over
// time, and answers with retaliation, reflected damage and life leech. It also holds the numbers of
// the character's combat record (embedded `CombatRecord`), the damage over time on the character
// (embedded `DurationDamageManager`), the character's worn equipment (embedded `EquipManager`), the
// in-combat flag and the shield's block cooldown.
//
// Owned by its character, which it points back to; main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Game/Combat/CombatFilter.h"
#include "Game/Combat/CombatRecord.h"
#include "Game/Combat/CombatResolution.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Game/Items/EquipManager.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class AttackInfo;
class Character;
class CombatAttributeAccumulator;
struct DamageKey;
class LoadTable;
class RandomUniform;
class SkillManager;

/// Life or mana handed back to a character by a leech.
struct CombatRestore {
    float life = 0.0f;
    float mana = 0.0f;
};

class CombatManager {
public:
    /// How long a character stays in combat after the last attack it received.
    static constexpr int32_t kCombatTimeoutMs = 500;

    CombatManager();
    ~CombatManager();
    CombatManager(const CombatManager&) = delete;
    CombatManager& operator=(const CombatManager&) = delete;

    /// Gives the equip manager, the duration damage manager and the record's owner variables the
    /// same owner.
    void SetOwner(Character* owner);
    Character* GetOwner() const { return owner_; }

    // --- The combat record and its equations ---

    /// The named combat record (missing: every value 0 and every equation absent).
    void LoadCombatRecord(std::string_view recordName);
    /// The equip manager from the character's record, then the unarmed damage.
    void LoadFromCharacterRecord(const LoadTable& record);
    bool GetVariable(const std::string& name, float& value) { return record_.GetVariable(name, value); }
    float EvaluatePhysicalDamage(float damage) { return record_.EvaluatePhysicalDamage(damage); }
    float EvaluatePierceDamage(float damage) { return record_.EvaluatePierceDamage(damage); }
    float EvaluateElementalDamage(float damage) { return record_.EvaluateElementalDamage(damage); }
    float EvaluateElementalDurationDamage(float damage) { return record_.EvaluateElementalDurationDamage(damage); }
    float ApplyProtection(float damage, float protection, float protectionAbsorption, float bonus) {
        return record_.ApplyProtection(damage, protection, protectionAbsorption, bonus);
    }
    float ApplyShieldBlock(float damage, float blockValue, float blockAbsorption) {
        return record_.ApplyShieldBlock(damage, blockValue, blockAbsorption);
    }
    float GetOffensiveAbility(float bonus) { return record_.GetOffensiveAbility(bonus); }
    float GetDefensiveAbility(float bonus) { return record_.GetDefensiveAbility(bonus); }
    float ApplyAttackSpeedSlow(float speed) const { return record_.ApplyAttackSpeedSlow(speed); }
    float ApplySpellCastSpeedSlow(float speed) const { return record_.ApplySpellCastSpeedSlow(speed); }
    float ApplyRunSpeedSlow(float speed) const { return record_.ApplyRunSpeedSlow(speed); }
    float GetOffensiveReduction() const { return record_.GetOffensiveReduction(); }
    float GetTotalDamageReductionPercent() const { return record_.GetTotalDamageReductionPercent(); }
    float GetTotalDamageReductionAbsolute() const { return record_.GetTotalDamageReductionAbsolute(); }
    float GetFumbleChance() const { return record_.GetFumbleChance(); }
    float GetProjectileFumbleChance() const { return record_.GetProjectileFumbleChance(); }
    void AddHandDamage(CombatAttributeAccumulator& accumulator) const { record_.AddHandDamage(accumulator); }
    void GetHandDamageRange(float& minimum, float& maximum) const { record_.GetHandDamageRange(minimum, maximum); }
    CombatRecord& GetCombatRecord() { return record_; }
    const CombatRecord& GetCombatRecord() const { return record_; }

    // --- Attack resolution ---

    /// Resolves an attack that reached the owner. True when it hit and its damage was applied;
    /// false for a miss, an invulnerable owner or an owner that cannot act (initializing, dying,
    /// dead or respawning). The attack is changed in place.
    bool ReceiveAttack(AttackInfo& attack, SkillManager* skills);
    /// The hit multiplier of a PTH and a uniform draw in 0..1; 0 is a miss.
    float RollHit(float pth, float u) { return record_.RollHit(pth, u); }
    bool RollMeleeBlock(float blockChance, float blockChanceModifiers, float pth, RandomUniform& random) {
        return record_.RollMeleeBlock(blockChance, blockChanceModifiers, pth, random);
    }
    bool RollProjectileBlock(float blockChance, float blockChanceModifiers, float pth, RandomUniform& random) {
        return record_.RollProjectileBlock(blockChance, blockChanceModifiers, pth, random);
    }
    /// Deals damage to the owner after the racial defence pool and the combat filters; the amount
    /// actually taken (0 when nothing remains). An amount of 0 or less is returned as it is.
    float ApplyDamage(const DamageKey& key, int32_t kind, float amount);
    /// Sends the owner's retaliation back to the attacker of the received attack.
    void Retaliate(const AttackInfo& received, SkillManager* skills);
    /// Sends a copy of an attack, already cut to the reflected share, to the character of the id.
    void ReflectDamage(AttackInfo& reflected, uint32_t attackerId);
    /// Hands life or mana to the character of the id, when it exists.
    void RestoreToObject(const CombatRestore& restore, uint32_t characterId);
    void AddLifeLeechPercent(float percent) { lifeLeechPercent_ += percent; }
    /// The instant damage after the defences of the last attack that hit the owner; 0 while an
    /// attack is resolved until its damage is known, and for an attack that did not hit.
    float GetLastAbsoluteTotal() const { return lastAbsoluteTotal_; }
    float GetLifeLeechPercent() const { return lifeLeechPercent_; }

    /// Appends unless present; the filter stays the registering skill's.
    void AddCombatFilter(CombatFilter* filter) { filters_.Add(filter); }
    void RemoveCombatFilter(CombatFilter* filter) { filters_.Remove(filter); }

    /// Counts the in-combat time and the block cooldown down, then advances the damage over time.
    void Update(int32_t elapsedMs);
    /// The owner's death: every damage over time goes shortly, and the owner leaves combat now.
    void ResetCombatState();

    bool IsInCombat() const { return inCombat_; }
    int32_t GetRemainingCombatTime() const { return remainingCombatMs_; }
    int32_t GetBlockCooldown() const { return blockCooldownMs_; }
    void SetLastAttacker(uint32_t attackerId) { lastAttacker_ = attackerId; }
    uint32_t GetLastAttacker() const { return lastAttacker_; }
    DurationDamageManager& GetDurationDamageManager() { return durations_; }
    const DurationDamageManager& GetDurationDamageManager() const { return durations_; }

    // --- Equipment, forwarded to the equip manager ---

    EquipManager& GetEquipManager() { return equipment_; }
    const EquipManager& GetEquipManager() const { return equipment_; }
    const std::vector<EquipSlotEntry>& GetEquipmentSlots() const { return equipment_.GetSlots(); }
    void AttachItem(uint32_t itemId, int32_t slotType) { equipment_.AttachItem(itemId, slotType); }
    void DetachItem(uint32_t itemId) { equipment_.DetachItem(itemId); }
    WorldCoords GetSlotCoords(int32_t slotType) const { return equipment_.GetSlotCoords(slotType); }
    int32_t GetAnimationStyle() const { return equipment_.GetAnimationStyle(); }
    uint32_t GetRightHandWeaponId() const { return equipment_.GetRightHandWeapon(); }
    uint32_t GetLeftHandWeaponId() const { return equipment_.GetLeftHandWeapon(); }
    void PreloadEquipment(bool withTextures) const { equipment_.PreloadResources(withTextures); }

private:
    /// The outcome of the hit roll: the damage multiplier (0 for a miss) and the probability to
    /// hit it was drawn against (0 when no roll was made).
    struct HitRoll {
        float multiplier = 1.0f;
        float pth = 0.0f;
    };

    /// Sums the owner's racial defence against the attacker and answers the attacker's races
    /// (none when it is gone).
    std::vector<std::string> MeetAttacker(const AttackInfo& attack, SkillManager* skills);
    /// Dodge, fumble and the hit roll for a probability attack, deflection for a projectile.
    HitRoll RollForHit(const AttackInfo& attack, RandomUniform& defenderRandom);
    void CountMiss(uint32_t attackerId);
    /// The hit multiplier, the owner's defences, the shield and the racial percent defence.
    void ResolveDefences(AttackInfo& attack, const HitRoll& roll, RandomUniform& defenderRandom);
    /// Applies the damage left after the defences and the racial bonus damage; the amount dealt.
    float DealDamage(AttackInfo& attack);
    void CountHitStatistics(const AttackInfo& attack, float hitMultiplier);
    /// Hit sounds, the floating number, and the attack's attributes discarded.
    void PlayHitFeedback(AttackInfo& attack, float hitMultiplier, float dealt);
    /// Retaliation, the owner's and its skills' reaction, and the reflected share.
    void AnswerAttack(AttackInfo& attack, AttackInfo& local, float reflectPercent, SkillManager* skills);
    void ReturnLifeLeech(uint32_t attackerId, float lifeBefore);
    /// The shield block step of a hit; draws from the defender's source only when a roll is made.
    void TryShieldBlock(AttackInfo& attack, float pth, RandomUniform& defenderRandom);
    void RaiseFloatingNumber(float dealt, float hitMultiplier) const;
    /// A player owner counts what its retaliation or reflection did to the receiver.
    void CountReturnedDamage(Character& receiver, int32_t category);

    Character* owner_ = nullptr;
    CombatRecord record_;
    DurationDamageManager durations_;
    EquipManager equipment_;
    CombatFilterList filters_;
    RacialDefense racial_;
    bool inCombat_ = false;
    int32_t remainingCombatMs_ = 0;
    uint32_t lastAttacker_ = 0;
    float lifeLeechPercent_ = 0.0f;
    float lastAbsoluteTotal_ = 0.0f;
    int32_t blockCooldownMs_ = 0;
};

} // namespace GAME
