/*
 * Turns a TOML description of layered tones and tunes into audio bytes in memory, as WAV or Ogg
 * Vorbis. A converter's callback builds a SoundCompiler for one source file; Compile checks the
 * document, Mix has Synthesise add one layer after another into a shared mono buffer, and Encode
 * passes the clamped samples to libsndfile. The library writes through the five callbacks into a
 * MemoryFile, whose bytes are complete only once the handle is closed. A value refused by the
 * checks here is filed with the ContentBuild and ends the conversion with nullopt.
 */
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

// One voice of the mix, with times in seconds and frequencies in Hz. The values given here stand
// where the description leaves a key out.
struct Layer {
    Wave wave = Wave::Sine;
    double frequency = 440.0;
    // The frequency reached at the end of the sound; 0 holds the pitch steady. A tune ignores it,
    // since its notes set the frequency.
    double glide = 0.0;
    double volume = 0.5;
    double attack = 0.0;
    double release = 0.0;
    // Swells per second; at 0 the tremolo is off, whatever the depth.
    double tremoloRate = 0.0;
    double tremoloDepth = 0.0;
    // Each layer starts its own generator from this, so two noise layers with equal seeds draw the
    // same white noise.
    uint32_t seed = 1;
    /// A tune: each note's frequency (0 rests) and length in beats, played one after another from
    /// the start; every note takes the attack and release. Empty plays the one tone throughout.
    std::vector<std::pair<double, double>> notes;
    // Seconds per beat: 0.5 makes 120 beats a minute.
    double beat = 0.5;
};

// libsndfile writes into a growing buffer in memory.
struct MemoryFile {
    std::string bytes;
    // Shared by reading, writing and seeking. It may lie beyond the end of the bytes after a Seek;
    // the next Write fills the gap with zeros.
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

// Hands out what is left when less than count remains: with 100 bytes and the position at 90, a
// request for 20 gives 10.
sf_count_t Read(void* out, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t n = std::clamp<sf_count_t>(Length(user) - file->position, 0, count);
    std::memcpy(out, file->bytes.data() + file->position, static_cast<size_t>(n));
    file->position += n;
    return n;
}

// Overwrites in place where bytes exist and grows the buffer only past its end, because the
// encoder may seek back to complete a header after the data.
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

/// The CRC of an Ogg page: CRC-32 with the polynomial 0x04c11db7, not reflected, from 0.
uint32_t OggPageCrc(const std::string& bytes, size_t begin, size_t end) {
    uint32_t crc = 0;
    for (size_t i = begin; i < end; ++i) {
        // Not being reflected, the CRC takes each byte in at its top eight bits, and the loop
        // below tests the top bit before shifting it out.
        crc ^= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
        }
    }
    return crc;
}

/// The Ogg writer numbers its stream at random; every page gets the same number instead, with its
/// CRC made anew, so that the same description packs to the same bytes.
bool FixOggSerial(std::string& bytes) {
    // One number for all pages suits a file with a single stream; the pages of a second stream
    // could no longer be told from the first.
    constexpr uint32_t kSerial = 0x4f534b41;
    // The fixed part of a page header. Its last byte, at offset 26, counts the entries of the
    // segment table that follows.
    constexpr size_t kHeader = 27;
    size_t page = 0;
    while (page < bytes.size()) {
        if (bytes.size() - page < kHeader || bytes.compare(page, 4, "OggS") != 0) {
            return false;
        }
        const size_t segments = static_cast<uint8_t>(bytes[page + 26]);
        if (bytes.size() - page < kHeader + segments) {
            return false;
        }
        size_t body = 0;
        // The body's length is the sum of the segment table: entries 255, 255 and 10 give 520
        // bytes, so that page takes 27 + 3 + 520 = 550.
        for (size_t i = 0; i < segments; ++i) {
            body += static_cast<uint8_t>(bytes[page + kHeader + i]);
        }
        const size_t end = page + kHeader + segments + body;
        if (end > bytes.size()) {
            return false;
        }
        // The serial lies at offset 14 and the CRC at 22, both with the low byte first. The CRC
        // field must be zero before the sum is taken, as the format defines the checksum that way.
        for (size_t i = 0; i < 4; ++i) {
            bytes[page + 14 + i] = static_cast<char>((kSerial >> (8 * i)) & 0xff);
            bytes[page + 22 + i] = 0;
        }
        const uint32_t crc = OggPageCrc(bytes, page, end);
        for (size_t i = 0; i < 4; ++i) {
            bytes[page + 22 + i] = static_cast<char>((crc >> (8 * i)) & 0xff);
        }
        page = end;
    }
    return true;
}

