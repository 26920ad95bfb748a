/*
 * Steps a bio through time by hand, in milliseconds, against regeneration rates read from a record
 * in a test folder. The order matters: WriteRegen puts the record on disk, then Make loads,
 * initialises and fills a bio, and that is when the equations are read. Loaded tables are shared
 * through the ObjectManager singleton, so the fixture deletes it before and after a test to keep
 * one test's rates out of the next.
 */
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Game/Attributes/CharacterBio.h"
#include "Tests/Game/Attributes/AttributeRecords.h"
#include "Tests/Support/GameFolder.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::Record;

/// A regeneration record of the game folder: life regenerates lifeRegen per second, mana
/// manaRegen per second; storage feeds a full maximum in 5 s, a drain of a full maximum takes 2 s.
class CharacterBioRegenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ObjectManager::DeleteInstance();
        // Records must come from loose files, or the one WriteRegen writes would not be the one
        // read.
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
    }
    void TearDown() override { ObjectManager::DeleteInstance(); }

    void WriteRegen(std::string_view lifeEquation) {
        folder_.Write("records/game/healthmanaregen.dbr",
                      "lifeRegenEquation," + std::string(lifeEquation) +
                          ",\nmanaRegenEquation,manaRegen*elapsedTime,\nhealthOverStorageLimit,2,\n"
                          "healthFeedRate,5,\nmanaOverStorageLimit,1,\nmanaFeedRate,5,\nmanaDrainRate,2,\n");
    }
    std::unique_ptr<CharacterBio> Make(std::string_view record) {
        auto bio = std::make_unique<CharacterBio>();
        bio->LoadFromRecord(*Record(record));
        bio->Initialize(nullptr);
        // Zero milliseconds fills the pools without giving regeneration any time to act.
        bio->Update(nullptr, 0);
        return bio;
    }

    Testing::GameFolder folder_;
};

TEST_F(CharacterBioRegenTest, LifeAndManaRegenerateByTheirEquations) {
    WriteRegen("lifeRegen*elapsedTime");
    auto bio = Make("characterLife,500,\ncharacterLifeRegen,2,\ncharacterMana,200,\ncharacterManaRegen,4,\n");
    bio->TakeDamage(100.0f);
    bio->AddManaDrain(0.0f);
    bio->Update(nullptr, 500);
    // 500 - 100, then 2 a second for half a second.
    EXPECT_FLOAT_EQ(bio->GetCurrentLife(), 401.0f);
    EXPECT_FLOAT_EQ(bio->GetCurrentMana(), 200.0f); // already full
    // The first argument stands for lifeRegen and the last for the elapsed seconds: 10 * 0.5.
    EXPECT_FLOAT_EQ(bio->EvaluateLifeRegen(10.0f, 0.0f, 0.5f), 5.0f);
}

TEST_F(CharacterBioRegenTest, StorageAndDrainMoveAFixedShareOfTheMaximum) {
    // A constant 0 keeps regeneration out of the sums, so life changes here through storage.
    WriteRegen("0");
    auto bio = Make("characterLife,500,\ncharacterMana,200,\n");
    bio->TakeDamage(300.0f);
    // With true the 100 goes into storage, and life stays at 200 until Update feeds it.
    bio->ApplyRestore(BioRestore{100.0f, 0.0f, 0.0f, 0.0f}, true);
    EXPECT_FLOAT_EQ(bio->GetLifeStorage(), 100.0f);
    bio->Update(nullptr, 100); // 500 / 5000 ms: 0.1 a millisecond
    EXPECT_FLOAT_EQ(bio->GetCurrentLife(), 210.0f);
    EXPECT_FLOAT_EQ(bio->GetLifeStorage(), 90.0f);
    // 2000 ms could feed 200, but 90 are left, so life stops at 300.
    bio->Update(nullptr, 2000);
    EXPECT_FLOAT_EQ(bio->GetCurrentLife(), 300.0f);
    EXPECT_FLOAT_EQ(bio->GetLifeStorage(), 0.0f);

    bio->AddManaDrain(50.0f);
    bio->Update(nullptr, 100); // 200 / 2000 ms: 0.1 a millisecond
    EXPECT_FLOAT_EQ(bio->GetCurrentMana(), 190.0f);
    EXPECT_FLOAT_EQ(bio->GetManaDrain(), 40.0f);
}

TEST_F(CharacterBioRegenTest, LossByRegenerationNeverKills) {
    struct Case {
        const char* equation;
        float life;
        float expected;
    };
    // The equations ignore elapsedTime, so the whole loss lands in one update. 2 - 3 and 1 - 1
    // would reach 0 or less, so the loss is dropped entirely rather than cut to leave 1; 2 - 1
    // leaves 1 and is applied.
    for (const Case& c : {Case{"0-3", 2.0f, 2.0f}, Case{"0-1", 2.0f, 1.0f}, Case{"0-1", 1.0f, 1.0f}}) {
        WriteRegen(c.equation);
        // Drops the table loaded for the previous case, so that Make reads the rewritten equation.
        ObjectManager::Instance().ClearTables();
        auto bio = Make("characterLife,10,\n");
        bio->TakeDamage(10.0f - c.life);
        bio->Update(nullptr, 100);
        EXPECT_FLOAT_EQ(bio->GetCurrentLife(), c.expected) << c.equation << " at " << c.life;
    }
}

TEST_F(CharacterBioRegenTest, ABrokenEquationIsLoggedAndAbsent) {
    WriteRegen("(lifeRegen+");
    // Must exist before Make, which is where the equation is parsed and the failure logged.
    Testing::LogCapture log;
    auto bio = Make("characterLife,10,\n");
    EXPECT_TRUE(log.Contains("-=- CharacterBio Equation load failure : lifeRegenEquation "));
    EXPECT_FLOAT_EQ(bio->EvaluateLifeRegen(5.0f, 0.0f, 1.0f), 0.0f);
}

} // namespace
} // namespace GAME
