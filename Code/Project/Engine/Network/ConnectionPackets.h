// The network game's own housekeeping packets: the local-network search, the connect handshake,
// keeping a link alive and measuring it, asking for lost packets, splitting packets larger than
// the link's MTU, leaving a game, and chat. Each class states its fields once in Walk, which its
// Write, Read and Describe all run. Fields are public: the sender fills them after construction,
// the receiver reads them after Read. Created with new by senders or by the packet creator on
// receipt; whoever holds one deletes it. Main thread only.
#pragma once

#include "Engine/Network/GameInfo.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/WalkedPacket.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

/// Packet type ids of the protocol.
enum class PacketType : uint32_t {
    ClientServerQuery = 0,
    ServerAnnounce = 1,
    ServerConnectRequest = 2,
    ServerConnectAck = 3,
    ServerConnectReject = 4,
    ConnectionVerify = 5,
    ClientReady = 6,
    DisconnectClient = 7,
    Heartbeat = 8,
    HeartbeatResponse = 9,
    ClientDisconnect = 10,
    RemoveClient = 11,
    RequestResend = 12,
    LinkControlAck = 13,
    LinkMTUTest = 14,
    Fragment = 15,
    QuestMessage = 17,
    Chat = 18,
    RemoveEntity = 19,
    FrustumUpdate = 20,
    AllPlayersHeartbeat = 21,
    SinglePlayerHeartbeat = 22,
    AllPlayersBasicInfo = 23,
    SinglePlayerBasicInfo = 24,
    WorldInit = 25,
    RemoteMessage = 26,
    RemoteWMessage = 27,
    PlayerPositionUpdate = 28,
    PartyRequestResponse = 29,
    SpawnPlayer = 30,
    SpawnActor = 31,
    CreateItem = 32,
    CreateEntity = 33,
    ServerSpawnComplete = 34,
    AckEntity = 35,
    NackEntity = 36,
    WarpEntity = 37,
    TradeInitiate = 38,
    TradeCancel = 39,
    TradeSetGold = 40,
    TradeAddItem = 41,
    TradeRemoveItem = 42,
    TradeFinalize = 43,
    CreateItemTeleport = 44,
    DestroyItemTeleport = 45,
    StartTeleport = 46,
    NRLoaderState = 47,
    StartServerRespawn = 48,
    MarketC2SUpdateRequest = 49,
    MarketC2SSellBack = 50,
    MarketC2SPurchaseRequest = 51,
    MarketS2CStatusUpdate = 52,
    MarketS2CPurchaseDenied = 53,
    MarketS2CPurchaseConfirmation = 54,
    MarketS2CUpdate = 55,
    QuestCommandMove = 56,
    QuestCommandWalk = 57,
    QuestCommandPlayAnimation = 58,
    QuestCommandUseSkill = 59,
    QuestCommandLockFixedItem = 60,
    GameBalanceUpdate = 61,
    CharacterAction = 62,
    IdleAction = 63,
    LongIdleAction = 64,
    MoveTo = 65,
    Walk = 66,
    PickUpItem = 67,
    UseItem = 68,
    Attack = 69,
    TakeStun = 70,
    Immobilize = 71,
    TakeTrap = 72,
    Die = 73,
    ChatAction = 74,
    PlayAnimationAction = 75,
    EngageNpc = 76,
    SpawnAction = 77,
    Respawn = 78,
    UpdatePosition = 106,
    LastType = 131,
};

constexpr uint32_t ToId(PacketType type) {
    return static_cast<uint32_t>(type);
}

/// Type 0: a search for games on the local network.
class ClientServerQueryPacket : public WalkedPacket<ClientServerQueryPacket> {
public:
    ClientServerQueryPacket() : WalkedPacket(ToId(PacketType::ClientServerQuery)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t ClientIpAddress = 0;
    uint32_t Timestamp = 0;
    bool Pvp = false;
};

/// Type 1: a host's description of its game. Carries the GameInfo members the browser shows.
class ServerAnnouncePacket : public WalkedPacket<ServerAnnouncePacket> {
public:
    ServerAnnouncePacket() : WalkedPacket(ToId(PacketType::ServerAnnounce)) {}
    template <class Walker>
    void Walk(Walker& w);

    GameInfo Info;
    uint32_t ServerAddress = 0;
    /// True when the host's game has a password; read from the wire, written from Info.
    bool HasPassword = false;
    uint32_t Timestamp = 0;
};

/// Type 2: a client asks a host to accept it. Password carries the digest of the typed password
/// and the attempt's tag (see PasswordDigest), never the password itself.
class ServerConnectRequestPacket : public WalkedPacket<ServerConnectRequestPacket> {
public:
    ServerConnectRequestPacket() : WalkedPacket(ToId(PacketType::ServerConnectRequest)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t ClientPort = 0;
    uint32_t ClientControlPort = 0;
    uint32_t ClientIpAddress = 0;
    int32_t ClientTag = 0;
    int32_t AddressResolverType = 0;
    std::wstring Password;
    std::wstring Version;
    uint32_t DatabaseChecksum = 0;
    std::vector<uint32_t> UniqueId;
    std::vector<uint8_t> KeyParams;
    std::vector<uint8_t> Key;
    std::wstring ModName;
    std::wstring MapName;
    int32_t PlayerLevel = 0;
};

/// Type 3: the host accepts a client.
class ServerConnectAckPacket : public WalkedPacket<ServerConnectAckPacket> {
public:
    ServerConnectAckPacket() : WalkedPacket(ToId(PacketType::ServerConnectAck)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t ClientHostId = 0;
    uint32_t ServerPort = 0;
    uint32_t ServerIpAddress = 0;
    int32_t ClientTag = 0;
    std::vector<uint8_t> Key;
};

/// Type 4: the host refuses a client.
class ServerConnectRejectPacket : public WalkedPacket<ServerConnectRejectPacket> {
public:
    ServerConnectRejectPacket() : WalkedPacket(ToId(PacketType::ServerConnectReject)) {}
    template <class Walker>
    void Walk(Walker& w);

