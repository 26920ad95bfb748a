/*
 * Hands out standing places and reclaims them lazily, when somebody next asks. Occupant ids and
 * positions are parallel arrays indexed by slot, where an id of 0 marks a free slot. TakeSlot
 * refreshes the positions, clears stale holders, tries the free slots and only then considers
 * taking an occupied one. SetSlotCount has to run first, since a ring without slots can give none.
 */
#include "Game/Characters/AttackerRing.h"

#include "Engine/Navigation/PathFinder.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerBaseCharacter.h"
#include "Game/Characters/Character.h"
#include "Utility/ScratchVector.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kReachTolerance = 0.5f;

float Distance(const WorldVec3& a, const WorldVec3& b) {
    const Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

} // namespace

void AttackerRing::SetSlotCount(int n) {
    // A negative count from a damaged record gives an empty ring rather than a huge one.
    const auto count = static_cast<size_t>(std::max(0, n));
    occupants_.assign(count, 0);
    positions_.assign(count, WorldVec3());
    // TakeSlot turns away a radius of 0, so its next accepted request cannot match this value and
    // recomputes the positions.
    radius_ = 0.0f;
}

void AttackerRing::UpdatePositions(float radius) {
    const WorldVec3 centre = owner_.GetPosition();
    // The comparison is exact, so even a tiny move of the owner recomputes all slots.
    if (radius == radius_ && centre == centre_) {
        return;
    }
    radius_ = radius;
    centre_ = centre;
    const size_t n = positions_.size();
    for (size_t i = 0; i < n; ++i) {
        // Slot 0 lies along +x; of 8 slots, slot 2 gets 2/8 of a full turn, a quarter circle, and
        // lies along +z. An empty ring skips the loop, so n is not 0 here.
        const float angle = static_cast<float>(i) / static_cast<float>(n) * kTwoPi;
        WorldVec3 slot = centre_;
        const Vec3 offset{std::cos(angle) * radius, 0.0f, std::sin(angle) * radius};
        if (!slot.TranslateOnGround(offset)) {
            // Starts again from the centre, so the fallback does not depend on what the failed
            // ground move left in the slot.
            slot = centre_;
            slot.TranslateLocal(offset);
        }
        positions_[i] = slot;
    }
}

void AttackerRing::TakeSlotAt(int slot, uint32_t characterId, WorldVec3& out) {
    occupants_[static_cast<size_t>(slot)] = characterId;
    out = positions_[static_cast<size_t>(slot)];
}

void AttackerRing::TakeSlot(WorldVec3& out, uint32_t characterId, bool distanceOnly, float radius) {
    // Cleared before the early returns, so the caller never reads an old position as a granted
    // one.
    out = WorldVec3();
    ObjectManager& objects = ObjectManager::Instance();
    auto* asker = objects.GetObject<Character>(characterId);
    if (asker == nullptr || radius == 0.0f) {
        return;
    }
    UpdatePositions(radius);
    for (uint32_t& occupant : occupants_) {
        if (occupant == 0) {
            continue;
        }
        const auto* holder = objects.GetObject<Character>(occupant);
        // The asker's own slot is freed as well, so it holds one at most and may win the same one
        // again. If no slot suits it now, it has lost the old one.
        if (occupant == characterId || holder == nullptr || !holder->CanAct()) {
            occupant = 0;
        }
    }
    const WorldVec3 here = asker->GetPosition();
    // Nearest first; of slots as near, the lower first. The lists are filled in slot order, so
    // this is the order a stable sort by distance gives, without its buffer.
    const auto byDistance = [](const Candidate& a, const Candidate& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.slot < b.slot;
    };
    PathFinder& finder = PathFinder::Get();

    ScratchVector<Candidate> free;
    for (size_t i = 0; i < occupants_.size(); ++i) {
        if (occupants_[i] == 0) {
            free->push_back({static_cast<int>(i), Distance(positions_[i], here)});
        }
    }
    std::sort(free->begin(), free->end(), byDistance);
    for (const Candidate& candidate : *free) {
        const WorldVec3& position = positions_[static_cast<size_t>(candidate.slot)];
        // The candidates are sorted, so the first to pass the tests is the nearest usable one.
        if (finder.IsInsideObstacle(position)) {
            continue;
        }
        if (!distanceOnly && !asker->IsReachable(position, kReachTolerance)) {
            continue;
        }
        TakeSlotAt(candidate.slot, characterId, out);
        return;
    }

    ScratchVector<Candidate> taken;
    for (size_t i = 0; i < occupants_.size(); ++i) {
        if (occupants_[i] == 0) {
            continue;
        }
        auto* holder = objects.GetObject<Character>(occupants_[i]);
        // Only a holder with exactly the asker's radius can be displaced.
        if (holder == nullptr || holder->GetRadius() != asker->GetRadius() || finder.IsInsideObstacle(positions_[i])) {
            continue;
        }
        const float mine = Distance(positions_[i], here);
        // Strictly nearer: an asker 2 away displaces a holder 3 away, but at equal distance the
        // holder stays, so two equals do not keep swapping.
        if (mine < Distance(positions_[i], holder->GetPosition())) {
            taken->push_back({static_cast<int>(i), mine});
        }
    }
    std::sort(taken->begin(), taken->end(), byDistance);
    for (const Candidate& candidate : *taken) {
        if (!distanceOnly && !asker->IsReachable(positions_[static_cast<size_t>(candidate.slot)], kReachTolerance)) {
            continue;
        }
        TakeSlotAt(candidate.slot, characterId, out);
        // The former occupant is not told; it finds out the next time it asks.
        if (auto* controller = objects.GetObject<ControllerBaseCharacter>(asker->GetControllerId())) {
            // Goes to the asker's own controller, and only after a takeover, not when a free slot
            // was given.
            controller->OnSurroundSlotReassigned();
        }
        return;
    }
}

// An id that holds no slot, such as one that was displaced, changes nothing.
void AttackerRing::ReleaseSlot(uint32_t characterId) {
    const auto it = std::find(occupants_.begin(), occupants_.end(), characterId);
    if (it != occupants_.end()) {
        *it = 0;
    }
}

} // namespace GAME
