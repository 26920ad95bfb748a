// The sample game's two masteries on a new hero in the built valley: both are in the hero's
// records, each opens its six skills as it grows, and every skill, learned through the hero's own
// skill manager and used through its controller as a hot-slot press would, does what it says:
// blows and shots wound brigands set down before the hero, shocks wound every brigand round it,
// buffs switch on, summons bring a pet into the world and passives change the hero at once. The
// ground slam leaves a ring of light on the ground that grows to twice its reach and goes.
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Attributes/CharacterStats.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatAttribute.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/Skill_Passive.h"
#include "Game/Skills/Skill_SpawnPet.h"
#include "Game/WorldObjects/ProjectileBase.h"
#include "Game/WorldObjects/RadiusMagic.h"
#include "Tests/Play/BuiltGamePlay.h"
#include "Tests/Play/SampleGame.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Random/RandomUniform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

// The value picks the branch of the switch in the learning test. A Blow or a Shot is aimed at one
// brigand. A Shock, Buff or Summon is ordered with no target. A Passive is not ordered at all: its
// gain is measured right after the point is spent.
enum class Effect { Blow, Shot, Shock, Buff, Summon, Passive };

// One row of the table. A row that leaves guards out is measured with physical blows; StormWard
// names Lightning, so the lessening is looked for in a lightning blow.
struct SkillCase {
    const char* record;
    Effect effect;
    /// The kind of damage a buff or passive guards the hero against.
    CombatType guards = CombatType::Physical;
};

// The order of the skills is the order in which points are spent on them. Points are not taken
// back between skills, so a later skill is measured on a hero who already has the earlier ones.
struct MasteryCase {
    const char* mastery;
    MasteryKind kind;
    std::vector<SkillCase> skills;
};

// The table is built on the first call and lives until the program ends, so the reference stays
// good. Two tests walk it, and a row added here is checked in both.
const std::vector<MasteryCase>& Masteries() {
    static const std::vector<MasteryCase> masteries = {
        {"Records/Skills/Warfare/WarfareMastery.dbr",
         MasteryKind::Warfare,
         {{"Records/Skills/Warfare/Cleave.dbr", Effect::Blow},
          {"Records/Skills/Warfare/Toughness.dbr", Effect::Passive},
          {"Records/Skills/Warfare/HurlAxe.dbr", Effect::Shot},
          {"Records/Skills/Warfare/WarCry.dbr", Effect::Buff},
          {"Records/Skills/Warfare/GroundSlam.dbr", Effect::Shock},
          {"Records/Skills/Warfare/CallHound.dbr", Effect::Summon}}},
        {"Records/Skills/Storm/StormMastery.dbr",
         MasteryKind::Storm,
         {{"Records/Skills/Storm/FireBolt.dbr", Effect::Shot},
          {"Records/Skills/Storm/Attunement.dbr", Effect::Passive},
          {"Records/Skills/Storm/ChargedStrike.dbr", Effect::Blow},
          {"Records/Skills/Storm/StormWard.dbr", Effect::Buff, CombatType::Lightning},
          {"Records/Skills/Storm/Thunderclap.dbr", Effect::Shock},
          {"Records/Skills/Storm/SummonSpark.dbr", Effect::Summon}}},
    };
    return masteries;
}

/// The life a character loses to one blow of plain damage of the kind from the attacker.
float LifeLostToBlow(Character& attacker, Character& defender, float damage, CombatType kind = CombatType::Physical) {
    // A fresh source with a fixed seed for each blow: two calls start from the same random
    // numbers, so a difference between their results comes from the change in the hero and not
    // from the dice.
    RandomUniform source;
    source.Seed(5);
    AttackInfo attack(source);
    attack.attackerId = attacker.GetObjectId();
    attack.attackType = AttackType::Probability;
    attack.accumulator.AddAttribute(std::make_unique<CombatAttributeAbsDamage>(TypeOf(kind), damage));
    // The damage is resolved for the attacker first, and the attack is then handed to the defender
    // with its damage settled.
    attack.accumulator.ResolveDamage(&attacker, 0.0f, 0.0f, 0.0f, 0.0f);
    const float before = defender.GetLife();
    defender.ReceiveAttack(attack);
    // The life is not given back here. Two measures on the same hero take life from him twice, but
    // each result is a difference from the life he had just before that blow.
    return before - defender.GetLife();
}

