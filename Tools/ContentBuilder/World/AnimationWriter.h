// Builds a skeletal animation from a short description of key frames and writes it as a version 2
// animation file: one track of every frame for each bone, then the event script. Between two
// keys a bone moves linearly and turns along the shorter arc; before its first key and after its
// last it holds them. The same description always gives the same bytes.
//
// The description (*.anim under Content/), in the line form of SourceLines.h:
//   frames 24                                  frame count (at least 1)
//   rate 24                                    frames per second
//   bone LeftLeg                               starts the keys of a bone
//   key 0 rotate 1 0 0 30                      frame, then any of: rotate axis x y z and degrees,
//   key 12 rotate 1 0 0 -30 position 0 0.1 0   position x y z, scale s; all in the bone's own
//                                              frame, applied before its bind place
//   event Step 6                               a callback point: name and frame
//   entity 3 Records/FX/Dust.dbr LeftFoot      an entity created at a frame on an attach point
// A key leaves out what it does not name: no rotation, position 0 0 0 and scale 1. Keys of a bone
// come in rising frame order.
#pragma once

#include "Engine/Animation/SkeletonPose.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class BinaryWriter;
struct SourceError;

struct AnimationSourceKey {
    int32_t frame = 0;
    BoneTransform transform;
    int line = 0; ///< of the description, for its refusals
};

struct AnimationSourceTrack {
    std::string bone;
    int line = 0; ///< of its "bone" line
    std::vector<AnimationSourceKey> keys;
};

struct AnimationSourceEvent {
    std::string name;
    int32_t frame = 0;
    int line = 0;
};

struct AnimationSourceEntity {
    int32_t frame = 0;
    std::string record;
    std::string attach;
    int line = 0;
};

struct AnimationSource {
    uint32_t frameCount = 1;
    uint32_t framesPerSecond = 30;
    std::vector<AnimationSourceTrack> tracks;
    std::vector<AnimationSourceEvent> events;
    std::vector<AnimationSourceEntity> entities;
};

/// Reads a description; false with the line and reason of the first fault (an unknown keyword, a
/// malformed value, a key before any bone, keys out of order, a frame outside the animation).
bool ParseAnimationSource(std::string_view text, AnimationSource& source, SourceError& error);

/// The transform of a track at a whole frame.
BoneTransform SampleSourceTrack(const AnimationSourceTrack& track, int32_t frame);

/// Writes the animation file; false with a reason when it has no track or the writer failed.
bool WriteAnimation(const AnimationSource& source, BinaryWriter& writer, std::string& error);

} // namespace GAME
