/*
 * Loads an attribute pack by record name and applies it to character statistics, once for a record
 * that does not exist and once for one held in an archive built in memory. The pack reaches its
 * record through the table depot of the ObjectManager singleton, so the archive is set there
 * before Load. Each test ends by deleting that singleton, so the next one starts without its
 * depot.
 */
#include "Game/Attributes/AttributePak.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Game/Rules/DescriptionLine.h"
#include "Tests/Support/ArzFixture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

TEST(AttributePakTest, AMissingRecordGivesAnEmptyPack) {
    AttributePak pak;
    pak.Load("Records\\NoSuchPack.dbr");
    EXPECT_EQ(pak.GetRecordName(), "Records\\NoSuchPack.dbr");
    CharacterStats stats;
    pak.ApplyCharAttributes(stats, 1);
    EXPECT_FLOAT_EQ(stats.GetTotal(1), 0.0f);
    std::vector<DescriptionLine> lines;
    pak.AddDescription(1, 0, lines);
    EXPECT_TRUE(lines.empty());
    ObjectManager::DeleteInstance();
}

TEST(AttributePakTest, AStrengthPackAppliesAtTheLevelGiven) {
    Testing::ArzBuilder arz;
    arz.Add("records\\sets\\pair.dbr",
            Testing::RecordBytes().Entry(1, arz.Str("characterStrength"),
                                         {Testing::FloatBits(3.0f), Testing::FloatBits(7.0f)}));
    DatabaseArchive archive;
    ASSERT_TRUE(archive.Load(arz.Build(), false));
    // The depot gets the address of a local, so the singleton is deleted below while the archive
    // still exists.
    ObjectManager::Instance().GetTableDepot().SetArchive(&archive);
    AttributePak pak;
    pak.Load("records\\sets\\pair.dbr");
    ASSERT_EQ(pak.GetCharAttributes().GetAttributes().size(), 1u);
    EXPECT_TRUE(pak.GetSkillAttributes().GetAttributes().empty());
    CharacterStats stats;
    pak.ApplyCharAttributes(stats, 2); // two pieces of a set worn
    EXPECT_FLOAT_EQ(stats.GetTotal(1), 7.0f);
    ObjectManager::DeleteInstance();
}

} // namespace
} // namespace GAME
