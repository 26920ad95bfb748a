// The valley's second quest played by input alone in the real program: a hero made in the play
// menu is given the hunt for a wolf's fang by the elder, fells a wolf in the village street,
// brings its fang to the healer and is paid; the elder then sends the hero to the ruined fort,
// where it fights the raiders' watch and their warlord with its heavy blow and the action button,
// drinking potions when its life runs low; back in the village the elder hears the news and pays,
// and the quest book shows the quest done. Every step goes through the program's own input path;
// the game's state is read only to steer and to check. A picture of every screen goes to the
// screenshot folder as raidercamp_<step>.png.
//
// The hero is set up as one who has played the first quest through the fields: its level, its
// sword, its potions and the wolf it meets are handed to it, not earned on the way.
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/PlayerHotSlotCtrl.h"
#include "Game/Quests/DialogPak.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Hud/UIDialogWindow.h"
#include "Main/Hud/UIQuestBulletPoint.h"
#include "Main/Hud/UIQuestMap.h"
#include "Main/Hud/UIWindowQuest.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace GAME::Testing {
namespace {

constexpr const char* kWarlord = "Records/Creatures/Warlord/Warlord.dbr";
constexpr SDL_FingerID kAimFinger = 6;
/// The hot slot the hero puts its heavy blow on.
constexpr int32_t kBlowSlot = 1;

/// The street from the elder's door east to the fields and on to the fort's western gap, in the
/// valley's world units.
const std::vector<Vec2> kToTheFort = {{20.0f, 31.0f},  {24.0f, 31.5f},  {27.5f, 39.0f}, {36.0f, 39.0f},
                                      {39.5f, 31.5f},  {64.0f, 31.0f},  {98.0f, 31.0f}, {114.0f, 30.5f},
                                      {128.0f, 31.0f}, {140.0f, 28.0f}, {146.0f, 26.5f}};

class RaiderCampPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(play_.DataFolder() / "Database" / "database.arz"))
            << "build the content target first";
        const std::filesystem::path settings = play_.UserFolder() / "Settings";
        std::filesystem::create_directories(settings);
        std::ofstream(settings / "options.txt") << "resolution = 1024 768\n";
        ASSERT_EQ(play_.Start(), 0);
        play_.PlayRepeatably(23);
    }
    void TearDown() override {
        EXPECT_EQ(UnexpectedErrorLines(log_), "");
        EXPECT_EQ(play_.Stop(), 0);
    }
    void Picture(const std::string& step) { ASSERT_FALSE(steps_.Picture("raidercamp_" + step).empty()) << step; }
    Player& Hero() const { return *steps_.Hero(); }
    bool Alive() const { return Hero().GetLifeState() == LifeState::Alive; }

    /// A hero made in the play menu and started through the loading screen into the village.
    void MakeAndStartHero() {
        ASSERT_TRUE(play_.RunUntilDone(
            [&] { return steps_.Menus()->IsSceneReady() && steps_.Menus()->GetMainMenu() != nullptr; }));
        PlayMenu* menu = steps_.OpenPlayMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->GetCreateDialog(), nullptr);
        const float s = steps_.Uniform();
        steps_.Type("Runa");
        steps_.Click(*menu->GetCreateOkButton(), {s, s});
        ASSERT_EQ(menu->GetCharacters().size(), 1u);
        steps_.Click(*menu->GetStartButton(), {s, s});
        ASSERT_TRUE(steps_.UntilInTheValley(std::chrono::seconds(120)));
    }
    /// Walks off until the conversation window has closed.
    void EndTalk(Vec2 to) {
        ASSERT_TRUE(steps_.WalkThrough({to}));
        ASSERT_TRUE(steps_.Until([&] { return !steps_.Hud().IsDialogWindowShown(); }, 300)) << "the talk ends";
        steps_.Steps(5);
    }
    /// The text the conversation window shows.
    std::wstring Spoken() const {
        UIDialogWindow* window = steps_.Hud().GetDialogWindow();
        return window != nullptr && window->GetSpeakable() != nullptr ? window->GetSpeakable()->GetText()
                                                                      : std::wstring();
    }
    static std::wstring TextOf(const char* tag) {
        return LocalizationManager::Instance().Format("SimpleStringFormat", tag);
    }

    /// The living monster nearest the hero within the distance, or null.
    Monster* NearestFoe(float within) const {
        Monster* nearest = nullptr;
        float best = within;
        for (Entity* entity : steps_.EntitiesNear(within)) {
            auto* monster = dynamic_cast<Monster*>(entity);
            if (monster != nullptr && monster->GetLifeState() == LifeState::Alive &&
                steps_.DistanceToHero(monster->GetPosition()) <= best) {
                nearest = monster;
                best = steps_.DistanceToHero(monster->GetPosition());
            }
        }
        return nearest;
    }
    /// Where the hero stands and what fights it, for a failure's message.
    std::string FoesAround(float within) const {
        const Vec2 at = steps_.ValleyPoint(Hero().GetPosition());
        std::string text = "the hero at " + std::to_string(at.x) + " " + std::to_string(at.y) + " with life " +
                           std::to_string(Hero().GetLife()) + ", state " + steps_.Brain()->GetCurrentStateName() + ";";
        for (Entity* entity : steps_.EntitiesNear(within)) {
            if (auto* monster = dynamic_cast<Monster*>(entity); monster != nullptr) {
                const Vec2 p = steps_.ValleyPoint(monster->GetPosition());
                text += " " + monster->GetObjectNameString() + " at " + std::to_string(p.x) + " " +
                        std::to_string(p.y) + " life " + std::to_string(monster->GetLife()) + ";";
            }
        }
        return text;
    }
    /// A tap on a hot slot, as on a potion.
    void TapSlot(int32_t index) {
        const Vec2 at = steps_.HudMiddle(steps_.Hud().GetHotSlot(index).GetButtonRect());
        steps_.Finger(SDL_FINGERDOWN, PlayerSteps::kTapFinger, at);
        steps_.Step();
        steps_.Finger(SDL_FINGERUP, PlayerSteps::kTapFinger, at);
    }
    /// Taps a potion slot when the bar it fills runs low, at most once in a while.
    void DrinkWhenLow() {
        UIPlayerHud& hud = steps_.Hud();
        const std::pair<int32_t, bool> wants[] = {
            {PlayerHotSlotCtrl::kHealthPotionSlot, Hero().GetLife() < Hero().GetMaxLife() * 0.5f},
            {PlayerHotSlotCtrl::kManaPotionSlot, Hero().GetMana() < 5.0f}};
        for (size_t i = 0; i < 2; ++i) {
            if (--drinkWait_[i] <= 0 && wants[i].second && hud.GetHotSlot(wants[i].first).GetCount() > 0) {
                TapSlot(wants[i].first);
                drinkWait_[i] = 70;
            }
        }
    }
    /// Presses the slot, drags the finger from it over the foe and lifts it there, as a player
    /// aims the skill the slot holds.
    void AimSlotAt(UIHotSlot& slot, Monster& foe) {
        const Vec2 from = steps_.HudMiddle(slot.GetButtonRect());
        steps_.Finger(SDL_FINGERDOWN, kAimFinger, from);
        steps_.Step();
        Vec2 at = from;
        for (int i = 1; i <= 6; ++i) {
            WorldVec3 body = foe.GetPosition();
            body.TranslateLocal(Vec3(0.0f, 1.0f, 0.0f));
            const Vec2 target = steps_.OnScreen(body);
            const float f = static_cast<float>(i) / 6.0f;
            at = {from.x + (target.x - from.x) * f, from.y + (target.y - from.y) * f};
            steps_.Finger(SDL_FINGERMOTION, kAimFinger, at);
            steps_.Step();
        }
        steps_.Finger(SDL_FINGERUP, kAimFinger, at);
        steps_.Step();
    }
    /// Fights what comes within the distance until `done` holds, the hero falls or no foe is
    /// near: the heavy blow from its slot while there is energy for it, else the action button
    /// held on the foe the HUD has picked (a foe not picked, as when its fallen fellow's loot is
    /// picked instead, is tapped first). Potions are drunk when the bars run low. Whether `done`
    /// came to hold.
    bool FightUntil(const std::function<bool()>& done, float within, int rounds) {
        UIHotSlot& blow = steps_.Hud().GetHotSlot(kBlowSlot);
        const Vec2 attack = steps_.ActionButtonCentre();
        for (int round = 0; round < rounds && !done() && Alive(); ++round) {
            Monster* foe = NearestFoe(within);
            if (foe == nullptr) {
                break;
            }
            if (Hero().GetMana() >= 5.0f && blow.GetState() == static_cast<int32_t>(HotSlotState::Ready)) {
                AimSlotAt(blow, *foe);
                for (int i = 0; i < 24 && !done() && Alive(); ++i) {
                    DrinkWhenLow();
                    steps_.Step();
                }
                continue;
            }
            auto* picked = ObjectManager::Instance().GetObject<Monster>(steps_.Ui()->GetHighlight().GetId());
            if (picked == nullptr || picked->GetLifeState() != LifeState::Alive) {
                WorldVec3 chest = foe->GetPosition();
                chest.TranslateLocal(Vec3(0.0f, 1.2f, 0.0f));
                steps_.Tap(steps_.OnScreen(chest));
                continue;
            }
            steps_.Finger(SDL_FINGERDOWN, PlayerSteps::kActionFinger, attack);
            for (int i = 0; i < 30 && !done() && Alive(); ++i) {
                DrinkWhenLow();
                steps_.Step();
            }
            steps_.Finger(SDL_FINGERUP, PlayerSteps::kActionFinger, attack);
            steps_.Step();
        }
        return done();
    }
    /// Hands the hero an item of the record into its bags, as a purchase would.
    void Give(const char* record, int count) {
        for (int i = 0; i < count; ++i) {
            auto* item = ObjectManager::Instance().CreateObjectFromFile<Item>(record);
            ASSERT_NE(item, nullptr) << record;
            ASSERT_TRUE(Hero().ReceiveItem(*item)) << record;
        }
    }

    LogCapture log_;
    PlayHarness play_{PlayHarness::Data::kBuilt};
    PlayerSteps steps_{play_};
    int drinkWait_[2] = {0, 0};
};