// Brings up the built game through its base and keeps count of the brigands a test sets down, so
// that one skill's targets can be cleared away before the next skill is tried.
class MasterySkills : public BuiltGamePlay {
protected:
    void SetUp() override {
        BuiltGamePlay::SetUp();
        PlayRepeatably(3);
    }
    void TearDown() override {
        // The brigands go before the base tears down, because taking them out needs the world and
        // the object manager still in place.
        Clear();
        BuiltGamePlay::TearDown();
    }
    /// A brigand set down the distance before the hero and the offset to its side.
    Monster* Brigand(float ahead, float side) {
        Player* hero = Hero();
        const WorldCoords& at = hero->GetCoords();
        // Row 2 of the hero's coordinates serves as his forward direction and row 0 as his right.
        // Brigand(8, 0) therefore stands 8 metres before him, and Brigand(0, 2.5) stands 2.5
        // metres to his side.
        const Vec3 forward = at.GetRow(2);
        const Vec3 right = at.GetRow(0);
        WorldVec3 place(at.GetOrigin().GetRegion(),
                        at.GetOrigin().GetRegionPosition() + forward * ahead + right * side);
        // The offset follows the hero's own axes and knows nothing of the slope, so the height is
        // settled on the ground afterwards.
        place.SnapToGround();
        auto* brigand = ObjectManager::Instance().CreateObjectFromFile<Monster>(kBrigand);
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // noted, null is returned, and the caller must check for it.
        EXPECT_NE(brigand, nullptr);
        if (brigand == nullptr) {
            return nullptr;
        }
        brigand->SetTransient(true);
        EXPECT_TRUE(world_->AddEntity(brigand, WorldCoords(place), false));
        // The id is kept even when the world did not take the brigand, so that Clear still
        // destroys the object.
        placed_.push_back(brigand->GetObjectId());
        return brigand;
    }
    /// Takes the brigands of the last case out of the world.
    void Clear() {
        // An id whose object is already gone is passed over. A brigand in the world leaves it
        // before being destroyed, so the world is not left holding a dead entity. With an empty
        // list this does nothing, so it may be called at any time between cases.
        for (uint32_t id : placed_) {
            if (auto* entity = ObjectManager::Instance().GetObject<Entity>(id)) {
                if (entity->IsInWorld()) {
                    world_->RemoveEntity(entity);
                }
                ObjectManager::Instance().DestroyObject(entity);
            }
        }
        placed_.clear();
    }
    static bool Wounded(uint32_t id) {
        auto* monster = ObjectManager::Instance().GetObject<Monster>(id);
        // A brigand that no longer exists counts as wounded, since a strong blow may kill it and
        // have it removed between two checks. The id must therefore come from a brigand that
        // really stood there: an id of nothing also gives true.
        return monster == nullptr || monster->GetLifeState() != LifeState::Alive ||
               monster->GetLife() < monster->GetMaxLife();
    }
    /// Orders the skill as a hot-slot press does, on the target or, without one, where the hero
    /// stands.
    bool Use(uint32_t skillId, Character* target) {
        WorldVec3 position = target != nullptr ? target->GetPosition() : Hero()->GetPosition();
        // An id of 0 stands for no target; the order then carries the hero's own position.
        uint32_t targetId = target != nullptr ? target->GetObjectId() : 0;
        if (target != nullptr) {
            Brain()->SetEnemyTarget(targetId);
        }
        // The result tells whether the controller took the order, not whether the skill has done
        // its work. Callers step the game on and look for the effect themselves.
        return Brain()->UseSkill(false, skillId, position, targetId, false);
    }
    /// Gives the hero back the energy the last uses took.
    void Refill() {
        Hero()->GetBio().RequestRefill();
        // Two steps let the game act on the request before the caller goes on.
        Steps(2);
    }
    bool ProjectileFrom(uint32_t shooterId) const {
        std::vector<Entity*> found;
        const WorldVec3 at = Hero()->GetPosition();
        // The search covers 30 metres round the hero, well past the 8 metres at which the target
        // of a shot stands.
        world_->GetEntitiesInRadius(found, at.GetRegion(), at.GetRegionPosition(), 30.0f, false, 0);
        for (Entity* entity : found) {
            // The type is checked before the cast, which is valid only for a projectile. The
            // shooter's id keeps a missile from someone else from passing for the hero's.
            if (entity->IsA<ProjectileBase>() &&
                static_cast<ProjectileBase*>(entity)->GetLaunchInfo().attackerId == shooterId) {
                return true;
            }
        }
        return false;
    }

