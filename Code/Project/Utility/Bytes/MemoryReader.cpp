/*
 * Turns a block of bytes into typed values by moving one cursor through it. The reads get their
 * bytes from Take, which checks the bounds and advances, or sets failed_ and answers null; the
 * typed reads turn that null into zero or empty. The block is either borrowed from the caller or
 * held in block_, with base_ pointing into it. The length-prefixed strings check their count
 * against the bytes left before they allocate.
 */
#include "Utility/Bytes/MemoryReader.h"

#include "Utility/Math/Matrix.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <sys/stat.h>

namespace GAME {

namespace {

// Blocks larger than a u32 can count are not formats of ours; they are cut, never wrapped.
uint32_t ClampSize(size_t size) {
    return size > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                       : static_cast<uint32_t>(size);
}

} // namespace

// Null data gives size 0 whatever size says, so a read of one byte or more fails instead of
// following the null pointer.
MemoryReader::MemoryReader(const void* data, size_t size)
    : base_(static_cast<const uint8_t*>(data)), size_(data ? ClampSize(size) : 0) {}

MemoryReader MemoryReader::FromFile(const std::string& path) {
    MemoryReader reader;
    reader.owned_ = true;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return reader;
    }
    std::vector<uint8_t> bytes;
    // Only a regular file has a length worth believing: a folder opens too, and its end lies at
    // an offset of some exabytes. A file too large for a u32 size is no format of ours either.
    struct stat info {};
    bool good = ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    good = good && std::fseek(file, 0, SEEK_END) == 0;
    const long length = good ? std::ftell(file) : -1;
    // ftell answers -1 on failure, so the sign is tested before the cast to unsigned. The seek
    // back to the start must come before fread.
    good = good && length >= 0 && static_cast<unsigned long>(length) <= std::numeric_limits<uint32_t>::max() &&
           std::fseek(file, 0, SEEK_SET) == 0;
    if (good && length > 0) {
        try {
            bytes.resize(static_cast<size_t>(length));
            good = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
        } catch (const std::bad_alloc&) {
            good = false;
        }
    }
    std::fclose(file);
    if (good) {
        reader.block_ = std::move(bytes);
        reader.base_ = reader.block_.data();
        reader.size_ = ClampSize(reader.block_.size());
    }
    return reader;
}

MemoryReader MemoryReader::FromBytes(std::vector<uint8_t> bytes) {
    MemoryReader reader;
    reader.owned_ = true;
    reader.block_ = std::move(bytes);
    // Taken from block_ after the move, because the parameter no longer holds the storage.
    reader.base_ = reader.block_.data();
    reader.size_ = ClampSize(reader.block_.size());
    return reader;
}

MemoryReader::MemoryReader(MemoryReader&& other) noexcept {
    *this = std::move(other);
}

MemoryReader& MemoryReader::operator=(MemoryReader&& other) noexcept {
    if (this != &other) {
        // Moving a vector keeps its storage, so a base into the block stays valid.
        block_ = std::move(other.block_);
        base_ = other.base_;
        size_ = other.size_;
        position_ = other.position_;
        owned_ = other.owned_;
        failed_ = other.failed_;
        // The source is emptied so that it keeps no pointer into storage it has given up.
        other.block_.clear();
        other.base_ = nullptr;
        other.size_ = 0;
        other.position_ = 0;
        other.owned_ = false;
    }
    return *this;
}

// Keeps position_ at or below size_, so GetRemaining cannot wrap and the cast of n loses nothing.
// With size 10 and position 8, Take(4) finds 2 bytes left, sets failed_ and leaves the position at
// 8.
const uint8_t* MemoryReader::Take(size_t n) {
    if (!CanRead(n)) {
        failed_ = true;
        return nullptr;
    }
    const uint8_t* p = base_ + position_;
    position_ += static_cast<uint32_t>(n);
    return p;
}

bool MemoryReader::Seek(size_t position) {
    // An offset equal to the size is allowed and puts the cursor at the end. Seeking does not
    // revive a failed reader.
    if (failed_ || position > size_) {
        failed_ = true;
        return false;
    }
    position_ = static_cast<uint32_t>(position);
    return true;
}

