/*
 * Turns an archive file into an entry table with a name hash over it, serves byte ranges of the
 * files inside, and writes the tables back when an archive in write mode closes. Open checks the
 * header, ReadTableOfContents fills the entries, and BuildNameIndex links them into the buckets
 * that FindFile walks. ReadRange copies plain bytes directly and sends compressed ones through
 * InflatePart, either straight into the destination or by way of DecompressBlock and the caller's
 * cache. Buckets and entries hold raw pointers into the vectors, so these must not be resized once
 * Open has built them.
 */
#include "Engine/Files/Archive.h"

#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"
#include "Utility/Morvic/Morvic.h"
#include "Utility/Strings/Paths.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace GAME {

namespace {

// Kept in ascending order, since BuildNameIndex takes the first size that is big enough.
constexpr uint32_t kBucketSizes[] = {31,   73,   127,  283,  419,  739,  1019, 1453, 2063,
                                     3001, 4001, 5009, 6067, 7001, 8009, 9011, 10007};

// Seek and read share the stream's one position, so nothing else may use the stream between them;
// ReadRange and InflatePart hold the archive's lock for that. A short read counts as failure,
// while a length of 0 succeeds once the seek does.
bool ReadAt(FILE* file, uint64_t offset, void* destination, size_t length) {
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) {
        return false;
    }
    return fread(destination, 1, length, file) == length;
}

} // namespace

Archive::Archive() = default;

// An archive still open for writing gets its tables written here.
Archive::~Archive() {
    Close(false);
}

bool Archive::Open(std::string_view path, Mode mode) {
    if (path.empty() || (mode != Mode::kRead && mode != Mode::kWrite)) {
        return false;
    }
    // fopen and stat need zero-terminated text, which a string_view does not promise.
    const std::string pathText(path);
    file_ = fopen(pathText.c_str(), mode == Mode::kRead ? "rb" : "wb");
    struct stat status {};
    if (stat(pathText.c_str(), &status) == 0) {
        // The time is split into two 32-bit halves. If stat fails on a fresh object both stay 0,
        // which Reopen takes to mean that no time is known.
        const uint64_t seconds = static_cast<uint64_t>(status.st_mtime);
        modTimeLow_ = static_cast<uint32_t>(seconds);
        modTimeHigh_ = static_cast<uint32_t>(seconds >> 32);
    }
    if (file_ == nullptr) {
        return false;
    }
    // Set before the tables are read, because ReadTableOfContents asks mode_ whether entries own
    // their names and parts.
    mode_ = mode;
    path_ = pathText;

    // Opening with "wb" empties the file, so in write mode the length is 0 and the header check is
    // skipped. An empty file opened for reading likewise gives an archive without entries.
    const int64_t length = GetFileSize(file_);
    const uint64_t fileSize = length > 0 ? static_cast<uint64_t>(length) : 0;
    if (fileSize != 0) {
        std::array<uint8_t, kHeaderSize> bytes{};
        if (!ReadAt(file_, 0, bytes.data(), bytes.size())) {
            return false;
        }
        // Only seven words, 28 bytes, of the 2048-byte header carry values; Close writes them in
        // this same order.
        MemoryReader reader(bytes.data(), bytes.size());
        const uint32_t magic = reader.ReadUInt32();
        const uint32_t version = reader.ReadUInt32();
        if (magic != kMagic || version != kVersion) {
            return false;
        }
        Header header;
        header.fileCount = reader.ReadUInt32();
        header.partCount = reader.ReadUInt32();
        header.partTableSize = reader.ReadUInt32();
        header.nameTableSize = reader.ReadUInt32();
        header.tocOffset = reader.ReadUInt32();
        if (!ReadTableOfContents(header, fileSize)) {
            // A refused table can leave entries half filled, so all three containers are emptied
            // together.
            entries_.clear();
            partTable_.clear();
            nameTable_.clear();
            return false;
        }
    }
    // Runs for an archive without entries too, which then gets 31 empty buckets.
    BuildNameIndex();
    return true;
}

