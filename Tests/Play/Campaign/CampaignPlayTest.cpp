// The sample game played as a newcomer plays it, from the main menu to the end of the game: a hero is made and taken
// through the loading screen into the village, where the elder gives the hunt for a wolf's fang; the chest by the well
// is opened and emptied, a blade is bought from the smith and taken in hand, and the hero walks east into the fields,
// where two wolves of the copse fall and bring the second level. The level-up mark leads through the character sheet to
// the skills window, where the mastery of arms and its cleave are learned; the cleave goes onto a hot slot and is
// brought down on the last wolf, and a fang is picked up. The game is saved from the pause menu and left, continued
// from the play menu with all the hero had, and the healer takes the fang and pays. Every step to there goes through
// the program's own input path, as fingers, clicks, typed text and keys; the game's state is read only to steer and to
// check. Then the hero is set down behind the fort as one who has come through the valley's other
// quests, brings down the raider lord of the last one, and ends the game at the old gate in the
// credits, as the end-game play test does. A picture of every screen goes to the screenshot folder
// as campaign_<step>.png.
#include "Engine/Core/Engine.h"
#include "Game/Characters/CharacterRagDoll.h"
#include "Game/Characters/HotSlotOption.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/PlayerHotSlotCtrl.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/MarketClient.h"
#include "Game/Items/Weapon.h"
#include "Game/Quests/Quest.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/MessageQueue.h"
#include "Game/Rules/PlayStats.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/FixedItemContainer.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowQuest.h"
#include "Main/Menus/LoadingScreen.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuTextBox.h"
#include "Main/Menus/PlayMenu.h"
#include "Main/Windows/UIEquipBox.h"
#include "Main/Windows/UIItem.h"
#include "Main/Windows/UIMarketInventory.h"
#include "Main/Windows/UIMarketPane.h"
#include "Main/Windows/UISkillPane.h"
#include "Main/Windows/UISkillWindowPane.h"
#include "Main/Windows/UIWindowSkills.h"
#include "Tests/Play/BuiltGamePlay.h"
#include "Tests/Play/EndGameSteps.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Play/ValleyWalks.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace GAME::Testing {
namespace {

constexpr const char* kWarfare = "Records/Skills/Warfare/WarfareMastery.dbr";
constexpr const char* kCleave = "Records/Skills/Warfare/Cleave.dbr";
constexpr const char* kSmith = "Records/Creatures/Folk/Smith.dbr";
constexpr const char* kSupplyChest = "Records/World/Chests/SupplyChest.dbr";
/// The right hand's place among the hero's equipment.
constexpr int32_t kRightHand = 8;

class Play : public ::testing::Test {
protected:
    void SetUp() override {
        SeedCRand(17);
        ASSERT_TRUE(play_.HasDatabase()) << "build the content target first";
        play_.WriteResolution(1024, 768);
        ASSERT_EQ(play_.Start(), 0);
    }
    void TearDown() override {
        EXPECT_EQ(UnexpectedErrorLines(log_), "");
        EXPECT_EQ(play_.Stop(), 0);
    }

    void Picture(const std::string& step) { ASSERT_FALSE(steps_.Picture("campaign_" + step).empty()) << step; }

    /// Starts the hero the play menu has selected and waits, through the loading screen, until
    /// the hero stands in the world and its controller has begun.
    void StartSelectedHero(PlayMenu& menu, const std::string& loadingPicture) {
        const float s = steps_.Uniform();
        ASSERT_TRUE(menu.GetStartButton()->IsEnabled());
        steps_.Click(*menu.GetStartButton(), {s, s});
        ASSERT_TRUE(steps_.Until([&] { return steps_.Menus() != nullptr && steps_.Menus()->GetLoadingScreen(); }, 5));
        if (!loadingPicture.empty()) {
            steps_.Steps(38);
            Picture(loadingPicture);
        }
        ASSERT_TRUE(steps_.UntilInTheValley(std::chrono::seconds(120)));
    }

