// The host's and a client's replication lists in a real engine and world: which entities a client
// is offered and which are taken back as its view moves, how long an unconfirmed entity may wait,
// the longer wait while a client joins, and the client's record of where each entity came from.
#include "Engine/Core/Engine.h"
#include "Engine/Core/StatisticsDisplay.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Level/Level.h"
#include "Engine/Network/CharacterActionPackets.h"
#include "Engine/Network/ClientConnectionManager.h"
#include "Engine/Network/NetworkController.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Network/NetworkPacketCreator.h"
#include "Engine/Network/PacketTypes.h"
#include "Engine/Network/ServerConnectionManager.h"
#include "Engine/Network/SmartObjectId.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Tests/Engine/Network/ManagerFixture.h"
#include "Tests/Engine/World/WorldFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace GAME {

/// A prop the host replicates to clients.
class ReplicatedTestProp : public Testing::TestProp {
    GAME_DECLARE_CLASS(ReplicatedTestProp)
public:
    bool IsReplicated() const override { return true; }
};
GAME_REGISTER_CLASS(ReplicatedTestProp, Testing::TestProp);

namespace {

/// What the engine asked of the game side: entities to send and entities to withdraw, per host.
class ReplicationRecorder : public NetworkController {
public:
    void HandlePacket(NetPacket* packet) override {
        if (packet != nullptr) {
            handled.push_back(packet->GetHeader().packetType);
        }
    }
    void RemoveHost(uint32_t) override {}
    void Update() override {}
    void SendChatMessage(const std::wstring&) override {}
    void SendJoinData(uint32_t) override {}
    void AddEntity(int32_t hostId, Entity& entity) override { added.emplace_back(hostId, &entity); }
    void RemoveEntities(int32_t hostId, const std::vector<Entity*>& entities) override {
        for (Entity* entity : entities) {
            removed.emplace_back(hostId, entity);
        }
    }
    void RemoveGoneEntities(int32_t, const std::vector<uint32_t>&) override {}
    void TellMissedDeaths(int32_t, const std::vector<uint32_t>&) override {}
    void OnEntityAddedToWorld(Entity&, bool) override {}
    void OnEntitySpawnFailed(uint32_t) override {}
    int32_t GetFrustumUpdateCount() const override { return 0; }
    bool SendClientReady() override { return false; }
    bool ResetJoinState() override { return false; }
    bool IsJoinComplete() const override { return false; }
    void QueueEntityAck(uint32_t) override {}

    std::vector<std::pair<int32_t, Entity*>> added;
    std::vector<std::pair<int32_t, Entity*>> removed;
    std::vector<uint32_t> handled;
};

/// A box of a view: x and z from lo to hi, y from -10 to 10, inside where every plane is >= 0.
ConvexVolume BoxView(float lo, float hi) {
    ConvexVolume volume;
    volume.SetPlaneCount(6);
    volume.SetPlane(0, Plane(1, 0, 0, -lo));
    volume.SetPlane(1, Plane(-1, 0, 0, hi));
    volume.SetPlane(2, Plane(0, 0, 1, -lo));
    volume.SetPlane(3, Plane(0, 0, -1, hi));
    volume.SetPlane(4, Plane(0, 1, 0, 10));
    volume.SetPlane(5, Plane(0, -1, 0, 10));
    return volume;
}

/// One engine started without a window, a world of one region of 200 x 200 units, and the host's
/// or the client's connection manager current.
class EntityReplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Testing::MapBuilder map;
        map.regions.push_back({{100, 0, 100}, {100, 20, 100}, {0, 0, 0}, Guid(9, 0, 0, 1), "", "Levels/N.lvl"});
        map.levels.push_back(Testing::LevelBytes(13, {}));
        const std::vector<uint8_t> bytes = map.Build();
        std::ofstream(dir_ / "world.map", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        files_.AddSource(0, dir_.path().string(), false, false);
        StartEngine();
    }
    void StartEngine() {
        test::UseFreshControlPort();
        engine_ = std::make_unique<Engine>();
        gEngine = engine_.get();
        ASSERT_TRUE(engine_->Initialize(nullptr, RenderSettings{}, true, &files_));
        ASSERT_TRUE(World().LoadMap("world.map", true));
        ASSERT_NE(World().GetLoadedLevel(0), nullptr);
        engine_->SetNetworkController(&recorder_);
    }
    void TearDown() override {
        if (engine_ != nullptr) {
            engine_->StopNetwork();
            engine_->SetNetworkController(nullptr);
            for (Entity* entity : entities_) {
                World().RemoveEntity(entity);
                ObjectManager::Instance().DestroyObject(entity);
            }
            World().Clear();
        }
        engine_.reset();
        gEngine = nullptr;
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
        SetFileSystem(nullptr);
    }

