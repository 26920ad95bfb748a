/*
 * Keeps the attributes read from item and skill records in three lists and plays them back as
 * combat effects, text lines and worth. Loading empties the lists, then tries each kind against
 * each record, files what loaded by the group its record chose, and jitters it. An attack pass
 * runs the always list first, then makes one group roll that decides for both global lists.
 * Descriptions walk the same lists and gather group members under a heading. Scaling, applying and
 * describing work on whatever the lists hold, so loading comes first.
 */
#include "Game/Attributes/DamageAttributeStore.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/AttributeCost.h"
#include "Game/Attributes/DamageKinds.h"
#include "Game/Combat/CombatAttributeAccumulator.h"

namespace GAME {

namespace {

// The item's own record is randomised by this percentage, its affixes by their own.
constexpr float kItemJitterPercent = 20.0f;

} // namespace

// Takes ownership. A null is dropped here and in the two methods below, which lets the loops over
// the lists dereference every member unchecked.
void DamageAttributeStore::AddGlobalOne(std::unique_ptr<DamageAttribute> attribute) {
    if (attribute != nullptr) {
        globalOneList_.push_back(std::move(attribute));
    }
}

void DamageAttributeStore::AddGlobalAll(std::unique_ptr<DamageAttribute> attribute) {
    if (attribute != nullptr) {
        globalAllList_.push_back(std::move(attribute));
    }
}

void DamageAttributeStore::AddAlways(std::unique_ptr<DamageAttribute> attribute) {
    if (attribute != nullptr) {
        alwaysList_.push_back(std::move(attribute));
    }
}

// Files by the group that Load chose, so the attribute has to be loaded already: before that its
// group is still the default, Always.
void DamageAttributeStore::Add(std::unique_ptr<DamageAttribute> attribute) {
    if (attribute == nullptr) {
        return;
    }
    switch (attribute->GetGroup()) {
    case DamageGroup::GlobalOne:
        AddGlobalOne(std::move(attribute));
        break;
    case DamageGroup::GlobalAll:
        AddGlobalAll(std::move(attribute));
        break;
    case DamageGroup::Always:
        AddAlways(std::move(attribute));
        break;
    }
}

// The lists own their attributes, so this destroys them; a pointer from PickGlobalOne must not be
// kept across it.
void DamageAttributeStore::Clear() {
    globalOneList_.clear();
    globalAllList_.clear();
    alwaysList_.clear();
}

// Affixes count at level 1 only, where a suffix chance beats a prefix chance and either beats the
// listed one. With 10 listed, 15 from the prefix and 25 from the suffix, level 1 gives 25, while
// level 2 reads its own list value.
float DamageAttributeStore::GetGroupChance(uint32_t level) const {
    const float listed = LevelValue(globalChance_, level);
    if (level != 1) {
        return listed;
    }
    if (suffixGlobalChance_ > 0.0f) {
        return suffixGlobalChance_;
    }
    if (prefixGlobalChance_ > 0.0f) {
        return prefixGlobalChance_;
    }
    return listed;
}

// The upper bound for the pick. The chances serve as weights and need not add up to 100. They are
// summed in the same order as in PickGlobalOne, whose last running sum therefore matches this
// total.
float DamageAttributeStore::GlobalOneTotal(uint32_t level) const {
    float total = 0.0f;
    for (const auto& member : globalOneList_) {
        total += member->GetChance(level);
    }
    return total;
}

// Walks the running sum of the chances until it reaches the pick. With chances 10, 30 and 60, a
// pick of 25 passes the first sum, 10, and stops at the second, 40, so the second member fires. A
// pick equal to a sum takes that member, so a pick of 0 takes the first one even when its chance
// is 0. Null means an empty list or a pick above the total.
const DamageAttribute* DamageAttributeStore::PickGlobalOne(uint32_t level, float pick) const {
    float sum = 0.0f;
    for (const auto& member : globalOneList_) {
        sum += member->GetChance(level);
        if (!(pick > sum)) {
            return member.get();
        }
    }
    return nullptr;
}

// Shared by both passes; the flag selects which virtual is called. Both passes draw from the
// accumulator's generator, so changing the order of the steps changes the results of a given
// random sequence.
void DamageAttributeStore::RunPass(CombatAttributeAccumulator& accumulator, uint32_t level, bool modifierPass) const {
    RandomUniform& random = accumulator.GetRandom();
    auto pass = [&](const DamageAttribute& attribute, bool chanceRolled) {
        if (modifierPass) {
            attribute.ApplyModifier(accumulator, level, random, chanceRolled);
        } else {
            attribute.Apply(accumulator, level, random, chanceRolled);
        }
    };
    // These members have had no roll yet, so each makes its own. They run at level 0 too, unlike
    // the groups.
    for (const auto& attribute : alwaysList_) {
        pass(*attribute, false);
    }
    if (level == 0) {
        return;
    }
    const float chance = GetGroupChance(level);
    // Unlike a member's own chance, where 0 means always, a group chance of 0 means that the
    // groups never fire.
    if (!(chance > 0.0f)) {
        return;
    }
    const float roll = random.RandomFloat(0.0f, 100.0f);
    // A roll equal to the chance succeeds, so a chance of 100 cannot fail. This single roll covers
    // both global lists: they fire together or not at all.
    if (chance < roll) {
        return;
    }
    // Passing true stops the members from rolling their own chance on top of the group's.
    for (const auto& attribute : globalAllList_) {
        pass(*attribute, true);
    }
    if (globalOneList_.empty()) {
        return;
    }
    // The member chances were spent as weights here, so the chosen one is not rolled again.
    const float pick = random.RandomFloat(0.0f, GlobalOneTotal(level));
    if (const DamageAttribute* chosen = PickGlobalOne(level, pick)) {
        pass(*chosen, true);
    }
}

void DamageAttributeStore::Apply(CombatAttributeAccumulator& accumulator, uint32_t level) const {
    RunPass(accumulator, level, false);
}

// Rolls the group chance anew, independently of Apply, so the groups may fire in one pass and not
// in the other.
void DamageAttributeStore::ApplyModifier(CombatAttributeAccumulator& accumulator, uint32_t level) const {
    RunPass(accumulator, level, true);
}

// Writes a heading and the members' lines into the modifier list, whatever text group each line
// belongs to.
void DamageAttributeStore::DescribeGroup(const AttributeList& group, const char* plainTag, const char* percentTag,
                                         float chance, DescriptionLines& modifierLines, uint32_t level,
                                         uint32_t otherLevel, bool comparison) const {
    if (group.empty()) {
        return;
    }
    // The lines are collected aside because the heading has to precede them and is written only
    // when at least one member produced a line.
    DescriptionLines base;
    DescriptionLines modifier;
    DescriptionLines bonus;
    for (const auto& member : group) {
        // The flag makes a member indent its line and leave out its own chance. It is reset at
        // once because it lives in the attribute, not in this call.
        member->SetGrouped(true);
        if (comparison) {
            member->AddComparison(base, modifier, bonus, level, otherLevel);
        } else {
            member->AddDescription(base, modifier, bonus, level);
        }
        member->SetGrouped(false);
    }
    if (base.empty() && modifier.empty() && bonus.empty()) {
        return;
    }
    LocalizationManager& texts = LocalizationManager::Instance();
    // From 100 upwards the heading names no percentage.
    modifierLines.push_back(chance >= 100.0f ? texts.Format(plainTag)
                                             : texts.Format(percentTag, static_cast<double>(chance)));
    for (DescriptionLines* lines : {&base, &modifier, &bonus}) {
        for (std::wstring& line : *lines) {
            modifierLines.push_back(std::move(line));
        }
    }
}

void DamageAttributeStore::AddDescription(DescriptionLines& baseLines, DescriptionLines& modifierLines,
                                          DescriptionLines& bonusLines, uint32_t level) const {
    for (const auto& attribute : alwaysList_) {
        attribute->AddDescription(baseLines, modifierLines, bonusLines, level);
    }
    // Level 0 has no group chance, matching RunPass, which stops before the groups at that level.
    const float chance = level == 0 ? 0.0f : GetGroupChance(level);
    DescribeGroup(globalAllList_, "GlobalChanceOfAllTag", "GlobalPercentChanceOfAllTag", chance, modifierLines, level,
                  level, false);
    DescribeGroup(globalOneList_, "GlobalChanceOfOneTag", "GlobalPercentChanceOfOneTag", chance, modifierLines, level,
                  level, false);
}

// The group heading carries the other level's chance. It appears only when a member has a line to
// show, so a difference in the group chance alone writes nothing.
void DamageAttributeStore::AddComparison(DescriptionLines& baseLines, DescriptionLines& modifierLines,
                                         DescriptionLines& bonusLines, uint32_t level, uint32_t otherLevel) const {
    for (const auto& attribute : alwaysList_) {
        attribute->AddComparison(baseLines, modifierLines, bonusLines, level, otherLevel);
    }
    const float chance = otherLevel == 0 ? 0.0f : GetGroupChance(otherLevel);
    DescribeGroup(globalAllList_, "GlobalChanceOfAllTag", "GlobalPercentChanceOfAllTag", chance, modifierLines, level,
                  otherLevel, true);
    DescribeGroup(globalOneList_, "GlobalChanceOfOneTag", "GlobalPercentChanceOfOneTag", chance, modifierLines, level,
                  otherLevel, true);
}

// Kinds are jittered inside LoadKind, so scaling after a load acts on values that are already
// randomised.
void DamageAttributeStore::ScaleValues(float percent) {
    for (const AttributeList* list : {&globalOneList_, &globalAllList_, &alwaysList_}) {
        for (const auto& attribute : *list) {
            attribute->ScaleValues(percent);
        }
    }
}

// Members weight their worth by their own chances; the store's group chance is not passed on and
// does not enter the sum.
void DamageAttributeStore::AddCost(CostInfo_DamageAttributes& cost) const {
    for (const AttributeList* list : {&globalOneList_, &globalAllList_, &alwaysList_}) {
        for (const auto& attribute : *list) {
            attribute->AddCost(cost);
        }
    }
}

// One kind from one record. When the record has no value for the kind, the new attribute is
// destroyed on return and the lists stay as they were.
void DamageAttributeStore::LoadKind(const DamageKindRow& kind, const LoadTable& record, float jitterPercent) {
    std::unique_ptr<DamageAttribute> attribute = CreateDamageAttribute(kind);
    if (!attribute->Load(record)) {
        return;
    }
    // Filed first, then jittered: the object in the store is the one that moves.
    DamageAttribute& filed = *attribute;
    // The move hands over the pointer and leaves the object where it is, so the reference taken
    // above stays valid while `attribute` itself is now null.
    Add(std::move(attribute));
    filed.JitterValues(lootRandom_, jitterPercent);
}

// The armour or weapon section comes first, then the kinds common to all equipment. The order of
// kinds fixes the order of members in each list, and with it the order of text lines, rolls and
// weighted picks.
void DamageAttributeStore::LoadEquipment(const DamageKindOrders& orders, const char* globalChanceKey,
                                         const LoadTable& record, const LoadTable* prefixRecord,
                                         const LoadTable* suffixRecord, bool isArmor) {
    Clear();
    if (globalChance_.empty()) {
        record.GetFloatArray(globalChanceKey, globalChance_);
    }
    if (prefixRecord != nullptr) {
        // A record without the key yields 0, which GetGroupChance passes over.
        prefixGlobalChance_ = prefixRecord->GetFloat(globalChanceKey, 0.0f);
    }
    if (suffixRecord != nullptr) {
        suffixGlobalChance_ = suffixRecord->GetFloat(globalChanceKey, 0.0f);
    }
    const float prefixJitter = prefixRecord != nullptr ? prefixRecord->GetFloat("lootRandomizerJitter", 0.0f) : 0.0f;
    const float suffixJitter = suffixRecord != nullptr ? suffixRecord->GetFloat("lootRandomizerJitter", 0.0f) : 0.0f;
    // Item, prefix and suffix are read for one kind before the next kind starts, so one kind can
    // file up to three separate attributes, each with its own group and jitter. They are not
    // merged here.
    auto kindStep = [&](const DamageKindRow& kind) {
        LoadKind(kind, record, kItemJitterPercent);
        if (prefixRecord != nullptr) {
            LoadKind(kind, *prefixRecord, prefixJitter);
        }
        if (suffixRecord != nullptr) {
            LoadKind(kind, *suffixRecord, suffixJitter);
        }
    };
    if (isArmor) {
        for (const DamageKindRow* kind : orders.armour) {
            kindStep(*kind);
        }
    } else {
        for (const DamageKindRow* kind : orders.weapon) {
            // A weapon's base damage comes from the item's own record alone; affixes are not asked
            // for it, and it bypasses LoadKind and its jitter.
            if (kind->Family() == DamageFamily::BasePhysical) {
                DamageAttribute_BasePhysical::Create(*this, record);
            } else {
                kindStep(*kind);
            }
        }
    }
    for (const DamageKindRow* kind : orders.equipment) {
        kindStep(*kind);
    }
}

void DamageAttributeStore::LoadSkill(const DamageKindOrders& orders, const char* globalChanceKey,
                                     const LoadTable& record) {
    Clear();
    if (globalChance_.empty()) {
        record.GetFloatArray(globalChanceKey, globalChance_);
    }
    for (const DamageKindRow* kind : orders.skill) {
        // A jitter of 0 keeps skill values exactly as recorded.
        LoadKind(*kind, record, 0.0f);
    }
}

void DamageAttributeStore_Equipment::Load(const LoadTable& record, const LoadTable* prefixRecord,
                                          const LoadTable* suffixRecord, bool isArmor) {
    LoadEquipment(DamageStoreOrders(), "offensiveGlobalChance", record, prefixRecord, suffixRecord, isArmor);
}

void DamageAttributeStore_Skill::Load(const LoadTable& record) {
    LoadSkill(DamageStoreOrders(), "offensiveGlobalChance", record);
}

// Passing true keeps the load out of the weapon branch, so no base physical attribute is created
// here.
void RetaliationAttributeStore_Equipment::Load(const LoadTable& record, const LoadTable* prefixRecord,
                                               const LoadTable* suffixRecord, bool /*isArmor*/) {
    // Retaliation has no armour or weapon section, so both item classes read the same kinds.
    LoadEquipment(RetaliationStoreOrders(), "retaliationGlobalChance", record, prefixRecord, suffixRecord, true);
}

void RetaliationAttributeStore_Skill::Load(const LoadTable& record) {
    LoadSkill(RetaliationStoreOrders(), "retaliationGlobalChance", record);
}

} // namespace GAME
