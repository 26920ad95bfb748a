// The telekinesis objects and the two skills that play with them, in the arena: an object thrown
// strikes everyone it passes but its thrower and shatters at its first contact; one dropped from
// the sky strikes the monsters' enemies and comes to rest as scenery again; the grab reaches for
// a resting object, lifts it, carries it over the user's head, holds it and throws it; the drop
// makes new objects fall around the user or over its drop zones and clears away those at rest.
#include "Engine/Effects/Beams.h"
#include "Engine/Effects/FxPak.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Scene/GameCamera.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill_AttackTelekinesis.h"
#include "Game/WorldObjects/BossMarkers.h"
#include "Game/WorldObjects/ProjectileTelekinesis.h"
#include "Game/WorldObjects/Puppet.h"
#include "Tests/Engine/Meshes/MeshFixture.h"
#include "Tests/Game/AI/Bosses/BossArena.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Random/RandomUniform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

using State = ProjectileTelekinesis::State;
using Phase = Skill_AttackTelekinesis::Phase;

/// A mesh of one hit box of 1 a side whose bounds are that box, centred on the origin.
std::string BlockMesh() {
    Bytes hits;
    hits.U32(1);
    hits = FixedName(hits, "box");
    hits.F32(0.5f).F32(0.5f).F32(0.5f);
    hits.F32(1).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1);
    hits.F32(0).F32(0).F32(0).I32(-1);
    Bytes b = Header(11);
    b.Chunk(4, StaticVertices()).Chunk(5, Faces(kQuad, {{}})).Chunk(7, Materials(1));
    b.Chunk(8, hits.data).Chunk(10, Bounds({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}));
    return b.AsString();
}

class TelekinesisTest : public BossArena {
protected:
    // Region A stands on a terrain, as every level of the valley does, so its box reaches above
    // and below the ground the way a real level's does.
    TelekinesisTest() : BossArena(FlatGround()) {}

    void SetUp() override {
        BossArena::SetUp();
        // Record files lie under lower-case names, as the builder writes them.
        WriteRecord("records/effects/storm/lstrike_fxpak01.dbr", "Class,FxPak,\n");
        WriteRecord("records/fx/rockblast.dbr", "Class,FxPak,\n");
        WriteRecord("records/sounds/thud.dbr", "Class,SoundPak,\n");
        WriteRecord("records/fx/beam.dbr", "Class,ChaosBeam,\n");
        WriteRecord("records/fx/puppet.dbr", "Class,Puppet,\n");
    }
    void TearDown() override {
        ObjectManager& objects = ObjectManager::Instance();
        for (uint32_t id : objects_) {
            if (auto* entity = objects.GetObject<Entity>(id)) {
                if (entity->IsInWorld()) {
                    gEngine->GetWorld()->RemoveEntity(entity);
                }
                objects.DestroyObject(entity);
            }
        }
        BossArena::TearDown();
    }

    /// A telekinesis object of a record written for it, lying at the place (raised by the height),
    /// past its first update.
    ProjectileTelekinesis* Rock(const WorldVec3& at, const std::string& lines = "", float height = 0.0f,
                                const std::string& name = "records/objects/rock.dbr") {
        WriteRecord(name, "Class,ProjectileTelekinesis,\nunloadedBoundingBoxExtents,0.5,\n" + lines);
        auto* rock = ObjectManager::Instance().CreateObjectFromFile<ProjectileTelekinesis>(name);
        EXPECT_NE(rock, nullptr) << name;
        if (rock == nullptr) {
            return nullptr;
        }
        Keep(rock->GetObjectId());
        WorldCoords place(at);
        place.GetOrigin().Translate(Vec3{0.0f, height, 0.0f}, false);
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(rock, place, true));
        // The world's first frame for a new entity, which the world's queries wait for.
        rock->InitialUpdate();
        rock->Update(1);
        return rock;
    }
    void Keep(uint32_t id) { objects_.push_back(id); }

    /// The objects of the class, of the record when one is named, made since the id was reserved.
    template <class T>
    std::vector<T*> MadeSince(uint32_t reserved, const std::string& record = "") {
        std::vector<T*> found;
        for (uint32_t id = reserved + 1; id < reserved + 200; ++id) {
            auto* object = ObjectManager::Instance().GetObject<T>(id);
            if (object != nullptr && (record.empty() || object->GetObjectNameString() == record)) {
                Keep(id);
                found.push_back(object);
            }
        }
        return found;
    }
    static uint32_t Reserve() { return ObjectManager::Instance().NewObjectId(); }

    /// A throw by the thrower at the position, as the grab's throw fills it.
    static ProjectileLaunchInfo ThrowBy(const Character& thrower, const WorldVec3& at, uint32_t skillId = 0) {
        ProjectileLaunchInfo info;
        info.skillId = skillId;
        info.attackerId = thrower.GetObjectId();
        info.launchCoords = thrower.GetCoords();
        info.targetPosition = at;
        info.attackerTeam = thrower.GetTeam();
        return info;
    }

    static bool Has(const std::vector<uint32_t>& ids, const Character& character) {
        return std::find(ids.begin(), ids.end(), character.GetObjectId()) != ids.end();
    }

    std::vector<uint32_t> objects_;
};

