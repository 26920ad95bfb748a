// Map markers, respawn shrines and teleport shrines with a local player in the small world: which
// look each shows from the player's lists, discovery on approach, the respawn point remembered and
// moved by use, the state kept across unloading, and the travel menu asked for only by the local
// player.
#include "Game/WorldObjects/StrategicMovementKinds.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Entities/EntityGroup.h"
#include "Engine/Entities/MapMarker.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/PlayerManager.h"
#include "Tests/Game/WorldObjects/FixedItemFixture.h"
#include "Utility/Bytes/MemoryReader.h"

namespace GAME::Testing {
namespace {

// Builds four movement points in region A, puts a hero among them and compares the state each
// point shows with the lists the hero keeps. The fixture writes the records, places the points
// under fixed ids and feeds the shrines' entity group to the registry as bytes. A test then places
// or moves the hero and steps the world, since approach takes effect during a step while Use acts
// at once. Points are looked up by id for each check, so no pointer is held across an unloading.
constexpr const char* kRespawn = "records/shrines/respawn.dbr";
constexpr const char* kMarker = "records/markers/cairn.dbr";
constexpr const char* kTeleport = "records/shrines/teleport.dbr";
constexpr const char* kPlayer = "records/creature/pc/hero.dbr";
// The ids differ in the last word only. The same constants place the points, fill the group bytes
// and are looked up in the hero's lists, so all three agree.
const UniqueId kShrineA(4, 4, 4, 1);
const UniqueId kShrineB(4, 4, 4, 2);
const UniqueId kCairn(4, 4, 4, 3);
const UniqueId kGate(4, 4, 4, 4);

/// Counts the travel-menu requests while it lives.
class MenuRequests : public EventHandlerInterface {
public:
    // The destructor must unregister the same name and pointer, or the event manager would be left
    // with a handler that no longer exists.
    MenuRequests() { EventManager::Instance()->RegisterEventHandler("GameEvent_ActivateTeleportMenu", this); }
    ~MenuRequests() override {
        EventManager::Instance()->UnregisterEventHandler("GameEvent_ActivateTeleportMenu", this);
    }
    void HandleEvent(const GameEvent& event) override {
        // The cast is unchecked. It holds because this handler is registered for that one event
        // name.
        shrineIds.push_back(static_cast<const GameEvent_ActivateTeleportMenu&>(event).shrineId);
    }
    void SendEvent(const GameEvent& event) override { HandleEvent(event); }
    const char* GetOwnerTypeName() const override { return "MenuRequests"; }

    std::vector<uint32_t> shrineIds;
};

class MovementPointTest : public FixedItemTest {
protected:
    void SetUp() override {
        FixedItemTest::SetUp();
        // The tests choose their distances around this 3: the hero stands 1 to 3 units from a
        // point to find it and 14 or more away to leave it alone.
        world_.Record(kRespawn, "StrategicMovementRespawnShrine", "bindDistance,3,\n");
        world_.Record(kMarker, "StrategicMovementMarker", "bindDistance,3,\n");
        world_.Record(kTeleport, "StrategicMovementTeleportShrine", "bindDistance,3,\n");
        world_.Record(kPlayer, "Player", "unloadedBoundingBoxExtents,0.5,\n");
        world_.Record("records/controllers/player/charactercontrollerstub.dbr", "ControllerCharacter");
        world_.Record("records/controllers/player/playercontroller.dbr", "ControllerPlayer");
        Build({{kRespawn, {10, 0, 10}, kShrineA},
               {kRespawn, {30, 0, 30}, kShrineB},
               {kMarker, {20, 0, 5}, kCairn},
               {kTeleport, {5, 0, 30}, kGate}});
        // The shrines belong to an entity group that knows where they stand; markers need none.
        Bytes groups;
        // The 7 is the length of the name that follows and the 3 is the number of entries the loop
        // below writes. Each must change together with what it counts, or the reader loses its
        // place.
        groups.I32(1).I32(1).U32(0).U32(7).Raw(std::vector<uint8_t>{'S', 'h', 'r', 'i', 'n', 'e', 's'}).I32(3);
        for (const UniqueId& id : {kShrineA, kShrineB, kGate}) {
            // An entry is the shrine's four id words, the words of region A's id and three zero
            // floats, in that order.
            for (int w = 0; w < 4; ++w) {
                groups.U32(id.GetWord(w));
            }
            for (uint32_t word : world_.A()->GetId().words) {
                groups.U32(word);
            }
            groups.F32(0).F32(0).F32(0);
        }
        MemoryReader reader(groups.data.data(), groups.data.size());
        // A fatal failure here keeps the test body from running, so no test goes on without its
        // shrine group.
        ASSERT_TRUE(EntityGroupRegistry::Get().ReadGroups(reader, true));
    }
    void TearDown() override { EntityGroupRegistry::Get().Clear(); }