bool MemoryReader::Skip(size_t n) {
    return Take(n) != nullptr;
}

uint8_t MemoryReader::ReadUInt8() {
    const uint8_t* p = Take(1);
    return p ? p[0] : 0;
}

uint16_t MemoryReader::ReadUInt16() {
    const uint8_t* p = Take(2);
    // Assembled byte by byte, so neither the alignment of the data nor the byte order of the
    // machine matters: 34 12 gives 0x1234.
    return p ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : 0;
}

uint32_t MemoryReader::ReadUInt32() {
    const uint8_t* p = Take(4);
    return p ? (uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24)) : 0;
}

uint64_t MemoryReader::ReadUInt64() {
    const uint8_t* p = Take(8);
    if (!p) {
        return 0;
    }
    uint64_t v = 0;
    // Runs from the last byte down, so p[0] ends up in the lowest eight bits.
    for (int i = 7; i >= 0; --i) {
        v = (v << 8) | p[i];
    }
    return v;
}

float MemoryReader::ReadFloat() {
    const uint32_t bits = ReadUInt32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Vec3 MemoryReader::ReadVec3() {
    Vec3 v;
    v.x = ReadFloat();
    v.y = ReadFloat();
    v.z = ReadFloat();
    return v;
}

Coords MemoryReader::ReadCoords() {
    Coords c;
    c.row0 = ReadVec3();
    c.row1 = ReadVec3();
    c.row2 = ReadVec3();
    c.t = ReadVec3();
    return c;
}

bool MemoryReader::ReadBytes(void* out, size_t n) {
    const uint8_t* p = Take(n);
    if (!p) {
        return false;
    }
    // A zero-length read may come with a null destination, which memcpy does not accept even for 0
    // bytes.
    if (n > 0) {
        std::memcpy(out, p, n);
    }
    return true;
}

std::span<const uint8_t> MemoryReader::ReadSpan(size_t n) {
    const uint8_t* p = Take(n);
    return p ? std::span<const uint8_t>(p, n) : std::span<const uint8_t>();
}

MemoryReader MemoryReader::ReadSubReader(size_t n) {
    const uint8_t* p = Take(n);
    if (!p) {
        MemoryReader empty;
        empty.failed_ = true;
        return empty;
    }
    // The new reader has its own cursor and failed flag, so a later failure inside it does not
    // fail this one.
    return MemoryReader(p, n);
}

std::string MemoryReader::ReadString(size_t n) {
    const uint8_t* p = Take(n);
    return p ? std::string(reinterpret_cast<const char*>(p), n) : std::string();
}

std::string MemoryReader::ReadString() {
    const uint32_t length = ReadCount(1);
    return ReadString(length);
}

std::wstring MemoryReader::ReadWString() {
    // Characters take four bytes in the data whatever the size of wchar_t. The check also bounds
    // the reserve below by the bytes left.
    const uint32_t count = ReadCount(4);
    std::wstring text;
    text.reserve(count);
    for (uint32_t i = 0; i < count && !failed_; ++i) {
        text.push_back(static_cast<wchar_t>(ReadUInt32()));
    }
    return text;
}

uint32_t MemoryReader::ReadCount(size_t bytesPerElement) {
    const uint32_t count = ReadUInt32();
    return CheckCount(count, bytesPerElement) ? count : 0;
}

bool MemoryReader::CheckCount(uint64_t count, size_t bytesPerElement) {
    if (failed_) {
        return false;
    }
    // Divide rather than multiply, so that a huge count cannot wrap to a small product. Every
    // element takes at least a byte, or a damaged count could still drive a long loop.
    const size_t per = bytesPerElement > 0 ? bytesPerElement : 1;
    // With 10 bytes left and 4 per element, 10 / 4 gives 2, so a count of 2 passes and 3 fails.
    if (count > GetRemaining() / per) {
        failed_ = true;
        return false;
    }
    return true;
}

} // namespace GAME