    /// The host's manager current and started, so that new objects get ids of host 0.
    ServerConnectionManager& Host() {
        engine_->SetServerMode();
        auto& manager = static_cast<ServerConnectionManager&>(*engine_->GetConnectionManager());
        manager.Start();
        return manager;
    }
    GAME::World& World() { return *engine_->GetWorld(); }
    Region* R() { return World().GetRegion(0); }

    /// A prop placed at (x, 0, z) of the region.
    Entity* Place(const char* className, float x, float z, uint32_t id = 0) {
        auto* entity = static_cast<Entity*>(ObjectManager::Instance().CreateObjectByClassName(className, id));
        EXPECT_TRUE(World().AddEntity(entity, WorldCoords(R(), Coords::FromTranslation({x, 0, z})), true));
        entities_.push_back(entity);
        return entity;
    }
    WorldFrustum View(float lo, float hi) {
        WorldFrustum view;
        view.Set(R(), BoxView(lo, hi));
        return view;
    }
    bool Added(Entity* entity) const {
        return std::any_of(recorder_.added.begin(), recorder_.added.end(),
                           [entity](const auto& call) { return call.second == entity; });
    }
    bool Removed(Entity* entity) const {
        return std::any_of(recorder_.removed.begin(), recorder_.removed.end(),
                           [entity](const auto& call) { return call.second == entity; });
    }

    Testing::TempDir dir_;
    FileSystem files_;
    std::unique_ptr<Engine> engine_;
    ReplicationRecorder recorder_;
    std::vector<Entity*> entities_;
};

TEST_F(EntityReplicationTest, EachManagerOwnsItsKindOfList) {
    engine_->SetServerMode();
    EXPECT_NE(dynamic_cast<ServerEntityList*>(engine_->GetNetworkEntityList()), nullptr);
    engine_->SetClientMode();
    EXPECT_NE(dynamic_cast<ClientEntityList*>(engine_->GetNetworkEntityList()), nullptr);
    engine_->SetSinglePlayerMode();
    NetworkEntityList* stub = engine_->GetNetworkEntityList();
    EXPECT_EQ(dynamic_cast<ServerEntityList*>(stub), nullptr);
    EXPECT_EQ(dynamic_cast<ClientEntityList*>(stub), nullptr);
}

// The view 0..20 widened by 30 reaches from -30 to 50: what lies inside and replicates is offered
// once, what is confirmed and has left is withdrawn, and a waiting entity is left alone.
TEST_F(EntityReplicationTest, ClientsAreOfferedWhatTheySeeAndLoseWhatLeftTheirView) {
    Host();
    Testing::LogCapture log;
    Entity* near = Place("ReplicatedTestProp", 10, 10);
    Entity* edge = Place("ReplicatedTestProp", 45, 10);
    Entity* far = Place("ReplicatedTestProp", 60, 10);
    Entity* local = Place("TestProp", 10, 12);
    NetworkEntityList& list = *engine_->GetNetworkEntityList();

    engine_->SetClientView(2, View(0, 20));
    EXPECT_TRUE(recorder_.added.empty()) << "a client that is not ready is offered nothing";
    list.MarkHostReady(2);
    engine_->UpdateClientEntities(2);
    EXPECT_TRUE(Added(near));
    EXPECT_TRUE(Added(edge)) << "within the 30 units the view is widened by";
    EXPECT_FALSE(Added(far));
    EXPECT_FALSE(Added(local)) << "an entity that does not replicate";
    EXPECT_EQ(recorder_.added.size(), 2u);
    EXPECT_TRUE(log.Contains("to client 2"));
    EXPECT_TRUE(
        std::all_of(recorder_.added.begin(), recorder_.added.end(), [](const auto& call) { return call.first == 2; }));

    // The controller records what it sent; a recorded entity is not offered again.
    list.AddEntity(2, near, kEntityConfirmed);
    list.AddEntity(2, edge, 1000);
    recorder_.added.clear();
    engine_->UpdateClientEntities(2);
    EXPECT_TRUE(recorder_.added.empty());

    // The view moves away from both: only the confirmed one is withdrawn.
    engine_->SetClientView(2, View(150, 170));
    EXPECT_TRUE(Removed(near));
    EXPECT_FALSE(Removed(edge)) << "still waiting for its confirmation";
    EXPECT_TRUE(log.Contains("Calling RemoveEntities from Engine::UpdateClientEntities (host 2)."));
    EXPECT_TRUE(log.Contains("RemoveEntity call complete."));
    EXPECT_TRUE(recorder_.added.empty());
}

