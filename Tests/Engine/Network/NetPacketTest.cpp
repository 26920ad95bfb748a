/*
 * Pins down the packet base class and its 16-byte header: the defaults after construction, the
 * buffer that Write assembles from header and body, the ownership of received bytes, and the
 * header's parsing. Header fields are set before Write, which computes the size, stores it in the
 * header and lays both out in the buffer. The literal bytes fix the layout in both directions.
 */
#include "Engine/Network/NetPacket.h"

#include <gtest/gtest.h>
#include <vector>

namespace GAME {
namespace {

// A packet with no fields of its own, and one with a body of n bytes.
class BodyPacket : public NetPacket {
public:
    explicit BodyPacket(size_t bodySize) : NetPacket(42), body_(bodySize, 0xAB) {}
    // Returns the total size, header included, or 0 when the packet is refused.
    uint32_t Write() override { return AssembleBuffer(body_); }

private:
    std::vector<uint8_t> body_;
};

TEST(NetPacketTest, ConstructorSetsOnlyTheType) {
    NetPacket packet(7);
    EXPECT_EQ(packet.GetHeader().packetType, 7);
    EXPECT_EQ(packet.GetHeader().packetSize, 0);
    EXPECT_EQ(packet.GetHeader().hostId, 0);
    EXPECT_FALSE(packet.GetHeader().outOfBand);
    EXPECT_EQ(packet.GetBuffer(), nullptr);
    EXPECT_EQ(packet.GetReceivedData(), nullptr);
    // The base class assembles nothing: its Write returns 0 and leaves the buffer size at 0.
    EXPECT_EQ(packet.Write(), 0u);
    EXPECT_EQ(packet.GetBufferSize(), 0u);
    EXPECT_TRUE(packet.IsReady(3));
    EXPECT_EQ(packet.Describe(false), "Description Not Available");
}

TEST(NetPacketTest, PacketWithoutFieldsWritesTheSixteenHeaderBytes) {
    BodyPacket packet(0);
    packet.SetHostId(5);
    packet.GetHeader().outOfBand = true;
    packet.GetHeader().sequenceNumber = 0x01020304;
    packet.GetHeader().auth0 = 0xAABBCCDD;
    packet.GetHeader().auth1 = 0x11223344;
    ASSERT_EQ(packet.Write(), 16u);
    EXPECT_EQ(packet.GetHeader().packetSize, 16);
    // Numbers go low byte first. The fourth byte packs two fields: host id 5 in the low four bits
    // and the out-of-band flag as 0x10, together 0x15.
    const std::vector<uint8_t> expected = {16, 0, 42, 0x15, 4, 3, 2, 1, 0xDD, 0xCC, 0xBB, 0xAA, 0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(std::vector<uint8_t>(packet.GetBuffer(), packet.GetBuffer() + 16), expected);
}

// A second Write has to start afresh: appending to the old buffer, or counting the old size in,
// would give more than 16 + 3 = 19 bytes.
TEST(NetPacketTest, WritingTwiceRebuildsAnEqualBuffer) {
    BodyPacket packet(3);
    ASSERT_EQ(packet.Write(), 19u);
    const std::vector<uint8_t> first(packet.GetBuffer(), packet.GetBuffer() + 19);
    EXPECT_EQ(first[16], 0xAB);
    ASSERT_EQ(packet.Write(), 19u);
    EXPECT_EQ(std::vector<uint8_t>(packet.GetBuffer(), packet.GetBuffer() + 19), first);
}

TEST(NetPacketTest, PacketTooLargeForTheSizeFieldIsRefused) {
    // The size field has 16 bits and counts the header too, so the largest body is 65,519 bytes.
    // One more makes 65,536, which would wrap to 0 in the field.
    BodyPacket fits(65535 - 16);
    EXPECT_EQ(fits.Write(), 65535u);
    BodyPacket tooLarge(65535 - 15);
    EXPECT_EQ(tooLarge.Write(), 0u);
    EXPECT_EQ(tooLarge.GetBuffer(), nullptr);
}

TEST(NetPacketTest, ReceivedDataIsOwnedAndReplaced) {
    NetPacket packet(1);
    packet.SetReceivedData(std::make_unique<uint8_t[]>(4), 4);
    EXPECT_EQ(packet.GetReceivedSize(), 4u);
    auto second = std::make_unique<uint8_t[]>(2);
    // Taken before the move, which empties the unique_ptr, to show that the packet keeps this very
    // array and does not copy it.
    const uint8_t* raw = second.get();
    packet.SetReceivedData(std::move(second), 2);
    EXPECT_EQ(packet.GetReceivedData(), raw);
    EXPECT_EQ(packet.GetReceivedSize(), 2u);
}

TEST(PacketHeaderTest, ParseReadsTheFieldsAndRejectsShortData) {
    // The size field says 20 though only 17 bytes are given: Parse needs the 16 header bytes and
    // does not compare the field with the data. 0x1E is host id 14 plus the flag 0x10.
    const uint8_t bytes[] = {20, 0, 9, 0x1E, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0xFF};
    PacketHeader header;
    // A rejected parse leaves the header as it was, with its size still 0.
    EXPECT_FALSE(header.Parse(bytes, 15));
    EXPECT_EQ(header.packetSize, 0);
    ASSERT_TRUE(header.Parse(bytes, sizeof bytes));
    EXPECT_EQ(header.packetSize, 20);
    EXPECT_EQ(header.packetType, 9);
    EXPECT_EQ(header.hostId, 14);
    EXPECT_TRUE(header.outOfBand);
    EXPECT_EQ(header.sequenceNumber, 1u);
    EXPECT_EQ(header.auth0, 2u);
    EXPECT_EQ(header.auth1, 3u);
    // The image rebuilt from the parsed fields must equal the 16 bytes they came from; the
    // trailing 0xFF is not part of it.
    header.BuildImage();
    EXPECT_EQ(std::vector<uint8_t>(header.image.begin(), header.image.end()), std::vector<uint8_t>(bytes, bytes + 16));
}

} // namespace
} // namespace GAME
