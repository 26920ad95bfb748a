// Small Ogg Theora files made with the content builder's encoder, for the decoder's and the
// player's tests: pictures of flat colours whose values are known, and a sound of silence with
// a tone from a known moment on.
#pragma once

#include "Tools/ContentBuilder/Builder/VideoKind.h"

#include "Utility/Ogvdec/Ogvdec.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace GAME::Testing {

struct Rgb {
    uint8_t r, g, b;
};

/// A video of `frames` frames whose frame n is filled with colours[n % colours.size()]; with
/// sound, silence until `toneAt` seconds and a 440 Hz tone at half volume from then on.
inline std::string MakeVideo(uint32_t width, uint32_t height, int fps, int frames, const std::vector<Rgb>& colours,
                             bool withSound, double toneAt = 0.5) {
    VideoSource source;
    source.width = width;
    source.height = height;
    source.framesPerSecond = fps;
    for (int n = 0; n < frames; ++n) {
        Picture picture;
        picture.width = width;
        picture.height = height;
        const Rgb colour = colours[static_cast<size_t>(n) % colours.size()];
        for (uint32_t i = 0; i < width * height; ++i) {
            picture.rgba.insert(picture.rgba.end(), {colour.r, colour.g, colour.b, 255});
        }
        source.frames.push_back(std::move(picture));
    }
    if (withSound) {
        const auto total = static_cast<size_t>(static_cast<double>(frames) / fps * kVideoSoundRate);
        for (size_t i = 0; i < total; ++i) {
            const double t = static_cast<double>(i) / kVideoSoundRate;
            const float value =
                t < toneAt ? 0.0f : static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440.0 * t));
            source.sound.push_back(value);
            source.sound.push_back(value);
        }
    }
    std::string error;
    std::optional<std::string> file = EncodeVideo(source, error);
    return file.value_or(std::string());
}

inline OGVDEC_Context* DecodeBytes(const std::string& bytes, int maximumFrames, VideoFormat format) {
    return OGVDEC_decodeSource(std::make_unique<OgvMemorySource>(std::vector<uint8_t>(bytes.begin(), bytes.end())),
                               maximumFrames, format);
}

/// Waits, in real time, until the condition holds or ten seconds have passed.
inline bool WaitFor(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// BT.601 video-range luma and chroma of a colour, as the encoder stores it.
inline std::array<int, 3> YCbCrOf(Rgb c) {
    return {static_cast<int>(std::lround(16.0 + (65.738 * c.r + 129.057 * c.g + 25.064 * c.b) / 256.0)),
            static_cast<int>(std::lround(128.0 + (-37.945 * c.r - 74.494 * c.g + 112.439 * c.b) / 256.0)),
            static_cast<int>(std::lround(128.0 + (112.439 * c.r - 94.154 * c.g - 18.285 * c.b) / 256.0))};
}

} // namespace GAME::Testing
