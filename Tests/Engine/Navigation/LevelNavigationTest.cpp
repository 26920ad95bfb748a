/*
 * Puts a path mesh chunk into region A's level data and checks through PathFinder that the mesh
 * comes and goes with the level. The fixture's own mesh is not loaded here, so what PathFinder
 * finds comes from the level's chunk.
 */
#include "Engine/Level/Level.h"
#include "Engine/Navigation/Path.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Navigation/PathMeshRecast.h"
#include "Engine/World/Region.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace GAME {
namespace {

using Testing::NavigationWorld;

TEST(LevelNavigation, ALoadedLevelRegistersItsMeshAndDropsItOnUnload) {
    NavigationWorld world(NavigationWorld::LevelChunk(Level::kChunkPathMesh, NavigationWorld::RecBytes()));
    ASSERT_TRUE(world.Ok());
    Level* level = world.A()->GetLoadedLevel(false);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->GetPathMesh()->IsLoaded());
    EXPECT_FALSE(PathFinder::Get().IsOffMesh(world.InA(5, 10)));
    std::unique_ptr<Path> path(PathFinder::Get().FindPath(1, world.InA(5, 10), world.InB(30, 10)));
    EXPECT_TRUE(path);
    world.A()->Unload(false);
    EXPECT_TRUE(PathFinder::Get().IsOffMesh(world.InA(5, 10)));
}

TEST(LevelNavigation, ADamagedChunkIsReportedAndLeavesTheLevelWithoutMesh) {
    std::vector<uint8_t> bytes = NavigationWorld::RecBytes();
    // Changes a copy, since RecBytes returns a reference to a cache shared by the whole process.
    // Byte 3 is the version, and a wrong one makes the read fail.
    bytes[3] = 1;
    // Created before the world, so it is already in place when the level is loaded.
    Testing::LogCapture log;
    NavigationWorld world(NavigationWorld::LevelChunk(Level::kChunkPathMesh, bytes));
    ASSERT_TRUE(world.Ok());
    Level* level = world.A()->GetLoadedLevel(false);
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->GetPathMesh()->IsLoaded());
    EXPECT_TRUE(log.Contains("Error loading recast path mesh"));
    EXPECT_TRUE(PathFinder::Get().IsOffMesh(world.InA(5, 10)));
}

} // namespace
} // namespace GAME
