#include "Game/Characters/CharacterActionHandler.h"

#include "Game/Characters/CharacterActions.h"
#include "Utility/Threads/Thread.h"

namespace GAME {

/// Marks a call into the handler; the outermost one frees the actions that ended meanwhile, so
/// that no action is destroyed while its own code is still running.
class CharacterActionHandler::CallScope {
public:
    explicit CallScope(CharacterActionHandler& handler) : handler_(handler) { ++handler_.depth_; }
    ~CallScope() {
        if (--handler_.depth_ == 0) {
            // Each action leaves the list before it is freed, in the order they ended, so that a
            // call back into the handler from a destructor finds a list it may add to. The list
            // keeps its storage for the next frame's actions.
            std::vector<std::unique_ptr<CharacterAction>>& retired = handler_.retired_;
            for (size_t i = 0; i < retired.size(); ++i) {
                std::unique_ptr<CharacterAction> freed = std::move(retired[i]);
            }
            retired.clear();
        }
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    CharacterActionHandler& handler_;
};

CharacterActionHandler::CharacterActionHandler() {
    retired_.reserve(kRetiredReserved);
    // Actions are made and ended on the main thread; a handler made on a loading thread leaves
    // the stock to the attacks themselves.
    if (Thread::IsMainThread()) {
        AttackAction::Stock(1);
        stocked_ = true;
    }
}

CharacterActionHandler::~CharacterActionHandler() {
    companion_.reset();
    current_.reset();
    pending_.clear();
    retired_.clear();
    if (stocked_) {
        AttackAction::Unstock(1);
    }
}

void CharacterActionHandler::SetCompanion(std::unique_ptr<ActionCompanion> companion) {
    companion_ = std::move(companion);
}

void CharacterActionHandler::EndCurrent() {
    // The action leaves the handler before its End runs, so a request or a stop made from End
    // finds no current action to end a second time.
    std::unique_ptr<CharacterAction> ending = std::move(current_);
    CharacterAction* action = ending.get();
    retired_.push_back(std::move(ending));
    action->End();
}

bool CharacterActionHandler::KeepsCurrentAgainst(const CharacterAction& action) const {
    // A fall runs until the death has played out: ending the die action early would make the
    // character dead before its death handlers are done and cut off the die animation's events.
    // Only a new death or a return to life take its place.
    if (!current_ || !current_->IsActive() ||
        current_->GetActionType() != static_cast<int32_t>(CharacterActionType::Die)) {
        return false;
    }
    const int32_t type = action.GetActionType();
    return type != static_cast<int32_t>(CharacterActionType::Die) &&
           type != static_cast<int32_t>(CharacterActionType::Respawn) &&
           type != static_cast<int32_t>(CharacterActionType::Spawn);
}

void CharacterActionHandler::Execute(std::unique_ptr<CharacterAction> action) {
    if (!action) {
        return;
    }
    if (busy_) {
        pending_.push_back(std::move(action));
        return;
    }
    CallScope scope(*this);
    for (;;) {
        if (KeepsCurrentAgainst(*action)) {
            retired_.push_back(std::move(action));
        } else {
            busy_ = true;
            if (current_) {
                EndCurrent();
            }
            current_ = std::move(action);
            CharacterAction* started = current_.get();
            started->Start();
            busy_ = false;
        }
        if (pending_.empty()) {
            return;
        }
        action = std::move(pending_.front());
        pending_.pop_front();
    }
}

void CharacterActionHandler::Stop() {
    if (!current_) {
        return;
    }
    CallScope scope(*this);
    EndCurrent();
}

void CharacterActionHandler::OnAnimationEvent(const Md5Digest& event) {
    if (!current_) {
        return;
    }
    CallScope scope(*this);
    current_->OnAnimationEvent(event);
}

bool CharacterActionHandler::IsActionActive() const {
    return current_ && current_->IsActive();
}

int32_t CharacterActionHandler::GetActionType() const {
    return current_ ? current_->GetActionType() : 0;
}

} // namespace GAME
