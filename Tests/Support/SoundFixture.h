// A sound manager rendering through the loopback output into the test's buffer, over a fresh game
// folder, with helpers that write tone files through libsndfile and measure what was mixed. The
// manager reads its volumes from the engine's options each update, as in a game: unless the test
// brings its own engine, a bare one stands beside it with every volume at full.
// Header only: the engine layer brings OpenAL Soft and libsndfile.
#pragma once

#include "Engine/Options/GameOptions.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Sound/AudioSystem.h"
#include "Engine/Sound/SoundManager.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/GameFolder.h"

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace GAME::Testing {

/// Writes a sine tone as a sound file of the given format below the directory.
inline void WriteTone(const std::filesystem::path& directory, const std::string& name, double hz, double seconds,
                      int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, int rate = 44100, int channels = 1,
                      double amplitude = 0.5) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    const std::string path = (directory / name).string();
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        return;
    }
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        const auto value = static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
        for (int c = 0; c < channels; ++c) {
            samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = value;
        }
    }
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
}

/// Writes a sine tone below the game folder.
inline void WriteTone(const GameFolder& folder, const std::string& name, double hz, double seconds,
                      int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, int rate = 44100, int channels = 1,
                      double amplitude = 0.5) {
    WriteTone(folder.path(), name, hz, seconds, format, rate, channels, amplitude);
}

/// What a stretch of mixed output holds.
struct Mix {
    double left = 0.0;  ///< root mean square of the left channel
    double right = 0.0; ///< of the right channel
    int crossings = 0;  ///< upward zero crossings of the left channel

    double Level() const { return std::sqrt((left * left + right * right) / 2.0); }
};

class SoundFixture {
public:
    SoundFixture() : manager_(&loader_) {
        if (gEngine == nullptr) {
            GameOptions& options = bareEngine_.emplace().Get().GetOptions();
            for (int volume : {OptionFloat::kMasterVolume, OptionFloat::kMusicVolume, OptionFloat::kEffectsVolume,
                               OptionFloat::kDialogVolume}) {
                options.SetFloat(volume, 1.0f);
            }
        }
        initialized_ = manager_.Initialize(AudioOutput::Loopback);
    }
    SoundManager& sound() { return manager_; }
    const GameFolder& folder() const { return folder_; }
    bool ready() const { return initialized_; }

    /// Mixes `ms` milliseconds in frames of `frameMs`, running the manager's update after each,
    /// then `perFrame` when given.
    Mix Render(int ms, int frameMs = 16, const std::function<void(int)>& perFrame = {}) {
        Mix mix;
        double sumL = 0.0;
        double sumR = 0.0;
        size_t count = 0;
        float previous = 0.0f;
        for (int done = 0; done < ms; done += frameMs) {
            const int frames = AudioSystem::kLoopbackRate * frameMs / 1000;
            std::vector<float> buffer(static_cast<size_t>(frames) * 2);
            manager_.GetAudioSystem()->RenderLoopback(buffer.data(), frames);
            for (int i = 0; i < frames; ++i) {
                const float l = buffer[static_cast<size_t>(i) * 2];
                const float r = buffer[static_cast<size_t>(i) * 2 + 1];
                sumL += double(l) * l;
                sumR += double(r) * r;
                if (previous < 0.0f && l >= 0.0f) {
                    ++mix.crossings;
                }
                previous = l;
            }
            count += static_cast<size_t>(frames);
            manager_.Update(frameMs);
            if (perFrame) {
                perFrame(frameMs);
            }
        }
        if (count > 0) {
            mix.left = std::sqrt(sumL / double(count));
            mix.right = std::sqrt(sumR / double(count));
        }
        return mix;
    }

private:
    std::optional<ProcessEngine> bareEngine_;
    GameFolder folder_;
    ResourceLoader loader_;
    SoundManager manager_;
    bool initialized_ = false;
};

} // namespace GAME::Testing
