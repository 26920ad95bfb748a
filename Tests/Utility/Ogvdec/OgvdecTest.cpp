/*
 * Generates short videos in memory, decodes them through the OGVDEC functions and checks the
 * frames, sound packets and flags that come out, then checks the 4:2:0 to RGB conversions on
 * hand-made planes. The decoder tests start a context, poll while its worker thread fills the
 * queues, and call OGVDEC_stopDecoder last, after which they no longer touch the context. Small
 * queue limits and sources written for the test bring the worker into states that are otherwise a
 * matter of timing, such as waiting for room or being paused before its first read.
 */
#include "Utility/Ogvdec/Ogvdec.h"

#include "Tests/Support/TempDir.h"
#include "Tests/Support/VideoFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace GAME {
namespace {

using Testing::Rgb;

// The colours lie far apart in YCbCr, so a frame out of order or swapped chroma cannot pass a
// tolerance of 4: in BT.601 video range kRed is about Y 86, Cb 107, Cr 202.
constexpr Rgb kRed{200, 30, 40};
constexpr Rgb kGreen{40, 180, 60};
constexpr Rgb kBlue{30, 50, 210};

/// Takes every frame and sound packet until the worker has finished.
struct Drained {
    // The tests release these items only after stopping the context, so an item's destructor must
    // not need the context.
    std::vector<std::unique_ptr<OGVDEC_VideoItem>> frames;
    std::vector<std::unique_ptr<OGVDEC_AudioItem>> sound;
};

// Both queues are emptied on every poll, because a worker that waits for queue room would
// otherwise never finish.
Drained DrainAll(OGVDEC_Context* context) {
    Drained out;
    Testing::WaitFor([&] {
        // Read before the queues are emptied. Read afterwards, it could miss a last frame that the
        // worker queued between the final empty take and its own end.
        const bool running = OGVDEC_isRunning(context);
        // A null item means only that the queue is empty at this moment, not that the video is
        // over; the running flag decides that.
        while (auto frame = OGVDEC_getVideo(context)) {
            out.frames.push_back(std::move(frame));
        }
        while (auto packet = OGVDEC_takeAudio(context)) {
            out.sound.push_back(std::move(packet));
        }
        return !running;
    });
    return out;
}

// The two planar layouts have the same size and differ only in which chroma plane comes first, so
// sizes alone could not tell them apart.
TEST(OgvDecoder, FramesComeInOrderWithTheirTimesAndColoursInThePlanarLayouts) {
    const std::string video = Testing::MakeVideo(64, 48, 25, 12, {kRed, kGreen, kBlue}, false);
    ASSERT_FALSE(video.empty());
    for (const VideoFormat format : {VideoFormat::CbCrPlanar, VideoFormat::CrCbPlanar}) {
        // The 75 is the most frames the queue holds.
        OGVDEC_Context* context = Testing::DecodeBytes(video, 75, format);
        ASSERT_NE(context, nullptr);
        Drained out = DrainAll(context);
        EXPECT_FALSE(OGVDEC_hasAudio(context));
        EXPECT_FALSE(OGVDEC_hasDecodeError(context));
        ASSERT_EQ(out.frames.size(), 12u);
        for (size_t n = 0; n < out.frames.size(); ++n) {
            const OGVDEC_VideoItem& frame = *out.frames[n];
            // At 25 frames a second a frame lasts 40 ms, so the last one, n = 11, is due at 440
            // ms.
            EXPECT_EQ(frame.presentationMs, n * 40) << n;
            EXPECT_DOUBLE_EQ(frame.framesPerSecond, 25.0);
            ASSERT_EQ(frame.width, 64u);
            ASSERT_EQ(frame.height, 48u);
            // 3072 luma bytes plus two chroma planes of 32 × 24 = 768 bytes make 4608.
            ASSERT_EQ(frame.pixels.size(), 64u * 48u * 3 / 2);
            const std::array<int, 3> expected = Testing::YCbCrOf(std::array{kRed, kGreen, kBlue}[n % 3]);
            // A middle pixel of the luma rows, then of the first chroma row's two halves.
            const int luma = frame.pixels[24 * 64 + 32];
            // Chroma starts at byte 3072 in rows of 64 bytes, 32 from one plane and then 32 from
            // the other. Row 12 of 24 starts at 3840, so the two samples are bytes 3856 and 3888.
            const size_t chroma = 64u * 48u + 12u * 64u;
            const int first = frame.pixels[chroma + 16];
            const int second = frame.pixels[chroma + 32 + 16];
            const int cb = format == VideoFormat::CbCrPlanar ? first : second;
            const int cr = format == VideoFormat::CbCrPlanar ? second : first;
            // Video coding is lossy, so the planes only come close to the colour put in.
            EXPECT_NEAR(luma, expected[0], 4) << n;
            EXPECT_NEAR(cb, expected[1], 4) << n;
            EXPECT_NEAR(cr, expected[2], 4) << n;
        }
        OGVDEC_stopDecoder(context);
    }
}

TEST(OgvDecoder, SoundPacketsFollowEachOtherAndTheToneStartsWhereItWasPut) {
    const std::string video = Testing::MakeVideo(32, 32, 25, 50, {kBlue, kRed}, true, 0.75);
    OGVDEC_Context* context = Testing::DecodeBytes(video, 75, VideoFormat::CbCrPlanar);
    ASSERT_NE(context, nullptr);
    Drained out = DrainAll(context);
    EXPECT_TRUE(OGVDEC_hasAudio(context));
    EXPECT_EQ(out.frames.size(), 50u);
    ASSERT_FALSE(out.sound.empty());
    int64_t frames = 0;
    int64_t onset = -1;
    for (const auto& packet : out.sound) {
        EXPECT_EQ(packet->channels, 2);
        EXPECT_EQ(packet->sampleRate, 44100);
        // The start follows from the count of all earlier sample frames, cut to whole
        // milliseconds, so rounding does not add up: after 1024 frames it is 23.2, giving 23.
        EXPECT_EQ(packet->startMs, static_cast<int32_t>(static_cast<double>(frames) / 44100 * 1000.0));
        // Samples are interleaved, two to a frame.
        ASSERT_EQ(packet->samples.size(), static_cast<size_t>(packet->frames) * 2);
        // Looks at the first channel only and stops at the first loud sample. Without any tone
        // onset stays -1, which lands near 0 s and fails the check below.
        for (int i = 0; i < packet->frames && onset < 0; ++i) {
            if (std::abs(packet->samples[static_cast<size_t>(i) * 2]) > 0.1f) {
                onset = frames + i;
            }
        }
        // Added after the checks, so that within the loop body the count is still the packet's own
        // start.
        frames += packet->frames;
    }
    // Two seconds of sound, the tone from 0.75 s on, within a few milliseconds.
    EXPECT_NEAR(static_cast<double>(frames) / 44100.0, 2.0, 0.03);
    // 0.75 s is sample frame 33075; the tolerance allows about 220 frames either way.
    EXPECT_NEAR(static_cast<double>(onset) / 44100.0, 0.75, 0.005);
    OGVDEC_stopDecoder(context);
}

TEST(OgvDecoder, TheWorkerWaitsForQueueRoomAndStopsWhileWaiting) {
    const std::string video = Testing::MakeVideo(32, 32, 25, 40, {kRed, kGreen}, true);
    OGVDEC_Context* context = Testing::DecodeBytes(video, 3, VideoFormat::CbCrPlanar);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(Testing::WaitFor([&] { return OGVDEC_queuedFrames(context) == 3; }));
    // Gives a worker that ignored the limit time to queue a fourth frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(OGVDEC_queuedFrames(context), 3);
    EXPECT_TRUE(OGVDEC_isRunning(context));
    // Taking one makes room for exactly one more.
    OGVDEC_freeVideo(OGVDEC_getVideo(context));
    ASSERT_TRUE(Testing::WaitFor([&] { return OGVDEC_queuedFrames(context) == 3; }));
    // The queue is full again and most of the 40 frames are still to come, so the stop has to
    // reach a worker that is waiting for room.
    OGVDEC_stopDecoder(context);
}

/// Gives the bytes of a video, but holds the worker in its first read until the test opens it,
/// so that the test can pause a decoder whose worker has not yet read anything.
class SourceOpenedByTheTest : public OGVDEC_Source {
public:
    // Copies the bytes, so the source does not depend on the caller's string.
    explicit SourceOpenedByTheTest(const std::string& bytes)
        : bytes_(std::vector<uint8_t>(bytes.begin(), bytes.end())) {}
    // Runs on the worker's thread. Once opened, the gate stays open and later reads pass straight
    // through.
    int64_t Read(uint8_t* buffer, size_t length) override {
        while (!open_.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return bytes_.Read(buffer, length);
    }
    void Open() { open_.store(true); }

private:
    OgvMemorySource bytes_;
    // Atomic because the test's thread sets it while the worker's thread polls it.
    std::atomic<bool> open_{false};
};

TEST(OgvDecoder, APausedWorkerQueuesNothingUntilResumed) {
    const std::string video = Testing::MakeVideo(32, 32, 25, 20, {kRed, kGreen}, false);
    auto source = std::make_unique<SourceOpenedByTheTest>(video);
    // Taken before the move: moving the unique_ptr hands over ownership but leaves the object
    // where it is. The reference may be used only while the context still owns the source.
    SourceOpenedByTheTest& gate = *source;
    OGVDEC_Context* context = OGVDEC_decodeSource(std::move(source), 75, VideoFormat::CbCrPlanar);
    ASSERT_NE(context, nullptr);
    // The pause must come before the gate opens, or the worker could queue frames before it takes
    // effect.
    OGVDEC_pause(context);
    gate.Open();
    // Paused before its first read, the worker still reads every header but decodes no frame.
    ASSERT_TRUE(Testing::WaitFor([&] { return OGVDEC_isPrepared(context); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(OGVDEC_queuedFrames(context), 0);
    EXPECT_TRUE(OGVDEC_isRunning(context));
    OGVDEC_resume(context);
    ASSERT_TRUE(Testing::WaitFor([&] { return !OGVDEC_isRunning(context); }));
    // All 20 frames fit under the limit of 75, so the worker can finish with nobody taking any,
    // and they stay queued after it has ended.
    EXPECT_EQ(OGVDEC_queuedFrames(context), 20);
    EXPECT_FALSE(OGVDEC_hasDecodeError(context));
    OGVDEC_stopDecoder(context);
}

TEST(OgvDecoder, RefusedStartsAndBadStreams) {
    EXPECT_EQ(OGVDEC_decodeFile("/nonexistent/Videos/None.ogv", 75, VideoFormat::CbCrPlanar), nullptr);
    EXPECT_EQ(OGVDEC_decodeFile(nullptr, 75, VideoFormat::CbCrPlanar), nullptr);
    const std::string video = Testing::MakeVideo(32, 32, 25, 4, {kRed}, false);
    // An unknown format is refused at the start, with no context to stop afterwards.
    EXPECT_EQ(Testing::DecodeBytes(video, 75, static_cast<VideoFormat>(6)), nullptr);

    // Bytes that are no Ogg file, a file cut inside its headers, and one whose data is garbled
    // all end the worker with the error flag and no half frame.
    std::string garbled = video;
    // Changes every seventh byte of the second half; the first half and the length stay as they
    // were.
    for (size_t i = garbled.size() / 2; i < garbled.size(); i += 7) {
        garbled[i] = static_cast<char>(garbled[i] ^ 0x5a);
    }
    // The flag says whether the error flag and an empty result are demanded. For the garbled bytes
    // the test asks only that the worker ends and that any frame it delivers has its full size.
    const std::vector<std::pair<std::string, bool>> cases = {
        {std::string(5000, 'x'), true}, {video.substr(0, 120), true}, {garbled, false}};
    for (const auto& [bytes, failsOutright] : cases) {
        OGVDEC_Context* context = Testing::DecodeBytes(bytes, 75, VideoFormat::Rgba);
        ASSERT_NE(context, nullptr);
        Drained out = DrainAll(context);
        if (failsOutright) {
            EXPECT_TRUE(OGVDEC_hasDecodeError(context));
            EXPECT_TRUE(out.frames.empty());
        }
        for (const auto& frame : out.frames) {
            EXPECT_EQ(frame->pixels.size(), 32u * 32u * 4u);
        }
        OGVDEC_stopDecoder(context);
    }
}

/// Gives the bytes of a video, but memory runs out at its third read.
class SourceThatRunsOutOfMemory : public OGVDEC_Source {
public:
    explicit SourceThatRunsOutOfMemory(const std::string& bytes)
        : bytes_(std::vector<uint8_t>(bytes.begin(), bytes.end())) {}
    int64_t Read(uint8_t* buffer, size_t length) override {
        // Counts before reading, so two reads deliver data and the third throws. An exception that
        // leaves a thread's function ends the whole program, so the worker has to catch it.
        if (++reads_ == 3) {
            throw std::bad_alloc();
        }
        return bytes_.Read(buffer, length);
    }

private:
    OgvMemorySource bytes_;
    int reads_ = 0;
};

TEST(OgvDecoder, MemoryRunningOutEndsTheWorkerWithADecodeErrorNotTheProgram) {
    const std::string video = Testing::MakeVideo(64, 64, 25, 100, {kRed, kGreen}, true);
    // More than three blocks of 4096 bytes, so that reads of that size get as far as the third.
    ASSERT_GT(video.size(), 3u * 4096u);
    OGVDEC_Context* context =
        OGVDEC_decodeSource(std::make_unique<SourceThatRunsOutOfMemory>(video), 75, VideoFormat::CbCrPlanar);
    ASSERT_NE(context, nullptr);
    Drained out = DrainAll(context);
    EXPECT_FALSE(OGVDEC_isRunning(context));
    EXPECT_TRUE(OGVDEC_hasDecodeError(context));
    EXPECT_LT(out.frames.size(), 100u);
    for (const auto& frame : out.frames) {
        EXPECT_EQ(frame->pixels.size(), 64u * 64u * 3u / 2u);
    }
    OGVDEC_stopDecoder(context);
}

TEST(OgvDecoder, AFileIsReadFromItsPath) {
    Testing::TempDir folder;
    Testing::WriteFile(folder.path() / "Clip.ogv", Testing::MakeVideo(32, 32, 10, 5, {kGreen, kBlue}, true));
    OGVDEC_Context* context = OGVDEC_decodeFile((folder / "Clip.ogv").c_str(), 75, VideoFormat::CbCrPlanar);
    ASSERT_NE(context, nullptr);
    Drained out = DrainAll(context);
    EXPECT_EQ(out.frames.size(), 5u);
    // Five frames at 10 a second: the last, number 4, is due at 400 ms.
    EXPECT_EQ(out.frames.back()->presentationMs, 400u);
    EXPECT_FALSE(out.sound.empty());
    OGVDEC_stopDecoder(context);
}

/// A 2 × 2 block picture with hand-chosen planes: the four luma values of one chroma pair.
struct BlockPicture {
    std::array<uint8_t, 4> luma;
    // One chroma pair serves all four pixels, so each conversion below must give four equal
    // pixels.
    uint8_t cb;
    uint8_t cr;
};

TEST(OgvConversion, PackedLayoutsFollowTheFixedPointBt601Formula) {
    // Worked out by hand from R = (76309 (Y-16) + 104597 (Cr-128) + 32768) >> 16 and the like.
    const std::vector<std::pair<BlockPicture, std::array<uint8_t, 3>>> cases = {
        {{{235, 235, 235, 235}, 128, 128}, {255, 255, 255}},
        {{{16, 16, 16, 16}, 128, 128}, {0, 0, 0}},
        {{{81, 81, 81, 81}, 90, 240}, {254, 0, 0}},
        {{{126, 126, 126, 126}, 128, 128}, {128, 128, 128}},
    };
    // In the third case R is (76309 × 65 + 104597 × 112 + 32768) >> 16 = 16707717 >> 16 = 254; for
    // the grey, Y = 126 gives 8426758 >> 16 = 128.
    for (const auto& [block, rgb] : cases) {
        YCbCrPicture picture;
        // The planes point into the case itself and are not copied, so the block must outlive the
        // picture.
        picture.planes[0] = block.luma.data();
        picture.planes[1] = &block.cb;
        picture.planes[2] = &block.cr;
        picture.strides[0] = 2;
        picture.strides[1] = 1;
        picture.strides[2] = 1;
        picture.width = 2;
        picture.height = 2;
        std::vector<uint8_t> out;
        ASSERT_TRUE(ConvertVideoFrame420ToRGBA(picture, out));
        ASSERT_EQ(out.size(), 16u);
        // Checks the last pixel here and the first one for BGRA, so that between them both rows
        // are looked at.
        EXPECT_EQ((std::array{out[12], out[13], out[14], out[15]}),
                  (std::array<uint8_t, 4>{rgb[0], rgb[1], rgb[2], 255}));
        // The vector still holds the previous result; each conversion has to size and fill it
        // anew.
        ASSERT_TRUE(ConvertVideoFrame420ToBGRA(picture, out));
        EXPECT_EQ((std::array{out[0], out[1], out[2], out[3]}), (std::array<uint8_t, 4>{rgb[2], rgb[1], rgb[0], 255}));
        ASSERT_TRUE(ConvertVideoFrame420ToRGB(picture, out));
        // Two pixels of three bytes make rows of eight: each row starts on a multiple of four.
        ASSERT_EQ(out.size(), 16u);
        EXPECT_EQ((std::array{out[8], out[9], out[10]}), rgb);
        ASSERT_TRUE(ConvertVideoFrame420ToBGR(picture, out));
        // Reading the three bytes backwards turns B, G, R into the expected order.
        EXPECT_EQ((std::array{out[10], out[9], out[8]}), rgb);
    }
}

TEST(OgvConversion, BufferSizesCoverEveryRowAtItsPitch) {
    EXPECT_EQ(ConvertedFrameSize(VideoFormat::CbCrPlanar, 64, 48), 64u * 48u * 3 / 2);
    // Six pixels take 18 bytes, rounded up to a pitch of 20; eight pixels take 24, already a
    // multiple of four.
    EXPECT_EQ(ConvertedFrameSize(VideoFormat::Rgb, 6, 4), 20u * 4u);
    EXPECT_EQ(ConvertedFrameSize(VideoFormat::Bgr, 8, 2), 24u * 2u);
    // An odd height counts as the next even one, since a chroma row covers two picture rows: 3
    // rows become 4, making 96 bytes.
    EXPECT_EQ(ConvertedFrameSize(VideoFormat::Rgba, 6, 3), 6u * 4u * 4u);
    // A width of 6 writes its last row's pixels at 2 × 20 bytes in: inside the buffer.
    std::vector<uint8_t> luma(6 * 4, 235);
    std::vector<uint8_t> chroma(3 * 2, 128);
    YCbCrPicture picture;
    picture.planes[0] = luma.data();
    picture.planes[1] = chroma.data();
    picture.planes[2] = chroma.data();
    picture.strides[0] = 6;
    picture.strides[1] = 3;
    picture.strides[2] = 3;
    picture.width = 6;
    picture.height = 4;
    std::vector<uint8_t> out;
    ASSERT_TRUE(ConvertVideoFrame420ToRGB(picture, out));
    // Row 3 starts at byte 60 and its last pixel ends at byte 77; byte 78 is the first of two that
    // fill the pitch.
    EXPECT_EQ(out[3 * 20 + 17], 255);
    EXPECT_EQ(out[3 * 20 + 18], 0); // padding
    // An empty picture is refused even though its planes are still set.
    picture.width = 0;
    EXPECT_FALSE(ConvertVideoFrame420ToRGB(picture, out));
}

} // namespace
} // namespace GAME
