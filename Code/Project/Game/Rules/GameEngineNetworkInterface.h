// The one door through which the game rules do what must happen on every machine of a game: gold,
// item and entity creation, trade, the player summaries, quest and text messages, chat, the
// markets and scripted quest moves. Two implementations exist, both owned by the GameEngine: the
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

class GameEngineNetworkInterface {
public:
    virtual ~GameEngineNetworkInterface() = default;

    virtual void TradeInitiate(uint32_t initiatorId, uint32_t invitedId) = 0;
    virtual void TradeCancel(uint32_t playerId, uint32_t partnerId) = 0;
    virtual void TradeFinalize(uint32_t playerId, uint32_t partnerId) = 0;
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
};

} // namespace GAME