    /// Fights wolves with the action button until the count of them has fallen, one at a time,
    /// as a player does: the nearest is walked up to until the HUD can have it at hand, the hero
    /// backs off from a fang lying nearer, and the button is held; a potion from its hot slot is
    /// drunk when life runs low. The ids of the fallen; what the last blow met goes to
    /// WhyNotFelled().
    std::vector<uint32_t> FellWolves(size_t count) {
        std::vector<uint32_t> felled;
        const Vec2 attack = steps_.ActionButtonCentre();
        UIHotSlot& potions = steps_.Hud().GetHotSlot(PlayerHotSlotCtrl::kHealthPotionSlot);
        Player* hero = steps_.Hero();
        const auto atHand = [&](uint32_t id) { return steps_.Ui()->GetHighlight().GetId() == id; };
        const auto wantsPotion = [&] { return hero->GetLife() < hero->GetMaxLife() * 0.4f && potions.GetCount() > 0; };
        for (int round = 0; round < 60 && felled.size() < count; ++round) {
            if (wantsPotion()) {
                const int32_t had = potions.GetCount();
                steps_.Tap(steps_.HudMiddle(potions.GetButtonRect()));
                EXPECT_LT(potions.GetCount(), had) << "a tap on the potion slot drinks one";
            }
            Monster* wolf = steps_.NearestLiving(kWolf, 40.0f);
            if (wolf == nullptr) {
                break;
            }
            const uint32_t wolfId = wolf->GetObjectId();
            const auto alive = [&] {
                auto* target = ObjectManager::Instance().GetObject<Monster>(wolfId);
                return target != nullptr && target->GetLifeState() == LifeState::Alive;
            };
            // The HUD takes for the thing at hand only what lies within a few strides of the hero.
            if (steps_.DistanceToHero(wolf->GetPosition()) > kWithinReach) {
                steps_.WalkThrough({steps_.ValleyPoint(wolf->GetPosition())}, 60, kWithinReach - 0.5f);
            }
            if (!alive()) {
                continue;
            }
            steps_.Until([&] { return !alive() || atHand(wolfId); }, 15);
            // A fang lying nearer than the wolf is what the HUD has at hand, and the button would
            // act on it: the hero backs off a few strides from it, and the wolf, following, comes
            // nearer than what lies behind.
            const auto* other = ObjectManager::Instance().GetObject<Entity>(steps_.Ui()->GetHighlight().GetId());
            if (alive() && other != nullptr && other->GetObjectId() != wolfId) {
                const Vec2 from = steps_.ValleyPoint(hero->GetPosition());
                const Vec2 thing = steps_.ValleyPoint(other->GetCoords().GetOrigin());
                float dx = from.x - thing.x;
                float dz = from.y - thing.y;
                const float length = std::hypot(dx, dz);
                if (length < 0.01f) {
                    dx = 1.0f;
                    dz = 0.0f;
                } else {
                    dx /= length;
                    dz /= length;
                }
                steps_.WalkThrough({{from.x + dx * kBackOff, from.y + dz * kBackOff}}, 90, 1.0f);
                continue;
            }
            std::ostringstream seen;
            seen << "the wolf " << steps_.DistanceToHero(wolf->GetPosition()) << " away with " << wolf->GetLife()
                 << " life, at hand " << steps_.HighlightName() << ", the hero's state "
                 << steps_.Brain()->GetCurrentStateName() << " with " << hero->GetLife() << " life";
            fightSeen_ = seen.str();
            steps_.Finger(SDL_FINGERDOWN, PlayerSteps::kActionFinger, attack);
            steps_.Until([&] { return !alive() || wantsPotion(); }, 90);
            steps_.Finger(SDL_FINGERUP, PlayerSteps::kActionFinger, attack);
            steps_.Step();
            if (!alive()) {
                felled.push_back(wolfId);
            }
            if (hero->GetLifeState() != LifeState::Alive) {
                Picture("fallen");
                ADD_FAILURE() << "a newcomer with a sword outlasts the wolves of the copse";
                break;
            }
        }
        return felled;
    }

    const std::string& WhyNotFelled() const { return fightSeen_; }

    /// How near a wolf must be for the HUD to take it as the thing at hand, in world units.
    static constexpr float kWithinReach = 3.5f;
    /// How far the hero backs off from what lies nearer than the wolf.
    static constexpr float kBackOff = 5.0f;

    std::string fightSeen_;
    LogCapture log_;
    PlayHarness play_{PlayHarness::Data::kBuilt};
    PlayerSteps steps_{play_};
};

TEST_F(Play, Campaign) {
    // The main menu, and the play menu that asks for a first hero.
    ASSERT_TRUE(
        play_.RunUntilDone([&] { return steps_.Menus()->IsSceneReady() && steps_.Menus()->GetMainMenu() != nullptr; }));
    steps_.Steps(10);
    Picture("01_main_menu");
    PlayMenu* menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetCreateDialog(), nullptr) << "with no hero the play menu asks for one";
    const float s = steps_.Uniform();
    steps_.Type("Ylva");
    steps_.Click(*menu->GetFemaleCheck(), {s, s});
    ASSERT_TRUE(menu->GetCreateOkButton()->IsEnabled());
    Picture("02_create_hero");
    steps_.Click(*menu->GetCreateOkButton(), {s, s});
    ASSERT_EQ(menu->GetCharacters().size(), 1u);
    steps_.Steps(30);
    Picture("03_play_menu");

