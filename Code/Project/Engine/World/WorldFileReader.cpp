/*
 * Decodes a WRL file into region records, quest file names and two raw byte blocks. Read checks
 * the four-byte head and lets its version choose between two layouts: one flat list of regions for
 * old files, or a run of chunks, each led by an id and a size, for newer ones. The decoders rely
 * on the reader remembering a failure, so they read several fields in a row and check once. When
 * data ends early, the list being filled is cut back to its last whole entry.
 */
#include "Engine/World/WorldFileReader.h"

#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"
#include "Utility/Math/Scalar.h"

#include <cstdio>
#include <memory>
#include <span>

namespace GAME {

namespace {

// Closes the log on every way out of Read. A unique_ptr does not call its deleter for a null
// pointer, so fclose never sees a failed open.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

/// A counted string; one that is too long or runs past the end reads as empty, and only its
/// length field is passed.
std::string ReadBoundedString(MemoryReader& reader) {
    // All three conditions are checked before ReadString, so a damaged length of, say,
    // 4,000,000,000 is never handed to it.
    const uint32_t length = reader.ReadUInt32();
    if (reader.Failed() || length > WorldFileReader::kMaxStringLength || length > reader.GetRemaining()) {
        return {};
    }
    return reader.ReadString(length);
}

AABB ReadBox(MemoryReader& reader) {
    AABB box;
    box.center = reader.ReadVec3();
    box.half = reader.ReadVec3();
    return box;
}

int32_t TruncateToInt(float value) {
    // Old files hold the offset as floats; out-of-range values saturate rather than overflow.
    return SaturatingCast<int32_t>(value);
}

} // namespace

bool WorldFileReader::Read(MemoryReader& reader) {
    // The log is opened before the head is checked, so an earlier list is emptied even when the
    // file is then refused.
    std::unique_ptr<std::FILE, FileCloser> log(std::fopen(kLogPath, "w"));
    uint8_t head[4] = {0, 0, 0, 0};
    if (!reader.ReadBytes(head, 4) || head[0] != 'W' || head[1] != 'R' || head[2] != 'L') {
        Log(LogLevel::Error, "Not a WRL world file");
        return false;
    }
    // The version byte is taken as signed: 0x80 to 0xFF become -128 to -1 and go down the old path
    // together with 0 to 4.
    const int version = static_cast<int8_t>(head[3]);
    if (version < kChunkedVersion) {
        ReadOldForm(reader, version);
    } else {
        while (reader.GetPosition() < reader.GetSize() && reader.Ok()) {
            const int32_t id = reader.ReadInt32();
            const uint32_t size = reader.ReadUInt32();
            if (reader.Failed()) {
                break;
            }
            // Region and quest chunks are passed by what their decoders consume, not by the size
            // field. A decoder must therefore read each field of its records, or the next id and
            // size would be taken from the wrong place.
            if (id == kChunkRegions) {
                if (!ReadRegions(reader, version, log.get())) {
                    break;
                }
            } else if (id == kChunkQuests) {
                if (!ReadQuests(reader)) {
                    break;
                }
            } else if (id == kChunkGroups || id == kChunkMiniMaps) {
                std::span<const uint8_t> bytes = reader.ReadSpan(size);
                if (reader.Failed()) {
                    break;
                }
                (id == kChunkGroups ? groupData_ : miniMapData_).assign(bytes.begin(), bytes.end());
            } else if (!reader.Skip(size)) {
                break;
            }
        }
    }
    if (reader.Failed()) {
        Log(LogLevel::Error, "WRL world file truncated");
    }
    return true;
}

void WorldFileReader::ReadOldForm(MemoryReader& reader, int version) {
    if (version >= 2 && version <= 4) {
        // Read only to get past it; the text is dropped.
        ReadBoundedString(reader);
    }
    // Version 3 records carry 8 bytes more than the others at the least.
    const uint32_t count = reader.ReadCount(version == 3 ? 48 : 40);
    if (reader.Failed()) {
        return;
    }
    regions_.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        RegionRecord& record = regions_[i];
        // resize keeps elements left by an earlier Read, so each is reset first. The id and map
        // name, which this form does not carry, stay at their defaults.
        record = RegionRecord{};
        // The least record is an empty name's 4-byte length, 24 bytes of box and 12 of offset, 40
        // in all; version 3 adds a skipped word and a length, making 48.
        record.name = ReadBoundedString(reader);
        record.box = ReadBox(reader);
        const float x = reader.ReadFloat();
        const float y = reader.ReadFloat();
        const float z = reader.ReadFloat();
        record.offset = IntVec3{TruncateToInt(x), TruncateToInt(y), TruncateToInt(z)};
        if (version == 3) {
            reader.Skip(4);
            const uint32_t skipped = reader.ReadUInt32();
            reader.Skip(skipped);
        }
        if (reader.Failed()) {
            // The record the data ended in, and those after it, were never read.
            regions_.resize(i);
            return;
        }
    }
}

bool WorldFileReader::ReadRegions(MemoryReader& reader, int version, std::FILE* log) {
    // Name length, box, offset and id take 56 bytes at the least.
    const uint32_t count = reader.ReadCount(56);
    if (reader.Failed()) {
        return false;
    }
    // A later region chunk replaces the records of an earlier one rather than adding to them.
    regions_.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        RegionRecord& record = regions_[i];
        record = RegionRecord{};
        record.name = ReadBoundedString(reader);
        record.box = ReadBox(reader);
        record.offset.x = reader.ReadInt32();
        record.offset.y = reader.ReadInt32();
        record.offset.z = reader.ReadInt32();
        record.id.Read(reader);
        if (version >= kMapNameVersion) {
            record.mapName = ReadBoundedString(reader);
        }
        if (reader.Failed()) {
            // Records 0 to i - 1 stay. The false makes Read stop, since the start of the next
            // chunk is no longer known.
            regions_.resize(i);
            return false;
        }
        if (log != nullptr) {
            std::fwrite(record.name.data(), 1, record.name.size(), log);
            std::fputc('\n', log);
            // Flushed after each name, so the list already shows the regions read so far while
            // loading goes on.
            std::fflush(log);
        }
    }
    return true;
}

bool WorldFileReader::ReadQuests(MemoryReader& reader) {
    const uint32_t count = reader.ReadCount(4);
    if (reader.Failed()) {
        return false;
    }
    questFiles_.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        // A name that ReadBoundedString refuses still takes its place as an empty entry, so the
        // indices of the others do not shift.
        questFiles_[i] = ReadBoundedString(reader);
        if (reader.Failed()) {
            questFiles_.resize(i);
            return false;
        }
    }
    return true;
}

} // namespace GAME
