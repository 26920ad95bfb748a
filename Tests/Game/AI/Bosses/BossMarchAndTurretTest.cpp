// The terracotta warriors' march and the stationary monsters' turret fire, driving monsters made
// from their records in the arena.
#include "Game/AI/Bosses/ControllerStationaryMonster.h"
#include "Game/AI/Bosses/ControllerTerracotta.h"
#include "Tests/Engine/Meshes/MeshFixture.h"
#include "Tests/Game/AI/Bosses/BossArena.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"

#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

// The fixture's tests all follow one path: summon a warrior, place a hero, report an attack
// through OnAttacked, run frames, then read the controller's state name. The march has no other
// trigger here, so a test that leaves out OnAttacked sees only "Startup".
class BossMarchTest : public BossArena {
protected:
    /// A warrior at (10, 10) facing +z whose controller record has the lines.
    /// Each warrior has records of its own names: the records of one name are read once.
    Monster* Warrior(const std::string& controllerLines) {
        // The counter goes up before the name is built, so the first warrior is "terracotta1" with
        // a controller record of the same name. Only the monster is returned; tests fetch the
        // controller again with BrainOf and check it for null.
        return SummonDriven<ControllerTerracotta>("terracotta" + std::to_string(++warriors_), "ControllerTerracotta",
                                                  world_.InA(10, 10), controllerLines)
            .first;
    }

    // Starts at 0 in each test, since every test gets a fresh fixture. Names therefore repeat
    // between tests, which works because the arena's SetUp clears the table depot first.
    int warriors_ = 0;
};

TEST_F(BossMarchTest, AWarriorMarchesStraightAheadInStepsUntilAnEnemyIsCloseInFront) {
    Monster* warrior = Warrior("MarchRange,8,\nAttackRange,2,\n");
    ASSERT_NE(warrior, nullptr);
    auto* brain = BrainOf<ControllerTerracotta>(*warrior);
    ASSERT_NE(brain, nullptr) << "the record's controller";
    // Ahead on the warrior's facing (+z) by 6; the 4 to the side do not count.
    Character* hero = Place(world_.InA(14, 16), Heroes());
    Run(50);
    ASSERT_EQ(brain->GetCurrentStateName(), "Startup");
    EXPECT_NE(ActionType(*warrior), kWalk);
    // The hero is already 6 ahead, inside the march range of 8, yet the warrior was still in
    // "Startup" after a frame. The attack is what sets it going.
    brain->OnAttacked(hero->GetObjectId());
    Run(50);
    ASSERT_EQ(brain->GetCurrentStateName(), "AttackMarch");
    ASSERT_EQ(ActionType(*warrior), kWalk);
    EXPECT_EQ(Destination(*warrior), world_.InA(10, 15)) << "five straight ahead, not towards the hero";
    // Arriving at z 15 starts the next step of five, to z 20, although the hero at z 16 is now
    // within the attack range of 2. The range is looked at only in the following frame, so the
    // state must still be "AttackMarch" here.
    Arrive(*warrior, *brain);
    EXPECT_EQ(Destination(*warrior), world_.InA(10, 20));
    EXPECT_EQ(brain->GetCurrentStateName(), "AttackMarch");
    Run(50); // the hero is 1 ahead now
    EXPECT_NE(brain->GetCurrentStateName(), "AttackMarch");
    EXPECT_NE(brain->GetCurrentStateName(), "Startup");
}