    // Through the loading screen into the village.
    StartSelectedHero(*menu, "04_loading");
    Player* hero = steps_.Hero();
    EXPECT_EQ(hero->GetPlayerName(), L"Ylva");
    EXPECT_EQ(hero->GetLevel(), 1);
    steps_.Steps(20);
    Picture("05_village");
    // The way east, toward the fields, shows for a few strides clear of the HUD's buttons.
    {
        WorldVec3 ahead = hero->GetPosition();
        ahead.TranslateLocal(Vec3(6.0f, 0.0f, 0.0f));
        ahead.SnapToGround();
        const Vec2 at = steps_.OnScreen(ahead);
        EXPECT_TRUE(at.x >= 0.0f && at.y >= 0.0f && at.x < static_cast<float>(steps_.Width()) &&
                    at.y < static_cast<float>(steps_.Height()))
            << "six strides east show on the screen, at " << at.x << " " << at.y;
        const float m = steps_.Uniform();
        for (int32_t i = 0; i < UIPlayerHud::kHotSlotCount; ++i) {
            const Rect r = steps_.Hud().GetHotSlot(i).GetButtonRect();
            EXPECT_FALSE(at.x >= r.x * m && at.x < (r.x + r.width) * m && at.y >= r.y * m &&
                         at.y < (r.y + r.height) * m)
                << "hot slot " << i << " covers the way east";
        }
        InputDevice::PointerEvent probe;
        probe.kind = PointerKind::kMouseState;
        probe.x = at.x;
        probe.y = at.y;
        EXPECT_FALSE(steps_.Ui()->GetAttackButton().HandlePointerEvent(probe, {0.0f, 0.0f}, nullptr, {m, m}))
            << "the action button covers the way east";
    }

    // The elder waits at the edge of the street and gives the hunt.
    ASSERT_TRUE(steps_.WalkThrough(kWayToTheElder));
    ASSERT_TRUE(steps_.TalkTo(kElder)) << "the elder's words show";
    steps_.Steps(30);
    Picture("06_elder");
    Quest* quest = QuestOfFile(kQuestFile);
    ASSERT_NE(quest, nullptr);
    ASSERT_TRUE(steps_.Until([&] { return hero->HasTriggerToken("elderFangGiven"); }, 120))
        << "the elder gives the hunt";
    EXPECT_TRUE(quest->IsStarted());

    // The chest by the well is opened, and what comes out is picked up.
    ASSERT_TRUE(steps_.WalkThrough({{20.0f, 31.0f}, {18.5f, 26.0f}, {15.0f, 23.5f}}));
    auto* chest = steps_.Near<FixedItemContainer>(kSupplyChest, 6.0f);
    ASSERT_NE(chest, nullptr) << "the supply chest stands by the well";
    // Once the HUD picks the chest as the thing at hand, the action button shows a hand and
    // opens it.
    ASSERT_TRUE(steps_.Until([&] { return steps_.Ui()->GetHighlight().GetId() == chest->GetObjectId(); }, 120))
        << "the chest is at hand";
    steps_.Finger(SDL_FINGERDOWN, PlayerSteps::kActionFinger, steps_.ActionButtonCentre());
    steps_.Until([&] { return chest->GetState() == FixedItemStates::kContainerOpen; }, 200);
    steps_.Finger(SDL_FINGERUP, PlayerSteps::kActionFinger, steps_.ActionButtonCentre());
    ASSERT_EQ(chest->GetState(), FixedItemStates::kContainerOpen);
    steps_.Step();
    EXPECT_FALSE(steps_.Ui()->IsStationaryAttack()) << "the action button is let go";
    // The loot comes out as the lid lifts: the open animation, which the loader thread brings in
    // real time, runs to its end, and what came out falls and comes to rest in front of the chest.
    const auto* opening = dynamic_cast<const FixedItemContainerController*>(chest->GetController());
    ASSERT_NE(opening, nullptr);
    ASSERT_TRUE(play_.RunUntilDone([&] { return opening->GetPhase() == FixedItemContainerController::Phase::Opened; },
                                   std::chrono::seconds(120)))
        << "the lid lifts to its end";
    const WorldVec3 spawn = chest->GetSpawnPoint().GetOrigin();
    ASSERT_TRUE(steps_.UntilLootAtRest(spawn, 8.0f)) << "what the chest gave comes to rest";
    steps_.Steps(15);
    Picture("07_chest");
    const int32_t goldBefore = hero->GetMoney();
    std::vector<uint32_t> loot;
    for (Item* item : steps_.LooseItemsNear(spawn, 8.0f)) {
        loot.push_back(item->GetObjectId());
    }
    ASSERT_FALSE(loot.empty()) << "the chest gives something";
    // Gold is taken up as the hero walks over it, and is gone then.
    for (uint32_t id : loot) {
        if (auto* item = ObjectManager::Instance().GetObject<Item>(id); item != nullptr && item->IsInWorld()) {
            const std::string name = item->GetObjectNameString();
            EXPECT_TRUE(steps_.PickUp(*item)) << name << " is picked up: " << steps_.WhyNotPickedUp();
        }
    }
    EXPECT_GT(hero->GetMoney(), goldBefore) << "the chest's gold is the hero's";

