// The navigation tests' small world with the game rules made, for tests that make their objects
// from text records written into a fresh game folder. What a test places, or lists in made_, is
// taken out of the world and destroyed as it ends. Main thread only.
#pragma once

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/World/World.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"
#include "Tests/Support/GameFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME::Testing {

class TextRecordWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world_.Ok());
        // Made after the world, so that the test's folder is the file system the records come from.
        folder_ = std::make_unique<GameFolder>();
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
        rules_ = CreateGameEngine();
    }
    void TearDown() override {
        ObjectManager& objects = ObjectManager::Instance();
        for (uint32_t id : made_) {
            if (auto* entity = objects.GetObject<Entity>(id); entity != nullptr && entity->IsInWorld()) {
                gEngine->GetWorld()->RemoveEntity(entity);
            }
            if (Object* object = objects.GetObject(id)) {
                objects.DestroyObject(object);
            }
        }
        objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
        DestroyGameEngine();
        folder_.reset();
    }

    /// Writes the record's lines under its name, makes the object of it and places it in region A;
    /// null, with a failure, where the record makes none.
    template <class T>
    T* Place(const std::string& name, const std::string& lines, float x, float z) {
        folder_->Write(name, lines);
        auto* entity = ObjectManager::Instance().CreateObjectFromFile<T>(name);
        EXPECT_NE(entity, nullptr);
        if (entity == nullptr) {
            return nullptr;
        }
        made_.push_back(entity->GetObjectId());
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(entity, WorldCoords(world_.InA(x, z)), true));
        return entity;
    }

    NavigationWorld world_;
    std::unique_ptr<GameFolder> folder_;
    GameEngine* rules_ = nullptr;
    std::vector<uint32_t> made_;
};

} // namespace GAME::Testing
