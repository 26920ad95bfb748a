// A database of item records for the item tests, laid out field by field, with the graphics
// engine (no device) that actors need for their meshes. Items made here are destroyed at the end.
#pragma once

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/GameFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace GAME::Testing {

class ItemFixture : public ::testing::Test {
protected:
    static constexpr uint32_t kInt = 0;
    static constexpr uint32_t kFloat = 1;
    static constexpr uint32_t kString = 2;
    static constexpr uint32_t kBool = 3;

    /// Adds the records, then opens the database.
    void Open(const std::function<void(ArzBuilder&)>& records) {
        ObjectManager::DeleteInstance();
        ASSERT_TRUE(engine_.Initialize(nullptr, RenderSettings{}, &loader_));
        ArzBuilder arz;
        records(arz);
        ASSERT_TRUE(archive_.Load(arz.Build(), false));
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
    }

    /// Makes the game's rules over the opened records, for items whose names and lines take the
    /// rarity's colour and style from them, as they do in a game; beside a bare engine unless the
    /// test brings its own.
    void MakeRules() {
        if (gEngine == nullptr) {
            processEngine_.emplace();
        }
        CreateGameEngine();
        rules_ = true;
    }

    /// Objects still registered at the end are destroyed, since the manager leaves them alone.
    void TearDown() override {
        if (rules_) {
            DestroyGameEngine();
        }
        ObjectManager& manager = ObjectManager::Instance();
        for (uint32_t id : made_) {
            if (Object* object = manager.GetObject(id)) {
                manager.DestroyObject(object);
            }
        }
        manager.DestroyPendingObjects(ObjectManager::kDestroyAll);
        manager.GetTableDepot().SetArchive(nullptr);
        ObjectManager::DeleteInstance();
        processEngine_.reset();
    }

    /// The entries every item record starts with: its class and no mesh file.
    static RecordBytes ItemRecord(ArzBuilder& arz, const char* className) {
        return RecordBytes()
            .Entry(kString, arz.Str("Class"), {arz.Str(className)})
            .Entry(kString, arz.Str("mesh"), {arz.Str("meshes/none.msh")});
    }

    /// Destroyed at the end of the test unless gone before.
    template <class T>
    T* Track(T* object) {
        if (object != nullptr) {
            made_.push_back(object->GetObjectId());
        }
        return object;
    }

    static void Define(std::initializer_list<const char*> lines) {
        for (const char* line : lines) {
            LocalizationManager::Instance().ParseLine(line, "test", LocalizationManager::Table::Main);
        }
    }

    std::optional<ProcessEngine> processEngine_;
    GameFolder folder_;
    ResourceLoader loader_;
    GraphicsEngine engine_;
    DatabaseArchive archive_;
    std::vector<uint32_t> made_;
    bool rules_ = false;
};

} // namespace GAME::Testing
