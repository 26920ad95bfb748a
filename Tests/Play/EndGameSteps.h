// The end of the sample game as a play test plays it, for any test that has a hero in the valley:
// with the warden of the barrow broken, the valley's last quest brings the raider lord down to the
// broken ground behind the fort, where the old gate stands shut. The hero brings him down: the
// ending theme strikes up, the closing words open after their delay and the gate opens with them.
// The hero taps the gate, is asked whether to end his journey, says yes, and the game ends in the
// credits.
//
// The hero is set down behind the fort as one who has come through the valley's other quests: his
// level and his sword are handed to him, the quest before the last is finished as the game's own
// command does, and the lord's life is worn down before the blow that fells him. Held beside the
// test's harness and player steps; main thread only.
#pragma once

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/MusicSession.h"
#include "Engine/World/World.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Quests/Quest.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/FixedItemRodoviPortal.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Menus/MenuManager.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Play/ValleyWalks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace GAME::Testing {

class EndGameSteps {
public:
    using PictureTaker = std::function<void(const std::string&)>;

    static constexpr const char* kBarrowQuest = "Quests/Valley/WardenBarrow.qst";
    static constexpr const char* kLordQuest = "Quests/Valley/RaiderLord.qst";
    /// Behind the fort's eastern wall, a few strides west of the lord's ground (valley x, z), and
    /// the gate beside his ground.
    static constexpr Vec2 kBehindTheFort{174.0f, 24.0f};
    static constexpr Vec2 kGateAt{184.0f, 28.0f};

    /// Pictures are handed to the taker under the names "lord", "lord_falls", "closing_words",
    /// "question" and "credits".
    EndGameSteps(PlayHarness& play, PlayerSteps& steps, PictureTaker picture)
        : play_(play), steps_(steps), picture_(std::move(picture)) {}

    /// From wherever the hero stands in the valley to the credits.
    void PlayToTheCredits() {
        ASSERT_NO_FATAL_FAILURE(ComeBehindTheFort());
        ASSERT_NO_FATAL_FAILURE(BringDownTheLord());
        ASSERT_NO_FATAL_FAILURE(FellTheLord());
        ASSERT_NO_FATAL_FAILURE(ClosingWordsOpenTheGate());
        ASSERT_NO_FATAL_FAILURE(EndAtTheGate());
    }

    /// The hero, given his level and sword, stands behind the fort with the ground loaded; the gate
    /// is shut and nobody waits there.
    void ComeBehindTheFort() {
        Player* hero = steps_.Hero();
        hero->AddExperience(6000, true);
        auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>(kSword);
        ASSERT_NE(sword, nullptr);
        // Given as the game gives an item: the hero's carried list owns it from here, whether it
        // goes into his hand or, with his hand full, into a sack. Placed alone it would belong to
        // nobody and outlive the game.
        const uint32_t swordId = sword->GetObjectId();
        ASSERT_TRUE(hero->ReceiveItem(*sword));
        EXPECT_TRUE(hero->GetInventory().HasItem(swordId) ||
                    hero->GetCombatManager().GetEquipManager().HasItem(swordId))
            << "the hero holds the sword he was given";
        World& world = *steps_.TheWorld();
        // A warp leaves a walk under way to go on, so the hero comes to a stop first.
        ASSERT_TRUE(steps_.Until([&] { return !hero->IsMoving(); }, 200)) << "the hero comes to a stop";
        hero->Warp(WorldCoords(InValley(world, kBehindTheFort.x, kBehindTheFort.y)));
        ASSERT_TRUE(play_.RunUntilDone([] { return NothingLoading(); }, std::chrono::seconds(120)))
            << "the ground behind the fort loads";
        ASSERT_TRUE(steps_.Until([&] { return !steps_.GroundLoading(hero->GetPosition()); }, 600));
        hero->Warp(WorldCoords(InValley(world, kBehindTheFort.x, kBehindTheFort.y)));
        steps_.Steps(20);
        ASSERT_NO_FATAL_FAILURE(FindTheGate());
        EXPECT_EQ(Nearest<Monster>(kRaiderLord, kBehindTheFort, 30.0f), nullptr);
    }

    /// With the ground behind the fort loaded, the old gate stands there shut. A client of a
    /// network game has it from the host, which sends it in its own time.
    void FindTheGate() {
        FixedItemRodoviPortal* gate = nullptr;
        play_.RunUntilDone([&] { return (gate = Nearest<FixedItemRodoviPortal>(kEndGate, kGateAt, 3.0f)) != nullptr; },
                           std::chrono::minutes(2));
        ASSERT_NE(gate, nullptr) << "the old gate";
        gateId_ = gate->GetObjectId();
        EXPECT_TRUE(gate->IsLocked());
        EXPECT_FALSE(gate->IsUsable()) << "a shut gate is not offered for tapping";
    }

