/*
 * Checks a decal's life from record to vertices: fading and ending with time, following its
 * placement, cutting its square out of ground triangles and writing them as coloured vertices.
 * Each test builds one decal from record text through the fixture. Update can destroy the decal,
 * so after that a test asks for it by id and no longer uses the reference.
 */
#include "Engine/Effects/Decal.h"
#include "EffectTestSupport.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

class DecalTest : public ::testing::Test {
protected:
    // Remembers the id of the latest decal only, and TearDown destroys just that one, so a test
    // calls this once.
    Decal& Make(std::string_view record) {
        auto* decal = static_cast<Decal*>(ObjectManager::Instance().CreateObjectByClassName("Decal"));
        decal->Load(*Testing::ParseRecord(record));
        id_ = decal->GetObjectId();
        return *decal;
    }
    bool Alive() const { return ObjectManager::Instance().GetObject(id_) != nullptr; }
    // Also runs when the decal has already ended by itself and its id no longer has an object.
    void TearDown() override { Testing::DestroyObjects({&id_, 1}); }
    uint32_t id_ = 0;
    Testing::ProcessEngine processEngine_;
    /// Outlives the decals placed in it, which TearDown destroys.
    Region region_{AABB{{0, 0, 0}, {100, 10, 100}}};
};

TEST_F(DecalTest, FadesInOverAHundredMillisecondsAndOutBetweenItsTimes) {
    Decal& decal = Make("beginFadeSeconds,2,\nendFadeSeconds,4,\nopacity,0.5,\n");
    EXPECT_TRUE(decal.IsFading());
    EXPECT_FLOAT_EQ(decal.AlphaFactor(50), 0.5f);
    EXPECT_FLOAT_EQ(decal.AlphaFactor(100), 1.0f);
    EXPECT_FLOAT_EQ(decal.AlphaFactor(2000), 1.0f);
    // Halfway between 2000 and 4000 ms, so (4000 - 3000) / 2000 = 0.5.
    EXPECT_FLOAT_EQ(decal.AlphaFactor(3000), 0.5f);
    decal.Update(3000);
    // Opacity 0.5 times fade 0.5 times 255 is 63.75, cut down to 63.
    EXPECT_EQ(decal.AlphaByte(), 63);
    EXPECT_TRUE(Alive());
    decal.Update(1000);
    EXPECT_FALSE(Alive());
}

TEST_F(DecalTest, EqualFadeTimesShowFullyUntilTheEnd) {
    Decal& decal = Make("beginFadeSeconds,5,\nendFadeSeconds,5,\n");
    // With both times equal the fade-out has no length, so there is no ramp to compute: full at
    // 4999 ms, gone at 5000.
    EXPECT_FLOAT_EQ(decal.AlphaFactor(4999), 1.0f);
    decal.Update(4999);
    EXPECT_TRUE(Alive());
    decal.Update(1);
    EXPECT_FALSE(Alive());
}

TEST_F(DecalTest, KeepsItsPlacementUntilItMovesNoticeably) {
    Region& region = region_;
    Decal& decal = Make("beginFadeSeconds,0,\nendFadeSeconds,0,\n");
    // Two zero times mean a decal that does not fade. Its elapsed time stays 0 through the updates
    // below, so it never reaches an end.
    EXPECT_FALSE(decal.IsFading());
    decal.SetCoords(WorldCoords(&region, Coords::FromTranslation({10, 0, 10})));
    decal.Update(16);
    EXPECT_EQ(decal.GetPlacement().GetOrigin().GetRegionPosition(), (Vec3{10, 0, 10}));
    // A shift of 0.00005 is ignored and the old placement kept; the shift of 0.001 further down is
    // taken over.
    decal.SetCoords(WorldCoords(&region, Coords::FromTranslation({10.00005f, 0, 10})));
    decal.Update(16);
    EXPECT_EQ(decal.GetPlacement().GetOrigin().GetRegionPosition(), (Vec3{10, 0, 10}));
    decal.SetCoords(WorldCoords(&region, Coords::FromTranslation({10.001f, 0, 10})));
    decal.Update(16);
    EXPECT_EQ(decal.GetPlacement().GetOrigin().GetRegionPosition(), (Vec3{10.001f, 0, 10}));
    EXPECT_EQ(decal.GetElapsed(), 0);
}

TEST_F(DecalTest, CutsItsSquareOutOfTheGround) {
    Decal& decal = Make("size,1,\n");
    decal.SetCoords(WorldCoords(nullptr, Coords::FromTranslation({0.5f, 0, 0.5f})));
    // One ground triangle far larger than the decal: what is left is the decal's own square.
    decal.ClipGround({{Vec3{-10, 0, -10}, Vec3{-10, 0, 30}, Vec3{30, 0, -10}}});
    const auto& triangles = decal.GetTriangles();
    // Size 1 reaches one unit to each side of the centre at 0.5, so the square spans -0.5 to 1.5
    // and has area 4. Texture coordinates run from 0 to 1 across it, which is (x + 0.5) / 2.
    ASSERT_EQ(triangles.size(), 2u);
    float area = 0.0f;
    for (const auto& t : triangles) {
        area += 0.5f * Cross(t.position[1] - t.position[0], t.position[2] - t.position[0]).Length();
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(t.texCoord[i].x, (t.position[i].x + 0.5f) / 2.0f, 1e-5f);
            EXPECT_NEAR(t.texCoord[i].y, (t.position[i].z + 0.5f) / 2.0f, 1e-5f);
        }
    }
    EXPECT_NEAR(area, 4.0f, 1e-4f);
    // This triangle starts at 5, beyond the edge at 1.5. Nothing is left of it, and the earlier
    // triangles are replaced rather than kept.
    decal.ClipGround({{Vec3{5, 0, 5}, Vec3{6, 0, 5}, Vec3{5, 0, 6}}});
    EXPECT_TRUE(decal.GetTriangles().empty());
}

TEST_F(DecalTest, WritesTrianglesInTheOrderACB) {
    Decal& decal = Make("");
    decal.SetTriangles({{{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 0, 1}}, {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}}}});
    std::vector<RibbonVertex> out(3);
    ASSERT_EQ(decal.BuildVertices(Coords::FromTranslation({0, 1, 0}), out.data(), 1), 1u);
    // The third corner (0, 0, 1) comes second, raised by the translation to y = 1; the second
    // corner follows it.
    EXPECT_EQ(out[1].position, (Vec3{0, 1, 1}));
    EXPECT_EQ(out[2].position, (Vec3{1, 1, 0}));
    EXPECT_EQ(out[0].bgra, (std::array<uint8_t, 4>{255, 255, 255, 0})); // no time has passed
}

TEST_F(DecalTest, DumpsItsSizeAndTexture) {
    Decal& decal = Make("size,2.5,\ntexture,fx/scorch.tex,\n");
    Testing::LogCapture log;
    std::as_const(decal).DumpDebugInfo();
    EXPECT_TRUE(log.Contains("   Size: 2.500000"));
    EXPECT_TRUE(log.Contains("   TextureFile: fx/scorch.tex"));
}

} // namespace
} // namespace GAME
