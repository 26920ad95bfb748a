/*
 * Serves the files of one archive under paths that begin with the archive's own name. A path goes
 * through RestOfPath, which strips that name, and on to the Archive's look-up; OpenFile then hands
 * out a FileArchive that maps plain entries from disk and inflates compressed ones into a buffer.
 * With closeWhenIdle_ the file handle exists only while files are open, counted by openCount_,
 * whereas the tables stay for look-ups. The methods that use the reader's tables or the count take
 * one lock shared by all archive sources.
 */
#include "Engine/Files/FileSourceArchive.h"

#include "Utility/Log.h"
#include "Utility/Morvic/Morvic.h"
#include "Utility/Strings/Paths.h"
#include "Utility/Threads/OperatingSystem.h"

#include <sys/mman.h>
#include <unistd.h>

namespace GAME {

namespace {

constexpr size_t kMaxArchiveNameLength = 64;

} // namespace

// A function-local static is created on first use, and C++ makes that creation thread-safe.
CriticalSection& FileSourceArchive::SharedLock() {
    static CriticalSection lock;
    return lock;
}

FileSourceArchive::FileSourceArchive(bool closeWhenIdle) : closeWhenIdle_(closeWhenIdle) {}

FileSourceArchive::~FileSourceArchive() = default;

bool FileSourceArchive::Open(std::string_view path) {
    CriticalSectionLock guard(SharedLock());
    reader_ = std::make_unique<Archive>();
    if (!reader_->Open(path, Archive::Mode::kRead)) {
        // A null reader_ is how the other methods recognise a source without an archive.
        reader_.reset();
        Log(LogLevel::Error, "Unable to open archive file %s", path);
        return false;
    }
    // The name is the last path component without its final extension: "data/items.arc" becomes
    // "items".
    const size_t slash = path.find_last_of("/\\");
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (const size_t dot = last.find_last_of('.'); dot != std::string_view::npos) {
        last = last.substr(0, dot);
    }
    name_ = std::string(last);

    std::array<char, 1024> cwd{};
    location_ = getcwd(cwd.data(), cwd.size()) ? cwd.data() : "";
    if (const size_t first = path.find_first_of("/\\"); first != std::string_view::npos) {
        location_ += path.substr(first);
    }
    if (closeWhenIdle_) {
        reader_->Close(true);
    }
    return true;
}

// Skips leading dots and separators and compares the first component with the archive's name. For
// the archive "items", "../Items/armor/a.tex" gives "/armor/a.tex", still with its separator. The
// result is a view into path and lives no longer than that text.
std::optional<std::string_view> FileSourceArchive::RestOfPath(std::string_view path) const {
    size_t start = 0;
    while (start < path.size() && (path[start] == '.' || IsPathSeparator(path[start]))) {
        ++start;
    }
    size_t end = start;
    while (end < path.size() && !IsPathSeparator(path[end])) {
        ++end;
    }
    const std::string_view first = path.substr(start, end - start);
    // The first component holds no separator, so comparing it as a path only folds its case.
    if (first.size() >= kMaxArchiveNameLength || !IsSamePath(first, name_)) {
        return std::nullopt;
    }
    return path.substr(end);
}

// Gives -1 alike for a missing reader, a path under another archive's name and an unknown file.
// Callers hold the shared lock.
int FileSourceArchive::FindEntry(std::string_view path) const {
    if (!reader_) {
        return -1;
    }
    const std::optional<std::string_view> rest = RestOfPath(path);
    return rest ? reader_->FindFile(*rest) : -1;
}

bool FileSourceArchive::QueryPath(std::string_view) {
    return false;
}

std::unique_ptr<File> FileSourceArchive::OpenFile(std::string_view path, int mode) {
    CriticalSectionLock guard(SharedLock());
    if (mode != 0 || !reader_) {
        return nullptr;
    }
    const int index = FindEntry(path);
    if (index < 0) {
        return nullptr;
    }
    // The handle is gone only after the last file was closed, so a reopen that rebuilds the
    // entries finds no FileArchive still pointing at the old ones.
    if (closeWhenIdle_ && reader_->GetFile() == nullptr && !reader_->Reopen()) {
        return nullptr;
    }
    // A reopen may have read the table of contents again.
    if (index >= reader_->GetEntryCount()) {
        return nullptr;
    }
    // The file keeps a plain pointer to this source, so the source must outlive it. The count goes
    // down again only through CloseFile.
    ++openCount_;
    return std::make_unique<FileArchive>(this, index);
}

void FileSourceArchive::CloseFile(std::unique_ptr<File>& file) {
    CriticalSectionLock guard(SharedLock());
    // Destroyed before the archive may close, so its mappings are released first. Of two open
    // files, the first close leaves the handle open and the second closes it.
    file.reset();
    if (openCount_ > 0) {
        --openCount_;
    }
    if (closeWhenIdle_ && openCount_ == 0 && reader_) {
        reader_->Close(true);
    }
}

std::unique_ptr<FileStream> FileSourceArchive::OpenStream(std::string_view) {
    return nullptr;
}

void FileSourceArchive::CloseStream(std::unique_ptr<FileStream>&) {}

void FileSourceArchive::ListFiles(std::vector<std::string>& names, std::string_view pattern) {
    CriticalSectionLock guard(SharedLock());
    if (!reader_) {
        return;
    }
    // "*.tex" is searched as the suffix "tex". A pattern of stars and dots alone, such as "*.*",
    // leaves nothing and lists the whole table.
    const size_t keep = pattern.find_first_not_of("*.");
    const std::string_view suffix = keep == std::string_view::npos ? std::string_view() : pattern.substr(keep);
    if (!suffix.empty()) {
        std::vector<int> indices;
        reader_->FindFilesBySuffix(suffix, indices);
        names.reserve(names.size() + indices.size());
        for (int index : indices) {
            // The archive's name goes in front so that the result can be passed back to OpenFile,
            // where RestOfPath removes it.
            names.push_back(name_ + "/" + std::string(reader_->GetEntry(index)->Name()));
        }
        return;
    }
    names.reserve(names.size() + static_cast<size_t>(reader_->GetEntryCount()));
    for (int index = 0; index < reader_->GetEntryCount(); ++index) {
        names.push_back(name_ + "/" + std::string(reader_->GetEntry(index)->Name()));
    }
}

bool FileSourceArchive::GetFullPath(std::string_view path, std::string& out) {
    CriticalSectionLock guard(SharedLock());
    if (FindEntry(path) < 0) {
        return false;
    }
    // Dereferencing is sound here, as FindEntry finds an index only when RestOfPath has matched.
    out = location_ + std::string(*RestOfPath(path));
    return true;
}

// Gives the match with the lowest index, as stored in the archive and without the archive's name
// in front.
std::string FileSourceArchive::FindFirstBySuffix(std::string_view suffix) {
    CriticalSectionLock guard(SharedLock());
    std::vector<int> indices;
    if (!reader_ || reader_->FindFilesBySuffix(suffix, indices) == 0) {
        return {};
    }
    return std::string(reader_->GetEntry(indices.front())->Name());
}

bool FileSourceArchive::GetFileTime(std::string_view path, std::array<uint32_t, 2>& out) {
    CriticalSectionLock guard(SharedLock());
    const int index = FindEntry(path);
    if (index < 0) {
        return false;
    }
    out[0] = reader_->GetEntry(index)->fileTimeLow;
    out[1] = reader_->GetEntry(index)->fileTimeHigh;
    return true;
}

// ReadTableOfContents has refused parts larger than these limits, so the buffers need not grow
// later. A file of 100000 bytes gets a 100000-byte output buffer, not a full block.
FileArchive::FileArchive(FileSourceArchive* source, int entryIndex)
    : source_(source), entry_(source->GetArchive()->GetEntry(entryIndex)), entryIndex_(entryIndex) {
    if (entry_->IsCompressed()) {
        const uint32_t block = source->GetArchive()->GetBlockSize();
        cache_.input.resize(std::min(entry_->storedSize, block));
        cache_.output.resize(std::min(entry_->realSize, block));
    }
}

FileArchive::~FileArchive() {
    Unmap();
}

FileSource* FileArchive::GetSource() const {
    return source_;
}

uint32_t FileArchive::GetSize() const {
    return entry_->realSize;
}

// A plain entry may have several mappings at once, since each call adds its own. Compressed data
// shares a single buffer, which mapped_ guards until Unmap.
const uint8_t* FileArchive::Map(uint32_t offset, uint32_t length) {
    Archive* archive = nullptr;
    {
        CriticalSectionLock guard(FileSourceArchive::SharedLock());
        archive = source_->GetArchive();
    }
    if (length == 0 || archive == nullptr || mapped_ || uint64_t{offset} + length > entry_->realSize) {
        return nullptr;
    }
    if (entry_->IsCompressed()) {
        // The buffer is kept across Unmap and replaced only when a longer range is asked for.
        if (readCapacity_ < length) {
            readBuffer_.reset(new uint8_t[length]);
            readCapacity_ = length;
        }
        mapped_ = true;
        if (!archive->ReadRange(entryIndex_, readBuffer_.get(), offset, length, &cache_)) {
            // Reset on failure, or each later Map would be refused until an Unmap.
            mapped_ = false;
            return nullptr;
        }
        return readBuffer_.get();
    }
    FILE* file = archive->GetFile();
    if (file == nullptr) {
        return nullptr;
    }
    const uint64_t page = GetPageSize();
    const uint64_t position = uint64_t{entry_->dataOffset} + offset;
    // Mappings must start on a page boundary. With 4096-byte pages, position 10000 and length 100
    // map 1908 bytes from 8192, and the caller's pointer lies 1808 bytes into them.
    const uint64_t start = page * (position / page);
    const size_t mappedLength = static_cast<size_t>(position + length - start);
    void* address =
        MapFileRegion(nullptr, mappedLength, PROT_READ, MAP_PRIVATE, fileno(file), static_cast<off_t>(start));
    if (address == nullptr) {
        return nullptr;
    }
    LockMemoryRegion(address, mappedLength); // a refusal only costs paging
    // Unmap needs the region's true start and length, not the shifted pointer the caller receives.
    mappings_.emplace_back(address, mappedLength);
    return static_cast<const uint8_t*>(address) + (position - start);
}

// Harmless to repeat, as the list is emptied. The buffer for compressed data stays allocated, and
// the next Map may overwrite it.
void FileArchive::Unmap() {
    mapped_ = false;
    for (auto [address, length] : mappings_) {
        UnlockMemoryRegion(address, length);
        UnmapFileRegion(address, length);
    }
    mappings_.clear();
}

uint32_t FileArchive::Write(uint32_t, const void*, uint32_t) {
    return 0;
}

} // namespace GAME
