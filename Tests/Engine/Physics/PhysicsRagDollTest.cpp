#include "Engine/Physics/PhysicsRagDoll.h"

#include "Engine/Animation/SkeletonPose.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Tests/Engine/Physics/FigureMesh.h"
#include "Tests/Engine/Physics/PhysicsFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace GAME::Testing {

/// An actor that keeps the collisions its rag doll reports to it.
class RagDollTestActor : public Actor {
    GAME_DECLARE_CLASS(RagDollTestActor)
public:
    void OnCollision(const Contact& contact) override { reports.push_back(contact); }
    std::vector<Contact> reports;
};

GAME_REGISTER_CLASS(RagDollTestActor, Actor);

namespace {

class PhysicsRagDollTest : public PhysicsTest {
protected:
    void TearDown() override {
        for (Actor* actor : actors_) {
            engine_->GetWorld()->RemoveEntity(actor);
            ObjectManager::Instance().DestroyObject(actor);
        }
        PhysicsTest::TearDown();
    }

    /// A figure of the mesh placed at the frame, not yet a rag doll.
    RagDollTestActor* Figure(const std::string& mesh, const Coords& at, float scale = 1.0f) {
        const std::string name = "meshes/figure" + std::to_string(actors_.size()) + ".msh";
        const std::string record = "records/figure" + std::to_string(actors_.size()) + ".dbr";
        WriteFile(dir_ / name, mesh);
        WriteFile(dir_ / record, "Class,RagDollTestActor,\nmesh," + name + ",\n");
        auto* actor = ObjectManager::Instance().CreateObjectFromFile<RagDollTestActor>(record);
        EXPECT_NE(actor, nullptr);
        if (actor == nullptr) {
            return nullptr;
        }
        actors_.push_back(actor);
        actor->SetScale(scale);
        EXPECT_TRUE(engine_->GetWorld()->AddEntity(actor, WorldCoords(region_, at), true));
        actor->UpdateBounds();
        return actor;
    }

    /// Makes the actor a rag doll in a running simulation.
    PhysicsRagDoll* Drop(Actor* actor) {
        Frame(0);
        actor->SetPhysicsType(PhysicsType::RagDoll);
        return dynamic_cast<PhysicsRagDoll*>(actor->GetPhysicsObject());
    }

