// The GameEngineNetworkInterface that turns each call into its packet and sends it through the
// current connection manager to the host: a client's packets travel its link, the host's own reach
// it over its local link as host 0, so the host's dispatch applies its own requests the way it
// applies a client's and relays those that concern every machine. The rules' own messages (the
// start of a teleport or respawn, a region loader's state, a portal for one machine, a standing
// place) go where they are addressed instead. The rules include no packet, so
// the application makes this interface and hands it to the GameEngine, which owns it and makes it
// current on the host and on a joined client. A fresh packet is filled for every call. Main thread
// only.
#pragma once

#include "Game/Rules/GameEngineNetworkInterface.h"

namespace GAME {

class NetPacket;

class GameEngineOutboundInterface : public GameEngineNetworkInterface {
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
    void SendStartTeleport(uint32_t playerId, float x, float y, float z, const NetworkRecipient& to) override;
    void SendStartServerRespawn(uint32_t playerId, const WorldVec3& position) override;
    void SendRegionLoaderState(uint32_t loaderId, int32_t state, const NetworkRecipient& to) override;
    void SendPartyResponse(uint32_t inviteeId, uint32_t inviterId, bool accepted) override;
    void SendUpdatePosition(uint32_t characterId, const WorldCoords& coords) override;
    void SendItemTeleport(const WorldCoords& coords, uint32_t ownerId, uint32_t teleportId, const std::string& mapName,
                          const NetworkRecipient& to) override;

private:
    /// Hands the packet to the current connection manager for the host; false when it did not leave.
    static bool Send(NetPacket& packet);
    /// A fresh packet of the kind with the named fields set, sent as Send does. The arguments go
    /// in pairs: a pointer to the field, then its value, converted to the field's type.
    template <class Packet, class... FieldsAndValues>
    static bool SendWith(const FieldsAndValues&... fieldsAndValues);
    /// Sends one of the rules' own messages to where it is addressed; false when it did not leave,
    /// as for a message to the host on the host itself.
    static bool SendTo(NetPacket& packet, const NetworkRecipient& to);
    /// The one packet all three item creations send: the character, the place and the item.
    static bool SendCreateItem(uint32_t characterId, const WorldCoords& coords, const ItemReplicaInfo& item);
};

} // namespace GAME