// Thrown, the object is hostile to everyone: it strikes the thrower's ally as well as its foe as
// they come within reach, each once in the flight, and never the thrower who stands in reach too.
// Its first contact shatters it with the default storm strike, and it is gone at the next update.
TEST_F(TelekinesisTest, AThrownObjectStrikesAllButItsThrowerOnceAndShattersOnContact) {
    Character* thrower = Hero(world_.InA(10, 10), "records/creature/thrower.dbr");
    Character* ally = Hero(world_.InA(10.4f, 10), "records/creature/ally.dbr");
    Character* foe = Hero(world_.InA(10, 10.4f), "records/creature/foe.dbr");
    ASSERT_NE(thrower, nullptr);
    ASSERT_NE(ally, nullptr);
    ASSERT_NE(foe, nullptr);
    foe->SetTeam(Monsters());
    ProjectileTelekinesis* rock = Rock(world_.InA(10, 10));
    ASSERT_NE(rock, nullptr);
    EXPECT_TRUE(rock->HasObstacle()) << "at rest it blocks paths";

    rock->Lift(thrower->GetObjectId());
    EXPECT_EQ(rock->GetState(), State::Lifted);
    rock->SetLaunchInfo(ThrowBy(*thrower, world_.InA(10, 30)), 1);
    rock->Launch();
    EXPECT_EQ(rock->GetState(), State::Thrown);
    EXPECT_EQ(rock->GetTeam(), TeamRelation::MakeTeam(static_cast<int32_t>(TeamMajor::Hostile), 0));
    EXPECT_FALSE(rock->HasObstacle()) << "in flight it blocks nothing";
    const std::vector<uint32_t> struck = rock->GetStruckIds();
    EXPECT_TRUE(Has(struck, *ally));
    EXPECT_TRUE(Has(struck, *foe));
    EXPECT_FALSE(Has(struck, *thrower));
    rock->Update(16);
    EXPECT_EQ(rock->GetStruckIds(), struck) << "nobody is struck twice in one flight";

    const uint32_t reserved = Reserve();
    const uint32_t rockId = rock->GetObjectId();
    rock->OnCollision(Contact{});
    EXPECT_EQ(rock->GetState(), State::Vanishing);
    EXPECT_FALSE(rock->IsVisible());
    const auto blasts = MadeSince<FxPak>(reserved, ProjectileTelekinesis::kDefaultExplosionEffect);
    ASSERT_EQ(blasts.size(), 1u) << "the default explosion";
    EXPECT_TRUE(blasts[0]->IsInWorld());
    rock->Update(16);
    EXPECT_EQ(ObjectManager::Instance().GetObject<ProjectileTelekinesis>(rockId), nullptr) << "finished";
}

// Dropped, it falls on the monsters' side and strikes only their enemies; at its first contact it
// plays its first-contact sound once and, unless its record makes it explode, is idle scenery
// again that blocks paths once the simulation has let it go and can be taken up again. With
// "explodeOnFirstImpact" it shatters instead, with the explosion its record names or the default.
TEST_F(TelekinesisTest, ADroppedObjectStrikesTheMonstersFoesAndRestsOrShatters) {
    struct Case {
        const char* what;
        std::string lines;
        bool shatters;
        const char* effect;
    };
    const Case cases[] = {
        {"comes to rest", "initialImpactSound,records/sounds/thud.dbr,\n", false, ""},
        {"default explosion", "explodeOnFirstImpact,1,\n", true, ProjectileTelekinesis::kDefaultExplosionEffect},
        {"own explosion", "explodeOnFirstImpact,1,\nexplosionEffect,records/fx/rockblast.dbr,\n", true,
         "records/fx/rockblast.dbr"},
    };
    Character* hero = Hero(world_.InA(20, 20));
    Monster* monster = Summon("records/creature/imp.dbr", world_.InA(20.4f, 20), "");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(monster, nullptr);
    int variant = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "records/objects/drop" + std::to_string(variant++) + ".dbr";
        WriteRecord(name, "Class,ProjectileTelekinesis,\nunloadedBoundingBoxExtents,0.5,\n" + c.lines);
        auto* rock = ObjectManager::Instance().CreateObjectFromFile<ProjectileTelekinesis>(name);
        ASSERT_NE(rock, nullptr);
        Keep(rock->GetObjectId());
        ProjectileLaunchInfo info = ThrowBy(*monster, world_.InA(20, 20));
        info.launchCoords = WorldCoords(world_.InA(20, 20));
        rock->SetLaunchInfo(info, 1);
        rock->Stop();
        ASSERT_TRUE(rock->IsInWorld()) << "placed at its launch point";
        EXPECT_EQ(rock->GetState(), State::Dropping);
        EXPECT_EQ(rock->GetTeam(), TeamRelation::MonsterTeam());
        EXPECT_TRUE(Has(rock->GetStruckIds(), *hero));
        EXPECT_FALSE(Has(rock->GetStruckIds(), *monster));

        const uint32_t reserved = Reserve();
        rock->OnCollision(Contact{});
        if (c.shatters) {
            EXPECT_EQ(rock->GetState(), State::Vanishing);
            EXPECT_EQ(MadeSince<FxPak>(reserved, c.effect).size(), 1u);
            rock->Update(16);
            continue;
        }
        EXPECT_EQ(rock->GetState(), State::Idle);
        EXPECT_TRUE(rock->GetStruckIds().empty());
        EXPECT_TRUE(rock->IsInitialImpactPlayed());
        EXPECT_TRUE(MadeSince<FxPak>(reserved).empty()) << "no explosion";
        rock->Update(16);
        EXPECT_EQ(rock->HasObstacle(), !rock->HasPhysicsObject()) << "only a body at rest blocks paths";
        // Let go by the simulation, it lies still and blocks the paths through its place.
        rock->Release();
        rock->Update(16);
        EXPECT_TRUE(rock->HasObstacle());

        rock->Lift(monster->GetObjectId());
        EXPECT_EQ(rock->GetState(), State::Lifted);
        EXPECT_FALSE(rock->IsInitialImpactPlayed()) << "a new lift plays the sound again";
        rock->Update(16);
        EXPECT_FALSE(rock->HasObstacle());
    }
}

