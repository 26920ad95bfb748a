// The achievements in the real program: the achievement file the last run left is read at start
// and, once the desktop's game service has signed the player in, reported to it again; the main
// menu's achievements button shows the service's page over the menu, a tap closes it, and an
// achievement completed in the game shows the service's banner. Pictures go to the screenshot
// folder as achievements_<step>.png.
//
// And what the sample game earns: a new hero fells wolves, raiders and the cyclops of the ridge, comes
// through the valley's quests and deeds, and ends the game behind the fort; the kills, the first
// level, the valley's quests, the first boss and the end are earned and shown on the service's page.
#include "Engine/Core/AchievementService.h"
#include "Engine/Core/AchievementStore.h"
#include "Engine/Core/Engine.h"
#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/PlayStats.h"
#include "Main/App/Game.h"
#include "Main/Menus/CreditsMenu.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MainMenu.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/PlayMenu.h"
#include "Platform/Desktop/AchievementsView.h"
#include "Platform/Desktop/GameCenter.h"
#include "Tests/Play/EndGameSteps.h"
#include "Tests/Play/Hud/HudPlay.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

constexpr const char* kPrefix = "com.morvic.oskavarden.";

/// How many pixels of the last picture are near the colour.
size_t PixelsNear(const std::vector<uint8_t>& picture, int r, int g, int b) {
    size_t count = 0;
    for (size_t i = 0; i + 3 < picture.size(); i += 4) {
        if (std::abs(picture[i] - r) < 12 && std::abs(picture[i + 1] - g) < 12 && std::abs(picture[i + 2] - b) < 12) {
            ++count;
        }
    }
    return count;
}

class AchievementsPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(play_.HasDatabase()) << "build the content target first";
        play_.WriteResolution(1024, 768);
        AchievementStore::Progress progress;
        progress[std::string(kPrefix) + "firstmastery"] = 100;
        progress[std::string(kPrefix) + "kill10monsters"] = 30;
        std::string text = AchievementStore::ToText(progress);
        std::vector<uint8_t> bytes(text.begin(), text.end());
        AchievementStore::Scramble(bytes);
        WriteFile(play_.UserFolder() / "achievements.txt", std::string(bytes.begin(), bytes.end()));
        ASSERT_EQ(play_.Start(), 0);
    }
    void TearDown() override { EXPECT_EQ(play_.Stop(), 0); }

    MenuManager* Menus() const { return gGame->GetMenuManager(); }
    GameCenter* Service() const { return dynamic_cast<GameCenter*>(GetAchievementService()); }

    PlayHarness play_{PlayHarness::Data::kBuilt};
    PlayerSteps steps_{play_};
    LogCapture log_;
};

