// The spirits and their hosts in the arena: a host sits friendly and untouchable until its spirit
// strikes it, then rises and becomes a monster again; a spirit claims the nearest free host, flies
// to it, strikes it and dies, or seeks another when its host is taken, and goes idle when none is
// left; a level restored after the rise brings the host back standing.
#include "Game/AI/Bosses/ControllerSpirit.h"
#include "Game/Characters/BossMonsters.h"
#include "Game/Characters/Team.h"
#include "Tests/Game/AI/Bosses/BossArena.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Hash/MD5.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

class SpiritTest : public BossArena {
protected:
    void SetUp() override {
        BossArena::SetUp();
        WriteRecord("records/controllers/host.dbr", "Class,ControllerSpiritHost,\n");
        WriteRecord("records/controllers/spirit.dbr", "Class,ControllerSpirit,\nViewDistance,20,\n");
        // The blow that wakes a host: the spirit's fifth special attack.
        WriteRecord("records/skills/rouse.dbr", "Class,Skill_AttackSpell,\nskillMaxLevel,1,\n");
    }
    SpiritHost* Host(const std::string& name, const WorldVec3& at) {
        return static_cast<SpiritHost*>(
            Summon(name, at, "controller,records/controllers/host.dbr,\n", Monsters(), UniqueId(), "SpiritHost"));
    }
    Monster* Spirit(const std::string& name, const WorldVec3& at) {
        return Summon(name, at,
                      "controller,records/controllers/spirit.dbr,\nskillName1,records/skills/rouse.dbr,\n"
                      "skillLevel1,1,\nspecialAttack5SkillName,records/skills/rouse.dbr,\n");
    }
};

// Seated, the host is friendly, invincible and angers nobody, and a hero's blow does not wake it;
// its spirit's blow makes it rise, and at the end of the rise it is a monster again, marked
// animated, which a saved level keeps.
TEST_F(SpiritTest, AHostSitsUntilItsSpiritStrikesItThenRises) {
    Character* hero = Hero(world_.InA(10, 6));
    SpiritHost* host = Host("records/creature/host.dbr", world_.InA(10, 14));
    Monster* spirit = Spirit("records/creature/spirit.dbr", world_.InA(14, 14));
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(spirit, nullptr);
    auto* brain = BrainOf<ControllerSpiritHost>(*host);
    ASSERT_NE(brain, nullptr);
    Run(100);
    ASSERT_EQ(brain->GetCurrentStateName(), "Startup");
    EXPECT_TRUE(host->IsInvincible());
    EXPECT_FALSE(host->GetCausesAnger());
    EXPECT_EQ(host->GetTeam(), TeamRelation::FriendlyTeam());

    brain->GetCurrentState()->OnAttacked(hero->GetObjectId());
    EXPECT_EQ(brain->GetCurrentStateName(), "Startup") << "only a spirit wakes it";
    EXPECT_FALSE(brain->IsAnimated());

    brain->GetCurrentState()->OnAttacked(spirit->GetObjectId());
    EXPECT_EQ(brain->GetCurrentStateName(), "Animate");
    EXPECT_FALSE(host->IsInvincible());
    EXPECT_TRUE(host->GetCausesAnger());
    EXPECT_EQ(host->GetTeam(), TeamRelation::MonsterTeam());
    brain->GetCurrentState()->OnAnimationEvent(HashName("End"));
    EXPECT_EQ(brain->GetCurrentStateName(), "Idle");
    EXPECT_TRUE(brain->IsAnimated());
    EXPECT_TRUE(host->IsAnimated());
    EXPECT_FALSE(brain->CanBeAnimated());

    BinaryWriter writer(256);
    host->SaveState(writer);
    SpiritHost* reloaded = Host("records/creature/host.dbr", world_.InA(20, 14));
    ASSERT_NE(reloaded, nullptr);
    MemoryReader reader(writer.GetData(), writer.GetSize());
    reloaded->LoadState(reader);
    EXPECT_TRUE(reader.Ok());
    EXPECT_TRUE(reloaded->IsAnimated());
}