// Letting go, resetting and vanishing from each state, and the objects meeting each other.
TEST_F(TelekinesisTest, ReleaseResetAndVanishEndInTheirStates) {
    Character* hero = Hero(world_.InA(30, 30));
    ASSERT_NE(hero, nullptr);
    ProjectileTelekinesis* rock = Rock(world_.InA(30, 34));
    ProjectileTelekinesis* other = Rock(world_.InA(34, 34), "", 0.0f, "records/objects/other.dbr");
    ASSERT_NE(rock, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(rock->CanCollideWith(*other));
    EXPECT_TRUE(rock->IsSolid());
    EXPECT_FALSE(rock->CanCollideWith(*hero));

    rock->Reset();
    EXPECT_TRUE(rock->IsIdle()) << "an idle object stays as it lies";
    EXPECT_FALSE(rock->HasPhysicsObject());
    rock->Lift(hero->GetObjectId());
    EXPECT_TRUE(rock->IsActive());
    rock->Reset();
    EXPECT_TRUE(rock->IsIdle());

    rock->Lift(hero->GetObjectId());
    rock->SetLaunchInfo(ThrowBy(*hero, world_.InA(30, 50)), 1);
    rock->Launch();
    rock->Release();
    EXPECT_TRUE(rock->IsIdle());
    EXPECT_TRUE(rock->GetStruckIds().empty());
    EXPECT_FALSE(rock->HasPhysicsObject()) << "let go, it is no longer simulated";

    const uint32_t reserved = Reserve();
    const uint32_t otherId = other->GetObjectId();
    other->Vanish(false);
    EXPECT_EQ(other->GetState(), State::Vanishing);
    EXPECT_FALSE(other->IsVisible());
    EXPECT_EQ(MadeSince<FxPak>(reserved).size(), 1u);
    other->Update(16);
    EXPECT_EQ(ObjectManager::Instance().GetObject<ProjectileTelekinesis>(otherId), nullptr);
}

// In the simulation a thrown object meets one lying in its way: the two collide as bodies, the
// thrown one shatters at that contact and the one it met stays where it lay, idle.
TEST_F(TelekinesisTest, AThrownObjectShattersAgainstAnotherInTheSimulation) {
    constexpr float kHeld = 2.0f;
    PhysicsEngine& physics = *gEngine->GetPhysicsEngine();
    // The simulation takes bodies only once it has a reference point.
    physics.Update(world_.InA(26, 26));
    Character* thrower = Hero(world_.InA(26, 22), "records/creature/thrower.dbr");
    ASSERT_NE(thrower, nullptr);
    // Blocks of 1 a side centred on their origins, which bodies collide with, held wholly above
    // the ground; the region's box spans them.
    const AABB regionBox = world_.A()->GetBoundingBox();
    ASSERT_GT(regionBox.center.y + regionBox.half.y, kHeld + 0.5f);
    WriteFile(files_.path() / "meshes/block.msh", BlockMesh());
    ProjectileTelekinesis* rock = Rock(world_.InA(26, 26), "mesh,meshes/block.msh,\nprojectileVelocity,10,\n", kHeld);
    ProjectileTelekinesis* block =
        Rock(world_.InA(26, 30), "mesh,meshes/block.msh,\ninitialImpactSound,records/sounds/thud.dbr,\n", kHeld,
             "records/objects/block.dbr");
    ASSERT_NE(rock, nullptr);
    ASSERT_NE(block, nullptr);
    const WorldVec3 blockAt = block->GetCoords().GetOrigin();

    rock->Lift(thrower->GetObjectId());
    rock->SetLaunchInfo(ThrowBy(*thrower, blockAt), 1);
    rock->Launch();
    ASSERT_EQ(rock->GetState(), State::Thrown);
    const WorldVec3 thrownFrom = rock->GetCoords().GetOrigin();
    const uint32_t rockId = rock->GetObjectId();
    int flownMs = 0;
    for (; flownMs < 2000; flownMs += 20) {
        clock_.Advance(20);
        UpdateClocks();
        physics.Update(world_.InA(26, 26));
        if (rock->GetState() != State::Thrown) {
            break;
        }
        rock->Update(20);
        block->Update(20);
    }
    ASSERT_EQ(rock->GetState(), State::Vanishing) << "it met the other object in the simulation";
    const float flown = (rock->GetCoords().GetOrigin() - thrownFrom).Length();
    EXPECT_GT(flown, 2.0f) << "it flew toward the other before the contact";
    EXPECT_LT(flown, 4.0f) << "and shattered where the two met, not beyond";
    EXPECT_TRUE(block->IsInitialImpactPlayed()) << "the one it met felt the contact";
    EXPECT_TRUE(block->IsIdle());
    EXPECT_LT((block->GetCoords().GetOrigin() - blockAt).Length(), 0.01f);
    rock->Update(16);
    EXPECT_EQ(ObjectManager::Instance().GetObject<ProjectileTelekinesis>(rockId), nullptr);
}

class TelekinesisGrabTest : public TelekinesisTest {
protected:
    void SetUp() override {
        TelekinesisTest::SetUp();
        boss_ = Summon("records/creature/caster.dbr", world_.InA(10, 10), "");
        ASSERT_NE(boss_, nullptr);
        hero_ = Hero(world_.InA(10, 24));
        ASSERT_NE(hero_, nullptr);
    }
    Skill_AttackTelekinesis* Grab(const std::string& lines, const std::string& name = "records/skills/grab.dbr") {
        auto* grab = dynamic_cast<Skill_AttackTelekinesis*>(Learn(*boss_, name, "Skill_AttackTelekinesis",
                                                                  "chaosBeamName,records/fx/beam.dbr,\n"
                                                                  "puppetName,records/fx/puppet.dbr,\n" +
                                                                      lines));
        EXPECT_NE(grab, nullptr);
        return grab;
    }
    void Swipe(Skill_AttackTelekinesis& grab) {
        grab.OnSwipe(*boss_, HashName("Swipe"), hero_->GetObjectId(), hero_->GetPosition());
    }
    /// Frames of the skill until it leaves the phase; the time it stayed, or -1 past the limit.
    int TimeIn(Skill_AttackTelekinesis& grab, Phase phase, int limitMs = 10000, int stepMs = 50) {
        for (int done = 0; done <= limitMs; done += stepMs) {
            if (grab.GetPhase() != phase) {
                return done;
            }
            boss_->GetSkillManager().Update(stepMs);
        }
        return -1;
    }

    Monster* boss_ = nullptr;
    Character* hero_ = nullptr;
};

// Only a resting object within 12 makes the grab usable; without one it fails with code 6.
TEST_F(TelekinesisGrabTest, ItIsUsableOnlyWithAnObjectAtRestWithinReach) {
    Skill_AttackTelekinesis* grab = Grab("");
    ASSERT_NE(grab, nullptr);
    EXPECT_FALSE(grab->CheckUsable(0, true));
    EXPECT_EQ(static_cast<int32_t>(grab->GetUseFailure()), Skill_AttackTelekinesis::kNoProjectileInReach);
    ProjectileTelekinesis* far = Rock(world_.InA(10, 23.5f));
    ASSERT_NE(far, nullptr);
    EXPECT_FALSE(grab->CheckUsable(0, true)) << "13.5 away";
    ProjectileTelekinesis* near = Rock(world_.InA(10, 20), "", 0.0f, "records/objects/near.dbr");
    ASSERT_NE(near, nullptr);
    near->Lift(hero_->GetObjectId());
    EXPECT_FALSE(grab->CheckUsable(0, true)) << "one already taken";
    near->Release();
    EXPECT_TRUE(grab->CheckUsable(0, true));
    EXPECT_EQ(grab->GetCandidateId(), near->GetObjectId());
}

// Every machine of a network game plays the swipe of a use and must take up the same object, though
// its copies of the level's objects carry ids of its own and its world answers them in an order of
// its own: the pick is that of a generator seeded with the use's seed among the objects in the
// order of where they lie, whatever the game's shared generator has drawn meanwhile.
TEST_F(TelekinesisGrabTest, AUseOfOneSeedTakesUpTheSameObjectOnEveryMachine) {
    Skill_AttackTelekinesis* grab = Grab("");
    ASSERT_NE(grab, nullptr);
    // Made in an order other than that of their places west to east.
    const std::vector<float> xs{12.0f, 8.0f, 10.0f};
    std::vector<ProjectileTelekinesis*> rocks;
    for (size_t i = 0; i < xs.size(); ++i) {
        rocks.push_back(Rock(world_.InA(xs[i], 14), "", 0.0f, "records/objects/rock" + std::to_string(i) + ".dbr"));
        ASSERT_NE(rocks.back(), nullptr);
    }
    const auto heldX = [&] {
        auto* held = ObjectManager::Instance().GetObject<ProjectileTelekinesis>(grab->GetHeldId());
        return held != nullptr ? held->GetCoords().GetOrigin().GetRegionPosition().x : -1.0f;
    };
    const auto swipeWith = [&](uint32_t seed) {
        grab->Start(*boss_, hero_->GetObjectId(), hero_->GetPosition(), seed, SkillAimData{});
        Swipe(*grab);
        Keep(grab->GetBeamId());
        Keep(grab->GetPuppetId());
        const float x = heldX();
        grab->StopWeaponTrails(*boss_);
        return x;
    };
    // West to east the rocks lie at 8, 10 and 12; the seeded generator's first draw picks among them.
    const std::vector<float> west{8.0f, 10.0f, 12.0f};
    std::vector<uint32_t> seedFor(west.size(), 0);
    for (uint32_t seed = 1; seed < 200; ++seed) {
        RandomUniform draw;
        draw.Seed(seed);
        const auto pick = static_cast<size_t>(draw.RandomInt(0, 2));
        if (seedFor[pick] == 0) {
            seedFor[pick] = seed;
        }
    }
    for (size_t pick = 0; pick < west.size(); ++pick) {
        ASSERT_NE(seedFor[pick], 0u);
        EXPECT_FLOAT_EQ(swipeWith(seedFor[pick]), west[pick]) << "seed " << seedFor[pick];
        gGameEngine->GetRandom().RandomInt(0, 1000);
        EXPECT_FLOAT_EQ(swipeWith(seedFor[pick]), west[pick]) << "seed " << seedFor[pick] << " again";
    }
}

// The beam grows at "headVelocity", the puppet appears, the object rises at "liftSpeed" to the
// height of the hold point and is carried the straight distance measured at the grab at
// "moveOverHeadVelocity", then held there wobbling until the throw; all the while the use goes
// on past the end of the animation. The throw sends the object at the target and ends the beam
// and the puppet; the skill is idle at its next update.
TEST_F(TelekinesisGrabTest, TheGrabReachesLiftsCarriesHoldsAndThrowsAtItsSpeeds) {
    Skill_AttackTelekinesis* grab = Grab("headVelocity,2,\nliftSpeed,2,\nmoveOverHeadVelocity,3,\n");
    ASSERT_NE(grab, nullptr);
    // 3 below the hold point and 6 from it in a straight line.
    ProjectileTelekinesis* rock = Rock(world_.InA(10, 10 + std::sqrt(27.0f)), "", -3.0f);
    ASSERT_NE(rock, nullptr);
    ASSERT_TRUE(grab->OnEnd(*boss_));
    Swipe(*grab);
    ASSERT_EQ(grab->GetPhase(), Phase::BeamReaching);
    EXPECT_EQ(grab->GetHeldId(), rock->GetObjectId());
    EXPECT_EQ(rock->GetState(), State::Lifted);
    EXPECT_FALSE(grab->OnEnd(*boss_));
    auto* beam = ObjectManager::Instance().GetObject<ChaosBeam>(grab->GetBeamId());
    auto* puppet = ObjectManager::Instance().GetObject<Puppet>(grab->GetPuppetId());
    ASSERT_NE(beam, nullptr);
    ASSERT_NE(puppet, nullptr);
    Keep(beam->GetObjectId());
    Keep(puppet->GetObjectId());
    EXPECT_TRUE(beam->IsInWorld());
    EXPECT_FALSE(puppet->IsVisible()) << "hidden until the beam reaches it";
    EXPECT_TRUE(grab->GetBeamOriginFx().IsActive());

    EXPECT_EQ(TimeIn(*grab, Phase::BeamReaching), 500);
    EXPECT_TRUE(puppet->IsVisible());
    EXPECT_EQ(TimeIn(*grab, Phase::PuppetAppearing), 50) << "a puppet without animations is idle at once";
    const int lift = TimeIn(*grab, Phase::Lifting);
    EXPECT_GE(lift, 1500);
    EXPECT_LE(lift, 1600) << "a frame more for the sum of the rises";
    EXPECT_NEAR(rock->GetCoords().GetOrigin().GetRegionPosition().y, 0.0f, 0.11f) << "at the hold point's height";
    EXPECT_FALSE(grab->OnEnd(*boss_));
    const int carry = TimeIn(*grab, Phase::Carrying);
    EXPECT_GE(carry, 1950);
    EXPECT_LE(carry, 2050);
    ASSERT_EQ(grab->GetPhase(), Phase::Holding);
    const Vec3 hold = boss_->GetCoords().GetOrigin().GetRegionPosition();
    const Vec3 held = rock->GetCoords().GetOrigin().GetRegionPosition();
    EXPECT_NEAR((held - hold).Length(), 0.0f, 0.001f);

    // The wobble repeats every 2 seconds.
    const uint32_t angle = grab->GetTumbleAngle();
    const WorldCoords wobble = grab->Tumble(WorldCoords(world_.InA(0, 0)));
    EXPECT_EQ(TimeIn(*grab, Phase::Holding, 1950), -1) << "40 frames of 9 degrees";
    EXPECT_EQ(grab->GetTumbleAngle(), angle);
    const WorldCoords again = grab->Tumble(WorldCoords(world_.InA(0, 0)));
    EXPECT_NEAR((again.GetRow(0) - wobble.GetRow(0)).Length(), 0.0f, 1e-5f);
    EXPECT_NEAR((again.GetRow(2) - wobble.GetRow(2)).Length(), 0.0f, 1e-5f);
    EXPECT_FALSE(grab->OnEnd(*boss_)) << "held, the use goes on";

    grab->ActivateSkill(*boss_, HashName("Hit"), hero_->GetObjectId(), hero_->GetPosition());
    EXPECT_EQ(grab->GetPhase(), Phase::Thrown);
    EXPECT_EQ(rock->GetState(), State::Thrown);
    EXPECT_EQ(rock->GetLaunchInfo().attackerId, boss_->GetObjectId());
    EXPECT_EQ(rock->GetLaunchInfo().targetId, hero_->GetObjectId());
    EXPECT_EQ(grab->GetHeldId(), 0u);
    EXPECT_EQ(grab->GetBeamId(), 0u);
    EXPECT_EQ(grab->GetPuppetId(), 0u);
    EXPECT_FALSE(beam->IsInWorld()) << "the beam is destroyed";
    EXPECT_EQ(puppet->GetState(), PuppetState::FadingOut) << "the puppet is dismissed";
    EXPECT_FALSE(grab->GetBeamOriginFx().IsActive());
    EXPECT_TRUE(grab->OnEnd(*boss_));
    boss_->GetSkillManager().Update(50);
    EXPECT_EQ(grab->GetPhase(), Phase::Idle);
}

// A hold point level with or below the object skips the lift; and a speed that is not above 0
// (the default "headVelocity" is 0) completes its phase at once instead of holding the object in
// the beam for ever.
TEST_F(TelekinesisGrabTest, ASpeedNotAbove0OrNoHeightToGainCompletesItsPhaseAtOnce) {
    struct Case {
        const char* what;
        std::string lines;
        float height;
        Phase stuck; // the phase a fault would never leave
    };
    // The other speeds are quick, so that the whole grab takes a few frames.
    const Case cases[] = {
        {"default head velocity", "liftSpeed,100,\nmoveOverHeadVelocity,100,\n", -3.0f, Phase::BeamReaching},
        {"lift speed 0", "headVelocity,100,\nliftSpeed,0,\nmoveOverHeadVelocity,100,\n", -3.0f, Phase::Lifting},
        {"carry speed 0", "headVelocity,100,\nliftSpeed,100,\nmoveOverHeadVelocity,0,\n", -3.0f, Phase::Carrying},
        {"object above the hold point", "headVelocity,100,\nliftSpeed,0.001,\nmoveOverHeadVelocity,100,\n", 1.0f,
         Phase::Lifting},
    };
    int variant = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string suffix = std::to_string(variant++);
        Skill_AttackTelekinesis* grab = Grab(c.lines, "records/skills/grab" + suffix + ".dbr");
        ASSERT_NE(grab, nullptr);
        ProjectileTelekinesis* rock = Rock(world_.InA(10, 14), "", c.height, "records/objects/rock" + suffix + ".dbr");
        ASSERT_NE(rock, nullptr);
        Swipe(*grab);
        ASSERT_EQ(grab->GetHeldId(), rock->GetObjectId());
        for (int frame = 0; frame < 8 && grab->GetPhase() != Phase::Holding; ++frame) {
            boss_->GetSkillManager().Update(50);
        }
        EXPECT_EQ(grab->GetPhase(), Phase::Holding) << "would stay in phase " << static_cast<int>(c.stuck);
        grab->Deactivate(*boss_);
        EXPECT_TRUE(rock->IsIdle()) << "let go";
        boss_->GetSkillManager().Update(50);
        EXPECT_TRUE(grab->IsIdle());
        rock->Vanish(false);
        rock->Update(1);
    }
}

