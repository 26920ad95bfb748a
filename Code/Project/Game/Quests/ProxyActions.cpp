#include "Game/Quests/ProxyActions.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/WorldObjects/Proxy.h"
#include "Utility/Strings/Paths.h"

namespace GAME {

const std::string& Action_DisableProxy::BuildDescription() {
    description_ = "Disable proxy {B" + (proxy_.empty() ? std::string("[empty]") : GetFileName(proxy_, true)) + "}";
    return description_;
}

void Action_DisableProxy::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("proxy", proxy_);
    QuestRepository::Get().AddGenericEntityInitialUpdateListener(proxy_, this);
}

void Action_DisableProxy::StreamKindState(IOStream& stream) {
    stream.StreamBool("isPendingFire", isPendingFire_);
}

void Action_DisableProxy::Execute(uint32_t, bool) {
    if (!isPendingFire_) {
        isPendingFire_ = true;
        MarkStateChanged();
    }
    Apply();
}

void Action_DisableProxy::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    if (proxy_.empty() || !IsSamePath(event.recordName, proxy_)) {
        return;
    }
    proxyId_ = event.objectId;
    if (isPendingFire_) {
        Apply();
    }
}

void Action_DisableProxy::OnProxySpawn(const QuestNetMsg_ProxySpawn&) {
    if (isPendingFire_) {
        Apply();
    }
}

void Action_DisableProxy::Apply() {
    Proxy* proxy = proxyId_ != 0 ? ObjectManager::Instance().GetObject<Proxy>(proxyId_) : nullptr;
    if (proxy == nullptr) {
        return;
    }
    if (gEngine == nullptr || !gEngine->IsNetworkGame() || gEngine->IsServer()) {
        proxy->Disable();
    }
    isPendingFire_ = false;
    MarkStateChanged();
}

} // namespace GAME
