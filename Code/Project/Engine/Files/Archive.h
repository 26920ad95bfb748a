// Reader of ARC archives: one archive file holding many game files, each stored plain or cut into
// zlib-compressed parts of 256 KiB. Only the file-system layer (FileSourceArchive, FileArchive)
// uses it. The tables are read once at Open and then only read, so any thread may look names up;
// reads of file bytes serialise their seek-and-read pairs on the archive's lock and decompress
// outside it into the caller's cache.
#pragma once

#include "Utility/Threads/CriticalSection.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

/// One compressed part of a file as the part table stores it.
struct ArchivePart {
    uint32_t offset = 0;           ///< of the compressed bytes in the archive
    uint32_t compressedSize = 0;   ///< bytes stored
    uint32_t uncompressedSize = 0; ///< bytes the part inflates to
};

/// One file slot of the table of contents, in record order. In read mode `parts` and `name`
/// point into the archive's own tables; in write mode the entry owns its copies.
struct ArchiveEntry {
    enum Flags : uint32_t {
        kInUse = 1u << 0,      ///< the slot holds a file; clear for a free slot
        kCompressed = 1u << 1, ///< stored in compressed parts rather than plain
    };

    uint32_t flags = 0;
    uint32_t dataOffset = 0; ///< where a plain file's bytes start in the archive
    uint32_t storedSize = 0; ///< bytes the file occupies in the archive
    uint32_t realSize = 0;   ///< the file's uncompressed size
    uint32_t partCount = 0;
    uint32_t reserved = 0; ///< kept as read, never interpreted
    uint32_t fileTimeLow = 0;
    uint32_t fileTimeHigh = 0;
    const ArchivePart* parts = nullptr; ///< first part record; null for a free slot
    uint32_t nameLength = 0;
    const char* name = nullptr; ///< zero-terminated; null for a free slot
    ArchiveEntry* nextInBucket = nullptr;

    bool InUse() const { return (flags & kInUse) != 0; }
    bool IsCompressed() const { return (flags & kCompressed) != 0; }
    std::string_view Name() const { return name ? std::string_view(name, nameLength) : std::string_view(); }

    // Write-mode copies of name and parts.
    std::string ownedName;
    std::vector<ArchivePart> ownedParts;
};

/// The part a reader decompressed last, kept so that a file read from start to end inflates
/// every part once. Owned by whoever reads (each open FileArchive owns one); one reader at a time.
struct ArchiveBlockCache {
    static constexpr uint32_t kNoBlock = 0xffffffffu;

    uint32_t currentBlock = kNoBlock;
    /// False when the current block failed to read or inflate; reads through it then fail.
    bool currentBlockValid = false;
    std::vector<uint8_t> input;  ///< compressed bytes of one part
    std::vector<uint8_t> output; ///< the inflated part
};

class Archive {
public:
    /// The numbers are those of the format's own description: 1 read, 2 write.
    enum class Mode : int { kClosed = 0, kRead = 1, kWrite = 2 };

    static constexpr uint32_t kBlockSize = 0x40000;
    static constexpr uint32_t kHeaderSize = 2048;
    static constexpr uint32_t kPartRecordSize = 12;
    static constexpr uint32_t kFileRecordSize = 44;
    static constexpr uint32_t kVersion = 1;
    /// The first word of an archive: "ARC" and a zero byte.
    static constexpr uint32_t kMagic = 0x00435241u;

    Archive();
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    /// Opens for reading (kRead) or creates an empty archive for writing (kWrite). False for an
    /// empty path, a bad mode, a file that cannot be opened, a short header, a wrong magic or
    /// version, or a table of contents that does not fit the file.
    bool Open(std::string_view path, Mode mode);
    /// Closes the file. With keepReopenable in read mode the tables stay and Reopen brings the
    /// handle back; otherwise the tables go too. In write mode the table of contents is written.
    void Close(bool keepReopenable);
    /// Reopens a file closed by a keeping Close; false when there is nothing to reopen.
    bool Reopen();

    /// Index of the file of that name, or -1 when the archive has none. Only the query is
    /// normalised (NormalizeName); stored names are compared byte for byte.
    int FindFile(std::string_view name) const;
    /// Appends the index of every file whose name ends with the suffix, ignoring ASCII case, in
    /// ascending order; returns how many.
    unsigned FindFilesBySuffix(std::string_view suffix, std::vector<int>& indices) const;
    /// Copies up to length bytes of file `index` from `offset` on, cut at the file's real size.
    /// Answers false, after logging, when the bytes could not be read or inflated; the
    /// destination then holds nothing meaningful. The cache may be null.
    bool ReadRange(int index, void* destination, uint32_t offset, uint32_t length, ArchiveBlockCache* cache);

    int GetEntryCount() const { return static_cast<int>(entries_.size()); }
    /// No bounds check: callers pass indices below GetEntryCount.
    const ArchiveEntry* GetEntry(int index) const { return &entries_[static_cast<size_t>(index)]; }
    /// The open C stream, null while closed.
    FILE* GetFile() const { return file_; }
    uint32_t GetBlockSize() const { return kBlockSize; }
    const std::string& GetPath() const { return path_; }
    uint32_t GetBucketCount() const { return static_cast<uint32_t>(buckets_.size()); }

    /// The look-up form of a name: the one look-up normalisation of paths with "/" between
    /// folders, then one leading "." and one leading "/" dropped (so "./a" is "a", "../a" is "./a").
    static std::string NormalizeName(std::string_view text);
    /// The name hash of the bucket index; insertion and lookup use the same one.
    static uint32_t HashName(std::string_view name);

private:
    struct Header {
        uint32_t fileCount = 0;
        uint32_t partCount = 0;
        uint32_t partTableSize = 0;
        uint32_t nameTableSize = 0;
        uint32_t tocOffset = 0;
    };

    bool ReadTableOfContents(const Header& header, uint64_t fileSize);
    bool WriteTableOfContents(Header& header);
    void BuildNameIndex();
    bool DecompressBlock(int index, uint32_t block, ArchiveBlockCache& cache);
    /// Reads part `block` of the entry and inflates it to out; logs and answers false on failure.
    bool InflatePart(const ArchiveEntry& entry, uint32_t block, ArchiveBlockCache& cache, uint8_t* out);

    bool reopenable_ = false;
    uint32_t modTimeLow_ = 0;
    uint32_t modTimeHigh_ = 0;
    FILE* file_ = nullptr;
    Mode mode_ = Mode::kClosed;
    std::string path_;
    std::vector<ArchiveEntry> entries_;
    std::vector<int> freeSlots_;
    std::vector<ArchivePart> partTable_;
    std::vector<char> nameTable_;
    std::vector<ArchiveEntry*> buckets_;
    mutable CriticalSection lock_;
};

} // namespace GAME
