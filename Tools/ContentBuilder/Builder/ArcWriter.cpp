/*
 * Builds the archive in one growing buffer. Zeros hold the header's place while the files' data is
 * written and the part records, file records and names are collected in memory; the tables follow,
 * and the header is filled in last, when the counts and the table offset are known. CompressParts
 * decides for each file whether it is stored in parts or as plain bytes. Offsets and sizes are
 * 32-bit, so the whole archive has to stay below 4 GiB.
 */
#include "ArcWriter.h"

#include "Engine/Files/Archive.h"
#include "Utility/Bytes/BinaryWriter.h"

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace GAME {

namespace {

constexpr uint32_t kHeaderSize = Archive::kHeaderSize;
constexpr size_t kBlockSize = Archive::kBlockSize;
constexpr uint32_t kInUse = ArchiveEntry::kInUse;
constexpr uint32_t kCompressed = ArchiveEntry::kCompressed;

struct PartRecord {
    uint32_t offset, compressedSize, uncompressedSize;
};

struct FileRecord {
    uint32_t flags = kInUse, dataOffset = 0, storedSize = 0, realSize = 0;
    uint32_t partCount = 0, firstPart = 0, nameLength = 0, nameOffset = 0;
};

// The file cut into zlib streams of one block each; nothing when compressing saves no room or a
// part would come out larger than the reader's part buffers allow.
std::optional<std::vector<std::string>> CompressParts(const std::string& bytes) {
    std::vector<std::string> parts;
    size_t total = 0;
    for (size_t at = 0; at < bytes.size(); at += kBlockSize) {
        const size_t n = std::min(kBlockSize, bytes.size() - at);
        // The bound is the room zlib may need at worst; compress2 replaces it with the length it
        // really used.
        uLongf length = compressBound(static_cast<uLong>(n));
        std::string packed(length, '\0');
        // One part that fails or outgrows its block sends the whole file to plain storage, even if
        // its other parts would save room.
        if (compress2(reinterpret_cast<Bytef*>(packed.data()), &length,
                      reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uLong>(n),
                      Z_BEST_COMPRESSION) != Z_OK ||
            length > n) {
            return std::nullopt;
        }
        packed.resize(length);
        total += length;
        parts.push_back(std::move(packed));
    }
    // An empty file has no parts, and an equal size saves nothing; both are stored plain.
    if (parts.empty() || total >= bytes.size()) {
        return std::nullopt;
    }
    return parts;
}

} // namespace

std::string WriteArcArchive(const std::map<std::string, std::string>& files) {
    BinaryWriter writer(kHeaderSize + 4096);
    for (uint32_t i = 0; i < kHeaderSize / 4; ++i) {
        writer.WriteUInt32(0);
    }
    std::vector<PartRecord> parts;
    std::vector<FileRecord> records;
    std::string names;
    for (const auto& [name, bytes] : files) {
        FileRecord record;
        record.dataOffset = writer.GetSize();
        record.realSize = static_cast<uint32_t>(bytes.size());
        if (const auto packed = CompressParts(bytes)) {
            record.flags |= kCompressed;
            // An index into the part table shared by all files: if earlier files made three parts,
            // this file's parts start at 3.
            record.firstPart = static_cast<uint32_t>(parts.size());
            size_t at = 0;
            for (const std::string& part : *packed) {
                // The part's size once unpacked: a file of 300,000 bytes has parts of 262,144 and
                // 37,856.
                const auto n = static_cast<uint32_t>(std::min(kBlockSize, bytes.size() - at));
                parts.push_back({writer.GetSize(), static_cast<uint32_t>(part.size()), n});
                writer.WriteBytes(part.data(), part.size());
                at += n;
            }
            record.partCount = static_cast<uint32_t>(packed->size());
        } else {
            writer.WriteBytes(bytes.data(), bytes.size());
        }
        // Plain or packed, this is what the file really takes up in the archive.
        record.storedSize = writer.GetSize() - record.dataOffset;
        // The length leaves out the closing zero but the offsets count it: after "ab" at 0 the
        // next name starts at 3.
        record.nameLength = static_cast<uint32_t>(name.size());
        record.nameOffset = static_cast<uint32_t>(names.size());
        names += name;
        names.push_back('\0');
        records.push_back(record);
    }
    const uint32_t tableOffset = writer.GetSize();
    for (const PartRecord& part : parts) {
        writer.WriteUInt32(part.offset);
        writer.WriteUInt32(part.compressedSize);
        writer.WriteUInt32(part.uncompressedSize);
    }
    writer.WriteBytes(names.data(), names.size());
    for (const FileRecord& r : records) {
        // Eleven words for each file, and their order is the format. Three of them stay 0, so no
        // time of the build machine gets into the archive.
        for (uint32_t value : {r.flags, r.dataOffset, r.storedSize, r.realSize, 0u, 0u, 0u, r.partCount, r.firstPart,
                               r.nameLength, r.nameOffset}) {
            writer.WriteUInt32(value);
        }
    }
    // Taken before going back to the header, so that the result covers the whole archive.
    const uint32_t end = writer.GetSize();
    writer.Seek(0);
    writer.WriteUInt32(Archive::kMagic);
    writer.WriteUInt32(Archive::kVersion);
    writer.WriteUInt32(static_cast<uint32_t>(records.size()));
    writer.WriteUInt32(static_cast<uint32_t>(parts.size()));
    // The two byte sizes let a reader step from the table offset over the parts to the names, and
    // over the names to the file records.
    writer.WriteUInt32(static_cast<uint32_t>(parts.size() * Archive::kPartRecordSize));
    writer.WriteUInt32(static_cast<uint32_t>(names.size()));
    writer.WriteUInt32(tableOffset);
    return std::string(reinterpret_cast<const char*>(writer.GetData()), end);
}

} // namespace GAME
