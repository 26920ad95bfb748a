/*
 * Builds small sound and music descriptions with the content builder, then decodes the packed
 * results with libsndfile and measures them. The build and the read of one test share a TempDir:
 * BuildSound or BuildOneSource fills it first, and ReadSound or ReadPacked then looks in the same
 * place. Pitch is judged by counting zero crossings, loudness by peaks, and length by frame
 * counts. The WAV tests can ask for exact frames and exact silence, while the Ogg Vorbis test
 * allows for a lossy codec. The last test feeds in faulty descriptions and checks the refusals.
 */
#include "OneSourceBuild.h"

#include "Tests/Support/TempDir.h"

#include <sndfile.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace GAME {
namespace {

using ::testing::HasSubstr;

// The fixed source path ties the helpers together: it is packed as Effects/Chime.wav, which
// ReadSound asks for, and its file name opens the refusals expected further down. An empty answer
// means the build succeeded.
std::string BuildSound(std::string_view description, const Testing::TempDir& data) {
    return Testing::BuildOneSource("Audio/Effects/Chime.sound.toml", description, data.path());
}

struct Decoded {
    // Zeroed because libsndfile wants the format field to be 0 when a file is opened for reading.
    SF_INFO info{};
    // Interleaved: channel c of frame f is at f * channels + c, so 4000 stereo frames take 8000
    // floats.
    std::vector<float> samples;
};

// Decodes the packed sound, read from the archive "effects" of the Audio mount.
std::optional<Decoded> ReadSound(const Testing::TempDir& data) {
    const std::optional<std::string> wav = Testing::ReadPacked(data.path(), "Audio", "Effects/Chime.wav");
    if (!wav) {
        return std::nullopt;
    }
    // The file is opened by path below, so the packed bytes are first put on disk inside the
    // test's own directory.
    const std::filesystem::path path = data.path() / "decoded.wav";
    Testing::WriteFile(path, *wav);
    Decoded decoded;
    SNDFILE* in = sf_open(path.c_str(), SFM_READ, &decoded.info);
    if (in == nullptr) {
        return std::nullopt;
    }
    decoded.samples.resize(static_cast<size_t>(decoded.info.frames * decoded.info.channels));
    // This call counts in frames, not in single samples, so the buffer must hold frames times
    // channels floats.
    sf_readf_float(in, decoded.samples.data(), decoded.info.frames);
    sf_close(in);
    return decoded;
}

TEST(Sounds, ATonePacksAsPcmWavOfItsLengthPitchAndEnvelope) {
    Testing::TempDir data;
    ASSERT_EQ(BuildSound(R"(seconds = 0.5
rate = 8000
channels = 2
[[layers]]
wave = "sine"
frequency = 400.0
volume = 0.5
release = 0.25
)",
                         data),
              "");
    const std::optional<Decoded> sound = ReadSound(data);
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->info.samplerate, 8000);
    EXPECT_EQ(sound->info.channels, 2);
    EXPECT_EQ(sound->info.frames, 4000);
    EXPECT_EQ(sound->info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // 400 Hz over the first quarter second: 100 periods, 200 rising and falling zero crossings.
    int crossings = 0;
    float peak = 0.0f;
    // Starts at 1 because each step looks back one frame, and ends at 2000, a quarter second,
    // where the release begins, so the peak is taken at full level.
    for (size_t frame = 1; frame < 2000; ++frame) {
        const float a = sound->samples[(frame - 1) * 2];
        const float b = sound->samples[frame * 2];
        // Zero counts as not negative, so a sample that lands exactly on zero between two half
        // waves gives one crossing, not two.
        crossings += (a < 0.0f) != (b < 0.0f) ? 1 : 0;
        peak = std::max(peak, std::abs(b));
        EXPECT_FLOAT_EQ(b, sound->samples[frame * 2 + 1]); // both channels alike
    }
    EXPECT_NEAR(crossings, 200, 2);
    // A period is 20 samples, 18 degrees apart, so some sample lies within 9 degrees of the crest
    // and reads at least 0.5 * cos(9 degrees), about 0.494.
    EXPECT_NEAR(peak, 0.5f, 0.01f);
    // The release fades the second half out: half way into it the level is about halved.
    float late = 0.0f;
    // The release runs from frame 2000 to 4000, with its middle at 3000. The 100 frames around it
    // hold five periods, so crests are included; at the early edge the level is 0.5 * 1050 / 2000,
    // about 0.26, still within the tolerance.
    for (size_t frame = 2950; frame < 3050; ++frame) {
        late = std::max(late, std::abs(sound->samples[frame * 2]));
    }
    EXPECT_NEAR(late, 0.25f, 0.02f);
    EXPECT_LT(std::abs(sound->samples.back()), 0.01f);
}

TEST(Sounds, NoiseFollowsItsSeed) {
    auto noise = [](int seed) {
        Testing::TempDir data;
        // EXPECT rather than ASSERT, because a fatal assertion returns nothing and this lambda has
        // to return samples.
        EXPECT_EQ(BuildSound("seconds = 0.1\nrate = 8000\n[[layers]]\nwave = \"noise\"\nfrequency = 1000.0\nseed = " +
                                 std::to_string(seed) + "\n",
                             data),
                  "");
        const std::optional<Decoded> sound = ReadSound(data);
        return sound ? sound->samples : std::vector<float>{};
    };
    const std::vector<float> first = noise(3);
    // 0.1 s at 8000 Hz in one channel. Stopping here on a wrong size also keeps two failed reads,
    // both empty, from passing as equal, and keeps max_element below from being dereferenced on an
    // empty range.
    ASSERT_EQ(first.size(), 800u);
    EXPECT_EQ(first, noise(3));
    EXPECT_NE(first, noise(4));
    EXPECT_GT(*std::max_element(first.begin(), first.end()), 0.05f);
}

