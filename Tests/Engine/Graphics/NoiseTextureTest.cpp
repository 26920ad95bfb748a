// The noise bank's values from their seeds, the layers' cross-fade animation and its shared
// switch from ordered to random sources, and the generator's one object per record name.
#include "Engine/Graphics/NoiseTexture.h"
#include "Engine/Graphics/GraphicsNoiseGen.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Tests/Support/ArzFixture.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace GAME {
namespace {

std::vector<uint8_t> Bank(int32_t seed) {
    std::vector<uint8_t> image(32 * 32);
    GraphicsNoiseGen::GenerateNoise(image, 32, seed);
    return image;
}

TEST(NoiseBank, TexelsFollowFromTheSeed) {
    // Worked out from the integer noise and the 3 x 3 smoothing kernel, apart from the code.
    struct Texel {
        int32_t seed, x, y;
        int value;
    };
    const Texel expected[] = {
        {0, 0, 0, 91},    {0, 1, 0, 95},    {0, 5, 7, 78},    {0, 30, 2, 135},  {0, 31, 31, 90},    {0, 0, 31, 94},
        {0, 31, 0, 96},   {0, 16, 16, 109}, {1, 0, 0, 138},   {1, 1, 0, 88},    {1, 5, 7, 99},      {1, 30, 2, 163},
        {1, 31, 31, 123}, {1, 16, 16, 120}, {200, 0, 0, 104}, {200, 5, 7, 144}, {200, 16, 16, 157},
    };
    for (const Texel& t : expected) {
        const std::vector<uint8_t> image = Bank(t.seed);
        // Rows follow one another, so texel (5, 7) is byte 7 * 32 + 5 = 229.
        EXPECT_EQ(image[static_cast<size_t>(t.y * 32 + t.x)], t.value)
            << "seed " << t.seed << " at " << t.x << ", " << t.y;
    }
}

TEST(NoiseBank, TexturesDifferBySeedAndRepeatExactly) {
    EXPECT_NE(Bank(0), Bank(1));
    EXPECT_EQ(Bank(7), Bank(7));
    for (int32_t seed = 0; seed < GraphicsNoiseGen::kBankSize; ++seed) {
        const std::vector<uint8_t> image = Bank(seed);
        // Each seed of the bank is tried, because the ceiling of 254 has to hold for the brightest
        // texel of the whole image.
        EXPECT_LE(*std::max_element(image.begin(), image.end()), 254) << seed;
    }
}

class NoiseTextureTest : public ::testing::Test {
protected:
    // The order matters: the sequential switch is static and may have been turned off by an
    // earlier test, the archive has to be loaded before the depot is pointed at it, and objects
    // are only created afterwards. The fixed seed makes the random draws the same in each run.
    void SetUp() override {
        NoiseTexture::ResetSequentialMode();
        SeedPresentationRand(5);
        Testing::RecordBytes waves;
        waves.Entry(2, arz_.Str("Class"), {arz_.Str("NoiseTexture")});
        // The first argument goes with the kind of value: 0 for whole numbers, 1 for floats stored
        // as their bits, 2 for strings.
        waves.Entry(
            1, arz_.Str("rates"),
            {Testing::FloatBits(2.0f), Testing::FloatBits(0.0f), Testing::FloatBits(1.0f), Testing::FloatBits(0.5f)});
        waves.Entry(1, arz_.Str("levels"), {Testing::FloatBits(0.5f), Testing::FloatBits(0.25f)});
        waves.Entry(0, arz_.Str("size"), {64});
        arz_.Add("records\\watertype\\waves.dbr", waves);
        Testing::RecordBytes other;
        other.Entry(2, arz_.Str("Class"), {arz_.Str("Entity")});
        arz_.Add("records\\watertype\\other.dbr", other);
        ASSERT_TRUE(archive_.Load(arz_.Build(), false));
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
    }
    // Undoes SetUp in reverse: the texture is handed over for destruction, the pending objects are
    // destroyed while the archive is still attached, and the depot lets go of archive_ before the
    // fixture's members are destroyed.
    void TearDown() override {
        if (texture_ != nullptr) {
            ObjectManager::Instance().DestroyObject(texture_);
        }
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::Instance().GetTableDepot().SetArchive(nullptr);
        NoiseTexture::ResetSequentialMode();
    }

    // Keeps the object in texture_ so that TearDown destroys it. The path differs in case from the
    // record added in SetUp, and the lookup still finds it.
    NoiseTexture& Waves() {
        texture_ = ObjectManager::Instance().CreateObjectFromFile<NoiseTexture>("Records\\WaterType\\Waves.dbr");
        EXPECT_NE(texture_, nullptr);
        return *texture_;
    }

