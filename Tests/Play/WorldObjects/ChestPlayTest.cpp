// The village's supply chest, field gate and shrine in the real program: a hero is made in a save
// slot, started from its save and let into play beside the camp. The level has put a shut chest, a
// shut field gate and a resting shrine there, each built from its mesh with the hit boxes that bar paths. A
// tap on the chest sends the hero to it; the hero opens it, the lid lifts and what it held lies in
// front of it. Then the hero swings the gate open and, wounded, touches the shrine, which heals it
// and rests. Time runs on a clock the test advances by a fixed frame, and pictures of each step go
// to the screenshot folder. Beside the well hangs the village bell, which the valley's chronicle asks
// a hero to ring; the well itself is never used.
#include "Engine/Core/DisplayWidget.h"
#include "Engine/Core/Engine.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/Scene/WorldView.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Item.h"
#include "Game/Quests/Quest.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/FixedItemContainer.h"
#include "Game/WorldObjects/FixedItemDoor.h"
#include "Game/WorldObjects/FixedItemQuestObject.h"
#include "Game/WorldObjects/FixedItemShrine.h"
#include "Main/App/CharacterListEntry.h"
#include "Main/App/Game.h"
#include "Tests/Play/BuiltGamePlay.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace GAME::Testing {
namespace {

class ChestPlay : public BuiltGamePlay {
protected:
    /// The entities of the class within the radius of the meadow's point.
    template <class T>
    std::vector<T*> Near(float x, float z, float radius) const {
        const WorldVec3 at(world_->GetStartPoint(0).GetRegion(), Vec3(x, 0.0f, z));
        std::vector<Entity*> found;
        world_->GetEntitiesInRadius(found, at.GetRegion(), at.GetRegionPosition(), radius, false, 0);
        std::vector<T*> out;
        for (Entity* entity : found) {
            if (entity->IsA<T>()) {
                out.push_back(static_cast<T*>(entity));
            }
        }
        return out;
    }
};

TEST_F(ChestPlay, TheHeroOpensTheSupplyChestAndGateAndTouchesTheShrine) {
    StartNewHero();
    ASSERT_FALSE(HasFatalFailure());
    Player* hero = Hero();

    // The level has put the village's things down: the chest shut, the gate shut and barring its gap
    // with the hit box of its mesh, the shrine at rest and ready.
    const std::vector<FixedItemContainer*> chests = Near<FixedItemContainer>(12.0f, 24.0f, 1.0f);
    ASSERT_EQ(chests.size(), 1u) << "the supply chest by the well";
    FixedItemContainer* chest = chests.front();
    const std::vector<FixedItemDoorBase*> gates = Near<FixedItemDoorBase>(26.0f, 46.0f, 1.0f);
    ASSERT_EQ(gates.size(), 1u) << "the field gate north of the camp";
    const std::vector<FixedItemShrine*> shrines = Near<FixedItemShrine>(24.0f, 37.0f, 1.0f);
    ASSERT_EQ(shrines.size(), 1u) << "the wayside shrine";
    // Each takes up its state at its first update in the world.
    ASSERT_TRUE(Until(
        [&] { return chest->GetState() != 0 && gates.front()->GetState() != 0 && shrines.front()->GetState() != 0; },
        300));
    EXPECT_EQ(chest->GetState(), FixedItemStates::kContainerClosed);
    EXPECT_TRUE(chest->IsUsable());
    EXPECT_EQ(gates.front()->GetState(), FixedItemStates::kDoorClosed);
    EXPECT_GT(gates.front()->GetNumHitBoxes(), 0) << "its mesh carries the box that bars the gap";
    EXPECT_EQ(shrines.front()->GetState(), FixedItemStates::kShrineIdle);
    const WorldCoords spawn = chest->GetSpawnPoint();
    EXPECT_GT(world_->GetDistance(spawn.GetOrigin(), chest->GetCoords().GetOrigin()), 0.5f)
        << "the chest's mesh names the point in front of it where its loot comes out";
    Picture("chest_closed");

    // A tap on the chest: the hero goes up to it and opens it.
    WorldVec3 position = chest->GetCoords().GetOrigin();
    uint32_t target = chest->GetObjectId();
    // A tap on a fixed item answers false: it starts no skill, the hero goes to use the item.
    Brain()->HandleTap(true, false, false, position, target);
    const std::string going = Brain()->GetCurrentStateName();
    EXPECT_TRUE(going == "MoveToFixedItem" || going == "UseFixedItem") << going;
    ASSERT_TRUE(Until([&] { return chest->GetState() == FixedItemStates::kContainerOpen; }, 600))
        << "the hero opens the chest";
    EXPECT_EQ(chest->GetOpenerId(), hero->GetObjectId());
    EXPECT_FALSE(chest->IsUsable());
    EXPECT_LT(world_->GetDistance(hero->GetPosition(), chest->GetCoords().GetOrigin()), 3.0f) << "from beside it";

    // As the lid lifts, potions, a weapon now and then, and gold come out in front of it.
    std::vector<Item*> loot;
    ASSERT_TRUE(Until(
        [&] {
            loot.clear();
            for (Entity* entity :
                 Near<Entity>(spawn.GetOrigin().GetRegionPosition().x, spawn.GetOrigin().GetRegionPosition().z, 3.0f)) {
                if (entity->IsA<Item>()) {
                    loot.push_back(static_cast<Item*>(entity));
                }
            }
            return loot.size() >= 2;
        },
        120))
        << "at least one thing from its table and a pile of gold";
    for (int i = 0; i < 30; ++i) {
        Step();
    }
    Picture("chest_open");

    // Opened, it stays open: a second tap does nothing more.
    const size_t lying = loot.size();
    position = chest->GetCoords().GetOrigin();
    target = chest->GetObjectId();
    Brain()->HandleTap(true, false, false, position, target);
    for (int i = 0; i < 60; ++i) {
        Step();
    }
    EXPECT_EQ(chest->GetState(), FixedItemStates::kContainerOpen);
    size_t items = 0;
    for (Entity* entity :
         Near<Entity>(spawn.GetOrigin().GetRegionPosition().x, spawn.GetOrigin().GetRegionPosition().z, 3.0f)) {
        items += entity->IsA<Item>() ? 1 : 0;
    }
    EXPECT_LE(items, lying) << "nothing more comes out";

    // The gate: a tap, and the hero swings it open; the open gate takes the open model, whose
    // hit boxes stand only along the posts and the swung boards.
    FixedItemDoorBase* gate = gates.front();
    ASSERT_EQ(gate->GetNumHitBoxes(), 1);
    position = gate->GetCoords().GetOrigin();
    target = gate->GetObjectId();
    Brain()->HandleTap(true, false, false, position, target);
    ASSERT_TRUE(Until([&] { return gate->GetState() == FixedItemStates::kDoorOpen; }, 900))
        << "the hero opens the gate";
    EXPECT_EQ(gate->GetNumHitBoxes(), 2) << "the open model's boxes";
    Picture("gate_open");

    // The shrine: touched by a wounded hero, it heals and then rests.
    FixedItemShrine* shrine = shrines.front();
    hero->LoseLife("", hero->GetMaxLife() * 0.75f);
    const float wounded = hero->GetLife();
    ASSERT_LT(wounded, hero->GetMaxLife());
    position = shrine->GetCoords().GetOrigin();
    target = shrine->GetObjectId();
    Brain()->HandleTap(true, false, false, position, target);
    ASSERT_TRUE(Until([&] { return shrine->GetState() != FixedItemStates::kShrineIdle; }, 900))
        << "the hero touches the shrine";
    ASSERT_TRUE(Until([&] { return shrine->GetState() == FixedItemStates::kShrineDormant; }, 300)) << "and it rests";
    EXPECT_GT(hero->GetLife(), wounded) << "its blessing healed the hero";
    EXPECT_FALSE(shrine->IsUsable());
    Picture("shrine_used");
    EXPECT_EQ(UnexpectedErrorLines(log_), "");
}

TEST_F(ChestPlay, TheHeroRingsTheVillageBellForTheChronicleAndTheWellIsNeverUsed) {
    StartNewHero();
    ASSERT_FALSE(HasFatalFailure());

    // The bell east of the well hangs locked, which is what makes it ready to ring; the well beside
    // it is a fixed item that is never offered.
    const std::vector<FixedItemQuestObject*> bells = Near<FixedItemQuestObject>(17.5f, 25.5f, 1.0f);
    ASSERT_EQ(bells.size(), 1u) << "the village bell";
    FixedItemQuestObject* bell = bells.front();
    const std::vector<FixedItemWell*> wells = Near<FixedItemWell>(14.0f, 26.5f, 1.0f);
    ASSERT_EQ(wells.size(), 1u) << "the village well";
    FixedItemWell* well = wells.front();
    EXPECT_TRUE(bell->IsLocked());
    EXPECT_TRUE(bell->IsUsable());
    EXPECT_FALSE(well->IsUsable());
    Quest* chronicle = QuestOfFile("Quests/Valley/Chronicle.qst");
    ASSERT_NE(chronicle, nullptr);
    const auto doneSteps = [&] {
        int done = 0;
        for (int step = 0; step < chronicle->GetStepCount(); ++step) {
            done += chronicle->GetStep(step)->IsComplete() ? 1 : 0;
        }
        return done;
    };
    const int doneBefore = doneSteps();

    // A tap on the well: the hero does not go to use it.
    WorldVec3 position = well->GetCoords().GetOrigin();
    uint32_t target = well->GetObjectId();
    Brain()->HandleTap(true, false, false, position, target);
    bool wentToUse = false;
    for (int i = 0; i < 90; ++i) {
        Step();
        const std::string state = Brain()->GetCurrentStateName();
        wentToUse = wentToUse || state == "MoveToFixedItem" || state == "UseFixedItem";
    }
    EXPECT_FALSE(wentToUse) << "a well is never used";
    EXPECT_EQ(doneSteps(), doneBefore);
    Picture("bell_hanging");

    // A tap on the bell: the hero goes up and rings it; the chronicle files the deed and lets the
    // bell rest, so it is no longer offered.
    position = bell->GetCoords().GetOrigin();
    target = bell->GetObjectId();
    Brain()->HandleTap(true, false, false, position, target);
    ASSERT_TRUE(Until([&] { return !bell->IsLocked(); }, 900)) << "the hero rings the bell";
    EXPECT_FALSE(bell->IsUsable());
    EXPECT_LT(world_->GetDistance(Hero()->GetPosition(), bell->GetCoords().GetOrigin()), 3.5f) << "from beside it";
    EXPECT_EQ(doneSteps(), doneBefore + 1) << "the chronicle's deed of the bell";
    for (int i = 0; i < 30; ++i) {
        Step();
    }
    Picture("bell_rung");

    // Rung, it rests: a second tap files nothing more.
    Brain()->HandleTap(true, false, false, position, target);
    for (int i = 0; i < 90; ++i) {
        Step();
    }
    EXPECT_FALSE(bell->IsLocked());
    EXPECT_EQ(doneSteps(), doneBefore + 1);
    EXPECT_EQ(UnexpectedErrorLines(log_), "");
}

} // namespace
} // namespace GAME::Testing
