#include "Main/Network/ServerNetworkController.h"

#include "Engine/Core/Engine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/RegionLoader.h"
#include "Engine/World/World.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Game/Rules/PlayerManager.h"
#include "Main/App/Game.h"
#include "Main/Network/ClientNetworkController.h"
#include "Main/Network/StubNetworkController.h"
#include "Main/Widgets/WidgetConsole.h"
#include "Utility/Unicode.h"

#include <algorithm>

namespace GAME {

namespace {

/// The host id an object id names: the machine that created the object.
constexpr uint32_t HostOfId(uint32_t objectId) {
    return objectId >> 28;
}

ConnectionManager* Connection() {
    return gEngine != nullptr ? gEngine->GetConnectionManager() : nullptr;
}

NetworkEntityList* EntityList() {
    return gEngine != nullptr ? gEngine->GetNetworkEntityList() : nullptr;
}

uint32_t LocalPlayerId() {
    return gGameEngine != nullptr ? gGameEngine->GetLocalPlayerId() : 0;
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
    // TODO(wiring): FrustumUpdatePacket (OriginatorHostId), SinglePlayerHeartbeatPacket,
    // SinglePlayerBasicInfoPacket, StartTeleportPacket, StartServerRespawnPacket (PlayerId) and the
    // trade packets 38 to 43 (Sender) are checked here once their classes exist.
    (void)packet;
    return false;
}

void ServerNetworkController::HandlePacket(NetPacket* packet) {
    if (packet == nullptr) {
        return;
    }
    const uint32_t type = packet->GetHeader().packetType;
    const uint32_t sender = packet->GetHeader().hostId;
    if (sender != 0 && IsHostOnlyPacket(type)) {
        Engine::Log(Engine::kLogError, "Ignored packet of type %d from client %d: only the host sends it.",
                    static_cast<int32_t>(type), static_cast<int32_t>(sender));
        return;
    }
    if (NamesAnotherSender(*packet, sender)) {
        Engine::Log(Engine::kLogError, "Ignored packet of type %d from client %d: it acts for another machine.",
                    static_cast<int32_t>(type), static_cast<int32_t>(sender));
        return;
    }
    switch (type) {
    case ToId(PacketType::ClientReady):
        SendJoinData(sender);
        break;
    case ToId(PacketType::Chat):
        HandleChat(*packet);
        break;
    default:
        // TODO(wiring): the rest of the host's table (types 17 to 131) as the packet classes land.
        break;
    }
}

void ServerNetworkController::Relay(NetPacket& packet) {
    if (ConnectionManager* manager = Connection(); manager != nullptr) {
        manager->SendPacket(packet);
    }
}

void ServerNetworkController::HandleChat(NetPacket& packet) {
    auto& chat = static_cast<ChatPacket&>(packet);
    ChatPacket copy;
    copy.PlayerName = chat.PlayerName;
    copy.Message = chat.Message;
    copy.MessageType = chat.MessageType;
    copy.Recipients = chat.Recipients;
    const uint32_t localPlayer = LocalPlayerId();
    for (const uint32_t recipient : chat.Recipients) {
        if (recipient == localPlayer && localPlayer != 0) {
            if (gGameEngine != nullptr) {
                gGameEngine->GetInboundInterface()->SendChat(chat.PlayerName, chat.Message, chat.MessageType,
                                                             chat.Recipients);
            }
        } else if (ConnectionManager* manager = Connection(); manager != nullptr) {
            manager->SendToHost(copy, static_cast<int32_t>(HostOfId(recipient)));
        }
    }
}

void ServerNetworkController::SendJoinData(uint32_t hostId) {
    // TODO(wiring): WorldInitPacket with DayNightCycle::GetTimeOfDay, sent to that host.
    (void)hostId;
}

void ServerNetworkController::Update() {
    NetworkEntityList* list = EntityList();
    for (auto it = pendingJoins_.begin(); it != pendingJoins_.end(); ++it) {
        PendingJoin& join = *it;
        if (list != nullptr && list->IsHostReady(static_cast<int32_t>(join.hostId))) {
            // TODO(wiring): ServerSpawnCompletePacket, sent to join.hostId.
            pendingJoins_.erase(it);
            return;
        }
        if (join.regionLoader == nullptr) {
            continue;
        }
        join.regionLoader->Update();
        if (join.regionLoader->IsFinished()) {
            if (gEngine != nullptr) {
                gEngine->SetClientView(static_cast<int32_t>(join.hostId), join.regionLoader->GetView());
            }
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
    // TODO(wiring): Entity::CreateSpawnPacket, sent to that host.
}

void ServerNetworkController::RemoveEntities(int32_t hostId, const std::vector<Entity*>& entities) {
    NetworkEntityList* list = EntityList();
    int32_t count = 0;
    for (Entity* entity : entities) {
        if (list != nullptr) {
            list->RemoveEntity(hostId, entity);
        }
        ++count;
        Engine::Log(Engine::kLogInfo, "Server removed %s (id %d) from client %d", entity->GetObjectName(),
                    static_cast<int32_t>(entity->GetObjectId()), hostId);
    }
    Engine::Log(Engine::kLogInfo, "Sending RemoveEntityPacket to client %d for %d entities.", hostId, count);
    // TODO(wiring): RemoveEntityPacket with those ids, sent to that host.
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

void ServerNetworkController::RemoveHost(uint32_t hostId) {
    // A client that leaves while joining must not be made ready by its loader later on.
    std::erase_if(pendingJoins_, [hostId](const PendingJoin& join) { return join.hostId == hostId; });
    RemoveHostEntities(hostId);
}

bool ServerNetworkController::RemoveHostEntities(uint32_t hostId) {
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
    if (gGameEngine != nullptr) {
        gGameEngine->RemovePlayersOfSlot(static_cast<int32_t>(hostId));
        if (PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient(); players != nullptr) {
            players->PublishPlayerNames();
        }
    }
    return true;
}

} // namespace GAME
