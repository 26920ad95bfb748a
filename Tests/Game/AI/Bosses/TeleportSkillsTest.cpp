// The skills that move characters. The teleport-self spell moves only its user, to the point it
// was aimed at at any distance, costs no mana, and tells a monster's controller where it arrived,
// which is how the Bandari learns that its teleport is over. The two swaps trade places with a
// character within 20, the spell striking its enemy afterwards, the other doing no harm.
#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/Bosses/ControllerBandari.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillServices.h"
#include "Game/Skills/Skill_Teleports.h"
#include "Tests/Game/AI/Bosses/BossArena.h"

#include <string>

namespace GAME::Testing {
namespace {

// A cast is followed by a run of the arena before positions are read, and a run also comes before
// it, after the skill is learned. Characters come from Hero or Summon and skills from Learn, each
// of which can return null, hence the assertions before any use.
class TeleportSkillsTest : public BossArena {
protected:
    TeleportSkillsTest() : BossArena(FlatGround()) {}

    /// The skill's cast at the point, as the user's animation delivers it.
    static void Cast(Character& user, const Skill& skill, const WorldVec3& at) {
        SkillManager& skills = user.GetSkillManager();
        // The counter belongs to the user's skill services and not to the skill, so it is cleared
        // before the event goes out. The event names the skill by its index and passes 0 for the
        // target, which leaves the point as the only aim.
        skills.GetSkillServices()->ResetHitCounter();
        skills.OnAnimationEvent(skills.GetSkillIndex(skill.GetObjectId()), HashName("Hit"), 0, at);
    }
};

TEST_F(TeleportSkillsTest, TheUserArrivesAtTheAimedPointForNoManaAndItsControllerIsTold) {
    WriteRecord("records/controllers/bandari.dbr", "Class,ControllerBandari,\n");
    Monster* boss =
        Summon("records/creature/bandari.dbr", world_.InA(10, 10), "controller,records/controllers/bandari.dbr,\n");
    ASSERT_NE(boss, nullptr);
    Character* hero = Hero(world_.InA(12, 10));
    ASSERT_NE(hero, nullptr);
    auto* brain = BrainOf<ControllerBandari>(*boss);
    ASSERT_NE(brain, nullptr);
    // The record asks for 30 mana so that the comparison after the cast means something: with no
    // cost in the record, unchanged mana would prove nothing.
    Skill* skill =
        Learn(*boss, "records/skills/teleportself.dbr", "Skill_AttackSpellTeleportSelf", "skillManaCost,30,\n");
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->GetKindLabel(), "^bAttack Spell Teleport Self");
    EXPECT_FALSE(skill->CanBePrimaryAttack());
    Run(50);
    // Gives the table an id to lose. Without this entry the last check, that the best threat is 0,
    // could hold without any clearing.
    brain->GetThreatTable().Add(hero->GetObjectId(), 50);
    const float mana = boss->GetMana();

