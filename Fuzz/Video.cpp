// Random bytes as a video file: the decoder's worker reads them through its Ogg, Theora and Vorbis
// stages and queues what decodes, in a picture layout for the whole stream and in a packed colour
// layout for its first frames, while the consumer drains both queues as the player does. It must
// never crash, hang or overrun a frame buffer, and it must stop cleanly wherever the worker happens
// to be.
#include "Utility/Ogvdec/Ogvdec.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace {

/// Frames the packed colour layout is drained for. Its conversion runs the same code for every
/// frame, so the first frames reach all of it, while the whole stream would cost a conversion
/// per pixel of each frame; its worker is then stopped in the middle of the stream.
constexpr int kPackedFrames = 2;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const GAME::VideoFormat format : {GAME::VideoFormat::CbCrPlanar, GAME::VideoFormat::Rgb}) {
        auto source = std::make_unique<GAME::OgvMemorySource>(std::vector<uint8_t>(data, data + size));
        GAME::OGVDEC_Context* context = GAME::OGVDEC_decodeSource(std::move(source), 4, format);
        if (context == nullptr) {
            continue;
        }
        // A bound on the wait keeps a stalled worker from passing as a slow one: the stop below
        // must still end it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        const int wanted = format == GAME::VideoFormat::Rgb ? kPackedFrames : std::numeric_limits<int>::max();
        int frames = 0;
        while (GAME::OGVDEC_isRunning(context) && std::chrono::steady_clock::now() < end && frames < wanted) {
            while (std::unique_ptr<GAME::OGVDEC_VideoItem> frame = GAME::OGVDEC_getVideo(context)) {
                volatile uint8_t last = frame->pixels.empty() ? 0 : frame->pixels.back();
                (void)last;
                ++frames;
            }
            GAME::OGVDEC_freeAudio(GAME::OGVDEC_takeAudio(context));
            std::this_thread::yield();
        }
        GAME::OGVDEC_stopDecoder(context);
    }
    return 0;
}