// Loads all tables with one read and takes them apart in file order: part records, names, file
// records. The file records come last and refer to the other two by index and offset, so those are
// complete when an entry is checked against them. Needs file_ and mode_ set; on false the caller
// clears what was filled.
bool Archive::ReadTableOfContents(const Header& header, uint64_t fileSize) {
    // Every count is checked against the bytes the file holds before anything is sized by it.
    const uint64_t partBytes = uint64_t{header.partCount} * kPartRecordSize;
    // Widened before multiplying, so that a huge count cannot wrap round to a small size.
    const uint64_t recordBytes = uint64_t{header.fileCount} * kFileRecordSize;
    const uint64_t tocBytes = partBytes + header.nameTableSize + recordBytes;
    // The offset is tested first so that the subtraction cannot drop below zero. With 10000 bytes
    // in the file and tocOffset 9000, tables of 1000 bytes fit and 1001 do not.
    if (header.tocOffset > fileSize || tocBytes > fileSize - header.tocOffset) {
        return false;
    }
    std::vector<uint8_t> toc(static_cast<size_t>(tocBytes));
    if (!toc.empty() && !ReadAt(file_, header.tocOffset, toc.data(), toc.size())) {
        return false;
    }
    MemoryReader reader(toc.data(), toc.size());

    partTable_.resize(header.partCount);
    for (ArchivePart& part : partTable_) {
        part.offset = reader.ReadUInt32();
        part.compressedSize = reader.ReadUInt32();
        part.uncompressedSize = reader.ReadUInt32();
    }
    nameTable_.resize(header.nameTableSize);
    reader.ReadBytes(nameTable_.data(), nameTable_.size());

    entries_.assign(header.fileCount, ArchiveEntry{});
    freeSlots_.clear();
    for (size_t index = 0; index < entries_.size(); ++index) {
        ArchiveEntry& entry = entries_[index];
        // Eleven words, 44 bytes, read in the order in which WriteTableOfContents puts them.
        entry.flags = reader.ReadUInt32();
        entry.dataOffset = reader.ReadUInt32();
        entry.storedSize = reader.ReadUInt32();
        entry.realSize = reader.ReadUInt32();
        entry.reserved = reader.ReadUInt32();
        entry.fileTimeLow = reader.ReadUInt32();
        entry.fileTimeHigh = reader.ReadUInt32();
        entry.partCount = reader.ReadUInt32();
        const uint32_t firstPart = reader.ReadUInt32();
        entry.nameLength = reader.ReadUInt32();
        const uint32_t nameOffset = reader.ReadUInt32();
        // A free slot keeps its place, so the indices of later entries do not shift, but its name
        // and parts stay null and its other values go unchecked.
        if (!entry.InUse()) {
            if (mode_ == Mode::kWrite) {
                freeSlots_.push_back(static_cast<int>(index));
            }
            continue;
        }
        // The name must lie inside the name table with its zero byte.
        if (uint64_t{nameOffset} + entry.nameLength >= nameTable_.size() ||
            nameTable_[nameOffset + entry.nameLength] != '\0') {
            return false;
        }
        // The sum is 64 bits wide: in 32 bits, a firstPart of 0xffffffff plus one part would wrap
        // to 0 and pass.
        if (uint64_t{firstPart} + entry.partCount > partTable_.size()) {
            return false;
        }
        if (entry.IsCompressed()) {
            // The parts must cover the file, and each must fit the buffers that receive it.
            if (uint64_t{entry.partCount} * kBlockSize < entry.realSize) {
                return false;
            }
            // FileArchive sizes its cache buffers by these same two limits, so the two places must
            // change together.
            const uint32_t maxIn = std::min(kBlockSize, entry.storedSize);
            const uint32_t maxOut = std::min(kBlockSize, entry.realSize);
            for (uint32_t k = 0; k < entry.partCount; ++k) {
                const ArchivePart& part = partTable_[firstPart + k];
                if (part.compressedSize > maxIn || part.uncompressedSize > maxOut ||
                    uint64_t{part.offset} + part.compressedSize > fileSize) {
                    return false;
                }
            }
        } else if (uint64_t{entry.dataOffset} + entry.realSize > fileSize) {
            return false;
        }
        if (mode_ == Mode::kWrite) {
            // Write mode copies name and parts into the entry because the shared tables are
            // dropped at the end of this method.
            entry.ownedName.assign(&nameTable_[nameOffset], entry.nameLength);
            entry.ownedParts.assign(partTable_.begin() + firstPart, partTable_.begin() + firstPart + entry.partCount);
            entry.name = entry.ownedName.c_str();
            entry.parts = entry.ownedParts.data();
        } else {
            // Read mode only points into the tables, which already have their final size here.
            entry.name = &nameTable_[nameOffset];
            entry.parts = partTable_.data() + firstPart;
        }
    }
    if (reader.Failed()) {
        return false;
    }
    if (mode_ == Mode::kWrite) {
        partTable_.clear();
        nameTable_.clear();
    }
    return true;
}