TEST_F(AchievementsPlay, TheButtonShowsTheKeptAchievementsAndACompletedOneShowsItsBanner) {
    ASSERT_TRUE(play_.RunUntilDone([&] { return Menus()->IsSceneReady() && Menus()->GetMainMenu() != nullptr; }));
    ASSERT_NE(Service(), nullptr);
    ASSERT_TRUE(play_.RunFrames(2));
    EXPECT_TRUE(Service()->IsUserAuthenticated());
    EXPECT_EQ(Service()->GetAchievementsDictionary().at(std::string(kPrefix) + "kill10monsters"), 30.0);
    EXPECT_EQ(Service()->GetAchievementsDictionary().at(std::string(kPrefix) + "firstmastery"), 100.0);
    // The service keeps what it was told with the game's settings and saves, in the user folder.
    const std::string record = "Game Service/" + GameCenter::DesktopPlayerName() + ".plist";
    EXPECT_TRUE(std::filesystem::exists(play_.UserFolder() / record));
    EXPECT_FALSE(std::filesystem::exists(play_.DocumentsFolder() / "Game Service"));

    MainMenu& main = *Menus()->GetMainMenu();
    ASSERT_NE(main.GetAchievementsButton(), nullptr);
    EXPECT_EQ(main.GetMoreGamesButton(), nullptr) << "no link to the maker's games is configured";
    steps_.Click(*main.GetAchievementsButton(), {1.0f, 1.0f});
    ASSERT_TRUE(play_.RunFrames(3));
    AchievementsView* view = Service()->GetView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsPageShown());
    ASSERT_FALSE(play_.Screenshot("achievements_view").empty());
    // The page and the banner are written in the face of the game's windows, not in the debug
    // displays' sans-serif.
    const GraphicsFont* face = AchievementsView::TextFont();
    ASSERT_NE(face, nullptr);
    EXPECT_NE(face, gEngine->GetGraphicsEngine()->GetDefaultFont());
    EXPECT_EQ(std::string(face->GetFileName()),
              FontStyleManager::Instance().GetStyle("Records/UI/FontStyles/Title.dbr").fontName);
    // The completed one's bar is drawn in gold, the other's in blue.
    EXPECT_GT(PixelsNear(play_.LastPicture(), 217, 173, 64), 500u);
    EXPECT_GT(PixelsNear(play_.LastPicture(), 115, 140, 191), 100u);

    // The page takes the tap that closes it; the menu behind stays where it was.
    steps_.Click(Vec2{100.0f, 100.0f});
    ASSERT_TRUE(play_.RunFrames(3));
    EXPECT_FALSE(view->IsPageShown());
    EXPECT_EQ(Menus()->GetMainMenu(), &main);
    EXPECT_EQ(Menus()->GetNextMenu(), MenuId::kNone);

    gEngine->ReportAchievementProgress(std::string(kPrefix) + "unlockmastery", 100.0f);
    ASSERT_TRUE(play_.RunFrames(20));
    EXPECT_TRUE(view->IsBannerShown());
    ASSERT_FALSE(play_.Screenshot("achievements_banner").empty());
    EXPECT_GT(PixelsNear(play_.LastPicture(), 20, 18, 15), 5000u);
    ASSERT_TRUE(play_.RunFrames(AchievementsView::kBannerMs / PlayHarness::kFrameMilliseconds + 10));
    EXPECT_FALSE(view->IsBannerShown());
    EXPECT_EQ(gEngine->GetAchievementProgress(std::string(kPrefix) + "unlockmastery"), 100.0f);
    EXPECT_TRUE(log_.ErrorLines().empty()) << log_.ErrorLines();
}

/// A new hero in the valley, on his way to every achievement the sample game gives.
class ValleyAchievementsPlay : public HudPlayBase {
protected:
    static constexpr const char* kFirstBoss =
        "Records/Creature/Monster/QuestBosses/BOSS_GreekDarivoz_Megalesios_21.dbr";

    unsigned Seed() const override { return 17; }

    static float Progress(const std::string& name) {
        return gEngine->GetAchievementProgress(std::string(PlayStats::kAchievementPrefix) + "." + name);
    }

    /// Sets creatures of the records down in a ring about the hero, wears their lives down and
    /// lets the hero's blows fell them one after another.
    void FellAll(const std::vector<const char*>& records) {
        Player* hero = Hero();
        const uint32_t kills = hero->GetPlayStats().GetNumberOfKills();
        std::vector<uint32_t> foes;
        for (size_t i = 0; i < records.size(); ++i) {
            auto* foe = ObjectManager::Instance().CreateObjectFromFile<Monster>(records[i]);
            ASSERT_NE(foe, nullptr) << records[i];
            const float angle = 6.2832f * static_cast<float>(i) / static_cast<float>(records.size());
            ASSERT_TRUE(
                world_->AddEntity(foe, WorldCoords(NearHero(2.0f * std::cos(angle), 2.0f * std::sin(angle))), true));
            foes.push_back(foe->GetObjectId());
        }
        const auto living = [](uint32_t id) {
            auto* f = ObjectManager::Instance().GetObject<Monster>(id);
            return f != nullptr && f->GetLifeState() == LifeState::Alive ? f : nullptr;
        };
        ASSERT_TRUE(Until(
            [&] {
                return std::all_of(foes.begin(), foes.end(), [&](uint32_t id) {
                    Monster* f = living(id);
                    return f != nullptr && f->IsLoaded();
                });
            },
            300))
            << "the foes come";
        for (uint32_t id : foes) {
            living(id)->LoseLife("", living(id)->GetLife() - 3.0f);
        }
        hero->SetInvincible(true);
        for (int i = 0; i < 2400; ++i) {
            const auto next =
                std::find_if(foes.begin(), foes.end(), [&](uint32_t id) { return living(id) != nullptr; });
            if (next == foes.end()) {
                break;
            }
            WorldVec3 position = living(*next)->GetPosition();
            uint32_t target = *next;
            Brain()->SetEnemyTarget(target);
            Brain()->UseSkill(false, hero->GetSkillManager().GetDefaultWeaponAttackId(), position, target, true);
            Step();
        }
        hero->SetInvincible(false);
        ASSERT_TRUE(Until([&] { return hero->GetPlayStats().GetNumberOfKills() >= kills + foes.size(); }, 300))
            << "each counts as the hero's kill";
    }

