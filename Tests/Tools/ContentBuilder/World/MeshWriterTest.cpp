// Models written from descriptions and read back through the engine's mesh resource.
#include "Tools/ContentBuilder/World/MeshWriter.h"
#include "Engine/Animation/SkeletonPose.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Physics/PhysicsMesh.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Tests/Support/GameFolder.h"
#include "Tools/ContentBuilder/World/SourceLines.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <string>

namespace GAME {
namespace {

// The numbers are chosen so that the trunk and the crown overlap in height: the cylinder spans y 0
// to 1.5 and the cone y 1 to 4, which makes the whole model 0 to 4. It has no skinned, portal or
// collision line, so later tests reuse it as the model that must come back without those parts.
constexpr const char* kTree = R"(# a fir
material bark colour 0.4 0.25 0.1
material needles colour 0.1 0.5 0.2 texture Textures/Needles.tex
cylinder bark base 0 0 0 radius 0.2 height 1.5 sides 8
cone needles base 0 1 0 radius 1.2 height 3 sides 6
)";

// Bone positions are offsets from the parent, while box centres are in mesh space. Head therefore
// lies at 1 + 0.3 + 0.6 = 1.9, where its box is centred too. The children of Hips are deliberately
// not listed in one run with their own subtrees, and no box hangs on Hips; the hierarchy and
// palette checks rely on both.
constexpr const char* kFigure = R"(skinned
material cloth colour 0.6 0.2 0.2
bone Hips - 0 1 0
bone LeftLeg Hips -0.2 0 0
bone Spine Hips 0 0.3 0
bone RightLeg Hips 0.2 0 0
bone Head Spine 0 0.6 0
box cloth centre 0 1.3 0 size 0.6 0.6 0.3 bone Spine
box cloth centre -0.2 0.5 0 size 0.2 1 0.2 bone LeftLeg
box cloth centre 0.2 0.5 0 size 0.2 1 0.2 bone RightLeg
box cloth centre 0 1.9 0 size 0.3 0.3 0.3 bone Head
)";

// Parses a description and returns the bytes of the finished mesh. The checks are EXPECT because
// gtest's ASSERT macros can't be used in a function that returns a value; a failure is recorded
// with its message and the caller still gets whatever the writer holds.
std::string Write(const char* text) {
    MeshSource source;
    SourceError parseError;
    EXPECT_TRUE(ParseMeshSource(text, source, parseError)) << parseError.ToString();
    std::string error;
    BinaryWriter writer(1024);
    EXPECT_TRUE(WriteMesh(source, writer, error)) << error;
    // The length is passed explicitly because the data is binary: building the string from the
    // pointer alone would stop at the first zero byte. The string copies the bytes, so they
    // outlive the writer.
    return {reinterpret_cast<const char*>(writer.GetData()), writer.GetSize()};
}

// Gives each test its own folder, loader and engine, so a mesh name used in two tests can't
// collide. The engine is handed a pointer to the loader, and members are destroyed in reverse
// order, so loader_ must stay declared before engine_ to outlive it.
class MeshWriterTest : public ::testing::Test {
protected:
    // The engine runs without a window. A fatal failure here makes gtest skip the test body, so
    // the tests can use engine_ without checking it again.
    void SetUp() override { ASSERT_TRUE(engine_.Initialize(nullptr, RenderSettings{}, &loader_)); }

    // Stores the bytes under a name in the test folder and asks the engine for that same name, so
    // the mesh comes through the ordinary resource path. The load state is left for the caller to
    // check, and the caller must also hand the mesh back with UnloadMesh.
    GraphicsMesh* Load(const std::string& name, const std::string& bytes) {
        folder_.Write(name, bytes);
        GraphicsMesh* mesh = engine_.LoadMesh(name);
        mesh->Touch();
        return mesh;
    }

    Testing::GameFolder folder_;
    ResourceLoader loader_;
    GraphicsEngine engine_;
};

