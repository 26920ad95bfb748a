// The writer, reader and diagnostic printer with which every packet turns its fields into bytes
// and back, and the wire forms they share: little-endian numbers packed without padding, texts,
// record names sent as indices into the record database's string table, compressed world
// positions and frames, and object handles that can carry what a receiver needs to create the
// object. Entities and items use the same writer and reader for their replication data.
//
// The reader never reads past the datagram: a read that would pass its end yields zero values and
// marks the reader failed for good, and the packet that owns it is then dropped. Main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Utility/Math/Vector.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class NetPacket;
class SmartObjectId;
class SmartObjectIdList;
struct PacketHeader;

namespace WireFlags {
inline constexpr uint32_t kRegionMask = 0x0FFF;
inline constexpr uint32_t kNoRegion = 0x0FFF;
inline constexpr uint32_t kByteForm = 0x2000;
inline constexpr uint32_t kShortForm = 0x4000;
inline constexpr uint32_t kCompactRotation = 0x8000;
} // namespace WireFlags

/// The string-table index a record name travels as (trimmed, slashes turned to backslashes, lower
/// case);
/// 0xFFFFFFFF for a name the table does not hold.
uint32_t RecordNameToIndex(std::string_view name);
/// The name an index reads back as; empty for an index outside the table.
std::string IndexToRecordName(uint32_t index);

class NetPacketWriter {
public:
    explicit NetPacketWriter(NetPacket& packet) : packet_(packet) {}

    void WriteUInt8(uint8_t value) { Append(&value, 1); }
    void WriteInt8(int8_t value) { WriteUInt8(static_cast<uint8_t>(value)); }
    void WriteBool(bool value) { WriteUInt8(value ? 1 : 0); }
    /// The low 16 bits of the value.
    void WriteUInt16(int32_t value);
    void WriteInt16(int32_t value) { WriteUInt16(value); }
    void WriteUInt32(uint32_t value);
    void WriteInt32(int32_t value) { WriteUInt32(static_cast<uint32_t>(value)); }
    void WriteFloat(float value);
    void WriteVec3(const Vec3& value);
    void WriteString(std::string_view text);
    void WriteWString(std::wstring_view text);
    void WriteRecordName(std::string_view name);
    /// A string-table index of the text exactly as given.
    void WriteStringIndex(std::string_view text);
    void WriteWorldVec3(const WorldVec3& position);
    void WriteWorldCoords(const WorldCoords& frame);
    void WriteSmartObjectId(const SmartObjectId& id);
    void WriteSmartObjectIdList(const SmartObjectIdList& list);
    /// The bytes as they stand, with no count.
    void WriteBytes(std::span<const uint8_t> bytes) { Append(bytes.data(), bytes.size()); }

    /// Assembles header and body into the packet's buffer and answers the total size; 0, with
    /// no buffer, for a packet larger than the header's 16-bit size field can say.
    uint32_t Finish();

    const std::vector<uint8_t>& GetBody() const { return body_; }

private:
    void Append(const void* bytes, size_t count);
    void WriteCompactPosition(uint32_t flags, const Vec3& local);

    NetPacket& packet_;
    std::vector<uint8_t> body_;
};

class NetPacketReader {
public:
    /// Parses the 16-byte header from the start of the datagram and reads on from byte 16.
    NetPacketReader(PacketHeader& header, const uint8_t* datagram, size_t length);

    uint8_t ReadUInt8();
    int8_t ReadInt8() { return static_cast<int8_t>(ReadUInt8()); }
    bool ReadBool() { return ReadUInt8() != 0; }
    uint32_t ReadUInt16();
    /// 0xFFFF reads as -1.
    int32_t ReadUInt16OrNone();
    int32_t ReadInt16();
    uint32_t ReadUInt32();
    int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
    float ReadFloat();
    Vec3 ReadVec3();
    std::string ReadString();
    std::wstring ReadWString();
    /// Empty for an index outside the table.
    std::string ReadRecordName();
    /// Leaves the target unchanged when the position names no region or the read fails; a region
    /// the world does not have gives a position without a region. Answers the flags word.
    /// ReadWorldCoords too leaves its target unchanged on a failed read.
    uint32_t ReadWorldVec3(WorldVec3& target);
    uint32_t ReadWorldCoords(WorldCoords& target);
    void ReadSmartObjectId(SmartObjectId& id);
    void ReadSmartObjectIdList(SmartObjectIdList& list);
    /// Fills the span from the datagram; past its end the reader fails and the span is zeroed.
    void ReadBytes(std::span<uint8_t> out) {
        if (!out.empty()) {
            Take(out.data(), out.size());
        }
    }

    /// True once a read would have passed the end of the datagram.
    bool HasFailed() const { return failed_; }
    size_t GetRemaining() const { return static_cast<size_t>(end_ - position_); }
    /// Marks the reader failed (a field that cannot be located any more).
    void Fail() { failed_ = true; }

private:
    bool Take(void* out, size_t count);
    Vec3 ReadCompactPosition(uint32_t flags);

    const uint8_t* position_;
    const uint8_t* end_;
    PacketHeader& header_;
    bool failed_ = false;
};

class NetPacketDescriber {
public:
    /// Writes the header block of the packet.
    NetPacketDescriber(const NetPacket& packet, bool withOffsets);

    void AddHeading(std::string_view label, int indent);
    void AddUInt32(std::string_view label, uint32_t value, int indent);
    void AddInt32(std::string_view label, int32_t value, int indent);
    void AddUInt8(std::string_view label, uint8_t value, int indent);
    void AddBool(std::string_view label, bool value, int indent);
    void AddFloat(std::string_view label, float value, int indent);
    void AddString(std::string_view label, std::string_view value, int indent);
    void AddWString(std::string_view label, std::wstring_view value, int indent);
    /// An IPv4 address as stored (network order), in dotted-quad form.
    void AddIpAddress(std::string_view label, uint32_t address, int indent);
    void AddVec3(std::string_view label, const Vec3& value, int indent);
    void AddWorldVec3(std::string_view label, const WorldVec3& value, int indent);
    void AddWorldCoords(std::string_view label, const WorldCoords& value, int indent);
    void AddSmartObjectId(std::string_view label, const SmartObjectId& value, int indent);

    /// The count of index numbers and a comma; with offsets, then five numbers for each line, the
    /// last line's first; then the lines.
    std::string GetText() const;

private:
    void AddLine(std::string_view label, const std::string& value, int indent, int nominalSize);

    bool withOffsets_;
    std::string text_;
    int32_t offset_ = 0;
    int32_t indexCount_ = 0;
};

} // namespace GAME
