// The skills of one character. Every character holds exactly one as a member. The manager creates
// the character's skills from records by name, keeps them in a few lists, runs their per-frame
// update, fans the character's attribute passes out to them, fires the on-death skills, carries
// the buffs other characters' skills put on the owner, grants the skills of equipped items as
// private copies, and saves and replicates the skill levels.
//
// Skills, carried buffs and item copies are game objects owned by the ObjectManager and held here
// by id; the manager destroys them when it goes. It owns its skill services and the character
// effect packs it shows. A skill is named by its skill index: its position in the skill list, or
// 4096 plus its position among the item copies; nothing leaves those lists while the manager
// lives, so an index stays valid for the owner's lifetime. Main thread only.
#pragma once

#include "Game/Skills/BuffCreationRecord.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillState.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace GAME {

class AttackInfo;
class CharFxPak;
class CharacterStats;
class CombatManager;
class IOStream;
class LoadTable;
class SkillActivated;
class SkillAttributeAccumulator;
class WorldCoords;
class WorldVec3;
struct Md5Digest;
struct RacialBonusSum;
struct SkillAimData;

class SkillManager : public SkillManagerBase {
public:
    static constexpr int32_t kItemSkillIndexBase = 4096;
    static constexpr const char* kDefaultWeaponAttackRecord = "Records/Skills/Default/DefaultWeaponAttack.dbr";
    static constexpr const char* kBasicAttackRecord = "Records/Skills/Default/DefaultWPBasicAttack.dbr";

    SkillManager();
    /// Clears every skill's manager pointer and destroys the skills, item copies and carried buffs.
    ~SkillManager() override;
    SkillManager(const SkillManager&) = delete;
    SkillManager& operator=(const SkillManager&) = delete;

    /// Called from the character's constructor.
    void Bind(CombatManager* combatManager, Character* character);
    /// Once, where the character gets its local driver.
    void CreateSkillServices();

    // ---- Creating skills -----------------------------------------------------------------------

    /// The basic attack, then the default weapon attack; answers the latter's id or 0.
    uint32_t CreateDefaultSkills();
    /// Runs LoadSkillsFromRecord on the named record, when the name is not empty.
    void LoadSkillTree(const std::string& recordName, int32_t count);
    /// "skillName1" to "skillName<count>" with their "skillLevel<i>" at the game's difficulty;
    /// nothing unless 1 <= count <= 31.
    void LoadSkillsFromRecord(const LoadTable& record, int32_t count);
    /// Creates or links one skill of a list read in order; `masteryId` and `parentId` carry the
    /// list's context from one entry to the next.
    void CreateSkill(const std::string& recordName, int32_t level, uint32_t& masteryId, uint32_t& parentId);
    /// The owner record's "masteryIncrementLevel", "reclamationPointTiers", "reclamationPointCosts".
    void LoadConstants(const LoadTable& record);

    // ---- Lookup --------------------------------------------------------------------------------

    /// The first skill of that record name (same path), else the carried buff of that name, else 0.
    uint32_t GetSkillIdByName(const std::string& recordName) const;
    uint32_t GetItemSkillIdByName(const std::string& recordName) const;
    int32_t GetSkillIndex(uint32_t skillId) const;
    uint32_t GetSkillIdByIndex(int32_t index) const;
    /// The skill of an index, or null.
    Skill* GetSkillByIndex(int32_t index) const;
    bool HasSkill(uint32_t skillId, bool itemCopiesCountAsOwned) const;
    const std::vector<uint32_t>& GetSkillIds() const { return skillIds_; }
    const std::vector<uint32_t>& GetBuffIds() const { return buffIds_; }
    uint32_t GetDefaultWeaponAttackId() const { return defaultWeaponAttackId_; }
    bool HasBuff(const std::string& recordName) const;
    /// The learned skills in order of learning.
    std::vector<uint32_t> GetLearnedSkillIds() const;

    // ---- Per frame and on owner events ---------------------------------------------------------

