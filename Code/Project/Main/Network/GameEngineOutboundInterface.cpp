#include "Main/Network/GameEngineOutboundInterface.h"

#include "Engine/Core/Engine.h"
#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Network/ConfigCommandPackets.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/ItemPackets.h"
#include "Engine/Network/MarketPackets.h"
#include "Engine/Network/MessagePackets.h"
#include "Engine/Network/PlayerInfoPackets.h"
#include "Engine/Network/PlayerNetInfo.h"
#include "Engine/Network/QuestCommandPackets.h"
#include "Engine/Network/SessionPackets.h"
#include "Engine/Network/TradePackets.h"
#include "Game/Characters/Bonus.h"

namespace GAME {

namespace {

/// The amounts and the originator both bonus packets start with; the effect name stays here.
void FillBonus(BonusPacketFields& fields, const Bonus& bonus) {
    fields.LifePoints = bonus.lifePoints;
    fields.LifePercent = bonus.lifePercent;
    fields.ManaPoints = bonus.manaPoints;
    fields.ManaPercent = bonus.manaPercent;
    fields.GoldPoints = static_cast<uint32_t>(bonus.gold);
    fields.SkillPoints = static_cast<uint32_t>(bonus.skillPoints);
    fields.AttributePoints = static_cast<uint32_t>(bonus.attributePoints);
    fields.ExperiencePoints = bonus.experience;
    fields.OriginatorId = bonus.secondWord;
}

template <class Packet>
void FillMarketRequest(Packet& packet, const std::array<uint32_t, 5>& request) {
    packet.MarketId = request[0];
    packet.Level = request[1];
    packet.Seed = request[2];
    packet.ItemIndex = request[3];
    packet.BuyerId = request[4];
}

template <class Packet>
void FillQuestMotion(Packet& packet, uint32_t characterId, uint32_t targetId, const WorldVec3& destination,
                     int32_t value) {
    packet.CharacterId = characterId;
    packet.TargetId = targetId;
    packet.TargetPos = destination;
    packet.AllowInterruptions = value != 0;
}

} // namespace

bool GameEngineOutboundInterface::SendCreateItem(uint32_t characterId, const WorldCoords& coords,
                                                 const ItemReplicaInfo& item) {
    CreateItemPacket packet;
    packet.CharacterId = characterId;
    packet.Coords = coords;
    packet.ItemId = item.objectId;
    packet.ItemName = item.baseName;
    packet.Prefix = item.prefixName;
    packet.Postfix = item.suffixName;
    packet.Relic = item.relicName;
    packet.RelicBonus = item.relicBonus;
    packet.Seed = item.seed;
    packet.Var1 = item.var1;
    return Send(packet);
}

bool GameEngineOutboundInterface::Send(NetPacket& packet) {
    ConnectionManager* manager = gEngine != nullptr ? gEngine->GetConnectionManager() : nullptr;
    return manager != nullptr && manager->SendToServer(packet);
}

void GameEngineOutboundInterface::TradeInitiate(uint32_t initiatorId, uint32_t invitedId) {
    TradeInitiatePacket packet;
    packet.Sender = initiatorId;
    packet.Receiver = invitedId;
    Send(packet);
}

void GameEngineOutboundInterface::TradeCancel(uint32_t playerId, uint32_t partnerId) {
    TradeCancelPacket packet;
    packet.Sender = playerId;
    packet.Receiver = partnerId;
    Send(packet);
}

void GameEngineOutboundInterface::TradeFinalize(uint32_t playerId, uint32_t partnerId) {
    TradeFinalizePacket packet;
    packet.Sender = playerId;
    packet.Receiver = partnerId;
    Send(packet);
}

void GameEngineOutboundInterface::TradeAddItem(uint32_t playerId, uint32_t partnerId,
                                               const std::array<float, 2>& gridPosition, const ItemReplicaInfo& item) {
    TradeAddItemPacket packet;
    packet.Sender = playerId;
    packet.Receiver = partnerId;
    packet.GridPosition[0] = gridPosition[0];
    packet.GridPosition[1] = gridPosition[1];
    packet.BaseName = item.baseName;
    packet.Item = item;
    Send(packet);
}

void GameEngineOutboundInterface::TradeRemoveItem(uint32_t playerId, uint32_t partnerId, uint32_t itemId) {
    TradeRemoveItemPacket packet;
    packet.Sender = playerId;
    packet.Receiver = partnerId;
    packet.ItemId = itemId;
    Send(packet);
}

void GameEngineOutboundInterface::TradeSetGold(uint32_t playerId, uint32_t partnerId, int32_t amount) {
    TradeSetGoldPacket packet;
    packet.Sender = playerId;
    packet.Receiver = partnerId;
    packet.GoldAmount = static_cast<uint32_t>(amount);
    Send(packet);
}

void GameEngineOutboundInterface::GiveGold(uint32_t playerId, int32_t amount) {
    GiveGoldPacket packet;
    packet.PlayerId = playerId;
    packet.GoldAmount = amount;
    Send(packet);
}

void GameEngineOutboundInterface::CreateItem(uint32_t characterId, const WorldCoords& coords,
                                             const ItemReplicaInfo& item, std::wstring* /*displayName*/) {
    SendCreateItem(characterId, coords, item);
}

void GameEngineOutboundInterface::CreateItemInInventory(uint32_t characterId, const WorldCoords& coords,
                                                        const std::array<float, 2>& /*gridPosition*/,
                                                        const std::array<float, 2>& /*cells*/,
                                                        const ItemReplicaInfo& item) {
    SendCreateItem(characterId, coords, item);
}

void GameEngineOutboundInterface::CreateItemAtLocation(uint32_t characterId, const WorldCoords& coords,
                                                       int32_t /*location*/, const ItemReplicaInfo& item) {
    SendCreateItem(characterId, coords, item);
}

void GameEngineOutboundInterface::CreateEntity(const WorldCoords& coords, const std::string& recordName,
                                               uint32_t objectId) {
    CreateEntityPacket packet;
    packet.Coords = coords;
    packet.Name = recordName;
    packet.ObjectId = objectId;
    Send(packet);
}

void GameEngineOutboundInterface::CreateItemTeleport(const WorldCoords& coords, uint32_t ownerId, uint32_t teleportId,
                                                     const std::string& mapName) {
    CreateItemTeleportPacket packet;
    packet.Coords = coords;
    packet.Owner = ownerId;
    packet.ObjectId = teleportId;
    packet.SectorTag = mapName;
    Send(packet);
}

void GameEngineOutboundInterface::DestroyItemTeleport(uint32_t id) {
    DestroyItemTeleportPacket packet;
    packet.ObjectId = id;
    Send(packet);
}

void GameEngineOutboundInterface::UpdateAllPlayersHeartbeat(const std::vector<PlayerNetHeartbeatInfo>& heartbeats) {
    AllPlayersHeartbeatPacket packet;
    packet.Players = heartbeats;
    Send(packet);
}

void GameEngineOutboundInterface::UpdateSinglePlayerHeartbeat(const PlayerNetHeartbeatInfo& heartbeat) {
    SinglePlayerHeartbeatPacket packet;
    packet.Player = heartbeat;
    Send(packet);
}

void GameEngineOutboundInterface::UpdateAllPlayersBasicInfo(const std::vector<PlayerNetBasicInfo>& players) {
    AllPlayersBasicInfoPacket packet;
    packet.Players = players;
    Send(packet);
}

void GameEngineOutboundInterface::UpdateSinglePlayerBasicInfo(const PlayerNetBasicInfo& player) {
    SinglePlayerBasicInfoPacket packet;
    packet.Player = player;
    Send(packet);
}

void GameEngineOutboundInterface::SendBonusToClient(const Bonus& bonus) {
    BonusToClientPacket packet;
    FillBonus(packet, bonus);
    packet.RecipientId = bonus.firstWord;
    Send(packet);
}

void GameEngineOutboundInterface::SendBonusToServer(const Bonus& bonus, const WorldVec3& position,
                                                    uint32_t activatingPlayerId) {
    BonusToServerPacket packet;
    FillBonus(packet, bonus);
    packet.Position = position;
    packet.ActivePlayer = activatingPlayerId;
    Send(packet);
}

void GameEngineOutboundInterface::SendQuestMessage(uint32_t senderId, bool conditionSet,
                                                   const std::vector<uint32_t>& words, uint32_t receiverId) {
    QuestMessagePacket packet;
    packet.Sender = senderId;
    packet.IsConditionSet = conditionSet;
    packet.Data = words;
    packet.Receiver = receiverId;
    Send(packet);
}

void GameEngineOutboundInterface::JoinParty(uint32_t playerId, uint32_t partyId) {
    JoinPartyConfigCmdPacket packet;
    packet.PlayerId = playerId;
    packet.PartyId = static_cast<int32_t>(partyId);
    Send(packet);
}

void GameEngineOutboundInterface::InviteParty(uint32_t playerId, uint32_t partyId) {
    InvitePartyConfigCmdPacket packet;
    packet.PlayerId = playerId;
    packet.PartyId = static_cast<int32_t>(partyId);
    Send(packet);
}

void GameEngineOutboundInterface::UpdateGameBalance(int32_t level) {
    GameBalanceUpdatePacket packet;
    packet.GameBalanceLevel = level;
    Send(packet);
}

void GameEngineOutboundInterface::MarketStockUpdate(int32_t merchantId, const std::string& merchantRecord,
                                                    int32_t first, int32_t second,
                                                    const std::vector<uint32_t>& soldIndices) {
    MarketS2CUpdatePacket packet;
    packet.MarketId = static_cast<uint32_t>(merchantId);
    packet.MarketName = merchantRecord;
    packet.Level = static_cast<uint32_t>(first);
    packet.Seed = static_cast<uint32_t>(second);
    packet.SoldItemIndices = soldIndices;
    Send(packet);
}

void GameEngineOutboundInterface::MarketPurchaseConfirmed(int32_t merchantId, int32_t slot, uint32_t buyerId) {
    MarketS2CPurchaseConfirmationPacket packet;
    packet.MarketId = static_cast<uint32_t>(merchantId);
    packet.ItemIndex = static_cast<uint32_t>(slot);
    packet.BuyerId = buyerId;
    Send(packet);
}

void GameEngineOutboundInterface::MarketPurchaseConfirmedToInventory(int32_t merchantId, int32_t slot, uint32_t buyerId,
                                                                     int32_t /*sack*/,
                                                                     const std::array<int32_t, 2>& /*place*/) {
    MarketPurchaseConfirmed(merchantId, slot, buyerId);
}

void GameEngineOutboundInterface::MarketPurchaseConfirmedToLocation(int32_t merchantId, int32_t slot, uint32_t buyerId,
                                                                    int32_t /*location*/) {
    MarketPurchaseConfirmed(merchantId, slot, buyerId);
}

void GameEngineOutboundInterface::MarketPurchaseDenied(int32_t merchantId, int32_t slot, uint32_t buyerId,
                                                       int32_t state) {
    MarketS2CPurchaseDeniedPacket packet;
    packet.MarketId = static_cast<uint32_t>(merchantId);
    packet.ItemIndex = static_cast<uint32_t>(slot);
    packet.BuyerId = buyerId;
    packet.Status = state;
    Send(packet);
}

void GameEngineOutboundInterface::MarketStatusUpdate(int32_t merchantId, int32_t slot, int32_t state) {
    MarketS2CStatusUpdatePacket packet;
    packet.MarketId = static_cast<uint32_t>(merchantId);
    packet.ItemIndex = static_cast<uint32_t>(slot);
    packet.Status = state;
    Send(packet);
}

void GameEngineOutboundInterface::MarketPurchaseRequest(const std::array<uint32_t, 5>& request) {
    MarketC2SPurchaseRequestPacket packet;
    FillMarketRequest(packet, request);
    Send(packet);
}

void GameEngineOutboundInterface::MarketPurchaseRequestToInventory(const std::array<uint32_t, 5>& request,
                                                                   int32_t /*sack*/,
                                                                   const std::array<int32_t, 2>& /*place*/) {
    MarketPurchaseRequest(request);
}

void GameEngineOutboundInterface::MarketPurchaseRequestToLocation(const std::array<uint32_t, 5>& request,
                                                                  int32_t /*location*/) {
    MarketPurchaseRequest(request);
}

void GameEngineOutboundInterface::MarketSellBack(const std::array<uint32_t, 5>& request) {
    MarketC2SSellBackPacket packet;
    FillMarketRequest(packet, request);
    Send(packet);
}

void GameEngineOutboundInterface::MarketUpdateRequest(int32_t merchantId) {
    MarketC2SUpdateRequestPacket packet;
    packet.MarketId = static_cast<uint32_t>(merchantId);
    Send(packet);
}

void GameEngineOutboundInterface::SendRemoteMessage(uint32_t receiverId, uint32_t insertedPlayerId, bool asBubble,
                                                    const std::string& textTag) {
    RemoteMessagePacket packet;
    packet.Receiver = receiverId;
    packet.OptionalInsert = insertedPlayerId;
    packet.AsBubble = asBubble;
    packet.TextTag = textTag;
    Send(packet);
}

void GameEngineOutboundInterface::SendRemoteWMessage(uint32_t receiverId, bool asBubble, const std::wstring& text) {
    RemoteWMessagePacket packet;
    packet.Receiver = receiverId;
    packet.AsBubble = asBubble;
    packet.Text = text;
    Send(packet);
}

void GameEngineOutboundInterface::SendChat(const std::wstring& playerName, const std::wstring& message,
                                           uint32_t messageType, const std::vector<uint32_t>& recipients) {
    ChatPacket packet;
    packet.PlayerName = playerName;
    packet.Message = message;
    packet.MessageType = static_cast<uint8_t>(messageType);
    packet.Recipients = recipients;
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandMove(uint32_t characterId, uint32_t targetId,
                                                   const WorldVec3& destination, int32_t value) {
    QuestCommandMovePacket packet;
    FillQuestMotion(packet, characterId, targetId, destination, value);
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandWalk(uint32_t characterId, uint32_t targetId,
                                                   const WorldVec3& destination, int32_t value) {
    QuestCommandWalkPacket packet;
    FillQuestMotion(packet, characterId, targetId, destination, value);
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandPlayAnimation(uint32_t characterId, int32_t animation, bool first,
                                                            bool second) {
    QuestCommandPlayAnimationPacket packet;
    packet.CharacterId = characterId;
    packet.Animation = static_cast<uint32_t>(animation);
    packet.Looping = first;
    packet.AllowInterruptions = second;
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandUseSkill(uint32_t characterId, const std::string& skillRecord,
                                                       uint32_t targetId, bool flag) {
    QuestCommandUseSkillPacket packet;
    packet.CharacterId = characterId;
    packet.SkillName = skillRecord;
    packet.TargetId = targetId;
    packet.AllowInterruptions = flag;
    Send(packet);
}

void GameEngineOutboundInterface::QuestCommandLockFixedItem(uint32_t fixedItemId, bool locked) {
    QuestCommandLockFixedItemPacket packet;
    packet.ObjectId = fixedItemId;
    packet.Locked = locked;
    Send(packet);
}

bool GameEngineOutboundInterface::SendTo(NetPacket& packet, const NetworkRecipient& to) {
    ConnectionManager* manager = gEngine != nullptr ? gEngine->GetConnectionManager() : nullptr;
    if (manager == nullptr) {
        return false;
    }
    switch (to.kind) {
    case NetworkRecipient::Kind::Host:
        // The host is this machine unless it is a client.
        return gEngine->IsClient() && manager->SendToServer(packet);
    case NetworkRecipient::Kind::Everyone:
        return manager->SendPacket(packet);
    case NetworkRecipient::Kind::Machine:
        return manager->SendToHost(packet, to.hostId);
    }
    return false;
}

void GameEngineOutboundInterface::SendStartTeleport(uint32_t playerId, float x, float y, float z,
                                                    const NetworkRecipient& to) {
    StartTeleportPacket packet;
    packet.PlayerId = playerId;
    packet.X = x;
    packet.Y = y;
    packet.Z = z;
    SendTo(packet, to);
}

void GameEngineOutboundInterface::SendStartServerRespawn(uint32_t playerId, const WorldVec3& position) {
    StartServerRespawnPacket packet;
    packet.PlayerId = playerId;
    packet.Location = position;
    SendTo(packet, NetworkRecipient::ToHost());
}

void GameEngineOutboundInterface::SendRegionLoaderState(uint32_t loaderId, int32_t state, const NetworkRecipient& to) {
    NRLoaderStatePacket packet;
    packet.PlayerId = loaderId;
    packet.State = state;
    SendTo(packet, to);
}

void GameEngineOutboundInterface::SendPartyResponse(uint32_t inviteeId, uint32_t inviterId, bool accepted) {
    PartyRequestResponsePacket packet;
    packet.Sender = inviteeId;
    packet.Recipient = inviterId;
    packet.Accepted = accepted;
    // Through the host's dispatch like every request, which keeps an answer for the host's own
    // player and relays any other.
    Send(packet);
}

} // namespace GAME
