// The rings a disturbance leaves on the water, on the real device: the 128 slots and their
// reuse, the growth and fade written into the quads, a ring that is done before it is drawn,
// and one ring drawn from above where the rules put it.
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/Water/WaterRenderInterface.h"
#include "Engine/Water/WaterRippleSet.h"
#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Support/BuiltData.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GAME::Testing {
namespace {

struct Vertex {
    float x, y, z, u, v, flowX, flowZ;
    uint32_t color;
};

class RippleOnDevice : public SceneOnDevice {
protected:
    void SetUp() override {
        SceneOnDevice::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(UseBuiltData(folder_, archive_, BuiltTexts::kLeftOut));
        SeedPresentationRand(11);
        ripples_ = std::make_unique<WaterRippleSet>();
        ripples_->SetDevice(engine_->GetRenderDevice());
        ripples_->CreateBuffers();
        ASSERT_NE(ripples_->GetVertexBuffer(), nullptr);
    }
    void TearDown() override {
        ripples_.reset();
        ObjectManager::Instance().GetTableDepot().SetArchive(nullptr);
        SceneOnDevice::TearDown();
    }

    /// The quads the last update wrote.
    const Vertex* Quads() { return static_cast<const Vertex*>(ripples_->GetVertexBuffer()->Lock()); }

    DatabaseArchive archive_;
    std::unique_ptr<WaterRippleSet> ripples_;
};

TEST_F(RippleOnDevice, SlotsRunOutAtOneHundredTwentyEightAndFreeOnceDone) {
    for (uint32_t i = 0; i < WaterRippleSet::kMaxRipples; ++i) {
        ASSERT_TRUE(ripples_->AddRipple({static_cast<float>(i), 0, 0}, 0.5f, 2.0f)) << i;
    }
    EXPECT_FALSE(ripples_->AddRipple({0, 0, 0}, 0.5f, 2.0f));
    ripples_->Update(16);
    EXPECT_EQ(ripples_->GetRippleCount(), 128u);
    // Two seconds take every ring to its final radius; the update after that frees it.
    ripples_->Update(2000);
    EXPECT_EQ(ripples_->GetRippleCount(), 128u);
    ripples_->Update(16);
    EXPECT_EQ(ripples_->GetRippleCount(), 0u);
    ASSERT_TRUE(ripples_->AddRipple({5, 0, 5}, 0.5f, 2.0f));
    EXPECT_TRUE(ripples_->GetRipples()[0].active);
    EXPECT_FALSE(ripples_->GetRipples()[1].active);
    ripples_->ReleaseBuffers();
    ripples_->Update(16);
    EXPECT_TRUE(ripples_->GetRipples()[0].active) << "rings outlive the buffers";
}

TEST_F(RippleOnDevice, ARingGrowsFadesAndLeavesItsQuadWhenDone) {
    ASSERT_TRUE(ripples_->AddRipple({10, 3, -4}, 0.5f, 2.0f));
    const WaterRippleSet::Ripple start = ripples_->GetRipples()[0];
    EXPECT_NEAR(start.radius, 0.5f, 0.2f);
    EXPECT_NEAR(start.finalRadius, 2.0f, 0.2f);
    EXPECT_NEAR(start.center.x, 10.0f, 0.2f);
    EXPECT_NEAR(start.center.z, -4.0f, 0.2f);
    EXPECT_FLOAT_EQ(start.center.y, 3.01f);
    ripples_->Update(500);
    const float r = start.radius + 0.5f;
    const Vertex* q = Quads();
    ASSERT_NE(q, nullptr);
    const float cx = start.center.x;
    const float cz = start.center.z;
    const std::array<std::array<float, 4>, 4> corners{
        {{cx + r, cz + r, 1, 1}, {cx - r, cz + r, 0, 1}, {cx - r, cz - r, 0, 0}, {cx + r, cz - r, 1, 0}}};
    const uint32_t alpha = static_cast<uint32_t>(255.0f - 255.0f * std::min(1.0f, r * 1.05f / start.finalRadius));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(q[i].x, corners[i][0], 1e-4f);
        EXPECT_NEAR(q[i].z, corners[i][1], 1e-4f);
        EXPECT_FLOAT_EQ(q[i].y, start.center.y);
        EXPECT_EQ(q[i].u, corners[i][2]);
        EXPECT_EQ(q[i].v, corners[i][3]);
        EXPECT_EQ(q[i].flowX, 1.0f);
        EXPECT_EQ(q[i].flowZ, 0.0f);
        EXPECT_EQ(q[i].color, alpha << 24);
    }
    ripples_->GetVertexBuffer()->Unlock();
    // A ring already past its final radius is dropped without a quad.
    ASSERT_TRUE(ripples_->AddRipple({0, 0, 0}, 1.0f, 0.1f));
    ripples_->Update(16);
    EXPECT_EQ(ripples_->GetRippleCount(), 1u);
    EXPECT_FALSE(ripples_->GetRipples()[1].active);
}

TEST_F(RippleOnDevice, ARingIsDrawnWhereItsRadiusPutsIt) {
    // Seen straight down, a ring of radius 2 about the origin, a third of the way grown.
    ASSERT_TRUE(ripples_->AddRipple({0, 0, 0}, 1.5f, 6.0f));
    ripples_->Update(500);
    const WaterRippleSet::Ripple ring = ripples_->GetRipples()[0];
    Camera camera = LookingAt({ring.center.x, 10, ring.center.z + 0.001f}, {ring.center.x, 0, ring.center.z});
    GraphicsNormalRenderer renderer;
    const IntRect viewport{0, 0, kSize, kSize};
    renderer.SetCamera(region_.get(), camera, viewport, camera.GetFrustumPlanes(viewport));
    renderer.SetSkyAmbientColor({1.0f, 1.0f, 1.0f, 1.0f});
    renderer.SetClearColor(0.0f, 0.0f, 0.0f);
    GraphicsShader2* shader = ripples_->GetShader(0, HashName("emissiveStyle"));
    ASSERT_NE(shader, nullptr);
    ASSERT_NE(shader->FindPass(HashName("emissiveStyle")), GraphicsShader2::kNoPass);
    EXPECT_EQ(ripples_->GetPassLayer(0, HashName("emissiveStyle"), 0), 1002);
    renderer.AddRegion(region_.get(), Coords::Identity());
    renderer.AddRenderable(ripples_.get(), region_.get());
    renderer.Render(*canvas_, nullptr);
    Screenshot("water_ripple_ring");
    const auto at = [&](float distance) {
        const Vec2 p = camera.ProjectToScreen({ring.center.x + distance, ring.center.y, ring.center.z}, viewport);
        return Pixel(static_cast<int>(p.x), static_cast<int>(p.y))[1];
    };
    // The ring's band lies at 0.72 to 1 of the quad's half width, brightest at 0.9, and is faded
    // by how far the ring has grown.
    const float fade = std::floor(255.0f - 255.0f * (ring.radius * 1.05f / ring.finalRadius)) / 255.0f;
    EXPECT_NEAR(at(0.9f * ring.radius), 255.0f * fade, 12.0f);
    EXPECT_LT(at(0.5f * ring.radius), 4);
    EXPECT_LT(at(1.1f * ring.radius), 4);
    EXPECT_EQ(GLContext::GLError(), 0u);
}

} // namespace
} // namespace GAME::Testing
