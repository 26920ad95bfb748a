// One ARC archive as a file source, and the files it hands out. The source's name (the archive's
// file name without folder and extension) is the first component of every path it serves:
// "Levels/World/World01.map" is entry "world/world01.map" of Levels.arc. All archive sources share
// one lock for opening, closing, reopening and reaching their readers.
#pragma once

#include "Engine/Files/Archive.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSource.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

class FileSourceArchive : public FileSource {
public:
    /// With closeWhenIdle the archive's handle is closed while none of its files is open.
    explicit FileSourceArchive(bool closeWhenIdle);
    ~FileSourceArchive() override;

    /// Opens the archive for reading; logs "Unable to open archive file %s" and answers false
    /// when that fails.
    bool Open(std::string_view path);

    bool QueryPath(std::string_view path) override;
    std::unique_ptr<File> OpenFile(std::string_view path, int mode) override;
    void CloseFile(std::unique_ptr<File>& file) override;
    std::unique_ptr<FileStream> OpenStream(std::string_view path) override;
    void CloseStream(std::unique_ptr<FileStream>& stream) override;
    void ListFiles(std::vector<std::string>& names, std::string_view pattern) override;
    bool GetFullPath(std::string_view path, std::string& out) override;
    std::string FindFirstBySuffix(std::string_view suffix) override;
    bool GetFileTime(std::string_view path, std::array<uint32_t, 2>& out) override;

    const std::string& GetName() const { return name_; }
    const std::string& GetLocation() const { return location_; }
    uint32_t GetOpenCount() const { return openCount_; }
    /// The reader, for the files of this source. Null when opening failed.
    Archive* GetArchive() const { return reader_.get(); }

    /// The lock shared by every archive source.
    static CriticalSection& SharedLock();

private:
    /// The path after its first component (from the separator on) when that component, past any
    /// leading ".", "/" and "\\", names this archive; nothing otherwise.
    std::optional<std::string_view> RestOfPath(std::string_view path) const;
    /// The entry index the path names in this archive, or -1.
    int FindEntry(std::string_view path) const;

    bool closeWhenIdle_;
    uint32_t openCount_ = 0;
    std::unique_ptr<Archive> reader_;
    std::string name_;
    std::string location_;
};

/// An opened entry of an archive. Plain entries are mapped from the archive file; compressed
/// entries are inflated into a buffer of the file's own, one cached part at a time.
class FileArchive : public File {
public:
    FileArchive(FileSourceArchive* source, int entryIndex);
    ~FileArchive() override;
    FileArchive(const FileArchive&) = delete;
    FileArchive& operator=(const FileArchive&) = delete;

    FileSource* GetSource() const override;
    const uint8_t* Map(uint32_t offset, uint32_t length) override;
    void Unmap() override;
    uint32_t Write(uint32_t offset, const void* data, uint32_t length) override;
    uint32_t GetSize() const override;

private:
    FileSourceArchive* source_;
    const ArchiveEntry* entry_;
    int entryIndex_;
    bool mapped_ = false;
    std::unique_ptr<uint8_t[]> readBuffer_; ///< not zero-filled: every byte handed out is read first
    uint32_t readCapacity_ = 0;
    ArchiveBlockCache cache_;
    /// Mappings of a plain entry handed out and not yet unmapped.
    std::vector<std::pair<void*, size_t>> mappings_;
};

} // namespace GAME
