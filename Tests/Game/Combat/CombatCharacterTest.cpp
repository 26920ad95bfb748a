/*
 * Tests the combat rules that need a real Character, which the fixture builds from text records
 * written to a test folder. Make writes a record, has the ObjectManager create the object from it
 * and remembers it, and TearDown destroys what was made before the manager goes. The manager is
 * shared by the whole process, so each test starts and ends by deleting it.
 */
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatAttribute.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Tests/Support/GameFolder.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

/// Real characters made from text records, for the parts of combat that ask the character.
class CombatCharacterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ObjectManager::DeleteInstance();
        ASSERT_TRUE(graphics_.Initialize(nullptr, RenderSettings{}, &loader_));
        // The setting belongs to the current manager's table depot, so it has to come after the
        // old instance is deleted and before the first record is loaded.
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
    }
    void TearDown() override {
        for (Character* character : made_) {
            ObjectManager::Instance().DestroyObject(character);
        }
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
    }
    Character* Make(const std::string& name, const std::string& lines = "") {
        folder_.Write(name, "Class,Character,\n" + lines);
        auto* character = ObjectManager::Instance().CreateObjectFromFile<Character>(name);
        // Make returns a value, so it cannot use ASSERT_NE, which needs a void function. It can
        // return null after a failed expectation, and callers check for that.
        EXPECT_NE(character, nullptr);
        if (character != nullptr) {
            made_.push_back(character);
        }
        return character;
    }

    Testing::GameFolder folder_;
    // The graphics engine is given a pointer to the loader. Members are destroyed in reverse
    // order, so declaring the loader first makes it outlive the engine.
    ResourceLoader loader_;
    GraphicsEngine graphics_;
    std::vector<Character*> made_;
};

TEST_F(CombatCharacterTest, AnInvincibleCharacterTakesNoEffects) {
    Character* invincible = Make("records/invincible.dbr", "invincible,1,\n");
    Character* plain = Make("records/plain.dbr");
    ASSERT_TRUE(invincible != nullptr && plain != nullptr);
    DurationDamageManager shielded;
    shielded.SetOwner(invincible, nullptr);
    shielded.AddDurationDamage(7, 10.0f, 1.0f);
    shielded.AddFixedDurationDamage(15, 30.0f, 1.0f);
    shielded.MergePending();
    EXPECT_TRUE(shielded.GetDamageGroups().empty());
    EXPECT_TRUE(shielded.GetFixedGroups().empty());
    // The same calls on a plain character do leave a group, which shows that the empty lists above
    // come from the invincibility.
    DurationDamageManager open;
    open.SetOwner(plain, nullptr);
    open.AddDurationDamage(7, 10.0f, 1.0f);
    open.MergePending();
    EXPECT_EQ(open.GetDamageGroups().size(), 1u);
}

TEST_F(CombatCharacterTest, ConversionRemembersTheAttackerAndDefencesOfPlainCharactersHaveNoCap) {
    Character* attacker = Make("records/attacker.dbr");
    ASSERT_NE(attacker, nullptr);
    CombatAttributeInfluenceDamage_Convert convert(TypeOf(CombatType::Convert), 4.0f);
    convert.Compute(attacker, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(convert.GetConverterId(), attacker->GetObjectId());
    // Rules out a match in which both ids are simply 0.
    EXPECT_NE(convert.GetConverterId(), 0u);
    CombatAttributeAbsDefense resistance(TypeOf(CombatType::Fire), 500.0f);
    resistance.Compute(attacker, 0.0f, 0.0f, 0.0f, 0.0f);
    // Compute with a plain character leaves the 500 as it is; no upper limit on resistance is
    // applied here.
    EXPECT_FLOAT_EQ(resistance.GetValue(), 500.0f);
}

} // namespace
} // namespace GAME
