// The description of one item as it travels and is saved: the base record, the optional prefix,
// suffix, relic and relic-bonus records, the seed of its random generator and one extra value.
// Every carried or equipped item in a save, every item sent between machines, every merchant
// stock entry and every trade offer is one of these; Item::CreateFromReplicaInfo rebuilds the
// item from it. A value type with three serialised forms: key/value (saves), packet and binary
// (level state). Used on whichever thread holds it.
#pragma once

#include <cstdint>
#include <string>

namespace GAME {

class BinaryWriter;
class IOStream;
class MemoryReader;
class NetPacketReader;
class NetPacketWriter;

struct ItemReplicaInfo {
    /// Flag bits of the packet form.
    static constexpr uint8_t kHasPrefix = 2;
    static constexpr uint8_t kHasSuffix = 4;
    static constexpr uint8_t kHasRelic = 8;
    static constexpr uint8_t kHasRelicBonus = 16;
    static constexpr uint8_t kHasSeed = 32;
    static constexpr uint8_t kHasVar1 = 64;

    /// The id the item had where the record was made; not part of the key/value form.
    uint32_t objectId = 0;
    std::string baseName;
    std::string prefixName;
    std::string suffixName;
    std::string relicName;
    std::string relicBonus;
    /// 0: not chosen yet.
    uint32_t seed = 0;
    /// Used by the relic kinds; 0 otherwise.
    uint32_t var1 = 0;

    /// One block of "baseName", "prefixName", "suffixName", "relicName", "relicBonus", "seed",
    /// "var1"; the same calls read and write. A reader that finds no block begin there reads the
    /// values that are there, and takes an end only after at least one of them.
    void Stream(IOStream& stream);
    /// The block, then "itemAttached" outside it; the caller supplies the enclosing block.
    void StreamAttached(IOStream& stream, bool& attached);

    /// Object id, a flag byte and the present fields: names as string-table indices, the seed as
    /// its low 16 bits. The base name is not sent; the entity that carries the record names it.
    void WritePacket(NetPacketWriter& writer) const;
    /// The reverse; absent or unknown names read empty, a seed of 65535 reads as 4294967295.
    void ReadPacket(NetPacketReader& reader);

    /// Object id, the four affix and relic names as length-prefixed bytes, seed, var1. The base
    /// name is left out and kept by the reader.
    void WriteBinary(BinaryWriter& writer) const;
    /// False when the bytes run out; the reader's failure sticks and the record is then partial.
    bool ReadBinary(MemoryReader& reader);

    /// The five names compared as paths (case and slash direction ignored), seed and var1
    /// exactly; the object id is not compared.
    [[nodiscard]] bool Equals(const ItemReplicaInfo& other) const;
};

} // namespace GAME
