#include "Main/Network/ServerNetworkController.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Entities/ActorConfigCommand.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Network/CharacterActionPackets.h"
#include "Engine/Network/ConfigCommandPackets.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/EntityPackets.h"
#include "Engine/Network/HostTable.h"
#include "Engine/Network/ItemPackets.h"
#include "Engine/Network/MarketPackets.h"
#include "Engine/Network/MessagePackets.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Network/PacketTypes.h"
#include "Engine/Network/PlayerInfoPackets.h"
#include "Engine/Network/QuestCommandPackets.h"
#include "Engine/Network/SessionPackets.h"
#include "Engine/Network/TradePackets.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/RegionLoader.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterAction.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Item.h"
#include "Game/Rules/Activities/TeleportActivity.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/Skill_AttackProjectile.h"
#include "Main/App/Game.h"
#include "Main/Network/ClientNetworkController.h"
#include "Main/Network/ReceivedPackets.h"
#include "Main/Network/ReplicatedPackets.h"
#include "Main/Network/StubNetworkController.h"
#include "Main/Widgets/WidgetConsole.h"
#include "Utility/Unicode.h"

#include <algorithm>
#include <array>
#include <vector>

namespace GAME {

using namespace ReceivedPackets;

namespace {

ConnectionManager* Connection() {
    return TheEngine().GetConnectionManager();
}

NetworkEntityList* EntityList() {
    return TheEngine().GetNetworkEntityList();
}

/// The player's entry in the host's player list; null when he has none.
const PlayerNetBasicInfo* ListedPlayer(uint32_t playerId) {
    const PlayerManagerServer* players = ServerPlayers();
    if (players == nullptr) {
        return nullptr;
    }
    const auto& list = players->GetPlayers();
    const auto entry = std::find_if(
        list.begin(), list.end(), [playerId](const PlayerNetBasicInfo& player) { return player.PlayerId == playerId; });
    return entry != list.end() ? &*entry : nullptr;
}

bool IsListed(uint32_t playerId) {
    return ListedPlayer(playerId) != nullptr;
}

/// The party of the player in the host's list; 0 when he has no entry.
int32_t PartyOf(uint32_t playerId) {
    const PlayerNetBasicInfo* entry = ListedPlayer(playerId);
    return entry != nullptr ? entry->PartyId : 0;
}

/// The host's broadcast of the players' summaries leaves its queue to itself a frame after it was
/// built from the lists. The party moves the host's own player made in that frame were queued
/// before it and have been applied since, so each summary takes the party its player has now in
/// the host's list: with the party of the moment it was built, it would take every machine's
/// players back out of the parties they have just moved into. A player the list no longer holds
/// keeps what the summary says.
template <class Summaries>
void TakeCurrentParties(Summaries& summaries) {
    for (auto& summary : summaries) {
        if (const PlayerNetBasicInfo* entry = ListedPlayer(summary.PlayerId); entry != nullptr) {
            summary.PartyId = entry->PartyId;
        }
    }
}

template <class MarketPacket>
std::array<uint32_t, 5> MarketWords(const MarketPacket& packet) {
    return {packet.MarketId, packet.Level, packet.Seed, packet.ItemIndex, packet.BuyerId};
}

void ApplyQuestCommand(NetPacket& packet) {
    GameEngineInboundInterface* inbound = gGameEngine->GetInboundInterface();
    switch (packet.GetHeader().packetType) {
    case ToId(PacketType::QuestCommandMove): {
        auto& command = static_cast<QuestCommandMovePacket&>(packet);
        inbound->QuestCommandMove(command.CharacterId, command.TargetId, command.TargetPos,
                                  command.AllowInterruptions ? 1 : 0);
        break;
    }
    case ToId(PacketType::QuestCommandWalk): {
        auto& command = static_cast<QuestCommandWalkPacket&>(packet);
        inbound->QuestCommandWalk(command.CharacterId, command.TargetId, command.TargetPos,
                                  command.AllowInterruptions ? 1 : 0);
        break;
    }
    case ToId(PacketType::QuestCommandPlayAnimation): {
        auto& command = static_cast<QuestCommandPlayAnimationPacket&>(packet);
        inbound->QuestCommandPlayAnimation(command.CharacterId, static_cast<int32_t>(command.Animation),
                                           command.Looping, command.AllowInterruptions);
        break;
    }
    case ToId(PacketType::QuestCommandUseSkill): {
        auto& command = static_cast<QuestCommandUseSkillPacket&>(packet);
        inbound->QuestCommandUseSkill(command.CharacterId, command.SkillName, command.TargetId,
                                      command.AllowInterruptions);
        break;
    }
    case ToId(PacketType::QuestCommandLockFixedItem): {
        auto& command = static_cast<QuestCommandLockFixedItemPacket&>(packet);
        inbound->QuestCommandLockFixedItem(command.ObjectId, command.Locked);
        break;
    }
    default:
        break;
    }
}

} // namespace

ServerNetworkController::ServerNetworkController() = default;
ServerNetworkController::~ServerNetworkController() = default;

bool ServerNetworkController::IsHostOnlyPacket(uint32_t typeId) {
    switch (typeId) {
    case 21:  // AllPlayersHeartbeatPacket
    case 23:  // AllPlayersBasicInfoPacket
    case 52:  // MarketS2CStatusUpdatePacket
    case 53:  // MarketS2CPurchaseDeniedPacket
    case 54:  // MarketS2CPurchaseConfirmationPacket
    case 55:  // MarketS2CUpdatePacket
    case 61:  // GameBalanceUpdatePacket
    case 113: // BonusToClientPacket
        return true;
    default:
        return false;
    }
}

bool ServerNetworkController::NamesAnotherSender(const NetPacket& packet, uint32_t sender) {
    if (sender == 0) {
        return false;
    }
    const auto playerOf = [sender](uint32_t playerId) { return HostOfId(playerId) == sender; };
    switch (packet.GetHeader().packetType) {
    case ToId(PacketType::FrustumUpdate):
        return static_cast<const FrustumUpdatePacket&>(packet).OriginatorHostId != static_cast<int32_t>(sender);
    case ToId(PacketType::SinglePlayerHeartbeat):
        return !playerOf(static_cast<const SinglePlayerHeartbeatPacket&>(packet).Player.PlayerId);
    case ToId(PacketType::SinglePlayerBasicInfo):
        return !playerOf(static_cast<const SinglePlayerBasicInfoPacket&>(packet).Player.PlayerId);
    case ToId(PacketType::SpawnPlayer):
        return !playerOf(static_cast<const SpawnPlayerPacket&>(packet).PlayerObjectId.GetObjectId());
    case ToId(PacketType::StartTeleport):
        return !playerOf(static_cast<const StartTeleportPacket&>(packet).PlayerId);
    case ToId(PacketType::CreateItemTeleport): {
        // A client opens portals only for its own hero, under ids of its own slot (the ones its
        // object manager hands out), so it can neither replace another player's portal nor take
        // an id the host will give to something else.
        const auto& create = static_cast<const CreateItemTeleportPacket&>(packet);
        return !playerOf(create.Owner) || !playerOf(create.ObjectId);
    }
    case ToId(PacketType::DestroyItemTeleport):
        // The removal takes every portal whose id or owner is the id: a client names its own hero
        // or its own portal.
        return !playerOf(static_cast<const DestroyItemTeleportPacket&>(packet).ObjectId);
    case ToId(PacketType::StartServerRespawn):
        return !playerOf(static_cast<const StartServerRespawnPacket&>(packet).PlayerId);
    case ToId(PacketType::NRLoaderState):
        return !playerOf(static_cast<const NRLoaderStatePacket&>(packet).PlayerId);
    case ToId(PacketType::TradeInitiate):
        return !playerOf(static_cast<const TradeInitiatePacket&>(packet).Sender);
    case ToId(PacketType::TradeCancel):
        return !playerOf(static_cast<const TradeCancelPacket&>(packet).Sender);
    case ToId(PacketType::TradeSetGold):
        return !playerOf(static_cast<const TradeSetGoldPacket&>(packet).Sender);
    case ToId(PacketType::TradeAddItem):
        return !playerOf(static_cast<const TradeAddItemPacket&>(packet).Sender);
    case ToId(PacketType::TradeRemoveItem):
        return !playerOf(static_cast<const TradeRemoveItemPacket&>(packet).Sender);
    case ToId(PacketType::TradeFinalize):
        return !playerOf(static_cast<const TradeFinalizePacket&>(packet).Sender);
    case ToId(PacketType::UpdatePosition):
        return static_cast<const UpdatePositionPacket&>(packet).OriginatorId != static_cast<int32_t>(sender);
    case ToId(PacketType::PartyRequestResponse):
        return !playerOf(static_cast<const PartyRequestResponsePacket&>(packet).Sender);
    case ToId(PacketType::QuestMessage):
        // The clients believe a quest message from the host's player on its word.
        return !playerOf(static_cast<const QuestMessagePacket&>(packet).Sender);
    case static_cast<uint32_t>(ConfigPacketType::BonusToServer):
        // The share goes by the earner's party and the damage he dealt; a machine shares only
        // what its own player picked up.
        return !playerOf(static_cast<const BonusToServerPacket&>(packet).ActivePlayer);
    default:
        return false;
    }
}

bool ServerNetworkController::BringsASecondPlayer(const NetPacket& packet, uint32_t sender) {
    const PlayerManagerServer* players = ServerPlayers();
    if (sender == 0 || players == nullptr) {
        return false;
    }
    uint32_t playerId = 0;
    switch (packet.GetHeader().packetType) {
    case ToId(PacketType::SinglePlayerBasicInfo):
        playerId = static_cast<const SinglePlayerBasicInfoPacket&>(packet).Player.PlayerId;
        break;
    case ToId(PacketType::SpawnPlayer):
        playerId = static_cast<const SpawnPlayerPacket&>(packet).PlayerObjectId.GetObjectId();
        break;
    default:
        return false;
    }
    // Each player listed takes a full list to every machine and a message to every player, and
    // from then on a share of every broadcast.
    const auto& ids = players->GetPlayerIds();
    const auto listed =
        std::find_if(ids.begin(), ids.end(), [&](uint32_t id) { return HostOfId(id) == sender && id != playerId; });
    if (listed == ids.end()) {
        return false;
    }
    Engine::Log(Engine::kLogError, "Ignored %s from client %d: its machine has player 0x%x in the game already.",
                std::string(GetPacketTypeText(packet.GetHeader().packetType)), static_cast<int32_t>(sender), *listed);
    return true;
}

uint32_t ServerNetworkController::ActorOfCommand(const NetPacket& packet) {
    const auto* command = dynamic_cast<const ConfigCommandPacketBase*>(&packet);
    return command != nullptr ? command->ParentId.GetObjectId() : 0;
}

bool ServerNetworkController::CommandsOwnObject(const NetPacket& packet, uint32_t objectId, uint32_t sender) {
    if (sender == 0 || HostOfId(objectId) == sender) {
        return true;
    }
    // A client's copy of the rules also speaks for objects it merely sees (a chest its hero opens,
    // a buff its skill lays on a monster); the machine that made the object sends the one that counts.
    Engine::Log(Engine::kLogInfo, "Ignored %s from client %d: object 0x%x belongs to machine %d.",
                std::string(GetPacketTypeText(packet.GetHeader().packetType)), static_cast<int32_t>(sender), objectId,
                static_cast<int32_t>(HostOfId(objectId)));
    return false;
}

bool ServerNetworkController::HoldsItemsItNames(const NetPacket& packet, uint32_t sender) {
    // The items travel as bare ids: worn, let go, removed or used up by a character that does not
    // hold them, another player's item would change hands or be destroyed, or one lying about
    // would be taken up without a pick-up. Taking off or dropping from the hands what another
    // holds changes nothing where the command runs, but it is refused and logged all the same.
    std::array<uint32_t, 2> items{};
    switch (packet.GetHeader().packetType) {
    case static_cast<uint32_t>(ConfigCommandType::AttachItem):
        items[0] = static_cast<const AttachItemConfigCmdPacket&>(packet).ItemId;
        break;
    case static_cast<uint32_t>(ConfigCommandType::DetachItem):
        items[0] = static_cast<const DetachItemConfigCmdPacket&>(packet).ItemId;
        break;
    case static_cast<uint32_t>(ConfigCommandType::DropItem):
        items[0] = static_cast<const DropItemConfigCmdPacket&>(packet).ItemId;
        break;
    case static_cast<uint32_t>(ConfigCommandType::DropItemFromEquipLocation):
        items[0] = static_cast<const DropItemFromEquipLocConfigCmdPacket&>(packet).ItemId;
        break;
    case static_cast<uint32_t>(ConfigCommandType::UseItem):
        // A used potion is destroyed, whoever held it.
        items[0] = static_cast<const UseItemConfigCmdPacket&>(packet).ItemId;
        break;
    case static_cast<uint32_t>(ConfigCommandType::UseRelic): {
        // The relic is used up and the item it goes into is changed.
        const auto& use = static_cast<const UseRelicConfigCmdPacket&>(packet);
        items = {use.RelicId, use.ItemId};
        break;
    }
    case static_cast<uint32_t>(ConfigCommandType::RemoveInventoryItem):
        // The removal destroys whatever object the id names, held or not.
        items[0] = static_cast<const RemoveInventoryItemConfigCmdPacket&>(packet).ItemId;
        break;
    default:
        return true;
    }
    if (sender == 0) {
        return true;
    }
    const uint32_t actorId = ActorOfCommand(packet);
    const Character* character = ObjectManager::Instance().GetObject<Character>(actorId);
    for (const uint32_t itemId : items) {
        if (itemId == 0 || (character != nullptr && character->HoldsItem(itemId))) {
            continue;
        }
        // An id this machine does not know of is held by nobody here, so the command could change
        // nothing and is only noted; an item it knows of lies about or is another's, and any other
        // object it names, a hero among them, a removal would destroy.
        const bool known = ObjectManager::Instance().GetObject(itemId) != nullptr;
        Engine::Log(known ? Engine::kLogError : Engine::kLogInfo,
                    "Ignored %s from client %d: character 0x%x does not hold item 0x%x.",
                    std::string(GetPacketTypeText(packet.GetHeader().packetType)), static_cast<int32_t>(sender),
                    actorId, itemId);
        return false;
    }
    return true;
}

bool ServerNetworkController::NewIdsAreItsOwn(const NetPacket& packet, uint32_t sender) {
    if (sender == 0) {
        return true;
    }
    std::vector<uint32_t> ids;
    switch (packet.GetHeader().packetType) {
    case ToId(PacketType::Die):
        ids = static_cast<const DiePacket&>(packet).DeathHandlerIds;
        break;
    case static_cast<uint32_t>(ConfigCommandType::CreateProjectile): {
        const auto& launch = static_cast<const CreateProjectileConfigCmdPacket&>(packet);
        ids.push_back(launch.ProjectileId);
        // Weapon attacks name the weapon whose figures the projectile carries, the other kinds 0.
        // The area-effect kinds alone use the field otherwise: 1 marks the first projectile of
        // a volley, which the skill the launch names tells apart from the object of that id. A
        // weapon the sender made that never reached this machine lends the projectile nothing here.
        const uint32_t weaponId = launch.WeaponId;
        const Object* weapon = ObjectManager::Instance().GetObject(weaponId);
        auto* character = ObjectManager::Instance().GetObject<Character>(ActorOfCommand(packet));
        const Skill* skill =
            character != nullptr ? character->GetSkillManager().GetSkillByIndex(launch.SkillNumber) : nullptr;
        const bool marksVolleys = skill != nullptr && skill->IsA<Skill_AttackProjectileAreaEffect>();
        const bool mark = weaponId == 0 || (weaponId == 1 && marksVolleys);
        const bool ownUnknown = weapon == nullptr && HostOfId(weaponId) == sender;
        if (!mark && !ownUnknown && (character == nullptr || !character->HoldsItem(weaponId))) {
            Engine::Log(weapon != nullptr ? Engine::kLogError : Engine::kLogInfo,
                        "Ignored %s from client %d: character 0x%x does not hold weapon 0x%x.",
                        std::string(GetPacketTypeText(packet.GetHeader().packetType)), static_cast<int32_t>(sender),
                        ActorOfCommand(packet), weaponId);
            return false;
        }
        break;
    }
    case static_cast<uint32_t>(ConfigCommandType::SpawnObject):
        ids = static_cast<const SpawnObjectConfigCmdPacket&>(packet).SpawnIds;
        break;
    case ToId(PacketType::CreateItem):
        // An item or entity made without an id takes a new one of each machine's own.
        if (const uint32_t itemId = static_cast<const CreateItemPacket&>(packet).ItemId; itemId != 0) {
            ids.push_back(itemId);
        }
        break;
    case ToId(PacketType::CreateEntity):
        if (const uint32_t objectId = static_cast<const CreateEntityPacket&>(packet).ObjectId; objectId != 0) {
            ids.push_back(objectId);
        }
        break;
    default:
        return true;
    }
    // Every machine gives the new objects these ids: one of another slot could be one that its
    // machine hands out, or has handed out, to something else.
    for (const uint32_t id : ids) {
        if (HostOfId(id) != sender) {
            Engine::Log(Engine::kLogError, "Ignored %s from client %d: id 0x%x for a new object is not of its slot.",
                        std::string(GetPacketTypeText(packet.GetHeader().packetType)), static_cast<int32_t>(sender),
                        id);
            return false;
        }
    }
    return true;
}

bool ServerNetworkController::WasInvited(uint32_t inviteeId, uint32_t inviterId, bool accepted) const {
    return std::any_of(invitations_.begin(), invitations_.end(), [&](const Invitation& invitation) {
        return invitation.inviteeId == inviteeId && invitation.inviterId == inviterId &&
               (!accepted || invitation.accepted);
    });
}

bool ServerNetworkController::MovesPartiesAsItMay(const NetPacket& packet, uint32_t sender) const {
    if (sender == 0) {
        return true;
    }
    const auto ofSender = [sender](uint32_t playerId) { return HostOfId(playerId) == sender; };
    bool allowed = true;
    bool crossed = false;
    uint32_t playerId = 0;
    int32_t partyId = 0;
    switch (packet.GetHeader().packetType) {
    case static_cast<uint32_t>(ConfigPacketType::InviteParty): {
        // The player asked, and the inviter's party in the answer.
        const auto& invite = static_cast<const InvitePartyConfigCmdPacket&>(packet);
        playerId = invite.PlayerId;
        partyId = invite.PartyId;
        allowed = ofSender(static_cast<uint32_t>(invite.PartyId));
        break;
    }
    case static_cast<uint32_t>(ConfigPacketType::JoinParty): {
        const auto& join = static_cast<const JoinPartyConfigCmdPacket&>(packet);
        playerId = join.PlayerId;
        partyId = join.PartyId;
        const auto listed = [](uint32_t id) { return IsListed(id); };
        const int32_t current = PartyOf(playerId);
        const auto inviter = static_cast<uint32_t>(partyId);
        // A move the list already shows changes nothing. The leader's machine sends one when its
        // kick crosses the member's own leaving: the member is let go a second time.
        if (listed(playerId) && partyId == current) {
            break;
        }
        if (ofSender(playerId)) {
            // A player leaves his party whenever he likes; he goes into one only by accepting an
            // invitation of its leader that this machine relayed.
            allowed = partyId == 0 || WasInvited(playerId, inviter, true);
        } else {
            // Otherwise the sender's player must lead the party the player is in: a leader lets a
            // member go, and one who leaves hands his party over to one of its members. Or the
            // sender's player accepted the player's invitation, which makes the inviter head a
            // party of his own.
            allowed =
                (current != 0 && ofSender(static_cast<uint32_t>(current)) &&
                 (partyId == 0 || PartyOf(inviter) == current)) ||
                (partyId == static_cast<int32_t>(playerId) &&
                 std::any_of(invitations_.begin(), invitations_.end(), [&](const Invitation& invitation) {
                     return invitation.inviterId == playerId && invitation.accepted && ofSender(invitation.inviteeId);
                 }));
        }
        // A leader's hand-over crosses the leaving of a member it names, as the one moved or as
        // the new leader: each of the two is then in the leader's party or, having left it, in
        // none. The member stays where his own leaving put him.
        const auto leftOrStays = [&](uint32_t id) {
            const int32_t party = PartyOf(id);
            return listed(id) && (party == 0 || ofSender(static_cast<uint32_t>(party)));
        };
        // A move that names a player who has left the game, as the one moved or as the leader,
        // was sent before the sender heard of it: a kick or a hand-over crossing his leaving, or
        // the acceptance of his invitation. It has nobody left to move, or no party to move into.
        const bool namesDeparted = !listed(playerId) || (partyId != 0 && !listed(inviter));
        // A player already in a party who goes into another accepts an invitation that reached
        // his machine before word of his party did: the host dropped it when he accepted the
        // other.
        const bool joinedAnother = ofSender(playerId) && partyId != 0 && current != 0;
        crossed = !allowed && (namesDeparted || joinedAnother ||
                               (!ofSender(playerId) && partyId != 0 && leftOrStays(playerId) && leftOrStays(inviter)));
        break;
    }
    default:
        return true;
    }
    if (crossed) {
        Engine::Log(Engine::kLogInfo,
                    "Ignored %s from client %d: it puts player 0x%x into party 0x%x, but one of them has left it "
                    "or he has joined another.",
                    std::string(GetPacketTypeText(packet.GetHeader().packetType)), static_cast<int32_t>(sender),
                    playerId, static_cast<uint32_t>(partyId));
    } else if (!allowed) {
        Engine::Log(Engine::kLogError, "Ignored %s from client %d: it puts player 0x%x into party 0x%x.",
                    std::string(GetPacketTypeText(packet.GetHeader().packetType)), static_cast<int32_t>(sender),
                    playerId, static_cast<uint32_t>(partyId));
    }
    return allowed;
}

void ServerNetworkController::NoteParty(const NetPacket& packet, uint32_t sender) {
    const auto of = [](uint32_t id, uint32_t slot) { return HostOfId(id) == slot; };
    switch (packet.GetHeader().packetType) {
    case static_cast<uint32_t>(ConfigPacketType::InviteParty): {
        // Only an invitation between two players of the list is kept, so there are never more
        // than one for each pair of them: one to or from a player who has left, or who never
        // was, is answered by nobody and would stay until its sender leaves.
        // One to a player in a party is dropped unasked on his machine, which by now has the
        // same list.
        const auto& invite = static_cast<const InvitePartyConfigCmdPacket&>(packet);
        const auto inviter = static_cast<uint32_t>(invite.PartyId);
        if (invite.PlayerId != inviter && IsListed(invite.PlayerId) && IsListed(inviter) &&
            PartyOf(invite.PlayerId) == 0 && !WasInvited(invite.PlayerId, inviter, false)) {
            invitations_.push_back({invite.PlayerId, inviter, false});
        }
        break;
    }
    case ToId(PacketType::PartyRequestResponse): {
        // The invitee's answer ends the invitation. An acceptance lets the two moves that follow
        // it through, the invitee's own into the party and then the inviter's to its head.
        const auto& answer = static_cast<const PartyRequestResponsePacket&>(packet);
        const auto found = std::find_if(invitations_.begin(), invitations_.end(), [&](const Invitation& invitation) {
            return invitation.inviteeId == answer.Sender && invitation.inviterId == answer.Recipient;
        });
        if (found == invitations_.end()) {
            break;
        }
        if (!answer.Accepted) {
            invitations_.erase(found);
            break;
        }
        found->accepted = true;
        // His machine drops the invitations he has not answered, unasked, when he accepts one.
        std::erase_if(invitations_, [&](const Invitation& invitation) {
            return invitation.inviteeId == answer.Sender && !invitation.accepted;
        });
        break;
    }
    case static_cast<uint32_t>(ConfigPacketType::JoinParty): {
        const auto& join = static_cast<const JoinPartyConfigCmdPacket&>(packet);
        if (join.PartyId == static_cast<int32_t>(join.PlayerId)) {
            std::erase_if(invitations_, [&](const Invitation& invitation) {
                return invitation.accepted && invitation.inviterId == join.PlayerId && of(invitation.inviteeId, sender);
            });
        }
        break;
    }
    default:
        break;
    }
}

void ServerNetworkController::HandlePacket(NetPacket* packet) {
    if (packet == nullptr) {
        return;
    }
    const uint32_t type = packet->GetHeader().packetType;
    const uint32_t sender = packet->GetHeader().hostId;
    if (sender != 0 && IsHostOnlyPacket(type)) {
        Engine::Log(Engine::kLogError, "Ignored %s from client %d: only the host sends it.",
                    std::string(GetPacketTypeText(type)), static_cast<int32_t>(sender));
        return;
    }
    if (NamesAnotherSender(*packet, sender)) {
        Engine::Log(Engine::kLogError, "Ignored %s from client %d: it acts for another machine's player.",
                    std::string(GetPacketTypeText(type)), static_cast<int32_t>(sender));
        return;
    }
    if (BringsASecondPlayer(*packet, sender)) {
        return;
    }
    GameEngineInboundInterface* inbound = TheGameEngine().GetInboundInterface();
    const uint32_t localPlayer = LocalPlayerId();
    const auto isLocal = [localPlayer](uint32_t playerId) { return playerId != 0 && playerId == localPlayer; };
    if (inbound == nullptr) {
        return;
    }
    switch (type) {
    case ToId(PacketType::ClientReady):
        SendJoinData(sender);
        break;
    case ToId(PacketType::QuestMessage): {
        auto& message = static_cast<QuestMessagePacket&>(*packet);
        if (message.Receiver == 0 || isLocal(message.Receiver)) {
            inbound->SendQuestMessage(message.Sender, message.IsConditionSet, message.Data, message.Receiver);
        }
        if (message.Receiver == 0) {
            Relay(*packet);
        } else if (!isLocal(message.Receiver)) {
            SendToPlayersHost(*packet, message.Receiver);
        }
        break;
    }
    case ToId(PacketType::Chat):
        HandleChat(*packet, sender);
        break;
    case ToId(PacketType::FrustumUpdate):
        HandleFrustumUpdate(*packet, sender);
        break;
    case ToId(PacketType::SinglePlayerHeartbeat):
        if (PlayerManagerServer* players = ServerPlayers(); players != nullptr) {
            players->UpdatePlayerInfo(static_cast<SinglePlayerHeartbeatPacket&>(*packet).Player);
        }
        break;
    case ToId(PacketType::SinglePlayerBasicInfo):
        if (PlayerManagerServer* players = ServerPlayers(); players != nullptr) {
            PlayerNetBasicInfo player = static_cast<SinglePlayerBasicInfoPacket&>(*packet).Player;
            // A player goes into a party only by accepting an invitation: one who comes into the
            // game is in none, whatever his machine wrote.
            if (sender != 0) {
                player.PartyId = 0;
            }
            players->AddPlayer(player);
        }
        break;
    case ToId(PacketType::RemoteMessage):
    case ToId(PacketType::RemoteWMessage):
        if (!ApplyRemoteMessage(*packet)) {
            SendToPlayersHost(*packet, RemoteMessageReceiver(*packet));
        }
        break;
    case ToId(PacketType::PlayerPositionUpdate):
        HandlePlayerPositionUpdate(*packet, sender);
        break;
    case ToId(PacketType::PartyRequestResponse):
        NoteParty(*packet, sender);
        if (!ApplyPartyAnswer(static_cast<PartyRequestResponsePacket&>(*packet))) {
            Relay(*packet);
        }
        break;
    case ToId(PacketType::SpawnPlayer):
        HandleSpawnPlayer(*packet, sender);
        break;
    case ToId(PacketType::AckEntity):
        HandleAckEntity(*packet, sender);
        break;
    case ToId(PacketType::NackEntity):
        HandleNackEntity(*packet, sender);
        break;
    case ToId(PacketType::TradeInitiate):
    case ToId(PacketType::TradeCancel):
    case ToId(PacketType::TradeSetGold):
    case ToId(PacketType::TradeAddItem):
    case ToId(PacketType::TradeRemoveItem):
    case ToId(PacketType::TradeFinalize):
        if (!ApplyTradePacket(*packet)) {
            Relay(*packet);
        }
        break;
    case ToId(PacketType::AllPlayersHeartbeat):
        TakeCurrentParties(static_cast<AllPlayersHeartbeatPacket&>(*packet).Players);
        ApplyToRules(*packet);
        Relay(*packet);
        break;
    case ToId(PacketType::AllPlayersBasicInfo):
        TakeCurrentParties(static_cast<AllPlayersBasicInfoPacket&>(*packet).Players);
        ApplyToRules(*packet);
        Relay(*packet);
        break;
    case ToId(PacketType::CreateItem):
    case ToId(PacketType::CreateEntity):
        if (NewIdsAreItsOwn(*packet, sender)) {
            ApplyToRules(*packet);
            Relay(*packet);
        }
        break;
    case ToId(PacketType::CreateItemTeleport):
    case ToId(PacketType::DestroyItemTeleport):
    case ToId(PacketType::MarketS2CStatusUpdate):
    case ToId(PacketType::MarketS2CPurchaseDenied):
    case ToId(PacketType::MarketS2CPurchaseConfirmation):
    case ToId(PacketType::MarketS2CUpdate):
    case ToId(PacketType::GameBalanceUpdate):
        ApplyToRules(*packet);
        Relay(*packet);
        break;
    case ToId(PacketType::StartTeleport):
    case ToId(PacketType::NRLoaderState):
        ApplyToRules(*packet);
        break;
    case ToId(PacketType::StartServerRespawn): {
        auto& respawn = static_cast<StartServerRespawnPacket&>(*packet);
        gGameEngine->StartRespawnForPlayer(respawn.PlayerId, respawn.Location);
        break;
    }
    case ToId(PacketType::MarketC2SUpdateRequest):
        inbound->MarketUpdateRequest(
            static_cast<int32_t>(static_cast<MarketC2SUpdateRequestPacket&>(*packet).MarketId));
        break;
    case ToId(PacketType::MarketC2SSellBack):
        // The market counts a request only for a player that the sending machine made.
        inbound->SetRequestSenderHost(static_cast<int32_t>(sender));
        inbound->MarketSellBack(MarketWords(static_cast<MarketC2SSellBackPacket&>(*packet)));
        inbound->SetRequestSenderHost(-1);
        break;
    case ToId(PacketType::MarketC2SPurchaseRequest):
        inbound->SetRequestSenderHost(static_cast<int32_t>(sender));
        inbound->MarketPurchaseRequestToLocation(MarketWords(static_cast<MarketC2SPurchaseRequestPacket&>(*packet)),
                                                 kMarketLocation);
        inbound->SetRequestSenderHost(-1);
        break;
    case ToId(PacketType::QuestCommandMove):
    case ToId(PacketType::QuestCommandWalk):
    case ToId(PacketType::QuestCommandPlayAnimation):
    case ToId(PacketType::QuestCommandUseSkill):
    case ToId(PacketType::QuestCommandLockFixedItem):
        ApplyQuestCommand(*packet);
        break;
    case kPickupItemPacket:
        if (CommandsOwnObject(*packet, ActorOfCommand(*packet), sender)) {
            HandlePickupItem(*packet);
        }
        break;
    case ToId(PacketType::UpdatePosition): {
        auto& update = static_cast<UpdatePositionPacket&>(*packet);
        if (!CommandsOwnObject(*packet, update.EntityId, sender)) {
            break;
        }
        Character* character = ObjectManager::Instance().GetObject<Character>(update.EntityId);
        if (character != nullptr && update.OriginatorId != OwnHostId()) {
            // Put there, and a move still under way on the host ends there too: its path would
            // carry the character on toward where the move led.
            character->StandAt(update.Coords.GetOrigin());
            Relay(*packet);
        }
        break;
    }
    default:
        if (type >= kFirstActionPacket && type <= kLastActionPacket) {
            const WorldVec3* position = nullptr;
            std::unique_ptr<CharacterAction> action = CreateActionFromPacket(*packet, position);
            if (action != nullptr &&
                (!CommandsOwnObject(*packet, action->GetCharacterId(), sender) || !NewIdsAreItsOwn(*packet, sender))) {
                break;
            }
            RunReceivedAction(std::move(action), position);
            Relay(*packet);
        } else if (IsConfigCommandPacket(type)) {
            if (!CommandsOwnObject(*packet, ActorOfCommand(*packet), sender) || !HoldsItemsItNames(*packet, sender) ||
                !NewIdsAreItsOwn(*packet, sender)) {
                break;
            }
            ExecuteConfigCommand(*packet, false);
            Relay(*packet);
        } else if (type == static_cast<uint32_t>(ConfigPacketType::GiveGold) &&
                   !CommandsOwnObject(*packet, static_cast<GiveGoldPacket&>(*packet).PlayerId, sender)) {
            // A client moves only the gold of its own machine's players.
        } else if (!MovesPartiesAsItMay(*packet, sender)) {
            // Dropped and logged.
        } else {
            NoteParty(*packet, sender);
            if (ApplyPlainConfigPacket(*packet, true) &&
                type != static_cast<uint32_t>(ConfigPacketType::BonusToServer)) {
                Relay(*packet);
            }
        }
        break;
    }
}

void ServerNetworkController::Relay(NetPacket& packet) {
    if (ConnectionManager* manager = Connection(); manager != nullptr) {
        manager->SendPacket(packet);
    }
}

void ServerNetworkController::HandleChat(NetPacket& packet, uint32_t sender) {
    auto& chat = static_cast<ChatPacket&>(packet);
    if (sender != 0) {
        const PlayerManagerServer* players = ServerPlayers();
        const std::vector<PlayerNetBasicInfo> none;
        const PlayerNetBasicInfo* speaker = nullptr;
        for (const PlayerNetBasicInfo& player : players != nullptr ? players->GetPlayers() : none) {
            if (HostOfId(player.PlayerId) == sender) {
                speaker = &player;
                break;
            }
        }
        if (speaker == nullptr) {
            Engine::Log(Engine::kLogInfo, "Ignored a chat line from client %d, which has no player yet.",
                        static_cast<int32_t>(sender));
            return;
        }
        chat.PlayerName = speaker->Name.substr(0, ClientNetworkController::kMaxChatNameLength);
    }
    ChatPacket copy;
    copy.PlayerName = chat.PlayerName;
    copy.Message = chat.Message;
    copy.MessageType = chat.MessageType;
    copy.Recipients = chat.Recipients;
    const uint32_t localPlayer = LocalPlayerId();
    for (const uint32_t recipient : chat.Recipients) {
        if (recipient == localPlayer && localPlayer != 0) {
            TheGameEngine().GetInboundInterface()->SendChat(chat.PlayerName, chat.Message, chat.MessageType,
                                                            chat.Recipients);
        } else {
            SendToPlayersHost(copy, recipient);
        }
    }
}

void ServerNetworkController::SendJoinData(uint32_t hostId) {
    WorldInitPacket init;
    init.TimeOfDay = DayNightCycle::Get().GetTimeOfDay();
    if (ConnectionManager* manager = Connection(); manager != nullptr) {
        manager->SendToHost(init, static_cast<int32_t>(hostId));
    }
}

void ServerNetworkController::Update() {
    NetworkEntityList* list = EntityList();
    for (auto it = pendingJoins_.begin(); it != pendingJoins_.end(); ++it) {
        PendingJoin& join = *it;
        if (list != nullptr && list->IsHostReady(static_cast<int32_t>(join.hostId))) {
            ServerSpawnCompletePacket complete;
            if (ConnectionManager* manager = Connection(); manager != nullptr) {
                manager->SendToHost(complete, static_cast<int32_t>(join.hostId));
            }
            pendingJoins_.erase(it);
            return;
        }
        if (join.regionLoader == nullptr) {
            continue;
        }
        join.regionLoader->Update();
        if (join.regionLoader->IsFinished()) {
            TheEngine().SetClientView(static_cast<int32_t>(join.hostId), join.regionLoader->GetView());
            if (list != nullptr) {
                list->MarkHostReady(static_cast<int32_t>(join.hostId));
            }
            join.regionLoader.reset();
        }
    }
}

void ServerNetworkController::AddEntity(int32_t hostId, Entity& entity) {
    if (NetworkEntityList* list = EntityList(); list != nullptr) {
        list->AddEntity(hostId, &entity, kEntityConfirmed);
    }
    if (std::unique_ptr<NetPacket> spawn = CreateSpawnPacket(entity); spawn != nullptr) {
        if (ConnectionManager* manager = Connection(); manager != nullptr) {
            manager->SendToHost(*spawn, hostId);
        }
    }
}

void ServerNetworkController::RemoveEntities(int32_t hostId, const std::vector<Entity*>& entities) {
    NetworkEntityList* list = EntityList();
    RemoveEntityPacket remove;
    for (Entity* entity : entities) {
        if (list != nullptr) {
            list->RemoveEntity(hostId, entity);
        }
        remove.EntityIds.push_back(entity->GetObjectId());
        Engine::Log(Engine::kLogInfo, "Server removed %s (id %d) from client %d", entity->GetObjectName(),
                    static_cast<int32_t>(entity->GetObjectId()), hostId);
    }
    Engine::Log(Engine::kLogInfo, "Sending RemoveEntityPacket to client %d for %d entities.", hostId,
                static_cast<int32_t>(remove.EntityIds.size()));
    if (ConnectionManager* manager = Connection(); manager != nullptr) {
        manager->SendToHost(remove, hostId);
    }
}

void ServerNetworkController::RemoveGoneEntities(int32_t hostId, const std::vector<uint32_t>& objectIds) {
    if (objectIds.empty()) {
        return;
    }
    RemoveEntityPacket remove;
    remove.EntityIds = objectIds;
    Engine::Log(Engine::kLogInfo, "Sending RemoveEntityPacket to client %d for %d entities gone here.", hostId,
                static_cast<int32_t>(remove.EntityIds.size()));
    if (ConnectionManager* manager = Connection(); manager != nullptr) {
        manager->SendToHost(remove, hostId);
    }
}

void ServerNetworkController::TellMissedDeaths(int32_t hostId, const std::vector<uint32_t>& characterIds) {
    ConnectionManager* manager = Connection();
    if (manager == nullptr) {
        return;
    }
    for (uint32_t id : characterIds) {
        const auto* character = ObjectManager::Instance().GetObject<Character>(id);
        if (character == nullptr) {
            continue;
        }
        Engine::Log(Engine::kLogInfo, "Telling client %d of the death of %s (id %d) it did not hear.", hostId,
                    character->GetObjectName(), static_cast<int32_t>(id));
        // The copy falls where it was last seen unless it is first put where it lies here.
        UpdatePositionPacket place;
        place.OriginatorId = OwnHostId();
        place.EntityId = id;
        place.Coords = character->GetCoords();
        manager->SendToHost(place, hostId);
        // No ids for what the death sets down: whatever it set down here is offered to the client
        // as an entity of its own, and a second making of it there would clash.
        DiePacket die;
        die.EntityId.SetObjectId(id);
        manager->SendToHost(die, hostId);
    }
}

void ServerNetworkController::OnEntityAddedToWorld(Entity& entity, bool added) {
    StubNetworkController::RegisterAddedEntity(entity, added);
}

void ServerNetworkController::SendChatMessage(const std::wstring& text) {
    ClientNetworkController::SendChatPacket(text);
    if (gGame == nullptr || gGame->GetConsole() == nullptr) {
        return;
    }
    std::wstring name;
    if (const Player* player = gGame->GetPlayer(); player != nullptr) {
        name = player->GetPlayerName().substr(0, ClientNetworkController::kMaxChatNameLength);
    }
    gGame->GetConsole()->AddLine(WideToUtf8(name + L": " + text));
}

void ServerNetworkController::HandleSpawnPlayer(NetPacket& packet, uint32_t sender) {
    auto& spawn = static_cast<SpawnPlayerPacket&>(packet);
    Player* player = ObjectManager::Instance().GetObject<Player>(spawn.PlayerObjectId.GetObjectId());
    if (player == nullptr) {
        Engine::Log(Engine::kLogError, "NetworkController: SpawnPlayer failed.");
        return;
    }
    player->SetLocallyControlled(false);
    player->SetTransient(true);
    PlayerNetBasicInfo info;
    player->FillNetBasicInfo(info);
    if (PlayerManagerServer* players = ServerPlayers(); players != nullptr) {
        players->AddPlayer(info);
    }
    // Each join loads the regions around the player on every frame until it completes: a spawn
    // sent again while the first is under way changes nothing of the join.
    if (std::any_of(pendingJoins_.begin(), pendingJoins_.end(),
                    [sender](const PendingJoin& join) { return join.hostId == sender; })) {
        Engine::Log(Engine::kLogInfo, "Ignored a second SpawnPlayerPacket from client %d: its join is under way.",
                    static_cast<int32_t>(sender));
        return;
    }
    const WorldFrustum view = gGameEngine->ComputeViewFrustum(WorldCoords(player->GetPosition()));
    PendingJoin join;
    join.hostId = sender;
    join.regionLoader = std::make_unique<RegionLoader>(view, true);
    pendingJoins_.push_back(std::move(join));
}

void ServerNetworkController::HandleFrustumUpdate(NetPacket& packet, uint32_t sender) {
    auto& update = static_cast<FrustumUpdatePacket&>(packet);
    if (update.OriginatorHostId == OwnHostId()) {
        return;
    }
    PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient();
    const uint32_t playerId = players != nullptr ? players->GetPlayerIdOfSlot(update.OriginatorHostId) : 0;
    if (Player* player = ObjectManager::Instance().GetObject<Player>(playerId); player != nullptr) {
        const float distance = (player->GetPosition() - update.OriginatorPosition).Length();
        if (distance >= kFrustumResetDistance) {
            Engine::Log(Engine::kLogInfo, "Frustum update packet reseting player position by %0.2f meters", distance);
            player->SetPosition(update.OriginatorPosition);
        }
    }
    const WorldFrustum view = gGameEngine->ComputeViewFrustum(WorldCoords(update.OriginatorPosition));
    gEngine->SetClientView(update.OriginatorHostId, view);
    (void)sender;
}

void ServerNetworkController::HandlePlayerPositionUpdate(NetPacket& packet, uint32_t sender) {
    auto& update = static_cast<PlayerPositionUpdatePacket&>(packet);
    PlayerPositionUpdatePacket corrections;
    const size_t count = std::min(update.PlayerIds.size(), update.PlayerPositions.size());
    for (size_t i = 0; i < count; ++i) {
        Player* player = ObjectManager::Instance().GetObject<Player>(update.PlayerIds[i]);
        if (player == nullptr || player->IsTeleporting()) {
            continue;
        }
        const WorldVec3 here = player->GetPosition();
        const float squared = (here - update.PlayerPositions[i]).LengthSquared();
        if (squared <= kPositionToleranceSquared) {
            continue;
        }
        Engine::Log(Engine::kLogDetail,
                    "Position Error for client %d's player on client %d (square of separation: %f).  Correcting.",
                    static_cast<int32_t>(HostOfId(update.PlayerIds[i])), static_cast<int32_t>(sender), squared);
        if (HostOfId(update.PlayerIds[i]) == sender) {
            WorldVec3 grounded = update.PlayerPositions[i];
            grounded.TranslateOnGround(Vec3(0.0f, 0.0f, 0.0f));
            player->SetPosition(grounded);
        } else {
            corrections.PlayerIds.push_back(update.PlayerIds[i]);
            corrections.PlayerPositions.push_back(here);
        }
    }
    if (!corrections.PlayerIds.empty()) {
        if (ConnectionManager* manager = Connection(); manager != nullptr) {
            manager->SendToHost(corrections, static_cast<int32_t>(sender));
        }
    }
}

void ServerNetworkController::HandleAckEntity(NetPacket& packet, uint32_t sender) {
    NetworkEntityList* list = EntityList();
    for (const uint32_t id : static_cast<AckEntityPacket&>(packet).EntityIds) {
        Entity* entity = ObjectManager::Instance().GetObject<Entity>(id);
        if (entity == nullptr) {
            Engine::Log(Engine::kLogDetail, "Removing entity 0x%x from client %d: Acking entity is null.", id,
                        static_cast<int32_t>(sender));
        } else if (list != nullptr && list->IsEntityKnown(static_cast<int32_t>(sender), entity)) {
            list->AckEntity(static_cast<int32_t>(sender), entity);
        } else {
            Engine::Log(Engine::kLogDetail, "Removing entity 0x%x from client %d: Acking entity not on server.", id,
                        static_cast<int32_t>(sender));
            RemoveEntityPacket remove;
            remove.EntityIds.push_back(id);
            if (ConnectionManager* manager = Connection(); manager != nullptr) {
                manager->SendToHost(remove, static_cast<int32_t>(sender));
            }
        }
    }
}

void ServerNetworkController::HandleNackEntity(NetPacket& packet, uint32_t sender) {
    NetworkEntityList* list = EntityList();
    for (const uint32_t id : static_cast<NackEntityPacket&>(packet).EntityIds) {
        if (Entity* entity = ObjectManager::Instance().GetObject<Entity>(id); entity != nullptr && list != nullptr) {
            list->RemoveEntity(static_cast<int32_t>(sender), entity);
        }
    }
}

void ServerNetworkController::HandlePickupItem(NetPacket& packet) {
    std::unique_ptr<ActorConfigCommand> command = CreateConfigCmdFromPacket(packet);
    if (command == nullptr) {
        return;
    }
    Actor* actor = ObjectManager::Instance().GetObject<Actor>(command->GetActorId());
    const uint32_t itemId = static_cast<PickupItemConfigCmdPacket&>(packet).ItemId.GetObjectId();
    Item* item = ObjectManager::Instance().GetObject<Item>(itemId);
    // The first request for an item lying in the world wins; the flag it clears turns away the rest.
    if (actor == nullptr || item == nullptr || !item->IsInWorld() || !item->IsPickUpAvailable()) {
        return;
    }
    item->SetPickUpAvailable(false);
    Relay(packet);
    actor->ExecuteConfigCommand(std::move(command));
}

void ServerNetworkController::RemoveHost(uint32_t hostId) {
    ForgetHost(hostId);
    // The other clients hold the departed machine's hero and what it made as well: they are told
    // which machine left, so that they take its transient entities away as the host did. The
    // departed host is already out of the host table's sending list.
    if (hostId != 0) {
        RemoveClientPacket gone;
        gone.ClientHostId = hostId;
        Relay(gone);
    }
}

void ServerNetworkController::RemoveAllClients() {
    // The controller lives on into the next hosted game, where the same host ids and player ids
    // come back: a join left pending would load regions of a world that is gone and make its
    // host ready there, and an invitation left would let a new player move into a party as the
    // invitee of the old game.
    for (int32_t hostId = 1; hostId <= HostTable::kMaxHostId; ++hostId) {
        ForgetHost(static_cast<uint32_t>(hostId));
    }
}

void ServerNetworkController::ForgetHost(uint32_t hostId) {
    // A client that leaves while joining must not be made ready by its loader later on.
    std::erase_if(pendingJoins_, [hostId](const PendingJoin& join) { return join.hostId == hostId; });
    // Its player's invitations, sent or received, end with him.
    std::erase_if(invitations_, [hostId](const Invitation& invitation) {
        return HostOfId(invitation.inviteeId) == hostId || HostOfId(invitation.inviterId) == hostId;
    });
    RemoveHostEntities(hostId);
}

bool ServerNetworkController::RemoveHostEntities(uint32_t hostId) {
    // On the host a teleport of the machine's player holds its record outside the list while the
    // player is away; without it back, the leave would find no record and keep the player in the
    // game. On a client the teleport would wait for ever for the host's word.
    TeleportActivity::EndTeleportsOfSlot(static_cast<int32_t>(hostId));
    NetworkEntityList* list = EntityList();
    NetworkHostEntry* entry = list != nullptr ? list->FindHost(static_cast<int32_t>(hostId)) : nullptr;
    if (entry == nullptr) {
        return false;
    }
    std::vector<Entity*> entities;
    entities.reserve(entry->entities.size());
    for (const auto& [entity, state] : entry->entities) {
        entities.push_back(entity);
    }
    World* world = gEngine->GetWorld();
    for (Entity* entity : entities) {
        if (entity->IsInWorld() && HostOfId(entity->GetObjectId()) == hostId && entity->IsTransient()) {
            list->RemoveEntityFromAllHosts(entity);
            if (world != nullptr) {
                world->RemoveEntity(entity);
            }
            ObjectManager::Instance().DestroyObject(entity);
        }
    }
    list->RemoveHost(static_cast<int32_t>(hostId));
    TheGameEngine().RemovePlayersOfSlot(static_cast<int32_t>(hostId));
    if (PlayerManagerClient* players = TheGameEngine().GetPlayerManagerClient(); players != nullptr) {
        players->PublishPlayerNames();
    }
    return true;
}

} // namespace GAME