    // Ids and not pointers, because a brigand can die and be destroyed while the game steps.
    std::vector<uint32_t> placed_;
};

TEST_F(MasterySkills, EachSkillOfBothMasteriesIsLearnedAndUsedOnTheHero) {
    StartNewHero();
    // A fatal failure inside StartNewHero ends that function alone, so the test must ask for it
    // here before it uses the hero.
    ASSERT_FALSE(HasFatalFailure());
    Player* hero = Hero();
    SkillManager& skills = hero->GetSkillManager();
    ObjectManager& objects = ObjectManager::Instance();
    // Counts shots over both masteries, so that the picture is taken for the first one alone.
    int shot = 0;
    for (const MasteryCase& mastery : Masteries()) {
        SCOPED_TRACE(mastery.mastery);
        const uint32_t masteryId = skills.GetSkillIdByName(mastery.mastery);
        Skill* masterySkill = objects.GetObject<Skill>(masteryId);
        ASSERT_NE(masterySkill, nullptr) << "the hero's records hold the mastery";
        ASSERT_TRUE(masterySkill->IsA<Skill_Mastery>());
        EXPECT_EQ(static_cast<Skill_Mastery*>(masterySkill)->GetMasteryKind(), mastery.kind);
        EXPECT_EQ(masterySkill->GetLevel(), 0) << "a new hero has chosen no mastery";
        // The skills are looked at before a point goes into this mastery, so level 0 also shows
        // that growing the other mastery left them untouched.
        for (const SkillCase& c : mastery.skills) {
            Skill* skill = objects.GetObject<Skill>(skills.GetSkillIdByName(c.record));
            ASSERT_NE(skill, nullptr) << c.record;
            EXPECT_EQ(skill->GetMasteryId(), masteryId) << c.record << " belongs to its mastery";
            EXPECT_EQ(skill->GetLevel(), 0) << c.record;
            EXPECT_FALSE(skill->GetDisplayNameTag().empty()) << c.record;
        }
        // Eight points open the third tier, where the last skills of each mastery stand.
        const float strength = hero->GetAttribute(static_cast<int32_t>(CharacterStat::Strength));
        // Both attributes are read before the points are spent. Eight levels must add exactly 32,
        // four a level on average: a strength of 50 has to become 82.
        const float intelligence = hero->GetAttribute(static_cast<int32_t>(CharacterStat::Intelligence));
        skills.AddSkillLevels(masteryId, 8);
        Steps(2);
        EXPECT_EQ(masterySkill->GetLevel(), 8);
        if (mastery.kind == MasteryKind::Warfare) {
            EXPECT_FLOAT_EQ(hero->GetAttribute(static_cast<int32_t>(CharacterStat::Strength)), strength + 32.0f);
        } else {
            EXPECT_FLOAT_EQ(hero->GetAttribute(static_cast<int32_t>(CharacterStat::Intelligence)),
                            intelligence + 32.0f);
        }

        for (const SkillCase& c : mastery.skills) {
            SCOPED_TRACE(c.record);
            Skill* skill = objects.GetObject<Skill>(skills.GetSkillIdByName(c.record));
            EXPECT_LE(skill->GetRequiredMasteryLevel(), masterySkill->GetLevel()) << "the mastery opens it";
            // Brigands left from the last skill would stand among the new targets, and spent
            // energy could keep the next skill from being used.
            Clear();
            Refill();
            const float maxMana = hero->GetMaxMana();
            // Measured before the point is spent, with the hero striking himself. If this blow of
            // 40 costs him 30 life and the later one 24, the skill guards him; an equal loss fails
            // the test.
            const float blowTaken = LifeLostToBlow(*hero, *hero, 40.0f, c.guards);
            skills.AddSkillLevels(skill->GetObjectId(), 1);
            Steps(2);
            ASSERT_EQ(skill->GetLevel(), 1);
            switch (c.effect) {
            case Effect::Blow: {
                Monster* brigand = Brigand(1.6f, 0.0f);
                ASSERT_NE(brigand, nullptr);
                // Taken while the pointer is surely good; later checks go by the id, which may be
                // asked about after the brigand is gone.
                const uint32_t id = brigand->GetObjectId();
                Steps(1);
                // A blow can miss or be dodged; the hero strikes again, as a player would.
                bool wounded = false;
                for (int blow = 0; blow < 4 && !wounded; ++blow) {
                    // An order may be refused at first, so it is given again until it is taken or
                    // the limit of 90 runs out. The wound then has a wait of its own, and the loop
                    // ends as soon as one is seen.
                    ASSERT_TRUE(Until([&] { return Use(skill->GetObjectId(), brigand); }, 90));
                    wounded = Until([&] { return Wounded(id); }, 60);
                }
                EXPECT_TRUE(wounded) << "the blow wounds the brigand";
                break;
            }
            case Effect::Shot: {
                Monster* brigand = Brigand(8.0f, 0.0f);
                ASSERT_NE(brigand, nullptr);
                const uint32_t id = brigand->GetObjectId();
                Steps(1);
                ASSERT_TRUE(Use(skill->GetObjectId(), brigand));
                bool flew = false;
                EXPECT_TRUE(Until(
                    [&] {
                        // Remembered from check to check, because the missile may be gone by the
                        // time the wound shows. It is looked for before the wound is tested, so
                        // the last check counts too.
                        flew = flew || ProjectileFrom(hero->GetObjectId());
                        return Wounded(id);
                    },
                    200))
                    << "the shot wounds the brigand";
                EXPECT_TRUE(flew) << "something flew from the hero to it";
                if (shot++ == 0) {
                    Picture("mastery_skill_shot");
                }
                break;
            }
            case Effect::Shock: {
                Monster* front = Brigand(2.0f, 0.0f);
                // The second brigand stands to the side, so a skill that struck only forwards
                // would wound the first and fail here. Both must show their wounds in the same
                // check.
                Monster* side = Brigand(0.0f, 2.5f);
                ASSERT_TRUE(front != nullptr && side != nullptr);
                const uint32_t a = front->GetObjectId();
                const uint32_t b = side->GetObjectId();
                Steps(1);
                ASSERT_TRUE(Use(skill->GetObjectId(), nullptr));
                EXPECT_TRUE(Until([&] { return Wounded(a) && Wounded(b); }, 150))
                    << "the shock wounds both brigands round the hero";
                break;
            }
            case Effect::Buff:
                ASSERT_TRUE(Use(skill->GetObjectId(), nullptr));
                EXPECT_TRUE(Until([&] { return skill->IsActive(); }, 100)) << "the buff switches on";
                Steps(5);
                // The same blow as before the skill was learned, with the same seed, so the lower
                // loss is the buff's doing.
                EXPECT_LT(LifeLostToBlow(*hero, *hero, 40.0f, c.guards), blowTaken)
                    << "and the hero is harder to wound";
                break;
            case Effect::Summon: {
                ASSERT_TRUE(skill->IsA<Skill_SpawnPet>());
                auto* summon = static_cast<Skill_SpawnPet*>(skill);
                ASSERT_TRUE(Use(skill->GetObjectId(), nullptr));
                // Stays at -1 if no pet arrives, which the check for at least 0 then catches.
                float cameAt = -1.0f;
                EXPECT_TRUE(Until(
                    [&] {
                        if (summon->GetPetIds().empty()) {
                            return false;
                        }
                        auto* pet = objects.GetObject<Monster>(summon->GetPetIds().front());
                        // The summon may list a pet that is not in the world yet, so both are
                        // asked for. The distance is taken at the first check that finds it there,
                        // before it has had long to wander.
                        if (pet != nullptr && pet->IsInWorld()) {
                            cameAt = world_->GetDistance(pet->GetPosition(), hero->GetPosition());
                            return true;
                        }
                        return false;
                    },
                    150))
                    << "a pet comes into the world";
                EXPECT_EQ(summon->GetPetIds().size(), 1u);
                EXPECT_GE(cameAt, 0.0f);
                EXPECT_LT(cameAt, 20.0f) << "within sight of the hero";
                if (!summon->GetPetIds().empty()) {
                    auto* pet = objects.GetObject<Monster>(summon->GetPetIds().front());
                    ASSERT_NE(pet, nullptr);
                    EXPECT_NE(pet->GetMeshName(), hero->GetMeshName()) << "with a look of its own";
                    Steps(20);
                    Picture(mastery.kind == MasteryKind::Warfare ? "mastery_pet_hound" : "mastery_pet_spark");
                }
                break;
            }
            case Effect::Passive:
                // Storm's passive is judged by energy and Warfare's by the blow. With 100 energy
                // before, exactly 115 must follow. No order is given, so the two steps after
                // learning are all the time it gets.
                if (mastery.kind == MasteryKind::Storm) {
                    EXPECT_FLOAT_EQ(hero->GetMaxMana(), maxMana + 15.0f) << "more energy at once";
                } else {
                    EXPECT_LT(LifeLostToBlow(*hero, *hero, 40.0f, c.guards), blowTaken) << "blows hurt less at once";
                }
                break;
            }
        }
    }
    EXPECT_EQ(UnexpectedErrorLines(log_), "");
}

