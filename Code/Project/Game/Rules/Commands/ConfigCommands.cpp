/*
 * Carries out the configuration commands: each Execute turns the fields stored in a command into
 * one change to a live object. Control runs the same way throughout: the actor id is resolved to
 * an object of the class needed, a null result ends the command quietly, and the stored fields go
 * on to a method of that object or of its skill manager. The commands share no state and keep no
 * pointer between executions. Checks made here decide only whether a command applies; the effect
 * itself belongs to the object called. The base attribute steps are the exception in form, with
 * one Execute serving ten kinds through a table.
 */
#include "Game/Rules/Commands/ConfigCommands.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerCombat.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/Rodovi.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/StrategicMovementBase.h"
#include "Utility/Hash/MD5.h"

#include <algorithm>
#include <array>

namespace GAME {

namespace {

// Gives null for an object of another class as well as for an unknown id, so one null test covers
// both. The pointer is for the current call only: commands store ids, because an object may be
// destroyed between the making of a command and its execution.
template <class T>
T* Find(uint32_t id) {
    return ObjectManager::Instance().GetObject<T>(id);
}

} // namespace

// Only the character is resolved here. The item id goes on as it came, as it does in the unequip,
// use and relic commands, so an id with no item behind it is left to the character's method to
// deal with.
void AttachItemConfigCmd::Execute() {
    if (Character* character = Find<Character>(GetActorId()); character != nullptr) {
        character->EquipItem(itemId_, equipLocation_);
    }
}

void DetachItemConfigCmd::Execute() {
    if (Character* character = Find<Character>(GetActorId()); character != nullptr) {
        character->UnequipItem(itemId_);
    }
}

void ReleasePetConfigCmd::Execute() {
    Character* owner = Find<Character>(GetActorId());
    Character* pet = Find<Character>(petId_);
    // The controller is tested together with the two characters because the death is started
    // through it: a pet without one cannot be released.
    if (owner == nullptr || pet == nullptr || pet->GetControllerCombat() == nullptr) {
        return;
    }
    // Only a creature of the actor's own may be released: a joined monster, or a monster that
    // follows the actor as its leader. Anything else, a boss included, is left alone.
    const auto* monster = pet->IsA<Monster>() ? static_cast<const Monster*>(pet) : nullptr;
    // The class test before the cast leaves monster null for a pet of another class, which then
    // qualifies only as a joined monster. For actor 7, a pet that has not joined is released when
    // its leader id is 7 and left alone when it is 9.
    const bool ownCreature =
        TheGameEngine().IsJoinedMonster(petId_) || (monster != nullptr && monster->GetLeaderId() == GetActorId());
    if (!ownCreature) {
        return;
    }
    pet->GetControllerCombat()->OnStartDeath();
}

void DropItemConfigCmd::Execute() {
    Character* character = Find<Character>(GetActorId());
    Item* item = Find<Item>(itemId_);
    // The item must exist here, since it is handed on by reference and not by id.
    if (character == nullptr || item == nullptr) {
        return;
    }
    character->DropItem(*item, offsetX_, offsetZ_);
}

void DropItemFromEquipLocationConfigCmd::Execute() {
    Character* character = Find<Character>(GetActorId());
    // Only an item the character holds can fall from its hands: another's would be in two places.
    if (character == nullptr || Find<Item>(itemId_) == nullptr || !character->HoldsItem(itemId_)) {
        return;
    }
    character->DropItemFromEquipLocation(itemId_, equipLocation_, toss_);
}

void UseItemConfigCmd::Execute() {
    if (Character* character = Find<Character>(GetActorId()); character != nullptr) {
        character->UseItem(itemId_, consume_);
    }
}

void UseRelicConfigCmd::Execute() {
    if (Character* character = Find<Character>(GetActorId()); character != nullptr) {
        character->UseRelic(relicId_, targetItemId_);
    }
}

void CharPickUpConfigCmd::Execute() {
    Item* item = Find<Item>(itemId_);
    if (item == nullptr) {
        return;
    }
    // The inventory is searched only for an item that may not be held more than once. If the
    // player already has one of the same object name, the pick-up is refused and the item stays in
    // the world; an item without that limit is taken however many are held.
    if (Player* player = Find<Player>(GetActorId());
        player != nullptr && (!item->CannotPickUpMultiple() || !player->HasItem(item->GetObjectNameString()))) {
        // An item that is not in the world has nothing to be removed from and goes straight to the
        // player. Otherwise the removal comes first, so that the item is not in the world and in
        // the inventory at once.
        if (World* world = item->IsInWorld() ? TheEngine().GetWorld() : nullptr) {
            world->RemoveEntity(item);
        }
        player->OnItemPickedUp(*item);
    }
    // Set again in every case, so that a later request for the item is accepted.
    item->SetPickUpAvailable(true);
}

void CreateRemoveSkillBuffConfigCmd::Execute() {
    Character* character = Find<Character>(GetActorId());
    if (character == nullptr) {
        return;
    }
    character->GetBio().MarkTracked();
    character->GetSkillManager().CreateOrRemoveBuff(buffName_, buffLevel_, modifierName1_, modifierLevel1_,
                                                    modifierName2_, modifierLevel2_, durationMs_, casterId_);
}

void SkillTargetResultConfigCmd::Execute() {
    if (Character* character = Find<Character>(GetActorId()); character != nullptr) {
        // The list's room is borrowed and lasts no longer than the command, so code that needs the
        // targets later has to copy them.
        character->GetSkillManager().ExecuteAttack(skillIndex_, *targetIds_, position_, seed_, weaponId_, melee_,
                                                   hitCounter_);
    }
}

void ReleaseTrapConfigCmd::Execute() {
    if (Character* character = Find<Character>(GetActorId()); character != nullptr) {
        character->EndTrap();
    }
}

void ReleaseStunConfigCmd::Execute() {
    if (Character* character = Find<Character>(GetActorId()); character != nullptr) {
        character->EndStun();
    }
}

void ReleaseImmobilizeConfigCmd::Execute() {
    if (Character* character = Find<Character>(GetActorId()); character != nullptr) {
        character->EndImmobilize();
    }
}

void CreateProjectileConfigCmd::Execute() {
    if (Character* character = Find<Character>(GetActorId()); character != nullptr) {
        // The projectile's id and seed come with the command and are not chosen here, so executing
        // the same command elsewhere passes on the same values.
        character->GetSkillManager().CreateProjectile(skillIndex_, weaponId_, launchCoords_, targetId_, targetPosition_,
                                                      projectileId_, seed_, hitCounter_);
    }
}

void SpawnObjectConfigCmd::Execute() {
    if (Character* character = Find<Character>(GetActorId()); character != nullptr) {
        character->GetSkillManager().SpawnObjects(skillIndex_, coords_, targetId_, placements_, ids_, seed_);
    }
}

void SkillStateUpdateConfigCmd::Execute() {
    Character* character = Find<Character>(GetActorId());
    if (character == nullptr) {
        return;
    }
    // The manager restores the state and runs its update with 0 for the change to show.
    character->GetSkillManager().RestoreSkillState(skillIndex_, state_);
    // Must follow the restore, as an update run before it would still work from the old state.
    character->GetBio().Update(character, 0);
}

void SkillActiveStateUpdateConfigCmd::Execute() {
    if (Character* character = Find<Character>(GetActorId()); character != nullptr) {
        character->GetSkillManager().SetSkillActiveState(skillIndex_, state_);
    }
}

void RemoveInventoryItemConfigCmd::Execute() {
    Character* character = Find<Character>(GetActorId());
    if (character == nullptr) {
        return;
    }
    // The item leaves the inventory before it is destroyed, so the character is not left holding a
    // dead object. The lookup comes after the removal, so an item that is already gone by then is
    // not destroyed twice.
    character->RemoveItem(itemId_);
    if (Object* item = ObjectManager::Instance().GetObject(itemId_); item != nullptr) {
        ObjectManager::Instance().DestroyObject(item, __FILE__, __LINE__);
    }
}

// The fixed-item commands carry the user in the object or target id; the state change's value is
// its with-sound flag.
void FixedItemStateChangeConfigCmd::Execute() {
    if (FixedItem* item = Find<FixedItem>(GetActorId()); item != nullptr) {
        item->SetState(static_cast<uint32_t>(state_), objectId_, false, value_ != 0);
    }
}

void FixedItemTargetConfigCmd::Execute() {
    if (FixedItem* item = Find<FixedItem>(GetActorId()); item != nullptr) {
        item->ApplyBonusToTargets(targetId_, ids_);
    }
}

void FixedItemSkillTargetConfigCmd::Execute() {
    if (FixedItem* item = Find<FixedItem>(GetActorId()); item != nullptr) {
        item->ApplySkillToTargets(targetId_, ids_);
    }
}

void StrategicMovementTargetConfigCmd::Execute() {
    if (auto* point = Find<StrategicMovementBase>(GetActorId()); point != nullptr) {
        point->ApplyToTargets(ids_);
    }
}

void PlaySoundConfigCmd::Execute() {
    if (Character* character = Find<Character>(GetActorId()); character != nullptr) {
        character->PlayNetSoundByIndex(soundIndex_);
    }
}

void RequestAllyAttackConfigCmd::Execute() {
    if (Character* character = Find<Character>(GetActorId()); character != nullptr) {
        // The actor is the ally that receives the order. Both arguments are plain ids, so swapping
        // them would still compile; the move order below takes the requester first.
        character->RequestAllyAttack(targetId_, requesterId_);
    }
}

void RequestAllyMoveConfigCmd::Execute() {
    if (Character* character = Find<Character>(GetActorId()); character != nullptr) {
        character->RequestAllyMove(requesterId_, position_);
    }
}

void ShowCharacterConfigCmd::Execute() {
    // Looks for an Actor, not a Character, so other kinds of actor can be shown and hidden too.
    if (Actor* actor = Find<Actor>(GetActorId()); actor != nullptr) {
        actor->SetVisible(visible_);
    }
}

void StartStopDamageEffectConfigCmd::Execute() {
    Character* character = Find<Character>(GetActorId());
    if (character == nullptr) {
        return;
    }
    if (start_) {
        character->StartDamageFx(damageKind_);
    } else {
        character->StopDamageFx(damageKind_);
    }
}

void ActivateSkillConfigCmd::Execute() {
    Character* character = Find<Character>(GetActorId());
    if (character == nullptr) {
        return;
    }
    // Hashed once, at the first execution that gets this far, and reused by later ones.
    static const Md5Digest kEnd = HashName("End");
    // Two lookups: the index gives the skill's object id, and the id gives the object. A skill
    // that is not a SkillActivated ends as null and nothing is activated.
    if (auto* skill = Find<SkillActivated>(character->GetSkillManager().GetSkillIdByIndex(skillIndex_));
        skill != nullptr) {
        skill->ActivateSkill(*character, kEnd, targetId_, position_);
    }
}

void QuestMoveCompletedConfigCmd::Execute() {
    if (const Character* character = Find<Character>(GetActorId()); character != nullptr) {
        character->SendMoveCompleted();
    }
}

void QuestAnimationCompletedConfigCmd::Execute() {
    if (const Character* character = Find<Character>(GetActorId()); character != nullptr) {
        character->SendAnimationCompleted();
    }
}

void DisableRodoviSkillEffectsConfigCmd::Execute() {
    if (Rodovi* boss = Find<Rodovi>(GetActorId()); boss != nullptr) {
        boss->DisableGodSkillEffects();
    }
}

void SetCausesAngerConfigCmd::Execute() {
    if (Character* character = Find<Character>(GetActorId()); character != nullptr) {
        character->SetCausesAnger(on_);
    }
}

void SetInvincibleConfigCmd::Execute() {
    if (Character* character = Find<Character>(GetActorId()); character != nullptr) {
        character->SetInvincible(on_);
    }
}

void SetTeamConfigCmd::Execute() {
    if (Character* character = Find<Character>(GetActorId()); character != nullptr) {
        character->SetTeam(team_);
    }
}

void BaseAttributeStepConfigCmd::Execute() {
    struct Step {
        ConfigCommandType type;
        void (Character::*point)();
        void (Character::*byAmount)(float); ///< life and mana only
    };
    // Life and mana name the same method twice; the type of each column picks the overload,
    // without an argument or with a float. Rows are found by type, so their order is free, but the
    // size must match their number: a missing row would still compile and leave an entry with null
    // method pointers.
    static constexpr std::array<Step, 10> kSteps{{
        {ConfigCommandType::IncrementBaseStrength, &Character::IncrementBaseStrength, nullptr},
        {ConfigCommandType::IncrementBaseDexterity, &Character::IncrementBaseDexterity, nullptr},
        {ConfigCommandType::IncrementBaseIntelligence, &Character::IncrementBaseIntelligence, nullptr},
        {ConfigCommandType::IncrementBaseLife, &Character::IncrementBaseLife, &Character::IncrementBaseLife},
        {ConfigCommandType::IncrementBaseMana, &Character::IncrementBaseMana, &Character::IncrementBaseMana},
        {ConfigCommandType::DecrementBaseStrength, &Character::DecrementBaseStrength, nullptr},
        {ConfigCommandType::DecrementBaseDexterity, &Character::DecrementBaseDexterity, nullptr},
        {ConfigCommandType::DecrementBaseIntelligence, &Character::DecrementBaseIntelligence, nullptr},
        {ConfigCommandType::DecrementBaseLife, &Character::DecrementBaseLife, &Character::DecrementBaseLife},
        {ConfigCommandType::DecrementBaseMana, &Character::DecrementBaseMana, &Character::DecrementBaseMana},
    }};
    Character* character = Find<Character>(GetActorId());
    // GetType tells the ten kinds apart, as they all share this Execute. A kind without a row does
    // nothing.
    const auto step =
        std::find_if(kSteps.begin(), kSteps.end(), [this](const Step& entry) { return entry.type == GetType(); });
    if (character == nullptr || step == kSteps.end()) {
        return;
    }
    // With amount 0, IncrementBaseLife calls the version without an argument; with 25 it passes
    // 25.0f. IncrementBaseStrength with 25 still takes the first branch, because its byAmount is
    // null, and the amount is ignored. The null test is what keeps the second branch from calling
    // through an empty pointer.
    if (amount_ == 0 || step->byAmount == nullptr) {
        (character->*step->point)();
    } else {
        (character->*step->byAmount)(static_cast<float>(amount_));
    }
}

} // namespace GAME
