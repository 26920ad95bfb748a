// A character's skill attributes are rebuilt only when something they are made of changes, or
// every update while some of them apply by chance: each input is changed in turn and the totals
// the skill manager keeps must follow it, equal to a rebuild from scratch, while frames in which
// nothing changed rebuild nothing.
#include "Game/Attributes/CharacterBio.h"
#include "Game/Attributes/SkillAttribute.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Item.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Tests/Game/Skills/SkillWorld.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

constexpr int32_t kCooldown = static_cast<int32_t>(SkillStat::CooldownReduction);
constexpr int32_t kManaCost = static_cast<int32_t>(SkillStat::ManaCostReduction);

class SkillAttributesRebuildTest : public Testing::SkillWorld {
protected:
    /// Two frames of the character's bio and skills (a skill's own update may change what it
    /// adds, which the next update picks up); answers its cooldown reduction, after checking that
    /// every total the manager kept is the one a rebuild from scratch gives.
    float Frame(Character& character) {
        SkillManager& skills = character.GetSkillManager();
        for (int frame = 0; frame < 2; ++frame) {
            character.GetBio().Update(&character, 16);
            skills.Update(16);
        }
        SkillAttributeAccumulator fresh;
        skills.ContributeSkillAttributes(fresh);
        for (int32_t kind = 1; kind < kSkillStatCount; ++kind) {
            EXPECT_FLOAT_EQ(skills.GetSkillAttributeTotal(kind).first, fresh.GetValue(kind))
                << "the kept skill attributes of kind " << kind << " are out of date";
        }
        return skills.GetSkillAttributeTotal(kCooldown).first;
    }
    /// Frames with nothing changed rebuild nothing.
    void ExpectStill(Character& character) {
        Frame(character);
        const uint64_t rebuilds = character.GetSkillManager().GetSkillAttributesRebuildCount();
        for (int frame = 0; frame < 3; ++frame) {
            character.GetBio().Update(&character, 16);
            character.GetSkillManager().Update(16);
        }
        EXPECT_EQ(character.GetSkillManager().GetSkillAttributesRebuildCount(), rebuilds);
    }
    Item* Wear(Character& character, const std::string& name, AttachSlot slot) {
        ItemReplicaInfo info;
        info.baseName = name;
        Item* item = Item::CreateFromReplicaInfo(info);
        EXPECT_NE(item, nullptr);
        if (item != nullptr) {
            made_.push_back(item->GetObjectId());
            character.GetCombatManager().AttachItem(item->GetObjectId(), static_cast<int32_t>(slot));
        }
        return item;
    }
};