/// Pixels of the picture that grew warmer and brighter than in the one before: red up by more
/// than the step, and more than blue.
int WarmerPixels(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, int step) {
    int count = 0;
    // Four bytes make a pixel, with red first and blue third. The bounds stop at the shorter
    // picture and leave out an incomplete last pixel.
    for (size_t i = 0; i + 3 < before.size() && i + 3 < after.size(); i += 4) {
        const int red = int(after[i]) - int(before[i]);
        const int blue = int(after[i + 2]) - int(before[i + 2]);
        // With a step of 24, red from 100 to 130 and blue from 90 to 95 counts: 30 is above both
        // 24 and 5. If blue rose by 40 instead, the pixel grew brighter but not warmer and is left
        // out.
        if (red > step && red > blue) {
            ++count;
        }
    }
    return count;
}

TEST_F(MasterySkills, TheGroundSlamLeavesARingOnTheGroundThatGrowsAndGoes) {
    StartNewHero();
    ASSERT_FALSE(HasFatalFailure());
    Player* hero = Hero();
    SkillManager& skills = hero->GetSkillManager();
    skills.AddSkillLevels(skills.GetSkillIdByName("Records/Skills/Warfare/WarfareMastery.dbr"), 8);
    const uint32_t slam = skills.GetSkillIdByName("Records/Skills/Warfare/GroundSlam.dbr");
    skills.AddSkillLevels(slam, 1);
    Refill();
    Steps(10);
    Picture("ground_slam_before");
    // Kept as a copy of its own, to be set against the picture taken once the ring is there.
    const std::vector<uint8_t> before = play_.LastPicture();

    ASSERT_TRUE(Use(slam, nullptr));
    // 0 means that no ring has been found yet, and the wait below ends when it changes.
    uint32_t ringId = 0;
    ASSERT_TRUE(Until(
        [&] {
            std::vector<Entity*> found;
            const WorldVec3 at = hero->GetPosition();
            world_->GetEntitiesInRadius(found, at.GetRegion(), at.GetRegionPosition(), 5.0f, false, 0);
            for (Entity* entity : found) {
                if (entity->IsA<RadiusMagic>()) {
                    ringId = entity->GetObjectId();
                }
            }
            return ringId != 0;
        },
        120))
        << "the slam sets a ring down where the hero stands";
    // Looked up anew at each use, since the game destroys the ring by itself and a kept pointer
    // would then dangle. The last wait relies on this giving null.
    auto ring = [&] { return ObjectManager::Instance().GetObject<RadiusMagic>(ringId); };
    EXPECT_EQ(ring()->GetMeshName(), "Effects/Rings/ShockRing.msh");
    // The slam reaches 4 metres at its first level; the ring grows a metre in 300 ms.
    EXPECT_FLOAT_EQ(ring()->GetEndRadius(), 8.0f);
    // Caught partway, at 2.5 of its 8 metres, so that the checks below meet a ring that is still
    // growing.
    ASSERT_TRUE(Until([&] { return ring()->GetCurrentRadius() >= 2.5f; }, 120));
    GraphicsMeshInstance* mesh = ring()->GetMeshInstance();
    ASSERT_NE(mesh, nullptr);
    std::array<float, 4> radius{};
    ASSERT_TRUE(mesh->GetShaderParameter(HashName("radius"), radius)) << "the ring hands its radius to its shader";
    // A parameter holds four floats and the radius is in the first. The tolerance lets a shader
    // value of 2.4 pass for a ring now at 2.5.
    EXPECT_NEAR(radius[0], ring()->GetCurrentRadius(), 0.2f);
    std::array<float, 4> strength{};
    ASSERT_TRUE(mesh->GetShaderParameter(HashName("strength"), strength));
    EXPECT_GT(strength[0], 0.0f);
    // Strictly between nothing and full strength: the light is already fading, yet still to be
    // seen.
    EXPECT_LT(strength[0], RadiusMagic::kStrength);

    Picture("ground_slam_ring");
    // Both pictures are taken with the hero where he stood, so the warm pixels gained are put down
    // to the ring.
    const int warmer = WarmerPixels(before, play_.LastPicture(), 24);
    EXPECT_GT(warmer, 3000) << "a ring of light shows round the hero";

    EXPECT_TRUE(Until([&] { return ring() == nullptr; }, 400)) << "the ring goes once it has grown to twice the reach";
    EXPECT_EQ(UnexpectedErrorLines(log_), "");
}

/// The man and the woman may learn the same masteries.
TEST_F(MasterySkills, BothHeroesHoldBothMasteries) {
    for (const char* heroRecord : {"Records/Creature/PC/FemalePC01.dbr", "Records/Creature/PC/MalePC01.dbr"}) {
        SCOPED_TRACE(heroRecord);
        // The hero is made straight from his record and not put into a world, which is enough to
        // ask his skill manager what it holds.
        auto* hero = ObjectManager::Instance().CreateObjectFromFile<Player>(heroRecord);
        ASSERT_NE(hero, nullptr);
        for (const MasteryCase& mastery : Masteries()) {
            // An id of 0 means that the manager knows no skill of that name.
            EXPECT_NE(hero->GetSkillManager().GetSkillIdByName(mastery.mastery), 0u) << mastery.mastery;
            for (const SkillCase& c : mastery.skills) {
                EXPECT_NE(hero->GetSkillManager().GetSkillIdByName(c.record), 0u) << c.record;
            }
        }
        // The test made this hero itself, so it destroys him before making the next.
        ObjectManager::Instance().DestroyObject(hero);
    }
    EXPECT_EQ(UnexpectedErrorLines(log_), "");
}

} // namespace
} // namespace GAME::Testing
