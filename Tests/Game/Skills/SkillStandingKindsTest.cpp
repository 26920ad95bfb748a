// The kinds that keep something standing round their user, each made from its record and left to
// run: an aura switched on until it is used again, a monster's summons topped up to their number,
// and a generator that keeps a minion on either side.
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillServices.h"
#include "Game/Skills/Skill_SpawnPet.h"
#include "Tests/Game/Skills/SkillArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

class SkillStandingKindsTest : public SkillArena {
protected:
    /// The monsters made since the id was reserved, other than those listed.
    std::vector<Monster*> MonstersAfter(uint32_t reserved, const std::vector<const Character*>& others = {}) {
        std::vector<Monster*> found;
        for (uint32_t id = reserved + 1; id < reserved + 200; ++id) {
            auto* monster = ObjectManager::Instance().GetObject<Monster>(id);
            if (monster == nullptr || std::find(others.begin(), others.end(), monster) != others.end()) {
                continue;
            }
            if (std::find(made_.begin(), made_.end(), id) == made_.end()) {
                made_.push_back(id);
            }
            found.push_back(monster);
        }
        return found;
    }

    static void Remove(Character& character) {
        gEngine->GetWorld()->RemoveEntity(&character);
        ObjectManager::Instance().DestroyObject(&character);
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    }
};

