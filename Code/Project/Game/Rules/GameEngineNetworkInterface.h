// The one door through which the game rules do what must happen on every machine of a game: gold,
// item and entity creation, trade, the player summaries, quest and text messages, chat, the
// markets and scripted quest moves, and its own messages about players that move or answer an
// invitation. Two implementations exist, both owned by the GameEngine: the
// inbound one performs a call on this machine (single play uses it directly, and the network
// controllers call it for received packets), the outbound one turns a call into a packet. Every
// argument is plain data, so any call can travel. Main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

struct Bonus;
struct ItemReplicaInfo;
struct PlayerNetBasicInfo;
struct PlayerNetHeartbeatInfo;

/// Where one of the rules' own messages goes: to the host, to every other machine (from a client
/// that is the host), or to one machine by its host id.
struct NetworkRecipient {
    enum class Kind : uint8_t { Host, Everyone, Machine };
    static NetworkRecipient ToHost() { return {Kind::Host, 0}; }
    static NetworkRecipient ToEveryone() { return {Kind::Everyone, 0}; }
    static NetworkRecipient ToMachine(int32_t hostId) { return {Kind::Machine, hostId}; }

    Kind kind = Kind::Host;
    int32_t hostId = 0;
};

class GameEngineNetworkInterface {
public:
    virtual ~GameEngineNetworkInterface() = default;

    virtual void TradeInitiate(uint32_t initiatorId, uint32_t invitedId) = 0;
    virtual void TradeCancel(uint32_t playerId, uint32_t partnerId) = 0;
    /// The counts name the offer accepted: the player's own changes to his side, and the partner's
    /// changes that had reached him.
    virtual void TradeFinalize(uint32_t playerId, uint32_t partnerId, uint32_t playerChanges,
                               uint32_t partnerChanges) = 0;
    virtual void TradeAddItem(uint32_t playerId, uint32_t partnerId, const std::array<float, 2>& gridPosition,
                              const ItemReplicaInfo& item) = 0;
    virtual void TradeRemoveItem(uint32_t playerId, uint32_t partnerId, uint32_t itemId) = 0;
    virtual void TradeSetGold(uint32_t playerId, uint32_t partnerId, int32_t amount) = 0;
    /// A negative amount takes gold.
    virtual void GiveGold(uint32_t playerId, int32_t amount) = 0;
    /// Character 0 drops the item into the world; `displayName`, when given, receives its name.
    virtual void CreateItem(uint32_t characterId, const WorldCoords& coords, const ItemReplicaInfo& item,
                            std::wstring* displayName) = 0;
    virtual void CreateItemInInventory(uint32_t characterId, const WorldCoords& coords,
                                       const std::array<float, 2>& gridPosition, const std::array<float, 2>& cells,
                                       const ItemReplicaInfo& item) = 0;
    virtual void CreateItemAtLocation(uint32_t characterId, const WorldCoords& coords, int32_t location,
                                      const ItemReplicaInfo& item) = 0;
    /// Object id 0 asks for a new id.
    virtual void CreateEntity(const WorldCoords& coords, const std::string& recordName, uint32_t objectId) = 0;
    virtual void CreateItemTeleport(const WorldCoords& coords, uint32_t ownerId, uint32_t teleportId,
                                    const std::string& mapName) = 0;
    /// Every item teleport whose id or owner is the id.
    virtual void DestroyItemTeleport(uint32_t id) = 0;
    virtual void UpdateAllPlayersHeartbeat(const std::vector<PlayerNetHeartbeatInfo>& heartbeats) = 0;
    virtual void UpdateSinglePlayerHeartbeat(const PlayerNetHeartbeatInfo& heartbeat) = 0;
    virtual void UpdateAllPlayersBasicInfo(const std::vector<PlayerNetBasicInfo>& players) = 0;
    virtual void UpdateSinglePlayerBasicInfo(const PlayerNetBasicInfo& player) = 0;
    virtual void SendBonusToClient(const Bonus& bonus) = 0;
    virtual void SendBonusToServer(const Bonus& bonus, const WorldVec3& position, uint32_t activatingPlayerId) = 0;
    /// Receiver 0 means everybody.
    virtual void SendQuestMessage(uint32_t senderId, bool conditionSet, const std::vector<uint32_t>& words,
                                  uint32_t receiverId) = 0;
    virtual void JoinParty(uint32_t playerId, uint32_t partyId) = 0;
    virtual void InviteParty(uint32_t playerId, uint32_t partyId) = 0;
    virtual void UpdateGameBalance(int32_t level) = 0;
    virtual void MarketStockUpdate(int32_t merchantId, const std::string& merchantRecord, int32_t first, int32_t second,
                                   const std::vector<uint32_t>& soldIndices) = 0;
    virtual void MarketPurchaseConfirmed(int32_t merchantId, int32_t slot, uint32_t buyerId) = 0;
    virtual void MarketPurchaseConfirmedToInventory(int32_t merchantId, int32_t slot, uint32_t buyerId, int32_t sack,
                                                    const std::array<int32_t, 2>& place) = 0;
    virtual void MarketPurchaseConfirmedToLocation(int32_t merchantId, int32_t slot, uint32_t buyerId,
                                                   int32_t location) = 0;
    virtual void MarketPurchaseDenied(int32_t merchantId, int32_t slot, uint32_t buyerId, int32_t state) = 0;
    virtual void MarketStatusUpdate(int32_t merchantId, int32_t slot, int32_t state) = 0;
    /// The request's five words start with the merchant id.
    virtual void MarketPurchaseRequest(const std::array<uint32_t, 5>& request) = 0;
    virtual void MarketPurchaseRequestToInventory(const std::array<uint32_t, 5>& request, int32_t sack,
                                                  const std::array<int32_t, 2>& place) = 0;
    virtual void MarketPurchaseRequestToLocation(const std::array<uint32_t, 5>& request, int32_t location) = 0;
    virtual void MarketSellBack(const std::array<uint32_t, 5>& request) = 0;
    virtual void MarketUpdateRequest(int32_t merchantId) = 0;
    /// The tag is localised on the receiving machine, with the inserted player's name when not 0.
    virtual void SendRemoteMessage(uint32_t receiverId, uint32_t insertedPlayerId, bool asBubble,
                                   const std::string& textTag) = 0;
    virtual void SendRemoteWMessage(uint32_t receiverId, bool asBubble, const std::wstring& text) = 0;
    virtual void SendChat(const std::wstring& playerName, const std::wstring& message, uint32_t messageType,
                          const std::vector<uint32_t>& recipients) = 0;
    virtual void QuestCommandMove(uint32_t characterId, uint32_t targetId, const WorldVec3& destination,
                                  int32_t value) = 0;
    virtual void QuestCommandWalk(uint32_t characterId, uint32_t targetId, const WorldVec3& destination,
                                  int32_t value) = 0;
    virtual void QuestCommandPlayAnimation(uint32_t characterId, int32_t animation, bool first, bool second) = 0;
    virtual void QuestCommandUseSkill(uint32_t characterId, const std::string& skillRecord, uint32_t targetId,
                                      bool flag) = 0;
    virtual void QuestCommandLockFixedItem(uint32_t fixedItemId, bool locked) = 0;

