/*
 * Reads the records of six kinds of sector from a binary stream into one list per kind, and parses
 * the clock texts and keyframes of day-night settings. LoadFile maps a file and hands it to
 * SectorDataSet::Read, which goes through the blocks in the order of SectorKind; ReadBlock picks
 * the reader for each. Those readers share two templates: ReadEntries appends to its list,
 * ReadIndexedEntries replaces it. Errors travel through the failed state of the MemoryReader,
 * which is checked after groups of reads. Fields have no tags, so the order of the read calls is
 * the format.
 */
#include "Engine/Environment/SectorData.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Random/CRandom.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace GAME {

namespace {

// Upper limit for the length word of a text, 1048576 bytes.
constexpr uint32_t kMaxStringLength = 0x100000;

/// A length-prefixed text taken only when it is short enough and lies within the data; otherwise
/// the text keeps its value and the cursor stays after the length word.
void ReadLimitedString(MemoryReader& reader, std::string& out) {
    const uint32_t length = reader.ReadUInt32();
    if (reader.Failed()) {
        return;
    }
    if (length <= kMaxStringLength && length <= reader.GetRemaining()) {
        out = reader.ReadString(length);
    }
}

void ReadRgba(MemoryReader& reader, Rgba& out) {
    for (float& channel : out) {
        channel = reader.ReadFloat();
    }
}

/// The head every entry starts with: an unread word, the name and the id.
void ReadHead(MemoryReader& reader, SectorData& record) {
    // Read only to move the cursor past the word to the name.
    reader.ReadInt32();
    ReadLimitedString(reader, record.name);
    record.id.Read(reader);
}

void ReadDisplayColours(MemoryReader& reader, SectorData& record) {
    ReadRgba(reader, record.displayColourA);
    ReadRgba(reader, record.displayColourB);
}

// One of 1000 steps from 0 to 0.999.
float RandomChannel() {
    return static_cast<float>(PresentationRand() % 1000) * 0.001f;
}

constexpr float Radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

struct DefaultKeyframe {
    const char* time;
    float light[3];
    float sky[3];
    float ground[3];
};

// Holds the same seven rows as the clock-text keyframes in DayNightCycle's constructor, as a
// separate copy: a change here does not reach that table. The order does not matter, since
// AddKeyframe sorts.
constexpr DefaultKeyframe kDefaultKeyframes[] = {
    {"1:00 AM", {0.165f, 0.198f, 0.55f}, {0.12f, 0.26f, 0.59f}, {0.11f, 0.15f, 0.24f}},
    {"3:10 AM", {1.0f, 0.81f, 0.59f}, {0.26f, 0.15f, 0.35f}, {0.65f, 0.38f, 0.11f}},
    {"9:00 AM", {0.94f, 0.82f, 0.65f}, {0.52f, 0.56f, 0.64f}, {0.45f, 0.29f, 0.18f}},
    {"5:00 PM", {0.94f, 0.82f, 0.65f}, {0.52f, 0.56f, 0.64f}, {0.45f, 0.29f, 0.18f}},
    {"6:00 PM", {0.94f, 0.78f, 0.65f}, {0.5f, 0.45f, 0.38f}, {0.45f, 0.29f, 0.18f}},
    {"10:00 PM", {1.0f, 0.6f, 0.35f}, {0.2f, 0.32f, 0.5f}, {0.5f, 0.27f, 0.21f}},
    {"11:10 PM", {0.165f, 0.198f, 0.55f}, {0.12f, 0.26f, 0.59f}, {0.11f, 0.15f, 0.24f}},
};

} // namespace

// Gives hours as a fraction of the day: "2:01 AM" is 2 + 1/60, about 2.017, and "10:59 PM" is
// 10.983 + 12, about 22.983. Text without both an hour and a minute gives 0, which is also the
// value of midnight, so callers can't tell the two apart.
float ParseClockText(std::string_view text) {
    int hour = 0;
    int minute = 0;
    char suffix[3] = {0, 0, 0};
    // A string_view need not end in a null character, which sscanf needs.
    const std::string copy(text);
    // The suffix is optional, hence the test for 2 conversions and not 3. The width in %2s leaves
    // room for the terminator in the 3 characters of suffix.
    if (std::sscanf(copy.c_str(), " %d : %d %2s ", &hour, &minute, suffix) < 2) {
        return 0.0f;
    }
    float hours = static_cast<float>(hour) + static_cast<float>(minute) / 60.0f;
    if (std::tolower(static_cast<unsigned char>(suffix[0])) == 'p' &&
        std::tolower(static_cast<unsigned char>(suffix[1])) == 'm' && suffix[2] == 0) {
        hours += 12.0f;
    }
    // Brings hours outside the day back into it: "25:00" gives 1, and "-1:00" gives -1 and then
    // 23.
    hours = std::fmod(hours, 24.0f);
    if (hours < 0.0f) {
        hours += 24.0f;
    }
    return std::min(hours, 23.999998f);
}

