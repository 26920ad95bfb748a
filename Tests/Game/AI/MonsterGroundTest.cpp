// Monsters that pick random points round themselves, on a world with flat ground under its
// first region: roaming round home, a follower wandering round its leader, panic, dodging and
// confusion.
#include "Game/AI/ControllerMonster.h"

#include "Engine/Level/Level.h"
#include "Engine/Records/TableDepot.h"
#include "Game/AI/States/ControllerMonsterState.h"
#include "Game/Characters/AttackerRing.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Characters/Monster.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Item.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/ProjectileBase.h"
#include "Tests/Game/AI/AIWorld.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Random/CRandom.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace GAME::Testing {
namespace {

class MonsterGroundTest : public AIWorldTest {
protected:
    MonsterGroundTest() : AIWorldTest(FlatGround()) {}
    void SetUp() override {
        AIWorldTest::SetUp();
        SeedCRand(11);
    }
    static float Apart(const WorldVec3& a, const WorldVec3& b) { return (a - b).Length(); }
};

/// Ends the test binary with a message when the scope is not left within a minute, so that a
/// frame that never ends fails instead of hanging the run.
class HangGuard {
public:
    explicit HangGuard(const char* message)
        : watcher_([this, message] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!left_.wait_for(lock, std::chrono::seconds(60), [this] { return done_; })) {
                  std::fprintf(stderr, "%s\n", message);
                  std::_Exit(1);
              }
          }) {}
    ~HangGuard() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        left_.notify_one();
        watcher_.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable left_;
    bool done_ = false;
    std::thread watcher_;
};

TEST_F(MonsterGroundTest, TheGroundHoldsPointsOfTheFirstRegion) {
    WorldVec3 probe = world_.InA(10, 10);
    EXPECT_TRUE(probe.TranslateOnGround(Vec3{1.0f, 3.0f, 1.0f}));
    EXPECT_NEAR(probe.GetRegionPosition().y, 0.0f, 1e-4f);
}

// At least twice its radius and at most "RoamDistance" from home, farther than "MinRoamDistance"
// from where it stands; after each arrival it roams on one time in five, else it rests.
TEST_F(MonsterGroundTest, ARoamingMonsterWalksToPointsRoundItsHomeAndRestsAgain) {
    Character* wolf = Place(world_.InA(10, 10), Monsters(), true);
    auto& brain = Control<ControllerMonster>(
        *wolf, "ControllerMonster",
        "RoamBehavior,Roam,\nMinTimeBeforeRoam,300,\nMaxTimeBeforeRoam,300,\nRoamDistance,6,\nMinRoamDistance,2,\n");
    const WorldVec3 home = wolf->GetPosition();
    Run(300);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
    Run(100);
    ASSERT_EQ(brain.GetCurrentStateName(), "Roam");
    int walks = 0;
    while (brain.GetCurrentStateName() == "Roam" && walks < 20) {
        ASSERT_EQ(ActionType(*wolf), kWalk);
        const WorldVec3 to = Destination(*wolf);
        EXPECT_GE(Apart(to, home), 2.0f * wolf->GetRadius() - 0.01f);
        EXPECT_LE(Apart(to, home), 6.01f);
        EXPECT_GT(Apart(to, wolf->GetPosition()), 2.0f);
        Arrive(*wolf, brain);
        ++walks;
    }
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
    EXPECT_EQ(ActionType(*wolf), static_cast<int>(CharacterActionType::Idle));
}

TEST_F(MonsterGroundTest, AFollowerStrollsRoundItsLeaderAndHurriesBackWhenLeftBehind) {
    Character* chief = Place(world_.InA(10, 10), Monsters(), true, "Monster");
    chief->GetDefenderRing().SetSlotCount(4);
    Character* follower = Place(world_.InA(12, 10), Monsters(), true, "Monster");
    Control<ControllerMonster>(*chief, "ControllerMonster");
    auto& brain =
        Control<ControllerMonster>(*follower, "ControllerMonster", "WanderDistance,5,\nMinWanderDistance,2,\n");
    static_cast<Monster*>(follower)->JoinMe(chief->GetObjectId(), -1, false);
    // It guards its leader for 3 to 10 s before it strolls off.
    for (int waited = 0; waited < 11000 && brain.GetCurrentStateName() != "Wander"; waited += 100) {
        Run(100);
        if (brain.GetCurrentStateName() == "FollowLeader" && ActionType(*follower) == kMove) {
            Arrive(*follower, brain);
        }
    }
    ASSERT_EQ(brain.GetCurrentStateName(), "Wander");
    ASSERT_EQ(ActionType(*follower), kWalk);
    const WorldVec3 to = Destination(*follower);
    EXPECT_GE(Apart(to, chief->GetPosition()), chief->GetRadius() + follower->GetRadius() - 0.01f);
    EXPECT_LE(Apart(to, chief->GetPosition()), 5.01f);
    Arrive(*follower, brain);
    EXPECT_EQ(brain.GetCurrentStateName(), "WanderPause");
    EXPECT_EQ(ActionType(*follower), static_cast<int>(CharacterActionType::Idle));

    chief->SetPosition(world_.InA(10, 25)); // more than "WanderDistance" away
    Run(50);
    EXPECT_EQ(brain.GetCurrentStateName(), "FollowLeader");
    ASSERT_EQ(ActionType(*follower), kMove);
    EXPECT_LT(Apart(Destination(*follower), chief->GetPosition()), 3.5f);
}