    Testing::ArzBuilder arz_;
    DatabaseArchive archive_;
    NoiseTexture* texture_ = nullptr;
};

TEST_F(NoiseTextureTest, RecordGivesSizeLevelsAndRates) {
    NoiseTexture& texture = Waves();
    EXPECT_EQ(texture.GetSize(), 64);
    EXPECT_FALSE(texture.IsNormalMap());
    EXPECT_TRUE(texture.IsDirty());
    const std::array<float, 4> rates{2.0f, 0.0f, 1.0f, 0.5f};
    // A record array read past its end repeats its last value.
    const std::array<float, 4> levels{0.5f, 0.25f, 0.25f, 0.25f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(texture.GetLayer(i).rate, rates[i]);
        EXPECT_FLOAT_EQ(texture.GetLayer(i).level, levels[i]);
    }
}

TEST_F(NoiseTextureTest, LayersMoveOnAtTheirRates) {
    NoiseTexture& texture = Waves();
    // At 30 frames a second a layer of rate 2 takes its next source every 15 frames.
    std::vector<int> changes;
    for (int frame = 1; frame <= 45; ++frame) {
        const int32_t before = texture.GetLayer(0).current;
        // One frame adds 2 * (1 / 30) to the phase of layer 0, which reaches 1 after 15 frames.
        // The first argument is the number of sources to choose from.
        texture.Advance(256, 1000.0f / 30.0f);
        if (texture.GetLayer(0).current != before) {
            changes.push_back(frame);
        }
    }
    EXPECT_EQ(changes, (std::vector<int>{15, 30, 45}));
    // Three steps took the layer from source 0 to 3, with 2 as the one it fades from. Layer 1 has
    // rate 0 and stays where it began.
    EXPECT_EQ(texture.GetLayer(0).previous, 2);
    EXPECT_EQ(texture.GetLayer(0).current, 3);
    EXPECT_EQ(texture.GetLayer(1).current, 0);
    EXPECT_FLOAT_EQ(texture.GetLayer(1).phase, 0.0f);
}

TEST_F(NoiseTextureTest, AnOvershootKeepsItsFractionAndStepsOnce) {
    NoiseTexture& texture = Waves();
    // Layer 2 fades once a second: 1750 ms take it to 1.75.
    texture.Advance(256, 1750.0f);
    // Only the whole part is dropped: 1.75 leaves 0.75, and the source moves from 0 to 1.
    EXPECT_NEAR(texture.GetLayer(2).phase, 0.75f, 1e-5f);
    EXPECT_EQ(texture.GetLayer(2).previous, 0);
    EXPECT_EQ(texture.GetLayer(2).current, 1);
}

TEST_F(NoiseTextureTest, SourcesGoInOrderUntilTheLastThenAtRandom) {
    NoiseTexture& texture = Waves();
    // Half a second moves layer 0 (rate 2) on once per step.
    for (int32_t step = 1; step < 255; ++step) {
        texture.Advance(256, 500.0f);
        ASSERT_EQ(texture.GetLayer(0).current, step);
        ASSERT_TRUE(NoiseTexture::IsSequentialMode()) << step;
    }
    // Source 255 is the last of 256; reaching it turns the switch off, which affects other
    // textures too since the switch is static.
    texture.Advance(256, 500.0f);
    EXPECT_EQ(texture.GetLayer(0).current, 255);
    EXPECT_FALSE(NoiseTexture::IsSequentialMode());
    std::vector<int32_t> picks;
    for (int i = 0; i < 300; ++i) {
        texture.Advance(256, 500.0f);
        const NoiseTexture::Layer& layer = texture.GetLayer(0);
        // A random pick never repeats the source just shown, or the fade would run between two
        // equal images.
        ASSERT_NE(layer.current, layer.previous);
        ASSERT_GE(layer.current, 0);
        ASSERT_LT(layer.current, 256);
        picks.push_back(layer.current);
    }
    // Random picks, not the next index each time.
    int ordered = 0;
    for (size_t i = 1; i < picks.size(); ++i) {
        ordered += picks[i] == (picks[i - 1] + 1) % 256 ? 1 : 0;
    }
    // An even draw among the 255 other sources follows the order by chance about 299 / 255, or 1.2
    // times, so 10 leaves ample room.
    EXPECT_LT(ordered, 10);
}

TEST_F(NoiseTextureTest, GeneratorKeepsOneObjectPerNameIgnoringCase) {
    GraphicsNoiseGen generator;
    NoiseTexture* first = generator.Acquire("Records\\WaterType\\Waves.dbr");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(generator.Acquire("records\\watertype\\WAVES.dbr"), first);
    EXPECT_EQ(generator.GetUseCount(first), 2);
    // Two acquires need two releases; the object gives up its slot at a count of zero.
    generator.Release(first);
    EXPECT_EQ(generator.GetUseCount(first), 1);
    generator.Release(first);
    EXPECT_EQ(generator.GetUseCount(first), 0);
    // The slot is free again and a new object takes it.
    NoiseTexture* again = generator.Acquire("Records\\WaterType\\Waves.dbr");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(generator.GetUseCount(again), 1);
    // Other.dbr exists but its Class is Entity, and Missing.dbr has no record; both give null
    // instead of an object.
    EXPECT_EQ(generator.Acquire("Records\\WaterType\\Other.dbr"), nullptr);
    EXPECT_EQ(generator.Acquire("Records\\WaterType\\Missing.dbr"), nullptr);
    EXPECT_FALSE(generator.HasShader());
}

} // namespace
} // namespace GAME
