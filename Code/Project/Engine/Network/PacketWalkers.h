// The three walkers a packet's Walk runs under: one writes the fields, one reads them, one prints
// them. A packet lists each field once, with its describe label (null for a field the dump leaves
// out), so its wire form and its dump cannot disagree. Include only in the source files of packet
// classes. Main thread only.
#pragma once

#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetPacketSerializer.h"
#include "Engine/Network/ObjectInteractionPacket.h"
#include "Engine/Network/SmartObjectId.h"
#include "Engine/Network/WalkedPacket.h"
#include "Utility/Format.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace GAME {

class PacketWriteWalker {
public:
    explicit PacketWriteWalker(NetPacket& packet) : own_(std::in_place, packet), writer_(*own_) {}
    /// Goes on writing into a writer that already holds the start of the body.
    explicit PacketWriteWalker(NetPacketWriter& writer) : writer_(writer) {}
    static constexpr bool kReading = false;
    static constexpr bool kDescribing = false;

    void UInt8(const char*, uint8_t& v) { writer_.WriteUInt8(v); }
    void Int8(const char*, int32_t& v) { writer_.WriteInt8(static_cast<int8_t>(v)); }
    void UInt16(const char*, uint16_t& v) { writer_.WriteUInt16(v); }
    void Int16(const char*, int32_t& v) { writer_.WriteInt16(v); }
    /// A number of which -1 travels as 0xFFFF.
    void UInt16OrNone(const char*, int32_t& v) { writer_.WriteUInt16(v); }
    void RecordName(const char*, std::string& v) { writer_.WriteRecordName(v); }
    void WorldCoords(const char*, GAME::WorldCoords& v) { writer_.WriteWorldCoords(v); }
    void SmartObjectId(const char*, GAME::SmartObjectId& v) { writer_.WriteSmartObjectId(v); }
    void SmartObjectIdList(const char*, const char*, GAME::SmartObjectIdList& v) { writer_.WriteSmartObjectIdList(v); }
    /// A uint32 count, then that many frames.
    void WorldCoordsList(const char*, const char*, std::vector<GAME::WorldCoords>& v) {
        writer_.WriteUInt32(static_cast<uint32_t>(v.size()));
        for (const GAME::WorldCoords& frame : v) {
            writer_.WriteWorldCoords(frame);
        }
    }
    /// Zero bytes that keep a record's layout; ignored on reading.
    void Padding(size_t count) {
        for (size_t i = 0; i < count; ++i) {
            writer_.WriteUInt8(0);
        }
    }
    void Bool(const char*, bool& v) { writer_.WriteBool(v); }
    void UInt32(const char*, uint32_t& v) { writer_.WriteUInt32(v); }
    void Int32(const char*, int32_t& v) { writer_.WriteInt32(v); }
    void Float(const char*, float& v) { writer_.WriteFloat(v); }
    void IpAddress(const char*, uint32_t& v) { writer_.WriteUInt32(v); }
    void String(const char*, std::string& v) { writer_.WriteString(v); }
    void WString(const char*, std::wstring& v) { writer_.WriteWString(v); }
    /// A text whose dump shows the label alone.
    void SecretWString(const char*, std::wstring& v) { writer_.WriteWString(v); }
    void WorldVec3(const char*, GAME::WorldVec3& v) { writer_.WriteWorldVec3(v); }
    /// Raw bytes as they lie in memory; never printed.
    void Bytes(uint8_t* data, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            writer_.WriteUInt8(data[i]);
        }
    }
    /// The packet form of an item's replica; never printed.
    void ItemReplica(ItemReplicaInfo& v) { v.WritePacket(writer_); }
    /// The count of a list whose elements the caller walks next. Each element takes at least
    /// minElementBytes on the wire; a reader refuses a count the remaining bytes cannot hold.
    /// The dump prints the count after the label, when there is one. False when the list cannot
    /// be read; the caller then walks no element.
    bool Count32(const char*, uint32_t& count, size_t /*minElementBytes*/) {
        writer_.WriteUInt32(count);
        return true;
    }
    /// The same with a one-byte count; a list longer than 255 is cut to its first 255 elements.
    bool Count8(const char*, uint32_t& count, size_t /*minElementBytes*/) {
        count = count > 0xFF ? 0xFF : count;
        writer_.WriteUInt8(static_cast<uint8_t>(count));
        return true;
    }
    /// A uint32 count, then that many bytes; the dump prints a heading and one line per byte.
    void ByteList(const char*, const char*, std::vector<uint8_t>& v) {
        writer_.WriteUInt32(static_cast<uint32_t>(v.size()));
        writer_.WriteBytes(v);
    }
    /// A uint32 count, then that many uint32.
    void WordList(const char*, const char*, std::vector<uint32_t>& v) {
        writer_.WriteUInt32(static_cast<uint32_t>(v.size()));
        for (uint32_t word : v) {
            writer_.WriteUInt32(word);
        }
    }
    void WStringList(const char*, std::vector<std::wstring>& v) {
        writer_.WriteUInt32(static_cast<uint32_t>(v.size()));
        for (const std::wstring& text : v) {
            writer_.WriteWString(text);
        }
    }
    void Heading(const char*, int) {}
    void Indent(int) {}

    NetPacketWriter& GetWriter() { return writer_; }
    uint32_t Finish() { return writer_.Finish(); }

