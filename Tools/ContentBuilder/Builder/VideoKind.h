// Videos: TOML descriptions in Content/Videos/ named "<video>.video.toml", encoded as Ogg files
// with a Theora picture track (4:2:0) and a Vorbis sound track (44100 Hz stereo), written loose
// as "Videos/<video>.ogv" in the data folder, where the game's video player opens them.
//
//   width = 320            # picture size in pixels, even, at most 1920 × 1080
//   height = 240
//   fps = 25               # frames a second, 1 to 60
//   seconds = 4.0          # length
//   [[scenes]]             # what is shown when; frames outside every scene are black
//   picture = "Mark.svg"   # a drawing beside the description, of exactly the picture's size
//   start = 0.0            # seconds
//   end = 4.0
//   fade = 0.5             # seconds from black at the start and to black at the end
//   [[layers]]             # the tune, described as in a sound description
//   wave = "sine"
//   ...
//
// The same description gives the same bytes: fixed stream numbers and fixed encoder settings.
#pragma once

#include "ContentBuilder.h"
#include "PictureConverter.h"

#include <optional>
#include <string>
#include <vector>

namespace GAME {

/// What a video is made of: frames of one size (R, G, B, A bytes, top row first) and the sound as
/// interleaved stereo floats at 44100 Hz.
struct VideoSource {
    uint32_t width = 0;
    uint32_t height = 0;
    int framesPerSecond = 25;
    std::vector<Picture> frames;
    std::vector<float> sound;
};

constexpr int kVideoSoundRate = 44100;
constexpr int kVideoSoundChannels = 2;

/// The Ogg Theora file of the source, with a Vorbis track when it has sound; nothing, with the
/// reason in `error`, when an encoder refuses it.
std::optional<std::string> EncodeVideo(const VideoSource& source, std::string& error);

/// Builds every description of Content/Videos/.
class VideoKind : public ContentKind {
public:
    static constexpr std::string_view kFolder = "Videos";
    std::string_view GetName() const override { return "videos"; }
    void Build(ContentBuild& build) override;
};

} // namespace GAME
