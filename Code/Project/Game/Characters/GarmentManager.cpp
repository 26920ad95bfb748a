/*
 * Keeps two stored garment layers and puts the winning one on a character. Both setters replace
 * their whole layer and then run the same selection, so a clothing change under a worn vestment is
 * remembered but not shown until the vestment is cleared.
 */
#include "Game/Characters/GarmentManager.h"

#include "Game/Characters/Character.h"

namespace GAME {

void GarmentManager::SetClothing(Character& character, const std::string& mesh, const std::string& baseTexture,
                                 const std::string& bumpTexture) {
    clothing_ = Layer{mesh, baseTexture, bumpTexture};
    Apply(character);
}

void GarmentManager::SetVestment(Character& character, const std::string& mesh, const std::string& baseTexture,
                                 const std::string& bumpTexture) {
    vestment_ = Layer{mesh, baseTexture, bumpTexture};
    Apply(character);
}

bool GarmentManager::Wear(Character& character, const Layer& layer) {
    if (layer.mesh.empty()) {
        return false;
    }
    character.SetMesh(layer.mesh);
    if (!layer.baseTexture.empty()) {
        character.SetBaseTexture(layer.baseTexture);
    }
    if (!layer.bumpTexture.empty()) {
        character.SetBumpTexture(layer.bumpTexture);
    }
    return true;
}

void GarmentManager::Apply(Character& character) {
    // The order sets the priority: once the vestment is worn, the short circuit keeps clothing
    // from being tried and overwriting its mesh.
    if (Wear(character, vestment_) || Wear(character, clothing_)) {
        return;
    }
    character.ReloadMesh();
    character.SetBaseTexture({});
    character.SetBumpTexture({});
}

} // namespace GAME
