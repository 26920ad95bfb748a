// A character's statistics are rebuilt only when something they are made of changes: each input
// is changed in turn and the statistics must follow it, equal to a rebuild from scratch, while
// frames in which nothing changed rebuild nothing.
#include "Game/Attributes/CharacterBio.h"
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

constexpr int32_t kStrength = StatIndex(CharacterStat::Strength);

class StatsRebuildTest : public Testing::SkillWorld {
protected:
    /// One frame of the character's bio and skills; answers its strength, after checking that
    /// the statistics it kept are those a rebuild from scratch gives.
    float Frame(Character& character) {
        character.GetBio().Update(&character, 16);
        character.GetSkillManager().Update(16);
        character.GetBio().Update(&character, 16);
        const CharacterStats kept = character.GetBio().GetStats();
        character.GetBio().RebuildStats(&character);
        EXPECT_TRUE(kept == character.GetBio().GetStats()) << "the kept statistics are out of date";
        return character.GetBio().GetStat(kStrength);
    }
    /// Frames with nothing changed rebuild nothing.
    void ExpectStill(Character& character) {
        Frame(character);
        const uint64_t rebuilds = character.GetBio().GetStatsRebuildCount();
        for (int frame = 0; frame < 3; ++frame) {
            character.GetBio().Update(&character, 16);
            character.GetSkillManager().Update(16);
        }
        EXPECT_EQ(character.GetBio().GetStatsRebuildCount(), rebuilds);
    }
};

TEST_F(StatsRebuildTest, StatisticsFollowEachInputAndStillFramesRebuildNothing) {
    Character* hero = Make("records/hero.dbr", "TeamMajor_Human", "characterStrength,10,\n");
    ASSERT_NE(hero, nullptr);
    Drive(*hero);
    EXPECT_FLOAT_EQ(Frame(*hero), 10.0f);
    ExpectStill(*hero);

    // The bio's own values: a base value set directly, then one raised as a spent point raises it.
    hero->GetBio().GetBioStore().SetBaseValue(kStrength, 12.0f);
    EXPECT_FLOAT_EQ(Frame(*hero), 12.0f);
    hero->GetBio().IncreaseBaseStat(kStrength, hero, 3.0f);
    EXPECT_FLOAT_EQ(Frame(*hero), 15.0f);
    ExpectStill(*hero);

    // A passive skill, its level and bonus levels on top.
    auto* passive = Learn(*hero, "records/skills/might.dbr", "Skill_Passive", 1, "characterStrength,1;2;3;4;5,\n");
    ASSERT_NE(passive, nullptr);
    EXPECT_FLOAT_EQ(Frame(*hero), 16.0f);
    passive->AddLevels(1);
    EXPECT_FLOAT_EQ(Frame(*hero), 17.0f);
    passive->AddBonusLevels(2);
    EXPECT_FLOAT_EQ(Frame(*hero), 19.0f);
    passive->RemoveBonusLevels(2);
    EXPECT_FLOAT_EQ(Frame(*hero), 17.0f);
    ExpectStill(*hero);

    // A carried buff, until it is taken off.
    folder_.Write("records/skills/vigour.dbr", "Class,SkillBuff,\nskillMaxLevel,5,\ncharacterStrength,100;200,\n");
    hero->GetSkillManager().CreateOrRemoveBuff("records/skills/vigour.dbr", 2, "", 0, "", 0, 5000, 0);
    EXPECT_FLOAT_EQ(Frame(*hero), 217.0f);
    ExpectStill(*hero);
    hero->GetSkillManager().CreateOrRemoveBuff("records/skills/vigour.dbr", 0, "", 0, "", 0, 0, 0);
    EXPECT_FLOAT_EQ(Frame(*hero), 17.0f);

    // An item worn, and the set it belongs to, then taken off again.
    folder_.Write("records/items/band.dbr", "Class,ArmorProtective_Head,\ncharacterStrength,4,\n");
    folder_.Write("records/items/bandset.dbr", "Class,ItemSet,\nsetMembers,records/items/band.dbr,\n"
                                               "characterStrength,1000,\n");
    ItemReplicaInfo info;
    info.baseName = "records/items/band.dbr";
    Item* band = Item::CreateFromReplicaInfo(info);
    ASSERT_NE(band, nullptr);
    made_.push_back(band->GetObjectId());
    hero->GetCombatManager().AttachItem(band->GetObjectId(), static_cast<int32_t>(AttachSlot::Head));
    EXPECT_FLOAT_EQ(Frame(*hero), 21.0f);
    gGameEngine->RegisterItemSet("records/items/bandset.dbr");
    hero->AddItemSetMember("records/items/bandset.dbr", "records/items/band.dbr");
    EXPECT_FLOAT_EQ(Frame(*hero), 1021.0f);
    ExpectStill(*hero);
    hero->RemoveItemSetMember("records/items/bandset.dbr", "records/items/band.dbr");
    EXPECT_FLOAT_EQ(Frame(*hero), 21.0f);
    hero->GetCombatManager().DetachItem(band->GetObjectId());
    EXPECT_FLOAT_EQ(Frame(*hero), 17.0f);
    ExpectStill(*hero);
}

} // namespace
} // namespace GAME
