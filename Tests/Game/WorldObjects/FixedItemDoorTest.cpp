// Doors in the small world: which way paths go while a door in the wall's near gap is closed or
// open, the controller following a door moved without animation, one-way and open-only doors, and
// auto-closing with its save.
#include "Game/WorldObjects/FixedItemDoor.h"

#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Navigation/Path.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Tests/Game/WorldObjects/FixedItemFixture.h"

#include <cmath>
#include <memory>

namespace GAME::Testing {
namespace {

constexpr const char* kDoor = "records/doors/gate.dbr";
const Vec3 kDoorPlace{16, 0, 20};

class DoorTest : public FixedItemTest {
protected:
    /// A swapping door whose closed mesh plugs the near gap and whose open mesh keeps to its edge.
    void MakeDoor(const std::string& className, const std::string& extra = "") {
        world_.File("meshes/gate_closed.msh", HitBoxMesh({{{1, 1, 2.5f}, {0, 1, 0}}}));
        world_.File("meshes/gate_open.msh", HitBoxMesh({{{1, 1, 0.25f}, {0, 1, -2.25f}}}));
        world_.Record(
            kDoor, className,
            "mesh,meshes/gate_closed.msh,\nclosedMesh,meshes/gate_closed.msh,\nopenMesh,meshes/gate_open.msh,\n" +
                extra);
        Build({{kDoor, kDoorPlace, UniqueId(3, 3, 3, 3)}});
        Step(16);
        door_ = Only<FixedItemDoorBase>();
        ASSERT_NE(door_, nullptr);
    }
    /// z where a path from (5, 10) in A to (30, 10) in B crosses the wall's line x = 16.
    float CrossingZ() {
        world_.Mesh().Update(0.1f);
        std::unique_ptr<Path> path = gEngine->GetWorld()->FindPath(1, world_.InA(5, 10), world_.InA(30, 10));
        if (!path) {
            ADD_FAILURE() << "no path";
            return NAN;
        }
        WorldVec3 position = path->GetPosition();
        Vec3 direction;
        float previousX = position.GetRegionPosition().x;
        for (int step = 0; step < 2000; ++step) {
            const float left = path->Advance(position, direction, 0.2f);
            const Vec3& p = position.GetRegionPosition();
            if ((previousX < 16.0f) != (p.x < 16.0f)) {
                return p.z;
            }
            previousX = p.x;
            if (left > 0.0f) {
                break; // the end was reached with distance to spare
            }
        }
        return NAN;
    }
    std::string ShownMesh() const {
        const GraphicsMesh* mesh = door_->GetMeshInstance()->GetMesh();
        return mesh != nullptr ? mesh->GetFileName() : "";
    }
    FixedItemDoorController* Controller() { return static_cast<FixedItemDoorController*>(door_->GetController()); }