    /// Sets a creature of the record down a few strides before the hero, wears its life down and
    /// lets the hero's blows fell it.
    void Fell(const char* record) {
        Player* hero = Hero();
        const uint32_t kills = hero->GetPlayStats().GetNumberOfKills();
        auto* foe = ObjectManager::Instance().CreateObjectFromFile<Monster>(record);
        ASSERT_NE(foe, nullptr) << record;
        ASSERT_TRUE(world_->AddEntity(foe, WorldCoords(NearHero(2.0f, 0.0f)), true));
        const uint32_t foeId = foe->GetObjectId();
        const auto alive = [&] {
            auto* f = ObjectManager::Instance().GetObject<Monster>(foeId);
            return f != nullptr && f->GetLifeState() == LifeState::Alive;
        };
        ASSERT_TRUE(Until(
            [&] {
                auto* f = ObjectManager::Instance().GetObject<Monster>(foeId);
                return f != nullptr && f->IsLoaded() && f->GetLifeState() == LifeState::Alive;
            },
            300))
            << record << " comes";
        foe->LoseLife("", foe->GetLife() - 3.0f);
        hero->SetInvincible(true);
        for (int i = 0; i < 900 && alive(); ++i) {
            auto* f = ObjectManager::Instance().GetObject<Monster>(foeId);
            WorldVec3 position = f->GetPosition();
            uint32_t target = foeId;
            Brain()->SetEnemyTarget(target);
            Brain()->UseSkill(false, hero->GetSkillManager().GetDefaultWeaponAttackId(), position, target, true);
            Step();
        }
        hero->SetInvincible(false);
        ASSERT_FALSE(alive()) << record << " falls";
        ASSERT_TRUE(Until([&] { return hero->GetPlayStats().GetNumberOfKills() > kills; }, 300))
            << record << " counts as the hero's kill";
        Steps(5);
    }
};

