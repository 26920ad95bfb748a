// The bases a record may name as its class, and the kinds that borrow another skill's strike: each
// made from its record, started at a foe in the world, its hit event run, and what the foe and the
// user show for it afterwards.
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillServices.h"
#include "Game/Skills/Skill_WeaponPool.h"
#include "Tests/Game/Skills/SkillArena.h"
#include "Tests/Game/Skills/SkillWorld.h"
#include "Tests/Support/AnimationFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

// Where the default attack records are found; the game folder keeps its names in lower case.
constexpr const char* kBasicRecord = "records/skills/default/defaultwpbasicattack.dbr";
constexpr const char* kDefaultRecord = "records/skills/default/defaultweaponattack.dbr";

/// A user with blows and a spell cast to play, 2 in front of a foe, both in a region of their own.
class SkillBaseKindsTest : public SkillWorld {
protected:
    void SetUp() override {
        SkillWorld::SetUp();
        folder_.Write("anims/use.anm", AnimFile(10));
        folder_.Write(kDefaultRecord, "Class,Skill_WeaponPool_Default,\nskillMaxLevel,1,\n");
    }
    void TearDown() override {
        // The characters outlive the region: they leave it before it goes.
        for (Character* character : placed_) {
            character->SetCoords(WorldCoords());
        }
        SkillWorld::TearDown();
    }
    std::pair<Character*, Character*> PlacePair(int serial) {
        const float x = 10.0f * static_cast<float>(serial);
        const std::string tag = std::to_string(serial);
        Character* user = Make("records/user" + tag + ".dbr", "TeamMajor_Human",
                               "unarmedAttackAnim1,anims/use.anm,\nunarmedAttackAnimWeight1,100,\n"
                               "unarmedSpellAttackAnim,anims/use.anm,\n");
        Character* foe = Make("records/foe" + tag + ".dbr", "TeamMajor_Monster");
        user->SetCoords(WorldCoords(WorldVec3(&region_, {x, 0, 0})));
        foe->SetCoords(WorldCoords(WorldVec3(&region_, {x, 0, 1.5f})));
        placed_.push_back(user);
        placed_.push_back(foe);
        return {user, foe};
    }
    /// Starts the skill at the foe and runs one hit event and the end of its use.
    static bool Use(Character& user, Character& foe, const Skill& skill, const char* event) {
        SkillManager& skills = user.GetSkillManager();
        const int32_t index = IndexOf(user, skill);
        const bool started =
            skills.StartSkill(index, foe.GetObjectId(), foe.GetCoords().GetOrigin(), 7, SkillAimData{});
        skills.OnAnimationEvent(index, HashName(event), foe.GetObjectId(), foe.GetCoords().GetOrigin());
        EXPECT_TRUE(skills.OnAnimationEvent(index, HashName("End"), 0, WorldVec3())) << "the end ends the use";
        return started;
    }

    Region region_{AABB{{-500, -500, -500}, {500, 500, 500}}};
    std::vector<Character*> placed_;
};

