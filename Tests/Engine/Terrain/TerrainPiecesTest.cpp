// The pieces under the terrain: triangle-box contacts, terrain types and the grass springs.
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainBlock.h"
#include "Engine/Terrain/TerrainContacts.h"
#include "Engine/Terrain/TerrainType.h"
#include "Tests/Engine/Terrain/TerrainFixture.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace GAME {
namespace {

OrientedBox Box(Vec3 centre, Vec3 half) {
    OrientedBox box;
    box.center = centre;
    box.half = half;
    return box;
}

// Normal up: (P1 - P0) x (P2 - P0) points along +y. It covers x + z <= 20.
const std::array<Vec3, 3> kGround{{{-10, 0, -10}, {-10, 0, 30}, {30, 0, -10}}};

TEST(TriangleBoxContacts, ABoxSinkingIntoFlatGroundTouchesItOverItsFootprint) {
    std::array<Contact, 16> contacts{};
    const int n = GenerateContacts(kGround, Box({0, 0.3f, 0}, {1, 0.5f, 1}), contacts.data(), 16);
    ASSERT_EQ(n, 4);
    std::vector<std::pair<float, float>> corners;
    for (int i = 0; i < n; ++i) {
        const Contact& c = contacts[size_t(i)];
        EXPECT_EQ(c.normal, (Vec3{0, 1, 0}));
        EXPECT_NEAR(c.depth, 0.2f, 1e-6f);
        EXPECT_NEAR(c.point.y, 0.0f, 1e-6f);
        EXPECT_EQ(c.kind, kNoSurface);
        corners.emplace_back(std::round(c.point.x), std::round(c.point.z));
        // The faces stand out by a relative margin of 0.0001, so that points on them stay in.
        EXPECT_NEAR(std::abs(c.point.x), 1.0001f, 1e-6f);
        EXPECT_NEAR(std::abs(c.point.z), 1.0001f, 1e-6f);
    }
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(corners, (std::vector<std::pair<float, float>>{{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}));
    // Only the first point with room for one.
    EXPECT_EQ(GenerateContacts(kGround, Box({0, 0.3f, 0}, {1, 0.5f, 1}), contacts.data(), 1), 1);
}

TEST(TriangleBoxContacts, SeparatedOrDegenerateTrianglesGiveNone) {
    std::array<Contact, 16> contacts{};
    EXPECT_EQ(GenerateContacts(kGround, Box({0, 0.6f, 0}, {1, 0.5f, 1}), contacts.data(), 16), 0);
    const std::array<Vec3, 3> line{{{0, 0, 0}, {1, 0, 1}, {2, 0, 2}}};
    EXPECT_EQ(GenerateContacts(line, Box({1, 0, 1}, {1, 1, 1}), contacts.data(), 16), 0);
    // Beside the box in x: a box axis separates.
    EXPECT_EQ(GenerateContacts(kGround, Box({25, 0, 0}, {1, 1, 1}), contacts.data(), 16), 0);
}

TEST(TriangleBoxContacts, ATriangleInsideTheBoxGivesItsCornersAndOneAcrossAFaceIsClipped) {
    const std::array<Vec3, 3> small{{{0, 0, 0}, {0, 0, 0.5f}, {0.5f, 0, 0}}};
    std::array<Contact, 16> contacts{};
    ASSERT_EQ(GenerateContacts(small, Box({0, 0, 0}, {1, 1, 1}), contacts.data(), 16), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(contacts[size_t(i)].point, small[size_t(i)]);
    }
    // Reaching out through the +x face at x = 1: the corner beyond it is replaced by the two
    // crossings on that face.
    const std::array<Vec3, 3> across{{{0, 0, 0}, {0, 0, 0.5f}, {2, 0, 0}}};
    const int n = GenerateContacts(across, Box({0, 0, 0}, {1, 1, 1}), contacts.data(), 16);
    ASSERT_EQ(n, 4);
    int onFace = 0;
    for (int i = 0; i < n; ++i) {
        EXPECT_LE(contacts[size_t(i)].point.x, 1.0001f + 1e-6f);
        onFace += std::abs(contacts[size_t(i)].point.x - 1.0001f) < 1e-6f ? 1 : 0;
    }
    EXPECT_EQ(onFace, 2);
}

TEST(TriangleBoxContacts, TheClipperKeepsTheInnerSideAndStartsAtTheFirstPoint) {
    ClipPolygon square;
    square.points = {Vec3{0, 0, 0}, Vec3{2, 0, 0}, Vec3{2, 0, 2}, Vec3{0, 0, 2}};
    square.count = 4;
    ClipPolygonByPlane(Plane({-1, 0, 0}, 1), square); // keeps x <= 1
    ASSERT_EQ(square.count, 4);
    EXPECT_EQ(square.points[0], (Vec3{0, 0, 0}));
    EXPECT_NEAR(square.points[1].x, 1.0f, 1e-3f);
    EXPECT_NEAR(square.points[2].x, 1.0f, 1e-3f);
    EXPECT_EQ(square.points[3], (Vec3{0, 0, 2}));
    ClipPolygonByPlane(Plane({1, 0, 0}, -5), square); // keeps x >= 5: nothing
    EXPECT_EQ(square.count, 0);
}

class TerrainTypes : public Testing::TerrainRecords {
protected:
    TerrainType* Make(const char* record) {
        return ObjectManager::Instance().CreateObjectFromFile<TerrainType>(record);
    }
};

TEST_F(TerrainTypes, RecordKeysAndDefaults) {
    TerrainType* rock = Make(Testing::kRockType);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->GetSurfaceType(), SurfaceType::Stone);
    EXPECT_FLOAT_EQ(rock->GetBladeWidth(), 1.0f);
    EXPECT_FLOAT_EQ(rock->GetBladeHeight(), 1.5f);
    EXPECT_EQ(rock->GetBladeVariations(), 1u);
    EXPECT_EQ(rock->GetBladeSpacing(), 0u);
    EXPECT_EQ(rock->GetMinimumOpacity(), 0u);
    EXPECT_EQ(rock->GetBladeTexture(), nullptr);
    EXPECT_FLOAT_EQ(rock->GetMinimapColor()[3], 1.0f);
    TerrainType* grass = Make(Testing::kGrassType);
    ASSERT_NE(grass, nullptr);
    EXPECT_FLOAT_EQ(grass->GetMinimapColor()[0], 1.0f);
    EXPECT_FLOAT_EQ(grass->GetBladeHeight(), 2.0f);
    ObjectManager::Instance().DestroyObject(rock);
    ObjectManager::Instance().DestroyObject(grass);

    for (auto [name, code] : {std::pair{"Unwalkable", 0}, std::pair{"Grass", 1}, std::pair{"Dirt", 2},
                              std::pair{"Sand", 3}, std::pair{"Snow", 4}, std::pair{"Stone", 5}, std::pair{"Wood", 6},
                              std::pair{"Water", 7}, std::pair{"water", 100}, std::pair{"", 100}}) {
        EXPECT_EQ(static_cast<int>(SurfaceTypeFromName(name)), code) << name;
    }
}

TEST_F(TerrainTypes, VariationsFollowTheirWeights) {
    TerrainType* grass = Make(Testing::kGrassType); // weights 1, 0, 3 over three variations
    ASSERT_NE(grass, nullptr);
    for (auto [hash, variation] :
         {std::pair{0u, 0u}, std::pair{1u, 2u}, std::pair{3u, 2u}, std::pair{4u, 0u}, std::pair{2147483649u, 0u}}) {
        EXPECT_EQ(grass->PickVariation(hash), variation) << hash;
    }
    // Without a weight for each variation: the hash modulo the count.
    TerrainType* sand = Make(Testing::kSandType);
    ASSERT_NE(sand, nullptr);
    EXPECT_EQ(sand->PickVariation(7u), 3u);
    EXPECT_EQ(sand->PickVariation(2147483649u), 1u);
    ObjectManager::Instance().DestroyObject(sand);
    ObjectManager::Instance().DestroyObject(grass);
}

class GrassSprings : public Testing::TerrainRecords {
protected:
    void TearDown() override {
        // The layers' types go back to the object manager before the records do.
        terrain_.Unload();
        TerrainRecords::TearDown();
    }
    void SetUp() override {
        TerrainRecords::SetUp();
        chunk_ = Testing::FlatChunk(17, 17);
        MemoryReader reader(chunk_.data);
        ASSERT_TRUE(terrain_.Load(reader, 13));
        // Block (0, 0) starts at the origin, so grid points lie exactly where the tests aim.
        block_ = terrain_.GetBlock(0, 0);
        ASSERT_NE(block_, nullptr);
        block_->EnsureGrass();
    }