    // The smith at his forge: a talk opens his shelf beside the hero's sacks. A sword is carried
    // from the shelf into the sack, bought, and from there onto the right hand, worn.
    ASSERT_TRUE(steps_.WalkThrough({{20.0f, 31.0f}, {24.0f, 31.5f}, {27.5f, 39.0f}, {36.0f, 39.0f}, {38.5f, 39.5f}}));
    UIWindowCharacterMarket& belongings = steps_.Belongings();
    ASSERT_TRUE(steps_.TalkTo(kSmith, [&] { return belongings.IsOpen() && belongings.IsMerchantMode(); }))
        << "the smith's shelf opens";
    UIMarketPane& market = belongings.GetMarketPane();
    UIMarketInventory& shelf = market.GetGrid();
    ASSERT_TRUE(steps_.Until([&] { return !shelf.GetEntries().empty(); }, 120)) << "the smith shows his goods";
    steps_.Steps(15);
    Picture("08_smith");
    // The shelf's tabs are looked through for the cheapest blade a newcomer may wield.
    const float u = belongings.ContentScale(steps_.ScreenScale());
    const Vec2 content = belongings.ContentOrigin({0.0f, 0.0f});
    const Vec2 paneAt{content.x + market.GetRect().x * u, content.y + market.GetRect().y * u};
    MarketClient* smith = gGameEngine->GetOrCreateMarketClient(static_cast<int32_t>(belongings.GetMerchantId()));
    ASSERT_NE(smith, nullptr);
    // The shelf's widgets are made anew with every frame, so the blade is held by its item id.
    uint32_t bladeId = 0;
    for (int32_t tab = 0; tab < UIMarketPane::kTabCount && bladeId == 0; ++tab) {
        steps_.Tap(PlayerSteps::PlacedMiddle(market.GetTabButton(tab), paneAt, u));
        steps_.Steps(5);
        uint32_t cheapest = 0;
        for (const auto& entry : shelf.GetEntries()) {
            const auto* weapon = ObjectManager::Instance().GetObject<WeaponMelee>(entry.widget->GetItemId());
            const uint32_t price = weapon != nullptr ? smith->GetPrice(weapon->GetObjectId()) : 0;
            if (weapon != nullptr && !entry.failsRequirements && price <= static_cast<uint32_t>(hero->GetMoney()) &&
                (bladeId == 0 || price < cheapest)) {
                bladeId = weapon->GetObjectId();
                cheapest = price;
            }
        }
    }
    ASSERT_NE(bladeId, 0u) << "the smith has a blade a newcomer may wield and afford with " << hero->GetMoney()
                           << " gold";
    Picture("09_smith_blades");
    {
        const std::optional<Vec2> offered = steps_.OnShelf(bladeId);
        ASSERT_TRUE(offered.has_value()) << "the blade is still on the shelf";
        const Vec2 from = *offered;
        const int32_t gold = hero->GetMoney();
        steps_.Drag(from, steps_.SackCell(7, 0));
        if (hero->GetMoney() >= gold) {
            Picture("missed_buy");
        }
        EXPECT_LT(hero->GetMoney(), gold) << "the blade is paid for; dragged from " << from.x << " " << from.y;
    }
    uint32_t bought = 0;
    for (uint32_t id : hero->GetInventory().GetItems()) {
        if (steps_.CellOf(id).first == 7) {
            bought = id;
        }
    }
    ASSERT_NE(bought, 0u) << "the blade lies in the sack where it was put; offered " << bladeId;
    const Rect hand = belongings.GetInventoryPane().GetBox(kRightHand)->GetRect();
    steps_.Drag(steps_.SackCell(7, 1), steps_.OnInventoryPane(hand));
    ASSERT_EQ(steps_.Brain()->GetEquipmentCtrl().GetItemInPlace(kRightHand, 0), bought) << "the hero wields it";
    steps_.Steps(10);
    Picture("10_equipped");
    steps_.Tap(PlayerSteps::PlacedMiddle(belongings.GetCloseButton(), content, u));
    ASSERT_TRUE(steps_.Until([&] { return !belongings.IsOpen(); }, 10)) << "the close button closes the window";

