// An opened game file and an opened file stream, as handed out by the FileSystem. The caller
// that opened one owns it until it gives it back through FileSystem::CloseFile (or the source's
// CloseFile); destroying it directly would leave an archive source counting it as open.
// A File or FileStream belongs to one thread at a time.
#pragma once

#include <cstdint>

namespace GAME {

class FileSource;

/// Bytes of one game file, handed out as memory: Map gives a read-only pointer valid until Unmap
/// (or the file's destruction). Unmap ends every mapping the file has handed out; a compressed
/// archive entry holds one at a time and answers null to a second Map before it.
class File {
public:
    virtual ~File() = default;

    virtual FileSource* GetSource() const = 0;
    /// Map(0, GetSize()).
    const uint8_t* MapAll() { return Map(0, GetSize()); }
    /// Read-only pointer to `length` bytes from `offset`, or null for an empty range, a range
    /// that leaves the file, a file opened for writing or bytes that could not be read.
    virtual const uint8_t* Map(uint32_t offset, uint32_t length) = 0;
    virtual void Unmap() = 0;
    /// Writes at the offset; answers the bytes written (0 for a file that cannot be written).
    virtual uint32_t Write(uint32_t offset, const void* data, uint32_t length) = 0;
    virtual uint32_t GetSize() const = 0;
};

/// What FileStream::ReadMore reports.
enum class StreamStatus : int { kMoreToCome = 0, kComplete = 2 };

/// A plain file loaded into memory piece by piece.
class FileStream {
public:
    virtual ~FileStream() = default;

    virtual FileSource* GetSource() const = 0;
    virtual uint32_t GetSize() const = 0;
    /// Loads up to byteCount further bytes; kComplete once the end of the file was reached.
    virtual StreamStatus ReadMore(uint32_t byteCount) = 0;
    virtual uint32_t GetLoadedSize() const = 0;
    virtual const uint8_t* GetData() const = 0;
};

} // namespace GAME
