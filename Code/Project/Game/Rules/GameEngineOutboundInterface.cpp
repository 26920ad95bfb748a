#include "Game/Rules/GameEngineOutboundInterface.h"

#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Network/PlayerNetInfo.h"

namespace GAME {

// Each call fills the packet of its kind and hands it to the current connection manager for the
// host. The packet classes are built with the rest of network play.

void GameEngineOutboundInterface::TradeInitiate(uint32_t, uint32_t) {
    // TODO(multiplayer): send a TradeInitiatePacket (type 38) with these fields.
}

void GameEngineOutboundInterface::TradeCancel(uint32_t, uint32_t) {
    // TODO(multiplayer): send a TradeCancelPacket (type 39) with these fields.
}

void GameEngineOutboundInterface::TradeFinalize(uint32_t, uint32_t) {
    // TODO(multiplayer): send a TradeFinalizePacket (type 43) with these fields.
}

void GameEngineOutboundInterface::TradeAddItem(uint32_t, uint32_t, const std::array<float, 2>&,
                                               const ItemReplicaInfo&) {
    // TODO(multiplayer): send a TradeAddItemPacket (type 41) with these fields.
}

void GameEngineOutboundInterface::TradeRemoveItem(uint32_t, uint32_t, uint32_t) {
    // TODO(multiplayer): send a TradeRemoveItemPacket (type 42) with these fields.
}

void GameEngineOutboundInterface::TradeSetGold(uint32_t, uint32_t, int32_t) {
    // TODO(multiplayer): send a TradeSetGoldPacket (type 40) with these fields.
}

void GameEngineOutboundInterface::GiveGold(uint32_t, int32_t) {
    // TODO(multiplayer): send a GiveGoldPacket (type 112) with these fields.
}

void GameEngineOutboundInterface::CreateItem(uint32_t, const WorldCoords&, const ItemReplicaInfo&, std::wstring*) {
    // TODO(multiplayer): send a CreateItemPacket (type 32) with these fields.
}

void GameEngineOutboundInterface::CreateItemInInventory(uint32_t, const WorldCoords&, const std::array<float, 2>&,
                                                        const std::array<float, 2>&, const ItemReplicaInfo&) {
    // TODO(multiplayer): send a CreateItemPacket (type 32) with these fields.
}

void GameEngineOutboundInterface::CreateItemAtLocation(uint32_t, const WorldCoords&, int32_t, const ItemReplicaInfo&) {
    // TODO(multiplayer): send a CreateItemPacket (type 32) with these fields.
}

void GameEngineOutboundInterface::CreateEntity(const WorldCoords&, const std::string&, uint32_t) {
    // TODO(multiplayer): send a CreateEntityPacket (type 33) with these fields.
}

void GameEngineOutboundInterface::CreateItemTeleport(const WorldCoords&, uint32_t, uint32_t, const std::string&) {
    // TODO(multiplayer): send a CreateItemTeleportPacket (type 44) with these fields.
}

void GameEngineOutboundInterface::DestroyItemTeleport(uint32_t) {
    // TODO(multiplayer): send a DestroyItemTeleportPacket (type 45) with these fields.
}

void GameEngineOutboundInterface::UpdateAllPlayersHeartbeat(const std::vector<PlayerNetHeartbeatInfo>&) {
    // TODO(multiplayer): send a AllPlayersHeartbeatPacket (type 21) with these fields.
}

void GameEngineOutboundInterface::UpdateSinglePlayerHeartbeat(const PlayerNetHeartbeatInfo&) {
    // TODO(multiplayer): send a SinglePlayerHeartbeatPacket (type 22) with these fields.
}

void GameEngineOutboundInterface::UpdateAllPlayersBasicInfo(const std::vector<PlayerNetBasicInfo>&) {
    // TODO(multiplayer): send a AllPlayersBasicInfoPacket (type 23) with these fields.
}

void GameEngineOutboundInterface::UpdateSinglePlayerBasicInfo(const PlayerNetBasicInfo&) {
    // TODO(multiplayer): send a SinglePlayerBasicInfoPacket (type 24) with these fields.
}

void GameEngineOutboundInterface::SendBonusToClient(const Bonus&) {
    // TODO(multiplayer): send a BonusToClientPacket (type 113) with these fields.
}

void GameEngineOutboundInterface::SendBonusToServer(const Bonus&, const WorldVec3&, uint32_t) {
    // TODO(multiplayer): send a BonusToServerPacket (type 114) with these fields.
}

void GameEngineOutboundInterface::SendQuestMessage(uint32_t, bool, const std::vector<uint32_t>&, uint32_t) {
    // TODO(multiplayer): send a QuestMessagePacket (type 17) with these fields.
}

void GameEngineOutboundInterface::JoinParty(uint32_t, uint32_t) {
    // TODO(multiplayer): send a JoinPartyConfigCmdPacket (type 107) with these fields.
}

void GameEngineOutboundInterface::InviteParty(uint32_t, uint32_t) {
    // TODO(multiplayer): send a InvitePartyConfigCmdPacket (type 108) with these fields.
}

void GameEngineOutboundInterface::UpdateGameBalance(int32_t) {
    // TODO(multiplayer): send a GameBalanceUpdatePacket (type 61) with these fields.
}

void GameEngineOutboundInterface::MarketStockUpdate(int32_t, const std::string&, int32_t, int32_t,
                                                    const std::vector<uint32_t>&) {
    // TODO(multiplayer): send a MarketS2CUpdatePacket (type 55) with these fields.
}

void GameEngineOutboundInterface::MarketPurchaseConfirmed(int32_t, int32_t, uint32_t) {
    // TODO(multiplayer): send a MarketS2CPurchaseConfirmationPacket (type 54) with these fields.
}

void GameEngineOutboundInterface::MarketPurchaseConfirmedToInventory(int32_t, int32_t, uint32_t, int32_t,
                                                                     const std::array<int32_t, 2>&) {
    // TODO(multiplayer): send a MarketS2CPurchaseConfirmationPacket (type 54) with these fields.
}

void GameEngineOutboundInterface::MarketPurchaseConfirmedToLocation(int32_t, int32_t, uint32_t, int32_t) {
    // TODO(multiplayer): send a MarketS2CPurchaseConfirmationPacket (type 54) with these fields.
}

void GameEngineOutboundInterface::MarketPurchaseDenied(int32_t, int32_t, uint32_t, int32_t) {
    // TODO(multiplayer): send a MarketS2CPurchaseDeniedPacket (type 53) with these fields.
}

void GameEngineOutboundInterface::MarketStatusUpdate(int32_t, int32_t, int32_t) {
    // TODO(multiplayer): send a MarketS2CStatusUpdatePacket (type 52) with these fields.
}

void GameEngineOutboundInterface::MarketPurchaseRequest(const std::array<uint32_t, 5>&) {
    // TODO(multiplayer): send a MarketC2SPurchaseRequestPacket (type 51) with these fields.
}

void GameEngineOutboundInterface::MarketPurchaseRequestToInventory(const std::array<uint32_t, 5>&, int32_t,
                                                                   const std::array<int32_t, 2>&) {
    // TODO(multiplayer): send a MarketC2SPurchaseRequestPacket (type 51) with these fields.
}

void GameEngineOutboundInterface::MarketPurchaseRequestToLocation(const std::array<uint32_t, 5>&, int32_t) {
    // TODO(multiplayer): send a MarketC2SPurchaseRequestPacket (type 51) with these fields.
}

void GameEngineOutboundInterface::MarketSellBack(const std::array<uint32_t, 5>&) {
    // TODO(multiplayer): send a MarketC2SSellBackPacket (type 50) with these fields.
}

void GameEngineOutboundInterface::MarketUpdateRequest(int32_t) {
    // TODO(multiplayer): send a MarketC2SUpdateRequestPacket (type 49) with these fields.
}

void GameEngineOutboundInterface::SendRemoteMessage(uint32_t, uint32_t, bool, const std::string&) {
    // TODO(multiplayer): send a RemoteMessagePacket (type 26) with these fields.
}

void GameEngineOutboundInterface::SendRemoteWMessage(uint32_t, bool, const std::wstring&) {
    // TODO(multiplayer): send a RemoteWMessagePacket (type 27) with these fields.
}

void GameEngineOutboundInterface::SendChat(const std::wstring&, const std::wstring&, uint32_t,
                                           const std::vector<uint32_t>&) {
    // TODO(multiplayer): send a ChatPacket (type 18) with these fields.
}

void GameEngineOutboundInterface::QuestCommandMove(uint32_t, uint32_t, const WorldVec3&, int32_t) {
    // TODO(multiplayer): send a QuestCommandMovePacket (type 56) with these fields.
}

void GameEngineOutboundInterface::QuestCommandWalk(uint32_t, uint32_t, const WorldVec3&, int32_t) {
    // TODO(multiplayer): send a QuestCommandWalkPacket (type 57) with these fields.
}

void GameEngineOutboundInterface::QuestCommandPlayAnimation(uint32_t, int32_t, bool, bool) {
    // TODO(multiplayer): send a QuestCommandPlayAnimationPacket (type 58) with these fields.
}

void GameEngineOutboundInterface::QuestCommandUseSkill(uint32_t, const std::string&, uint32_t, bool) {
    // TODO(multiplayer): send a QuestCommandUseSkillPacket (type 59) with these fields.
}

void GameEngineOutboundInterface::QuestCommandLockFixedItem(uint32_t, bool) {
    // TODO(multiplayer): send a QuestCommandLockFixedItemPacket (type 60) with these fields.
}

} // namespace GAME