TEST_F(RaiderCampPlay, TheElderSendsTheHeroAfterTheWarlordAndPaysWhenTold) {
    MakeAndStartHero();
    ASSERT_FALSE(HasFatalFailure());
    steps_.Steps(20);
    Picture("01_village");

    // The first quest, shortened: the elder asks for a fang, a wolf that has strayed into the
    // street is felled with the action button and its fang picked up, and the healer pays.
    ASSERT_TRUE(steps_.WalkThrough(kWayToTheElder));
    ASSERT_TRUE(steps_.TalkTo(kElder)) << "the elder's words show";
    ASSERT_TRUE(steps_.Until([&] { return Hero().HasTriggerToken("elderFangGiven"); }, 120));
    ASSERT_TRUE(steps_.WalkThrough({{20.0f, 31.0f}}));
    Hero().AddExperience(1000, true);
    auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>(kSword);
    ASSERT_NE(sword, nullptr);
    ASSERT_TRUE(steps_.Brain()->TakeItem(sword->GetObjectId()));
    auto* wolf = ObjectManager::Instance().CreateObjectFromFile<Monster>(kWolf);
    ASSERT_NE(wolf, nullptr);
    ASSERT_TRUE(steps_.TheWorld()->AddEntity(wolf, WorldCoords(steps_.InValley(23.0f, 33.0f)), true));
    const uint32_t wolfId = wolf->GetObjectId();
    const auto wolfDown = [&] {
        auto* w = ObjectManager::Instance().GetObject<Monster>(wolfId);
        return w == nullptr || w->GetLifeState() != LifeState::Alive;
    };
    ASSERT_TRUE(FightUntil(wolfDown, 15.0f, 40)) << FoesAround(15.0f);
    Item* fang = nullptr;
    ASSERT_TRUE(steps_.Until(
        [&] {
            fang = steps_.Near<Item>(kFang, 15.0f, [](Item& item) { return item.IsInWorld(); });
            return fang != nullptr;
        },
        200))
        << "the wolf leaves its fang";
    ASSERT_TRUE(steps_.PickUp(*fang)) << "the fang is picked up";
    ASSERT_TRUE(steps_.Until([&] { return Hero().HasTriggerToken("elderFangFound"); }, 200));
    ASSERT_TRUE(steps_.WalkThrough({{24.0f, 31.0f}, {24.0f, 27.0f}}));
    ASSERT_TRUE(steps_.TalkTo(kHealer)) << "the healer's words show";
    Quest* fangQuest = QuestOfFile(kQuestFile);
    ASSERT_NE(fangQuest, nullptr);
    ASSERT_TRUE(steps_.Until([&] { return fangQuest->IsComplete(); }, 200)) << "the first quest is finished";
    EndTalk({24.0f, 31.0f});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Hero().HasTriggerToken("elderFangPaid"));
    Picture("02_first_quest_done");

    // With the healer's pay the hero has bought potions; it puts its heavy blow on a hot slot.
    Give(kHealthPotion, 5);
    Give(kManaPotion, 3);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(steps_.ChooseForSlot(steps_.Hud().GetHotSlot(kBlowSlot),
                                     Hero().GetSkillManager().GetSkillIdByName(kHeavyBlow), kAimFinger));
    EXPECT_EQ(Hero().GetLevel(), 2);

    // The healer's pay alone does not send the hero anywhere: the elder asks when spoken to, in
    // words that know the fang is delivered.
    Quest* camp = QuestOfFile(kCampQuestFile);
    ASSERT_NE(camp, nullptr);
    EXPECT_FALSE(Hero().HasTriggerToken("raiderCampGiven"));
    ASSERT_TRUE(steps_.WalkThrough({{20.0f, 31.0f}, {14.5f, 30.5f}}));
    ASSERT_TRUE(steps_.TalkTo(kElder)) << "the elder's words show";
    ASSERT_TRUE(steps_.Until([&] { return Hero().HasTriggerToken("raiderCampGiven"); }, 120))
        << "the elder gives the task";
    // He sends the hero off at sundown, so that night falls at the fort.
    const float evening = DayNightCycle::Get().GetTimeOfDay();
    EXPECT_TRUE(evening >= 20.5f && evening < 21.5f) << "the time of day: " << evening;
    steps_.Steps(15);
    EXPECT_EQ(Spoken(), TextOf("tagDialogElderRaiders"));
    Picture("03_elder_asks");

    // East through the fields to the fort's western gap.
    ASSERT_TRUE(steps_.WalkThrough(kToTheFort, 600)) << FoesAround(20.0f);
    EXPECT_EQ(Hero().GetPosition().GetRegion(), steps_.TheWorld()->GetRegion(2)) << "the hero stands at the fort";
    Picture("04_fort");

    // The watch comes at the hero; the warlord waits at his standard behind the fire. The hero
    // fights what comes and steps on toward the standard between fights.
    uint32_t warlordId = 0;
    const auto warlordDown = [&] {
        if (warlordId == 0) {
            if (auto* warlord = steps_.Near<Monster>(kWarlord, 40.0f)) {
                warlordId = warlord->GetObjectId();
            }
        }
        auto* warlord = ObjectManager::Instance().GetObject<Monster>(warlordId);
        return warlordId != 0 && (warlord == nullptr || warlord->GetLifeState() != LifeState::Alive);
    };
    bool pictured = false;
    for (int leg = 0; leg < 12 && !warlordDown() && Alive(); ++leg) {
        if (!pictured && NearestFoe(10.0f) != nullptr) {
            Picture("05_fight");
            pictured = true;
        }
        FightUntil(warlordDown, 20.0f, 40);
        if (!warlordDown() && Alive()) {
            steps_.WalkThrough({{152.0f, 25.0f}, {158.0f, 21.5f}, {163.0f, 20.5f}}, 200);
        }
    }
    if (!Alive()) {
        Picture("fallen");
    }
    ASSERT_TRUE(warlordDown()) << "the warlord falls to a second-level hero; " << FoesAround(40.0f);
    ASSERT_TRUE(steps_.Until([&] { return Hero().HasTriggerToken("raiderCampCleared"); }, 60))
        << "the quest hears of the warlord's fall";
    steps_.Steps(15);
    Picture("06_warlord_felled");
    EXPECT_FALSE(camp->IsComplete()) << "the elder has yet to hear of it";
    EXPECT_TRUE(Hero().HasTriggerToken("raiderCampCleared")) << "and the news waits for him";

    // Back to the village, where the elder hears the news and pays once the talk is over.
    const int32_t gold = Hero().GetMoney();
    std::vector<Vec2> back(kToTheFort.rbegin(), kToTheFort.rend());
    back.push_back({14.5f, 30.5f});
    ASSERT_TRUE(steps_.WalkThrough(back, 600)) << FoesAround(20.0f);
    ASSERT_TRUE(steps_.TalkTo(kElder)) << "the elder hears the news";
    ASSERT_TRUE(steps_.Until([&] { return camp->IsComplete(); }, 200)) << "the second quest is finished";
    steps_.Steps(15);
    EXPECT_EQ(Spoken(), TextOf("tagDialogElderVictory"));
    Picture("07_elder_pays");
    EndTalk({20.0f, 31.0f});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Hero().GetMoney(), gold + 300) << "the elder pays three hundred";
    EXPECT_FALSE(Hero().HasTriggerToken("raiderCampCleared"));

    // The quest book, opened with its key, files the quest as done; its marker at the fort shows
    // both of its tasks ticked.
    steps_.Key(SDL_SCANCODE_Q);
    UIWindowQuest& book = steps_.Hud().GetQuestWindow();
    ASSERT_TRUE(book.IsOpen()) << "the key opens the quest book";
    steps_.Steps(10);
    // Beside the two quests, the valley's chronicle files a done entry for each deed of the way.
    Quest* chronicle = QuestOfFile("Quests/Valley/Chronicle.qst");
    ASSERT_NE(chronicle, nullptr);
    int32_t deeds = 0;
    for (int step = 0; step < chronicle->GetStepCount(); ++step) {
        deeds += chronicle->GetStep(step)->IsComplete() ? 1 : 0;
    }
    EXPECT_GT(deeds, 0) << "the wolf and the raiders felled on the way are in the chronicle";
    EXPECT_EQ(book.GetCompletedEntries(0), 2 + deeds) << "both of the valley's quests are done";
    Picture("08_quest_book");
    const UIQuestMapMarker* fort = nullptr;
    for (const auto& marker : book.GetQuestMap(0).GetMarkers()) {
        if (marker->GetQuestKey() == Quest::IdOfFileName(kCampQuestFile)) {
            fort = marker.get();
        }
    }
    ASSERT_NE(fort, nullptr) << "the valley's map marks the raiders' quest";
    std::vector<std::string> ticked;
    for (const auto& point : fort->GetBulletPoints()) {
        if (point->IsChecked()) {
            ticked.push_back(point->GetTitleTag());
        }
    }
    EXPECT_EQ(ticked, (std::vector<std::string>{"tagQuestRaiderCampHunt", "tagQuestRaiderCampReturn"}));
}

} // namespace
} // namespace GAME::Testing
