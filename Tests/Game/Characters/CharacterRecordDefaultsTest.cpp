// A character loaded from a record that holds none of its keys takes each key's default, and one
// that reads no record starts from the constructor's values. The expected values are those of the
// character's record description, written out here apart from the key tables they check.
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Engine/Text/TextTokenizer.h"
#include "Game/Characters/Character.h"
#include "Tests/Support/RecordKeyExpectations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

// Each entry gives a key and the value it should read back, written in the type it is stored in:
// 250.0f is a float, 500 a whole number. The keys characterGenderProfile and pathingSize are words
// in a record but codes once stored, so their default is 0 and not an empty string. When a default
// changes in Character, the number here has to be changed by hand as well.
const std::vector<ExpectedKeyValue> kCharacterDefaults = {
    {"turnRate", 0.0f},
    {"avoidForce", 0.0f},
    {"pathMass", 1.0f},
    {"disallowRotation", false},
    {"rotateWhenChatting", true},
    {"deathAnimBlendTime", 250.0f},
    {"dbIgnoreWhenPathing", false},
    {"causesAnger", true},
    {"angerMultiplier", 1.0f},
    {"weaponScale", 0.0f},
    {"characterGenderProfile", 0},
    {"levelUpFx", std::string()},
    {"dyingFxPak", std::string()},
    {"impactSoundChance", 0.0f},
    {"loopingRunningSoundFadeTime", 500},
    {"pathingSize", 0},
    {"spawnEffect", std::string()},
    {"prespawnEffect", std::string()},
    {"pathGenerationStyle", 0},
    {"portraitName", std::string()},
    {"goldGeneratorChance", 0.0f},
    {"goldGenerator", std::string()},
    {"hiddenFromCombat", false},
    {"minRotationSpeed", 9.0f},
    {"maxRotationSpeed", 12.0f},
    {"invincible", false},
};

// Both the loaded and the constructed character are compared with this table, so a distress
// default that differs between the constructor and the key table fails one of the two tests.
const std::vector<ExpectedKeyValue> kDistressDefaults = {
    {"distressCall", true},  {"distressCallRange", 15.0f},    {"distressCallTime", 5000},
    {"maxDistressCalls", 1}, {"distressCallWhenDying", true},
};

// Used for the loaded character. The dissolve colour has no entry here; its green part is checked
// straight from the field instead.
const std::vector<ExpectedKeyValue> kDeathDefaults = {
    {"deleteBehavior", std::string()},
    {"actorToSpawnOnDeath", std::string()},
    {"waitForCallbackToSpawn", false},
    {"actorToSpawnForMyBones", std::string()},
    {"dissolveEffect", std::string()},
    {"dissolveLight", std::string()},
    {"dissolveTime", 0.0f},
    {"dissolveTexture", std::string()},
    {"deathEffect", std::string()},
    {"overrideRagdollBehavior", std::string()},
    {"overrideRagdollSpeed", 0.0f},
    {"doLateCrumple", false},
};

class CharacterRecordDefaultsTest : public ::testing::Test {
protected:
    // The object manager is one instance shared by the whole process. Dropping it before a test
    // keeps objects and records of an earlier test out, and dropping it afterwards leaves nothing
    // for the next. The characters in these tests are locals, so they are gone before TearDown
    // runs.
    void SetUp() override { ObjectManager::DeleteInstance(); }
    void TearDown() override { ObjectManager::DeleteInstance(); }
};

TEST_F(CharacterRecordDefaultsTest, AnEmptyRecordGivesEveryKeyItsDefault) {
    Character character;
    const LoadTable empty;
    character.Load(empty);

    ExpectKeyValues(Character::RecordKeys(), character, kCharacterDefaults, "character");
    // Distress calls and death presentation have key tables of their own, yet the single Load on
    // the character fills them too. A part that Load forgot would keep its constructor values.
    ExpectKeyValues(DistressCalls::RecordKeys(), character.GetDistressCalls(), kDistressDefaults, "distress");
    ExpectKeyValues(DeathPresentation::RecordKeys(), character.GetDeathPresentation(), kDeathDefaults, "death");
    EXPECT_FALSE(character.GetSpineTwist().TweaksOnTurn());
    EXPECT_EQ(character.GetDeathPresentation().dissolveColor.green, 0);
    EXPECT_EQ(character.GetRunningSoundFadeTime(), 500);
    EXPECT_TRUE(character.IsVisible());
}

