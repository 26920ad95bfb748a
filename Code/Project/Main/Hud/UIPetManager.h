// The pets the player has picked for the next order. A picked pet carries the banner that the
// game-engine record names under "petBannerName" and acknowledges with its "petAcknowledgeSound";
// the next order (attack a target, or move to a place) goes to every picked pet, after which the
// in-game root clears the pick. The root owns the manager, toggles pets tapped in pet-order mode
// and prunes the pick every update. The manager owns neither the pets nor their banners.
// Main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"

#include <cstdint>
#include <vector>

namespace GAME {

class Monster;

class UIPetManager {
public:
    virtual ~UIPetManager() = default;

    void SetPlayerId(uint32_t id) { playerId_ = id; }
    uint32_t GetPlayerId() const { return playerId_; }
    void TogglePetById(uint32_t id);
    /// Picks one of the player's pets, or unpicks a picked one; nothing for null.
    void TogglePet(Monster* monster);
    /// Takes every picked pet's banner off and empties the pick.
    void ClearSelection();
    bool HasSelection() const { return !picked_.empty(); }
    bool IsSelected(uint32_t id) const;
    /// Orders every picked pet: attack the target, or with target 0 move to the position. True
    /// when at least one pet got an order.
    bool CommandSelectedPets(uint32_t targetId, const WorldVec3& position);
    /// Drops the pets that are gone or dead.
    void PruneSelection();

    const std::vector<uint32_t>& GetPicked() const { return picked_; }

private:
    std::vector<uint32_t> picked_;
    uint32_t playerId_ = 0;
};

} // namespace GAME