TEST_F(MonsterGroundTest, PanicRunsStraightAwayFromAHostileSourceUntilSomethingElseComes) {
    Character* hero = Place(world_.InA(10, 10), Heroes());
    Character* wolf = Place(world_.InA(10, 14), Monsters(), true);
    Character* friendWolf = Place(world_.InA(12, 14), Monsters());
    auto& brain = Control<ControllerMonster>(*wolf, "ControllerMonster");
    Run(100);
    brain.OnPanic(friendWolf->GetObjectId());
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle") << "nothing to fear from a friend";

    brain.OnPanic(hero->GetObjectId());
    ASSERT_EQ(brain.GetCurrentStateName(), "Panic");
    ASSERT_EQ(ActionType(*wolf), kMove);
    const WorldVec3 to = Destination(*wolf);
    EXPECT_NEAR(Apart(to, wolf->GetPosition()), 24.0f, 0.01f);
    EXPECT_NEAR(Apart(to, hero->GetPosition()), 28.0f, 0.01f);
    Arrive(*wolf, brain);
    Run(2000);
    EXPECT_EQ(brain.GetCurrentStateName(), "Panic") << "it stands where it stopped";

    brain.OnStun(1.0f);
    EXPECT_EQ(brain.GetCurrentStateName(), "Stunned");
    brain.OnStunEffectEnd();
    EXPECT_EQ(brain.GetCurrentStateName(), "Return");
    EXPECT_EQ(Destination(*wolf), world_.InA(10, 14)); // home again
}

TEST_F(MonsterGroundTest, AMonsterStepsAsideFromAShotAndThenGoesForTheShooter) {
    Character* hero = Place(world_.InA(10, 5), Heroes());
    Character* wolf = Place(world_.InA(10, 14), Monsters(), true);
    auto& brain = Control<ControllerMonster>(*wolf, "ControllerMonster", "DodgeChance,100,\nDodgeDistance,4,\n");
    Run(100);
    auto* arrow = static_cast<ProjectileBase*>(ObjectManager::Instance().CreateObjectByClassName("ProjectileBase"));
    ASSERT_NE(arrow, nullptr);
    ProjectileLaunchInfo launch;
    launch.attackerId = hero->GetObjectId();
    launch.launchCoords = WorldCoords(hero->GetPosition());
    arrow->SetLaunchInfo(launch, 1);
    brain.OnProjectileIncoming(arrow->GetObjectId());
    ObjectManager::Instance().DestroyObject(arrow);
    ASSERT_EQ(brain.GetCurrentStateName(), "DodgeAttack");
    ASSERT_EQ(ActionType(*wolf), kMove);
    const float step = Apart(Destination(*wolf), wolf->GetPosition());
    EXPECT_GT(step, 3.9f);
    EXPECT_LE(step, 4.01f);
    // The shot angered it at the shooter, so its return turns into a pursuit.
    Arrive(*wolf, brain);
    EXPECT_EQ(brain.GetCurrentStateName(), "Pursue");
    EXPECT_EQ(brain.GetTargetId(), hero->GetObjectId());
}