    std::vector<Actor*> actors_;
};

/// The mesh-space position of a bone in the actor's pose.
Vec3 BonePosition(Actor& actor, const SkeletonPose& pose, const char* bone) {
    return actor.GetMeshInstance()->GetMesh()->GetPosedBoneTransformByName(pose, HashName(bone)).t;
}

TEST_F(PhysicsRagDollTest, BodiesLieBetweenTheirBonesAndGiveThePoseBack) {
    for (float scale : {1.0f, 2.0f}) {
        const Coords at =
            Coords::FromAxisAngle({0, 1, 0}, DegreesToRadians(90.0f)) * Coords::FromTranslation({3, 2, 1});
        RagDollTestActor* figure = Figure(FigureMesh(), at, scale);
        ASSERT_NE(figure, nullptr);
        PhysicsRagDoll* doll = Drop(figure);
        ASSERT_NE(doll, nullptr);
        ASSERT_EQ(doll->GetBodies().size(), 2u);
        EXPECT_EQ(doll->GetJointCount(), 1);
        // The torso's centre halfway between Body and Top, in the region, and its box scaled.
        const Vec3 torso = PhysicsObject::GetBodyCoords(doll->GetBodies()[0].body).t;
        const Vec3 expected = at.TransformPoint(Vec3{0, 1.5f, 0} * scale);
        EXPECT_NEAR(torso.x, expected.x, 1e-4f) << scale;
        EXPECT_NEAR(torso.y, expected.y, 1e-4f) << scale;
        EXPECT_NEAR(torso.z, expected.z, 1e-4f) << scale;
        EXPECT_FLOAT_EQ(doll->GetBodies()[1].description.extents.y, 0.4f * scale);

        SkeletonPose pose;
        doll->WritePose(pose);
        for (const auto& [bone, position] : kBindPositions) {
            const Vec3 p = BonePosition(*figure, pose, bone);
            EXPECT_NEAR(p.x, position.x, 1e-4f) << bone << " at scale " << scale;
            EXPECT_NEAR(p.y, position.y, 1e-4f) << bone << " at scale " << scale;
            EXPECT_NEAR(p.z, position.z, 1e-4f) << bone << " at scale " << scale;
        }
        // Root is named by no body and gets no entry.
        EXPECT_EQ(pose.FindBoneTransform(HashName("Root")), nullptr);
    }
}

TEST_F(PhysicsRagDollTest, AFigureFallsOntoTheFloorAndComesToRest) {
    PhysicsTestBox* floor = Place({0, -0.5f, 0}, {20, 0.5f, 20}, PhysicsType::None);
    floor->scenery = true;
    RagDollTestActor* figure = Figure(FigureMesh(), Coords::FromTranslation({0, 1, 0}));
    ASSERT_NE(figure, nullptr);
    PhysicsRagDoll* doll = Drop(figure);
    ASSERT_NE(doll, nullptr);
    // A push sideways, so that it topples rather than standing on its feet.
    doll->SetBodyLinearVelocity(0, {3, 0, 0});
    int frames = 0;
    int collisionsStarted = -1;
    while (figure->HasPhysicsObject() && frames < 600) {
        if (collisionsStarted < 0 && doll->HaveCollisionsStarted()) {
            collisionsStarted = frames;
        }
        Frame(16);
        ++frames;
    }
    EXPECT_FALSE(figure->HasPhysicsObject()) << "the figure never came to rest";
    EXPECT_GT(collisionsStarted, 1) << "it touched the floor before it fell";

    ASSERT_FALSE(figure->reports.empty());
    EXPECT_EQ(figure->reports.front().owner, floor);
    EXPECT_GT(figure->reports.front().normal.y, 0.9f);
    // Only the torso asks for the fall sound, and only its first meeting with the ground.
    EXPECT_TRUE(figure->reports.front().sound);
    EXPECT_EQ(std::count_if(figure->reports.begin(), figure->reports.end(), [](const Contact& c) { return c.sound; }),
              1);

    // The actor stayed where it stood; its bones lie on the floor.
    EXPECT_EQ(figure->GetCoords().GetOrigin().GetRegionPosition(), (Vec3{0, 1, 0}));
    const SkeletonPose& pose = figure->GetMeshInstance()->GetPose();
    for (const auto& [bone, position] : kBindPositions) {
        const float height = BonePosition(*figure, pose, bone).y + 1.0f;
        EXPECT_GT(height, -0.05f) << bone;
        EXPECT_LT(height, 0.75f) << bone;
    }
}

TEST_F(PhysicsRagDollTest, AFigureThrownAgainstAWallFallsAgainstItAndComesToRestBeforeIt) {
    PhysicsTestBox* floor = Place({0, -0.5f, 0}, {20, 0.5f, 20}, PhysicsType::None);
    floor->scenery = true;
    // A wall whose face stands just east of the figure's arm, 0.7 east of its torso.
    constexpr float kFace = 0.7f;
    // Its torso's foot just above the floor.
    constexpr float kStands = -0.95f;
    PhysicsTestBox* wall = Place({kFace + 0.5f, 2.0f, 0}, {0.5f, 2.0f, 5.0f}, PhysicsType::None);
    wall->scenery = true;
    RagDollTestActor* figure = Figure(FigureMesh(), Coords::FromTranslation({0, kStands, 0}));
    ASSERT_NE(figure, nullptr);
    PhysicsRagDoll* doll = Drop(figure);
    ASSERT_NE(doll, nullptr);
    // Thrown hard towards the wall, as by a heavy blow: it topples against it.
    doll->SetBodyLinearVelocity(0, {6, 0, 0});
    float furthest = -1.0f;
    int frames = 0;
    while (figure->HasPhysicsObject() && frames < 600) {
        for (const RagDollBody& body : doll->GetBodies()) {
            furthest = std::max(furthest, PhysicsObject::GetBodyCoords(body.body).t.x);
        }
        Frame(16);
        ++frames;
    }
    EXPECT_FALSE(figure->HasPhysicsObject()) << "the figure never came to rest";
    // It struck the wall, which pushed it back west, and no body passed into the stone.
    EXPECT_TRUE(std::any_of(figure->reports.begin(), figure->reports.end(), [&](const Contact& c) {
        return c.owner == wall && c.normal.x < -0.9f;
    })) << "the wall was struck";
    EXPECT_LT(furthest, kFace) << "a body's centre went into the wall";
    const SkeletonPose& pose = figure->GetMeshInstance()->GetPose();
    for (const auto& [bone, position] : kBindPositions) {
        const Vec3 p = BonePosition(*figure, pose, bone);
        EXPECT_LT(p.x, kFace + 0.05f) << bone << " lies in the wall";
        EXPECT_GT(p.y + kStands, -0.05f) << bone << " lies under the floor";
    }
}

// Two machines of a network game let one creature fall from one start: each must bring its body
// to rest in the same place, whatever its simulation did before and wherever its own view stands.
// Here the second fall follows another fall, a different seed of the physics library's generator
// and a reference origin of the engine (which follows the view) elsewhere in the region. Alone,
// the world's answers are measured from the engine's reference as everywhere else, so the
// reference elsewhere rounds the same fall otherwise.
TEST_F(PhysicsRagDollTest, TheSameFallComesToRestInTheSamePlaceWhateverCameBeforeAndWhoeverLooks) {
    PhysicsTestBox* floor = Place({0, -0.5f, 0}, {20, 0.5f, 20}, PhysicsType::None);
    floor->scenery = true;
    PhysicsTestBox* step = Place({1.2f, -0.3f, 0.2f}, {0.6f, 0.3f, 0.6f}, PhysicsType::None);
    step->scenery = true;
    struct Rest {
        std::vector<Vec3> bodies;
        int steps = 0;
    };
    const auto fall = [&](Vec3 push, Vec3 view) {
        Rest rest;
        RagDollTestActor* figure = Figure(FigureMesh(), Coords::FromTranslation({0.3f, 1, 0.1f}));
        EXPECT_NE(figure, nullptr);
        PhysicsRagDoll* doll = figure != nullptr ? Drop(figure) : nullptr;
        if (doll == nullptr) {
            return rest;
        }
        doll->SetBodyLinearVelocity(0, push);
        doll->SetBodyLinearVelocity(1, push * 0.5f);
        for (int frames = 0; figure->HasPhysicsObject() && frames < 600; ++frames) {
            rest.bodies.clear();
            for (const RagDollBody& body : doll->GetBodies()) {
                rest.bodies.push_back(PhysicsObject::GetBodyCoords(body.body).t);
            }
            rest.steps = doll->GetStepCount();
            clock_.Advance(33);
            UpdateClocks();
            physics_->Update(WorldVec3(region_, view));
        }
        EXPECT_FALSE(figure->HasPhysicsObject()) << "the figure never came to rest";
        engine_->GetWorld()->RemoveEntity(figure);
        return rest;
    };
    for (const bool network : {true, false}) {
        SCOPED_TRACE(network ? "in a network game" : "alone");
        if (network) {
            engine_->SetServerMode();
            ASSERT_TRUE(engine_->IsNetworkGame());
        } else {
            engine_->SetSinglePlayerMode();
        }
        const Rest first = fall({3, 0, 1}, {0, 0, 0});
        fall({-2, 1, 2}, {0, 0, 0});
        dRandSetSeed(dRandGetSeed() * 7 + 12345);
        const Rest again = fall({3, 0, 1}, {13.7f, 2.1f, 9.3f});
        ASSERT_EQ(first.bodies.size(), 2u);
        ASSERT_EQ(again.bodies.size(), first.bodies.size());
        if (!network) {
            EXPECT_NE(again.bodies, first.bodies) << "measured from the engine's reference";
            continue;
        }
        EXPECT_EQ(again.steps, first.steps);
        for (size_t i = 0; i < first.bodies.size(); ++i) {
            EXPECT_EQ(again.bodies[i], first.bodies[i])
                << "body " << i << " apart by " << (again.bodies[i] - first.bodies[i]).Length();
        }
    }
    engine_->SetSinglePlayerMode();
}

TEST_F(PhysicsRagDollTest, JointsAreBuiltOnlyBetweenTwoBodiesOfTheDoll) {
    const std::pair<const char*, int> cases[] = {
        {R"(JointDescription { rigidBody0 = "1" rigidBody1 = "0" jointType = "ball" })", 1},
        {R"(JointDescription { rigidBody0 = "0" rigidBody1 = "2" jointType = "ball" }
            JointDescription { rigidBody0 = "0" rigidBody1 = "1" jointType = "universal" })",
         1},
        {R"(JointDescription { rigidBody0 = "1" rigidBody1 = "1" jointType = "ball" })", 0},
        {R"(JointDescription { rigidBody0 = "-1" rigidBody1 = "0" jointType = "ball" })", 0},
        {R"(JointDescription { rigidBody0 = "1" rigidBody1 = "0" jointType = "ball" breakable = "true"
            breakChance = "100" })",
         0},
        {R"(JointDescription { rigidBody0 = "1" rigidBody1 = "0" jointType = "hinge" breakable = "true"
            breakChance = "0" })",
         1},
        {R"(JointDescription { rigidBody0 = "1" rigidBody1 = "0" jointType = "fixed" })", 1},
        {R"(JointDescription { rigidBody0 = "1" rigidBody1 = "0" jointType = "wobbly" })", 0},
    };
    for (const auto& [joints, count] : cases) {
        RagDollTestActor* figure = Figure(FigureMesh(joints), Coords::FromTranslation({0, 5, 0}));
        ASSERT_NE(figure, nullptr);
        PhysicsRagDoll* doll = Drop(figure);
        ASSERT_NE(doll, nullptr);
        EXPECT_EQ(doll->GetJointCount(), count) << joints;
        EXPECT_EQ(dBodyGetNumJoints(doll->GetBodies()[1].body), count) << joints;
        Frame(16); // the doll steps whatever its joints
    }
}