    // East along the street into the fields and up to the copse, where the wolves are felled.
    ASSERT_TRUE(steps_.WalkThrough({{36.0f, 39.0f}, {39.5f, 31.5f}, {60.0f, 31.0f}, {70.0f, 31.0f}, {84.0f, 30.5f}}));
    EXPECT_EQ(hero->GetPosition().GetRegion(), steps_.TheWorld()->GetRegion(1)) << "the hero is in the fields";
    Picture("11_fields");
    // The copse shows as a player sees it before the hero goes up to it: its wolves stand in their
    // places, and the blade's blows and everything else the loader threads were asked for are
    // there (which takes real time, however slowly the frames run).
    ASSERT_TRUE(steps_.UntilMonstersThere(kWolf, 3, 60.0f, std::chrono::seconds(120)))
        << "the wolves of the copse are there";
    ASSERT_TRUE(steps_.WalkThrough({{98.0f, 31.0f}, {104.0f, 36.0f}}));
    // Wolves come out of the copse together; two are felled, and they bring the second level: the
    // mark over the portrait lights.
    const std::vector<uint32_t> felled = FellWolves(2);
    ASSERT_EQ(felled.size(), 2u) << "two wolves are felled; before the last blow " << WhyNotFelled();
    Picture("12_wolves");
    ASSERT_TRUE(steps_.Until([&] { return hero->GetLevel() == 2 && steps_.Hud().IsLevelUpShown(); }, 60))
        << "two wolves bring the second level; the hero has " << hero->GetExperience() << " experience";
    steps_.Steps(10);
    Picture("13_level_up");

