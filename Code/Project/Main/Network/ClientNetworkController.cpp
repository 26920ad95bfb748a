#include "Main/Network/ClientNetworkController.h"

#include "Engine/Core/Engine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Main/App/Game.h"
#include "Main/Network/ServerNetworkController.h"

namespace GAME {

namespace {

ConnectionManager* Connection() {
    return gEngine != nullptr ? gEngine->GetConnectionManager() : nullptr;
}

} // namespace

ClientNetworkController::ClientNetworkController() {
    frustumTimer_.Reset();
}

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

void ClientNetworkController::SendJoinData(uint32_t /*hostId*/) {
    spawnComplete_ = false;
    // TODO(wiring): the local player's SpawnPlayerPacket (Entity::CreateSpawnPacket) with
    // SendPacket, then its SinglePlayerBasicInfoPacket (Player::FillNetBasicInfo) with SendToServer.
    playerSent_ = true;
}

bool ClientNetworkController::SendClientReady() {
    ClientReadyPacket ready;
    if (ConnectionManager* manager = Connection(); manager != nullptr) {
        manager->SendPacket(ready);
    }
    SendFrustumUpdate();
    joined_ = true;
    return true;
}

bool ClientNetworkController::ResetJoinState() {
    spawnComplete_ = false;
    playerSent_ = false;
    joined_ = false;
    return false;
}

void ClientNetworkController::QueueEntityAck(uint32_t objectId) {
    pendingAcks_.push_back(objectId);
}

void ClientNetworkController::OnEntitySpawnFailed(uint32_t objectId) {
    pendingNacks_.push_back(objectId);
}

void ClientNetworkController::OnEntityAddedToWorld(Entity& entity, bool added) {
    if (!added) {
        OnEntitySpawnFailed(entity.GetObjectId());
        return;
    }
    if (NetworkEntityList* list = gEngine != nullptr ? gEngine->GetNetworkEntityList() : nullptr; list != nullptr) {
        list->RegisterNewEntity(&entity);
    }
    QueueEntityAck(entity.GetObjectId());
}

void ClientNetworkController::SendFrustumUpdate() {
    Player* player = gGame != nullptr ? gGame->GetPlayer() : nullptr;
    if (player == nullptr || player->GetRegion() == nullptr || player->IsTeleporting()) {
        return;
    }
    // TODO(wiring): FrustumUpdatePacket with GetHostId and the player's position, with SendPacket.
    ++frustumUpdateCount_;
}

void ClientNetworkController::Update() {
    if (!joined_) {
        frustumTimer_.Reset();
    } else if (ConnectionManager* manager = Connection();
               manager != nullptr && manager->IsConnected() && frustumTimer_.GetElapsed() >= kFrustumUpdateMs) {
        SendFrustumUpdate();
        frustumTimer_.Reset();
    }
    if (!pendingAcks_.empty()) {
        // TODO(wiring): one AckEntityPacket with every id of pendingAcks_, with SendPacket.
        pendingAcks_.clear();
    }
    if (!pendingNacks_.empty()) {
        // TODO(wiring): one NackEntityPacket with every id of pendingNacks_, with SendPacket.
        pendingNacks_.clear();
    }
}

void ClientNetworkController::RemoveHost(uint32_t hostId) {
    ServerNetworkController::RemoveHostEntities(hostId);
}

void ClientNetworkController::HandlePacket(NetPacket* packet) {
    if (packet == nullptr) {
        return;
    }
    switch (packet->GetHeader().packetType) {
    case ToId(PacketType::RemoveClient):
        RemoveHost(static_cast<RemoveClientPacket&>(*packet).ClientHostId);
        break;
    case ToId(PacketType::Chat):
        if (gGameEngine != nullptr) {
            auto& chat = static_cast<ChatPacket&>(*packet);
            gGameEngine->GetInboundInterface()->SendChat(chat.PlayerName, chat.Message, chat.MessageType,
                                                         chat.Recipients);
        }
        break;
    case ToId(PacketType::ServerSpawnComplete):
        spawnComplete_ = true;
        break;
    default:
        // TODO(wiring): the rest of the client's table as the packet classes land.
        break;
    }
}

} // namespace GAME
