/*
 * Converts an item description to and from three forms that differ in what they keep. The
 * key/value form names its fields and tolerates missing ones, while the packet and binary forms
 * depend on reader and writer using the same field order. Those two omit the base name, so whoever
 * reads them must set it separately, before Equals can give a meaningful answer.
 */
#include "Engine/Entities/ItemReplicaInfo.h"

#include "Engine/Files/IOStream.h"
#include "Engine/Network/NetPacketSerializer.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Strings/Paths.h"

namespace GAME {

void ItemReplicaInfo::Stream(IOStream& stream) {
    // A damaged entry may have lost its block's begin, or its whole block. The values that are
    // there are read, and the entry's own end is taken only when it has one: an entry with no
    // values is followed by the end of the block around it, which belongs to that block.
    const bool opened = !stream.IsReading() || stream.IsAtBlockBegin();
    if (opened) {
        stream.BeginBlock();
    }
    bool found = stream.StreamString("baseName", baseName);
    // The stream call stands left of the || so that it always runs; with found first, one hit
    // would skip every later field.
    found = stream.StreamString("prefixName", prefixName) || found;
    found = stream.StreamString("suffixName", suffixName) || found;
    found = stream.StreamString("relicName", relicName) || found;
    found = stream.StreamString("relicBonus", relicBonus) || found;
    found = stream.StreamUInt32("seed", seed) || found;
    found = stream.StreamUInt32("var1", var1) || found;
    // Without a begin, an end is taken only after some value was found. If none was, the end that
    // follows is left for the enclosing block.
    if (opened || (found && stream.IsAtBlockEnd())) {
        stream.EndBlock();
    }
}

void ItemReplicaInfo::StreamAttached(IOStream& stream, bool& attached) {
    Stream(stream);
    stream.StreamBool("itemAttached", attached);
}

void ItemReplicaInfo::WritePacket(NetPacketWriter& writer) const {
    uint8_t flags = 0;
    // Each non-default field sets its bit: an item with only a prefix and a seed gives 2 + 32 =
    // 34.
    flags |= prefixName.empty() ? 0 : kHasPrefix;
    flags |= suffixName.empty() ? 0 : kHasSuffix;
    flags |= relicName.empty() ? 0 : kHasRelic;
    flags |= relicBonus.empty() ? 0 : kHasRelicBonus;
    flags |= seed == 0 ? 0 : kHasSeed;
    flags |= var1 == 0 ? 0 : kHasVar1;
    writer.WriteUInt32(objectId);
    writer.WriteUInt8(flags);
    if ((flags & kHasPrefix) != 0) {
        writer.WriteRecordName(prefixName);
    }
    if ((flags & kHasSuffix) != 0) {
        writer.WriteRecordName(suffixName);
    }
    if ((flags & kHasRelic) != 0) {
        writer.WriteRecordName(relicName);
    }
    if ((flags & kHasRelicBonus) != 0) {
        writer.WriteRecordName(relicBonus);
    }
    if ((flags & kHasSeed) != 0) {
        // Only the low 16 bits travel: 70000 arrives as 4464, and 4294967295 is sent as 65535,
        // which ReadPacket widens back.
        writer.WriteUInt16(static_cast<int32_t>(seed & 0xFFFFu));
    }
    if ((flags & kHasVar1) != 0) {
        writer.WriteUInt32(var1);
    }
}

void ItemReplicaInfo::ReadPacket(NetPacketReader& reader) {
    objectId = reader.ReadUInt32();
    const uint8_t flags = reader.ReadUInt8();
    // Absent fields are reset rather than skipped, so a reused record keeps no values from an
    // earlier item.
    prefixName = (flags & kHasPrefix) != 0 ? reader.ReadRecordName() : std::string();
    suffixName = (flags & kHasSuffix) != 0 ? reader.ReadRecordName() : std::string();
    relicName = (flags & kHasRelic) != 0 ? reader.ReadRecordName() : std::string();
    relicBonus = (flags & kHasRelicBonus) != 0 ? reader.ReadRecordName() : std::string();
    seed = 0;
    if ((flags & kHasSeed) != 0) {
        const uint32_t low = reader.ReadUInt16();
        seed = low == 0xFFFFu ? 0xFFFFFFFFu : low;
    }
    var1 = (flags & kHasVar1) != 0 ? reader.ReadUInt32() : 0;
}

// There are no flags here, so empty names and zero values are written as well, and the seed keeps
// all 32 bits.
void ItemReplicaInfo::WriteBinary(BinaryWriter& writer) const {
    writer.WriteUInt32(objectId);
    writer.WriteString(prefixName);
    writer.WriteString(suffixName);
    writer.WriteString(relicName);
    writer.WriteString(relicBonus);
    writer.WriteUInt32(seed);
    writer.WriteUInt32(var1);
}

bool ItemReplicaInfo::ReadBinary(MemoryReader& reader) {
    objectId = reader.ReadUInt32();
    prefixName = reader.ReadString();
    suffixName = reader.ReadString();
    relicName = reader.ReadString();
    relicBonus = reader.ReadString();
    seed = reader.ReadUInt32();
    var1 = reader.ReadUInt32();
    return reader.Ok();
}

bool ItemReplicaInfo::Equals(const ItemReplicaInfo& other) const {
    return IsSamePath(baseName, other.baseName) && IsSamePath(prefixName, other.prefixName) &&
           IsSamePath(suffixName, other.suffixName) && IsSamePath(relicName, other.relicName) &&
           IsSamePath(relicBonus, other.relicBonus) && seed == other.seed && var1 == other.var1;
}

} // namespace GAME
