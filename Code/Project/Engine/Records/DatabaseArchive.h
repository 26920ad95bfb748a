// The record database, `database.arz`: every record's bytes, the string table that holds each
// record name, key and string value once, and the index from record name to record. A second file
// may be loaded on top of the first; its records replace records of the same name and its string
// indices are translated into the first file's table. Network peers name records by string index,
// so the second checksum word of the file serves as the database's version stamp.
//
// Threads: FindRecord runs under the TableDepot's lock; string lookups come from record tables on
// any thread and from the network code. The archive's own lock serialises them all. Texts handed
// out by GetString keep their address for the life of the archive, although lookups keep adding
// texts to the table.
#pragma once

#include "Utility/Threads/CriticalSection.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace GAME {

class StringTable;

class DatabaseArchive {
public:
    /// Bits of the file's flags word.
    static constexpr uint32_t kVersionMask = 0xFFFF;
    static constexpr uint32_t kCompressedFlag = 1u << 16;
    static constexpr uint32_t kChecksumFlag = 1u << 17;
    static constexpr uint32_t kMinimumVersion = 4;
    static constexpr uint32_t kHeaderSize = 24;
    /// Largest record, inflated, and largest type text of an index entry.
    static constexpr uint32_t kMaxRecordSize = 1'048'576;

    DatabaseArchive();
    ~DatabaseArchive();
    DatabaseArchive(const DatabaseArchive&) = delete;
    DatabaseArchive& operator=(const DatabaseArchive&) = delete;

    /// Takes one archive file held in memory; everything needed is copied. A file loaded into an
    /// archive that already holds one is appended whatever the flag says. False when the file was
    /// ignored: no header, too old a version, a compression flag unlike the first file's, or a
    /// record index offset outside the file. Other damaged sections are logged and skipped.
    bool Load(std::span<const uint8_t> bytes, bool append);
    /// Whether a load found damage (and logged it), even where it kept what it could read.
    bool WasDamaged() const { return damaged_; }

    /// The record's binary bytes, found by a name in any case and with either slash. Empty when
    /// the archive has no such record or it does not inflate. The bytes stay valid until the next
    /// FindRecord on this archive.
    [[nodiscard]] std::optional<std::span<const uint8_t>> FindRecord(std::string_view recordName);

    /// The text's index in the string table; an absent text is added. The C-string form uses the
    /// table's cache of caller addresses once a file has filled the table.
    int GetStringIndex(const std::string& text);
    int GetStringIndex(const char* text);
    /// The text's index, or -1; adds nothing.
    [[nodiscard]] int FindStringIndex(const std::string& text) const;
    /// The text of an index, or null outside the table. The address stays valid while the archive lives.
    [[nodiscard]] const char* GetString(int index) const;

    /// The checksum word of the string table, from the file's trailer; 0 without a trailer.
    uint32_t GetChecksum() const { return checksum_[1]; }

private:
    struct Header {
        uint32_t flags = 0;
        uint32_t indexOffset = 0;
        uint32_t indexSize = 0;
        uint32_t recordCount = 0;
        uint32_t stringsOffset = 0;
        uint32_t stringsSize = 0;
    };

    struct RecordInfo {
        std::string typeText;
        size_t offset = 0; ///< in recordData_
        uint32_t storedSize = 0;
        uint32_t reserved[2] = {0, 0};
    };

    int Remap(uint32_t index) const;
    void TranslateRecord(std::span<uint8_t> record) const;

    mutable CriticalSection lock_;
    std::array<uint32_t, 4> checksum_{};
    std::optional<Header> firstHeader_;
    bool damaged_ = false;
    std::vector<uint8_t> recordData_;
    std::unordered_map<int, RecordInfo> records_;
    std::unique_ptr<StringTable> strings_;
    bool stringsFilled_ = false; ///< a first file has read its string table, which sizes the address cache
    std::vector<int> remap_;
    std::optional<size_t> appendedDataStart_;
    std::vector<uint8_t> inflateBuffer_;
    size_t inflatedLength_ = 0;
};

} // namespace GAME
