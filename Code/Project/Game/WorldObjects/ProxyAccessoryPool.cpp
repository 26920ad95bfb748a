/*
 * Draws at most one object from a weighted list and holds its id until the proxy places it. Load
 * reads the chance and entries, Populate then rolls and creates, and the destructor destroys
 * whatever is still listed.
 */
#include "Game/WorldObjects/ProxyAccessoryPool.h"

#include "Engine/Entities/Entity.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Utility/Format.h"
#include "Utility/Log.h"

#include <algorithm>

namespace GAME {

ProxyAccessoryPool::~ProxyAccessoryPool() {
    ObjectManager& objects = ObjectManager::Instance();
    // Placing an object removes its id from this list, so only unplaced ones are destroyed here.
    // An id whose object has already gone is skipped.
    for (uint32_t id : createdIds_) {
        if (Object* object = objects.GetObject(id)) {
            objects.DestroyObject(object, __FILE__, __LINE__);
        }
    }
    createdIds_.clear();
}

void ProxyAccessoryPool::Load(const std::string& recordName) {
    recordName_ = recordName;
    if (recordName.empty()) {
        return;
    }
    const LoadTable& record = ObjectManager::Instance().LoadTable(recordName);
    fixedItemChance_ = record.GetInt("fixedItemChance", 0);
    for (int i = 1; i <= kEntrySlots; ++i) {
        std::string name = record.GetString(Format("fixedItemName%d", i), "");
        if (!name.empty()) {
            entries_.emplace_back(std::move(name), record.GetInt(Format("fixedItemWeight%d", i), 0));
        }
    }
}

void ProxyAccessoryPool::Populate(int32_t value) {
    difficultyValue_ = value;
    if (gGameEngine == nullptr) {
        return;
    }
    RandomUniform& random = gGameEngine->GetRandom();
    // With a chance of 25, a roll of 26 creates nothing and a roll of 25 goes on.
    if (fixedItemChance_ < random.RandomInt(0, 100)) {
        return;
    }
    int64_t sum = 0;
    for (const auto& entry : entries_) {
        sum += entry.second;
    }
    const int32_t t = random.RandomInt(0, static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX)));
    const std::string* chosen = nullptr;
    int64_t running = 0;
    // The first entry whose running weight reaches the draw wins: for weights 10 and 40, a draw of
    // 12 picks the second. With no entries, chosen stays null.
    for (const auto& [name, weight] : entries_) {
        running += weight;
        if (running >= t) {
            chosen = &name;
            break;
        }
    }
    if (chosen == nullptr) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    if (auto* entity = objects.CreateObjectFromFile<Entity>(*chosen)) {
        createdIds_.push_back(entity->GetObjectId());
        // Only fixed items take the group value as their level; another kind of entity is still
        // kept and placed.
        if (entity->IsA<FixedItem>()) {
            static_cast<FixedItem*>(entity)->SetProxyLevel(static_cast<uint32_t>(difficultyValue_));
        }
        return;
    }
    Log(LogLevel::Error, "Proxy Pool (%s) could not create object (%s)", recordName_, *chosen);
}

void ProxyAccessoryPool::PreloadResources(bool withTextures) {
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : createdIds_) {
        if (auto* entity = objects.GetObject<Entity>(id)) {
            entity->PreloadResources(withTextures);
        }
    }
}

} // namespace GAME