// While confused a monster staggers round its home and, every 1 to 3 s, throws a skill at a
// random point (here it knows none, so the attack carries no skill). A second confusion does
// not lengthen the first.
TEST_F(MonsterGroundTest, AConfusedMonsterStaggersRoundItsHomeUntilTheConfusionIsOver) {
    auto* wolf = static_cast<Monster*>(Place(world_.InA(10, 14), Monsters(), true, "Monster"));
    auto& brain = Control<ControllerMonster>(*wolf, "ControllerMonster");
    Run(100);
    wolf->OnConfused(3500.0f);
    ASSERT_EQ(brain.GetCurrentStateName(), "Confused");
    EXPECT_EQ(ActionType(*wolf), kWalk);
    EXPECT_LE(Apart(Destination(*wolf), world_.InA(10, 14)), 7.01f);
    wolf->OnConfused(10000.0f);
    EXPECT_EQ(brain.GetRemainingConfusion(), 3500);

    int elapsed = 0;
    while (brain.GetCurrentStateName() == "Confused" && elapsed < 3000) {
        Run(50);
        elapsed += 50;
    }
    ASSERT_EQ(brain.GetCurrentStateName(), "UseSkillOnPoint");
    EXPECT_GE(elapsed, 1000);
    EXPECT_LE(Apart(brain.GetStateLocation(), world_.InA(10, 14)), 5.01f);
    brain.OnAnimationEvent(HashName("End"));
    Run(50);
    EXPECT_EQ(brain.GetCurrentStateName(), "Confused");
    Run(3500);
    EXPECT_NE(brain.GetCurrentStateName(), "Confused");
    EXPECT_NE(brain.GetCurrentStateName(), "UseSkillOnPoint");
}

// With a bow in the off hand and a lead chance of 100 the monster leads its target, and a
// standing one it aims at where it stands. (The characters of this world have no stride of their
// own and so no speed to be led by.) The bow's records are read from this test's folder.
TEST_F(MonsterGroundTest, ABowmanLeadsItsShotOnlyWhenItsLeadRollSaysSo) {
    ObjectManager& objects = ObjectManager::Instance();
    objects.GetTableDepot().SetReadsFromArchive(false);
    WriteFile(files_.path() / "records/arrow.dbr", "Class,ProjectileBase,\nprojectileVelocity,10,\n");
    WriteFile(files_.path() / "records/bow.dbr", "Class,WeaponHunting_Bow,\nbasicProjectileName,records/arrow.dbr,\n");
    WriteFile(files_.path() / "records/shoot.dbr", "Class,Skill_AttackWeapon,\nskillMaxLevel,1,\n");
    Character* hero = Place(world_.InA(5, 20), Heroes(), true);
    Character* archer = Place(world_.InA(10, 10), Monsters(), true);
    archer->GetAnimationSet()->SetAnimation(static_cast<int>(AnimationKind::Attack), "anims/run.anm", "", 1.0f, 1.0f);
    auto& brain = Control<ControllerMonster>(*archer, "ControllerMonster", "LeadChance,100,100,100,\n");
    auto* bow = objects.CreateObjectFromFile<Item>("records/bow.dbr");
    ASSERT_NE(bow, nullptr);
    archer->GetCombatManager().AttachItem(bow->GetObjectId(), static_cast<int32_t>(AttachSlot::LeftHand));
    uint32_t mastery = 0;
    uint32_t parent = 0;
    SkillManager& skills = archer->GetSkillManager();
    skills.CreateSkill("records/shoot.dbr", 1, mastery, parent);
    skills.CreateSkillServices();
    const uint32_t shoot = skills.GetSkillIdByName("records/shoot.dbr");
    ASSERT_NE(shoot, 0u);
    Run(100);
    ASSERT_TRUE(skills.IsRangedWeaponEquipped());
    ASSERT_EQ(skills.GetOffhandWeaponId(), bow->GetObjectId());

    AIStateParams params;
    params.targetId = hero->GetObjectId();
    params.value = static_cast<int32_t>(shoot);
    brain.SetState("Attack", params);
    auto* aimed = dynamic_cast<AttackAction*>(archer->GetActionHandler().GetCurrentAction());
    ASSERT_NE(aimed, nullptr);
    EXPECT_EQ(aimed->GetTargetPosition(), hero->GetPosition());
    EXPECT_TRUE(aimed->GetExtras().leadTarget);
    EXPECT_EQ(aimed->GetExtras().shooterId, archer->GetObjectId());
    EXPECT_EQ(aimed->GetExtras().targetId, hero->GetObjectId());

    // Without the lead roll the same shot goes out plain.
    archer->GetActionHandler().Stop();
    brain.Load(*Record("LeadChance,0,0,0,\n"));
    brain.SetState("Attack", params);
    aimed = dynamic_cast<AttackAction*>(archer->GetActionHandler().GetCurrentAction());
    ASSERT_NE(aimed, nullptr);
    EXPECT_EQ(aimed->GetTargetPosition(), hero->GetPosition());
    EXPECT_FALSE(aimed->GetExtras().leadTarget);
}

