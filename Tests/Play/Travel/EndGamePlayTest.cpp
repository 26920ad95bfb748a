// The end of the sample game: with the warden of the barrow broken, the valley's last quest brings
// the raider lord down to the broken ground behind the fort, where the old gate stands shut. The
// hero brings him down: the ending theme strikes up, the closing words open after their delay and
// the gate opens with them. The hero taps the gate, is asked whether to end his journey, says yes,
// and the game ends in the credits. Pictures go to the screenshot folder as
// endgame_<step>.png.
//
// The hero is set down behind the fort as one who has come through the valley's other quests: his
// level and his sword are handed to him, the quest before the last is finished as the game's own
// command does, and the lord's life is worn down before the blow that fells him.
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/MusicSession.h"
#include "Engine/World/World.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Item.h"
#include "Game/Quests/Quest.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/FixedItemRodoviPortal.h"
#include "Main/App/Game.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Menus/MenuManager.h"
#include "Tests/Play/Hud/HudPlay.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Play/ValleyWalks.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

constexpr const char* kBarrowQuest = "Quests/Valley/WardenBarrow.qst";
constexpr const char* kLordQuest = "Quests/Valley/RaiderLord.qst";
/// Behind the fort's eastern wall, a few strides west of the lord's ground (valley x, z), and the
/// gate beside his ground.
constexpr Vec2 kBehindTheFort{174.0f, 24.0f};
constexpr Vec2 kGateAt{184.0f, 28.0f};

class EndGamePlay : public HudPlayBase {
protected:
    unsigned Seed() const override { return 13; }

    bool SettleLoading() {
        return play_.RunUntilDone([] { return NothingLoading(); }, std::chrono::seconds(120),
                                  [this] { return Step(); });
    }
    template <class T>
    T* Nearest(const char* record, Vec2 around, float within) const {
        const WorldVec3 at = InValley(*world_, around.x, around.y);
        std::vector<Entity*> found;
        world_->GetEntitiesInRadius(found, at.GetRegion(), at.GetRegionPosition(), within, false, 0);
        for (Entity* entity : found) {
            if (entity->IsA<T>() && NameIs(*entity, record)) {
                return static_cast<T*>(entity);
            }
        }
        return nullptr;
    }
    static void FinishQuest(const char* file) {
        GameEvent_CompleteQuestNow event;
        event.questFile = file;
        event.flag1 = 1;
        event.flag2 = 1;
        EventManager::Instance()->SendEvent(event, "GameEvent_CompleteQuestNow");
    }
    static bool EndingThemePlays() {
        const EventMusicSession* theme = TheGameEngine().GetJukebox().GetEventSession();
        return theme != nullptr && NameIs(*theme, "Records/Sounds/Musicpak/RidoridEvent/RidoridEventEndingTheme.dbr");
    }
    bool Strike(Character& enemy) {
        WorldVec3 position = enemy.GetPosition();
        uint32_t target = enemy.GetObjectId();
        Brain()->SetEnemyTarget(target);
        Brain()->HandlePendingSkill(false, true, position, target);
        target = enemy.GetObjectId();
        return Brain()->UseSkill(false, Hero()->GetSkillManager().GetDefaultWeaponAttackId(), position, target, true);
    }
};

