// Players made from text records in a fresh game folder, with the controller records a player
// creates, and key/value save streams in a temporary folder.
#pragma once

#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/GameFolder.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace GAME::Testing {

class PlayerTest : public ::testing::Test {
protected:
    static constexpr const char* kHero = "records/creature/pc/hero.dbr";

    void SetUp() override {
        ObjectManager::DeleteInstance();
        ASSERT_TRUE(graphics_.Initialize(nullptr, RenderSettings{}, &loader_));
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
        folder_.Write("records/controllers/player/charactercontrollerstub.dbr", "Class,ControllerCharacter,\n");
        folder_.Write("records/controllers/player/playercontroller.dbr", "Class,ControllerPlayer,\n");
    }
    void TearDown() override {
        for (uint32_t id : made_) {
            if (Object* object = ObjectManager::Instance().GetObject(id)) {
                ObjectManager::Instance().DestroyObject(object);
            }
        }
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        if (engineMade_) {
            DestroyGameEngine();
        }
        ObjectManager::DeleteInstance();
    }
    /// A game engine from a record of the lines, for tests that need its tables and profiles.
    void Engine(const std::string& lines = "") {
        folder_.Write("records/game/gameengine.dbr", "Class,GameEngine,\n" + lines);
        ASSERT_NE(CreateGameEngine(), nullptr);
        engineMade_ = true;
    }
    /// Writes the hero record (class Player plus the lines) once and creates a player from it.
    Player* Make(const std::string& lines = "") {
        // A player lives only in a game, whose rules it asks who the local player is.
        if (!engineMade_) {
            Engine();
        }
        if (!heroWritten_) {
            folder_.Write(kHero, "Class,Player,\n" + lines);
            heroWritten_ = true;
        }
        auto* player = ObjectManager::Instance().CreateObjectFromFile<Player>(kHero);
        EXPECT_NE(player, nullptr);
        if (player != nullptr) {
            made_.push_back(player->GetObjectId());
        }
        return player;
    }
    /// Writes through the function into a save file and answers its path.
    std::string Save(const std::function<void(IOStream&)>& write) {
        const std::string path = (temp_.path() / ("save" + std::to_string(++saves_) + ".chr")).string();
        IOStreamWrite writer(path, 1, false, 0);
        write(writer);
        EXPECT_TRUE(writer.Close());
        return path;
    }
    void Load(const std::string& path, const std::function<void(IOStream&)>& read) {
        IOStreamRead reader(path, 1, false, 0);
        read(reader);
    }

    // The rules and characters run beside the engine, as in a game; here a bare one.
    ProcessEngine processEngine_;
    GameFolder folder_;
    TempDir temp_;
    ResourceLoader loader_;
    GraphicsEngine graphics_;
    std::vector<uint32_t> made_;
    bool heroWritten_ = false;
    bool engineMade_ = false;
    int saves_ = 0;
};

} // namespace GAME::Testing
