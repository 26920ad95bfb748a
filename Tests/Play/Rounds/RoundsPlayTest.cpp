// From the main menu into the valley and back to the main menu, twenty times in one run of the
// real program, by clicks and keys alone: after a first round that loads what stays loaded, the
// count of live objects and the memory the process holds stay where they were.
#include "Engine/Objects/ObjectManager.h"
#include "Main/App/Game.h"
#include "Main/Menus/MainMenu.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/PlayMenu.h"
#include "Tests/Play/BuiltGamePlay.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Play/ValleyWalks.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define OSKA_HEAP_COUNTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSKA_HEAP_COUNTED 1
#endif
#endif

#if defined(OSKA_HEAP_COUNTED)
// The sanitizer runtime's count of the heap's live bytes; not every compiler installs the
// header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace GAME::Testing {
namespace {

/// The bytes the process holds, resident once the allocator has handed back what it can. Under
/// the address sanitizer freed blocks wait in its quarantine and still count as resident, so
/// there the heap's live bytes are read instead.
int64_t HeldBytes() {
#if defined(OSKA_HEAP_COUNTED)
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    int64_t pages = 0;
    int64_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
#endif
}

class RoundsPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(play_.HasDatabase()) << "build the content target first";
#if !defined(OSKA_HEAP_COUNTED)
        // The allocator gives a thread that finds the heap's lock taken a heap of its own; how
        // many it makes, and how much each keeps back, follows how the threads of the loaders
        // and the graphics driver happen to meet, which on a busy machine lifts the resident
        // memory by some fifty megabytes at once. One heap for all measures the program alone.
        mallopt(M_ARENA_MAX, 1);
#endif
        // The software GL driver bins each frame into a scene for its rasterizer threads and starts
        // another scene while they still draw the last; every scene keeps the blocks it grew to.
        // How many scenes it makes follows how far the threads fall behind, that is the machine's
        // cores and load: after three rounds under the address sanitizer its scenes held 85
        // megabytes with one thread, 24 with eight and 32 with fifteen, and a busy machine adds
        // twenty or thirty megabytes at once in a late round. With no threads of its own the
        // driver draws each scene on the thread that flushes it, keeps one, about two megabytes,
        // and the figures measure the program alike on every machine. Read when the driver starts.
        setenv("LP_NUM_THREADS", "0", 1);
        ASSERT_EQ(play_.Start(), 0);
    }
    void TearDown() override {
        EXPECT_EQ(UnexpectedErrorLines(log_), "");
        EXPECT_EQ(play_.Stop(), 0);
    }

    MenuManager* Menus() const {
        return gGame->GetMenuManager();
    }
    bool AtMainMenu() const {
        return Menus() != nullptr && Menus()->IsSceneReady() && Menus()->GetMainMenu() != nullptr;
    }
    /// A press and a release of the left button at the middle of the component.
    void Click(const MenuComponent& component) {
        steps_.Click(component, {steps_.Uniform(), steps_.Uniform()});
    }
    /// Play (and, the first time, a hero named and made), Start with the hero the play menu
    /// chose, some frames in the valley, and back by the pause menu's Exit.
    void Round() {
        ASSERT_TRUE(play_.RunUntilDone([&] { return AtMainMenu(); }));
        Click(*Menus()->GetMainMenu()->GetPlayButton());
        ASSERT_TRUE(play_.RunUntil([&] { return Menus()->GetPlayMenu() != nullptr; }, 10));
        PlayMenu& menu = *Menus()->GetPlayMenu();
        if (menu.GetCreateDialog() != nullptr) {
            steps_.Type("Ylva");
            ASSERT_TRUE(menu.GetCreateOkButton()->IsEnabled());
            Click(*menu.GetCreateOkButton());
            ASSERT_EQ(menu.GetCharacters().size(), 1u) << "OK makes the hero";
        }
        ASSERT_TRUE(play_.RunUntil([&] { return menu.HasValidSelection() && menu.GetStartButton()->IsEnabled(); }, 60))
            << menu.GetCharacters().size() << " heroes listed";
        Click(*menu.GetStartButton());
        ASSERT_TRUE(play_.RunUntilDone([&] { return Menus() == nullptr; }, std::chrono::seconds(120)));
        ASSERT_TRUE(Game::IsInPlay());
        ASSERT_TRUE(play_.RunFrames(60));
        // Each round leaves the valley with all of it loaded, however far the loader threads lag
        // behind the frames: a round cut off halfway would hold another share of the caches.
        ASSERT_TRUE(play_.RunUntilDone([] { return NothingLoading(); }, std::chrono::seconds(120)))
            << "the valley around the hero loads";
        ASSERT_TRUE(steps_.LeaveByThePauseMenu()) << "Exit, answered yes, leads to the main menu";
        ASSERT_TRUE(play_.RunUntilDone([&] { return AtMainMenu(); }, std::chrono::seconds(120)));
        // The frames that finish what the menu's scene started, and the objects whose end was queued.
        ASSERT_TRUE(play_.RunFrames(30));
        ASSERT_TRUE(play_.RunUntilDone([] { return NothingLoading(); }, std::chrono::seconds(120)))
            << "the menu's scene loads";
        ASSERT_TRUE(play_.RunFrames(5));
    }

    /// The least the process holds over a few seconds at the menu. Threads of the program and of
    /// the graphics driver free what a round left them in their own time, late on a busy machine;
    /// what is held all through the wait is what the round kept.
    int64_t SettledBytes() {
        // A frame deletes only so many of the objects whose end was queued, and a busy machine runs
        // few frames a second: what the round left is looked at once they are all gone.
        EXPECT_TRUE(play_.RunUntilDone([] { return ObjectManager::Instance().GetPendingDestroyCount() == 0; },
                                       std::chrono::seconds(120)))
            << ObjectManager::Instance().GetPendingDestroyCount() << " objects still wait for their end";
        int64_t least = HeldBytes();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < until && play_.RunFrames(1)) {
            least = std::min(least, HeldBytes());
        }
        return least;
    }

    PlayHarness play_{PlayHarness::Data::kBuilt};
    PlayerSteps steps_{play_};
    LogCapture log_;
};

