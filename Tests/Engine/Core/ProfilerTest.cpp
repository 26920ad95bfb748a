/*
 * Checks two measuring tools: ProfileSamples, which adds up time and hits per key for the whole
 * process, and PerformanceSampler, which writes one line of frame figures at a time to
 * PerfLog.txt. Samples reach the first either directly through Add or through a ProfileScope that
 * measures its own lifetime, and Collect reads them out. Since that store is shared, tests clear
 * it before they measure. The sampler starts its log only after LoadPositions has found at least
 * one position, and it writes to the working folder, so its tests run inside a temporary one.
 */
#include "Engine/Core/PerformanceSampler.h"
#include "Engine/Core/ProfileSamples.h"

#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

namespace GAME {
namespace {

TEST(ProfileSamplesTest, CollectsTicksAsMillisecondsAndHits) {
    ProfileSamples::Clear();
    std::vector<CollectedSample> samples;
    ProfileSamples::Collect(samples);
    EXPECT_TRUE(samples.empty());

    // Samples with the same key merge into one: 200 + 300 ticks come out as 500 ms, and 1 + 2 hits
    // as 3.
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

/// Keeps the thread busy until the machine's steady clock has moved on by that many milliseconds.
void SpendMilliseconds(int ms) {
    // Spins instead of sleeping. With 0 the end is already reached at the first check and the
    // function returns at once.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
    }
}

TEST(ProfileSamplesTest, NamesGiveStableKeysAndScopesMeasureOnlyWhileCollectionIsOn) {
    const uint64_t physics = ProfileSamples::RegisterName("Physics step");
    EXPECT_NE(physics, 0u);
    EXPECT_EQ(ProfileSamples::RegisterName("Physics step"), physics);
    const uint64_t sound = ProfileSamples::RegisterName("Sound mixing");
    EXPECT_NE(sound, physics);
    EXPECT_EQ(ProfileSamples::NameOf(sound), "Sound mixing");
    // Neither 0 nor a key that was never handed out has a name; both give an empty string.
    EXPECT_EQ(ProfileSamples::NameOf(0), "");
    EXPECT_EQ(ProfileSamples::NameOf(~0ull), "");

    ProfileSamples::Clear();
    ProfileSamples::SetEnabled(false);
    {
        // A scope reports when it is destroyed, so each one sits in a block that ends before
        // Collect is called.
        const ProfileScope off(physics);
        SpendMilliseconds(2);
    }
    std::vector<CollectedSample> samples;
    ProfileSamples::Collect(samples);
    EXPECT_TRUE(samples.empty()) << "nothing is measured while collection is off";

    ProfileSamples::SetEnabled(true);
    // The pass of 0 ms adds no time of its own but still counts as a hit, giving 3 hits and at
    // least 3 + 0 + 2 = 5 ms.
    for (const int ms : {3, 0, 2}) {
        const ProfileScope measure(physics);
        SpendMilliseconds(ms);
    }
    {
        const ProfileScope outer(sound);
        SpendMilliseconds(2);
        // Collection is off by the time the scope ends, so whether to measure must have been
        // decided when it began.
        ProfileSamples::SetEnabled(false); // a scope begun while on still counts
    }
    ProfileSamples::Collect(samples);
    ProfileSamples::Clear();
    ASSERT_EQ(samples.size(), 2u);
    // Sorted so the checks do not depend on the order in which Collect delivers. They do expect
    // the name registered first to have the smaller key.
    std::sort(samples.begin(), samples.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    EXPECT_EQ(samples[0].key, physics);
    // Whole milliseconds of the machine's clock: at least the time spent, more under load.
    EXPECT_GE(samples[0].timeMs, 5.0f);
    // Equality with its own floor shows that the total has no fraction.
    EXPECT_EQ(samples[0].timeMs, std::floor(samples[0].timeMs));
    EXPECT_EQ(samples[0].hits, 3u);
    EXPECT_EQ(samples[1].key, sound);
    EXPECT_GE(samples[1].timeMs, 2.0f);
    EXPECT_EQ(samples[1].hits, 1u);
}

/// Runs a test inside its own folder, since the log is written to the working folder.
class PerformanceSamplerTest : public ::testing::Test {
protected:
    // Members are set up before the body runs, so the old working folder is remembered before the
    // change to the new one.
    PerformanceSamplerTest() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir_.path());
    }
    // The destructor body runs before the members are destroyed, so the process has left the
    // temporary folder by the time dir_ goes.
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
        // The file has 66 bytes and a position takes 28, so two fit and the last 10 bytes are
        // ignored. The inner block destroys the sampler before the log is read.
        PerformanceSampler sampler;
        sampler.LoadPositions("route.pos");
        EXPECT_TRUE(sampler.IsActive());
        EXPECT_EQ(sampler.GetPositionCount(), 2u);
    }
    EXPECT_EQ(Testing::ReadFile(dir_.path() / "PerfLog.txt"),
              "x, y, z, Region, Memory Used, Video Memory Free, Frame Rate, Triangles, Triangles Per Second, "
              "Draw Calls\n");
}

TEST_F(PerformanceSamplerTest, EachFrameAddsALineUnderTheHeaderOnceTheLogIsOpen) {
    PerformanceSampler::Frame frame;
    frame.position = WorldVec3(nullptr, Vec3(1.5f, 2.0f, 3.25f));
    // The region is null, which leaves the Region column empty in the expected lines.
    frame.memoryUsedBytes = 64ull * 1048576;
    frame.videoMemoryFreeBytes = 128ull * 1048576;
    // A frame of 40 ms is a rate of 1000 / 40 = 25, and 1000 triangles at that rate make 25000 per
    // second. Memory is logged in units of 1048576 bytes, hence 64.0 and 128.0.
    frame.frameMs = 40.0;
    frame.triangles = 1000;
    frame.drawCalls = 12;
    // One position, all zeros. The logged lines show 1.50, 2.00, 3.25 instead, so they take the
    // position from the frame and not from the route.
    Testing::WriteFile(dir_.path() / "route.pos", std::string(28, '\0'));
    {
        PerformanceSampler sampler;
        sampler.Sample(frame); // no log yet: nothing is written anywhere
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "PerfLog.txt"));
        sampler.LoadPositions("route.pos");
        sampler.Sample(frame);
        // Both the frame rate and the triangles per second are written as 0, with no division by
        // the zero time.
        frame.frameMs = 0.0; // a frame whose time is not known has no rate
        sampler.Sample(frame);
    }
    EXPECT_EQ(Testing::ReadFile(dir_.path() / "PerfLog.txt"),
              "x, y, z, Region, Memory Used, Video Memory Free, Frame Rate, Triangles, Triangles Per Second, "
              "Draw Calls\n"
              "1.50, 2.00, 3.25, , 64.0, 128.0, 25.0, 1000, 25000, 12\n"
              "1.50, 2.00, 3.25, , 64.0, 128.0, 0.0, 1000, 0, 12\n");
}

} // namespace
} // namespace GAME
