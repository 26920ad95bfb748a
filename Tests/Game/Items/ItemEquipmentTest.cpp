/*
 * Builds equipment from a small record database and checks what the record, the prefix and the
 * seed each contribute. The fixture opens the records first, then makes the rules over them and
 * defines the name tags. Items come from replica info, and calling SetReplicaInfo on an existing
 * one rebuilds it in place. The last test uses none of this and only queries the table of
 * equipment classes.
 */
#include "Game/Items/ItemEquipment.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Combat/RacialBonus.h"
#include "Game/Items/ItemSkillAugment.h"
#include "Game/Rules/DescriptionLine.h"
#include "Tests/Game/Items/ItemFixture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

class ItemEquipmentTest : public Testing::ItemFixture {
protected:
    void SetUp() override {
        Open([](Testing::ArzBuilder& arz) {
            // A float entry holds the bit pattern of its value, so numbers must pass through f; a
            // bare 10 would read back as a float close to zero.
            const auto f = Testing::FloatBits;
            arz.Add("records\\item\\band.dbr", ItemRecord(arz, "ItemEquipment")
                                                   .Entry(kInt, arz.Str("levelRequirement"), {20})
                                                   .Entry(kString, arz.Str("itemClassification"), {arz.Str("Magical")})
                                                   .Entry(kInt, arz.Str("augmentAllLevel"), {1})
                                                   .Entry(kFloat, arz.Str("offensiveColdMin"), {f(10)})
                                                   .Entry(kFloat, arz.Str("offensiveColdMax"), {f(20)}));
            // The band sets levelRequirement, itemClassification and augmentAllLevel too, which
            // shows how the two records combine: the level is 30, neither 20 nor the sum 50, while
            // the augment levels do add up, 1 + 1 = 2.
            arz.Add("records\\affix\\burning.dbr",
                    Testing::RecordBytes()
                        .Entry(kString, arz.Str("lootRandomizerName"), {arz.Str("tagBurning")})
                        .Entry(kInt, arz.Str("lootRandomizerCost"), {40})
                        .Entry(kInt, arz.Str("levelRequirement"), {30})
                        .Entry(kFloat, arz.Str("marketAdjustmentPercent"), {f(10)})
                        .Entry(kString, arz.Str("itemClassification"), {arz.Str("Rare")})
                        .Entry(kInt, arz.Str("augmentAllLevel"), {1})
                        .Entry(kString, arz.Str("racialBonusRace"), {arz.Str("Undead")})
                        .Entry(kFloat, arz.Str("racialBonusPercentDamage"), {f(5)}));
            // With a damageAvgBonus of 50 and a prefix cost of 40 this gives 50 * 10 + 40 = 540,
            // before any percentage adjustment.
            arz.Add("records\\game\\itemcost.dbr",
                    Testing::RecordBytes().Entry(kString, arz.Str("weaponCostEquation"),
                                                 {arz.Str("damageAvgBonus*10+itemPrefixCost")}));
            arz.Add("records\\item\\blade.dbr", ItemRecord(arz, "WeaponMelee_Sword")
                                                    .Entry(kString, arz.Str("itemNameTag"), {arz.Str("tagBlade")})
                                                    .Entry(kFloat, arz.Str("offensiveColdMin"), {f(10)})
                                                    .Entry(kFloat, arz.Str("offensiveColdMax"), {f(90)}));
        });
        MakeRules();
        // %s0 takes the item's own name and %s3 the prefix's, so the sword reads "Burning Blade"
        // with the prefix and "Blade" without it.
        Define({"tagBlade=Blade", "tagBurning=Burning", "CommonWeaponFormat=%s0", "RandomMagicalWeaponFormat=%s3 %s0"});
    }

    ItemEquipment* Make(uint32_t seed, const char* prefix) {
        ItemReplicaInfo info;
        // The record was added in lower case, and the tests write prefix paths with forward
        // slashes, so these items load only if the lookup ignores case and the kind of slash.
        info.baseName = "Records\\Item\\Band.dbr";
        info.prefixName = prefix;
        info.seed = seed;
        // Tracking comes before the class check, so an item of another class is still destroyed at
        // the end although the caller gets null.
        Item* item = Track(Item::CreateFromReplicaInfo(info));
        return item != nullptr && item->IsA<ItemEquipment>() ? static_cast<ItemEquipment*>(item) : nullptr;
    }

