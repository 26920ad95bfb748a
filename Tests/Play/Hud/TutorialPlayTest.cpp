// The tip pop-up in play: a new hero's first level rises the pop-up with its page, a finger on
// its Close button puts it away, and the next level does not show it again. The hero leaves by
// the pause menu and is continued: the tips he has seen are in the help book, and none rises on
// its own. Pictures go to the screenshot folder as tutorial_<step>_<size>.png.
#include "Tests/Play/Hud/HudPlay.h"

#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Hud/UITutorialWindow.h"
#include "Main/Hud/UIWindowTutorial.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/PlayMenu.h"
#include "Main/Widgets/UITextContainers.h"

namespace GAME::Testing {
namespace {

constexpr int32_t kLevelUpPage = 14;
constexpr int32_t kFirstPotionPage = 13;
constexpr const char* kHeavyBlow = "Records/Creature/PC/HeavyBlow.dbr";
constexpr const char* kWarfareMastery = "Records/Skills/Warfare/WarfareMastery.dbr";

class TutorialPlay : public HudPlayBase {
protected:
    UITutorialWindow& Popup() const { return ui_->GetPlayerHud()->GetTutorialWindow(); }
    bool Unlocked(int32_t page) const {
        const std::vector<int32_t>& order = gGameEngine->GetTutorialUnlockOrder();
        return std::find(order.begin(), order.end(), page) != order.end();
    }
};

TEST_F(TutorialPlay, ANewHeroSeesEachTipOnceAndAContinuedOneNoneAgain) {
    ASSERT_FALSE(Unlocked(kLevelUpPage));
    Hero()->AddExperience(1000, true);
    ASSERT_TRUE(Until([&] { return Popup().IsOpen() && !Popup().IsSliding(); }, 60)) << "the first level raises a tip";
    ASSERT_TRUE(Unlocked(kLevelUpPage));
    const std::vector<std::string>& unlocked = Popup().GetPages().GetUnlocked();
    ASSERT_FALSE(unlocked.empty());
    EXPECT_EQ(unlocked[static_cast<size_t>(Popup().GetCurrentPage())], unlocked.back()) << "the newest tip shows";
    EXPECT_FALSE(Popup().GetPages().GetWidgets().empty());
    EXPECT_FALSE(Picture("tutorial_levelup").empty());

    steps_.TapTipClose();
    ASSERT_TRUE(Until([&] { return !Popup().IsOpen(); }, 10)) << "Close puts the tip away at once";

    // The same thing happening again shows nothing.
    const int32_t level = Hero()->GetLevel();
    Hero()->AddExperience(5000, true);
    ASSERT_TRUE(Until([&] { return Hero()->GetLevel() > level; }, 30));
    Steps(30);
    EXPECT_FALSE(Popup().IsOpen());

    ASSERT_TRUE(steps_.LeaveByThePauseMenu());
    PlayMenu* menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetCharacters().size(), 1u);
    steps_.Click(*menu->GetStartButton(), {steps_.Uniform(), steps_.Uniform()});
    ASSERT_TRUE(play_.RunUntilDone([&] { return gGame->GetMenuManager() == nullptr; }, std::chrono::seconds(60)));
    ASSERT_TRUE(Game::IsInPlay());
    EXPECT_TRUE(Unlocked(kLevelUpPage)) << "the tips seen are saved with the hero";
    ASSERT_TRUE(Until([&] { return Hero() != nullptr && Hero()->GetLifeState() == LifeState::Alive; }, 300));
    Steps(60);
    ui_ = gGame->GetInGameUI();
    ASSERT_NE(ui_, nullptr);
    EXPECT_FALSE(Popup().IsOpen()) << "a continued hero is not shown them again";

    ui_->GetPlayerHud()->OpenHelpWindow();
    Steps(2);
    UIWindowTutorial& book = ui_->GetPlayerHud()->GetHelpBook();
    ASSERT_TRUE(book.IsOpen());
    EXPECT_GE(book.GetPages().GetCount(), 1u) << "the help book has them";
    EXPECT_FALSE(book.GetPages().GetWidgets().empty());
    EXPECT_FALSE(Picture("tutorial_book").empty());
    steps_.Key(SDL_SCANCODE_ESCAPE);
    Steps(2);
    EXPECT_FALSE(book.IsOpen());
    EXPECT_TRUE(ui_->GetPlayerHud()->GetExitWindow().IsOpen()) << "the back key returns to the pause menu";
}

// A tip whose text names a key shows the key bound to its action: the first draught picked up
// tells that R drinks a red one.
TEST_F(TutorialPlay, ATipThatNamesAKeyShowsTheKeyBoundToIt) {
    ASSERT_FALSE(Unlocked(kFirstPotionPage));
    auto* potion = ObjectManager::Instance().CreateObjectFromFile<Item>(kHealthPotion);
    ASSERT_NE(potion, nullptr);
    ASSERT_TRUE(Hero()->ReceiveItem(*potion));
    ASSERT_TRUE(Until([&] { return Popup().IsOpen() && !Popup().IsSliding(); }, 60))
        << "the first draught raises a tip";
    ASSERT_TRUE(Unlocked(kFirstPotionPage));
    std::wstring text;
    for (const UIWidget* widget : Popup().GetPages().GetWidgets()) {
        if (const auto* lines = dynamic_cast<const WrappedTextGizmo*>(widget)) {
            for (const std::wstring& line : lines->GetLines()) {
                text += (text.empty() || text.back() == L' ' ? L"" : L" ") + line;
            }
        }
    }
    EXPECT_NE(text.find(L"or press R, to drink a red one"), std::wstring::npos) << ToNarrowString(text);
    EXPECT_FALSE(Picture("tutorial_potion_key").empty());
}

// The hero's own two skills, which he has from the start, are no skill he learnt: no point is
// counted as spent and the tip to put a learnt skill on the bar waits. A point spent, on the
// mastery of arms here, is counted.
TEST_F(TutorialPlay, TheHerosInnateSkillsAreNoSkillHeLearnt) {
    SkillManager& skills = Hero()->GetSkillManager();
    const auto* blow = ObjectManager::Instance().GetObject<Skill>(skills.GetSkillIdByName(kHeavyBlow));
    ASSERT_NE(blow, nullptr) << "the hero has his heavy blow from the start";
    ASSERT_EQ(blow->GetLevel(), 1);
    Steps(60);
    const HintState& hints = gGameEngine->GetHintState();
    EXPECT_EQ(hints.skillPointsSpent, 0);
    EXPECT_EQ(hints.skillUseTimerMs, 0) << "nothing counts toward the tip to put a learnt skill on the bar";

    auto* mastery = ObjectManager::Instance().GetObject<Skill>(skills.GetSkillIdByName(kWarfareMastery));
    ASSERT_NE(mastery, nullptr);
    ASSERT_EQ(mastery->GetLevel(), 0);
    mastery->AddLevels(1);
    Steps(30);
    EXPECT_EQ(hints.skillPointsSpent, 1) << "the level put into the mastery counts";
    EXPECT_GT(hints.skillUseTimerMs, 0);
}

} // namespace
} // namespace GAME::Testing
