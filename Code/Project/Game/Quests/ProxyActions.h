// The trigger action that stops a spawn proxy from spawning: it binds the proxy of its record as
// the proxy makes its initial update and stays pending until it has found it. Main thread.
#pragma once

#include "Game/Quests/EntityIdAction.h"

#include <cstdint>
#include <string>

namespace GAME {

class Action_DisableProxy : public EntityIdAction {
public:
    using EntityIdAction::EntityIdAction;
    const char* GetTypeName() const override { return "Action_DisableProxy"; }
    const std::string& BuildDescription() override;
    bool IsReplayedOnLoad() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;

private:
    /// The proxy stops spawning where the game rules run; a client leaves that to the host.
    void Apply() override;
};

} // namespace GAME
