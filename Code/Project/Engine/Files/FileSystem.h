// The one place game files are opened. Two ordered lists of sources, asked list 0 first and each
// in the order added; the first source that serves a path wins. The application puts custom
// content into list 0 and the game's own folders and archives into list 1. Paths are normalised
// here for look-up (NormalizeLookupPath with "/": lower case, either slash to "/", surrounding
// spaces gone) before any source sees them.
//
// The lists carry no lock: they change only while content is mounted (start-up, custom maps).
// Opens and closes may come from any thread; the sources lock for themselves.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class File;
class FileSource;
class FileStream;

class FileSystem {
public:
    static constexpr int kListCount = 2;

    FileSystem();
    virtual ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    virtual bool QueryPath(std::string_view path);
    /// Mode 0 reads, mode 1 writes (into the first folder source where the file can be created).
    /// The caller owns the file it receives and gives it back through CloseFile.
    virtual std::unique_ptr<File> OpenFile(std::string_view path, int mode);
    /// Gives the file back to its source and empties the owner; nothing for an empty one.
    virtual void CloseFile(std::unique_ptr<File>& file);
    virtual std::unique_ptr<FileStream> OpenStream(std::string_view path);
    virtual void CloseStream(std::unique_ptr<FileStream>& stream);

    /// archives true: mounts every file of the folder whose name contains ".arc" (a relative
    /// folder is taken below the bundle's resource folder). archives false: mounts the folder
    /// itself. False only for a list other than 0 and 1.
    bool AddSource(int list, std::string_view folder, bool archives, bool closeWhenIdle);
    bool AddArchive(int list, std::string_view path, bool closeWhenIdle);
    /// Destroys every source of the list.
    void RemoveSources(int list);
    bool FileExists(std::string_view path);
    /// Appends what every source lists, then sorts the whole vector byte-wise and drops duplicates.
    void ListFiles(std::vector<std::string>& names, std::string_view pattern);

    const std::vector<std::unique_ptr<FileSource>>& GetSources(int list) const;
    /// The archives that AddSource or AddArchive found but could not open (damaged, empty or
    /// cut short), in the order they were tried.
    const std::vector<std::string>& GetFailedArchives() const { return failedArchives_; }

private:
    std::vector<std::unique_ptr<FileSource>> lists_[kListCount];
    std::vector<std::string> failedArchives_;
};

/// The game's file system, installed at start-up by whoever creates it (null until then).
/// Readers that take paths of the game (records, texts, save streams in mode 0) open through it.
FileSystem* GetFileSystem();
void SetFileSystem(FileSystem* fileSystem);

} // namespace GAME
