#include "Game/AI/States/ControllerMonsterState.h"

#include "Engine/Navigation/DynamicObstacle.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"

#include <memory>

namespace GAME {

namespace {

struct ReservedDestination {
    uint32_t characterId = 0;
    WorldVec3 destination;
};

/// Destinations closer than this (squared) to a wanted point make their holders obstacles.
constexpr float kCrowdedDistanceSquared = 20.0f;

/// The process-wide list; only the main thread reserves.
std::vector<ReservedDestination>& Reservations() {
    static std::vector<ReservedDestination> reservations;
    return reservations;
}

} // namespace

int32_t ParseDistanceProfile(const std::string& text) {
    if (text == "ShortRange") {
        return 1;
    }
    if (text == "MediumRange") {
        return 2;
    }
    if (text == "LongRange") {
        return 3;
    }
    return 0;
}

WorldVec3 ReserveDestination(uint32_t characterId, const WorldVec3& point, float radius) {
    ObjectManager& objects = ObjectManager::Instance();
    std::vector<ReservedDestination>& reservations = Reservations();
    std::vector<std::unique_ptr<DynamicObstacle>> obstacles;
    for (auto entry = reservations.begin(); entry != reservations.end();) {
        auto* holder = objects.GetObject<Character>(entry->characterId);
        if (holder == nullptr || holder->GetLifeState() == LifeState::Dead || holder->GetRegion() == nullptr ||
            entry->characterId == characterId) {
            entry = reservations.erase(entry);
            continue;
        }
        if (holder->GetRegion() == point.GetRegion() &&
            (point - entry->destination).LengthSquared() < kCrowdedDistanceSquared) {
            const WorldVec3 centre = holder->GetMeshCenterPosition();
            const Vec3& at = centre.GetRegionPosition();
            ObstacleCylinder body;
            body.x = at.x;
            body.y = at.y;
            body.z = at.z;
            body.radius = holder->GetRadius();
            auto obstacle = std::make_unique<DynamicObstacle>();
            obstacle->SetCylinder(centre.GetRegion(), body);
            obstacle->Add();
            obstacles.push_back(std::move(obstacle));
        }
        ++entry;
    }
    WorldVec3 chosen = point;
    if (!obstacles.empty()) {
        std::vector<WorldVec3> found;
        if (PathFinder::Get().FindSpawnPositions(point, {radius}, found, false) && !found.empty() &&
            found.front().GetRegion() != nullptr) {
            chosen = found.front();
        }
        for (const std::unique_ptr<DynamicObstacle>& obstacle : obstacles) {
            obstacle->Remove();
        }
    }
    reservations.push_back({characterId, chosen});
    return chosen;
}

void ReleaseDestination(uint32_t characterId) {
    std::vector<ReservedDestination>& reservations = Reservations();
    for (auto entry = reservations.begin(); entry != reservations.end(); ++entry) {
        if (entry->characterId == characterId) {
            reservations.erase(entry);
            return;
        }
    }
}

} // namespace GAME
