// The game rules object made from a constants record that the test writes into a fresh game
// folder, beside a bare engine as in a game unless the test brings its own; the record and object
// caches start empty for every test.
#pragma once

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/GameFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace GAME::Testing {

/// Announces a creature's death on the event bus, as the game does when one falls.
inline void AnnounceDeath(uint32_t deadId, uint32_t killerId) {
    GameEvent_CreatureDeath death;
    death.deadId = deadId;
    death.killerId = killerId;
    EventManager::Instance()->SendEvent(death, "GameEvent_CreatureDeath");
}

class GameEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ObjectManager::DeleteInstance();
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
        if (gEngine == nullptr) {
            bareEngine_.emplace();
        }
    }
    void TearDown() override {
        DestroyMade();
        DestroyGameEngine();
        bareEngine_.reset();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
    }
    /// Writes the constants record (text form: one "key,value," line each) and makes the engine.
    GameEngine& Make(const std::string& record = "") {
        if (!record.empty()) {
            folder_.Write("records/game/gameengine.dbr", record);
        }
        return *CreateGameEngine();
    }

    /// Destroys the objects in made_ that still stand, before the game rules go.
    void DestroyMade() {
        ObjectManager& objects = ObjectManager::Instance();
        for (uint32_t id : made_) {
            if (Object* object = id != 0 ? objects.GetObject(id) : nullptr) {
                objects.DestroyObject(object);
            }
        }
        made_.clear();
    }

    GameFolder folder_;
    std::optional<ProcessEngine> bareEngine_;
    /// Ids of the objects the test made (0 for one that failed), destroyed when it ends.
    std::vector<uint32_t> made_;
};

} // namespace GAME::Testing