// The host's own action goes to the host itself first, whose dispatch relays it to the clients:
// no list records the host's entities for host 0, and the packet must not be held back for that.
TEST_F(EntityReplicationTest, TheHostsOwnActionReachesTheHostItself) {
    NetworkPacketCreator creator;
    engine_->SetPacketCreator(&creator);
    ServerConnectionManager& host = Host();
    Entity* hero = Place("ReplicatedTestProp", 10, 10);
    ASSERT_EQ(hero->GetObjectId() >> 28, 0u);
    MoveToPacket move;
    move.EntityId.SetObjectId(hero->GetObjectId());
    EXPECT_TRUE(host.SendToServer(move));
    host.Update(0);
    EXPECT_EQ(std::count(recorder_.handled.begin(), recorder_.handled.end(), ToId(PacketType::MoveTo)), 1);
    // A client that never had the hero still gets nothing about him.
    EXPECT_FALSE(host.SendToHost(move, 3));
    engine_->SetPacketCreator(nullptr);
}

TEST_F(EntityReplicationTest, UnconfirmedEntitiesRunOutAndConfirmedOnesStay) {
    Testing::LogCapture log;
    ServerEntityList list;
    Entity* waiting = Place("ReplicatedTestProp", 1, 1);
    Entity* confirmed = Place("ReplicatedTestProp", 2, 2);
    list.EnsureHost(4);
    list.AddEntity(4, waiting, 1000);
    list.AddEntity(4, confirmed, kEntityConfirmed);
    list.Update(600);
    EXPECT_EQ(list.FindHost(4)->entities.at(waiting), 400);
    list.Update(600);
    EXPECT_FALSE(list.IsEntityKnown(4, waiting));
    EXPECT_TRUE(log.Contains("NetworkEntityList: Removing entity (") &&
                log.Contains(") from client 4 due to timeout."));
    for (int i = 0; i < 100; ++i) {
        list.Update(1000);
    }
    EXPECT_EQ(list.FindHost(4)->entities.at(confirmed), kEntityConfirmed);
}

// The host's own frame counts the wait down.
TEST_F(EntityReplicationTest, TheHostsFrameCountsTheWaitDown) {
    ServerConnectionManager& manager = Host();
    NetworkEntityList& list = *engine_->GetNetworkEntityList();
    Entity* entity = Place("ReplicatedTestProp", 1, 1);
    list.EnsureHost(3);
    list.AddEntity(3, entity, 500);
    manager.Update(200);
    EXPECT_EQ(list.FindHost(3)->entities.at(entity), 300);
    manager.Update(300);
    EXPECT_FALSE(list.IsEntityKnown(3, entity));
}