TEST_F(BossMarchTest, TheRangesAheadDecideBetweenStandingMarchingAndReturning) {
    // The two flags are independent: "marches" means "AttackMarch" was seen in one of the frames
    // watched, "returns" means the last frame was in neither "Startup" nor "AttackMarch". A short
    // march that ends sets both.
    struct Case {
        const char* record;
        float heroX;
        float heroZ; ///< the warrior stands at (10, 10) facing +z
        bool marches;
        bool returns;
    };
    // The march range counts before the attack range: 0 ahead is below both 3 and 2, and the
    // warrior still marches first and leaves the march afterwards. At 5 ahead, a march range of 6
    // starts a march and one of 3 does not.
    const Case cases[] = {
        // With the default march range of 0 no distance is below it: never a march; close ahead
        // it goes over to "Return".
        {"AttackRange,2,\n", 10.0f, 15.0f, false, false},
        {"AttackRange,2,\n", 10.0f, 11.5f, false, true},
        {"MarchRange,3,\nAttackRange,2,\n", 10.0f, 15.0f, false, false},
        {"MarchRange,6,\nAttackRange,2,\n", 10.0f, 15.0f, true, false},
        // Behind counts as 0 ahead: within the march range, and the march ends at its next update.
        {"MarchRange,3,\nAttackRange,2,\n", 10.0f, 4.0f, true, true},
        // Far to the side but level with it: 0 ahead as well.
        {"MarchRange,3,\nAttackRange,2,\n", 30.0f, 10.0f, true, true},
    };
    for (const Case& c : cases) {
        Monster* warrior = Warrior(c.record);
        ASSERT_NE(warrior, nullptr);
        auto* brain = BrainOf<ControllerTerracotta>(*warrior);
        ASSERT_NE(brain, nullptr);
        Character* hero = Place(world_.InA(c.heroX, c.heroZ), Heroes());
        Run(50);
        brain->OnAttacked(hero->GetObjectId());
        std::vector<std::string> seen;
        // The state is noted after each of four frames, because a march that ends at its next
        // update would be missed by looking only at the end.
        for (int i = 0; i < 4; ++i) {
            Run(50);
            seen.push_back(brain->GetCurrentStateName());
        }
        const bool marched = std::find(seen.begin(), seen.end(), "AttackMarch") != seen.end();
        const bool stood = seen.back() == "Startup" || seen.back() == "AttackMarch";
        EXPECT_EQ(marched, c.marches) << c.record << " hero at " << c.heroX << "," << c.heroZ;
        EXPECT_EQ(!stood, c.returns) << c.record << " hero at " << c.heroX << "," << c.heroZ << " ends in "
                                     << seen.back();
        // The next case puts its warrior on the same spot, so this pair must leave the world first
        // or the old hero would still be standing near it.
        gEngine->GetWorld()->RemoveEntity(hero);
        gEngine->GetWorld()->RemoveEntity(warrior);
    }
}

TEST_F(BossMarchTest, TheRecordsRangesHaveTheirDefaults) {
    Monster* warrior = Warrior("");
    ASSERT_NE(warrior, nullptr);
    auto* brain = BrainOf<ControllerTerracotta>(*warrior);
    ASSERT_NE(brain, nullptr);
    EXPECT_FLOAT_EQ(brain->GetAttackRange(), 2.0f);
    EXPECT_FLOAT_EQ(brain->GetMarchRange(), 0.0f);
    Character* hero = Place(world_.InA(11, 11.5f), Heroes());
    // Only the part along the facing counts: from (10, 10) to (11, 11.5) that is 1.5, while the
    // straight line would be about 1.8.
    EXPECT_NEAR(brain->GetDistanceAhead(*hero), 1.5f, 1e-4f);
}

using TurretTest = BossArena;

TEST_F(TurretTest, EveryMovingStateLeadsBackToIdleAndUnlistedStatesAreRefused) {
    auto [turret, brain] =
        SummonDriven<ControllerStationaryMonster>("turret", "ControllerStationaryMonster", world_.InA(10, 10));
    ASSERT_NE(brain, nullptr);
    Run(50);
    EXPECT_FALSE(brain->CanMove());
    EXPECT_EQ(brain->GetCurrentStateName(), "Idle");
    EXPECT_EQ(ActionType(*turret), static_cast<int>(CharacterActionType::Idle));
    // No frame runs between setting the state and reading it, so the way back to "Idle" happens
    // within SetState itself.
    for (const char* moving : {"Flee", "Return", "FollowLeader", "DefendLeader", "Move"}) {
        brain->SetState(moving);
        EXPECT_EQ(brain->GetCurrentStateName(), "Idle") << moving;
    }
    // The turret is in "Idle" before each of these calls, so the state alone cannot tell a refusal
    // from a state that leads back. The log message does, and the capture has to exist before the
    // loop to hold it.
    LogCapture log;
    for (const char* missing : {"Scared", "Panic", "Immobile", "Trapped", "QuestMove", "Roam"}) {
        brain->SetState(missing);
        EXPECT_EQ(brain->GetCurrentStateName(), "Idle") << missing;
    }
    EXPECT_TRUE(log.Contains("State Panic is trying to be set, but not found."));
    EXPECT_EQ(turret->GetPosition(), world_.InA(10, 10));
}

