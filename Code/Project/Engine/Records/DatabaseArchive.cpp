/*
 * Keeps the record data, the name index and the strings of one or more archive files in memory and
 * serves records from them by name. Load copies a file's data to the end of recordData_ and enters
 * its records under string table indices, translated through remap_ for an appended file.
 * FindRecord turns a name into such an index, finds the stored bytes and, in a compressed archive,
 * inflates them into the one shared buffer, where string indices of appended records are
 * rewritten. Methods call each other with lock_ already held, so the lock has to be re-entrant.
 */
#include "Engine/Records/DatabaseArchive.h"

#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"
#include "Utility/Strings/Paths.h"
#include "Utility/Strings/StringTable.h"

#include <zlib.h>

namespace GAME {

namespace {

constexpr uint32_t kInitialInflateCapacity = 10'240;
constexpr uint32_t kInflateStep = 1024;
constexpr int kMaxInflateRetries = 101;
// Six 32-bit words: name, type length, offset, stored size and two reserved ones.
constexpr uint32_t kIndexEntryFixedSize = 24; ///< an index entry without its type text

// Testing the offset first keeps the subtraction from wrapping below zero. Offset 90 and size 20
// in a total of 100 fail, because only 10 bytes remain.
bool Within(uint64_t offset, uint64_t size, uint64_t total) {
    return offset <= total && size <= total - offset;
}

} // namespace

DatabaseArchive::DatabaseArchive()
    : strings_(std::make_unique<StringTable>()), inflateBuffer_(kInitialInflateCapacity) {}

// Defined here because the header only forward-declares StringTable, and unique_ptr needs the
// complete type to delete it.
DatabaseArchive::~DatabaseArchive() = default;

bool DatabaseArchive::Load(std::span<const uint8_t> bytes, bool append) {
    CriticalSectionLock lock(lock_);
    MemoryReader reader(bytes);
    if (!reader.CanRead(kHeaderSize)) {
        damaged_ = true;
        Log(LogLevel::Error, "Database archive damaged: %u bytes hold no header", static_cast<uint32_t>(bytes.size()));
        return false;
    }
    Header header;
    header.flags = reader.ReadUInt32();
    header.indexOffset = reader.ReadUInt32();
    header.indexSize = reader.ReadUInt32();
    header.recordCount = reader.ReadUInt32();
    header.stringsOffset = reader.ReadUInt32();
    header.stringsSize = reader.ReadUInt32();

    bool appended = append;
    // FindRecord reads the compression flag from the first header alone, so a file that differs in
    // it cannot be mixed in.
    if (firstHeader_) {
        if ((header.flags & kVersionMask) < kMinimumVersion ||
            (header.flags & kCompressedFlag) != (firstHeader_->flags & kCompressedFlag)) {
            return false;
        }
        appended = true;
    } else if ((header.flags & kVersionMask) < kMinimumVersion) {
        return false;
    }

    if (header.indexOffset < kHeaderSize || header.indexOffset > bytes.size()) {
        damaged_ = true;
        Log(LogLevel::Error, "Database archive damaged: record index offset %u lies outside the file of %u bytes",
            header.indexOffset, static_cast<uint32_t>(bytes.size()));
        return false;
    }
    // A file refused above leaves no header behind, so the next one is taken as the first.
    if (!firstHeader_) {
        firstHeader_ = header;
    }
    // A file without record data is accepted, but its strings, index and trailer are not read.
    if (header.indexOffset == kHeaderSize) {
        return true;
    }
    // Taken before the insert: index offsets count from the start of this file's own data, and
    // this value shifts them to their place in recordData_.
    const size_t dataStart = recordData_.size();
    const size_t dataLength = header.indexOffset - kHeaderSize;
    recordData_.insert(recordData_.end(), bytes.begin() + kHeaderSize, bytes.begin() + header.indexOffset);
    // Marks where appended data begins; FindRecord compares offsets with it to decide which
    // records carry foreign string indices.
    if (appended && !appendedDataStart_) {
        appendedDataStart_ = dataStart;
    }

    if (header.stringsSize != 0 && !Within(header.stringsOffset, header.stringsSize, bytes.size())) {
        damaged_ = true;
        Log(LogLevel::Error, "Database archive damaged: the %s runs past the end of the file", "string table");
    } else if (header.stringsSize != 0) {
        MemoryReader strings(bytes.subspan(header.stringsOffset, header.stringsSize));
        if (!appended) {
            strings_->Read(strings);
            stringsFilled_ = true;
        } else if (remap_.empty()) {
            // The appended file's strings join the shared table; remap_ turns its indices into ours.
            const int32_t count = strings.ReadInt32();
            // Four bytes is the smallest entry, a length word with no text. The count is tested
            // before it sizes the reservation.
            if (count > 0 && strings.CheckCount(static_cast<uint64_t>(count), 4)) {
                remap_.reserve(static_cast<size_t>(count));
                std::string text;
                for (int32_t i = 0; i < count && strings.Ok(); ++i) {
                    const uint32_t length = strings.ReadUInt32();
                    if (length <= kMaxRecordSize && strings.CanRead(length)) {
                        text = strings.ReadString(length);
                    }
                    // Exactly one element is pushed per entry, so position i in remap_ stays the
                    // file's index i. If the file's string 0 already has index 7 in the shared
                    // table, remap_[0] becomes 7; a new text gets the next free index.
                    remap_.push_back(GetStringIndex(text));
                }
            }
        }
        if (strings.Failed()) {
            damaged_ = true;
            Log(LogLevel::Error, "Database archive damaged: the string table is cut short");
        }
        strings_->Add("");
    }

    if (header.indexSize != 0 && !Within(header.indexOffset, header.indexSize, bytes.size())) {
        damaged_ = true;
        Log(LogLevel::Error, "Database archive damaged: the %s runs past the end of the file", "record index");
    } else if (header.indexSize != 0 && header.recordCount != 0) {
        MemoryReader index(bytes.subspan(header.indexOffset, header.indexSize));
        // Multiplied in 64 bits, since 200,000,000 records would overflow 32. Three records need
        // at least 72 bytes, so an index of 70 is reported, yet the loop below still takes the
        // entries that can be read.
        if (uint64_t(header.recordCount) * kIndexEntryFixedSize > header.indexSize) {
            damaged_ = true;
            Log(LogLevel::Error, "Database archive damaged: %u records do not fit a record index of %u bytes",
                header.recordCount, header.indexSize);
        }
        uint32_t outside = 0;
        for (uint32_t i = 0; i < header.recordCount && index.Ok(); ++i) {
            int32_t name = index.ReadInt32();
            const uint32_t typeLength = index.ReadUInt32();
            if (typeLength > kMaxRecordSize) {
                // Marking the reader as failed makes the check after the loop report the damage.
                index.Fail();
                break;
            }
            RecordInfo info;
            info.typeText = index.ReadString(typeLength);
            const uint32_t offset = index.ReadUInt32();
            info.storedSize = index.ReadUInt32();
            info.reserved[0] = index.ReadUInt32();
            info.reserved[1] = index.ReadUInt32();
            if (index.Failed()) {
                break;
            }
            // Checked against this file's data only. With 500 bytes of data, offset 480 and size
            // 30 is skipped and counted, and the remaining entries are still read.
            if (!Within(offset, info.storedSize, dataLength)) {
                ++outside;
                continue;
            }
            if (appended) {
                name = Remap(static_cast<uint32_t>(name));
            }
            info.offset = dataStart + offset;
            // A record of the same name replaces the earlier one, whose bytes remain in
            // recordData_ unused. Names have to be remapped before this, or they would hit
            // unrelated records.
            records_.insert_or_assign(name, std::move(info));
        }
        if (index.Failed()) {
            damaged_ = true;
            Log(LogLevel::Error, "Database archive damaged: the record index is cut short");
        }
        if (outside > 0) {
            damaged_ = true;
            Log(LogLevel::Error, "Database archive damaged: %u records lie outside the record data", outside);
        }
    }

    // Once a trailer with a nonzero first word has been taken, later files no longer change the
    // checksum.
    if ((header.flags & kChecksumFlag) != 0 && bytes.size() >= 16 && checksum_[0] == 0) {
        MemoryReader trailer(bytes.subspan(bytes.size() - 16));
        for (uint32_t& word : checksum_) {
            word = trailer.ReadUInt32();
        }
    }
    return true;
}

// Indices beyond remap_ pass unchanged: with remap_ holding 7 and 12, index 1 becomes 12 and index
// 5 stays 5.
int DatabaseArchive::Remap(uint32_t index) const {
    return index < remap_.size() ? remap_[index] : static_cast<int>(index);
}

std::optional<std::span<const uint8_t>> DatabaseArchive::FindRecord(std::string_view recordName) {
    CriticalSectionLock lock(lock_);
    // GetStringIndex adds an absent name, so even a failed lookup can enlarge the string table.
    const int nameIndex = GetStringIndex(NormalizeLookupPath(recordName));
    const auto found = records_.find(nameIndex);
    if (found == records_.end() || recordData_.empty() || !firstHeader_) {
        return std::nullopt;
    }
    const RecordInfo& info = found->second;
    const uint8_t* stored = recordData_.data() + info.offset;
    if ((firstHeader_->flags & kCompressedFlag) == 0) {
        // Handed out in place, so a later Load that grows recordData_ can move these bytes.
        return std::span<const uint8_t>(stored, info.storedSize);
    }

    int result = Z_BUF_ERROR;
    for (int attempt = 0; attempt <= kMaxInflateRetries; ++attempt) {
        // uncompress overwrites length with the size it produced, so it has to be set again for
        // each attempt.
        uLongf length = static_cast<uLongf>(inflateBuffer_.size());
        result = uncompress(inflateBuffer_.data(), &length, stored, info.storedSize);
        if (result == Z_OK) {
            inflatedLength_ = length;
            break;
        }
        if (result != Z_BUF_ERROR || inflateBuffer_.size() >= kMaxRecordSize) {
            break;
        }
        // Grows by at least 1024 bytes, or straight to three times the stored size, rounded up to
        // a multiple of 1024. With a 10,240-byte buffer and 5,000 stored bytes, 15,000 becomes
        // 15,360. The larger buffer is kept for later records.
        uint64_t capacity = std::max<uint64_t>(inflateBuffer_.size() + kInflateStep, uint64_t(info.storedSize) * 3);
        capacity = (capacity + kInflateStep - 1) / kInflateStep * kInflateStep;
        capacity = std::min<uint64_t>(capacity, kMaxRecordSize);
        inflateBuffer_.assign(static_cast<size_t>(capacity), 0);
    }
    if (result == Z_BUF_ERROR) {
        // Larger than any record may be, or cut short: either way it is not there.
        return std::nullopt;
    }
    if (result != Z_OK) {
        Log(LogLevel::Error, "Error decompressing database record: %d", result);
        return std::nullopt;
    }
    std::span<uint8_t> record(inflateBuffer_.data(), inflatedLength_);
    if (appendedDataStart_ && info.offset >= *appendedDataStart_) {
        // Works on the inflated copy, never on recordData_, so a repeated lookup starts from the
        // file's own indices and nothing is translated twice.
        TranslateRecord(record);
    }
    return std::span<const uint8_t>(record);
}

// Walks entries made of a header word (type in the low half, value count in the high half), a key
// index and the values. Header 0x00030002 means type 2 with 3 values, 20 bytes in all. Keys are
// always remapped, values only for type 2, where they are string indices.
void DatabaseArchive::TranslateRecord(std::span<uint8_t> record) const {
    const auto readWord = [&](size_t at) {
        return uint32_t(record[at]) | uint32_t(record[at + 1]) << 8 | uint32_t(record[at + 2]) << 16 |
               uint32_t(record[at + 3]) << 24;
    };
    const auto writeWord = [&](size_t at, uint32_t value) {
        // Bytes are written lowest first, matching readWord, whatever the machine's byte order and
        // the word's alignment.
        for (int i = 0; i < 4; ++i) {
            record[at + size_t(i)] = static_cast<uint8_t>(value >> (8 * i));
        }
    };
    size_t at = 0;
    while (at + 8 <= record.size()) {
        const uint32_t header = readWord(at);
        const uint32_t type = header & 0xFFFFu;
        const size_t count = header >> 16;
        writeWord(at + 4, static_cast<uint32_t>(Remap(readWord(at + 4))));
        at += 8;
        // Types above 3 are treated as having no values; the next entry is read right behind the
        // key.
        if (type > 3) {
            continue;
        }
        // A count that overruns the record ends the walk, since no later entry could be located.
        if (count * 4 > record.size() - at) {
            break;
        }
        if (type == 2) {
            for (size_t i = 0; i < count; ++i) {
                writeWord(at + 4 * i, static_cast<uint32_t>(Remap(readWord(at + 4 * i))));
            }
        }
        at += count * 4;
    }
}

// Search and insertion share one lock, so two threads cannot both add the same text.
int DatabaseArchive::GetStringIndex(const std::string& text) {
    CriticalSectionLock lock(lock_);
    int index = strings_->IndexOf(text);
    if (index < 0) {
        strings_->Add(text);
        // Add puts a new text at the end, which makes the last position its index.
        index = strings_->GetCount() - 1;
    }
    return index;
}

int DatabaseArchive::GetStringIndex(const char* text) {
    if (text == nullptr) {
        return -1;
    }
    CriticalSectionLock lock(lock_);
    int index = stringsFilled_ ? strings_->IndexOfCached(text) : strings_->IndexOf(text);
    if (index < 0) {
        strings_->Add(text);
        index = strings_->GetCount() - 1;
    }
    return index;
}

int DatabaseArchive::FindStringIndex(const std::string& text) const {
    CriticalSectionLock lock(lock_);
    return strings_->IndexOf(text);
}

const char* DatabaseArchive::GetString(int index) const {
    // The lock covers the lookup alone; callers use the pointer after its release, which relies on
    // the table keeping its texts at fixed addresses.
    CriticalSectionLock lock(lock_);
    return strings_->GetString(index);
}

} // namespace GAME