// Clears the keyframes first because AddKeyframe only adds; a second call would otherwise double
// them. The two times and four angles equal the sun end, sun start, azimuths and start elevations
// that DayNightCycle sets for itself.
void DayNightSettings::ResetToDefaults() {
    keyframes_.clear();
    timeA_ = ParseClockText("10:59 PM");
    timeB_ = ParseClockText("2:01 AM");
    angles_ = {Radians(138.0f), Radians(25.0f), Radians(138.0f), Radians(40.0f)};
    for (const DefaultKeyframe& row : kDefaultKeyframes) {
        DayNightKeyframe keyframe;
        keyframe.time = ParseClockText(row.time);
        keyframe.light = {row.light[0], row.light[1], row.light[2], 1.0f};
        keyframe.skyAmbient = {row.sky[0], row.sky[1], row.sky[2], 1.0f};
        keyframe.groundAmbient = {row.ground[0], row.ground[1], row.ground[2], 1.0f};
        AddKeyframe(keyframe);
    }
}

// Inserts behind the last keyframe that is not later, so the list stays sorted and equal times
// keep the order in which they were added.
void DayNightSettings::AddKeyframe(const DayNightKeyframe& keyframe) {
    auto position = std::upper_bound(keyframes_.begin(), keyframes_.end(), keyframe.time,
                                     [](float time, const DayNightKeyframe& k) { return time < k.time; });
    keyframes_.insert(position, keyframe);
}

// Replaces the settings from the stream. A false result from the checks before the loop leaves no
// keyframes, but the times and angles may already be overwritten when the count is rejected.
bool DayNightSettings::Read(MemoryReader& reader) {
    keyframes_.clear();
    // The fixed part takes 32 bytes: 3 for the magic, 1 for the version, 8 for the two times, 16
    // for the four angles and 4 for the count.
    if (reader.GetRemaining() < 32 || reader.Failed()) {
        return false;
    }
    char magic[3];
    reader.ReadBytes(magic, 3);
    const uint8_t version = reader.ReadUInt8();
    if (magic[0] != 'D' || magic[1] != 'N' || magic[2] != 'C' || version != 2) {
        return false;
    }
    timeA_ = reader.ReadFloat();
    timeB_ = reader.ReadFloat();
    for (float& angle : angles_) {
        angle = reader.ReadFloat();
    }
    const uint32_t count = reader.ReadUInt32();
    // A keyframe takes 40 bytes, one time and three colours of three floats. The product is 64
    // bits wide because a large count would wrap in 32: 107374183 * 40 would become 24 and pass.
    if (static_cast<uint64_t>(count) * 40 > reader.GetRemaining()) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        DayNightKeyframe keyframe;
        keyframe.time = reader.ReadFloat();
        // The stream has no alpha, so it is set to 0 here, whereas ResetToDefaults stores 1.
        for (Rgba* colour : {&keyframe.light, &keyframe.skyAmbient, &keyframe.groundAmbient}) {
            for (int c = 0; c < 3; ++c) {
                (*colour)[static_cast<size_t>(c)] = reader.ReadFloat();
            }
            (*colour)[3] = 0.0f;
        }
        // Goes through AddKeyframe, so the stream need not be sorted by time.
        AddKeyframe(keyframe);
    }
    return !reader.Failed();
}

// Gives a new record an id and random display colours at alpha 0.5. For a record read from a
// stream, ReadHead and ReadDisplayColours then replace these values.
SectorData::SectorData() {
    id.Generate();
    for (Rgba* colour : {&displayColourA, &displayColourB}) {
        (*colour)[0] = RandomChannel();
        (*colour)[1] = RandomChannel();
        (*colour)[2] = RandomChannel();
        (*colour)[3] = 0.5f;
    }
}

// Searches in list order and returns the first match, or null. The set keeps ownership, so the
// pointer dies with Clear or when an indexed block replaces its list.
SectorData* SectorDataSet::Find(SectorKind kind, const UniqueId& id) const {
    for (const auto& record : lists_[static_cast<size_t>(kind)]) {
        // Indexed lists can hold null slots after a read that ended early.
        if (record != nullptr && record->id == id) {
            return record.get();
        }
    }
    return nullptr;
}

// Frees the records of all kinds. Call it before reading again into the same set, since
// ReadEntries appends and would leave the old records next to the new ones.
void SectorDataSet::Clear() {
    for (auto& list : lists_) {
        list.clear();
    }
}

