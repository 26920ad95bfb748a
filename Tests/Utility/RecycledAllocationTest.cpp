#include "Utility/RecycledAllocation.h"

#include <gtest/gtest.h>

#include <memory>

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

} // namespace
} // namespace GAME
