/*
 * Hands received packets to the rules' inbound interface, to the game engine or to the actor they
 * name. The functions that apply a packet switch on the type in its header, cast to the class of
 * that type and pass the fields on; the casts are unchecked, so header and class have to agree.
 * Those that return a bool say whether they consumed the packet, which lets a caller try one after
 * another and pass on what none took. A packet for one player is first compared with the local
 * player's id, where 0 matches nobody. Nothing is stored here: managers and rules are looked up
 * again on each call.
 */
#include "Main/Network/ReceivedPackets.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Entities/ActorConfigCommand.h"
#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Network/ConfigCommandPackets.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/EntityPackets.h"
#include "Engine/Network/ItemPackets.h"
#include "Engine/Network/MarketPackets.h"
#include "Engine/Network/MessagePackets.h"
#include "Engine/Network/PacketTypes.h"
#include "Engine/Network/PlayerInfoPackets.h"
#include "Engine/Network/SessionPackets.h"
#include "Engine/Network/TradePackets.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Bonus.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Game/Rules/ServicesModules.h"
#include "Main/Network/ReplicatedPackets.h"

#include <cmath>
#include <string>

namespace GAME::ReceivedPackets {

// The -1 cannot be mistaken for a machine: HostOfId yields 4 bits, so 0 to 15.
int32_t OwnHostId() {
    const ConnectionManager* manager = TheEngine().GetConnectionManager();
    return manager != nullptr ? manager->GetHostId() : -1;
}

uint32_t LocalPlayerId() {
    return TheGameEngine().GetLocalPlayerId();
}

// Either step can end in null, the missing module or the manager it returns, so a caller tests the
// result before use.
PlayerManagerServer* ServerPlayers() {
    GameEngineServerServicesModuleBase* services = TheGameEngine().GetServerServicesModule();
    return services != nullptr ? services->GetPlayerManager() : nullptr;
}

// The machine comes from the id alone, with no lookup of the player: 0x30000012 >> 28 is 3, so
// that packet goes to host 3. Without a connection manager the packet is dropped and nothing is
// logged.
void SendToPlayersHost(NetPacket& packet, uint32_t playerId) {
    ConnectionManager* manager = TheEngine().GetConnectionManager();
    if (manager == nullptr) {
        return;
    }
    // This machine's own player has been given the packet already. Sent to this machine, what is
    // for another id of its slot would come back here to be sent again, in every update for good.
    const auto machine = static_cast<int32_t>(HostOfId(playerId));
    if (machine == manager->GetHostId()) {
        Engine::Log(Engine::kLogInfo, "Dropped %s for player 0x%x: this machine has no such player.",
                    std::string(GetPacketTypeText(packet.GetHeader().packetType)), playerId);
        return;
    }
    manager->SendToHost(packet, machine);
}

// The item keeps the object id the packet names instead of getting a new one. Members not assigned
// here stay at the defaults of ItemReplicaInfo.
ItemReplicaInfo ReplicaOf(const CreateItemPacket& packet) {
    ItemReplicaInfo item;
    item.objectId = packet.ItemId;
    item.baseName = packet.ItemName;
    item.prefixName = packet.Prefix;
    item.suffixName = packet.Postfix;
    item.relicName = packet.Relic;
    item.relicBonus = packet.RelicBonus;
    item.seed = packet.Seed;
    item.var1 = packet.Var1;
    return item;
}

// The recipient is a parameter because the fields shared by both bonus packets do not hold one:
// the packet to a client has its own RecipientId, the one to the host has none. The recipient ends
// up in firstWord and the originator in secondWord.
Bonus BonusOf(const BonusPacketFields& fields, uint32_t recipientId) {
    Bonus bonus;
    bonus.lifePoints = fields.LifePoints;
    bonus.lifePercent = fields.LifePercent;
    bonus.manaPoints = fields.ManaPoints;
    bonus.manaPercent = fields.ManaPercent;
    bonus.gold = static_cast<int32_t>(fields.GoldPoints);
    bonus.skillPoints = static_cast<int32_t>(fields.SkillPoints);
    bonus.attributePoints = static_cast<int32_t>(fields.AttributePoints);
    bonus.experience = fields.ExperiencePoints;
    bonus.firstWord = recipientId;
    bonus.secondWord = fields.OriginatorId;
    return bonus;
}

// False has two causes, a type that is not listed and an inbound interface that does not exist
// yet, and the caller cannot tell them apart.
bool ApplyPlainConfigPacket(NetPacket& packet, bool onHost) {
    GameEngineInboundInterface* inbound = TheGameEngine().GetInboundInterface();
    if (inbound == nullptr) {
        return false;
    }
    switch (packet.GetHeader().packetType) {
    // The header stores a plain number and these types have an enumeration of their own, hence the
    // casts in the case labels.
    case static_cast<uint32_t>(ConfigPacketType::JoinParty): {
        auto& party = static_cast<JoinPartyConfigCmdPacket&>(packet);
        inbound->JoinParty(party.PlayerId, static_cast<uint32_t>(party.PartyId));
        return true;
    }
    case static_cast<uint32_t>(ConfigPacketType::InviteParty): {
        auto& party = static_cast<InvitePartyConfigCmdPacket&>(packet);
        inbound->InviteParty(party.PlayerId, static_cast<uint32_t>(party.PartyId));
        return true;
    }
    case static_cast<uint32_t>(ConfigPacketType::GiveGold): {
        auto& gold = static_cast<GiveGoldPacket&>(packet);
        inbound->GiveGold(gold.PlayerId, gold.GoldAmount);
        return true;
    }
    case static_cast<uint32_t>(ConfigPacketType::BonusToClient): {
        auto& bonus = static_cast<BonusToClientPacket&>(packet);
        inbound->SendBonusToClient(BonusOf(bonus, bonus.RecipientId));
        return true;
    }
    case static_cast<uint32_t>(ConfigPacketType::BonusToServer): {
        // Sharing out a bonus is the host's work. On a client the packet is left unconsumed, and
        // the false result says so.
        if (!onHost) {
            return false;
        }
        auto& bonus = static_cast<BonusToServerPacket&>(packet);
        // No single recipient is named, so 0 stands in; the rules get the position and the
        // activating player instead.
        inbound->SendBonusToServer(BonusOf(bonus, 0), bonus.Position, bonus.ActivePlayer);
        return true;
    }
    default:
        return false;
    }
}

// Each case tests the receiver before it calls the rules. When the test fails the packet is
// unchanged, so the caller can still send it on.
bool ApplyTradePacket(NetPacket& packet) {
    GameEngineInboundInterface* inbound = TheGameEngine().GetInboundInterface();
    const uint32_t local = LocalPlayerId();
    // The test for 0 matters while this machine has no local player: a packet whose receiver is 0
    // would otherwise count as addressed to it.
    const auto forMe = [local](uint32_t receiver) { return local != 0 && receiver == local; };
    switch (packet.GetHeader().packetType) {
    case ToId(PacketType::TradeInitiate): {
        auto& trade = static_cast<TradeInitiatePacket&>(packet);
        if (!forMe(trade.Receiver)) {
            return false;
        }
        inbound->TradeInitiate(trade.Sender, trade.Receiver);
        return true;
    }
    case ToId(PacketType::TradeCancel): {
        auto& trade = static_cast<TradeCancelPacket&>(packet);
        if (!forMe(trade.Receiver)) {
            return false;
        }
        inbound->TradeCancel(trade.Sender, trade.Receiver);
        return true;
    }
    case ToId(PacketType::TradeSetGold): {
        auto& trade = static_cast<TradeSetGoldPacket&>(packet);
        if (!forMe(trade.Receiver)) {
            return false;
        }
        inbound->TradeSetGold(trade.Sender, trade.Receiver, static_cast<int32_t>(trade.GoldAmount));
        return true;
    }
    case ToId(PacketType::TradeAddItem): {
        auto& trade = static_cast<TradeAddItemPacket&>(packet);
        if (!forMe(trade.Receiver)) {
            return false;
        }
        // The base name travels beside the item, not in it, so it is put into a copy before the
        // rules see the item. Passing trade.Item directly would lose the name.
        ItemReplicaInfo item = trade.Item;
        item.baseName = trade.BaseName;
        inbound->TradeAddItem(trade.Sender, trade.Receiver, {trade.GridPosition[0], trade.GridPosition[1]}, item);
        return true;
    }
    case ToId(PacketType::TradeRemoveItem): {
        auto& trade = static_cast<TradeRemoveItemPacket&>(packet);
        if (!forMe(trade.Receiver)) {
            return false;
        }
        inbound->TradeRemoveItem(trade.Sender, trade.Receiver, trade.ItemId);
        return true;
    }
    case ToId(PacketType::TradeFinalize): {
        auto& trade = static_cast<TradeFinalizePacket&>(packet);
        if (!forMe(trade.Receiver)) {
            return false;
        }
        // The changes follow the order of the ids: the sender's first, then the receiver's.
        inbound->TradeFinalize(trade.Sender, trade.Receiver, trade.SenderChanges, trade.ReceiverChanges);
        return true;
    }
    default:
        return false;
    }
}

// The interface is tested once, ahead of the switch, so even a listed type is refused with false
// while it is missing.
bool ApplyToRules(NetPacket& packet) {
    GameEngineInboundInterface* inbound = TheGameEngine().GetInboundInterface();
    if (inbound == nullptr) {
        return false;
    }
    switch (packet.GetHeader().packetType) {
    case ToId(PacketType::AllPlayersHeartbeat):
        inbound->UpdateAllPlayersHeartbeat(static_cast<AllPlayersHeartbeatPacket&>(packet).Players);
        return true;
    case ToId(PacketType::AllPlayersBasicInfo):
        inbound->UpdateAllPlayersBasicInfo(static_cast<AllPlayersBasicInfoPacket&>(packet).Players);
        return true;
    case ToId(PacketType::CreateItem): {
        auto& create = static_cast<CreateItemPacket&>(packet);
        // The last argument is where a caller could receive the item's display name; null means
        // that none is wanted here.
        inbound->CreateItem(create.CharacterId, create.Coords, ReplicaOf(create), nullptr);
        return true;
    }
    case ToId(PacketType::CreateEntity): {
        auto& create = static_cast<CreateEntityPacket&>(packet);
        inbound->CreateEntity(create.Coords, create.Name, create.ObjectId);
        return true;
    }
    case ToId(PacketType::CreateItemTeleport): {
        auto& create = static_cast<CreateItemTeleportPacket&>(packet);
        inbound->CreateItemTeleport(create.Coords, create.Owner, create.ObjectId, create.SectorTag);
        return true;
    }
    case ToId(PacketType::DestroyItemTeleport):
        inbound->DestroyItemTeleport(static_cast<DestroyItemTeleportPacket&>(packet).ObjectId);
        return true;
    // Teleports and region loader states go to the game engine itself, not through the inbound
    // interface. The test at the top still refuses them while that interface is missing.
    case ToId(PacketType::StartTeleport):
        StartTeleportFromPacket(static_cast<StartTeleportPacket&>(packet));
        return true;
    case ToId(PacketType::NRLoaderState): {
        auto& state = static_cast<NRLoaderStatePacket&>(packet);
        gGameEngine->DispatchRegionLoaderPacket(state.PlayerId, state.State);
        return true;
    }
    // The four answers are grouped to report them as consumed; ApplyMarketAnswer returns nothing
    // and switches on the type again to tell them apart.
    case ToId(PacketType::MarketS2CStatusUpdate):
    case ToId(PacketType::MarketS2CPurchaseDenied):
    case ToId(PacketType::MarketS2CPurchaseConfirmation):
    case ToId(PacketType::MarketS2CUpdate):
        ApplyMarketAnswer(packet);
        return true;
    case ToId(PacketType::GameBalanceUpdate):
        inbound->UpdateGameBalance(static_cast<GameBalanceUpdatePacket&>(packet).GameBalanceLevel);
        return true;
    default:
        return false;
    }
}

// Reads the receiver without applying anything, so a packet can be routed by it first.
uint32_t RemoteMessageReceiver(const NetPacket& packet) {
    switch (packet.GetHeader().packetType) {
    case ToId(PacketType::RemoteMessage):
        return static_cast<const RemoteMessagePacket&>(packet).Receiver;
    case ToId(PacketType::RemoteWMessage):
        return static_cast<const RemoteWMessagePacket&>(packet).Receiver;
    default:
        return 0;
    }
}

bool ApplyRemoteMessage(NetPacket& packet) {
    const uint32_t local = LocalPlayerId();
    // Testing the local id for 0 first keeps it from matching the 0 that RemoteMessageReceiver
    // returns for a packet that is no text message.
    if (local == 0 || RemoteMessageReceiver(packet) != local) {
        return false;
    }
    GameEngineInboundInterface* inbound = gGameEngine->GetInboundInterface();
    // Only the two text types have a receiver that can equal a nonzero local id, so whatever is
    // not a RemoteMessage here is a RemoteWMessage.
    if (packet.GetHeader().packetType == ToId(PacketType::RemoteMessage)) {
        auto& message = static_cast<RemoteMessagePacket&>(packet);
        inbound->SendRemoteMessage(message.Receiver, message.OptionalInsert, message.AsBubble, message.TextTag);
    } else {
        auto& message = static_cast<RemoteWMessagePacket&>(packet);
        inbound->SendRemoteWMessage(message.Receiver, message.AsBubble, message.Text);
    }
    return true;
}

bool ApplyPartyAnswer(const PartyRequestResponsePacket& packet) {
    const uint32_t local = LocalPlayerId();
    if (local == 0 || packet.Recipient != local) {
        return false;
    }
    // The notice takes a number for the answer: 1 when the invitation was accepted, 0 when it was
    // declined.
    gGameEngine->PushPartyNotice(packet.Sender, packet.Accepted ? 1 : 0);
    return true;
}

// Other types are ignored without a sign to the caller. The casts only fit the packets' ids and
// indices to the int32_t parameters of the rules.
void ApplyMarketAnswer(NetPacket& packet) {
    GameEngineInboundInterface* inbound = TheGameEngine().GetInboundInterface();
    if (inbound == nullptr) {
        return;
    }
    switch (packet.GetHeader().packetType) {
    case ToId(PacketType::MarketS2CStatusUpdate): {
        auto& answer = static_cast<MarketS2CStatusUpdatePacket&>(packet);
        inbound->MarketStatusUpdate(static_cast<int32_t>(answer.MarketId), static_cast<int32_t>(answer.ItemIndex),
                                    answer.Status);
        break;
    }
    case ToId(PacketType::MarketS2CPurchaseDenied): {
        auto& answer = static_cast<MarketS2CPurchaseDeniedPacket&>(packet);
        inbound->MarketPurchaseDenied(static_cast<int32_t>(answer.MarketId), static_cast<int32_t>(answer.ItemIndex),
                                      answer.BuyerId, answer.Status);
        break;
    }
    case ToId(PacketType::MarketS2CPurchaseConfirmation): {
        auto& answer = static_cast<MarketS2CPurchaseConfirmationPacket&>(packet);
        // A purchase that travelled is confirmed to kMarketLocation whatever the buyer asked for:
        // neither a sack nor a place is read from the answer, so the inventory variant is not used
        // on this path.
        inbound->MarketPurchaseConfirmedToLocation(static_cast<int32_t>(answer.MarketId),
                                                   static_cast<int32_t>(answer.ItemIndex), answer.BuyerId,
                                                   kMarketLocation);
        break;
    }
    case ToId(PacketType::MarketS2CUpdate): {
        auto& answer = static_cast<MarketS2CUpdatePacket&>(packet);
        // The stock is not sent item by item: the level, the seed and the indices already sold are
        // what the rules receive.
        inbound->MarketStockUpdate(static_cast<int32_t>(answer.MarketId), answer.MarketName,
                                   static_cast<int32_t>(answer.Level), static_cast<int32_t>(answer.Seed),
                                   answer.SoldItemIndices);
        break;
    }
    default:
        break;
    }
}

// trunc cuts toward zero, unlike floor: 12.9 becomes 12 and -3.7 becomes -3, not -4.
void StartTeleportFromPacket(const StartTeleportPacket& packet) {
    TheGameEngine().StartTeleport(packet.PlayerId, std::trunc(packet.X), std::trunc(packet.Y), std::trunc(packet.Z));
}

std::unique_ptr<NetPacket> CreateSpawnPacket(Entity& entity) {
    // The test for a player comes first because the second packet is made for whatever reaches it,
    // a player included. In both cases only the object id is set here.
    if (dynamic_cast<Player*>(&entity) != nullptr) {
        auto packet = std::make_unique<SpawnPlayerPacket>();
        packet->PlayerObjectId.SetObjectId(entity.GetObjectId());
        return packet;
    }
    auto packet = std::make_unique<SpawnActorPacket>();
    packet->ActorId.SetObjectId(entity.GetObjectId());
    return packet;
}

// Does nothing, and logs nothing, when CreateConfigCmdFromPacket refuses the packet or when the
// actor does not exist on this machine.
void ExecuteConfigCommand(NetPacket& packet, bool wakeActor) {
    std::unique_ptr<ActorConfigCommand> command = CreateConfigCmdFromPacket(packet);
    if (command == nullptr) {
        return;
    }
    Actor* actor = ObjectManager::Instance().GetObject<Actor>(command->GetActorId());
    if (actor == nullptr) {
        return;
    }
    // Done before the command runs, so the command meets an actor that already takes part in
    // updates.
    if (wakeActor) {
        actor->SetUpdateActive(true);
    }
    // Ownership passes to the actor; the command must not be touched after this.
    actor->ExecuteConfigCommand(std::move(command));
}

} // namespace GAME::ReceivedPackets
