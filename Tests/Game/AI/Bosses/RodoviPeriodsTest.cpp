// The Rodovi's two periods in the arena, on the clock: its own attacks until the period runs out,
// then the walk to a living statue and the blow with that god's transfer skill, the god's attacks
// until the god period runs out, and its own attacks again with the god's glow put out. A statue
// that falls while its god is in use sends the Rodovi home; no statue left ends the cycle.
#include "Game/AI/Bosses/ControllerRodovi.h"
#include "Game/Characters/Rodovi.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Tests/Game/AI/Bosses/BossArena.h"
#include "Utility/Hash/MD5.h"

#include <set>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

constexpr int kOwnSet = ControllerRodovi::kOwnSet;

class RodoviPeriodsTest : public BossArena {
protected:
    void SetUp() override {
        BossArena::SetUp();
        for (const char* skill : {"own", "zeusbolt", "demeterbloom"}) {
            WriteRecord(std::string("records/skills/") + skill + ".dbr",
                        "Class,Skill_AttackSpell,\nskillMaxLevel,1,\ndistanceProfile,Long,\n");
        }
        WriteRecord("records/skills/transfer.dbr", "Class,Skill_RodoviSkillTransfer,\nskillMaxLevel,1,\n");
        WriteRecord("records/fx/glow.dbr", "Class,CharFxPak,\n");
    }

    /// The Rodovi with 1 s of its own attacks and the god periods given; every god transfers with
    /// one skill, Zeus and Demeter bring an attack of their own.
    Rodovi* Boss(int godPeriodMs = 3000) {
        WriteRecord("records/controllers/rodovi.dbr",
                    "Class,ControllerRodovi,\nViewDistance,30,\nMinTimeWithoutGodSkills,1000,\n"
                    "MaxTimeWithoutGodSkills,1000,\nMinTimeWithGodSkills," +
                        std::to_string(godPeriodMs) + ",\nMaxTimeWithGodSkills," + std::to_string(godPeriodMs) + ",\n");
        std::string lines =
            "controller,records/controllers/rodovi.dbr,\nskillName1,records/skills/own.dbr,\nskillLevel1,1,\n"
            "skillName2,records/skills/zeusbolt.dbr,\nskillLevel2,1,\nskillName3,records/skills/demeterbloom.dbr,\n"
            "skillLevel3,1,\nskillName4,records/skills/transfer.dbr,\nskillLevel4,1,\n"
            "specialAttackSkillName,records/skills/own.dbr,\n"
            "zeusSpecialAttackSkillName,records/skills/zeusbolt.dbr,\n"
            "demeterSpecialAttackSkillName,records/skills/demeterbloom.dbr,\nzeusSkillEffect,records/fx/glow.dbr,\n";
        for (const RodoviGod& god : kRodoviGods) {
            lines += std::string(god.transferSkillKey) + ",records/skills/transfer.dbr,\n";
        }
        return static_cast<Rodovi*>(
            Summon("records/creature/rodovi.dbr", world_.InA(10, 10), lines, Monsters(), UniqueId(), "Rodovi"));
    }
    RodoviStatue* Statue(const std::string& god, const WorldVec3& at) {
        return static_cast<RodoviStatue*>(Summon("records/creature/statue" + std::to_string(statues_++) + ".dbr", at,
                                                 "skillGodName," + god + ",\n", Monsters(), UniqueId(),
                                                 "RodoviStatue"));
    }
    static ControllerRodovi* Brain(Rodovi& boss) { return BrainOf<ControllerRodovi>(boss); }
    uint32_t Skill(Rodovi& boss, const char* name) const {
        return boss.GetSkillManager().GetSkillIdByName(std::string("records/skills/") + name + ".dbr");
    }
    /// Sets the boss on the hero, as its sight of the hero would.
    void Engage(ControllerRodovi& brain, const Character& hero) {
        brain.SetState("Attack", Target(hero.GetObjectId()));
    }

    int statues_ = 0;
};