TEST_F(RoundsPlay, TwentyRoundsIntoTheValleyAndBackKeepTheObjectsAndTheMemoryFlat) {
    // What each round leaves behind, at the main menu.
    std::vector<size_t> objects;
    std::vector<int64_t> bytes;
    std::string record;
    for (int round = 1; round <= 20 && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Round();
        bytes.push_back(SettledBytes());
        // Counted after the seconds at the menu, by which the objects whose end was queued are gone.
        objects.push_back(ObjectManager::Instance().GetObjectCount());
        record += "round " + std::to_string(round) + ": " + std::to_string(objects.back()) + " objects, " +
                  std::to_string(bytes.back() >> 10) + " KiB\n";
    }
    ASSERT_FALSE(HasFailure()) << record;
    std::printf("%s", record.c_str());
    // The first round fills what stays loaded; after it not one object may be left over. With the
    // driver drawing on the thread that flushes (see SetUp), twenty rounds on a machine busy with
    // builds moved the live heap under the address sanitizer by 41 kilobytes all told, and the dev
    // build's resident memory by one megabyte; the last five rounds' mean rose over the five before by
    // 10 and 14 kilobytes. Left to its own threads the driver went on taking memory for five rounds
    // here (16 megabytes with one thread, 22 with eight), and on a busier machine of eight cores 70
    // megabytes, or 20 at once in round sixteen; settled here, that mean moved by less than 1.3
    // megabytes on both thread counts. A leak is looked for as that rise in the last ten rounds: two
    // and a half megabytes a round lift it by twelve and a half, well past eight. The address
    // sanitizer's leak check at the end catches lost blocks besides.
    EXPECT_LE(*std::max_element(objects.begin() + 1, objects.end()), objects[0]) << record;
    const auto mean = [&](size_t from, size_t to) {
        int64_t sum = 0;
        for (size_t i = from; i < to; ++i) {
            sum += bytes[i];
        }
        return sum / static_cast<int64_t>(to - from);
    };
    EXPECT_LE(mean(15, 20) - mean(10, 15), int64_t{8} << 20) << record;
    EXPECT_LE(*std::max_element(bytes.begin() + 1, bytes.end()) - bytes[0], int64_t{64} << 20) << record;
}

} // namespace
} // namespace GAME::Testing
