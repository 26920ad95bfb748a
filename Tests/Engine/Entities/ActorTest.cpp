// Actors made from records with meshes laid out by hand: record keys, the entities a mesh asks
// to carry (including one that would carry itself), attach points, drawing readiness, animation
// events and the level-state record.
#include "Engine/Entities/Actor.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Entities/MapMarker.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetPacketSerializer.h"
#include "Engine/Network/SmartObjectId.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/GameFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace GAME {
namespace {

using Testing::ArzBuilder;
using Testing::FloatBits;
using Testing::RecordBytes;

/// A one-quad mesh file of version 11 with the given description text.
std::string QuadMesh(const std::string& description) {
    Testing::Bytes vertices;
    // The 12 is the byte size of the three floats written per corner and the 4 is the number of
    // corners, so both must follow the loop below.
    vertices.U32(1).U32(12).U32(4).U32(0);
    for (float x : {-1.0f, 1.0f, 1.0f, -1.0f}) {
        vertices.F32(x).F32(0).F32(x);
    }
    Testing::Bytes faces;
    faces.U32(2).U32(1);
    // Each index goes out as its low byte and a zero high byte, a little-endian 16-bit value. This
    // holds only for indices below 256. The six of them are the corners of the two triangles
    // announced above.
    for (uint16_t i : {0, 1, 2, 0, 2, 3}) {
        faces.U8(static_cast<uint8_t>(i)).U8(0);
    }
    faces.U32(0).U32(0).U32(2).U32(0).F32(0).F32(0).F32(0).F32(1).F32(1).F32(1).U32(0);
    Testing::Bytes materials;
    materials.U32(1).Str("Shaders/Plain.ssh").U32(0);
    Testing::Bytes bounds;
    // Lowest corner, then highest: y runs from 0 to 2 although the quad itself lies at y 0. The
    // box sizes expected by the drawing and bounds tests come from these numbers, not from the
    // vertices.
    bounds.F32(-1).F32(0).F32(-1).F32(1).F32(2).F32(1);
    Testing::Bytes file;
    file.U8('M').U8('S').U8('H').U8(11);
    file.Chunk(4, vertices.data).Chunk(5, faces.data).Chunk(7, materials.data).Chunk(10, bounds.data);
    file.Chunk(3, std::vector<uint8_t>(description.begin(), description.end()));
    return file.AsString();
}

// Keeps the values of each shake in order of arrival, so a test can check them after the events
// were sent.
class ShakeListener : public EventHandlerInterface {
public:
    void HandleEvent(const GameEvent& event) override {
        // The cast is unchecked, so this listener may be registered only under
        // GameEvent_CameraShake::kName.
        const auto& shake = static_cast<const GameEvent_CameraShake&>(event);
        durations.push_back(shake.duration);
        intensities.push_back(shake.intensity);
    }
    void SendEvent(const GameEvent& event) override {}
    const char* GetOwnerTypeName() const override { return "ShakeListener"; }
    std::vector<float> durations;
    std::vector<float> intensities;
};

class ActorTest : public ::testing::Test {
protected:
    // Every test starts with a new object manager. The meshes and the archive have to be in place
    // before the first Make, because an actor is built from its record and the record names its
    // mesh.
    void SetUp() override {
        ObjectManager::DeleteInstance();
        gEngine = &game_;
        ASSERT_TRUE(engine_.Initialize(nullptr, RenderSettings{}, &loader_));
        // The post asks for a lamp and for another post, and the lamp's mesh below asks for a post
        // again. Without a check, creating attachments would go on without end. The spellings also
        // differ from the archive's names in case and slash.
        folder_.Write("meshes/post.msh", QuadMesh(R"(CreateEntity { entity = "Records\Lamp.dbr" attach = "Top" }
CreateEntity { entity = "records/post.dbr" attach = "Top" }
AttachPoint { name = "Top" origin = (0, 2, 0) })"));
        folder_.Write("meshes/lamp.msh", QuadMesh(R"(CreateEntity { entity = "Records\Post.dbr" attach = "Top" })"));
        ArzBuilder arz;
        // The record comes in with its special keys already entered and gets the two that all
        // actors here share. The entry's first number goes with the value: 1 for float bits, 2 for
        // strings, 3 for flags.
        const auto actor = [&](RecordBytes record, const std::string& mesh) {
            return record.Entry(2, arz.Str("Class"), {arz.Str("Actor")}).Entry(2, arz.Str("mesh"), {arz.Str(mesh)});
        };
        arz.Add("records\\post.dbr",
                actor(RecordBytes().Entry(1, arz.Str("scale"), {FloatBits(2.0f)}), "meshes/post.msh"));
        arz.Add("records\\lamp.dbr", actor(RecordBytes(), "meshes/lamp.msh"));
        // Holds values at or past their limits: a size of 0 and a transparency above 1. Its mesh
        // file is not written by this fixture, so the instance has to do without one.
        arz.Add("records\\ghost.dbr", actor(RecordBytes()
                                                .Entry(1, arz.Str("unloadedBoundingBoxExtents"), {FloatBits(0.0f)})
                                                .Entry(1, arz.Str("maxTransparency"), {FloatBits(1.5f)})
                                                .Entry(3, arz.Str("castsShadows"), {0}),
                                            "meshes/none.msh"));
        arz.Add("records\\idol.dbr", actor(RecordBytes()
                                               .Entry(2, arz.Str("description"), {arz.Str("tagIdol")})
                                               .Entry(3, arz.Str("DisplayAsQuestItem"), {1}),
                                           "meshes/none.msh"));
        // The counterpart of the ghost for the lower limit: a transparency below 0.
        arz.Add("records\\shade.dbr",
                actor(RecordBytes().Entry(1, arz.Str("maxTransparency"), {FloatBits(-1.0f)}), "meshes/none.msh"));
        ASSERT_TRUE(archive_.Load(arz.Build(), false));
        // The table depot gets a pointer to the fixture's own archive, which therefore has to
        // outlive the manager that TearDown deletes.
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
    }
    void TearDown() override {
        ObjectManager& manager = ObjectManager::Instance();
        // DestroyObject only queues an object, and its memory stays valid until
        // DestroyPendingObjects. So a lamp listed here may already have been destroyed along with
        // the post that carries it, and the pointer can still be passed.
        for (Actor* actor : made_) {
            manager.DestroyObject(actor);
        }
        manager.DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
        gEngine = nullptr;
    }

    // A record that gives no actor returns null and is not listed for TearDown, so each test
    // checks the result before using it.
    Actor* Make(const char* record) {
        Actor* actor = ObjectManager::Instance().CreateObjectFromFile<Actor>(record);
        if (actor != nullptr) {
            made_.push_back(actor);
        }
        return actor;
    }

    Testing::GameFolder folder_;
    /// The bare engine the packet forms ask for the world and the machine's role.
    Engine game_;
    ResourceLoader loader_;
    GraphicsEngine engine_;
    DatabaseArchive archive_;
    /// Outlives the actors placed in it, which TearDown destroys.
    Region region_{AABB{{0, 0, 0}, {100, 100, 100}}};
    std::vector<Actor*> made_;
};

TEST_F(ActorTest, RecordKeysAndTheirLimits) {
    Actor* ghost = Make("Records\\Ghost.dbr");
    ASSERT_NE(ghost, nullptr);
    // The ghost's record has no description key, so this is the default.
    EXPECT_EQ(ghost->GetDescription(), "Unknown");
    // The record's 1.5 is cut to 1, and the shade's -1 below is raised to 0.
    EXPECT_FLOAT_EQ(ghost->GetMaxTransparency(), 1.0f);
    EXPECT_FALSE(ghost->CastsShadows());
    // The flag has to reach the mesh instance too, as that is the object handed to the renderer.
    EXPECT_FALSE(ghost->GetMeshInstance()->CastsShadows());
    // While the mesh is not loaded the instance uses a cube of the record's size, 10 for 0.
    EXPECT_FLOAT_EQ(ghost->GetMeshInstance()->GetObjectBox().half.x, 10.0f);
    EXPECT_EQ(ghost->GetPhysicsType(), PhysicsType::RigidBody);

    Actor* shade = Make("Records\\Shade.dbr");
    ASSERT_NE(shade, nullptr);
    EXPECT_FLOAT_EQ(shade->GetMaxTransparency(), 0.0f);

    Actor* post = Make("Records\\Post.dbr");
    ASSERT_NE(post, nullptr);
    EXPECT_FLOAT_EQ(post->GetScale(), 2.0f);
    EXPECT_FLOAT_EQ(post->GetBaseScale(), 2.0f);
    // The record's scale has to arrive in three places: the current scale, the base scale and the
    // mesh instance.
    EXPECT_FLOAT_EQ(post->GetMeshInstance()->GetScale(), 2.0f);
}

TEST_F(ActorTest, OnlyQuestItemActorsAddAMapMarker) {
    // The description is a text tag; "SimpleStringFormat" gives its text.
    LocalizationManager& texts = LocalizationManager::Instance();
    // Both lines are needed before the marker is made: the tag gives the text and the format
    // passes it through, so "tagIdol" becomes "Stone Idol".
    texts.ParseLine("SimpleStringFormat=%s0", "test", LocalizationManager::Table::Main);
    texts.ParseLine("tagIdol=Stone Idol", "test", LocalizationManager::Table::Main);
    Actor* idol = Make("Records\\Idol.dbr");
    Actor* ghost = Make("Records\\Ghost.dbr");
    ASSERT_NE(idol, nullptr);
    ASSERT_NE(ghost, nullptr);
    Coords frame = Coords::FromAxisAngle({0, 1, 0}, 1.5707964f);
    frame.t = {3, 0, 4};
    const WorldCoords placed(&region_, frame);
    idol->SetCoords(placed);
    // The ghost gets the same placement as the idol, so its empty marker list cannot come from a
    // missing region or position.
    ghost->SetCoords(placed);

    std::vector<MapMarker> markers;
    ghost->AddMapMarkers(markers);
    EXPECT_TRUE(markers.empty());
    idol->AddMapMarkers(markers);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].kind, MapMarkerKind::QuestItem);
    EXPECT_EQ(markers[0].name, L"Stone Idol");
    EXPECT_EQ(markers[0].position.GetRegion(), &region_);
    EXPECT_FLOAT_EQ(markers[0].position.GetRegionPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(markers[0].position.GetRegionPosition().z, 4.0f);
    // A quarter turn about y faces the idol along x.
    EXPECT_NEAR(markers[0].facing.x, 1.0f, 1e-6f);
    EXPECT_NEAR(markers[0].facing.z, 0.0f, 1e-6f);
    // The texts live in a process-wide instance, so they are dropped here to keep them out of
    // later tests.
    LocalizationManager::DestroyInstance();
}

TEST_F(ActorTest, MeshAttachmentsSkipRecordsAlreadyInTheChain) {
    Testing::LogCapture log;
    Actor* post = Make("Records\\Post.dbr");
    ASSERT_NE(post, nullptr);
    post->GetMeshInstance()->GetMesh()->Touch();
    // Having the mesh is not enough: the entities it asks for are made by the actor's next Update.
    EXPECT_FALSE(post->AreMeshAttachmentsCreated());
    post->Update(16);
    ASSERT_TRUE(post->AreMeshAttachmentsCreated());
    // The lamp is attached; the post's own record is not.
    ASSERT_EQ(post->GetAttachedCount(), 1u);
    auto* lamp = dynamic_cast<Actor*>(post->GetAttachedEntity(0));
    ASSERT_NE(lamp, nullptr);
    // The post's update made this lamp, not Make, so it is listed for TearDown by hand.
    made_.push_back(lamp);
    EXPECT_EQ(lamp->GetParent(), post);

    // The lamp's mesh asks for the post, which already carries the lamp.
    lamp->GetMeshInstance()->GetMesh()->Touch();
    lamp->Update(16);
    // The flag means that the mesh's requests were dealt with, not that something was attached: it
    // is set although the only request was refused.
    EXPECT_TRUE(lamp->AreMeshAttachmentsCreated());
    EXPECT_EQ(lamp->GetAttachedCount(), 0u);
    const auto lines = log.Lines();
    // One line comes from the post refusing its own record, the other from the lamp refusing the
    // record of its parent.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& line) { return line.text.find("already carries it") != std::string::npos; }),
              2);