    static void ExpectBurning(const ItemEquipment& band) {
        EXPECT_EQ(band.GetLevelRequirement(), 30u); // the prefix's 30 over the record's 20
        EXPECT_EQ(band.GetClassification(), 2);
        EXPECT_EQ(band.GetMarketAdjustmentPercent(), 10.0f);
        EXPECT_EQ(band.GetPrefixCost(), 40u);
        EXPECT_EQ(band.GetPrefixNameTag(), "tagBurning");
        EXPECT_EQ(band.GetRacialBonuses().size(), 1u);
        EXPECT_EQ(band.GetSkillAugment()->GetAllSkillsLevel(), 2u);
        EXPECT_EQ(band.GetCostInfo().augment.levelSum, 2u);
        // The count tallies entries, not levels; it equals the level sum here because the band and
        // the prefix grant one level each.
        EXPECT_EQ(band.GetCostInfo().augment.count, 2u);
        float value = 0.0f;
        ASSERT_TRUE(band.GetItemVariable("itemPrefixCost", value));
        EXPECT_EQ(value, 40.0f);
    }
};

// If a rebuild added the prefix on top of the previous result, applying it a second time would
// raise the augment level from 2 to 3.
TEST_F(ItemEquipmentTest, RebuildingStartsFromTheLoadedValues) {
    ItemEquipment* band = Make(5, "Records/Affix/Burning.dbr");
    ASSERT_NE(band, nullptr);
    ExpectBurning(*band);
    // Kept as a copy, so the comparison after the rebuild is against the old values and not the
    // item's current ones.
    const CostInfo_DamageAttributes damage = band->GetCostInfo().damage;

    // Applying the same record again, as replication and level state do, changes nothing.
    band->SetReplicaInfo(band->GetCurrentReplicaInfo());
    ExpectBurning(*band);
    EXPECT_EQ(band->GetCostInfo().damage.avgBonus, damage.avgBonus);
    EXPECT_EQ(band->GetCostInfo().damage.count, damage.count);

    // Without the prefix the item is what its own record says.
    ItemReplicaInfo plain = band->GetCurrentReplicaInfo();
    // The base record and the seed stay the same, so each difference checked below comes from the
    // prefix alone.
    plain.prefixName.clear();
    band->SetReplicaInfo(plain);
    EXPECT_EQ(band->GetLevelRequirement(), 20u);
    EXPECT_EQ(band->GetClassification(), 1);
    EXPECT_EQ(band->GetMarketAdjustmentPercent(), 0.0f);
    EXPECT_EQ(band->GetPrefixCost(), 0u);
    EXPECT_EQ(band->GetPrefixNameTag(), "");
    EXPECT_TRUE(band->GetRacialBonuses().empty());
    EXPECT_EQ(band->GetSkillAugment()->GetAllSkillsLevel(), 1u);

    // An affix record that does not load counts as no affix.
    plain.prefixName = "Records/Affix/Missing.dbr";
    band->SetReplicaInfo(plain);
    EXPECT_EQ(band->GetLevelRequirement(), 20u);
}

TEST_F(ItemEquipmentTest, TheSeedDecidesTheAttributeValues) {
    ItemEquipment* first = Make(5, "");
    ItemEquipment* again = Make(5, "");
    ItemEquipment* other = Make(6, "");
    ASSERT_TRUE(first && again && other);
    // The cold minimum and maximum together make one damage entry; the gap between them, 10 to 20,
    // is what the seed can vary.
    ASSERT_EQ(first->GetCostInfo().damage.count, 1);
    EXPECT_EQ(first->GetCostInfo().damage.avgBonus, again->GetCostInfo().damage.avgBonus);
    EXPECT_NE(first->GetCostInfo().damage.avgBonus, other->GetCostInfo().damage.avgBonus);
    // A class without equations keeps cost 0; the total counts the damage and augment entries.
    EXPECT_FALSE(first->HasCostEquation());
    EXPECT_EQ(first->GetCost(), 0u);
    EXPECT_EQ(first->GetTotalAttributeCount(), 2.0f);
}

