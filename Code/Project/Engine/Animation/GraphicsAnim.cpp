/*
 * Turns the bytes of an animation file into one key track per bone plus a list of events, and
 * samples the tracks into a skeleton pose. Load settles the format version, ReadData reads the
 * counts and has each BoneAnim read its own track, and the bytes left over go to ReadEventScript
 * as text. The sampling methods convert time to a fractional frame, and BoneAnim::Sample blends
 * the two keys around it. ReleaseData drops the tracks and events and takes back the memory that
 * Load reported to the manager.
 */
#include "Engine/Animation/GraphicsAnim.h"

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Text/TextTokenizer.h"
#include "Utility/Bytes/MemoryReader.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace GAME {

namespace {

// The key sizes must match what BoneAnim::Read consumes: 28 bytes are seven floats (position and
// rotation), 56 are fourteen (scale and stretch as well).
constexpr size_t kVersion1NameSize = 32;
constexpr size_t kVersion1KeySize = 28;
constexpr size_t kVersion2KeySize = 56;

// Negating x, y and z while keeping w gives the opposite rotation for a unit quaternion: 90
// degrees about an axis becomes -90. The separate statements keep the reads in file order.
Quaternion ReadInvertedQuaternion(MemoryReader& reader) {
    Quaternion q;
    q.x = -reader.ReadFloat();
    q.y = -reader.ReadFloat();
    q.z = -reader.ReadFloat();
    q.w = reader.ReadFloat();
    return q;
}

bool IsZeroKey(const Md5Digest& key) {
    for (uint8_t b : key.bytes) {
        if (b != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

// Hashed once, on the first call; the reference stays valid for the rest of the run.
const Md5Digest& GetAnimationEndKey() {
    static const Md5Digest key = HashName("End");
    return key;
}

// Reads one bone record: the name, then frameCount keys. Only the hash of the name is kept, and
// the sampling methods identify the bone by it.
bool GraphicsAnim::BoneAnim::Read(MemoryReader& reader, int version, uint32_t frameCount) {
    std::string name;
    if (version == 2) {
        const uint32_t length = reader.ReadUInt32();
        // A length that cannot be right would shift every key that follows onto the wrong bytes.
        if (reader.Failed() || length > kMaxNameLength || !reader.CanRead(length)) {
            reader.Fail();
            return false;
        }
        name = reader.ReadString(length);
    } else {
        char raw[kVersion1NameSize] = {};
        if (!reader.ReadBytes(raw, sizeof raw)) {
            return false;
        }
        // A name that fills all 32 bytes has no terminating zero, so the search for one must stop
        // at the field's end.
        name.assign(raw, strnlen(raw, sizeof raw));
    }
    const size_t keySize = version == 2 ? kVersion2KeySize : kVersion1KeySize;
    // Checked before the resize, so a frame count the bytes cannot hold allocates nothing. The
    // product is taken in 64 bits: 100,000,000 frames of 56 bytes would overflow 32.
    if (!reader.CanRead(uint64_t(frameCount) * keySize)) {
        reader.Fail();
        return false;
    }
    key_ = HashName(name);
    keys_.resize(frameCount);
    for (BoneTransform& key : keys_) {
        key.position = reader.ReadVec3();
        key.rotation = ReadInvertedQuaternion(reader);
        // Version 1 keys leave scale and stretch as BoneTransform initialises them.
        if (version == 2) {
            key.scale = reader.ReadVec3();
            key.stretch = ReadInvertedQuaternion(reader);
        }
    }
    return reader.Ok();
}

BoneTransform GraphicsAnim::BoneAnim::Sample(float frame, bool loop) const {
    const size_t n = keys_.size();
    // Written as a negated comparison so that NaN is caught together with negative frames.
    if (n == 0 || !(frame >= 0.0f) || !std::isfinite(frame)) {
        return BoneTransform::Identity();
    }
    // A lone key has nothing to blend with, and the looping path below would divide by zero, since
    // last would be 0.
    if (n == 1) {
        return keys_[0];
    }
    const double f = frame;
    const int64_t i0 = static_cast<int64_t>(std::floor(f));
    int64_t i1 = static_cast<int64_t>(std::ceil(f));
    const float u = static_cast<float>(f - double(i0));
    // Without looping the last key holds. With 30 keys, frame 29.5 has i0 = 29 and i1 = 30; i1 is
    // pulled back to 29, so the result is key 29.
    if (!loop) {
        if (i0 >= int64_t(n)) {
            return keys_[n - 1];
        }
        i1 = std::min<int64_t>(i1, int64_t(n) - 1);
        return BoneTransform::Interpolate(keys_[size_t(i0)], keys_[size_t(i1)], u);
    }
    // A loop treats the last key as the first one moved on by travel, so a cycle lasts n - 1
    // frames. With 31 keys, frame 30.5 blends keys 0 and 1, both shifted by one travel. A moving
    // bone thus carries on forward instead of jumping back to its start.
    const int64_t last = int64_t(n) - 1;
    const Vec3 travel = keys_[size_t(last)].position - keys_[0].position;
    auto looped = [&](int64_t i) {
        if (i < last) {
            return keys_[size_t(i)];
        }
        BoneTransform key = keys_[size_t(i % last)];
        key.position += travel * static_cast<float>(i / last);
        return key;
    };
    return BoneTransform::Interpolate(looped(i0), looped(i1), u);
}

GraphicsAnim::GraphicsAnim(BaseResourceManager* manager, std::string fileName)
    : Resource(manager, std::move(fileName)) {}

// Once the base destructor runs, this class's members are gone and virtual calls no longer reach
// its overrides, so the unloading happens here.
GraphicsAnim::~GraphicsAnim() {
    Unload();
}

// Data without the magic is read as version 1 from its first byte. With the magic, the byte after
// it must equal kFileVersion, and reading starts behind that byte.
ResourceLoadResult GraphicsAnim::Load(const uint8_t* bytes, uint32_t count) {
    MemoryReader reader(bytes, bytes == nullptr ? 0 : count);
    int version = 1;
    if (count >= kMagic.size() && std::memcmp(bytes, kMagic.data(), kMagic.size()) == 0) {
        if (count < kMagic.size() + 1 || bytes[kMagic.size()] != kFileVersion) {
            return ResourceLoadResult::InvalidData;
        }
        version = kFileVersion;
        reader.Seek(kMagic.size() + 1);
    }
    if (!ReadData(reader, version)) {
        return ResourceLoadResult::InvalidData;
    }
    // The size of the file stands for the memory used; it is stored so that ReleaseData takes off
    // the same amount that was added.
    memorySize_ = count;
    if (BaseResourceManager* manager = GetManager()) {
        manager->AddLoadedResource(memorySize_);
    }
    return ResourceLoadResult::Success;
}

bool GraphicsAnim::ReadData(MemoryReader& reader, int version) {
    const uint32_t boneCount = reader.ReadUInt32();
    const uint32_t frameCount = reader.ReadUInt32();
    const uint32_t framesPerSecond = reader.ReadUInt32();
    // Every bone record takes at least its name field, so a count the bytes cannot hold is refused
    // before anything is allocated for it.
    const size_t minimumRecord = version == 2 ? 4 : kVersion1NameSize;
    // With 100 bytes left, version 1 accepts 3 bones (96 bytes) and refuses 4 (128).
    if (reader.Failed() || uint64_t(boneCount) * minimumRecord > reader.GetRemaining()) {
        return false;
    }
    frameCount_ = frameCount;
    framesPerSecond_ = framesPerSecond;
    tracks_.clear();
    tracks_.reserve(boneCount);
    for (uint32_t i = 0; i < boneCount; ++i) {
        auto track = std::make_unique<BoneAnim>();
        // One bad track discards those already read, so no partial skeleton is left to sample.
        if (!track->Read(reader, version, frameCount)) {
            tracks_.clear();
            frameCount_ = 0;
            return false;
        }
        tracks_.push_back(std::move(track));
    }
    if (reader.GetRemaining() == 0) {
        return true;
    }
    const uint32_t rest = reader.GetRemaining();
    // The text has no terminating zero, so its length must travel with it.
    const auto* text = reinterpret_cast<const char*>(reader.GetCursor());
    return ReadEventScript(std::string_view(text, rest));
}

// Reads blocks of the form: name, opening brace, key = value pairs, closing brace. Callback and
// entity blocks are collected locally and stored once complete, while RagDollData writes straight
// into ragDoll_, where a later value replaces an earlier one.
bool GraphicsAnim::ReadEventScript(std::string_view text) {
    TextTokenizer tokenizer(text);
    // The tokenizer passes over blanks after every token, so "the text ended right after a value"
    // is told apart from "only blanks were left" by the last character of the text.
    const bool endsInBlank = !text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0;
    while (!tokenizer.AtEnd()) {
        const std::string block = tokenizer.ReadToken();
        const bool callback = block == kCallbackPointBlock;
        const bool create = block == kCreateEntityBlock;
        const bool ragDoll = block == "RagDollData";
        // Other words are passed over one token at a time, not as whole blocks, so a known block
        // name inside an unknown block is still acted on.
        if (!callback && !create && !ragDoll) {
            continue;
        }
        if (tokenizer.ReadToken() != "{") {
            return false;
        }
        CallbackPoint point;
        CreateEntityEvent event;
        bool ok = true;
        // The block also ends where the text does, right after its last token; trailing blanks
        // still count as text, so there the next key is the empty token and the block fails.
        while (!(tokenizer.AtEnd() && !endsInBlank)) {
            const std::string key = tokenizer.ReadToken();
            if (key == "}") {
                break;
            }
            if (tokenizer.ReadToken() != "=") {
                ok = false;
                break;
            }
            if (callback && key == "name") {
                point.key = HashName(tokenizer.ReadDelimitedToken('"', '"', true));
            } else if (callback && key == "frame") {
                // atoi yields 0 for text that is not a number, which puts the event on frame 0.
                point.frame = std::atoi(tokenizer.ReadToken().c_str());
            } else if (create && key == "frame") {
                event.frame = std::atoi(tokenizer.ReadToken().c_str());
            } else if (create && key == "entity") {
                event.entity = tokenizer.ReadDelimitedToken('"', '"', true);
            } else if (create && key == "attach") {
                event.attach = tokenizer.ReadDelimitedToken('"', '"', true);
            } else if (ragDoll && (key == "effectType" || key == "direction" || key == "elevation" || key == "push")) {
                std::string value = tokenizer.ReadDelimitedToken('"', '"', true);
                const char* problem = nullptr;
                if (key == "effectType") {
                    ragDoll_.effectType = value;
                } else if (key == "direction") {
                    problem =
                        value != "Push" && value != "Pull" ? "animation - %s - illegal ragDollDirection - %s" : nullptr;
                    ragDoll_.direction = value;
                } else if (key == "elevation") {
                    problem = value != "Upward" && value != "Downward"
                                  ? "animation - %s - illegal ragDollElevation - %s"
                                  : nullptr;
                    ragDoll_.elevation = value;
                } else {
                    problem =
                        value != "Left" && value != "Right" ? "animation - %s - illegal ragDollPush - %s" : nullptr;
                    ragDoll_.push = value;
                }
                // An illegal value is only logged; it has already been stored in ragDoll_.
                if (problem != nullptr) {
                    Engine::Log(Engine::kLogDetail, problem, GetFileName(), value);
                }
            } else {
                // An unknown key leaves its value to be taken as the next key.
                continue;
            }
        }
        if (!ok) {
            return false;
        }
        if (callback && !IsZeroKey(point.key)) {
            callbackPoints_.push_back(point);
        }
        // Frame -1 means no frame, and such an entity event is dropped.
        if (create && event.frame != -1) {
            createEntityEvents_.push_back(std::move(event));
        }
    }
    return true;
}

void GraphicsAnim::ReleaseData() {
    tracks_.clear();
    callbackPoints_.clear();
    createEntityEvents_.clear();
    frameCount_ = 0;
    // memorySize_ is non-zero only after a successful Load, and clearing it keeps a second call
    // from taking the same amount off twice.
    if (memorySize_ != 0) {
        if (BaseResourceManager* manager = GetManager()) {
            manager->RemoveLoadedResource(memorySize_, true);
        }
        memorySize_ = 0;
    }
}

// The default animation's name stands for no file. The string_view makes this a comparison of
// characters, not of pointers.
bool GraphicsAnim::NamesFile() const {
    return std::string_view(GetFileName()) != GetDefaultAnimName();
}

// Milliseconds become a fractional frame: 500 ms at 30 frames per second is frame 15. Bones
// without a track are not written to the pose.
void GraphicsAnim::SampleAtTime(SkeletonPose& pose, bool loop, float timeMs) {
    Touch();
    const float frame = timeMs * 0.001f * static_cast<float>(framesPerSecond_);
    for (const auto& track : tracks_) {
        pose.SetBoneTransform(track->GetKey(), track->Sample(frame, loop));
    }
}

// Uses the same time conversion as SampleAtTime, so both place the bone alike; the pose is left
// untouched when no track has the key.
void GraphicsAnim::SampleRootBone(SkeletonPose& pose, bool loop, const Md5Digest& boneKey, float timeMs) {
    Touch();
    const float frame = timeMs * 0.001f * static_cast<float>(framesPerSecond_);
    for (const auto& track : tracks_) {
        if (track->GetKey() == boneKey) {
            pose.SetBoneTransform(track->GetKey(), track->Sample(frame, loop));
        }
    }
}

void GraphicsAnim::SampleAtFrame(SkeletonPose& pose, bool loop, float frame) {
    Touch();
    for (const auto& track : tracks_) {
        pose.SetBoneTransform(track->GetKey(), track->Sample(frame, loop));
    }
}

uint32_t GraphicsAnim::GetFrameCount() {
    Touch();
    return frameCount_;
}

uint32_t GraphicsAnim::GetFramesPerSecond() {
    Touch();
    return framesPerSecond_;
}

// In seconds, unlike the milliseconds the sampling takes: 45 frames at 30 per second give 1.5. A
// rate of 0 gives 0 instead of a division by zero.
float GraphicsAnim::GetLength() {
    Touch();
    return framesPerSecond_ == 0 ? 0.0f : static_cast<float>(frameCount_) / static_cast<float>(framesPerSecond_);
}

const RagDollData& GraphicsAnim::GetRagDollData() {
    Touch();
    return ragDoll_;
}

size_t GraphicsAnim::GetCallbackPointCount() {
    Touch();
    return callbackPoints_.size();
}

// The index is not checked and must be below GetCallbackPointCount. The reference ends when
// ReleaseData clears the list.
const CallbackPoint& GraphicsAnim::GetCallbackPoint(size_t index) {
    Touch();
    return callbackPoints_[index];
}

size_t GraphicsAnim::GetCreateEntityCount() {
    Touch();
    return createEntityEvents_.size();
}

// Same terms as GetCallbackPoint, with GetCreateEntityCount as the bound.
const CreateEntityEvent& GraphicsAnim::GetCreateEntityEvent(size_t index) {
    Touch();
    return createEntityEvents_[index];
}

} // namespace GAME
