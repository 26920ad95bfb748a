#include "Game/Characters/CharacterAction.h"

#include "Engine/Network/NetPacket.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActions.h"

namespace GAME {

std::unique_ptr<NetPacket> CharacterActionBase::CreatePacket() const {
    const PacketEncoder encoder = GetPacketEncoder();
    return encoder != nullptr ? encoder(*this) : nullptr;
}

std::unique_ptr<CharacterAction> CharacterActionBase::CreateApproachMoveAction() const {
    if (!hasApproachMove_) {
        return nullptr;
    }
    auto* character = ObjectManager::Instance().GetObject<Character>(characterId_);
    if (character == nullptr) {
        return nullptr;
    }
    return std::make_unique<MoveToAction>(characterId_, character->GetPosition(), approach_.target, approach_.targetId,
                                          approach_.skillIndex, approach_.value);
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