// Both periods pause without an enemy; with one, the own period ends in the walk to a statue with
// the transfer skill, the blow hands over the god's attacks, and when the god period is over the
// Rodovi fights with its own again, the god's glow put out, and starts a new own period.
TEST_F(RodoviPeriodsTest, TheOwnPeriodEndsInTheWalkToAStatueAndTheGodPeriodInItsOwnAttacks) {
    Rodovi* boss = Boss();
    RodoviStatue* zeus = Statue("zeus", world_.InA(10, 16));
    Character* hero = Hero(world_.InA(4, 10));
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(zeus, nullptr);
    ASSERT_NE(hero, nullptr);
    hero->SetTeam(TeamRelation::FriendlyTeam()); // unseen until the test sets the boss on it
    Run(100);
    ControllerRodovi* brain = Brain(*boss);
    ASSERT_NE(brain, nullptr);
    ASSERT_EQ(brain->GetCurrentSet(), kOwnSet);
    EXPECT_EQ(brain->GetAttack(kOwnSet, 0).skillId, Skill(*boss, "own"));
    EXPECT_EQ(brain->GetWithoutGodSkillsMs(), 1000);
    Run(3000);
    EXPECT_EQ(brain->GetWithoutGodSkillsMs(), 1000) << "no enemy, no countdown";
    EXPECT_NE(brain->GetCurrentStateName(), "PursueStatue");

    hero->SetTeam(Heroes());
    Engage(*brain, *hero);
    ASSERT_TRUE(RunUntilState(*brain, "PursueStatue", 1200)) << brain->GetCurrentStateName();
    EXPECT_EQ(brain->GetLastStatueIndex(), 0);
    EXPECT_EQ(brain->GetSkillId(), static_cast<int32_t>(Skill(*boss, "transfer")));
    EXPECT_EQ(brain->GetWithGodSkillsMs(), 3000 - 50) << "drawn and counted down in the same frame";
    EXPECT_EQ(ActionType(*boss), kMove) << "it walks to the statue";
    Run(500);
    EXPECT_EQ(brain->GetWithGodSkillsMs(), 3000 - 50) << "the walk has no enemy: the god period waits for the blow";

    Arrive(*boss, *brain);
    ASSERT_EQ(brain->GetCurrentStateName(), "AttackStatue");
    EXPECT_EQ(brain->GetTargetId(), zeus->GetObjectId());
    zeus->OnAttackedBy(boss->GetObjectId());
    EXPECT_EQ(brain->GetCurrentSet(), 0);
    EXPECT_EQ(brain->GetSpecialAttack(0).skillId, Skill(*boss, "zeusbolt"));
    EXPECT_TRUE(boss->GetGodEffect(0).IsActive());
    brain->GetCurrentState()->OnAnimationEvent(HashName("End"));
    EXPECT_EQ(brain->GetCurrentStateName(), "Return");

    // The god period runs while the Rodovi fights.
    Engage(*brain, *hero);
    Run(1000);
    EXPECT_EQ(brain->GetCurrentSet(), 0);
    EXPECT_EQ(brain->GetWithGodSkillsMs(), 3000 - 1050);
    Engage(*brain, *hero);
    Run(2100);
    EXPECT_EQ(brain->GetCurrentSet(), kOwnSet);
    EXPECT_EQ(brain->GetSpecialAttack(0).skillId, Skill(*boss, "own"));
    EXPECT_FALSE(boss->GetGodEffect(0).IsActive()) << "the glow is put out";
    EXPECT_LT(brain->GetWithGodSkillsMs(), 0);
    EXPECT_EQ(brain->GetWithoutGodSkillsMs(), 1000 - 100) << "a new own period, two frames old";
}

// On a client the Rodovi is a copy that another machine drives, without its controller: the blow
// on a statue that reaches it there shows the god's glow on it and the statue's burst all the same,
// and the command that ends the power puts the glow out. A boss this machine drives but that has no
// controller of its kind gains nothing from the blow.
TEST_F(RodoviPeriodsTest, OnAClientTheBlowOnAStatueShowsTheGodsPowerOnTheCopyOfTheBoss) {
    gEngine->SetClientMode();
    ASSERT_TRUE(gEngine->IsClient());
    Rodovi* copy = Boss();
    RodoviStatue* zeus = Statue("zeus", world_.InA(10, 16));
    gEngine->SetSinglePlayerMode();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(zeus, nullptr);
    EXPECT_FALSE(copy->IsLocallyControlled());
    EXPECT_EQ(Brain(*copy), nullptr);
    zeus->OnAttackedBy(copy->GetObjectId());
    EXPECT_TRUE(copy->GetGodEffect(0).IsActive()) << "the glow shows on the client's copy";
    DisableRodoviSkillEffectsConfigCmd end(copy->GetObjectId());
    end.Execute();
    EXPECT_FALSE(copy->GetGodEffect(0).IsActive());

    Rodovi* own = Boss();
    ASSERT_NE(own, nullptr);
    if (ControllerRodovi* brain = Brain(*own)) {
        ObjectManager::Instance().DestroyObject(brain);
    }
    own->SetControllerId(0);
    zeus->OnAttackedBy(own->GetObjectId());
    EXPECT_FALSE(own->GetGodEffect(0).IsActive()) << "without its controller it takes nothing";
}

