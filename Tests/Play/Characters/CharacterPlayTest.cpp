// A villager of the sample game in the sample valley, with the program running around it: made
// from its record, placed in the world, it walks a found path on its stride's root motion, turns
// toward what it attacks, swings, reels when stunned, dies through its death handlers and gets
// back up where it is told. Pictures of each step go to the screenshot folder. Every frame moves
// game time on by the harness's fixed frame time, so the waits below are spans of game time.
#include "Engine/Core/DisplayWidget.h"
#include "Engine/Core/Engine.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Environment/SectorEnvironmentManager.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Scene/WorldCamera.h"
#include "Engine/Scene/WorldView.h"
#include "Engine/Text/TextTokenizer.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Rules/DeathManager.h"
#include "Game/Rules/PlayStats.h"
#include "Game/Skills/SkillManager.h"
#include "Main/App/Game.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/WorldViews.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace GAME::Testing {
namespace {

constexpr const char* kMapPath = "Levels/World/World01.map";
constexpr const char* kVillager = "Records/Creatures/Villager/Villager.dbr";

/// Frames in the game time, rounded up.
constexpr int FramesOf(int milliseconds) {
    return (milliseconds + PlayHarness::kFrameMilliseconds - 1) / PlayHarness::kFrameMilliseconds;
}

float Yaw(const Character& character) {
    const Vec3 facing = character.GetCoords().GetRow(2);
    return std::atan2(facing.x, facing.z);
}

class CharacterPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(play_.HasDatabase()) << "build the content target first";
        ASSERT_EQ(play_.Start(), 0);
        world_ = gEngine->GetWorld();
        ASSERT_NE(world_, nullptr);
        // Afternoon light, so that the pictures show the figure.
        DayNightCycle& cycle = DayNightCycle::Get();
        cycle.Enable(true);
        cycle.SetTimeOfDay(15.0f);
        camera_.SetPitch(0.73f);
        camera_.SetYaw(-2.1f);
        camera_.SetDistance(12.0f);
        gGame->SetViewCamera(&camera_);
        gEngine->AddDisplayWidget(&view_);
        ASSERT_TRUE(world_->LoadMap(kMapPath, true));
        start_ = world_->GetStartPoint(0).GetOrigin();
        LookAt(start_);
        // The level loads on its own thread, in real time.
        ASSERT_TRUE(play_.RunUntilDone([&] {
            Region* region = start_.GetRegion();
            return region->IsLevelLoaded() && !region->IsLoading() && !region->IsLoadingRenderData();
        }));
    }
    void TearDown() override {
        for (Character* character : made_) {
            if (ObjectManager::Instance().GetObject<Character>(ids_[character]) == nullptr) {
                continue;
            }
            world_->RemoveEntity(character);
            ObjectManager::Instance().DestroyObject(character);
        }
        gEngine->RemoveDisplayWidget(&view_);
        gGame->SetViewCamera(nullptr);
        EXPECT_EQ(play_.Stop(), 0);
        DayNightCycle::Destroy();
    }
    void LookAt(WorldVec3 target) {
        target.SnapToGround();
        camera_.SetTarget(target);
    }
    /// A villager made from its record, placed on the ground at the offset from the start point.
    Character* Spawn(Vec3 offset) {
        auto* villager = ObjectManager::Instance().CreateObjectFromFile<Character>(kVillager);
        EXPECT_NE(villager, nullptr);
        if (villager == nullptr) {
            return nullptr;
        }
        WorldVec3 at = start_;
        at.TranslateLocal(offset);
        at.SnapToGround();
        EXPECT_TRUE(world_->AddEntity(villager, WorldCoords(at), true));
        made_.push_back(villager);
        ids_[villager] = villager->GetObjectId();
        return villager;
    }
    /// One frame, with what the rules do each frame for the player's place: the sector environment
    /// samples the light there, which the pictures are lit by.
    bool Frame() {
        SectorEnvironmentManager& environment = *gEngine->GetEnvironmentManager();
        environment.SetViewerPosition(camera_.GetTarget());
        environment.SampleAt(camera_.GetTarget());
        return play_.RunFrames(1);
    }
    bool Frames(int count) {
        for (int i = 0; i < count; ++i) {
            if (!Frame()) {
                return false;
            }
        }
        return true;
    }
    /// Runs frames until the condition holds, at most the count; whether it came to hold.
    bool Until(const std::function<bool()>& condition, int frames) {
        return play_.RunUntil(condition, frames, [this] { return Frame(); });
    }
    void Picture(const std::string& name) {
        Frame();
        EXPECT_FALSE(play_.Screenshot(name).empty()) << name;
    }
    void Run(Character& character, std::unique_ptr<CharacterAction> action) {
        character.GetActionHandler().Execute(std::move(action));
    }

    LogCapture log_;
    PlayHarness play_{PlayHarness::Data::kBuilt};
    World* world_ = nullptr;
    HeldCamera camera_;
    WorldViewWidget view_{camera_};
    WorldVec3 start_;
    std::vector<Character*> made_;
    std::map<Character*, uint32_t> ids_;
};

