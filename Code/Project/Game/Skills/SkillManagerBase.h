// The only face through which a skill reaches its owner: the character, its mana and life, its
// weapons and speeds, its skill services, its attribute totals and the owner-side stacks of weapon
// enchantments and character effect packs. SkillManager is its one implementation; a skill keeps a
// pointer to it that the manager sets at creation and clears when it goes first. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

class Character;
class CombatAttributeAccumulator;
class Entity;
class RandomUniform;
class Skill;
class SkillServicesBase;

class SkillManagerBase {
public:
    virtual ~SkillManagerBase() = default;

    /// The owner's skill services, null on machines that do not drive the owner.
    virtual SkillServicesBase* GetSkillServices() const = 0;
    virtual Character* GetCharacter() const = 0;
    /// A monster's skills are enabled as soon as they get a level.
    virtual bool IsMonsterOwner() const = 0;
    /// The combat manager's weapon animation style, 0 without one; 2 is dual wielding.
    virtual int32_t GetAnimationStyle() const = 0;
    virtual bool IsRangedWeaponEquipped() const = 0;
    /// 3 (Long) while a ranged weapon is held, else 0 (Melee).
    virtual int32_t GetWeaponDistanceProfile() const = 0;
    /// Kind numbers of the main-hand and off-hand weapons, 1 for an empty hand.
    virtual void GetWeaponKinds(int32_t& mainKind, int32_t& offhandKind) const = 0;
    virtual void ConsumeMana(float amount) = 0;
    /// Nothing while either of the owner's invulnerability flags is set.
    virtual void ConsumeLife(const std::string& statisticsKey, float amount) = 0;
    virtual float GetMana() const = 0;
    virtual uint32_t GetMainWeaponId() const = 0;
    virtual uint32_t GetOffhandWeaponId() const = 0;
    /// The owner's total of one skill-attribute kind, its percent part applied, and 0.
    virtual std::pair<float, float> GetSkillAttributeTotal(int32_t kind) const = 0;
    /// The owner's items, then every skill's contribution, then the weapon's or the unarmed damage.
    virtual void AddDamageAttributes(uint32_t weaponId, CombatAttributeAccumulator& attack) = 0;
    virtual void AddDamageModifiers(CombatAttributeAccumulator& attack) = 0;
    virtual float ComputeAttackValue(float value) = 0;
    virtual void RefreshStats() = 0;
    /// A one-shot request that the owner's duration-damage tick takes.
    virtual void RequestStatRefresh() = 0;
    /// Something a skill adds to the owner's statistics changed: the owner rebuilds them.
    virtual void MarkStatsDirty() = 0;
    virtual void ReduceAllCooldowns(int32_t ms) = 0;
    virtual float GetAttackSpeed() const = 0;
    virtual float GetSpellCastSpeed() const = 0;
    /// Joins the learned list once and attaches the skill to the owner.
    virtual void AddActiveSkill(Skill& skill) = 0;
    /// Leaves the learned list and detaches the skill from the owner.
    virtual void RemoveActiveSkill(Skill& skill) = 0;
    /// The skill is being deleted: no list of the manager may hold it any longer.
    virtual void ForgetSkill(Skill& skill) = 0;
    /// The weighted choice among the weapon-pool attacks; the basic attack takes the rest.
    virtual uint32_t PickWeaponPoolAttack(RandomUniform& random) = 0;
    virtual uint32_t GetBasicAttackId() const = 0;
    /// The template's resources are requested at the next update.
    virtual void QueueTemplateLoad(Entity* entity) = 0;
    virtual void CancelTemplateLoad(Entity* entity) = 0;
    virtual void PushWeaponEnchantment(uint32_t skillId, const std::string& name) = 0;
    virtual void PopWeaponEnchantment(uint32_t skillId) = 0;
    virtual void PushCharFxPaks(uint32_t skillId, const std::vector<std::string>& names) = 0;
    virtual void PopCharFxPaks(uint32_t skillId) = 0;
};

} // namespace GAME
