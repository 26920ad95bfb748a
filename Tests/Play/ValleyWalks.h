// Where things stand in the sample valley and how a finger on the stick walks the hero there: the
// valley's regions in a row, its points on the ground, the ways the tests and the measuring
// program walk, the stick's centre on a screen of any size and the push that steers toward a
// point. No test framework here, so that the measuring program stands on it too. Main thread only.
#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Input/SDLInputDevice.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/Monster.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/Proxy.h"
#include "Utility/Math/Vector.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace GAME::Testing {

/// The valley's regions are squares of this side in a row from west to east: the village, the
/// fields and the ruined camp.
inline constexpr float kRegionSize = 64.0f;

/// The travel stones of the village and of the fields, where they stand and the spots on the
/// ground a few steps from each that a walker reaches first (valley x, z), and the village's zone
/// on the world map as the world's regions name it.
inline constexpr const char* kVillageStone = "Records/World/Waystones/Village.dbr";
inline constexpr const char* kFieldsStone = "Records/World/Waystones/Fields.dbr";
inline constexpr Vec2 kVillageStoneAt{5.5f, 34.5f};
inline constexpr Vec2 kBesideTheVillageStone{7.5f, 33.5f};
inline constexpr Vec2 kFieldsStoneAt{104.0f, 26.5f};
inline constexpr Vec2 kBesideTheFieldsStone{104.0f, 28.6f};
inline constexpr Vec2 kOnTheFieldsStreet{104.0f, 31.0f};
inline constexpr const char* kVillageZone = "records/ingameui/teleportmap/zones/village.dbr";

/// From where a new hero stands up to the elder at the edge of the street (valley x, z).
inline const std::vector<Vec2> kWayToTheElder = {{12.0f, 30.5f}};
/// From the village's start along its street round the old rock, across the border and on into
/// the fields (valley x, z).
inline const std::vector<Vec2> kWayIntoTheFields = {{20.0f, 31.0f}, {24.0f, 31.5f}, {27.5f, 39.0f}, {36.0f, 39.0f},
                                                    {39.5f, 31.5f}, {60.0f, 31.0f}, {70.0f, 31.0f}, {84.0f, 30.5f}};

/// From the village's gate east along the street, through the fields and past the waystone at
/// their end (valley x, z).
inline const std::vector<Vec2> kWayPastTheWaystone = {{24.0f, 31.0f}, {27.5f, 39.0f}, {36.0f, 39.0f},  {39.5f, 31.5f},
                                                      {64.0f, 31.0f}, {98.0f, 31.0f}, {114.0f, 30.5f}, {120.0f, 32.0f}};

/// A point of the valley in world units, on the ground.
inline WorldVec3 InValley(const World& world, float x, float z) {
    const int index = std::clamp(static_cast<int>(x / kRegionSize), 0, 2);
    WorldVec3 at(world.GetRegion(index), Vec3(x - kRegionSize * static_cast<float>(index), 20.0f, z));
    at.SnapToGround();
    return at;
}

/// Where a thing in the world stands, in the valley's world units (x, z).
inline Vec2 ValleyPoint(const World& world, const WorldVec3& at) {
    float regionX = 0.0f;
    for (int index = 0; index < 3; ++index) {
        if (world.GetRegion(index) == at.GetRegion()) {
            regionX = kRegionSize * static_cast<float>(index);
        }
    }
    return {regionX + at.GetRegionPosition().x, at.GetRegionPosition().z};
}

/// The middle of the stick on a screen of the size, in pixels.
inline Vec2 StickCentre(int width, int height) {
    const std::array<float, 2> centre =
        SDLInputDevice::StickCentre({static_cast<float>(width) / SDLInputDevice::kLayoutWidth,
                                     static_cast<float>(height) / SDLInputDevice::kLayoutHeight});
    return {centre[0], centre[1]};
}