private:
    std::optional<NetPacketWriter> own_;
    NetPacketWriter& writer_;
};

class PacketReadWalker {
public:
    PacketReadWalker(PacketHeader& header, const uint8_t* data, size_t length)
        : own_(std::in_place, header, data, length), reader_(*own_) {}
    /// Goes on reading from a reader that has taken the start of the body.
    explicit PacketReadWalker(NetPacketReader& reader) : reader_(reader) {}
    static constexpr bool kReading = true;
    static constexpr bool kDescribing = false;

    void UInt8(const char*, uint8_t& v) { v = reader_.ReadUInt8(); }
    /// Sign-extended.
    void Int8(const char*, int32_t& v) { v = reader_.ReadInt8(); }
    void UInt16(const char*, uint16_t& v) { v = static_cast<uint16_t>(reader_.ReadUInt16()); }
    void Int16(const char*, int32_t& v) { v = reader_.ReadInt16(); }
    void UInt16OrNone(const char*, int32_t& v) { v = reader_.ReadUInt16OrNone(); }
    void RecordName(const char*, std::string& v) { v = reader_.ReadRecordName(); }
    void WorldCoords(const char*, GAME::WorldCoords& v) { reader_.ReadWorldCoords(v); }
    void SmartObjectId(const char*, GAME::SmartObjectId& v) {
        // Behind a handle whose object could not be made nothing can be located any more.
        if (!reader_.HasFailed()) {
            reader_.ReadSmartObjectId(v);
        }
    }
    void SmartObjectIdList(const char*, const char*, GAME::SmartObjectIdList& v) {
        if (!reader_.HasFailed()) {
            reader_.ReadSmartObjectIdList(v);
        }
    }
    void WorldCoordsList(const char*, const char*, std::vector<GAME::WorldCoords>& v) {
        const uint32_t count = reader_.ReadUInt32();
        v.clear();
        // A frame takes at least its flags word, three byte-form coordinates and nine rotation bytes.
        if (reader_.HasFailed() || static_cast<uint64_t>(count) * 17 > reader_.GetRemaining()) {
            reader_.Fail();
            return;
        }
        v.resize(count);
        for (GAME::WorldCoords& frame : v) {
            reader_.ReadWorldCoords(frame);
        }
    }
    void Padding(size_t count) {
        for (size_t i = 0; i < count; ++i) {
            reader_.ReadUInt8();
        }
    }
    void Bool(const char*, bool& v) { v = reader_.ReadBool(); }
    void UInt32(const char*, uint32_t& v) { v = reader_.ReadUInt32(); }
    void Int32(const char*, int32_t& v) { v = reader_.ReadInt32(); }
    void Float(const char*, float& v) { v = reader_.ReadFloat(); }
    void IpAddress(const char*, uint32_t& v) { v = reader_.ReadUInt32(); }
    void String(const char*, std::string& v) { v = reader_.ReadString(); }
    void WString(const char*, std::wstring& v) { v = reader_.ReadWString(); }
    void SecretWString(const char*, std::wstring& v) { v = reader_.ReadWString(); }
    void WorldVec3(const char*, GAME::WorldVec3& v) { reader_.ReadWorldVec3(v); }
    void Bytes(uint8_t* data, size_t count) {
        if (count > reader_.GetRemaining()) {
            reader_.Fail();
        }
        for (size_t i = 0; i < count; ++i) {
            data[i] = reader_.ReadUInt8();
        }
    }
    void ItemReplica(ItemReplicaInfo& v) { v.ReadPacket(reader_); }
    bool Count32(const char*, uint32_t& count, size_t minElementBytes) {
        count = reader_.ReadUInt32();
        return AcceptCount(count, minElementBytes);
    }
    bool Count8(const char*, uint32_t& count, size_t minElementBytes) {
        count = reader_.ReadUInt8();
        return AcceptCount(count, minElementBytes);
    }
    void ByteList(const char*, const char*, std::vector<uint8_t>& v) {
        const uint32_t count = reader_.ReadUInt32();
        v.clear();
        if (reader_.HasFailed() || count > reader_.GetRemaining()) {
            reader_.Fail();
            return;
        }
        v.resize(count);
        reader_.ReadBytes(v);
    }
    void WordList(const char*, const char*, std::vector<uint32_t>& v) {
        const uint32_t count = reader_.ReadUInt32();
        v.clear();
        if (reader_.HasFailed() || static_cast<uint64_t>(count) * 4 > reader_.GetRemaining()) {
            reader_.Fail();
            return;
        }
        v.resize(count);
        for (uint32_t& word : v) {
            word = reader_.ReadUInt32();
        }
    }
    void WStringList(const char*, std::vector<std::wstring>& v) {
        const uint32_t count = reader_.ReadUInt32();
        v.clear();
        // Each text takes at least its own count word.
        if (reader_.HasFailed() || static_cast<uint64_t>(count) * 4 > reader_.GetRemaining()) {
            reader_.Fail();
            return;
        }
        for (uint32_t i = 0; i < count && !reader_.HasFailed(); ++i) {
            v.push_back(reader_.ReadWString());
        }
    }
    void Heading(const char*, int) {}
    void Indent(int) {}

