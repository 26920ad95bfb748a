/*
 * Turns game events and requests (trades, items, bonuses, quests, market deals, chat, teleports)
 * into network packets and hands them to the engine's current connection manager. A method copies
 * its arguments into a local packet, either by hand or through SendWith, and then takes one of two
 * routes. Send passes the packet to the manager's SendToServer, while SendTo picks the route from
 * a NetworkRecipient. Nothing is kept between calls: the manager is looked up again for each send,
 * and without one the packet is dropped. The void methods discard the send result, so their
 * callers cannot tell whether a packet left.
 */
#include "Main/Network/GameEngineOutboundInterface.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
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
    // Fills only the part shared by both bonus packets, through a reference to their common
    // fields, so each caller must still set what is its own: the recipient for the client packet,
    // the position and activating player for the server packet.
    fields.LifePoints = bonus.lifePoints;
    fields.LifePercent = bonus.lifePercent;
    fields.ManaPoints = bonus.manaPoints;
    fields.ManaPercent = bonus.manaPercent;
    // The gold, skill and attribute amounts are cast to unsigned with their bits kept, so a signed
    // -1 would travel as 4294967295.
    fields.GoldPoints = static_cast<uint32_t>(bonus.gold);
    fields.SkillPoints = static_cast<uint32_t>(bonus.skillPoints);
    fields.AttributePoints = static_cast<uint32_t>(bonus.attributePoints);
    fields.ExperiencePoints = bonus.experience;
    // The second word of the bonus is the originator. The first word is not copied here;
    // SendBonusToClient sends it as the recipient, and SendBonusToServer leaves it out.
    fields.OriginatorId = bonus.secondWord;
}

// Shared by the purchase and sell-back packets, which have no common base here but use the same
// field names. The meaning of the request lies purely in its order: {12, 3, 991, 4, 57} gives
// market 12, level 3, seed 991, item index 4 and buyer 57. Reordering the array where it is built
// would still compile and send wrong values.
template <class Packet>
void FillMarketRequest(Packet& packet, const std::array<uint32_t, 5>& request) {
    packet.MarketId = request[0];
    packet.Level = request[1];
    packet.Seed = request[2];
    packet.ItemIndex = request[3];
    packet.BuyerId = request[4];
}

// Shared by the move and walk commands, which differ only in packet type.
template <class Packet>
void FillQuestMotion(Packet& packet, uint32_t characterId, uint32_t targetId, const WorldVec3& destination,
                     int32_t value) {
    packet.CharacterId = characterId;
    packet.TargetId = targetId;
    packet.TargetPos = destination;
    // Any nonzero value counts as true, so 1, 2 and -1 all allow interruptions and only 0 forbids
    // them.
    packet.AllowInterruptions = value != 0;
}

// Ends the recursion of the overload below once no pairs are left. It must stay declared before
// that overload, whose last step calls it with the packet alone.
template <class Packet>
void SetFields(Packet& /*packet*/) {}

// Takes one member pointer and its value, then recurses on the rest. For (&Sender, 7, &Receiver,
// 9) the first step sets Sender to 7, the second sets Receiver to 9, and the third call reaches
// the empty overload. Arguments must therefore come in pairs; an odd count does not compile. Owner
// is deduced apart from Packet because a field inherited from a base class yields a pointer to a
// member of that base.
template <class Packet, class Owner, class Field, class Value, class... Rest>
void SetFields(Packet& packet, Field Owner::*field, const Value& value, const Rest&... rest) {
    // The value is converted to the field's own type explicitly, so a narrowing or a change of
    // sign passes without a compiler warning. Check the field's width when adding a pair.
    packet.*field = static_cast<Field>(value);
    SetFields(packet, rest...);
}

} // namespace

// Builds a default-constructed packet, sets the listed fields and sends it, so a field the caller
// does not list keeps its default. The template is defined in this source file, so it can be
// instantiated only from here, and its definition comes before the methods that use it.
template <class Packet, class... FieldsAndValues>
bool GameEngineOutboundInterface::SendWith(const FieldsAndValues&... fieldsAndValues) {
    Packet packet;
    SetFields(packet, fieldsAndValues...);
    return Send(packet);
}

