#include "Game/Characters/CharacterRagDoll.h"

#include "Engine/Animation/Animation.h"
#include "Engine/Animation/AnimationSet.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/ToldPlaces.h"
#include "Game/Rules/DeathManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayStats.h"
#include "Tests/Engine/Physics/FigureMesh.h"
#include "Tests/Engine/Physics/PhysicsFixture.h"
#include "Tests/Support/BuiltData.h"
#include "Tests/Support/ByteBuilder.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace GAME::Testing {

GAME_REGISTER_CLASS(PhysicsTestBox, Entity);

namespace {

class CharacterRagDollTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        WriteFile(dir_ / "meshes/figure.msh", FigureMesh());
        // A body falls only in a running game, and a game runs with its rules.
        CreateGameEngine();
    }
    void TearDown() override {
        for (Character* character : made_) {
            engine_->GetWorld()->RemoveEntity(character);
            ObjectManager::Instance().DestroyObject(character);
        }
        DestroyGameEngine();
        PhysicsTest::TearDown();
    }

    /// A character of the class with the figure's mesh (or the one named), standing at the place.
    Character* Make(const char* className, Vec3 at, const std::string& lines = "",
                    const std::string& mesh = "meshes/figure.msh") {
        const std::string record = "records/dying" + std::to_string(made_.size()) + ".dbr";
        WriteFile(dir_ / record, std::string("Class,") + className + ",\nmesh," + mesh + ",\n" + lines);
        auto* character = ObjectManager::Instance().CreateObjectFromFile<Character>(record);
        EXPECT_NE(character, nullptr);
        if (character == nullptr) {
            return nullptr;
        }
        made_.push_back(character);
        EXPECT_TRUE(engine_->GetWorld()->AddEntity(character, WorldCoords(region_, Coords::FromTranslation(at)), true));
        character->UpdateBounds();
        return character;
    }

    /// The character as a rag doll thrown by the reaction.
    CharacterRagDoll* Throw(Character& character, const RagDollReaction& reaction) {
        FatalHit hit;
        hit.reaction = reaction;
        character.RecordFatalHit(hit, true);
        Frame(0);
        character.SetPhysicsType(PhysicsType::RagDoll);
        return dynamic_cast<CharacterRagDoll*>(character.GetPhysicsObject());
    }

    static Vec3 Velocity(const RagDollBody& body) {
        const dReal* v = dBodyGetLinearVel(body.body);
        return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    }

    std::vector<Character*> made_;
};

TEST_F(CharacterRagDollTest, TheKillingBlowGivesTheBodiesTheirFirstVelocities) {
    struct Case {
        const char* name;
        RagDollReaction reaction;
        Vec3 low;  ///< the least velocity of every body
        Vec3 high; ///< the greatest (horizontal ones exclusive)
    };
    auto reaction = [](int32_t kind, Vec3 direction, float speed, float amplification) {
        RagDollReaction r;
        r.kind = kind;
        r.direction = direction;
        r.speed = speed;
        r.amplification = amplification;
        return r;
    };
    const Case cases[] = {
        // Speed 1 raised to 3, spread 3, a third of the speed upward.
        {"weak blow", reaction(1, {1, 0, 0}, 1, 0), {0, 0.999f, -3}, {6, 0.999f, 3}},
        // Amplified twentyfold, held at 12 with a spread of 6.
        {"amplified blow", reaction(1, {1, 0, 0}, 1, 20), {6, 3.996f, -6}, {18, 3.996f, 6}},
        {"blow without direction", reaction(1, {0, 0, 0}, 5, 5), {0, 0, 0}, {0, 0, 0}},
        {"random", reaction(2, {1, 0, 0}, 5, 5), {-5, 3, -5}, {5, 3, 5}},
        {"kind of no reaction", reaction(7, {1, 0, 0}, 5, 5), {0, 0, 0}, {0, 0, 0}},
        // Without an animation a crumple carries on the character's own motion: it stood still.
        {"crumple standing still", reaction(0, {1, 0, 0}, 5, 5), {0, 0, 0}, {0, 0, 0}},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        Character* character = Make("Monster", {x, 5, 0});
        x += 5.0f;
        ASSERT_NE(character, nullptr);
        CharacterRagDoll* doll = Throw(*character, c.reaction);
        ASSERT_NE(doll, nullptr) << c.name;
        ASSERT_EQ(doll->GetBodies().size(), 2u);
        for (const RagDollBody& body : doll->GetBodies()) {
            const Vec3 v = Velocity(body);
            EXPECT_GE(v.x, c.low.x) << c.name;
            EXPECT_NEAR(v.y, c.low.y, 1e-4f) << c.name;
            EXPECT_GE(v.z, c.low.z) << c.name;
            if (c.low.x < c.high.x) {
                EXPECT_LT(v.x, c.high.x) << c.name;
                EXPECT_LT(v.z, c.high.z) << c.name;
            } else {
                EXPECT_EQ(v.x, c.high.x) << c.name;
                EXPECT_EQ(v.z, c.high.z) << c.name;
            }
        }
        // The two bodies draw apart.
        if (c.low.x < c.high.x) {
            EXPECT_NE(Velocity(doll->GetBodies()[0]).x, Velocity(doll->GetBodies()[1]).x) << c.name;
        }
    }
}