// Among two statues the one chosen last is not chosen again; among five only the first four the
// world returns can be chosen, since there are four transfer skills.
TEST_F(RodoviPeriodsTest, TheSameStatueIsNotChosenTwiceInARowAndAtMostFourCount) {
    struct Case {
        const char* what;
        int statues;
    };
    for (const Case& c : {Case{"two statues", 2}, Case{"five statues", 5}}) {
        SCOPED_TRACE(c.what);
        Rodovi* boss = Boss(1);
        Character* hero = Hero(world_.InA(4, 10), "records/creature/hero" + std::to_string(c.statues) + ".dbr");
        ASSERT_NE(boss, nullptr);
        ASSERT_NE(hero, nullptr);
        const char* gods[] = {"zeus", "demeter", "hades", "apollo", "zeus"};
        for (int i = 0; i < c.statues; ++i) {
            ASSERT_NE(Statue(gods[i], world_.InA(6.0f + 3.0f * static_cast<float>(i), 20)), nullptr);
        }
        Run(100);
        ControllerRodovi* brain = Brain(*boss);
        ASSERT_NE(brain, nullptr);
        std::vector<int32_t> chosen;
        for (int cycle = 0; cycle < 12; ++cycle) {
            Engage(*brain, *hero);
            ASSERT_TRUE(RunUntilState(*brain, "PursueStatue", 1200)) << cycle;
            chosen.push_back(brain->GetLastStatueIndex());
        }
        const std::set<int32_t> different(chosen.begin(), chosen.end());
        for (size_t i = 0; i < chosen.size(); ++i) {
            EXPECT_GE(chosen[i], 0);
            EXPECT_LT(chosen[i], 4);
            if (i > 0) {
                EXPECT_NE(chosen[i], chosen[i - 1]) << "cycle " << i;
            }
        }
        if (c.statues == 2) {
            EXPECT_EQ(different.size(), 2u) << "they take turns";
        }
        // The next case's fight is a fight of its own.
        for (Character* made : made_) {
            made->SetLifeState(LifeState::Dead);
        }
    }
}

// With no living statue in reach when the own period ends the cycle stops: no god period starts
// and the Rodovi goes on with its own attacks.
TEST_F(RodoviPeriodsTest, WithNoLivingStatueTheCycleStops) {
    Rodovi* boss = Boss();
    RodoviStatue* fallen = Statue("zeus", world_.InA(10, 16));
    Character* hero = Hero(world_.InA(4, 10));
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(fallen, nullptr);
    ASSERT_NE(hero, nullptr);
    fallen->SetLifeState(LifeState::Dead);
    Run(100);
    ControllerRodovi* brain = Brain(*boss);
    ASSERT_NE(brain, nullptr);
    for (int second = 0; second < 4; ++second) {
        Engage(*brain, *hero);
        Run(1000);
        EXPECT_NE(brain->GetCurrentStateName(), "PursueStatue");
    }
    EXPECT_LT(brain->GetWithoutGodSkillsMs(), 0);
    EXPECT_LT(brain->GetWithGodSkillsMs(), 0);
    EXPECT_EQ(brain->GetCurrentSet(), kOwnSet);
}

// The fall of the statue whose god the Rodovi holds sends it home at once with its own attacks;
// the fall of another changes nothing.
TEST_F(RodoviPeriodsTest, TheFallOfTheHeldGodsStatueSendsItHome) {
    Rodovi* boss = Boss(20000);
    RodoviStatue* zeus = Statue("zeus", world_.InA(10, 16));
    RodoviStatue* demeter = Statue("demeter", world_.InA(16, 10));
    Character* hero = Hero(world_.InA(4, 10));
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(zeus, nullptr);
    ASSERT_NE(demeter, nullptr);
    ASSERT_NE(hero, nullptr);
    Run(100);
    ControllerRodovi* brain = Brain(*boss);
    ASSERT_NE(brain, nullptr);
    zeus->OnAttackedBy(boss->GetObjectId());
    ASSERT_EQ(brain->GetCurrentSet(), 0);
    // Away from home, fighting.
    boss->SetPosition(world_.InA(14, 14));
    Engage(*brain, *hero);
    static_cast<Character*>(demeter)->Die();
    EXPECT_EQ(brain->GetCurrentSet(), 0);
    EXPECT_EQ(brain->GetCurrentStateName(), "Attack");
    static_cast<Character*>(zeus)->Die();
    EXPECT_EQ(brain->GetCurrentSet(), kOwnSet);
    EXPECT_EQ(brain->GetCurrentStateName(), "Return");
    EXPECT_EQ(brain->GetSpecialAttack(0).skillId, Skill(*boss, "own"));
    EXPECT_EQ(Destination(*boss), world_.InA(10, 10)) << "it goes home";
}

} // namespace
} // namespace GAME::Testing
