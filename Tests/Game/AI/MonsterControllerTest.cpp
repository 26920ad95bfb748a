// The monster controller and its states deciding for real characters in a small world, with a
// clock the test advances. The characters' own movement is theirs: where a test needs a move to
// be over, it puts the character at the destination and tells the controller, as the character
// does when its move ends.
#include "Game/AI/ControllerMonster.h"

#include "Engine/Records/TableDepot.h"
#include "Engine/World/Region.h"
#include "Game/AI/ControllerMonsterVariants.h"
#include "Game/AI/ControllerPet.h"
#include "Game/AI/States/ControllerMonsterState.h"
#include "Game/Characters/AttackerRing.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Characters/Monster.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/ProjectileBase.h"
#include "Game/WorldObjects/ProjectileKinds.h"
#include "Tests/Game/AI/AIWorld.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Random/CRandom.h"

namespace GAME::Testing {
namespace {

class MonsterControllerTest : public AIWorldTest {
protected:
    void SetUp() override {
        AIWorldTest::SetUp();
        SeedCRand(7);
    }
};

TEST_F(MonsterControllerTest, AnEnemyInViewAngersTheMonsterUntilItPursuesAndRunsAtIt) {
    Character* hero = Place(world_.InA(10, 10), Heroes());
    Character* wolf = Place(world_.InA(10, 20), Monsters(), true);
    auto& brain = Control<ControllerMonster>(*wolf, "ControllerMonster", "ForgiveRate,1,\nAngerTolerance,5,\n");
    Run(50);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
    // At 10 of a view of 15 the anger grows by 20 × (1 − 0.1 × 10 / 15) a second, less 1 forgiven.
    Run(150);
    EXPECT_NEAR(brain.GetThreatTable().GetThreat(hero->GetObjectId()), 3.733f - 0.2f, 0.01f);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
    Run(400);
    EXPECT_EQ(brain.GetCurrentStateName(), "Pursue");
    EXPECT_EQ(brain.GetTargetId(), hero->GetObjectId());
    EXPECT_EQ(ActionType(*wolf), kMove);
    EXPECT_LT((Destination(*wolf) - hero->GetPosition()).Length(), 3.0f);
}

// A monster already fighting that sees another enemy turns on it: straight to "Attack" when its
// bite reaches and the line is clear (a pursuit would begin with the emote this monster always
// makes before its first), else to pursue it. The enemy it fights already changes nothing, not
// even the action it has under way.
TEST_F(MonsterControllerTest, AnEngagedMonsterTurnsOnANewEnemyAndKeepsToTheOneItFights) {
    ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
    WriteFile(files_.path() / "records/skills/bite.dbr", "Class,Skill_AttackWeapon,\nskillMaxLevel,1,\n");
    Character* fought = Place(world_.InA(10, 10), Heroes());
    Character* beside = Place(world_.InA(11, 20), Heroes());
    Character* far = Place(world_.InA(17, 13), Heroes());
    for (Character* hero : {fought, beside, far}) {
        hero->SetLifeState(LifeState::Alive);
        hero->GetAttackerRing().SetSlotCount(4); // made by class name, so no record gave it places
    }
    Character* wolf = Place(world_.InA(10, 20), Monsters(), true);
    // A bite that lasts: without an attack animation the attack would end as it begins.
    wolf->GetAnimationSet()->SetAnimation(static_cast<int>(AnimationKind::Attack), "anims/run.anm", "", 1.0f, 1.0f);
    auto& brain = Control<ControllerMonster>(*wolf, "ControllerMonster",
                                             "ForgiveRate,1,\nAngerTolerance,1000,\nEmoteBeforePursuingChance,100,\n");
    const uint32_t bite = Learn(*wolf, "records/skills/bite.dbr");
    ASSERT_NE(bite, 0u);
    brain.SetDefaultAttackSkill(bite);
    Run(50);
    const auto engage = [&](const std::string& state) {
        wolf->GetActionHandler().Stop();
        AIStateParams params;
        params.targetId = fought->GetObjectId();
        params.value = static_cast<int32_t>(bite);
        brain.SetState(state, params);
    };
    // ("RepositionForAttack" turns the same way, but it draws its point on terrain, which this
    // world has none of: it goes home as it begins.)
    for (const std::string state : {"Attack", "Pursue"}) {
        SCOPED_TRACE(state);
        engage(state);
        ASSERT_EQ(brain.GetCurrentStateName(), state);
        const CharacterAction* action = wolf->GetActionHandler().GetCurrentAction();
        ASSERT_NE(action, nullptr);
        brain.GetCurrentState()->OnEnemySeen(fought->GetObjectId());
        EXPECT_EQ(brain.GetCurrentStateName(), state);
        EXPECT_EQ(brain.GetTargetId(), fought->GetObjectId());
        EXPECT_EQ(wolf->GetActionHandler().GetCurrentAction(), action) << "the action under way goes on";

        brain.GetCurrentState()->OnEnemySeen(beside->GetObjectId());
        EXPECT_EQ(brain.GetCurrentStateName(), "Attack");
        EXPECT_EQ(brain.GetTargetId(), beside->GetObjectId());

        engage(state);
        brain.GetCurrentState()->OnEnemySeen(far->GetObjectId());
        EXPECT_EQ(brain.GetTargetId(), far->GetObjectId());
        if (state == "Attack") {
            EXPECT_EQ(brain.GetCurrentStateName(), "EmoteBeforePursue") << "the first pursuit";
        } else {
            EXPECT_EQ(brain.GetCurrentStateName(), "Pursue");
            EXPECT_EQ(ActionType(*wolf), kMove);
            EXPECT_LT((Destination(*wolf) - far->GetPosition()).Length(), 3.0f);
        }
    }
}

TEST_F(MonsterControllerTest, TheDefaultForgiveRateOutweighsSightAnger) {
    Character* hero = Place(world_.InA(10, 10), Heroes());
    Character* wolf = Place(world_.InA(10, 20), Monsters(), true);
    auto& brain = Control<ControllerMonster>(*wolf, "ControllerMonster");
    Run(3000);
    EXPECT_EQ(brain.GetThreatTable().GetThreat(hero->GetObjectId()), 0.0f);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
}

TEST_F(MonsterControllerTest, BeingHitMakesTheMonsterPursueTheAttackerOnTheNextPass) {
    Character* hero = Place(world_.InA(10, 2), Heroes());
    Character* wolf = Place(world_.InA(10, 30), Monsters(), true); // 28 away: out of view
    auto& brain = Control<ControllerMonster>(*wolf, "ControllerMonster");
    Run(100);
    brain.OnAttacked(hero->GetObjectId());
    EXPECT_EQ(brain.GetThreatTable().GetThreat(hero->GetObjectId()), 100.0f);
    Run(250);
    EXPECT_EQ(brain.GetCurrentStateName(), "Pursue");
}

TEST_F(MonsterControllerTest, AMonsterBeyondItsLeashForgetsItsAngerAndRunsHome) {
    Character* hero = Place(world_.InA(10, 10), Heroes());
    Character* wolf = Place(world_.InA(10, 14), Monsters(), true);
    auto& brain = Control<ControllerMonster>(*wolf, "ControllerMonster", "MaxPursuitDistance,6,\n");
    Run(100);
    wolf->SetPosition(world_.InA(10, 24)); // chased 10 away from home
    brain.GetThreatTable().Add(hero->GetObjectId(), 50);
    brain.SetState("Return");
    EXPECT_TRUE(brain.GetThreatTable().IsEmpty());
    EXPECT_EQ(ActionType(*wolf), kMove);
    EXPECT_EQ(Destination(*wolf), world_.InA(10, 14));
    Arrive(*wolf, brain);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
}

TEST_F(MonsterControllerTest, AMonsterAwayFromHomeWithNobodyToFightReturnsThere) {
    Character* wolf = Place(world_.InA(10, 14), Monsters(), true);
    auto& brain = Control<ControllerMonster>(*wolf, "ControllerMonster");
    Run(100);
    wolf->SetPosition(world_.InA(5, 5));
    brain.SetState("Return");
    EXPECT_EQ(ActionType(*wolf), kMove);
    EXPECT_EQ(Destination(*wolf), world_.InA(10, 14));
    Arrive(*wolf, brain);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
    brain.SetState("Return"); // at home already
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
}

// The test world's ground is a navigation mesh without terrain, so no point can be put on the
// ground there: a roaming monster finds none and rests again until its next roam time.
TEST_F(MonsterControllerTest, ARoamingMonsterThatFindsNoGroundRestsAgain) {
    LogCapture log;
    Character* wolf = Place(world_.InA(20, 10), Monsters(), true);
    auto& brain = Control<ControllerMonster>(
        *wolf, "ControllerMonster",
        "RoamBehavior,Roam,\nMinTimeBeforeRoam,300,\nMaxTimeBeforeRoam,300,\nRoamDistance,6,\nMinRoamDistance,2,\n");
    Run(350);
    EXPECT_FALSE(log.Contains("PickRandomPointInVicinity"));
    Run(50);
    EXPECT_TRUE(log.Contains("Monster failed to PickRandomPointInVicinity"));
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
}

TEST_F(MonsterControllerTest, AMonsterThatCannotMoveNeverRoams) {
    LogCapture log;
    Character* stone = Place(world_.InA(20, 10), Monsters());
    auto& brain = Control<ControllerMonster>(*stone, "ControllerMonster",
                                             "RoamBehavior,Roam,\nMinTimeBeforeRoam,100,\nMaxTimeBeforeRoam,100,\n");
    Run(1000);
    EXPECT_FALSE(log.Contains("PickRandomPointInVicinity"));
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
}

TEST_F(MonsterControllerTest, AMonsterFleesFromAnEnemyTooCloseAtMostMaxFleeCountTimes) {
    Character* hero = Place(world_.InA(10, 10), Heroes());
    Character* wolf = Place(world_.InA(10, 13), Monsters(), true);
    auto& brain = Control<ControllerMonster>(*wolf, "ControllerMonster",
                                             "FleeBehavior,FleeWhenEnemyClose,\nmaxFleeCount,2,\nFleeTime,1000,\n"
                                             "FleeDelay,500,\nfleeDistance,6,\n");
    Run(250);
    ASSERT_EQ(brain.GetCurrentStateName(), "Flee");
    EXPECT_EQ(brain.GetTargetId(), hero->GetObjectId());
    ASSERT_EQ(ActionType(*wolf), kMove);
    const WorldVec3 to = Destination(*wolf);
    EXPECT_GT((to - hero->GetPosition()).Length(), (wolf->GetPosition() - hero->GetPosition()).Length() + 4.0f);
    Run(1000); // the flight time is over
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
    EXPECT_EQ(brain.GetFleeCount(), 1);
    Run(800);
    EXPECT_EQ(brain.GetFleeCount(), 2);
    Run(3000);
    EXPECT_EQ(brain.GetFleeCount(), 2);
    EXPECT_NE(brain.GetCurrentStateName(), "Flee");
}

TEST_F(MonsterControllerTest, StunsTrapsHoldsAndPanicBeginAndEnd) {
    Character* hero = Place(world_.InA(10, 10), Heroes());
    Character* wolf = Place(world_.InA(10, 12), Monsters(), true);
    auto& brain = Control<ControllerMonster>(*wolf, "ControllerMonster");
    Run(100);

    brain.OnStunEffectBegin();
    EXPECT_EQ(brain.GetCurrentStateName(), "Stunned");
    EXPECT_EQ(ActionType(*wolf), static_cast<int>(CharacterActionType::TakeStun));
    brain.OnStunEffectEnd();
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle"); // Return: nothing to fight, at home

    brain.OnTrapBegin();
    EXPECT_EQ(brain.GetCurrentStateName(), "Trapped");
    EXPECT_EQ(ActionType(*wolf), static_cast<int>(CharacterActionType::TakeTrap));
    brain.OnTrapEnd();
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");

    brain.OnImmobilizeBegin();
    EXPECT_EQ(brain.GetCurrentStateName(), "Immobile");
    brain.OnImmobilizeEnd();
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");

    brain.OnStun(2.7f);
    EXPECT_EQ(brain.GetCurrentStateName(), "Stunned");
    EXPECT_EQ(brain.GetStunTime(), 2.0f);
    brain.OnStunEffectEnd();

    // Panic runs from a hostile source onto the ground 24 units away; this world has no ground
    // there, so the monster stands idle instead. A friendly source never panics it.
    brain.PushTemporaryState("UseSkillOnPoint");
    brain.OnPanic(hero->GetObjectId());
    EXPECT_EQ(brain.GetTemporaryStateCount(), 1u) << "a pushed state keeps running first";
    brain.ClearTemporaryStates();
    brain.OnPanic(hero->GetObjectId());
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
}

TEST_F(MonsterControllerTest, FearScaresOnlyForLongerThanTheFearLeftAndEndsInReturn) {
    Character* hero = Place(world_.InA(10, 10), Heroes());
    Character* wolf = Place(world_.InA(10, 14), Monsters(), true);
    auto& brain = Control<ControllerMonster>(*wolf, "ControllerMonster");
    Run(100);
    brain.OnFear(hero->GetObjectId(), 1000);
    EXPECT_EQ(brain.GetCurrentStateName(), "Scared");
    EXPECT_EQ(brain.GetTargetId(), hero->GetObjectId());
    brain.SetState("Idle");
    brain.OnFear(hero->GetObjectId(), 500); // shorter than the fear left
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
    brain.OnFear(hero->GetObjectId(), 1500);
    EXPECT_EQ(brain.GetCurrentStateName(), "Scared");
    Run(1600);
    EXPECT_NE(brain.GetCurrentStateName(), "Scared");
}

TEST_F(MonsterControllerTest, ADyingOrDeadMonsterIgnoresStunsPanicEffectsAndASecondDeath) {
    Character* hero = Place(world_.InA(10, 10), Heroes());
    Character* wolf = Place(world_.InA(10, 14), Monsters(), true);
    auto& brain = Control<ControllerMonster>(*wolf, "ControllerMonster");
    Run(100);
    brain.PushTemporaryState("UseSkillOnAlly");
    brain.OnDying();
    EXPECT_EQ(brain.GetTemporaryStateCount(), 0u);
    for (const char* state : {"Dying", "Dead"}) {
        brain.SetState(state);
        brain.OnStun(3.0f);
        brain.OnPanic(hero->GetObjectId());
        brain.OnStunEffectBegin();
        brain.OnTrapBegin();
        brain.OnImmobilizeBegin();
        brain.OnFear(hero->GetObjectId(), 5000);
        brain.QuestMove(0, world_.InA(20, 20), false);
        EXPECT_EQ(brain.GetCurrentStateName(), state);
    }
    brain.SetState("Dying");
    brain.OnDying(); // no second loot roll or dying skill: the state is not entered again
    brain.OnDead();
    EXPECT_EQ(brain.GetCurrentStateName(), "Dead");
}

// The last skill a monster uses as it falls goes off through its command; the fall itself goes
// on, so the die action stays the monster's action until its death has played out.
TEST_F(MonsterControllerTest, ADyingSkillLeavesTheMonsterDying) {
    ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
    WriteFile(files_.path() / "records/skills/lastbite.dbr", "Class,Skill_AttackWeapon,\nskillMaxLevel,1,\n");
    Place(world_.InA(10, 10), Heroes());
    Character* wolf = Place(world_.InA(10, 14), Monsters(), true);
    // A fall that lasts, so that the die action is still running when the skill goes off.
    wolf->GetAnimationSet()->SetAnimation(static_cast<int>(AnimationKind::Die), "anims/run.anm", "", 1.0f, 1.0f);
    auto& brain = Control<ControllerMonster>(*wolf, "ControllerMonster");
    const uint32_t lastBite = Learn(*wolf, "records/skills/lastbite.dbr");
    ASSERT_NE(lastBite, 0u);
    brain.SetDyingSkill(lastBite);
    Run(100);
    ASSERT_EQ(ObjectManager::Instance().GetObject<Skill>(lastBite)->GetUseFailure(), SkillUseFailure::Usable);
    brain.OnDying();
    EXPECT_EQ(brain.GetCurrentStateName(), "Dying");
    EXPECT_EQ(ActionType(*wolf), static_cast<int>(CharacterActionType::Die));
    EXPECT_EQ(wolf->GetLifeState(), LifeState::Dying);
    EXPECT_EQ(wolf->GetActionState(), ActionState::Dying);
    Run(3000);
    EXPECT_EQ(wolf->GetLifeState(), LifeState::Dead);
    EXPECT_EQ(ActionType(*wolf), 0);
}

TEST_F(MonsterControllerTest, ALifeTimeThatLandsOnZeroEndsTheMonster) {
    Character* wolf = Place(world_.InA(10, 14), Monsters(), true);
    Control<ControllerMonster>(*wolf, "ControllerMonster");
    Run(100);
    ControllerMonster::SetLifetime(*wolf, 200);
    Run(150);
    EXPECT_EQ(wolf->GetLifeState(), LifeState::Alive);
    Run(50); // exactly 0 left
    // The wolf has no die animation, so its death runs out in the frame it begins.
    EXPECT_EQ(wolf->GetLifeState(), LifeState::Dead);
}

TEST_F(MonsterControllerTest, QuestCommandsInterruptTheMonsterAndReportTheirEnd) {
    Character* hero = Place(world_.InA(10, 10), Heroes());
    Character* wolf = Place(world_.InA(10, 14), Monsters(), true);
    auto& brain = Control<ControllerMonster>(*wolf, "ControllerMonster", "ForgiveRate,1,\nAngerTolerance,1,\n");
    // A command before the first update waits for the first real state.
    brain.QuestWalk(0, world_.InA(25, 25), false);
    Run(50);
    EXPECT_EQ(brain.GetCurrentStateName(), "QuestWalk");
    EXPECT_EQ(ActionType(*wolf), kWalk);
    EXPECT_EQ(Destination(*wolf), world_.InA(25, 25));

    // Not interruptible: the enemy in view and a hit are ignored.
    brain.OnAttacked(hero->GetObjectId());
    Run(600);
    EXPECT_EQ(brain.GetCurrentStateName(), "QuestWalk");

    // The arrival makes the end point the monster's home.
    Arrive(*wolf, brain);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
    EXPECT_EQ(wolf->GetSpawnCoords().GetOrigin(), world_.InA(25, 25));

    brain.QuestPlayAnimation(static_cast<int32_t>(AnimationKind::Run), true, false);
    EXPECT_EQ(brain.GetCurrentStateName(), "QuestPlayAnimation");
    EXPECT_EQ(ActionType(*wolf), static_cast<int>(CharacterActionType::PlayAnimation));
    brain.OnAnimationEvent(HashName("End")); // a looping animation goes on
    EXPECT_EQ(brain.GetCurrentStateName(), "QuestPlayAnimation");

    // An interruptible move lets the monster go for its enemy.
    brain.QuestMove(0, world_.InA(5, 25), true);
    EXPECT_EQ(brain.GetCurrentStateName(), "QuestMove");
    brain.OnAttacked(hero->GetObjectId());
    Run(250);
    EXPECT_EQ(brain.GetCurrentStateName(), "Pursue");
}

TEST_F(MonsterControllerTest, AQuestMoveToAnUnreachablePointIsRefusedAndLogged) {
    LogCapture log;
    Character* wolf = Place(world_.InA(10, 14), Monsters(), true);
    auto& brain = Control<ControllerMonster>(*wolf, "ControllerMonster");
    Run(100);
    brain.QuestMove(0, WorldVec3(world_.A(), {20.0f, 0.0f, -30.0f}), false); // off the ground
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
    EXPECT_TRUE(log.Contains("Quest cannot move"));
}

TEST_F(MonsterControllerTest, RangeBandsAreOpenAtBothEnds) {
    Character* hero = Place(world_.InA(10, 10), Heroes());
    Character* wolf = Place(world_.InA(10, 10), Monsters(), true);
    auto& brain = Control<ControllerMonster>(*wolf, "ControllerMonster");
    Run(50);
    const float radii = hero->GetRadius() + wolf->GetRadius();
    // Without skills nothing qualifies; with the default attack missing the choice is logged.
    LogCapture log;
    wolf->SetPosition(world_.InA(10, 10 + 4.0f + radii));
    EXPECT_EQ(brain.ChooseBestSkill(hero->GetObjectId(), false), 0u);
    EXPECT_TRUE(log.Contains("ControllerMonster::ChooseBestSkill picked an invalid skill for"));
}

TEST_F(MonsterControllerTest, APetControllerIsAMonsterController) {
    Character* pet = Place(world_.InA(10, 10), Heroes(), true);
    auto& brain = Control<ControllerMonster>(*pet, "ControllerPet");
    EXPECT_NE(dynamic_cast<ControllerPet*>(&brain), nullptr);
    EXPECT_NE(dynamic_cast<ControllerAI*>(&brain), nullptr);
    EXPECT_NE(dynamic_cast<ControllerBaseCharacter*>(&brain), nullptr);
    Run(50);
    EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
}

TEST_F(MonsterControllerTest, AFollowerGuardsItsLeaderAndFollowsWhenItMovesAway) {
    Character* chief = Place(world_.InA(10, 10), Monsters(), true, "Monster");
    Character* follower = Place(world_.InA(12, 10), Monsters(), true, "Monster");
    chief->GetDefenderRing().SetSlotCount(4); // made by class name, so no record gave it places
    Control<ControllerMonster>(*chief, "ControllerMonster");
    auto& brain = Control<ControllerMonster>(*follower, "ControllerMonster", "TeleportToLeaderDistance,15,\n");
    static_cast<Monster*>(follower)->JoinMe(chief->GetObjectId(), -1, false);
    ASSERT_EQ(brain.GetLeaderId(), chief->GetObjectId());
    Run(100);
    EXPECT_EQ(brain.GetCurrentStateName(), "DefendLeader");
    EXPECT_EQ(brain.GetOtherId(), chief->GetObjectId());

    chief->SetPosition(world_.InA(10, 20)); // the leader walks off
    Run(800);                               // the leader check comes every 300 to 699 ms
    EXPECT_EQ(brain.GetCurrentStateName(), "FollowLeader");
    ASSERT_EQ(ActionType(*follower), kMove);
    EXPECT_LT((Destination(*follower) - chief->GetPosition()).Length(), 3.5f); // a place of its guard ring
    Arrive(*follower, brain);
    EXPECT_EQ(brain.GetCurrentStateName(), "DefendLeader");

    chief->SetPosition(world_.InB(5, 20)); // beyond the warp distance: the follower is put beside it
    Run(100);
    EXPECT_LT(Distance(*chief, *follower), 5.0f);

    chief->SetLifeState(LifeState::Dead);
    Run(100);
    EXPECT_NE(brain.GetCurrentStateName(), "DefendLeader");
    EXPECT_NE(brain.GetCurrentStateName(), "FollowLeader");
}

// The orders come as the commands the HUD submits. The owner's id lies beyond the integers a float
// holds exactly, so an order that carried it in one would come from a stranger.
TEST_F(MonsterControllerTest, APetObeysItsOwnersOrdersAndNobodyElses) {
    constexpr uint32_t kOwnerId = (1u << 24) + 1;
    Character* hero = Place(world_.InA(10, 10), Heroes(), true, "Monster", kOwnerId);
    Character* wolf = Place(world_.InA(10, 20), Monsters());
    Character* pet = Place(world_.InA(12, 10), Heroes(), true, "Monster");
    auto& brain = Control<ControllerMonster>(*pet, "ControllerPet");
    static_cast<Monster*>(pet)->JoinMe(hero->GetObjectId(), -1, false);
    ASSERT_EQ(brain.GetLeaderId(), kOwnerId);
    Run(100);
    const uint32_t petId = pet->GetObjectId();
    pet->SubmitConfigCommand(std::make_unique<RequestAllyAttackConfigCmd>(petId, wolf->GetObjectId(),
                                                                          wolf->GetObjectId())); // not its leader
    EXPECT_EQ(brain.GetCurrentStateName(), "DefendLeader");
    pet->SubmitConfigCommand(std::make_unique<RequestAllyAttackConfigCmd>(petId, wolf->GetObjectId(), kOwnerId));
    EXPECT_EQ(brain.GetCurrentStateName(), "Pursue");
    EXPECT_EQ(brain.GetTargetId(), wolf->GetObjectId());
    EXPECT_EQ(brain.GetThreatTable().GetFocus(), wolf->GetObjectId());

    pet->SubmitConfigCommand(std::make_unique<RequestAllyMoveConfigCmd>(petId, kOwnerId, world_.InA(20, 5)));
    EXPECT_EQ(brain.GetCurrentStateName(), "Move");
    EXPECT_TRUE(brain.GetThreatTable().IsEmpty());
    ASSERT_EQ(ActionType(*pet), kMove);
    EXPECT_EQ(Destination(*pet), world_.InA(20, 5));
    Arrive(*pet, brain);
    EXPECT_EQ(brain.GetCurrentStateName(), "DefendLeader"); // Idle hands a follower to its leader
}

TEST_F(MonsterControllerTest, OnlyItsOwnerCanReleaseAPetAndAReleasedPetDies) {
    Character* hero = Place(world_.InA(10, 10), Heroes(), true, "Monster");
    Character* stranger = Place(world_.InA(14, 14), Heroes(), true, "Monster");
    Character* pet = Place(world_.InA(12, 10), Heroes(), true, "Monster");
    Control<ControllerMonster>(*pet, "ControllerPet");
    static_cast<Monster*>(pet)->JoinMe(hero->GetObjectId(), -1, false);
    Run(100);
    const uint32_t petId = pet->GetObjectId();
    stranger->SubmitConfigCommand(std::make_unique<ReleasePetConfigCmd>(stranger->GetObjectId(), petId));
    Run(100);
    EXPECT_TRUE(pet->CanAct()) << "a stranger cannot release the pet";
    hero->SubmitConfigCommand(std::make_unique<ReleasePetConfigCmd>(hero->GetObjectId(), petId));
    EXPECT_EQ(pet->GetLifeState(), LifeState::Dying) << "released by its owner, the pet dies";
    EXPECT_TRUE(hero->CanAct());
}

// The route's points are markers of the level; the monster starts at the one nearest to it and
// walks them in order, and while it patrols its home for the leash is where it stands.
TEST_F(MonsterControllerTest, APatrollingMonsterWalksItsRouteFromTheNearestPoint) {
    Character* wolf = Place(world_.InA(10, 10), Monsters(), true);
    const std::vector<Entity*> route{Mark(world_.InA(5, 5), "PatrolPoint"), Mark(world_.InA(12, 11), "PatrolPoint"),
                                     Mark(world_.InA(8, 30), "PatrolPoint")};
    auto& brain = Control<ControllerMonster>(
        *wolf, "ControllerMonster",
        "RoamBehavior,Roam,\nMinTimeBeforeRoam,100,\nMaxTimeBeforeRoam,100,\nChanceToIdleOnPatrol,0,\n");
    brain.SetPatrolPoints({route[0]->GetUniqueId(), route[1]->GetUniqueId(), route[2]->GetUniqueId()});
    Run(200);
    ASSERT_EQ(brain.GetCurrentStateName(), "Patrol");
    EXPECT_EQ(brain.GetPatrolIndex(), 1);
    ASSERT_EQ(ActionType(*wolf), kWalk);
    EXPECT_EQ(Destination(*wolf), route[1]->GetCoords().GetOrigin());
    EXPECT_EQ(brain.GetOrigin(), wolf->GetPosition());
    for (int next : {2, 0, 1}) {
        Arrive(*wolf, brain);
        EXPECT_EQ(brain.GetPatrolIndex(), next);
        EXPECT_EQ(Destination(*wolf), route[static_cast<size_t>(next)]->GetCoords().GetOrigin());
    }
    EXPECT_EQ(brain.GetOrigin(), wolf->GetPosition());
}

// Bounds the wrong way round pause for the lower one.
TEST_F(MonsterControllerTest, APatrolPausesByChanceBeforeItsNextPoint) {
    Character* wolf = Place(world_.InA(10, 10), Monsters(), true);
    const std::vector<Entity*> route{Mark(world_.InA(12, 11), "PatrolPoint"), Mark(world_.InA(5, 5), "PatrolPoint")};
    auto& brain =
        Control<ControllerMonster>(*wolf, "ControllerMonster",
                                   "RoamBehavior,Roam,\nMinTimeBeforeRoam,100,\nMaxTimeBeforeRoam,100,\n"
                                   "ChanceToIdleOnPatrol,100,\nMinPatrolIdleTime,300,\nMaxPatrolIdleTime,100,\n");
    brain.SetPatrolPoints({route[0]->GetUniqueId(), route[1]->GetUniqueId()});
    Run(200);
    ASSERT_EQ(brain.GetCurrentStateName(), "Patrol");
    Arrive(*wolf, brain);
    EXPECT_EQ(ActionType(*wolf), static_cast<int>(CharacterActionType::Idle));
    Run(250);
    EXPECT_EQ(ActionType(*wolf), static_cast<int>(CharacterActionType::Idle));
    Run(100);
    EXPECT_EQ(ActionType(*wolf), kWalk);
    EXPECT_EQ(brain.GetPatrolIndex(), 1);
}

TEST_F(MonsterControllerTest, APetFollowsItsOwnerAndGoesForAnEnemyThatComesNear) {
    Character* hero = Place(world_.InA(10, 10), Heroes(), true, "Monster");
    hero->GetDefenderRing().SetSlotCount(4);
    Character* pet = Place(world_.InA(12, 10), Heroes(), true, "Monster");
    auto& brain = Control<ControllerMonster>(*pet, "ControllerPet", "ForgiveRate,1,\nAngerTolerance,5,\n");
    static_cast<Monster*>(pet)->JoinMe(hero->GetObjectId(), -1, false);
    Run(100);
    ASSERT_EQ(brain.GetCurrentStateName(), "DefendLeader");

    hero->SetPosition(world_.InA(5, 25)); // the owner walks off
    Run(800);
    EXPECT_EQ(brain.GetCurrentStateName(), "FollowLeader");
    ASSERT_EQ(ActionType(*pet), kMove);
    EXPECT_LT((Destination(*pet) - hero->GetPosition()).Length(), 3.5f);
    Arrive(*pet, brain);
    EXPECT_EQ(brain.GetCurrentStateName(), "DefendLeader");

    Character* wolf = Place(world_.InA(5, 35), Monsters());
    Run(400);
    EXPECT_EQ(brain.GetCurrentStateName(), "Pursue");
    EXPECT_EQ(brain.GetTargetId(), wolf->GetObjectId());
}

// A dodge steps "DodgeDistance" aside onto the ground; this world has none, so the try shows in
// the log of the failed point pick. A shot launched closer than the monster's radius plus
// "MinDodgeDistance" is not even tried.
TEST_F(MonsterControllerTest, OnlyAShotFromFarEnoughAwayIsDodged) {
    Character* hero = Place(world_.InA(10, 10), Heroes());
    Character* wolf = Place(world_.InA(10, 14), Monsters(), true);
    // Without a dodge delay every warning reaches the state, not only the first.
    auto& brain = Control<ControllerMonster>(*wolf, "ControllerMonster",
                                             "DodgeChance,100,\nMinDodgeDistance,3,\nDodgeDelay,0,\n");
    Run(100);
    auto* arrow = static_cast<ProjectileBase*>(ObjectManager::Instance().CreateObjectByClassName("ProjectileBase"));
    ASSERT_NE(arrow, nullptr);
    ProjectileLaunchInfo launch;
    launch.attackerId = hero->GetObjectId();
    for (const float from : {12.0f, 10.5f - wolf->GetRadius()}) {
        LogCapture log;
        launch.launchCoords = WorldCoords(world_.InA(10, from));
        arrow->SetLaunchInfo(launch, 1);
        brain.OnProjectileIncoming(arrow->GetObjectId());
        const bool near = from == 12.0f;
        EXPECT_EQ(log.Contains("Monster failed to PickRandomPointInVicinity"), !near) << "launched at " << from;
        EXPECT_EQ(brain.GetCurrentStateName(), "Idle");
    }
    ObjectManager::Instance().DestroyObject(arrow);
}

TEST_F(MonsterControllerTest, ALeaderRecruitsOnlyMonstersAsFollowers) {
    Character* hero = Place(world_.InA(10, 2), Heroes());
    Character* chief = Place(world_.InA(10, 10), Monsters(), true, "Monster");
    Character* wolf = Place(world_.InA(11, 10), Monsters(), true, "Monster");
    Character* plain = Place(world_.InA(9, 10), Monsters(), true); // an ally that is no monster
    auto& brain = Control<ControllerMonster>(*chief, "ControllerMonster", "LeaderBehavior,LeadOnDamage,\n");
    Run(100);
    brain.OnAttacked(hero->GetObjectId());
    EXPECT_EQ(static_cast<Monster*>(wolf)->GetLeaderId(), chief->GetObjectId());
    EXPECT_EQ(brain.GetFollowerCount(), 1);
    (void)plain;
}

TEST_F(MonsterControllerTest, AHiddenMonsterAppearsForTheFirstEnemyInsideItsAppearDistance) {
    Character* hero = Place(world_.InA(10, 5), Heroes());
    auto* lurker = static_cast<Monster*>(Place(world_.InA(10, 10), Monsters(), true, "Monster"));
    auto& brain = Control<ControllerMonsterHidden>(*lurker, "ControllerMonsterHidden",
                                                   "appearDistance,4,\nViewDistance,50,\nAngerTolerance,1,\n");
    EXPECT_EQ(brain.GetBehavior().viewDistance, 20.0f) << "only the appear distance is read";
    EXPECT_EQ(brain.GetBehavior().angerTolerance, 10.0f);
    Run(500);
    EXPECT_EQ(brain.GetCurrentStateName(), "Startup");
    const int playAnimation = static_cast<int>(CharacterActionType::PlayAnimation);
    EXPECT_NE(ActionType(*lurker), playAnimation);

    hero->SetPosition(world_.InA(10, 6)); // exactly the appear distance: still hidden
    Run(100);
    EXPECT_NE(ActionType(*lurker), playAnimation);
    EXPECT_FALSE(lurker->IsHidden()) << "not shown yet";
    hero->SetPosition(world_.InA(10, 6.5f));
    Run(50);
    EXPECT_EQ(ActionType(*lurker), playAnimation);
    EXPECT_TRUE(lurker->IsHidden()) << "the monster's saved flag: it has shown itself";
    Character* other = Place(world_.InA(10, 9), Heroes()); // a closer one later changes nothing
    Run(50);
    brain.OnAnimationEvent(HashName("End"));
    EXPECT_EQ(brain.GetCurrentStateName(), "Pursue");
    EXPECT_EQ(brain.GetTargetId(), hero->GetObjectId());
    EXPECT_NE(brain.GetTargetId(), other->GetObjectId());
    EXPECT_GE(brain.GetThreatTable().GetThreat(hero->GetObjectId()), 100.0f - 1.0f);

    // One that showed itself before the level was saved wakes up in "Idle", not hidden again.
    auto* shown = static_cast<Monster*>(Place(world_.InA(30, 30), Monsters(), true, "Monster"));
    shown->SetHidden(true);
    auto& again = Control<ControllerMonsterHidden>(*shown, "ControllerMonsterHidden", "appearDistance,4,\n");
    Run(50);
    EXPECT_EQ(again.GetCurrentStateName(), "Idle");
}

// A shot coming at a monster angers it against the shooter, from the projectile's second update
// on; while its dodge delay runs, further warnings only restart the delay.
TEST_F(MonsterControllerTest, AShotComingAtTheMonsterAngersItAgainstTheShooter) {
    Character* hero = Place(world_.InA(10, 2), Heroes());
    Character* wolf = Place(world_.InA(10, 30), Monsters(), true); // out of view of the hero
    auto& brain = Control<ControllerMonster>(*wolf, "ControllerMonster", "ForgiveRate,0,\n");
    auto* bolt = static_cast<ProjectileFireballLike*>(
        ObjectManager::Instance().CreateObjectByClassName("ProjectileFireballLike"));
    ASSERT_NE(bolt, nullptr);
    bolt->Load(*Record("Class,ProjectileFireballLike,\nprojectileDistance,30,\n"));
    ProjectileLaunchInfo info;
    info.attackerId = hero->GetObjectId();
    info.attackerTeam = Heroes();
    info.launchCoords = WorldCoords(WorldVec3(world_.A(), {10.0f, 1.0f, 27.0f}));
    info.targetPosition = world_.InA(10, 40);
    bolt->SetLaunchInfo(info, 3);
    bolt->Launch();
    EXPECT_EQ(brain.GetThreatTable().GetThreat(hero->GetObjectId()), 0.0f) << "the launch's update never warns";
    bolt->Update(16);
    EXPECT_EQ(brain.GetThreatTable().GetThreat(hero->GetObjectId()), 20.0f) << "\"ProjectileAnger\"";
    bolt->Update(250);
    EXPECT_EQ(brain.GetThreatTable().GetThreat(hero->GetObjectId()), 20.0f) << "within the dodge delay";
    gEngine->GetWorld()->RemoveEntity(bolt);
    ObjectManager::Instance().DestroyObject(bolt);
}

// The heal check runs when the heal timer reaches 0 exactly, as well as when it passes it: a healer
// whose ally has fallen below "healAllyHealthPercentage" uses its heal on it, which starts the
// timer again; with nobody to heal the timer stays run out.
TEST_F(MonsterControllerTest, AHealTimerThatLandsOnZeroSendsTheHealerToAWoundedAlly) {
    Character* healer = Place(world_.InA(10, 10), Monsters(), true);
    Character* ally = Place(world_.InA(11, 10), Monsters());
    ally->SetLifeState(LifeState::Alive);
    ally->GetBio().LoadFromRecord(*Record("characterLife,200,\n"));
    ally->GetBio().Initialize(ally);
    ally->GetBio().Update(ally, 0);
    auto& brain = Control<ControllerMonster>(*healer, "ControllerMonster", "healAllyHealthPercentage,50,\n");
    constexpr uint32_t kHeal = 4242;
    brain.SetHealSkill(kHeal, 1000);
    Run(100);
    for (const bool wounded : {false, true}) {
        if (wounded) {
            ally->GetBio().TakeDamage(150.0f);
            ASSERT_LT(ally->GetLife(), 0.5f * ally->GetMaxLife());
        }
        brain.RestartSkillTimer(kHeal);
        Run(950);
        EXPECT_EQ(brain.GetHealTimer(), 50) << wounded;
        Run(50);
        EXPECT_EQ(brain.GetHealTimer(), wounded ? 1000 : 0) << wounded;
    }
}

} // namespace
} // namespace GAME::Testing
