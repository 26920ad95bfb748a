/*
 * Converts packet fields to bytes, back again, and to readable text. The writer gathers a body in
 * memory, and Finish passes it to the packet, which adds the header; the reader parses that header
 * first and then walks the body. The fields carry no tags, so both sides must handle them in the
 * same order and widths, and a change to a write needs the matching change to its read. The
 * describer works from decoded values and keeps its own running offset.
 */
#include "Engine/Network/NetPacketSerializer.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/PacketTypes.h"
#include "Engine/Network/SmartObjectId.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/World/Region.h"
#include "Utility/Format.h"
#include "Utility/Strings/Paths.h"
#include "Utility/Unicode.h"

#include <cmath>
#include <cstring>

namespace GAME {

namespace {

constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

DatabaseArchive* Archive() {
    return TheEngine().GetDatabaseArchive();
}

// A missing archive and an unknown text give the same index, which StringAt turns back into empty
// text, so a failed lookup does not stop the packet from being written.
uint32_t StringIndex(const std::string& text) {
    DatabaseArchive* archive = Archive();
    if (archive == nullptr) {
        return kNoIndex;
    }
    const int index = archive->FindStringIndex(text);
    return index < 0 ? kNoIndex : static_cast<uint32_t>(index);
}

std::string StringAt(uint32_t index) {
    DatabaseArchive* archive = Archive();
    if (archive == nullptr || index == kNoIndex) {
        return {};
    }
    const char* text = archive->GetString(static_cast<int>(index));
    return text != nullptr ? std::string(text) : std::string();
}

std::string FloatText(float value) {
    // %g keeps six significant digits, so 1234567 prints as 1.23457e+06; the text is for reading,
    // not for restoring the value.
    return Format("%g", static_cast<double>(value));
}

std::string Vec3Text(const Vec3& v) {
    return FloatText(v.x) + ", " + FloatText(v.y) + ", " + FloatText(v.z);
}

} // namespace

uint32_t RecordNameToIndex(std::string_view name) {
    // Normalizing first lets different spellings of one path find the same entry. WriteStringIndex
    // skips this step and needs the exact text.
    return StringIndex(NormalizeLookupPath(name));
}

std::string IndexToRecordName(uint32_t index) {
    return StringAt(index);
}

// --- Writer ---

void NetPacketWriter::Append(const void* bytes, size_t count) {
    const auto* begin = static_cast<const uint8_t*>(bytes);
    body_.insert(body_.end(), begin, begin + count);
}

// Serves signed values too: -2 goes out as FE FF, which ReadInt16 turns back into -2 and
// ReadUInt16 into 65534.
void NetPacketWriter::WriteUInt16(int32_t value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)};
    Append(bytes, 2);
}

// Shifts fix the byte order whatever the machine's own is: 0x12345678 goes out as 78 56 34 12.
void NetPacketWriter::WriteUInt32(uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    Append(bytes, 4);
}

void NetPacketWriter::WriteFloat(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    WriteUInt32(bits);
}

void NetPacketWriter::WriteVec3(const Vec3& value) {
    WriteFloat(value.x);
    WriteFloat(value.y);
    WriteFloat(value.z);
}

void NetPacketWriter::WriteString(std::string_view text) {
    WriteUInt32(static_cast<uint32_t>(text.size()));
    Append(text.data(), text.size());
}

// The count is in characters, not bytes, and each character takes four bytes, so a text of two
// characters fills 4 + 8 = 12.
void NetPacketWriter::WriteWString(std::wstring_view text) {
    WriteUInt32(static_cast<uint32_t>(text.size()));
    for (wchar_t c : text) {
        WriteUInt32(static_cast<uint32_t>(c));
    }
}

void NetPacketWriter::WriteRecordName(std::string_view name) {
    WriteUInt32(RecordNameToIndex(name));
}

void NetPacketWriter::WriteStringIndex(std::string_view text) {
    WriteUInt32(StringIndex(std::string(text)));
}

