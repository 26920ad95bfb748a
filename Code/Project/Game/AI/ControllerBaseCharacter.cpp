/*
 * Decides when a character's actions start and keeps at most two of them waiting. A request is
 * sent to the other machines if needed, then filtered, and is then refused, held as pending or
 * started. An action that needs an approach waits as the follow-up while its move runs. Each
 * update looks for a character that runs nothing and starts the follow-up, then the pending
 * action, then an idle.
 */
#include "Game/AI/ControllerBaseCharacter.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetworkShim.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Characters/Player.h"
#include "Utility/Format.h"
#include "Utility/Log.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerBaseCharacter, Controller);

ControllerBaseCharacter::ControllerBaseCharacter() = default;

ControllerBaseCharacter::~ControllerBaseCharacter() = default;

void ControllerBaseCharacter::Initialize() {
    // Until this is set, a character with nothing to run is left without an IdleAction. An
    // override that does not call this version leaves the flag false.
    autoIdle_ = true;
}

void ControllerBaseCharacter::Update(int elapsedMs) {
    if (firstUpdate_) {
        // Called from the first update and not from the constructor, where a virtual call would
        // not reach a descendant's override. It precedes OnActionFinished, so the first idle can
        // start in the same frame.
        Initialize();
        firstUpdate_ = false;
    }
    frameTimer_.Update(false);
    OnActionFinished();
    // The controller debug display is never switched on in this game, so the lines gathered by
    // CollectDebugInfo are only drawn when a caller asks for them.
}

void ControllerBaseCharacter::CollectDebugInfo() {
    AddDebugLine(Format("Object Id: %u", GetParentId()));
    Character* character = GetCharacter();
    if (character == nullptr) {
        return;
    }
    const WorldVec3 position = character->GetPosition();
    Vec3 world = position.GetRegionPosition();
    if (const Region* region = position.GetRegion(); region != nullptr) {
        const IntVec3& offset = region->GetOffset();
        // The position is relative to its region, so the region's offset is added: a local x of
        // 12.5 with an offset of 128 gives 140.5, shown as 140. Without a region the local values
        // are shown.
        world = Vec3(world.x + static_cast<float>(offset.x), world.y + static_cast<float>(offset.y),
                     world.z + static_cast<float>(offset.z));
    }
    AddDebugLine(Format("Position: %d, %d, %d", static_cast<int>(world.x), static_cast<int>(world.y),
                        static_cast<int>(world.z)));
}

void ControllerBaseCharacter::Respawn() {
    Character* character = GetCharacter();
    if (character == nullptr) {
        return;
    }
    character->SetLifeState(LifeState::Respawning);
    RequestAction(std::make_unique<RespawnAction>(character->GetObjectId(), character->GetSpawnCoords()));
}

ActionFilter ControllerBaseCharacter::FilterAction(int32_t actionType) {
    Character* character = GetCharacter();
    // A hero is judged by what it runs, through the game's action table.
    if (character != nullptr && character->IsA<Player>()) {
        const CharacterActionHandler& handler = character->GetActionHandler();
        // The requested type goes first and the running type second. A hero that runs nothing
        // accepts every action.
        return handler.IsActionActive() ? GetActionFilter(actionType, handler.GetActionType()) : ActionFilter::RunNow;
    }
    if (character == nullptr) {
        return ActionFilter::Reject;
    }
    const LifeState life = character->GetLifeState();
    // A dying monster still uses its death skill through an attack.
    if (actionType == static_cast<int32_t>(CharacterActionType::Attack) && life == LifeState::Dying) {
        return ActionFilter::RunNow;
    }
    // Respawn is exempt from both refusals that follow, since it is the way out of death: a dead
    // monster's attack is rejected, its respawn runs. This branch never answers HoldPending;
    // within this method only the hero's table can.
    const bool respawn = actionType == static_cast<int32_t>(CharacterActionType::Respawn);
    if (life == LifeState::Dead && !respawn) {
        return ActionFilter::Reject;
    }
    if (character->GetActionState() == ActionState::Dying && !respawn) {
        return ActionFilter::Reject;
    }
    return ActionFilter::RunNow;
}

Character* ControllerBaseCharacter::GetCharacter() const {
    return ObjectManager::Instance().GetObject<Character>(GetParentId());
}

void ControllerBaseCharacter::StartWithApproach(Character& character, std::unique_ptr<CharacterAction> action) {
    std::unique_ptr<CharacterAction> approach = action->CreateApproachMoveAction();
    if (approach != nullptr) {
        // Callers arrive with no follow-up waiting: ExecuteAction has cancelled it and
        // OnActionFinished has found none. Otherwise this assignment would destroy a waiting
        // action without its Cancel.
        followUpAction_ = std::move(action);
        character.GetActionHandler().Execute(std::move(approach));
    } else {
        character.GetActionHandler().Execute(std::move(action));
    }
}

void ControllerBaseCharacter::ExecuteAction(std::unique_ptr<CharacterAction> action) {
    if (action == nullptr) {
        return;
    }
    Character* character = GetCharacter();
    if (character == nullptr) {
        Log(LogLevel::Error, "ControllerBaseCharacter: Can't execute action because parent does not exist.");
        return;
    }
    switch (FilterAction(action->GetActionType())) {
    case ActionFilter::Reject:
        return;
    case ActionFilter::HoldPending:
        // Only the newest held action survives; an earlier one is destroyed by the assignment.
        pendingAction_ = std::move(action);
        return;
    case ActionFilter::RunNow:
        break;
    }
    if (followUpAction_ != nullptr) {
        // Moved to a local first, so the controller no longer holds a follow-up while Cancel runs.
        std::unique_ptr<CharacterAction> dropped = std::move(followUpAction_);
        dropped->Cancel();
    }
    // An accepted action also replaces the held one, which would otherwise start after it.
    pendingAction_.reset();
    StartWithApproach(*character, std::move(action));
}

void ControllerBaseCharacter::RequestAction(std::unique_ptr<CharacterAction> action) {
    if (action == nullptr) {
        return;
    }
    Engine& engine = TheEngine();
    if (engine.IsNetworkGame() && action->IsReplicated()) {
        // The other machines run the action from its packet; this one runs it below.
        if (NetworkShim* shim = engine.GetNetworkShim(); shim != nullptr) {
            // The packet must be built before the action is moved into ExecuteAction. It is
            // therefore sent whatever the filter then decides on this machine.
            shim->ReplicateAction(action->CreatePacket(), action->GetCharacterId());
        }
    }
    ExecuteAction(std::move(action));
}

void ControllerBaseCharacter::OnActionFinished() {
    Character* character = GetCharacter();
    if (character == nullptr || character->GetActionHandler().IsActionActive()) {
        return;
    }
    if (followUpAction_ != nullptr) {
        // The approach move has already run, so the follow-up goes straight to the handler;
        // StartWithApproach could give it another move. The pending action has had no approach
        // yet, so its move is created only now. Neither is filtered again.
        character->GetActionHandler().Execute(std::move(followUpAction_));
    } else if (pendingAction_ != nullptr) {
        StartWithApproach(*character, std::move(pendingAction_));
    } else if (autoIdle_) {
        // The idle skips RequestAction, so it is neither filtered nor sent to other machines from
        // here.
        character->GetActionHandler().Execute(std::make_unique<IdleAction>(character->GetObjectId()));
    }
}

void ControllerBaseCharacter::AddDebugLine(std::string line) {
    debugLines_.push_back(std::move(line));
}

} // namespace GAME
