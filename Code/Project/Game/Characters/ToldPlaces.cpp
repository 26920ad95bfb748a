#include "Game/Characters/ToldPlaces.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Utility/Threads/CriticalSection.h"

#include <optional>
#include <unordered_map>

namespace GAME {

namespace {

struct ToldPlace {
    WorldVec3 place;
    WorldVec3 toward;
};

/// Filled and read on the main thread, where packets are handled and characters die; a level
/// loader may destroy a character it read on its own thread, which forgets its place, so every
/// use holds the lock.
std::unordered_map<uint32_t, ToldPlace>& ToldPlaces() {
    static std::unordered_map<uint32_t, ToldPlace> places;
    return places;
}

CriticalSection& ToldPlacesLock() {
    static CriticalSection lock;
    return lock;
}

/// Takes the character's told place out of the table.
std::optional<ToldPlace> TakeToldPlace(uint32_t characterId) {
    CriticalSectionLock guard(ToldPlacesLock());
    const auto it = ToldPlaces().find(characterId);
    if (it == ToldPlaces().end()) {
        return std::nullopt;
    }
    const ToldPlace told = it->second;
    ToldPlaces().erase(it);
    return told;
}

} // namespace

void RememberToldPlace(uint32_t characterId, const WorldVec3& place, const WorldVec3& toward) {
    if (place.GetRegion() == nullptr) {
        ForgetToldPlace(characterId);
        return;
    }
    CriticalSectionLock guard(ToldPlacesLock());
    ToldPlaces()[characterId] = {place, toward};
}

void ForgetToldPlace(uint32_t characterId) {
    CriticalSectionLock guard(ToldPlacesLock());
    ToldPlaces().erase(characterId);
}

bool StandWhereLastTold(Character& character) {
    const std::optional<ToldPlace> taken = TakeToldPlace(character.GetObjectId());
    if (!taken) {
        return false;
    }
    const ToldPlace& told = *taken;
    World* world = TheEngine().GetWorld();
    if (world == nullptr) {
        return false;
    }
    // A place farther off is older than a way the character went since without a move (a warp, a
    // push), and the body falls where it is shown.
    constexpr float kFarthest = 5.0f;
    if ((told.place - character.GetCoords().GetOrigin()).LengthSquared() > kFarthest * kFarthest) {
        return false;
    }
    WorldCoords coords = character.GetCoords();
    if (told.toward.GetRegion() != nullptr && (told.toward - told.place).LengthSquared() > 0.0001f) {
        coords = WorldCoords::MakeLookAtLevel(told.place, told.toward, Vec3{0.0f, 1.0f, 0.0f});
    } else {
        coords.SetOrigin(told.place);
    }
    world->MoveEntity(&character, coords);
    return true;
}

} // namespace GAME
