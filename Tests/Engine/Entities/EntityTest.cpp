#include "Engine/Entities/Entity.h"
#include "Engine/Entities/EntityGuidMap.h"
#include "Engine/Level/Level.h"
#include "Engine/Objects/DeleteGate.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

/// Counts its hooks so that tests can see what the hierarchy update ran.
class CountingEntity : public Entity {
    GAME_DECLARE_CLASS(CountingEntity)

public:
    void InitialUpdate() override {
        ++initialUpdates;
        Entity::InitialUpdate();
    }
    void Update(int elapsedMs) override {
        ++updates;
        lastElapsed = elapsedMs;
    }
    void OnDestroy() override { ++destroyNotices; }
    int destroyNotices = 0;
    int initialUpdates = 0;
    int updates = 0;
    int lastElapsed = -1;
};

} // namespace

GAME_REGISTER_CLASS(CountingEntity, Entity);

namespace {

std::vector<uint8_t> Bytes(const BinaryWriter& writer) {
    return std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetSize());
}

class EntityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ObjectManager::DeleteInstance();
        EntityGuidMap::Destroy();
    }
    void TearDown() override {
        for (uint32_t id : made_) {
            ObjectManager::Instance().DestroyObject(ObjectManager::Instance().GetObject(id));
        }
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
        EntityGuidMap::Destroy();
    }

    CountingEntity* Make() {
        auto* entity =
            static_cast<CountingEntity*>(ObjectManager::Instance().CreateObjectByClassName("CountingEntity"));
        made_.push_back(entity->GetObjectId());
        return entity;
    }
    std::vector<uint32_t> made_;
    void Destroy(Entity* entity) {
        ObjectManager::Instance().DestroyObject(entity);
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    }
    /// Entities are updated and freed beside an engine, as in the game.
    Testing::ProcessEngine processEngine_;
};

TEST_F(EntityTest, HierarchyUpdateRunsTheInitialUpdateOnceThenUpdatesAttachedEntities) {
    CountingEntity* parent = Make();
    CountingEntity* child = Make();
    CountingEntity* grandChild = Make();
    parent->AttachEntity(child, Coords::Identity(), "Hand");
    child->AttachEntity(grandChild, Coords::Identity(), "Tip");
    // The parent is not placed, so attaching defers the child's initial update.
    EXPECT_EQ(child->initialUpdates, 0);
    EXPECT_FALSE(child->IsInWorld());
    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_EQ(child->GetAttachPointHash(), HashName("Hand"));

    parent->UpdateHierarchy(16);
    parent->UpdateHierarchy(17);
    EXPECT_EQ(parent->initialUpdates, 1);
    EXPECT_EQ(parent->updates, 2);
    // A free entity outside the world does not update what rides on it.
    EXPECT_EQ(child->updates, 0);
    child->UpdateHierarchy(5);
    EXPECT_EQ(child->updates, 1);
    EXPECT_EQ(grandChild->updates, 1);
    EXPECT_EQ(grandChild->lastElapsed, 5);
    EXPECT_TRUE(grandChild->IsInitialUpdateDone());
}

TEST_F(EntityTest, AttachingTwiceOrNothingChangesNothing) {
    Testing::LogCapture log;
    CountingEntity* first = Make();
    CountingEntity* second = Make();
    CountingEntity* child = Make();
    first->AttachEntity(child, Coords::Identity(), "A");
    second->AttachEntity(child, Coords::Identity(), "B");
    EXPECT_EQ(child->GetParent(), first);
    EXPECT_EQ(second->GetAttachedCount(), 0u);
    second->AttachEntity(nullptr, Coords::Identity(), "B");
    EXPECT_TRUE(log.Contains("NULL entity attachment detected."));
    EXPECT_EQ(second->GetAttachedCount(), 0u);
}