    FixedItemDoorBase* door_ = nullptr;
};

TEST_F(DoorTest, ADoorBlocksThePathUntilItIsOpenedAndAgainOnceClosed) {
    MakeDoor("FixedItemDoorSwapping");
    EXPECT_EQ(door_->GetState(), FixedItemStates::kDoorClosed);
    ASSERT_EQ(door_->GetObstacleCount(), 1u);
    EXPECT_GT(CrossingZ(), 34.0f) << "round through the far gap";

    Character* hero = PlaceCharacter(12, 20);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(Controller(), nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        door_->Use(hero->GetObjectId());
        EXPECT_EQ(door_->GetState(), FixedItemStates::kDoorOpen);
        EXPECT_EQ(ShownMesh(), "meshes/gate_open.msh");
        EXPECT_LT(CrossingZ(), 22.0f) << "the opened door's obstacle no longer fills the near gap";
        Step(16);
        EXPECT_EQ(Controller()->GetPhase(), FixedItemDoorController::Phase::Open);

        // Closing a door that shows no animation gives no "End" to wait for: the controller
        // follows the door, so the next use opens it again.
        door_->Use(hero->GetObjectId());
        EXPECT_EQ(door_->GetState(), FixedItemStates::kDoorClosed);
        EXPECT_GT(CrossingZ(), 34.0f);
        Step(16);
        EXPECT_EQ(Controller()->GetPhase(), FixedItemDoorController::Phase::Closed);
    }
}

// A door standing in a doorway between regions shuts the doorway's portal with it, so that no
// path leads through while it is closed; a portal beyond its reach is left as it is.
TEST_F(DoorTest, AClosedDoorShutsThePortalOfItsDoorway) {
    MakeDoor("FixedItemDoorSwapping");
    Region* region = world_.A();
    const auto portalAt = [region](Vec3 at) {
        Portal* portal = region->AddPortal();
        portal->SetGeometry(
            {{Vec3{-1, 0, 0}, Vec3{1, 0, 0}, Vec3{1, 2, 0}}, {Vec3{-1, 0, 0}, Vec3{1, 2, 0}, Vec3{-1, 2, 0}}});
        portal->SetPlacement(Coords::FromTranslation(at));
        return portal;
    };
    // Turned across the gap with the door, and one far off in the same region.
    Portal* doorway = portalAt(kDoorPlace + Vec3{0.4f, 0, 0});
    Portal* far = portalAt({5, 0, 5});
    ASSERT_TRUE(doorway->IsOpen()) << "a portal is open from its creation";
    Character* hero = PlaceCharacter(12, 20);
    ASSERT_NE(hero, nullptr);
    door_->Use(hero->GetObjectId());
    ASSERT_EQ(door_->GetState(), FixedItemStates::kDoorOpen);
    EXPECT_TRUE(doorway->IsOpen());
    Step(16);
    door_->Use(hero->GetObjectId());
    ASSERT_EQ(door_->GetState(), FixedItemStates::kDoorClosed);
    EXPECT_FALSE(doorway->IsOpen()) << "the closed door shuts its doorway";
    EXPECT_TRUE(far->IsOpen()) << "a portal beyond the door's reach stays open";
    door_->SetState(FixedItemStates::kDoorOpenForGood, 0, true, false);
    EXPECT_TRUE(doorway->IsOpen()) << "opened without animation, as a saved state is entered";
    region->RemovePortal(far);
    region->RemovePortal(doorway);
}

TEST_F(DoorTest, ADoorMovedByATriggerIsFollowedByItsController) {
    MakeDoor("FixedItemDoor");
    Character* hero = PlaceCharacter(12, 20);
    door_->Use(hero->GetObjectId());
    Step(16);
    ASSERT_EQ(Controller()->GetPhase(), FixedItemDoorController::Phase::Open);
    door_->SetState(FixedItemStates::kDoorClosed, 0, false, true); // as a trigger action does
    Step(16);
    EXPECT_EQ(Controller()->GetPhase(), FixedItemDoorController::Phase::Closed);
    door_->Use(hero->GetObjectId());
    EXPECT_EQ(door_->GetState(), FixedItemStates::kDoorOpen) << "the closed door opens again";
}

TEST_F(DoorTest, OneWayAndLockedDoorsRefuseTheirUsers) {
    struct Case {
        const char* lines;
        float userZ;
        bool opens;
    };
    // Each door faces +z: above its own z is its front.
    const Case cases[] = {
        {"oneWayDoor,1,\n", 4, true},
        {"oneWayDoor,1,\n", -4, false},
        {"oneWayDoor,1,\nreverseOneWayDirection,1,\n", 4, false},
        {"oneWayDoor,1,\nreverseOneWayDirection,1,\n", -4, true},
        {"locked,1,\n", 4, false},
    };
    std::vector<PlacedRecord> doors;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "records/doors/case" + std::to_string(i) + ".dbr";
        world_.Record(name, "FixedItemDoorSwapping", cases[i].lines);
        doors.push_back(
            {name, {4.0f + 2.0f * static_cast<float>(i), 0, 10}, UniqueId(5, 5, 5, static_cast<uint32_t>(i))});
    }
    Build(doors);
    Step(16);
    const std::vector<FixedItemDoorBase*> placed = world_.OfClass<FixedItemDoorBase>();
    ASSERT_EQ(placed.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.lines) + std::to_string(c.userZ));
        FixedItemDoorBase* door = nullptr;
        for (FixedItemDoorBase* d : placed) {
            if (d->GetObjectNameString() == "records/doors/case" + std::to_string(i) + ".dbr") {
                door = d;
            }
        }
        ASSERT_NE(door, nullptr);
        const Vec3 at = door->GetCoords().GetOrigin().GetRegionPosition();
        Character* user = PlaceCharacter(at.x, at.z + c.userZ);
        door->Use(user->GetObjectId());
        EXPECT_EQ(door->GetState(), c.opens ? FixedItemStates::kDoorOpen : FixedItemStates::kDoorClosed);
    }
}

TEST_F(DoorTest, AnOpenOnlyDoorStaysOpenAndIsNoLongerOffered) {
    MakeDoor("FixedItemDoorSwapping", "openOnly,1,\n");
    Character* hero = PlaceCharacter(12, 20);
    EXPECT_TRUE(door_->IsUsable());
    door_->Use(hero->GetObjectId());
    Step(16);
    EXPECT_FALSE(door_->IsUsable());
    door_->Use(hero->GetObjectId());
    EXPECT_EQ(door_->GetState(), FixedItemStates::kDoorOpen);
}

TEST_F(DoorTest, AutoCloseWaitsForAnEmptyDoorwayAndOpeningForGoodEndsItAcrossUnloading) {
    // The doorway's radius follows the door's box: 2 x (1 + 1 + 1) + 1 = 7 around it.
    MakeDoor("FixedItemDoorSwapping", "autoClose,1,\nunloadedBoundingBoxExtents,1,\n");
    Character* hero = PlaceCharacter(13, 20);
    door_->Use(hero->GetObjectId());
    ASSERT_EQ(door_->GetState(), FixedItemStates::kDoorOpen);
    Step(16);
    Step(16);
    EXPECT_EQ(door_->GetState(), FixedItemStates::kDoorOpen) << "someone stands in the doorway";
    Move(*hero, 5, 5);
    Step(16);
    Step(16);
    EXPECT_EQ(door_->GetState(), FixedItemStates::kDoorClosed) << "closed by itself once the doorway is empty";

    door_->SetState(FixedItemStates::kDoorOpenForGood, 0, false, true);
    EXPECT_EQ(door_->GetState(), FixedItemStates::kDoorOpen);
    EXPECT_FALSE(door_->IsAutoClose());
    world_.UnloadA();
    ASSERT_TRUE(world_.LoadA());
    Step(16);
    door_ = Only<FixedItemDoorBase>();
    ASSERT_NE(door_, nullptr);
    EXPECT_EQ(door_->GetState(), FixedItemStates::kDoorOpen) << "restored open";
    EXPECT_FALSE(door_->IsAutoClose()) << "and still not closing by itself";
    EXPECT_EQ(ShownMesh(), "meshes/gate_open.msh");
    Step(16);
    Step(16);
    EXPECT_EQ(door_->GetState(), FixedItemStates::kDoorOpen);
    EXPECT_LT(CrossingZ(), 22.0f) << "the restored open door lets paths through";
}

} // namespace
} // namespace GAME::Testing
