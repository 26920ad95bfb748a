// A plain folder as a file source, with its files and streams. Files are mapped from disk; a
// path that would leave the folder's root (an absolute path or a ".." component) is refused.
// The source serialises its opens with its own lock.
#pragma once

#include "Engine/Files/File.h"
#include "Engine/Files/FileSource.h"
#include "Utility/Threads/CriticalSection.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

class FileSourceDirectory : public FileSource {
public:
    /// root is the folder followed by "/" (empty: the working folder).
    explicit FileSourceDirectory(std::string root);

    bool QueryPath(std::string_view path) override;
    std::unique_ptr<File> OpenFile(std::string_view path, int mode) override;
    void CloseFile(std::unique_ptr<File>& file) override;
    std::unique_ptr<FileStream> OpenStream(std::string_view path) override;
    void CloseStream(std::unique_ptr<FileStream>& stream) override;
    void ListFiles(std::vector<std::string>& names, std::string_view pattern) override;
    bool GetFullPath(std::string_view path, std::string& out) override;
    std::string FindFirstBySuffix(std::string_view suffix) override;
    bool GetFileTime(std::string_view path, std::array<uint32_t, 2>& out) override;

    const std::string& GetRoot() const { return root_; }

    /// True when the relative path stays inside a root: not absolute and no ".." component.
    static bool StaysInsideRoot(std::string_view path);

private:
    CriticalSection lock_;
    std::string root_;
};

/// A file of a plain folder. Read mode maps pages of the file; write mode writes through a C stream.
class FileDirectory : public File {
public:
    explicit FileDirectory(FileSourceDirectory* source);
    ~FileDirectory() override;
    FileDirectory(const FileDirectory&) = delete;
    FileDirectory& operator=(const FileDirectory&) = delete;

    /// Mode 0 opens for reading, mode 1 creates the folders and the file for writing.
    bool Open(const std::string& fullPath, int mode);

    FileSource* GetSource() const override;
    const uint8_t* Map(uint32_t offset, uint32_t length) override;
    void Unmap() override;
    uint32_t Write(uint32_t offset, const void* data, uint32_t length) override;
    uint32_t GetSize() const override { return size_; }

private:
    std::string path_;
    FileSourceDirectory* source_;
    int mode_ = 0;
    FILE* handle_ = nullptr;
    uint32_t size_ = 0;
    /// Mappings handed out and not yet unmapped; a second Map keeps the first one valid.
    std::vector<std::pair<void*, size_t>> mappings_;
};

/// A plain file loaded into an owned buffer piece by piece.
class FileStreamDirectory : public FileStream {
public:
    explicit FileStreamDirectory(FileSourceDirectory* source);
    ~FileStreamDirectory() override;
    FileStreamDirectory(const FileStreamDirectory&) = delete;
    FileStreamDirectory& operator=(const FileStreamDirectory&) = delete;

    /// False when the file cannot be opened or is empty.
    bool Open(const std::string& fullPath);

    FileSource* GetSource() const override;
    uint32_t GetSize() const override { return size_; }
    StreamStatus ReadMore(uint32_t byteCount) override;
    uint32_t GetLoadedSize() const override { return loaded_; }
    const uint8_t* GetData() const override { return buffer_.data(); }

private:
    FileSourceDirectory* source_;
    FILE* handle_ = nullptr;
    uint32_t size_ = 0;
    std::vector<uint8_t> buffer_;
    uint32_t loaded_ = 0;
};

} // namespace GAME