// A detach leaves a hole that the next attached update fills with the last id.
TEST_F(EntityTest, DetachLeavesAHoleUntilTheNextAttachedUpdate) {
    CountingEntity* root = Make();
    CountingEntity* holder = Make();
    root->AttachEntity(holder, Coords::Identity(), "A");
    CountingEntity* a = Make();
    CountingEntity* b = Make();
    CountingEntity* c = Make();
    for (CountingEntity* e : {a, b, c}) {
        holder->AttachEntity(e, Coords::Identity(), "P");
    }
    holder->DetachEntity(a);
    EXPECT_EQ(holder->GetAttachedCount(), 3u);
    EXPECT_EQ(holder->GetAttachedEntity(0), nullptr);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(a->GetAttachPointHash(), Md5Digest{});

    Destroy(b);
    holder->UpdateHierarchy(1);
    ASSERT_EQ(holder->GetAttachedCount(), 1u);
    EXPECT_EQ(holder->GetAttachedEntity(0), c);
}

// Destroying an entity notifies it once and destroys whatever rides on it, down the tree.
TEST_F(EntityTest, DestroyingAnEntityDestroysItsAttachedEntities) {
    CountingEntity* parent = Make();
    CountingEntity* child = Make();
    CountingEntity* grandChild = Make();
    CountingEntity* bystander = Make();
    parent->AttachEntity(child, Coords::Identity(), "A");
    child->AttachEntity(grandChild, Coords::Identity(), "B");
    const uint32_t ids[] = {parent->GetObjectId(), child->GetObjectId(), grandChild->GetObjectId()};
    ObjectManager::Instance().DestroyObject(parent);
    EXPECT_EQ(parent->destroyNotices, 1);
    EXPECT_EQ(child->destroyNotices, 1);
    EXPECT_EQ(grandChild->destroyNotices, 1);
    for (uint32_t id : ids) {
        EXPECT_EQ(ObjectManager::Instance().GetObject(id), nullptr);
    }
    EXPECT_EQ(ObjectManager::Instance().GetPendingDestroyCount(), 3u);
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(ObjectManager::Instance().GetObject(bystander->GetObjectId()), bystander);
}

// An entity destroyed while it rides on another leaves it at once: no lookup finds it from then on,
// so its parent could not let go of it later, and a parent deleted first would leave it pointing at
// freed memory, which the deletions' gate reads as it walks up to the region. A character's
// equipment is destroyed this way with the character, and a client deleted a departed player so.
TEST_F(EntityTest, AnAttachedEntityDestroyedAloneLeavesItsParentAtOnce) {
    CountingEntity* parent = Make();
    CountingEntity* child = Make();
    parent->AttachEntity(child, Coords::Identity(), "Head");
    ObjectManager::Instance().DestroyObject(child);
    EXPECT_EQ(child->destroyNotices, 1);
    ASSERT_EQ(child->GetParent(), nullptr) << "the destroyed entity no longer rides on its parent";
    EXPECT_EQ(parent->GetAttachedEntity(0), nullptr);

    // The child is held back while the parent is deleted; the installed gate then judges it alone.
    static const Object* held = nullptr;
    static DeleteGate installed = nullptr;
    held = child;
    installed = SetDeleteGate(
        [](const Object& object) { return &object != held && (installed == nullptr || installed(object)); });
    ObjectManager::Instance().DestroyObject(parent);
    EXPECT_EQ(parent->destroyNotices, 1);
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(ObjectManager::Instance().GetPendingDestroyCount(), 1u) << "only the held child is left";
    EXPECT_EQ(child->GetParent(), nullptr);
    ASSERT_NE(installed, nullptr);
    EXPECT_TRUE(installed(*child)) << "an entity in no region may be deleted at once";
    SetDeleteGate(installed);
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(ObjectManager::Instance().GetPendingDestroyCount(), 0u);
}

// An entity freed while still placed leaves its level first, so the level's tree never holds a
// freed entity; the early deletion is still reported.
TEST_F(EntityTest, EntityFreedInTheWorldLeavesItsLevel) {
    Testing::LogCapture log;
    Region region(AABB{{0, 0, 0}, {20, 5, 20}});
    CountingEntity* entity = Make();
    ASSERT_TRUE(region.AddEntity(entity, WorldCoords(&region, Coords::FromTranslation({1, 0, 1})), true));
    EXPECT_TRUE(entity->IsInWorld());
    EXPECT_TRUE(entity->IsInitialUpdateDone());
    ASSERT_EQ(region.GetLevel(true)->GetEntityCount(), 1u);
    Destroy(entity);
    EXPECT_TRUE(log.Contains("is being deleted before it is removed from the world!"));
    EXPECT_EQ(region.GetLevel(true)->GetEntityCount(), 0u);
    std::vector<Entity*> found;
    region.GetLevel(true)->CollectInSphere(found, {1, 0, 1}, 5.0f, false, 0);
    EXPECT_TRUE(found.empty());
}

