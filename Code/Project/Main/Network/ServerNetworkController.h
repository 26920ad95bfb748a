// The network controller of the machine that hosts a network game: the hub of play. Every packet a
// client sends, and every packet the host's own rules send to themselves over host 0's local link,
// arrives at HandlePacket; the host applies what concerns its own player or the game rules and
// relays the rest to the clients; its own broadcast of the players' summaries goes out with the
// parties its list shows as it goes. It replicates entities to each client by that client's view,
// and brings a joining client in: the regions around the new player are loaded on the host before
// the client hears that its spawning is complete.
//
// Who sent a packet is the host id of the link it came on, which the connection manager checks
// against the header before the packet gets here. Packets only the host may produce are taken from
// host 0 alone, and a packet that names the acting player or host in its body is taken from a
// client only when that player or host is the client's own. A client's actions and configuration
// commands count only for objects that machine made, as the top 4 bits of their ids tell.
//
// Owned by the Game, which keeps it for the life of the process and makes it current while this
// machine hosts. Main thread only.
#pragma once

#include "Engine/Network/NetworkController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class NetPacket;
class RegionLoader;

class ServerNetworkController : public NetworkController {
public:
    /// A client's report of its own player's place is taken when the host sees the player this far
    /// away or more.
    static constexpr float kFrustumResetDistance = 10.0f;
    /// Square of the distance within which the host lets a client's view of a player stand.
    static constexpr float kPositionToleranceSquared = 100.0f;

    /// A client whose player has arrived and whose surroundings the host is loading or has loaded.
    struct PendingJoin {
        uint32_t hostId = 0;
        /// Null once the regions around the client's player are loaded.
        std::unique_ptr<RegionLoader> regionLoader;
    };

    /// An invitation relayed and not yet ended. A refusal ends it, an acceptance once the
    /// inviter's move to the head of his party has come; the invitee's acceptance of another and
    /// either player's leaving the game end it too.
    struct Invitation {
        uint32_t inviteeId = 0;
        uint32_t inviterId = 0;
        /// The invitee accepted; the moves of the acceptance have yet to arrive.
        bool accepted = false;
    };

    ServerNetworkController();
    ~ServerNetworkController() override;
    ServerNetworkController(const ServerNetworkController&) = delete;
    ServerNetworkController& operator=(const ServerNetworkController&) = delete;

    void HandlePacket(NetPacket* packet) override;
    /// Forgets the client's pending join and invitations, destroys the transient entities its
    /// machine made, forgets its players and tells the other clients which machine left.
    void RemoveHost(uint32_t hostId) override;
    /// The host leaves its game: every client is removed as RemoveHost removes one, its pending
    /// join, its invitations and the transient entities its machine made, without word to the
    /// others, whose links have closed.
    void RemoveAllClients();
    /// Advances the pending joins; at most one completion is sent per call.
    void Update() override;
    void SendChatMessage(const std::wstring& text) override;
    /// Tells the client the time of day.
    void SendJoinData(uint32_t hostId) override;
    void AddEntity(int32_t hostId, Entity& entity) override;
    void RemoveEntities(int32_t hostId, const std::vector<Entity*>& entities) override;
    void RemoveGoneEntities(int32_t hostId, const std::vector<uint32_t>& objectIds) override;
    void TellMissedDeaths(int32_t hostId, const std::vector<uint32_t>& characterIds) override;
    void OnEntityAddedToWorld(Entity& entity, bool added) override;
    void OnEntitySpawnFailed(uint32_t) override {}
    int32_t GetFrustumUpdateCount() const override { return 0; }
    bool SendClientReady() override { return false; }
    bool ResetJoinState() override { return false; }
    bool IsJoinComplete() const override { return false; }
    void QueueEntityAck(uint32_t) override {}

    const std::vector<PendingJoin>& GetPendingJoins() const { return pendingJoins_; }
    const std::vector<Invitation>& GetInvitations() const { return invitations_; }