TEST_F(MeshWriterTest, StaticModelLoadsWithItsMaterialsAndBounds) {
    const std::string bytes = Write(kTree);
    EXPECT_EQ(bytes, Write(kTree)); // the same bytes every time
    GraphicsMesh* mesh = Load("meshes/fir.msh", bytes);
    ASSERT_EQ(mesh->GetLoadState(), ResourceLoadState::Loaded);
    // Without a device there are no buffers, which the mesh reports as partial.
    EXPECT_EQ(mesh->GetLoadResult(), ResourceLoadResult::Partial);
    EXPECT_EQ(mesh->GetNumBones(), 0u);
    // One face set per material, in the order the materials are declared: bark is 0 and needles is
    // 1.
    ASSERT_EQ(mesh->GetNumFaceSets(), 2u);
    // Cylinder: 8 side quads and two octagon caps; cone: 6 side triangles and a hexagon base.
    EXPECT_EQ(mesh->GetFaceSet(0).faceCount, 8u * 2 + 2 * 6);
    // A flat cap of n corners takes n - 2 triangles, so the hexagon adds 4 to the 6 sides and the
    // cone has 10 faces. By the same count the cylinder has 16 + 12 = 28.
    EXPECT_EQ(mesh->GetFaceSet(1).faceCount, 6u + 4);
    // Face sets lie end to end in one index list, and firstFace counts triangles, not indices: the
    // needles start at 28.
    EXPECT_EQ(mesh->GetFaceSet(1).firstFace, mesh->GetFaceSet(0).faceCount);
    // The set's centre comes from the cone alone, halfway between 1 and 4, not from the whole
    // model.
    EXPECT_NEAR(mesh->GetFaceSet(1).center.y, 2.5f, 1e-5f);

    const MeshMaterial& needles = mesh->GetMaterial(1);
    EXPECT_EQ(needles.shaderName, "Shaders/Material.ssh");
    ASSERT_FALSE(needles.parameters.empty());
    EXPECT_EQ(needles.parameters[0].nameHash, HashName("diffuseColor"));
    EXPECT_FLOAT_EQ(needles.parameters[0].floats[1], 0.5f);
    // The description gives only three colour numbers, so the fourth, alpha, must be filled in as
    // 1.
    EXPECT_FLOAT_EQ(needles.parameters[0].floats[3], 1.0f);

    const AABB box = mesh->GetBoundingBox();
    EXPECT_NEAR(box.center.y, 2.0f, 1e-5f);
    EXPECT_NEAR(box.half.y, 2.0f, 1e-5f);
    // The cone's radius of 1.2 decides the width, since the trunk reaches only 0.2.
    EXPECT_NEAR(box.half.x, 1.2f, 1e-5f);
    engine_.UnloadMesh(mesh);
}

TEST_F(MeshWriterTest, SkinnedFigureKeepsItsHierarchy) {
    GraphicsMesh* mesh = Load("meshes/figure.msh", Write(kFigure));
    ASSERT_EQ(mesh->GetLoadState(), ResourceLoadState::Loaded);
    ASSERT_EQ(mesh->GetNumBones(), 5u);
    EXPECT_EQ(mesh->GetRootBoneHash(), HashName("Hips"));
    // Bones are looked up by name hash rather than by position in the description, so the checks
    // hold whatever order the file stores them in.
    const int32_t hips = mesh->FindBone(HashName("Hips"));
    const int32_t spine = mesh->FindBone(HashName("Spine"));
    const int32_t head = mesh->FindBone(HashName("Head"));
    const int32_t leftLeg = mesh->FindBone(HashName("LeftLeg"));
    // A negative index means the bone wasn't found; stop here, before it is used to fetch a bone.
    ASSERT_GE(head, 0);
    ASSERT_GE(leftLeg, 0);
    EXPECT_EQ(mesh->GetBone(spine).parent, hips);
    EXPECT_EQ(mesh->GetBone(head).parent, spine);
    EXPECT_EQ(mesh->GetBone(leftLeg).parent, hips);
    // LeftLeg, Spine and RightLeg are direct children. Head belongs to Spine and must not be
    // counted, although it is also below Hips.
    EXPECT_EQ(mesh->GetBone(hips).childCount, 3);
    // Bind frames add up along the chain.
    EXPECT_NEAR(mesh->GetBone(head).bind.t.y, 1.9f, 1e-5f);
    EXPECT_NEAR(mesh->GetBone(leftLeg).bind.t.x, -0.2f, 1e-5f);
    // All four boxes share one material, so they merge into a single set of 4 x 12 = 48 triangles.
    ASSERT_EQ(mesh->GetNumFaceSets(), 1u);
    EXPECT_EQ(mesh->GetFaceSet(0).faceCount, 4u * 12);
    // The palette holds all five bones, including Hips, to which no box is bound.
    EXPECT_EQ(mesh->GetFaceSet(0).palette.size(), 5u);
    // Without a shader line a skinned model is drawn by the skinned material programs.
    EXPECT_EQ(mesh->GetMaterial(0).shaderName, "Shaders/MaterialSkinned.ssh");
    engine_.UnloadMesh(mesh);
}

