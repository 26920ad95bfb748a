/*
 * Builds video descriptions into Ogg Theora files and decodes them again to check pictures, sound
 * and timing. Build runs the whole content builder on one temporary tree and writes to another,
 * and Decode gathers every frame and the first audio channel it receives into a DecodedVideo. The
 * tests then look up single pixels by time and measure the sound in samples at 44100 per second.
 * One test covers refused descriptions, and the last reads a video from the built content and is
 * skipped when that file does not exist.
 */
#include "Tests/Support/BuiltData.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/VideoFixture.h"
#include "Tools/ContentBuilder/Builder/ContentBuilder.h"

#include "Utility/Ogvdec/Ogvdec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace GAME {
namespace {

using ::testing::HasSubstr;

/// Builds the content tree and answers its problems, one "file:line: reason" a line.
std::string Build(const Testing::TempDir& content, const Testing::TempDir& data) {
    ContentBuilder builder;
    // The kinds are registered before Run, which has to recognise the sources by them.
    AddStandardKinds(builder);
    std::string problems;
    // A tree without problems leaves the string empty, which is what the tests compare against.
    for (const BuildProblem& problem : builder.Run(content.path(), data.path())) {
        problems += problem.ToString() + "\n";
    }
    return problems;
}

struct DecodedVideo {
    // The frames are owned here, which makes the struct movable but not copyable; pointers into a
    // frame last only as long as this list keeps it.
    std::vector<std::unique_ptr<OGVDEC_VideoItem>> frames;
    std::vector<float> left;
    bool error = false;
};

DecodedVideo Decode(const std::string& path) {
    DecodedVideo out;
    OGVDEC_Context* context = OGVDEC_decodeFile(path.c_str(), 75, VideoFormat::Rgba);
    if (context == nullptr) {
        out.error = true;
        return out;
    }
    Testing::WaitFor([&] {
        // The state is read before the queues are drained. If the decoder finishes after this
        // line, the answer is still true and another round collects what it left behind; asking
        // after the drain could lose the last frames or packets.
        const bool running = OGVDEC_isRunning(context);
        while (auto frame = OGVDEC_getVideo(context)) {
            out.frames.push_back(std::move(frame));
        }
        while (auto packet = OGVDEC_takeAudio(context)) {
            for (int i = 0; i < packet->frames; ++i) {
                // Samples are interleaved, so stepping by the channel count picks the first
                // channel: in stereo, indices 0, 2, 4 and so on.
                out.left.push_back(packet->samples[static_cast<size_t>(i * packet->channels)]);
            }
        }
        return !running;
    });
    // Read before the stop call, which is the last use of the context.
    out.error = OGVDEC_hasDecodeError(context);
    OGVDEC_stopDecoder(context);
    return out;
}

const uint8_t* PixelAt(const OGVDEC_VideoItem& frame, uint32_t x, uint32_t y) {
    // Rows follow each other without padding, four bytes a pixel. In a 64 pixel wide frame, (12,
    // 24) starts at byte (24 * 64 + 12) * 4 = 6192. Widening y first keeps the product out of 32
    // bit arithmetic.
    return &frame.pixels[(size_t{y} * frame.width + x) * 4];
}

TEST(Videos, ADescriptionBecomesTheoraFramesOfItsDrawingsAndItsTuneAtTheirTimes) {
    Testing::TempDir content;
    Testing::TempDir data;
    // Red on the left half, blue on the right; shown from 0.4 s to 1.2 s without fades.
    Testing::WriteFile(
        content.path() / "Videos/Halves.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="48">)"
        R"(<rect width="32" height="48" fill="#c81e28"/><rect x="32" width="32" height="48" fill="#1e32d2"/></svg>)");
    // The tune is one beat of rest and three of 440 Hz, four half seconds in all, so it ends with
    // the video.
    Testing::WriteFile(content.path() / "Videos/Test.video.toml", R"(width = 64
height = 48
fps = 10
seconds = 2.0
[[scenes]]
picture = "Halves.svg"
start = 0.4
end = 1.2
[[layers]]
wave = "square"
volume = 0.5
beat = 0.5
notes = [[0, 1], [440, 3]]
)");
    ASSERT_EQ(Build(content, data), "");
    const DecodedVideo video = Decode((data.path() / "Videos/Test.ogv").string());
    ASSERT_FALSE(video.error);
    // Frames that repeat the one before are left out by the encoder; the rest keep their times.
    ASSERT_FALSE(video.frames.empty());
    bool sawPicture = false;
    for (const auto& frame : video.frames) {
        ASSERT_EQ(frame->width, 64u);
        ASSERT_EQ(frame->height, 48u);
        // At 10 frames a second every time is a multiple of 100 ms. A dropped repeat must leave a
        // gap and not shift the frames after it.
        EXPECT_EQ(frame->presentationMs % 100, 0u);
        // Both probes lie 20 pixels from the seam at x = 32, clear of the colour bleeding that
        // lossy video shows along an edge.
        const uint8_t* left = PixelAt(*frame, 12, 24);
        const uint8_t* right = PixelAt(*frame, 52, 24);
        // The start belongs to the scene and the end does not: a frame at 400 ms shows the
        // drawing, one at 1200 ms is black again.
        const bool shown = frame->presentationMs >= 400 && frame->presentationMs < 1200;
        if (shown) {
            sawPicture = true;
            // The fills are 200, 30, 40 on the left and 30, 50, 210 on the right. The tolerance
            // allows for the colour conversion and the lossy codec.
            EXPECT_NEAR(left[0], 200, 8);
            EXPECT_NEAR(left[2], 40, 8);
            EXPECT_NEAR(right[0], 30, 8);
            EXPECT_NEAR(right[2], 210, 8);
        } else {
            EXPECT_LE(left[0], 6) << frame->presentationMs;
            EXPECT_LE(right[2], 6) << frame->presentationMs;
        }
    }
    // Without this the loop would pass on a video whose frames all fall outside the scene.
    EXPECT_TRUE(sawPicture);
    EXPECT_EQ(video.frames.front()->presentationMs, 0u);
    // Two seconds of sound, silent for the first beat of half a second.
    EXPECT_NEAR(static_cast<double>(video.left.size()) / 44100.0, 2.0, 0.03);
    size_t onset = 0;
    // The limit of 0.1 lies well below the square wave's 0.5 and leaves room for codec noise in
    // the silent beat. If nothing is loud enough, onset ends at the full length, about 2 s, and
    // the check below fails.
    while (onset < video.left.size() && std::abs(video.left[onset]) < 0.1f) {
        ++onset;
    }
    EXPECT_NEAR(static_cast<double>(onset) / 44100.0, 0.5, 0.005);

    // The same description gives the same bytes.
    Testing::TempDir again;
    ASSERT_EQ(Build(content, again), "");
    EXPECT_EQ(Testing::ReadFile(again.path() / "Videos/Test.ogv"), Testing::ReadFile(data.path() / "Videos/Test.ogv"));
}

TEST(Videos, RefusalsNameTheDescriptionAndLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"width = 63\nheight = 48\nseconds = 1.0\n", "Videos/Bad.video.toml:1: \"width\" and \"height\" are even"},
        {"width = 64\nheight = 48\nfps = 0\nseconds = 1.0\n", "Videos/Bad.video.toml:3: \"fps\""},
        {"width = 64\nheight = 48\nseconds = 1.0\n[[scenes]]\npicture = \"None.svg\"\nstart = 0.0\nend = 1.0\n",
         "Videos/Bad.video.toml:5: \"picture\" names no drawing"},
        {"width = 64\nheight = 48\nseconds = 1.0\n[[layers]]\nwave = \"hum\"\n",
         "Videos/Bad.video.toml:5: unknown wave"},
    };
    for (const auto& [description, problem] : cases) {
        // A new content tree for each case keeps one bad description from adding its problem to
        // the next.
        Testing::TempDir content;
        Testing::TempDir data;
        Testing::WriteFile(content.path() / "Videos/Bad.video.toml", description);
        EXPECT_THAT(Build(content, data), HasSubstr(problem)) << description;
    }
}

