// The environment records of a map's sectors: fog and lighting tints, area titles, music and
// ambience, boss areas, day/night descriptions and bloom values. Each level's sector map names a
// sector per cell by its UniqueId; the sector environment manager looks the records up here by
// kind and id every frame. The engine embeds one set, filled when a map loads (the sector-data
// chunk of a MAP file, or the .sd file beside a world file).
//
// Threads: filled and read on the main thread.
#pragma once

#include "Utility/Math/UniqueId.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class MemoryReader;

/// The kinds, which are also the layers of a level's sector map.
enum class SectorKind : int { Fog = 0, Name = 1, Ambient = 2, Boss = 3, DayNight = 4, Bloom = 5 };
inline constexpr int kSectorKindCount = 6;

using Rgba = std::array<float, 4>;

/// The versions of the sector-data blocks as maps store them: the content builder writes these and
/// the reader tells by them which fields an entry carries.
struct SectorBlockVersion {
    static constexpr int32_t kFog = 1;
    /// Area titles carry their show-once flag from this version on.
    static constexpr int32_t kName = 2;
    /// Ambience entries carry their event music from this version on.
    static constexpr int32_t kAmbientEventMusic = 2;
    /// Boss areas carry nothing of their own, so any version reads; the builder writes this one.
    static constexpr int32_t kBoss = 1;
    /// The day/night and bloom blocks carry entries only in this version.
    static constexpr int32_t kIndexed = 1;
};

/// Hours of the day from a clock text such as "10:59 PM": hour + minute / 60, "pm" adding 12,
/// wrapped into [0, 24) and kept below 24; 0 for a text that does not parse.
float ParseClockText(std::string_view text);

/// One point of the day/night lighting: the time of day in hours and three colours.
struct DayNightKeyframe {
    float time = 0.0f;
    Rgba light{};
    Rgba skyAmbient{};
    Rgba groundAmbient{};
};

/// A day/night description as sectors store it.
class DayNightSettings {
public:
    DayNightSettings() { ResetToDefaults(); }

    /// Clears the keyframes and sets the built-in times, angles and seven keyframes.
    void ResetToDefaults();
    /// Reads a "DNC" block; false (and no keyframes) for a short block or a wrong magic or version.
    bool Read(MemoryReader& reader);
    /// Inserts after every keyframe of an equal or earlier time.
    void AddKeyframe(const DayNightKeyframe& keyframe);

    const std::vector<DayNightKeyframe>& GetKeyframes() const { return keyframes_; }
    float GetTimeA() const { return timeA_; }
    float GetTimeB() const { return timeB_; }
    const std::array<float, 4>& GetAngles() const { return angles_; }

private:
    std::vector<DayNightKeyframe> keyframes_;
    float timeA_ = 0.0f;
    float timeB_ = 0.0f;
    std::array<float, 4> angles_{};
};

/// The common part of the six kinds.
class SectorData {
public:
    SectorData();
    virtual ~SectorData() = default;

    std::string name = "New Sector Style";
    UniqueId id;
    /// Colours for editing tools only.
    Rgba displayColourA{};
    Rgba displayColourB{};
};

class FogSectorData : public SectorData {
public:
    Rgba fogColour{1, 1, 1, 1};
    Rgba lightTint{1, 1, 1, 1};
    Rgba skyAmbientTint{1, 1, 1, 1};
    Rgba groundAmbientTint{1, 1, 1, 1};
    float heightFogDensity = 0.0f;
    float depthFogDensity = 0.0f;
    int32_t depthFogStart = 10;
    int32_t depthFogEnd = 50;
    int32_t heightFogStart = 10;
    int32_t heightFogEnd = 0;
};

class NameSectorData : public SectorData {
public:
    std::string titleTag = "tagNothing";
    uint8_t showOnce = 1;
    uint8_t showTitle = 1;
};

class AmbientSectorData : public SectorData {
public:
    std::string musicPlaylist;
    std::string ambientPlaylist;
    std::string eventMusic;
};

/// Marks a boss area by its presence.
class BossSectorData : public SectorData {};

class BloomSectorData : public SectorData {
public:
    std::array<float, 3> bloom{0.25f, 1.0f, 0.5f};
};

class DayNightCycleSectorData : public SectorData {
public:
    DayNightSettings settings;
};

class SectorDataSet {
public:
    SectorDataSet() = default;
    SectorDataSet(const SectorDataSet&) = delete;
    SectorDataSet& operator=(const SectorDataSet&) = delete;

    /// The first record of the kind with this id, or null.
    [[nodiscard]] SectorData* Find(SectorKind kind, const UniqueId& id) const;
    /// Typed form of Find.
    template <class T>
    [[nodiscard]] T* Find(SectorKind kind, const UniqueId& id) const {
        return static_cast<T*>(Find(kind, id));
    }

    /// Empties all six lists; a map load begins with it, so that one map's records never hide
    /// the next map's.
    void Clear();

    /// Reads one sector-data chunk at the reader's cursor. False when the chunk ended early or
    /// announced more than it holds; what was read before that is kept.
    bool Read(MemoryReader& reader);
    /// Reads a whole .sd file through the file system; a file that cannot be opened changes
    /// nothing and answers false.
    bool LoadFile(const std::string& path);

    bool ReadFog(MemoryReader& reader);
    bool ReadNames(MemoryReader& reader);
    bool ReadAmbient(MemoryReader& reader);
    bool ReadBoss(MemoryReader& reader);
    bool ReadDayNight(MemoryReader& reader);
    bool ReadBloom(MemoryReader& reader);

    /// The records of one kind, in list order (day/night and bloom entries may be null).
    const std::vector<std::unique_ptr<SectorData>>& GetList(SectorKind kind) const {
        return lists_[static_cast<size_t>(kind)];
    }

private:
    bool ReadBlock(SectorKind kind, MemoryReader& reader);

    std::array<std::vector<std::unique_ptr<SectorData>>, kSectorKindCount> lists_;
};

} // namespace GAME