    Testing::Bytes chunk_;
    Terrain terrain_{nullptr};
    TerrainBlock* block_ = nullptr;
};

TEST_F(GrassSprings, APushOnAGridPointMovesItsNeighboursAwayAndLeavesItFinite) {
    const float x = TerrainBlock::kGridStep * 2.0f;
    const float z = TerrainBlock::kGridStep * 3.0f;
    terrain_.ApplyInfluence(x, z, 1.0f, 1.5f);
    const Vec2 centre = block_->GetVelocity(2, 3);
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(centre.y, 0.0f);
    EXPECT_FLOAT_EQ(block_->GetVelocity(3, 3).x, 1.5f);
    EXPECT_FLOAT_EQ(block_->GetVelocity(1, 3).x, -1.5f);
    EXPECT_FLOAT_EQ(block_->GetVelocity(2, 4).y, 1.5f);
    EXPECT_FLOAT_EQ(block_->GetVelocity(2, 4).x, 0.0f);
    // Pushes add up but stay within 2.
    terrain_.ApplyInfluence(x, z, 1.0f, 1.5f);
    EXPECT_FLOAT_EQ(block_->GetVelocity(3, 3).x, 2.0f);
    // Beyond the radius nothing moves.
    EXPECT_EQ(block_->GetVelocity(5, 3).x, 0.0f);
    EXPECT_FALSE(block_->IsDirtyRectEmpty());
}

TEST_F(GrassSprings, ADirectionalPushMovesOnlyWhatLiesAheadHardestAtTheEdge) {
    TerrainInfluence push;
    push.strength = 1.0f;
    push.radius = 2.0f;
    push.x = TerrainBlock::kGridStep * 8.0f;
    push.z = TerrainBlock::kGridStep * 8.0f;
    push.directionX = 3.0f;
    terrain_.ApplyDirectionalInfluence(push);
    // Ahead at 0.58 and 1.16: weights (0.29)^2 and (0.58)^2 along +x; behind, nothing.
    EXPECT_NEAR(block_->GetVelocity(9, 8).x, 0.29f * 0.29f, 1e-5f);
    EXPECT_NEAR(block_->GetVelocity(10, 8).x, 0.58f * 0.58f, 1e-5f);
    EXPECT_EQ(block_->GetVelocity(7, 8).x, 0.0f);
    EXPECT_EQ(block_->GetVelocity(8, 8).x, 0.0f);
    EXPECT_EQ(block_->GetVelocity(9, 8).y, 0.0f);
}

TEST_F(GrassSprings, WithoutGrassInfluencesDoNothingAndReleasingDropsTheSprings) {
    TerrainBlock* other = terrain_.GetBlock(1, 1);
    terrain_.ApplyInfluence(11.0f, 11.0f, 1.0f, 1.0f);
    EXPECT_TRUE(other->IsDirtyRectEmpty());
    EXPECT_TRUE(other->IsGrassReleased());
    block_->ReleaseGraphics();
    EXPECT_TRUE(block_->IsGrassReleased());
    terrain_.ApplyInfluence(2.0f, 2.0f, 1.0f, 1.0f);
    EXPECT_EQ(block_->GetVelocity(3, 3).x, 0.0f);
}

TEST_F(GrassSprings, GrassNotDrawnForMoreThanTenFramesIsReleased) {
    // Without an engine the current frame is 0: a block last drawn at frame -10 keeps its grass,
    // one drawn at -11 lets it go.
    TerrainBlock* other = terrain_.GetBlock(1, 0);
    other->EnsureGrass();
    EXPECT_EQ(terrain_.GetTrackedGraphicsCount(), 2u);
    block_->SetLastFrameUsed(-10);
    other->SetLastFrameUsed(-11);
    terrain_.ReleaseStaleObjectGraphics();
    EXPECT_FALSE(block_->IsGrassReleased());
    EXPECT_TRUE(other->IsGrassReleased());
    EXPECT_EQ(terrain_.GetTrackedGraphicsCount(), 1u);
}

} // namespace
} // namespace GAME
