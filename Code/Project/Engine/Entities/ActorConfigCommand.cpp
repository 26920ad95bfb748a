/*
 * Sends a command either into the network shim or straight to Execute. Both functions take the
 * unique_ptr by value, so the caller's pointer is empty afterwards and a null command is ignored.
 */
#include "Engine/Entities/ActorConfigCommand.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Network/NetworkShim.h"

namespace GAME {

void Actor::SubmitConfigCommand(std::unique_ptr<ActorConfigCommand> command) {
    if (command == nullptr) {
        return;
    }
    Engine& engine = TheEngine();
    if (engine.IsNetworkGame() && command->IsReplicated()) {
        // With no shim the command is destroyed here without being executed.
        if (NetworkShim* shim = engine.GetNetworkShim(); shim != nullptr) {
            shim->SubmitConfigCommand(std::move(command));
        }
        return;
    }
    ExecuteConfigCommand(std::move(command));
}

void Actor::ExecuteConfigCommand(std::unique_ptr<ActorConfigCommand> command) {
    if (command != nullptr) {
        command->Execute();
    }
}

} // namespace GAME