TEST_F(ValleyAchievementsPlay, TheValleyEarnsItsKillsFirstLevelQuestsFirstBossAndEnd) {
    // In the program the menus' music turns the jukebox on before a game starts; this test starts
    // play without the menus.
    TheGameEngine().GetJukebox().EnableMusic();
    Player* hero = Hero();
    ASSERT_EQ(hero->GetLevel(), 1);

    // A wolf of the fields: the first kill, a tenth of the first achievement.
    ASSERT_NO_FATAL_FAILURE(Fell(kWolf));
    EXPECT_EQ(Progress("kill10monsters"), 10.0f) << "the first kill";

    // Raiders of each kind and more wolves, each a kill and the first of each kind a deed of the
    // valley's chronicle.
    ASSERT_NO_FATAL_FAILURE(
        FellAll({"Records/Creatures/Camp/RaiderBrawler.dbr", "Records/Creatures/Camp/RaiderArcher.dbr",
                 "Records/Creatures/Camp/RaiderHexer.dbr", kWolf, kWolf, kWolf, kWolf, kWolf}));
    EXPECT_EQ(Progress("kill10monsters"), 90.0f);
    EXPECT_EQ(Progress("killfirstdarivoz"), 0.0f);
    // The tenth is the cyclops of the ridge, the first of the bosses; its experience brings the
    // second level if the kills before did not.
    ASSERT_NO_FATAL_FAILURE(Fell(kFirstBoss));
    EXPECT_EQ(Progress("kill10monsters"), 100.0f);
    EXPECT_EQ(Progress("kill100monsters"), 10.0f);
    EXPECT_EQ(Progress("killfirstdarivoz"), 100.0f) << "the first boss";
    ASSERT_TRUE(Until([&] { return hero->GetLevel() >= 2; }, 60));
    EXPECT_EQ(Progress("firstmastery"), 100.0f) << "the first level";
    Picture("achievements_first_boss");

    // The valley's quests and deeds, each done as the game's own command does it; the warden's
    // quest and the lord's are still open. The valley's side of the journal then holds sixteen
    // completed entries: the cyclops's quest and the fifteen deeds of the chronicle (the elder's
    // errand, the raiders' and the crypt's file their last entries only when played, not on the
    // command). One short of the achievement.
    EXPECT_EQ(Progress("finishgreecequests"), 0.0f);
    for (const char* quest : {kQuestFile, kCampQuestFile, "Quests/Valley/CyclopsHollow.qst", "Quests/Valley/Crypt.qst",
                              "Quests/Valley/Chronicle.qst"}) {
        FinishQuest(quest);
        Steps(10);
        ASSERT_TRUE(QuestOfFile(quest)->IsComplete()) << quest;
    }
    EXPECT_EQ(Progress("endnormal"), 0.0f);
    EXPECT_EQ(Progress("finishgreecequests"), 0.0f);

    // The end of the game: the warden's quest is the seventeenth completed entry, and the lord's
    // fall on the only difficulty the hero has opened is the game finished.
    EndGameSteps ending(play_, steps_, [this](const std::string& step) { Picture("achievements_" + step); });
    ASSERT_NO_FATAL_FAILURE(ending.PlayToTheCredits());
    EXPECT_EQ(Progress("finishgreecequests"), 100.0f) << "the valley's quests";
    EXPECT_EQ(Progress("endnormal"), 100.0f) << "the game finished";
    EXPECT_EQ(Progress("endepic"), 0.0f);

    // Out of the credits a won game goes to the play menu, which tells of the difficulty the end
    // opened; back from there, the main menu's button shows the achievements on the service's page.
    MenuManager* menus = gGame->GetMenuManager();
    ASSERT_NE(menus->GetCreditsMenu(), nullptr);
    steps_.Click(*menus->GetCreditsMenu()->GetBackButton(), {steps_.Uniform(), steps_.Uniform()});
    PlayMenu* playMenu = nullptr;
    ASSERT_TRUE(play_.RunUntilDone(
        [&] { return (playMenu = menus->GetPlayMenu()) != nullptr && playMenu->GetCurrentDialog() != nullptr; },
        std::chrono::seconds(60)))
        << "the play menu after the credits; the menu is " << menus->GetCurrentMenu();
    auto* unlocked = dynamic_cast<MessageDialogWindow*>(playMenu->GetCurrentDialog());
    ASSERT_NE(unlocked, nullptr);
    Steps(5);
    Picture("achievements_difficulty_opened");
    steps_.Click(*unlocked->GetOkButton(), {steps_.Uniform(), steps_.Uniform()});
    ASSERT_TRUE(Until([&] { return playMenu->GetCurrentDialog() == nullptr; }, 10));
    steps_.Click(*playMenu->GetBackButton(), {steps_.Uniform(), steps_.Uniform()});
    ASSERT_TRUE(play_.RunUntilDone([&] { return menus->GetMainMenu() != nullptr && menus->IsSceneReady(); },
                                   std::chrono::seconds(60)))
        << "the main menu; the menu is " << menus->GetCurrentMenu();
    Steps(10);
    auto* service = dynamic_cast<GameCenter*>(GetAchievementService());
    ASSERT_NE(service, nullptr);
    ASSERT_NE(menus->GetMainMenu()->GetAchievementsButton(), nullptr);
    steps_.Click(*menus->GetMainMenu()->GetAchievementsButton(), {1.0f, 1.0f});
    ASSERT_TRUE(Until([&] { return service->GetView() != nullptr && service->GetView()->IsPageShown(); }, 10));
    Steps(3);
    Picture("achievements_earned");
    std::map<std::string, double> shown;
    for (const AchievementsView::Row& row : service->GetView()->GetRows()) {
        shown[row.name] = row.percent;
    }
    // The page lists each achievement under its name from the texts. The second level opens the
    // first mastery before any is taken, and the first boss is named as the game names the cyclops.
    const std::map<std::string, std::string> earned{{"kill10monsters", "Ten Foes Fallen"},
                                                    {"firstmastery", "The First Art Opens"},
                                                    {"finishgreecequests", "Deeds of the First Act"},
                                                    {"killfirstdarivoz", "Cyclops of the Ridge Felled"},
                                                    {"endnormal", "The Valley Saved"}};
    EXPECT_NE(earned.at("killfirstdarivoz")
                  .find(ToNarrowString(LocalizationManager::Instance().LookupTag("tagMonsterCyclops"))),
              std::string::npos);
    for (const auto& [identifier, name] : earned) {
        ASSERT_EQ(shown.count(name), 1u) << identifier << " is not shown as \"" << name << "\"";
        EXPECT_EQ(shown[name], 100.0) << identifier;
    }
}

} // namespace
} // namespace GAME::Testing