// Mixes the length with a few sampled bytes, each scaled by a different power of two, so the cost
// does not grow with the name. Sums wrap at 32 bits.
uint32_t Archive::HashName(std::string_view name) {
    const size_t n = name.size();
    if (n == 0) {
        return 0;
    }
    // Bytes from 0x80 up are sign-extended: 0xE9 adds as 0xFFFFFFE9, not as 233. Dropping the
    // casts would make the result depend on whether char is signed.
    auto s = [&](size_t i) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(name[i]))); };
    // Short names use a reduced sum, since index n - 6 below would fall before the first byte.
    // "a.b" gives 3 + 97 * 256 + 98 * 65536 = 6447363.
    if (n <= 5) {
        return static_cast<uint32_t>(n) + s(0) * 256u + s(n - 1) * 65536u;
    }
    const uint32_t unsignedByte = static_cast<uint8_t>(name[n - 6]);
    return static_cast<uint32_t>(n) + s(0) * 16u + s(n / 2) * 256u + s(n - 1 - n / 8) * 4096u + s(n - 1) * 65536u +
           s(n - 5) * 1048576u + unsignedByte * 16777216u;
}

// Aims at about four entries per bucket: 2000 entries want 500 buckets and get 739, the first size
// not below that. Beyond the largest size the chains simply grow longer.
void Archive::BuildNameIndex() {
    const uint32_t wanted = static_cast<uint32_t>(entries_.size() / 4);
    uint32_t count = kBucketSizes[std::size(kBucketSizes) - 1];
    for (uint32_t size : kBucketSizes) {
        if (size >= wanted) {
            count = size;
            break;
        }
    }
    buckets_.assign(count, nullptr);
    for (ArchiveEntry& entry : entries_) {
        entry.nextInBucket = nullptr;
        if (!entry.InUse() || entry.name == nullptr) {
            continue;
        }
        // New entries go in at the head, so when two slots carry the same name FindFile meets the
        // later one first.
        ArchiveEntry*& head = buckets_[HashName(entry.Name()) % count];
        entry.nextInBucket = head;
        head = &entry;
    }
}

// FileSourceArchive passes paths that still begin with the separator after the archive's name;
// dropping it here is what lets them match stored names.
std::string Archive::NormalizeName(std::string_view text) {
    std::string name = NormalizeLookupPath(text, '/');
    if (!name.empty() && name.front() == '.') {
        name.erase(0, 1);
    }
    if (!name.empty() && name.front() == '/') {
        name.erase(0, 1);
    }
    return name;
}

