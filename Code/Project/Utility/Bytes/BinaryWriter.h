// The writing side of the binary formats: little-endian values appended to a growable buffer in
// memory or straight to a file, with nested chunks whose sizes are filled in when they close, so
// that a reader can skip chunks it does not know. Owned by whoever writes the format; one thread
// at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

struct Vec3;
struct Coords;
class UniqueId;

class BinaryWriter {
public:
    /// Memory mode with room for initialCapacity bytes; position and size 0.
    explicit BinaryWriter(uint32_t initialCapacity);
    /// File mode: creates every folder along the path, then creates (truncating) the file. When
    /// it cannot be opened every write is dropped and Failed() is true.
    explicit BinaryWriter(const std::string& path);
    ~BinaryWriter();

    BinaryWriter(const BinaryWriter&) = delete;
    BinaryWriter& operator=(const BinaryWriter&) = delete;

    void WriteUInt8(uint8_t value);
    void WriteByte(uint8_t value) { WriteUInt8(value); }
    void WriteUInt16(uint16_t value);
    void WriteUInt32(uint32_t value);
    void WriteInt32(int32_t value);
    /// The IEEE 754 single-precision bytes.
    void WriteFloat(float value);
    void WriteBytes(const void* data, size_t length);
    /// The length as u32, then the bytes, no terminator.
    void WriteString(std::string_view text);
    /// The character count as u32, then four bytes per character.
    void WriteWString(std::wstring_view text);
    void WriteVec3(const Vec3& v);
    /// Rotation rows, then translation: twelve floats.
    void WriteCoords(const Coords& c);
    /// Words 0 to 3, each as an int32 (the id's own writer uses the reverse order).
    void WriteUniqueId(const UniqueId& id);

    /// Writes the tag and a placeholder size; chunks close innermost first.
    void BeginChunk(uint32_t tag);
    /// Fills in the size of the innermost open chunk: the bytes after its size field.
    void EndChunk();

    /// Moves the write position to an offset from the start. Writing beyond the end zero-fills the gap.
    void Seek(uint32_t offset);
    uint32_t GetPosition() const;

    /// Bytes written so far (memory mode): the largest end position reached.
    uint32_t GetSize() const { return size_; }
    uint32_t GetCapacity() const { return static_cast<uint32_t>(buffer_.size()); }
    /// The buffer (memory mode); null in file mode and after an allocation failure.
    const uint8_t* GetData() const;

    /// True once a write was dropped: no file, a failed file write, memory exhausted, or a memory
    /// buffer that would pass the u32 sizes.
    bool Failed() const { return failed_; }
    /// File mode: flushes and closes the file; true only when every write and the close succeeded.
    /// Memory mode: true unless a write was dropped.
    bool Close();

private:
    void Write(const void* data, size_t n);
    bool Reserve(uint64_t end);
    void Drop();

    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::vector<uint8_t> buffer_;
    uint32_t position_ = 0;
    uint32_t size_ = 0;
    std::vector<uint32_t> chunks_;
    bool memoryMode_ = false;
    bool failed_ = false;
};

} // namespace GAME
