// A circle of evenly spaced standing places around a character, so that melee attackers spread
// around it and allies gathering by it stand apart. Every character owns two: attackers and
// defenders. A character asks for the free slot nearest to itself that it can reach and keeps it
// until it gives it back, dies or vanishes. Owned by its character; main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"

#include <cstdint>
#include <vector>

namespace GAME {

class Character;

class AttackerRing {
public:
    explicit AttackerRing(Character& owner) : owner_(owner) {}

    /// Makes the ring n slots long (a negative count gives none), frees them all and forces the
    /// positions to be recomputed on the next request.
    void SetSlotCount(int n);
    int GetSlotCount() const { return static_cast<int>(occupants_.size()); }
    /// Recomputes the slot positions when the radius or the owner's position changed.
    void UpdatePositions(float radius);
    /// Gives the asking character a slot: the nearest free usable one, else one it can take over
    /// from an occupant of its size that stands farther from it. `out` has no region when none
    /// can be given. Unless distanceOnly is set, the slot must be reachable within 0.5.
    void TakeSlot(WorldVec3& out, uint32_t characterId, bool distanceOnly, float radius);
    /// Frees the first slot held by the id.
    void ReleaseSlot(uint32_t characterId);

    uint32_t GetOccupant(int slot) const { return occupants_.at(static_cast<size_t>(slot)); }
    const WorldVec3& GetSlotPosition(int slot) const { return positions_.at(static_cast<size_t>(slot)); }

private:
    struct Candidate {
        int slot;
        float distance;
    };
    void TakeSlotAt(int slot, uint32_t characterId, WorldVec3& out);

    Character& owner_;
    std::vector<uint32_t> occupants_;
    std::vector<WorldVec3> positions_;
    WorldVec3 centre_;
    float radius_ = 0.0f;
};

} // namespace GAME
