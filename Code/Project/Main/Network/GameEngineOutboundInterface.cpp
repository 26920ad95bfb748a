#include "Main/Network/GameEngineOutboundInterface.h"

#include "Engine/Core/Engine.h"
#include "Engine/Network/ConfigCommandPackets.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Game/Characters/Bonus.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Rules/PlayerNetInfo.h"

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

} // namespace

bool GameEngineOutboundInterface::Send(NetPacket& packet) {
    ConnectionManager* manager = gEngine != nullptr ? gEngine->GetConnectionManager() : nullptr;
    return manager != nullptr && manager->SendToServer(packet);
}

void GameEngineOutboundInterface::TradeInitiate(uint32_t, uint32_t) {
    // TODO(wiring): TradeInitiatePacket (type 38), filled with these fields and sent.
}

void GameEngineOutboundInterface::TradeCancel(uint32_t, uint32_t) {
    // TODO(wiring): TradeCancelPacket (type 39), filled with these fields and sent.
}

void GameEngineOutboundInterface::TradeFinalize(uint32_t, uint32_t) {
    // TODO(wiring): TradeFinalizePacket (type 43), filled with these fields and sent.
}

void GameEngineOutboundInterface::TradeAddItem(uint32_t, uint32_t, const std::array<float, 2>&,
                                               const ItemReplicaInfo&) {
    // TODO(wiring): TradeAddItemPacket (type 41), filled with these fields and sent.
}

void GameEngineOutboundInterface::TradeRemoveItem(uint32_t, uint32_t, uint32_t) {
    // TODO(wiring): TradeRemoveItemPacket (type 42), filled with these fields and sent.
}

void GameEngineOutboundInterface::TradeSetGold(uint32_t, uint32_t, int32_t) {
    // TODO(wiring): TradeSetGoldPacket (type 40), filled with these fields and sent.
}

void GameEngineOutboundInterface::GiveGold(uint32_t playerId, int32_t amount) {
    GiveGoldPacket packet;
    packet.PlayerId = playerId;
    packet.GoldAmount = amount;
    Send(packet);
}

void GameEngineOutboundInterface::CreateItem(uint32_t, const WorldCoords&, const ItemReplicaInfo&, std::wstring*) {
    // TODO(wiring): CreateItemPacket (type 32), filled with these fields and sent.
}

void GameEngineOutboundInterface::CreateItemInInventory(uint32_t, const WorldCoords&, const std::array<float, 2>&,
                                                        const std::array<float, 2>&, const ItemReplicaInfo&) {
    // TODO(wiring): CreateItemPacket (type 32), filled with these fields and sent.
}

void GameEngineOutboundInterface::CreateItemAtLocation(uint32_t, const WorldCoords&, int32_t, const ItemReplicaInfo&) {
    // TODO(wiring): CreateItemPacket (type 32), filled with these fields and sent.
}

void GameEngineOutboundInterface::CreateEntity(const WorldCoords&, const std::string&, uint32_t) {
    // TODO(wiring): CreateEntityPacket (type 33), filled with these fields and sent.
}

void GameEngineOutboundInterface::CreateItemTeleport(const WorldCoords&, uint32_t, uint32_t, const std::string&) {
    // TODO(wiring): CreateItemTeleportPacket (type 44), filled with these fields and sent.
}

void GameEngineOutboundInterface::DestroyItemTeleport(uint32_t) {
    // TODO(wiring): DestroyItemTeleportPacket (type 45), filled with these fields and sent.
}

void GameEngineOutboundInterface::UpdateAllPlayersHeartbeat(const std::vector<PlayerNetHeartbeatInfo>&) {
    // TODO(wiring): AllPlayersHeartbeatPacket (type 21), filled with these fields and sent.
}

void GameEngineOutboundInterface::UpdateSinglePlayerHeartbeat(const PlayerNetHeartbeatInfo&) {
    // TODO(wiring): SinglePlayerHeartbeatPacket (type 22), filled with these fields and sent.
}

void GameEngineOutboundInterface::UpdateAllPlayersBasicInfo(const std::vector<PlayerNetBasicInfo>&) {
    // TODO(wiring): AllPlayersBasicInfoPacket (type 23), filled with these fields and sent.
}

