#include "SoundConverter.h"

#include "TomlDocument.h"

#include "Utility/Random/RandomUniform.h"

#include <sndfile.h>
#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace GAME {

namespace {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct Layer {
    Wave wave = Wave::Sine;
    double frequency = 440.0;
    double glide = 0.0;
    double volume = 0.5;
    double attack = 0.0;
    double release = 0.0;
    double tremoloRate = 0.0;
    double tremoloDepth = 0.0;
    uint32_t seed = 1;
};

// libsndfile writes into a growing buffer in memory.
struct MemoryFile {
    std::string bytes;
    sf_count_t position = 0;
};

sf_count_t Length(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? Length(user) : 0;
    file->position = std::max<sf_count_t>(0, base + offset);
    return file->position;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t n = std::clamp<sf_count_t>(Length(user) - file->position, 0, count);
    std::memcpy(out, file->bytes.data() + file->position, static_cast<size_t>(n));
    file->position += n;
    return n;
}

sf_count_t Write(const void* in, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const auto end = static_cast<size_t>(file->position + count);
    if (file->bytes.size() < end) {
        file->bytes.resize(end, '\0');
    }
    std::memcpy(file->bytes.data() + file->position, in, static_cast<size_t>(count));
    file->position += count;
    return count;
}

sf_count_t Tell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

std::optional<std::string> EncodeWav(const std::vector<float>& samples, int rate, int channels, std::string& error) {
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    MemoryFile file;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (out == nullptr) {
        error = sf_strerror(nullptr);
        return std::nullopt;
    }
    sf_command(out, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    sf_command(out, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    const bool written = sf_writef_float(out, samples.data(), frames) == frames;
    sf_close(out);
    if (!written) {
        error = "could not be encoded";
        return std::nullopt;
    }
    return file.bytes;
}

double Envelope(const Layer& layer, double t, double seconds) {
    double gain = 1.0;
    if (layer.attack > 0.0 && t < layer.attack) {
        gain = t / layer.attack;
    }
    if (layer.release > 0.0 && seconds - t < layer.release) {
        gain = std::min(gain, (seconds - t) / layer.release);
    }
    if (layer.tremoloRate > 0.0) {
        const double swell = 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * layer.tremoloRate * t);
        gain *= 1.0 - layer.tremoloDepth * swell;
    }
    return gain;
}

void Synthesise(const Layer& layer, int rate, double seconds, std::vector<double>& mix) {
    RandomUniform noise;
    noise.Seed(layer.seed);
    double phase = 0.0;
    double filtered = 0.0;
    for (size_t i = 0; i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double frequency =
            layer.glide > 0.0 ? layer.frequency + (layer.glide - layer.frequency) * (t / seconds) : layer.frequency;
        double value = 0.0;
        switch (layer.wave) {
        case Wave::Sine:
            value = std::sin(2.0 * std::numbers::pi * phase);
            break;
        case Wave::Square:
            value = phase < 0.5 ? 1.0 : -1.0;
            break;
        case Wave::Saw:
            value = 2.0 * phase - 1.0;
            break;
        case Wave::Triangle:
            value = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
            break;
        case Wave::Noise: {
            // One-pole low-pass of white noise, scaled back up to about full range.
            const double white = noise.RandomFloat(-1.0f, 1.0f);
            const double alpha = 1.0 - std::exp(-2.0 * std::numbers::pi * frequency / rate);
            filtered += alpha * (white - filtered);
            value = std::clamp(filtered / std::sqrt(alpha / (2.0 - alpha)) / 1.7, -1.0, 1.0);
            break;
        }
        }
        phase += frequency / rate;
        phase -= std::floor(phase);
        mix[i] += layer.volume * Envelope(layer, t, seconds) * value;
    }
}

class SoundCompiler {
public:
    SoundCompiler(const SourceFile& source, ContentBuild& build) : source_(source), build_(build) {}

    std::optional<std::string> Compile(const std::string& text) {
        std::optional<toml::table> parsed = ParseTomlDocument(text, source_, build_);
        if (!parsed) {
            return std::nullopt;
        }
        toml::table& document = *parsed;
        const double seconds = document["seconds"].value_or(0.0);
        const int64_t rate = document["rate"].value_or(int64_t{22050});
        const int64_t channels = document["channels"].value_or(int64_t{1});
        if (!(seconds > 0.0 && seconds <= 600.0)) {
            return Fail(Line(document, "seconds"), "\"seconds\" must lie between 0 and 600");
        }
        if (rate < 8000 || rate > 96000) {
            return Fail(Line(document, "rate"), "\"rate\" must lie between 8000 and 96000");
        }
        if (channels != 1 && channels != 2) {
            return Fail(Line(document, "channels"), "\"channels\" is 1 or 2");
        }
        const toml::array* layers = document["layers"].as_array();
        if (layers == nullptr || layers->empty()) {
            return Fail(0, "a sound needs at least one [[layers]] table");
        }
        std::vector<double> mix(static_cast<size_t>(std::llround(seconds * static_cast<double>(rate))), 0.0);
        for (const toml::node& node : *layers) {
            const toml::table* table = node.as_table();
            std::optional<Layer> layer = table != nullptr ? ReadLayer(*table) : std::nullopt;
            if (!layer) {
                return std::nullopt;
            }
            Synthesise(*layer, static_cast<int>(rate), seconds, mix);
        }
        std::vector<float> samples;
        samples.reserve(mix.size() * static_cast<size_t>(channels));
        for (double value : mix) {
            for (int64_t c = 0; c < channels; ++c) {
                samples.push_back(static_cast<float>(std::clamp(value, -1.0, 1.0)));
            }
        }
        std::string error;
        std::optional<std::string> wav = EncodeWav(samples, static_cast<int>(rate), static_cast<int>(channels), error);
        if (!wav) {
            return Fail(0, error);
        }
        return wav;
    }

private:
    static int Line(const toml::table& table, std::string_view key) {
        const toml::node* node = table.get(key);
        return node != nullptr ? static_cast<int>(node->source().begin.line) : 0;
    }

    std::nullopt_t Fail(int line, std::string message) {
        build_.AddProblem(source_.path, line, std::move(message));
        return std::nullopt;
    }

    std::optional<Layer> ReadLayer(const toml::table& table) {
        static constexpr std::pair<std::string_view, Wave> kWaves[] = {{"sine", Wave::Sine},
                                                                       {"square", Wave::Square},
                                                                       {"saw", Wave::Saw},
                                                                       {"triangle", Wave::Triangle},
                                                                       {"noise", Wave::Noise}};
        Layer layer;
        const std::string wave = table["wave"].value_or(std::string());
        const auto known = std::find_if(std::begin(kWaves), std::end(kWaves),
                                        [&wave](const auto& entry) { return entry.first == wave; });
        if (known == std::end(kWaves)) {
            Fail(table.get("wave") != nullptr ? Line(table, "wave") : static_cast<int>(table.source().begin.line),
                 "unknown wave \"" + wave + "\" (sine, square, saw, triangle or noise)");
            return std::nullopt;
        }
        layer.wave = known->second;
        layer.frequency = table["frequency"].value_or(layer.frequency);
        layer.glide = table["glide"].value_or(0.0);
        layer.volume = table["volume"].value_or(layer.volume);
        layer.attack = table["attack"].value_or(0.0);
        layer.release = table["release"].value_or(0.0);
        layer.seed = static_cast<uint32_t>(table["seed"].value_or(int64_t{1}));
        if (const toml::array* tremolo = table["tremolo"].as_array(); tremolo != nullptr && tremolo->size() == 2) {
            layer.tremoloRate = tremolo->at(0).value_or(0.0);
            layer.tremoloDepth = std::clamp(tremolo->at(1).value_or(0.0), 0.0, 1.0);
        }
        if (!(layer.frequency > 0.0 && layer.frequency < 20000.0) || layer.glide < 0.0) {
            Fail(Line(table, "frequency"), "\"frequency\" must lie between 0 and 20000 Hz");
            return std::nullopt;
        }
        if (!(layer.volume >= 0.0 && layer.volume <= 1.0)) {
            Fail(Line(table, "volume"), "\"volume\" must lie between 0 and 1");
            return std::nullopt;
        }
        return layer;
    }

    const SourceFile& source_;
    ContentBuild& build_;
};

} // namespace

FileConverter MakeSoundConverter() {
    FileConverter converter;
    converter.mount = "Audio";
    converter.extension = ".sound.toml";
    converter.outputExtension = ".wav";
    converter.convert = [](const SourceFile& source, const std::string& bytes,
                           ContentBuild& build) -> std::optional<std::string> {
        return SoundCompiler(source, build).Compile(bytes);
    };
    return converter;
}

} // namespace GAME
