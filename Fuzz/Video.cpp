// Random bytes as a video file: the decoder's worker reads them through its Ogg, Theora and Vorbis
// stages and queues what decodes, in a picture layout and in a packed colour layout, while the
// consumer drains both queues as the player does. It must never crash, hang or overrun a frame
// buffer, and it must stop cleanly wherever the worker happens to be.
#include "Utility/Ogvdec/Ogvdec.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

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
        while (GAME::OGVDEC_isRunning(context) && std::chrono::steady_clock::now() < end) {
            while (std::unique_ptr<GAME::OGVDEC_VideoItem> frame = GAME::OGVDEC_getVideo(context)) {
                volatile uint8_t last = frame->pixels.empty() ? 0 : frame->pixels.back();
                (void)last;
            }
            GAME::OGVDEC_freeAudio(GAME::OGVDEC_takeAudio(context));
            std::this_thread::yield();
        }
        GAME::OGVDEC_stopDecoder(context);
    }
    return 0;
}