// An object that disappears in the middle of a grab ends it cleanly; letting go leaves the object
// at rest; a grab whose candidate was taken in between does not start.
TEST_F(TelekinesisGrabTest, AGrabEndsCleanlyWhenItsObjectGoesOrIsLetGo) {
    Skill_AttackTelekinesis* grab = Grab("headVelocity,1,\n");
    ASSERT_NE(grab, nullptr);
    ProjectileTelekinesis* rock = Rock(world_.InA(10, 14), "", -3.0f);
    ASSERT_NE(rock, nullptr);
    Swipe(*grab);
    ASSERT_EQ(grab->GetPhase(), Phase::BeamReaching);
    const uint32_t beamId = grab->GetBeamId();
    Keep(beamId);
    Keep(grab->GetPuppetId());
    rock->Vanish(false);
    rock->Update(1);
    boss_->GetSkillManager().Update(50);
    EXPECT_EQ(grab->GetPhase(), Phase::Idle);
    EXPECT_EQ(grab->GetHeldId(), 0u);
    auto* beam = ObjectManager::Instance().GetObject<ChaosBeam>(beamId);
    EXPECT_TRUE(beam == nullptr || !beam->IsInWorld());
    EXPECT_FALSE(grab->GetBeamOriginFx().IsActive());

    ProjectileTelekinesis* next = Rock(world_.InA(10, 14), "", -3.0f, "records/objects/next.dbr");
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(grab->CheckUsable(0, true));
    next->Lift(hero_->GetObjectId());
    Swipe(*grab);
    EXPECT_EQ(grab->GetPhase(), Phase::Idle) << "taken in between";
    next->Release();
    Swipe(*grab);
    ASSERT_EQ(grab->GetPhase(), Phase::BeamReaching);
    Keep(grab->GetBeamId());
    Keep(grab->GetPuppetId());
    grab->StopWeaponTrails(*boss_);
    EXPECT_TRUE(next->IsIdle());
    EXPECT_EQ(grab->GetHeldId(), 0u);
}

