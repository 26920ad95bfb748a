// The table of bone transforms of one posed skeleton: 251 open-addressed slots keyed by the MD5
// name key of each bone, filled by animation playback and by rag dolls and read by skinning and
// attach points. Bones are never removed; a full table drops new bones. Each slot is one byte
// that names its bone in a packed list, so that a pose of a few bones is a few hundred bytes, is
// copied cheaply and keeps its bones in one or two cache lines however many poses a frame walks.
// Each mesh instance owns one; temporary poses live on the stack for one computation. Main thread
// only, no lock.
//
// Saved form (Write/Read), little-endian: count (u32), flags (u32, 0 or 1), then count records of
// key (16 bytes), position (3 x f32), packed rotation (u32) and, with flags 1, scale (3 x f32) and
// packed stretch (u32): 32 or 48 bytes a record. A packed quaternion holds floor(c x 127.5 + 127.5),
// kept within 0 to 255, of x, y, z, w in bits 0-7, 8-15, 16-23 and 24-31.
#pragma once

#include "Utility/Hash/MD5.h"
#include "Utility/Math/Matrix.h"

#include <array>
#include <cstdint>
#include <vector>

namespace GAME {

class BinaryWriter;
class MemoryReader;

/// One bone's transform: M = R(rotation) · diag(scale) · R(stretch) plus position. The same 14
/// floats, in this order, are a key of a version 2 animation file.
struct BoneTransform {
    Vec3 position{0, 0, 0};
    Quaternion rotation{0, 0, 0, 1};
    Vec3 scale{1, 1, 1};
    Quaternion stretch{0, 0, 0, 1};

    static BoneTransform Identity() { return {}; }
    /// Position and scale linearly, rotation and stretch along the shorter arc (linear weights
    /// when the quaternions are within 0.0001 of each other); nothing is renormalised.
    static BoneTransform Interpolate(const BoneTransform& a, const BoneTransform& b, float u);
    /// The bone's frame: M's columns as the axes, position as origin.
    Coords ToCoords() const;
};

/// The shorter-arc spherical blend of two quaternions, not renormalised.
Quaternion BlendQuaternions(const Quaternion& a, Quaternion b, float u);

class SkeletonPose {
public:
    static constexpr int kSlotCount = 251;

    /// Inserts or replaces; dropped when the table is full of other bones or the key is all zero
    /// (the saved form's empty slot).
    void SetBoneTransform(const Md5Digest& key, const BoneTransform& transform);
    /// The bone's frame; the identity when the bone is absent.
    Coords GetBoneTransform(const Md5Digest& key) const;
    /// The stored transform, or null when absent.
    const BoneTransform* FindBoneTransform(const Md5Digest& key) const;
    /// Stores a rigid (possibly mirrored) frame as a transform.
    void SetBoneCoords(const Md5Digest& key, const Coords& frame);
    /// Moves this pose's bones towards the other pose's by w; bones only here stay, bones only
    /// there are blended in from the identity.
    void BlendFrom(const SkeletonPose& other, float w);
    bool IsEmpty() const { return bones_.empty(); }
    /// Drops every bone, as a new pose has none; keeps the storage.
    void Clear() {
        slots_.fill(0);
        bones_.clear();
    }
    /// Number of used slots.
    int GetBoneCount() const { return static_cast<int>(bones_.size()); }
    /// Asks the processor for the first bones, which every look-up ends in; changes nothing.
    void PrefetchBones() const {
        if (!bones_.empty()) {
            __builtin_prefetch(bones_.data());
            __builtin_prefetch(reinterpret_cast<const char*>(bones_.data()) + 64);
        }
    }
    void Write(BinaryWriter& writer, uint32_t flags) const;
    /// Reads what Write wrote; false, keeping the bones read so far, when the data runs out.
    bool Read(MemoryReader& reader);

private:
    struct Bone {
        Md5Digest key{};
        BoneTransform transform;
    };
    /// The slot holding the key, or the first empty one on its probe path; -1 when neither.
    int FindSlot(const Md5Digest& key) const;
    /// The bone of a slot in use, or null for an empty one.
    const Bone* BoneAt(int slot) const {
        const uint8_t bone = slots_[static_cast<size_t>(slot)];
        return bone == 0 ? nullptr : &bones_[bone - 1u];
    }

    /// 0 for an empty slot, else one more than the index of the slot's bone in bones_.
    std::array<uint8_t, kSlotCount> slots_{};
    std::vector<Bone> bones_;
};

} // namespace GAME