// A monster that has no walk animation ends each hover walk as it asks for it. Waiting for room
// round its target, it then chooses again in the next frame, not again and again in the same
// one: the frames below end, and each monster is still waiting with no walk going on.
TEST_F(MonsterGroundTest, AWaitingMonsterWhoseWalkEndsAtOnceTriesAgainInTheNextFrame) {
    const HangGuard guard("waiting monsters kept choosing hover walks within one frame");
    Character* hero = Place(world_.InA(20, 20), Heroes());
    std::vector<Character*> wolves;
    std::vector<ControllerMonster*> brains;
    for (int i = 0; i < 24; ++i) {
        const float angle = static_cast<float>(i) * 0.2618f;
        const float reach = i % 2 == 0 ? 2.5f : 7.0f; // both ways of placing the hover centre
        Character* wolf = Place(world_.InA(20 + reach * std::sin(angle), 20 + reach * std::cos(angle)), Monsters());
        wolf->CreateAnimationSets();
        wolf->GetAnimationSet()->SetAnimation(static_cast<int>(AnimationKind::Run), "anims/run.anm", "", 1.0f, 1.0f);
        ASSERT_FALSE(wolf->CanWalk());
        wolves.push_back(wolf);
        brains.push_back(&Control<ControllerMonster>(*wolf, "ControllerMonster", "EmoteWhenWaitingChance,0,\n"));
    }
    Run(100);
    AIStateParams params;
    params.targetId = hero->GetObjectId();
    for (ControllerMonster* brain : brains) {
        brain->SetState("WaitToAttack", params);
    }
    for (int frame = 0; frame < 4; ++frame) { // within the first recheck of room round the hero
        Run(50, 50);
        for (size_t i = 0; i < wolves.size(); ++i) {
            EXPECT_EQ(brains[i]->GetCurrentStateName(), "WaitToAttack") << i;
            EXPECT_NE(ActionType(*wolves[i]), kWalk) << i;
            EXPECT_EQ(wolves[i]->GetActionState(), ActionState::Stopped) << i;
        }
    }
    // Once they can walk, the next frame's choice sets each of them hovering.
    for (Character* wolf : wolves) {
        wolf->GetAnimationSet()->SetAnimation(static_cast<int>(AnimationKind::Walk), "anims/walk.anm", "", 1.0f, 1.0f);
    }
    Run(50, 50);
    for (size_t i = 0; i < wolves.size(); ++i) {
        EXPECT_EQ(ActionType(*wolves[i]), kWalk) << i;
        EXPECT_EQ(wolves[i]->GetActionState(), ActionState::Walking) << i;
    }
}

// A patrolling monster that has no walk animation ends each walk to a point as it asks for it.
// It then goes on to the next point in the next frame, one point a frame, not round and round
// its route within the same one; once it can walk, the next frame sets it walking.
TEST_F(MonsterGroundTest, APatrolWhoseWalksEndAtOnceGoesOnOnePointAFrame) {
    const HangGuard guard("a patrolling monster kept walking its route within one frame");
    Character* wolf = Place(world_.InA(20, 20), Monsters());
    wolf->CreateAnimationSets();
    wolf->GetAnimationSet()->SetAnimation(static_cast<int>(AnimationKind::Run), "anims/run.anm", "", 1.0f, 1.0f);
    ASSERT_FALSE(wolf->CanWalk());
    const std::vector<Entity*> route{Mark(world_.InA(14, 14), "PatrolPoint"), Mark(world_.InA(26, 14), "PatrolPoint"),
                                     Mark(world_.InA(20, 27), "PatrolPoint")};
    auto& brain = Control<ControllerMonster>(
        *wolf, "ControllerMonster",
        "RoamBehavior,Roam,\nMinTimeBeforeRoam,100,\nMaxTimeBeforeRoam,100,\nChanceToIdleOnPatrol,0,\n");
    brain.SetPatrolPoints({route[0]->GetUniqueId(), route[1]->GetUniqueId(), route[2]->GetUniqueId()});
    Run(200);
    ASSERT_EQ(brain.GetCurrentStateName(), "Patrol");
    int32_t index = brain.GetPatrolIndex();
    for (int frame = 0; frame < 4; ++frame) {
        Run(50, 50);
        index = (index + 1) % 3;
        EXPECT_EQ(brain.GetCurrentStateName(), "Patrol") << frame;
        EXPECT_EQ(brain.GetPatrolIndex(), index) << frame;
        EXPECT_EQ(wolf->GetActionState(), ActionState::Stopped) << frame;
    }
    wolf->GetAnimationSet()->SetAnimation(static_cast<int>(AnimationKind::Walk), "anims/walk.anm", "", 1.0f, 1.0f);
    Run(50, 50);
    index = (index + 1) % 3;
    EXPECT_EQ(brain.GetPatrolIndex(), index);
    EXPECT_EQ(ActionType(*wolf), kWalk);
    EXPECT_EQ(wolf->GetActionState(), ActionState::Walking);
    Run(50, 50);
    EXPECT_EQ(brain.GetPatrolIndex(), index);
    EXPECT_EQ(wolf->GetActionState(), ActionState::Walking);
}