// The thrown object's report strikes every character it names but the user.
TEST_F(TelekinesisGrabTest, TheHitStrikesEveryoneNamedButTheUser) {
    Skill_AttackTelekinesis* grab = Grab("offensivePhysicalMin,40,\noffensivePhysicalMax,40,\n");
    ASSERT_NE(grab, nullptr);
    Monster* friendOfBoss = Summon("records/creature/friend.dbr", world_.InA(12, 12), "");
    ASSERT_NE(friendOfBoss, nullptr);
    const float bossLife = boss_->GetBio().GetCurrentLife();
    const float heroLife = hero_->GetBio().GetCurrentLife();
    const float friendLife = friendOfBoss->GetBio().GetCurrentLife();
    grab->ExecuteAttack(*boss_, {boss_->GetObjectId(), hero_->GetObjectId(), friendOfBoss->GetObjectId()},
                        hero_->GetPosition(), 5, 0, false);
    EXPECT_EQ(boss_->GetBio().GetCurrentLife(), bossLife);
    EXPECT_LT(hero_->GetBio().GetCurrentLife(), heroLife);
    EXPECT_LT(friendOfBoss->GetBio().GetCurrentLife(), friendLife);
}

// A thrown object that reaches the hero reports it to the grab, and the hero takes the grab's blow.
TEST_F(TelekinesisGrabTest, AThrownObjectThatReachesTheHeroStrikesIt) {
    Skill_AttackTelekinesis* grab =
        Grab("offensivePhysicalMin,40,\noffensivePhysicalMax,40,\nheadVelocity,100,\nliftSpeed,100,\n"
             "moveOverHeadVelocity,100,\n");
    ASSERT_NE(grab, nullptr);
    ProjectileTelekinesis* rock = Rock(world_.InA(10, 12), "", -1.0f);
    ASSERT_NE(rock, nullptr);
    Swipe(*grab);
    Keep(grab->GetBeamId());
    Keep(grab->GetPuppetId());
    ASSERT_NE(TimeIn(*grab, Phase::BeamReaching, 200), -1);
    ASSERT_NE(TimeIn(*grab, Phase::PuppetAppearing, 200), -1);
    ASSERT_NE(TimeIn(*grab, Phase::Lifting, 200), -1);
    ASSERT_NE(TimeIn(*grab, Phase::Carrying, 200), -1);
    ASSERT_EQ(grab->GetPhase(), Phase::Holding);
    const float heroLife = hero_->GetBio().GetCurrentLife();
    grab->ActivateSkill(*boss_, HashName("Hit"), hero_->GetObjectId(), hero_->GetPosition());
    ASSERT_EQ(rock->GetState(), State::Thrown);
    EXPECT_EQ(hero_->GetBio().GetCurrentLife(), heroLife) << "14 away, not yet reached";

    // The flight brings it to the hero.
    gEngine->GetWorld()->MoveEntity(rock, WorldCoords(hero_->GetPosition()));
    rock->Update(16);
    EXPECT_EQ(rock->GetStruckIds(), std::vector<uint32_t>{hero_->GetObjectId()});
    EXPECT_LT(hero_->GetBio().GetCurrentLife(), heroLife);
}