    NetPacketReader& GetReader() { return reader_; }
    bool HasFailed() const { return reader_.HasFailed(); }

private:
    bool AcceptCount(uint32_t& count, size_t minElementBytes) {
        if (reader_.HasFailed() || static_cast<uint64_t>(count) * minElementBytes > reader_.GetRemaining()) {
            reader_.Fail();
            count = 0;
            return false;
        }
        return true;
    }

    std::optional<NetPacketReader> own_;
    NetPacketReader& reader_;
};

class PacketDescribeWalker {
public:
    PacketDescribeWalker(const NetPacket& packet, bool withOffsets) : describer_(packet, withOffsets) {}
    static constexpr bool kReading = false;
    static constexpr bool kDescribing = true;

    void UInt8(const char* label, uint8_t& v) {
        if (label)
            describer_.AddUInt8(label, v, indent_);
    }
    void Int8(const char* label, int32_t& v) {
        if (label)
            describer_.AddInt32(label, v, indent_);
    }
    void UInt16(const char* label, uint16_t& v) {
        if (label)
            describer_.AddUInt32(label, v, indent_);
    }
    void Int16(const char* label, int32_t& v) {
        if (label)
            describer_.AddInt32(label, v, indent_);
    }
    void UInt16OrNone(const char* label, int32_t& v) {
        if (label)
            describer_.AddInt32(label, v, indent_);
    }
    void RecordName(const char* label, std::string& v) {
        if (label)
            describer_.AddString(label, v, indent_);
    }
    void WorldCoords(const char* label, GAME::WorldCoords& v) {
        if (label)
            describer_.AddWorldCoords(label, v, indent_);
    }
    void SmartObjectId(const char* label, GAME::SmartObjectId& v) {
        if (label)
            describer_.AddSmartObjectId(label, v, indent_);
    }
    /// A heading, then one line per element one level deeper, labelled with the prefix and the
    /// element's index.
    void SmartObjectIdList(const char* heading, const char* prefix, GAME::SmartObjectIdList& v) {
        if (heading == nullptr) {
            return;
        }
        describer_.AddHeading(heading, indent_);
        for (size_t i = 0; i < v.GetCount(); ++i) {
            describer_.AddSmartObjectId(Format("%s%d: ", prefix, static_cast<int32_t>(i)), *v.GetAt(i), indent_ + 1);
        }
    }
    void WorldCoordsList(const char* heading, const char* prefix, std::vector<GAME::WorldCoords>& v) {
        if (heading == nullptr) {
            return;
        }
        describer_.AddHeading(heading, indent_);
        for (size_t i = 0; i < v.size(); ++i) {
            describer_.AddWorldCoords(Format("%s%d: ", prefix, static_cast<int32_t>(i)), v[i], indent_ + 1);
        }
    }
    void Padding(size_t) {}
    void Bool(const char* label, bool& v) {
        if (label)
            describer_.AddBool(label, v, indent_);
    }
    void UInt32(const char* label, uint32_t& v) {
        if (label)
            describer_.AddUInt32(label, v, indent_);
    }
    void Int32(const char* label, int32_t& v) {
        if (label)
            describer_.AddInt32(label, v, indent_);
    }
    void Float(const char* label, float& v) {
        if (label)
            describer_.AddFloat(label, v, indent_);
    }
    void IpAddress(const char* label, uint32_t& v) {
        if (label)
            describer_.AddIpAddress(label, v, indent_);
    }
    void String(const char* label, std::string& v) {
        if (label)
            describer_.AddString(label, v, indent_);
    }
    void WString(const char* label, std::wstring& v) {
        if (label)
            describer_.AddWString(label, v, indent_);
    }
    void SecretWString(const char* label, std::wstring&) {
        if (label)
            describer_.AddHeading(label, indent_);
    }
    void WorldVec3(const char* label, GAME::WorldVec3& v) {
        if (label)
            describer_.AddWorldVec3(label, v, indent_);
    }
    void Bytes(uint8_t*, size_t) {}
    void ItemReplica(ItemReplicaInfo&) {}
    bool Count32(const char* label, uint32_t& count, size_t) {
        if (label)
            describer_.AddUInt32(label, count, indent_);
        return true;
    }
    bool Count8(const char* label, uint32_t& count, size_t) {
        count = count > 0xFF ? 0xFF : count;
        if (label)
            describer_.AddUInt8(label, static_cast<uint8_t>(count), indent_);
        return true;
    }
    /// The line label may hold one %d for the byte's index.
    void ByteList(const char* heading, const char* line, std::vector<uint8_t>& v) {
        if (heading == nullptr) {
            return;
        }
        describer_.AddHeading(heading, indent_);
        for (size_t i = 0; i < v.size(); ++i) {
            const std::string label = std::strstr(line, "%d") ? Format(line, static_cast<int32_t>(i)) : line;
            describer_.AddUInt8(label, v[i], indent_);
        }
    }
    /// The line label may hold one %d for the word's index.
    void WordList(const char* heading, const char* line, std::vector<uint32_t>& v) {
        if (heading == nullptr) {
            return;
        }
        describer_.AddHeading(heading, indent_);
        for (size_t i = 0; i < v.size(); ++i) {
            const std::string label = std::strstr(line, "%d") ? Format(line, static_cast<int32_t>(i)) : line;
            describer_.AddUInt32(label, v[i], indent_);
        }
    }
    void WStringList(const char* label, std::vector<std::wstring>& v) {
        if (label == nullptr) {
            return;
        }
        for (const std::wstring& text : v) {
            describer_.AddWString(label, text, indent_);
        }
    }
    /// A line of the dump only; it adds nothing to the running offset.
    void Heading(const char* label, int indent) { describer_.AddHeading(label, indent); }
    void Indent(int indent) { indent_ = indent; }