int Archive::FindFile(std::string_view name) const {
    if (name.empty() || buckets_.empty()) {
        return -1;
    }
    // Stored names were hashed as they stand, so the query has to take their form before it is
    // hashed and compared.
    const std::string key = NormalizeName(name);
    if (key.empty()) {
        return -1;
    }
    for (const ArchiveEntry* entry = buckets_[HashName(key) % buckets_.size()]; entry; entry = entry->nextInBucket) {
        if (entry->Name() == key) {
            // Bucket pointers lead into entries_, so the distance from its start is the index.
            return static_cast<int>(entry - entries_.data());
        }
    }
    return -1;
}

// Goes over the entries twice, first to count and then to collect, so that the output grows at
// most once. An empty suffix matches each slot in use.
unsigned Archive::FindFilesBySuffix(std::string_view suffix, std::vector<int>& indices) const {
    auto matches = [&](const ArchiveEntry& entry) {
        const std::string_view name = entry.Name();
        // The length test must come before the subtraction below, which would wrap for a name
        // shorter than the suffix.
        if (!entry.InUse() || name.size() < suffix.size()) {
            return false;
        }
        const std::string_view tail = name.substr(name.size() - suffix.size());
        for (size_t i = 0; i < suffix.size(); ++i) {
            if (ToLowerAscii(tail[i]) != ToLowerAscii(suffix[i])) {
                return false;
            }
        }
        return true;
    };
    unsigned count = 0;
    for (const ArchiveEntry& entry : entries_) {
        count += matches(entry) ? 1 : 0;
    }
    indices.reserve(indices.size() + count);
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (matches(entries_[i])) {
            indices.push_back(static_cast<int>(i));
        }
    }
    return count;
}

// Plain files take one locked read. Compressed ones are walked part by part, each step copying no
// further than the end of the current part.
bool Archive::ReadRange(int index, void* destination, uint32_t offset, uint32_t length, ArchiveBlockCache* cache) {
    if (index < 0 || index >= GetEntryCount() || destination == nullptr) {
        return false;
    }
    const ArchiveEntry& entry = entries_[static_cast<size_t>(index)];
    // Keeps realSize - offset from wrapping. An offset equal to realSize passes and reads nothing,
    // which counts as success.
    if (offset > entry.realSize) {
        return false;
    }
    uint32_t remaining = std::min(length, entry.realSize - offset);
    auto* out = static_cast<uint8_t*>(destination);

    if (!entry.IsCompressed()) {
        CriticalSectionLock guard(lock_);
        if (file_ == nullptr || !ReadAt(file_, uint64_t{entry.dataOffset} + offset, out, remaining)) {
            Log(LogLevel::Error,
                "Error reading file '%s' from archive file '%s', archive file is corrupt and must be re-built.",
                entry.Name(), path_);
            return false;
        }
        return true;
    }

    // Without a caller's cache, the buffers live for this call only, so nothing inflated here is
    // reused by the next one.
    ArchiveBlockCache temporary;
    if (cache == nullptr) {
        temporary.input.resize(kBlockSize);
        temporary.output.resize(kBlockSize);
        cache = &temporary;
    }
    while (remaining > 0) {
        // Offset 300000 falls into block 1 at byte 37856, leaving at most 224288 bytes to take
        // from that part.
        const uint32_t block = offset / kBlockSize;
        const uint32_t within = offset % kBlockSize;
        const uint32_t n = std::min(kBlockSize - within, remaining);
        // A part may inflate to less than a full block; a read that needs bytes beyond its end
        // fails here instead of copying stale buffer contents.
        if (block >= entry.partCount || uint64_t{within} + n > entry.parts[block].uncompressedSize) {
            Log(LogLevel::Error,
                "Error reading file '%s' from archive file '%s', archive file is corrupt and must be re-built.",
                entry.Name(), path_);
            return false;
        }
        // Reading all 600000 bytes of a file with a fresh cache inflates blocks 0 and 1 in place
        // and takes the last 75712 bytes through the cache.
        if (cache->currentBlock != block && within == 0 && n == entry.parts[block].uncompressedSize && remaining > n) {
            // A whole part that the read runs past: inflate it straight into the destination,
            // sparing the copy. The last part a read touches always goes through the cache, so
            // the cache keeps it as the reader left it.
            cache->currentBlock = ArchiveBlockCache::kNoBlock;
            cache->currentBlockValid = false;
            if (!InflatePart(entry, block, *cache, out)) {
                return false;
            }
            out += n;
            offset += n;
            remaining -= n;
            continue;
        }
        if (cache->currentBlock != block) {
            // The result is not needed here, as currentBlockValid carries it. A block that failed
            // stays current, so another read of it with this cache fails at once without going to
            // the file.
            DecompressBlock(index, block, *cache);
        }
        if (!cache->currentBlockValid) {
            return false;
        }
        std::memcpy(out, cache->output.data() + within, n);
        out += n;
        offset += n;
        remaining -= n;
    }
    return true;
}

