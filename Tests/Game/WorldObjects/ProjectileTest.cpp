#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Team.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/ProjectileBase.h"
#include "Game/WorldObjects/ProjectileKinds.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"
#include "Tests/Game/Attributes/AttributeRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

constexpr uint32_t kLaunchSkill = 7001;
constexpr uint32_t kOtherSkill = 7002;

/// Projectiles made by class name and loaded from text records, in the navigation tests' small
/// world with the game rules running; characters stand where the tests put them.
class ProjectileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world_.Ok());
        rules_ = CreateGameEngine();
        // A character keeps the level around it loaded, as the hero does in the game; a
        // projectile put where no level is loaded is discarded.
        Place(world_.InA(35, 35), Humans());
    }
    void TearDown() override {
        ObjectManager& objects = ObjectManager::Instance();
        for (uint32_t id : made_) {
            if (auto* entity = objects.GetObject<Entity>(id)) {
                if (entity->IsInWorld()) {
                    gEngine->GetWorld()->RemoveEntity(entity);
                }
                objects.DestroyObject(entity);
            }
        }
        objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
        DestroyGameEngine();
    }

    /// A projectile of the record's class ("Class,<kind>," on its first line), loaded from the
    /// record's lines.
    template <class T>
    T* Make(const std::string& lines) {
        const auto record = Record(lines);
        auto* object = ObjectManager::Instance().CreateObjectByClassName(record->GetString("Class", ""));
        EXPECT_NE(object, nullptr);
        if (object == nullptr || !object->IsA<T>()) {
            return nullptr;
        }
        auto* projectile = static_cast<T*>(object);
        made_.push_back(projectile->GetObjectId());
        projectile->Load(*record);
        return projectile;
    }
    uint32_t Place(const WorldVec3& at, const Team& team) {
        auto* character = static_cast<Character*>(ObjectManager::Instance().CreateObjectByClassName("Character"));
        EXPECT_NE(character, nullptr);
        made_.push_back(character->GetObjectId());
        character->SetTeam(team);
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(character, WorldCoords(at), true));
        return character->GetObjectId();
    }
    /// A launch from (x, height, z) of region A facing +z, fighting for the humans.
    ProjectileLaunchInfo LaunchFrom(float x, float z, float height = 1.0f) const {
        ProjectileLaunchInfo info;
        info.skillId = kLaunchSkill;
        info.launchCoords = WorldCoords(WorldVec3(world_.A(), {x, height, z}));
        info.targetPosition = WorldVec3(world_.A(), {x, 0.0f, z + 30.0f});
        info.attackerTeam = Humans();
        return info;
    }
    static Team Humans() { return TeamRelation::MakeTeam(static_cast<int32_t>(TeamMajor::Human), 1); }
    static ProjectileModifier Own(float explosion = 0.0f) {
        ProjectileModifier modifier;
        modifier.skillId = kLaunchSkill;
        modifier.explosionRadius = explosion;
        return modifier;
    }
    void MoveBy(ProjectileBase& projectile, float dz) {
        WorldCoords coords = projectile.GetCoords();
        coords.GetOrigin().TranslateLocal(Vec3{0.0f, 0.0f, dz});
        gEngine->GetWorld()->MoveEntity(&projectile, coords);
    }

    NavigationWorld world_;
    GameEngine* rules_ = nullptr;
    std::vector<uint32_t> made_;
};