    // Returns null after recording a failure. ASSERT_* works only in functions returning void,
    // hence the EXPECT checks and the early return.
    Player* PlacePlayer(float x, float z) {
        auto* player = ObjectManager::Instance().CreateObjectFromFile<Player>(kPlayer);
        EXPECT_NE(player, nullptr);
        if (player == nullptr) {
            return nullptr;
        }
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(player, WorldCoords(world_.InA(x, z)), true));
        // The hero is marked local twice, by the flag on the character and by its id in the player
        // manager. The test that places no player expects every point to stay undecided.
        player->SetLocallyControlled(true);
        gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(player->GetObjectId());
        return player;
    }
    template <class T>
    T* Point(const UniqueId& id) {
        // HasUniqueId is asked first, so an instance without an id is passed over. Asking for
        // StrategicMovementBase finds points of every kind by id.
        for (T* point : world_.OfClass<T>()) {
            if (point->HasUniqueId() && point->GetUniqueId() == id) {
                return point;
            }
        }
        ADD_FAILURE() << "no such point";
        return nullptr;
    }
    StrategicMovementState StateOf(const UniqueId& id) { return Point<StrategicMovementBase>(id)->GetState(); }
};

TEST_F(MovementPointTest, WithoutALocalPlayerEveryPointStaysUndecided) {
    Step(16);
    Step(16);
    for (const UniqueId& id : {kShrineA, kShrineB, kCairn, kGate}) {
        EXPECT_EQ(StateOf(id), StrategicMovementState::Undecided);
    }
}

TEST_F(MovementPointTest, TheRespawnShrineLastFoundOrUsedIsRememberedAndStaysActive) {
    Player* hero = PlacePlayer(20, 20);
    ASSERT_NE(hero, nullptr);
    // From 20, 20 the shrines are about 14.1 units away, the cairn 15 and the gate 18. One step
    // with a local player therefore decides each state, but as Dormant.
    Step(16);
    for (const UniqueId& id : {kShrineA, kShrineB, kCairn, kGate}) {
        EXPECT_EQ(StateOf(id), StrategicMovementState::Dormant);
    }
    EXPECT_FALSE(Point<StrategicMovementBase>(kCairn)->IsUsable()) << "markers are never offered";

    Move(*hero, 10, 11);
    Step(16);
    EXPECT_EQ(StateOf(kShrineA), StrategicMovementState::Active) << "found on approach";
    EXPECT_TRUE(hero->IsCurrentRespawnPoint(kShrineA));

    Move(*hero, 30, 31);
    Step(16);
    EXPECT_EQ(StateOf(kShrineB), StrategicMovementState::Active);
    EXPECT_TRUE(hero->IsCurrentRespawnPoint(kShrineB));
    // The newly found shrine shows its state after the short step. The one left behind is given
    // this longer step before it is checked.
    Step(250);
    EXPECT_EQ(StateOf(kShrineA), StrategicMovementState::Dormant) << "no longer the current one";

    // Shrine A is already in the hero's list, so standing one unit away no longer makes it the
    // current one.
    Move(*hero, 10, 11);
    Step(16);
    Step(250);
    EXPECT_EQ(StateOf(kShrineA), StrategicMovementState::Dormant) << "a shrine found before must be used";
    EXPECT_TRUE(hero->IsCurrentRespawnPoint(kShrineB));
    // No step lies between this use and the checks, so both the state and the hero's respawn point
    // must change inside Use.
    Point<StrategicMovementBase>(kShrineA)->Use(hero->GetObjectId());
    EXPECT_EQ(StateOf(kShrineA), StrategicMovementState::Active);
    EXPECT_TRUE(hero->IsCurrentRespawnPoint(kShrineA));
    EXPECT_TRUE(hero->HasRespawnPoint(kShrineB)) << "both stay in the list";
    Step(250);
    EXPECT_EQ(StateOf(kShrineB), StrategicMovementState::Dormant);

    std::vector<MapMarker> markers;
    // The order of the calls fixes the indices below. The gate adds its marker although the hero
    // has not been near it, while the cairn adds none, which makes two from three calls.
    Point<StrategicMovementBase>(kShrineA)->AddMapMarkers(markers);
    Point<StrategicMovementBase>(kGate)->AddMapMarkers(markers);
    Point<StrategicMovementBase>(kCairn)->AddMapMarkers(markers);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].kind, MapMarkerKind::RespawnShrine);
    EXPECT_EQ(markers[1].kind, MapMarkerKind::TeleportShrine);

    // The hero waits in region B while A is unloaded and loaded again.
    gEngine->GetWorld()->MoveEntity(hero, WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), {10, 0, 10})));
    world_.UnloadA();
    ASSERT_TRUE(world_.LoadA());
    // Shrine B is still in the hero's list after the reload but is not the current point, so it
    // must come back Dormant.
    Step(16);
    EXPECT_EQ(StateOf(kShrineA), StrategicMovementState::Active) << "the current respawn point after reloading";
    EXPECT_EQ(StateOf(kShrineB), StrategicMovementState::Dormant);
}

