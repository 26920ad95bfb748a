// Key/value save streams: every value is written after its key, and groups of values are
// bracketed by "begin_block"/"end_block" items, so a reader tolerates missing fields and skips
// fields added later. The same sequence of Stream calls writes a record (IOStreamWrite) or reads
// it back (IOStreamRead). A stream belongs to one thread.
//
// Format, little-endian: key = u32 length + bytes; int32, uint32, float = 4 bytes; bool = a u32
// word (1/0; any non-zero reads as true); string = u32 length + bytes (at most 1 MiB); wide string
// = u32 count + 4 bytes per code point; int vector = u32 count + 4 bytes each; Coords = 12 floats;
// WorldCoords = its 64-byte stored form; UniqueId = words 3, 2, 1, 0; MD5 = the items "md5ChunkCount" and four
// "md5Chunk".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

struct Coords;
class UniqueId;
class WorldCoords;

class IOStream {
public:
    static constexpr uint32_t kMaxStringLength = 1048576;
    static constexpr int32_t kBeginBlockValue = static_cast<int32_t>(0xb01dfaceu);
    static constexpr int32_t kEndBlockValue = static_cast<int32_t>(0xdeadc0deu);
    /// The key of the seal that ends a sealed save stream (IOStreamWrite::Seal).
    static constexpr std::string_view kSealKey = "description";
    static constexpr std::string_view kBeginBlockKey = "begin_block";
    static constexpr std::string_view kEndBlockKey = "end_block";

    /// The four 32-bit words of an MD5 digest, in order.
    using Digest = std::array<uint32_t, 4>;

    virtual ~IOStream() = default;

    // Each writes the value under the key, or reads it when the next key is this one; false when
    // the key is not next or the value is truncated, leaving the variable unchanged.
    virtual bool StreamInt32(std::string_view key, int32_t& value) = 0;
    virtual bool StreamFloat(std::string_view key, float& value) = 0;
    virtual bool StreamString(std::string_view key, std::string& value) = 0;
    virtual bool StreamUInt32(std::string_view key, uint32_t& value) = 0;
    virtual bool StreamBool(std::string_view key, bool& value) = 0;
    virtual bool StreamWString(std::string_view key, std::wstring& value) = 0;
    virtual bool StreamMD5(std::string_view key, Digest& value) = 0;
    virtual bool StreamCoords(std::string_view key, Coords& value) = 0;
    /// The 64-byte stored form of a world placement. Both bodies stand beside the world
    /// positions (Engine/World/WorldCoordsStream.cpp), which this layer cannot include.
    virtual bool StreamWorldCoords(std::string_view key, WorldCoords& value) = 0;
    virtual bool StreamUniqueId(std::string_view key, UniqueId& value) = 0;
    virtual bool StreamIntVector(std::string_view key, std::vector<int32_t>& value) = 0;
    virtual bool IsReading() const = 0;
    /// The reader releases its file; the writer stores its bytes. See the two classes.
    virtual bool Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual void BeginBlock() = 0;
    /// The reader skips to the end of the current block, over nested blocks.
    virtual void EndBlock() = 0;
    /// The key alone, with no value.
    virtual bool StreamKey(std::string_view key) = 0;
    /// True on reading when the next item is an "end_block": a count of records that runs past
    /// its block's data stops there instead of eating the ends of the blocks around it. False on
    /// writing.
    virtual bool IsAtBlockEnd() const { return false; }
    /// True on reading when the next item is a "begin_block": a reader that needs a block to
    /// begin can tell whether BeginBlock will open one, and so close only the blocks it opened.
    /// False on writing.
    virtual bool IsAtBlockBegin() const { return false; }
    virtual void Rewind() = 0;
};

} // namespace GAME
