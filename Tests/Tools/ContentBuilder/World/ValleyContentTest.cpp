// The sample valley as the game gets it: the whole content built into a data folder, mounted as the
// program mounts it, and the map loaded through the engine's world by a real engine on the GL device.
#include "Engine/Core/Engine.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Level/Level.h"
#include "Engine/Navigation/Path.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Navigation/PathMeshRecast.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "OpenGLES/OpenGLESDevice.h"
#include "Tests/Support/GLContext.h"
#include "Tests/Support/TempDir.h"
#include "Tools/ContentBuilder/Builder/ContentBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace GAME {
namespace {

// Where the valley's layout puts things, in world units.
constexpr const char* kMapFile = "Levels/World/World01.map";
constexpr float kRegionSize = 64.0f;

class ValleyContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data_ = new Testing::TempDir();
        ContentBuilder builder;
        AddStandardKinds(builder);
        problems_ = new std::vector<BuildProblem>(
            builder.Run(std::filesystem::path(OSKA_TEST_SOURCE_DIR) / "Content", data_->path()));
    }
    static void TearDownTestSuite() {
        delete data_;
        delete problems_;
        data_ = nullptr;
        problems_ = nullptr;
    }

    void SetUp() override {
        for (const BuildProblem& problem : *problems_) {
            ADD_FAILURE() << problem.ToString();
        }
        ASSERT_TRUE(problems_->empty());
        ASSERT_TRUE(context_.IsValid()) << context_.Error();
        // The data folder mounted as the program mounts it.
        const std::string resources = data_->path().string() + "/";
        setenv("OSKAVARDEN_RESOURCES", resources.c_str(), 1);
        files_.AddSource(1, resources + "Database", false, false);
        files_.AddSource(1, resources + "Settings", false, false);
        files_.AddSource(1, resources, false, false);
        for (const char* folder : {"Resource", "Audio", "Text"}) {
            files_.AddSource(1, resources + folder, true, false);
        }
        previous_ = GetFileSystem();
        SetRenderDeviceFactory(&CreateOpenGLESDevice);
        engine_ = std::make_unique<Engine>();
        RenderSettings settings;
        settings.width = context_.Width();
        settings.height = context_.Height();
        ASSERT_TRUE(engine_->Initialize(context_.Window(), settings, false, 0, &files_));
        gEngine = engine_.get();
        ASSERT_TRUE(engine_->GetWorld()->LoadMap(kMapFile, true));
    }
    void TearDown() override {
        if (engine_ != nullptr) {
            if (engine_->GetWorld() != nullptr) {
                engine_->GetWorld()->Clear();
            }
            PathFinder::Destroy();
            gEngine = nullptr;
            engine_.reset();
        }
        SetRenderDeviceFactory(nullptr);
        SetFileSystem(previous_);
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
    }

    World& GetWorld() { return *engine_->GetWorld(); }

    static Testing::TempDir* data_;
    static std::vector<BuildProblem>* problems_;
    Testing::GLContext context_{64, 64};
    FileSystem files_;
    FileSystem* previous_ = nullptr;
    std::unique_ptr<Engine> engine_;
};

Testing::TempDir* ValleyContentTest::data_ = nullptr;
std::vector<BuildProblem>* ValleyContentTest::problems_ = nullptr;

TEST_F(ValleyContentTest, ThreeBorderingRegionsLoadWithTerrainLayersAndNavigation) {
    World& world = GetWorld();
    ASSERT_EQ(world.GetNumRegions(), 3);
    const char* names[] = {"Meadow.lvl", "Woods.lvl", "Ridge.lvl"};
    for (int i = 0; i < 3; ++i) {
        Region* region = world.GetRegion(i);
        EXPECT_EQ(region->GetName(), names[i]);
        EXPECT_EQ(region->GetOffset(), IntVec3(static_cast<int32_t>(kRegionSize) * i, 0, 0));
        Level* level = world.GetLoadedLevel(i);
        ASSERT_NE(level, nullptr) << names[i];
        ASSERT_NE(level->GetTerrain(), nullptr) << names[i];
        EXPECT_EQ(level->GetTerrain()->GetKind(), TerrainBase::Kind::RunTime);
        // Grass everywhere and rock on the high ground.
        EXPECT_EQ(level->GetTerrain()->GetNumLayers(), 2u) << names[i];
        ASSERT_NE(level->GetPathMesh(), nullptr);
        EXPECT_TRUE(level->GetPathMesh()->IsLoaded()) << names[i];
    }
    EXPECT_TRUE(world.GetRegion(0)->IsConnectedTo(world.GetRegion(1)));
    EXPECT_TRUE(world.GetRegion(1)->IsConnectedTo(world.GetRegion(2)));
    EXPECT_FALSE(world.GetRegion(0)->IsConnectedTo(world.GetRegion(2)));
    EXPECT_EQ(world.GetStartPoint(0).GetRegion(), world.GetRegion(0));

    // The ground runs on across each border without a step.
    for (int i = 0; i + 1 < 3; ++i) {
        const TerrainBase& west = *world.GetLoadedLevel(i)->GetTerrain();
        const TerrainBase& east = *world.GetLoadedLevel(i + 1)->GetTerrain();
        for (float z = 0.5f; z < kRegionSize; z += 7.0f) {
            EXPECT_NEAR(west.GetHeight(kRegionSize, z), east.GetHeight(0.0f, z), 1e-3f) << names[i] << " at " << z;
        }
    }
}

} // namespace
} // namespace GAME
