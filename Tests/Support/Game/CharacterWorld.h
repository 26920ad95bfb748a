// Characters, their controllers and what they throw, in the navigation tests' small world, with
// the game rules made, a graphics engine without a device (so that animations and meshes load) and
// a clock the test advances: each step moves the clock, then updates every character (its actions,
// movement, skills and controller) as a frame of the game would. Region A may be given flat ground.
#pragma once

#include "Engine/Animation/AnimationSet.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Level/Level.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerAI.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Team.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"
#include "Tests/Engine/Terrain/TerrainFixture.h"
#include "Tests/Game/Attributes/AttributeRecords.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GAME::Testing {

/// Region A's level chunk of a flat terrain of 64 x 64 units at height 0.
inline std::vector<uint8_t> FlatGround() {
    Bytes chunk;
    chunk.I32(0).Raw(FlatChunk(65, 65).data);
    return NavigationWorld::LevelChunk(Level::kChunkTerrain, chunk.data);
}

class CharacterWorldTest : public ::testing::Test {
protected:
    CharacterWorldTest() = default;
    /// levelAChunks: chunks of region A's level (a terrain, for one).
    explicit CharacterWorldTest(const std::vector<uint8_t>& levelAChunks) : world_(levelAChunks) {}

    static Team Heroes() { return TeamRelation::MakeTeam(static_cast<int32_t>(TeamMajor::Human), 1); }
    static Team Monsters() { return TeamRelation::MonsterTeam(); }

    void SetUp() override {
        ASSERT_TRUE(world_.Ok());
        ASSERT_TRUE(world_.LoadMesh());
        WriteAnimation("anims/run.anm");
        WriteAnimation("anims/walk.anm");
        GetFileSystem()->AddSource(0, files_.path().string(), false, false);
        // The world runs without a device; animations come from a graphics engine of the test.
        previousGraphics_ = GetGraphicsEngine();
        ASSERT_TRUE(graphics_.Initialize(nullptr, RenderSettings{}, &loader_));
        rules_ = CreateGameEngine();
    }
    void TearDown() override {
        ObjectManager& objects = ObjectManager::Instance();
        for (Character* character : made_) {
            if (Object* controller = objects.GetObject<Object>(character->GetControllerId())) {
                objects.DestroyObject(controller);
            }
            gEngine->GetWorld()->RemoveEntity(character);
            objects.DestroyObject(character);
        }
        for (Entity* marker : markers_) {
            gEngine->GetWorld()->RemoveEntity(marker);
            objects.DestroyObject(marker);
        }
        objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
        DestroyGameEngine();
        ClearGraphicsEngine();
    }

    /// A character of the team at the place; with `moves` it can walk and run. An id of 0 takes
    /// the next free one.
    Character* Place(const WorldVec3& at, const Team& team, bool moves = false, const char* className = "Character",
                     uint32_t id = 0) {
        auto* character = static_cast<Character*>(ObjectManager::Instance().CreateObjectByClassName(className, id));
        EXPECT_NE(character, nullptr);
        made_.push_back(character);
        character->SetTeam(team);
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(character, WorldCoords(at), true));
        character->SetSpawnCoords(WorldCoords(at));
        // Made without a record it has no life; the life watch must not kill it.
        character->SetInvincible(true);
        if (moves) {
            character->CreateAnimationSets();
            character->GetAnimationSet()->SetAnimation(static_cast<int>(AnimationKind::Run), "anims/run.anm", "", 1.0f,
                                                       1.0f);
            character->GetAnimationSet()->SetAnimation(static_cast<int>(AnimationKind::Walk), "anims/walk.anm", "",
                                                       1.0f, 1.0f);
        }
        return character;
    }

    /// A marker entity of the class at the place, known by its unique id.
    Entity* Mark(const WorldVec3& at, const char* className) {
        auto* marker = static_cast<Entity*>(ObjectManager::Instance().CreateObjectByClassName(className));
        EXPECT_NE(marker, nullptr);
        markers_.push_back(marker);
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(marker, WorldCoords(at), true));
        marker->GetUniqueId();
        return marker;
    }

    /// Makes the controller of the class, loads it from the record text and binds it.
    template <class ControllerT>
    ControllerT& Control(Character& character, const char* className, std::string_view record = "") {
        auto* controller = static_cast<ControllerT*>(ObjectManager::Instance().CreateObjectByClassName(className));
        EXPECT_NE(controller, nullptr);
        controller->Load(*Record(record));
        character.SetControllerId(controller->GetObjectId());
        controller->SetParentId(character.GetObjectId());
        return *controller;
    }

    /// Runs frames of the step length for the time, updating every character in the world.
    void Run(int totalMs, int stepMs = 50) {
        for (int done = 0; done < totalMs; done += stepMs) {
            clock_.Advance(stepMs);
            UpdateClocks();
            for (Character* character : made_) {
                character->Update(stepMs);
            }
        }
    }

    /// A one-bone animation of ten frames at ten frames a second.
    void WriteAnimation(const std::string& name) {
        Bytes b;
        b.U8('A').U8('N').U8('M').U8(2).U32(1).U32(10).U32(10).Str("root");
        for (int frame = 0; frame < 10; ++frame) {
            for (float f : {0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f, 1.f}) {
                b.F32(f);
            }
        }
        std::filesystem::create_directories(files_.path() / "anims");
        std::ofstream(files_.path() / name, std::ios::binary) << b.AsString();
    }

    static float Distance(Character& a, Character& b) { return (a.GetPosition() - b.GetPosition()).Length(); }

    TempDir files_;
    ResourceLoader loader_;
    GraphicsEngine graphics_;
    GraphicsEngine* previousGraphics_ = nullptr;
    ManualClock clock_;
    NavigationWorld world_;
    GameEngine* rules_ = nullptr;
    std::vector<Character*> made_;
    std::vector<Entity*> markers_;
};

} // namespace GAME::Testing
