/*
 * Drives a player controller through its state machine by name, by notice and by clock, and checks
 * the state name it reports after each step. The fixture starts the machine once, so a test begins
 * in "LongIdle" unless it moves on itself. From there a test jumps to a state with Go or SetState,
 * sends notices such as OnMoveEnded or OnAnimationEvent, and reads the result with State. Targets
 * and skill ids travel in AIStateParams and are read back from the controller.
 */
#include "Game/AI/ControllerPlayer.h"

#include "Game/AI/States/ControllerPlayerStates.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Support/Engine/ProcessEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace GAME::Testing {
namespace {

/// A player controller whose machine has started, beside an engine and the rules as in a game; it
/// steers no character, so only the state changes that need none run.
class ControllerPlayerTest : public ::testing::Test {
protected:
    // The rules must exist before the first update. That update takes no time, but it is what
    // carries the machine out of "Startup".
    void SetUp() override {
        ASSERT_NE(CreateGameEngine(), nullptr);
        controller_.Update(0);
    }
    // GoogleTest calls this before the members are destroyed, so the rules go while engine_ and
    // controller_ still exist.
    void TearDown() override { DestroyGameEngine(); }
    std::string State() const { return controller_.GetCurrentStateName(); }
    // The id goes into otherId, the field GetOtherId reads back after an approach; targetId keeps
    // its default.
    void Go(const std::string& name, uint32_t targetId = 0) {
        AIStateParams params;
        params.otherId = targetId;
        controller_.SetState(name, params);
    }