void GameEngineOutboundInterface::UpdateSinglePlayerBasicInfo(const PlayerNetBasicInfo&) {
    // TODO(wiring): SinglePlayerBasicInfoPacket (type 24), filled with these fields and sent.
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

void GameEngineOutboundInterface::SendQuestMessage(uint32_t, bool, const std::vector<uint32_t>&, uint32_t) {
    // TODO(wiring): QuestMessagePacket (type 17), filled with these fields and sent.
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

void GameEngineOutboundInterface::UpdateGameBalance(int32_t) {
    // TODO(wiring): GameBalanceUpdatePacket (type 61), filled with these fields and sent.
}

void GameEngineOutboundInterface::MarketStockUpdate(int32_t, const std::string&, int32_t, int32_t,
                                                    const std::vector<uint32_t>&) {
    // TODO(wiring): MarketS2CUpdatePacket (type 55), filled with these fields and sent.
}

void GameEngineOutboundInterface::MarketPurchaseConfirmed(int32_t, int32_t, uint32_t) {
    // TODO(wiring): MarketS2CPurchaseConfirmationPacket (type 54), filled with these fields and sent.
}

void GameEngineOutboundInterface::MarketPurchaseConfirmedToInventory(int32_t, int32_t, uint32_t, int32_t,
                                                                     const std::array<int32_t, 2>&) {
    // TODO(wiring): MarketS2CPurchaseConfirmationPacket (type 54), filled with these fields and sent.
}

void GameEngineOutboundInterface::MarketPurchaseConfirmedToLocation(int32_t, int32_t, uint32_t, int32_t) {
    // TODO(wiring): MarketS2CPurchaseConfirmationPacket (type 54), filled with these fields and sent.
}

void GameEngineOutboundInterface::MarketPurchaseDenied(int32_t, int32_t, uint32_t, int32_t) {
    // TODO(wiring): MarketS2CPurchaseDeniedPacket (type 53), filled with these fields and sent.
}

void GameEngineOutboundInterface::MarketStatusUpdate(int32_t, int32_t, int32_t) {
    // TODO(wiring): MarketS2CStatusUpdatePacket (type 52), filled with these fields and sent.
}

void GameEngineOutboundInterface::MarketPurchaseRequest(const std::array<uint32_t, 5>&) {
    // TODO(wiring): MarketC2SPurchaseRequestPacket (type 51), filled with these fields and sent.
}

void GameEngineOutboundInterface::MarketPurchaseRequestToInventory(const std::array<uint32_t, 5>&, int32_t,
                                                                   const std::array<int32_t, 2>&) {
    // TODO(wiring): MarketC2SPurchaseRequestPacket (type 51), filled with these fields and sent.
}

void GameEngineOutboundInterface::MarketPurchaseRequestToLocation(const std::array<uint32_t, 5>&, int32_t) {
    // TODO(wiring): MarketC2SPurchaseRequestPacket (type 51), filled with these fields and sent.
}

void GameEngineOutboundInterface::MarketSellBack(const std::array<uint32_t, 5>&) {
    // TODO(wiring): MarketC2SSellBackPacket (type 50), filled with these fields and sent.
}

void GameEngineOutboundInterface::MarketUpdateRequest(int32_t) {
    // TODO(wiring): MarketC2SUpdateRequestPacket (type 49), filled with these fields and sent.
}

void GameEngineOutboundInterface::SendRemoteMessage(uint32_t, uint32_t, bool, const std::string&) {
    // TODO(wiring): RemoteMessagePacket (type 26), filled with these fields and sent.
}

void GameEngineOutboundInterface::SendRemoteWMessage(uint32_t, bool, const std::wstring&) {
    // TODO(wiring): RemoteWMessagePacket (type 27), filled with these fields and sent.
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

void GameEngineOutboundInterface::QuestCommandMove(uint32_t, uint32_t, const WorldVec3&, int32_t) {
    // TODO(wiring): QuestCommandMovePacket (type 56), filled with these fields and sent.
}

void GameEngineOutboundInterface::QuestCommandWalk(uint32_t, uint32_t, const WorldVec3&, int32_t) {
    // TODO(wiring): QuestCommandWalkPacket (type 57), filled with these fields and sent.
}

void GameEngineOutboundInterface::QuestCommandPlayAnimation(uint32_t, int32_t, bool, bool) {
    // TODO(wiring): QuestCommandPlayAnimationPacket (type 58), filled with these fields and sent.
}

void GameEngineOutboundInterface::QuestCommandUseSkill(uint32_t, const std::string&, uint32_t, bool) {
    // TODO(wiring): QuestCommandUseSkillPacket (type 59), filled with these fields and sent.
}

void GameEngineOutboundInterface::QuestCommandLockFixedItem(uint32_t, bool) {
    // TODO(wiring): QuestCommandLockFixedItemPacket (type 60), filled with these fields and sent.
}

} // namespace GAME