TEST_F(MovementPointTest, MarkersAndTeleportShrinesAreDiscoveredOnceAndForGood) {
    // The cairn stands at 20, 5, exactly the bind distance of 3 away, so the limit itself must
    // count as near.
    Player* hero = PlacePlayer(20, 8);
    Step(16);
    EXPECT_EQ(StateOf(kCairn), StrategicMovementState::Active);
    EXPECT_TRUE(hero->HasMarker(kCairn));
    Move(*hero, 5, 32);
    Step(16);
    EXPECT_EQ(StateOf(kGate), StrategicMovementState::Active);
    EXPECT_TRUE(hero->HasTeleportPoint(kGate));
    EXPECT_TRUE(gGameEngine->IsTutorialUnlocked(9));
    // The hero is now 15 units from the cairn and 18 from the gate, and the same long step follows
    // after which a respawn shrine is seen to go dormant.
    Move(*hero, 20, 20);
    Step(16);
    Step(250);
    EXPECT_EQ(StateOf(kCairn), StrategicMovementState::Active) << "discovered markers stay active";
    EXPECT_EQ(StateOf(kGate), StrategicMovementState::Active);
}

TEST_F(MovementPointTest, OnlyTheLocalPlayerOpensTheTravelMenu) {
    Player* hero = PlacePlayer(20, 20);
    Character* stranger = PlaceCharacter(6, 30);
    Step(16);
    MenuRequests menu;
    auto* gate = Point<StrategicMovementBase>(kGate);
    // The stranger stands one unit from the gate and gets no menu, while the hero, 18 units away,
    // does. Who uses the gate decides, not the distance.
    gate->Use(stranger->GetObjectId());
    EXPECT_TRUE(menu.shrineIds.empty());
    gate->Use(hero->GetObjectId());
    EXPECT_EQ(menu.shrineIds, std::vector<uint32_t>{gate->GetObjectId()});
    const WorldVec3 at = gate->GetUsePosition(hero->GetObjectId());
    EXPECT_EQ(at.GetRegion(), world_.A());
    EXPECT_NEAR(at.GetRegionPosition().x, 5.0f, 1e-4f);
    EXPECT_NEAR(at.GetRegionPosition().z, 30.0f, 1e-4f);
}

} // namespace
} // namespace GAME::Testing