    /// The warden broken, the last quest brings the lord down.
    void BringDownTheLord() {
        Player* hero = steps_.Hero();
        FinishQuest(kBarrowQuest);
        ASSERT_TRUE(steps_.Until([&] { return hero->HasTriggerToken("raiderLordGiven"); }, 60))
            << "the last quest opens";
        Monster* lord = nullptr;
        ASSERT_TRUE(
            steps_.Until([&] { return (lord = Nearest<Monster>(kRaiderLord, kBehindTheFort, 30.0f)) != nullptr; }, 300))
            << "the raider lord comes down";
        lordId_ = lord->GetObjectId();
        steps_.Steps(30);
        picture_("lord");
    }

    /// His life worn down, the hero's blows fell him; the ending theme strikes up at once and the
    /// closing words wait for their delay.
    void FellTheLord() {
        Player* hero = steps_.Hero();
        auto* lord = ObjectManager::Instance().GetObject<Monster>(lordId_);
        ASSERT_NE(lord, nullptr);
        lord->LoseLife("", lord->GetLife() - 5.0f);
        hero->SetInvincible(true);
        for (int i = 0; i < 1500; ++i) {
            lord = ObjectManager::Instance().GetObject<Monster>(lordId_);
            if (lord == nullptr || lord->GetLifeState() != LifeState::Alive) {
                break;
            }
            Strike(*lord);
            steps_.Step();
        }
        lord = ObjectManager::Instance().GetObject<Monster>(lordId_);
        ASSERT_TRUE(lord == nullptr || lord->GetLifeState() != LifeState::Alive) << "the lord falls";
        hero->SetInvincible(false);
        ASSERT_TRUE(steps_.Until([] { return EndingThemePlays(); }, 30)) << "his fall strikes up the ending theme";
        EXPECT_TRUE(TheGameEngine().IsFinalBossDefeated());
        EXPECT_TRUE(steps_.Until([] { return QuestOfFile(kLordQuest)->IsComplete(); }, 60)) << "the last quest is done";
        EXPECT_FALSE(steps_.Hud().IsDialogWindowShown()) << "the closing words wait for their delay";
        picture_("lord_falls");
    }

    /// After the delay the closing words open and the gate opens with them.
    void ClosingWordsOpenTheGate() {
        ASSERT_TRUE(steps_.Until([&] { return steps_.Hud().IsDialogWindowShown(); }, 200)) << "the closing words";
        auto* gate = ObjectManager::Instance().GetObject<FixedItemRodoviPortal>(gateId_);
        ASSERT_NE(gate, nullptr);
        EXPECT_FALSE(gate->IsLocked());
        EXPECT_TRUE(gate->IsUsable());
        steps_.Steps(60);
        picture_("closing_words");
    }

    /// A tap on the open gate, with the closing words still shown: the hero walks up to it and is
    /// asked; yes saves him and the credits roll.
    void EndAtTheGate() {
        auto* gate = ObjectManager::Instance().GetObject<FixedItemRodoviPortal>(gateId_);
        ASSERT_NE(gate, nullptr);
        WorldVec3 position = gate->GetCoords().GetOrigin();
        uint32_t target = gateId_;
        steps_.Brain()->HandleTap(true, false, false, position, target);
        ASSERT_TRUE(steps_.Until([&] { return steps_.Hud().GetDialogManager().IsShown(); }, 600))
            << "the gate's question";
        steps_.Steps(10);
        picture_("question");
        EXPECT_FALSE(TheGameEngine().IsEndGameReached());
        steps_.TapMessageBox(steps_.Hud().GetDialogManager().GetYesButton());
        ASSERT_TRUE(play_.RunUntilDone(
            [&] { return steps_.Menus() != nullptr && steps_.Menus()->GetCurrentMenu() == MenuId::kCredits; },
            std::chrono::seconds(120)))
            << "the game ends in the credits";
        EXPECT_TRUE(TheGameEngine().IsEndGameReached());
        steps_.Steps(30);
        picture_("credits");
    }

private:
    template <class T>
    T* Nearest(const char* record, Vec2 around, float within) const {
        World& world = *steps_.TheWorld();
        const WorldVec3 at = InValley(world, around.x, around.y);
        std::vector<Entity*> found;
        world.GetEntitiesInRadius(found, at.GetRegion(), at.GetRegionPosition(), within, false, 0);
        for (Entity* entity : found) {
            if (entity->IsA<T>() && NameIs(*entity, record)) {
                return static_cast<T*>(entity);
            }
        }
        return nullptr;
    }
    static bool EndingThemePlays() {
        const EventMusicSession* theme = TheGameEngine().GetJukebox().GetEventSession();
        return theme != nullptr && NameIs(*theme, "Records/Sounds/Musicpak/RidoridEvent/RidoridEventEndingTheme.dbr");
    }
    bool Strike(Character& enemy) {
        ControllerPlayer* brain = steps_.Brain();
        WorldVec3 position = enemy.GetPosition();
        uint32_t target = enemy.GetObjectId();
        brain->SetEnemyTarget(target);
        brain->HandlePendingSkill(false, true, position, target);
        target = enemy.GetObjectId();
        return brain->UseSkill(false, steps_.Hero()->GetSkillManager().GetDefaultWeaponAttackId(), position, target,
                               true);
    }

    PlayHarness& play_;
    PlayerSteps& steps_;
    PictureTaker picture_;
    uint32_t gateId_ = 0;
    uint32_t lordId_ = 0;
};

} // namespace GAME::Testing
