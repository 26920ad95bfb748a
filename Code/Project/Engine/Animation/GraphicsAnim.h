// A skeletal animation resource: one key track per bone, all of the same length and frame rate,
// and the events of the script that may follow the tracks in the file. Created and cached by the
// graphics engine's animation manager, loaded on the resource loader thread (or at once by the
// first touch), sampled into skeleton poses on the main thread by playback.
//
// File layout (little-endian). Version 2: "ANM", version byte 2, bone count B (u32), frame count F
// (u32), frames per second R (u32), then B bone records of name length L (u32, at most 0x100000),
// L name bytes (no terminator) and F keys of 14 f32: position x y z, rotation x y z w, scale x y z,
// stretch x y z w. Version 1 (no magic): B, F, R (u32 each), then B bone records of a 32-byte
// NUL-padded name and F keys of 7 f32: position x y z, rotation x y z w. Rotations (and version 2
// stretches) are stored inverted: x, y and z are negated on reading, w is kept. Whatever bytes
// follow the last bone record are the event script (see ReadEventScript); there is no end marker.
//
// Event script: a sequence of blocks, each a name, "{", key = value pairs and "}"; other
// top-level words are skipped. Text values are in double quotes, frames are bare numbers:
//   CallbackPoint { name = "Hit" frame = 12 }
//   CreateEntity { frame = 3 entity = "Records/FX/Dust.dbr" attach = "Foot" }
//   RagDollData { effectType = "TakeHit" direction = "Push" elevation = "Upward" push = "Left" }
// A callback point without a name and a create-entity event without a frame are dropped.
#pragma once

#include "Engine/Animation/SkeletonPose.h"
#include "Engine/Resources/Resource.h"
#include "Utility/Hash/MD5.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class BaseResourceManager;
class MemoryReader;

/// A named event at a frame; receivers compare the key, never the text. The key comes first so
/// that the record can be handed on as an event key.
struct CallbackPoint {
    Md5Digest key{};
    int32_t frame = 0;
};

/// An entity to create and attach to the playing entity at a frame.
struct CreateEntityEvent {
    int32_t frame = -1;
    std::string entity;
    std::string attach;
};

/// How a hit delivered with the animation throws a rag doll; empty texts until a script sets them.
struct RagDollData {
    std::string effectType;
    std::string direction;
    std::string elevation;
    std::string push;
};

class GraphicsAnim : public Resource {
public:
    static constexpr uint32_t kMaxNameLength = 0x100000;
    /// A file that starts with the magic is of the version after it; one without is version 1.
    static constexpr std::string_view kMagic = "ANM";
    static constexpr uint8_t kFileVersion = 2;
    /// Blocks of the event script after the keys.
    static constexpr std::string_view kCallbackPointBlock = "CallbackPoint";
    static constexpr std::string_view kCreateEntityBlock = "CreateEntity";

    /// One bone's keys.
    class BoneAnim {
    public:
        virtual ~BoneAnim() = default;
        /// Reads one bone record of the given version with frameCount keys; false when the record
        /// is damaged or runs past the end of the data.
        bool Read(MemoryReader& reader, int version, uint32_t frameCount);
        /// The transform at a fractional frame (identity before frame 0, for a frame that is not a
        /// finite number and for no keys). Looping carries the position on by the track's travel
        /// from first to last key at each wrap.
        BoneTransform Sample(float frame, bool loop) const;
        const Md5Digest& GetKey() const { return key_; }
        uint32_t GetKeyCount() const { return static_cast<uint32_t>(keys_.size()); }
        const BoneTransform& GetKey(uint32_t index) const { return keys_[index]; }

    private:
        Md5Digest key_{};
        std::vector<BoneTransform> keys_;
    };

    GraphicsAnim(BaseResourceManager* manager, std::string fileName);
    ~GraphicsAnim() override;

    ResourceLoadResult Load(const uint8_t* bytes, uint32_t count) override;
    void ReleaseData() override;
    /// "?DefaultAnim" names no file: it loads as an animation without tracks or frames.
    bool NamesFile() const override;

    void SampleAtTime(SkeletonPose& pose, bool loop, float timeMs);
    void SampleRootBone(SkeletonPose& pose, bool loop, const Md5Digest& boneKey, float timeMs);
    void SampleAtFrame(SkeletonPose& pose, bool loop, float frame);

    uint32_t GetFrameCount();
    uint32_t GetFramesPerSecond();
    /// Seconds: F / R, 0 when R is 0.
    float GetLength();
    size_t GetCallbackPointCount();
    const CallbackPoint& GetCallbackPoint(size_t index);
    size_t GetCreateEntityCount();
    const CreateEntityEvent& GetCreateEntityEvent(size_t index);
    size_t GetTrackCount() const { return tracks_.size(); }

    const std::string& GetRagDollEffectType() const { return ragDoll_.effectType; }
    const std::string& GetRagDollDirection() const { return ragDoll_.direction; }
    const std::string& GetRagDollElevation() const { return ragDoll_.elevation; }
    const std::string& GetRagDollPush() const { return ragDoll_.push; }
    /// Loads the animation first when it has not been, like the other event queries.
    const RagDollData& GetRagDollData();

    /// "?DefaultAnim": the name used where a record names no animation.
    static const char* GetDefaultAnimName() { return "?DefaultAnim"; }

    /// Reads the script text into the event lists; false on a syntax error (what was read stays).
    bool ReadEventScript(std::string_view text);

private:
    bool ReadData(MemoryReader& reader, int version);

    std::vector<std::unique_ptr<BoneAnim>> tracks_;
    uint32_t frameCount_ = 0;
    uint32_t framesPerSecond_ = 0;
    uint32_t memorySize_ = 0;
    std::vector<CallbackPoint> callbackPoints_;
    std::vector<CreateEntityEvent> createEntityEvents_;
    RagDollData ragDoll_;
};

/// The key of the end event that playback sends when an animation reaches its end.
const Md5Digest& GetAnimationEndKey();

} // namespace GAME
