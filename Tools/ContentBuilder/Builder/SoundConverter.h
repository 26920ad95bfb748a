// Sounds: short TOML descriptions below Content/Audio/<archive>/ named "<sound>.sound.toml",
// synthesised and packed as 16-bit PCM WAV files ("<sound>.wav") through libsndfile.
//
//   seconds = 4.0          # length
//   rate = 22050           # frames a second (default 22050)
//   channels = 1           # 1 or 2; layers are the same on both
//   [[layers]]             # added together
//   wave = "noise"         # "sine", "square", "saw", "triangle" or "noise"
//   frequency = 220.0      # Hz of the tone; for noise the cut-off of a one-pole low-pass
//   glide = 110.0          # optional end frequency, swept linearly over the sound
//   volume = 0.4
//   attack = 0.5           # seconds of fade in and out
//   release = 1.0
//   tremolo = [0.2, 0.6]   # optional: rate in Hz and depth (0..1) of a slow swell
//   seed = 7               # noise seed, so the same description gives the same sound
//   notes = [[440, 1], [0, 0.5], [494, 2]]
//                          # optional: a tune of [frequency, beats] in turn from the start, 0 rests;
//                          # each note takes the attack and release, and the tune ends the layer
//   beat = 0.5             # seconds a beat of the tune lasts (default 0.5)
//
// A sound that loops (ambience) should fade neither in nor out. Music is described the same way
// in "<piece>.music.toml" and packed as Ogg Vorbis ("<piece>.ogg").
#pragma once

#include "ContentBuilder.h"

#include <toml++/toml.h>

#include <optional>
#include <vector>

namespace GAME {

/// The converter for ".sound.toml" files of the Audio mount; refuses unknown waves and values
/// out of range, naming the line.
FileConverter MakeSoundConverter();
/// The converter for ".music.toml" files of the Audio mount, packed as Ogg Vorbis.
FileConverter MakeMusicConverter();

/// The [[layers]] of a description synthesised as above: `seconds` of interleaved floats, the
/// same on every channel. Nothing when a layer is refused (the problem is added to the build).
std::optional<std::vector<float>> SynthesiseLayers(const toml::table& document, int rate, int channels, double seconds,
                                                   const SourceFile& source, ContentBuild& build);

} // namespace GAME
