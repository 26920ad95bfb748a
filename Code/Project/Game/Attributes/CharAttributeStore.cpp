/*
 * Fills and walks the list of character attributes that a character, item or skill owns. A
 * variant's Load clears the list, then goes through a fixed sequence of kind names, builds an
 * attribute for each, reads it from the record and keeps it when it has a value or has to stay.
 * The base class then passes descriptions, statistics, scaling and cost through the kept
 * attributes in that same order. An item's Load also takes random draws on the way, so SetRandom
 * has to come before it, and a changed order would rebuild saved items with other values.
 */
#include "Game/Attributes/CharAttributeStore.h"

#include "Engine/Records/LoadTable.h"
#include "Utility/Log.h"

namespace GAME {

namespace {

// One step of an item's load. The name has to match a row of the kind table exactly, since
// CharAttributeKind asserts on an unknown one.
struct EquipmentKind {
    std::string_view name;
    // Percentage by which the item's own value list may move; 0 skips that step and its draws. At
    // 20 the factor is 0.2: a value of 12 gives 2.4, cut to 2, so the result lies from 10 to 14,
    // and a value of 3 gives 0.6, cut to 0 and made 1, so from 2 to 4. Prefix and suffix values
    // don't use this number; they move by the jitter of their own records.
    float jitter;
};

// The order of the equipment store: the order of description lines and of the draws that
// rebuild an item from its seed.
constexpr EquipmentKind kEquipmentOrder[] = {
    {"CharAttributeVal_Strength", 20},
    {"CharAttributeMod_Strength", 20},
    {"CharAttributeVal_Intelligence", 20},
    {"CharAttributeMod_Intelligence", 20},
    {"CharAttributeVal_Dexterity", 20},
    {"CharAttributeMod_Dexterity", 20},
    {"CharAttributeVal_Life", 0},
    {"CharAttributeMod_Life", 20},
    {"CharAttributeVal_LifeRegen", 0},
    {"CharAttributeMod_LifeRegen", 20},
    {"CharAttributeVal_Mana", 20},
    {"CharAttributeMod_Mana", 20},
    {"CharAttributeVal_ManaRegen", 0},
    {"CharAttributeMod_ManaRegen", 20},
    {"CharAttributeVal_ManaLimitReserve", 20},
    {"CharAttributeMod_ManaLimitReserve", 20},
    {"CharAttributeVal_ManaLimitReserveReduction", 20},
    {"CharAttributeMod_ManaLimitReserveReduction", 20},
    {"CharAttributeVal_OffensiveAbility", 20},
    {"CharAttributeVal_OffensiveAbilityModifier", 20},
    {"CharAttributeVal_DefensiveAbility", 20},
    {"CharAttributeVal_DefensiveAbilityModifier", 20},
    {"CharAttributeMod_TotalSpeed", 20},
    {"CharAttributeVal_AttackSpeed", 0},
    {"CharAttributeMod_AttackSpeed", 20},
    {"CharAttributeVal_SpellCastSpeed", 0},
    {"CharAttributeMod_SpellCastSpeed", 20},
    {"CharAttributeVal_RunSpeed", 0},
    {"CharAttributeMod_RunSpeed", 20},
    {"CharAttributeVal_DefensiveBlockRecoveryReduction", 20},
    {"CharAttributeVal_EnergyAbsorptionPercent", 20},
    {"CharAttributeVal_DodgePercent", 20},
    {"CharAttributeVal_DeflectProjectile", 20},
    {"CharAttributeVal_GlobalReqReduction", 0},
    {"CharAttributeVal_WeaponStrengthReqReduction", 0},
    {"CharAttributeVal_WeaponDexterityReqReduction", 0},
    {"CharAttributeVal_WeaponIntelligenceReqReduction", 0},
    {"CharAttributeVal_MeleeStrengthReqReduction", 0},
    {"CharAttributeVal_MeleeDexterityReqReduction", 0},
    {"CharAttributeVal_MeleeIntelligenceReqReduction", 0},
    {"CharAttributeVal_ArmorStrengthReqReduction", 0},
    {"CharAttributeVal_ArmorDexterityReqReduction", 0},
    {"CharAttributeVal_ArmorIntelligenceReqReduction", 0},
    {"CharAttributeVal_JewelryStrengthReqReduction", 0},
    {"CharAttributeVal_JewelryDexterityReqReduction", 0},
    {"CharAttributeVal_JewelryIntelligenceReqReduction", 0},
    {"CharAttributeVal_ShieldStrengthReqReduction", 0},
    {"CharAttributeVal_ShieldDexterityReqReduction", 0},
    {"CharAttributeVal_ShieldIntelligenceReqReduction", 0},
    {"CharAttributeVal_HuntingStrengthReqReduction", 0},
    {"CharAttributeVal_HuntingDexterityReqReduction", 0},
    {"CharAttributeVal_HuntingIntelligenceReqReduction", 0},
    {"CharAttributeVal_StaffStrengthReqReduction", 0},
    {"CharAttributeVal_StaffDexterityReqReduction", 0},
    {"CharAttributeVal_StaffIntelligenceReqReduction", 0},
    {"CharAttributeVal_LevelReqReduction", 0},
    {"CharAttributeVal_IncreasedExperience", 0},
};

// The order of a skill's description lines. It isn't the equipment order without its jitter: run
// speed comes before attack speed here, and the two ManaLimitReserve kinds are left out because
// CharAttributeStore_SkillPenalty holds them.
constexpr std::string_view kSkillOrder[] = {
    "CharAttributeVal_Strength",
    "CharAttributeMod_Strength",
    "CharAttributeVal_Intelligence",
    "CharAttributeMod_Intelligence",
    "CharAttributeVal_Dexterity",
    "CharAttributeMod_Dexterity",
    "CharAttributeVal_Life",
    "CharAttributeMod_Life",
    "CharAttributeVal_LifeRegen",
    "CharAttributeMod_LifeRegen",
    "CharAttributeVal_Mana",
    "CharAttributeMod_Mana",
    "CharAttributeVal_ManaRegen",
    "CharAttributeMod_ManaRegen",
    "CharAttributeVal_ManaLimitReserveReduction",
    "CharAttributeMod_ManaLimitReserveReduction",
    "CharAttributeVal_OffensiveAbility",
    "CharAttributeVal_OffensiveAbilityModifier",
    "CharAttributeVal_DefensiveAbility",
    "CharAttributeVal_DefensiveAbilityModifier",
    "CharAttributeMod_TotalSpeed",
    "CharAttributeVal_RunSpeed",
    "CharAttributeMod_RunSpeed",
    "CharAttributeVal_AttackSpeed",
    "CharAttributeMod_AttackSpeed",
    "CharAttributeVal_SpellCastSpeed",
    "CharAttributeMod_SpellCastSpeed",
    "CharAttributeVal_DefensiveBlockRecoveryReduction",
    "CharAttributeVal_EnergyAbsorptionPercent",
    "CharAttributeVal_DodgePercent",
    "CharAttributeVal_DeflectProjectile",
    "CharAttributeVal_GlobalReqReduction",
    "CharAttributeVal_WeaponStrengthReqReduction",
    "CharAttributeVal_WeaponDexterityReqReduction",
    "CharAttributeVal_WeaponIntelligenceReqReduction",
    "CharAttributeVal_MeleeStrengthReqReduction",
    "CharAttributeVal_MeleeDexterityReqReduction",
    "CharAttributeVal_MeleeIntelligenceReqReduction",
    "CharAttributeVal_ArmorStrengthReqReduction",
    "CharAttributeVal_ArmorDexterityReqReduction",
    "CharAttributeVal_ArmorIntelligenceReqReduction",
    "CharAttributeVal_JewelryStrengthReqReduction",
    "CharAttributeVal_JewelryDexterityReqReduction",
    "CharAttributeVal_JewelryIntelligenceReqReduction",
    "CharAttributeVal_ShieldStrengthReqReduction",
    "CharAttributeVal_ShieldDexterityReqReduction",
    "CharAttributeVal_ShieldIntelligenceReqReduction",
    "CharAttributeVal_HuntingStrengthReqReduction",
    "CharAttributeVal_HuntingDexterityReqReduction",
    "CharAttributeVal_HuntingIntelligenceReqReduction",
    "CharAttributeVal_StaffStrengthReqReduction",
    "CharAttributeVal_StaffDexterityReqReduction",
    "CharAttributeVal_StaffIntelligenceReqReduction",
    "CharAttributeVal_LevelReqReduction",
    "CharAttributeVal_IncreasedExperience",
};

/// The bio's kinds, and whether each is kept without a value.
constexpr std::pair<std::string_view, bool> kBioOrder[] = {
    {"CharAttributeVal_Strength", true},          {"CharAttributeVal_Intelligence", true},
    {"CharAttributeVal_Dexterity", true},         {"CharAttributeVal_Life", true},
    {"CharAttributeVal_LifeRegen", false},        {"CharAttributeVal_Mana", true},
    {"CharAttributeVal_ManaRegen", false},        {"CharAttributeVal_AttackSpeed", false},
    {"CharAttributeVal_SpellCastSpeed", false},   {"CharAttributeVal_RunSpeed", false},
    {"CharAttributeVal_OffensiveAbility", false}, {"CharAttributeVal_DefensiveAbility", false},
};

} // namespace

// The lines come out in load order, since the list is never sorted. Two attributes of the same
// statistic write separate lines; nothing is merged here.
void CharAttributeStore::AddDescription(DescriptionLines& baseLines, DescriptionLines& lines, uint32_t level) const {
    for (const auto& attribute : attributes_) {
        attribute->AddDescription(level, baseLines, lines);
    }
}

// The levels go first in the attribute's own call and last in this one. Both are uint32_t, so the
// compiler would not notice if level and otherLevel were swapped.
void CharAttributeStore::AddComparison(DescriptionLines& baseLines, DescriptionLines& lines, uint32_t level,
                                       uint32_t otherLevel) const {
    for (const auto& attribute : attributes_) {
        attribute->AddComparison(level, otherLevel, baseLines, lines);
    }
}

// A null pointer is dropped here, and as this is the one way into the private list, the loops of
// this file can use each entry without a check.
void CharAttributeStore::Add(std::unique_ptr<CharAttribute> attribute) {
    if (attribute) {
        attributes_.push_back(std::move(attribute));
    }
}

// Attributes add to what the caller's statistics already hold, so applying the same store twice to
// one object counts its bonuses twice. Duplicates in the list add up in the same way.
void CharAttributeStore::Apply(CharacterStats& stats, uint32_t level) const {
    for (const auto& attribute : attributes_) {
        attribute->Apply(stats, level);
    }
}

// Changes the stored values themselves, so a second call scales the already scaled numbers. Load
// reads the record afresh and undoes it.
void CharAttributeStore::ScaleValues(float percent) {
    for (const auto& attribute : attributes_) {
        attribute->ScaleValues(percent);
    }
}

// Adds to the caller's totals without resetting them, which lets several stores feed one cost
// structure.
void CharAttributeStore::AddCost(CostInfo_CharAttributes& cost) const {
    for (const auto& attribute : attributes_) {
        attribute->AddCost(cost);
    }
}

// The attribute keeps the address of the kind row, not a copy, so the row has to outlive the
// store; rows from CharAttributeKind come from the shared table. An attribute without a value is
// destroyed on return.
void CharAttributeStore::LoadPresent(const CharAttributeKindRow& kind, const LoadTable& record) {
    auto attribute = std::make_unique<CharAttribute>(kind);
    attribute->Load(record);
    if (attribute->IsPresent()) {
        Add(std::move(attribute));
    }
}

// The revision goes up even if the record gives the same values as before. CharacterBio compares
// it with the one of its last rebuild, so a load makes the built statistics out of date without
// any further call.
void CharAttributeStore_Bio::Load(const LoadTable& record) {
    ++revision_;
    Clear();
    for (const auto& [name, always] : kBioOrder) {
        auto attribute = std::make_unique<CharAttribute>(CharAttributeKind(name));
        attribute->Load(record);
        // Strength, intelligence, dexterity, life and mana stay even when the record has no value
        // for them. Without an entry, SetBaseValue would find nothing to set and a saved or bought
        // point would be lost.
        if (always || attribute->IsPresent()) {
            Add(std::move(attribute));
        }
    }
}

// The value replaces the whole list, so the difficulties no longer differ: 50, 60, 70 set to 58
// gives 58 at each of them. The revision rises only when an attribute was found.
void CharAttributeStore_Bio::SetBaseValue(int32_t stat, float value) {
    for (const auto& attribute : GetAttributes()) {
        if (attribute->GetType() == stat) {
            attribute->SetValue(value);
            ++revision_;
            return;
        }
    }
    Log(LogLevel::Error, "CharAttributeStore_Bio: Could not find type (%u) to set base values",
        static_cast<uint32_t>(stat));
}

float CharAttributeStore_Bio::GetBaseValue(int32_t stat) const {
    for (const auto& attribute : GetAttributes()) {
        if (attribute->GetType() == stat) {
            // Level 1 is the first list entry, whatever the current difficulty. For a list of 50,
            // 60, 70 this is 50, while Apply at level 2 adds 60; once SetBaseValue has run, both
            // give the same number.
            return attribute->GetValue(1);
        }
    }
    return 0.0f;
}

// For each kind the draws come in the order prefix, suffix, own list. This order and that of the
// table decide which draw reaches which value, so both have to stay as they are for a seed to give
// the same item again.
void CharAttributeStore_Equipment::Load(const LoadTable& record, const LoadTable* prefixRecord,
                                        const LoadTable* suffixRecord, bool isArmor) {
    Clear();
    RandomUniform* random = GetRandom();
    // The speed word is kept without a presence test and takes no prefix, suffix or jitter, so it
    // uses no draw and can stand before the table without moving the random sequence.
    if (!isArmor) {
        auto speed = std::make_unique<CharAttribute>(CharAttributeKind("CharAttributeVal_BaseAttackSpeed"));
        speed->Load(record);
        Add(std::move(speed));
    }
    for (const EquipmentKind& entry : kEquipmentOrder) {
        auto attribute = std::make_unique<CharAttribute>(CharAttributeKind(entry.name));
        attribute->Load(record);
        if (prefixRecord != nullptr) {
            attribute->LoadPrefix(*prefixRecord, random);
        }
        if (suffixRecord != nullptr) {
            attribute->LoadSuffix(*suffixRecord, random);
        }
        // The test follows the prefix and suffix because either can make a kind present that the
        // item itself lacks. A kind absent from all three has used no draw, since only non-zero
        // values take one.
        if (!attribute->IsPresent()) {
            continue;
        }
        if (entry.jitter > 0.0f) {
            attribute->JitterValues(random, entry.jitter);
        }
        Add(std::move(attribute));
    }
}

void CharAttributeStore_Skill::Load(const LoadTable& record) {
    Clear();
    for (std::string_view name : kSkillOrder) {
        LoadPresent(CharAttributeKind(name), record);
    }
}

// Kept as a store of its own so that the owner can apply the reserve after the skill's bonuses.
// Both the flat and the percent part are optional.
void CharAttributeStore_SkillPenalty::Load(const LoadTable& record) {
    Clear();
    LoadPresent(CharAttributeKind("CharAttributeVal_ManaLimitReserve"), record);
    LoadPresent(CharAttributeKind("CharAttributeMod_ManaLimitReserve"), record);
}

} // namespace GAME
