/*
 * Checks how an item's replica data is carried and compared. Three stored forms are covered: a
 * network packet body, a plain binary record and a keyed stream block. The tests of these forms
 * write a filled info, compare the output byte for byte with a sequence put together by hand, and
 * read it into a fresh info. The packet tests run on a fixture that holds an engine, because names
 * are exchanged as database indices there; the other tests need no fixture. Equality is tested
 * last and also serves as the round-trip check of the binary and keyed forms.
 */
#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetPacketSerializer.h"
#include "Engine/Network/PacketHeader.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

// A minimal concrete packet that gives NetPacketWriter something to write for. Its own Write adds
// nothing, so the body holds just what WritePacket put there.
class BodyPacket : public NetPacket {
public:
    BodyPacket() : NetPacket(5) {}
    uint32_t Write() override { return 0; }
    std::string Describe(bool) override { return {}; }
};

// The reader expects a whole datagram, so 16 zero bytes stand in for the header in front of the
// body. Ending with nothing remaining and no failure proves that ReadPacket consumed exactly the
// bytes WritePacket produced, so a field added on one side alone shows up here.
ItemReplicaInfo ReadBack(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> datagram(16, 0);
    datagram.insert(datagram.end(), body.begin(), body.end());
    PacketHeader header;
    NetPacketReader reader(header, datagram.data(), datagram.size());
    ItemReplicaInfo info;
    info.ReadPacket(reader);
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(reader.GetRemaining(), 0u);
    return info;
}

// Names travel as indices into the engine's database; while it has none open, every name travels
// as the index 0xFFFFFFFF, which reads back empty: the item is then rebuilt without that affix.
constexpr uint32_t kUnknownName = 0xFFFFFFFFu;

class ItemReplicaPacket : public ::testing::Test {
protected:
    Testing::ProcessEngine engine_;
};

TEST_F(ItemReplicaPacket, PacketFormCarriesOnlyThePresentFields) {
    ItemReplicaInfo info;
    info.objectId = 0x01020304;
    info.baseName = "Records/Item/Ring.dbr";
    info.suffixName = "Records/Item/LootAffixes/Suffix/OfTheOwl.dbr";
    BodyPacket packet;
    NetPacketWriter writer(packet);
    info.WritePacket(writer);
    // The body is the object id, a mask byte and then the fields the mask announces. Bit 4 stands
    // for the suffix. The base name is set too, yet it adds neither a bit nor an index, which
    // leaves 4 + 1 + 4 = 9 bytes.
    EXPECT_EQ(writer.GetBody(), Testing::Bytes().U32(0x01020304).U8(4).U32(kUnknownName).data);

    const ItemReplicaInfo back = ReadBack(writer.GetBody());
    EXPECT_EQ(back.objectId, 0x01020304u);
    EXPECT_EQ(back.baseName, "");
    EXPECT_EQ(back.suffixName, "");
    EXPECT_EQ(back.prefixName, "");
    EXPECT_EQ(back.seed, 0u);
}

TEST_F(ItemReplicaPacket, PacketSeedTravelsAsItsLowSixteenBits) {
    struct Case {
        uint32_t sent;
        uint32_t received;
    };
    // 70000 is 0x11170, so the two low bytes carry 0x1170 and 4464 comes back. 65535 fills both
    // bytes with 0xFF and is read as the full 0xFFFFFFFF, so that one 16-bit value does not come
    // back as itself. 1234 fits and survives unchanged.
    for (const Case c : {Case{65535, 0xFFFFFFFFu}, Case{70000, 4464}, Case{1234, 1234}}) {
        ItemReplicaInfo info;
        info.seed = c.sent;
        // The prefix goes before the seed and var1 after it, so a seed of the wrong width would
        // shift var1 and fail the check on 7.
        info.var1 = 7;
        info.prefixName = "records\\item\\lootaffixes\\prefix\\burning.dbr";
        BodyPacket packet;
        NetPacketWriter writer(packet);
        info.WritePacket(writer);
        const auto expected = Testing::Bytes()
                                  .U32(0)
                                  .U8(2 | 32 | 64)
                                  .U32(kUnknownName)
                                  .U8(uint8_t(c.sent & 0xFF))
                                  .U8(uint8_t(c.sent >> 8 & 0xFF))
                                  .U32(7)
                                  .data;
        EXPECT_EQ(writer.GetBody(), expected) << c.sent;
        const ItemReplicaInfo back = ReadBack(writer.GetBody());
        EXPECT_EQ(back.seed, c.received) << c.sent;
        EXPECT_EQ(back.var1, 7u);
    }
}