// Returns false at the first block that fails; records read up to then stay in the lists.
bool SectorDataSet::Read(MemoryReader& reader) {
    reader.ReadInt32();
    const int32_t blocks = reader.ReadInt32();
    if (reader.Failed()) {
        return false;
    }
    // Blocks beyond the known kinds are left unread, and a count of 0 or less reads nothing and
    // still succeeds. With fewer blocks than kinds, the remaining lists keep their content.
    for (int i = 0; i < std::min(blocks, kSectorKindCount); ++i) {
        // A block carries no byte length, so after a failure the start of the next one is unknown
        // and the loop can't go on.
        if (!ReadBlock(static_cast<SectorKind>(i), reader)) {
            Engine::Log(Engine::kLogError, "Sector data ended early in block %d.", i);
            return false;
        }
    }
    return true;
}

bool SectorDataSet::ReadBlock(SectorKind kind, MemoryReader& reader) {
    switch (kind) {
    case SectorKind::Fog:
        return ReadFog(reader);
    case SectorKind::Name:
        return ReadNames(reader);
    case SectorKind::Ambient:
        return ReadAmbient(reader);
    case SectorKind::Boss:
        return ReadBoss(reader);
    case SectorKind::DayNight:
        return ReadDayNight(reader);
    case SectorKind::Bloom:
        return ReadBloom(reader);
    }
    // Reached only by a value that is none of the enumerators.
    return false;
}

// Adds the file's records to the set. False means there was no file system, the file did not open
// or map, or the data ended early; in the last case some records may have been added.
bool SectorDataSet::LoadFile(const std::string& path) {
    FileSystem* fileSystem = TheEngine().GetFileSystem();
    if (fileSystem == nullptr) {
        return false;
    }
    std::unique_ptr<File> file = fileSystem->OpenFile(path, 0);
    if (file == nullptr) {
        return false;
    }
    bool ok = false;
    const uint32_t size = file->GetSize();
    if (const uint8_t* bytes = file->MapAll()) {
        MemoryReader reader(bytes, size);
        ok = Read(reader);
        // The reader works directly on the mapped bytes, so unmapping has to wait until Read has
        // returned.
        file->Unmap();
    }
    // Runs whether or not mapping and reading succeeded, so an opened file is closed on both
    // paths.
    fileSystem->CloseFile(file);
    return ok;
}

namespace {

/// The version and entry count of a sub-block; the count is checked against the bytes left
/// (at least minimumEntry bytes per entry), so a damaged count allocates nothing.
bool ReadBlockHead(MemoryReader& reader, int32_t& version, uint32_t& count, size_t minimumEntry) {
    version = reader.ReadInt32();
    count = reader.ReadUInt32();
    if (reader.Failed()) {
        return false;
    }
    if (static_cast<uint64_t>(count) * minimumEntry > reader.GetRemaining()) {
        // Marks the reader as failed so that callers testing Failed see a rejected count as they
        // see missing data.
        reader.Fail();
        return false;
    }
    return true;
}

/// Head: unread word, name length, id; then the display colours.
constexpr size_t kHeadBytes = 4 + 4 + 16;
// Two colours of four floats, 2 * 4 * 4 bytes.
constexpr size_t kColourBytes = 32;

/// Reads a sub-block whose entries each start with the common head and display colours;
/// readFields reads what the entry's kind adds. An entry cut off by the end of the data is dropped.
template <class Record, class ReadFields>
bool ReadEntries(MemoryReader& reader, std::vector<std::unique_ptr<SectorData>>& list, size_t minimumEntry,
                 ReadFields readFields) {
    int32_t version = 0;
    uint32_t count = 0;
    if (!ReadBlockHead(reader, version, count, minimumEntry)) {
        return false;
    }
    // Stops at the first failed read, so a count that passed the minimum check but whose longer
    // texts exceed the data ends early.
    for (uint32_t i = 0; i < count && !reader.Failed(); ++i) {
        auto record = std::make_unique<Record>();
        ReadHead(reader, *record);
        ReadDisplayColours(reader, *record);
        // The version goes along because some kinds gained fields that older blocks do not
        // contain.
        readFields(*record, version);
        if (!reader.Failed()) {
            list.push_back(std::move(record));
        }
    }
    return !reader.Failed();
}

/// Reads a sub-block that replaces its list: only its indexed version carries entries (any other
/// version ends the block after its version word), and entry i is stored at index i.
template <class Record, class ReadFields>
bool ReadIndexedEntries(MemoryReader& reader, std::vector<std::unique_ptr<SectorData>>& list, size_t minimumEntry,
                        ReadFields readFields) {
    const int32_t version = reader.ReadInt32();
    if (reader.Failed()) {
        return false;
    }
    // Returns before the count is read and before the list is touched, so the earlier records
    // survive and the next block starts right after this word.
    if (version != SectorBlockVersion::kIndexed) {
        return true;
    }
    const uint32_t count = reader.ReadUInt32();
    if (reader.Failed() || static_cast<uint64_t>(count) * minimumEntry > reader.GetRemaining()) {
        reader.Fail();
        return false;
    }
    // Clearing first means that each slot starts as null and none keeps a record from an earlier
    // read.
    list.clear();
    list.resize(count);
    for (uint32_t i = 0; i < count && !reader.Failed(); ++i) {
        auto record = std::make_unique<Record>();
        ReadHead(reader, *record);
        ReadDisplayColours(reader, *record);
        readFields(*record);
        // Stores the record even if its data was cut off, unlike ReadEntries; slots after it then
        // remain null.
        list[i] = std::move(record);
    }
    return !reader.Failed();
}

} // namespace

