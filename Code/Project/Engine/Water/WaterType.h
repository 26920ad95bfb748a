// What a body of water looks like and how it flows: its colour, surface and depth shading, the
// size of its textures, the speed and direction of its current, the sky it reflects and the noise
// texture that moves its surface. Types travel inside each level's water chunk and are shared by
// name through one process-wide registry that counts the layers and rivers using each; a type is
// deleted when the last of them lets go.
//
// The registry is reached from the level loading thread (reading a level's water) and from the
// main thread (deleting water objects), so every registry operation takes its lock. A type's
// textures and shader values are used on the main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Utility/Threads/CriticalSection.h"

namespace GAME {

class BinaryWriter;
class GraphicsShader2;
class GraphicsTexture;
class MemoryReader;
class NoiseTexture;
struct Vec2;

class WaterType {
public:
    /// The number of float parameters a type record carries.
    static constexpr int kFloatCount = 14;
    /// Strings longer than this are not read (only their length is consumed).
    static constexpr uint32_t kMaxStringLength = 0x100000;
    /// A string of the water chunk into `value`: left as it was, with only its length consumed,
    /// when it is longer than the limit or runs past the end of the chunk.
    static void ReadChunkString(MemoryReader& reader, std::string& value);

    static constexpr const char* kDefaultSkyTexture = "Effects/EnvironmentMaps/SkyBright.tex";
    static constexpr const char* kDefaultNoiseRecord = "Records/WaterType/NoiseTextures/defaultWaves.dbr";

    WaterType() = default;
    ~WaterType();
    /// Copies the values and names only: no textures, scroll phase 0.
    WaterType(const WaterType& other);
    WaterType& operator=(const WaterType&) = delete;

    /// The type record of a water chunk: a version word (ignored), the 14 floats, then the name,
    /// the sky texture path and the noise record path. A string that is too long or runs past the
    /// end keeps its default. Always true; a short record leaves the reader failed.
    bool Read(MemoryReader& reader);
    void Write(BinaryWriter& writer) const;

    /// The sky texture and the noise texture, when the engine has a graphics engine.
    void LoadTextures();
    void ReleaseTextures();
    /// Advances the texture scroll from the game clock, once per engine frame.
    void UpdateAnimation();
    /// Sets the type's shader values; the region's integer world offset keeps the textures
    /// continuous across regions.
    void ApplyToShader(GraphicsShader2& shader, int32_t offsetX, int32_t offsetY, int32_t offsetZ) const;
    /// The current: flowSpeed along flowAngle (degrees from +x towards +z).
    Vec2 GetFlow() const;

    const std::string& GetName() const { return name_; }
    GraphicsTexture* GetSkyTexture() const { return skyTexture_; }
    NoiseTexture* GetNoiseTexture() const { return noiseTexture_; }
    float GetScrollPhase() const { return scrollPhase_; }

    // The record's values, in record order.
    float depthParamsZ = 0.0f;
    float depthParamsW = 0.8f;
    float depthParamsX = 0.0f;
    float depthParamsY = 5.0f;
    float flowSpeed = 1.0f;
    std::array<float, 3> surfaceParams{4.0f, 100.0f, 1.0f};
    float flowAngle = 0.0f;
    float textureSizeX = 16.0f;
    float textureSizeZ = 16.0f;
    std::array<float, 3> waterColor{1.0f, 1.0f, 1.0f};
    std::string skyTexturePath = kDefaultSkyTexture;
    std::string noiseRecordPath = kDefaultNoiseRecord;

    void SetName(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
    float scrollPhase_ = 0.0f;
    uint32_t lastFrame_ = 0;
    GraphicsTexture* skyTexture_ = nullptr;
    NoiseTexture* noiseTexture_ = nullptr;
};

/// The process-wide, reference-counted list of water types. Locked: any thread.
class WaterTypeRegistry {
public:
    static WaterTypeRegistry& Get();
    /// Clears and deletes the registry (engine shutdown).
    static void Destroy();

    /// Registers a copy of a type read from a chunk with one reference and loads its textures;
    /// null when a type of that name (case aside) is registered already.
    WaterType* Add(const WaterType& type);
    /// The type of that name with one more reference, or null.
    WaterType* Acquire(const std::string& name);
    /// Add, or when a type of that name is registered, Acquire of it: one step under the lock, so
    /// that another thread's last release cannot delete the registered type between the two.
    WaterType* AddOrAcquire(const WaterType& type);
    /// Raises the count of a registered type (a load holds every type of its chunk this way).
    bool AddReference(WaterType* type);
    /// Lowers the count; true when that deleted the type. Null or an unknown type: false.
    bool Release(WaterType* type);
    /// Deletes every type, warning about each that is still referenced.
    void Clear();

    /// The count of a registered type, 0 when it is not registered.
    uint32_t GetReferenceCount(const WaterType* type) const;
    size_t GetTypeCount() const;

private:
    struct Entry {
        std::unique_ptr<WaterType> type;
        uint32_t references = 0;
    };

    Entry* FindLocked(const WaterType* type);
    Entry* FindByNameLocked(const std::string& name);

    mutable CriticalSection lock_;
    std::vector<Entry> entries_;
};

} // namespace GAME
