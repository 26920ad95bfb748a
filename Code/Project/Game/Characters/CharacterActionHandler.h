// Holds a character's current action and is the only place where actions start, end and are
// destroyed. Starting or ending an action can make the controller ask for the next one while the
// handler is still inside the first call: such requests wait in a queue and run, oldest first,
// once the outer call has finished. An action that has ended is freed only after the outermost
// handler call has returned, so an action may stop itself or ask for its successor from its own
// code. Owned by its character; main thread only.
#pragma once

#include "Game/Characters/CharacterAction.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

namespace GAME {

/// Something kept alive as long as the handler.
class ActionCompanion {
public:
    virtual ~ActionCompanion() = default;
};

class CharacterActionHandler {
public:
    /// Makes room for the actions a few nested calls end, and on the main thread stocks the
    /// memory of the attack the character runs at a time, so that neither grows in a fight.
    CharacterActionHandler();
    /// Frees the companion, then the current action without ending it, then the queue.
    virtual ~CharacterActionHandler();
    CharacterActionHandler(const CharacterActionHandler&) = delete;
    CharacterActionHandler& operator=(const CharacterActionHandler&) = delete;

    /// Keeps an object alive with the handler, replacing the previous one.
    virtual void SetCompanion(std::unique_ptr<ActionCompanion> companion);

    /// Ends the current action and starts this one; queued when called while busy. While a die
    /// action runs, only another death, a spawn or a respawn replace it; anything else is dropped.
    void Execute(std::unique_ptr<CharacterAction> action);
    /// Ends the current action and leaves none; the queue is untouched.
    void Stop();
    void OnAnimationEvent(const Md5Digest& event);
    /// False without a current action.
    bool IsActionActive() const;
    /// 0 without a current action.
    int32_t GetActionType() const;
    CharacterAction* GetCurrentAction() const { return current_.get(); }

private:
    /// Actions ended within one outermost call that the handler has room for from the start.
    static constexpr std::size_t kRetiredReserved = 4;

    /// Counts nested handler calls; ended actions are freed when it returns to 0.
    class CallScope;

    void EndCurrent();
    /// Whether the running action stays against this one (see Execute).
    bool KeepsCurrentAgainst(const CharacterAction& action) const;

    std::unique_ptr<CharacterAction> current_;
    bool busy_ = false;
    std::unique_ptr<ActionCompanion> companion_;
    std::deque<std::unique_ptr<CharacterAction>> pending_;
    std::vector<std::unique_ptr<CharacterAction>> retired_;
    int depth_ = 0;
    /// Whether the attack's block was stocked, to be taken back with the handler.
    bool stocked_ = false;
};

} // namespace GAME
