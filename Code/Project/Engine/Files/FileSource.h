// A place the FileSystem finds files in: a plain folder (FileSourceDirectory) or one ARC archive
// (FileSourceArchive). The file system owns its sources; a source owns nothing it hands out: the
// caller of an open receives the file's owner and gives it back through the matching close.
// Opens and closes may come from the main thread and the loader threads; each kind of source
// locks for itself.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class File;
class FileStream;

class FileSource {
public:
    virtual ~FileSource() = default;

    /// Paths reach a source already normalised by the FileSystem ("/" and lower case).
    virtual bool QueryPath(std::string_view path) = 0;
    /// Mode 0 reads, mode 1 writes; null when this source cannot serve the path.
    virtual std::unique_ptr<File> OpenFile(std::string_view path, int mode) = 0;
    /// Destroys the file and empties its owner.
    virtual void CloseFile(std::unique_ptr<File>& file) = 0;
    virtual std::unique_ptr<FileStream> OpenStream(std::string_view path) = 0;
    virtual void CloseStream(std::unique_ptr<FileStream>& stream) = 0;
    /// Appends the names this source can open that match the pattern.
    virtual void ListFiles(std::vector<std::string>& names, std::string_view pattern) = 0;
    virtual bool GetFullPath(std::string_view path, std::string& out) = 0;
    virtual std::string FindFirstBySuffix(std::string_view suffix) = 0;
    /// The file's stored time as low word, high word.
    virtual bool GetFileTime(std::string_view path, std::array<uint32_t, 2>& out) = 0;
};

} // namespace GAME
