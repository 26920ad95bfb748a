#include "Game/AI/ControllerCombat.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Rules/Commands/ConfigCommands.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerCombat, ControllerCharacter);

void ControllerCombat::Update(int elapsedMs) {
    ControllerCharacter::Update(elapsedMs);
    Character* character = GetCharacter();
    if (character == nullptr || !character->CanAct() || character->IsInvincible()) {
        return;
    }
    const float life = character->GetLife();
    character->CheckLowHealth(life);
    if (life <= 0.0f) {
        OnStartDeath();
    }
}

void ControllerCombat::OnStartDeath() {
    Character* character = GetCharacter();
    if (character == nullptr || !character->CanAct()) {
        return;
    }
    // TODO(wiring): Npc: a character that is an Npc never dies this way; stop here for one.
    DropGoldOnDeath(*character);
    character->SetLifeState(LifeState::Dying);
    RequestAction(std::make_unique<DieAction>(character->GetObjectId(), DeathHandlerIds(*character)));
    GameEvent_CreatureStartDeath event;
    event.creatureId = GetParentId();
    EventManager::Instance()->SendEvent(event, "GameEvent_CreatureStartDeath");
}

void ControllerCombat::OnAnimationEvent(const Md5Digest& event) {
    static const Md5Digest kShow = HashName("show");
    static const Md5Digest kHide = HashName("hide");
    if (event != kShow && event != kHide) {
        return;
    }
    if (Character* character = GetCharacter()) {
        character->SubmitConfigCommand(
            std::make_unique<ShowCharacterConfigCmd>(character->GetObjectId(), event == kShow));
    }
}

std::vector<uint32_t> DeathHandlerIds(Character& character) {
    // TODO(wiring): DeathManager: one new object id (ObjectManager::NewObjectId) for each of the
    // character's death handlers that asks for one, in handler order.
    (void)character;
    return {};
}

void DropGoldOnDeath(Character& character) {
    if (character.GetGoldGeneratorChance() <= 0.0f || character.GetGoldGenerator().empty()) {
        return;
    }
    // TODO(wiring): GoldGenerator: load it from the record, give it the chance, the dying
    // character's level and the killer's level (GetLastAttackerId; 0 when gone), generate, and
    // create each replica with a new object id at the character's coordinates through
    // GameEngine::CreateItemInWorld, in the generator's order.
}

} // namespace GAME