    // The lamp rides on the post's "Top" point, scaled with the post.
    const Vec3 top = lamp->GetCoords().GetOrigin().GetRegionPosition();
    // The post was not placed, so the height is the point's own 2 times the post's scale of 2.
    EXPECT_FLOAT_EQ(top.y, 4.0f);
}

TEST_F(ActorTest, DrawsOnlyAfterAnUpdateAndNotOnceDissolved) {
    Actor* post = Make("Records\\Post.dbr");
    ASSERT_NE(post, nullptr);
    post->GetMeshInstance()->GetMesh()->Touch();
    post->Update(16);
    EXPECT_TRUE(post->IsReadyToDraw());
    // Hiding and showing again leaves the actor visible but takes its readiness away, and only
    // another Update gives it back.
    post->SetVisible(false);
    post->SetVisible(true);
    EXPECT_FALSE(post->IsReadyToDraw());

    Coords place;
    place.t = {5, 0, 0};
    post->SetCoords(WorldCoords(&region_, place));
    GraphicsNormalRenderer scene;
    // With an identity transform for the region, the centres in the scene's entries are plain
    // region coordinates.
    scene.SetRegionTransform(&region_, Coords{});
    ConvexVolume planes;
    // The lamp the post carries is drawn with it; the post itself waits for its update.
    const auto entryOf = [&](const Actor* actor) -> const GraphicsSceneRenderer::RenderableEntry* {
        // The entry is found by its mesh instance and not by counting, because the lamp can add an
        // entry of its own to the same list.
        for (const auto& entry : scene.GetRenderables()) {
            if (entry.renderable == actor->GetMeshInstance()) {
                return &entry;
            }
        }
        return nullptr;
    };
    post->CollectRenderables(scene, planes);
    EXPECT_EQ(entryOf(post), nullptr);
    // Scene and volume stay the same for both collections, so the update alone makes the post
    // appear.
    post->Update(16);
    post->CollectRenderables(scene, planes);
    const GraphicsSceneRenderer::RenderableEntry* entry = entryOf(post);
    ASSERT_NE(entry, nullptr);
    // The mesh box (y 0 to 2) scaled by 2 and placed at the actor.
    EXPECT_FLOAT_EQ(entry->center.x, 5.0f);
    // The box's middle is at y 1 and its half height is 1. Times the scale of 2 both become 2, and
    // the actor stands at y 0.
    EXPECT_FLOAT_EQ(entry->center.y, 2.0f);
    EXPECT_FLOAT_EQ(entry->half.y, 2.0f);
    // Collecting the actor also stamps it with the current frame number.
    EXPECT_EQ(post->GetLastDrawnFrame(), CurrentFrameNumber());

    post->GetMeshInstance()->StartDissolveOut(255, 0, 0, "", 0.0f);
    // With a last argument of 0 the dissolve is over within this one update, which also hides the
    // actor without a call to SetVisible.
    post->Update(16);
    EXPECT_TRUE(post->IsDissolvedAway());
    EXPECT_FALSE(post->IsVisible());
}

