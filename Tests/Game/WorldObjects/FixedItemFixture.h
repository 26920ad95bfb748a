// Fixed items in the spawn proxies' small world: the game rules in single-player mode, a clock the
// test advances, a graphics engine without a device so that meshes with hit boxes load, mesh files
// laid out by hand, and characters placed in region A. Region A's wall (x 15 to 17) has its near gap
// at z 18 to 22 and its far one at z 34 to 40, so a door at (16, 0, 20) decides which way a path
// goes.
#pragma once

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Engine/Meshes/MeshFixture.h"
#include "Tests/Game/WorldObjects/ProxyTestWorld.h"
#include "Tests/Support/ManualClock.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace GAME::Testing {

class FixedItemTest : public ::testing::Test {
protected:
    static constexpr const char* kHero = "records/hero.dbr";

    void SetUp() override {
        ASSERT_TRUE(graphics_.Initialize(nullptr, RenderSettings{}, &loader_));
        world_.StartGame();
        gGameEngine->SetSinglePlayerMode();
        world_.Record(kHero, "Character", "unloadedBoundingBoxExtents,0.5,\n");
    }

    /// Builds region A with the entities and loads it.
    void Build(const std::vector<PlacedRecord>& entities) {
        ASSERT_TRUE(world_.Build(entities));
        ASSERT_TRUE(world_.LoadA());
    }
    /// Advances the clocks and updates region A once.
    void Step(int ms) {
        clock_.Advance(ms);
        UpdateClocks();
        world_.UpdateA(ms);
    }
    template <class T>
    T* Only() {
        const std::vector<T*> all = world_.OfClass<T>();
        EXPECT_EQ(all.size(), 1u);
        return all.size() == 1 ? all.front() : nullptr;
    }
    Character* PlaceCharacter(float x, float z, const std::string& record = kHero) {
        auto* character = ObjectManager::Instance().CreateObjectFromFile<Character>(record);
        EXPECT_NE(character, nullptr);
        if (character != nullptr) {
            EXPECT_TRUE(gEngine->GetWorld()->AddEntity(character, WorldCoords(world_.InA(x, z)), true));
        }
        return character;
    }
    void Move(Entity& entity, float x, float z) {
        gEngine->GetWorld()->MoveEntity(&entity, WorldCoords(world_.InA(x, z)));
    }

    ManualClock clock_;
    ResourceLoader loader_;
    GraphicsEngine graphics_;
    ProxyTestWorld world_;
};

} // namespace GAME::Testing