// A second client 15 s after the first keeps the longer wait until 20 s after the second.
TEST_F(EntityReplicationTest, JoiningClientsGetALongerWaitForTwentySeconds) {
    Testing::ManualClock clock;
    InitializeClocks();
    ServerEntityList list;
    EXPECT_EQ(list.GetAckTimeout(), 1000);
    Entity* first = Place("ReplicatedTestProp", 1, 1);
    Entity* second = Place("ReplicatedTestProp", 2, 2);
    Entity* third = Place("ReplicatedTestProp", 3, 3);

    list.AddHost(1, WorldFrustum{});
    EXPECT_TRUE(list.IsJoinWindowOpen());
    EXPECT_EQ(list.GetAckTimeout(), 15000);
    list.AddEntityToAllHosts(first);
    EXPECT_EQ(list.FindHost(1)->entities.at(first), 15000);

    clock.Advance(15000);
    UpdateClocks();
    list.SetHostFrustum(2, View(0, 10));
    list.Update(0);
    clock.Advance(15000); // 30 s after the first, 15 s after the second
    UpdateClocks();
    list.Update(0);
    EXPECT_TRUE(list.IsJoinWindowOpen());
    list.RegisterNewEntity(second);
    EXPECT_EQ(list.FindHost(2)->entities.at(second), 15000);

    clock.Advance(5000);
    UpdateClocks();
    list.Update(0);
    EXPECT_FALSE(list.IsJoinWindowOpen());
    EXPECT_EQ(list.GetAckTimeout(), 1000);
    list.RegisterNewEntity(third);
    EXPECT_EQ(list.FindHost(1)->entities.at(third), 1000);
    EXPECT_EQ(list.FindHost(2)->entities.at(third), 1000);

    // An entity already recorded keeps its state, and the duplicate is reported.
    Testing::LogCapture log;
    list.AckEntity(1, first);
    list.AddEntityToAllHosts(first);
    EXPECT_EQ(list.FindHost(1)->entities.at(first), kEntityConfirmed);
    EXPECT_TRUE(log.Contains("attempt to add duplicate entity"));
}

// An entity a client made reaches the host with its spawn data and is recorded there as that
// client's, confirmed; it is no join, so the window a client's joining opened closes on time and
// the host's own new entities get the short wait again. A machine first heard of this way is a
// new one: it gets an entry and opens the window.
TEST_F(EntityReplicationTest, EntitiesAClientSpawnsOnTheHostLeaveTheJoinWindowAsItWas) {
    Testing::ManualClock clock;
    InitializeClocks();
    Host();
    auto& list = static_cast<ServerEntityList&>(*engine_->GetNetworkEntityList());
    list.AddHost(3, View(0, 10));
    const auto spawn = [this](uint32_t id) {
        SmartObjectId handle(nullptr);
        handle.SetObjectId(id);
        handle.SetHasSpawnData(true);
        handle.GetSpawnCoords() = WorldCoords(R(), Coords::FromTranslation({4, 0, 4}));
        handle.SetPendingEntity(std::make_unique<ReplicatedTestProp>());
        handle.Spawn();
        EXPECT_TRUE(handle.IsValid());
        auto* entity = ObjectManager::Instance().GetObject<Entity>(id);
        if (entity != nullptr) {
            entities_.push_back(entity);
        }
        return entity;
    };

    clock.Advance(10000);
    UpdateClocks();
    Entity* early = spawn(0x30000051);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(list.FindHost(3)->entities.at(early), kEntityConfirmed);
    clock.Advance(10000); // 20 s after the client was added, 10 s after its entity came
    UpdateClocks();
    list.Update(0);
    EXPECT_FALSE(list.IsJoinWindowOpen());

    Entity* late = spawn(0x30000052);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(list.FindHost(3)->entities.at(late), kEntityConfirmed);
    EXPECT_FALSE(list.IsJoinWindowOpen());
    EXPECT_EQ(list.GetAckTimeout(), 1000);
    Entity* own = Place("ReplicatedTestProp", 6, 6);
    list.RegisterNewEntity(own);
    EXPECT_EQ(list.FindHost(3)->entities.at(own), 1000);
    EXPECT_EQ(list.GetHostCount(), 1u);

    Entity* stranger = spawn(0x50000053);
    ASSERT_NE(stranger, nullptr);
    ASSERT_NE(list.FindHost(5), nullptr);
    EXPECT_EQ(list.FindHost(5)->entities.at(stranger), kEntityConfirmed);
    EXPECT_TRUE(list.IsJoinWindowOpen());
}

TEST_F(EntityReplicationTest, OnlyReadyClientsWithAViewKeepRegionsLoaded) {
    ServerEntityList list;
    list.AddHost(1, View(0, 10));  // has a view, not ready
    list.EnsureHost(2);            // ready, no view
    list.AddHost(3, View(20, 40)); // ready with a view
    list.MarkHostReady(2);
    list.MarkHostReady(3);
    std::vector<WorldFrustum> views(1);
    list.CollectClientViews(views);
    ASSERT_EQ(views.size(), 2u) << "appended to what was there";
    EXPECT_EQ(views[1].GetRegion(), R());
    EXPECT_EQ(views[1].GetPlanes().GetPlane(0).d, -20.0f);

    // A new view replaces the old one of every entry of that host.
    list.SetHostFrustum(3, View(50, 60));
    EXPECT_EQ(list.FindHost(3)->viewFrustum.GetPlanes().GetPlane(0).d, -50.0f);
    EXPECT_EQ(list.GetHostCount(), 3u);
}