    /// Loads the queued spawn templates. In a frame of 1 ms or more it then rebuilds the skill
    /// attributes, only when something they are made of changed since the last rebuild or some
    /// of them applied by chance (those roll anew at every update), reads the equipped weapons'
    /// kinds, and updates the learned skills, the carried buffs and the item copies.
    void Update(int32_t elapsedMs);
    /// Asks the processor for what Update reads: the manager (step 0), then its list of learned
    /// skills (step 1, once the manager has arrived), then the skills themselves (step 2, once
    /// the list has arrived). Changes nothing.
    void PrefetchForUpdate(int step) const;
    /// How many times the skill attributes were rebuilt.
    uint64_t GetSkillAttributesRebuildCount() const { return skillAttributesRebuildCount_; }
    void ContributeCharAttributes(CharacterStats& stats);
    void ContributeSkillAttributes(SkillAttributeAccumulator& accumulator);
    void ContributeRetaliationAttributes(CombatAttributeAccumulator& target);
    void ContributeDefenseAttributes(CombatAttributeAccumulator& accumulator);
    void ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonusSum& values);
    void ContributeRacialBonusDefense(const std::vector<std::string>& races, RacialBonusSum& values);
    void OnOwnerAttacked(AttackInfo& attack);
    /// Forgets buff requests (where driven), deactivates, tears the buffs down, fires on-death skills.
    void OnOwnerDeath();
    void TriggerAllCooldowns(int32_t ms);
    void Dispel();
    void Cleanse();
    bool TakeStatRefreshRequest();
    int32_t SumMasterySkillLevels() const;
    int32_t SumOtherSkillLevels() const;
    /// Of SumOtherSkillLevels, the levels the owner's own records gave its skills when they were
    /// made (a hero's innate skills), which no point was spent on.
    int32_t SumGrantedOtherSkillLevels() const;
    void RequestResourceLoad(bool flag);
    void DestroySkillProps();

    // ---- Using skills and the replicated skill commands -----------------------------------------

    bool StartSkill(int32_t skillIndex, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
                    const SkillAimData& aim);
    /// An event of the animation that uses the skill, with the use's target and the point aimed at.
    /// True only for the "End" of an activated skill that ends its use.
    bool OnAnimationEvent(int32_t skillIndex, const Md5Digest& event, uint32_t targetId,
                          const WorldVec3& targetPosition);
    void CancelSkillEffects(int32_t skillIndex);
    bool SetWarmUp(int32_t skillIndex, bool stop);
    void CreateProjectile(int32_t skillIndex, uint32_t weaponId, const WorldCoords& launchCoords, uint32_t targetId,
                          const WorldVec3& targetPosition, uint32_t projectileId, uint32_t seed, uint32_t hitCounter);
    void ExecuteAttack(int32_t skillIndex, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee, uint32_t hitCounter);
    void SpawnObjects(int32_t skillIndex, const WorldCoords& coords, uint32_t targetId,
                      const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids, uint32_t seed);
    void RestoreSkillState(int32_t skillIndex, const SkillState& state);
    void SetSkillActiveState(int32_t skillIndex, const SkillActiveState& state);
    void AddSkillLevels(uint32_t skillId, int32_t levels);

    // ---- Masteries, bonus levels, item skills, reclamation ---------------------------------------

    /// At most one mastery unlocks per call.
    void CheckMasteryUnlock(int32_t characterLevel);
    uint32_t GetMasteriesAllowed() const { return masteriesAllowed_; }
    int32_t CountMasteries() const;
    void GetLearnedMasteryKinds(std::vector<int32_t>& kinds) const;
    int32_t CountLearnedSkills() const;
    void AddBonusLevelsToSkill(const std::string& recordName, int32_t levels);
    void RemoveBonusLevelsFromSkill(const std::string& recordName, int32_t levels);
    void AddBonusLevelsToSkillOrMastery(const std::string& recordName, int32_t levels);
    void RemoveBonusLevelsFromSkillOrMastery(const std::string& recordName, int32_t levels);
    /// Every skill whose record name differs from the name; an empty name excludes nothing.
    void AddBonusLevelsToAllExcept(int32_t levels, const std::string& recordName);
    void RemoveBonusLevelsFromAllExcept(int32_t levels, const std::string& recordName);
    /// Gives the owner a private copy of an item's skill object at the level, or re-levels it.
    void AddItemSkill(uint32_t itemSkillId, int32_t level);
    /// Switches the copy off and sets it to level 0; the copy stays for a later equip.
    void RemoveItemSkill(uint32_t itemSkillId);
    /// Charges (count > 0) or refunds (count < 0) reclaimed skill points in gold; false when the
    /// owner cannot pay.
    bool ChargeReclamation(int32_t count);
    int32_t GetReclamationCost() const;
    int32_t GetReclamationPointsUsed() const { return reclamationPointsUsed_; }

    // ---- Saves and replication -----------------------------------------------------------------

    void StreamSkills(IOStream& stream);
    void WriteSkillStates(std::vector<SkillStateEntry>& entries) const;
    void ApplySkillStates(const std::vector<SkillStateEntry>& entries);
    void WriteBuffs(std::vector<BuffCreationRecord>& entries) const;
    void ApplyBuffs(const std::vector<BuffCreationRecord>& entries);

    // ---- Carried buffs -------------------------------------------------------------------------

    /// What the create-or-remove-buff command runs on every machine; level 0 only removes.
    void CreateOrRemoveBuff(const std::string& buffName, int32_t level, const std::string& modifierName1,
                            int32_t modifierLevel1, const std::string& modifierName2, int32_t modifierLevel2,
                            int32_t durationMs, uint32_t casterId);
    /// Makes one entry; null when the record is missing or not a buff.
    Skill* CreateBuff(const BuffCreationRecord& record, bool restoring);

    // ---- SkillManagerBase ------------------------------------------------------------------------

    SkillServicesBase* GetSkillServices() const override { return skillServices_.get(); }
    Character* GetCharacter() const override { return character_; }
    bool IsMonsterOwner() const override { return monsterOwner_; }
    void SetMonsterOwner(bool monsterOwner) { monsterOwner_ = monsterOwner; }
    int32_t GetAnimationStyle() const override;
    bool IsRangedWeaponEquipped() const override { return rangedWeaponEquipped_; }
    int32_t GetWeaponDistanceProfile() const override { return weaponDistanceProfile_; }
    void GetWeaponKinds(int32_t& mainKind, int32_t& offhandKind) const override;
    void ConsumeMana(float amount) override;
    void ConsumeLife(const std::string& statisticsKey, float amount) override;
    float GetMana() const override;
    uint32_t GetMainWeaponId() const override;
    uint32_t GetOffhandWeaponId() const override;
    std::pair<float, float> GetSkillAttributeTotal(int32_t kind) const override;
    void AddDamageAttributes(uint32_t weaponId, CombatAttributeAccumulator& attack) override;
    void AddDamageModifiers(CombatAttributeAccumulator& attack) override;
    float ComputeAttackValue(float value) override;
    void RefreshStats() override;
    void RequestStatRefresh() override { statRefreshRequested_ = true; }
    void MarkStatsDirty() override;
    void ReduceAllCooldowns(int32_t ms) override;
    float GetAttackSpeed() const override;
    float GetSpellCastSpeed() const override;
    void AddActiveSkill(Skill& skill) override;
    void RemoveActiveSkill(Skill& skill) override;
    void ForgetSkill(Skill& skill) override;
    uint32_t PickWeaponPoolAttack(RandomUniform& random) override;
    uint32_t GetBasicAttackId() const override { return basicAttackId_; }
    void QueueTemplateLoad(Entity* entity) override;
    void CancelTemplateLoad(Entity* entity) override;
    void PushWeaponEnchantment(uint32_t skillId, const std::string& name) override;
    void PopWeaponEnchantment(uint32_t skillId) override;
    /// The skill whose effect packs the character shows; 0 for none.
    uint32_t GetShownCharFxSkillId() const { return shownCharFxSkillId_; }
    void PushCharFxPaks(uint32_t skillId, const std::vector<std::string>& names) override;
    void PopCharFxPaks(uint32_t skillId) override;

    const std::string& GetWeaponEnchantment() const;