    /// What a departed machine leaves behind on any machine: the teleports of its player end, and
    /// the transient entities it created, its entity-list entry, its players and its name in the
    /// game description go. False when the entity list does not know the host (only the teleports
    /// end then).
    static bool RemoveHostEntities(uint32_t hostId);
    /// True for the packet types only the host itself produces.
    static bool IsHostOnlyPacket(uint32_t typeId);
    /// True when a client's packet names in its body an acting host or player that is not the
    /// sender's own, or opens or closes a portal under an id outside the sender's slot;
    /// HandlePacket drops and logs such a packet.
    static bool NamesAnotherSender(const NetPacket& packet, uint32_t sender);
    /// True when a client's spawn or summary of a player names another player than the one the
    /// host's list already holds for the sender's machine: every machine brings one player into
    /// the game. Such a packet is logged and must be dropped.
    static bool BringsASecondPlayer(const NetPacket& packet, uint32_t sender);
    /// The actor a configuration-command packet orders; 0 for any other packet.
    static uint32_t ActorOfCommand(const NetPacket& packet);
    /// True when the host itself sent the packet or the object it orders was made by the sender;
    /// otherwise the packet is logged and must be dropped.
    static bool CommandsOwnObject(const NetPacket& packet, uint32_t objectId, uint32_t sender);
    /// True unless a client's command to wear, take off, drop, remove or use an item, or to set a
    /// relic into one, names an item that the character it orders does not hold
    /// (`Character::HoldsItem`); such a packet is logged and must be dropped.
    static bool HoldsItemsItNames(const NetPacket& packet, uint32_t sender);
    /// True unless a client's packet hands over ids that every machine gives to new objects and
    /// that its own machine picked outside its slot (the projectile's of a launch, the spawned
    /// objects' of a spawn, those a death keeps for its handlers, the made item's or entity's),
    /// or launches a projectile with a weapon the character it orders does not hold (a weapon id
    /// of 0, or 1 for an area effect's volley, names none; one of its own machine that never came
    /// here lends nothing and may pass); such a packet is logged and must be dropped.
    static bool NewIdsAreItsOwn(const NetPacket& packet, uint32_t sender);
    /// True unless a client's party packet moves another machine's player, or its own, as the
    /// party code never does: a client invites in its own player's name; sets its own player's
    /// party to none, or to the party of a leader whose invitation of him this machine relayed
    /// and saw accepted; makes that inviter lead a party of his own; or lets a member of the party
    /// its own player leads go or hands him over to another member as the new leader. A move that
    /// leaves a listed player where he is changes nothing and passes. Such a packet is logged and
    /// must be dropped; one that crosses the leaving of a player it names, from the party or
    /// from the game, or the mover's own acceptance of another invitation, is dropped too, and
    /// noted below the error level.
    bool MovesPartiesAsItMay(const NetPacket& packet, uint32_t sender) const;

private:
    void HandleSpawnPlayer(NetPacket& packet, uint32_t sender);
    void HandleFrustumUpdate(NetPacket& packet, uint32_t sender);
    void HandlePlayerPositionUpdate(NetPacket& packet, uint32_t sender);
    void HandleAckEntity(NetPacket& packet, uint32_t sender);
    void HandleNackEntity(NetPacket& packet, uint32_t sender);
    /// A client's line goes out under the name of its own machine's player, whatever name it
    /// wrote; a machine that has no player yet is not heard.
    void HandleChat(NetPacket& packet, uint32_t sender);
    void HandlePickupItem(NetPacket& packet);
    /// Hands the packet, unchanged, to every connected client.
    static void Relay(NetPacket& packet);
    /// Keeps the invitations this machine relayed up to date with a party packet it lets through.
    void NoteParty(const NetPacket& packet, uint32_t sender);
    bool WasInvited(uint32_t inviteeId, uint32_t inviterId, bool accepted) const;
    /// What RemoveHost forgets and destroys of a departed machine on the host.
    void ForgetHost(uint32_t hostId);

    std::vector<PendingJoin> pendingJoins_;
    std::vector<Invitation> invitations_;
};

} // namespace GAME