TEST_F(EntityTest, UniqueIdsRegisterAsAsked) {
    CountingEntity* entity = Make();
    EXPECT_FALSE(entity->HasUniqueId());
    const UniqueId id = entity->GetUniqueId();
    EXPECT_EQ(EntityGuidMap::Instance().Find(id), entity);

    CountingEntity* quiet = Make();
    quiet->EnsureUniqueId(false);
    EXPECT_TRUE(quiet->HasUniqueId());
    EXPECT_EQ(EntityGuidMap::Instance().Find(quiet->GetUniqueId()), nullptr);
}

// Replacing a registered id withdraws the old key; destroying a refused duplicate keeps the
// first entity's entry.
TEST_F(EntityTest, ReplacedAndDuplicateIdsLeaveNoStaleEntries) {
    CountingEntity* entity = Make();
    const UniqueId first(1, 2, 3, 4);
    const UniqueId second(5, 6, 7, 8);
    entity->SetUniqueId(first);
    entity->SetUniqueId(second);
    EXPECT_EQ(EntityGuidMap::Instance().Find(first), nullptr);
    EXPECT_EQ(EntityGuidMap::Instance().Find(second), entity);

    CountingEntity* duplicate = Make();
    duplicate->SetUniqueId(second);
    EXPECT_EQ(EntityGuidMap::Instance().Find(second), entity);
    Destroy(duplicate);
    EXPECT_EQ(EntityGuidMap::Instance().Find(second), entity);
    Destroy(entity);
    EXPECT_EQ(EntityGuidMap::Instance().Find(second), nullptr);
}

TEST_F(EntityTest, LevelStateRecord) {
    CountingEntity* plain = Make();
    BinaryWriter plainWriter(64);
    plain->SaveState(plainWriter);
    EXPECT_EQ(Bytes(plainWriter), (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 0, 0}));

    CountingEntity* saved = Make();
    saved->SetUniqueId(UniqueId(0x11, 0x22, 0x33, 0x44));
    saved->SetVisible(false);
    BinaryWriter writer(64);
    saved->SaveState(writer);
    ASSERT_EQ(writer.GetSize(), 24u);

    CountingEntity* restored = Make();
    const std::vector<uint8_t> bytes = Bytes(writer);
    MemoryReader reader(bytes);
    restored->LoadState(reader);
    EXPECT_EQ(reader.GetRemaining(), 0u);
    EXPECT_FALSE(restored->IsVisible());
    EXPECT_EQ(restored->GetUniqueId(), UniqueId(0x11, 0x22, 0x33, 0x44));
    // Reading the state registers nothing; that is the caller's business.
    EXPECT_EQ(EntityGuidMap::Instance().Find(UniqueId(0x11, 0x22, 0x33, 0x44)), saved);
}

TEST_F(EntityTest, BaseAnswersOfThePlainEntity) {
    CountingEntity* entity = Make();
    RayHit hit;
    hit.distance = 3.0f;
    entity->IntersectRay(Ray{{0, 0, 0}, {1, 0, 0}}, hit, 0);
    EXPECT_EQ(hit.distance, kNoHit);
    entity->SetPhysicsType(PhysicsType::RigidBody);
    EXPECT_EQ(entity->GetPhysicsType(), PhysicsType::RigidBody);
    EXPECT_FALSE(entity->HasPhysicsObject());
    EXPECT_TRUE(entity->DiscardIfLevelNotLoaded());
    EXPECT_FALSE(entity->IsReplicated());
    EXPECT_TRUE(entity->IsLoaded());
    EXPECT_EQ(entity->GetRegion(), nullptr);
    AABB own{{1, 1, 1}, {2, 2, 2}};
    EXPECT_EQ(&entity->GetBounds(true), &entity->GetBounds(false));
    entity->SetBounds(own, true);
    EXPECT_EQ(entity->GetBounds(true).half.x, 2.0f);
    EXPECT_EQ(entity->GetBounds(false).half.x, 0.0f);
}

} // namespace
} // namespace GAME