// A roaming monster that has no walk animation ends each walk to a point as it asks for it. It
// then makes its next choice, on to another point one time in five or a rest, in the next frame:
// each frame that ends with it still roaming ends with it standing, and a rest comes a frame or
// more after the roam began. Once it can walk, the next point chosen sets it walking.
TEST_F(MonsterGroundTest, ARoamWhoseWalksEndAtOnceChoosesOnePointAFrame) {
    Character* wolf = Place(world_.InA(20, 20), Monsters());
    wolf->CreateAnimationSets();
    wolf->GetAnimationSet()->SetAnimation(static_cast<int>(AnimationKind::Run), "anims/run.anm", "", 1.0f, 1.0f);
    ASSERT_FALSE(wolf->CanWalk());
    auto& brain = Control<ControllerMonster>(
        *wolf, "ControllerMonster",
        "RoamBehavior,Roam,\nMinTimeBeforeRoam,50,\nMaxTimeBeforeRoam,50,\nRoamDistance,6,\nMinRoamDistance,2,\n");
    int roams = 0;
    int longRoams = 0;
    int framesRoaming = 0;
    std::string before = brain.GetCurrentStateName();
    for (int frame = 0; frame < 400; ++frame) {
        Run(50, 50);
        const std::string now = brain.GetCurrentStateName();
        if (now == "Roam") {
            EXPECT_EQ(wolf->GetActionState(), ActionState::Stopped) << frame;
            roams += before != "Roam" ? 1 : 0;
            longRoams += before == "Roam" && framesRoaming == 1 ? 1 : 0;
            framesRoaming = before == "Roam" ? framesRoaming + 1 : 1;
        } else {
            EXPECT_EQ(now, "Idle") << frame;
        }
        before = now;
    }
    // A roam that went on to another point is seen in a second frame about one time in five.
    EXPECT_GE(roams, 50);
    EXPECT_GE(longRoams, 10) << roams;
    EXPECT_LE(longRoams, roams / 2) << roams;
    while (brain.GetCurrentStateName() != "Idle") {
        Run(50, 50);
    }
    wolf->GetAnimationSet()->SetAnimation(static_cast<int>(AnimationKind::Walk), "anims/walk.anm", "", 1.0f, 1.0f);
    Run(100, 50);
    ASSERT_EQ(brain.GetCurrentStateName(), "Roam");
    EXPECT_EQ(ActionType(*wolf), kWalk);
    EXPECT_EQ(wolf->GetActionState(), ActionState::Walking);
}

// A scared monster that has no run animation ends each move away as it asks for it. It then picks
// the next point away in the next frame, not again and again in the same one; once it can run,
// the next frame sets it running away from what scares it.
TEST_F(MonsterGroundTest, AScaredMonsterWhoseMovesEndAtOnceTriesAgainInTheNextFrame) {
    const HangGuard guard("a scared monster kept choosing moves away within one frame");
    Character* hero = Place(world_.InA(20, 20), Heroes());
    Character* wolf = Place(world_.InA(23, 20), Monsters());
    wolf->CreateAnimationSets();
    wolf->GetAnimationSet()->SetAnimation(static_cast<int>(AnimationKind::Walk), "anims/walk.anm", "", 1.0f, 1.0f);
    auto& brain = Control<ControllerMonster>(*wolf, "ControllerMonster");
    Run(100);
    brain.OnFear(hero->GetObjectId(), 5000);
    ASSERT_EQ(brain.GetCurrentStateName(), "Scared");
    for (int frame = 0; frame < 4; ++frame) {
        Run(50, 50);
        EXPECT_EQ(brain.GetCurrentStateName(), "Scared") << frame;
        EXPECT_EQ(wolf->GetActionState(), ActionState::Stopped) << frame;
    }
    wolf->GetAnimationSet()->SetAnimation(static_cast<int>(AnimationKind::Run), "anims/run.anm", "", 1.0f, 1.0f);
    Run(50, 50);
    ASSERT_EQ(ActionType(*wolf), kMove);
    EXPECT_EQ(wolf->GetActionState(), ActionState::Running);
    EXPECT_GT(Apart(Destination(*wolf), hero->GetPosition()), Apart(wolf->GetPosition(), hero->GetPosition()));
}

} // namespace
} // namespace GAME::Testing
