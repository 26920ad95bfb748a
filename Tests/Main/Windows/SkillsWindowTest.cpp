#include "Engine/Objects/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Windows/UISkillPane.h"
#include "Main/Windows/UIWindowSkills.h"
#include "Tests/Main/Windows/WindowsFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace GAME {
namespace {

// The skills window over a hero with a warfare mastery of four levels heading one strike, the
// first mastery allowed, two skill points and reclamation at 100 gold a point.
class SkillsWindowTest : public Testing::WindowsGame {
protected:
    void SetUp() override {
        WindowsGame::SetUp();
        folder_.Write("records/skills/warfare/mastery.dbr",
                      "Class,Skill_Mastery,\nskillMaxLevel,4,\nMasteryEnumeration,MasteryWarfare,\n");
        folder_.Write("records/skills/warfare/strike.dbr", "Class,Skill,\nskillMaxLevel,5,\n");
        folder_.Write("records/skills/warfare/tree.dbr",
                      "skillName1,records/skills/warfare/mastery.dbr,\n"
                      "skillLevel1,0,\nskillName2,records/skills/warfare/strike.dbr,\n"
                      "skillLevel2,0,\n");
        folder_.Write("records/creature/pc/skillrules.dbr", "masteryIncrementLevel,1;8,\n"
                                                            "reclamationPointTiers,0;10,\n"
                                                            "reclamationPointCosts,100;200,\n");
        folder_.Write("records/ui/skills.dbr", "skillCtrlPane1,records/ui/warfare.dbr,\n"
                                               "masterySelectWindow,records/ui/select.dbr,\n");
        folder_.Write("records/ui/warfare.dbr", "BasePane,records/ui/base.dbr,\n"
                                                "tabSkillButtons,records/ui/mastery.dbr;records/ui/strike.dbr,\n");
        folder_.Write("records/ui/base.dbr", "panePosX,10,\npanePosY,10,\n");
        folder_.Write("records/ui/mastery.dbr", "skillName,records/skills/warfare/mastery.dbr,\n");
        folder_.Write("records/ui/strike.dbr", "skillName,records/skills/warfare/strike.dbr,\n");
        folder_.Write("records/ui/select.dbr", "panePosX,10,\n");
        SkillManager& skills = hero_->GetSkillManager();
        skills.LoadConstants(ObjectManager::Instance().LoadTable("records/creature/pc/skillrules.dbr"));
        skills.LoadSkillTree("records/skills/warfare/tree.dbr", 2);
        skills.CheckMasteryUnlock(2);
        ASSERT_EQ(skills.GetMasteriesAllowed(), 1u);
        hero_->AddSkillPoints(2);
        window_.LoadFromRecord("records/ui/skills.dbr");
    }
    Skill* Named(const std::string& name) const {
        return ObjectManager::Instance().GetObject<Skill>(hero_->GetSkillManager().GetSkillIdByName(name));
    }
    UISkillPane* Pane() const { return dynamic_cast<UISkillPane*>(window_.GetPane(0)); }
    void Click(UIButton& button) { Pane()->OnButtonEvent(1, &button); }