// Whether a breakable joint holds is one draw. Alone it is the next of the game's shared stream,
// like every draw that decides what happens; in a network game it comes from the doll's own
// generator, started from the actor's id, and leaves the stream where it stood.
TEST_F(PhysicsRagDollTest, ABreakableJointIsDrawnFromTheSharedStreamAloneAndFromTheDollInANetworkGame) {
    const char* joint = R"(JointDescription { rigidBody0 = "1" rigidBody1 = "0" jointType = "ball" breakable = "true"
        breakChance = "50" })";
    float x = 0.0f;
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network ? "in a network game" : "alone");
        if (network) {
            engine_->SetServerMode();
        } else {
            engine_->SetSinglePlayerMode();
        }
        int held = 0;
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            RagDollTestActor* figure = Figure(FigureMesh(joint), Coords::FromTranslation({x, 5, 0}));
            x += 3.0f;
            ASSERT_NE(figure, nullptr);
            Frame(0);
            SeedCRand(seed);
            CRandom expected(network ? figure->GetObjectId() : seed);
            CRandom stream(seed);
            const int holds = expected.Next() % 100 < 50 ? 0 : 1;
            figure->SetPhysicsType(PhysicsType::RagDoll);
            auto* doll = dynamic_cast<PhysicsRagDoll*>(figure->GetPhysicsObject());
            ASSERT_NE(doll, nullptr);
            EXPECT_EQ(doll->GetJointCount(), holds) << "seed " << seed;
            held += doll->GetJointCount();
            if (!network) {
                stream.Next();
            }
            EXPECT_EQ(CRand(), stream.Next()) << "seed " << seed << ": the shared stream after the fall";
            engine_->GetWorld()->RemoveEntity(figure);
        }
        EXPECT_GT(held, 0);
        EXPECT_LT(held, 12);
    }
    engine_->SetSinglePlayerMode();
}

