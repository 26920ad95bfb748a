// The base of everything a character wears or wields: the armour kinds (Armor.h) and the weapon
// kinds (Weapon.h). On top of the item base it holds the item's five attribute stores, its racial
// bonuses, its skill augment, its item set, the relic set into it and the designer equations of
// its cost and requirements, and it rebuilds all of that from the replica record: the item's own
// record, the optional prefix and suffix records and the seed decide attributes, name,
// classification, requirements and cost. Where each class is worn, its merchant tab, its
// requirement reductions and its equation names are one row of the equipment class table.
//
// Owned by the ObjectManager like every item; the relic set into it is an ObjectManager object
// held by id. Main thread only, but for record loading on the level-loading thread.
#pragma once

#include "Game/Attributes/CharAttributeStore.h"
#include "Game/Attributes/DamageAttributeStore.h"
#include "Game/Attributes/DefenseAttributeStore.h"
#include "Game/Attributes/SkillAttribute.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemCost.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class ItemRelic;
class ItemSkillAugment;
class RacialBonus;
class RandomUniform;

/// What sets one equipment class apart: placement, trade, requirement reductions and equation
/// names. Attribute number 0 reads the character's attribute 0, as the kind reduction of classes
/// without one does.
struct EquipmentKindRow {
    std::string_view className;
    int32_t bodyLocation = 0;
    int32_t rightHandKind = 0;
    int32_t leftHandKind = 0;
    MarketCategory marketCategory = MarketCategory::Other;
    int32_t weaponKind = 0; ///< 0 for classes that are no weapon
    std::string_view costEquationKey;
    std::string_view requirementWord;           ///< "sword" gives "swordStrengthEquation" and the rest; empty: none
    std::array<int32_t, 3> categoryReduction{}; ///< strength, dexterity, intelligence; 0: none
    std::array<int32_t, 3> kindReduction{};
    bool isArmor = false;
    int32_t armorBodyPart = 0; ///< 2 head, 3 upper body, 4 forearm, 5 lower body
};

/// The row of an equipment class name, or null.
const EquipmentKindRow* FindEquipmentKind(std::string_view className);

class ItemEquipment : public Item {
    GAME_DECLARE_CLASS(ItemEquipment)

public:
    static constexpr const char* kDefaultItemCostRecord = "Records/Game/ItemCost.dbr";
    /// The random variation of the skill store on every rebuild.
    static constexpr float kSkillJitterPercent = 20.0f;

    ItemEquipment();
    ~ItemEquipment() override;

    /// Hook run at the end of every rebuild; shields apply their block modifiers here.
    virtual void ApplyAffixExtras(const LoadTable* prefixRecord, const LoadTable* suffixRecord) {}
    /// The store lines in the kind's order; nothing here.
    virtual void AppendAttributeLines(std::vector<DescriptionLine>& lines) const {}

    /// Replaces the relic: an empty name removes it. The holder's skills follow.
    void SetRelic(const std::string& relicName, const std::string& relicBonus, uint32_t var1);
    bool HasRelic() const { return GetRelic() != nullptr; }
    /// The relic set into the item, or null.
    ItemRelic* GetRelic() const;
    uint32_t GetRelicId() const { return relicId_; }

    // --- Item ---

    void Load(const LoadTable& record) override;
    /// The rebuild. It starts every accumulating part (racial bonuses, market adjustment, affix
    /// increments) from the loaded values, so applying a record twice gives the same item.
    void OnReplicaInfoSet() override;
    /// Loads the five bonus stores from the item's record and its affixes' records (either may be
    /// null), drawing random ranges from `random`, which the stores hold until they are set again.
    /// Setting the replica record runs this with a generator seeded from the item's seed and takes
    /// it back from the stores when the rebuild ends.
    void LoadBonuses(const LoadTable& record, const LoadTable* prefix, const LoadTable* suffix, RandomUniform& random);
    /// The female picture for a female owner when the record names one.
    GraphicsTexture* GetBitmap() override;
    GraphicsTexture* GetRelicBitmap() override;
    void AppendDescription(Character* character, std::vector<DescriptionLine>& lines) override;
    void AppendRequirementLines(Character* character, std::vector<DescriptionLine>& lines) const override;
    void AddCharAttributes(CharacterStats& stats, uint32_t level) const override;
    void AddSkillAttributes(SkillAttributeAccumulator& accumulator, uint32_t level) const override;
    void AddDamageAttributes(CombatAttributeAccumulator& accumulator, uint32_t level) const override;
    void AddDamageModifiers(CombatAttributeAccumulator& accumulator, uint32_t level) const override;
    void AddRetaliationAttributes(CombatAttributeAccumulator& accumulator, uint32_t level) const override;
    void AddDefenseAttributes(CombatAttributeAccumulator& accumulator, uint32_t level) const override;
    void AddRacialDamageBonus(const std::vector<std::string>& races, RacialBonusSum& sum) const override;
    void AddRacialDefenseBonus(const std::vector<std::string>& races, RacialBonusSum& sum) const override;
    /// Each the larger of the item's and its relic's.
    uint32_t GetLevelRequirement() const override;
    uint32_t GetStrengthRequirement() const override;
    uint32_t GetDexterityRequirement() const override;
    uint32_t GetIntelligenceRequirement() const override;
    bool MeetsReducedRequirements(Character* character) const override;
    int32_t GetBodyLocation() const override { return kind_->bodyLocation; }
    int32_t GetRightHandKind() const override { return kind_->rightHandKind; }
    int32_t GetLeftHandKind() const override { return kind_->leftHandKind; }
    MarketCategory GetMarketCategory() const override { return kind_->marketCategory; }
    void AttachTo(Actor& actor, const char* pointName) override;
    void DetachFrom(Actor& actor) override;
    void RefreshRelicInfo() override;
    /// The equation's cost plus the relic's.
    uint32_t GetCost() const override;
    /// "itemLevel", "itemAttrScale", "itemBaseCost", "itemPrefixCost", "itemSuffixCost" and the
    /// cost records' names.
    bool GetItemVariable(const std::string& name, float& value) const override;
    void DumpInfo() const override;
    /// The relic's classification while one is set.
    int32_t GetClassification() const override;
    float GetTotalAttributeCount() const override;

