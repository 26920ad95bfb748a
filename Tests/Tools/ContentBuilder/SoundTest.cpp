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

std::string BuildSound(std::string_view description, const Testing::TempDir& data) {
    return Testing::BuildOneSource("Audio/Effects/Chime.sound.toml", description, data.path());
}

struct Decoded {
    SF_INFO info{};
    std::vector<float> samples;
};

// Decodes the packed sound, read from the archive "effects" of the Audio mount.
std::optional<Decoded> ReadSound(const Testing::TempDir& data) {
    const std::optional<std::string> wav = Testing::ReadPacked(data.path(), "Audio", "Effects/Chime.wav");
    if (!wav) {
        return std::nullopt;
    }
    const std::filesystem::path path = data.path() / "decoded.wav";
    Testing::WriteFile(path, *wav);
    Decoded decoded;
    SNDFILE* in = sf_open(path.c_str(), SFM_READ, &decoded.info);
    if (in == nullptr) {
        return std::nullopt;
    }
    decoded.samples.resize(static_cast<size_t>(decoded.info.frames * decoded.info.channels));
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
    for (size_t frame = 1; frame < 2000; ++frame) {
        const float a = sound->samples[(frame - 1) * 2];
        const float b = sound->samples[frame * 2];
        crossings += (a < 0.0f) != (b < 0.0f) ? 1 : 0;
        peak = std::max(peak, std::abs(b));
        EXPECT_FLOAT_EQ(b, sound->samples[frame * 2 + 1]); // both channels alike
    }
    EXPECT_NEAR(crossings, 200, 2);
    EXPECT_NEAR(peak, 0.5f, 0.01f);
    // The release fades the second half out: half way into it the level is about halved.
    float late = 0.0f;
    for (size_t frame = 2950; frame < 3050; ++frame) {
        late = std::max(late, std::abs(sound->samples[frame * 2]));
    }
    EXPECT_NEAR(late, 0.25f, 0.02f);
    EXPECT_LT(std::abs(sound->samples.back()), 0.01f);
}

TEST(Sounds, NoiseFollowsItsSeed) {
    auto noise = [](int seed) {
        Testing::TempDir data;
        EXPECT_EQ(BuildSound("seconds = 0.1\nrate = 8000\n[[layers]]\nwave = \"noise\"\nfrequency = 1000.0\nseed = " +
                                 std::to_string(seed) + "\n",
                             data),
                  "");
        const std::optional<Decoded> sound = ReadSound(data);
        return sound ? sound->samples : std::vector<float>{};
    };
    const std::vector<float> first = noise(3);
    ASSERT_EQ(first.size(), 800u);
    EXPECT_EQ(first, noise(3));
    EXPECT_NE(first, noise(4));
    EXPECT_GT(*std::max_element(first.begin(), first.end()), 0.05f);
}

TEST(Sounds, MistakesAreRefusedByLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"seconds = 1.0\n[[layers]]\nwave = \"hum\"\n", "Chime.sound.toml:3: unknown wave \"hum\""},
        {"seconds = 0.0\n[[layers]]\nwave = \"sine\"\n", "Chime.sound.toml:1: \"seconds\""},
        {"seconds = 1.0\n[[layers]]\nwave = \"sine\"\nvolume = 3.0\n", "Chime.sound.toml:4: \"volume\""},
        {"seconds = 1.0\nchannels = 6\n[[layers]]\nwave = \"sine\"\n", "Chime.sound.toml:2: \"channels\""},
        {"seconds = 1.0\n", "Chime.sound.toml: a sound needs at least one"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        Testing::TempDir data;
        EXPECT_THAT(BuildSound(text, data), HasSubstr(expected));
    }
}

} // namespace
} // namespace GAME