// Common end of the three item creation methods. It copies eight chosen values out of the item
// record instead of the record itself, so a new item property reaches the other side only once it
// has a packet field and a line here.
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

// Returns false without sending when there is no connection manager; the short circuit also keeps
// the null pointer from being used. Unlike the Host case of SendTo, it does not ask whether this
// machine is a client, so a call on the host goes to SendToServer as well.
bool GameEngineOutboundInterface::Send(NetPacket& packet) {
    ConnectionManager* manager = TheEngine().GetConnectionManager();
    return manager != nullptr && manager->SendToServer(packet);
}

void GameEngineOutboundInterface::TradeInitiate(uint32_t initiatorId, uint32_t invitedId) {
    SendWith<TradeInitiatePacket>(&TradeInitiatePacket::Sender, initiatorId, &TradeInitiatePacket::Receiver, invitedId);
}

void GameEngineOutboundInterface::TradeCancel(uint32_t playerId, uint32_t partnerId) {
    SendWith<TradeCancelPacket>(&TradeCancelPacket::Sender, playerId, &TradeCancelPacket::Receiver, partnerId);
}

// All four arguments are unsigned integers, so swapped ones compile silently. Each change count
// belongs to the player in the same position: the first pair is the sender's id and count, the
// second the receiver's.
void GameEngineOutboundInterface::TradeFinalize(uint32_t playerId, uint32_t partnerId, uint32_t playerChanges,
                                                uint32_t partnerChanges) {
    SendWith<TradeFinalizePacket>(&TradeFinalizePacket::Sender, playerId, &TradeFinalizePacket::Receiver, partnerId,
                                  &TradeFinalizePacket::SenderChanges, playerChanges,
                                  &TradeFinalizePacket::ReceiverChanges, partnerChanges);
}

void GameEngineOutboundInterface::TradeAddItem(uint32_t playerId, uint32_t partnerId,
                                               const std::array<float, 2>& gridPosition, const ItemReplicaInfo& item) {
    // Filled by hand because SetFields assigns whole members through member pointers and cannot
    // address a single element of GridPosition.
    TradeAddItemPacket packet;
    packet.Sender = playerId;
    packet.Receiver = partnerId;
    packet.GridPosition[0] = gridPosition[0];
    packet.GridPosition[1] = gridPosition[1];
    // The base name travels twice, here and inside the full item record on the next line. Unlike
    // SendCreateItem, the trade sends the whole record.
    packet.BaseName = item.baseName;
    packet.Item = item;
    Send(packet);
}

void GameEngineOutboundInterface::TradeRemoveItem(uint32_t playerId, uint32_t partnerId, uint32_t itemId) {
    SendWith<TradeRemoveItemPacket>(&TradeRemoveItemPacket::Sender, playerId, &TradeRemoveItemPacket::Receiver,
                                    partnerId, &TradeRemoveItemPacket::ItemId, itemId);
}

// The amount is cast to unsigned before it is stored, whereas GiveGold passes its signed amount on
// and leaves the conversion to SetFields.
void GameEngineOutboundInterface::TradeSetGold(uint32_t playerId, uint32_t partnerId, int32_t amount) {
    SendWith<TradeSetGoldPacket>(&TradeSetGoldPacket::Sender, playerId, &TradeSetGoldPacket::Receiver, partnerId,
                                 &TradeSetGoldPacket::GoldAmount, static_cast<uint32_t>(amount));
}

void GameEngineOutboundInterface::GiveGold(uint32_t playerId, int32_t amount) {
    SendWith<GiveGoldPacket>(&GiveGoldPacket::PlayerId, playerId, &GiveGoldPacket::GoldAmount, amount);
}

// The displayName pointer is neither read nor written, so a caller gets no name back through it
// and may pass null.
void GameEngineOutboundInterface::CreateItem(uint32_t characterId, const WorldCoords& coords,
                                             const ItemReplicaInfo& item, std::wstring* /*displayName*/) {
    SendCreateItem(characterId, coords, item);
}