TEST_F(ProjectileTest, TheRecordGivesTheTimesTheClampedAngleAndTheNotificationRadius) {
    struct Case {
        const char* lines;
        float angle;
        float radius;
    };
    const Case cases[] = {
        {"Class,ProjectileFireballLike,\nlaunchangle,0,\n", 10.0f, 5.0f},
        {"Class,ProjectileFireballLike,\nlaunchangle,95,\nnotificationRadius,8,\n", 80.0f, 8.0f},
        {"Class,ProjectileFireballLike,\nlaunchangle,45,\n", 45.0f, 5.0f},
    };
    for (const Case& c : cases) {
        auto* projectile = Make<ProjectileBase>(c.lines);
        ASSERT_NE(projectile, nullptr);
        EXPECT_FLOAT_EQ(projectile->GetLaunchAngle(), c.angle);
        EXPECT_FLOAT_EQ(projectile->GetNotificationRadius(), c.radius);
    }
    auto* arrow = Make<ProjectileBase>(
        "Class,ProjectileArrowLike,\nprojectileHitTimeToLive,0.25,\nprojectileMissTimeToLive,3,\n");
    ASSERT_NE(arrow, nullptr);
    EXPECT_FLOAT_EQ(arrow->GetHitTimeToLive(), 250.0f);
    EXPECT_FLOAT_EQ(arrow->GetMissTimeToLive(), 3000.0f);
}

// A contribution of another skill that carries fragments only spawns fragments; explosions and
// hits take the rest. Piercing adds up per skill, and a reset gives every list the same ids.
TEST_F(ProjectileTest, ModifiersJoinTheListsTheyTakePartIn) {
    auto* projectile = Make<ProjectileBase>("Class,ProjectileFireballLike,\n");
    ASSERT_NE(projectile, nullptr);
    projectile->SetLaunchInfo(LaunchFrom(10, 10), 5);
    ProjectileModifier own = Own(3.0f);
    own.fragmentsName = "records/fragment.dbr";
    own.piercingChance = 20.0f;
    ProjectileModifier shards;
    shards.skillId = kOtherSkill;
    shards.fragmentsName = "records/shard.dbr";
    shards.explosionRadius = 2.0f;
    shards.piercingChance = 15.0f;
    ProjectileModifier blast;
    blast.skillId = kOtherSkill;
    blast.explosionRadius = 4.0f;
    blast.piercingChance = 5.0f;
    projectile->AddProjectileModifier(own);
    projectile->AddProjectileModifier(shards);
    projectile->AddProjectileModifier(blast);

    ASSERT_EQ(projectile->GetModifierEntries().size(), 3u);
    const auto& entries = projectile->GetModifierEntries();
    using List = std::vector<ProjectileModifierEntry*>;
    EXPECT_EQ(projectile->GetFragmentModifiers(), (List{entries[0].get(), entries[1].get()}));
    EXPECT_EQ(projectile->GetExplosionModifiers(), (List{entries[0].get(), entries[2].get()}));
    EXPECT_EQ(projectile->GetHitModifiers(), (List{entries[0].get(), entries[2].get()}));
    EXPECT_FLOAT_EQ(projectile->GetModifierPiercing(kLaunchSkill), 20.0f);
    EXPECT_FLOAT_EQ(projectile->GetModifierPiercing(kOtherSkill), 20.0f);

    projectile->ResetHitLists({42});
    for (const auto& entry : entries) {
        EXPECT_EQ(entry->hitIds, std::vector<uint32_t>{42});
    }
}

// An explosion strikes the enemies within its radius; without the ignore flag only once per
// contribution, with it on every call.
TEST_F(ProjectileTest, ExplosionsRespectOrIgnoreTheHitLists) {
    const uint32_t wolf = Place(world_.InA(12, 10), TeamRelation::MonsterTeam());
    Place(world_.InA(20, 10), TeamRelation::MonsterTeam()); // out of the radius
    auto* projectile = Make<ProjectileBase>("Class,ProjectileExploding,\n");
    ASSERT_NE(projectile, nullptr);
    projectile->SetLaunchInfo(LaunchFrom(10, 10), 5);
    projectile->AddProjectileModifier(Own(4.0f));
    const WorldCoords at(world_.InA(10, 10));
    EXPECT_TRUE(projectile->Explode(false, at));
    EXPECT_EQ(projectile->GetExplosionModifiers()[0]->hitIds, std::vector<uint32_t>{wolf});
    EXPECT_TRUE(projectile->Explode(false, at));
    EXPECT_EQ(projectile->GetExplosionModifiers()[0]->hitIds, std::vector<uint32_t>{wolf});

    auto* plain = Make<ProjectileBase>("Class,ProjectileExploding,\n");
    ASSERT_NE(plain, nullptr);
    plain->SetLaunchInfo(LaunchFrom(10, 10), 5);
    plain->AddProjectileModifier(Own());
    EXPECT_FALSE(plain->Explode(true, at));
}