TEST_F(CharacterRagDollTest, AFallIsDrawnFromTheFallenAloneSoEveryMachineDrawsItAlike) {
    // The machines of a network game know a creature under one id but have drawn differently
    // before it falls; music and ambience even draw whenever the mixer has played a sound out,
    // which is real time. A fall drawn from anything but the creature would differ between them,
    // and end its death at another frame.
    RagDollReaction random;
    random.kind = static_cast<int32_t>(RagDollReactionKind::Random);
    Character* fallen = Make("Monster", {0, 5, 0});
    Character* other = Make("Monster", {5, 5, 0});
    ASSERT_NE(fallen, nullptr);
    ASSERT_NE(other, nullptr);
    const auto flight = [&](Character& character) {
        std::vector<Vec3> velocities;
        CharacterRagDoll* doll = Throw(character, random);
        EXPECT_NE(doll, nullptr);
        if (doll != nullptr) {
            for (const RagDollBody& body : doll->GetBodies()) {
                velocities.push_back(Velocity(body));
            }
        }
        return velocities;
    };
    engine_->SetServerMode();
    ASSERT_TRUE(engine_->IsNetworkGame());
    SeedCRand(11);
    SeedPresentationRand(11);
    const std::vector<Vec3> first = flight(*fallen);
    // Elsewhere other streams stand elsewhere, and another creature fell before.
    SeedCRand(12);
    SeedPresentationRand(13);
    for (int i = 0; i < 3; ++i) {
        CRand();
        PresentationRand();
    }
    const std::vector<Vec3> another = flight(*other);
    const std::vector<Vec3> again = flight(*fallen);
    engine_->SetSinglePlayerMode();
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(again.size(), 2u);
    ASSERT_EQ(another.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(first[i].x, again[i].x) << "body " << i;
        EXPECT_EQ(first[i].z, again[i].z) << "body " << i;
    }
    EXPECT_TRUE(first[0].x != another[0].x || first[0].z != another[0].z) << "another creature falls otherwise";

    // Alone, a fall draws from the game's shared stream as the rest of the game does: x, then z,
    // body by body, each in [-5, 5).
    SeedCRand(11);
    const std::vector<Vec3> alone = flight(*fallen);
    ASSERT_EQ(alone.size(), 2u);
    CRandom stream(11);
    const auto scatter = [&] {
        return static_cast<float>(static_cast<double>(stream.Next()) / 1073741824.0) * 5.0f - 5.0f;
    };
    for (size_t i = 0; i < 2; ++i) {
        const float x = scatter();
        const float z = scatter();
        EXPECT_FLOAT_EQ(alone[i].x, x) << "body " << i;
        EXPECT_FLOAT_EQ(alone[i].z, z) << "body " << i;
    }
    EXPECT_EQ(CRand(), stream.Next()) << "the fall took four draws of the stream";
}

TEST_F(CharacterRagDollTest, TheHerosBodyStopsSoonerThanAMonsters) {
    Character* monster = Make("Monster", {0, 5, 0});
    ASSERT_NE(monster, nullptr);
    CharacterRagDoll* doll = Throw(*monster, RagDollReaction{});
    ASSERT_NE(doll, nullptr);
    EXPECT_EQ(doll->GetMaxSteps(), 1000);
    Character* hero = Make("Player", {5, 5, 0});
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(hero->IsA<Player>());
    doll = Throw(*hero, RagDollReaction{});
    ASSERT_NE(doll, nullptr);
    EXPECT_EQ(doll->GetMaxSteps(), 100);
}