TEST_F(ItemReplicaPacket, PacketNameTheDatabaseDoesNotKnowReadsEmpty) {
    // Mask 8 | 16 announces the two relic names. An index without a name yields an empty string
    // and does not fail the reader, so the fields after it can still be read.
    const ItemReplicaInfo back = ReadBack(Testing::Bytes().U32(9).U8(8 | 16).U32(123456).U32(kUnknownName).data);
    EXPECT_EQ(back.objectId, 9u);
    EXPECT_EQ(back.relicName, "");
    EXPECT_EQ(back.relicBonus, "");
}

TEST(ItemReplicaInfo, BinaryFormLeavesTheBaseNameOut) {
    // The values fill the object id, base name, prefix, suffix, relic name, relic bonus, seed and
    // var1 in that order. The binary form has no mask: the empty suffix is still written as an
    // empty string, and the seed keeps its 32 bits.
    ItemReplicaInfo info{42, "Records/Item/Sword.dbr", "pre", "", "relic", "bonus", 77, 3};
    BinaryWriter writer(64);
    info.WriteBinary(writer);
    const auto expected = Testing::Bytes().U32(42).Str("pre").Str("").Str("relic").Str("bonus").U32(77).U32(3).data;
    ASSERT_EQ(writer.GetSize(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetSize()), expected);

    MemoryReader reader(expected);
    ItemReplicaInfo back;
    // ReadBinary must leave this value alone, so whoever reads the binary form has to supply the
    // base name separately.
    back.baseName = "kept";
    ASSERT_TRUE(back.ReadBinary(reader));
    EXPECT_EQ(back.baseName, "kept");
    // Equals compares base names, so the name is restored first. It ignores the object id, which
    // is why the id gets its own check below.
    back.baseName = info.baseName;
    EXPECT_TRUE(back.Equals(info));
    EXPECT_EQ(back.objectId, 42u);

    // A length that runs past the end fails the read instead of allocating.
    const auto broken = Testing::Bytes().U32(1).U32(0x7FFFFFFF).data;
    MemoryReader bad(broken);
    EXPECT_FALSE(back.ReadBinary(bad));
}

TEST(ItemReplicaInfo, KeyValueFormIsOneBlockAndAttachedFollowsIt) {
    ItemReplicaInfo info{5, "Records/Item/Sword.dbr", "p", "s", "", "", 9, 2};
    Testing::TempDir folder;
    const std::string path = folder / "replica.bin";
    {
        // The writer lives in an inner scope and is closed before the reader opens the same path.
        IOStreamWrite writer(path, 1, false, 0);
        bool attached = true;
        info.StreamAttached(writer, attached);
        const auto key = [](Testing::Bytes& b, const std::string& k) -> Testing::Bytes& { return b.Str(k); };
        Testing::Bytes expected;
        key(expected, "begin_block").I32(IOStream::kBeginBlockValue);
        key(expected, "baseName").Str("Records/Item/Sword.dbr");
        key(expected, "prefixName").Str("p");
        key(expected, "suffixName").Str("s");
        key(expected, "relicName").Str("");
        key(expected, "relicBonus").Str("");
        key(expected, "seed").U32(9);
        key(expected, "var1").U32(2);
        key(expected, "end_block").I32(IOStream::kEndBlockValue);
        // The flag comes after end_block and takes a 32-bit word, although it is a bool in memory.
        key(expected, "itemAttached").U32(1);
        ASSERT_EQ(writer.GetSize(), expected.data.size());
        EXPECT_EQ(std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetSize()), expected.data);
        ASSERT_TRUE(writer.Close());
    }
    IOStreamRead reader(path, 1, false, 0);
    ASSERT_TRUE(reader.IsOpen());
    ItemReplicaInfo back;
    // Starting from false shows that the true seen afterwards came out of the stream. The same
    // StreamAttached call serves both directions.
    bool attached = false;
    back.StreamAttached(reader, attached);
    EXPECT_TRUE(attached);
    EXPECT_TRUE(back.Equals(info));
    // The keyed form has no entry for the object id, so the 5 that was set is lost and the default
    // remains.
    EXPECT_EQ(back.objectId, 0u);
}

TEST(ItemReplicaInfo, EqualityIgnoresCaseSlashesAndObjectId) {
    const ItemReplicaInfo a{1, "Records/Item/Ring.dbr", "Records/Affix/A.dbr", "", "", "", 5, 0};
    ItemReplicaInfo b{2, "records\\item\\ring.DBR", "records\\affix\\a.dbr", "", "", "", 5, 0};
    EXPECT_TRUE(a.Equals(b));
    // One field differs at a time: the seed and var1 are put back before the next change, so each
    // failed comparison can be blamed on a single field.
    b.seed = 6;
    EXPECT_FALSE(a.Equals(b));
    b.seed = 5;
    b.var1 = 1;
    EXPECT_FALSE(a.Equals(b));
    b.var1 = 0;
    b.suffixName = "x";
    EXPECT_FALSE(a.Equals(b));
}

} // namespace
} // namespace GAME
