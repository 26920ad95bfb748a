// The Darivoz's fight in the arena: the start-up, the first phase's emote and telekinesis cast
// every 12 seconds at the nearest enemy that is not a player, and the second phase that the
// fight reaches after the twelfth cast.
#include "Game/AI/Bosses/ControllerDarivoz.h"
#include "Game/Characters/Monster.h"
#include "Tests/Game/AI/Bosses/BossArena.h"
#include "Tests/Support/LogCapture.h"

#include <string>

namespace GAME::Testing {
namespace {

// ActionType gives a plain int, so the enumerators are converted once here to compare with it.
constexpr int kAttack = static_cast<int>(CharacterActionType::Attack);
constexpr int kAnimation = static_cast<int>(CharacterActionType::PlayAnimation);

// Gives the boss two different spells, so that its telekinesis and its direct attack have ids of
// their own, and lets the tests run the clock and end its animations by hand.
class DarivozPhasesTest : public BossArena {
protected:
    void SetUp() override {
        BossArena::SetUp();
        WriteRecord("records/skills/lift.dbr", "Class,Skill_AttackSpell,\nskillMaxLevel,1,\ndistanceProfile,Long,\n");
        WriteRecord("records/skills/strike.dbr", "Class,Skill_AttackSpell,\nskillMaxLevel,1,\ndistanceProfile,Long,\n");
        // The skeleton spell names a skill that the boss's record does not list, which is the case
        // of a skill that cannot be resolved.
        WriteRecord("records/controllers/darivoz.dbr",
                    "Class,ControllerDarivoz,\nViewDistance,30,\ntelekinesisSpell,records/skills/lift.dbr,\n"
                    "directAttack,records/skills/strike.dbr,\nskeletonSpell,records/skills/none.dbr,\n");
        boss_ = Summon("records/creature/darivoz.dbr", world_.InA(10, 10),
                       "controller,records/controllers/darivoz.dbr,\nskillName1,records/skills/lift.dbr,\n"
                       "skillLevel1,1,\nskillName2,records/skills/strike.dbr,\nskillLevel2,1,\n"
                       // Its spells play its casting animation.
                       "unarmedSpellAttackAnim,anims/walk.anm,\nunarmedAttackAnim1,anims/walk.anm,\n"
                       "unarmedAttackAnimWeight1,100,\n");
        ASSERT_NE(boss_, nullptr);
        brain_ = BrainOf<ControllerDarivoz>(*boss_);
        ASSERT_NE(brain_, nullptr);
    }

    // Looks the state up by name, so its counters can be read while another state, such as Emote,
    // is current. The cast is unchecked and relies on the controller having this state under that
    // name.
    ControllerDarivozStateAttackPhase1& Phase1() const {
        return *static_cast<ControllerDarivozStateAttackPhase1*>(brain_->FindState("AttackPhase1"));
    }

    /// The end of the animation the boss plays, told to it as its mesh tells it: its action and
    /// its controller hear it.
    void EndAnimation() { boss_->OnAnimationEvent(boss_, HashName("End")); }

    /// The target of the boss's current attack; 0 when it is not attacking.
    uint32_t AttackTarget() const {
        // The dynamic cast gives null both for no action and for an action of another kind, so
        // either case yields 0.
        auto* attack = dynamic_cast<AttackAction*>(boss_->GetActionHandler().GetCurrentAction());
        return attack != nullptr ? attack->GetTargetId() : 0;
    }