// The first spirit to search claims the nearest free host; a second finds it claimed and, with no
// other host, goes idle at the end of its appearance. Once the claiming spirit is gone the host is
// free again.
TEST_F(SpiritTest, TwoSpiritsDoNotGoForOneHost) {
    SpiritHost* far = Host("records/creature/farhost.dbr", world_.InA(10, 24));
    SpiritHost* near = Host("records/creature/nearhost.dbr", world_.InA(10, 14));
    ASSERT_NE(far, nullptr);
    ASSERT_NE(near, nullptr);
    Run(50);
    Monster* first = Spirit("records/creature/spirit1.dbr", world_.InA(10, 10));
    ASSERT_NE(first, nullptr);
    auto* firstBrain = BrainOf<ControllerSpirit>(*first);
    ASSERT_NE(firstBrain, nullptr);
    Run(50);
    ASSERT_EQ(firstBrain->GetCurrentStateName(), "Startup");
    EXPECT_EQ(first->GetTeam(), TeamRelation::FriendlyTeam());
    EXPECT_EQ(firstBrain->GetAnimateTarget(), near->GetObjectId());
    EXPECT_EQ(BrainOf<ControllerSpiritHost>(*near)->GetSpirit(), first->GetObjectId());

    Monster* second = Spirit("records/creature/spirit2.dbr", world_.InA(10, 12));
    ASSERT_NE(second, nullptr);
    Run(50);
    auto* secondBrain = BrainOf<ControllerSpirit>(*second);
    EXPECT_EQ(secondBrain->GetAnimateTarget(), far->GetObjectId()) << "the claimed host is passed over";

    Monster* third = Spirit("records/creature/spirit3.dbr", world_.InA(12, 12));
    ASSERT_NE(third, nullptr);
    Run(50);
    auto* thirdBrain = BrainOf<ControllerSpirit>(*third);
    EXPECT_EQ(thirdBrain->GetAnimateTarget(), 0u);
    thirdBrain->GetCurrentState()->OnAnimationEvent(HashName("End"));
    EXPECT_EQ(thirdBrain->GetCurrentStateName(), "Idle");

    firstBrain->GetCurrentState()->OnAnimationEvent(HashName("End"));
    EXPECT_EQ(firstBrain->GetCurrentStateName(), "PursueToAnimate");
    EXPECT_EQ(firstBrain->GetTargetId(), near->GetObjectId());

    first->SetLifeState(LifeState::Dead);
    EXPECT_TRUE(BrainOf<ControllerSpiritHost>(*near)->CanBeAnimated()) << "a dead spirit's claim lapses";
}

// The spirit flies to its host, strikes it with its fifth special attack and the random value 0,
// and dies at the end of the blow; the host rises.
TEST_F(SpiritTest, ASpiritFliesToItsHostStrikesItAndDies) {
    SpiritHost* host = Host("records/creature/host.dbr", world_.InA(10, 20));
    ASSERT_NE(host, nullptr);
    Run(50);
    Monster* spirit = Spirit("records/creature/spirit.dbr", world_.InA(10, 10));
    ASSERT_NE(spirit, nullptr);
    auto* brain = BrainOf<ControllerSpirit>(*spirit);
    ASSERT_NE(brain, nullptr);
    Run(50);
    ASSERT_EQ(brain->GetAnimateTarget(), host->GetObjectId());
    brain->GetCurrentState()->OnAnimationEvent(HashName("End"));
    ASSERT_EQ(brain->GetCurrentStateName(), "PursueToAnimate");
    const uint32_t rouse = spirit->GetSkillManager().GetSkillIdByName("records/skills/rouse.dbr");
    EXPECT_EQ(brain->GetSkillId(), static_cast<int32_t>(rouse));
    EXPECT_EQ(ActionType(*spirit), kMove) << "10 away, it flies to the host";

    Arrive(*spirit, *brain);
    ASSERT_EQ(brain->GetCurrentStateName(), "AttackToAnimate");
    auto* blow = dynamic_cast<AttackAction*>(spirit->GetActionHandler().GetCurrentAction());
    ASSERT_NE(blow, nullptr);
    EXPECT_EQ(blow->GetTargetId(), host->GetObjectId());
    EXPECT_EQ(blow->GetSkillIndex(), static_cast<int32_t>(spirit->GetSkillIndex(rouse)));
    EXPECT_EQ(blow->GetSeed(), 0u);

    auto* hostBrain = BrainOf<ControllerSpiritHost>(*host);
    hostBrain->GetCurrentState()->OnAttacked(spirit->GetObjectId());
    EXPECT_EQ(hostBrain->GetCurrentStateName(), "Animate");
    spirit->GetActionHandler().Stop();
    brain->GetCurrentState()->OnAnimationEvent(HashName("End"));
    EXPECT_NE(spirit->GetLifeState(), LifeState::Alive) << "the spirit dies in the blow";
    EXPECT_EQ(brain->GetCurrentStateName(), "Dying");
}