// The pools strike with the default pooled attack, which adds the pool's own damage (10) and
// mana cost (10) to its own; the faux attack makes the foe react to a blow that does no harm and
// pays its cost; a plain activated skill has no use animation of its own, so it cannot be started
// and its hit does nothing.
TEST_F(SkillBaseKindsTest, EachBaseStartedAtAFoeShowsItsOwnEffect) {
    struct Case {
        const char* className;
        const char* event;
        bool starts;
        float foeLost;
        bool foeStruck; ///< whether the foe counts the user as its last attacker
        float manaLeft;
    };
    const Case cases[] = {
        {"SkillActivated", "Hit", false, 0.0f, false, 100.0f},
        {"SkillActivatedWeaponPool", "RightHandHit", true, 50.0f, true, 85.0f},
        {"Skill_WeaponPool_BasicAttack", "RightHandHit", true, 50.0f, true, 85.0f},
        {"Skill_E3FauxAttack", "Hit", true, 0.0f, true, 90.0f},
    };
    folder_.Write(kBasicRecord, "Class,Skill_WPAttack_BasicAttack,\nskillMaxLevel,1,\nskillChanceWeight,100,\n"
                                "skillManaCost,5,\noffensiveFireMin,40,\noffensiveFireMax,40,\n");
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const std::string tag = std::to_string(serial);
        const auto [user, foe] = PlacePair(serial++);
        SkillManager& skills = user->GetSkillManager();
        ASSERT_NE(skills.CreateDefaultSkills(), 0u);
        Skill* skill = Learn(*user, "records/skills/base" + tag + ".dbr", c.className, 1,
                             "skillManaCost,10,\noffensiveFireMin,10,\noffensiveFireMax,10,\n");
        ASSERT_NE(skill, nullptr);
        ASSERT_TRUE(skill->IsA<SkillActivated>());
        Drive(*user);
        user->GetSkillManager().Update(1);
        EXPECT_EQ(Use(*user, *foe, *skill, c.event), c.starts);
        EXPECT_NEAR(1000.0f - foe->GetLife(), c.foeLost, 0.01f);
        EXPECT_EQ(foe->GetLastAttackerId() == user->GetObjectId(), c.foeStruck);
        user->GetBio().Update(user, 10);
        EXPECT_FLOAT_EQ(user->GetMana(), c.manaLeft);
    }
}

// A plain pool attack chosen by a pool plays its blow but strikes nobody.
TEST_F(SkillBaseKindsTest, APoolWhoseChoiceIsAPlainPoolAttackStrikesNobody) {
    folder_.Write(kBasicRecord, "Class,Skill_WPAttack,\nskillMaxLevel,1,\nskillChanceWeight,100,\n"
                                "offensiveFireMin,40,\noffensiveFireMax,40,\n");
    const auto [user, foe] = PlacePair(0);
    SkillManager& skills = user->GetSkillManager();
    ASSERT_NE(skills.CreateDefaultSkills(), 0u);
    Skill* pool = Learn(*user, "records/skills/pool.dbr", "SkillActivatedWeaponPool", 1);
    ASSERT_NE(pool, nullptr);
    Drive(*user);
    user->GetSkillManager().Update(1);
    EXPECT_TRUE(Use(*user, *foe, *pool, "RightHandHit"));
    auto* chosen = ObjectManager::Instance().GetObject<Skill_WPAttack>(skills.GetBasicAttackId());
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetPoolSkillId(), pool->GetObjectId()) << "the pool tells its choice who chose it";
    EXPECT_FLOAT_EQ(foe->GetLife(), 1000.0f);
    EXPECT_EQ(foe->GetLastAttackerId(), 0u);
}

class SkillOnDeathKindsTest : public SkillArena {};

// Only a kind of skill on death does something when its owner falls: the plain base named by a
// record with the same spawn list leaves nothing behind.
TEST_F(SkillOnDeathKindsTest, OnlyAKindOfSkillOnDeathActsWhenItsOwnerFalls) {
    struct Case {
        const char* className;
        size_t left;
    };
    const Case cases[] = {
        {"SkillOnDeath", 0},
        {"Skill_OnDeathSpawnActor", 1},
    };
    folder_->Write("records/husk.dbr", "Class,Monster,\ncharacterLife,100,\nunloadedBoundingBoxExtents,0.3,\n");
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const std::string tag = std::to_string(serial);
        Character* owner = Place("records/owner" + tag + ".dbr", 4.0f + 10.0f * static_cast<float>(serial++), 10.0f,
                                 "TeamMajor_Monster");
        ASSERT_NE(Learn(*owner, "records/skills/death" + tag + ".dbr", c.className, "spawnObjects,records/husk.dbr,\n"),
                  nullptr);
        const uint32_t reserved = ObjectManager::Instance().NewObjectId();
        owner->GetSkillManager().OnOwnerDeath();
        size_t left = 0;
        for (uint32_t id = reserved + 1; id < reserved + 100; ++id) {
            if (ObjectManager::Instance().GetObject<Monster>(id) != nullptr) {
                made_.push_back(id);
                ++left;
            }
        }
        EXPECT_EQ(left, c.left);
    }
}

} // namespace
} // namespace GAME::Testing
