/*
 * Holds the pick as object ids and looks each pet up again whenever it is needed, so a pet that
 * has left the world shows up as null and not as a stale pointer. TogglePet adds and removes ids,
 * CommandSelectedPets walks them without changing the list, and ClearSelection and PruneSelection
 * shorten it. The player id must be set before the first pick, as it decides which pets can be
 * picked.
 */
#include "Main/Hud/UIPetManager.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Game/Characters/Monster.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/Rules/GameEngine.h"

#include <algorithm>

namespace GAME {

namespace {

Monster* FindMonster(uint32_t id) {
    return id == 0 ? nullptr : ObjectManager::Instance().GetObject<Monster>(id);
}

} // namespace

void UIPetManager::TogglePetById(uint32_t id) {
    TogglePet(FindMonster(id));
}

bool UIPetManager::IsSelected(uint32_t id) const {
    return std::find(picked_.begin(), picked_.end(), id) != picked_.end();
}

void UIPetManager::TogglePet(Monster* monster) {
    if (monster == nullptr) {
        return;
    }
    const uint32_t id = monster->GetObjectId();
    // Unpicking comes before the owner test, so a pet that has changed its leader since it was
    // picked can still be taken out.
    if (const auto found = std::find(picked_.begin(), picked_.end(), id); found != picked_.end()) {
        picked_.erase(found);
        monster->ClearSelectionBanner();
        return;
    }
    // Only the player's own pets take orders from this screen.
    if (monster->GetLeaderId() != playerId_) {
        return;
    }
    if (SoundPak* sound = monster->GetPetAcknowledgeSound()) {
        sound->Play3D(monster->GetCoords().GetOrigin(), false, true);
    }
    picked_.push_back(id);
    const std::string banner = TheGameEngine().GetGameEngineTable().GetString("petBannerName", "");
    monster->SetSelectionBanner(banner);
}

void UIPetManager::ClearSelection() {
    for (uint32_t id : picked_) {
        if (Monster* monster = FindMonster(id)) {
            monster->ClearSelectionBanner();
        }
    }
    picked_.clear();
}

bool UIPetManager::CommandSelectedPets(uint32_t targetId, const WorldVec3& position) {
    bool commanded = false;
    // An id without a monster is skipped and does not count as commanded; with nothing but such
    // ids the result is false.
    for (uint32_t id : picked_) {
        Monster* pet = FindMonster(id);
        if (pet == nullptr) {
            continue;
        }
        if (SoundPak* sound = pet->GetPetAttackSound()) {
            sound->Play3D(pet->GetCoords().GetOrigin(), false, true);
        }
        // The ordering player is the requester, whom the pet obeys as its leader.
        if (targetId != 0) {
            pet->SubmitConfigCommand(std::make_unique<RequestAllyAttackConfigCmd>(id, targetId, playerId_));
        } else {
            pet->SubmitConfigCommand(std::make_unique<RequestAllyMoveConfigCmd>(id, playerId_, position));
        }
        commanded = true;
    }
    return commanded;
}

void UIPetManager::PruneSelection() {
    // CanAct is asked only after the null test, so an id whose monster is gone is dropped without
    // a call on it.
    std::erase_if(picked_, [](uint32_t id) {
        const Monster* pet = FindMonster(id);
        return pet == nullptr || !pet->CanAct();
    });
}

} // namespace GAME