    // --- Rebuild results ---

    const EquipmentKindRow& GetKind() const { return *kind_; }
    const ItemCostInfo& GetCostInfo() const { return costInfo_; }
    int32_t GetEquationCost() const { return cost_; }
    uint32_t GetPrefixCost() const { return prefixCost_; }
    uint32_t GetSuffixCost() const { return suffixCost_; }
    float GetMarketAdjustmentPercent() const { return marketAdjustmentPercent_; }
    float GetAttributeScalePercent() const { return attributeScalePercent_; }
    const std::string& GetPrefixNameTag() const { return prefixNameTag_; }
    const std::string& GetSuffixNameTag() const { return suffixNameTag_; }
    const std::string& GetItemNameTag() const { return itemNameTag_; }
    const std::string& GetItemQualityTag() const { return itemQualityTag_; }
    const std::string& GetItemStyleTag() const { return itemStyleTag_; }
    const std::string& GetItemSetName() const { return itemSetName_; }
    const std::string& GetBitmapName() const { return bitmapName_; }
    const std::string& GetFemaleBitmapName() const { return femaleBitmapName_; }
    const std::vector<std::unique_ptr<RacialBonus>>& GetRacialBonuses() const { return racialBonuses_; }
    ItemSkillAugment* GetSkillAugment() const { return skillAugment_.get(); }
    bool HasCostEquation() const { return costEquation_ != nullptr; }

    const CharAttributeStore_Equipment& GetCharStore() const { return charStore_; }
    const SkillAttributeStore_Equipment& GetSkillStore() const { return skillStore_; }
    const DamageAttributeStore_Equipment& GetDamageStore() const { return damageStore_; }
    const RetaliationAttributeStore_Equipment& GetRetaliationStore() const { return retaliationStore_; }
    const DefenseAttributeStore_Equipment& GetDefenseStore() const { return defenseStore_; }

protected:
    /// Each class hands its row to the base before its record is read.
    explicit ItemEquipment(const EquipmentKindRow& kind);

    /// The reduction percentage of strength (0), dexterity (1) or intelligence (2): the kind
    /// attribute, the category attribute when the class has one, and attribute 44 when above 0.
    float GetReductionPercent(Character* character, int32_t which) const;
    /// Strength, dexterity and intelligence of the character; zeros without one.
    static std::array<float, 3> CharacterAbilities(Character* character);
    /// Appends the store lists that Armor and Weapon order.
    struct StoreLines {
        DescriptionLines damage[3];
        DescriptionLines retaliation[3];
        DescriptionLines defense[2];
        DescriptionLines character[2];
        DescriptionLines skill;
    };
    void DescribeStores(StoreLines& out) const;
    /// Adds the lines with the text style.
    static void AppendStyled(const DescriptionLines& from, int32_t style, std::vector<DescriptionLine>& to);
    static void AppendBlankLine(std::vector<DescriptionLine>& lines);
    /// Removes a last line of text style 0.
    static void DropTrailingBlank(std::vector<DescriptionLine>& lines);
    /// The armour and weapon name formats with their five tags.
    std::wstring FormatName(const char* magicalFormat, const char* commonFormat) const;

    const EquipmentKindRow* kind_;
    ItemCostInfo costInfo_;
    std::vector<std::unique_ptr<RacialBonus>> racialBonuses_;
    std::string itemNameTag_;
    std::string itemQualityTag_;
    std::string itemStyleTag_;
    float attributeScalePercent_ = 0.0f;
    CharAttributeStore_Equipment charStore_;
    SkillAttributeStore_Equipment skillStore_;
    DamageAttributeStore_Equipment damageStore_;
    RetaliationAttributeStore_Equipment retaliationStore_;
    DefenseAttributeStore_Equipment defenseStore_;
    std::unique_ptr<DesignerEquation_Algebra> strengthEquation_;
    std::unique_ptr<DesignerEquation_Algebra> dexterityEquation_;
    std::unique_ptr<DesignerEquation_Algebra> intelligenceEquation_;
    std::unique_ptr<DesignerEquation_Algebra> levelEquation_;
    std::unique_ptr<DesignerEquation_Algebra> costEquation_;
    std::string bitmapName_;
    std::string femaleBitmapName_;
    GraphicsTexture* bitmap_ = nullptr; ///< referenced through the graphics engine, released on destruction
    GraphicsTexture* femaleBitmap_ = nullptr;
    std::string itemSetName_;
    std::unique_ptr<ItemSkillAugment> skillAugment_;
    uint32_t relicId_ = 0;
    bool hidePrefixName_ = false;
    bool hideSuffixName_ = false;
    int32_t cost_ = 0;
    uint32_t prefixCost_ = 0;
    uint32_t suffixCost_ = 0;
    float marketAdjustmentPercent_ = 0.0f;
    /// The requirements the record gave, which every rebuild starts from.
    std::array<uint32_t, 4> loadedRequirements_{};
    int32_t loadedClassification_ = 0;
};

} // namespace GAME
