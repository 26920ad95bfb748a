// The Megalesios's fight in the arena: it waits idle and invincible until a quest tells it to use a
// skill, launches its bursts once, then strikes the first conduit within its view every 1 to 5
// seconds, and once the conduit is dead fights as an ordinary monster, vulnerable. The level keeps
// how far the fight went, and the conduit's own controller only idles and dies.
#include "Game/AI/Bosses/ControllerMegalesios.h"
#include "Game/Characters/BossMonsters.h"
#include "Game/Characters/Team.h"
#include "Tests/Game/AI/Bosses/BossArena.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Hash/MD5.h"

#include <string>

namespace GAME::Testing {
namespace {

constexpr int kAttack = static_cast<int>(CharacterActionType::Attack);

class MegalesiosConduitTest : public BossArena {
protected:
    void SetUp() override {
        BossArena::SetUp();
        WriteRecord("records/skills/bursts.dbr", "Class,Skill_AttackSpell,\nskillMaxLevel,1,\n");
        WriteRecord("records/skills/drain.dbr", "Class,Skill_AttackSpell,\nskillMaxLevel,1,\ndistanceProfile,Long,\n");
        WriteRecord("records/controllers/megalesios.dbr", "Class,ControllerMegalesios,\nViewDistance,10,\n");
        WriteRecord("records/controllers/conduit.dbr", "Class,ControllerMegalesiosConduit,\n");
    }

