// The behaviour settings of a monster controller before and after it reads a record that holds
// none of its keys. The expected values are the defaults of the controller record's keys, and the
// few built-in values in which a controller that reads no record differs from them.
#include "Engine/Records/LoadTable.h"
#include "Game/AI/ControllerMonster.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

/// The settings that an empty record and no record agree on.
void ExpectSharedDefaults(const MonsterBehavior& b) {
    // Both tests call this, so a value belongs here only while the two cases agree; once they
    // differ it moves into each test. The floats are compared exactly, which works because these
    // whole numbers have an exact float form.
    EXPECT_EQ(b.angerTolerance, 10.0f);
    // One hit is worth ten times the tolerance of 10, so it is enough to start a pursuit.
    EXPECT_EQ(b.attackedAnger, 100.0f);
    EXPECT_EQ(b.allyAttackedAnger, 40.0f);
    EXPECT_EQ(b.sightAngerRate, 20.0f);
    EXPECT_EQ(b.projectileAnger, 20.0f);
    // More is forgiven in a second than the 20 that sight adds, so at these defaults seeing an
    // enemy never builds up anger.
    EXPECT_EQ(b.forgiveRate, 50.0f);
    EXPECT_EQ(b.enemyTooClose, 5.0f);
    EXPECT_EQ(b.innerViewDistance, 5.0f);
    EXPECT_EQ(b.maxYViewDistance, 0.0f);
    EXPECT_EQ(b.pursuitTimeMs, 10000);
    EXPECT_EQ(b.emoteBeforePursuingChance, 0);
    EXPECT_EQ(b.fleeBehavior, FleeBehavior::Never);
    EXPECT_EQ(b.fleeTarget, FleeTarget::AwayFromEnemy);
    EXPECT_EQ(b.maxFleeCount, 3);
    EXPECT_EQ(b.fleeChance, 100);
    EXPECT_EQ(b.fleeDelayMs, 2000);
    EXPECT_EQ(b.fleeTimeMs, 3000);
    EXPECT_EQ(b.fleeDistance, 5.0f);
    EXPECT_FALSE(b.clearAngerWhenFleeing);
    EXPECT_FALSE(b.resetOriginAfterFleeing);
    EXPECT_FALSE(b.roams);
    EXPECT_EQ(b.minRoamDistance, 2.0f);
    EXPECT_EQ(b.roamDistance, 10.0f);
    EXPECT_EQ(b.minTimeBeforeRoamMs, 3000);
    EXPECT_EQ(b.maxTimeBeforeRoamMs, 10000);
    EXPECT_EQ(b.wanderDistance, 5.0f);
    EXPECT_EQ(b.buffAllyTargeting, BuffAllyTargeting::Closest);
    EXPECT_EQ(b.debuffEnemyBehavior, SkillUseBehavior::Never);
    EXPECT_EQ(b.chanceToRespondToDistressCall, 100);
    EXPECT_EQ(b.distressResponse, DistressResponse::All);
    EXPECT_EQ(b.leaderBehavior, LeaderBehavior::Never);
    EXPECT_EQ(b.maxFollowers, 4);
    // The outer parentheses are needed: without them the preprocessor would split the array type
    // and its values at their commas into extra macro arguments.
    EXPECT_EQ(b.leadChance, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(b.healLeaderHealthPercentage, 0);
    EXPECT_EQ(b.healAllyHealthPercentage, 0);
    EXPECT_EQ(b.chanceToIdleOnPatrol, 20);
    EXPECT_EQ(b.minPatrolIdleTimeMs, 2000);
    EXPECT_EQ(b.maxPatrolIdleTimeMs, 5000);
    EXPECT_EQ(b.randomAngerChance, 0);
    EXPECT_EQ(b.randomAngerEvaluationTimeMs, 3000);
    EXPECT_EQ(b.dodgeDistance, 4.0f);
    EXPECT_EQ(b.dodgeChance, 0);
    EXPECT_EQ(b.repositionChance, 0);
    EXPECT_EQ(b.minEmoteTimeMs, 2000);
    EXPECT_EQ(b.maxEmoteTimeMs, 4000);
}

TEST(MonsterBehaviorDefaults, AnEmptyRecordGivesEveryKeyItsRecordDefault) {
    ControllerMonster controller;
    const LoadTable empty;
    // The table holds no keys, so each value read falls back to the default of its key and
    // replaces the built-in one.
    controller.Load(empty);
    const MonsterBehavior& b = controller.GetBehavior();
    ExpectSharedDefaults(b);
    // The eleven settings from here on are those the load changes; the next test lists the same
    // eleven with their built-in values, so the two lists must be kept in step.
    EXPECT_EQ(b.viewDistance, 15.0f);
    EXPECT_EQ(b.innerSightAngerRate, 20.0f);
    EXPECT_EQ(b.maxPursuitDistance, 0.0f);
    EXPECT_EQ(b.buffSelfBehavior, SkillUseBehavior::Never);
    EXPECT_EQ(b.buffAllyBehavior, SkillUseBehavior::Never);
    EXPECT_EQ(b.leaderDistance, 5.0f);
    EXPECT_EQ(b.teleportToLeaderDistance, 20.0f);
    EXPECT_EQ(b.minWanderDistance, 2.0f);
    EXPECT_EQ(b.minDodgeDistance, 0.0f);
    EXPECT_EQ(b.emoteWhenWaitingChance, 50);
    EXPECT_EQ(b.dodgeDelayMs, 5000);
}

TEST(MonsterBehaviorDefaults, AControllerThatReadsNoRecordKeepsItsBuiltInValues) {
    // Load is not called. ControllerMonsterHidden depends on these values in play: it reads only
    // its appear distance, so its view distance stays 20 whatever its record says.
    const ControllerMonster controller;
    const MonsterBehavior& b = controller.GetBehavior();
    ExpectSharedDefaults(b);
    EXPECT_EQ(b.viewDistance, 20.0f);
    EXPECT_EQ(b.innerSightAngerRate, 50.0f);
    EXPECT_EQ(b.maxPursuitDistance, 20.0f);
    EXPECT_EQ(b.buffSelfBehavior, SkillUseBehavior::WhenEnemyIsSeen);
    EXPECT_EQ(b.buffAllyBehavior, SkillUseBehavior::WhenEnemyIsSeen);
    EXPECT_EQ(b.leaderDistance, 2.0f);
    EXPECT_EQ(b.teleportToLeaderDistance, 15.0f);
    // Equal to the shared wanderDistance of 5, while an empty record puts it at 2, below that
    // distance.
    EXPECT_EQ(b.minWanderDistance, 5.0f);
    EXPECT_EQ(b.minDodgeDistance, 2.0f);
    EXPECT_EQ(b.emoteWhenWaitingChance, 0);
    // No delay here, against 5000 ms after an empty record.
    EXPECT_EQ(b.dodgeDelayMs, 0);
}

} // namespace
} // namespace GAME::Testing