    // The mark opens the character sheet, whose skills button opens the skills window: the
    // mastery of arms is chosen, raised, and its cleave learned.
    UIPlayerHud& hud = steps_.Hud();
    steps_.Tap(PlayerSteps::PlacedMiddle(hud.GetLevelUpButton(), {0.0f, 0.0f}, steps_.Uniform()));
    UIWindowCharacterMarket& sheet = steps_.Belongings();
    ASSERT_TRUE(sheet.IsOpen() && sheet.IsCharacterMode()) << "the mark opens the character sheet";
    steps_.Steps(5);
    Picture("14_character");
    // The sheet's quest button opens the quest book on the elder's hunt; its close button shuts
    // it, and the mark, still lit, opens the sheet again.
    steps_.Tap(PlayerSteps::PlacedMiddle(sheet.GetCharacterPane().GetQuestButton(), sheet.ContentOrigin({0.0f, 0.0f}),
                                         sheet.ContentScale(steps_.ScreenScale())));
    UIWindowQuest& book = hud.GetQuestWindow();
    ASSERT_TRUE(book.IsOpen()) << "the sheet's quest button opens the quest book";
    EXPECT_FALSE(sheet.IsOpen());
    EXPECT_TRUE(book.GetJournalTree(0).HasEntries()) << "the hunt is in the journal";
    steps_.Steps(5);
    Picture("15_quest_book");
    steps_.Tap(PlayerSteps::PlacedMiddle(book.GetCloseButton(), book.ContentOrigin({0.0f, 0.0f}),
                                         book.ContentScale(steps_.ScreenScale())));
    ASSERT_TRUE(steps_.Until([&] { return !book.IsOpen(); }, 10)) << "the close button closes the quest book";
    ASSERT_TRUE(hud.IsLevelUpShown());
    steps_.Tap(PlayerSteps::PlacedMiddle(hud.GetLevelUpButton(), {0.0f, 0.0f}, steps_.Uniform()));
    ASSERT_TRUE(sheet.IsOpen() && sheet.IsCharacterMode()) << "the mark opens the character sheet again";
    steps_.Tap(PlayerSteps::PlacedMiddle(sheet.GetCharacterPane().GetSkillButton(), sheet.ContentOrigin({0.0f, 0.0f}),
                                         sheet.ContentScale(steps_.ScreenScale())));
    UIWindowSkills& skills = hud.GetSkillsWindow();
    ASSERT_TRUE(skills.IsOpen()) << "the sheet's skills button opens the skills window";
    const Vec2 skillsAt = skills.ContentOrigin({0.0f, 0.0f});
    const float su = skills.ContentScale(steps_.ScreenScale());
    auto* choice = dynamic_cast<UIMasteryPane*>(skills.GetPane(0));
    ASSERT_NE(choice, nullptr) << "a hero without a mastery is offered the choice";
    const auto skillPaneAt = [&](const UISkillWindowPane& pane) {
        return Vec2{skillsAt.x + pane.GetPanePosition().x * su, skillsAt.y + pane.GetPanePosition().y * su};
    };
    const Vec2 choiceAt = skillPaneAt(*choice);
    ASSERT_FALSE(choice->GetEntries().empty());
    // The mastery's name chooses it as its picture does.
    EXPECT_TRUE(choice->GetConfirmButton().IsDisabled()) << "nothing is chosen yet";
    {
        const Rect name = choice->GetEntries().front().label->ScreenBox(choiceAt, {su, su});
        steps_.Tap({name.x + name.width / 2.0f, name.y + name.height / 2.0f});
    }
    steps_.Steps(5);
    EXPECT_FALSE(choice->GetConfirmButton().IsDisabled()) << "a tap on the name chooses the mastery";
    EXPECT_TRUE(choice->GetEntries().front().button->IsDown()) << "and shows it chosen";
    if (choice->GetConfirmButton().IsDisabled()) {
        steps_.Tap(PlayerSteps::PlacedMiddle(*choice->GetEntries().front().button, choiceAt, su));
        steps_.Steps(5);
    }
    Picture("16_mastery_choice");
    steps_.Tap(PlayerSteps::PlacedMiddle(choice->GetConfirmButton(), choiceAt, su));
    steps_.Steps(5);
    auto* arms = dynamic_cast<UISkillPane*>(skills.GetPane(0));
    ASSERT_NE(arms, nullptr) << "the chosen mastery's skills open";
    Picture("16_mastery_unlearned");
    SkillManager& known = hero->GetSkillManager();
    const uint32_t masteryId = known.GetSkillIdByName(kWarfare);
    const uint32_t cleaveId = known.GetSkillIdByName(kCleave);
    const Vec2 armsAt = skillPaneAt(*arms);
    const auto raise = [&](uint32_t skillId) {
        for (const auto& entry : arms->GetEntries()) {
            if (entry.skillId == skillId) {
                steps_.Tap(PlayerSteps::PlacedMiddle(*entry.button, armsAt, su));
                steps_.Steps(3);
                steps_.Tap(PlayerSteps::PlacedMiddle(arms->GetIncrementButton(), armsAt, su));
                steps_.Steps(3);
                return;
            }
        }
        ADD_FAILURE() << "the pane shows the skill " << skillId;
    };
    raise(masteryId);
    raise(cleaveId);
    const auto* cleave = ObjectManager::Instance().GetObject<Skill>(cleaveId);
    ASSERT_NE(cleave, nullptr);
    EXPECT_EQ(ObjectManager::Instance().GetObject<Skill>(masteryId)->GetLevel(), 1);
    ASSERT_EQ(cleave->GetLevel(), 1) << "the cleave is learned";
    steps_.Steps(10);
    Picture("17_skills");
    steps_.Tap(PlayerSteps::PlacedMiddle(skills.GetCloseButton(), skillsAt, su));
    ASSERT_TRUE(steps_.Until([&] { return !skills.IsOpen(); }, 10)) << "the close button closes the skills window";

