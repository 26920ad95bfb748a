// Every skill kind loaded from a record that holds none of its keys: each key a kind reads from its
// own record takes the default the kind's description gives, and the kinds that take their values
// from a buff record read only its name from their own. Expected values are written out here,
// apart from the key tables they check.
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Objects/RTTI_ClassInfo.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/Skill_AttackSpell.h"
#include "Game/Skills/Skill_AttackWeapon.h"
#include "Game/Skills/Skill_Passive.h"
#include "Tests/Game/Skills/SkillRecords.h"
#include "Utility/UniqueCast.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

using Type = LoadTableBinary::ValueType;

/// Calls the visitor for the class and every registered class below it.
void ForEachClassBelow(const RTTI_ClassInfo& root, const std::function<void(const RTTI_ClassInfo&)>& visit) {
    // The class itself comes before its children, and the recursion goes to any depth, so an
    // intermediate class is visited as well as the leaves.
    visit(root);
    for (const RTTI_ClassInfo* child : root.GetChildren()) {
        ForEachClassBelow(*child, visit);
    }
}

class SkillRecordDefaultsTest : public ::testing::Test {
protected:
    // The manager is dropped before as well as after each test, so objects left behind by an
    // earlier test in the same process cannot be met here.
    void SetUp() override { ObjectManager::DeleteInstance(); }
    void TearDown() override { ObjectManager::DeleteInstance(); }

    /// A skill of the named kind that has read the record.
    static std::unique_ptr<Skill> Loaded(const std::string& kind, const LoadTable& record) {
        // Null stands for two failures, a name that yields no object and an object that is not a
        // Skill, so callers assert on the result before using it.
        std::unique_ptr<Object> object = Skill::StaticClassInfo().CreateObject(kind);
        if (object == nullptr || !object->IsA<Skill>()) {
            return nullptr;
        }
        // The static cast checks nothing itself and relies on the IsA test above having passed.
        std::unique_ptr<Skill> skill = StaticUniqueCast<Skill>(std::move(object));
        skill->Load(record);
        return skill;
    }
};

TEST_F(SkillRecordDefaultsTest, EveryKindLoadsAnEmptyRecordIntoTheBaseDefaults) {
    const LoadTable empty;
    // Counted because a registry with no children would visit only Skill itself and every check in
    // the walk would still pass.
    int kinds = 0;
    ForEachClassBelow(Skill::StaticClassInfo(), [&](const RTTI_ClassInfo& kind) {
        std::unique_ptr<Skill> skill = Loaded(kind.GetName(), empty);
        // A failed ASSERT leaves only the lambda, so the walk goes on to the next kind and the
        // failed one is not counted.
        ASSERT_NE(skill, nullptr) << kind.GetName();
        ++kinds;
        // Some kinds do not list selectTarget among their keys, as the registry test below shows.
        // For those the value has to be right from construction, since loading does not set it.
        EXPECT_FALSE(skill->IsSelectTarget()) << kind.GetName();
        // The qualified call runs Skill's own version even on a kind that overrides it, so one
        // expected value fits the whole tree.
        EXPECT_EQ(skill->Skill::GetDistanceProfile(), SkillDistanceProfile::Melee) << kind.GetName();
        // Kinds outside the SkillActivated branch give null here and skip the camera shake checks.
        if (const auto* activated = dynamic_cast<const SkillActivated*>(skill.get()); activated != nullptr) {
            EXPECT_EQ(activated->GetCameraShakeDuration(), 0.0f) << kind.GetName();
            EXPECT_EQ(activated->GetCameraShakeAmplitude(), 0.0f) << kind.GetName();
        }
    });
    EXPECT_GT(kinds, 40);
}

TEST_F(SkillRecordDefaultsTest, KindsWithKeysOfTheirOwnTakeTheirDefaults) {
    const LoadTable empty;
    std::unique_ptr<Skill> spread = Loaded("Skill_AttackWeaponRangedSpread", empty);
    ASSERT_NE(spread, nullptr);
    const auto& spreadSkill = static_cast<const Skill_AttackWeaponRangedSpread&>(*spread);
    // The value is looked up through the kind's key table by name, which checks the table entry
    // and the member it leads to together.
    EXPECT_EQ(RecordKeyValue(Skill_AttackWeaponRangedSpread::RecordKeys(), spreadSkill, "driftMin"), RecordValue(0.5f));
    EXPECT_EQ(RecordKeyValue(Skill_AttackWeaponRangedSpread::RecordKeys(), spreadSkill, "driftMax"), RecordValue(2.0f));

    std::unique_ptr<Skill> chaos = Loaded("Skill_AttackSpellChaos", empty);
    ASSERT_NE(chaos, nullptr);
    const auto& chaosSkill = static_cast<const Skill_AttackSpellChaos&>(*chaos);
    for (const char* key : {"maxDistance", "headVelocity", "tailVelocity"}) {
        EXPECT_EQ(RecordKeyValue(Skill_AttackSpellChaos::RecordKeys(), chaosSkill, key), RecordValue(0.0f)) << key;
    }
    EXPECT_EQ(RecordKeyValue(Skill_AttackSpellChaos::RecordKeys(), chaosSkill, "chaosBeamName"),
              RecordValue(std::string()));

    std::unique_ptr<Skill> mastery = Loaded("Skill_Mastery", empty);
    ASSERT_NE(mastery, nullptr);
    EXPECT_EQ(static_cast<const Skill_Mastery&>(*mastery).GetMasteryKind(), MasteryKind::Spirit);
}