TEST_F(EndGamePlay, TheRaiderLordFallsTheEndingPlaysAndTheOldGateEndsTheGame) {
    Player* hero = Hero();
    // In the program the menus' music turns the jukebox on before a game starts; this test starts
    // play without the menus.
    TheGameEngine().GetJukebox().EnableMusic();
    hero->AddExperience(6000, true);
    auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>(kSword);
    ASSERT_NE(sword, nullptr);
    ASSERT_TRUE(Brain()->TakeItem(sword->GetObjectId()));
    hero->Warp(WorldCoords(InValley(*world_, kBehindTheFort.x, kBehindTheFort.y)));
    ASSERT_TRUE(SettleLoading()) << "the ground behind the fort loads";
    ASSERT_TRUE(Until([&] { return !steps_.GroundLoading(hero->GetPosition()); }, 600));
    hero->Warp(WorldCoords(InValley(*world_, kBehindTheFort.x, kBehindTheFort.y)));
    Steps(20);

    // Before the last quest the gate is shut and nobody waits behind the fort.
    auto* gate = Nearest<FixedItemRodoviPortal>(kEndGate, kGateAt, 3.0f);
    ASSERT_NE(gate, nullptr) << "the old gate";
    const uint32_t gateId = gate->GetObjectId();
    EXPECT_TRUE(gate->IsLocked());
    EXPECT_FALSE(gate->IsUsable()) << "a shut gate is not offered for tapping";
    EXPECT_EQ(Nearest<Monster>(kRaiderLord, kBehindTheFort, 30.0f), nullptr);

    // The warden broken, the last quest brings the lord down.
    FinishQuest(kBarrowQuest);
    ASSERT_TRUE(Until([&] { return hero->HasTriggerToken("raiderLordGiven"); }, 60)) << "the last quest opens";
    Monster* lord = nullptr;
    ASSERT_TRUE(Until([&] { return (lord = Nearest<Monster>(kRaiderLord, kBehindTheFort, 30.0f)) != nullptr; }, 300))
        << "the raider lord comes down";
    const uint32_t lordId = lord->GetObjectId();
    Steps(30);
    Picture("endgame_lord");

    // His life worn down, the hero's blows fell him; the ending theme strikes up at once.
    lord->LoseLife("", lord->GetLife() - 5.0f);
    hero->SetInvincible(true);
    for (int i = 0; i < 1500; ++i) {
        lord = ObjectManager::Instance().GetObject<Monster>(lordId);
        if (lord == nullptr || lord->GetLifeState() != LifeState::Alive) {
            break;
        }
        Strike(*lord);
        Step();
    }
    lord = ObjectManager::Instance().GetObject<Monster>(lordId);
    ASSERT_TRUE(lord == nullptr || lord->GetLifeState() != LifeState::Alive) << "the lord falls";
    hero->SetInvincible(false);
    ASSERT_TRUE(Until([] { return EndingThemePlays(); }, 30)) << "his fall strikes up the ending theme";
    EXPECT_TRUE(TheGameEngine().IsFinalBossDefeated());
    EXPECT_TRUE(Until([] { return QuestOfFile(kLordQuest)->IsComplete(); }, 60)) << "the last quest is done";
    EXPECT_FALSE(Hud().IsDialogWindowShown()) << "the closing words wait for their delay";
    Picture("endgame_lord_falls");

    // After the delay the closing words open and the gate opens with them.
    ASSERT_TRUE(Until([&] { return Hud().IsDialogWindowShown(); }, 200)) << "the closing words";
    gate = ObjectManager::Instance().GetObject<FixedItemRodoviPortal>(gateId);
    ASSERT_NE(gate, nullptr);
    EXPECT_FALSE(gate->IsLocked());
    EXPECT_TRUE(gate->IsUsable());
    Steps(60);
    Picture("endgame_closing_words");

    // A tap on the open gate, with the closing words still shown: the hero walks up to it and is
    // asked.
    WorldVec3 position = gate->GetCoords().GetOrigin();
    uint32_t target = gateId;
    Brain()->HandleTap(true, false, false, position, target);
    ASSERT_TRUE(Until([&] { return Hud().GetDialogManager().IsShown(); }, 600)) << "the gate's question";
    Steps(10);
    Picture("endgame_question");
    EXPECT_FALSE(TheGameEngine().IsEndGameReached());
    steps_.TapMessageBox(Hud().GetDialogManager().GetYesButton());

    // Yes ends the game: the hero is saved and the credits roll.
    ASSERT_TRUE(play_.RunUntilDone(
        [&] { return steps_.Menus() != nullptr && steps_.Menus()->GetCurrentMenu() == MenuId::kCredits; },
        std::chrono::seconds(120)))
        << "the game ends in the credits";
    EXPECT_TRUE(TheGameEngine().IsEndGameReached());
    steps_.Steps(30);
    EXPECT_FALSE(steps_.Picture("endgame_credits").empty());
}

} // namespace
} // namespace GAME::Testing
