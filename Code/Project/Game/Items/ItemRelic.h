// A relic, or in its animal-part form a charm, is found in shards. Shards of one relic record
// combine until the relic reaches its completion level, when it draws a completion bonus from
// its bonus table with the item's seed, so every machine draws the same one. A relic, complete
// or not, can be set into equipment of an accepted kind, where it adds its attributes, race
// bonuses and skill bonuses to the item; further shards of the same relic then join the set
// relic. Combining runs through the character's use-relic operation on every machine.
//
// Owned by the ObjectManager, standing alone or held by the equipment it is set into; its sound
// packs are ObjectManager objects held by id. Main thread only, but for record loading.
#pragma once

#include "Game/Attributes/AttributePak.h"
#include "Game/Items/Item.h"

#include <array>
#include <memory>
#include <string>

namespace GAME {

class ItemSkillAugment;
class RacialBonus;

class ItemRelic : public Item {
    GAME_DECLARE_CLASS(ItemRelic)

public:
    /// The equipment kinds a relic may go into, in the order of their record flags.
    static constexpr int32_t kKindCount = 14;
    static constexpr std::array<const char*, kKindCount> kKindFlags = {
        "amulet", "bracelet", "ring",  "armband", "helmet", "greaves", "bodyArmor",
        "shield", "bow",      "spear", "staff",   "axe",    "mace",    "sword"};

    struct TextTags {
        const char* shard;
        const char* complete;
        const char* ratio;
        const char* bonus;
        const char* directions;
        const char* error;
    };

    ItemRelic();
    ~ItemRelic() override;

    // --- Relic ---

    virtual GraphicsTexture* GetOverlayBitmap();
    /// The shard or completion line, the attributes at the shard count and the completion bonus;
    /// the lines an item shows for the relic set into it.
    virtual void AppendShortDescription(std::vector<DescriptionLine>& lines) const;
    /// Shard count and "var1" become n.
    virtual void SetShardCount(int32_t n);
    virtual int32_t GetShardCount() const { return shardCount_; }
    /// The shard count has reached the completed relic level.
    virtual bool IsComplete() const { return shardCount_ >= completedRelicLevel_; }
    /// Gives this relic's shards to a relic or an equipment item; false when refused.
    virtual bool CombineInto(Item* target, bool playSound);
    virtual bool CanCombine(Item* target, bool& intoEmptyItem) const;
    /// Adds shards up to the completion level, drawing the bonus on completion; the leftover.
    virtual int32_t AddShards(int32_t n, bool playSound);
    /// The same record and not complete.
    virtual bool CanCombineWithRelic(const ItemRelic& relic) const;
    /// The kind flag of the item's class.
    virtual bool CanGoIntoItem(const Item& item) const;

    virtual const TextTags& GetTextTags() const;

    // --- Item ---

    void Load(const LoadTable& record) override;
    ItemCursorKind CreateCursorHandler() const override { return ItemCursorKind::RelicCombine; }
    /// Takes the shard count from "var1" and rebuilds the completion bonus from "relicBonus".
    void OnReplicaInfoSet() override;
    /// The shard picture until complete, then the relic picture.
    GraphicsTexture* GetBitmap() override;
    void AppendIconText(std::wstring& text) const override;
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
    bool MeetsReducedRequirements(Character* character) const override;
    /// The cost list at the shard count; a relic without shards costs nothing.
    uint32_t GetCost() const override;

    int32_t GetCompletedRelicLevel() const { return completedRelicLevel_; }
    const std::string& GetBonusTableName() const { return bonusTableName_; }
    const AttributePak& GetRelicAttributes() const { return relicAttributes_; }
    /// Null until the relic has a completion bonus.
    const AttributePak* GetCompletionAttributes() const { return completionAttributes_.get(); }
    ItemSkillAugment& GetSkillAugment() const { return *skillAugment_; }
    bool AcceptsKind(int32_t index) const { return acceptedKinds_[index]; }
    /// The accepted-kind index of an item's class, or -1.
    static int32_t KindIndexOf(const Item& item);

private:
    /// Own-record skills once complete, then the completion bonus record's attributes, skills and
    /// race bonus, then the skill objects.
    void RebuildCompletion();
    void PlaySound(uint32_t soundId) const;
    void AppendShardLines(std::vector<DescriptionLine>& lines, bool withBlankLines) const;

    int32_t shardCount_ = 1;
    int32_t completedRelicLevel_ = 0;
    GraphicsTexture* shardBitmap_ = nullptr; ///< referenced through the graphics engine, released on destruction
    GraphicsTexture* relicBitmap_ = nullptr;
    GraphicsTexture* overlayBitmap_ = nullptr;
    std::string shardBitmapName_;
    std::string relicBitmapName_;
    std::string overlayBitmapName_;
    AttributePak relicAttributes_;
    std::unique_ptr<AttributePak> completionAttributes_;
    std::string bonusTableName_;
    std::unique_ptr<ItemSkillAugment> skillAugment_;
    std::unique_ptr<RacialBonus> raceBonus_;
    std::unique_ptr<RacialBonus> completionRaceBonus_;
    uint32_t relicToRelicSoundId_ = 0;
    uint32_t relicToItemSoundId_ = 0;
    uint32_t relicCompleteSoundId_ = 0;
    std::array<bool, kKindCount> acceptedKinds_{};
};

class ItemCharm : public ItemRelic {
    GAME_DECLARE_CLASS(ItemCharm)

public:
    const TextTags& GetTextTags() const override;
};

} // namespace GAME