    // Declared before the controller, so it is built first and destroyed last.
    ProcessEngine engine_;
    ControllerPlayer controller_;
};

TEST_F(ControllerPlayerTest, RegistersTheTwentyOneStatesAndPassesFromStartupToLongIdle) {
    const char* names[] = {"Startup",
                           "Idle",
                           "LongIdle",
                           "MoveTo",
                           "MoveToNpc",
                           "TalkToNpc",
                           "MoveToItem",
                           "PickupItem",
                           "MoveToFixedItem",
                           "UseFixedItem",
                           "MoveToUseSkill",
                           "UseSkill",
                           "MoveToStrategicMovement",
                           "DoStrategicMovement",
                           "Dying",
                           "Dead",
                           "Immobilized",
                           "Stunned",
                           "Trapped",
                           "UseSkillWhileTrapped",
                           "Respawning"};
    for (const char* name : names) {
        EXPECT_NE(controller_.FindState(name), nullptr) << name;
    }
    // "Dying" and "Dead" are two state objects of one class, so a check by type cannot tell them
    // apart; only the name or the pointer can.
    ASSERT_NE(controller_.FindState("Dead"), controller_.FindState("Dying"));
    EXPECT_EQ(typeid(*controller_.FindState("Dead")), typeid(ControllerPlayerStateDying));
    EXPECT_EQ(State(), "LongIdle");
}

TEST_F(ControllerPlayerTest, AStunWithADurationStopsALivingHero) {
    controller_.OnStun(1.5f);
    EXPECT_EQ(State(), "Stunned");
    // The fraction is dropped: a stun of 1.5 is kept as 1.0.
    EXPECT_EQ(controller_.GetStunTime(), 1.0f);
}

TEST_F(ControllerPlayerTest, IdleAndLongIdleAlternate) {
    // A hit is used here only as a way out of "LongIdle"; the id 5 belongs to no object the test
    // made.
    controller_.OnAttacked(5);
    EXPECT_EQ(State(), "Idle");
    // The idle lasts a time the rules draw from its range.
    controller_.Update(ControllerPlayerStateIdle::kMinIdleMs);
    EXPECT_EQ(State(), "Idle");
    // With the update before it this adds up to kMaxIdleMs + 1, one past the longest time that can
    // be drawn, so the test holds for whatever number came up.
    controller_.Update(ControllerPlayerStateIdle::kMaxIdleMs - ControllerPlayerStateIdle::kMinIdleMs + 1);
    EXPECT_EQ(State(), "LongIdle");
}

TEST_F(ControllerPlayerTest, HoldEffectsBeginAndEndInTheirStates) {
    struct Case {
        void (ControllerPlayer::*begin)();
        void (ControllerPlayer::*end)();
        const char* held;
    };
    // Member pointers let one loop run the three pairs. A new hold effect needs its begin, its end
    // and the state it holds.
    const Case cases[] = {
        {&ControllerPlayer::OnStunEffectBegin, &ControllerPlayer::OnStunEffectEnd, "Stunned"},
        {&ControllerPlayer::OnImmobilizeBegin, &ControllerPlayer::OnImmobilizeEnd, "Immobilized"},
        {&ControllerPlayer::OnTrapBegin, &ControllerPlayer::OnTrapEnd, "Trapped"},
    };
    for (const Case& c : cases) {
        Go("Idle");
        (controller_.*c.begin)();
        EXPECT_EQ(State(), c.held);
        // A second hold effect does not replace the first; only its own end releases it.
        controller_.OnStunEffectBegin();
        // In the "Stunned" and "Trapped" rows one of these two calls repeats the held effect and
        // the other is foreign; in the "Immobilized" row both are foreign.
        controller_.OnTrapBegin();
        EXPECT_EQ(State(), c.held);
        (controller_.*c.end)();
        // One end is enough although further begins arrived meanwhile: they are neither counted
        // nor kept for later.
        EXPECT_EQ(State(), "Idle");
    }
}

TEST_F(ControllerPlayerTest, ADyingHeroIgnoresHoldEffectsDeathNoticesAndItemUses) {
    controller_.OnDying();
    EXPECT_EQ(State(), "Dying");
    controller_.OnStunEffectBegin();
    controller_.OnTrapBegin();
    controller_.OnDead();
    controller_.OnStun(3.0f);
    EXPECT_EQ(State(), "Dying");
    // Set by name, because OnDead has just been shown to leave "Dying" as it is.
    controller_.SetState("Dead");
    controller_.OnStun(3.0f);
    EXPECT_EQ(State(), "Dead");
    EXPECT_FALSE(controller_.UseItem(9, true));
    EXPECT_FALSE(controller_.ReleasePet(9));
    EXPECT_FALSE(controller_.UseRelic(9, 10));
}

TEST_F(ControllerPlayerTest, RespawningEndsOnItsAnimationOrTheDeadNotice) {
    Go("Respawning");
    controller_.OnStun(2.0f);
    controller_.OnAnimationEvent(HashName("Start"));
    EXPECT_EQ(State(), "Respawning");
    controller_.OnAnimationEvent(HashName("End"));
    EXPECT_EQ(State(), "Idle");

    // The second way out: the same OnDead that "Dying" ignores ends a respawn.
    Go("Respawning");
    controller_.OnDead();
    EXPECT_EQ(State(), "Idle");
}

TEST_F(ControllerPlayerTest, ApproachesEndInTheirActionsOnTheSameTarget) {
    struct Case {
        const char* approach;
        const char* action;
    };
    const Case cases[] = {{"MoveToNpc", "TalkToNpc"},
                          {"MoveToItem", "PickupItem"},
                          {"MoveToFixedItem", "UseFixedItem"},
                          {"MoveToStrategicMovement", "DoStrategicMovement"}};
    for (const Case& c : cases) {
        Go(c.approach, 31);
        // Stands in for the character's report that its move is over, since no character walks
        // here.
        controller_.OnMoveEnded();
        EXPECT_EQ(State(), c.action) << c.approach;
        EXPECT_EQ(controller_.GetOtherId(), 31u) << c.approach;
    }

    // A pick-up and a use end with their animation.
    for (const char* name : {"PickupItem", "UseFixedItem"}) {
        Go(name, 31);
        controller_.OnAnimationEvent(HashName("Start"));
        EXPECT_EQ(State(), name);
        controller_.OnAnimationEvent(HashName("End"));
        EXPECT_EQ(State(), "Idle");
    }
}

TEST_F(ControllerPlayerTest, ASkillApproachHandsItsTargetSkillAndAimPointToTheSkillState) {
    WorldVec3 aim;
    controller_.SetSkillAimPoint(aim);
    AIStateParams params;
    // Zero means no target: the skill goes to the aim point, and the state is entered without
    // looking for an object.
    params.targetId = 0;
    params.otherId = 0;
    params.value = 77;
    controller_.SetState("MoveToUseSkill", params);
    controller_.OnMoveEnded();
    EXPECT_EQ(State(), "UseSkill");
    EXPECT_EQ(controller_.GetSkillId(), 77);
    // The cast is unchecked, so it relies on "UseSkill" being registered with exactly this class.
    auto* useSkill = static_cast<ControllerPlayerStateUseSkill*>(controller_.FindState("UseSkill"));
    EXPECT_EQ(useSkill->GetReuseTimer(), ControllerPlayerStateUseSkill::kReuseMs);
    controller_.Update(150);
    // The timer counts down by the elapsed time: 150 ms off kReuseMs leaves 50, which ties this
    // number to a kReuseMs of 200.
    EXPECT_EQ(useSkill->GetReuseTimer(), 50);
    controller_.OnAnimationEvent(HashName("End"));
    EXPECT_EQ(State(), "Idle");

    // A skill state entered for a target that no longer exists gives up at once.
    Go("UseSkill", 4242);
    EXPECT_EQ(State(), "Idle");
    // Giving up leads back to "Trapped" and not to "Idle", because the hero is still held.
    Go("UseSkillWhileTrapped", 4242);
    EXPECT_EQ(State(), "Trapped");
}

TEST_F(ControllerPlayerTest, CommandsNeedTheHero) {
    WorldVec3 position;
    uint32_t target = 12;
    // Without a character the three handlers return false and leave the state alone, even though a
    // target id is given.
    EXPECT_FALSE(controller_.HandleTap(true, false, false, position, target));
    EXPECT_FALSE(controller_.HandleDrag(true, false, true, position, target));
    EXPECT_FALSE(controller_.HandlePendingSkill(false, false, position, target));
    EXPECT_EQ(State(), "LongIdle");

    controller_.SetEnemyTarget(3);
    controller_.SetCommandTarget(4, position);
    // The reset also drops both the enemy and the command target; an id of 0 stands for none.
    controller_.ResetToIdle();
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(controller_.GetEnemyTarget(), 0u);
    EXPECT_EQ(controller_.GetCommandTargetId(), 0u);
}

TEST_F(ControllerPlayerTest, TheHudTakesMessagesInOrder) {
    EXPECT_EQ(controller_.GetFrontMessageText(), "");
    EXPECT_EQ(controller_.GetFrontMessageValue(), 0);
    // Popping an empty queue does nothing, and the messages pushed afterwards still come out whole
    // and in order.
    controller_.PopMessage();
    controller_.PushMessage("Level up", 4);
    controller_.PushMessage("Quest", 0);
    EXPECT_EQ(controller_.GetFrontMessageText(), "Level up");
    EXPECT_EQ(controller_.GetFrontMessageValue(), 4);
    controller_.PopMessage();
    EXPECT_EQ(controller_.GetFrontMessageText(), "Quest");
    controller_.PopMessage();
    EXPECT_EQ(controller_.GetFrontMessageText(), "");
}

} // namespace
} // namespace GAME::Testing