TEST_F(CharacterPlay, AVillagerWalksTurnsAttacksIsStunnedDiesAndComesBack) {
    Character* villager = Spawn({2.0f, 0.0f, 2.0f});
    ASSERT_NE(villager, nullptr);
    const uint32_t id = villager->GetObjectId();
    ASSERT_TRUE(Until([&] { return villager->GetSpawnCoords().GetRegion() != nullptr; }, 30)) << "initial update";
    EXPECT_EQ(villager->GetLifeState(), LifeState::Alive);
    ASSERT_TRUE(villager->CanWalk());

    // It walks a found path to a point five metres on, and stops there.
    const WorldVec3 from = villager->GetPosition();
    WorldVec3 goal = from;
    goal.TranslateLocal({3.0f, 0.0f, 4.0f});
    goal.SnapToGround();
    ASSERT_TRUE(villager->IsReachable(goal, 0.5f)) << "the valley's navigation mesh has a way";
    Run(*villager, std::make_unique<WalkAction>(id, from, goal, 0));
    EXPECT_EQ(villager->GetActionState(), ActionState::Walking);
    Frames(FramesOf(1000));
    const float halfway = world_->GetDistance(from, villager->GetCoords().GetOrigin());
    EXPECT_GT(halfway, 0.3f) << "the stride's root motion carries it";
    LookAt(villager->GetCoords().GetOrigin());
    Picture("characters_villager_walking");
    ASSERT_TRUE(Until([&] { return villager->GetActionState() == ActionState::Stopped; }, FramesOf(15000)))
        << "it arrives";
    EXPECT_LT(world_->GetDistance(villager->GetCoords().GetOrigin(), goal), 0.6f);
    EXPECT_FALSE(villager->GetActionHandler().IsActionActive());

    // A second villager stands behind the first; the first attacks it with its fist and turns to it.
    Character* target = Spawn({2.0f, 0.0f, 2.0f});
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(Until([&] { return target->GetSpawnCoords().GetRegion() != nullptr; }, 30));
    SkillManager& skills = villager->GetSkillManager();
    skills.SetMonsterOwner(true); // driven by no player: its skills are usable once learned
    // A villager learns no skills from its record; it is taught its fist as a monster's record would.
    LoadTable taught;
    TextTokenizer lines("skillName1,Records/Creatures/Villager/VillagerPunch.dbr,\nskillLevel1,1,\n");
    taught.ParseText(lines);
    skills.LoadSkillsFromRecord(taught, 1);
    const uint32_t punch = skills.GetSkillIdByName("Records/Creatures/Villager/VillagerPunch.dbr");
    ASSERT_NE(punch, 0u);
    const float yawBefore = Yaw(*villager);
    Run(*villager, std::make_unique<AttackAction>(id, target->GetObjectId(), target->GetCoords().GetOrigin(),
                                                  villager->GetSkillIndex(punch), 77));
    EXPECT_EQ(villager->GetActionState(), ActionState::Attacking);
    EXPECT_EQ(villager->GetMoveTarget().targetId, target->GetObjectId());
    Frames(6);
    const Vec3 toTarget = target->GetCoords().GetOrigin() - villager->GetCoords().GetOrigin();
    const float wanted = std::atan2(toTarget.x, toTarget.z);
    EXPECT_NE(Yaw(*villager), yawBefore) << "it turns toward its target";
    EXPECT_TRUE(Until([&] { return !villager->GetActionHandler().IsActionActive(); }, FramesOf(3000)))
        << "the swing's End";
    EXPECT_NEAR(std::remainder(Yaw(*villager) - wanted, 2.0f * std::numbers::pi_v<float>), 0.0f, 0.05f);
    EXPECT_EQ(villager->GetMoveTarget().targetId, 0u) << "the ended attack lets the target go";

    // Stunned, it reels until something replaces the stun.
    Run(*villager, std::make_unique<TakeStunAction>(id));
    EXPECT_EQ(villager->GetActionState(), ActionState::Stunned);
    Frames(FramesOf(1500));
    EXPECT_TRUE(villager->GetActionHandler().IsActionActive());
    EXPECT_EQ(villager->GetActionState(), ActionState::Stunned);
    LookAt(villager->GetCoords().GetOrigin());
    Picture("characters_villager_stunned");

    // It dies through its death handlers: the die animation and the fade its record asks for.
    DeathManager* death = villager->GetDeathManager();
    ASSERT_NE(death, nullptr) << "made at its first update";
    ASSERT_GE(death->GetHandlers().size(), 2u);
    Run(*villager, std::make_unique<DieAction>(id, death->ReserveSpawnIds()));
    EXPECT_EQ(villager->GetLifeState(), LifeState::Dying);
    EXPECT_EQ(villager->GetActionState(), ActionState::Dying);
    EXPECT_FALSE(villager->CanAct());
    EXPECT_TRUE(death->IsStarted());
    EXPECT_EQ(villager->GetPlayStats().GetNumberOfDeaths(), 1u);
    // A third of its one-second fall.
    Frames(FramesOf(300));
    EXPECT_EQ(villager->GetLifeState(), LifeState::Dying) << "the fall is still playing";
    EXPECT_NE(ObjectManager::Instance().GetObject<Character>(id), nullptr);
    LookAt(villager->GetCoords().GetOrigin());
    Picture("characters_villager_falling");

    // Brought back before its body fades, it gets up at its spawn place, alive once its one-second
    // rise has ended, and its death is ready to play again.
    Run(*villager, std::make_unique<RespawnAction>(id, villager->GetSpawnCoords()));
    EXPECT_EQ(villager->GetLifeState(), LifeState::Respawning);
    EXPECT_FALSE(death->IsStarted());
    ASSERT_TRUE(Until([&] { return villager->GetLifeState() == LifeState::Alive; }, FramesOf(3000)))
        << "the rise's End";
    EXPECT_LT(world_->GetDistance(villager->GetCoords().GetOrigin(), villager->GetSpawnCoords().GetOrigin()), 0.5f);
    EXPECT_TRUE(villager->CanAct());
    LookAt(villager->GetCoords().GetOrigin());
    Picture("characters_villager_back");

    // The other villager dies all the way: once its fall has ended its faded body leaves the world
    // and is destroyed.
    const uint32_t targetId = target->GetObjectId();
    ASSERT_NE(target->GetDeathManager(), nullptr);
    Run(*target, std::make_unique<DieAction>(targetId, target->GetDeathManager()->ReserveSpawnIds()));
    EXPECT_EQ(target->GetLifeState(), LifeState::Dying);
    Frames(FramesOf(500));
    EXPECT_NE(ObjectManager::Instance().GetObject<Character>(targetId), nullptr) << "half way through its fall";
    ASSERT_TRUE(
        Until([&] { return ObjectManager::Instance().GetObject<Character>(targetId) == nullptr; }, FramesOf(3000)))
        << "the fall's End finishes the death and the faded body goes";
}

} // namespace
} // namespace GAME::Testing
