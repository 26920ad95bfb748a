// The Bandari's teleports in the arena: its points and warriors come from the level's groups,
// each threshold of its life or a close enemy sends it to its next point with its fifth special
// attack, and each teleport wakes the warriors grouped with that point.
#include "Engine/Entities/EntityGroup.h"
#include "Game/AI/Bosses/ControllerBandari.h"
#include "Game/AI/Bosses/ControllerTerracotta.h"
#include "Game/WorldObjects/BossMarkers.h"
#include "Tests/Game/AI/Bosses/BossArena.h"
#include "Tests/Support/Game/LevelGroups.h"
#include "Utility/Bytes/MemoryReader.h"

#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

UniqueId Id(uint32_t n) {
    return UniqueId(n, n, n, n);
}

constexpr uint32_t kBandari = 1;
constexpr uint32_t kFirstPoint = 2;
constexpr uint32_t kSecondPoint = 3;
constexpr uint32_t kFirstWarrior = 5;
constexpr uint32_t kSecondWarrior = 6;

class BandariTeleportTest : public BossArena {
protected:
    void TearDown() override {
        EntityGroupRegistry::Get().Clear();
        BossArena::TearDown();
    }

    /// The Bandari with its teleport as fifth special attack; the controller lines join its record.
    Monster* MakeBandari(const std::string& controllerLines = "") {
        WriteRecord("records/skills/teleport.dbr", "Class,Skill_AttackSpell,\nskillMaxLevel,1,\n");
        WriteRecord("records/controllers/bandari.dbr", "Class,ControllerBandari,\n" + controllerLines);
        Monster* boss = Summon("records/creature/bandari.dbr", world_.InA(10, 10),
                               "controller,records/controllers/bandari.dbr,\nskillName1,records/skills/teleport.dbr,\n"
                               "skillLevel1,1,\nspecialAttack5SkillName,records/skills/teleport.dbr,\n",
                               Monsters(), Id(kBandari));
        EXPECT_NE(boss, nullptr);
        return boss;
    }

    /// The level's groups, read before its monsters come: the Bandari's group holds the list of
    /// both points; with warriors each point is in a points group with a warriors group of one.
    static void ReadLairGroups(bool withWarriors = true) {
        GroupsBlock block(withWarriors ? 6 : 2);
        block.Group("Bandari Teleport Points", {kFirstPoint, kSecondPoint}, 20).Group("Bandari", {kBandari, 20}, 30);
        if (withWarriors) {
            block.Group("Bandari Teleport Points", {kFirstPoint, 21}, 22)
                .Group("Terracotta Warriors", {kFirstWarrior}, 21)
                .Group("Bandari Teleport Points", {kSecondPoint, 23}, 24)
                .Group("Terracotta Warriors", {kSecondWarrior}, 23);
        }
        MemoryReader reader(block.Data());
        ASSERT_TRUE(EntityGroupRegistry::Get().ReadGroups(reader, false));
    }

    /// The two points and a terracotta warrior for each.
    void PlaceLair() {
        points_ = {Mark(world_.InA(40, 40), "BandariTeleportPoint"), Mark(world_.InA(5, 40), "BandariTeleportPoint")};
        points_[0]->SetUniqueId(Id(kFirstPoint));
        points_[1]->SetUniqueId(Id(kSecondPoint));
        WriteRecord("records/controllers/warrior.dbr", "Class,ControllerTerracotta,\n");
        for (uint32_t n : {kFirstWarrior, kSecondWarrior}) {
            Monster* warrior = Summon("records/creature/warrior.dbr", world_.InA(30.0f + static_cast<float>(n), 20),
                                      "controller,records/controllers/warrior.dbr,\n", Monsters(), Id(n));
            ASSERT_NE(warrior, nullptr);
            warriors_.push_back(warrior);
        }
    }

    /// The lair with its groups, the Bandari and both points with their warriors, after the
    /// first frame: the Bandari's controller, or null when it has none.
    ControllerBandari* OpenLair(const std::string& controllerLines, bool withWarriors = true) {
        ReadLairGroups(withWarriors);
        boss_ = MakeBandari(controllerLines);
        if (boss_ == nullptr) {
            return nullptr;
        }
        PlaceLair();
        Run(50);
        return BrainOf<ControllerBandari>(*boss_);
    }

    std::string WarriorState(size_t i) const {
        auto* brain = BrainOf<ControllerTerracotta>(*warriors_[i]);
        return brain != nullptr ? brain->GetCurrentStateName() : "";
    }

    /// Takes the life down to the fraction of the starting life.
    static void WoundTo(Character& boss, float fraction) { boss.LoseLife("", boss.GetLife() - 1000.0f * fraction); }

    Monster* boss_ = nullptr;
    std::vector<Entity*> points_;
    std::vector<Monster*> warriors_;
};

TEST_F(BandariTeleportTest, AHiddenPointMarksEachTeleport) {
    MakeBandari(); // the level is loaded once something lives in it
    Entity* point = Mark(world_.InA(20, 30), "BandariTeleportPoint");
    EXPECT_TRUE(point->IsA<Actor>());
    EXPECT_FALSE(point->IsVisible());
}

