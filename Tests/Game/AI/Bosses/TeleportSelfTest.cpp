// The teleport-self spell: it moves only its user, to the point it was aimed at at any distance,
// costs no mana, and tells a monster's controller where it arrived, which is how the Bandari
// learns that its teleport is over.
#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/Bosses/ControllerBandari.h"
#include "Game/Skills/SkillServices.h"
#include "Game/Skills/Skill_AttackSpellTeleportSelf.h"
#include "Tests/Game/AI/Bosses/BossArena.h"

namespace GAME::Testing {
namespace {

class TeleportSelfTest : public BossArena {
protected:
    TeleportSelfTest() : BossArena(FlatGround()) {}

    /// The skill's cast at the point, as the user's animation delivers it.
    static void Cast(Character& user, const Skill& skill, const WorldVec3& at) {
        SkillManager& skills = user.GetSkillManager();
        skills.GetSkillServices()->ResetHitCounter();
        skills.OnAnimationEvent(skills.GetSkillIndex(skill.GetObjectId()), HashName("Hit"), 0, at);
    }
};

TEST_F(TeleportSelfTest, TheUserArrivesAtTheAimedPointForNoManaAndItsControllerIsTold) {
    WriteRecord("records/controllers/bandari.dbr", "Class,ControllerBandari,\n");
    Monster* boss =
        Summon("records/creature/bandari.dbr", world_.InA(10, 10), "controller,records/controllers/bandari.dbr,\n");
    ASSERT_NE(boss, nullptr);
    Character* hero = Hero(world_.InA(12, 10));
    ASSERT_NE(hero, nullptr);
    auto* brain = BrainOf<ControllerBandari>(*boss);
    ASSERT_NE(brain, nullptr);
    Skill* skill =
        Learn(*boss, "records/skills/teleportself.dbr", "Skill_AttackSpellTeleportSelf", "skillManaCost,30,\n");
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->GetKindLabel(), "^bAttack Spell Teleport Self");
    EXPECT_FALSE(skill->CanBePrimaryAttack());
    Run(50);
    brain->GetThreatTable().Add(hero->GetObjectId(), 50);
    const float mana = boss->GetMana();

    // Far beyond any spell's range.
    const WorldVec3 far = world_.InA(45, 40);
    Cast(*boss, *skill, far);
    Run(50);
    const WorldVec3 arrived = boss->GetCoords().GetOrigin();
    EXPECT_NEAR((arrived - far).Length(), 0.0f, 0.01f);
    EXPECT_EQ(hero->GetCoords().GetOrigin(), world_.InA(12, 10)) << "only the user moves";
    EXPECT_FLOAT_EQ(boss->GetMana(), mana) << "a result without a target is never paid for";
    // The Bandari's answer to the arrival: its home is the point and its threat is gone.
    EXPECT_TRUE(brain->IsTeleportEnabled());
    EXPECT_NEAR((boss->GetSpawnCoords().GetOrigin() - far).Length(), 0.0f, 0.01f);
    EXPECT_EQ(brain->GetThreatTable().GetBest(0), 0u);
}

TEST_F(TeleportSelfTest, ACharacterWithoutAMonsterControllerIsOnlyMoved) {
    Character* hero = Hero(world_.InA(12, 10));
    ASSERT_NE(hero, nullptr);
    Skill* skill = Learn(*hero, "records/skills/teleportself.dbr", "Skill_AttackSpellTeleportSelf");
    ASSERT_NE(skill, nullptr);
    Cast(*hero, *skill, world_.InA(30, 12));
    Run(50);
    EXPECT_NEAR((hero->GetCoords().GetOrigin() - world_.InA(30, 12)).Length(), 0.0f, 0.01f);
}

} // namespace
} // namespace GAME::Testing
