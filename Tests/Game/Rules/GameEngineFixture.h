// The game rules object made from a constants record that the test writes into a fresh game
// folder, beside a bare engine as in a game unless the test brings its own; the record and object
// caches start empty for every test.
#pragma once

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/GameFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace GAME::Testing {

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

    GameFolder folder_;
    std::optional<ProcessEngine> bareEngine_;
};

} // namespace GAME::Testing