TEST_F(ActorTest, AnimationEventsShakeTheCamera) {
    ShakeListener listener;
    EventManager::Instance()->RegisterEventHandler(GameEvent_CameraShake::kName, &listener);
    Actor* post = Make("Records\\Post.dbr");
    ASSERT_NE(post, nullptr);
    post->OnAnimationEvent(post, HashName("CameraShake"));
    post->OnAnimationEvent(post, HashName("LongCameraShake"));
    // This name is no shake event, so the listener must still hold two entries afterwards.
    post->OnAnimationEvent(post, HashName("Footstep"));
    // The listener is a local object and the event manager is shared by all tests. It is taken out
    // before the size check, because a failing ASSERT returns at once and would skip this line.
    EventManager::Instance()->UnregisterEventHandler(GameEvent_CameraShake::kName, &listener);
    ASSERT_EQ(listener.durations.size(), 2u);
    EXPECT_FLOAT_EQ(listener.durations[0], 500.0f);
    EXPECT_FLOAT_EQ(listener.intensities[0], 0.5f);
    EXPECT_FLOAT_EQ(listener.durations[1], 9000.0f);
    EXPECT_FLOAT_EQ(listener.intensities[1], 0.75f);
}

TEST_F(ActorTest, LevelStateOfALivingActorEndsInAZeroFlag) {
    Actor* post = Make("Records\\Post.dbr");
    ASSERT_NE(post, nullptr);
    BinaryWriter entityOnly(64);
    // The qualified call bypasses Actor's override and writes the entity part alone. Its size
    // tells where the actor's own bytes begin in the full record.
    post->Entity::SaveState(entityOnly);
    BinaryWriter full(64);
    post->SaveState(full);
    ASSERT_EQ(full.GetSize(), entityOnly.GetSize() + 4);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(full.GetData()[entityOnly.GetSize() + i], 0);
    }

    // A rag doll keeps its pose, and the restored actor keeps it across further saves.
    post->SetPhysicsType(PhysicsType::RagDoll);
    BinaryWriter ragDoll(64);
    post->SaveState(ragDoll);
    EXPECT_GT(ragDoll.GetSize(), full.GetSize());
    // The state is loaded into an actor of another record, since the pose has to come from the
    // saved bytes and not from the record.
    Actor* copy = Make("Records\\Lamp.dbr");
    ASSERT_NE(copy, nullptr);
    MemoryReader reader(ragDoll.GetData(), ragDoll.GetSize());
    copy->LoadState(reader);
    // LoadState has to read the fields in the order SaveState wrote them. Reading past the end of
    // the record would set this flag.
    EXPECT_FALSE(reader.Failed());
    EXPECT_TRUE(copy->HasSavedPose());
}

