#include "Engine/Video/OgvVideoPlayer.h"
#include "Engine/Core/Engine.h"

#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Sound/AudioSystem.h"
#include "Tests/Support/BuiltData.h"
#include "Tests/Support/Engine/EngineOnDevice.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/VideoFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace GAME {
namespace {

using Testing::Rgb;

constexpr Rgb kRed{200, 30, 40};
constexpr Rgb kGreen{40, 180, 60};

/// Ogg pages of a file, in order.
std::vector<std::string> SplitPages(const std::string& file) {
    std::vector<std::string> pages;
    size_t at = 0;
    while (at + 27 <= file.size() && file.compare(at, 4, "OggS") == 0) {
        const auto segments = static_cast<uint8_t>(file[at + 26]);
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) {
            body += static_cast<uint8_t>(file[at + 27 + i]);
        }
        const size_t length = 27 + segments + body;
        pages.push_back(file.substr(at, length));
        at += length;
    }
    return pages;
}

uint32_t SerialOf(const std::string& page) {
    uint32_t serial = 0;
    std::memcpy(&serial, page.data() + 14, 4);
    return serial;
}

/// The same file with every sound page after the first few moved to the end, as a badly
/// interleaved file would have them.
std::string SoundAtTheEnd(const std::string& file) {
    const std::vector<std::string> pages = SplitPages(file);
    const uint32_t soundSerial = SerialOf(pages[1]);
    std::string front;
    std::string back;
    for (size_t i = 0; i < pages.size(); ++i) {
        (i > 3 && SerialOf(pages[i]) == soundSerial ? back : front) += pages[i];
    }
    return front + back;
}

class VideoPlayerTest : public Testing::EngineOnDevice {
protected:
    VideoPlayerTest() : EngineOnDevice(256, 192) {}

    /// A player registers with the engine while it plays and asks it for input and sound.
    void SetUp() override {
        gEngine = &game_;
        EngineOnDevice::SetUp();
    }
    void TearDown() override {
        EngineOnDevice::TearDown();
        gEngine = nullptr;
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        Testing::WriteFile(folder_.path() / name, bytes);
        return folder_ / name;
    }

    /// Runs the player's frames, the clock moving `stepMs` each, until it ends or `limitMs` pass;
    /// the milliseconds it played.
    int64_t PlayToTheEnd(OgvVideoPlayer& player, int64_t stepMs, int64_t limitMs) {
        int64_t elapsed = 0;
        while (player.IsPlaying() && elapsed < limitMs) {
            clock_.Advance(stepMs);
            elapsed += stepMs;
            player.Update();
            // The decoder works in real time on its own thread.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return elapsed;
    }

    Engine game_;
    Testing::TempDir folder_;
    Testing::ManualClock clock_;
};

TEST_F(VideoPlayerTest, WithoutAnOutputTheClockIsSilenceHandedOverAtTheMonotonicPace) {
    // Half a second of video with sound.
    const std::string path = Write("Clip.ogv", Testing::MakeVideo(64, 48, 20, 10, {kRed, kGreen}, true));
    OgvVideoPlayer player;
    ASSERT_TRUE(player.Open(path, false, true));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_FALSE(player.HasSoundOutput());
    EXPECT_EQ(player.GetWidth(), 64u);
    EXPECT_EQ(player.GetHeight(), 48u);
    // The first frame of play starts the silent clock; the video's clock starts once 50 ms of
    // sound were handed over.
    player.Update();
    EXPECT_EQ(player.GetPlaybackMs(), 0);
    clock_.Advance(40);
    player.Update();
    EXPECT_EQ(player.GetPlaybackMs(), 0);
    clock_.Advance(40);
    player.Update();
    EXPECT_NEAR(static_cast<double>(player.GetPlaybackMs()), 30.0, 1.0);
    // It plays until its half second of sound was handed over, 50 ms of lead included.
    const int64_t played = 80 + PlayToTheEnd(player, 10, 5000);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_NEAR(static_cast<double>(played), 500.0, 30.0);
}

TEST_F(VideoPlayerTest, OpenEndsItsWaitWhenTheDecoderStopsOrItsQueueFillsFirst) {
    OgvVideoPlayer player;
    EXPECT_FALSE(player.Open("", false, true));
    EXPECT_FALSE(player.Open(folder_ / "Missing.ogv", false, true));
    // Headers and no frame: the decoder stops, and without a frame the open fails.
    const std::string video = Testing::MakeVideo(64, 48, 25, 4, {kRed, kGreen}, true);
    const std::vector<std::string> pages = SplitPages(video);
    ASSERT_GT(pages.size(), 4u);
    EXPECT_FALSE(player.Open(Write("Headers.ogv", pages[0] + pages[1] + pages[2] + pages[3]), false, true));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.Open(Write("Garbage.ogv", std::string(9000, 'g')), false, true));