class TelekinesisDropTest : public TelekinesisGrabTest {
protected:
    Skill_DropProjectileTelekinesis* Drop(const std::string& lines) {
        auto* drop = dynamic_cast<Skill_DropProjectileTelekinesis*>(
            Learn(*boss_, "records/skills/drop.dbr", "Skill_DropProjectileTelekinesis", lines));
        EXPECT_NE(drop, nullptr);
        return drop;
    }
    Entity* Zone(const WorldVec3& at, float radius) {
        WriteRecord("records/bosses/zone.dbr", "Class,OrmenosDropZone,\nradius," + std::to_string(radius) + ",\n");
        auto* zone = ObjectManager::Instance().CreateObjectFromFile<OrmenosDropZone>("records/bosses/zone.dbr");
        EXPECT_NE(zone, nullptr);
        if (zone == nullptr) {
            return nullptr;
        }
        Keep(zone->GetObjectId());
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(zone, WorldCoords(at), true));
        zone->Update(1);
        return zone;
    }
};

// The names of "skillProjectileName" skip the empty entries and are taken in turn by projectile
// id; with none the skill's own projectile stands.
TEST_F(TelekinesisDropTest, TheProjectileNamesAreTakenInTurn) {
    Skill_DropProjectileTelekinesis* drop =
        Drop("skillProjectileName,records/objects/a.dbr;;records/objects/b.dbr,\nnumProjectiles,4,\n");
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->GetProjectileNames(), (std::vector<std::string>{"records/objects/a.dbr", "records/objects/b.dbr"}));
    EXPECT_EQ(drop->GetProjectileRecordOverride(10, 0), "records/objects/a.dbr");
    EXPECT_EQ(drop->GetProjectileRecordOverride(11, 0), "records/objects/b.dbr");
    EXPECT_EQ(drop->GetProjectileCount(), 4);
}