// A toggled aura keeps its buff on the allies in reach for as long as it is on, beyond the time a
// plain aura runs; used again, it goes off and the buff is no longer renewed.
TEST_F(SkillStandingKindsTest, AToggledAuraStaysOnUntilUsedAgain) {
    Character* hero = Place("records/hero.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* ally = Place("records/ally.dbr", 12.0f, 10.0f, "TeamMajor_Human");
    ally->GetSkillManager().CreateSkillServices();
    folder_->Write("records/skills/ward.dbr", "Class,SkillBuff_Passive,\nskillMaxLevel,5,\nskillTargetRadius,5,\n"
                                              "skillActiveDuration,2,\n");
    Skill* aura =
        Learn(*hero, "records/skills/aura.dbr", "Skill_BuffRadiusToggled", "buffSkillName,records/skills/ward.dbr,\n");
    ASSERT_NE(aura, nullptr);
    Hit(*hero, *aura, 0, "Hit");
    ASSERT_TRUE(aura->IsActive());
    for (int second = 0; second < 5; ++second) {
        hero->GetSkillManager().Update(1000);
        ally->GetSkillManager().Update(1000);
    }
    EXPECT_TRUE(aura->IsActive()) << "on past the two seconds of its record";
    EXPECT_TRUE(ally->GetSkillManager().HasBuff("records/skills/ward.dbr"));
    // The skills in effect on the hero, as its status and network summary list them.
    const auto inEffect = [hero] {
        std::vector<std::string> names;
        hero->GetActiveSkillNames(names);
        return std::count(names.begin(), names.end(), "records/skills/aura.dbr");
    };
    EXPECT_EQ(inEffect(), 1) << "a radius buff while it is on";

    hero->GetSkillManager().Update(1); // ready for a new use
    Hit(*hero, *aura, 0, "Hit");
    EXPECT_FALSE(aura->IsActive());
    for (int second = 0; second < 3; ++second) {
        hero->GetSkillManager().Update(1000);
        ally->GetSkillManager().Update(1000);
    }
    EXPECT_FALSE(ally->GetSkillManager().HasBuff("records/skills/ward.dbr")) << "no longer renewed";
    EXPECT_EQ(inEffect(), 0);
}

// A monster summons only as many pets as are missing to its burst, and cannot summon while the
// burst stands.
TEST_F(SkillStandingKindsTest, AMonstersSummonTopsUpItsPetsToTheirNumber) {
    ASSERT_TRUE(world_.LoadMesh());
    folder_->Write("records/wolf.dbr", "Class,Monster,\ncharacterLife,100,\nunloadedBoundingBoxExtents,0.3,\n");
    folder_->Write("records/chief.dbr", "Class,Monster,\ncharacterLife,1000,\nunloadedBoundingBoxExtents,0.3,\n"
                                        "combatManagerRecord,records/combat/hit.dbr,\n"
                                        "defaultTeamMajor,TeamMajor_Monster,\n");
    auto* chief = ObjectManager::Instance().CreateObjectFromFile<Monster>("records/chief.dbr");
    ASSERT_NE(chief, nullptr);
    made_.push_back(chief->GetObjectId());
    ASSERT_TRUE(gEngine->GetWorld()->AddEntity(chief, WorldCoords(world_.InA(10.0f, 10.0f)), true));
    chief->SetLifeState(LifeState::Alive);
    chief->GetBio().Initialize(chief);
    chief->GetBio().Update(chief, 0);
    auto* summon = static_cast<Skill_SpawnPet*>(Learn(*chief, "records/skills/howl.dbr", "Skill_SpawnPetMonster",
                                                      "spawnObjects,records/wolf.dbr,\npetBurstSpawn,3,\n"
                                                      "petLimit,5,\n"));
    ASSERT_NE(summon, nullptr);
    uint32_t reserved = ObjectManager::Instance().NewObjectId();
    Hit(*chief, *summon, 0, "Hit");
    EXPECT_EQ(MonstersAfter(reserved, {chief}).size(), 3u);
    EXPECT_EQ(summon->GetPetIds().size(), 3u);
    chief->GetSkillManager().Update(16);
    EXPECT_FALSE(summon->IsEnabledAndLearned()) << "the burst stands";

    Remove(*ObjectManager::Instance().GetObject<Monster>(summon->GetPetIds().front()));
    chief->GetSkillManager().Update(16);
    ASSERT_TRUE(summon->IsEnabledAndLearned());
    reserved = ObjectManager::Instance().NewObjectId();
    Hit(*chief, *summon, 0, "Hit");
    EXPECT_EQ(MonstersAfter(reserved, {chief}).size(), 1u) << "only the one that fell";
    EXPECT_EQ(summon->GetPetIds().size(), 3u);
}

// A generator keeps one minion on each side of its owner and makes a new one for each that falls.
TEST_F(SkillStandingKindsTest, AGeneratorKeepsAMinionOnEitherSide) {
    ASSERT_TRUE(world_.LoadMesh());
    folder_->Write("records/imp.dbr", "Class,Monster,\ncharacterLife,100,\nunloadedBoundingBoxExtents,0.3,\n");
    Character* warlock = Place("records/warlock.dbr", 10.0f, 10.0f, "TeamMajor_Monster");
    const uint32_t reserved = ObjectManager::Instance().NewObjectId();
    auto* generator = static_cast<Skill_MonsterGenerator*>(
        Learn(*warlock, "records/skills/brood.dbr", "Skill_MonsterGenerator", "spawnObjects,records/imp.dbr,\n"));
    ASSERT_NE(generator, nullptr);
    warlock->GetSkillManager().Update(16);
    const std::vector<Monster*> minions = MonstersAfter(reserved);
    ASSERT_EQ(minions.size(), 2u) << "made at its first update";
    const std::array<uint32_t, 2> first = generator->GetMinionIds();
    const Vec3 left = minions[0]->GetCoords().GetOrigin() - warlock->GetCoords().GetOrigin();
    const Vec3 right = minions[1]->GetCoords().GetOrigin() - warlock->GetCoords().GetOrigin();
    EXPECT_LT(left.x * right.x, 0.0f) << "one on each side";
    warlock->GetSkillManager().Update(16);
    EXPECT_EQ(generator->GetMinionIds(), first) << "both stand: nothing new";

    Remove(*ObjectManager::Instance().GetObject<Monster>(first[0]));
    warlock->GetSkillManager().Update(16);
    EXPECT_NE(generator->GetMinionIds()[0], first[0]);
    EXPECT_EQ(generator->GetMinionIds()[1], first[1]);
    EXPECT_NE(ObjectManager::Instance().GetObject<Monster>(generator->GetMinionIds()[0]), nullptr);
    MonstersAfter(reserved);
}

} // namespace
} // namespace GAME::Testing
