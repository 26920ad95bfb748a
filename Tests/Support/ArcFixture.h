// Assembles ARC archive bytes by hand, field by field, so that the reader is tested against the
// layout itself rather than against a writer of ours.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace GAME::Testing {

// Keeps an archive as separate growing pieces, which the Add methods fill and Bytes joins in file
// order: header, data, part table, names, records. Offsets are fixed when an entry is added, so
// they already count the 2,048 header bytes that Bytes puts in front. The fields are open and the
// Add methods that take content return the new record, so a test can alter values before calling
// Bytes.
struct ArcFixture {
    struct Part {
        uint32_t offset, compressedSize, uncompressedSize;
    };
    struct Record {
        uint32_t flags = 1, dataOffset = 0, storedSize = 0, realSize = 0, reserved = 0, timeLow = 0, timeHigh = 0;
        uint32_t partCount = 0, firstPart = 0, nameLength = 0, nameOffset = 0;
    };

    std::string data; ///< file bytes after the 2,048-byte header
    std::vector<Part> parts;
    std::string names;
    std::vector<Record> records;
    uint32_t version = 1;
    // The explicit length keeps the zero byte; built from the literal alone, the string would end
    // after three characters.
    std::string magic = std::string("ARC\0", 4);

    // Lowest byte first, whatever the host's byte order: 2048 becomes 00 08 00 00.
    static void Put(std::string& out, uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            out.push_back(static_cast<char>(value >> shift));
        }
    }

    // Returns where the name starts in the block. After "a.txt" at 0 the next name starts at 6, as
    // the closing zero counts here but not in nameLength.
    uint32_t AddName(const std::string& name) {
        const auto offset = static_cast<uint32_t>(names.size());
        names += name;
        names.push_back('\0');
        return offset;
    }

    /// A file stored as it is.
    Record& AddPlain(const std::string& name, const std::string& bytes) {
        Record r;
        r.dataOffset = 2048 + static_cast<uint32_t>(data.size());
        r.storedSize = r.realSize = static_cast<uint32_t>(bytes.size());
        r.nameLength = static_cast<uint32_t>(name.size());
        r.nameOffset = AddName(name);
        data += bytes;
        records.push_back(r);
        // The reference points into the vector, so adding another record may invalidate it.
        return records.back();
    }

    /// A file cut into zlib streams of 262,144 bytes each.
    Record& AddCompressed(const std::string& name, const std::string& bytes) {
        Record r;
        r.flags = 3;
        r.dataOffset = 2048 + static_cast<uint32_t>(data.size());
        r.realSize = static_cast<uint32_t>(bytes.size());
        r.firstPart = static_cast<uint32_t>(parts.size());
        // 300,000 bytes give two parts, of 262,144 and 37,856; empty content gives none.
        for (size_t at = 0; at < bytes.size(); at += 262144) {
            const size_t n = std::min<size_t>(262144, bytes.size() - at);
            uLongf size = compressBound(n);
            std::string packed(size, '\0');
            // On entry size holds the worst-case room, on return the packed length, to which the
            // buffer is then cut.
            compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(bytes.data() + at),
                     n);
            packed.resize(size);
            // The offset must be taken before the packed bytes are appended.
            parts.push_back(
                {2048 + static_cast<uint32_t>(data.size()), static_cast<uint32_t>(size), static_cast<uint32_t>(n)});
            data += packed;
            ++r.partCount;
        }
        r.storedSize = 2048 + static_cast<uint32_t>(data.size()) - r.dataOffset;
        r.nameLength = static_cast<uint32_t>(name.size());
        r.nameOffset = AddName(name);
        records.push_back(r);
        return records.back();
    }

    // The slot still counts in the header's record total, but has no name or data.
    void AddFreeSlot() {
        Record r;
        r.flags = 0;
        records.push_back(r);
    }

    std::string Bytes() const {
        std::string out = magic;
        Put(out, version);
        Put(out, static_cast<uint32_t>(records.size()));
        Put(out, static_cast<uint32_t>(parts.size()));
        Put(out, static_cast<uint32_t>(parts.size() * 12));
        Put(out, static_cast<uint32_t>(names.size()));
        Put(out, 2048 + static_cast<uint32_t>(data.size()));
        // The fields above fill 28 bytes with a four-byte magic; zeros pad the rest.
        out.resize(2048, '\0');
        out += data;
        for (const Part& p : parts) {
            Put(out, p.offset);
            Put(out, p.compressedSize);
            Put(out, p.uncompressedSize);
        }
        out += names;
        for (const Record& r : records) {
            // The order is the layout: eleven words, 44 bytes a record.
            for (uint32_t v : {r.flags, r.dataOffset, r.storedSize, r.realSize, r.reserved, r.timeLow, r.timeHigh,
                               r.partCount, r.firstPart, r.nameLength, r.nameOffset}) {
                Put(out, v);
            }
        }
        return out;
    }
};

/// Bytes that compress somewhat, like game content: a repeating pattern with some noise.
inline std::string ContentBytes(size_t size, uint32_t seed = 1) {
    std::string out(size, '\0');
    uint32_t state = seed;
    for (size_t i = 0; i < size; ++i) {
        // Steps on pattern bytes too; equal size and seed give equal bytes.
        state = state * 1103515245u + 12345u;
        out[i] = static_cast<char>((i % 64 < 48) ? (i * 7) & 0xff : (state >> 16) & 0xff);
    }
    return out;
}

} // namespace GAME::Testing
