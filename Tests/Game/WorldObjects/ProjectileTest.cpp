// Projectiles made by class name and loaded from text records, flying in the shared small world
// over region A's flat ground with the game rules running. Characters stand where the tests put
// them; those a shot must strike carry a mesh with one hit box, since the hit sweep is a ray test
// against the characters' bodies.
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Physics/PhysicsObject.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Team.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/WorldObjects/ProjectileBase.h"
#include "Game/WorldObjects/ProjectileKinds.h"
#include "Tests/Engine/Meshes/MeshFixture.h"
#include "Tests/Engine/Terrain/TerrainFixture.h"
#include "Tests/Support/Game/CharacterWorld.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

constexpr uint32_t kLaunchSkill = 7001;
constexpr uint32_t kOtherSkill = 7002;
constexpr const char* kBody = "meshes/body.msh";
constexpr const char* kShot = "meshes/shot.msh";

/// A mesh of a shot: a box of 0.2 on a side round its origin.
std::string ShotMesh() {
    Bytes b = Header(11);
    b.Chunk(4, StaticVertices()).Chunk(5, Faces(kQuad, {{}})).Chunk(7, Materials(1));
    b.Chunk(10, Bounds({-0.1f, -0.1f, -0.1f}, {0.1f, 0.1f, 0.1f}));
    return b.AsString();
}

/// A skill that only notes whom its projectiles strike, by sweep or by blast.
class StrikeLog : public Skill {
    GAME_DECLARE_CLASS(StrikeLog)

public:
    void OnTargetsHit(const ProjectileLaunchInfo& /*launchInfo*/, const WorldCoords& /*projectileCoords*/,
                      const std::vector<uint32_t>& targetIds) override {
        struck.insert(targetIds.begin(), targetIds.end());
    }
    std::set<uint32_t> struck;
};

GAME_REGISTER_CLASS(StrikeLog, Skill);