bool Archive::DecompressBlock(int index, uint32_t block, ArchiveBlockCache& cache) {
    const ArchiveEntry& entry = entries_[static_cast<size_t>(index)];
    // Recorded before any work, so that a failure is remembered under this block's number.
    cache.currentBlock = block;
    cache.currentBlockValid = false;
    if (block >= entry.partCount) {
        return false;
    }
    if (cache.output.size() < entry.parts[block].uncompressedSize) {
        cache.output.resize(entry.parts[block].uncompressedSize);
    }
    cache.currentBlockValid = InflatePart(entry, block, cache, cache.output.data());
    return cache.currentBlockValid;
}

// The lock covers just the file read; the compressed bytes land in the caller's own cache, so
// several threads can inflate at once. The caller must provide room for the part's
// uncompressedSize at out.
bool Archive::InflatePart(const ArchiveEntry& entry, uint32_t block, ArchiveBlockCache& cache, uint8_t* out) {
    const ArchivePart& part = entry.parts[block];
    if (cache.input.size() < part.compressedSize) {
        cache.input.resize(part.compressedSize);
    }
    {
        CriticalSectionLock guard(lock_);
        if (file_ == nullptr || !ReadAt(file_, part.offset, cache.input.data(), part.compressedSize)) {
            Log(LogLevel::Error,
                "Error reading file '%s' from archive file '%s', archive file is corrupt and must be re-built.",
                entry.Name(), path_);
            return false;
        }
    }
    // uncompress takes the room available in size and returns the bytes produced. A part that
    // inflates to fewer bytes still gives Z_OK, hence the second comparison.
    uLongf size = part.uncompressedSize;
    const int result = uncompress(out, &size, cache.input.data(), part.compressedSize);
    if (result != Z_OK || size != part.uncompressedSize) {
        Log(LogLevel::Error,
            "Archive: Block decompression error in file '%s', block %u of %u. Expected size %u, actual size %u.\n",
            entry.Name(), block, entry.partCount, part.uncompressedSize, static_cast<uint32_t>(size));
        return false;
    }
    return true;
}