// A host animated while the spirit flies to it sends the spirit to the nearest other free host, or
// to "Idle" when there is none; a host gone before the pursuit begins does too. A host of the
// hostile side is never a candidate.
TEST_F(SpiritTest, ASpiritWhoseHostIsTakenSeeksAnotherOrGoesIdle) {
    SpiritHost* first = Host("records/creature/first.dbr", world_.InA(10, 14));
    SpiritHost* second = Host("records/creature/second.dbr", world_.InA(10, 22));
    SpiritHost* hostile = Host("records/creature/hostile.dbr", world_.InA(10, 16));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(hostile, nullptr);
    Run(50);
    hostile->SetTeam(TeamRelation::MakeTeam(static_cast<int32_t>(TeamMajor::Hostile), 0));
    Monster* spirit = Spirit("records/creature/spirit.dbr", world_.InA(10, 10));
    ASSERT_NE(spirit, nullptr);
    auto* brain = BrainOf<ControllerSpirit>(*spirit);
    Run(50);
    ASSERT_EQ(brain->GetAnimateTarget(), first->GetObjectId());
    brain->GetCurrentState()->OnAnimationEvent(HashName("End"));
    ASSERT_EQ(brain->GetCurrentStateName(), "PursueToAnimate");

    BrainOf<ControllerSpiritHost>(*first)->MarkAnimated();
    Run(50);
    EXPECT_EQ(brain->GetCurrentStateName(), "PursueToAnimate");
    EXPECT_EQ(brain->GetAnimateTarget(), second->GetObjectId()) << "the hostile host is passed over";
    EXPECT_EQ(brain->GetTargetId(), second->GetObjectId());
    EXPECT_EQ(BrainOf<ControllerSpiritHost>(*second)->GetSpirit(), spirit->GetObjectId());

    LogCapture log;
    BrainOf<ControllerSpiritHost>(*second)->MarkAnimated();
    Run(50);
    EXPECT_EQ(brain->GetCurrentStateName(), "Idle");
    EXPECT_TRUE(log.Contains("Spirit error - went to idle because StatePursueToAnimate could not find a valid "
                             "animate target."));
    Run(2000);
    EXPECT_EQ(brain->GetCurrentStateName(), "Idle") << "an idle spirit looks for nothing";

    // A host that died before the pursuit began.
    SpiritHost* late = Host("records/creature/late.dbr", world_.InA(14, 10));
    ASSERT_NE(late, nullptr);
    Run(50);
    Monster* other = Spirit("records/creature/other.dbr", world_.InA(12, 10));
    ASSERT_NE(other, nullptr);
    auto* otherBrain = BrainOf<ControllerSpirit>(*other);
    Run(50);
    ASSERT_EQ(otherBrain->GetAnimateTarget(), late->GetObjectId());
    late->SetLifeState(LifeState::Dead);
    otherBrain->GetCurrentState()->OnAnimationEvent(HashName("End"));
    EXPECT_EQ(otherBrain->GetCurrentStateName(), "Idle");
    EXPECT_TRUE(log.Contains("Spirit error - went to idle because StatePursueToAnimate was given a bad enemy."));
}

// The level's own save and restore: the host's saved flag is read before its controller starts,
// so a host that rose before the save starts in "Idle", a monster that can be hurt, and one that
// still sat starts seated again.
TEST_F(SpiritTest, ALevelRestoredAfterTheRiseKeepsTheHostStanding) {
    struct Case {
        const char* what;
        bool risen;
        const char* state;
    };
    for (const Case& c : {Case{"risen", true, "Idle"}, Case{"seated", false, "Startup"}}) {
        SCOPED_TRACE(c.what);
        SpiritHost* host = Host("records/creature/host.dbr", world_.InA(10, 14));
        ASSERT_NE(host, nullptr);
        Run(100);
        if (c.risen) {
            auto* brain = BrainOf<ControllerSpiritHost>(*host);
            brain->Animate();
            brain->GetCurrentState()->OnAnimationEvent(HashName("End"));
            ASSERT_TRUE(host->IsAnimated());
        }
        auto* restored = Reload<SpiritHost>(host);
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(restored->IsAnimated(), c.risen);
        Run(100);
        auto* brain = BrainOf<ControllerSpiritHost>(*restored);
        ASSERT_NE(brain, nullptr);
        EXPECT_EQ(brain->GetCurrentStateName(), c.state);
        EXPECT_EQ(brain->IsAnimated(), c.risen);
        EXPECT_EQ(restored->IsInvincible(), !c.risen);
        Unmake(restored);
    }
}

} // namespace
} // namespace GAME::Testing