// The grid position and cells do not travel: the packet is the same as the one CreateItem sends,
// and the receiver cannot tell the two requests apart.
void GameEngineOutboundInterface::CreateItemInInventory(uint32_t characterId, const WorldCoords& coords,
                                                        const std::array<float, 2>& /*gridPosition*/,
                                                        const std::array<float, 2>& /*cells*/,
                                                        const ItemReplicaInfo& item) {
    SendCreateItem(characterId, coords, item);
}

// The location is not sent either, so this too ends in the plain creation packet.
void GameEngineOutboundInterface::CreateItemAtLocation(uint32_t characterId, const WorldCoords& coords,
                                                       int32_t /*location*/, const ItemReplicaInfo& item) {
    SendCreateItem(characterId, coords, item);
}

void GameEngineOutboundInterface::CreateEntity(const WorldCoords& coords, const std::string& recordName,
                                               uint32_t objectId) {
    SendWith<CreateEntityPacket>(&CreateEntityPacket::Coords, coords, &CreateEntityPacket::Name, recordName,
                                 &CreateEntityPacket::ObjectId, objectId);
}

// Sends the same packet with the same four fields as SendItemTeleport, but by way of Send. Use
// that method when the recipient has to be chosen.
void GameEngineOutboundInterface::CreateItemTeleport(const WorldCoords& coords, uint32_t ownerId, uint32_t teleportId,
                                                     const std::string& mapName) {
    SendWith<CreateItemTeleportPacket>(&CreateItemTeleportPacket::Coords, coords, &CreateItemTeleportPacket::Owner,
                                       ownerId, &CreateItemTeleportPacket::ObjectId, teleportId,
                                       &CreateItemTeleportPacket::SectorTag, mapName);
}

// The id must be the one passed as teleportId at creation, since both packets carry it as ObjectId
// and nothing else identifies the teleport here.
void GameEngineOutboundInterface::DestroyItemTeleport(uint32_t id) {
    SendWith<DestroyItemTeleportPacket>(&DestroyItemTeleportPacket::ObjectId, id);
}

// The whole list goes out in one packet, and an empty list is still sent. The basic info pair
// below works the same way.
void GameEngineOutboundInterface::UpdateAllPlayersHeartbeat(const std::vector<PlayerNetHeartbeatInfo>& heartbeats) {
    SendWith<AllPlayersHeartbeatPacket>(&AllPlayersHeartbeatPacket::Players, heartbeats);
}

void GameEngineOutboundInterface::UpdateSinglePlayerHeartbeat(const PlayerNetHeartbeatInfo& heartbeat) {
    SendWith<SinglePlayerHeartbeatPacket>(&SinglePlayerHeartbeatPacket::Player, heartbeat);
}

void GameEngineOutboundInterface::UpdateAllPlayersBasicInfo(const std::vector<PlayerNetBasicInfo>& players) {
    SendWith<AllPlayersBasicInfoPacket>(&AllPlayersBasicInfoPacket::Players, players);
}

void GameEngineOutboundInterface::UpdateSinglePlayerBasicInfo(const PlayerNetBasicInfo& player) {
    SendWith<SinglePlayerBasicInfoPacket>(&SinglePlayerBasicInfoPacket::Player, player);
}

void GameEngineOutboundInterface::SendBonusToClient(const Bonus& bonus) {
    BonusToClientPacket packet;
    FillBonus(packet, bonus);
    // The first word of the bonus names who receives it. This is only data in the packet; the
    // route is still the one Send takes.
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
    SendWith<QuestMessagePacket>(&QuestMessagePacket::Sender, senderId, &QuestMessagePacket::IsConditionSet,
                                 conditionSet, &QuestMessagePacket::Data, words, &QuestMessagePacket::Receiver,
                                 receiverId);
}

