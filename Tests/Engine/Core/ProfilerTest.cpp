#include "Engine/Core/PerformanceSampler.h"
#include "Engine/Core/ProfileSamples.h"

#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace GAME {
namespace {

TEST(ProfileSamplesTest, CollectsTicksAsMillisecondsAndHits) {
    ProfileSamples::Clear();
    std::vector<CollectedSample> samples;
    ProfileSamples::Collect(samples);
    EXPECT_TRUE(samples.empty());

    ProfileSamples::Add(0x1234567890ull, 200, 1);
    ProfileSamples::Add(0x1234567890ull, 300, 2);
    samples.push_back({}); // Collect appends
    ProfileSamples::Collect(samples);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[1].key, 0x1234567890ull);
    EXPECT_FLOAT_EQ(samples[1].timeMs, 500.0f);
    EXPECT_EQ(samples[1].hits, 3u);

    ProfileSamples::Clear();
    samples.clear();
    ProfileSamples::Collect(samples);
    EXPECT_TRUE(samples.empty());
}

/// Runs a test inside its own folder, since the log is written to the working folder.
class PerformanceSamplerTest : public ::testing::Test {
protected:
    PerformanceSamplerTest() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir_.path());
    }
    ~PerformanceSamplerTest() override { std::filesystem::current_path(previous_); }

    Testing::TempDir dir_;
    std::filesystem::path previous_;
};

TEST_F(PerformanceSamplerTest, MissingOrEmptyPositionsChangeNothing) {
    PerformanceSampler sampler;
    sampler.LoadPositions("missing.pos");
    EXPECT_FALSE(sampler.IsActive());
    Testing::WriteFile(dir_.path() / "empty.pos", "");
    sampler.LoadPositions("empty.pos");
    EXPECT_FALSE(sampler.IsActive());
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "PerfLog.txt"));
}

TEST_F(PerformanceSamplerTest, PositionsStartTheLogWithItsHeader) {
    // Two stored positions (x, y, z and a region identity of four words each) and a piece too
    // short to be a third.
    Testing::WriteFile(dir_.path() / "route.pos", std::string(2 * 28 + 10, '\0'));
    {
        PerformanceSampler sampler;
        sampler.LoadPositions("route.pos");
        EXPECT_TRUE(sampler.IsActive());
        EXPECT_EQ(sampler.GetPositionCount(), 2u);
    }
    EXPECT_EQ(Testing::ReadFile(dir_.path() / "PerfLog.txt"),
              "x, y, z, Region, Memory Used, Video Memory Free, Frame Rate, Triangles, Triangles Per Second, "
              "Draw Calls\n");
}

} // namespace
} // namespace GAME
