// The GameEngineNetworkInterface that performs each call on this machine: the current interface in
// single play, where every networked change of the rules takes effect inside the caller's call,
// and what the network controllers call when the matching packet arrives. It changes the game
// through the GameEngine's own managers and the objects the calls name; what is missing (an
// object, a character, a manager) makes a call do nothing, except item creation, which destroys an
// item that found no place. Owned by the GameEngine; main thread only.
#pragma once

#include "Game/Rules/GameEngineNetworkInterface.h"

#include <functional>

namespace GAME {

class Item;
class Player;
struct MarketDelivery;

class GameEngineInboundInterface : public GameEngineNetworkInterface {
public:
    void TradeInitiate(uint32_t initiatorId, uint32_t invitedId) override;
    void TradeCancel(uint32_t playerId, uint32_t partnerId) override;
    void TradeFinalize(uint32_t playerId, uint32_t partnerId, uint32_t playerChanges, uint32_t partnerChanges) override;
    void TradeAddItem(uint32_t playerId, uint32_t partnerId, const std::array<float, 2>& gridPosition,
                      const ItemReplicaInfo& item) override;
    void TradeRemoveItem(uint32_t playerId, uint32_t partnerId, uint32_t itemId) override;
    void TradeSetGold(uint32_t playerId, uint32_t partnerId, int32_t amount) override;
    void GiveGold(uint32_t playerId, int32_t amount) override;
    void CreateItem(uint32_t characterId, const WorldCoords& coords, const ItemReplicaInfo& item,
                    std::wstring* displayName) override;
    void CreateItemInInventory(uint32_t characterId, const WorldCoords& coords,
                               const std::array<float, 2>& gridPosition, const std::array<float, 2>& cells,
                               const ItemReplicaInfo& item) override;
    void CreateItemAtLocation(uint32_t characterId, const WorldCoords& coords, int32_t location,
                              const ItemReplicaInfo& item) override;
    void CreateEntity(const WorldCoords& coords, const std::string& recordName, uint32_t objectId) override;
    void CreateItemTeleport(const WorldCoords& coords, uint32_t ownerId, uint32_t teleportId,
                            const std::string& mapName) override;
    void DestroyItemTeleport(uint32_t id) override;
    void UpdateAllPlayersHeartbeat(const std::vector<PlayerNetHeartbeatInfo>& heartbeats) override;
    void UpdateSinglePlayerHeartbeat(const PlayerNetHeartbeatInfo& heartbeat) override;
    void UpdateAllPlayersBasicInfo(const std::vector<PlayerNetBasicInfo>& players) override;
    void UpdateSinglePlayerBasicInfo(const PlayerNetBasicInfo& player) override;
    void SendBonusToClient(const Bonus& bonus) override;
    void SendBonusToServer(const Bonus& bonus, const WorldVec3& position, uint32_t activatingPlayerId) override;
    void SendQuestMessage(uint32_t senderId, bool conditionSet, const std::vector<uint32_t>& words,
                          uint32_t receiverId) override;
    void JoinParty(uint32_t playerId, uint32_t partyId) override;
    void InviteParty(uint32_t playerId, uint32_t partyId) override;
    void UpdateGameBalance(int32_t level) override;
    void MarketStockUpdate(int32_t merchantId, const std::string& merchantRecord, int32_t first, int32_t second,
                           const std::vector<uint32_t>& soldIndices) override;
    void MarketPurchaseConfirmed(int32_t merchantId, int32_t slot, uint32_t buyerId) override;
    void MarketPurchaseConfirmedToInventory(int32_t merchantId, int32_t slot, uint32_t buyerId, int32_t sack,
                                            const std::array<int32_t, 2>& place) override;
    void MarketPurchaseConfirmedToLocation(int32_t merchantId, int32_t slot, uint32_t buyerId,
                                           int32_t location) override;
    void MarketPurchaseDenied(int32_t merchantId, int32_t slot, uint32_t buyerId, int32_t state) override;
    void MarketStatusUpdate(int32_t merchantId, int32_t slot, int32_t state) override;
    void MarketPurchaseRequest(const std::array<uint32_t, 5>& request) override;
    void MarketPurchaseRequestToInventory(const std::array<uint32_t, 5>& request, int32_t sack,
                                          const std::array<int32_t, 2>& place) override;
    void MarketPurchaseRequestToLocation(const std::array<uint32_t, 5>& request, int32_t location) override;
    void MarketSellBack(const std::array<uint32_t, 5>& request) override;
    void MarketUpdateRequest(int32_t merchantId) override;
    void SendRemoteMessage(uint32_t receiverId, uint32_t insertedPlayerId, bool asBubble,
                           const std::string& textTag) override;
    void SendRemoteWMessage(uint32_t receiverId, bool asBubble, const std::wstring& text) override;
    void SendChat(const std::wstring& playerName, const std::wstring& message, uint32_t messageType,
                  const std::vector<uint32_t>& recipients) override;
    void QuestCommandMove(uint32_t characterId, uint32_t targetId, const WorldVec3& destination,
                          int32_t value) override;
    void QuestCommandWalk(uint32_t characterId, uint32_t targetId, const WorldVec3& destination,
                          int32_t value) override;
    void QuestCommandPlayAnimation(uint32_t characterId, int32_t animation, bool first, bool second) override;
    void QuestCommandUseSkill(uint32_t characterId, const std::string& skillRecord, uint32_t targetId,
                              bool flag) override;
    void QuestCommandLockFixedItem(uint32_t fixedItemId, bool locked) override;
    // Single play has no other machine to tell.
    void SendStartTeleport(uint32_t, float, float, float, const NetworkRecipient&) override {}
    void SendStartServerRespawn(uint32_t, const WorldVec3&) override {}
    void SendRegionLoaderState(uint32_t, int32_t, const NetworkRecipient&) override {}
    void SendPartyResponse(uint32_t, uint32_t, bool) override {}
    void SendUpdatePosition(uint32_t, const WorldCoords&) override {}
    void SendItemTeleport(const WorldCoords&, uint32_t, uint32_t, const std::string&,
                          const NetworkRecipient&) override {}

    /// The machine whose link carried the market request about to be applied: the host's dispatch
    /// sets it, so that a purchase or sale counts only for a player that machine made. -1, the
    /// default, stands for this machine's own player.
    void SetRequestSenderHost(int32_t hostId) { requestSenderHost_ = hostId; }

private:
    /// The player a market request is made by: this machine's own player, or, for a request that
    /// came over a link, the buyer it names when the sending machine made that player (else 0,
    /// which the market refuses).
    uint32_t RequestSender(uint32_t namedBuyer) const;
    void HandlePurchase(const std::array<uint32_t, 5>& request, const MarketDelivery& delivery) const;

    /// Drops the item into the world the same way on every machine, from its seed.
    static void DropItemIntoWorld(Item& item, const WorldCoords& coords, uint32_t seed);
    /// The item the replica makes, or null; its display name goes to `displayName` when one is
    /// asked for. The callers look up the character.
    static Item* CreateForCharacter(uint32_t characterId, const ItemReplicaInfo& item, std::wstring* displayName);
    /// Creates the item for a player, who takes it through receive; dropped into the world for
    /// id 0, destroyed when no player takes it.
    static void GiveToPlayer(uint32_t characterId, const WorldCoords& coords, const ItemReplicaInfo& info,
                             const std::function<bool(Player&, Item&)>& receive);
    static void ShowRemoteText(const std::wstring& text, bool asBubble);

    int32_t requestSenderHost_ = -1;
};

} // namespace GAME