// Attach points ride on their bones: in the bind pose a point sits at its bone's place plus its
// offset, turned by its axes, and a turned bone carries it along.
TEST_F(MeshWriterTest, AttachPointsFollowTheirBones) {
    // kFigure ends with a newline, so these lines start cleanly after it. They cover a quoted name
    // with a space, a plain name, and a point with neither bone nor origin.
    const std::string text = std::string(kFigure) +
                             "attach \"R Hand\" bone Spine origin 0.3 -0.2 0 yaxis 0 0 1 zaxis 0 -1 0\n"
                             "attach Crown bone Head origin 0 0.2 0\n"
                             "attach Ground\n";
    const std::string bytes = Write(text.c_str());
    EXPECT_EQ(bytes, Write(text.c_str()));
    GraphicsMesh* mesh = Load("meshes/armed.msh", bytes);
    ASSERT_EQ(mesh->GetLoadState(), ResourceLoadState::Loaded);
    // This must be fatal, because the next line dereferences the result.
    ASSERT_NE(mesh->FindAttachPoint(HashName("R Hand")), nullptr);
    EXPECT_EQ(mesh->FindAttachPoint(HashName("R Hand"))->parentHash, HashName("Spine"));
    EXPECT_EQ(mesh->FindAttachPoint(HashName("Ground"))->parentHash, Md5Digest{});
    // Would be found if the quoted name were cut at its space.
    EXPECT_EQ(mesh->FindAttachPoint(HashName("R")), nullptr);

    // A pose in which no bone has been set stands for the bind pose.
    const SkeletonPose bind;
    const Coords hand = mesh->GetAttachPointTransform(bind, HashName("R Hand"));
    // Spine at 0 1.3 0 in the mesh; the point's y axis looks forward along +z.
    EXPECT_NEAR(hand.t.x, 0.3f, 1e-5f);
    // Spine's height plus the offset: 1.3 - 0.2 = 1.1.
    EXPECT_NEAR(hand.t.y, 1.1f, 1e-5f);
    EXPECT_NEAR(hand.t.z, 0.0f, 1e-5f);
    EXPECT_NEAR(hand.row1.z, 1.0f, 1e-5f);
    EXPECT_NEAR(hand.row2.y, -1.0f, 1e-5f);
    const Coords crown = mesh->GetAttachPointTransform(bind, HashName("Crown"));
    EXPECT_NEAR(crown.t.y, 2.1f, 1e-5f);
    EXPECT_NEAR(mesh->GetAttachPointTransform(bind, HashName("Ground")).t.y, 0.0f, 1e-5f);

    // Turning the spine a quarter about z swings the hand point round it.
    SkeletonPose turned;
    // The rows are where the axes end up: x turns to +y and y to -x. The hand's offset (0.3, -0.2,
    // 0) becomes 0.3 * row0 - 0.2 * row1 = (0.2, 0.3, 0), and adding Spine's place at y 1.3 gives
    // the expected (0.2, 1.6, 0). The pose sets no translation, yet the bone must keep its rest
    // position.
    Coords quarter;
    quarter.row0 = {0.0f, 1.0f, 0.0f};
    quarter.row1 = {-1.0f, 0.0f, 0.0f};
    turned.SetBoneCoords(HashName("Spine"), quarter);
    const Coords swung = mesh->GetAttachPointTransform(turned, HashName("R Hand"));
    EXPECT_NEAR(swung.t.x, 0.2f, 1e-4f);
    EXPECT_NEAR(swung.t.y, 1.6f, 1e-4f);
    engine_.UnloadMesh(mesh);
}

