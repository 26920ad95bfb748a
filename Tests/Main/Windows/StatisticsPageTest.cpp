#include "Engine/Objects/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Windows/UICharStatsTab1.h"
#include "Tests/Main/Windows/WindowsFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace GAME {
namespace {

// The statistics page at a screen scale of 2, with the armour number at (100, 200) layout units
// and the attribute buttons beside the numbers.
class StatisticsPageTest : public Testing::WindowsGame {
protected:
    void SetUp() override {
        WindowsGame::SetUp();
        folder_.Write("records/ui/page.dbr", "vecX,0,\nvecY,0,\nextX,400,\nextY,600,\nclipRectWidth,400,\n"
                                             "clipRectHeight,600,\nmaxHeight,600,\n"
                                             "tab1CombinedArmorNumber,records/ui/armornumber.dbr,\n"
                                             "tab1CombinedArmorRollover,records/ui/armorwindow.dbr,\n"
                                             "tab1StrengthButton,records/ui/plus.dbr,\n"
                                             "tab1UndoButton,records/ui/undo.dbr,\n");
        folder_.Write("records/ui/armornumber.dbr",
                      "textBoxX,100,\ntextBoxY,200,\ntextBoxXSize,50,\ntextBoxYSize,20,\n");
        folder_.Write("records/ui/armorwindow.dbr", "edgeClearance,10,\nminSpacingBetweenColumns,16,\n"
                                                    "verticalTextLineSpacing,4,\n");
        folder_.Write("records/ui/plus.dbr", "bitmapPositionX,300,\nbitmapPositionY,50,\nbuttonXSize,20,\n"
                                             "buttonYSize,20,\n");
        folder_.Write("records/ui/undo.dbr", "bitmapPositionX,300,\nbitmapPositionY,100,\nbuttonXSize,40,\n"
                                             "buttonYSize,20,\n");
        page_.LoadFromRecord("records/ui/page.dbr");
        page_.SetCharacterId(hero_->GetObjectId());
    }
    bool At(int32_t kind, float x, float y) {
        InputDevice::PointerEvent event;
        event.kind = kind;
        event.x = x;
        event.y = y;
        UIWidget* hit = nullptr;
        return page_.HandlePointerEvent(event, {0.0f, 0.0f}, &hit, {2.0f, 2.0f});
    }

