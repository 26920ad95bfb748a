/*
 * Serialises values byte by byte into a growing memory buffer or a stdio file, chosen by the
 * constructor. The typed writers reduce to Write, which is where the two modes part. In memory
 * mode Reserve grows the buffer first, and a failure there empties it and makes later writes do
 * nothing. BeginChunk and EndChunk use a stack of positions and Seek to patch sizes afterwards, so
 * the calls must pair up.
 */
#include "Utility/Bytes/BinaryWriter.h"

#include "Utility/Log.h"
#include "Utility/Math/Matrix.h"
#include "Utility/Math/UniqueId.h"

#include <cstring>
#include <limits>
#include <new>
#include <sys/stat.h>

namespace GAME {

namespace {

// For "a/b/c.bin" this makes "a" and then "a/b"; the last part is left as the file name, and a
// leading slash is skipped.
void CreateFoldersAlong(const std::string& path) {
    for (size_t i = 0; i < path.size(); ++i) {
        if ((path[i] == '/' || path[i] == '\\') && i > 0) {
            // An existing folder is no error; a real failure shows when the file is opened.
            ::mkdir(path.substr(0, i).c_str(), 0774);
        }
    }
}

} // namespace

BinaryWriter::BinaryWriter(uint32_t initialCapacity) : memoryMode_(true) {
    try {
        buffer_.resize(initialCapacity);
    } catch (const std::bad_alloc&) {
        Log(LogLevel::Error, "Memory allocation of %dkb failed", initialCapacity / 1024);
        failed_ = true;
    }
}

BinaryWriter::BinaryWriter(const std::string& path) {
    CreateFoldersAlong(path);
    file_.reset(std::fopen(path.c_str(), "wb"));
    failed_ = file_ == nullptr;
}

BinaryWriter::~BinaryWriter() = default;

void BinaryWriter::Drop() {
    // The buffer is lost with what it held: the output is empty, not half a file.
    buffer_ = {};
    size_ = 0;
    position_ = 0;
    failed_ = true;
}

bool BinaryWriter::Reserve(uint64_t end) {
    if (end <= buffer_.size()) {
        return true;
    }
    if (end > std::numeric_limits<uint32_t>::max()) {
        // Sizes and chunk offsets are u32: such a buffer could not be counted.
        Log(LogLevel::Error, "Memory allocation of %dkb failed", static_cast<uint64_t>(end / 1024));
        Drop();
        return false;
    }
    // Grows geometrically, and always to at least the write's end, so that a write after a Seek
    // beyond the capacity still lands inside the buffer; resize zero-fills the gap.
    uint64_t capacity = buffer_.size() + buffer_.size() / 2 + 64;
    // With 100 bytes held, a write ending at 120 grows the buffer to 100 + 50 + 64 = 214, while
    // one ending at 1000 grows it to 1000.
    capacity = std::max(capacity, end);
    capacity = std::min<uint64_t>(capacity, std::numeric_limits<uint32_t>::max());
    try {
        buffer_.resize(static_cast<size_t>(capacity));
    } catch (const std::bad_alloc&) {
        Log(LogLevel::Error, "Memory allocation of %dkb failed", static_cast<uint32_t>(capacity / 1024));
        Drop();
        return false;
    }
    return true;
}

void BinaryWriter::Write(const void* data, size_t n) {
    if (file_) {
        if (n > 0 && std::fwrite(data, 1, n, file_.get()) != n) {
            failed_ = true;
        }
        return;
    }
    // Neither a file nor memory mode means that the file never opened or that Close has released
    // it.
    if (!memoryMode_ || failed_) {
        return;
    }
    // Added in 64 bits, so a sum past the u32 range reaches Reserve whole instead of wrapping to a
    // small offset.
    const uint64_t end = uint64_t(position_) + n;
    if (!Reserve(end)) {
        return;
    }
    if (n > 0) {
        std::memcpy(buffer_.data() + position_, data, n);
    }
    position_ = static_cast<uint32_t>(end);
    // Writing over earlier bytes, as EndChunk does, leaves the size alone.
    size_ = std::max(size_, position_);
}

void BinaryWriter::WriteUInt8(uint8_t value) {
    Write(&value, 1);
}

void BinaryWriter::WriteUInt16(uint16_t value) {
    // Shifting fixes the byte order on any host: 0x1234 is stored as 34 12.
    const uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
    Write(b, 2);
}

void BinaryWriter::WriteUInt32(uint32_t value) {
    const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    Write(b, 4);
}

void BinaryWriter::WriteInt32(int32_t value) {
    WriteUInt32(static_cast<uint32_t>(value));
}

void BinaryWriter::WriteFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteUInt32(bits);
}

void BinaryWriter::WriteBytes(const void* data, size_t length) {
    Write(data, length);
}

void BinaryWriter::WriteString(std::string_view text) {
    WriteUInt32(static_cast<uint32_t>(text.size()));
    Write(text.data(), text.size());
}

void BinaryWriter::WriteWString(std::wstring_view text) {
    WriteUInt32(static_cast<uint32_t>(text.size()));
    for (wchar_t c : text) {
        WriteUInt32(static_cast<uint32_t>(c));
    }
}

void BinaryWriter::WriteVec3(const Vec3& v) {
    WriteFloat(v.x);
    WriteFloat(v.y);
    WriteFloat(v.z);
}

void BinaryWriter::WriteCoords(const Coords& c) {
    WriteVec3(c.row0);
    WriteVec3(c.row1);
    WriteVec3(c.row2);
    WriteVec3(c.t);
}

void BinaryWriter::WriteUniqueId(const UniqueId& id) {
    for (int i = 0; i < 4; ++i) {
        WriteInt32(static_cast<int32_t>(id.GetWord(i)));
    }
}

void BinaryWriter::BeginChunk(uint32_t tag) {
    WriteUInt32(tag);
    // Remembers where the size field starts, just after the tag.
    chunks_.push_back(GetPosition());
    WriteUInt32(0);
}

void BinaryWriter::EndChunk() {
    if (chunks_.empty()) {
        return;
    }
    const uint32_t end = GetPosition();
    const uint32_t p = chunks_.back();
    chunks_.pop_back();
    Seek(p);
    // With the tag at 0, the size field is at p = 4 and the content starts at 8; ten bytes of
    // content give end = 18 and 18 - 4 - 4 = 10. A nested chunk counts in full, with its own tag
    // and size field.
    WriteUInt32(end - p - 4);
    Seek(end);
}

void BinaryWriter::Seek(uint32_t offset) {
    if (file_) {
        if (std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) != 0) {
            failed_ = true;
        }
        return;
    }
    // Nothing grows yet: the buffer and the size follow at the next write.
    position_ = offset;
}

uint32_t BinaryWriter::GetPosition() const {
    if (file_) {
        const long p = std::ftell(file_.get());
        return p < 0 ? 0 : static_cast<uint32_t>(p);
    }
    return position_;
}

const uint8_t* BinaryWriter::GetData() const {
    if (!memoryMode_ || failed_) {
        return nullptr;
    }
    // Only the first GetSize() bytes were written, though the buffer may be longer, and a later
    // write that grows it invalidates the pointer.
    return buffer_.data();
}

bool BinaryWriter::Close() {
    if (file_) {
        const bool flushed = std::fflush(file_.get()) == 0 && !std::ferror(file_.get());
        // Releasing the pointer keeps the destructor from closing the file twice. The close is
        // attempted even if the flush failed.
        const bool closed = std::fclose(file_.release()) == 0;
        failed_ = failed_ || !flushed || !closed;
    }
    return !failed_;
}

} // namespace GAME
