/*
 * Checks the byte layout of the connection packets, and that packet ids, their texts and the
 * classes made for them agree. Most tests write a packet into its own buffer, copy the bytes out
 * and read them into a second packet. The expected sizes are spelled out as sums, header first, so
 * a field added to a packet or resized has to be changed here as well. Damaged input is made by
 * shortening or overwriting such a copy.
 */
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/CharacterActionPacket.h"
#include "Engine/Network/ConfigCommandPackets.h"
#include "Engine/Network/NetPacketSerializer.h"
#include "Engine/Network/NetworkPacketCreator.h"
#include "Engine/Network/PacketTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace GAME {
namespace {

// Write returns the total size with the header, and the bytes stay in the packet's buffer. The
// copy can be cut or altered without touching the packet.
std::vector<uint8_t> WireImage(NetPacket& packet) {
    const uint32_t size = packet.Write();
    return {packet.GetBuffer(), packet.GetBuffer() + size};
}

// Reads into a newly made packet, so a field that was not carried over shows its default instead
// of the sender's value. A failed read is recorded, but the packet is still returned and the
// caller's checks go on.
template <class Packet>
std::unique_ptr<Packet> RoundTrip(Packet& sent) {
    const std::vector<uint8_t> image = WireImage(sent);
    auto received = std::make_unique<Packet>();
    received->Read(image.data(), static_cast<int32_t>(image.size()));
    EXPECT_FALSE(received->HasReadFailed());
    return received;
}

TEST(ConnectionPackets, FieldlessPacketsAreSixteenBytesAndListsWriteTheirCounts) {
    ClientReadyPacket ready;
    ClientDisconnectPacket leave;
    EXPECT_EQ(ready.Write(), 16u);
    EXPECT_EQ(leave.Write(), 16u);

    // Left at its defaults, the request comes to 16 + 20 + 8 + 4 + 12 + 8 + 4 = 72 bytes.
    ServerConnectRequestPacket request;
    // Five numbers, two empty texts, the checksum, three empty lists, two empty texts and the
    // level: every list and text is a single zero count.
    EXPECT_EQ(request.Write(), 16u + 5 * 4 + 2 * 4 + 4 + 3 * 4 + 2 * 4 + 4);

    ChatPacket chat;
    const std::vector<uint8_t> image = WireImage(chat);
    // 29 bytes, of which the last four are a list count: an empty list still takes up its count.
    ASSERT_EQ(image.size(), 16u + 4 + 4 + 1 + 4);
    EXPECT_EQ(image[image.size() - 4], 0);
    EXPECT_TRUE(RoundTrip(chat)->Recipients.empty());

    FragmentPacket fragment;
    fragment.Payload.assign(100, 7);
    // The overhead of 28 is the 16-byte header plus 12 bytes of the fragment's own, so 100 bytes
    // of payload make a datagram of 128.
    EXPECT_EQ(fragment.Write(), FragmentPacket::GetOverhead() + 100);
    EXPECT_EQ(FragmentPacket::GetOverhead(), 28u);
}

TEST(ConnectionPackets, EveryFieldSurvivesTheWire) {
    ServerConnectRequestPacket request;
    request.ClientPort = 49152;
    request.ClientControlPort = 51000;
    request.ClientIpAddress = 0x0100007F;
    // A negative tag shows that the sign survives.
    request.ClientTag = -12345;
    request.AddressResolverType = 2;
    request.Password = L"digest";
    request.Version = L"1.0.0";
    request.DatabaseChecksum = 0xDEADBEEF;
    request.UniqueId = {1, 2, 3, 4};
    request.KeyParams = {9};
    request.Key = {1, 2};
    request.ModName = L"mod\u00e9";
    request.MapName = L"Levels/World/World01.map";
    request.PlayerLevel = 17;
    auto r = RoundTrip(request);
    EXPECT_EQ(r->ClientPort, 49152u);
    EXPECT_EQ(r->ClientControlPort, 51000u);
    EXPECT_EQ(r->ClientIpAddress, 0x0100007Fu);
    EXPECT_EQ(r->ClientTag, -12345);
    EXPECT_EQ(r->AddressResolverType, 2);
    EXPECT_EQ(r->Password, L"digest");
    EXPECT_EQ(r->Version, L"1.0.0");
    EXPECT_EQ(r->DatabaseChecksum, 0xDEADBEEFu);
    EXPECT_EQ(r->UniqueId, (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(r->KeyParams, std::vector<uint8_t>{9});
    EXPECT_EQ(r->Key, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(r->ModName, L"mod\u00e9");
    EXPECT_EQ(r->MapName, L"Levels/World/World01.map");
    EXPECT_EQ(r->PlayerLevel, 17);

    ServerAnnouncePacket announce;
    announce.Info.SetServerName(std::wstring_view(L"Hall"));
    announce.Info.SetLevelName(std::string_view("World01"));
    announce.Info.SetMaxPlayers(6);
    announce.Info.SetNumPlayers(2);
    announce.Info.SetHostLevel(20);
    announce.Info.SetPassword(L"x");
    announce.Info.AddPlayerName(L"Ana");
    announce.Info.AddPlayerName(L"Bo");
    announce.ServerAddress = 0x0100007F;
    announce.Timestamp = 77;
    auto a = RoundTrip(announce);
    std::wstring name;
    a->Info.GetServerName(name);
    EXPECT_EQ(name, L"Hall");
    EXPECT_EQ(a->Info.GetLevelName(), "World01");
    EXPECT_EQ(a->Info.GetMaxPlayers(), 6u);
    EXPECT_EQ(a->Info.GetNumPlayers(), 2u);
    EXPECT_EQ(a->Info.GetHostLevel(), 20);
    EXPECT_TRUE(a->HasPassword);
    // The password "x" set above stays behind: the receiver learns that there is one, through
    // HasPassword, but not what it is.
    EXPECT_TRUE(a->Info.GetPassword().empty());
    EXPECT_EQ(a->Info.GetPlayerNames(), (std::vector<std::wstring>{L"Ana", L"Bo"}));
    EXPECT_EQ(a->ServerAddress, 0x0100007Fu);
    EXPECT_EQ(a->Timestamp, 77u);

    HeartbeatResponsePacket response;
    response.RemoteTimestamp = 1000;
    response.LocalTimestamp = 1250;
    response.AckSequenceNumber = 42;
    auto h = RoundTrip(response);
    EXPECT_EQ(h->AckSequenceNumber, 42u);
    // The ping is worked out from the two timestamps when the text is made, 1250 - 1000 = 250.
    EXPECT_NE(h->Describe(false).find("Ping (calculated, not part of packet): 250\r\n"), std::string::npos);

    ChatPacket chat;
    chat.PlayerName = L"Ana";
    chat.Message = L"hej";
    chat.MessageType = 2;
    chat.Recipients = {0x10000001, 0x20000002};
    auto c = RoundTrip(chat);
    EXPECT_EQ(c->Message, L"hej");
    EXPECT_EQ(c->MessageType, 2);
    EXPECT_EQ(c->Recipients, chat.Recipients);
}

TEST(ConnectionPackets, ControlPacketsTravelOutOfBand) {
    // The flag is read from packets that were never written, so it has to be set on construction.
    EXPECT_TRUE(RequestResendPacket().GetHeader().outOfBand);
    EXPECT_TRUE(LinkControlAckPacket().GetHeader().outOfBand);
    EXPECT_FALSE(HeartbeatPacket().GetHeader().outOfBand);
    EXPECT_FALSE(FragmentPacket().GetHeader().outOfBand);
}

TEST(ConnectionPackets, CutOrLyingBytesFailTheRead) {
    ServerConnectRequestPacket request;
    request.UniqueId = {1, 2, 3, 4};
    request.Version = L"1.0.0";
    std::vector<uint8_t> image = WireImage(request);

    // The image is 108 bytes long, so the cuts run 0, 7, 14 and on to 105. The first three end
    // inside the 16-byte header, and the last one lacks just three bytes of the final fields.
    for (size_t cut = 0; cut < image.size(); cut += 7) {
        ServerConnectRequestPacket cutShort;
        cutShort.Read(image.data(), static_cast<int32_t>(cut));
        EXPECT_TRUE(cutShort.HasReadFailed()) << cut;
    }
    // A list count far beyond the datagram is refused before anything is allocated.
    const size_t uniqueIdCount = 16 + 4 * 5 + 4 + 4 + 4 * 5 + 4;
    // The offset is 68: header 16, five numbers 20, the empty password's count 4, the version's
    // count 4 and its five characters at four bytes each, then the checksum 4. Any change to the
    // fields before UniqueId moves it. Four bytes of 0xFF make the count 4294967295.
    std::memset(&image[uniqueIdCount], 0xFF, 4);
    ServerConnectRequestPacket lying;
    lying.Read(image.data(), static_cast<int32_t>(image.size()));
    EXPECT_TRUE(lying.HasReadFailed());
    EXPECT_TRUE(lying.UniqueId.empty());
}

TEST(ConnectionPackets, DescribeHidesThePassword) {
    ServerConnectRequestPacket request;
    request.Password = L"secret";
    request.Write();
    const std::string text = request.Describe(false);
    // The label is still printed, with nothing between it and the line end.
    EXPECT_NE(text.find("Password: \r\n"), std::string::npos);
    EXPECT_EQ(text.find("secret"), std::string::npos);
    EXPECT_NE(text.find("PacketType: ServerConnectRequestPacket"), std::string::npos);
}

TEST(ConnectionPackets, PasswordDigestDependsOnTagAndPassword) {
    // Without a password there is no digest at all, rather than a digest of the tag alone.
    EXPECT_TRUE(PasswordDigest(L"", 5).empty());
    const std::wstring digest = PasswordDigest(L"open sesame", 5);
    EXPECT_EQ(digest.size(), 32u);
    // Equal input has to give equal output, or two sides that each compute the digest could not
    // compare them. The next two checks change one thing each: the tag, then the last letter.
    EXPECT_EQ(digest, PasswordDigest(L"open sesame", 5));
    EXPECT_NE(digest, PasswordDigest(L"open sesame", 6));
    EXPECT_NE(digest, PasswordDigest(L"open sesamf", 5));
    EXPECT_EQ(digest.find(L"sesame"), std::wstring::npos);
}

// A minimal action packet for testing the prefix its base class writes. It adds a single 32-bit
// number, which accounts for the final 4 in the sizes below. The write and read hooks must handle
// the same bytes in the same order.
class TestActionPacket : public CharacterActionPacket {
public:
    TestActionPacket() : CharacterActionPacket(63) {}
    void WriteActionData(NetPacketWriter& writer) override { writer.WriteUInt32(Extra); }
    void ReadActionData(NetPacketReader& reader) override { Extra = reader.ReadUInt32(); }
    uint32_t Extra = 0;
};

TEST(ConnectionPackets, ActionPrefixIsOneByteWithoutAnApproachMove) {
    TestActionPacket plain;
    plain.Extra = 9;
    EXPECT_EQ(plain.Write(), 16u + 1 + 4);
    // Byte 16 is the first after the header; zero there says that no approach move follows.
    EXPECT_EQ(plain.GetBuffer()[16], 0);
    EXPECT_EQ(plain.Describe(false), "Description Not Available");

    TestActionPacket moving;
    moving.HasApproachMove = true;
    moving.ApproachTargetId = 0x10000005;
    moving.ApproachSkillNumber = 3;
    moving.ApproachSpeed = 2.5f;
    // The approach move adds 20 bytes: 8 for the destination and 12 for target, skill number and
    // speed, for 41 in total.
    const std::vector<uint8_t> image = WireImage(moving);
    // A destination without a region is the 8-byte form.
    EXPECT_EQ(image.size(), 16u + 1 + 8 + 12 + 4);
    TestActionPacket back;
    back.Read(image.data(), static_cast<int32_t>(image.size()));
    EXPECT_FALSE(back.HasReadFailed());
    EXPECT_TRUE(back.HasApproachMove);
    EXPECT_EQ(back.ApproachTargetId, 0x10000005u);
    EXPECT_EQ(back.ApproachSkillNumber, 3u);
    EXPECT_EQ(back.ApproachSpeed, 2.5f);
}

TEST(PacketTypes, TextsAndCreatedTypesAgree) {
    EXPECT_EQ(GetPacketTypeText(22), "SinglePlayersHeartbeatPacket");
    EXPECT_EQ(GetPacketTypeText(29), "PktType_PartyRequestResponsePacket");
    EXPECT_EQ(GetPacketTypeText(127), "DecBaseStrengthConfigCmdPacket");
    EXPECT_EQ(GetPacketTypeText(109), kUnknownPacketTypeText);
    // Having a text does not imply having a class: 110 is named here, yet the creator below
    // returns null for it.
    EXPECT_EQ(GetPacketTypeText(110), "AllowPartyConfigCmdPacket");
    EXPECT_EQ(GetPacketTypeText(200), kUnknownPacketTypeText);

    NetworkPacketCreator creator;
    // 132 and 255 lie past the last type, so the loop further down does not reach them.
    for (uint32_t id : {62u, 109u, 110u, 111u, 132u, 255u}) {
        EXPECT_EQ(creator.CreatePacket(id), nullptr) << id;
    }
    // Every id of the protocol has its class but these: 16 has no row, 62 is only a base, 109 to
    // 111 have no class.
    std::vector<uint32_t> withoutClass;
    for (uint32_t id = 0; id <= kLastPacketType; ++id) {
        std::unique_ptr<NetPacket> packet = creator.CreatePacket(id);
        // Ids without a class are collected instead of failing on the spot. Comparing the whole
        // list then catches a class that went missing as well as one that was added.
        if (packet == nullptr) {
            withoutClass.push_back(id);
            continue;
        }
        EXPECT_EQ(packet->GetHeader().packetType, id);
        EXPECT_NE(GetPacketTypeText(id), kUnknownPacketTypeText) << id;
    }
    EXPECT_EQ(withoutClass, (std::vector<uint32_t>{16, 62, 109, 110, 111}));
    // Matching ids alone would not show that the right class was built, so the lowest id and 131
    // are checked by their actual type.
    EXPECT_NE(dynamic_cast<ClientServerQueryPacket*>(creator.CreatePacket(0).get()), nullptr);
    EXPECT_NE(dynamic_cast<DecBaseManaConfigCmdPacket*>(creator.CreatePacket(131).get()), nullptr);
}

} // namespace
} // namespace GAME