// Every machine rebuilds an item from its record, affixes and seed alone, so those three decide
// its attributes, name, price and rollover.
TEST_F(ItemEquipmentTest, TheSameRecordAffixesAndSeedGiveTheSameItem) {
    struct Built {
        std::wstring name;
        uint32_t cost = 0;
        std::vector<DescriptionLine> lines;
    };
    const auto build = [this](uint32_t seed, const char* prefix) {
        ItemReplicaInfo info;
        info.baseName = "Records\\Item\\Blade.dbr";
        info.prefixName = prefix;
        info.seed = seed;
        Item* item = Track(Item::CreateFromReplicaInfo(info));
        Built built;
        // An ASSERT macro returns without a value and would not compile in a lambda that returns
        // Built, so the failure is recorded here and the null check guards the calls below.
        EXPECT_NE(item, nullptr);
        if (item != nullptr) {
            built.name = item->GetDisplayName(false);
            built.cost = item->GetCost();
            item->AppendDescription(nullptr, built.lines);
        }
        return built;
    };
    const Built first = build(11, "Records/Affix/Burning.dbr");
    const Built again = build(11, "Records/Affix/Burning.dbr");
    EXPECT_EQ(first.name, L"Burning Blade");
    EXPECT_EQ(first.name, again.name);
    EXPECT_EQ(first.cost, again.cost);
    EXPECT_EQ(first.lines, again.lines);
    // The lowest cold value, 10, gives 10 * 10 + 40 = 140; the prefix's 10 percent market
    // adjustment is left out of this bound.
    EXPECT_GE(first.cost, 40u + 100u); // ten times the cold damage, plus the prefix's cost

    // Another seed rolls other damage, and so another price; no prefix, another name.
    const Built other = build(12, "Records/Affix/Burning.dbr");
    EXPECT_EQ(other.name, first.name);
    // Prices are whole numbers, so two seeds can land on the same one. The wide cold range of 10
    // to 90 makes that less likely, but a change to the range, the equation or the seeds can upset
    // this check.
    EXPECT_NE(other.cost, first.cost);
    EXPECT_EQ(build(11, "").name, L"Blade");
}

TEST(EquipmentKinds, TheClassTableAnswersPlacementTradeAndEquations) {
    const EquipmentKindRow* bow = FindEquipmentKind("WeaponHunting_Bow");
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->leftHandKind, 4);
    EXPECT_EQ(bow->weaponKind, 6);
    EXPECT_EQ(bow->marketCategory, MarketCategory::RangedAndMagical);
    // The bow has an equation key of its own, so the weaponCostEquation that the fixture above
    // defines does not price it.
    EXPECT_EQ(bow->costEquationKey, "weaponRangedCostEquation");
    const EquipmentKindRow* legs = FindEquipmentKind("ArmorProtective_LowerBody");
    ASSERT_NE(legs, nullptr);
    // bodyLocation and armorBodyPart are separate numberings, 4 and 5 for the same class, and must
    // not be swapped.
    EXPECT_EQ(legs->bodyLocation, 4);
    EXPECT_EQ(legs->armorBodyPart, 5);
    EXPECT_TRUE(legs->isArmor);
    EXPECT_EQ(legs->kindReduction, (std::array<int32_t, 3>{38, 39, 40}));
    const EquipmentKindRow* shield = FindEquipmentKind("WeaponArmor_Shield");
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->bodyLocation, 7);
    // The shield trades as armor although its class name begins with Weapon.
    EXPECT_EQ(shield->marketCategory, MarketCategory::Armor);
    EXPECT_EQ(shield->requirementWord, "shield");
    EXPECT_EQ(FindEquipmentKind("WeaponMagical")->kindReduction, (std::array<int32_t, 3>{0, 0, 0}));
    // A partial class name finds nothing: "Sword" does not match "WeaponMelee_Sword". An unknown
    // name gives null, so a caller has to check before reading the row.
    EXPECT_EQ(FindEquipmentKind("Sword"), nullptr);
}

} // namespace
} // namespace GAME