TEST_F(CharacterRagDollTest, AMonsterKilledInViewFallsAndItsDeathEndsWhenItLiesStill) {
    PhysicsTestBox* floor = Place({0, -0.5f, 0}, {20, 0.5f, 20}, PhysicsType::None);
    floor->scenery = true;
    Character* monster = Make("Monster", {0, 0, 0});
    ASSERT_NE(monster, nullptr);
    ASSERT_TRUE(monster->HasRagDollData());
    FatalHit hit;
    hit.reaction.kind = 1;
    hit.reaction.direction = {0, 0, 1};
    hit.reaction.speed = 4;
    monster->ApplyLifeDamage(DamageKey{DamageKey::kCombatType, 6}, 1e6f);
    monster->RecordFatalHit(hit, false);
    Frame(0);
    monster->MarkInView();
    DeathManager* death = monster->GetDeathManager();
    ASSERT_NE(death, nullptr);
    death->Begin();
    EXPECT_EQ(monster->GetPhysicsType(), PhysicsType::RagDoll);
    ASSERT_TRUE(monster->HasPhysicsObject());
    EXPECT_FALSE(death->IsDone());
    int frames = 0;
    while (monster->HasPhysicsObject() && frames < 600) {
        Frame(16);
        ++frames;
    }
    EXPECT_FALSE(monster->HasPhysicsObject()) << "the body never came to rest";
    EXPECT_TRUE(death->IsDone());
    // Thrown along the blow: the bones lie beyond where it stood, on the floor.
    const SkeletonPose& pose = monster->GetMeshInstance()->GetPose();
    GraphicsMesh* mesh = monster->GetMeshInstance()->GetMesh();
    const Vec3 top = mesh->GetPosedBoneTransformByName(pose, HashName("Top")).t;
    EXPECT_GT(top.z, 0.5f);
    EXPECT_LT(top.y, 0.75f);
}

// A figure's arm swinging about the figure's forward axis over ten frames at ten a second.
std::string SwingFile() {
    Bytes b;
    b.U8('A').U8('N').U8('M').U8(2).U32(1).U32(10).U32(10).Str("Arm");
    for (int frame = 0; frame < 10; ++frame) {
        const float half = DegreesToRadians(9.0f * static_cast<float>(frame)) * 0.5f;
        for (float f : {0.5f, 0.8f, 0.f, 0.f, 0.f, std::sin(half), std::cos(half), 1.f, 1.f, 1.f, 0.f, 0.f, 0.f, 1.f}) {
            b.F32(f);
        }
    }
    return b.AsString();
}

// Copies of one creature on the machines of a network game are each at their own point of its
// animation when its death reaches them, and nothing tells them the owner's: there every fall
// starts from the first frame of the animation, so two figures that die at different points of
// one swing start their falls alike. Alone, a fall starts from the frame the figure shows.
TEST_F(CharacterRagDollTest, InANetworkGameAFallStartsFromTheFirstFrameOfTheAnimation) {
    WriteFile(dir_ / "anims/swing.anm", SwingFile());
    const auto start = [&](float x, int playedMs) {
        std::vector<Vec3> bodies;
        Character* figure = Make("Monster", {x, 5, 0}, "unarmedAttackIdleAnim,anims/swing.anm,\n");
        if (figure == nullptr || figure->GetAnimationSet() == nullptr) {
            ADD_FAILURE() << "no figure with its swing";
            return bodies;
        }
        EXPECT_TRUE(figure->GetAnimationSet()->PlayAnimation(*figure, static_cast<int>(AnimationKind::AttackIdle),
                                                             Md5Digest{}, true, 0, 1.0f));
        figure->Update(playedMs);
        EXPECT_EQ(figure->GetMeshInstance()->GetAnimationChannel(0).GetCurrentFrame(),
                  static_cast<uint32_t>(playedMs / 100));
        RagDollReaction still;
        still.kind = 7;
        CharacterRagDoll* doll = Throw(*figure, still);
        if (doll == nullptr) {
            ADD_FAILURE() << "no rag doll";
            return bodies;
        }
        for (const RagDollBody& body : doll->GetBodies()) {
            bodies.push_back(PhysicsObject::GetBodyCoords(body.body).t - Vec3{x, 5, 0});
        }
        return bodies;
    };
    const auto apart = [](const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
        float most = a.size() == b.size() ? 0.0f : 1e9f;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            most = std::max(most, (a[i] - b[i]).Length());
        }
        return most;
    };
    const std::vector<Vec3> aloneEarly = start(-9, 200);
    const std::vector<Vec3> aloneLate = start(-3, 500);
    ASSERT_EQ(aloneEarly.size(), 2u);
    EXPECT_GT(apart(aloneEarly, aloneLate), 0.05f) << "alone, each fall starts from the frame shown";

    engine_->SetServerMode();
    ASSERT_TRUE(engine_->IsNetworkGame());
    const std::vector<Vec3> early = start(3, 200);
    const std::vector<Vec3> late = start(9, 500);
    engine_->SetSinglePlayerMode();
    ASSERT_EQ(early.size(), 2u);
    EXPECT_LT(apart(early, late), 1e-5f);
    EXPECT_LT(apart(early, start(15, 0)), 1e-5f) << "as at the first frame";
}