// Takes 6, 9 or 12 bytes depending on the form. The caller must choose flags that suit the range,
// since the byte form holds whole parts only within int8_t. The flags are not written here; the
// reader needs them beforehand.
void NetPacketWriter::WriteCompactPosition(uint32_t flags, const Vec3& local) {
    const float values[3] = {local.x, local.y, local.z};
    if ((flags & WireFlags::kByteForm) != 0) {
        for (float value : values) {
            // Truncating toward zero gives both parts the same sign: -3.75 becomes -3 and -96,
            // read back as -3 - 96/128. The fraction stays below 1 in size, so its scaled value
            // fits a signed byte, and less than 1/128 is lost.
            const float whole = std::trunc(value);
            WriteInt8(static_cast<int8_t>(whole));
            WriteInt8(static_cast<int8_t>(std::trunc((value - whole) * 128.0f)));
        }
    } else if ((flags & WireFlags::kShortForm) != 0) {
        for (float value : values) {
            const float whole = std::trunc(value);
            WriteInt16(static_cast<int32_t>(whole));
            WriteInt8(static_cast<int8_t>(std::trunc((value - whole) * 128.0f)));
        }
    } else {
        WriteVec3(local);
    }
}

uint32_t NetPacketWriter::Finish() {
    return packet_.AssembleBuffer(body_);
}

// --- Reader ---

NetPacketReader::NetPacketReader(PacketHeader& header, const uint8_t* datagram, size_t length)
    : position_(datagram), end_(datagram + length), header_(header) {
    if (datagram == nullptr || !header_.Parse(datagram, length)) {
        // With the position at the end, GetRemaining answers 0 and later reads find nothing to
        // take.
        position_ = end_;
        failed_ = true;
        return;
    }
    position_ = datagram + PacketHeader::kSize;
}

// Nearly every read comes through here. Failure lasts: after a four-byte read with three bytes
// left, even a one-byte read fails. The output is zeroed because the callers use it without
// checking the result.
bool NetPacketReader::Take(void* out, size_t count) {
    if (failed_ || static_cast<size_t>(end_ - position_) < count) {
        failed_ = true;
        std::memset(out, 0, count);
        return false;
    }
    std::memcpy(out, position_, count);
    position_ += count;
    return true;
}

uint8_t NetPacketReader::ReadUInt8() {
    uint8_t value = 0;
    Take(&value, 1);
    return value;
}

uint32_t NetPacketReader::ReadUInt16() {
    uint8_t bytes[2];
    Take(bytes, 2);
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8;
}

// A failed read gives 0 here, not -1, so HasFailed is what tells a missing field from a real one.
int32_t NetPacketReader::ReadUInt16OrNone() {
    const uint32_t value = ReadUInt16();
    return value == 0xFFFF ? -1 : static_cast<int32_t>(value);
}

int32_t NetPacketReader::ReadInt16() {
    // The narrowing to 16 bits comes before the sign is extended, so 0xFFFE becomes -2.
    return static_cast<int16_t>(static_cast<uint16_t>(ReadUInt16()));
}

