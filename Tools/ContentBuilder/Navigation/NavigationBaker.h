// Bakes a level's navigation chunk (the REC data of level chunk 11) from walkable triangles: for
// each of the three pathing sizes, Recast voxelises the ground into tiles, erodes it by the
// walker's radius, splits it into height layers and compresses each layer into a tile-cache tile.
// Every triangle carries the index of the region it belongs to; its walkable cells get the area
// id 1 + that index, which the run-time mesh turns into region-relative positions. An outdoor
// level passes the triangles of its neighbouring regions as well, so its mesh covers them.
//
// A plain function of the content builder; any thread, no shared state.
#pragma once

#include "Engine/Level/IntBox.h"
#include "Engine/World/WorldCoords.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class BinaryWriter;

struct NavigationTriangle {
    std::array<Vec3, 3> corners; ///< region-local; (b − a) × (c − a) points up on walkable ground
    uint32_t regionIndex = 0;    ///< index into NavigationBakeInput::regions
};

struct NavigationBakeRegion {
    Guid id;
    IntVec3 offset{0, 0, 0};
};

/// Walker sizes of the three layers: small, medium, large.
struct NavigationAgent {
    float radius;
    float height;
    float climb;
};

struct NavigationBakeInput {
    static constexpr float kCellSize = 0.2f;
    static constexpr float kCellHeight = 0.1f;
    static constexpr int kTileCells = 64;
    static constexpr int kMaxTiles = 4096;
    static constexpr int kMaxObstacles = 128;
    static constexpr float kMaxSlopeDegrees = 45.0f;
    static constexpr float kMaxSimplificationError = 1.3f;
    static constexpr std::array<NavigationAgent, 3> kAgents = {
        {{0.4f, 2.0f, 0.5f}, {0.6f, 2.0f, 0.5f}, {0.8f, 2.5f, 0.5f}}};

    std::vector<NavigationBakeRegion> regions;
    std::vector<NavigationTriangle> triangles;
};

/// Writes the REC data of the triangles; false, with a reason, when the ground gives no tile or
/// more than the tile limit.
bool BakeNavigation(const NavigationBakeInput& input, BinaryWriter& writer, std::string& error);

} // namespace GAME
