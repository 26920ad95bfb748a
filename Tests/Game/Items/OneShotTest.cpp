/*
 * Tests gold, quest items and dyes by building them from small database records and checking the
 * names and rollover lines they produce. The fixture writes the records and text tags first; the
 * tests then create items through Item::CreateFromReplicaInfo and compare their output with those
 * tags. Description lines are appended to the caller's vector, so a test clears it before it looks
 * at the next item.
 */
#include "Game/Items/OneShot.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/QuestItem.h"
#include "Game/Rules/DescriptionLine.h"
#include "Tests/Game/Rules/GameEngineFixture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

class OneShotTest : public Testing::GameEngineTest {
protected:
    void SetUp() override {
        GameEngineTest::SetUp();
        Make();
        // With tagGoldFormat, %d0 takes the amount and %t1 the description text, so an amount of
        // 37 and tagCoins give "37 coins".
        for (const char* line : {"SimpleStringFormat=%s0", "tagGoldFormat=%d0 %t1", "tagCoins=coins",
                                 "tagQuestItem=Quest item", "tagDyeDirections=Use it", "tagLetter=Letter"}) {
            LocalizationManager::Instance().ParseLine(line, "test", LocalizationManager::Table::Main);
        }
        folder_.Write("records/gold.dbr", "Class,OneShot_Gold,\ndescription,tagCoins,\n");
        folder_.Write("records/letter.dbr", "Class,QuestItem,\ndescription,tagLetter,\nitemClassification,Quest,\n");
        folder_.Write("records/dye.dbr", "Class,OneShot_Dye,\nfemaleTexture,red.tex,\n");
    }
    // Returns null both when creation fails and when the item is not a T, so callers assert before
    // use. The id is recorded in either case, as 0 for a failed creation.
    template <class T>
    T* MakeItem(const char* record, uint32_t var1 = 0) {
        ItemReplicaInfo info;
        info.baseName = record;
        info.var1 = var1;
        Item* item = Item::CreateFromReplicaInfo(info);
        made_.push_back(item != nullptr ? item->GetObjectId() : 0);
        return item != nullptr && item->IsA<T>() ? static_cast<T*>(item) : nullptr;
    }
};

TEST_F(OneShotTest, GoldCarriesItsAmountInTheReplicaRecord) {
    auto* gold = MakeItem<OneShot_Gold>("records/gold.dbr", 37);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->GetAmount(), 37u);
    EXPECT_EQ(gold->GetDisplayName(false), L"37 coins");
    // The fraction is cut off, not rounded: 12.9 is stored as 12, and the name line follows the
    // new value.
    gold->SetAmount(12.9f);
    EXPECT_EQ(gold->GetCurrentReplicaInfo().var1, 12u);
    std::vector<DescriptionLine> lines;
    gold->AppendNameLine(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, L"12 coins");
}

TEST_F(OneShotTest, QuestItemsAndDyesEndTheirRollovers) {
    auto* letter = MakeItem<QuestItem>("records/letter.dbr");
    ASSERT_NE(letter, nullptr);
    EXPECT_TRUE(letter->IsQuestItem());
    std::vector<DescriptionLine> lines;
    letter->AppendDescription(nullptr, lines);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2], DescriptionLine(0, L" ", false));
    EXPECT_EQ(lines.back(), DescriptionLine(25, L"Quest item", false));
    // No trail effect named: updates run without one.
    letter->Update(10);
    EXPECT_FALSE(letter->IsTrailRunning());

    auto* dye = MakeItem<OneShot_Dye>("records/dye.dbr");
    ASSERT_NE(dye, nullptr);
    EXPECT_EQ(dye->GetFemaleTexture(), "red.tex");
    EXPECT_TRUE(dye->GetMaleTexture().empty());
    lines.clear();
    dye->AppendDescription(nullptr, lines);
    EXPECT_EQ(lines.back(), DescriptionLine(25, L"Use it", false));
    // A merchant's window shows no directions.
    lines.clear();
    // The flag is the one thing changed since the last call, so a final line of style 25 here
    // would be the directions again.
    dye->SetMarketDisplay(true);
    dye->AppendDescription(nullptr, lines);
    EXPECT_NE(lines.back().style, 25);
}

} // namespace
} // namespace GAME
