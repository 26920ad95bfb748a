// The action gate of a character's controller. Every character action a controller wants its
// character to perform passes through here: it is filtered against what the character is running
// (run now, keep as the one pending action, or reject), replicated to the other machines of a
// network game, preceded by its approach move when it needs one, and an idle character is kept
// busy with an IdleAction. It also carries the per-frame update that every character controller
// runs, the respawn request and the notification hooks that characters call.
//
// Owned by the ObjectManager like every controller; it owns the follow-up and the pending action
// until it hands them to the character's action handler. Main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Game/AI/Controller.h"
#include "Game/Rules/GameConstants.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Time/Timer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class Character;
class CharacterAction;

class ControllerBaseCharacter : public Controller {
    GAME_DECLARE_CLASS(ControllerBaseCharacter)

public:
    ControllerBaseCharacter();
    ~ControllerBaseCharacter() override;

    /// Runs once, from the first Update: from then on an idle character gets an IdleAction.
    virtual void Initialize();
    /// The per-frame step: Initialize on the first call, the frame clock, the next queued action.
    virtual void Update(int elapsedMs);
    /// Adds the lines of the controller debug display ("Object Id: ", "Position: ").
    virtual void CollectDebugInfo();
    /// A named animation event of the character's mesh.
    virtual void OnAnimationEvent(const Md5Digest& event) {}
    /// The target of the move the character last started (written when a MoveToAction starts).
    virtual void SetMoveTargetId(uint32_t id) { moveTargetId_ = id; }
    virtual uint32_t GetMoveTargetId() const { return moveTargetId_; }
    /// Sets life state Respawning and requests a RespawnAction to the character's spawn place.
    virtual void Respawn();
    /// The character's life fell under its low-health level.
    virtual void OnLowHealth() {}
    /// The character's move or walk has ended.
    virtual void OnMoveEnded() {}
    /// The target's ring of attack places gave the character a new place.
    virtual void OnSurroundSlotReassigned() {}
    /// Asks the character to pick the item up (filled by ControllerCharacter).
    virtual void PickUpItem(uint32_t itemId) {}
    /// Moves the character to a new frame (filled by ControllerCharacter).
    virtual void WarpTo(const WorldCoords& coords) {}
    /// A projectile was fired at the character.
    virtual void OnProjectileIncoming(uint32_t projectileId) {}
    /// A projectile the character fired touched something at the location.
    virtual void OnProjectileLanded(const WorldVec3& location, uint32_t projectileId) {}
    /// Starts the follow-up, the pending action or an idle when the character runs nothing.
    virtual void OnActionFinished();
    /// What to do with a requested action of this type while the character runs its current one.
    virtual ActionFilter FilterAction(int32_t actionType);

    /// The controlled character, looked up by the parent id with a class check; null when none.
    Character* GetCharacter() const;
    /// Runs, keeps or rejects the action; the controller owns it from here on. Actions received
    /// from another machine enter here, so they are filtered but never sent on.
    void ExecuteAction(std::unique_ptr<CharacterAction> action);
    /// Sends a replicated action to the other machines of a network game, then ExecuteAction.
    void RequestAction(std::unique_ptr<CharacterAction> action);
    /// Appends a line to the debug display of this frame.
    void AddDebugLine(std::string line);
    const std::vector<std::string>& GetDebugLines() const { return debugLines_; }

    bool HasFollowUpAction() const { return followUpAction_ != nullptr; }
    bool HasPendingAction() const { return pendingAction_ != nullptr; }
    bool IsAutoIdle() const { return autoIdle_; }

private:
    /// Hands the action to the character's handler, or its approach move first while the action
    /// waits as the follow-up.
    void StartWithApproach(Character& character, std::unique_ptr<CharacterAction> action);

    uint32_t moveTargetId_ = 0;
    GameTimer frameTimer_;
    std::vector<std::string> debugLines_;
    bool autoIdle_ = false;
    std::unique_ptr<CharacterAction> followUpAction_;
    std::unique_ptr<CharacterAction> pendingAction_;
    bool firstUpdate_ = true;
};

} // namespace GAME
