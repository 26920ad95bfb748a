/*
 * Serves a path by putting the folder's root in front of it and opening the result as a C stream;
 * files are then read through memory mappings, streams through a buffer filled in steps. An open
 * first passes StaysInsideRoot, then takes the source's lock, and answers null on failure so that
 * FileSystem can try the next source. The file and stream objects own their handles, which is why
 * closing just resets the owner. Queries and listings find nothing here, whatever the folder
 * holds.
 */
#include "Engine/Files/FileSourceDirectory.h"

#include "Utility/Morvic/Morvic.h"
#include "Utility/Strings/Paths.h"
#include "Utility/Threads/OperatingSystem.h"

#include <sys/mman.h>

#include <memory>

namespace GAME {

FileSourceDirectory::FileSourceDirectory(std::string root) : root_(std::move(root)) {}

// Splits at either slash and compares whole components: "maps/../x" is refused for its second
// part, while "a..b" and the empty path pass.
bool FileSourceDirectory::StaysInsideRoot(std::string_view path) {
    if (!path.empty() && IsPathSeparator(path.front())) {
        return false;
    }
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (path.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool FileSourceDirectory::QueryPath(std::string_view) {
    return false;
}

std::unique_ptr<File> FileSourceDirectory::OpenFile(std::string_view path, int mode) {
    if (!StaysInsideRoot(path)) {
        return nullptr;
    }
    CriticalSectionLock guard(lock_);
    auto file = std::make_unique<FileDirectory>(this);
    if (!file->Open(root_ + std::string(path), mode)) {
        return nullptr;
    }
    return file;
}

void FileSourceDirectory::CloseFile(std::unique_ptr<File>& file) {
    file.reset();
}

std::unique_ptr<FileStream> FileSourceDirectory::OpenStream(std::string_view path) {
    if (!StaysInsideRoot(path)) {
        return nullptr;
    }
    CriticalSectionLock guard(lock_);
    auto stream = std::make_unique<FileStreamDirectory>(this);
    if (!stream->Open(root_ + std::string(path))) {
        return nullptr;
    }
    return stream;
}

void FileSourceDirectory::CloseStream(std::unique_ptr<FileStream>& stream) {
    stream.reset();
}

void FileSourceDirectory::ListFiles(std::vector<std::string>&, std::string_view) {}

bool FileSourceDirectory::GetFullPath(std::string_view, std::string&) {
    return false;
}

std::string FileSourceDirectory::FindFirstBySuffix(std::string_view) {
    return {};
}

bool FileSourceDirectory::GetFileTime(std::string_view, std::array<uint32_t, 2>&) {
    return false;
}

FileDirectory::FileDirectory(FileSourceDirectory* source) : source_(source) {}

// A mapping outlives the closed handle, so the handle may go first. Pointers from Map end with
// this object.
FileDirectory::~FileDirectory() {
    if (handle_ != nullptr) {
        fclose(handle_);
    }
    Unmap();
}

// Writing truncates an existing file and leaves size_ at 0. After a failed open the handle may
// still be set; the destructor closes it when OpenFile drops the object.
bool FileDirectory::Open(const std::string& fullPath, int mode) {
    mode_ = mode;
    if (mode == 1) {
        CreateDirectories(fullPath.c_str());
        handle_ = fopen(fullPath.c_str(), "wb");
        return handle_ != nullptr;
    }
    if (mode != 0) {
        return false;
    }
    path_ = fullPath;
    handle_ = fopen(fullPath.c_str(), "rb");
    if (handle_ == nullptr) {
        return false;
    }
    const int64_t size = GetFileSize(handle_);
    if (size > int64_t{UINT32_MAX}) {
        return false; // sizes of game files are 32-bit
    }
    size_ = static_cast<uint32_t>(size);
    return true;
}

FileSource* FileDirectory::GetSource() const {
    return source_;
}

const uint8_t* FileDirectory::Map(uint32_t offset, uint32_t length) {
    // The range is checked in 64 bits, so that no offset and length can wrap past the file's end.
    if (mode_ != 0 || handle_ == nullptr || length == 0 || uint64_t{offset} + length > size_) {
        return nullptr;
    }
    // mmap takes only offsets that are multiples of the page size, so the mapping starts at the
    // page that holds offset. With 4096-byte pages, offset 5000 and length 100 give start 4096, a
    // mapped length of 1004 and a result 904 bytes into the mapping.
    const uint64_t page = GetPageSize();
    const uint64_t start = page * (offset / page);
    const size_t mappedLength = static_cast<size_t>(uint64_t{offset} + length - start);
    void* address =
        MapFileRegion(nullptr, mappedLength, PROT_READ, MAP_PRIVATE, fileno(handle_), static_cast<off_t>(start));
    if (address == nullptr) {
        return nullptr;
    }
    // Unmapping needs the mapping's own start, not the pointer handed out.
    mappings_.emplace_back(address, mappedLength);
    return static_cast<const uint8_t*>(address) + (offset - start);
}

void FileDirectory::Unmap() {
    for (auto [address, length] : mappings_) {
        UnmapFileRegion(address, length);
    }
    mappings_.clear();
}

// Answers how many bytes the C stream took; they may wait in its buffer until the destructor
// closes it.
uint32_t FileDirectory::Write(uint32_t offset, const void* data, uint32_t length) {
    if (mode_ != 1 || handle_ == nullptr || fseeko(handle_, offset, SEEK_SET) != 0) {
        return 0;
    }
    return static_cast<uint32_t>(fwrite(data, 1, length, handle_));
}

FileStreamDirectory::FileStreamDirectory(FileSourceDirectory* source) : source_(source) {}

FileStreamDirectory::~FileStreamDirectory() {
    if (handle_ != nullptr) {
        fclose(handle_);
    }
}

bool FileStreamDirectory::Open(const std::string& fullPath) {
    handle_ = fopen(fullPath.c_str(), "rb");
    if (handle_ == nullptr) {
        return false;
    }
    const int64_t size = GetFileSize(handle_);
    size_ = size > int64_t{UINT32_MAX} ? 0 : static_cast<uint32_t>(size);
    if (size_ == 0) {
        fclose(handle_);
        handle_ = nullptr;
        return false;
    }
    // Sized in full at once, so the pointer from GetData stays put while ReadMore fills the
    // buffer.
    buffer_.resize(size_);
    return true;
}

FileSource* FileStreamDirectory::GetSource() const {
    return source_;
}

StreamStatus FileStreamDirectory::ReadMore(uint32_t byteCount) {
    if (loaded_ >= size_) {
        return StreamStatus::kComplete;
    }
    // With 100 bytes in the file, 80 loaded and 50 asked for, 20 are read. That does not touch the
    // end-of-file mark, so the answer is kMoreToCome and the next call reports kComplete.
    const uint32_t n = std::min(byteCount, size_ - loaded_);
    const size_t arrived = fread(buffer_.data() + loaded_, 1, n, handle_);
    loaded_ += static_cast<uint32_t>(arrived);
    // A read error that is not the end would otherwise report more to come for ever.
    return (feof(handle_) || ferror(handle_)) ? StreamStatus::kComplete : StreamStatus::kMoreToCome;
}

} // namespace GAME
