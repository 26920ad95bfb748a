// The menus' 3D scene over the built sample game: shown once its character has loaded, and shown
// again after the texture budget unloaded its textures while it was not drawn.
#include "MenuFixture.h"

#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/ResourceManager.h"
#include "Engine/Resources/Resource.h"
#include "Main/Menus/MenuManager.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace GAME {
namespace {

std::atomic<uint32_t> gSceneFrame{0};
uint32_t SceneFrame() {
    return gSceneFrame.load();
}

class MenuSceneScreen : public Testing::OptionsMenuScreen {
protected:
    /// Runs the menus' frames, with the loader's work between them, until the scene is ready
    /// (the scene's level loads on a thread of its own) or ten seconds have passed.
    bool RunUntilReady(MenuManager& manager) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!manager.IsSceneReady() && std::chrono::steady_clock::now() < end) {
            while (loader_.ProcessOne()) {
            }
            UpdateClocks();
            manager.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return manager.IsSceneReady();
    }
};

TEST_P(MenuSceneScreen, ASceneWhoseTexturesTheBudgetUnloadedShowsAgainOnceTheyHaveLoaded) {
    SetFrameNumberSource(&SceneFrame);
    struct Restore {
        GraphicsEngine& engine;
        ~Restore() {
            SetFrameNumberSource(nullptr);
            PauseGameTime();
            engine.GetTextureManager()->SetMemoryBudget(BaseResourceManager::kDefaultMemoryBudget);
        }
    } restore{*Testing::EngineOnDevice::engine_};
    gSceneFrame = 10;
    // The menus' frame timer reads the game clock, which runs once the clocks are started.
    InitializeClocks();
    ResumeGameTime();
    MenuManager manager;
    ASSERT_TRUE(RunUntilReady(manager));
    // Away from the menus the scene is not drawn; over the budget its textures are unloaded.
    RenderResourceManager<GraphicsTexture>& budgeted = *Testing::EngineOnDevice::engine_->GetTextureManager();
    const size_t used = budgeted.GetMemoryUsed();
    gSceneFrame = 12;
    budgeted.SetMemoryBudget(1);
    Testing::EngineOnDevice::engine_->UpdateResourceManagers();
    budgeted.SetMemoryBudget(BaseResourceManager::kDefaultMemoryBudget);
    ASSERT_LT(budgeted.GetMemoryUsed(), used);
    manager.Update();
    ASSERT_FALSE(manager.IsSceneReady()) << "the character's textures were unloaded";

    EXPECT_TRUE(RunUntilReady(manager)) << "the menus stay blank";
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuSceneScreen, ::testing::Values(std::make_pair(1024, 768)));

} // namespace
} // namespace GAME
