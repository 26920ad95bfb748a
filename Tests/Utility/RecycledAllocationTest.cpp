#include "Utility/RecycledAllocation.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace GAME {
namespace {

struct Walker : RecycledAllocation<Walker> {
    explicit Walker(int step) : step(step) {}
    virtual ~Walker() = default;
    int step = 0;
    int walked = 0;
};

struct Runner : Walker {
    Runner() : Walker(2) {}
    double spurt[8] = {};
};

bool Recycles() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}

TEST(RecycledAllocation, AFreedObjectsMemoryServesTheNextOneWhichIsBuiltAfresh) {
    if (!Recycles()) {
        GTEST_SKIP() << "the address sanitizer's build frees every block";
    }
    auto first = std::make_unique<Walker>(1);
    first->walked = 40;
    const void* block = first.get();
    first.reset();
    auto second = std::make_unique<Walker>(3);
    EXPECT_EQ(static_cast<const void*>(second.get()), block);
    EXPECT_EQ(second->step, 3);
    EXPECT_EQ(second->walked, 0);
}

TEST(RecycledAllocation, ADerivedClassOfAnotherSizeNeverTakesAKeptBlock) {
    std::unique_ptr<Walker> walker = std::make_unique<Walker>(1);
    const void* block = walker.get();
    walker.reset();
    std::unique_ptr<Walker> runner = std::make_unique<Runner>();
    if (Recycles()) {
        EXPECT_NE(static_cast<const void*>(runner.get()), block);
    }
    runner->walked = 5;
    runner.reset();
    // The kept block still serves its own class.
    auto again = std::make_unique<Walker>(4);
    if (Recycles()) {
        EXPECT_EQ(static_cast<const void*>(again.get()), block);
    }
    EXPECT_EQ(again->step, 4);
}

struct Climber : RecycledAllocation<Climber> {
    int height = 0;
};

TEST(RecycledAllocation, StockedBlocksServeTheObjectsMadeNextAndRaiseHowManyAFreedCrowdLeavesWaiting) {
    if (!Recycles()) {
        GTEST_SKIP() << "the address sanitizer's build frees every block";
    }
    // More than a thread keeps of a kind without a stock: without the stock the last of them
    // would go back to the heap when the crowd is freed.
    constexpr size_t kCrowd = 4096 + 500;
    Climber::Stock(kCrowd);
    std::vector<std::unique_ptr<Climber>> crowd;
    for (size_t i = 0; i < kCrowd; ++i) {
        crowd.push_back(std::make_unique<Climber>());
    }
    std::set<const void*> blocks;
    for (const auto& climber : crowd) {
        blocks.insert(climber.get());
    }
    ASSERT_EQ(blocks.size(), kCrowd);
    crowd.clear();
    // Blocks of the same size from the heap in between take whatever the crowd gave back to it.
    std::vector<std::unique_ptr<char[]>> others;
    for (size_t i = 0; i < 1000; ++i) {
        others.push_back(std::make_unique<char[]>(sizeof(Climber)));
    }
    // The same crowd again takes every block back from the list, the stocked ones among them.
    for (size_t i = 0; i < kCrowd; ++i) {
        crowd.push_back(std::make_unique<Climber>());
        crowd.back()->height = static_cast<int>(i);
        EXPECT_TRUE(blocks.contains(crowd.back().get())) << "climber " << i;
    }
}

} // namespace
} // namespace GAME
