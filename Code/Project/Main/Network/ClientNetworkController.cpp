/*
 * Runs the client's side of a network game: it sends the local player, chat, the ready notice and
 * timed position updates, and applies the packets that come in. Three flags track the join:
 * SendJoinData sets playerSent_, the ServerSpawnComplete packet sets spawnComplete_, and
 * SendClientReady sets joined_, which lets Update send positions at intervals. Spawn results are
 * queued as object ids and leave in batches from Update. HandlePacket chooses the handler by
 * packet type, and the handlers find their objects by id in the object manager.
 */
#include "Main/Network/ClientNetworkController.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Network/ConfigCommandPackets.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/EntityPackets.h"
#include "Engine/Network/ItemPackets.h"
#include "Engine/Network/MarketPackets.h"
#include "Engine/Network/MessagePackets.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Network/PlayerInfoPackets.h"
#include "Engine/Network/SessionPackets.h"
#include "Engine/Network/SmartObjectId.h"
#include "Engine/Network/TradePackets.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/World/World.h"
#include "Game/Characters/PathFollower.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Main/App/Game.h"
#include "Main/Network/ReceivedPackets.h"
#include "Main/Network/ReplicatedPackets.h"
#include "Main/Network/ServerNetworkController.h"

#include <algorithm>

namespace GAME {

namespace {

// Looked up again at each use rather than kept, so callers test the result for null and skip the
// sending when there is no manager.
ConnectionManager* Connection() {
    return TheEngine().GetConnectionManager();
}

} // namespace

ClientNetworkController::ClientNetworkController() {
    frustumTimer_.Reset();
}

// Message and name are cut to their limits before sending; text at or under the limit, empty text
// included, passes unchanged. Without a local player the message still goes out, with the packet's
// default name.
void ClientNetworkController::SendChatPacket(const std::wstring& text) {
    ChatPacket chat;
    chat.Message = text.substr(0, kMaxChatLength);
    if (gGame != nullptr) {
        if (const Player* player = gGame->GetPlayer(); player != nullptr) {
            chat.PlayerName = player->GetPlayerName().substr(0, kMaxChatNameLength);
        }
    }
    if (ConnectionManager* manager = Connection(); manager != nullptr) {
        manager->SendPacket(chat);
    }
}

void ClientNetworkController::SendChatMessage(const std::wstring& text) {
    SendChatPacket(text);
}

// Clears spawnComplete_ before anything is sent, so the flag can only be set again by a
// ServerSpawnComplete packet handled after this call. The host id is not used.
void ClientNetworkController::SendJoinData(uint32_t /*hostId*/) {
    spawnComplete_ = false;
    Player* player = gGame != nullptr ? gGame->GetPlayer() : nullptr;
    ConnectionManager* manager = Connection();
    if (player != nullptr && manager != nullptr) {
        // The spawn packet may come back null; the basic info below is sent all the same.
        if (std::unique_ptr<NetPacket> spawn = ReceivedPackets::CreateSpawnPacket(*player); spawn != nullptr) {
            manager->SendPacket(*spawn);
        }
        SinglePlayerBasicInfoPacket info;
        player->FillNetBasicInfo(info.Player);
        manager->SendToServer(info);
    }
    playerSent_ = true;
}

// Sends one position update right after the ready packet, so the first one need not wait for the
// interval that Update keeps. Setting joined_ is what turns on the timed updates.
bool ClientNetworkController::SendClientReady() {
    ClientReadyPacket ready;
    if (ConnectionManager* manager = Connection(); manager != nullptr) {
        manager->SendPacket(ready);
    }
    SendFrustumUpdate();
    joined_ = true;
    return true;
}

// With joined_ cleared, the next Update stops the timed positions and holds their timer at zero.
// Ids already queued for acknowledgement stay queued. The result is always false.
bool ClientNetworkController::ResetJoinState() {
    spawnComplete_ = false;
    playerSent_ = false;
    joined_ = false;
    return false;
}

// Only stores the id; the next Update sends all the stored ids in one packet.
void ClientNetworkController::QueueEntityAck(uint32_t objectId) {
    pendingAcks_.push_back(objectId);
}

void ClientNetworkController::OnEntitySpawnFailed(uint32_t objectId) {
    pendingNacks_.push_back(objectId);
}

// Exactly one answer is queued for each call: a refusal when the entity did not get into the
// world, otherwise an acknowledgement. Only an added entity is registered in the network list, and
// that happens before its acknowledgement is queued.
void ClientNetworkController::OnEntityAddedToWorld(Entity& entity, bool added) {
    if (!added) {
        OnEntitySpawnFailed(entity.GetObjectId());
        return;
    }
    if (NetworkEntityList* list = TheEngine().GetNetworkEntityList(); list != nullptr) {
        list->RegisterNewEntity(&entity);
    }
    QueueEntityAck(entity.GetObjectId());
}

// Nothing is sent while the player has no region or is teleporting, since its position would not
// be a settled place in the world. The counter therefore counts updates handed to the manager, not
// attempts.
void ClientNetworkController::SendFrustumUpdate() {
    Player* player = gGame != nullptr ? gGame->GetPlayer() : nullptr;
    if (player == nullptr || player->GetRegion() == nullptr || player->IsTeleporting()) {
        return;
    }
    ConnectionManager* manager = Connection();
    if (manager == nullptr) {
        return;
    }
    FrustumUpdatePacket update;
    update.OriginatorHostId = manager->GetHostId();
    update.OriginatorPosition = player->GetPosition();
    manager->SendPacket(update);
    ++frustumUpdateCount_;
}

// Sends what has come due: the timed position first, then the queued acknowledgements, then the
// refusals. The two queues do not depend on joined_, so spawn results are answered during the join
// as well.
void ClientNetworkController::Update() {
    // Resetting the timer until the join is done makes the first interval start there. While
    // joined but not connected the timer runs on, so an update is due as soon as the connection is
    // back. An attempt that SendFrustumUpdate declines also restarts the interval.
    if (!joined_) {
        frustumTimer_.Reset();
    } else if (ConnectionManager* manager = Connection();
               manager != nullptr && manager->IsConnected() && frustumTimer_.GetElapsed() >= kFrustumUpdateMs) {
        SendFrustumUpdate();
        frustumTimer_.Reset();
    }
    if (!pendingAcks_.empty()) {
        AckEntityPacket ack;
        // The ids are moved into the packet instead of copied. A moved-from vector has no
        // guaranteed content, so the clear below is what makes the queue surely empty for the next
        // batch.
        ack.EntityIds = std::move(pendingAcks_);
        if (ConnectionManager* manager = Connection(); manager != nullptr) {
            manager->SendPacket(ack);
        }
        pendingAcks_.clear();
    }
    if (!pendingNacks_.empty()) {
        NackEntityPacket nack;
        nack.EntityIds = std::move(pendingNacks_);
        if (ConnectionManager* manager = Connection(); manager != nullptr) {
            manager->SendPacket(nack);
        }
        pendingNacks_.clear();
    }
}

// Uses the same entity removal as the host's controller, so both sides drop a departed host's
// entities in one way.
void ClientNetworkController::RemoveHost(uint32_t hostId) {
    ServerNetworkController::RemoveHostEntities(hostId);
}

// The packet type decides the cast in each case, so a case label and its packet class must be
// changed together. A null packet is ignored. Types without a case of their own go through the
// shared appliers in the default branch.
void ClientNetworkController::HandlePacket(NetPacket* packet) {
    using namespace ReceivedPackets;
    if (packet == nullptr) {
        return;
    }
    GameEngineInboundInterface* inbound = TheGameEngine().GetInboundInterface();
    const uint32_t type = packet->GetHeader().packetType;
    switch (type) {
    case ToId(PacketType::RemoveClient):
        RemoveHost(static_cast<RemoveClientPacket&>(*packet).ClientHostId);
        break;
    case ToId(PacketType::QuestMessage): {
        auto& message = static_cast<QuestMessagePacket&>(*packet);
        inbound->SendQuestMessage(message.Sender, message.IsConditionSet, message.Data, message.Receiver);
        break;
    }
    case ToId(PacketType::Chat): {
        auto& chat = static_cast<ChatPacket&>(*packet);
        inbound->SendChat(chat.PlayerName, chat.Message, chat.MessageType, chat.Recipients);
        break;
    }
    case ToId(PacketType::RemoveEntity):
        HandleRemoveEntity(*packet);
        break;
    case ToId(PacketType::WorldInit):
        HandleWorldInit(*packet);
        break;
    case ToId(PacketType::RemoteMessage):
    case ToId(PacketType::RemoteWMessage):
        ApplyRemoteMessage(*packet);
        break;
    case ToId(PacketType::PlayerPositionUpdate):
        HandlePlayerPositionUpdate(*packet);
        break;
    case ToId(PacketType::PartyRequestResponse):
        ApplyPartyAnswer(static_cast<PartyRequestResponsePacket&>(*packet));
        break;
    case ToId(PacketType::SpawnPlayer):
        HandleSpawnPlayer(*packet);
        break;
    case ToId(PacketType::SpawnActor):
        HandleSpawnActor(*packet);
        break;
    case ToId(PacketType::ServerSpawnComplete):
        spawnComplete_ = true;
        break;
    case ToId(PacketType::UpdatePosition): {
        auto& update = static_cast<UpdatePositionPacket&>(*packet);
        Character* character = ObjectManager::Instance().GetObject<Character>(update.EntityId);
        // Updates that began on this machine are ignored: applying them would pull a character
        // driven here back to an older place.
        if (character != nullptr && update.OriginatorId != OwnHostId()) {
            // The machine that drives the character has it standing there, so a move it still
            // makes here is one that machine has ended: it ends at the place told.
            if (character->IsMoving()) {
                character->StandAt(update.Coords.GetOrigin());
            } else {
                character->CorrectPosition(update.Coords.GetOrigin());
            }
        }
        break;
    }
    default:
        // What the host applies alike, trades for the local player, the actions and commands.
        if (ApplyToRules(*packet) || ApplyTradePacket(*packet)) {
            break;
        }
        // The order matters, as the first match ends the search: rules, then trades, then the
        // action range with both ends included, then configuration commands. Whatever is left goes
        // to ApplyPlainConfigPacket.
        if (type >= kFirstActionPacket && type <= kLastActionPacket) {
            HandleCharacterActionPacket(*packet);
        } else if (IsConfigCommandPacket(type)) {
            ExecuteConfigCommand(*packet, true);
        } else {
            ApplyPlainConfigPacket(*packet, false);
        }
        break;
    }
}

// The time of day comes from the host, but whether the cycle runs is this machine's own option.
void ClientNetworkController::HandleWorldInit(NetPacket& packet) {
    DayNightCycle& cycle = DayNightCycle::Get();
    cycle.SetTimeOfDay(static_cast<WorldInitPacket&>(packet).TimeOfDay);
    cycle.Enable(TheEngine().GetOptions().GetBool(OptionBool::kDayNightCycle));
}

// Each id is judged by itself, so one that is unknown, not in the world or the local player's is
// logged and skipped while the rest are still removed.
void ClientNetworkController::HandleRemoveEntity(NetPacket& packet) {
    const auto& ids = static_cast<RemoveEntityPacket&>(packet).EntityIds;
    Engine::Log(Engine::kLogInfo, "Received RemoveEntityPacket for %d entities.", static_cast<int32_t>(ids.size()));
    const Player* me = gGame != nullptr ? gGame->GetPlayer() : nullptr;
    NetworkEntityList* list = TheEngine().GetNetworkEntityList();
    for (const uint32_t id : ids) {
        // The null test comes before the comparison with the local player, because both pointers
        // can be null and would then match.
        Entity* entity = ObjectManager::Instance().GetObject<Entity>(id);
        if (entity == nullptr) {
            Engine::Log(Engine::kLogDetail, "Server tried to remove non-existing entity %d", static_cast<int32_t>(id));
        } else if (entity == me) {
            Engine::Log(Engine::kLogDetail, "Server tried to remove my player!");
        } else if (!entity->IsInWorld()) {
            Engine::Log(Engine::kLogError, "Server tried to remove an entity that is not in the world!");
        } else {
            Engine::Log(Engine::kLogInfo, "Removing Entity %s (id %d)...", entity->GetObjectName(),
                        static_cast<int32_t>(id));
            // The network list and the world are both given the entity pointer, so they must let
            // go of it before DestroyObject ends the object. The list drops it first under the
            // host encoded in its id, then under all hosts.
            if (list != nullptr) {
                list->RemoveEntity(static_cast<int32_t>(ReceivedPackets::HostOfId(id)), entity);
                list->RemoveEntityFromAllHosts(entity);
            }
            gEngine->GetWorld()->RemoveEntity(entity);
            ObjectManager::Instance().DestroyObject(entity);
        }
    }
}

// Ids and positions are paired by index and only the common length is used: three ids with two
// positions move the first two players. An unknown id is logged and does not stop the others.
void ClientNetworkController::HandlePlayerPositionUpdate(NetPacket& packet) {
    auto& update = static_cast<PlayerPositionUpdatePacket&>(packet);
    const size_t count = std::min(update.PlayerIds.size(), update.PlayerPositions.size());
    for (size_t i = 0; i < count; ++i) {
        const uint32_t id = update.PlayerIds[i];
        if (Player* player = ObjectManager::Instance().GetObject<Player>(id); player != nullptr) {
            WorldVec3 grounded = update.PlayerPositions[i];
            grounded.TranslateOnGround(Vec3(0.0f, 0.0f, 0.0f));
            player->SetPosition(grounded);
            Engine::Log(Engine::kLogDetail, "Warping client %d's player based on message from server.",
                        static_cast<int32_t>(ReceivedPackets::HostOfId(id)));
        } else {
            Engine::Log(Engine::kLogDetail, "Server tried to warp player that does not exist on this client (id: %d).",
                        static_cast<int32_t>(id));
        }
    }
}

// A valid handle is not enough by itself: the id must also lead to a Player, or the spawn is
// logged as failed and no flags are touched.
void ClientNetworkController::HandleSpawnPlayer(NetPacket& packet) {
    // The handle has been spawned before dispatch; it stays valid only when the object was made
    // here from the data it carried.
    const SmartObjectId& handle = static_cast<SpawnPlayerPacket&>(packet).PlayerObjectId;
    const uint32_t id = handle.GetObjectId();
    if (!handle.IsValid()) {
        Engine::Log(Engine::kLogError, "Replication of player (id %d) failed.  Player not spawned.",
                    static_cast<int32_t>(id));
        return;
    }
    Player* player = ObjectManager::Instance().GetObject<Player>(id);
    if (player == nullptr) {
        Engine::Log(Engine::kLogError, "Spawn of player (id %d) failed.", static_cast<int32_t>(id));
        return;
    }
    // This player is driven by another machine, so it must not take local control here, and its
    // own updating starts switched off.
    player->SetLocallyControlled(false);
    player->SetTransient(true);
    player->SetUpdateActive(false);
    Engine::Log(Engine::kLogInfo, "Server added player %s (id %d).", player->GetObjectName(), static_cast<int32_t>(id));
}

// Unlike a spawned player, an actor gets only its updating switched off; its control and transient
// flags are left as they were.
void ClientNetworkController::HandleSpawnActor(NetPacket& packet) {
    const SmartObjectId& handle = static_cast<SpawnActorPacket&>(packet).ActorId;
    const uint32_t id = handle.GetObjectId();
    if (!handle.IsValid()) {
        Engine::Log(Engine::kLogDetail, "Server failed adding entity %d.", static_cast<int32_t>(id));
        return;
    }
    if (Entity* entity = ObjectManager::Instance().GetObject<Entity>(id); entity != nullptr) {
        entity->SetUpdateActive(false);
    }
    Engine::Log(Engine::kLogInfo, "Server added entity %d.", static_cast<int32_t>(id));
}

} // namespace GAME