// The figure's rag doll: a torso from Spine to Head that carries the hips along, and a leg,
// joined at the hip; the bodies' bone frames are read back halfway along each bone.
TEST_F(MeshWriterTest, RagDollBodiesAndJointsReachTheMesh) {
    // A body line names the parent bone, then the child. Joints refer to bodies by their order
    // here, so 0 is the torso and 1 the leg. The torso sets collides, fallsound and fuse but no
    // density, and the leg the reverse, so both the given values and the defaults are checked.
    const std::string text = std::string(kFigure) +
                             "body Spine Head extents 0.3 0.3 0.15 collides fallsound fuse Hips\n"
                             "body LeftLeg Hips extents 0.1 0.5 0.1 density 40\n"
                             "joint 1 0 ball\n"
                             "joint 0 1 hinge at child axis z\n";
    const std::string bytes = Write(text.c_str());
    EXPECT_EQ(bytes, Write(text.c_str()));
    GraphicsMesh* mesh = Load("meshes/doll.msh", bytes);
    ASSERT_EQ(mesh->GetLoadState(), ResourceLoadState::Loaded);
    EXPECT_TRUE(mesh->HasRigidBodies());
    const MeshDescription& d = mesh->GetDescription();
    ASSERT_EQ(d.rigidBodies.size(), 2u);
    const RigidBodyDescription& torso = d.rigidBodies[0];
    EXPECT_EQ(torso.parentHash, HashName("Spine"));
    EXPECT_EQ(torso.childHash, HashName("Head"));
    // Spine at 1.3, Head at 1.9: each 0.3 from the middle.
    EXPECT_NEAR(torso.parentFrame.t.y, -0.3f, 1e-6f);
    EXPECT_NEAR(torso.childFrame.t.y, 0.3f, 1e-6f);
    EXPECT_EQ(torso.childFrame.row0, (Vec3{1, 0, 0}));
    EXPECT_EQ(torso.extents, (Vec3{0.3f, 0.3f, 0.15f}));
    EXPECT_TRUE(torso.collides);
    EXPECT_TRUE(torso.playsFallSound);
    // The default, since the torso's line gives no density.
    EXPECT_FLOAT_EQ(torso.density, 100.0f);
    // The hips, at 1.0, stand 0.6 below the torso's middle and keep its turn.
    ASSERT_EQ(torso.fusedBones.size(), 1u);
    EXPECT_EQ(torso.fusedBones[0].nameHash, HashName("Hips"));
    EXPECT_NEAR(torso.fusedBones[0].frame.t.y, -0.6f, 1e-6f);
    EXPECT_EQ(torso.fusedBones[0].frame.row1, (Vec3{0, 1, 0}));
    const RigidBodyDescription& leg = d.rigidBodies[1];
    EXPECT_TRUE(leg.fusedBones.empty());
    // LeftLeg is at x -0.2 and Hips at 0, so the body's middle is at -0.1 and the two bones sit
    // 0.1 to either side of it.
    EXPECT_NEAR(leg.parentFrame.t.x, -0.1f, 1e-6f);
    EXPECT_NEAR(leg.childFrame.t.x, 0.1f, 1e-6f);
    EXPECT_FALSE(leg.collides);
    EXPECT_FALSE(leg.playsFallSound);
    EXPECT_FLOAT_EQ(leg.density, 40.0f);
    ASSERT_EQ(d.joints.size(), 2u);
    // The bodies keep the order in which the joint line names them; they are not sorted.
    EXPECT_EQ(d.joints[0].rigidBody0, 1);
    EXPECT_EQ(d.joints[0].rigidBody1, 0);
    EXPECT_EQ(d.joints[0].jointType, JointType::Ball);
    // With no "at" the joint sits at the parent, stored as 0; "at child" is stored as 1.
    EXPECT_EQ(d.joints[0].jointConnection, 0);
    EXPECT_EQ(d.joints[1].jointType, JointType::Hinge);
    EXPECT_EQ(d.joints[1].jointConnection, 1);
    // Axes are numbered from x as 0, so z is 2.
    EXPECT_EQ(d.joints[1].jointAxis0, 2);
    engine_.UnloadMesh(mesh);
}