    // Far beyond any spell's range.
    const WorldVec3 far = world_.InA(45, 40);
    // From (10, 10) to (45, 40) is 35 by 30, about 46, more than twice the 20 that limits the
    // swaps.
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

TEST_F(TeleportSkillsTest, ACharacterWithoutAMonsterControllerIsOnlyMoved) {
    Character* hero = Hero(world_.InA(12, 10));
    ASSERT_NE(hero, nullptr);
    Skill* skill = Learn(*hero, "records/skills/teleportself.dbr", "Skill_AttackSpellTeleportSelf");
    ASSERT_NE(skill, nullptr);
    // A shorter way, 18 by 2, with the position as the one thing checked.
    Cast(*hero, *skill, world_.InA(30, 12));
    Run(50);
    EXPECT_NEAR((hero->GetCoords().GetOrigin() - world_.InA(30, 12)).Length(), 0.0f, 0.01f);
}

// One row of the swap table: distance is the gap between user and foe along the second coordinate,
// and damage is the life the foe must have lost afterwards.
struct SwapCase {
    const char* className;
    float distance;
    bool swaps;
    float damage;
};

TEST_F(TeleportSkillsTest, TheSwapsTradePlacesWithACharacterWithin20) {
    const SwapCase cases[] = {
        {"Skill_AttackSpellTeleport", 15.0f, true, 40.0f},
        {"Skill_AttackSpellTeleport", 25.0f, false, 0.0f},
        {"Skill_Teleport", 15.0f, true, 0.0f},
        {"Skill_Teleport", 25.0f, false, 0.0f},
    };
    int serial = 0;
    for (const SwapCase& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " at " + std::to_string(c.distance));
        const std::string tag = std::to_string(serial);
        // Nothing in the loop removes the characters of earlier cases, so each case gets its own
        // column, x = 5, 15, 25 and 35, and its own record names. The tag is taken before serial
        // is raised here, so both use the same number.
        const float x = 5.0f + 10.0f * static_cast<float>(serial++);
        const WorldVec3 here = world_.InA(x, 5);
        const WorldVec3 there = world_.InA(x, 5 + c.distance);
        Character* user = Hero(here, "records/creature/user" + tag + ".dbr");
        Monster* foe = Summon("records/creature/foe" + tag + ".dbr", there, "");
        ASSERT_NE(user, nullptr);
        ASSERT_NE(foe, nullptr);
        // The cast down from Skill is unchecked, so the table may name only classes derived from
        // SkillActivated. Minimum and maximum are both 40, which leaves the damage no spread, and
        // both classes get them, so the 0 expected of Skill_Teleport shows that it ignores them.
        auto* skill = static_cast<SkillActivated*>(Learn(*user, "records/skills/swap" + tag + ".dbr", c.className,
                                                         "offensivePhysicalMin,40,\n"
                                                         "offensivePhysicalMax,40,\n"));
        ASSERT_NE(skill, nullptr);
        EXPECT_FALSE(skill->CanBePrimaryAttack());
        Run(50);
        // Activated directly because Cast passes no target, and a swap needs the foe's id.
        skill->ActivateSkill(*user, HashName("Hit"), foe->GetObjectId(), there);
        Run(50);
        const WorldVec3 userAt = user->GetCoords().GetOrigin();
        const WorldVec3 foeAt = foe->GetCoords().GetOrigin();
        // In the first case the user goes from (5, 5) to (5, 20) and the foe the other way. At 25
        // both must still stand where they were made.
        EXPECT_NEAR(((c.swaps ? there : here) - userAt).Length(), 0.0f, 0.05f);
        EXPECT_NEAR(((c.swaps ? here : there) - foeAt).Length(), 0.0f, 0.05f);
        // Relies on a summoned foe starting with 1000 life, so a hit of 40 leaves 960.
        EXPECT_NEAR(1000.0f - foe->GetLife(), c.damage, 0.01f);
    }
}

TEST_F(TeleportSkillsTest, TheSwapFallsBackToAnAllyOnlyForATargetThatIsNotHostile) {
    Character* user = Hero(world_.InA(10, 10));
    Character* ally = Hero(world_.InA(12, 10), "records/creature/ally.dbr");
    Monster* foe = Summon("records/creature/foe.dbr", world_.InA(10, 14), "");
    ASSERT_NE(user, nullptr);
    ASSERT_NE(ally, nullptr);
    ASSERT_NE(foe, nullptr);
    Skill* skill = Learn(*user, "records/skills/swap.dbr", "Skill_Teleport");
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->GetKindLabel(), "^bTeleport");
    Run(50);
    uint32_t target = 0;
    // The ally stands 2 away and the foe 4, so getting the foe shows that enemies are preferred
    // and not simply whoever is closest.
    EXPECT_TRUE(skill->ChooseTarget(*user, target, user->GetCoords().GetOrigin(), true, 20.0f));
    EXPECT_EQ(target, foe->GetObjectId()) << "given nobody, the nearest enemy";
    // The target is read and written by the call, so it must be set again: the first call left the
    // foe's id in it.
    target = ally->GetObjectId();
    EXPECT_TRUE(skill->ChooseTarget(*user, target, user->GetCoords().GetOrigin(), true, 20.0f));
    EXPECT_NE(target, 0u) << "given an ally, an ally";
    EXPECT_NE(target, foe->GetObjectId());
}

} // namespace
} // namespace GAME::Testing