TEST_F(TurretTest, ThePursuitShootsOnlyALivingTargetInRangeAndOtherwiseIdles) {
    auto [turret, brain] =
        SummonDriven<ControllerStationaryMonster>("turret", "ControllerStationaryMonster", world_.InA(10, 10));
    ASSERT_NE(brain, nullptr);
    Character* near = Place(world_.InA(10, 14), Heroes());
    Character* far = Place(world_.InA(10, 40), Heroes());
    // The life state is set by hand because the pursuit depends on it; the last step changes
    // nothing else about the near hero.
    near->SetLifeState(LifeState::Alive);
    far->SetLifeState(LifeState::Alive);
    // The arena's rules set the moderate range to 10, which puts the hero at 4 within reach and
    // the one at 30 beyond it.
    Skill* bolt = Learn(*turret, "records/skills/bolt.dbr", "Skill_AttackSpell", "distanceProfile,Moderate,\n");
    ASSERT_NE(bolt, nullptr);
    Run(50);
    brain->SetState("Pursue", Target(far->GetObjectId(), bolt->GetObjectId()));
    EXPECT_EQ(brain->GetCurrentStateName(), "Idle") << "out of range: no move, back to idle";
    EXPECT_NE(ActionType(*turret), kMove);

    brain->GetThreatTable().Add(near->GetObjectId(), 50);
    brain->SetState("Pursue", Target(near->GetObjectId(), bolt->GetObjectId()));
    EXPECT_EQ(brain->GetCurrentStateName(), "Attack");
    EXPECT_EQ(brain->GetTargetId(), near->GetObjectId());

    LogCapture log;
    // The turret is still in "Attack" from the step before, so "Idle" afterwards shows that a
    // target id without an object ends the attack.
    brain->SetState("Pursue", Target(0xfffffff, bolt->GetObjectId()));
    EXPECT_EQ(brain->GetCurrentStateName(), "Idle");
    EXPECT_TRUE(log.Contains("Pursue Error - invalid Object ID."));

    near->SetLifeState(LifeState::Dead);
    brain->SetState("Pursue", Target(near->GetObjectId(), bolt->GetObjectId()));
    EXPECT_EQ(brain->GetCurrentStateName(), "Idle");
}

// Only what blocks the way for walkers blocks the line of fire: a block that paths go through,
// like the level's invisible markers, lets the turret shoot past it, and one that stops them
// does not.
TEST_F(TurretTest, OnlyAnObstacleInTheWayBlocksItsFire) {
    WriteFile(files_.path() / "meshes/block.msh", HitBoxMesh({{{1.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f}}}));
    struct Case {
        const char* allowPathing;
        const char* state;
    };
    const Case cases[] = {{"1", "Attack"}, {"0", "Idle"}};
    // Numbers the records of each case. As records of one name are read once, a shared block name
    // would give the second case the first one's allowPathing of 1.
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowPathing);
        const std::string n = std::to_string(++serial);
        auto [turret, brain] =
            SummonDriven<ControllerStationaryMonster>("turret" + n, "ControllerStationaryMonster", world_.InA(10, 10));
        ASSERT_NE(brain, nullptr);
        Character* hero = Place(world_.InA(10, 16), Heroes());
        hero->SetLifeState(LifeState::Alive);
        Skill* bolt =
            Learn(*turret, "records/skills/bolt" + n + ".dbr", "Skill_AttackSpell", "distanceProfile,Moderate,\n");
        ASSERT_NE(bolt, nullptr);
        const std::string block = "records/scenery/block" + n + ".dbr";
        WriteRecord(block,
                    std::string("Class,Decoration,\nmesh,meshes/block.msh,\nallowPathing,") + c.allowPathing + ",\n");
        auto* decoration = ObjectManager::Instance().CreateObjectFromFile<Entity>(block);
        ASSERT_NE(decoration, nullptr);
        // The block stands at z 13, midway on the straight line from the turret at z 10 to the
        // hero at z 16, so only allowPathing differs between the two outcomes.
        WorldCoords between(world_.InA(10, 13));
        between.GetOrigin().Translate(Vec3{0.0f, -1.0f, 0.0f}, false);
        ASSERT_TRUE(gEngine->GetWorld()->AddEntity(decoration, between, true));
        decoration->InitialUpdate();
        Run(50);

        brain->GetThreatTable().Add(hero->GetObjectId(), 50);
        brain->SetState("Pursue", Target(hero->GetObjectId(), bolt->GetObjectId()));
        EXPECT_EQ(brain->GetCurrentStateName(), c.state);

        // The test made the decoration itself and did not add it to the arena's list of made
        // objects, so it destroys it here, after taking it out of the world.
        gEngine->GetWorld()->RemoveEntity(decoration);
        ObjectManager::Instance().DestroyObject(decoration);
        gEngine->GetWorld()->RemoveEntity(hero);
        gEngine->GetWorld()->RemoveEntity(turret);
    }
}

} // namespace
} // namespace GAME::Testing