// Every face of a closed shape must face away from it, or culling would hide the outside: each
// triangle's winding normal, (b - a) x (c - a), points away from the shape's centre.
// A chest's hit boxes, one of them on its lid, read back through the mesh resource: boxes are
// written in mesh space, and one on a bone ends up where it was put.
TEST_F(MeshWriterTest, HitBoxesReachTheMesh) {
    // The lid's bone is off the origin in both y and z, so a mix-up of spaces shows. Relative to
    // Lid, the box centre (0, 0.6, 0) is (0, 0.1, 0.3).
    constexpr const char* kChest = R"(skinned
material wood colour 0.5 0.3 0.2
bone Body - 0 0 0
bone Lid Body 0 0.5 -0.3
box wood centre 0 0.25 0 size 1 0.5 0.6 bone Body
box wood centre 0 0.6 0 size 1 0.2 0.6 bone Lid
hitbox centre 0 0.25 0 size 1 0.5 0.6
hitbox name LidBox centre 0 0.6 0 size 1 0.2 0.6 bone Lid
)";
    const std::string bytes = Write(kChest);
    EXPECT_EQ(bytes, Write(kChest));
    GraphicsMesh* mesh = Load("meshes/chest.msh", bytes);
    ASSERT_EQ(mesh->GetLoadState(), ResourceLoadState::Loaded);
    ASSERT_EQ(mesh->GetNumHitBoxes(), 2u);
    SkeletonPose pose;
    const OrientedBox body = mesh->GetHitBox(0, pose);
    EXPECT_NEAR(body.center.y, 0.25f, 1e-5f);
    EXPECT_NEAR(body.half.x, 0.5f, 1e-5f);
    EXPECT_NEAR(body.half.y, 0.25f, 1e-5f);
    EXPECT_NEAR(body.half.z, 0.3f, 1e-5f);
    const OrientedBox lid = mesh->GetHitBox(1, pose);
    EXPECT_NEAR(lid.half.y, 0.1f, 1e-5f);
    // The centre must return to the written place. If the written centre were taken as relative to
    // the bone, it would come out at y 1.1 and z -0.3.
    EXPECT_NEAR(lid.center.y, 0.6f, 1e-5f);
    EXPECT_NEAR(lid.center.z, 0.0f, 1e-5f);
    engine_.UnloadMesh(mesh);
}

TEST_F(MeshWriterTest, PortalShapesReachTheMeshAsTriangleFans) {
    constexpr const char* kArch = R"(material stone colour 0.5 0.5 0.5
box stone centre 0 1.5 0 size 4 3 0.5
portal points -1 0 0 1 0 0 1 2 0 0 2.5 0 -1 2 0
)";
    GraphicsMesh* mesh = Load("meshes/arch.msh", Write(kArch));
    ASSERT_EQ(mesh->GetLoadState(), ResourceLoadState::Loaded);
    ASSERT_EQ(mesh->GetNumTriangleSets(), 1u);
    // This refers to data held by the mesh, so it has to be read before UnloadMesh.
    const std::vector<MeshTriangle>& fan = mesh->GetTriangleSet(0);
    ASSERT_EQ(fan.size(), 3u);
    for (const MeshTriangle& t : fan) {
        EXPECT_EQ(t.corners[0], (Vec3{-1, 0, 0}));
    }
    // Five corners give 5 - 2 = 3 triangles, using corners 0 1 2, 0 2 3 and 0 3 4. Corner 0 is
    // shared, and the last corner of one triangle is the second of the next.
    EXPECT_EQ(fan[0].corners[1], (Vec3{1, 0, 0}));
    EXPECT_EQ(fan[1].corners[2], (Vec3{0, 2.5f, 0}));
    EXPECT_EQ(fan[2].corners[2], (Vec3{-1, 2, 0}));
    engine_.UnloadMesh(mesh);

    // A model with no portal line must have no triangle sets at all, rather than one empty set.
    GraphicsMesh* plain = Load("meshes/fir.msh", Write(kTree));
    EXPECT_EQ(plain->GetNumTriangleSets(), 0u);
    engine_.UnloadMesh(plain);
}