    // The cleave goes onto the first hot slot and is brought down on the last wolf.
    UIHotSlot& slot = hud.GetHotSlot(0);
    ASSERT_TRUE(steps_.ChooseForSlot(slot, cleaveId, 5, [&] { Picture("18_hot_slot_list"); }));
    Monster* last = steps_.NearestLiving(kWolf, 60.0f);
    ASSERT_NE(last, nullptr) << "a wolf is left in the copse";
    const uint32_t lastId = last->GetObjectId();
    steps_.WalkThrough({steps_.ValleyPoint(last->GetPosition())}, 300, 4.0f);
    // A blow may miss, so the cleave is brought down again until one spends its mana and wounds
    // the wolf.
    bool used = false;
    bool cleaved = false;
    for (int tries = 0; tries < 6 && !cleaved; ++tries) {
        last = ObjectManager::Instance().GetObject<Monster>(lastId);
        if (last == nullptr || last->GetLifeState() != LifeState::Alive) {
            break;
        }
        steps_.Until([&] { return slot.GetState() == static_cast<int32_t>(HotSlotState::Ready); }, 120);
        const float mana = hero->GetMana();
        const float life = last->GetLife();
        const Vec2 from = steps_.HudMiddle(slot.GetButtonRect());
        steps_.Finger(SDL_FINGERDOWN, 6, from);
        steps_.Step();
        Vec2 at = from;
        for (int i = 1; i <= 8; ++i) {
            last = ObjectManager::Instance().GetObject<Monster>(lastId);
            if (last == nullptr) {
                break;
            }
            WorldVec3 body = last->GetPosition();
            body.TranslateLocal(Vec3(0.0f, 0.6f, 0.0f));
            const Vec2 target = steps_.OnScreen(body);
            const float f = static_cast<float>(i) / 8.0f;
            at = {from.x + (target.x - from.x) * f, from.y + (target.y - from.y) * f};
            steps_.Finger(SDL_FINGERMOTION, 6, at);
            steps_.Step();
        }
        if (tries == 0) {
            Picture("19_aiming");
        }
        steps_.Finger(SDL_FINGERUP, 6, at);
        if (!steps_.Until([&] { return hero->GetMana() <= mana - 5.0f; }, 150)) {
            continue;
        }
        used = true;
        // The swing lands some frames after the mana is spent.
        cleaved = steps_.Until(
            [&] {
                auto* wolf = ObjectManager::Instance().GetObject<Monster>(lastId);
                return wolf == nullptr || wolf->GetLifeState() != LifeState::Alive || wolf->GetLife() < life;
            },
            60);
    }
    EXPECT_TRUE(used) << "the cleave is brought down on the wolf";
    EXPECT_TRUE(cleaved) << "the cleave wounds the wolf";
    Picture("20_cleave");
    const std::vector<uint32_t> lastFelled = FellWolves(1);
    EXPECT_EQ(lastFelled.size(), 1u) << "the last wolf falls; before the last blow " << WhyNotFelled() << "; "
                                     << (steps_.NearestLiving(kWolf, 60.0f) != nullptr ? "a wolf is left"
                                                                                       : "no wolf is left")
                                     << ", a fang carried " << hero->HasItem(kFang);
    std::vector<uint32_t> fallen = felled;
    fallen.insert(fallen.end(), lastFelled.begin(), lastFelled.end());

    // The fangs the wolves left lie by them; one is picked up, and the hunt is done.
    std::vector<uint32_t> fangs;
    ASSERT_TRUE(steps_.Until(
        [&] {
            fangs.clear();
            for (Entity* entity : steps_.EntitiesNear(30.0f)) {
                if (entity->IsA<Item>() && NameIs(*entity, kFang) && static_cast<Item*>(entity)->IsInWorld()) {
                    fangs.push_back(entity->GetObjectId());
                }
            }
            return !fangs.empty();
        },
        200))
        << "the wolves leave their fangs";
    // One of them, whichever the hero can reach, is enough.
    for (uint32_t id : fangs) {
        auto* fang = ObjectManager::Instance().GetObject<Item>(id);
        if (fang != nullptr && fang->IsInWorld() && !hero->HasItem(kFang) && !steps_.PickUp(*fang)) {
            Picture("missed_fang");
        }
    }
    ASSERT_TRUE(hero->HasItem(kFang)) << "a fang is picked up";
    ASSERT_TRUE(steps_.Until([&] { return hero->HasTriggerToken("elderFangFound"); }, 400))
        << "the fang is the hunt's end";
    steps_.Steps(10);
    Picture("21_fang");

    // A kill is counted once the fallen wolf's death has played out: its rag doll comes to rest,
    // which can take it up to its step limit, and the body goes. The game is left only after
    // that, or the kill would go with the level.
    const auto doneDying = [&] {
        return std::all_of(fallen.begin(), fallen.end(), [](uint32_t id) {
            const auto* wolf = ObjectManager::Instance().GetObject<Monster>(id);
            return wolf == nullptr || wolf->GetLifeState() == LifeState::Dead;
        });
    };
    ASSERT_TRUE(steps_.Until(doneDying, CharacterRagDoll::kMaxSteps)) << "the fallen wolves finish dying";
    EXPECT_EQ(hero->GetPlayStats().GetNumberOfKills(), fallen.size()) << "each wolf felled is a kill";