    Monster* boss_ = nullptr;
    ControllerDarivoz* brain_ = nullptr;
};

TEST_F(DarivozPhasesTest, TheSkillsOfItsRecordAreFoundOnTheCharacter) {
    EXPECT_EQ(brain_->GetTelekinesisSpell(), boss_->GetSkillManager().GetSkillIdByName("records/skills/lift.dbr"));
    EXPECT_EQ(brain_->GetDirectAttack(), boss_->GetSkillManager().GetSkillIdByName("records/skills/strike.dbr"));
    // Needed beside the comparisons above: if neither side found the skill, both would be 0 and
    // still be equal.
    EXPECT_NE(brain_->GetTelekinesisSpell(), 0u);
    EXPECT_EQ(brain_->GetSkeletonSpell(), 0u) << "a skill the character lacks";
}

TEST_F(DarivozPhasesTest, EveryTwelveSecondsItEmotesThenCastsAtTheNearestEnemy) {
    Character* near = Hero(world_.InA(14, 10), "records/creature/near.dbr");
    Character* far = Hero(world_.InA(25, 10), "records/creature/far.dbr");
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    Run(50);
    ASSERT_EQ(brain_->GetCurrentStateName(), "AttackPhase1") << "the start-up passes on at once";
    // Both enemies are within the view distance of 30, at 4 and 15 units, so nearness decides.
    EXPECT_EQ(brain_->ChooseTarget(), near->GetObjectId());
    // With the first 50 ms this makes 11850, just short of twelve seconds; the 400 ms allowed
    // below then carry the clock past 12000.
    Run(11800);
    EXPECT_EQ(brain_->GetCurrentStateName(), "AttackPhase1");
    EXPECT_NE(ActionType(*boss_), kAttack);
    ASSERT_TRUE(RunUntilState(*brain_, "Emote", 400)) << "the emote comes at 12 seconds";
    EXPECT_EQ(ActionType(*boss_), kAnimation);
    EXPECT_FALSE(Phase1().IsCasting());

    EndAnimation();
    Run(50); // the emote is over; the next update casts
    Run(50);
    EXPECT_EQ(brain_->GetCurrentStateName(), "AttackPhase1");
    EXPECT_TRUE(Phase1().IsCasting());
    // The cast is counted when it starts, as the counter is already 1 while the boss is still
    // casting.
    EXPECT_EQ(Phase1().GetPhaseCounter(), 1);
    EXPECT_EQ(AttackTarget(), near->GetObjectId());

    // The cast's end starts the next twelve seconds, again after an emote.
    EndAnimation();
    EXPECT_FALSE(Phase1().IsCasting());
    EXPECT_TRUE(Phase1().IsEmotePending());
    EXPECT_EQ(Phase1().GetSinceCastMs(), 0);
    // The clock restarted at the cast's end, so 11000 is still too early, and the 1500 allowed
    // next reach 12500.
    Run(11000);
    EXPECT_EQ(brain_->GetCurrentStateName(), "AttackPhase1");
    EXPECT_TRUE(RunUntilState(*brain_, "Emote", 1500));
}

TEST_F(DarivozPhasesTest, WithNoEnemyInViewTheCastWaitsForAnEndOfAnimation) {
    Hero(world_.InA(50, 50)); // beyond the view distance of 30
    Run(12050);
    ASSERT_TRUE(RunUntilState(*brain_, "Emote", 400));
    EndAnimation();
    Run(100);
    // The phase counts as casting although no attack could be started, and it stays so until an
    // animation ends.
    EXPECT_TRUE(Phase1().IsCasting());
    EXPECT_NE(ActionType(*boss_), kAttack);
    // Longer than a full interval of twelve seconds, so a clock still running during the cast
    // would have brought another emote.
    Run(20000);
    EXPECT_TRUE(Phase1().IsCasting()) << "no further cast is tried";
    EXPECT_EQ(brain_->GetCurrentStateName(), "AttackPhase1");
    // The end of an animation closes the cast even though no attack was made, and the interval
    // starts again from 0.
    EndAnimation();
    EXPECT_FALSE(Phase1().IsCasting());
    EXPECT_EQ(Phase1().GetSinceCastMs(), 0);
}

TEST_F(DarivozPhasesTest, StunsAndTrapsLeaveItsStateAsItIs) {
    Run(50);
    LogCapture log;
    brain_->OnStun(2.0f);
    brain_->OnTrapBegin();
    brain_->OnPanic(boss_->GetObjectId());
    EXPECT_EQ(brain_->GetCurrentStateName(), "AttackPhase1");
    EXPECT_TRUE(log.Contains("State Stunned is trying to be set, but not found."));
}

TEST_F(DarivozPhasesTest, AfterTheTwelfthCastTheSecondPhaseStrikesEveryFiveSeconds) {
    Character* hero = Hero(world_.InA(14, 10));
    ASSERT_NE(hero, nullptr);
    Run(50);
    // Each round takes two animation ends: the first closes the emote, the 100 ms let the cast
    // start and be counted, and the second closes the cast. The wait of 13000 covers the twelve
    // seconds between casts.
    for (int cast = 1; cast <= 12; ++cast) {
        ASSERT_TRUE(RunUntilState(*brain_, "Emote", 13000)) << cast;
        EndAnimation();
        Run(100);
        ASSERT_EQ(Phase1().GetPhaseCounter(), cast);
        EndAnimation();
    }
    Run(50);
    // The change of phase shows on the updates after the twelfth cast has ended, not while it is
    // being cast.
    ASSERT_EQ(brain_->GetCurrentStateName(), "AttackPhase2");
    // Clears whatever action is left from the first phase, so an attack seen later must come from
    // the second.
    boss_->GetActionHandler().Stop();
    // About 4050 ms into the phase there is no strike yet; the next 1100 bring it to about 5150,
    // past the five seconds.
    Run(4000);
    EXPECT_NE(ActionType(*boss_), kAttack);
    Run(1100);
    EXPECT_EQ(ActionType(*boss_), kAttack);
    EXPECT_EQ(AttackTarget(), hero->GetObjectId());
}

} // namespace
} // namespace GAME::Testing