    // Five seconds of pictures before the first sound page: the frame queue fills first.
    const std::string late = SoundAtTheEnd(Testing::MakeVideo(32, 32, 25, 125, {kRed, kGreen}, true));
    ASSERT_TRUE(player.Open(Write("Late.ogv", late), false, true));
    EXPECT_TRUE(player.IsPlaying());
    player.Close();
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(VideoPlayerTest, SoundOnTheLoopbackOutputIsTheVideosOwnAndMutedPlayRepeatsTheHeldPair) {
    std::unique_ptr<AudioSystem> audio = AudioSystem::Create(AudioOutput::Loopback);
    ASSERT_NE(audio, nullptr);
    ASSERT_EQ(audio->Init(8), AudioResult::Ok);
    const std::string path = Write("Tone.ogv", Testing::MakeVideo(32, 32, 25, 25, {kRed, kGreen}, true, 0.5));
    for (const bool withSound : {true, false}) {
        OgvVideoPlayer player(audio.get());
        ASSERT_TRUE(player.Open(path, false, withSound));
        // Each step below hands over 50 ms of sound at once, in no real time, while the decoder
        // works in real time on its own thread: on a busy machine it would fall behind, and the
        // gaps that leaves would read as the player's latency. The short clip is decoded whole first.
        for (int waitedMs = 0; player.IsDecoding() && waitedMs < 10000; ++waitedMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(player.IsDecoding());
        std::vector<float> heard;
        std::vector<float> block(2 * 2205);
        for (int step = 0; step < 40 && player.IsPlaying(); ++step) {
            player.Update();
            EXPECT_TRUE(player.HasSoundOutput());
            audio->Update();
            audio->RenderLoopback(block.data(), 2205);
            heard.insert(heard.end(), block.begin(), block.end());
            clock_.Advance(50);
        }
        EXPECT_FALSE(player.IsPlaying()) << withSound;
        size_t onset = 0;
        while (onset < heard.size() / 2 && std::abs(heard[onset * 2]) < 0.1f) {
            ++onset;
        }
        if (withSound) {
            // The tone at half a second, a few blocks of output latency later at most.
            EXPECT_GE(static_cast<double>(onset) / 44100.0, 0.5);
            EXPECT_LE(static_cast<double>(onset) / 44100.0, 0.5 + 0.2);
        } else {
            EXPECT_EQ(onset, heard.size() / 2);
        }
    }
}

TEST_F(VideoPlayerTest, AWideFrameIsDrawnAcrossTheWidthBetweenBlackBands) {
    // 64 × 36 on 256 × 192: 256 × 144 at y = 24.
    const std::string path = Write("Wide.ogv", Testing::MakeVideo(64, 36, 25, 2, {kRed, kGreen}, false));
    OgvVideoPlayer player;
    ASSERT_TRUE(player.Open(path, false, true));
    while (player.GetPlaybackMs() < 1 && player.IsPlaying()) {
        clock_.Advance(20);
        player.Update();
    }
    player.DrawFrame();
    Screenshot("VideoPlayer_Wide");
    const std::vector<uint8_t> picture = context_.ReadAll();
    auto at = [&](int x, int y) { return &picture[(static_cast<size_t>(y) * 256 + x) * 4]; };
    for (const int y : {0, 20, 171, 191}) {
        EXPECT_LE(at(128, y)[0], 2) << y;
    }
    // The shader's full-range conversion brightens video-range colour a little.
    for (const int y : {26, 96, 166}) {
        EXPECT_NEAR(at(128, y)[0], 200, 30) << y;
        EXPECT_NEAR(at(128, y)[1], 30, 30) << y;
        EXPECT_NEAR(at(128, y)[2], 40, 30) << y;
    }
    player.Close();
}

class StartUpVideoOnScreen : public VideoPlayerTest {};

TEST_F(StartUpVideoOnScreen, TheSampleGamesVideoShowsItsMarkTheRightWayUp) {
    const std::filesystem::path path = Testing::BuiltData() / "Videos" / "OVLogos.ogv";
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "the content target has not been built";
    }
    OgvVideoPlayer player;
    ASSERT_TRUE(player.Open(path.string(), true, true));
    while (player.GetPlaybackMs() < 1500 && player.IsPlaying()) {
        clock_.Advance(20);
        player.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(player.IsPlaying());
    player.DrawFrame();
    Screenshot("VideoPlayer_StartUpVideo");
    const std::vector<uint8_t> picture = context_.ReadAll();
    // 320 × 240 fills 256 × 192 exactly: the picture's point (x, y) is at (0.8 x, 0.8 y).
    auto at = [&](int x, int y) { return &picture[(static_cast<size_t>(y * 4 / 5) * 256 + x * 4 / 5) * 4]; };
    // The sun on the left of the tower is yellow, the sky above dark blue, the hill below green.
    EXPECT_GT(at(120, 145)[0], 200);
    EXPECT_GT(at(120, 145)[1], 150);
    EXPECT_LT(at(160, 10)[0], 60);
    EXPECT_GT(at(160, 10)[2], at(160, 10)[0]);
    EXPECT_GT(at(60, 215)[1], at(60, 215)[0]);
    EXPECT_LT(at(60, 215)[1], 80);
}

} // namespace
} // namespace GAME