// Gathers the three tables in memory while adding up the header's counts, then writes them at
// tocOffset. The caller sets tocOffset and fileCount and passes the other fields as 0.
bool Archive::WriteTableOfContents(Header& header) {
    std::vector<uint8_t> records;
    auto put = [](std::vector<uint8_t>& out, uint32_t value) {
        // Lowest byte first: 0x11223344 is stored as 44 33 22 11.
        for (int shift = 0; shift < 32; shift += 8) {
            out.push_back(static_cast<uint8_t>(value >> shift));
        }
    };
    std::vector<uint8_t> parts;
    std::vector<uint8_t> names;
    for (const ArchiveEntry& entry : entries_) {
        // The running total before this entry's parts are added is the index of its first part.
        const uint32_t firstPart = header.partCount;
        for (uint32_t k = 0; entry.parts != nullptr && k < entry.partCount; ++k) {
            put(parts, entry.parts[k].offset);
            put(parts, entry.parts[k].compressedSize);
            put(parts, entry.parts[k].uncompressedSize);
        }
        if (entry.parts != nullptr) {
            header.partTableSize += entry.partCount * kPartRecordSize;
        }
        header.partCount += entry.partCount;
        const uint32_t nameOffset = header.nameTableSize;
        if (entry.name != nullptr) {
            // nameLength leaves out the zero byte, so a name of 5 characters moves the next name's
            // offset on by 6.
            names.insert(names.end(), entry.name, entry.name + entry.nameLength);
            names.push_back(0);
            header.nameTableSize += entry.nameLength + 1;
        }
        for (uint32_t value :
             {entry.flags, entry.dataOffset, entry.storedSize, entry.realSize, entry.reserved, entry.fileTimeLow,
              entry.fileTimeHigh, entry.partCount, firstPart, entry.nameLength, nameOffset}) {
            put(records, value);
        }
    }
    if (fseeko(file_, header.tocOffset, SEEK_SET) != 0) {
        return false;
    }
    // ReadTableOfContents finds each table by the size of those before it, so this order is part
    // of the format.
    for (const auto* table : {&parts, &names, &records}) {
        if (!table->empty() && fwrite(table->data(), 1, table->size(), file_) != table->size()) {
            return false;
        }
    }
    return true;
}

// The file_ test keeps a second Close, such as the one from the destructor, from writing the
// tables again.
void Archive::Close(bool keepReopenable) {
    if (mode_ == Mode::kWrite && file_ != nullptr) {
        Header header;
        header.fileCount = static_cast<uint32_t>(entries_.size());
        // The tables follow the last entry's stored bytes: with dataOffset 5000 and storedSize 300
        // they start at 5300. With no entries they start right after the header.
        header.tocOffset = entries_.empty() ? kHeaderSize : entries_.back().dataOffset + entries_.back().storedSize;
        // The header is written last, and only once the tables are complete, so a failed table
        // write leaves the file without a new header.
        if (WriteTableOfContents(header)) {
            std::array<uint8_t, kHeaderSize> bytes{};
            const uint32_t fields[] = {kMagic,
                                       kVersion,
                                       header.fileCount,
                                       header.partCount,
                                       header.partTableSize,
                                       header.nameTableSize,
                                       header.tocOffset};
            std::memcpy(bytes.data(), fields, sizeof(fields)); // the file is little-endian, as is the host
            if (fseeko(file_, 0, SEEK_SET) == 0) {
                fwrite(bytes.data(), 1, bytes.size(), file_);
            }
        }
        for (ArchiveEntry& entry : entries_) {
            entry.ownedName.clear();
            entry.ownedParts.clear();
            entry.name = nullptr;
            entry.parts = nullptr;
        }
    }
    if (file_ != nullptr) {
        fclose(file_);
        file_ = nullptr;
    }
    // Entries, buckets and path_ all stay, so look-ups go on working without the handle and Reopen
    // knows what to open.
    if (keepReopenable && mode_ == Mode::kRead) {
        reopenable_ = true;
        return;
    }
    // The entries point into the tables, so they go with them.
    entries_.clear();
    partTable_.clear();
    nameTable_.clear();
    buckets_.clear();
    path_.clear();
}

// With a known modification time the archive is closed fully and opened anew, which rebuilds the
// entries: pointers from GetEntry die, and an index may then mean another file. Otherwise only the
// handle comes back and the tables remain.
bool Archive::Reopen() {
    if (!reopenable_ || mode_ != Mode::kRead || file_ != nullptr) {
        return false;
    }
    reopenable_ = false;
    if (modTimeLow_ != 0 || modTimeHigh_ != 0) {
        // Copied first, because Close empties path_.
        const std::string path = path_;
        Close(false);
        return Open(path, Mode::kRead);
    }
    file_ = fopen(path_.c_str(), "rb");
    return file_ != nullptr;
}

} // namespace GAME
