// What the host's and the client's controllers do alike with a received packet: find the machine
// an object id names, pass a trade, market or teleport packet to the rules, and send a packet on
// to the machine of one player. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace GAME {

class CreateItemPacket;
class Entity;
struct Bonus;
struct BonusPacketFields;
class NetPacket;
class PartyRequestResponsePacket;
class PlayerManagerServer;
class StartTeleportPacket;
struct ItemReplicaInfo;

namespace ReceivedPackets {

/// The location code markets deliver a purchase to when it travels.
inline constexpr int32_t kMarketLocation = 5;
inline constexpr uint32_t kFirstActionPacket = 63;
inline constexpr uint32_t kLastActionPacket = 78;
inline constexpr uint32_t kPickupItemPacket = 86;

/// The machine that created the object: the top 4 bits of its id.
constexpr uint32_t HostOfId(uint32_t objectId) {
    return objectId >> 28;
}
/// True for the configuration-command types, 79 to 105 and 115 to 131.
constexpr bool IsConfigCommandPacket(uint32_t type) {
    return (type >= 79 && type <= 105) || (type >= 115 && type <= 131);
}

/// This machine's host id in the current game; -1 when none.
int32_t OwnHostId();
/// The local player's object id; 0 when none.
uint32_t LocalPlayerId();
/// The host's list of players, or null on a client and before the rules exist.
PlayerManagerServer* ServerPlayers();
/// Sends the packet to the machine that created the player; never to this machine itself, whose
/// own player is handled where the packet arrives (logged and dropped).
void SendToPlayersHost(NetPacket& packet, uint32_t playerId);
ItemReplicaInfo ReplicaOf(const CreateItemPacket& packet);
/// The bonus a bonus packet carries, for the recipient (0 for the host's sharing).
Bonus BonusOf(const BonusPacketFields& fields, uint32_t recipientId);
/// The packets of the command block that carry no command (party, gold and bonus); false for
/// other types. `onHost` also takes a client's bonus to share.
bool ApplyPlainConfigPacket(NetPacket& packet, bool onHost);
/// Passes one of the trade packets to the rules when the local player is its receiver; false
/// (nothing done) when it is for somebody else.
bool ApplyTradePacket(NetPacket& packet);
/// The packets whose effect on the rules is the same on the host and on a client: the player
/// summaries, item and entity creation, item teleports, teleports, region loader states, the
/// market's answers and the balance level. False, with nothing done, for any other type.
bool ApplyToRules(NetPacket& packet);
/// Shows a text message when it is for the local player; false (nothing done) when it is for
/// somebody else, or the packet is no text message.
bool ApplyRemoteMessage(NetPacket& packet);
/// The player a text message is for; 0 for another packet.
uint32_t RemoteMessageReceiver(const NetPacket& packet);
/// Queues the answer to a party invitation for the local player's party window; false (nothing
/// done) when it is for somebody else.
bool ApplyPartyAnswer(const PartyRequestResponsePacket& packet);
/// The market's answers to a buyer, whichever kind.
void ApplyMarketAnswer(NetPacket& packet);
/// A teleport whose destination travels as three floats and is taken as whole numbers.
void StartTeleportFromPacket(const StartTeleportPacket& packet);
/// The packet that makes the entity on another machine, with its spawn data: a player travels as
/// a player, anything else as an actor.
std::unique_ptr<NetPacket> CreateSpawnPacket(Entity& entity);
/// Builds the command of a configuration-command packet and lets its actor run it; with
/// `wakeActor` the actor first joins its region's update list (a client's way).
void ExecuteConfigCommand(NetPacket& packet, bool wakeActor);

} // namespace ReceivedPackets
} // namespace GAME
