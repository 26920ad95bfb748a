/*
 * Checks the pause switch of the resource loader on a running loader with a stub resource whose
 * load state is watched. The switch is static, so it is shared by the loaders of the whole
 * process, and each test calls SetPaused(false) as often as SetPaused(true) to leave no pause
 * behind.
 */
#include "Engine/Resources/Resource.h"
#include "Engine/Resources/ResourceLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace GAME {
namespace {

class PlainResource : public Resource {
public:
    explicit PlainResource(std::string name) : Resource(nullptr, std::move(name)) {}
    ResourceLoadResult Load(const uint8_t*, uint32_t) override { return ResourceLoadResult::Success; }
    void ReleaseData() override {}
};

// Polls about once a millisecond and returns as soon as the load is done, so a generous limit such
// as 2000 is used up only when the load never comes.
bool WaitLoaded(Resource& resource, int ms) {
    for (int i = 0; i < ms && resource.GetLoadState() != ResourceLoadState::Loaded; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return resource.GetLoadState() == ResourceLoadState::Loaded;
}

TEST(ResourceLoaderPause, PausedLoadsWaitInTheQueueAndPausesNest) {
    ResourceLoader loader;
    loader.Start();
    PlainResource first("no/such/file.tex");
    ResourceLoader::SetPaused(true);
    ResourceLoader::SetPaused(true);
    EXPECT_TRUE(ResourceLoader::IsPaused());
    loader.RequestLoad(&first, 1, false);
    EXPECT_FALSE(WaitLoaded(first, 50));
    ResourceLoader::SetPaused(false);
    EXPECT_TRUE(ResourceLoader::IsPaused());
    EXPECT_FALSE(WaitLoaded(first, 20));
    ResourceLoader::SetPaused(false);
    EXPECT_FALSE(ResourceLoader::IsPaused());
    EXPECT_TRUE(WaitLoaded(first, 2000));
    loader.Stop();
}

TEST(ResourceLoaderPause, AStopEndsAPausedLoader) {
    ResourceLoader loader;
    loader.Start();
    PlainResource queued("no/such/file.tex");
    ResourceLoader::SetPaused(true);
    loader.RequestLoad(&queued, 0, false);
    loader.Stop();
    ResourceLoader::SetPaused(false);
    // The queue may still hold the address of this local, which is destroyed before the loader.
    loader.RemoveFromQueue(&queued);
    EXPECT_NE(queued.GetLoadState(), ResourceLoadState::Loading);
}

} // namespace
} // namespace GAME
