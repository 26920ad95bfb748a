/*
 * Watches a character's life each frame and takes it through the start of death once that life is
 * used up. The update calls the death start, which drops gold, marks the character as dying,
 * requests the death action and then announces it. The two free functions supply the gold and the
 * ids reserved for the death handlers.
 */
#include "Game/AI/ControllerCombat.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Characters/Npc.h"
#include "Game/Items/GoldGenerator.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/Rules/DeathManager.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerCombat, ControllerCharacter);

void ControllerCombat::Update(int elapsedMs) {
    ControllerCharacter::Update(elapsedMs);
    Character* character = GetCharacter();
    // A character that is already dying cannot act, so this check and the one in OnStartDeath keep
    // a death from starting twice.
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
    // Non-player characters never die this way.
    if (character == nullptr || !character->CanAct() || character->IsA<Npc>()) {
        return;
    }
    DropGoldOnDeath(*character);
    character->SetLifeState(LifeState::Dying);
    // The ids are reserved here and travel inside the action, so whoever runs it uses the same ids
    // for what the handlers spawn.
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
        // One command serves both events: the flag is true for "show" and false for "hide".
        character->SubmitConfigCommand(
            std::make_unique<ShowCharacterConfigCmd>(character->GetObjectId(), event == kShow));
    }
}

// Without a death manager the list is empty, which the action receives as no reserved ids.
std::vector<uint32_t> DeathHandlerIds(Character& character) {
    DeathManager* death = character.GetDeathManager();
    return death != nullptr ? death->ReserveSpawnIds() : std::vector<uint32_t>{};
}

void DropGoldOnDeath(Character& character) {
    if (character.GetGoldGeneratorChance() <= 0.0f || character.GetGoldGenerator().empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    const auto* killer = objects.GetObject<Character>(character.GetLastAttackerId());
    GoldGenerator generator;
    generator.Load(character.GetGoldGenerator());
    generator.SetChance(character.GetGoldGeneratorChance());
    generator.SetGeneratorLevel(static_cast<float>(character.GetLevel()));
    // The killer may be gone or unknown by now; the generator then gets player level 0.
    generator.SetCurrentPlayerLevel(killer != nullptr ? static_cast<float>(killer->GetLevel()) : 0.0f);
    std::vector<ItemReplicaInfo> drops;
    generator.Generate(drops);
    const WorldCoords at = character.GetCoords();
    for (ItemReplicaInfo& drop : drops) {
        // Generated drops get their object id here, just before they are placed in the world.
        drop.objectId = objects.NewObjectId();
        TheGameEngine().CreateItemInWorld(at, drop);
    }
}

} // namespace GAME
