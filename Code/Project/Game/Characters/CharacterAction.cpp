#include "Game/Characters/CharacterAction.h"

#include "Engine/Network/NetPacket.h"

namespace GAME {

std::unique_ptr<NetPacket> CharacterActionBase::CreatePacket() const {
    return nullptr;
}

void CharacterActionBase::SetApproachMove(const ApproachMove& move) {
    approach_ = move;
    hasApproachMove_ = true;
}

bool CharacterActionBase::WriteApproachMove(ApproachMove& out) const {
    if (!hasApproachMove_) {
        return false;
    }
    out = approach_;
    return true;
}

} // namespace GAME