TEST_F(CharacterRecordDefaultsTest, AConstructedCharacterStartsFromTheSameValuesButItsFadeTime) {
    const Character character;
    // The expected values are a copy of the load defaults with one entry changed: the fade time
    // starts at 1000 in the constructor, while a load without the key sets 500.
    std::vector<ExpectedKeyValue> expected = kCharacterDefaults;
    for (ExpectedKeyValue& entry : expected) {
        // Turning the key into a string makes this a comparison of text rather than of addresses.
        if (std::string(entry.key) == "loopingRunningSoundFadeTime") {
            entry.value = 1000;
        }
    }
    ExpectKeyValues(Character::RecordKeys(), character, expected, "character");
    ExpectKeyValues(DistressCalls::RecordKeys(), character.GetDistressCalls(), kDistressDefaults, "distress");
    // The cool-down is running state and has no key in the table above, so it is checked by
    // itself.
    EXPECT_EQ(character.GetDistressCalls().GetCoolDown(), 0);
}

TEST_F(CharacterRecordDefaultsTest, ARecordValueReplacesTheDefaultAndAWordKeyStoresItsCode) {
    LoadTable record;
    // Record text is one key and one value to a line, with a comma after both. The two word keys
    // are stored as numbers: Large becomes 2 and Satyr becomes 4.
    TextTokenizer tokenizer("pathingSize,Large,\ncharacterGenderProfile,Satyr,\nloopingRunningSoundFadeTime,250,\n"
                            "distressCall,0,\ndissolveColorG,128,\n");
    record.ParseText(tokenizer);
    Character character;
    // Set before Load on purpose: the record lacks pathMass, so the load has to fall back on the 5
    // already held and not on the 1 of the table.
    character.SetPathMass(5.0f);
    character.Load(record);
    EXPECT_EQ(character.GetPathingSize(), 2);
    EXPECT_EQ(character.GetGenderProfile(), 4);
    EXPECT_EQ(character.GetRunningSoundFadeTime(), 250);
    // One call is still left by default, so it is the distressCall switch that forbids calling
    // here.
    EXPECT_FALSE(character.GetDistressCalls().CanCall());
    EXPECT_EQ(character.GetDeathPresentation().dissolveColor.green, 128);
    // A record without "pathMass" keeps the path mass a derived class starts with.
    EXPECT_EQ(RecordKeyValue(Character::RecordKeys(), character, "pathMass"), RecordValue(5.0f));
}

// No fixture is needed because the key list is asked from the class and no object is made.
TEST(CharacterRecordKeys, TheRegistryListsWhatACharacterReadsWithItsTypes) {
    using Type = LoadTableBinary::ValueType;
    const std::vector<RecordKeyRead> reads = RecordKeysOfClass(Character::StaticClassInfo());
    // Key and type have to match in the same entry, which is why turnRate is found as Float but
    // not as Int.
    const auto has = [&](std::string_view key, Type type) {
        return std::find(reads.begin(), reads.end(), RecordKeyRead{key, type}) != reads.end();
    };
    EXPECT_TRUE(has("turnRate", Type::Float));
    EXPECT_TRUE(has("loopingRunningSoundFadeTime", Type::Int));
    // The type listed is that of the record's text. The path size is a word there, although the
    // character keeps it as a number.
    EXPECT_TRUE(has("pathingSize", Type::String));
    EXPECT_TRUE(has("distressCall", Type::Bool));
    EXPECT_TRUE(has("dissolveColorB", Type::Int));
    EXPECT_TRUE(has("footWater", Type::String));
    EXPECT_TRUE(has("voxSoundChance", Type::Float));
    EXPECT_FALSE(has("turnRate", Type::Int));
    const std::vector<std::string> classes = ClassesWithRecordKeys();
    EXPECT_NE(std::find(classes.begin(), classes.end(), "Character"), classes.end());
}

} // namespace
} // namespace GAME::Testing