TEST_F(MeshWriterTest, CollisionMeshFollowsEveryShapeOfTheModel) {
    constexpr const char* kWall = R"(collision
material stone colour 0.5 0.5 0.5
material moss colour 0.2 0.4 0.2
box stone centre 0 1 0 size 4 2 0.5
box moss centre 3 0.25 0 size 1 0.5 1
)";
    GraphicsMesh* mesh = Load("meshes/wall.msh", Write(kWall));
    ASSERT_EQ(mesh->GetLoadState(), ResourceLoadState::Loaded);
    PhysicsMesh* collision = mesh->GetPhysicsMesh();
    ASSERT_NE(collision, nullptr);
    // Two boxes of 12 triangles, one in each material: collision takes in the whole model, not
    // just the first face set.
    EXPECT_EQ(collision->GetTriangles().size(), 24u);
    // The stone covers x -2 to 2 and the moss 2.5 to 3.5, so together they span -2 to 3.5, with
    // centre 0.75 and half width 2.75.
    EXPECT_NEAR(collision->GetBounds().center.x, 0.75f, 1e-5f);
    EXPECT_NEAR(collision->GetBounds().half.x, 2.75f, 1e-5f);
    // Rays meet the faces of both materials where they stand, and pass through the gap over the moss.
    struct Case {
        Ray ray;
        float distance;
    };
    // Distances run from the ray's origin to the near face. The stone's front is at z -0.25, so
    // 4.75 from z -5; the moss's is at -0.5, so 4.5. At x 3 and y 1 the ray is past the stone's
    // end and above the moss's top at 0.5. The last ray drops from y 9 to the stone's top at 2.
    for (const Case& c : {Case{{{0, 1, -5}, {0, 0, 1}}, 4.75f}, Case{{{3, 0.25f, -5}, {0, 0, 1}}, 4.5f},
                          Case{{{3, 1, -5}, {0, 0, 1}}, kNoHit}, Case{{{0, 9, 0}, {0, -1, 0}}, 7.0f}}) {
        PhysicsRayHit hit;
        collision->RayCast(c.ray, hit, PhysicsMesh::kNoExclusion);
        // kNoHit is a marker, not a measured distance, so it is compared exactly while real hits
        // get a tolerance.
        if (c.distance == kNoHit) {
            EXPECT_EQ(hit.distance, kNoHit) << c.ray.origin.x << " " << c.ray.origin.y;
        } else {
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.ray.origin.x << " " << c.ray.origin.y;
        }
    }
    engine_.UnloadMesh(mesh);

    GraphicsMesh* plain = Load("meshes/fir.msh", Write(kTree));
    EXPECT_EQ(plain->GetPhysicsMesh(), nullptr);
    engine_.UnloadMesh(plain);
}