TEST(Videos, TheSampleGamesStartUpVideoHasPicturesAndThreeSecondsOfSound) {
    const std::filesystem::path path = Testing::BuiltData() / "Videos" / "OVLogos.ogv";
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "the content target has not been built";
    }
    const DecodedVideo video = Decode(path.string());
    ASSERT_FALSE(video.error);
    ASSERT_FALSE(video.frames.empty());
    EXPECT_EQ(video.frames.front()->width, 320u);
    EXPECT_EQ(video.frames.front()->height, 240u);
    EXPECT_NEAR(static_cast<double>(video.left.size()) / 44100.0, 3.0, 0.03);
    // Black at the start, the mark's sun bright in the middle of the video.
    const OGVDEC_VideoItem& first = *video.frames.front();
    // Index 0 is the red byte. The same pixel is dark here and must be bright in the later frame.
    EXPECT_LE(PixelAt(first, 120, 145)[0], 6);
    // The frame on screen at one and a half seconds: the last one due by then (repeats are left out).
    const OGVDEC_VideoItem* middle = nullptr;
    for (const auto& frame : video.frames) {
        if (frame->presentationMs <= 1500) {
            // Later frames overwrite earlier ones, so with frames at 1300, 1400 and 1700 ms this
            // ends on 1400. The pointer borrows from video.frames.
            middle = frame.get();
        }
    }
    ASSERT_NE(middle, nullptr);
    EXPECT_GT(PixelAt(*middle, 120, 145)[0], 200);
}

} // namespace
} // namespace GAME
