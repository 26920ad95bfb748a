/*
 * Stores, finds, blends and saves the bone transforms of a pose. Look-ups by key and insertions go
 * through FindSlot, whose slot leads to a bone in the packed list, so the slot table and the list
 * have to change together. Frames come in through SetBoneCoords, which splits them into position,
 * rotation and mirroring, and go out through ToCoords, which multiplies the parts together again.
 * Write and Read must agree on one record layout, and Read adds its bones by the ordinary
 * insertion.
 */
#include "Engine/Animation/SkeletonPose.h"

#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Math/Scalar.h"

#include <cmath>
#include <cstring>

namespace GAME {

namespace {

bool IsEmptyKey(const Md5Digest& key) {
    for (uint8_t b : key.bytes) {
        if (b != 0) {
            return false;
        }
    }
    return true;
}

/// Equal keys, compared as two words each: every bone look-up ends its probe here.
bool SameKey(const Md5Digest& a, const Md5Digest& b) {
    // Copied out with memcpy because a byte array need not be aligned for 64-bit reads.
    uint64_t wa[2];
    uint64_t wb[2];
    std::memcpy(wa, a.bytes.data(), sizeof(wa));
    std::memcpy(wb, b.bytes.data(), sizeof(wb));
    return wa[0] == wb[0] && wa[1] == wb[1];
}

float Dot4(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// Truncates each component to a byte: -1 gives 0, 0 gives 127 and 1 gives 255. Unpacking 127
// yields about -0.004, so a zero component does not come back exactly.
uint32_t PackQuaternion(const Quaternion& q) {
    auto pack = [](float c) {
        const float v = c * 127.5f + 127.5f;
        return v <= 0.0f ? 0u : (v >= 255.0f ? 255u : static_cast<uint32_t>(v));
    };
    return pack(q.x) | pack(q.y) << 8 | pack(q.z) << 16 | pack(q.w) << 24;
}

Quaternion UnpackQuaternion(uint32_t packed) {
    auto unpack = [](uint32_t b) { return static_cast<float>(b & 0xFF) * (2.0f / 255.0f) - 1.0f; };
    return {unpack(packed), unpack(packed >> 8), unpack(packed >> 16), unpack(packed >> 24)};
}

Mat3 Scale(Vec3 s) {
    Mat3 m;
    m.m = {{{s.x, 0, 0}, {0, s.y, 0}, {0, 0, s.z}}};
    return m;
}

} // namespace

Quaternion BlendQuaternions(const Quaternion& a, Quaternion b, float u) {
    float d = Dot4(a, b);
    // A quaternion and its negative are the same rotation, so b may be flipped to bring the angle
    // between the two down to 90 degrees or less.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa = 1.0f - u;
    float wb = u;
    // Near d = 1 the sine approaches 0 and the division would blow up, so the linear weights
    // stand. At d = 0.5 and u = 0.5 theta is 60 degrees and both weights are sin 30 / sin 60,
    // about 0.577.
    if (d < 1.0f - 0.0001f) {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        wa = std::sin((1.0f - u) * theta) / s;
        wb = std::sin(u * theta) / s;
    }
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

BoneTransform BoneTransform::Interpolate(const BoneTransform& a, const BoneTransform& b, float u) {
    BoneTransform r;
    r.position = a.position * (1.0f - u) + b.position * u;
    r.scale = a.scale * (1.0f - u) + b.scale * u;
    r.rotation = BlendQuaternions(a.rotation, b.rotation, u);
    r.stretch = BlendQuaternions(a.stretch, b.stretch, u);
    return r;
}

Coords BoneTransform::ToCoords() const {
    const Mat3 m = Mat3::FromQuaternion(rotation) * Scale(scale) * Mat3::FromQuaternion(stretch);
    return Coords::FromMat3(m, position);
}

// Double hashing: 251 is prime, so a step of 1 to 250 visits every slot once before repeating. A
// low word of 510 starts at 8 with step 11 and probes 8, 19 and so on to 250, then 261 - 251 = 10.
// An empty slot may end the search because single bones are never removed.
int SkeletonPose::FindSlot(const Md5Digest& key) const {
    const uint32_t k = key.Low32();
    const uint32_t step = k % (kSlotCount - 1) + 1;
    uint32_t index = k % kSlotCount;
    for (int p = 0; p < kSlotCount; ++p) {
        const Bone* bone = BoneAt(static_cast<int>(index));
        if (bone == nullptr || SameKey(bone->key, key)) {
            return static_cast<int>(index);
        }
        index += step;
        if (index >= kSlotCount) {
            index -= kSlotCount;
        }
    }
    return -1;
}

void SkeletonPose::SetBoneTransform(const Md5Digest& key, const BoneTransform& transform) {
    // The all-zero key marks an empty slot in the saved form: such a bone is never kept.
    if (IsEmptyKey(key)) {
        return;
    }
    const int index = FindSlot(key);
    if (index < 0) {
        return;
    }
    uint8_t& slot = slots_[static_cast<size_t>(index)];
    if (slot == 0) {
        bones_.push_back(Bone{key, transform});
        // The size after the push is the new bone's index plus one, which leaves 0 for empty
        // slots. With 251 slots the number fits a byte.
        slot = static_cast<uint8_t>(bones_.size());
    } else {
        bones_[slot - 1u].transform = transform;
    }
}

// The result points into bones_, so it holds only until a bone is added or the pose is cleared.
const BoneTransform* SkeletonPose::FindBoneTransform(const Md5Digest& key) const {
    if (bones_.empty()) {
        return nullptr;
    }
    const int index = FindSlot(key);
    const Bone* bone = index < 0 ? nullptr : BoneAt(index);
    return bone == nullptr ? nullptr : &bone->transform;
}

Coords SkeletonPose::GetBoneTransform(const Md5Digest& key) const {
    const BoneTransform* transform = FindBoneTransform(key);
    return transform == nullptr ? Coords::Identity() : transform->ToCoords();
}

void SkeletonPose::SetBoneCoords(const Md5Digest& key, const Coords& frame) {
    Vec3 x = frame.row0;
    Vec3 y = frame.row1;
    Vec3 z = frame.row2;
    BoneTransform t;
    // A negative determinant means a mirrored frame, which no quaternion can express. The y axis
    // is flipped to make it a pure rotation and the scale of -1 puts the mirroring back in
    // ToCoords.
    if (Dot(x, Cross(y, z)) < 0.0f) {
        y = -y;
        t.scale = {1, -1, 1};
    }
    x = x * (1.0f / x.Length());
    // Makes the axes perpendicular in the order x, y, z, so x keeps its direction and the others
    // give way. The axes must be independent, as each is divided by the length it has left.
    y = y - x * Dot(y, x);
    y = y * (1.0f / y.Length());
    z = z - x * Dot(z, x) - y * Dot(z, y);
    z = z * (1.0f / z.Length());
    Coords rows;
    rows.row0 = x;
    rows.row1 = y;
    rows.row2 = z;
    t.rotation = Quaternion::FromMatrix(rows);
    t.position = frame.t;
    SetBoneTransform(key, t);
}

void SkeletonPose::BlendFrom(const SkeletonPose& other, float w) {
    // In slot order, as the bones were always visited: a bone new here takes the first free slot
    // on its probe path, so the order decides where colliding bones land and how they are saved.
    for (int i = 0; i < kSlotCount; ++i) {
        const Bone* theirs = other.BoneAt(i);
        if (theirs == nullptr) {
            continue;
        }
        const Bone bone = *theirs;
        const BoneTransform* mine = FindBoneTransform(bone.key);
        const BoneTransform a = mine != nullptr ? *mine : BoneTransform::Identity();
        // A bone missing here with position x = 10 there and w = 0.25 ends at 2.5. Even with w = 0
        // it is inserted, at the identity.
        SetBoneTransform(bone.key, BoneTransform::Interpolate(a, bone.transform, w));
    }
}

void SkeletonPose::Write(BinaryWriter& writer, uint32_t flags) const {
    writer.WriteUInt32(static_cast<uint32_t>(bones_.size()));
    writer.WriteUInt32(flags);
    for (int i = 0; i < kSlotCount; ++i) {
        const Bone* bone = BoneAt(i);
        if (bone == nullptr) {
            continue;
        }
        writer.WriteBytes(bone->key.bytes.data(), bone->key.bytes.size());
        writer.WriteVec3(bone->transform.position);
        writer.WriteUInt32(PackQuaternion(bone->transform.rotation));
        if (flags == 1) {
            writer.WriteVec3(bone->transform.scale);
            writer.WriteUInt32(PackQuaternion(bone->transform.stretch));
        }
    }
}

// Adds to the bones already present instead of clearing them first. Without flags 1, scale and
// stretch keep their identity defaults.
bool SkeletonPose::Read(MemoryReader& reader) {
    const uint32_t count = reader.ReadUInt32();
    const uint32_t flags = reader.ReadUInt32();
    if (reader.Failed()) {
        return false;
    }
    const size_t recordSize = flags == 1 ? 48 : 32;
    for (uint32_t i = 0; i < count; ++i) {
        // Checked for the whole record, so a truncated one never stores a half-read bone, and a
        // huge count ends here when the data does.
        if (!reader.CanRead(recordSize)) {
            reader.Fail();
            return false;
        }
        Md5Digest key;
        reader.ReadBytes(key.bytes.data(), key.bytes.size());
        BoneTransform t;
        t.position = reader.ReadVec3();
        t.rotation = UnpackQuaternion(reader.ReadUInt32());
        if (flags == 1) {
            t.scale = reader.ReadVec3();
            t.stretch = UnpackQuaternion(reader.ReadUInt32());
        }
        SetBoneTransform(key, t);
    }
    return true;
}

} // namespace GAME