// Reads the written bytes directly instead of loading a mesh. The shapes are convex and enclose
// the origin, which lets the origin serve as the centre; a new shape must keep to this or the sign
// test below means nothing.
TEST(MeshSourceTest, FacesWindOutwards) {
    for (const char* shape :
         {"box m centre 0 0 0 size 1 2 3", "cylinder m base 0 -1 0 radius 1 height 2 sides 7",
          "cone m base 0 -1 0 radius 1 height 2 sides 5", "extrude m bottom -1 top 1 points -1 1 1 1 1.2 -0.5 -1 -1",
          "cone m base 0 -1 0 height 2 points -1.5 1 1.5 1 1.5 -1 -1.5 -1"}) {
        SCOPED_TRACE(shape);
        const std::string bytes = Write((std::string("material m colour 1 1 1\n") + shape).c_str());
        MemoryReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        reader.Skip(4);
        std::vector<Vec3> positions;
        std::vector<uint16_t> indices;
        // After the first 4 bytes the file is a run of blocks, each an id and a size followed by
        // that many bytes. Fewer than 8 bytes left can't hold another header.
        while (reader.GetRemaining() >= 8) {
            const uint32_t id = reader.ReadUInt32();
            const uint32_t size = reader.ReadUInt32();
            // Taken after the header has been read, since the size counts only what follows it.
            const uint32_t end = reader.GetPosition() + size;
            if (id == 4) {
                const uint32_t elements = reader.ReadUInt32();
                const uint32_t stride = reader.ReadUInt32();
                const uint32_t count = reader.ReadUInt32();
                // A table with 4 bytes per vertex element comes before the vertices.
                reader.Skip(elements * 4);
                for (uint32_t v = 0; v < count; ++v) {
                    positions.push_back(reader.ReadVec3());
                    // The position is the first 12 bytes of a vertex; the rest of the stride is
                    // passed over, so the test doesn't depend on the other elements.
                    reader.Skip(stride - 12);
                }
            } else if (id == 5) {
                const uint32_t faces = reader.ReadUInt32();
                reader.ReadUInt32();
                for (uint32_t i = 0; i < faces * 3; ++i) {
                    indices.push_back(reader.ReadUInt16());
                }
            }
            // Jumps to the block's end however much of it was read, which also steps over blocks
            // with other ids.
            reader.Seek(end);
        }
        // Without this, a file with no faces would pass, because the loop below would never run.
        ASSERT_FALSE(indices.empty());
        for (size_t t = 0; t < indices.size(); t += 3) {
            const Vec3 a = positions[indices[t]];
            const Vec3 b = positions[indices[t + 1]];
            const Vec3 c = positions[indices[t + 2]];
            const Vec3 n = Cross(b - a, c - a);
            const Vec3 middle = (a + b + c) * (1.0f / 3.0f);
            // With the origin inside, an outward normal and the triangle's middle point the same
            // way. On a box face at x 0.5 an outward normal (k, 0, 0) gives 0.5k, above zero;
            // reversed winding gives a negative value. A triangle with no area gives zero and
            // fails as well.
            EXPECT_GT(Dot(n, middle), 0.0f) << "triangle " << t / 3;
        }
    }
}

// The device reads packed vertex colours as blue, green, red, alpha.
TEST(MeshSourceTest, VertexColoursArePackedBlueFirst) {
    // The four channels all differ, so swapping any two shows up. Scaled to 255 they are red 255,
    // green 51, blue 0 and alpha 153.
    const std::string bytes = Write("material m colour 1 0.2 0 0.6\nbox m centre 0 0 0 size 1 1 1");
    MemoryReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    reader.Skip(4);
    // The offsets below are fixed, so the vertex block must come first in the file.
    ASSERT_EQ(reader.ReadUInt32(), 4u);
    reader.ReadUInt32();
    const uint32_t elements = reader.ReadUInt32();
    reader.ReadUInt32();
    reader.ReadUInt32();
    // Passes the element table and the first vertex's 32 bytes that precede its colour.
    reader.Skip(elements * 4 + 12 + 12 + 8);
    // Read as single bytes, so the result doesn't depend on the byte order of the machine running
    // the test.
    uint8_t colour[4] = {};
    reader.ReadBytes(colour, 4);
    EXPECT_EQ(colour[0], 0);
    EXPECT_EQ(colour[1], 51);
    EXPECT_EQ(colour[2], 255);
    EXPECT_EQ(colour[3], 153);
}