    std::string GetText() const { return describer_.GetText(); }

private:
    NetPacketDescriber describer_;
    int indent_ = 0;
};

/// Runs a packet's Walk under the writer, the reader or the describer. A read that fails marks
/// the packet so that the receiving link drops it.
template <class Packet>
uint32_t WritePacketFields(Packet& packet) {
    PacketWriteWalker walker(packet);
    packet.Walk(walker);
    return walker.Finish();
}

template <class Packet>
bool ReadPacketFields(Packet& packet, const uint8_t* data, int32_t length) {
    PacketReadWalker walker(packet.GetHeader(), data, length < 0 ? 0 : static_cast<size_t>(length));
    packet.Walk(walker);
    return !walker.HasFailed();
}

template <class Packet>
std::string DescribePacketFields(Packet& packet, bool withOffsets) {
    PacketDescribeWalker walker(packet, withOffsets);
    packet.Walk(walker);
    return walker.GetText();
}

/// Walks a list: its count in the given form, then each element with the element walk. A reader
/// sizes the list only after the count has been checked against the bytes left.
template <class Walker, class T, class ElementWalk>
void WalkList(Walker& w, bool oneByteCount, const char* countLabel, size_t minElementBytes, std::vector<T>& list,
              ElementWalk&& walkElement) {
    uint32_t count = static_cast<uint32_t>(list.size());
    const bool accepted =
        oneByteCount ? w.Count8(countLabel, count, minElementBytes) : w.Count32(countLabel, count, minElementBytes);
    if constexpr (Walker::kReading) {
        list.clear();
        if (!accepted) {
            return;
        }
        list.resize(count);
    }
    for (uint32_t i = 0; i < count && i < list.size(); ++i) {
        walkElement(list[i]);
    }
}

template <class Derived, class Base>
uint32_t WalkedPacket<Derived, Base>::Write() {
    return WritePacketFields(static_cast<Derived&>(*this));
}

template <class Derived, class Base>
void WalkedPacket<Derived, Base>::Read(const uint8_t* data, int32_t length) {
    const bool read = ReadPacketFields(static_cast<Derived&>(*this), data, length);
    this->SetReadFailed(!read);
    if constexpr (std::is_base_of_v<ObjectInteractionPacket, Base>) {
        if (!read) {
            this->DiscardSpawnData();
        }
    }
}

template <class Derived, class Base>
std::string WalkedPacket<Derived, Base>::Describe(bool withOffsets) {
    return DescribePacketFields(static_cast<Derived&>(*this), withOffsets);
}

} // namespace GAME