TEST_F(SkillAttributesRebuildTest, TotalsFollowEachInputAndStillFramesRebuildNothing) {
    Character* hero = Make("records/hero.dbr");
    ASSERT_NE(hero, nullptr);
    Drive(*hero);
    EXPECT_FLOAT_EQ(Frame(*hero), 0.0f);
    ExpectStill(*hero);

    // A passive skill, its level and bonus levels, and a modifier of it.
    auto* passive = Learn(*hero, "records/skills/haste.dbr", "Skill_Passive", 1, "skillCooldownReduction,1;2;3;4;5,\n");
    ASSERT_NE(passive, nullptr);
    EXPECT_FLOAT_EQ(Frame(*hero), 1.0f);
    passive->AddLevels(1);
    EXPECT_FLOAT_EQ(Frame(*hero), 2.0f);
    passive->AddBonusLevels(2);
    EXPECT_FLOAT_EQ(Frame(*hero), 4.0f);
    passive->RemoveBonusLevels(2);
    EXPECT_FLOAT_EQ(Frame(*hero), 2.0f);
    ExpectStill(*hero);
    folder_.Write("records/skills/hastier.dbr", "Class,Skill_Modifier,\nskillMaxLevel,5,\n"
                                                "skillCooldownReduction,10;20,\n");
    uint32_t mastery = 0;
    uint32_t parent = passive->GetObjectId();
    hero->GetSkillManager().CreateSkill("records/skills/hastier.dbr", 1, mastery, parent);
    EXPECT_FLOAT_EQ(Frame(*hero), 12.0f);
    ExpectStill(*hero);

    // A carried buff, until it is taken off.
    folder_.Write("records/skills/focus.dbr", "Class,SkillBuff,\nskillMaxLevel,5,\nskillCooldownReduction,100;200,\n");
    hero->GetSkillManager().CreateOrRemoveBuff("records/skills/focus.dbr", 2, "", 0, "", 0, 5000, 0);
    EXPECT_FLOAT_EQ(Frame(*hero), 212.0f);
    ExpectStill(*hero);
    hero->GetSkillManager().CreateOrRemoveBuff("records/skills/focus.dbr", 0, "", 0, "", 0, 0, 0);
    EXPECT_FLOAT_EQ(Frame(*hero), 12.0f);

    // A worn item, then the set it belongs to, each until it goes.
    folder_.Write("records/items/circlet.dbr", "Class,ArmorProtective_Head,\nskillCooldownReduction,4,\n");
    folder_.Write("records/items/circletset.dbr", "Class,ItemSet,\nsetMembers,records/items/circlet.dbr,\n"
                                                  "skillCooldownReduction,1000,\n");
    Item* circlet = Wear(*hero, "records/items/circlet.dbr", AttachSlot::Head);
    ASSERT_NE(circlet, nullptr);
    EXPECT_FLOAT_EQ(Frame(*hero), 16.0f);
    gGameEngine->RegisterItemSet("records/items/circletset.dbr");
    hero->AddItemSetMember("records/items/circletset.dbr", "records/items/circlet.dbr");
    EXPECT_FLOAT_EQ(Frame(*hero), 1016.0f);
    ExpectStill(*hero);
    hero->RemoveItemSetMember("records/items/circletset.dbr", "records/items/circlet.dbr");
    EXPECT_FLOAT_EQ(Frame(*hero), 16.0f);
    hero->GetCombatManager().DetachItem(circlet->GetObjectId());
    EXPECT_FLOAT_EQ(Frame(*hero), 12.0f);
    ExpectStill(*hero);

    // The passive losing its levels takes its modifier's share with it.
    while (passive->RemoveLevel()) {
        ASSERT_GE(passive->GetLevel(), 0);
    }
    EXPECT_FLOAT_EQ(Frame(*hero), 0.0f);
    ExpectStill(*hero);
}

TEST_F(SkillAttributesRebuildTest, ValuesThatApplyByChanceRollAnewAtEveryUpdate) {
    Character* hero = Make("records/hero.dbr");
    ASSERT_NE(hero, nullptr);
    Drive(*hero);
    folder_.Write("records/items/charm.dbr", "Class,ArmorProtective_Head,\nskillManaCostReduction,30,\n"
                                             "skillManaCostReductionChance,50,\n");
    Item* charm = Wear(*hero, "records/items/charm.dbr", AttachSlot::Head);
    ASSERT_NE(charm, nullptr);
    hero->GetSkillManager().RequestResourceLoad(false);
    SkillManager& skills = hero->GetSkillManager();
    // The item's value is its record's, jittered when the item was made: whichever it is, each
    // update holds either all of it or nothing.
    float with = 0.0f;
    bool without = false;
    for (int frame = 0; frame < 64; ++frame) {
        const uint64_t rebuilds = skills.GetSkillAttributesRebuildCount();
        hero->GetBio().Update(hero, 16);
        skills.Update(16);
        EXPECT_EQ(skills.GetSkillAttributesRebuildCount(), rebuilds + 1);
        const float total = skills.GetSkillAttributeTotal(kManaCost).first;
        if (total == 0.0f) {
            without = true;
        } else {
            EXPECT_TRUE(with == 0.0f || total == with) << total << " after " << with;
            with = total;
        }
    }
    EXPECT_TRUE(with > 0.0f && without) << "a chance of one half came out the same in 64 updates";

    // Once it is taken off, nothing is left to roll and still frames rebuild nothing.
    hero->GetCombatManager().DetachItem(charm->GetObjectId());
    Frame(*hero);
    EXPECT_FLOAT_EQ(skills.GetSkillAttributeTotal(kManaCost).first, 0.0f);
    ExpectStill(*hero);
}

} // namespace
} // namespace GAME
