#include "Game/Quests/CreatureActions.h"

#include "Engine/Core/GameEvents.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerAI.h"
#include "Game/Characters/Character.h"
#include "Game/Quests/QuestNetMsg.h"
#include "Game/Quests/QuestParty.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/WorldObjects/Proxy.h"
#include "Utility/Strings/Paths.h"

namespace GAME {

const std::string& Action_SetCharacterInvincible::BuildDescription() {
    description_ = "Make {B" + (npc_.empty() ? std::string("[empty]") : GetFileName(npc_, true)) + "} invincible";
    return description_;
}

void Action_SetCharacterInvincible::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("npc", npc_);
    stream.StreamBool("invincible", invincible_);
    stream.StreamBool("canReFire", canReFire_);
    QuestRepository& quests = QuestRepository::Get();
    quests.AddCreatureInitialUpdateListener(npc_, this);
    quests.AddGenericEntityInitialUpdateListener(npc_, this);
}

void Action_SetCharacterInvincible::StreamKindState(IOStream& stream) {
    stream.StreamBool("isPendingFire", isPendingFire_);
}

void Action_SetCharacterInvincible::Execute(uint32_t, bool isReplay) {
    if (isReplay && !canReFire_) {
        return;
    }
    if (npc_.empty()) {
        characterIds_.push_back(QuestLocalPlayerId());
    }
    SetPendingFire(true);
    Apply();
}

void Action_SetCharacterInvincible::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) {
    if (npc_.empty() || !IsSamePath(event.recordName, npc_)) {
        return;
    }
    characterIds_.push_back(event.objectId);
    if (isPendingFire_) {
        Apply();
    }
}

void Action_SetCharacterInvincible::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    if (npc_.empty() || !IsSamePath(event.recordName, npc_)) {
        return;
    }
    if (const Proxy* proxy = ObjectManager::Instance().GetObject<Proxy>(event.objectId)) {
        proxy->GetSpawnedIds(characterIds_);
        if (isPendingFire_) {
            Apply();
        }
    }
}

void Action_SetCharacterInvincible::OnProxySpawn(const QuestNetMsg_ProxySpawn& message) {
    characterIds_ = message.GetCreatureIds();
    if (isPendingFire_) {
        Apply();
    }
}

void Action_SetCharacterInvincible::Apply() {
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : characterIds_) {
        const Character* character = objects.GetObject<Character>(id);
        auto* controller =
            character != nullptr ? objects.GetObject<ControllerAI>(character->GetControllerId()) : nullptr;
        if (controller != nullptr) {
            controller->SubmitSetInvincible(invincible_);
            SetPendingFire(false);
        }
    }
}

void Action_SetCharacterInvincible::SetPendingFire(bool pending) {
    if (isPendingFire_ != pending) {
        isPendingFire_ = pending;
        MarkStateChanged();
    }
}

} // namespace GAME