// A client records each entity under the machine its id names and keeps it in its level's
// network update list while it is recorded.
TEST_F(EntityReplicationTest, ClientsRecordEntitiesUnderTheirCreatorsHost) {
    engine_->SetClientMode();
    NetworkEntityList& list = *engine_->GetNetworkEntityList();
    Entity* entity = Place("ReplicatedTestProp", 5, 5, 0x30000042);
    Level* level = World().GetLoadedLevel(0);

    list.RegisterNewEntity(entity);
    ASSERT_NE(list.FindHost(3), nullptr);
    EXPECT_EQ(list.FindHost(3)->entities.at(entity), kEntityConfirmed);
    EXPECT_TRUE(level->IsInNetworkUpdateList(entity));

    list.RemoveEntity(3, entity);
    EXPECT_FALSE(list.IsEntityKnownToAnyHost(entity));
    EXPECT_FALSE(level->IsInNetworkUpdateList(entity));

    list.AddEntity(3, entity, kEntityConfirmed);
    EXPECT_TRUE(level->IsInNetworkUpdateList(entity));
    World().RemoveEntity(entity);
    EXPECT_FALSE(list.IsEntityKnownToAnyHost(entity)) << "leaving the world unrecords it";
    EXPECT_FALSE(level->IsInNetworkUpdateList(entity));
}

// A process that quits in the middle of a network game ends its engine with entities still
// recorded for other machines. Leaving the game comes first, so the levels that destroy them find
// nothing amiss to report.
TEST_F(EntityReplicationTest, AnEngineEndingInANetworkGameReportsNoEntityAsLeftOnAList) {
    for (const bool asHost : {false, true}) {
        SCOPED_TRACE(asHost ? "host" : "client");
        if (asHost) {
            Host();
        } else {
            engine_->SetClientMode();
        }
        NetworkEntityList& list = *engine_->GetNetworkEntityList();
        Entity* entity = Place("ReplicatedTestProp", 5, 5, asHost ? 0 : 0x30000042);
        if (asHost) {
            list.AddHost(2, View(0, 20));
            list.AddEntity(2, entity, kEntityConfirmed);
        } else {
            list.RegisterNewEntity(entity);
        }
        ASSERT_TRUE(list.IsEntityKnownToAnyHost(entity));
        entities_.clear(); // the world destroys it with the engine

        Testing::LogCapture log;
        engine_->SetNetworkController(nullptr);
        engine_.reset();
        EXPECT_FALSE(log.Contains("Level destroying entity on client list")) << log.ErrorLines();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);

        if (!asHost) {
            StartEngine();
        }
    }
    gEngine = nullptr;
}

// The host's debug view: a green and a white frustum per client, a box per replicable entity in the
// view, and a statistics line per client.
TEST_F(EntityReplicationTest, DebugDisplayShowsEveryClientsView) {
    Host();
    Place("ReplicatedTestProp", 5, 5);
    Place("TestProp", 6, 6);
    NetworkEntityList& list = *engine_->GetNetworkEntityList();
    list.AddHost(1, View(0, 20));
    DebugRenderManager& debug = DebugRenderManager::Instance();
    const size_t queued = debug.GetQueueLength();
    StatisticsDisplay& statistics = *engine_->GetStatisticsDisplay();
    statistics.TakeLines();

    engine_->SetNetworkDebugDisplay(true);
    engine_->Update(nullptr, false);
    EXPECT_EQ(debug.GetQueueLength(), queued + 3);
    std::vector<std::string> texts;
    for (const StatisticsDisplay::Line& line : statistics.TakeLines()) {
        texts.push_back(line.text);
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Network Client Updating:"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Client 1: 1 entities spawned, 2 total, 0 in list."), texts.end());
}

} // namespace
} // namespace GAME