    int32_t ClientTag = 0;
    std::string Reason;
};

/// Type 5: the client confirms the accepted connection over its new link.
class ConnectionVerifyPacket : public WalkedPacket<ConnectionVerifyPacket> {
public:
    ConnectionVerifyPacket() : WalkedPacket(ToId(PacketType::ConnectionVerify)) {}
    template <class Walker>
    void Walk(Walker& w);

    int32_t ClientTag = 0;
    uint32_t ClientIpAddress = 0;
};

/// Type 6: the client has set up its world.
class ClientReadyPacket : public WalkedPacket<ClientReadyPacket> {
public:
    ClientReadyPacket() : WalkedPacket(ToId(PacketType::ClientReady)) {}
    template <class Walker>
    void Walk(Walker&) {}
};

/// Type 7: the host ends a client's connection; the client recognises the reason "ban".
class DisconnectClientPacket : public WalkedPacket<DisconnectClientPacket> {
public:
    DisconnectClientPacket() : WalkedPacket(ToId(PacketType::DisconnectClient)) {}
    template <class Walker>
    void Walk(Walker& w);

    /// The reason a host gives every client as it leaves its game.
    static constexpr std::string_view kHostLeft = "left";

    std::string Reason;
};

/// Type 8.
class HeartbeatPacket : public WalkedPacket<HeartbeatPacket> {
public:
    HeartbeatPacket() : WalkedPacket(ToId(PacketType::Heartbeat)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t Timestamp = 0;
};

/// Type 9: answers a heartbeat and acknowledges everything up to AckSequenceNumber.
class HeartbeatResponsePacket : public WalkedPacket<HeartbeatResponsePacket> {
public:
    HeartbeatResponsePacket() : WalkedPacket(ToId(PacketType::HeartbeatResponse)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t RemoteTimestamp = 0;
    uint32_t LocalTimestamp = 0;
    uint32_t AckSequenceNumber = 0;
};

/// Type 10: the client leaves the game.
class ClientDisconnectPacket : public WalkedPacket<ClientDisconnectPacket> {
public:
    ClientDisconnectPacket() : WalkedPacket(ToId(PacketType::ClientDisconnect)) {}
    template <class Walker>
    void Walk(Walker&) {}
};

/// Type 11.
class RemoveClientPacket : public WalkedPacket<RemoveClientPacket> {
public:
    RemoveClientPacket() : WalkedPacket(ToId(PacketType::RemoveClient)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t ClientHostId = 0;
};

/// Type 12, out of band: the receiver asks for the packets strictly between the two numbers.
class RequestResendPacket : public WalkedPacket<RequestResendPacket> {
public:
    RequestResendPacket();
    template <class Walker>
    void Walk(Walker& w);

    uint32_t FirstSequenceNumber = 0;
    uint32_t LastSequenceNumber = 0;
};

/// Type 13, out of band: acknowledges the resend request of that control number.
class LinkControlAckPacket : public WalkedPacket<LinkControlAckPacket> {
public:
    LinkControlAckPacket();
    template <class Walker>
    void Walk(Walker& w);

    uint32_t AckSequenceNumber = 0;
};

/// Type 14: filler bytes whose count sets the size of the test datagram.
class LinkMTUTestPacket : public WalkedPacket<LinkMTUTestPacket> {
public:
    LinkMTUTestPacket() : WalkedPacket(ToId(PacketType::LinkMTUTest)) {}
    template <class Walker>
    void Walk(Walker& w);

    std::vector<uint8_t> Payload;
};

/// Type 15: one piece of a packet larger than the MTU, its header included.
class FragmentPacket : public WalkedPacket<FragmentPacket> {
public:
    FragmentPacket() : WalkedPacket(ToId(PacketType::Fragment)) {}
    template <class Walker>
    void Walk(Walker& w);

    /// The bytes a fragment costs besides its payload: the header and count, number and length.
    static constexpr uint32_t GetOverhead() { return PacketHeader::kSize + 12; }

    uint32_t FragmentCount = 0;
    uint32_t FragmentNumber = 0;
    std::vector<uint8_t> Payload;
};

/// Type 18: a chat line for the players whose object ids Recipients lists.
class ChatPacket : public WalkedPacket<ChatPacket> {
public:
    ChatPacket() : WalkedPacket(ToId(PacketType::Chat)) {}
    template <class Walker>
    void Walk(Walker& w);

    std::wstring PlayerName;
    std::wstring Message;
    uint8_t MessageType = 0;
    std::vector<uint32_t> Recipients;
};

/// The text a connect request carries in place of the password: empty for an empty password,
/// otherwise the hexadecimal MD5 digest of the attempt's tag and the password's UTF-8 bytes. The
/// host computes the same from its own password and compares.
std::wstring PasswordDigest(const std::wstring& password, int32_t tag);

} // namespace GAME