// A figure walking forward: its root bone goes 0.01 along z each frame, ten frames at ten a second.
std::string StrideFile() {
    Bytes b;
    b.U8('A').U8('N').U8('M').U8(2).U32(1).U32(10).U32(10).Str("Root");
    for (int frame = 0; frame < 10; ++frame) {
        for (float f :
             {0.f, 0.f, 0.01f * static_cast<float>(frame), 0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f, 1.f}) {
            b.F32(f);
        }
    }
    return b.AsString();
}

// A crumple carries on the motion of the body as it died. Alone that is the figure's own: the
// stride between the frame shown and the one before, ten a second, and 0.8 of the figure's speed.
// In a network game each machine moves its copy by its own run of the animation; where the fall
// starts at the place the owner last told, the owner told no motion with it, so figures that
// walk at different speeds crumple alike. Without a told place each keeps its own motion.
TEST_F(CharacterRagDollTest, ACrumpleCarriesOnTheFiguresOwnMotionUnlessItFallsWhereItsOwnerTold) {
    WriteFile(dir_ / "anims/stride.anm", StrideFile());
    struct Crumple {
        std::vector<Vec3> velocities;
        Vec3 motion;
    };
    float x = -20.0f;
    const auto crumple = [&](float speed, bool told) {
        Crumple result;
        Character* figure = Make("Monster", {x, 5, 0}, "unarmedAttackIdleAnim,anims/stride.anm,\n");
        x += 4.0f;
        if (figure == nullptr || figure->GetAnimationSet() == nullptr) {
            ADD_FAILURE() << "no figure with its stride";
            return result;
        }
        EXPECT_TRUE(figure->GetAnimationSet()->PlayAnimation(*figure, static_cast<int>(AnimationKind::AttackIdle),
                                                             Md5Digest{}, true, 0, speed));
        figure->Update(300);
        result.motion = figure->GetMotionVector();
        if (told) {
            RememberToldPlace(figure->GetObjectId(), figure->GetCoords().GetOrigin(), WorldVec3());
        }
        FatalHit hit;
        hit.reaction.kind = static_cast<int32_t>(RagDollReactionKind::Crumple);
        figure->ApplyLifeDamage(DamageKey{DamageKey::kCombatType, 6}, 1e6f);
        figure->RecordFatalHit(hit, false);
        Frame(0);
        figure->MarkInView();
        DeathManager* death = figure->GetDeathManager();
        if (death == nullptr) {
            ADD_FAILURE() << "no death manager";
            return result;
        }
        death->Begin();
        auto* doll = dynamic_cast<CharacterRagDoll*>(figure->GetPhysicsObject());
        if (doll == nullptr) {
            ADD_FAILURE() << "no rag doll";
            return result;
        }
        EXPECT_EQ(figure->FallsWhereTold(), told);
        for (const RagDollBody& body : doll->GetBodies()) {
            result.velocities.push_back(Velocity(body));
        }
        return result;
    };
    const auto expectNear = [](Vec3 a, Vec3 b, const char* what) {
        EXPECT_LT((a - b).Length(), 1e-4f)
            << what << ": " << a.x << " " << a.y << " " << a.z << " against " << b.x << " " << b.y << " " << b.z;
    };

    const Crumple slow = crumple(1.0f, false);
    const Crumple fast = crumple(2.0f, false);
    ASSERT_EQ(slow.velocities.size(), 2u);
    ASSERT_EQ(fast.velocities.size(), 2u);
    expectNear(slow.motion, {0, 0, 0.1f}, "the slow figure's own motion");
    expectNear(fast.motion, {0, 0, 0.2f}, "the fast figure's");
    for (size_t i = 0; i < 2; ++i) {
        expectNear(slow.velocities[i], Vec3{0, 0, 0.1f} + slow.motion * 0.8f, "alone, slow");
        expectNear(fast.velocities[i], Vec3{0, 0, 0.1f} + fast.motion * 0.8f, "alone, fast");
    }

    engine_->SetServerMode();
    ASSERT_TRUE(engine_->IsNetworkGame());
    const Crumple slowTold = crumple(1.0f, true);
    const Crumple fastTold = crumple(2.0f, true);
    const Crumple slowOwn = crumple(1.0f, false);
    const Crumple fastOwn = crumple(2.0f, false);
    engine_->SetSinglePlayerMode();
    ASSERT_EQ(slowTold.velocities.size(), 2u);
    ASSERT_EQ(fastTold.velocities.size(), 2u);
    ASSERT_EQ(slowOwn.velocities.size(), 2u);
    ASSERT_EQ(fastOwn.velocities.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        expectNear(fastTold.velocities[i], slowTold.velocities[i], "where the owner told, whatever the speed");
        expectNear(slowOwn.velocities[i], slowTold.velocities[i] + slowOwn.motion * 0.8f, "no told place, slow");
        expectNear(fastOwn.velocities[i], slowTold.velocities[i] + fastOwn.motion * 0.8f, "no told place, fast");
    }
}