// The party id is unsigned in the game and signed in the packet, so 0xFFFFFFFF arrives as -1.
// InviteParty converts it the same way.
void GameEngineOutboundInterface::JoinParty(uint32_t playerId, uint32_t partyId) {
    SendWith<JoinPartyConfigCmdPacket>(&JoinPartyConfigCmdPacket::PlayerId, playerId,
                                       &JoinPartyConfigCmdPacket::PartyId, static_cast<int32_t>(partyId));
}

void GameEngineOutboundInterface::InviteParty(uint32_t playerId, uint32_t partyId) {
    SendWith<InvitePartyConfigCmdPacket>(&InvitePartyConfigCmdPacket::PlayerId, playerId,
                                         &InvitePartyConfigCmdPacket::PartyId, static_cast<int32_t>(partyId));
}

void GameEngineOutboundInterface::UpdateGameBalance(int32_t level) {
    SendWith<GameBalanceUpdatePacket>(&GameBalanceUpdatePacket::GameBalanceLevel, level);
}

// The argument called first becomes the level and second the seed. Both have the same type, so a
// swapped call compiles and describes a different stock. The sold indices go out as given, with no
// check for duplicates or range.
void GameEngineOutboundInterface::MarketStockUpdate(int32_t merchantId, const std::string& merchantRecord,
                                                    int32_t first, int32_t second,
                                                    const std::vector<uint32_t>& soldIndices) {
    SendWith<MarketS2CUpdatePacket>(
        &MarketS2CUpdatePacket::MarketId, static_cast<uint32_t>(merchantId), &MarketS2CUpdatePacket::MarketName,
        merchantRecord, &MarketS2CUpdatePacket::Level, static_cast<uint32_t>(first), &MarketS2CUpdatePacket::Seed,
        static_cast<uint32_t>(second), &MarketS2CUpdatePacket::SoldItemIndices, soldIndices);
}

void GameEngineOutboundInterface::MarketPurchaseConfirmed(int32_t merchantId, int32_t slot, uint32_t buyerId) {
    SendWith<MarketS2CPurchaseConfirmationPacket>(
        &MarketS2CPurchaseConfirmationPacket::MarketId, static_cast<uint32_t>(merchantId),
        &MarketS2CPurchaseConfirmationPacket::ItemIndex, static_cast<uint32_t>(slot),
        &MarketS2CPurchaseConfirmationPacket::BuyerId, buyerId);
}

// The sack and place are dropped and the plain confirmation is sent, so the packet does not say
// where the item went. The location variant below does the same.
void GameEngineOutboundInterface::MarketPurchaseConfirmedToInventory(int32_t merchantId, int32_t slot, uint32_t buyerId,
                                                                     int32_t /*sack*/,
                                                                     const std::array<int32_t, 2>& /*place*/) {
    MarketPurchaseConfirmed(merchantId, slot, buyerId);
}

void GameEngineOutboundInterface::MarketPurchaseConfirmedToLocation(int32_t merchantId, int32_t slot, uint32_t buyerId,
                                                                    int32_t /*location*/) {
    MarketPurchaseConfirmed(merchantId, slot, buyerId);
}

// Names the buyer along with the reason for refusal, while MarketStatusUpdate carries the same
// kind of state for a slot without naming any buyer.
void GameEngineOutboundInterface::MarketPurchaseDenied(int32_t merchantId, int32_t slot, uint32_t buyerId,
                                                       int32_t state) {
    SendWith<MarketS2CPurchaseDeniedPacket>(&MarketS2CPurchaseDeniedPacket::MarketId, static_cast<uint32_t>(merchantId),
                                            &MarketS2CPurchaseDeniedPacket::ItemIndex, static_cast<uint32_t>(slot),
                                            &MarketS2CPurchaseDeniedPacket::BuyerId, buyerId,
                                            &MarketS2CPurchaseDeniedPacket::Status, state);
}

void GameEngineOutboundInterface::MarketStatusUpdate(int32_t merchantId, int32_t slot, int32_t state) {
    SendWith<MarketS2CStatusUpdatePacket>(&MarketS2CStatusUpdatePacket::MarketId, static_cast<uint32_t>(merchantId),
                                          &MarketS2CStatusUpdatePacket::ItemIndex, static_cast<uint32_t>(slot),
                                          &MarketS2CStatusUpdatePacket::Status, state);
}