TEST_F(PhysicsRagDollTest, AHingeTurnsAboutTheAxisItNamesAndStaysLocked) {
    const std::pair<const char*, Vec3> cases[] = {{"z", {0, 0, 1}}, {"x", {1, 0, 0}}, {"sideways", {1, 0, 0}}};
    for (const auto& [axis, expected] : cases) {
        const std::string joint = std::string(R"(JointDescription { rigidBody0 = "1" rigidBody1 = "0"
          jointType = "hinge" jointConnection = "1" jointAxis0 = ")") +
                                  axis + R"(" })";
        RagDollTestActor* figure = Figure(FigureMesh(joint), Coords::FromTranslation({0, 5, 0}));
        ASSERT_NE(figure, nullptr);
        PhysicsRagDoll* doll = Drop(figure);
        ASSERT_NE(doll, nullptr);
        ASSERT_EQ(doll->GetJointCount(), 1);
        dJointID hinge = dBodyGetJoint(doll->GetBodies()[1].body, 0);
        ASSERT_EQ(dJointGetType(hinge), dJointTypeHinge);
        dVector3 a;
        dJointGetHingeAxis(hinge, a);
        EXPECT_NEAR(a[0], expected.x, 1e-6) << axis;
        EXPECT_NEAR(a[1], expected.y, 1e-6) << axis;
        EXPECT_NEAR(a[2], expected.z, 1e-6) << axis;
        // At the arm's child frame: the hand.
        dVector3 anchor;
        dJointGetHingeAnchor(hinge, anchor);
        EXPECT_NEAR(anchor[0], 0.5, 1e-5) << axis;
        EXPECT_NEAR(anchor[1], 6.0, 1e-5) << axis;
        EXPECT_EQ(dJointGetHingeParam(hinge, dParamLoStop), 0.0);
        EXPECT_EQ(dJointGetHingeParam(hinge, dParamHiStop), 0.0);
    }
}