class ProjectileTest : public CharacterWorldTest {
protected:
    explicit ProjectileTest(const std::vector<uint8_t>& ground = FlatGround()) : CharacterWorldTest(ground) {}
    void SetUp() override {
        CharacterWorldTest::SetUp();
        // A body of 1 x 2 x 1 standing on its origin.
        WriteFile(files_.path() / kBody, HitBoxMesh({{{0.5f, 1.0f, 0.5f}, {0, 1.0f, 0}}}));
        WriteFile(files_.path() / kShot, ShotMesh());
        // The simulation takes bodies only once it has a reference point.
        gEngine->GetPhysicsEngine()->Update(world_.InA(20, 20));
        // A character keeps the level around it loaded, as the hero does in the game; a
        // projectile put where no level is loaded is discarded.
        Place(world_.InA(35, 35), Humans());
    }
    void TearDown() override {
        ObjectManager& objects = ObjectManager::Instance();
        for (uint32_t id : thrown_) {
            Object* object = objects.GetObject<Object>(id);
            if (object == nullptr) {
                continue;
            }
            if (auto* entity = object->IsA<Entity>() ? static_cast<Entity*>(object) : nullptr;
                entity != nullptr && entity->IsInWorld()) {
                gEngine->GetWorld()->RemoveEntity(entity);
            }
            objects.DestroyObject(object);
        }
        CharacterWorldTest::TearDown();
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
        thrown_.push_back(projectile->GetObjectId());
        projectile->Load(*record);
        return projectile;
    }
    /// A monster with a body that rays strike.
    Character* Target(float x, float z) { return WithBody(Place(world_.InA(x, z), Monsters())); }
    Character* WithBody(Character* character) {
        character->SetMesh(kBody);
        // Loaded here rather than by the loader's thread; the next update takes its box as the
        // character's bounds.
        loader_.LoadNow(character->GetMeshInstance()->GetMesh());
        character->Update(0);
        gEngine->GetWorld()->MoveEntity(character, character->GetCoords());
        return character;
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
    static Team Humans() { return Heroes(); }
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

    void Write(const std::string& name, const std::string& lines) const { WriteFile(files_.path() / name, lines); }
    /// The projectiles of the record made since the id was reserved.
    std::vector<ProjectileBase*> MadeSince(uint32_t reserved, const std::string& record) {
        std::vector<ProjectileBase*> found;
        for (uint32_t id = reserved + 1; id < reserved + 200; ++id) {
            auto* projectile = ObjectManager::Instance().GetObject<ProjectileBase>(id);
            if (projectile != nullptr && projectile->GetObjectNameString() == record) {
                if (std::find(thrown_.begin(), thrown_.end(), id) == thrown_.end()) {
                    thrown_.push_back(id);
                }
                found.push_back(projectile);
            }
        }
        return found;
    }
    static uint32_t Reserve() { return ObjectManager::Instance().NewObjectId(); }
    void Tick(int ms) {
        clock_.Advance(ms);
        UpdateClocks();
    }
    /// One frame: the clocks, the simulation, then the projectile.
    void Fly(ProjectileBase& projectile, int ms) {
        Tick(ms);
        gEngine->GetPhysicsEngine()->Update(world_.InA(20, 20));
        projectile.Update(ms);
    }

    std::vector<uint32_t> thrown_;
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
    const uint32_t wolf = Place(world_.InA(12, 10), Monsters())->GetObjectId();
    Place(world_.InA(20, 10), Monsters()); // out of the radius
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
    Place(world_.InA(10, 13), Monsters());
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

float Degrees(float radians) {
    return radians * 180.0f / std::numbers::pi_v<float>;
}

/// The launch speed of a throw at the angle over d that lands h higher.
float ThrowSpeed(float d, float h, float degrees) {
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    return std::sqrt(9.8f * d * d / (2.0f * std::cos(a) * std::cos(a) * (d * std::tan(a) - h)));
}

// A throw passes through its target at the record's angle. A target too close for that angle is
// thrown almost flat, unless the flat throw cannot reach it either; a target the angle cannot reach
// at all is thrown at the record's speed. The body never gets a speed that is not a number.
TEST_F(ProjectileTest, BallisticThrowsReachTheirTargetWithAFiniteSpeed) {
    struct Case {
        const char* what;
        float ahead;
        float rise;
        float angle;
        float speed;
    };
    const Case cases[] = {
        {"in reach", 10.0f, 0.0f, 45.0f, ThrowSpeed(10.0f, 0.0f, 45.0f)},
        {"too close: almost flat", 0.5f, 0.0f, 0.1f, ThrowSpeed(0.5f, 0.0f, 0.1f)},
        {"too close, and a flat throw falls short", 0.5f, 0.01f, 45.0f, ThrowSpeed(0.5f, 0.01f, 45.0f)},
        {"out of the angle's reach", 2.0f, 10.0f, 45.0f, 12.0f},
    };
    float x = 5.0f;
    for (const Case& c : cases) {
        auto* grenade = Make<ProjectileExploding>(
            "Class,ProjectileExploding,\nlaunchangle,45,\nprojectileVelocity,12,\nprojectileDistance,20,\n");
        ASSERT_NE(grenade, nullptr);
        ProjectileLaunchInfo info = LaunchFrom(x, 10.0f);
        info.targetPosition = WorldVec3(world_.A(), {x, 1.0f + c.rise, 10.0f + c.ahead});
        x += 5.0f;
        grenade->SetLaunchInfo(info, 5);
        grenade->AddProjectileModifier(Own());
        grenade->Launch();
        ASSERT_TRUE(grenade->HasPhysicsObject()) << c.what;
        const Vec3 velocity = grenade->GetPhysicsObject()->GetLinearVelocity();
        ASSERT_TRUE(velocity.IsFinite()) << c.what;
        EXPECT_NEAR(velocity.Length(), c.speed, 0.001f * c.speed) << c.what;
        EXPECT_NEAR(Degrees(std::asin(velocity.y / velocity.Length())), c.angle, 0.01f) << c.what;
        EXPECT_NEAR(velocity.x, 0.0f, 0.001f) << c.what << ": thrown toward the target";
    }
}

// Without a target character a fireball aims 1.0 above the target point; an aim point closer than
// 2.0 is not aimed at, and the fireball flies along its launch facing without the speed bonus.
TEST_F(ProjectileTest, AFireballAimsOnlyAtAimPointsFarEnough) {
    struct Case {
        float across;
        Vec3 velocity;
    };
    const Case cases[] = {
        {1.5f, {0.0f, 0.0f, 10.0f}}, // straight along +z at the record's speed
        {2.5f, {15.0f, 0.0f, 0.0f}}, // at the point, with the 50 % bonus
    };
    for (const Case& c : cases) {
        auto* fireball = Make<ProjectileFireballLike>(
            "Class,ProjectileFireballLike,\nprojectileVelocity,10,\nprojectileDistance,20,\n");
        ASSERT_NE(fireball, nullptr);
        ProjectileLaunchInfo info = LaunchFrom(10.0f, 10.0f);
        info.targetPosition = WorldVec3(world_.A(), {10.0f + c.across, 0.0f, 10.0f});
        info.speedBonus = 50.0f;
        fireball->SetLaunchInfo(info, 5);
        fireball->AddProjectileModifier(Own());
        fireball->Launch();
        ASSERT_TRUE(fireball->HasPhysicsObject());
        const Vec3 velocity = fireball->GetPhysicsObject()->GetLinearVelocity();
        EXPECT_NEAR(velocity.x, c.velocity.x, 0.001f) << c.across;
        EXPECT_NEAR(velocity.y, c.velocity.y, 0.001f) << c.across;
        EXPECT_NEAR(velocity.z, c.velocity.z, 0.001f) << c.across;
    }
}

// Fragments start 1.0 above the ground where their parent struck, spread round by 360 / n whole
// degrees plus up to 30 either way each, the first one step from 0; none of them strikes the
// character the parent struck, and they fly for the parent's skill.
TEST_F(ProjectileTest, FragmentsSpreadRoundTheStrikeAndSpareTheStruck) {
    Write("records/fragment.dbr", "Class,ProjectileFireballLike,\nprojectileDistance,10,\n");
    const uint32_t wolf = Place(world_.InA(20, 20), Monsters())->GetObjectId();
    for (const int32_t count : {3, 5, 7}) {
        auto* parent = Make<ProjectileFireballLike>("Class,ProjectileFireballLike,\n");
        ASSERT_NE(parent, nullptr);
        parent->SetLaunchInfo(LaunchFrom(20.0f, 10.0f), static_cast<uint32_t>(count));
        ProjectileModifier own = Own();
        own.fragmentsName = "records/fragment.dbr";
        own.fragmentsMin = count;
        own.fragmentsMax = count;
        parent->AddProjectileModifier(own);
        const uint32_t reserved = Reserve();
        parent->SpawnFragments(wolf, WorldCoords(world_.InA(20, 20)));
        const std::vector<ProjectileBase*> fragments = MadeSince(reserved, "records/fragment.dbr");
        ASSERT_EQ(fragments.size(), static_cast<size_t>(count));
        const float step = static_cast<float>(360 / count);
        float previous = 0.0f;
        for (ProjectileBase* fragment : fragments) {
            const Vec3 forward = fragment->GetCoords().GetRow(2);
            const float heading = Degrees(std::atan2(forward.x, forward.z));
            const float turn = std::fmod(heading - previous + 720.0f, 360.0f);
            EXPECT_GE(turn, step - 30.0f - 0.01f) << count;
            EXPECT_LE(turn, step + 30.0f + 0.01f) << count;
            previous = heading;
            EXPECT_EQ(fragment->GetCoords().GetOrigin().GetRegionPosition(), Vec3(20.0f, 1.0f, 20.0f));
            EXPECT_EQ(fragment->GetLaunchInfo().skillId, kLaunchSkill);
            ASSERT_EQ(fragment->GetHitModifiers().size(), 1u);
            EXPECT_EQ(fragment->GetHitModifiers()[0]->hitIds, std::vector<uint32_t>{wolf});
            EXPECT_TRUE(fragment->IsInWorld());
        }
    }
}

// An area effect pulses once a second where it was put and ends when its time is up; one of a
// single second pulses at once. Every pulse also spawns its contribution's fragments, which count
// the pulses here.
TEST_F(ProjectileTest, AnAreaEffectPulsesEverySecondOfItsDuration) {
    Write("records/spark.dbr", "Class,ProjectileFireballLike,\nprojectileDistance,10,\n");
    const uint32_t wolf = Place(world_.InA(25, 25), Monsters())->GetObjectId();
    struct Case {
        int32_t seconds;
        uint32_t targetId;
        std::vector<size_t> pulses; ///< at launch, then after each further second
    };
    const Case cases[] = {
        {1, 0, {1, 1}},
        {3, wolf, {0, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        auto* area = Make<ProjectileAreaEffect>("Class,ProjectileAreaEffect,\n");
        ASSERT_NE(area, nullptr);
        ProjectileLaunchInfo info = LaunchFrom(10.0f, 10.0f);
        info.targetPosition = world_.InA(12, 30);
        info.targetId = c.targetId;
        info.areaDurationSeconds = c.seconds;
        area->SetLaunchInfo(info, 5);
        ProjectileModifier own = Own();
        own.fragmentsName = "records/spark.dbr";
        own.fragmentsMin = 1;
        own.fragmentsMax = 1;
        area->AddProjectileModifier(own);
        const uint32_t reserved = Reserve();
        area->Launch();
        const Vec3 expected = c.targetId != 0 ? Vec3(25, 0, 25) : Vec3(12, 0, 30);
        EXPECT_EQ(area->GetCoords().GetOrigin().GetRegionPosition(), expected) << "on the target character";
        for (size_t second = 0; second < c.pulses.size(); ++second) {
            if (second > 0) {
                Tick(1000);
                area->Update(1000);
            }
            EXPECT_EQ(MadeSince(reserved, "records/spark.dbr").size(), c.pulses[second])
                << c.seconds << " s, after " << second;
        }
        EXPECT_TRUE(area->IsFinished()) << c.seconds;
        EXPECT_EQ(area->GetState(), ProjectileAreaEffect::State::Done);
    }
}

// A grenade that comes to rest without rolling into anyone explodes where it lies.
TEST_F(ProjectileTest, AGrenadeAtRestExplodesWhereItLies) {
    const uint32_t wolf = Place(world_.InA(31, 10), Monsters())->GetObjectId();
    auto* grenade = Make<ProjectileGrenade>("Class,ProjectileGrenade,\nprojectileVelocity,12,\n");
    ASSERT_NE(grenade, nullptr);
    grenade->SetLaunchInfo(LaunchFrom(30, 10), 5);
    grenade->AddProjectileModifier(Own(3.0f));
    grenade->Launch();
    grenade->OnCollision(Contact{});
    EXPECT_EQ(grenade->GetState(), ProjectileGrenade::State::Landed);
    grenade->Update(16);
    EXPECT_EQ(grenade->GetState(), ProjectileGrenade::State::Landed) << "still rolling";
    // The simulation lets go of a body that has come to rest.
    gEngine->GetPhysicsEngine()->RemoveEntity(grenade);
    grenade->Update(16);
    EXPECT_EQ(grenade->GetState(), ProjectileGrenade::State::Done);
    EXPECT_EQ(grenade->GetExplosionModifiers()[0]->hitIds, std::vector<uint32_t>{wolf});
    EXPECT_TRUE(grenade->IsFinished());
}

} // namespace
} // namespace GAME::Testing

namespace GAME::Testing {
namespace {

/// A shot down a lane of region A: launched from (x, height, 4) facing +z, with monsters standing
/// on the lane at the given distances ahead.
struct Shot {
    const char* what;
    std::string record;
    float height = 1.0f;
    Vec3 target;         ///< relative to the launch point on the ground
    float pierce = 0.0f; ///< percent, of the launch
    float blast = 0.0f;  ///< explosion radius of the launching skill
    int32_t seconds = 0; ///< of an area effect
    std::vector<float> monsters;
    std::vector<size_t> struck; ///< which of the monsters
    float travelled = 0.0f;     ///< at least this far from the launch point at the end (0: any)
    float before = 1000.0f;     ///< and less than this far
    std::vector<float> friends; ///< heroes on the lane, whom nothing strikes
};

// Every kind flies as its record says, strikes the enemies its flight or its blast reaches and
// none of its own side, and once it is done it leaves the world and is destroyed.
TEST_F(ProjectileTest, EachKindFliesStrikesAndGoesAway) {
    const std::string shot = "mesh,meshes/shot.msh,\nprojectileVelocity,12,\nprojectileDistance,20,\n";
    const Shot shots[] = {
        {"a fireball passes its own side and stops at the first enemy",
         "Class,ProjectileFireballLike,\n" + shot,
         1.0f,
         {0, 0, 30},
         0,
         0,
         0,
         {6, 9},
         {0},
         5.0f,
         7.0f,
         {3}},
        {"a piercing fireball strikes all and stops at its range",
         "Class,ProjectileFireballLike,\n" + shot,
         1.0f,
         {0, 0, 30},
         100,
         0,
         0,
         {6, 9},
         {0, 1},
         20.0f,
         21.0f,
         {}},
        {"an arrow stops at the first it strikes",
         "Class,ProjectileArrowLike,\n" + shot,
         1.0f,
         {0, 0, 30},
         0,
         0,
         0,
         {6, 9},
         {0},
         5.0f,
         7.0f,
         {}},
        {"a piercing arrow strikes all and stops at its range",
         "Class,ProjectileArrowLike,\n" + shot,
         1.0f,
         {0, 0, 30},
         100,
         0,
         0,
         {6, 9},
         {0, 1},
         20.0f,
         21.0f,
         {}},
        {"an arrow shot at the ground sticks there",
         "Class,ProjectileArrowLike,\nprojectileMissTimeToLive,0.5,\n" + shot,
         1.0f,
         {0, -1, 5},
         0,
         0,
         0,
         {9},
         {},
         4.0f,
         6.0f,
         {}},
        {"a ground-hugging shot keeps its height and strikes",
         "Class,ProjectileTerrainFollowing,\n" + shot,
         1.0f,
         {0, 0, 30},
         0,
         0,
         0,
         {6, 9},
         {0},
         5.0f,
         7.0f,
         {}},
        {"an exploding shot bursts where it lands, sparing its own side",
         "Class,ProjectileExploding,\nlaunchangle,45,\n" + shot,
         1.0f,
         {0, 0, 8},
         0,
         2.5f,
         0,
         {8.5f, 12},
         {0},
         7.0f,
         9.0f,
         {7.5f}},
        {"a harmless grenade bounces, rests and bursts",
         "Class,ProjectileGrenade,\nharmlessInFlight,1,\nlaunchangle,45,\n" + shot,
         1.0f,
         {0, 0, 8},
         0,
         3.0f,
         0,
         {3, 10.5f},
         {1},
         6.0f,
         14.0f,
         {}},
        {"a grenade strikes the first enemy on its arc",
         "Class,ProjectileGrenade,\nlaunchangle,45,\n" + shot,
         1.0f,
         {0, 0, 8},
         0,
         0,
         0,
         {7, 10.5f},
         {0},
         5.0f,
         8.0f,
         {}},
        {"an area effect strikes round its target for its time",
         "Class,ProjectileAreaEffect,\n" + shot,
         1.0f,
         {0, 0, 8},
         0,
         2.5f,
         2,
         {8, 12},
         {0},
         8.0f,
         8.01f,
         {}},
    };
    // Thrown bodies spin by the C library's generator; with this seed the grenade comes to rest
    // short of the far monster and bursts there.
    SeedCRand(1);
    float x = 3.0f;
    for (const Shot& c : shots) {
        SCOPED_TRACE(c.what);
        x += 3.5f;
        std::vector<uint32_t> monsters;
        for (float ahead : c.monsters) {
            monsters.push_back(Target(x, 4.0f + ahead)->GetObjectId());
        }
        std::vector<uint32_t> friends;
        for (float ahead : c.friends) {
            friends.push_back(WithBody(Place(world_.InA(x, 4.0f + ahead), Heroes()))->GetObjectId());
        }
        auto* log = static_cast<StrikeLog*>(ObjectManager::Instance().CreateObjectByClassName("StrikeLog"));
        ASSERT_NE(log, nullptr);
        thrown_.push_back(log->GetObjectId());
        auto* projectile = Make<ProjectileBase>(c.record);
        ASSERT_NE(projectile, nullptr);
        ProjectileLaunchInfo info = LaunchFrom(x, 4.0f, c.height);
        info.skillId = log->GetObjectId();
        info.targetPosition = WorldVec3(world_.A(), Vec3{x, 0.0f, 4.0f} + c.target);
        info.piercingChance = c.pierce;
        info.areaDurationSeconds = c.seconds;
        projectile->SetLaunchInfo(info, 5);
        ProjectileModifier own = Own(c.blast);
        own.skillId = log->GetObjectId();
        projectile->AddProjectileModifier(own);
        projectile->Launch();
        ASSERT_TRUE(projectile->IsInWorld());

        const auto* hugging = dynamic_cast<ProjectileTerrainFollowing*>(projectile);
        const auto* arrow = dynamic_cast<ProjectileArrowLike*>(projectile);
        const auto* grenade = dynamic_cast<ProjectileGrenade*>(projectile);
        bool bounced = false;
        int stuckMs = 0;
        Vec3 last = projectile->GetCoords().GetOrigin().GetRegionPosition();
        int elapsed = 0;
        for (; elapsed < 10000 && !projectile->IsFinished(); elapsed += 33) {
            last = projectile->GetCoords().GetOrigin().GetRegionPosition();
            if (hugging != nullptr) {
                EXPECT_NEAR(last.y, c.height, 0.01f) << "at " << last.z;
            }
            if (arrow != nullptr && c.target.y < 0.0f && arrow->GetState() == ProjectileArrowLike::State::Stuck) {
                stuckMs += 33;
                EXPECT_NEAR(last.y, 0.0f, 0.6f) << "stuck in the ground";
            }
            bounced = bounced || (grenade != nullptr && grenade->GetState() == ProjectileGrenade::State::Landed);
            Fly(*projectile, 33);
        }
        ASSERT_TRUE(projectile->IsFinished()) << "still about after " << elapsed << " ms";
        EXPECT_FALSE(projectile->IsInWorld());
        const float distance = std::hypot(last.x - x, last.z - 4.0f);
        EXPECT_GE(distance, c.travelled);
        EXPECT_LT(distance, c.before);
        std::set<uint32_t> expected;
        for (size_t index : c.struck) {
            expected.insert(monsters[index]);
        }
        EXPECT_EQ(log->struck, expected);
        if (grenade != nullptr) {
            // Only a grenade harmless in flight lands before it strikes.
            EXPECT_EQ(bounced, grenade->IsHarmlessInFlight());
        }
        if (arrow != nullptr && c.target.y < 0.0f) {
            EXPECT_NEAR(stuckMs, 500, 33) << "for its miss time";
        }
        if (c.seconds > 0) {
            EXPECT_NEAR(elapsed, c.seconds * 1000, 40);
        }
        const uint32_t id = projectile->GetObjectId();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        EXPECT_EQ(ObjectManager::Instance().GetObject<ProjectileBase>(id), nullptr) << "destroyed";
        // The next lane's blasts must not reach this one's monsters.
        monsters.insert(monsters.end(), friends.begin(), friends.end());
        for (uint32_t monster : monsters) {
            Character* character = ObjectManager::Instance().GetObject<Character>(monster);
            made_.erase(std::find(made_.begin(), made_.end(), character));
            gEngine->GetWorld()->RemoveEntity(character);
            ObjectManager::Instance().DestroyObject(character);
        }
    }
}

} // namespace
} // namespace GAME::Testing

namespace GAME::Testing {
namespace {

/// Region A's ground 4.0 high up to z 19, then down to 0 from z 20 on.
std::vector<uint8_t> SteppedGround() {
    std::vector<float> heights;
    for (int z = 0; z < 65; ++z) {
        heights.insert(heights.end(), 65, z < 20 ? 4.0f : 0.0f);
    }
    Bytes chunk;
    chunk.I32(0).Raw(EditableChunk(65, 65, heights, {{kGrassType, {}}}, std::vector<int32_t>(64 * 64, 0)).data);
    return NavigationWorld::LevelChunk(Level::kChunkTerrain, chunk.data);
}

class ProjectileStepTest : public ProjectileTest {
protected:
    ProjectileStepTest() : ProjectileTest(SteppedGround()) {}
};

// Launched 1.0 above the high ground, a ground-hugging shot keeps that height; after running off
// the step it closes a quarter of the gap to 1.0 above the low ground with each update, and once
// the gap is small it holds 1.0 exactly.
TEST_F(ProjectileStepTest, AGroundHuggingShotFollowsTheGroundDownAStep) {
    auto* shot = Make<ProjectileTerrainFollowing>(
        "Class,ProjectileTerrainFollowing,\nmesh,meshes/shot.msh,\nprojectileVelocity,12,\nprojectileDistance,30,\n");
    ASSERT_NE(shot, nullptr);
    shot->SetLaunchInfo(LaunchFrom(10.0f, 10.0f, 5.0f), 5);
    shot->AddProjectileModifier(Own());
    shot->Launch();
    EXPECT_FLOAT_EQ(shot->GetHeightAboveGround(), 1.0f);
    std::vector<float> low; ///< heights over the low ground
    for (int frame = 0; frame < 100 && !shot->IsFinished(); ++frame) {
        const Vec3 at = shot->GetCoords().GetOrigin().GetRegionPosition();
        if (at.z < 19.0f) {
            EXPECT_NEAR(at.y, 5.0f, 0.001f) << "over the high ground at " << at.z;
        } else if (at.z > 20.5f) {
            low.push_back(at.y);
        }
        Fly(*shot, 33);
    }
    ASSERT_GE(low.size(), 6u);
    size_t i = 1;
    for (; i < low.size() && low[i - 1] > 1.25f; ++i) {
        EXPECT_NEAR(low[i] - 1.0f, 0.75f * (low[i - 1] - 1.0f), 0.001f) << "update " << i;
    }
    ASSERT_LT(i, low.size()) << "it never came down";
    for (; i < low.size(); ++i) {
        EXPECT_NEAR(low[i], 1.0f, 0.001f) << "update " << i;
    }
}

} // namespace
} // namespace GAME::Testing