void GameEngineOutboundInterface::MarketPurchaseRequest(const std::array<uint32_t, 5>& request) {
    MarketC2SPurchaseRequestPacket packet;
    FillMarketRequest(packet, request);
    Send(packet);
}

// Reduced to the plain purchase request: the chosen sack and place stay on this machine, as does
// the location in the next method.
void GameEngineOutboundInterface::MarketPurchaseRequestToInventory(const std::array<uint32_t, 5>& request,
                                                                   int32_t /*sack*/,
                                                                   const std::array<int32_t, 2>& /*place*/) {
    MarketPurchaseRequest(request);
}

void GameEngineOutboundInterface::MarketPurchaseRequestToLocation(const std::array<uint32_t, 5>& request,
                                                                  int32_t /*location*/) {
    MarketPurchaseRequest(request);
}

// Uses the same five words in the same order as a purchase, so only the packet type tells a sale
// from a purchase.
void GameEngineOutboundInterface::MarketSellBack(const std::array<uint32_t, 5>& request) {
    MarketC2SSellBackPacket packet;
    FillMarketRequest(packet, request);
    Send(packet);
}

void GameEngineOutboundInterface::MarketUpdateRequest(int32_t merchantId) {
    SendWith<MarketC2SUpdateRequestPacket>(&MarketC2SUpdateRequestPacket::MarketId, static_cast<uint32_t>(merchantId));
}

// Sends the text tag itself, with no lookup here, plus a player id in the optional insert field.
// SendRemoteWMessage carries finished wide text instead and has no insert.
void GameEngineOutboundInterface::SendRemoteMessage(uint32_t receiverId, uint32_t insertedPlayerId, bool asBubble,
                                                    const std::string& textTag) {
    SendWith<RemoteMessagePacket>(&RemoteMessagePacket::Receiver, receiverId, &RemoteMessagePacket::OptionalInsert,
                                  insertedPlayerId, &RemoteMessagePacket::AsBubble, asBubble,
                                  &RemoteMessagePacket::TextTag, textTag);
}

void GameEngineOutboundInterface::SendRemoteWMessage(uint32_t receiverId, bool asBubble, const std::wstring& text) {
    SendWith<RemoteWMessagePacket>(&RemoteWMessagePacket::Receiver, receiverId, &RemoteWMessagePacket::AsBubble,
                                   asBubble, &RemoteWMessagePacket::Text, text);
}

