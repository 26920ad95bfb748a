// The reading side of every binary format: a cursor over a block of bytes that checks every
// read against the block's end. Values are little-endian. Once a read fails (too few bytes
// left, a count larger than the data can hold, or a caller's own Fail), the reader stays failed:
// every later read yields zero or empty and moves nothing, so a loader may read a whole
// structure and test Failed() once at the end. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace GAME {

struct Vec3;
struct Coords;

class MemoryReader {
public:
    /// An empty reader: size 0, nothing to read.
    MemoryReader() = default;
    /// Reads over caller memory, which must outlive the reader; not owned.
    MemoryReader(const void* data, size_t size);
    MemoryReader(std::span<const uint8_t> data) : MemoryReader(data.data(), data.size()) {}

    /// Reads the whole file into a block of its own. A file that cannot be opened or read, that
    /// is not a regular file, or that is larger than a u32 can count gives an empty reader
    /// (IsOwned() still true, size 0).
    static MemoryReader FromFile(const std::string& path);
    /// Takes over a block of bytes.
    static MemoryReader FromBytes(std::vector<uint8_t> bytes);

    MemoryReader(MemoryReader&& other) noexcept;
    MemoryReader& operator=(MemoryReader&& other) noexcept;
    MemoryReader(const MemoryReader&) = delete;
    MemoryReader& operator=(const MemoryReader&) = delete;

    const uint8_t* GetBase() const { return base_; }
    const uint8_t* GetCursor() const { return base_ + position_; }
    uint32_t GetSize() const { return size_; }
    uint32_t GetPosition() const { return position_; }
    uint32_t GetRemaining() const { return size_ - position_; }
    bool IsOwned() const { return owned_; }
    bool AtEnd() const { return position_ >= size_; }

    /// True once any read failed or Fail was called.
    bool Failed() const { return failed_; }
    bool Ok() const { return !failed_; }
    /// Marks the data as bad (a wrong magic number, a value out of range); sticks like a short read.
    void Fail() { failed_ = true; }

    /// True when n more bytes can be read; fails nothing.
    bool CanRead(size_t n) const { return !failed_ && n <= GetRemaining(); }
    /// Moves the cursor to an offset from the start; fails when it lies beyond the end.
    bool Seek(size_t position);
    /// Passes n bytes; fails when fewer are left.
    bool Skip(size_t n);

    uint8_t ReadUInt8();
    int8_t ReadInt8() { return static_cast<int8_t>(ReadUInt8()); }
    uint16_t ReadUInt16();
    int16_t ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }
    uint32_t ReadUInt32();
    int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
    uint64_t ReadUInt64();
    float ReadFloat();
    Vec3 ReadVec3();
    /// The four rows of a frame (rotation rows, then translation): twelve floats.
    Coords ReadCoords();

    /// Copies n bytes out; on failure the destination is left as it was.
    bool ReadBytes(void* out, size_t n);
    /// The next n bytes in place (valid while the block lives); empty on failure.
    std::span<const uint8_t> ReadSpan(size_t n);
    /// A reader bounded to the next n bytes, which this reader passes; an empty, failed reader
    /// (and this one failed) when fewer are left. It borrows this reader's block.
    MemoryReader ReadSubReader(size_t n);

    /// n bytes as a string.
    std::string ReadString(size_t n);
    /// A u32 length, then that many bytes (no terminator).
    std::string ReadString();
    /// A u32 character count, then four bytes per character.
    std::wstring ReadWString();

    /// Reads a u32 element count and checks that count × bytesPerElement bytes are still left,
    /// so that a damaged count never sizes an allocation; a size of 0 counts as 1. On failure yields 0 and the reader
    /// fails.
    uint32_t ReadCount(size_t bytesPerElement);
    /// The same check for a count read by other means (a signed field, a header value):
    /// true when count elements of bytesPerElement bytes fit in what is left; fails the reader otherwise.
    bool CheckCount(uint64_t count, size_t bytesPerElement);

private:
    const uint8_t* Take(size_t n);

    std::vector<uint8_t> block_;
    const uint8_t* base_ = nullptr;
    uint32_t size_ = 0;
    uint32_t position_ = 0;
    bool owned_ = false;
    bool failed_ = false;
};

} // namespace GAME