private:
    /// One carried buff: the buff skill and its two modifier skills, by object id (0 for none),
    /// and the buff skill itself, which the per-frame walks take without looking its id up.
    struct BuffEntry {
        uint32_t buff = 0;
        uint32_t modifier1 = 0;
        uint32_t modifier2 = 0;
        Skill* buffSkill = nullptr;
    };

    /// The activated skill of an index, or null.
    SkillActivated* GetActivatedSkill(int32_t skillIndex) const;
    /// The cost of one point at a used count, by the tiers.
    int32_t ReclamationCostAt(int32_t used) const;
    void TearDownBuff(const BuffEntry& entry);
    void RebuildBuffIds();
    bool SkillAttributesOutOfDate() const;
    void RebuildSkillAttributes();
    void RebuildShownCharFxPaks();
    /// The skills of an id list that still exist, in order.
    std::vector<Skill*> Resolve(const std::vector<uint32_t>& ids) const;
    /// Copies of the lists, for walks whose calls may add or remove skills.
    std::vector<Skill*> LearnedSkills() const { return learnedSkills_; }
    std::vector<Skill*> ResolveBuffs() const;
    std::vector<Skill*> ItemSkillObjects() const;

    // What the per-frame update reads comes first, the head of the buff map last, so that with
    // many characters it lies in few cache lines; the rest follow.
    CombatManager* combatManager_ = nullptr; ///< the owner's; may be null
    Character* character_ = nullptr;         ///< the owner
    std::unique_ptr<SkillServicesBase> skillServices_;
    std::unique_ptr<SkillAttributeAccumulator> skillAttributes_;
    // What the skill attributes were last built from: they are made of the same things as the
    // owner's statistics, whose changes the owner's bio counts.
    bool skillAttributesBuilt_ = false;
    /// Whether the last rebuild rolled a chance, as the accumulator tells; those roll anew at every
    /// update.
    bool skillAttributesRolled_ = false;
    bool walkingForUpdate_ = false;
    bool dualWieldAllowed_ = false;
    bool rangedWeaponEquipped_ = false;
    bool statRefreshRequested_ = false;
    uint32_t skillAttributesRevision_ = 0;
    uint32_t skillAttributesEpoch_ = 0;
    int32_t mainWeaponKind_ = 1;
    int32_t offhandWeaponKind_ = 1;
    int32_t weaponDistanceProfile_ = 0;
    // The lists walked every frame hold the skills themselves; a skill that goes while its
    // manager lives takes itself out of them (ForgetSkill).
    std::vector<Skill*> learnedSkills_;
    // The copy of a list that the frame's update walks, kept so that its storage is made once
    // rather than every frame; an update reached from within another (a skill updating its own
    // manager) walks a copy of its own.
    std::vector<Skill*> updateWalk_;
    std::vector<Skill*> itemSkillObjects_;             ///< the copies of itemSkills_, null for one that went
    std::vector<uint32_t> templateLoadQueue_;          ///< entity ids
    std::unordered_map<std::string, BuffEntry> buffs_; ///< keyed by the normalised record name

    std::vector<uint32_t> skills_;
    std::vector<uint32_t> poolAttacks_;
    std::vector<uint32_t> onDeathSkills_;
    std::vector<int32_t> masteryIncrementLevels_;
    uint32_t masteriesAllowed_ = 0;
    std::vector<int32_t> reclamationPointTiers_;
    std::vector<int32_t> reclamationPointCosts_;
    int32_t reclamationPointsUsed_ = 0;
    std::vector<uint32_t> buffIds_;
    std::vector<uint32_t> skillIds_;
    uint32_t defaultWeaponAttackId_ = 0;
    uint32_t basicAttackId_ = 0;
    int32_t basicAttackWeight_ = 100;
    uint64_t skillAttributesRebuildCount_ = 0;
    /// The level each skill was made with from its tree's record, by skill id: a hero's innate
    /// skills start above 0 without a point spent on them.
    std::map<uint32_t, int32_t> grantedLevels_;
    std::vector<uint32_t> itemSkills_;
    std::map<uint32_t, uint32_t> itemSkillCopies_; ///< item's skill id to the owner's copy id
    bool monsterOwner_ = false;
    int32_t itemSkillIndexBase_ = kItemSkillIndexBase;
    std::list<std::pair<uint32_t, std::string>> weaponEnchantments_;       ///< newest first
    std::list<std::pair<uint32_t, std::vector<std::string>>> charFxLists_; ///< newest first
    uint32_t shownCharFxSkillId_ = 0;
    std::vector<std::unique_ptr<CharFxPak>> shownCharFxPaks_; ///< the effect packs of shownCharFxSkillId_
};

} // namespace GAME