// Which of its die animations a creature plays is drawn as its fall is: alone from the game's
// shared stream; in a network game from a generator of the creature's own die animations, started
// from its object id, so that every machine plays the same one whatever it drew before, and no
// machine's shared stream moves.
TEST_F(CharacterRagDollTest, ADieAnimationIsDrawnFromTheSharedStreamAloneAndFromTheCreatureInANetworkGame) {
    std::string lines = "doLateCrumple,1,\n";
    for (const char* n : {"1", "2", "3"}) {
        WriteFile(dir_ / (std::string("anims/fall") + n + ".anm"), SwingFile());
        lines += std::string("unarmedDieAnim") + n + ",anims/fall" + n + ".anm,\nunarmedDieAnimWeight" + n + ",1,\n";
    }
    // Three members of weight 1: the first whose running sum reaches 3 r / 2^31.
    const auto pick = [](int32_t r) -> size_t {
        const double threshold = 3.0 * static_cast<double>(r) / 2147483648.0;
        return threshold <= 1.0 ? 0 : threshold <= 2.0 ? 1 : 2;
    };
    constexpr size_t kNone = 99;
    const auto chosen = [](Character& figure) {
        AnimationSet* set = figure.GetAnimationSet();
        if (set == nullptr || set->GetCurrentKind() != static_cast<int>(AnimationKind::Die)) {
            return kNone;
        }
        return static_cast<AnimationPool&>(set->Kind(static_cast<int>(AnimationKind::Die))).GetChosenIndex();
    };
    float x = -20.0f;
    const auto die = [&](uint32_t seed, uint32_t& id) {
        Character* figure = Make("Monster", {x, 5, 0}, lines);
        x += 4.0f;
        if (figure == nullptr) {
            return kNone;
        }
        id = figure->GetObjectId();
        figure->ApplyLifeDamage(DamageKey{DamageKey::kCombatType, 6}, 1e6f);
        figure->RecordFatalHit(FatalHit{}, false);
        Frame(0);
        DeathManager* death = figure->GetDeathManager();
        if (death == nullptr) {
            return kNone;
        }
        SeedCRand(seed);
        death->Begin();
        return chosen(*figure);
    };

    for (const bool network : {false, true}) {
        SCOPED_TRACE(network ? "in a network game" : "alone");
        if (network) {
            engine_->SetServerMode();
            ASSERT_TRUE(engine_->IsNetworkGame());
        }
        bool picked[3] = {false, false, false};
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            uint32_t id = 0;
            const size_t member = die(seed, id);
            ASSERT_NE(member, kNone) << "seed " << seed << ": no die animation played";
            CRandom own(id);
            CRandom stream(seed);
            EXPECT_EQ(member, pick(network ? own.Next() : stream.Next())) << "seed " << seed;
            picked[member] = true;
            EXPECT_EQ(CRand(), stream.Next()) << "seed " << seed << ": the shared stream after the death";
            if (network) {
                // The creature's die animations draw on from their own generator.
                Character* figure = made_.back();
                AnimationSet* set = figure->GetAnimationSet();
                ASSERT_NE(set, nullptr);
                ASSERT_TRUE(
                    set->PlayAnimation(*figure, static_cast<int>(AnimationKind::Die), Md5Digest{}, false, 0, 1.0f));
                EXPECT_EQ(chosen(*figure), pick(own.Next())) << "seed " << seed << ": the next die animation";
            }
        }
        EXPECT_GE(picked[0] + picked[1] + picked[2], 2) << "the draws choose among the members";
    }
    engine_->SetSinglePlayerMode();
}

