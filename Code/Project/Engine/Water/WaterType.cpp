/*
 * Reads, writes and animates the look of a body of water, and shares the resulting types by name
 * through a counted registry. `Add` stores a private copy of a type and loads its textures; later
 * users raise its count, and the last `Release` deletes it, which also gives back the textures.
 * Per frame, `UpdateAnimation` computes the scroll phase and `ApplyToShader` sends it with the
 * other values. One lock guards the creation and destruction of the registry, another guards its
 * entries, and `Destroy` takes them in that order.
 */
#include "Engine/Water/WaterType.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsNoiseGen.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/NoiseTexture.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Log.h"
#include "Utility/Math/Vector.h"
#include "Utility/Strings/Paths.h"
#include "Utility/Time/Timer.h"

#include <cmath>

namespace GAME {

namespace {

// Ignores ASCII case, so "River" and "RIVER" are one type. The length test also keeps b[i] in
// range in the loop.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

/// The fraction left after truncation towards zero.
double Fraction(double value) {
    return value - std::trunc(value);
}

} // namespace

void WaterType::ReadChunkString(MemoryReader& reader, std::string& value) {
    const uint32_t length = reader.ReadUInt32();
    // The length is checked against the bytes left before the string is read, so a damaged length
    // cannot request more than the chunk holds.
    if (reader.Failed() || length > kMaxStringLength || length > reader.GetRemaining()) {
        return;
    }
    value = reader.ReadString(length);
}

WaterType::~WaterType() {
    ReleaseTextures();
}

// The texture pointers stay null because each object releases its own in the destructor; a copied
// pointer would be released twice.
WaterType::WaterType(const WaterType& other)
    : depthParamsZ(other.depthParamsZ), depthParamsW(other.depthParamsW), depthParamsX(other.depthParamsX),
      depthParamsY(other.depthParamsY), flowSpeed(other.flowSpeed), surfaceParams(other.surfaceParams),
      flowAngle(other.flowAngle), textureSizeX(other.textureSizeX), textureSizeZ(other.textureSizeZ),
      waterColor(other.waterColor), skyTexturePath(other.skyTexturePath), noiseRecordPath(other.noiseRecordPath),
      name_(other.name_) {}

bool WaterType::Read(MemoryReader& reader) {
    reader.ReadUInt32();
    // The depth values are stored in the order z, w, x, y. `Write` has to keep the same order
    // field by field, or existing records would load with values swapped.
    depthParamsZ = reader.ReadFloat();
    depthParamsW = reader.ReadFloat();
    depthParamsX = reader.ReadFloat();
    depthParamsY = reader.ReadFloat();
    flowSpeed = reader.ReadFloat();
    for (float& v : surfaceParams) {
        v = reader.ReadFloat();
    }
    flowAngle = reader.ReadFloat();
    textureSizeX = reader.ReadFloat();
    textureSizeZ = reader.ReadFloat();
    for (float& v : waterColor) {
        v = reader.ReadFloat();
    }
    ReadChunkString(reader, name_);
    ReadChunkString(reader, skyTexturePath);
    ReadChunkString(reader, noiseRecordPath);
    return true;
}

void WaterType::Write(BinaryWriter& writer) const {
    writer.WriteUInt32(1);
    writer.WriteFloat(depthParamsZ);
    writer.WriteFloat(depthParamsW);
    writer.WriteFloat(depthParamsX);
    writer.WriteFloat(depthParamsY);
    writer.WriteFloat(flowSpeed);
    for (float v : surfaceParams) {
        writer.WriteFloat(v);
    }
    writer.WriteFloat(flowAngle);
    writer.WriteFloat(textureSizeX);
    writer.WriteFloat(textureSizeZ);
    for (float v : waterColor) {
        writer.WriteFloat(v);
    }
    writer.WriteString(name_);
    writer.WriteString(skyTexturePath);
    writer.WriteString(noiseRecordPath);
}

// Each texture is fetched only while its pointer is null, so a repeated call takes no second
// reference. A path changed afterwards has no effect until `ReleaseTextures` has run.
void WaterType::LoadTextures() {
    GraphicsEngine* graphics = GetGraphicsEngine();
    if (graphics == nullptr) {
        return;
    }
    if (skyTexture_ == nullptr) {
        skyTexture_ = graphics->LoadTexture(skyTexturePath);
    }
    if (noiseTexture_ == nullptr) {
        noiseTexture_ = GraphicsNoiseGen::Instance().Acquire(noiseRecordPath);
    }
}

void WaterType::ReleaseTextures() {
    if (skyTexture_ != nullptr) {
        if (GraphicsEngine* graphics = GetGraphicsEngine()) {
            graphics->UnloadTexture(skyTexture_);
        }
        skyTexture_ = nullptr;
    }
    if (noiseTexture_ != nullptr) {
        // When the generator no longer exists, only the pointer is dropped.
        if (GraphicsNoiseGen* generator = GraphicsNoiseGen::Existing()) {
            generator->Release(noiseTexture_);
        }
        noiseTexture_ = nullptr;
    }
}

void WaterType::UpdateAnimation() {
    const uint32_t frame = TheEngine().GetFrameNumber();
    // A type is shared by several water objects, so later calls within one frame return here.
    if (frame == lastFrame_) {
        return;
    }
    const double t = GameTimer::CurrentTime();
    // Derived from the absolute time instead of being accumulated, so no error builds up. With
    // speed 1, size 16 and t = 24000 the product is 1.5 and the phase 0.5. Whole repeats are
    // dropped in double precision, before the narrowing to float.
    scrollPhase_ = static_cast<float>(Fraction(flowSpeed / textureSizeX * 0.001f * t));
    lastFrame_ = frame;
}

void WaterType::ApplyToShader(GraphicsShader2& shader, int32_t offsetX, int32_t, int32_t offsetZ) const {
    // The name hashes are computed on the first call only.
    static const Md5Digest kSurfaceParams = HashName("surfaceParams");
    static const Md5Digest kWaterColor = HashName("waterColor");
    static const Md5Digest kTextureScale = HashName("textureScale");
    static const Md5Digest kTextureDirection = HashName("textureDirection");
    static const Md5Digest kDepthParams = HashName("depthParams");
    static const Md5Digest kTextureOffset = HashName("textureOffset");
    static const Md5Digest kSkyTexture = HashName("skyTexture");
    static const Md5Digest kBumpTexture = HashName("bumpTexture");

    shader.SetFloat3(kSurfaceParams, 0, surfaceParams[0], surfaceParams[1], surfaceParams[2]);
    shader.SetFloat3(kWaterColor, 0, waterColor[0], waterColor[1], waterColor[2]);
    shader.SetFloat2(kTextureScale, 0, 1.0f / textureSizeX, 1.0f / textureSizeZ);
    // Degrees to radians as angle / 180 * pi: 90 gives a direction of about (0, 1).
    const float a = flowAngle * 0.0055555557f * 3.1415927f;
    shader.SetFloat2(kTextureDirection, 0, std::cos(a), std::sin(a));
    shader.SetFloat4(kDepthParams, 0, {depthParamsX, depthParamsY, depthParamsZ, depthParamsW});
    const double scaleX = 1.0f / textureSizeX;
    const double scaleZ = 1.0f / textureSizeZ;
    // A region at x = 40 with size 16 lies 2.5 repeats along, so 0.5 is sent. Dropping the whole
    // repeats keeps the float precise far from the origin. The scroll is added to the first
    // coordinate only.
    shader.SetFloat2(kTextureOffset, 0, static_cast<float>(Fraction(scaleX * offsetX) + scrollPhase_),
                     static_cast<float>(Fraction(scaleZ * offsetZ)));
    if (skyTexture_ != nullptr) {
        shader.SetTexture(kSkyTexture, 0, skyTexture_->GetCurrentFrame());
    }
    if (noiseTexture_ != nullptr) {
        shader.SetTexture(kBumpTexture, 0, noiseTexture_->GetTexture());
        // Sampled this frame, so the generator composites its next step before the next frame.
        noiseTexture_->SetDirty(true);
    }
}

// The second component is the flow along z: speed 2 at 90 degrees gives about (0, 2).
Vec2 WaterType::GetFlow() const {
    const float a = flowAngle * 0.017453292f;
    return {flowSpeed * std::cos(a), flowSpeed * std::sin(a)};
}

// The registry.

namespace {

CriticalSection& RegistryCreationLock() {
    static CriticalSection lock;
    return lock;
}

std::unique_ptr<WaterTypeRegistry>& RegistryInstance() {
    static std::unique_ptr<WaterTypeRegistry> registry;
    return registry;
}

} // namespace

// The lock covers the creation, not the later use, so the returned reference is valid only until
// `Destroy`. A call after that makes a new, empty registry.
WaterTypeRegistry& WaterTypeRegistry::Get() {
    CriticalSectionLock guard(RegistryCreationLock());
    auto& registry = RegistryInstance();
    if (!registry) {
        registry = std::make_unique<WaterTypeRegistry>();
    }
    return *registry;
}

void WaterTypeRegistry::Destroy() {
    CriticalSectionLock guard(RegistryCreationLock());
    auto& registry = RegistryInstance();
    if (registry) {
        registry->Clear();
        registry.reset();
    }
}

// The caller must hold `lock_`, and the result may be used only while it is held: growing
// `entries_` moves the entries. The types themselves are separate allocations, so their addresses
// stay the same.
WaterTypeRegistry::Entry* WaterTypeRegistry::FindLocked(const WaterType* type) {
    for (Entry& entry : entries_) {
        if (entry.type && entry.type.get() == type) {
            return &entry;
        }
    }
    return nullptr;
}

WaterTypeRegistry::Entry* WaterTypeRegistry::FindByNameLocked(const std::string& name) {
    for (Entry& entry : entries_) {
        if (entry.type && SameName(entry.type->GetName(), name)) {
            return &entry;
        }
    }
    return nullptr;
}

WaterType* WaterTypeRegistry::Add(const WaterType& type) {
    CriticalSectionLock guard(lock_);
    if (FindByNameLocked(type.GetName()) != nullptr) {
        return nullptr;
    }
    Entry* slot = nullptr;
    // `Release` leaves empty slots behind, and these are refilled before the list grows.
    for (Entry& entry : entries_) {
        if (!entry.type) {
            slot = &entry;
            break;
        }
    }
    if (slot == nullptr) {
        slot = &entries_.emplace_back();
    }
    slot->type = std::make_unique<WaterType>(type);
    slot->references = 1;
    // The copy starts without textures, so they are loaded here, still under the lock.
    slot->type->LoadTextures();
    return slot->type.get();
}

WaterType* WaterTypeRegistry::Acquire(const std::string& name) {
    CriticalSectionLock guard(lock_);
    Entry* entry = FindByNameLocked(name);
    if (entry == nullptr) {
        return nullptr;
    }
    ++entry->references;
    return entry->type.get();
}

WaterType* WaterTypeRegistry::AddOrAcquire(const WaterType& type) {
    CriticalSectionLock guard(lock_);
    // `Add` and `Acquire` take `lock_` again on the same thread, so this depends on the critical
    // section being re-entrant.
    if (WaterType* added = Add(type)) {
        return added;
    }
    return Acquire(type.GetName());
}

bool WaterTypeRegistry::AddReference(WaterType* type) {
    CriticalSectionLock guard(lock_);
    Entry* entry = type != nullptr ? FindLocked(type) : nullptr;
    if (entry == nullptr) {
        return false;
    }
    ++entry->references;
    return true;
}

bool WaterTypeRegistry::Release(WaterType* type) {
    if (type == nullptr) {
        return false;
    }
    CriticalSectionLock guard(lock_);
    Entry* entry = FindLocked(type);
    if (entry == nullptr) {
        return false;
    }
    // A count of 2 drops to 1 and returns false; a count of 1 deletes the type and returns true.
    // The pointer must not be used after true.
    if (entry->references > 1) {
        --entry->references;
        return false;
    }
    entry->type.reset();
    entry->references = 0;
    return true;
}

void WaterTypeRegistry::Clear() {
    CriticalSectionLock guard(lock_);
    for (Entry& entry : entries_) {
        if (!entry.type) {
            continue;
        }
        Log(LogLevel::Detail, "Warning: removing water type '%s' with '%u' references remaining.",
            entry.type->GetName(), entry.references);
        entry.type.reset();
        entry.references = 0;
    }
    entries_.clear();
}

uint32_t WaterTypeRegistry::GetReferenceCount(const WaterType* type) const {
    CriticalSectionLock guard(lock_);
    for (const Entry& entry : entries_) {
        if (entry.type && entry.type.get() == type) {
            return entry.references;
        }
    }
    return 0;
}

size_t WaterTypeRegistry::GetTypeCount() const {
    CriticalSectionLock guard(lock_);
    size_t n = 0;
    for (const Entry& entry : entries_) {
        // Emptied slots are not counted, so the result can be smaller than `entries_.size()`.
        n += entry.type ? 1 : 0;
    }
    return n;
}

} // namespace GAME