// Without a zone within 20 the objects start 14 to 34 above points within 10 of the user; with
// zones they start over one of them, within its radius.
TEST_F(TelekinesisDropTest, ObjectsFallAroundTheUserOrOverItsDropZones) {
    Skill_DropProjectileTelekinesis* drop = Drop("");
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->GetProjectileCount(), 3);
    const Vec3 user = boss_->GetCoords().GetOrigin().GetRegionPosition();
    ASSERT_NE(Zone(world_.InA(10, 32), 2.0f), nullptr) << "22 away";
    for (int draw = 0; draw < 50; ++draw) {
        const Vec3 at = drop->GetLaunchCoords(*boss_, HashName("Cast")).GetOrigin().GetRegionPosition();
        EXPECT_LE(std::abs(at.x - user.x), 10.0f);
        EXPECT_LE(std::abs(at.z - user.z), 10.0f);
        EXPECT_GE(at.y - user.y, 14.0f);
        EXPECT_LT(at.y - user.y, 34.0f);
    }
    Entity* zone = Zone(world_.InA(22, 10), 2.0f);
    ASSERT_NE(zone, nullptr);
    const Vec3 centre = zone->GetCoords().GetOrigin().GetRegionPosition();
    for (int draw = 0; draw < 50; ++draw) {
        const Vec3 at = drop->GetLaunchCoords(*boss_, HashName("Cast")).GetOrigin().GetRegionPosition();
        EXPECT_LE(std::abs(at.x - centre.x), 2.0f);
        EXPECT_LE(std::abs(at.z - centre.z), 2.0f);
        EXPECT_GE(at.y - centre.y, 14.0f);
    }
}