uint32_t NetPacketReader::ReadUInt32() {
    uint8_t bytes[4];
    Take(bytes, 4);
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

float NetPacketReader::ReadFloat() {
    const uint32_t bits = ReadUInt32();
    float value = 0.0f;
    std::memcpy(&value, &bits, 4);
    return value;
}

Vec3 NetPacketReader::ReadVec3() {
    const float x = ReadFloat();
    const float y = ReadFloat();
    const float z = ReadFloat();
    return {x, y, z};
}

std::string NetPacketReader::ReadString() {
    const uint32_t length = ReadUInt32();
    // The length comes from the datagram, so it is compared with what is left before any text is
    // built from it. An empty text is valid and does not fail the reader.
    if (failed_ || length > GetRemaining()) {
        failed_ = true;
        return {};
    }
    std::string text(reinterpret_cast<const char*>(position_), length);
    position_ += length;
    return text;
}

std::wstring NetPacketReader::ReadWString() {
    const uint32_t length = ReadUInt32();
    // Multiplied in 64 bits, because in 32 bits a count of 0x40000001 would wrap to 4 bytes and
    // pass. The check also bounds the reserve below by the datagram's size.
    if (failed_ || static_cast<uint64_t>(length) * 4 > GetRemaining()) {
        failed_ = true;
        return {};
    }
    std::wstring text;
    text.reserve(length);
    for (uint32_t i = 0; i < length; ++i) {
        text.push_back(static_cast<wchar_t>(ReadUInt32()));
    }
    return text;
}

std::string NetPacketReader::ReadRecordName() {
    return StringAt(ReadUInt32());
}

// Tests the forms in the writer's order, the byte form first, so that both sides agree if both
// bits are set. The factor 0.0078125 is 1/128: whole 5 and fraction 64 give 5.5.
Vec3 NetPacketReader::ReadCompactPosition(uint32_t flags) {
    float values[3] = {0, 0, 0};
    if ((flags & WireFlags::kByteForm) != 0) {
        for (float& value : values) {
            const int8_t whole = ReadInt8();
            const int8_t fraction = ReadInt8();
            value = static_cast<float>(whole) + static_cast<float>(fraction) * 0.0078125f;
        }
    } else if ((flags & WireFlags::kShortForm) != 0) {
        for (float& value : values) {
            const int32_t whole = ReadInt16();
            const int8_t fraction = ReadInt8();
            value = static_cast<float>(whole) + static_cast<float>(fraction) * 0.0078125f;
        }
    } else {
        const Vec3 v = ReadVec3();
        values[0] = v.x;
        values[1] = v.y;
        values[2] = v.z;
    }
    return {values[0], values[1], values[2]};
}

// --- Describer ---

NetPacketDescriber::NetPacketDescriber(const NetPacket& packet, bool withOffsets) : withOffsets_(withOffsets) {
    const PacketHeader& header = packet.GetHeader();
    AddHeading("PacketHeader:", 0);
    AddUInt32("PacketSize: ", header.packetSize, 1);
    AddLine("PacketType: ", std::string(GetPacketTypeText(header.packetType)), 1, 4);
    AddUInt32("HostID: ", header.hostId, 1);
    AddUInt32("Sequence Number: ", header.sequenceNumber, 1);
    AddBool("IsOutOfBand: ", header.outOfBand, 1);
    AddUInt32("Auth0: ", header.auth0, 0);
    AddUInt32("Auth1: ", header.auth1, 0);
    AddHeading("", 0);
}

// Adds one line and, with offsets on, its five index numbers. The offset advances by the nominal
// sizes passed in, not by the length of the printed text. A negative indent counts as 0.
void NetPacketDescriber::AddLine(std::string_view label, const std::string& value, int indent, int nominalSize) {
    const std::string indentation(static_cast<size_t>(std::max(indent, 0)) * 4, ' ');
    const std::string line = indentation + std::string(label) + value + "\r\n";
    text_ += line;
    if (!withOffsets_) {
        return;
    }
    const auto length = static_cast<int32_t>(line.size());
    int32_t start = -1;
    int32_t end = -1;
    int32_t lengthAgain = -1;
    int32_t column = -1;
    // A heading or an empty value leaves the offset where it is and keeps -1 in the last four
    // numbers.
    if (!value.empty()) {
        start = offset_;
        offset_ += nominalSize;
        end = offset_;
        lengthAgain = length;
        column = static_cast<int32_t>(indentation.size() + label.size());
    }
    // Inserting at the front keeps the numbers ahead of all lines. With the offset at 8, "HostID:
    // " with value 3 at indent 1 gives 15,12,8,15,12: 4 + 8 + 1 characters plus the line ending,
    // bytes 8 to 12, value at column 12.
    text_.insert(0, Format("%d,%d,%d,%d,%d,", length, end, start, lengthAgain, column));
    indexCount_ += 5;
}

void NetPacketDescriber::AddHeading(std::string_view label, int indent) {
    AddLine(label, {}, indent, 0);
}

void NetPacketDescriber::AddUInt32(std::string_view label, uint32_t value, int indent) {
    // Printed as signed, so 0xFFFFFFFF shows as -1.
    AddLine(label, Format("%d", static_cast<int32_t>(value)), indent, 4);
}

void NetPacketDescriber::AddInt32(std::string_view label, int32_t value, int indent) {
    AddLine(label, Format("%d", value), indent, 4);
}

void NetPacketDescriber::AddUInt8(std::string_view label, uint8_t value, int indent) {
    AddLine(label, Format("%d", static_cast<int32_t>(value)), indent, 1);
}

void NetPacketDescriber::AddBool(std::string_view label, bool value, int indent) {
    AddLine(label, value ? "true" : "false", indent, 1);
}

void NetPacketDescriber::AddFloat(std::string_view label, float value, int indent) {
    AddLine(label, FloatText(value), indent, 4);
}

void NetPacketDescriber::AddString(std::string_view label, std::string_view value, int indent) {
    // The extra 4 stands for the length that WriteString puts before the text.
    AddLine(label, std::string(value), indent, static_cast<int>(value.size()) + 4);
}

void NetPacketDescriber::AddWString(std::string_view label, std::wstring_view value, int indent) {
    // The size follows the wire form, four bytes per wide character plus the count, and not the
    // length of the UTF-8 text shown.
    AddLine(label, WideToUtf8(value), indent, 4 * static_cast<int>(value.size()) + 4);
}

void NetPacketDescriber::AddIpAddress(std::string_view label, uint32_t address, int indent) {
    // Reads the bytes in memory order, so an address stored in network order prints its first part
    // first on any machine.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&address);
    AddLine(label, Format("%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]), indent, 4);
}

void NetPacketDescriber::AddVec3(std::string_view label, const Vec3& value, int indent) {
    AddLine(label, Vec3Text(value), indent, 12);
}

void NetPacketDescriber::AddWorldVec3(std::string_view label, const WorldVec3& value, int indent) {
    std::string text;
    // The engine is tested before the position is asked for its region. Each outcome counts the
    // same 24 bytes, so the offsets of later lines do not depend on which text was chosen.
    if (gEngine == nullptr) {
        text = "WorldVec3 class cannot be deserialized.";
    } else if (value.GetRegion() == nullptr) {
        text = "Invalid Region";
    } else {
        text = Vec3Text(value.GetRegionPosition()) + " Region " + Format("%u", value.GetRegion()->GetIndex());
    }
    AddLine(label, text, indent, 24);
}

void NetPacketDescriber::AddWorldCoords(std::string_view label, const WorldCoords& value, int indent) {
    if (gEngine == nullptr) {
        AddLine(label, "WorldCoords class cannot be deserialized", indent, 64);
        return;
    }
    // The heading takes no bytes; the origin and the three axes below it advance the offset, one
    // level deeper.
    AddHeading(label, indent);
    AddWorldVec3("Origin: ", value.GetOrigin(), indent + 1);
    AddVec3("xAxis: ", value.GetRow(0), indent + 1);
    AddVec3("yAxis: ", value.GetRow(1), indent + 1);
    AddVec3("zAxis: ", value.GetRow(2), indent + 1);
}

void NetPacketDescriber::AddSmartObjectId(std::string_view label, const SmartObjectId& value, int indent) {
    // Shows the id alone, even when the handle carries spawn data.
    AddLine(label, Format("%d", static_cast<int32_t>(value.GetObjectId())), indent, 4);
}

std::string NetPacketDescriber::GetText() const {
    // The count lets a parser find where the lines begin. It is 0 without offsets; with them the
    // header block alone, nine lines, makes it 45.
    return Format("%d,", indexCount_) + text_;
}

} // namespace GAME
