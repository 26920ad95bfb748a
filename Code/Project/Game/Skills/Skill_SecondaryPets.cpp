// The secondary that summons pets when its parent is cast.
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillServices.h"
#include "Game/Skills/Skill_Secondary.h"
#include "Game/Skills/Skill_SpawnPet.h"
#include "Utility/Log.h"

#include <algorithm>

namespace GAME {

GAME_REGISTER_CLASS(SkillSecondary_PetSpawn, SkillSecondary);

SkillSecondary_PetSpawn::SkillSecondary_PetSpawn() {
    kindLabel_ = "^bSecondary Skill - Pet Spawn";
}

// Picks places and ids and sends them; the pets themselves are made in SpawnObjects. The base call
// comes before the check, so this skill's own secondaries hear of the activation even when it is
// disabled or unlearned.
void SkillSecondary_PetSpawn::OnParentActivated(Character& character, uint32_t primaryTargetId,
                                                const std::vector<uint32_t>& targetIds, const WorldVec3& position) {
    SkillSecondary::OnParentActivated(character, primaryTargetId, targetIds, position);
    SkillServicesBase* services = GetServices();
    if (!IsEnabledAndLearned() || services == nullptr) {
        return;
    }
    const WorldCoords coords = character.GetCoords();
    // The pet limit serves as the number of pets per cast, with at least one: a limit of 0 gives 1
    // pet, a limit of 3 gives 3 pets and four radii, the owner's first.
    const int32_t count = std::max(GetProfile().GetPetLimit(GetSkillLevel()), 1);
    std::vector<float> radii{character.GetRadius() + 1.5f};
    radii.insert(radii.end(), static_cast<size_t>(count), GetSpawnTemplateRadius());
    std::vector<WorldVec3> found;
    // An empty result has to leave here, because size() - 1 below is unsigned and would wrap round
    // to a huge index.
    if (!PathFinder::Get().FindSpawnPositions(coords.GetOrigin(), radii, found, true) || found.empty()) {
        return;
    }
    // The first position is the owner's own; the others are taken from the last one back.
    std::vector<WorldCoords> placements;
    std::vector<uint32_t> ids;
    // Four positions are visited as 3, 2, 1. A lone position is the owner's, so no ids are made
    // and no command is sent.
    for (size_t i = found.size() - 1; i >= 1; --i) {
        WorldCoords placement = coords;
        placement.SetOrigin(found[i]);
        placement.GetOrigin().TranslateOnGround(Vec3{0.0f, 0.0f, 0.0f});
        placements.push_back(placement);
        ids.push_back(ObjectManager::Instance().NewObjectId());
    }
    if (!ids.empty()) {
        services->SendSpawnObject(GetObjectId(), coords, 0, placements, ids, TheGameEngine().GenerateRandomSeed());
    }
}

void SkillSecondary_PetSpawn::SpawnObjects(Character& owner, const WorldCoords& coords, uint32_t targetId,
                                           const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids,
                                           uint32_t seed) {
    if (!ids.empty()) {
        PlayHitSound(coords.GetOrigin());
    }
    const std::string& name = GetProfile().GetSpawnObjectName(GetSkillLevel());
    const int32_t lifetime = GetProfile().GetSpawnObjectsTimeToLive(GetSkillLevel());
    for (size_t i = 0; i < ids.size(); ++i) {
        const WorldCoords& placement = i < placements.size() ? placements[i] : coords;
        SpawnTargetFx(placement.GetOrigin());
        if (SpawnSummonedMonster(owner, name, ids[i], placement, true, lifetime) == nullptr) {
            Log(LogLevel::Error, "Failed to spawn pet object (%s)", name);
        }
    }
    // The new ids go out as the hit targets, so that a pet modifier can reach the fresh pets. This
    // must follow the loop, since the objects do not exist before it.
    NotifySecondariesHit(owner, 0, ids, coords.GetOrigin());
}

void SkillSecondary_PetSpawn::OnLevelChanged() {
    Skill::OnLevelChanged();
    UpdateSpawnTemplates();
}

} // namespace GAME