/// Rising zero crossings of one channel between two frames.
int RisingCrossings(const std::vector<float>& samples, size_t from, size_t to) {
    // Takes samples of a single channel, since neighbours in the vector are treated as neighbours
    // in time.
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        // The earlier sample must be below zero, so silence adds nothing, and a wave that sets out
        // from zero is not counted for its first rise.
        crossings += samples[i - 1] < 0.0f && samples[i] >= 0.0f ? 1 : 0;
    }
    return crossings;
}

TEST(Sounds, ATunePlaysItsNotesAndRestsInTurn) {
    Testing::TempDir data;
    // Two beats of 200 Hz, a beat of rest, a beat of 500 Hz; a beat is a quarter second.
    ASSERT_EQ(BuildSound(R"(seconds = 1.25
rate = 8000
[[layers]]
wave = "sine"
volume = 0.5
beat = 0.25
notes = [[200, 2], [0, 1], [500, 1]]
)",
                         data),
              "");
    const std::optional<Decoded> sound = ReadSound(data);
    ASSERT_TRUE(sound.has_value());
    // 1.25 s at 8000 Hz. A beat is 2000 frames, so the first note fills 0 to 4000, the rest 4000
    // to 6000 and the last note 6000 to 8000, leaving 2000 frames after the tune.
    ASSERT_EQ(sound->samples.size(), 10000u);
    const std::vector<float>& s = sound->samples;
    EXPECT_NEAR(RisingCrossings(s, 0, 4000), 100, 2);    // 0.5 s of 200 Hz
    EXPECT_NEAR(RisingCrossings(s, 6000, 8000), 125, 2); // 0.25 s of 500 Hz
    // The rest and the time after the tune are silent.
    for (size_t i : {4100u, 5000u, 5900u, 8100u, 9999u}) {
        EXPECT_EQ(s[i], 0.0f) << i;
    }
}

// The notes add up to four beats of half a second, which fills the two seconds exactly.
constexpr const char* kTune = R"(seconds = 2.0
rate = 22050
channels = 2
[[layers]]
wave = "triangle"
volume = 0.4
beat = 0.5
notes = [[330, 1], [392, 1], [440, 2]]
)";

TEST(Sounds, MusicPacksAsOggVorbisTheSameOnEveryBuild) {
    Testing::TempDir data;
    ASSERT_EQ(Testing::BuildOneSource("Audio/Music/Tune.music.toml", kTune, data.path()), "");
    Testing::TempDir again;
    ASSERT_EQ(Testing::BuildOneSource("Audio/Music/Tune.music.toml", kTune, again.path()), "");
    EXPECT_EQ(Testing::ReadPacked(data.path(), "Audio", "Music/Tune.ogg"),
              Testing::ReadPacked(again.path(), "Audio", "Music/Tune.ogg"));
    // The comparison above would also hold if both reads had found nothing, so the presence of the
    // file is checked on its own.
    const std::optional<std::string> ogg = Testing::ReadPacked(data.path(), "Audio", "Music/Tune.ogg");
    ASSERT_TRUE(ogg.has_value());
    ASSERT_GE(ogg->size(), 4u);
    EXPECT_EQ(ogg->substr(0, 4), "OggS");
    const std::filesystem::path path = data.path() / "decoded.ogg";
    Testing::WriteFile(path, *ogg);
    SF_INFO info{};
    SNDFILE* in = sf_open(path.c_str(), SFM_READ, &info);
    // No handle exists after a failed open, and libsndfile keeps the reason for that case under
    // the null handle.
    ASSERT_NE(in, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.format, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    EXPECT_EQ(info.channels, 2);
    // Two seconds at 22050 Hz make 44100 frames; the tolerance is about 50 ms.
    EXPECT_NEAR(static_cast<double>(info.frames), 44100.0, 1100.0);
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(in, samples.data(), info.frames);
    sf_close(in);
    float peak = 0.0f;
    for (float v : samples) {
        peak = std::max(peak, std::abs(v));
    }
    // Vorbis does not keep sample values exactly, so the band is wider than for the PCM tone: 0.34
    // to 0.46.
    EXPECT_NEAR(peak, 0.4f, 0.06f);
}

TEST(Sounds, MistakesAreRefusedByLine) {
    // Lines count from 1. The description without layers has no single line at fault, so its
    // message carries the file name alone.
    const std::pair<const char*, const char*> cases[] = {
        {"seconds = 1.0\n[[layers]]\nwave = \"hum\"\n", "Chime.sound.toml:3: unknown wave \"hum\""},
        {"seconds = 0.0\n[[layers]]\nwave = \"sine\"\n", "Chime.sound.toml:1: \"seconds\""},
        {"seconds = 1.0\n[[layers]]\nwave = \"sine\"\nvolume = 3.0\n", "Chime.sound.toml:4: \"volume\""},
        {"seconds = 1.0\nchannels = 6\n[[layers]]\nwave = \"sine\"\n", "Chime.sound.toml:2: \"channels\""},
        {"seconds = 1.0\n", "Chime.sound.toml: a sound needs at least one"},
        {"seconds = 1.0\n[[layers]]\nwave = \"sine\"\nnotes = [[440]]\n", "Chime.sound.toml:4: \"notes\""},
        {"seconds = 1.0\n[[layers]]\nwave = \"sine\"\nnotes = [[440, 0]]\n", "Chime.sound.toml:4: a note"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        Testing::TempDir data;
        EXPECT_THAT(BuildSound(text, data), HasSubstr(expected));
    }
}

} // namespace
} // namespace GAME
