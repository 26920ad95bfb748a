/*
 * Holds a pool's monsters off the map as object ids and lets out at most one per update. An id
 * moves from the pool's list to reserveIds_ in PlacePoolMembers, on to activeIds_ in Release, and
 * drops out of activeIds_ once its character can no longer act. Update drives this with a
 * countdown, a nearness test and a population cap. The save functions here carry the reserve by
 * name, but neither activeIds_ nor the countdown.
 */
#include "Game/WorldObjects/ProxyAmbush.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/WorldObjects/ProxyPool.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"
#include "Utility/Math/Scalar.h"

#include <algorithm>

namespace GAME {

GAME_REGISTER_CLASS(ProxyAmbush, Proxy);

// Destroys only what is still in reserve. Release takes an id off this list first, so monsters
// already let out are left alone.
ProxyAmbush::~ProxyAmbush() {
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : reserveIds_) {
        if (Object* object = objects.GetObject(id)) {
            objects.DestroyObject(object, __FILE__, __LINE__);
        }
    }
    reserveIds_.clear();
}

void ProxyAmbush::Load(const LoadTable& record) {
    Proxy::Load(record);
    alertArea_ = record.GetFloat("alertArea", 0.0f);
    // The record gives seconds and the countdown runs in milliseconds, so 2.5 becomes 2500.
    minSpawnTimeMs_ = SaturatingCast<int32_t>(record.GetFloat("minSpawnTime", 0.0f) * 1000.0f);
    maxSpawnTimeMs_ = SaturatingCast<int32_t>(record.GetFloat("maxSpawnTime", 0.0f) * 1000.0f);
    minProxyPopulation_ = record.GetInt("minProxyPopulation", 0);
    maxProxyPopulation_ = record.GetInt("maxProxyPopulation", 0);
}

void ProxyAmbush::PlacePoolMembers(ProxyPool& pool, const std::vector<WorldCoords>& placements) {
    std::vector<uint32_t>& created = pool.GetCreatedIds();
    reserveIds_.insert(reserveIds_.end(), created.begin(), created.end());
    // The pool's destructor destroys every object still on its list, so the ids must leave it once
    // the reserve owns them.
    created.clear();
}

bool ProxyAmbush::IsPlayerNear() const {
    World* world = TheEngine().GetWorld();
    const WorldVec3 here = GetCoords().GetOrigin();
    if (world == nullptr || here.GetRegion() == nullptr) {
        return false;
    }
    const PlayerManagerClient* players = TheGameEngine().GetPlayerManagerClient();
    if (players == nullptr) {
        return false;
    }
    // The radius search only collects candidates. One of them must be both a character and a known
    // player for the ambush to react.
    std::vector<Entity*> found;
    world->GetEntitiesInRadius(found, here.GetRegion(), here.GetRegionPosition(), alertArea_, false, 2);
    // The game's list of players says which of the characters near are players.
    return std::any_of(found.begin(), found.end(), [players](Entity* entity) {
        return entity->IsA<Character>() && players->IsPlayer(entity->GetObjectId());
    });
}

// The reserve must not be empty, which Update checks before calling. The id is dropped before the
// lookup, so an object that has since gone cannot block the front of the list.
void ProxyAmbush::Release() {
    const uint32_t id = reserveIds_.front();
    reserveIds_.erase(reserveIds_.begin());
    auto* entity = ObjectManager::Instance().GetObject<Entity>(id);
    World* world = TheEngine().GetWorld();
    if (entity == nullptr || world == nullptr) {
        return;
    }
    entity->SetTransient(true);
    // Only the host releases the reserve: the clients are sent each monster rather than left to
    // confirm a copy of their own (see Proxy.cpp).
    world->AddEntity(entity, GetCoords(), true);
    activeIds_.push_back(id);
}

void ProxyAmbush::Update(int elapsedMs) {
    Proxy::Update(elapsedMs);
    // The countdown starts at 0, so the first release comes as soon as a player is near. It also
    // runs on with nobody near, so a wait that has run out in the meantime is not served again.
    countdownMs_ -= elapsedMs;
    if (reserveIds_.empty()) {
        return;
    }
    if (countdownMs_ <= 0 && IsPlayerNear()) {
        RandomUniform& random = TheGameEngine().GetRandom();
        const int32_t cap = random.RandomInt(minProxyPopulation_, maxProxyPopulation_);
        // The cap is drawn afresh for each attempt, and one below 1 means no cap. With a
        // population range of 2 to 4, a draw of 3 and three active monsters, nothing is released
        // and the next try comes after the minimum time.
        if (cap >= 1 && static_cast<int64_t>(activeIds_.size()) >= cap) {
            countdownMs_ = minSpawnTimeMs_;
        } else {
            Release();
            countdownMs_ = random.RandomInt(minSpawnTimeMs_, maxSpawnTimeMs_);
        }
    }
    ObjectManager& objects = ObjectManager::Instance();
    // Pruning follows the cap check, so a monster that falls now frees its place for the next
    // update.
    std::erase_if(activeIds_, [&objects](uint32_t id) {
        auto* character = objects.GetObject<Character>(id);
        return character == nullptr || !character->CanAct();
    });
}

void ProxyAmbush::SaveState(BinaryWriter& writer) const {
    Proxy::SaveState(writer);
    writer.WriteUInt32(static_cast<uint32_t>(reserveIds_.size()));
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : reserveIds_) {
        const Object* object = objects.GetObject(id);
        // A missing object still writes a name, because LoadState reads exactly as many entries as
        // the count announced.
        writer.WriteString(object != nullptr ? object->GetObjectNameString() : std::string(kInvalidObject));
    }
}

void ProxyAmbush::LoadState(MemoryReader& reader) {
    Proxy::LoadState(reader);
    const uint32_t count = reader.ReadUInt32();
    // Each entry takes at least its four-byte length.
    if (reader.Failed() || !reader.CheckCount(count, 4)) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t i = 0; i < count && reader.Ok(); ++i) {
        const uint32_t length = reader.ReadUInt32();
        std::string name;
        // The length is checked against both the cap and the bytes left before it is used, so a
        // damaged state cannot ask for a huge string.
        if (reader.Ok() && length <= kMaxSavedNameLength && length <= reader.GetRemaining()) {
            name = reader.ReadString(length);
        } else {
            // The entries after a length that does not fit cannot be found any more.
            reader.Fail();
        }
        // An entry that yields no object is logged and skipped, and the rest of the reserve is
        // still restored.
        Object* object = name.empty() ? nullptr : objects.CreateObjectFromFile(name);
        if (object == nullptr) {
            Log(LogLevel::Error, "ProxyAmbush: Unable to create and restore file (%s)", name);
            continue;
        }
        reserveIds_.push_back(object->GetObjectId());
    }
}

} // namespace GAME
