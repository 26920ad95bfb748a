#include "Engine/Entities/EntityGuidMap.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

// The map only stores and compares the pointers, so stand-in addresses serve.
Entity* Fake(uintptr_t n) {
    return reinterpret_cast<Entity*>(n * 16);
}

class EntityGuidMapTest : public ::testing::Test {
protected:
    void SetUp() override { EntityGuidMap::Destroy(); }
    void TearDown() override { EntityGuidMap::Destroy(); }
};

TEST_F(EntityGuidMapTest, KeepsTheFirstEntityOfAnId) {
    EntityGuidMap& map = EntityGuidMap::Instance();
    const UniqueId id(1, 2, 3, 4);
    map.Add(id, Fake(1));
    map.Add(id, Fake(2));
    EXPECT_EQ(map.Find(id), Fake(1));
    EXPECT_EQ(map.GetCount(), 1u);
}

// Ids whose words add up to the same sum are different ids.
TEST_F(EntityGuidMapTest, TellsApartIdsWithTheSameWordSum) {
    EntityGuidMap& map = EntityGuidMap::Instance();
    const UniqueId first(1, 2, 3, 4);
    const UniqueId second(4, 3, 2, 1);
    const UniqueId third(10, 0, 0, 0);
    map.Add(first, Fake(1));
    map.Add(second, Fake(2));
    EXPECT_EQ(map.Find(first), Fake(1));
    EXPECT_EQ(map.Find(second), Fake(2));
    EXPECT_EQ(map.Find(third), nullptr);
    map.Remove(third);
    EXPECT_EQ(map.GetCount(), 2u);
    map.Remove(second);
    EXPECT_EQ(map.Find(first), Fake(1));
    EXPECT_EQ(map.Find(second), nullptr);
}

// A duplicate that is destroyed must not take the first entity's entry with it.
TEST_F(EntityGuidMapTest, RemovalOnBehalfOfAnotherEntityLeavesTheEntry) {
    EntityGuidMap& map = EntityGuidMap::Instance();
    const UniqueId id(7, 7, 7, 7);
    map.Add(id, Fake(1));
    map.Add(id, Fake(2));
    map.Remove(id, Fake(2));
    EXPECT_EQ(map.Find(id), Fake(1));
    map.Remove(id, Fake(1));
    EXPECT_EQ(map.Find(id), nullptr);
}

TEST_F(EntityGuidMapTest, DestroyStartsAnEmptyMap) {
    EntityGuidMap::Instance().Add(UniqueId(1, 1, 1, 1), Fake(1));
    EntityGuidMap::Destroy();
    EXPECT_EQ(EntityGuidMap::Instance().Find(UniqueId(1, 1, 1, 1)), nullptr);
}

} // namespace
} // namespace GAME