    // Saved from the pause menu, left for the main menu.
    ASSERT_TRUE(steps_.SaveByThePauseMenu([&](bool told) { Picture(told ? "23_saved" : "22_pause_menu"); }))
        << "the pause menu's Save saves and says so";
    const int32_t level = hero->GetLevel();
    const uint32_t experience = hero->GetExperience();
    const int32_t gold = hero->GetMoney();
    const std::string blade = ObjectManager::Instance().GetObject<Item>(bought)->GetObjectNameString();
    ASSERT_TRUE(steps_.LeaveByThePauseMenu([&] {
        steps_.Steps(10);
        Picture("24_leave_question");
    })) << "Exit, answered yes, leads to the main menu";
    hero = nullptr;
    steps_.Steps(10);
    Picture("25_main_menu_again");

    // Continued from the play menu, with all it had.
    menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetCharacters().size(), 1u);
    steps_.Steps(20);
    Picture("26_continue");
    StartSelectedHero(*menu, "");
    hero = steps_.Hero();
    EXPECT_EQ(hero->GetPlayerName(), L"Ylva");
    EXPECT_EQ(hero->GetLevel(), level);
    EXPECT_EQ(hero->GetExperience(), experience);
    EXPECT_EQ(hero->GetMoney(), gold);
    EXPECT_TRUE(hero->HasItem(kFang)) << "the fang is kept";
    EXPECT_TRUE(hero->HasTriggerToken("elderFangFound")) << "and the hunt's end";
    const auto* held =
        ObjectManager::Instance().GetObject<Item>(steps_.Brain()->GetEquipmentCtrl().GetItemInPlace(kRightHand, 0));
    ASSERT_NE(held, nullptr) << "the blade is still in hand";
    EXPECT_EQ(held->GetObjectNameString(), blade);
    EXPECT_EQ(ObjectManager::Instance().GetObject<Skill>(hero->GetSkillManager().GetSkillIdByName(kCleave))->GetLevel(),
              1);
    steps_.Steps(10);
    Picture("27_continued");

    // Back to the healer by the well, who takes the fang and pays once the talk is over.
    const Vec2 from = steps_.ValleyPoint(hero->GetPosition());
    std::vector<Vec2> road;
    if (from.x > 40.0f) {
        road = {{from.x, 31.0f}, {64.0f, 31.0f}, {42.0f, 31.5f}, {36.0f, 39.0f}, {27.5f, 39.0f}, {24.0f, 31.0f}};
    } else {
        road = {{14.0f, 33.0f}, {20.0f, 31.0f}, {24.0f, 31.0f}};
    }
    road.push_back({24.0f, 27.0f});
    ASSERT_TRUE(steps_.WalkThrough(road, 600)) << "the way back from " << from.x << " " << from.y;
    const int32_t unpaid = hero->GetMoney();
    ASSERT_TRUE(steps_.TalkTo(kHealer)) << "the healer's words show";
    Quest* fangQuest = QuestOfFile(kQuestFile);
    ASSERT_NE(fangQuest, nullptr);
    ASSERT_TRUE(steps_.Until([&] { return fangQuest->IsComplete(); }, 200)) << "the quest is finished";
    steps_.Steps(20);
    Picture("28_healer");
    ASSERT_TRUE(steps_.WalkThrough({{24.0f, 31.0f}}));
    ASSERT_TRUE(steps_.Until([&] { return !steps_.Hud().IsDialogWindowShown(); }, 300)) << "the talk ends";
    steps_.Steps(5);
    EXPECT_EQ(hero->GetMoney(), unpaid + 100) << "the healer pays";
    EXPECT_FALSE(hero->HasItem(kFang)) << "and keeps the fang";
    steps_.Steps(30);
    Picture("29_finished");

    // What the hero earned on the way is kept at its highest and reported to the game service.
    const std::string prefix = std::string(PlayStats::kAchievementPrefix) + ".";
    EXPECT_EQ(gEngine->GetAchievementProgress(prefix + "firstmastery"), 100.0f) << "the second level";
    EXPECT_GE(gEngine->GetAchievementProgress(prefix + "kill10monsters"), 30.0f) << "a tenth for each kill";
    const std::string file = ReadFile(play_.UserFolder() / "achievements.txt");
    EXPECT_FALSE(file.empty());
    EXPECT_EQ(file.find("firstmastery"), std::string::npos) << "the file's text is scrambled";

    // On to the end of the game: the raider lord falls, the old gate opens and a yes there rolls
    // the credits.
    int next = 30;
    EndGameSteps ending(play_, steps_, [&](const std::string& step) { Picture(std::to_string(next++) + "_" + step); });
    ASSERT_NO_FATAL_FAILURE(ending.PlayToTheCredits());
}

} // namespace
} // namespace GAME::Testing
