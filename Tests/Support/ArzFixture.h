// Hand-assembled record databases for tests: the bytes of a database file are laid out here field
// by field, so that the reader is checked against the format rather than against a writer of ours.
// Header-only; zlib comes with the engine layer.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace GAME::Testing {

inline void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

inline void PutU32At(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + size_t(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}

inline uint32_t FloatBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

/// One binary record: entries of a type code, a key index and 32-bit values.
struct RecordBytes {
    std::vector<uint8_t> bytes;

    RecordBytes& Entry(uint32_t type, uint32_t key, std::initializer_list<uint32_t> values) {
        PutU32(bytes, type | static_cast<uint32_t>(values.size()) << 16);
        PutU32(bytes, key);
        for (uint32_t value : values) {
            PutU32(bytes, value);
        }
        return *this;
    }
};

/// A whole database file: strings, records (stored compressed when the flag says so), index and
/// string table, and an optional trailer of four checksum words.
struct ArzBuilder {
    static constexpr uint32_t kCompressed = 1u << 16;
    static constexpr uint32_t kChecksum = 1u << 17;

    uint32_t flags = 4 | kCompressed;
    std::vector<std::string> strings;
    struct Record {
        uint32_t name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Record> records;
    uint32_t trailer[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};

    /// The index of a text in this file's string table, added when new.
    uint32_t Str(const std::string& text) {
        for (size_t i = 0; i < strings.size(); ++i) {
            if (strings[i] == text) {
                return static_cast<uint32_t>(i);
            }
        }
        strings.push_back(text);
        return static_cast<uint32_t>(strings.size() - 1);
    }

    /// Adds a record under a stored name (records are stored lower case with backslashes).
    void Add(const std::string& storedName, const RecordBytes& record) {
        records.push_back({Str(storedName), record.bytes});
    }

    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> file(24, 0);
        std::vector<uint32_t> offsets;
        std::vector<uint32_t> sizes;
        for (const Record& record : records) {
            std::vector<uint8_t> stored = record.bytes;
            if (flags & kCompressed) {
                uLongf length = compressBound(static_cast<uLong>(record.bytes.size()));
                stored.assign(length, 0);
                compress(stored.data(), &length, record.bytes.data(), static_cast<uLong>(record.bytes.size()));
                stored.resize(length);
            }
            offsets.push_back(static_cast<uint32_t>(file.size() - 24));
            sizes.push_back(static_cast<uint32_t>(stored.size()));
            file.insert(file.end(), stored.begin(), stored.end());
        }
        const auto indexOffset = static_cast<uint32_t>(file.size());
        for (size_t i = 0; i < records.size(); ++i) {
            PutU32(file, records[i].name);
            const std::string type = "TestRecord";
            PutU32(file, static_cast<uint32_t>(type.size()));
            file.insert(file.end(), type.begin(), type.end());
            PutU32(file, offsets[i]);
            PutU32(file, sizes[i]);
            PutU32(file, 0);
            PutU32(file, 0);
        }
        const auto indexSize = static_cast<uint32_t>(file.size()) - indexOffset;
        const auto stringsOffset = static_cast<uint32_t>(file.size());
        PutU32(file, static_cast<uint32_t>(strings.size()));
        for (const std::string& text : strings) {
            PutU32(file, static_cast<uint32_t>(text.size()));
            file.insert(file.end(), text.begin(), text.end());
        }
        const auto stringsSize = static_cast<uint32_t>(file.size()) - stringsOffset;
        if (flags & kChecksum) {
            for (uint32_t word : trailer) {
                PutU32(file, word);
            }
        }
        PutU32At(file, 0, flags);
        PutU32At(file, 4, indexOffset);
        PutU32At(file, 8, indexSize);
        PutU32At(file, 12, static_cast<uint32_t>(records.size()));
        PutU32At(file, 16, stringsOffset);
        PutU32At(file, 20, stringsSize);
        return file;
    }
};

} // namespace GAME::Testing