    // Messages that tell other machines about a move or an answer the rules decided here. Nothing
    // of them is applied on this machine, so in single play they go nowhere.

    /// A player's teleport to the destination, in whole units of the world.
    virtual void SendStartTeleport(uint32_t playerId, float x, float y, float z, const NetworkRecipient& to) = 0;
    /// A client's own player respawns at the position; the host runs the respawn for it.
    virtual void SendStartServerRespawn(uint32_t playerId, const WorldVec3& position) = 0;
    /// The state of the region loader of a player's move (1 loading, 2 loaded).
    virtual void SendRegionLoaderState(uint32_t loaderId, int32_t state, const NetworkRecipient& to) = 0;
    /// The invited player's answer to the inviting one.
    virtual void SendPartyResponse(uint32_t inviteeId, uint32_t inviterId, bool accepted) = 0;
    /// Where a character this machine drives now stands, moved there at once or come to rest: the
    /// host tells every client, a client tells the host.
    virtual void SendUpdatePosition(uint32_t characterId, const WorldCoords& coords) = 0;
    /// An item teleport the rules here already keep, for one machine that does not know it yet
    /// (a player who has just joined).
    virtual void SendItemTeleport(const WorldCoords& coords, uint32_t ownerId, uint32_t teleportId,
                                  const std::string& mapName, const NetworkRecipient& to) = 0;
};

} // namespace GAME