TEST_F(ActorTest, BoundsTakeInAttachedEntitiesWithSetBounds) {
    Actor* post = Make("Records\\Post.dbr");
    ASSERT_NE(post, nullptr);
    // The post's mesh has to be there before its update, or no lamp would be attached, and the
    // lamp's before its own update for its box to be known.
    post->GetMeshInstance()->GetMesh()->Touch();
    Coords place;
    place.t = {5, 0, 0};
    post->SetCoords(WorldCoords(&region_, place));
    post->Update(16);
    ASSERT_EQ(post->GetAttachedCount(), 1u);
    auto* lamp = static_cast<Actor*>(post->GetAttachedEntity(0));
    made_.push_back(lamp);
    lamp->GetMeshInstance()->GetMesh()->Touch();
    lamp->Update(16);

    // The post's box (y 0 to 2, scaled by 2) around (5, 0, 0); the lamp's centre there has z 0,
    // which marks bounds never set, so the lamp is left out.
    post->UpdateBounds();
    EXPECT_EQ(post->GetBounds(false).center, (Vec3{5, 2, 0}));
    EXPECT_EQ(post->GetBounds(false).half, (Vec3{2, 2, 2}));

    // Moved off z = 0 the lamp on the post's top is taken in; it rides on the point's frame,
    // which carries the post's scale, so its box runs from y 4 to 8.
    place.t = {5, 0, 3};
    post->SetCoords(WorldCoords(&region_, place));
    post->UpdateBounds();
    // Passing true gives the actor's own box alone, false the box that also takes in what it
    // carries.
    EXPECT_EQ(post->GetBounds(true).half, (Vec3{2, 2, 2}));
    // The post's y 0 to 4 and the lamp's 4 to 8 join to 0 to 8, so centre and half height are both
    // 4.
    EXPECT_FLOAT_EQ(post->GetBounds(false).center.y, 4.0f);
    EXPECT_FLOAT_EQ(post->GetBounds(false).half.y, 4.0f);

    // Points the mesh lacks give the actor's own frame.
    EXPECT_EQ(post->GetAttachPointCoordsOrOrigin(HashName("Nowhere")).GetOrigin().GetRegionPosition(), place.t);
    // This query returns the point at its height in the mesh, 2, without the scale. The lamp
    // riding on the same point stands at 4, so the two cannot be swapped.
    EXPECT_FLOAT_EQ(post->GetAttachPointCoordsOrOrigin(HashName("Top")).GetOrigin().GetRegionPosition().y, 2.0f);
    OrientedBox box;
    ASSERT_TRUE(post->GetOrientedBox(box));
    // The oriented box covers the post alone. With the lamp its centre would be at y 4.
    EXPECT_EQ(box.center, (Vec3{5, 2, 3}));
    EXPECT_FLOAT_EQ(post->GetRadius(), 2.0f);
}

