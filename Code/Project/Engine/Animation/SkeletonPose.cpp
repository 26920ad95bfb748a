#include "Engine/Animation/SkeletonPose.h"

#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Math/Scalar.h"

#include <cmath>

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

float Dot4(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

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
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa = 1.0f - u;
    float wb = u;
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

SkeletonPose::SkeletonPose(const SkeletonPose& other) : lowestUsed_(other.lowestUsed_) {
    if (other.slots_ != nullptr) {
        slots_ = std::make_unique<std::array<Slot, kSlotCount>>(*other.slots_);
    }
}

SkeletonPose& SkeletonPose::operator=(const SkeletonPose& other) {
    if (this != &other) {
        if (other.slots_ == nullptr) {
            slots_.reset();
        } else if (slots_ == nullptr) {
            slots_ = std::make_unique<std::array<Slot, kSlotCount>>(*other.slots_);
        } else {
            *slots_ = *other.slots_;
        }
        lowestUsed_ = other.lowestUsed_;
    }
    return *this;
}

int SkeletonPose::FindSlot(const Md5Digest& key) const {
    if (slots_ == nullptr) {
        return -1;
    }
    const uint32_t k = key.Low32();
    const uint32_t start = k % kSlotCount;
    const uint32_t step = k % (kSlotCount - 1) + 1;
    for (uint32_t p = 0; p < kSlotCount; ++p) {
        const int index = static_cast<int>((start + p * step) % kSlotCount);
        const Slot& slot = (*slots_)[size_t(index)];
        if (slot.key.Low32() == k && slot.key == key) {
            return index;
        }
        if (IsEmptyKey(slot.key)) {
            return index;
        }
    }
    return -1;
}

void SkeletonPose::SetBoneTransform(const Md5Digest& key, const BoneTransform& transform) {
    if (slots_ == nullptr) {
        slots_ = std::make_unique<std::array<Slot, kSlotCount>>();
    }
    const int index = FindSlot(key);
    if (index < 0) {
        return;
    }
    Slot& slot = (*slots_)[size_t(index)];
    slot.key = key;
    slot.transform = transform;
    lowestUsed_ = std::min(lowestUsed_, index);
}

const BoneTransform* SkeletonPose::FindBoneTransform(const Md5Digest& key) const {
    const int index = FindSlot(key);
    if (index < 0) {
        return nullptr;
    }
    const Slot& slot = (*slots_)[size_t(index)];
    return IsEmptyKey(slot.key) ? nullptr : &slot.transform;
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
    if (Dot(x, Cross(y, z)) < 0.0f) {
        y = -y;
        t.scale = {1, -1, 1};
    }
    x = x * (1.0f / x.Length());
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
    if (other.slots_ == nullptr || other.IsEmpty()) {
        return;
    }
    for (int i = other.lowestUsed_; i < kSlotCount; ++i) {
        const Slot& slot = (*other.slots_)[size_t(i)];
        if (IsEmptyKey(slot.key)) {
            continue;
        }
        const BoneTransform* mine = FindBoneTransform(slot.key);
        const BoneTransform a = mine != nullptr ? *mine : BoneTransform::Identity();
        SetBoneTransform(slot.key, BoneTransform::Interpolate(a, slot.transform, w));
    }
}

int SkeletonPose::GetBoneCount() const {
    if (slots_ == nullptr) {
        return 0;
    }
    int n = 0;
    for (int i = lowestUsed_; i < kSlotCount; ++i) {
        n += IsEmptyKey((*slots_)[size_t(i)].key) ? 0 : 1;
    }
    return n;
}

void SkeletonPose::Write(BinaryWriter& writer, uint32_t flags) const {
    std::vector<const Slot*> used;
    if (slots_ != nullptr) {
        for (int i = lowestUsed_; i < kSlotCount; ++i) {
            if (!IsEmptyKey((*slots_)[size_t(i)].key)) {
                used.push_back(&(*slots_)[size_t(i)]);
            }
        }
    }
    writer.WriteUInt32(static_cast<uint32_t>(used.size()));
    writer.WriteUInt32(flags);
    for (const Slot* slot : used) {
        writer.WriteBytes(slot->key.bytes.data(), slot->key.bytes.size());
        writer.WriteVec3(slot->transform.position);
        writer.WriteUInt32(PackQuaternion(slot->transform.rotation));
        if (flags == 1) {
            writer.WriteVec3(slot->transform.scale);
            writer.WriteUInt32(PackQuaternion(slot->transform.stretch));
        }
    }
}

bool SkeletonPose::Read(MemoryReader& reader) {
    const uint32_t count = reader.ReadUInt32();
    const uint32_t flags = reader.ReadUInt32();
    if (reader.Failed()) {
        return false;
    }
    const size_t recordSize = flags == 1 ? 48 : 32;
    for (uint32_t i = 0; i < count; ++i) {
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
