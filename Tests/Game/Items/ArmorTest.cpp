/*
 * Tests how armour and jewellery get their price, requirements, name and body looks from item,
 * affix and cost records. The fixture writes a small record database and the text formats, and
 * each test then creates an item through its replica info and reads back the results. Equations
 * take the item's level as input and give way to a requirement the item's record sets itself.
 */
#include "Game/Items/Armor.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Rules/DescriptionLine.h"
#include "Tests/Game/Items/ItemFixture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

class ArmorTest : public Testing::ItemFixture {
protected:
    void SetUp() override {
        Open([](Testing::ArzBuilder& arz) {
            // Integers, string ids and floats share one list of raw values, so a float has to go
            // in as its bit pattern.
            const auto f = Testing::FloatBits;
            arz.Add("records\\game\\itemcost.dbr",
                    Testing::RecordBytes()
                        .Entry(kString, arz.Str("jewelryCostEquation"), {arz.Str("itemLevel*10")})
                        .Entry(kString, arz.Str("ringStrengthEquation"), {arz.Str("itemLevel*2")})
                        .Entry(kString, arz.Str("ringDexterityEquation"), {arz.Str("itemLevel*3")})
                        .Entry(kString, arz.Str("ringIntelligenceEquation"), {arz.Str("0-itemLevel")})
                        .Entry(kString, arz.Str("ringLevelEquation"), {arz.Str("itemLevel+1")})
                        .Entry(kString, arz.Str("armorCostEquation"), {arz.Str("+*")}));
            // The tests ask for this record with capitals in its path, so finding it must not
            // depend on case.
            arz.Add("records\\item\\ring.dbr", ItemRecord(arz, "ArmorJewelry_Ring")
                                                   .Entry(kInt, arz.Str("itemLevel"), {20})
                                                   .Entry(kInt, arz.Str("dexterityRequirement"), {5})
                                                   .Entry(kFloat, arz.Str("itemCostScalePercent"), {f(15)})
                                                   .Entry(kString, arz.Str("itemNameTag"), {arz.Str("tagRing")}));
            arz.Add("records\\item\\helm.dbr",
                    ItemRecord(arz, "ArmorProtective_Head")
                        .Entry(kString, arz.Str("armorMaleMesh"), {arz.Str("m.msh")})
                        .Entry(kString, arz.Str("armorTigermanBaseTextureName"), {arz.Str("t.tex")}));
            arz.Add("records\\affix\\ofvalue.dbr",
                    Testing::RecordBytes()
                        .Entry(kString, arz.Str("lootRandomizerName"), {arz.Str("tagOfValue")})
                        .Entry(kFloat, arz.Str("marketAdjustmentPercent"), {f(10)}));
        });
        MakeRules();
        Define({"tagRing=Ring", "tagOfValue=of Value", "CommonArmorFormat=%s0 %s1 %s2",
                "RandomMagicalArmorFormat=%s3 %s0 %s4"});
    }

    // Creates an item with no prefix and a fixed seed. The type is checked before the cast, so a
    // record of another class gives null and stops the test at its ASSERT; the item has been
    // handed to Track by then.
    template <class T>
    T* Make(const char* record, const char* suffix) {
        ItemReplicaInfo info;
        info.baseName = record;
        info.suffixName = suffix;
        info.seed = 3;
        Item* item = Track(Item::CreateFromReplicaInfo(info));
        return item != nullptr && item->IsA<T>() ? static_cast<T*>(item) : nullptr;
    }
};

TEST_F(ArmorTest, EquationsPriceTheItemAndFillMissingRequirements) {
    auto* ring = Make<ArmorJewelry_Ring>("Records\\Item\\Ring.dbr", "Records\\Affix\\OfValue.dbr");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->HasCostEquation());
    // 200 from the equation, raised by 10 percent market adjustment and 15 percent cost scale.
    EXPECT_EQ(ring->GetCost(), 250u);
    // With an item level of 20, the equations give 40 for strength, 60 for dexterity, -20 for
    // intelligence and 21 for level.
    EXPECT_EQ(ring->GetStrengthRequirement(), 40u);    // the record's 0 takes the equation
    EXPECT_EQ(ring->GetDexterityRequirement(), 5u);    // the record's 5 stands
    EXPECT_EQ(ring->GetIntelligenceRequirement(), 0u); // a negative value counts as 0
    EXPECT_EQ(ring->GetLevelRequirement(), 21u);
    EXPECT_EQ(ring->GetBodyLocation(), 5);
    EXPECT_EQ(ring->GetMarketCategory(), MarketCategory::Other);

    // A second rebuild prices the same.
    ring->SetReplicaInfo(ring->GetCurrentReplicaInfo());
    // Each rebuild has to start again from the equation's 200. Raising the stored 250 by the same
    // 25 percent would give more than 300.
    EXPECT_EQ(ring->GetCost(), 250u);
    EXPECT_EQ(ring->GetStrengthRequirement(), 40u);

    std::vector<DescriptionLine> name;
    ring->AppendNameLine(name);
    ASSERT_EQ(name.size(), 1u);
    // The prefix and the other unused parts of the formats are empty, and their blanks must not
    // show up in the name.
    EXPECT_EQ(name[0].text, L"Ring of Value");
    EXPECT_EQ(ring->GetDisplayName(false), L"Ring of Value");
}

TEST_F(ArmorTest, AnEquationThatDoesNotParseIsLoggedAndLeftOut) {
    auto* helm = Make<ArmorProtective_Head>("Records\\Item\\Helm.dbr", "");
    ASSERT_NE(helm, nullptr);
    // A broken equation costs the item only its price: it is still created, with its place,
    // category and looks intact.
    EXPECT_FALSE(helm->HasCostEquation());
    EXPECT_EQ(helm->GetCost(), 0u);
    EXPECT_EQ(helm->GetBodyLocation(), 1);
    EXPECT_EQ(helm->GetMarketCategory(), MarketCategory::Armor);
    EXPECT_EQ(helm->GetBodyLook(1).mesh, "m.msh");
    EXPECT_EQ(helm->GetBodyLook(6).baseTexture, "t.tex");
    // The record names nothing for this look, and asking for it gives an empty mesh.
    EXPECT_EQ(helm->GetBodyLook(7).mesh, "");
    // The body part is numbered differently from the body location: the same helmet is 2 here and
    // 1 there.
    EXPECT_EQ(helm->GetKind().armorBodyPart, 2);
}

} // namespace
} // namespace GAME