TEST_F(BandariTeleportTest, EachThresholdOfItsLifeSendsItToItsNextPointAndWakesThatPointsWarriors) {
    ControllerBandari* brain = OpenLair("enemyTooClose,0,\n");
    ASSERT_NE(brain, nullptr);
    ASSERT_EQ(brain->GetTeleportPoints(), (std::vector<UniqueId>{Id(kFirstPoint), Id(kSecondPoint)}));
    EXPECT_FLOAT_EQ(brain->GetReferenceLife(), 1000.0f);
    const uint32_t teleport = boss_->GetSkillManager().GetSkillIdByName("records/skills/teleport.dbr");
    ASSERT_NE(teleport, 0u);

    // With two points the thresholds are two thirds and one third of the starting life.
    WoundTo(*boss_, 0.7f);
    Run(50);
    EXPECT_EQ(brain->GetTeleportsDone(), 0u);
    EXPECT_EQ(WarriorState(0), "Startup");

    WoundTo(*boss_, 0.6f);
    Run(50);
    EXPECT_EQ(brain->GetTeleportsDone(), 1u);
    EXPECT_FALSE(brain->IsTeleportEnabled());
    EXPECT_EQ(WarriorState(0), "AttackMarch");
    EXPECT_EQ(WarriorState(1), "Startup") << "only the warriors of the point it goes to";
    EXPECT_EQ(brain->GetSpecialAttack(4).skillId, teleport);
    // The teleport is cast at the point.
    EXPECT_EQ(brain->GetCurrentStateName(), "UseSkillOnPoint");
    EXPECT_EQ(static_cast<uint32_t>(brain->GetSkillId()), teleport);
    EXPECT_EQ(brain->GetStateLocation(), points_[0]->GetCoords().GetOrigin());

    // While the teleport is under way no threshold starts another.
    WoundTo(*boss_, 0.2f);
    Run(50);
    EXPECT_EQ(brain->GetTeleportsDone(), 1u);

    // The skill tells it of its arrival: a new home and no threat, and the next threshold counts.
    brain->GetThreatTable().Add(warriors_[0]->GetObjectId(), 50);
    brain->OnTeleported(points_[0]->GetCoords().GetOrigin());
    EXPECT_TRUE(brain->IsTeleportEnabled());
    EXPECT_EQ(boss_->GetSpawnCoords().GetOrigin(), points_[0]->GetCoords().GetOrigin());
    EXPECT_EQ(brain->GetThreatTable().GetBest(0), 0u);
    Run(50);
    EXPECT_EQ(brain->GetTeleportsDone(), 2u);
    EXPECT_EQ(WarriorState(1), "AttackMarch");

    // After its last point only the ordinary monster remains.
    brain->OnTeleported(points_[1]->GetCoords().GetOrigin());
    WoundTo(*boss_, 0.05f);
    Run(50);
    EXPECT_EQ(brain->GetTeleportsDone(), 2u);
    EXPECT_TRUE(brain->IsTeleportEnabled());
    EXPECT_FALSE(brain->Teleport());
}

TEST_F(BandariTeleportTest, AnEnemyTooCloseSendsItAwayBeforeAnyThreshold) {
    ControllerBandari* brain = OpenLair("enemyTooClose,4,\n");
    ASSERT_NE(brain, nullptr);
    EXPECT_TRUE(brain->WantsToFlee());
    Character* hero = Hero(world_.InA(12, 10));
    ASSERT_NE(hero, nullptr);
    Run(1000);
    EXPECT_EQ(brain->GetTeleportsDone(), 1u);
    EXPECT_EQ(WarriorState(0), "AttackMarch");
    // While it is under way the close enemy is left to the state.
    EXPECT_FALSE(brain->OnEnemyTooCloseOverride(hero->GetObjectId(), 2.0f));
    EXPECT_EQ(brain->GetTeleportsDone(), 1u);
}

TEST_F(BandariTeleportTest, WithoutAWarriorsGroupOrAPointItNeverTeleports) {
    ControllerBandari* brain = OpenLair("enemyTooClose,0,\n", false);
    ASSERT_NE(brain, nullptr);
    ASSERT_EQ(brain->GetTeleportPoints().size(), 2u);
    WoundTo(*boss_, 0.1f);
    Run(100);
    EXPECT_EQ(brain->GetTeleportsDone(), 0u);
    EXPECT_TRUE(brain->IsTeleportEnabled());
    EXPECT_EQ(WarriorState(0), "Startup");

    // A point that is gone from the level answers false without counting.
    brain->SetTeleportPoints({Id(99)});
    EXPECT_FALSE(brain->Teleport());
    EXPECT_EQ(brain->GetTeleportsDone(), 0u);
}

TEST_F(BandariTeleportTest, ABandariOutsideAnyGroupHasNoPoints) {
    Monster* boss = MakeBandari();
    ASSERT_NE(boss, nullptr);
    Run(50);
    auto* brain = BrainOf<ControllerBandari>(*boss);
    ASSERT_NE(brain, nullptr);
    EXPECT_TRUE(brain->GetTeleportPoints().empty());
    WoundTo(*boss, 0.1f);
    Run(50);
    EXPECT_EQ(brain->GetTeleportsDone(), 0u);
}

} // namespace
} // namespace GAME::Testing
