// The sample game's wave noise composited on the real device through its custom shader family:
// the target holds noise of the weight the record's levels give it, and a layer that moves on
// to other bank textures changes the picture at the next redraw.
#include "Engine/Graphics/GraphicsNoiseGen.h"
#include "Engine/Graphics/NoiseTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Tests/Support/BuiltData.h"
#include "Tests/Support/Engine/EngineOnDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace GAME::Testing {
namespace {

constexpr const char* kWaves = "Records/WaterType/NoiseTextures/defaultWaves.dbr";

class NoiseOnDevice : public EngineOnDevice {
protected:
    NoiseOnDevice() : EngineOnDevice(64) {}
    void SetUp() override {
        EngineOnDevice::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(UseBuiltData(folder_, archive_, BuiltTexts::kLeftOut));
        NoiseTexture::ResetSequentialMode();
    }
    void TearDown() override {
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::Instance().GetTableDepot().SetArchive(nullptr);
        EngineOnDevice::TearDown();
    }

    /// Every fourth texel's alpha of the texture's target, rows from the top.
    std::vector<int> Sample(NoiseTexture& texture) {
        canvas_->SetRenderTarget(texture.GetTarget());
        std::vector<int> values;
        for (int y = 0; y < texture.GetSize(); y += 4) {
            for (int x = 0; x < texture.GetSize(); x += 4) {
                values.push_back(GLContext::TargetPixel(x, y, texture.GetSize())[3]);
            }
        }
        canvas_->SetRenderTarget(nullptr);
        return values;
    }

    /// The texture's values as a grey picture in the screenshots folder.
    void SavePicture(NoiseTexture& texture, const std::string& name) {
        const int size = texture.GetSize();
        std::vector<uint8_t> rgba(static_cast<size_t>(size * size * 4));
        canvas_->SetRenderTarget(texture.GetTarget());
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const uint8_t v = GLContext::TargetPixel(x, y, size)[3];
                const size_t at = static_cast<size_t>((y * size + x) * 4);
                rgba[at] = rgba[at + 1] = rgba[at + 2] = v;
                rgba[at + 3] = 255;
            }
        }
        canvas_->SetRenderTarget(nullptr);
        SaveScreenshot(name, size, size, rgba);
    }

    DatabaseArchive archive_;
};

TEST_F(NoiseOnDevice, TheWaveNoiseIsCompositedAndMovesOn) {
    GraphicsNoiseGen generator;
    ASSERT_TRUE(generator.HasShader());
    ASSERT_EQ(generator.GetBank().size(), 256u);
    NoiseTexture* texture = generator.Acquire(kWaves);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->GetTarget(), nullptr);
    EXPECT_EQ(texture->GetSize(), 128);
    ASSERT_TRUE(texture->IsDirty());

    generator.UpdateTextures(*canvas_);
    EXPECT_FALSE(texture->IsDirty());
    const std::vector<int> first = Sample(*texture);
    // The bank's values average half of full scale and the levels add up to one.
    const double mean = std::accumulate(first.begin(), first.end(), 0.0) / static_cast<double>(first.size());
    EXPECT_NEAR(mean, 127.0, 25.0);
    const auto [low, high] = std::minmax_element(first.begin(), first.end());
    EXPECT_GT(*high - *low, 30);

    // Nothing is redrawn until the texture is marked again.
    texture->Advance(GraphicsNoiseGen::kBankSize, 4000.0f);
    generator.UpdateTextures(*canvas_);
    EXPECT_EQ(Sample(*texture), first);
    texture->SetDirty(true);
    generator.UpdateTextures(*canvas_);
    const std::vector<int> later = Sample(*texture);
    size_t changed = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        changed += std::abs(first[i] - later[i]) > 4 ? 1 : 0;
    }
    EXPECT_GT(changed, first.size() / 4);
    SavePicture(*texture, "water_wave_noise");
    generator.Release(texture);
    EXPECT_EQ(GLContext::GLError(), 0u);
}

TEST_F(NoiseOnDevice, CompositingGivesBackTheTargetAndViewportItFound) {
    // The frame composites its noise before the world and the HUD are drawn; they must find the
    // screen as they left it, not the noise texture's square.
    GraphicsNoiseGen generator;
    NoiseTexture* texture = generator.Acquire(kWaves);
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->IsDirty());
    RenderSurface* screen = canvas_->GetRenderTarget();
    const IntRect viewport{4, 6, 40, 30};
    canvas_->SetViewport(viewport);
    generator.UpdateTextures(*canvas_);
    EXPECT_FALSE(texture->IsDirty());
    EXPECT_EQ(canvas_->GetRenderTarget(), screen);
    const IntRect after = canvas_->GetViewport();
    EXPECT_EQ(after.x, viewport.x);
    EXPECT_EQ(after.y, viewport.y);
    EXPECT_EQ(after.width, viewport.width);
    EXPECT_EQ(after.height, viewport.height);
    generator.Release(texture);
    EXPECT_EQ(GLContext::GLError(), 0u);
}

} // namespace
} // namespace GAME::Testing