// Adds nothing to NetPacket but the argument for its constructor. The test compares only the
// bodies of the writers built on it.
class BarePacket : public NetPacket {
public:
    BarePacket() : NetPacket(5) {}
};

TEST_F(ActorTest, SpawnDataTravelsWithActorsOnly) {
    Actor* post = Make("Records\\Post.dbr");
    ASSERT_NE(post, nullptr);
    Coords place;
    place.t = {5, 1, 3};
    post->SetCoords(WorldCoords(&region_, place));

    BarePacket packet;
    NetPacketWriter writer(packet);
    SmartObjectId plain(nullptr);
    plain.SetObjectId(post->GetObjectId());
    writer.WriteSmartObjectId(plain);
    // Four bytes of object id and one byte for the flag that says whether spawn data follows.
    EXPECT_EQ(writer.GetBody().size(), 5u); // no spawn data asked for

    SmartObjectId spawned(nullptr);
    spawned.SetObjectId(post->GetObjectId());
    spawned.SetHasSpawnData(true);
    writer.WriteSmartObjectId(spawned);

    // The id, the flag, then record, placement, no velocity (no rigid body) and the entity's
    // replication record, in that order.
    BarePacket expectedPacket;
    NetPacketWriter expected(expectedPacket);
    // Both ids went into the same writer, so the expected body has to begin with the plain one
    // again.
    expected.WriteSmartObjectId(plain);
    expected.WriteUInt32(post->GetObjectId());
    expected.WriteBool(true);
    expected.WriteRecordName(post->GetObjectNameString());
    expected.WriteWorldCoords(post->GetCoords());
    expected.WriteBool(false);
    // The entity's part is written by its own method, so this test fixes where it stands in the
    // packet and not what it contains.
    post->WriteReplicationData(expected);
    EXPECT_EQ(writer.GetBody(), expected.GetBody());

    // An entity that is no actor goes without spawn data.
    Object* other = ObjectManager::Instance().CreateObjectByClassName("Entity");
    ASSERT_NE(other, nullptr);
    BarePacket otherPacket;
    NetPacketWriter otherWriter(otherPacket);
    SmartObjectId otherId(nullptr);
    otherId.SetObjectId(other->GetObjectId());
    otherId.SetHasSpawnData(true);
    otherWriter.WriteSmartObjectId(otherId);
    // The flag is only a request: without an actor behind the id, the same five bytes go out as
    // for a plain id.
    EXPECT_EQ(otherWriter.GetBody().size(), 5u);
    // The list for TearDown holds actors only, so this entity is queued by hand, and TearDown
    // frees it with the rest.
    ObjectManager::Instance().DestroyObject(other);
}

} // namespace
} // namespace GAME