TEST(MeshSourceTest, FaultsNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Faults seen while reading a line carry its number, counted from 1. Those that need the whole
    // description, such as an undeclared bone or a joint to a body that doesn't exist, have no
    // line and so no prefix. With a single body only index 0 exists: "0 1" reaches past it and "0
    // 0" joins it to itself.
    const Case cases[] = {
        {"material a colour 1 1 1\nsphere a", "line 2: unknown keyword 'sphere'"},
        {"box stone centre 0 0 0", "line 1: material 'stone' is not declared"},
        {"material a colour 1 x 1", "line 1: the colour is not a number: 'x'"},
        {"material a colour 1 1 1\ncone a sides 2", "line 2: a shape needs 3 to 64 sides"},
        {"material a colour 1 1 1\nextrude a points 0 0 1 0", "line 2: an extrusion needs 3 to 64 points"},
        {"material a colour 1 1 1\ncone a points 0 0 1 0", "line 2: a cone over points needs 3 to 64 of them"},
        {"material a colour 1 1 1\nbox a points 0 0 1 0 1 1", "line 2: only an extrusion or a cone takes points"},
        {"skinned\nmaterial a colour 1 1 1\nbox a", "a shape of a skinned model names no bone"},
        {"material a colour 1 1 1\nbox a bone Arm", "bone 'Arm' is not declared"},
        {"material a colour 1 1 1\nbox a centre 0 0", "line 2: the centre is missing"},
        {"attach", "line 1: the attach point name is missing"},
        {"attach \"R Hand bone A", "line 1: the attach point name has no closing quote"},
        {"attach \"\"", "line 1: the attach point name is empty"},
        {"attach Hand side 1", "line 1: unknown attach key 'side'"},
        {"attach Hand origin 0 1", "line 1: the origin is missing"},
        {"attach Hand\nattach Hand", "line 2: attach point 'Hand' is declared twice"},
        {"portal points 0 0 0 1 0 0", "line 1: a portal needs 3 points or more"},
        {"portal 0 0 0 1 0 0 1 1 0", "line 1: a portal takes points"},
        {"portal points 0 0 0 1 0", "line 1: a corner is missing"},
        {"material a colour 1 1 1\nattach Hand bone Arm", "bone 'Arm' of attach point 'Hand' is not declared"},
        {"skinned\ncollision\nmaterial a colour 1 1 1\nbone A - 0 0 0\nbox a bone A",
         "a skinned model has no collision mesh"},
        {"body A", "line 1: the child bone is missing"},
        {"body A B weight 3", "line 1: unknown body key 'weight'"},
        {"material a colour 1 1 1\nbone A - 0 0 0\nbox a bone A\nbody A B", "bone 'B' of a body is not declared"},
        {"material a colour 1 1 1\nbone A - 0 0 0\nbone B A 0 1 0\nbox a bone A\nbody A B fuse C",
         "bone 'C' of a body is not declared"},
        {"joint 0 1 spring", "line 1: unknown joint kind 'spring'"},
        {"joint 0 1 hinge axis w", "line 1: a joint's axis is x, y or z"},
        {"joint 0 1 ball at elbow", "line 1: a joint sits at 'parent' or 'child'"},
        {"material a colour 1 1 1\nbone A - 0 0 0\nbone B A 0 1 0\nbox a bone A\nbody A B\njoint 0 0 ball",
         "a joint must join two of the 1 bodies"},
        {"material a colour 1 1 1\nbone A - 0 0 0\nbone B A 0 1 0\nbox a bone A\nbody A B\njoint 0 1 ball",
         "a joint must join two of the 1 bodies"},
    };
    for (const Case& c : cases) {
        // Source and error are fresh for each case, so nothing declared by one text can satisfy
        // the next.
        MeshSource source;
        SourceError error;
        EXPECT_FALSE(ParseMeshSource(c.text, source, error)) << c.text;
        EXPECT_EQ(error.ToString(), c.error) << c.text;
    }
}

TEST(MeshSourceTest, BrokenSkeletonsAreRefused) {
    // In the first text A's parent B is never declared; in the second A and B are each other's
    // parent, so there is no root.
    for (const char* text : {"skinned\nmaterial a colour 1 1 1\nbone A B 0 0 0\nbox a bone A",
                             "skinned\nmaterial a colour 1 1 1\nbone A B 0 0 0\nbone B A 0 0 0\nbox a bone A"}) {
        MeshSource source;
        SourceError parseError;
        // The parser accepts these: a bone's parent is checked only when the mesh is written. The
        // assertion makes sure that the refusal below comes from WriteMesh.
        ASSERT_TRUE(ParseMeshSource(text, source, parseError)) << parseError.ToString();
        std::string error;
        BinaryWriter writer(64);
        EXPECT_FALSE(WriteMesh(source, writer, error)) << text;
        EXPECT_FALSE(error.empty());
    }
    // A source that was never filled in has nothing to draw and must be refused too, rather than
    // written as an empty mesh.
    MeshSource empty;
    std::string error;
    BinaryWriter writer(64);
    EXPECT_FALSE(WriteMesh(empty, writer, error));
}

} // namespace
} // namespace GAME
