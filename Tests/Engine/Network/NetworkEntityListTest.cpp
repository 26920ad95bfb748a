/*
 * Checks the record of which entities each host knows: adding, acknowledging and removing them,
 * and moving a host's whole entry out of the list and back. The fixture creates its entities
 * through the ObjectManager singleton and takes both down after each test. Some refusals are
 * checked through captured log text, others through the state of the list.
 */
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Objects/ObjectManager.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

class NetworkEntityListTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (Entity* entity : entities_) {
            ObjectManager::Instance().DestroyObject(entity);
        }
        // Has to run before DeleteInstance, while there is still a manager to finish the pending
        // destructions.
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
    }
    /// Entities made on demand, numbered by the test.
    Entity* Fake(size_t n) {
        // Fills every slot up to n, so Fake(5) on an empty fixture creates six entities. Later
        // calls with the same number return the same pointer, which the lookups by pointer rely
        // on.
        while (entities_.size() <= n) {
            entities_.push_back(static_cast<Entity*>(ObjectManager::Instance().CreateObjectByClassName("Entity")));
        }
        return entities_[n];
    }
    std::vector<Entity*> entities_;
};

TEST_F(NetworkEntityListTest, RecordsEntitiesPerHostAndRefusesDuplicates) {
    Testing::LogCapture log;
    NetworkEntityList list;
    list.AddEntity(3, Fake(1), kEntityConfirmed);
    EXPECT_TRUE(log.Contains("added to unknown host (3)"));
    list.EnsureHost(3);
    list.EnsureHost(3);
    EXPECT_EQ(list.GetHostCount(), 1u);
    list.AddEntity(3, Fake(1), kEntityConfirmed);
    // The duplicate carries 500, yet the stored value must stay kEntityConfirmed: a refused add
    // does not overwrite.
    list.AddEntity(3, Fake(1), 500);
    EXPECT_TRUE(log.Contains("attempt to add duplicate entity"));
    EXPECT_EQ(list.FindHost(3)->entities.at(Fake(1)), kEntityConfirmed);
    EXPECT_TRUE(list.IsEntityKnown(3, Fake(1)));
    EXPECT_TRUE(list.IsEntityKnownToAnyHost(Fake(1)));

    list.RemoveEntity(3, Fake(2));
    EXPECT_TRUE(log.Contains("attempt to remove nonexistent entity"));
    list.RemoveEntityFromAllHosts(Fake(1));
    EXPECT_FALSE(list.IsEntityKnownToAnyHost(Fake(1)));
}

TEST_F(NetworkEntityListTest, AcknowledgingConfirmsAWaitingEntity) {
    NetworkEntityList list;
    list.EnsureHost(2);
    list.AddEntity(2, Fake(5), 1000);
    list.AckEntity(2, Fake(5));
    EXPECT_EQ(list.FindHost(2)->entities.at(Fake(5)), kEntityConfirmed);
    // Entity 6 was never added, and acknowledging it must not create a record.
    list.AckEntity(2, Fake(6));
    EXPECT_FALSE(list.IsEntityKnown(2, Fake(6)));
}

TEST_F(NetworkEntityListTest, DetachedHostsComeBackWithTheirEntities) {
    NetworkEntityList list;
    list.EnsureHost(1);
    list.MarkHostReady(1);
    list.AddEntity(1, Fake(9), kEntityConfirmed);
    // The caller owns the entry from here on, so a second detach yields null. Readiness and
    // entities travel inside it.
    std::unique_ptr<NetworkHostEntry> entry = list.DetachHost(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(list.FindHost(1), nullptr);
    EXPECT_EQ(list.DetachHost(1), nullptr);
    list.AttachHost(std::move(entry));
    EXPECT_TRUE(list.IsHostReady(1));
    EXPECT_TRUE(list.IsEntityKnown(1, Fake(9)));
    list.RemoveHost(1);
    EXPECT_EQ(list.GetHostCount(), 0u);
}

} // namespace
} // namespace GAME
