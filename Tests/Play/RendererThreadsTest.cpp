// The program started by a test draws without the software renderer's own rasteriser threads,
// which the test environment turns off before the driver starts (see
// Tests/Support/TestEnvironment.cpp).
#include "Tests/Play/PlayHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace GAME::Testing {
namespace {

/// How many threads of this process have a name that starts with the prefix.
int ThreadsNamed(const std::string& prefix) {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        count += name.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return count;
}

TEST(PlayRenderer, DrawsItsFramesWithoutRasteriserThreads) {
    PlayHarness play;
    ASSERT_EQ(play.Start(), 0);
    ASSERT_TRUE(play.RunFrames(3));
    EXPECT_FALSE(play.Screenshot("play_renderer_threads").empty());
    // The software renderer names its rasteriser threads "llvmpipe-N".
    EXPECT_EQ(ThreadsNamed("llvmpipe-"), 0);
    play.PushQuit();
    EXPECT_FALSE(play.RunFrames(3));
    EXPECT_EQ(play.Stop(), 0);
}

} // namespace
} // namespace GAME::Testing