/// The packed forms: short sounds as 16-bit PCM WAV, music as Ogg Vorbis.
enum class Packing { Wav, Vorbis };

std::optional<std::string> Encode(const std::vector<float>& samples, int rate, int channels, Packing packing,
                                  std::string& error) {
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    MemoryFile file;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = packing == Packing::Wav ? SF_FORMAT_WAV | SF_FORMAT_PCM_16 : SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    // The library keeps the address of the MemoryFile until sf_close, so the file must outlive the
    // handle.
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (out == nullptr) {
        // With no handle to ask, a null argument fetches the error of the failed open.
        error = sf_strerror(nullptr);
        return std::nullopt;
    }
    if (packing == Packing::Wav) {
        sf_command(out, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    } else {
        // A fixed quality, so the same description gives the same bytes.
        double quality = 0.4;
        sf_command(out, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    }
    // Makes samples at full scale saturate when they become integers, where they could otherwise
    // wrap to the opposite sign.
    sf_command(out, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // A frame is one sample for each channel: 44100 floats in stereo are 22050 frames.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    const bool written = sf_writef_float(out, samples.data(), frames) == frames;
    // Closing flushes the last data and completes the header, so it has to come before the bytes
    // are patched or returned, and it is done on a failed write too.
    sf_close(out);
    if (!written) {
        error = "could not be encoded";
        return std::nullopt;
    }
    if (packing == Packing::Vorbis && !FixOggSerial(file.bytes)) {
        error = "the Ogg writer gave pages that do not read back";
        return std::nullopt;
    }
    return file.bytes;
}

/// The swell of a tone t seconds into a stretch of the given length: the attack, the release
/// and the tremolo.
double Envelope(const Layer& layer, double t, double seconds) {
    double gain = 1.0;
    if (layer.attack > 0.0 && t < layer.attack) {
        gain = t / layer.attack;
    }
    // Where attack and release overlap, the lower gain wins: in a 1 s stretch with attack 0.5 and
    // release 0.8, t = 0.4 gives 0.8 and 0.75, so 0.75.
    if (layer.release > 0.0 && seconds - t < layer.release) {
        gain = std::min(gain, (seconds - t) / layer.release);
    }
    if (layer.tremoloRate > 0.0) {
        // The swell runs from 0 to 1, so a depth of 0.5 moves the gain between 1.0 and 0.5. In a
        // tune t starts again with each note, and the tremolo with it.
        const double swell = 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * layer.tremoloRate * t);
        gain *= 1.0 - layer.tremoloDepth * swell;
    }
    return gain;
}

/// Where a tune stands at a moment: the note's frequency (0 in a rest or after the tune), how far
/// into the note and how long the note is.
struct NoteAt {
    double frequency = 0.0;
    double into = 0.0;
    double length = 0.0;
};

// Walks the tune from its first note on every call; a note owns its start but not its end. With a
// beat of 0.5 and notes {440, 1} and {0, 2}, t = 0.7 falls 0.2 s into the rest, which is 1 s long.
NoteAt FindNote(const Layer& layer, double t) {
    double start = 0.0;
    for (const auto& [frequency, beats] : layer.notes) {
        const double length = beats * layer.beat;
        if (t < start + length) {
            return {frequency, t - start, length};
        }
        start += length;
    }
    return {};
}

// Adds one layer to the mix without clearing it, so layers may come in any order. The result can
// leave -1 to 1; Mix clamps it afterwards.
void Synthesise(const Layer& layer, int rate, double seconds, std::vector<double>& mix) {
    RandomUniform noise;
    noise.Seed(layer.seed);
    double phase = 0.0;
    double filtered = 0.0;
    for (size_t i = 0; i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The glide is linear in Hz over the whole sound: from 440 to 880 in 2 s, it stands at 660
        // after 1 s.
        double frequency =
            layer.glide > 0.0 ? layer.frequency + (layer.glide - layer.frequency) * (t / seconds) : layer.frequency;
        double gain = 1.0;
        if (!layer.notes.empty()) {
            const NoteAt note = FindNote(layer, t);
            if (note.frequency <= 0.0) {
                // A rest leaves phase, noise and filter as they are, so the next note takes up the
                // wave where the last one stopped.
                continue;
            }
            frequency = note.frequency;
            gain = Envelope(layer, note.into, note.length);
        } else {
            gain = Envelope(layer, t, seconds);
        }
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
            // Rises from -1 at phase 0 to 1 at 0.5 and falls back; phase 0.75 gives 0.
            value = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
            break;
        case Wave::Noise: {
            // One-pole low-pass of white noise, scaled back up to about full range.
            const double white = noise.RandomFloat(-1.0f, 1.0f);
            // For noise the frequency is the filter's cutoff: 1000 Hz at a rate of 22050 gives an
            // alpha of about 0.248.
            const double alpha = 1.0 - std::exp(-2.0 * std::numbers::pi * frequency / rate);
            filtered += alpha * (white - filtered);
            // The filter shrinks the noise's RMS level by the square root, about 0.376 for that
            // alpha, so dividing by it keeps the loudness much the same at any cutoff. The clamp
            // cuts the peaks that still stick out.
            value = std::clamp(filtered / std::sqrt(alpha / (2.0 - alpha)) / 1.7, -1.0, 1.0);
            break;
        }
        }
        // Adding up the phase, rather than computing it from t, keeps the wave unbroken while the
        // frequency changes.
        phase += frequency / rate;
        // The wave shapes need a phase from 0 up to 1. A step can exceed a whole cycle, hence
        // floor: 19000 Hz at a rate of 8000 adds 2.375 and leaves 0.375 from phase 0.
        phase -= std::floor(phase);
        mix[i] += layer.volume * gain * value;
    }
}

// Serves one source file: it carries where problems are filed and how the result is packed, and
// keeps no state between calls.
class SoundCompiler {
public:
    SoundCompiler(const SourceFile& source, ContentBuild& build, Packing packing)
        : source_(source), build_(build), packing_(packing) {}

    std::optional<std::string> Compile(const std::string& text) {
        std::optional<toml::table> parsed = ParseTomlDocument(text, source_, build_);
        if (!parsed) {
            return std::nullopt;
        }
        toml::table& document = *parsed;
        const double seconds = document["seconds"].value_or(0.0);
        const int64_t rate = document["rate"].value_or(int64_t{22050});
        const int64_t channels = document["channels"].value_or(int64_t{1});
        // Written as a negated range so that NaN, which TOML allows, is refused as well. A missing
        // key reads as 0 and fails here too.
        if (!(seconds > 0.0 && seconds <= 600.0)) {
            return Fail(Line(document, "seconds"), "\"seconds\" must lie between 0 and 600");
        }
        // Checked while still 64 bits wide, so that the casts to int below lose nothing.
        if (rate < 8000 || rate > 96000) {
            return Fail(Line(document, "rate"), "\"rate\" must lie between 8000 and 96000");
        }
        if (channels != 1 && channels != 2) {
            return Fail(Line(document, "channels"), "\"channels\" is 1 or 2");
        }
        std::optional<std::vector<float>> samples =
            Mix(document, static_cast<int>(rate), static_cast<int>(channels), seconds);
        if (!samples) {
            return std::nullopt;
        }
        std::string error;
        std::optional<std::string> wav =
            Encode(*samples, static_cast<int>(rate), static_cast<int>(channels), packing_, error);
        if (!wav) {
            return Fail(0, error);
        }
        return wav;
    }

    /// The document's [[layers]] added together, the same on every channel.
    std::optional<std::vector<float>> Mix(const toml::table& document, int rate, int channels, double seconds) {
        const toml::array* layers = document["layers"].as_array();
        if (layers == nullptr || layers->empty()) {
            return Fail(0, "a sound needs at least one [[layers]] table");
        }
        // Rate, channels and length are not checked here; they must be positive. 1.5 s at 22050
        // makes 33075 samples.
        std::vector<double> mix(static_cast<size_t>(std::llround(seconds * static_cast<double>(rate))), 0.0);
        for (const toml::node& node : *layers) {
            const toml::table* table = node.as_table();
            std::optional<Layer> layer = table != nullptr ? ReadLayer(*table) : std::nullopt;
            if (!layer) {
                return std::nullopt;
            }
            Synthesise(*layer, rate, seconds, mix);
        }
        std::vector<float> samples;
        samples.reserve(mix.size() * static_cast<size_t>(channels));
        for (double value : mix) {
            for (int c = 0; c < channels; ++c) {
                // Clamped only after all layers are in: 0.8 + 0.7 - 0.9 gives 0.6, where clamping
                // after each layer would give 0.1.
                samples.push_back(static_cast<float>(std::clamp(value, -1.0, 1.0)));
            }
        }
        return samples;
    }

private:
    // The line where the key's value begins, or 0 for a key that is not there.
    static int Line(const toml::table& table, std::string_view key) {
        const toml::node* node = table.get(key);
        return node != nullptr ? static_cast<int>(node->source().begin.line) : 0;
    }

    // Returns nullopt so that a caller with any optional result can file the problem and leave in
    // one statement.
    std::nullopt_t Fail(int line, std::string message) {
        build_.AddProblem(source_.path, line, std::move(message));
        return std::nullopt;
    }

    // A value of the wrong type falls back to the default just as a missing key does; the range
    // checks then see the default.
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
            // Without a "wave" key there is no value to point at, so the problem names the line of
            // the layer's table.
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
            // A depth above 1 would turn the gain negative at the top of the swell.
            layer.tremoloDepth = std::clamp(tremolo->at(1).value_or(0.0), 0.0, 1.0);
        }
        // Checked for a tune as well, though its notes replace the frequency; the default of 440
        // passes.
        if (!(layer.frequency > 0.0 && layer.frequency < 20000.0) || layer.glide < 0.0) {
            Fail(Line(table, "frequency"), "\"frequency\" must lie between 0 and 20000 Hz");
            return std::nullopt;
        }
        if (const toml::node* notes = table.get("notes")) {
            if (!ReadNotes(*notes, layer)) {
                return std::nullopt;
            }
            layer.beat = table["beat"].value_or(layer.beat);
            if (!(layer.beat > 0.0 && layer.beat <= 10.0)) {
                Fail(Line(table, "beat"), "\"beat\" must lie between 0 and 10 seconds");
                return std::nullopt;
            }
        }
        if (!(layer.volume >= 0.0 && layer.volume <= 1.0)) {
            Fail(Line(table, "volume"), "\"volume\" must lie between 0 and 1");
            return std::nullopt;
        }
        return layer;
    }

    /// "notes" is a list of [frequency, beats] pairs.
    bool ReadNotes(const toml::node& node, Layer& layer) {
        // Every problem in the list is reported at the line where the list begins, not at the pair
        // in question.
        const int line = static_cast<int>(node.source().begin.line);
        const toml::array* notes = node.as_array();
        if (notes == nullptr || notes->empty()) {
            Fail(line, "\"notes\" is a list of [frequency, beats] pairs");
            return false;
        }
        for (const toml::node& entry : *notes) {
            const toml::array* pair = entry.as_array();
            // Whole numbers convert to double, so [440, 1] is as good as [440.0, 1.0].
            const std::optional<double> frequency =
                pair != nullptr && pair->size() == 2 ? pair->at(0).value<double>() : std::nullopt;
            const std::optional<double> beats =
                pair != nullptr && pair->size() == 2 ? pair->at(1).value<double>() : std::nullopt;
            if (!frequency || !beats) {
                Fail(line, "\"notes\" is a list of [frequency, beats] pairs");
                return false;
            }
            if (!(*frequency >= 0.0 && *frequency < 20000.0) || !(*beats > 0.0)) {
                Fail(line, "a note needs a frequency from 0 (a rest) to 20000 Hz and a length above 0");
                return false;
            }
            layer.notes.emplace_back(*frequency, *beats);
        }
        return true;
    }

    // Held by reference: the source and the build must outlive the compiler, which here lasts for
    // a single call.
    const SourceFile& source_;
    ContentBuild& build_;
    Packing packing_;
};

} // namespace