    UICharStatsTab1 page_;
};

// With no text styles the armour window is 2E + M wide and 2E + 5S high; placed at a pointer on
// the armour number, its right edge is at the pointer and 80 % of it above, in layout units
// however the screen is scaled. The next pointer event closes it.
TEST_F(StatisticsPageTest, TheArmourWindowOpensAtTheFinger) {
    EXPECT_TRUE(At(PointerKind::kMouseState, 250.0f, 420.0f));
    UIWindowCombinedArmorRollover& window = page_.GetArmorWindow();
    ASSERT_TRUE(window.IsOpen());
    EXPECT_FLOAT_EQ(window.GetExtent().x, 36.0f);
    EXPECT_FLOAT_EQ(window.GetExtent().y, 40.0f);
    EXPECT_FLOAT_EQ(window.GetPosition().x, 125.0f - 36.0f);
    EXPECT_FLOAT_EQ(window.GetPosition().y, 210.0f - 0.8f * 40.0f);
    At(PointerKind::kMouseState, 10.0f, 10.0f);
    EXPECT_FALSE(window.IsOpen());
}

// Undo takes back exactly the points spent through the buttons since the page was opened, once.
TEST_F(StatisticsPageTest, UndoTakesBackThePointsSpentHere) {
    hero_->AddAttributePoints(5);
    page_.OnOpen();
    page_.Update(33);
    const float before = hero_->GetBio().GetStat(1);
    for (int i = 0; i < 3; ++i) {
        page_.OnButtonEvent(1, &page_.GetAttributeButton(UICharStatsTab1::kStrength));
    }
    EXPECT_EQ(page_.GetCounter(UICharStatsTab1::kStrength), 3);
    EXPECT_EQ(hero_->GetAttributePoints(), 2);
    EXPECT_TRUE(page_.IsUndoAvailable());
    page_.OnButtonEvent(1, &page_.GetUndoButton());
    EXPECT_EQ(hero_->GetAttributePoints(), 5);
    EXPECT_FLOAT_EQ(hero_->GetBio().GetStat(1), before);
    EXPECT_FALSE(page_.IsUndoAvailable());
    page_.OnButtonEvent(1, &page_.GetUndoButton());
    EXPECT_EQ(hero_->GetAttributePoints(), 5) << "a second undo does nothing";
}

// Without a weapon the damage shown is the middle of the character's own hand damage.
TEST_F(StatisticsPageTest, BareHandsShowTheCharactersOwnDamage) {
    const char* binary = std::getenv("OSKAVARDEN_TEST_BINARY_DIR");
    ASSERT_TRUE(folder_.AddSource(
        std::filesystem::path(binary != nullptr ? binary : OSKA_TEST_BINARY_DIR) / "data" / "Text", true));
    LocalizationManager::Instance().Load("English");
    folder_.Write("records/creature/pc/fists.dbr", "Class,Player,\nhandHitDamageMin,4,\nhandHitDamageMax,8,\n");
    Player* fists = ObjectManager::Instance().CreateObjectFromFile<Player>("records/creature/pc/fists.dbr");
    ASSERT_NE(fists, nullptr);
    page_.SetCharacterId(fists->GetObjectId());
    page_.OnOpen();
    page_.Update(33);
    EXPECT_EQ(page_.GetRow(StatRowId::TotalDamage).GetText(), L"6");
    ObjectManager::Instance().DestroyObject(fists);
    LocalizationManager::DestroyInstance();
}

// With a weapon the damage shown is the weapon's own and, on top, what the rest of the attack adds:
// here a learned passive skill's physical damage. A shield in the other hand adds nothing to it.
TEST_F(StatisticsPageTest, TheDamageShownAddsTheSkillsOffenceToTheWeapon) {
    const char* binary = std::getenv("OSKAVARDEN_TEST_BINARY_DIR");
    ASSERT_TRUE(folder_.AddSource(
        std::filesystem::path(binary != nullptr ? binary : OSKA_TEST_BINARY_DIR) / "data" / "Text", true));
    LocalizationManager::Instance().Load("English");
    folder_.Write("records/item/sword.dbr", "Class,WeaponMelee_Sword,\nbitmap,items/sword.dds,\n"
                                            "offensivePhysicalMin,10,\noffensivePhysicalMax,20,\n");
    Worn("sword", 8);
    page_.OnOpen();
    page_.Update(33);
    EXPECT_EQ(page_.GetRow(StatRowId::TotalDamage).GetText(), L"15") << "the sword alone: the middle of 10 to 20";

    folder_.Write("records/skills/might.dbr", "Class,Skill_Passive,\nskillMaxLevel,5,\n"
                                              "offensivePhysicalMin,4,\noffensivePhysicalMax,8,\n");
    uint32_t mastery = 0;
    uint32_t parent = 0;
    SkillManager& skills = hero_->GetSkillManager();
    skills.CreateSkill("records/skills/might.dbr", 1, mastery, parent);
    skills.CreateSkillServices();
    skills.Update(1);
    ASSERT_NE(skills.GetSkillIdByName("records/skills/might.dbr"), 0u);
    page_.Update(600);
    EXPECT_EQ(page_.GetRow(StatRowId::TotalDamage).GetText(), L"21") << "15 of the sword and 6 of the skill";

    Worn("shield", 9);
    page_.Update(600);
    EXPECT_EQ(page_.GetRow(StatRowId::TotalDamage).GetText(), L"21");
    LocalizationManager::DestroyInstance();
}

} // namespace
} // namespace GAME
