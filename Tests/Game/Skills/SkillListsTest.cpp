// The skill manager walks its learned skills, item copies and carried buffs every frame by the
// skills themselves, not by looking their ids up: a skill deleted while its manager lives must
// leave those lists, and the item copies after it keep their indices.
#include "Engine/Objects/ObjectManager.h"
#include "Game/Attributes/CharacterStats.h"
#include "Game/Attributes/SkillAttribute.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Tests/Game/Skills/SkillWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace GAME {
namespace {

constexpr int32_t kStrength = StatIndex(CharacterStat::Strength);
constexpr int32_t kManaCost = static_cast<int32_t>(SkillStat::ManaCostReduction);

class SkillListsTest : public Testing::SkillWorld {
protected:
    // Within a frame the bio updates before the skill manager, so a change the manager makes in
    // one frame can reach the bio no sooner than the next. The second round covers that delay.
    static void Frames(Character& character) {
        for (int frame = 0; frame < 2; ++frame) {
            character.GetBio().Update(&character, 16);
            character.GetSkillManager().Update(16);
        }
    }
    // Destruction has two steps: DestroyObject marks the object, and DestroyPendingObjects carries
    // it out before returning. Pointers to the object dangle afterwards, so tests compare ids and
    // indices read beforehand.
    static void Delete(Object& object) {
        ObjectManager::Instance().DestroyObject(&object);
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    }
};

TEST_F(SkillListsTest, ADeletedSkillLeavesTheListsTheFrameWalks) {
    Character* hero = Make("records/hero.dbr", "TeamMajor_Human", "characterStrength,10,\n");
    ASSERT_NE(hero, nullptr);
    Drive(*hero);
    SkillManager& skills = hero->GetSkillManager();
    auto* might = Learn(*hero, "records/skills/might.dbr", "Skill_Passive", 1, "characterStrength,5,\n");
    auto* thrift = Learn(*hero, "records/skills/thrift.dbr", "Skill_Passive", 1, "skillManaCostReduction,3,\n");
    ASSERT_TRUE(might != nullptr && thrift != nullptr);
    Frames(*hero);
    // The hero's own 10 plus 5 from might gives 15.
    EXPECT_FLOAT_EQ(hero->GetBio().GetStat(kStrength), 15.0f);
    EXPECT_FLOAT_EQ(skills.GetSkillAttributeTotal(kManaCost).first, 3.0f);
    // Id and index are read before the deletion, so the checks after it can tell that thrift
    // itself did not move.
    const uint32_t thriftId = thrift->GetObjectId();
    const int32_t thriftIndex = IndexOf(*hero, *thrift);
    EXPECT_EQ(skills.GetLearnedSkillIds(), (std::vector<uint32_t>{might->GetObjectId(), thriftId}));

    Delete(*might);
    Frames(*hero);
    EXPECT_EQ(skills.GetLearnedSkillIds(), std::vector<uint32_t>{thriftId});
    EXPECT_EQ(skills.GetSkillIndex(thriftId), thriftIndex);
    // Strength falls from 15 back to 10 as might's 5 goes, while thrift's 3 still counts.
    EXPECT_FLOAT_EQ(hero->GetBio().GetStat(kStrength), 10.0f);
    EXPECT_FLOAT_EQ(skills.GetSkillAttributeTotal(kManaCost).first, 3.0f);

    // Two item copies: the first deleted, the second keeps its index and still counts.
    ObjectManager& objects = ObjectManager::Instance();
    // The amounts 3, 20 and 400 add up differently in every combination, so the total tells which
    // skill is missing or counted twice.
    folder_.Write("records/items/skills/ward.dbr",
                  "Class,Skill_Passive,\nskillMaxLevel,5,\nskillManaCostReduction,20,\n");
    folder_.Write("records/items/skills/calm.dbr",
                  "Class,Skill_Passive,\nskillMaxLevel,5,\nskillManaCostReduction,400,\n");
    Skill* ward = objects.CreateObjectFromFile<Skill>("records/items/skills/ward.dbr");
    Skill* calm = objects.CreateObjectFromFile<Skill>("records/items/skills/calm.dbr");
    ASSERT_TRUE(ward != nullptr && calm != nullptr);
    made_.push_back(ward->GetObjectId());
    made_.push_back(calm->GetObjectId());
    skills.AddItemSkill(ward->GetObjectId(), 1);
    skills.AddItemSkill(calm->GetObjectId(), 1);
    // AddItemSkill makes its own copy of the source object, so the copy's id has to be looked up
    // by record name.
    const uint32_t wardCopy = skills.GetItemSkillIdByName("records/items/skills/ward.dbr");
    const uint32_t calmCopy = skills.GetItemSkillIdByName("records/items/skills/calm.dbr");
    ASSERT_TRUE(wardCopy != 0 && calmCopy != 0);
    // Ward was added first and holds the base index, so calm holds base + 1.
    EXPECT_EQ(skills.GetSkillIndex(calmCopy), SkillManager::kItemSkillIndexBase + 1);
    Frames(*hero);
    EXPECT_FLOAT_EQ(skills.GetSkillAttributeTotal(kManaCost).first, 423.0f);

    // This deletes the manager's copy and not the source. The slot stays as a hole: the base index
    // yields null, calm keeps base + 1, and the total drops from 423 to 403.
    Delete(*objects.GetObject(wardCopy));
    Frames(*hero);
    EXPECT_EQ(skills.GetSkillByIndex(SkillManager::kItemSkillIndexBase), nullptr);
    EXPECT_EQ(skills.GetSkillIndex(calmCopy), SkillManager::kItemSkillIndexBase + 1);
    EXPECT_FLOAT_EQ(skills.GetSkillAttributeTotal(kManaCost).first, 403.0f);

    // A carried buff deleted under its entry adds nothing and stops being updated.
    folder_.Write("records/skills/vigour.dbr", "Class,SkillBuff,\nskillMaxLevel,5,\ncharacterStrength,100,\n");
    skills.CreateOrRemoveBuff("records/skills/vigour.dbr", 1, "", 0, "", 0, 5000, 0);
    Frames(*hero);
    // Might is gone by now, so this is the hero's 10 plus vigour's 100.
    EXPECT_FLOAT_EQ(hero->GetBio().GetStat(kStrength), 110.0f);
    // The buff's skill is found by its record name, and deleting it directly bypasses
    // CreateOrRemoveBuff, so the manager's entry has to cope with a skill that vanished.
    Delete(*objects.GetObject(skills.GetSkillIdByName("records/skills/vigour.dbr")));
    Frames(*hero);
    EXPECT_FLOAT_EQ(hero->GetBio().GetStat(kStrength), 10.0f);
}

} // namespace
} // namespace GAME