// Gives the mixed samples unpacked, interleaved by channel, for a document the caller has already
// parsed. Mix never looks at the packing, so the Wav passed here has no effect.
std::optional<std::vector<float>> SynthesiseLayers(const toml::table& document, int rate, int channels, double seconds,
                                                   const SourceFile& source, ContentBuild& build) {
    return SoundCompiler(source, build, Packing::Wav).Mix(document, rate, channels, seconds);
}

// The callback holds no state and builds a new compiler for each file. The output extension and
// the Packing in the callback belong together and must change together.
FileConverter MakeSoundConverter() {
    FileConverter converter;
    converter.mount = "Audio";
    converter.extension = ".sound.toml";
    converter.outputExtension = ".wav";
    converter.convert = [](const SourceFile& source, const std::string& bytes,
                           ContentBuild& build) -> std::optional<std::string> {
        return SoundCompiler(source, build, Packing::Wav).Compile(bytes);
    };
    return converter;
}

// Takes the same descriptions as the sound converter; only the extensions and the packing differ.
FileConverter MakeMusicConverter() {
    FileConverter converter;
    converter.mount = "Audio";
    converter.extension = ".music.toml";
    converter.outputExtension = ".ogg";
    converter.convert = [](const SourceFile& source, const std::string& bytes,
                           ContentBuild& build) -> std::optional<std::string> {
        return SoundCompiler(source, build, Packing::Vorbis).Compile(bytes);
    };
    return converter;
}

} // namespace GAME
