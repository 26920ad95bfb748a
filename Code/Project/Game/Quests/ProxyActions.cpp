/*
 * Disables the bound proxy where the game rules run and lowers the pending flag wherever the proxy
 * is found.
 */
#include "Game/Quests/ProxyActions.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/WorldObjects/Proxy.h"
#include "Utility/Strings/Paths.h"

namespace GAME {

const std::string& Action_DisableProxy::BuildDescription() {
    const std::string& proxy = GetEntityRecord();
    description_ = "Disable proxy {B" + (proxy.empty() ? std::string("[empty]") : GetFileName(proxy, true)) + "}";
    return description_;
}

void Action_DisableProxy::StreamKindDefinition(IOStream& stream) {
    StreamEntityRecord(stream, "proxy");
}

void Action_DisableProxy::Apply() {
    Proxy* proxy = GetEntityId() != 0 ? ObjectManager::Instance().GetObject<Proxy>(GetEntityId()) : nullptr;
    if (proxy == nullptr) {
        return;
    }
    // A network client skips the disabling but still lowers the flag below, so it does not stay
    // pending for work the host does. A missing proxy returned earlier, with the flag kept.
    if (const Engine& engine = TheEngine(); !engine.IsNetworkGame() || engine.IsServer()) {
        proxy->Disable();
    }
    SetPendingFire(false);
}

} // namespace GAME