// The message type is cut to its low eight bits, so 258 would arrive as 2; values must stay within
// 0 to 255. The name and message are passed on at full length, so any limit has to be applied by
// the caller.
void GameEngineOutboundInterface::SendChat(const std::wstring& playerName, const std::wstring& message,
                                           uint32_t messageType, const std::vector<uint32_t>& recipients) {
    SendWith<ChatPacket>(&ChatPacket::PlayerName, playerName, &ChatPacket::Message, message, &ChatPacket::MessageType,
                         static_cast<uint8_t>(messageType), &ChatPacket::Recipients, recipients);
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

// The two flags are told apart only by position: first sets Looping and second sets
// AllowInterruptions. (x, 5, true, false) plays animation 5 looped and without interruptions.
void GameEngineOutboundInterface::QuestCommandPlayAnimation(uint32_t characterId, int32_t animation, bool first,
                                                            bool second) {
    SendWith<QuestCommandPlayAnimationPacket>(
        &QuestCommandPlayAnimationPacket::CharacterId, characterId, &QuestCommandPlayAnimationPacket::Animation,
        static_cast<uint32_t>(animation), &QuestCommandPlayAnimationPacket::Looping, first,
        &QuestCommandPlayAnimationPacket::AllowInterruptions, second);
}

void GameEngineOutboundInterface::QuestCommandUseSkill(uint32_t characterId, const std::string& skillRecord,
                                                       uint32_t targetId, bool flag) {
    SendWith<QuestCommandUseSkillPacket>(
        &QuestCommandUseSkillPacket::CharacterId, characterId, &QuestCommandUseSkillPacket::SkillName, skillRecord,
        &QuestCommandUseSkillPacket::TargetId, targetId, &QuestCommandUseSkillPacket::AllowInterruptions, flag);
}

void GameEngineOutboundInterface::QuestCommandLockFixedItem(uint32_t fixedItemId, bool locked) {
    SendWith<QuestCommandLockFixedItemPacket>(&QuestCommandLockFixedItemPacket::ObjectId, fixedItemId,
                                              &QuestCommandLockFixedItemPacket::Locked, locked);
}

// Sends by recipient kind and returns false when there is no connection manager or no route for
// the kind. The host id of the recipient is read only in the Machine case.
bool GameEngineOutboundInterface::SendTo(NetPacket& packet, const NetworkRecipient& to) {
    ConnectionManager* manager = TheEngine().GetConnectionManager();
    if (manager == nullptr) {
        return false;
    }
    switch (to.kind) {
    // On a machine that is not a client this returns false and sends nothing, so a caller on the
    // host has to apply the effect locally instead of waiting for the packet.
    case NetworkRecipient::Kind::Host:
        // The host is this machine unless it is a client.
        return gEngine->IsClient() && manager->SendToServer(packet);
    case NetworkRecipient::Kind::Everyone:
        return manager->SendPacket(packet);
    case NetworkRecipient::Kind::Machine:
        return manager->SendToHost(packet, to.hostId);
    }
    // Reached only when the kind matches none of the cases above; the packet is then not sent.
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

// Addressed to the host, so it takes effect only from a client; see the Host case in SendTo.
void GameEngineOutboundInterface::SendStartServerRespawn(uint32_t playerId, const WorldVec3& position) {
    StartServerRespawnPacket packet;
    packet.PlayerId = playerId;
    packet.Location = position;
    SendTo(packet, NetworkRecipient::ToHost());
}

// The loader id travels in the PlayerId field, so the receiver must read it back from there.
void GameEngineOutboundInterface::SendRegionLoaderState(uint32_t loaderId, int32_t state, const NetworkRecipient& to) {
    NRLoaderStatePacket packet;
    packet.PlayerId = loaderId;
    packet.State = state;
    SendTo(packet, to);
}

// The answer runs opposite to the invitation: the invitee is the sender and the original inviter
// the recipient.
void GameEngineOutboundInterface::SendPartyResponse(uint32_t inviteeId, uint32_t inviterId, bool accepted) {
    PartyRequestResponsePacket packet;
    packet.Sender = inviteeId;
    packet.Recipient = inviterId;
    packet.Accepted = accepted;
    // Through the host's dispatch like every request, which keeps an answer for the host's own
    // player and relays any other.
    Send(packet);
}

void GameEngineOutboundInterface::SendUpdatePosition(uint32_t characterId, const WorldCoords& coords) {
    const ConnectionManager* manager = TheEngine().GetConnectionManager();
    // This check protects the GetHostId call below. SendTo fetches the manager again and makes its
    // own check.
    if (manager == nullptr) {
        return;
    }
    UpdatePositionPacket packet;
    // Marks the packet with the host id held by the connection manager, so receivers can see which
    // machine the position came from.
    packet.OriginatorId = manager->GetHostId();
    packet.EntityId = characterId;
    packet.Coords = coords;
    SendTo(packet, NetworkRecipient::ToEveryone());
}

// Builds the packet of CreateItemTeleport but lets the caller choose the recipient, for example a
// single machine instead of everyone. A field added to one of the two methods has to be added to
// the other to keep their packets alike.
void GameEngineOutboundInterface::SendItemTeleport(const WorldCoords& coords, uint32_t ownerId, uint32_t teleportId,
                                                   const std::string& mapName, const NetworkRecipient& to) {
    CreateItemTeleportPacket packet;
    packet.Coords = coords;
    packet.Owner = ownerId;
    packet.ObjectId = teleportId;
    packet.SectorTag = mapName;
    SendTo(packet, to);
}

} // namespace GAME