    UIWindowSkills window_;
};

// Without a mastery the first tab offers the choice; the chosen mastery's pane raises it with a
// skill point, and undo takes the point back out.
TEST_F(SkillsWindowTest, AMasteryIsChosenRaisedAndUndone) {
    window_.SetPlayerId(hero_->GetObjectId());
    window_.SetOpen(true);
    window_.Update(33);
    ASSERT_NE(window_.GetPane(0), nullptr);
    EXPECT_EQ(window_.GetPane(0)->GetKind(), UISkillWindowPane::Kind::MasterySelection);
    EXPECT_EQ(window_.GetPane(1), nullptr) << "a second mastery is not allowed yet";

    // Confirming the warfare entry gives the tab the warfare pane (pane index 0).
    window_.SetPane(0, UIWindowSkills::PaneIndexOfMastery(7));
    ASSERT_NE(Pane(), nullptr);
    ASSERT_EQ(Pane()->GetEntries().size(), 2u);
    Skill* mastery = Named("records/skills/warfare/mastery.dbr");
    ASSERT_NE(mastery, nullptr);
    Pane()->SelectSkill(mastery->GetObjectId());
    Pane()->Update(33);
    EXPECT_TRUE(Pane()->CanIncrement());
    Click(Pane()->GetIncrementButton());
    EXPECT_EQ(mastery->GetLevel(), 1);
    EXPECT_EQ(hero_->GetSkillPoints(), 1);
    EXPECT_TRUE(Pane()->IsChanged());
    Pane()->Update(33);
    EXPECT_FLOAT_EQ(Pane()->GetMasteryBarValue(),
                    UISkillPane::MasteryBarValue(gGameEngine->GetConstants().masteryTierLevels, 1));

    Click(Pane()->GetUndoButton());
    EXPECT_EQ(mastery->GetLevel(), 0);
    EXPECT_EQ(hero_->GetSkillPoints(), 2);
    EXPECT_FALSE(Pane()->IsChanged());
}

// In reallocation mode a point taken out of a skill costs the tier's gold and gives the point
// back; undo puts the level back and refunds the gold.
TEST_F(SkillsWindowTest, PointsAreReclaimedForGoldAndUndone) {
    Skill* mastery = Named("records/skills/warfare/mastery.dbr");
    Skill* strike = Named("records/skills/warfare/strike.dbr");
    ASSERT_NE(strike, nullptr);
    mastery->SetLevel(2);
    strike->SetLevel(2);
    hero_->AddMoney(250);
    window_.SetPlayerId(hero_->GetObjectId());
    window_.SetReallocationMode(true);
    window_.SetOpen(true);
    window_.Update(33);
    ASSERT_NE(Pane(), nullptr);
    ASSERT_TRUE(Pane()->IsReallocationMode());
    Pane()->SelectSkill(strike->GetObjectId());
    Pane()->Update(33);
    EXPECT_TRUE(Pane()->CanDecrement());
    Click(Pane()->GetDecrementButton());
    EXPECT_EQ(strike->GetLevel(), 1);
    EXPECT_EQ(hero_->GetSkillPoints(), 3);
    EXPECT_EQ(hero_->GetMoney(), 150);

    Click(Pane()->GetUndoButton());
    EXPECT_EQ(strike->GetLevel(), 2);
    EXPECT_EQ(hero_->GetSkillPoints(), 2);
    EXPECT_EQ(hero_->GetMoney(), 250) << "the reclaimed point's gold came back";
}

// A skill's backdrop tells what may be done with it: gold while no point is left, green when a
// point may go in, blue at its maximum, the grey veil while the mastery is too low; in
// reallocation mode red for a skill without a point to take back.
TEST_F(SkillsWindowTest, TheBackdropsSayWhatASkillAllows) {
    folder_.Write("records/skills/warfare/strike.dbr", "Class,Skill,\nskillMaxLevel,5,\nskillTier,2,\n");
    Skill* mastery = Named("records/skills/warfare/mastery.dbr");
    Skill* strike = Named("records/skills/warfare/strike.dbr");
    window_.SetPlayerId(hero_->GetObjectId());
    window_.SetOpen(true);
    window_.SetPane(0, UIWindowSkills::PaneIndexOfMastery(7));
    const auto backdrop = [&](const Skill* skill) {
        Pane()->Update(33);
        for (const UISkillPane::Entry& entry : Pane()->GetEntries()) {
            if (entry.skillId == skill->GetObjectId()) {
                return Pane()->BackdropOf(entry);
            }
        }
        return -1;
    };
    EXPECT_EQ(backdrop(mastery), UISkillPane::kBackdropGreen);
    mastery->SetLevel(4);
    EXPECT_EQ(backdrop(mastery), UISkillPane::kBackdropBlue) << "at its maximum of 4";
    strike->SetLevel(5);
    EXPECT_EQ(backdrop(strike), UISkillPane::kBackdropBlue);
    strike->SetLevel(2);
    EXPECT_EQ(backdrop(strike), UISkillPane::kBackdropGreen);
    hero_->AddSkillPoints(-2);
    EXPECT_EQ(backdrop(strike), UISkillPane::kBackdropGold) << "no point is left";
    window_.SetOpen(false);
    window_.SetReallocationMode(true);
    window_.SetOpen(true);
    window_.Update(33);
    strike->SetLevel(0);
    EXPECT_EQ(backdrop(strike), UISkillPane::kBackdropRed) << "nothing to take back";
    window_.SetOpen(false);
}

// Only mastery numbers 0 to 7 have a pane, and a pane index outside the nine records leaves the
// tab empty; the bar gives every tier an equal share.
TEST_F(SkillsWindowTest, PaneIndicesOutsideTheTableGiveNoPane) {
    EXPECT_EQ(UIWindowSkills::PaneIndexOfMastery(7), 0);
    EXPECT_EQ(UIWindowSkills::PaneIndexOfMastery(0), 6);
    EXPECT_EQ(UIWindowSkills::PaneIndexOfMastery(8), -1);
    EXPECT_EQ(UIWindowSkills::PaneIndexOfMastery(50), -1);
    window_.SetPlayerId(hero_->GetObjectId());
    window_.SetPane(1, 12);
    EXPECT_EQ(window_.GetPane(1), nullptr);
    EXPECT_FLOAT_EQ(UISkillPane::MasteryBarValue({1, 4, 10}, 7), (1.0f + 1.0f + 0.5f) / 3.0f);
    EXPECT_FLOAT_EQ(UISkillPane::MasteryBarValue({}, 7), 0.0f);
}

// A new hero's skills window explains itself: how to take the mastery's first point, then how to
// learn a skill; once a skill is learned it tells of the hot slots, and after the window closes
// the pane shows its own description from then on. A raised skill asks for its tutorial page.
TEST_F(SkillsWindowTest, ANewHerosWindowExplainsItselfUntilASkillIsLearned) {
    const char* binary = std::getenv("OSKAVARDEN_TEST_BINARY_DIR");
    ASSERT_TRUE(folder_.AddSource(
        std::filesystem::path(binary != nullptr ? binary : OSKA_TEST_BINARY_DIR) / "data" / "Text", true));
    LocalizationManager& texts = LocalizationManager::Instance();
    texts.Load("English");
    folder_.Write("records/ui/warfare.dbr",
                  "BasePane,records/ui/base.dbr,\nskillPaneDescriptionTag,tagWarfarePaneText,\n"
                  "tabSkillButtons,records/ui/mastery.dbr;records/ui/strike.dbr,\n");
    ASSERT_TRUE(hero_->HasSkillHelp());
    Skill* mastery = Named("records/skills/warfare/mastery.dbr");
    Skill* strike = Named("records/skills/warfare/strike.dbr");
    window_.SetPlayerId(hero_->GetObjectId());
    window_.SetOpen(true);
    window_.SetPane(0, UIWindowSkills::PaneIndexOfMastery(7));
    Pane()->Update(33);
    EXPECT_EQ(Pane()->GetDescriptionText(), texts.LookupTag("tagSkillHelp01"));

    mastery->SetLevel(1);
    Pane()->Update(33);
    EXPECT_EQ(Pane()->GetDescriptionText(), texts.LookupTag("tagSkillHelp02"));
    EXPECT_FALSE(window_.IsHelpDone());

    gGameEngine->GetHintState().skillRaised = false;
    Pane()->SelectSkill(strike->GetObjectId());
    Pane()->Update(33);
    Click(Pane()->GetIncrementButton());
    EXPECT_TRUE(gGameEngine->GetHintState().skillRaised);
    Pane()->Update(33);
    EXPECT_EQ(Pane()->GetDescriptionText(), texts.LookupTag("tagSkillHelp03"));
    EXPECT_TRUE(window_.IsHelpDone());

    window_.SetOpen(false);
    EXPECT_FALSE(hero_->HasSkillHelp()) << "closing after the last page ends the help";
    window_.SetOpen(true);
    window_.Update(33);
    ASSERT_NE(Pane(), nullptr);
    Pane()->Update(33);
    EXPECT_EQ(Pane()->GetDescriptionText(), texts.LookupTag("tagWarfarePaneText"));
    window_.SetOpen(false);
    LocalizationManager::DestroyInstance();
}

} // namespace
} // namespace GAME