TEST_F(PhysicsRagDollTest, ABodyWithoutSizeOrDensityGetsASmallValidMass) {
    RagDollTestActor* figure =
        Figure(FigureMesh(R"(JointDescription { rigidBody0 = "1" rigidBody1 = "0" jointType = "ball" })",
                          R"(extents = (-1, 0, 2) density = "0")"),
               Coords::FromTranslation({0, 5, 0}));
    ASSERT_NE(figure, nullptr);
    PhysicsRagDoll* doll = Drop(figure);
    ASSERT_NE(doll, nullptr);
    dMass mass;
    dBodyGetMass(doll->GetBodies()[0].body, &mass);
    // Density 100 over sides 0.1, 0.1 and 2.
    EXPECT_NEAR(mass.mass, 2.0, 1e-6);
    for (int i = 0; i < 3; ++i) {
        Frame(16);
    }
    EXPECT_TRUE(PhysicsObject::GetBodyCoords(doll->GetBodies()[0].body).t.IsFinite());
}

TEST_F(PhysicsRagDollTest, ADollThatNeverLandsStopsAfterItsSteps) {
    RagDollTestActor* figure = Figure(FigureMesh(), Coords::FromTranslation({0, 5, 0}));
    ASSERT_NE(figure, nullptr);
    // Drifting without weight: never settled, never falling fast enough to count as settled.
    figure->SetGravityEnabled(false);
    PhysicsRagDoll* doll = Drop(figure);
    ASSERT_NE(doll, nullptr);
    EXPECT_EQ(doll->GetMaxSteps(), 1000);
    doll->SetLinearVelocity({3, 0, 0});
    // One step a frame; the step that passes the limit ends it.
    for (int step = 1; step <= 1000; ++step) {
        Frame(20);
    }
    ASSERT_TRUE(figure->HasPhysicsObject());
    EXPECT_EQ(doll->GetStepCount(), 1000);
    Frame(20);
    EXPECT_FALSE(figure->HasPhysicsObject());
    EXPECT_TRUE(figure->reports.empty());
}

TEST(PhysicsRagDollFrames, ABodyTakesItsParentsTurnAndStandsBetweenTheBones) {
    Coords parent = Coords::FromAxisAngle({0, 0, 1}, DegreesToRadians(30.0f));
    parent.t = {1, 2, 3};
    const Coords child = Coords::FromTranslation({3, 2, 1});
    const Coords body = PhysicsRagDoll::BodyCoordsFromBones(parent, child);
    EXPECT_EQ(body.row0, parent.row0);
    EXPECT_EQ(body.row1, parent.row1);
    EXPECT_EQ(body.t, (Vec3{2, 2, 2}));
    Coords mirrored = parent;
    mirrored.row2 = -mirrored.row2;
    const Coords unmirrored = PhysicsRagDoll::BodyCoordsFromBones(mirrored, child);
    EXPECT_EQ(unmirrored.row1, -parent.row1);
    EXPECT_FALSE(unmirrored.IsMirrored());
}

} // namespace
} // namespace GAME::Testing