/// Where a finger on the stick goes to walk the hero from one point toward another: pushed from
/// the stick's middle the way the second shows from the first on the screen.
inline Vec2 StickPushToward(const WorldVec3& from, const WorldVec3& to, Vec2 stick, int width, int height) {
    const IntRect screen{0, 0, width, height};
    const Vec2 a = gGameEngine->GetCamera()->ProjectToScreen(from, screen);
    const Vec2 b = gGameEngine->GetCamera()->ProjectToScreen(to, screen);
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::max(1.0f, std::hypot(dx, dy));
    return {stick.x + dx / length * 60.0f, stick.y + dy / length * 60.0f};
}

/// A finger event at a point of a screen of the size, in pixels.
inline SDL_Event FingerEvent(uint32_t type, SDL_TouchID device, SDL_FingerID finger, Vec2 at, int width, int height,
                             uint32_t windowId) {
    SDL_Event event{};
    event.tfinger.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = finger;
    event.tfinger.x = at.x / static_cast<float>(width);
    event.tfinger.y = at.y / static_cast<float>(height);
    event.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    event.tfinger.windowID = windowId;
    return event;
}

/// Whether nothing is loading: no region of the world reads its level and the resource loader has
/// nothing waiting and nothing in hand. The loader threads take real time however the frames run,
/// so a test that plays on fixed frames waits for this where a player's frames would have given
/// them the time.
inline bool NothingLoading() {
    if (const ResourceLoader* loader = gEngine->GetResourceLoader(); loader != nullptr && !loader->IsIdle()) {
        return false;
    }
    if (const World* world = gEngine->GetWorld()) {
        for (int i = 0; i < world->GetNumRegions(); ++i) {
            const Region* region = world->GetRegion(i);
            if (region != nullptr && (region->IsLoading() || region->IsLoadingRenderData())) {
                return false;
            }
        }
    }
    return true;
}

/// The living one of the monsters nearest the point; null when all are dead.
inline Monster* NearestLiving(World& world, const std::vector<uint32_t>& ids, const WorldVec3& to) {
    Monster* nearest = nullptr;
    float best = 0.0f;
    for (uint32_t id : ids) {
        auto* monster = ObjectManager::Instance().GetObject<Monster>(id);
        if (monster == nullptr || monster->GetLifeState() != LifeState::Alive) {
            continue;
        }
        const float d = world.GetDistance(monster->GetPosition(), to);
        if (nearest == nullptr || d < best) {
            nearest = monster;
            best = d;
        }
    }
    return nearest;
}

/// Sets down the fight of twenty raiders round the point: proxies of watches of three raiders,
/// then of champions to make up twenty, seven to a turn of the ring and each turn a step further
/// out from seven units. Answers the ids of the monsters the proxies brought, in the order they
/// came; fewer than twenty when proxies could not be made or placed.
inline std::vector<uint32_t> RaiseRaiderRing(World& world, const WorldVec3& at, const char* watch,
                                             const char* champion) {
    std::vector<uint32_t> ids;
    for (int i = 0; i < 40 && ids.size() < 20; ++i) {
        const float angle = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / 7.0f;
        const float distance = 7.0f + static_cast<float>(i / 7);
        auto* proxy = ObjectManager::Instance().CreateObjectFromFile<Proxy>(ids.size() + 3 <= 20 ? watch : champion);
        if (proxy == nullptr) {
            continue;
        }
        WorldVec3 place(at.GetRegion(),
                        at.GetRegionPosition() + Vec3(std::cos(angle) * distance, 0.0f, std::sin(angle) * distance));
        place.SnapToGround();
        if (!world.AddEntity(proxy, WorldCoords(place), true)) {
            continue;
        }
        std::vector<Entity*> found;
        world.GetEntitiesInRadius(found, at.GetRegion(), at.GetRegionPosition(), distance + 8.0f, false, 0);
        for (Entity* entity : found) {
            if (entity->IsA<Monster>() && !static_cast<Monster*>(entity)->GetSpawnProxyName().empty() &&
                std::find(ids.begin(), ids.end(), entity->GetObjectId()) == ids.end()) {
                ids.push_back(entity->GetObjectId());
            }
        }
    }
    return ids;
}

} // namespace GAME::Testing