// The minimum of 30 words is 8 for the display colours, 16 for the four colours read here and 6
// for the single values. With the 24 bytes of the head, an entry takes at least 144 bytes.
bool SectorDataSet::ReadFog(MemoryReader& reader) {
    return ReadEntries<FogSectorData>(reader, lists_[static_cast<size_t>(SectorKind::Fog)], kHeadBytes + 30 * 4,
                                      [&](FogSectorData& record, int32_t) {
                                          ReadRgba(reader, record.fogColour);
                                          ReadRgba(reader, record.lightTint);
                                          ReadRgba(reader, record.skyAmbientTint);
                                          ReadRgba(reader, record.groundAmbientTint);
                                          record.heightFogDensity = reader.ReadFloat();
                                          record.depthFogDensity = reader.ReadFloat();
                                          record.depthFogStart = reader.ReadInt32();
                                          record.depthFogEnd = reader.ReadInt32();
                                          record.heightFogStart = reader.ReadInt32();
                                          record.heightFogEnd = reader.ReadInt32();
                                      });
}

// The 8 extra bytes are the length word of titleTag and the word of showTitle. showOnce is not
// counted, because blocks older than kName lack it and would be wrongly rejected.
bool SectorDataSet::ReadNames(MemoryReader& reader) {
    return ReadEntries<NameSectorData>(reader, lists_[static_cast<size_t>(SectorKind::Name)],
                                       kHeadBytes + kColourBytes + 8, [&](NameSectorData& record, int32_t version) {
                                           ReadLimitedString(reader, record.titleTag);
                                           // Any nonzero word is stored as 1.
                                           record.showTitle = reader.ReadInt32() != 0 ? 1 : 0;
                                           if (version >= SectorBlockVersion::kName) {
                                               record.showOnce = reader.ReadInt32() != 0 ? 1 : 0;
                                           }
                                       });
}

// The 8 extra bytes are the length words of the two playlists; eventMusic exists only from
// kAmbientEventMusic on and so stays out of the minimum.
bool SectorDataSet::ReadAmbient(MemoryReader& reader) {
    return ReadEntries<AmbientSectorData>(reader, lists_[static_cast<size_t>(SectorKind::Ambient)],
                                          kHeadBytes + kColourBytes + 8,
                                          [&](AmbientSectorData& record, int32_t version) {
                                              ReadLimitedString(reader, record.musicPlaylist);
                                              ReadLimitedString(reader, record.ambientPlaylist);
                                              if (version >= SectorBlockVersion::kAmbientEventMusic) {
                                                  ReadLimitedString(reader, record.eventMusic);
                                              }
                                          });
}

// A boss entry adds nothing to the head and display colours, at least 24 + 32 = 56 bytes.
bool SectorDataSet::ReadBoss(MemoryReader& reader) {
    return ReadEntries<BossSectorData>(reader, lists_[static_cast<size_t>(SectorKind::Boss)], kHeadBytes + kColourBytes,
                                       [](BossSectorData&, int32_t) {});
}

// After its display colours each entry carries settings in the layout of DayNightSettings::Read.
// The minimum counts only the head and colours, and the settings check their own size.
bool SectorDataSet::ReadDayNight(MemoryReader& reader) {
    return ReadIndexedEntries<DayNightCycleSectorData>(
        reader, lists_[static_cast<size_t>(SectorKind::DayNight)], kHeadBytes + kColourBytes,
        [&](DayNightCycleSectorData& record) { record.settings.Read(reader); });
}

// The 16 words cover 8 for the display colours, the bloom values and the 5 skipped at the end.
bool SectorDataSet::ReadBloom(MemoryReader& reader) {
    return ReadIndexedEntries<BloomSectorData>(reader, lists_[static_cast<size_t>(SectorKind::Bloom)],
                                               kHeadBytes + 16 * 4, [&](BloomSectorData& record) {
                                                   for (float& value : record.bloom) {
                                                       value = reader.ReadFloat();
                                                   }
                                                   // These words belong to the entry but are not kept;
                                                   // without the skip the next entry would be read 20
                                                   // bytes too early.
                                                   reader.Skip(5 * 4);
                                               });
}

} // namespace GAME