// The sample game's wolf, as the content builder writes it, killed in view on a floor: one falls
// where it stood, another is thrown by the blow. Both end their deaths lying still on the floor,
// below where the head was carried, with the hips and the tail gone along with the body; the
// thrown one lies beyond where it stood.
TEST_F(CharacterRagDollTest, ABuiltWolfFallsOntoTheFloorAndComesToRest) {
    ASSERT_TRUE(files_.AddSource(1, (BuiltData() / "Resource").string(), true, false))
        << "no built art: build the content target first";
    PhysicsTestBox* floor = Place({0, -0.5f, 0}, {20, 0.5f, 20}, PhysicsType::None);
    floor->scenery = true;
    struct Case {
        const char* name;
        float x;
        RagDollReaction reaction;
    };
    RagDollReaction random;
    random.kind = static_cast<int32_t>(RagDollReactionKind::Random);
    RagDollReaction thrown;
    thrown.kind = static_cast<int32_t>(RagDollReactionKind::TakeHit);
    thrown.direction = {0, 0, 1};
    thrown.speed = 5;
    thrown.amplification = 0;
    const Case cases[] = {{"scattered", -8, random}, {"thrown", 8, thrown}};
    for (const Case& c : cases) {
        Character* wolf = Make("Monster", {c.x, 0, 0}, "", "Creatures/Wolf/Wolf.msh");
        ASSERT_NE(wolf, nullptr) << c.name;
        GraphicsMesh* mesh = wolf->GetMeshInstance()->GetMesh();
        ASSERT_NE(mesh, nullptr) << c.name;
        ASSERT_TRUE(wolf->HasRagDollData()) << c.name << ": the built wolf has no rag-doll bodies";
        ASSERT_EQ(mesh->GetDescription().rigidBodies.size(), 6u) << c.name;
        const auto bone = [&](const char* name) {
            return mesh->GetPosedBoneTransformByName(wolf->GetMeshInstance()->GetPose(), HashName(name)).t;
        };
        const float carried = bone("Head").y;
        FatalHit hit;
        hit.reaction = c.reaction;
        wolf->ApplyLifeDamage(DamageKey{DamageKey::kCombatType, 6}, 1e6f);
        wolf->RecordFatalHit(hit, false);
        Frame(0);
        wolf->MarkInView();
        DeathManager* death = wolf->GetDeathManager();
        ASSERT_NE(death, nullptr) << c.name;
        death->Begin();
        ASSERT_EQ(wolf->GetPhysicsType(), PhysicsType::RagDoll) << c.name;
        int frames = 0;
        while (wolf->HasPhysicsObject() && frames < 900) {
            Frame(16);
            ++frames;
        }
        EXPECT_FALSE(wolf->HasPhysicsObject()) << c.name << ": the body never came to rest";
        EXPECT_TRUE(death->IsDone()) << c.name;
        for (const char* name : {"Spine", "Hips", "Head", "Snout", "LeftForePaw", "RightHindPaw"}) {
            EXPECT_GT(bone(name).y, -0.1f) << c.name << ": " << name << " sank into the floor";
            EXPECT_LT(bone(name).y, carried) << c.name << ": " << name;
        }
        EXPECT_NEAR((bone("Spine") - bone("Hips")).Length(), 0.06f, 0.01f) << c.name << ": the hips left the body";
        if (c.reaction.kind == static_cast<int32_t>(RagDollReactionKind::TakeHit)) {
            EXPECT_GT(bone("Spine").z, 1.0f) << c.name << ": the blow threw the body along it";
        }
    }
}

} // namespace
} // namespace GAME::Testing