TEST_F(SkillRecordDefaultsTest, RecordValuesReplaceTheDefaults) {
    // One record serves both kinds below, and each value differs from the default checked above,
    // so no expectation can pass on a default left in place.
    const auto record = SkillRecord("selectTarget,1,\ndistanceProfile,Long,\ncameraShakeAmplitude,0.25,\n"
                                    "driftMin,1.5,\nMasteryEnumeration,MasteryStorm,\n");
    std::unique_ptr<Skill> spread = Loaded("Skill_AttackWeaponRangedSpread", *record);
    ASSERT_NE(spread, nullptr);
    EXPECT_TRUE(spread->IsSelectTarget());
    // Unlike the defaults test, this call is unqualified and gives the answer of the kind itself.
    EXPECT_EQ(spread->GetDistanceProfile(), SkillDistanceProfile::Long);
    EXPECT_EQ(static_cast<const SkillActivated&>(*spread).GetCameraShakeAmplitude(), 0.25f);
    const auto& spreadSkill = static_cast<const Skill_AttackWeaponRangedSpread&>(*spread);
    EXPECT_EQ(RecordKeyValue(Skill_AttackWeaponRangedSpread::RecordKeys(), spreadSkill, "driftMin"), RecordValue(1.5f));
    // driftMax is not in the record, so it stays at 2 while its neighbour driftMin goes from 0.5
    // to 1.5.
    EXPECT_EQ(RecordKeyValue(Skill_AttackWeaponRangedSpread::RecordKeys(), spreadSkill, "driftMax"), RecordValue(2.0f));

    std::unique_ptr<Skill> mastery = Loaded("Skill_Mastery", *record);
    ASSERT_NE(mastery, nullptr);
    EXPECT_EQ(static_cast<const Skill_Mastery&>(*mastery).GetMasteryKind(), MasteryKind::Storm);
}

TEST(SkillRecordKeys, TheRegistryListsTheKeysEachKindReadsFromItsOwnRecord) {
    // The object is made only to reach its class info and never loads a record. An unknown kind
    // gives an empty list, which fails the comparison instead of dereferencing null.
    const auto keysOf = [](const std::string& kind) {
        std::unique_ptr<Object> object = Skill::StaticClassInfo().CreateObject(kind);
        return object != nullptr ? RecordKeysOfClass(object->GetClassInfo()) : std::vector<RecordKeyRead>{};
    };
    // Vector equality also compares order and length: the inherited keys come first and the kind's
    // own last, so a key added, moved or retyped in a base class changes this list too.
    EXPECT_EQ(keysOf("Skill_AttackWeaponRangedSpread"),
              (std::vector<RecordKeyRead>{{"selectTarget", Type::Bool},
                                          {"distanceProfile", Type::String},
                                          {"cameraShakeDurationSecs", Type::Float},
                                          {"cameraShakeAmplitude", Type::Float},
                                          {"driftMin", Type::Float},
                                          {"driftMax", Type::Float}}));
    // The toggled radius buff inherits its parent's load, which reads only the buff skill's name.
    EXPECT_EQ(keysOf("Skill_BuffRadiusToggled"), (std::vector<RecordKeyRead>{{"buffSkillName", Type::String}}));
    // A single entry means the keys of Skill, such as selectTarget, are absent, although the kind
    // descends from it.
    EXPECT_EQ(keysOf("SkillSecondary_PetModifier"), (std::vector<RecordKeyRead>{{"petSkillName", Type::String}}));
    EXPECT_EQ(keysOf("Skill_AttackProjectileDebuf"),
              (std::vector<RecordKeyRead>{{"projectileNames", Type::String}, {"buffSkillName", Type::String}}));
}

} // namespace
} // namespace GAME::Testing
