/*
 * Checks the wire forms byte for byte: a writer fills a body, the test compares it with literal
 * bytes, and a reader takes the same bytes back from behind a 16-byte header. Reads must follow
 * the order of the writes, because the expected bytes carry no type marks between values. Failed
 * reads and the printed description are covered as well.
 */
#include "Engine/Network/NetPacketSerializer.h"
#include "Engine/Network/NetPacket.h"

#include <gtest/gtest.h>

#include <vector>

namespace GAME {
namespace {

class FieldlessPacket : public NetPacket {
public:
    // Type 5 is what the description below prints as ConnectionVerifyPacket.
    FieldlessPacket() : NetPacket(5) {}
    uint32_t Write() override {
        NetPacketWriter writer(*this);
        return writer.Finish();
    }
    std::string Describe(bool withOffsets) override { return NetPacketDescriber(*this, withOffsets).GetText(); }
};

/// A datagram of a zero header followed by the body.
std::vector<uint8_t> Datagram(const std::vector<uint8_t>& body) {
    // The zero header leaves the size field at 0, so the reads that succeed below are bounded by
    // the size handed to the reader, not by that field.
    std::vector<uint8_t> bytes(16, 0);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

TEST(NetPacketSerializer, NumbersAndTextsInTheirWireForms) {
    FieldlessPacket packet;
    NetPacketWriter writer(packet);
    writer.WriteUInt16(-1);
    writer.WriteString("");
    writer.WriteWString(L"ab");
    writer.WriteInt16(-2);
    writer.WriteBool(true);
    writer.WriteFloat(1.5f);
    // Low byte first, 25 bytes in all: -1 as FF FF, the empty string as a bare 32-bit length of 0,
    // L"ab" as length 2 and two 4-byte characters, -2 as FE FF, true as 1, and 1.5f (0x3FC00000)
    // as 00 00 C0 3F.
    const std::vector<uint8_t> expected = {0xFF, 0xFF, 0, 0, 0, 0,    2,    0, 0, 0, 0x61, 0,   0,
                                           0,    0x62, 0, 0, 0, 0xFE, 0xFF, 1, 0, 0, 0xC0, 0x3F};
    EXPECT_EQ(writer.GetBody(), expected);

    std::vector<uint8_t> datagram = Datagram(expected);
    PacketHeader header;
    NetPacketReader reader(header, datagram.data(), datagram.size());
    EXPECT_EQ(reader.ReadUInt16OrNone(), -1);
    EXPECT_EQ(reader.ReadString(), "");
    EXPECT_EQ(reader.ReadWString(), L"ab");
    EXPECT_EQ(reader.ReadInt16(), -2);
    EXPECT_TRUE(reader.ReadBool());
    EXPECT_EQ(reader.ReadFloat(), 1.5f);
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(reader.GetRemaining(), 0u);

    // The same two bytes FF FF mean -1 to ReadUInt16OrNone and 65535 to ReadUInt16, so the
    // caller's choice of method decides whether "none" is recognised.
    NetPacketReader plain(header, datagram.data(), datagram.size());
    EXPECT_EQ(plain.ReadUInt16(), 65535u);
}

// A read past the end of the datagram yields zeros and fails the reader for good.
TEST(NetPacketSerializer, ShortDatagramFailsTheReader) {
    // The length claims 5 characters where only 2 follow; the text comes back empty, not cut to
    // "ab".
    std::vector<uint8_t> datagram = Datagram({5, 0, 0, 0, 'a', 'b'});
    PacketHeader header;
    NetPacketReader reader(header, datagram.data(), datagram.size());
    EXPECT_EQ(reader.ReadString(), "");
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(reader.ReadUInt8(), 0u);

    // Eight bytes cannot hold the 16-byte header, so the reader has failed before its first read.
    const uint8_t tooShort[8] = {};
    NetPacketReader noHeader(header, tooShort, sizeof tooShort);
    EXPECT_TRUE(noHeader.HasFailed());

    // A length of 0x7FFFFFFF characters at 4 bytes each is 8,589,934,588 bytes, which overflows 32
    // bits; the length check has to hold without wrapping.
    std::vector<uint8_t> huge = Datagram({0xFF, 0xFF, 0xFF, 0x7F});
    NetPacketReader wide(header, huge.data(), huge.size());
    EXPECT_EQ(wide.ReadWString(), L"");
    EXPECT_TRUE(wide.HasFailed());
}

// Wide text travels as one little-endian 32-bit unit per character, whatever the locale, and
// prints as UTF-8.
TEST(NetPacketSerializer, WideTextTravelsAsCodePointsAndPrintsAsUtf8) {
    FieldlessPacket packet;
    NetPacketWriter writer(packet);
    const std::wstring text = L"\u00e9\U0001F600";
    writer.WriteWString(text);
    // U+1F600 is one unit, 00 F6 01 00, so the length is 2 and not the 3 that surrogate pairs
    // would give.
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 0xE9, 0, 0, 0, 0x00, 0xF6, 0x01, 0x00};
    EXPECT_EQ(writer.GetBody(), expected);
    std::vector<uint8_t> datagram = Datagram(expected);
    PacketHeader header;
    NetPacketReader reader(header, datagram.data(), datagram.size());
    EXPECT_EQ(reader.ReadWString(), text);
    NetPacketDescriber describer(packet, false);
    describer.AddWString("Name: ", text, 0);
    EXPECT_NE(describer.GetText().find("Name: \xC3\xA9\xF0\x9F\x98\x80\r\n"), std::string::npos);
}

TEST(NetPacketSerializer, FieldlessPacketWritesSixteenBytes) {
    FieldlessPacket packet;
    EXPECT_EQ(packet.Write(), 16u);
    EXPECT_EQ(packet.GetHeader().packetSize, 16u);
}

TEST(NetPacketSerializer, DescribeWithoutOffsetsListsTheHeaderBlock) {
    FieldlessPacket packet;
    // Write fills in the packet size; a packet not yet written would still have 0 there.
    packet.Write();
    const std::string text = packet.Describe(false);
    const std::string expected = "0,PacketHeader:\r\n"
                                 "    PacketSize: 16\r\n"
                                 "    PacketType: ConnectionVerifyPacket\r\n"
                                 "    HostID: 0\r\n"
                                 "    Sequence Number: 0\r\n"
                                 "    IsOutOfBand: false\r\n"
                                 "Auth0: 0\r\n"
                                 "Auth1: 0\r\n"
                                 "\r\n";
    EXPECT_EQ(text, expected);
}

// The number that opens the text counts the offset numbers after it: 0 in the test above, 45 here
// for nine lines of five. Value column 16 is the indent of 4 plus the 12 characters of
// "PacketSize: ".
TEST(NetPacketSerializer, DescribeWithOffsetsPutsTheLatestLineFirst) {
    FieldlessPacket packet;
    packet.Write();
    const std::string text = packet.Describe(true);
    // Nine lines of five numbers; the empty last line's numbers come first.
    EXPECT_EQ(text.rfind("45,2,-1,-1,-1,-1,", 0), 0u) << text;
    // The size line: 20 characters with its line end, bytes 0 to 4, value column 16.
    EXPECT_NE(text.find("20,4,0,20,16,"), std::string::npos) << text;
}

} // namespace
} // namespace GAME
