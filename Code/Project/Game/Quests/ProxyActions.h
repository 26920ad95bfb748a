// The trigger action that stops a spawn proxy from spawning: it binds the proxy of its record as
// the proxy makes its initial update and stays pending until it has found it. Main thread.
#pragma once

#include "Game/Quests/QuestListeners.h"
#include "Game/Quests/TriggerAction.h"

#include <cstdint>
#include <string>

namespace GAME {

class Action_DisableProxy : public TriggerAction, public GenericEntityInitialUpdateListener {
public:
    explicit Action_DisableProxy(uint32_t id) : TriggerAction(id) {}
    const char* GetTypeName() const override { return "Action_DisableProxy"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool IsReplayedOnLoad() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;
    void StreamKindState(IOStream& stream) override;
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    /// The message carries no proxy id: the one known stays, and a pending action applies.
    void OnProxySpawn(const QuestNetMsg_ProxySpawn& message) override;
    bool IsPendingFire() const { return isPendingFire_; }

private:
    /// The proxy stops spawning where the game rules run; a client leaves that to the host.
    void Apply();

    std::string proxy_;
    uint32_t proxyId_ = 0;
    bool isPendingFire_ = false;
};

} // namespace GAME