// A new object ends every object lying at rest within 30 of the user, shakes the camera and is
// dropped itself; those already falling go on falling. Another kind of projectile is launched the
// ordinary way.
TEST_F(TelekinesisDropTest, ANewObjectClearsThoseAtRestAndFalls) {
    Skill_DropProjectileTelekinesis* drop = Drop("");
    ASSERT_NE(drop, nullptr);
    ProjectileTelekinesis* resting = Rock(world_.InA(14, 10));
    ProjectileTelekinesis* falling = Rock(world_.InA(10, 16), "", 0.0f, "records/objects/falling.dbr");
    ProjectileTelekinesis* far = Rock(world_.InA(10, 45), "", 0.0f, "records/objects/far.dbr");
    ASSERT_NE(resting, nullptr);
    ASSERT_NE(falling, nullptr);
    ASSERT_NE(far, nullptr);
    ProjectileLaunchInfo info = ThrowBy(*boss_, world_.InA(10, 16));
    info.launchCoords = falling->GetCoords();
    falling->SetLaunchInfo(info, 1);
    falling->Stop();
    ASSERT_EQ(falling->GetState(), State::Dropping);

    WriteRecord("records/objects/fresh.dbr", "Class,ProjectileTelekinesis,\n");
    auto* fresh = ObjectManager::Instance().CreateObjectFromFile<ProjectileTelekinesis>("records/objects/fresh.dbr");
    ASSERT_NE(fresh, nullptr);
    Keep(fresh->GetObjectId());
    info.launchCoords = drop->GetLaunchCoords(*boss_, HashName("Cast"));
    fresh->SetLaunchInfo(info, 2);
    EXPECT_TRUE(drop->OnProjectileCreated(*boss_, *fresh));
    EXPECT_EQ(resting->GetState(), State::Vanishing);
    EXPECT_EQ(falling->GetState(), State::Dropping);
    EXPECT_TRUE(far->IsIdle());
    EXPECT_EQ(fresh->GetState(), State::Dropping);
    EXPECT_TRUE(fresh->IsInWorld());
    ASSERT_NE(gGameEngine->GetCamera(), nullptr);
    EXPECT_TRUE(gGameEngine->GetCamera()->IsShaking());

    WriteRecord("records/objects/bolt.dbr", "Class,ProjectileBase,\n");
    auto* bolt = ObjectManager::Instance().CreateObjectFromFile<ProjectileBase>("records/objects/bolt.dbr");
    ASSERT_NE(bolt, nullptr);
    Keep(bolt->GetObjectId());
    EXPECT_FALSE(drop->OnProjectileCreated(*boss_, *bolt));
}

} // namespace
} // namespace GAME::Testing