// A fireball that reaches the end of its range stops, and the next update takes it out of the
// world; the projectile is gone once the object manager has run its queue.
TEST_F(ProjectileTest, AFireballStopsAtItsRangeAndGoesAtTheNextUpdate) {
    auto* fireball = Make<ProjectileFireballLike>("Class,ProjectileFireballLike,\nprojectileDistance,8,\n");
    ASSERT_NE(fireball, nullptr);
    fireball->SetLaunchInfo(LaunchFrom(10, 10), 5);
    fireball->AddProjectileModifier(Own());
    fireball->Launch();
    EXPECT_EQ(fireball->GetState(), ProjectileFireballLike::State::Flying);
    EXPECT_TRUE(fireball->IsInWorld());
    MoveBy(*fireball, 4.0f);
    fireball->Update(16);
    EXPECT_EQ(fireball->GetState(), ProjectileFireballLike::State::Flying);
    MoveBy(*fireball, 4.0f);
    fireball->Update(16);
    EXPECT_EQ(fireball->GetState(), ProjectileFireballLike::State::Stopped);
    fireball->Update(16);
    EXPECT_EQ(fireball->GetState(), ProjectileFireballLike::State::Done);
    EXPECT_TRUE(fireball->IsFinished());
    EXPECT_FALSE(fireball->IsInWorld());
}

// An arrow that falls into water goes at the next update; one that hits the ground stays stuck
// for its miss time.
TEST_F(ProjectileTest, ArrowsVanishInWaterAndStickWhereTheyLand) {
    auto* wet = Make<ProjectileArrowLike>("Class,ProjectileArrowLike,\nprojectileDistance,30,\n"
                                          "projectileMissTimeToLive,1,\n");
    ASSERT_NE(wet, nullptr);
    wet->SetLaunchInfo(LaunchFrom(30, 10), 5);
    wet->Launch();
    Contact water;
    water.kind = ProjectileArrowLike::kWaterSurface;
    wet->OnCollision(water);
    wet->Update(16);
    EXPECT_EQ(wet->GetState(), ProjectileArrowLike::State::Done);

    auto* stuck = Make<ProjectileArrowLike>("Class,ProjectileArrowLike,\nprojectileDistance,30,\n"
                                            "projectileMissTimeToLive,1,\n");
    ASSERT_NE(stuck, nullptr);
    stuck->SetLaunchInfo(LaunchFrom(30, 20), 5);
    stuck->Launch();
    stuck->OnCollision(Contact{});
    stuck->Update(600);
    EXPECT_EQ(stuck->GetState(), ProjectileArrowLike::State::Stuck);
    stuck->Update(400);
    EXPECT_EQ(stuck->GetState(), ProjectileArrowLike::State::Done);
}

// A harmless grenade sweeps only from where it lands: an enemy under its arc is left alone.
TEST_F(ProjectileTest, AHarmlessGrenadeStartsSweepingWhereItLands) {
    Place(world_.InA(10, 13), TeamRelation::MonsterTeam());
    auto* grenade = Make<ProjectileGrenade>("Class,ProjectileGrenade,\nharmlessInFlight,1,\n");
    ASSERT_NE(grenade, nullptr);
    EXPECT_TRUE(grenade->IsHarmlessInFlight());
    grenade->SetLaunchInfo(LaunchFrom(10, 10), 5);
    grenade->AddProjectileModifier(Own(2.0f));
    grenade->Launch();
    MoveBy(*grenade, 6.0f);
    grenade->Update(16);
    EXPECT_EQ(grenade->GetState(), ProjectileGrenade::State::Flying);
    EXPECT_TRUE(grenade->GetHitModifiers()[0]->hitIds.empty());
    grenade->OnCollision(Contact{});
    EXPECT_EQ(grenade->GetState(), ProjectileGrenade::State::Landed);
}

} // namespace
} // namespace GAME::Testing
