/*
 * Builds the file in memory in two stages. AddRecord turns each text into an index in the shared
 * string table and compresses the record at once; Finish then lays out header, record data, index
 * and string table, and appends the checksums. Finish changes no member, so a file holds just the
 * records added before the call.
 */
#include "DatabaseWriter.h"

#include "Engine/Records/DatabaseArchive.h"
#include "Utility/Bytes/BinaryWriter.h"

#include <zlib.h>

namespace GAME {

namespace {

constexpr uint32_t kVersion = DatabaseArchive::kMinimumVersion;
constexpr uint32_t kCompressedFlag = DatabaseArchive::kCompressedFlag;
constexpr uint32_t kChecksumFlag = DatabaseArchive::kChecksumFlag;
constexpr uint32_t kHeaderSize = DatabaseArchive::kHeaderSize;

std::string Compress(const std::string& bytes) {
    // compressBound gives the worst-case size, which compress2 takes as the capacity and replaces
    // with the length it really used; the resize below cuts the unused tail.
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK) {
        return {};
    }
    out.resize(length);
    return out;
}

uint32_t Adler(const std::string& bytes, size_t from, size_t to) {
    // The call with Z_NULL yields Adler-32's start value 1, so an empty range has the checksum 1,
    // not 0.
    uLong value = adler32(0L, Z_NULL, 0);
    value = adler32(value, reinterpret_cast<const Bytef*>(bytes.data() + from), static_cast<uInt>(to - from));
    return static_cast<uint32_t>(value);
}

std::string Bytes(const BinaryWriter& writer) {
    return std::string(reinterpret_cast<const char*>(writer.GetData()), writer.GetSize());
}

// Overwrites four existing bytes, lowest byte first: 0x01020304 becomes 04 03 02 01. The string is
// not grown, so at + 4 must lie within it.
void PutU32(std::string& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
    }
}

} // namespace

uint32_t DatabaseWriter::StringIndex(const std::string& text) {
    // The new index is the table size before the text is pushed, so lookup_ and strings_ must grow
    // together: "a", "b", "a" give 0, 1, 0.
    const auto [it, added] = lookup_.try_emplace(text, static_cast<uint32_t>(strings_.size()));
    if (added) {
        strings_.push_back(text);
    }
    return it->second;
}

void DatabaseWriter::AddRecord(const std::string& storedName, const std::string& typeText,
                               const std::vector<Entry>& entries) {
    Record record;
    // Taken before the entries, so a new record name precedes its keys and values in the table.
    // Reordering the StringIndex calls changes the file's bytes.
    record.name = StringIndex(storedName);
    record.typeText = typeText;
    BinaryWriter writer(1024);
    for (const Entry& entry : entries) {
        const size_t count = entry.type == ValueType::String ? entry.strings.size() : entry.words.size();
        writer.WriteUInt32(LoadTableBinary::EntryHeaderWord(entry.type, static_cast<uint32_t>(count)));
        writer.WriteUInt32(StringIndex(entry.key));
        if (entry.type == ValueType::String) {
            for (const std::string& text : entry.strings) {
                writer.WriteUInt32(StringIndex(text));
            }
        } else {
            for (uint32_t word : entry.words) {
                writer.WriteUInt32(word);
            }
        }
    }
    record.stored = Compress(Bytes(writer));
    records_.push_back(std::move(record));
}

std::string DatabaseWriter::Finish() const {
    BinaryWriter writer(4096);
    // Reserves the header with zeros, since its offsets and sizes are known only after everything
    // else is written.
    for (uint32_t i = 0; i < kHeaderSize / 4; ++i) {
        writer.WriteUInt32(0);
    }
    std::vector<uint32_t> offsets;
    for (const Record& record : records_) {
        // Counted from the end of the header: if the first record is stored in 100 bytes, the
        // offsets are 0 and 100. The section offsets in the header count from the start of the
        // file.
        offsets.push_back(writer.GetSize() - kHeaderSize);
        writer.WriteBytes(record.stored.data(), record.stored.size());
    }
    const uint32_t indexOffset = writer.GetSize();
    for (size_t i = 0; i < records_.size(); ++i) {
        const Record& record = records_[i];
        writer.WriteUInt32(record.name);
        writer.WriteString(record.typeText);
        writer.WriteUInt32(offsets[i]);
        writer.WriteUInt32(static_cast<uint32_t>(record.stored.size()));
        writer.WriteUInt32(0);
        writer.WriteUInt32(0);
    }
    const uint32_t stringsOffset = writer.GetSize();
    writer.WriteUInt32(static_cast<uint32_t>(strings_.size()));
    for (const std::string& text : strings_) {
        writer.WriteString(text);
    }
    const uint32_t end = writer.GetSize();

    std::string file = Bytes(writer);
    // The header must be filled in before the checksums are taken, because the first of them
    // covers it.
    PutU32(file, 0, kVersion | kCompressedFlag | kChecksumFlag);
    PutU32(file, 4, indexOffset);
    PutU32(file, 8, stringsOffset - indexOffset);
    PutU32(file, 12, static_cast<uint32_t>(records_.size()));
    PutU32(file, 16, stringsOffset);
    PutU32(file, 20, end - stringsOffset);
    // The trailer: the whole file before it, the string table, the record data, the index.
    const uint32_t words[4] = {Adler(file, 0, end), Adler(file, stringsOffset, end),
                               Adler(file, kHeaderSize, indexOffset), Adler(file, indexOffset, stringsOffset)};
    for (uint32_t word : words) {
        file.append(4, '\0');
        PutU32(file, file.size() - 4, word);
    }
    return file;
}

} // namespace GAME
