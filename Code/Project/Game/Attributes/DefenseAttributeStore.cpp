/*
 * Fills an ordered list of defence attributes from records, then walks that list for texts,
 * comparisons, combat and cost. The equipment, skill and character loads differ in which kinds
 * they try, whether empty kinds stay and how far values are jittered, but share LoadKind for the
 * work on one kind. A load that is to randomise needs SetRandom called first, because LoadKind
 * passes the stored pointer on as it is. The order of loading is also the order of text lines and
 * of application in combat.
 */
#include "Game/Attributes/DefenseAttributeStore.h"

#include "Engine/Records/LoadTable.h"
#include "Game/Attributes/AttributeCost.h"
#include "Game/Attributes/DefenseKinds.h"
#include "Game/Combat/CombatAttributeAccumulator.h"

namespace GAME {

namespace {

// The item's own record, and the protection its affixes add, are randomised by this percentage.
constexpr float kItemJitterPercent = 20.0f;

} // namespace

void DefenseAttributeStore::Add(std::unique_ptr<DefenseAttribute> attribute) {
    if (attribute != nullptr) {
        attributes_.push_back(std::move(attribute));
    }
}

void DefenseAttributeStore::AddDescription(DescriptionLines& baseLines, DescriptionLines& bonusLines,
                                           uint32_t level) const {
    for (const auto& attribute : attributes_) {
        attribute->AddDescription(level, baseLines, bonusLines);
    }
}

void DefenseAttributeStore::AddComparison(DescriptionLines& baseLines, DescriptionLines& bonusLines, uint32_t level,
                                          uint32_t otherLevel) const {
    for (const auto& attribute : attributes_) {
        attribute->AddComparison(level, otherLevel, baseLines, bonusLines);
    }
}

void DefenseAttributeStore::Apply(CombatAttributeAccumulator& accumulator, uint32_t level) const {
    RandomUniform& random = accumulator.GetRandom();
    for (const auto& attribute : attributes_) {
        attribute->Apply(accumulator, level, random, false);
    }
}

void DefenseAttributeStore::ScaleValues(float percent) {
    for (const auto& attribute : attributes_) {
        attribute->ScaleValues(percent);
    }
}

void DefenseAttributeStore::AddCost(CostInfo_DefenseAttributes& cost) const {
    for (const auto& attribute : attributes_) {
        attribute->AddCost(cost);
    }
}

void DefenseAttributeStore::LoadKind(const DefenseKindRow& kind, const LoadTable& record, bool keepEmpty,
                                     float jitterPercent) {
    auto attribute = std::make_unique<DefenseAttribute_Typical>(kind);
    if (!attribute->Load(record, keepEmpty)) {
        return;
    }
    // Jitter runs after the drop test, so a kind that the record does not grant takes no draw and
    // does not shift the values of later kinds.
    attribute->JitterValues(random_, jitterPercent);
    Add(std::move(attribute));
}

void DefenseAttributeStore_Equipment::Load(const LoadTable& record, const LoadTable* prefixRecord,
                                           const LoadTable* suffixRecord, bool isArmor, int32_t region) {
    Clear();
    if (isArmor) {
        // Comes before the kinds, so protection heads the list and its affix jitter is drawn
        // first.
        AddArmourProtection(*this, record, prefixRecord, suffixRecord, region, kItemJitterPercent);
    }
    const float prefixJitter = prefixRecord != nullptr ? prefixRecord->GetFloat("lootRandomizerJitter", 0.0f) : 0.0f;
    const float suffixJitter = suffixRecord != nullptr ? suffixRecord->GetFloat("lootRandomizerJitter", 0.0f) : 0.0f;
    // Each source stays a separate attribute: fire resistance on both the item and the suffix
    // gives two entries, the item's first. Going kind by kind rather than record by record fixes
    // the sequence of draws; another nesting would give other values for the same seed.
    for (const DefenseKindRow* kind : DefenseStoreOrders().equipment) {
        LoadKind(*kind, record, false, kItemJitterPercent);
        if (prefixRecord != nullptr) {
            LoadKind(*kind, *prefixRecord, false, prefixJitter);
        }
        if (suffixRecord != nullptr) {
            LoadKind(*kind, *suffixRecord, false, suffixJitter);
        }
    }
}

void DefenseAttributeStore_Skill::Load(const LoadTable& record) {
    Clear();
    auto protection = std::make_unique<DefenseAttribute_SkillProtectionAbsorption>();
    // The result can be ignored, since this Load is inherited and returns true even without
    // protection; the list therefore begins with this entry.
    protection->Load(record, false);
    Add(std::move(protection));
    for (const DefenseKindRow* kind : DefenseStoreOrders().skill) {
        LoadKind(*kind, record, false, 0.0f);
    }
}

void DefenseAttributeStore_Character::Load(const LoadTable& record) {
    Clear();
    for (const DefenseKindRow* kind : DefenseStoreOrders().character) {
        LoadKind(*kind, record, true, 0.0f);
    }
}

} // namespace GAME