    Megalesios* Boss(const WorldVec3& at) {
        return static_cast<Megalesios*>(Summon(
            "records/creature/megalesios.dbr", at,
            "controller,records/controllers/megalesios.dbr,\nskillName1,records/skills/bursts.dbr,\nskillLevel1,1,\n"
            "skillName2,records/skills/drain.dbr,\nskillLevel2,1,\n"
            "specialAttackSkillName,records/skills/drain.dbr,\nspecialAttack5SkillName,records/skills/bursts.dbr,\n"
            "unarmedSpellAttackAnim,anims/walk.anm,\n",
            Monsters(), UniqueId(), "Megalesios"));
    }
    MegalesiosConduit* Conduit(const std::string& name, const WorldVec3& at) {
        return static_cast<MegalesiosConduit*>(Summon(name, at, "controller,records/controllers/conduit.dbr,\n",
                                                      Monsters(), UniqueId(), "MegalesiosConduit"));
    }
    static uint32_t AttackTarget(Character& character) {
        auto* attack = dynamic_cast<AttackAction*>(character.GetActionHandler().GetCurrentAction());
        return attack != nullptr ? attack->GetTargetId() : 0;
    }
    static int32_t AttackSkill(Character& character) {
        auto* attack = dynamic_cast<AttackAction*>(character.GetActionHandler().GetCurrentAction());
        return attack != nullptr ? attack->GetSkillIndex() : -1;
    }
    /// The quest starts the fight and the bursts' animation ends: the boss turns to its conduit.
    void StartFight(Megalesios& boss, ControllerMegalesios& brain) {
        Run(100);
        brain.QuestUseSkill(0, 0, false);
        boss.GetActionHandler().Stop();
        brain.GetCurrentState()->OnAnimationEvent(HashName("End"));
    }
    static ControllerMegalesiosStateAttackConduit& AttackConduit(ControllerMegalesios& brain) {
        return *static_cast<ControllerMegalesiosStateAttackConduit*>(brain.FindState("AttackConduit"));
    }
};

// The whole fight, from the quest's command to the ordinary monster it becomes.
TEST_F(MegalesiosConduitTest, TheQuestStartsTheFightAndTheConduitsDeathEndsItsInvincibility) {
    Character* hero = Hero(world_.InA(10, 30));
    MegalesiosConduit* conduit = Conduit("records/creature/conduit.dbr", world_.InA(10, 18));
    MegalesiosConduit* second = Conduit("records/creature/conduit2.dbr", world_.InA(16, 10));
    Megalesios* boss = Boss(world_.InA(10, 10));
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(conduit, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(boss, nullptr);
    auto* brain = BrainOf<ControllerMegalesios>(*boss);
    ASSERT_NE(brain, nullptr);
    Run(100);
    ASSERT_EQ(brain->GetCurrentStateName(), "Startup");
    EXPECT_TRUE(boss->IsInvincible());
    EXPECT_FALSE(boss->IsFightStarted());
    EXPECT_EQ(conduit->GetTeam(), TeamRelation::MakeTeam(static_cast<int32_t>(TeamMajor::Human), 0));
    EXPECT_FALSE(conduit->GetCausesAnger());
    Run(2000);
    EXPECT_EQ(brain->GetCurrentStateName(), "Startup") << "the hero in view does not start it";

    brain->QuestUseSkill(0, hero->GetObjectId(), false);
    ASSERT_EQ(brain->GetCurrentStateName(), "LaunchBursts");
    EXPECT_TRUE(boss->IsFightStarted());
    EXPECT_EQ(ActionType(*boss), kAttack);
    EXPECT_EQ(AttackTarget(*boss), boss->GetObjectId()) << "at its own place, whatever the quest named";
    EXPECT_EQ(AttackSkill(*boss),
              boss->GetSkillIndex(boss->GetSkillManager().GetSkillIdByName("records/skills/bursts.dbr")));
    brain->QuestUseSkill(0, 0, false);
    EXPECT_EQ(brain->GetCurrentStateName(), "LaunchBursts") << "a second command is ignored";
    brain->GetCurrentState()->OnAnimationEvent(HashName("RightHandHit"));
    EXPECT_EQ(brain->GetCurrentStateName(), "LaunchBursts");
    boss->GetActionHandler().Stop();
    brain->GetCurrentState()->OnAnimationEvent(HashName("End"));
    ASSERT_EQ(brain->GetCurrentStateName(), "AttackConduit");
    EXPECT_TRUE(boss->IsInvincible());

    // The first conduit within 12 is struck with the first special attack, again and again.
    Run(50);
    const uint32_t found = AttackConduit(*brain).GetConduitId();
    ASSERT_TRUE(found == conduit->GetObjectId() || found == second->GetObjectId());
    const uint32_t drainIndex =
        boss->GetSkillIndex(boss->GetSkillManager().GetSkillIdByName("records/skills/drain.dbr"));
    int strikes = 0;
    int previous = 0;
    for (int frame = 0; frame < 300; ++frame) {
        Run(50);
        const int32_t timer = AttackConduit(*brain).GetAttackTimer();
        if (timer > previous) {
            ++strikes;
            EXPECT_GE(timer, 1000 - 50);
            EXPECT_LT(timer, 5000);
            EXPECT_EQ(AttackTarget(*boss), found);
            EXPECT_EQ(AttackSkill(*boss), static_cast<int32_t>(drainIndex));
            boss->GetActionHandler().Stop();
        }
        previous = timer;
    }
    EXPECT_GE(strikes, 3) << "one every 1 to 5 seconds for 15 seconds";
    EXPECT_LE(strikes, 15);
    EXPECT_EQ(AttackConduit(*brain).GetConduitId(), found) << "the same conduit throughout";
    EXPECT_TRUE(boss->IsInvincible());

    Character* struck = ObjectManager::Instance().GetObject<Character>(found);
    ASSERT_NE(struck, nullptr);
    struck->SetLifeState(LifeState::Dead);
    Run(50);
    EXPECT_EQ(brain->GetCurrentStateName(), "Idle");
    EXPECT_TRUE(boss->IsConduitDestroyed());
    Run(50);
    EXPECT_FALSE(boss->IsInvincible());
}

// A quest command during the strikes at the conduit hands the boss to the quest's state, and it is
// vulnerable from then on; so is a boss that loses its conduit while stunned and comes back.
TEST_F(MegalesiosConduitTest, AQuestCommandDuringTheStrikesMakesTheBossVulnerable) {
    MegalesiosConduit* conduit = Conduit("records/creature/conduit.dbr", world_.InA(10, 18));
    Megalesios* boss = Boss(world_.InA(10, 10));
    ASSERT_NE(conduit, nullptr);
    ASSERT_NE(boss, nullptr);
    auto* brain = BrainOf<ControllerMegalesios>(*boss);
    ASSERT_NE(brain, nullptr);
    StartFight(*boss, *brain);
    Run(100);
    ASSERT_EQ(brain->GetCurrentStateName(), "AttackConduit");
    ASSERT_TRUE(boss->IsInvincible());

    brain->QuestWalk(boss->GetObjectId(), world_.InA(12, 10), false);
    EXPECT_EQ(brain->GetCurrentStateName(), "QuestWalk");
    Run(50);
    EXPECT_FALSE(boss->IsInvincible());
    EXPECT_FALSE(boss->IsConduitDestroyed());
}

// Without a conduit in reach the boss keeps looking, invincible; the conduit comes later and is
// found. The conduit's controller stays put whatever it is told, until it dies.
TEST_F(MegalesiosConduitTest, TheBossKeepsLookingForAConduitAndTheConduitNeverMoves) {
    Megalesios* boss = Boss(world_.InA(10, 10));
    MegalesiosConduit* far = Conduit("records/creature/far.dbr", world_.InA(10, 24));
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(far, nullptr);
    auto* brain = BrainOf<ControllerMegalesios>(*boss);
    ASSERT_NE(brain, nullptr);
    StartFight(*boss, *brain);
    Run(2000);
    ASSERT_EQ(brain->GetCurrentStateName(), "AttackConduit");
    EXPECT_EQ(AttackConduit(*brain).GetConduitId(), 0u) << "14 away is beyond its view and 2 more";
    EXPECT_TRUE(boss->IsInvincible());

    MegalesiosConduit* near = Conduit("records/creature/near.dbr", world_.InA(10, 21.5f));
    ASSERT_NE(near, nullptr);
    Run(100);
    EXPECT_EQ(AttackConduit(*brain).GetConduitId(), near->GetObjectId());

    auto* keeper = BrainOf<ControllerMegalesiosConduit>(*near);
    ASSERT_NE(keeper, nullptr);
    LogCapture log;
    for (const char* order : {"Pursue", "Attack", "Flee", "Stunned", "QuestMove"}) {
        keeper->SetState(order, Target(boss->GetObjectId()));
        EXPECT_TRUE(keeper->GetCurrentStateName() == "Startup" || keeper->GetCurrentStateName() == "Idle") << order;
    }
    const WorldVec3 stand = near->GetPosition();
    Run(1000);
    EXPECT_EQ(near->GetPosition(), stand);
    near->SetLifeState(LifeState::Dead);
    keeper->SetState("Dying");
    EXPECT_EQ(keeper->GetCurrentStateName(), "Dying");
}

// A level saved after the conduit's death and loaded again: the boss passes from "Startup" through
// "AttackConduit" to "Idle" and is vulnerable; one saved during the strikes resumes them without
// becoming invincible again.
TEST_F(MegalesiosConduitTest, AReloadedLevelResumesTheFightWhereItStood) {
    struct Case {
        const char* what;
        bool conduitDead;
        const char* state;
    };
    const Case cases[] = {
        {"after the conduit's death", true, "Idle"},
        {"during the strikes", false, "AttackConduit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Megalesios* boss = Boss(world_.InA(10, 10));
        ASSERT_NE(boss, nullptr);
        Run(100);
        BrainOf<ControllerMegalesios>(*boss)->QuestUseSkill(0, 0, false);
        if (c.conduitDead) {
            boss->SetConduitDestroyed();
        }
        auto* restored = Reload<Megalesios>(boss);
        ASSERT_NE(restored, nullptr);
        EXPECT_TRUE(restored->IsFightStarted());
        EXPECT_EQ(restored->IsConduitDestroyed(), c.conduitDead);
        Run(100);
        auto* brain = BrainOf<ControllerMegalesios>(*restored);
        ASSERT_NE(brain, nullptr);
        EXPECT_EQ(brain->GetCurrentStateName(), c.state);
        EXPECT_FALSE(restored->IsInvincible()) << "Startup passes on without making it invincible";
        Unmake(restored);
    }
}

} // namespace
} // namespace GAME::Testing
