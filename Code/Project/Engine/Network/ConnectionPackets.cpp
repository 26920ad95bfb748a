/*
 * Sets the wire layout of the housekeeping packets and makes the password digest a connect request
 * carries. The order of calls in a Walk is the layout, shared by writing, reading and describing,
 * so moving, adding or dropping a field changes what both ends of a link must agree on. Most
 * packets walk their members directly; the server announcement goes through locals because its
 * data sits in a GameInfo.
 */
#include "Engine/Network/ConnectionPackets.h"

#include "Engine/Network/PacketWalkers.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Unicode.h"

#include <type_traits>

namespace GAME {

template <class Walker>
void ClientServerQueryPacket::Walk(Walker& w) {
    w.IpAddress("Client IP Address: ", ClientIpAddress);
    w.UInt32("Timestamp: ", Timestamp);
    w.Bool("Pvp: ", Pvp);
}

// Info is reached through getters and setters, so the walk works on local copies, loaded first and
// stored back only by a reading walker. Writing or describing sets nothing in Info.
template <class Walker>
void ServerAnnouncePacket::Walk(Walker& w) {
    std::wstring serverName;
    std::wstring modName;
    std::string levelName = Info.GetLevelName();
    uint32_t players = Info.GetNumPlayers();
    uint32_t maxPlayers = Info.GetMaxPlayers();
    uint32_t playTime = Info.GetPlayTime();
    auto difficulty = static_cast<uint32_t>(Info.GetDifficulty());
    auto hostLevel = static_cast<uint32_t>(Info.GetHostLevel());
    auto levelRange = static_cast<uint32_t>(Info.GetLevelRange());
    // Only whether a password is set goes on the wire, not its text. The writer derives it from
    // Info and ignores the HasPassword member, which a read fills.
    bool hasPassword = !Info.GetPassword().empty();
    std::vector<std::wstring> names = Info.GetPlayerNames();
    Info.GetServerName(serverName);
    Info.GetModName(modName);

    w.Heading("Game Info: ", 0);
    w.Indent(1);
    w.WString("Game Name: ", serverName);
    w.WString(nullptr, modName);
    w.String("Level Name: ", levelName);
    w.UInt32("Number of Players: ", players);
    w.UInt32("Max. Players: ", maxPlayers);
    w.Indent(0);
    w.Heading("", 0);
    w.UInt32("Server Address: ", ServerAddress);
    w.UInt32(nullptr, playTime);
    w.UInt32(nullptr, difficulty);
    w.UInt32(nullptr, hostLevel);
    w.UInt32(nullptr, levelRange);
    w.Bool(nullptr, hasPassword);
    w.WStringList(nullptr, names);
    w.UInt32("Timestamp: ", Timestamp);

    if constexpr (Walker::kReading) {
        Info.SetServerName(std::wstring_view(serverName));
        Info.SetModName(std::wstring_view(modName));
        Info.SetLevelName(std::string_view(levelName));
        Info.SetNumPlayers(players);
        Info.SetMaxPlayers(maxPlayers);
        Info.SetPlayTime(playTime);
        // The signed values crossed as uint32_t and are cast back here: -1 goes out as 4294967295
        // and returns as -1.
        Info.SetDifficulty(static_cast<int32_t>(difficulty));
        Info.SetHostLevel(static_cast<int32_t>(hostLevel));
        Info.SetLevelRange(static_cast<int32_t>(levelRange));
        for (const std::wstring& name : names) {
            Info.AddPlayerName(name);
        }
        HasPassword = hasPassword;
    }
}

template <class Walker>
void ServerConnectRequestPacket::Walk(Walker& w) {
    w.UInt32("Client Port: ", ClientPort);
    w.UInt32("Client Control Port: ", ClientControlPort);
    w.IpAddress("Client IP Address: ", ClientIpAddress);
    // The tag also enters the password digest, so it must be the one given to PasswordDigest. The
    // ack, reject and verify packets carry a tag as well.
    w.Int32("Client Tag: ", ClientTag);
    w.Int32("Address Resolver Type: ", AddressResolverType);
    w.SecretWString("Password: ", Password);
    w.WString("Version: ", Version);
    w.UInt32("Database Checksum: ", DatabaseChecksum);
    w.WordList("Unique Id:", "    Id: ", UniqueId);
    w.ByteList("Key Params:", "    Param: ", KeyParams);
    w.ByteList("Key:", "    k[n]: ", Key);
    w.WString("Mod Name: ", ModName);
    w.WString("Map Name: ", MapName);
    w.Int32("Player Level: ", PlayerLevel);
}

template <class Walker>
void ServerConnectAckPacket::Walk(Walker& w) {
    w.UInt32("Client HostID: ", ClientHostId);
    w.UInt32("Server Port: ", ServerPort);
    w.IpAddress("Server IP Address: ", ServerIpAddress);
    w.Int32("Client Tag: ", ClientTag);
    w.ByteList("Key:", "    k[n]: ", Key);
}

template <class Walker>
void ServerConnectRejectPacket::Walk(Walker& w) {
    w.Int32("Client Tag: ", ClientTag);
    w.String("Reason for connect rejection: ", Reason);
}

template <class Walker>
void ConnectionVerifyPacket::Walk(Walker& w) {
    w.Int32("Client Tag: ", ClientTag);
    w.IpAddress("Client IP Address: ", ClientIpAddress);
}

template <class Walker>
void DisconnectClientPacket::Walk(Walker& w) {
    w.String("Disconnect Reason: ", Reason);
}

template <class Walker>
void HeartbeatPacket::Walk(Walker& w) {
    w.UInt32("TimeStamp: ", Timestamp);
}

template <class Walker>
void HeartbeatResponsePacket::Walk(Walker& w) {
    w.UInt32("Remote Timestamp: ", RemoteTimestamp);
    w.UInt32("Local Timestamp: ", LocalTimestamp);
    // Only the text description gets the ping, so the wire layout stays three numbers. The
    // unsigned subtraction survives a counter wrap: remote 4294967290 and local 5 give 11.
    if constexpr (std::is_same_v<Walker, PacketDescribeWalker>) {
        const std::string ping = "Ping (calculated, not part of packet): " +
                                 Format("%d", static_cast<int32_t>(LocalTimestamp - RemoteTimestamp));
        w.Heading(ping.c_str(), 0);
    }
    w.UInt32("Ack Sequence Number: ", AckSequenceNumber);
}

template <class Walker>
void RemoveClientPacket::Walk(Walker& w) {
    w.UInt32("Client HostID: ", ClientHostId);
}

RequestResendPacket::RequestResendPacket() : WalkedPacket(ToId(PacketType::RequestResend)) {
    header_.outOfBand = true;
}

template <class Walker>
void RequestResendPacket::Walk(Walker& w) {
    // Both ends are excluded: 10 and 13 ask for 11 and 12.
    w.UInt32("First Sequence Number Requested: ", FirstSequenceNumber);
    w.UInt32("Last Sequence Number Requested: ", LastSequenceNumber);
}

LinkControlAckPacket::LinkControlAckPacket() : WalkedPacket(ToId(PacketType::LinkControlAck)) {
    header_.outOfBand = true;
}

template <class Walker>
void LinkControlAckPacket::Walk(Walker& w) {
    w.UInt32("Ack Sequence Number: ", AckSequenceNumber);
}

template <class Walker>
void LinkMTUTestPacket::Walk(Walker& w) {
    w.ByteList("Payload: ", ": ", Payload);
}

// The two numbers and the payload's length are the 12 bytes GetOverhead adds to the header size. A
// field added here must be counted there too, or fragments come out larger than calculated.
template <class Walker>
void FragmentPacket::Walk(Walker& w) {
    w.UInt32("Fragment Count: ", FragmentCount);
    w.UInt32("Fragment Number: ", FragmentNumber);
    w.ByteList("Payload: ", ": ", Payload);
}

template <class Walker>
void ChatPacket::Walk(Walker& w) {
    w.WString("Player Name: ", PlayerName);
    w.WString("Message: ", Message);
    w.UInt8(nullptr, MessageType);
    w.WordList(nullptr, nullptr, Recipients);
}

// The Walk templates with fields have their bodies in this file, so the WalkedPacket members that
// run them are instantiated here. A new packet whose Walk is defined above needs its own line.
template class WalkedPacket<ClientServerQueryPacket>;
template class WalkedPacket<ServerAnnouncePacket>;
template class WalkedPacket<ServerConnectRequestPacket>;
template class WalkedPacket<ServerConnectAckPacket>;
template class WalkedPacket<ServerConnectRejectPacket>;
template class WalkedPacket<ConnectionVerifyPacket>;
template class WalkedPacket<ClientReadyPacket>;
template class WalkedPacket<DisconnectClientPacket>;
template class WalkedPacket<HeartbeatPacket>;
template class WalkedPacket<HeartbeatResponsePacket>;
template class WalkedPacket<ClientDisconnectPacket>;
template class WalkedPacket<RemoveClientPacket>;
template class WalkedPacket<RequestResendPacket>;
template class WalkedPacket<LinkControlAckPacket>;
template class WalkedPacket<LinkMTUTestPacket>;
template class WalkedPacket<FragmentPacket>;
template class WalkedPacket<ChatPacket>;

std::wstring PasswordDigest(const std::wstring& password, int32_t tag) {
    // No password gives empty text rather than a digest of the tag alone, so two empty passwords
    // compare equal whatever the tag.
    if (password.empty()) {
        return {};
    }
    // The colon keeps tag and password apart: tag 1 with "23" gives "1:23", tag 12 with "3" gives
    // "12:3". UTF-8 makes the bytes independent of the width of wchar_t.
    std::string material = Format("%d:", tag);
    material += WideToUtf8(password);
    uint8_t digest[16];
    ComputeMD5(material.data(), material.size(), digest);
    std::wstring text;
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    // High nibble first: 0x3F becomes "3f", and the 16 bytes make 32 characters. Both ends compare
    // the text, so the lower case matters.
    for (uint8_t b : digest) {
        text.push_back(kHex[b >> 4]);
        text.push_back(kHex[b & 0x0F]);
    }
    return text;
}

} // namespace GAME
