#include "Utility/Random/CRandom.h"
#include "Utility/Random/RandomUniform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace GAME {
namespace {

class ProbedRandom : public RandomUniform {
public:
    uint32_t state() const { return state_; }
};

TEST(RandomUniformTest, StepCutsTheProductTo32Bits) {
    ProbedRandom random;
    random.Seed(1);
    EXPECT_EQ(random.state(), 16807u);
    std::vector<uint32_t> states;
    for (int i = 0; i < 3; ++i) {
        random.RandomInt(0, 10);
        states.push_back(random.state());
    }
    // The third state is 282475249 * 16807 mod 2^32; the exact product would give 1622650073.
    EXPECT_EQ(states, (std::vector<uint32_t>{282475249u, 1622647863u, 947787490u}));
}

TEST(RandomUniformTest, SeedZeroStaysZeroAndAlwaysGivesTheLowEnd) {
    RandomUniform random;
    random.Seed(0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(random.RandomFloat(-2.5f, 4.0f), -2.5f);
        EXPECT_EQ(random.RandomInt(3, 9), 3);
        EXPECT_EQ(random.RandomInt(-5, 5), -4) << "-5 + 0.5 is cut toward zero";
    }
}

TEST(RandomUniformTest, DrawsFollowTheStatedArithmetic) {
    // Values worked out separately from the step rule, in double precision rounded to single.
    struct Draw {
        int32_t integer;
        float real;
    };
    const std::vector<Draw> expected = {{7, 5.631440162658691f},  {9, 6.616265773773193f},  {1, 3.075874090194702f},
                                        {3, 3.9650943279266357f}, {0, 2.3401522636413574f}, {0, 1.6893904209136963f}};
    RandomUniform integers;
    RandomUniform reals;
    integers.Seed(12345);
    reals.Seed(12345);
    for (const Draw& draw : expected) {
        EXPECT_EQ(integers.RandomInt(-10, 10), draw.integer);
        EXPECT_EQ(reals.RandomFloat(-2.5f, 7.25f), draw.real);
    }
}

TEST(RandomUniformTest, IntegerRangeEndsAndHalves) {
    RandomUniform random;
    random.Seed(99);
    EXPECT_EQ(random.RandomInt(5, 5), 5);
    ProbedRandom probe;
    probe.Seed(4242);
    for (int i = 0; i < 200; ++i) {
        const int32_t value = probe.RandomInt(0, 1);
        const float v = float(double(probe.state()) * (1.0 / 2147483647.0));
        EXPECT_EQ(value, v >= 0.5f ? 1 : 0);
    }
}

TEST(RandomUniformTest, FloatNeverReachesTheTopOfItsRange) {
    // This seed leads to the largest state, 2^31 - 2, whose quotient rounds to 1.0 in single
    // precision; the draw must still stay below the top.
    ProbedRandom random;
    random.Seed(3307052493u);
    const float value = random.RandomFloat(0.0f, 1.0f);
    EXPECT_EQ(random.state(), 2147483646u);
    EXPECT_LT(value, 1.0f);
    EXPECT_EQ(value, std::nextafter(1.0f, 0.0f));
}

TEST(RandomUniformTest, IntegerDrawsAtTheEndsOfTheInt32RangeStayInIt) {
    // The largest state over the whole positive range: the float is 2^31, one past the top.
    RandomUniform top;
    top.Seed(3307052493u);
    EXPECT_EQ(top.RandomInt(0, std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
    RandomUniform bottom;
    bottom.Seed(0);
    EXPECT_EQ(bottom.RandomInt(std::numeric_limits<int32_t>::min(), 0), std::numeric_limits<int32_t>::min());
}

TEST(RandomUniformTest, LockedGeneratorLosesNoStepUnderContention) {
    RandomUniformLocked shared;
    shared.Seed(777);
    constexpr int kThreads = 4;
    constexpr int kDraws = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kDraws; ++i) {
                shared.RandomInt(0, 100);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    uint32_t state = RandomUniform::Step(777);
    for (int i = 0; i < kThreads * kDraws; ++i) {
        state = RandomUniform::Step(state);
    }
    // The next draw of each is decided by its state alone.
    const float next = shared.RandomFloat(0.0f, 1.0f);
    EXPECT_EQ(next, float(double(RandomUniform::Step(state)) * (1.0 / 2147483647.0)));
}

TEST(CRandomTest, MatchesTheCLibraryGenerator) {
    std::srand(1);
    CRandom unseeded;
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(unseeded.Next(), std::rand());
    }
    srandom(7);
    CRandom seeded(3);
    seeded.Seed(7);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(seeded.Next(), int32_t(random()));
    }
}

TEST(CRandomTest, SharedGeneratorIsRepeatableWhenSeeded) {
    // Seed 1 is the C library's unseeded state, in which the shared generator starts.
    SeedCRand(1);
    CRandom unseeded;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(CRand(), unseeded.Next());
    }

    SeedCRand(31337);
    std::vector<int32_t> first;
    for (int i = 0; i < 5; ++i) {
        first.push_back(CRand());
    }
    SeedCRand(31337);
    for (int32_t value : first) {
        EXPECT_EQ(CRand(), value);
    }
    for (int i = 0; i < 1000; ++i) {
        const int32_t value = CRand();
        EXPECT_GE(value, 0);
        EXPECT_LE(value, CRandom::kMax);
    }
}

TEST(CRandomTest, PresentationAndOtherThreadsLeaveTheRulesStreamAlone) {
    // What a fight draws must not depend on how many sparkles were drawn or how far a loader
    // thread has got: the rules' stream gives the same values whatever else was drawn meanwhile.
    SeedCRand(2024);
    std::vector<int32_t> alone;
    for (int i = 0; i < 8; ++i) {
        alone.push_back(CRand());
    }
    SeedCRand(2024);
    SeedPresentationRand(5);
    std::vector<int32_t> mixed;
    std::vector<int32_t> presented;
    std::vector<int32_t> loaded;
    for (int i = 0; i < 8; ++i) {
        presented.push_back(PresentationRand());
        std::thread loader([&] { loaded.push_back(CRand()); });
        loader.join();
        mixed.push_back(CRand());
    }
    EXPECT_EQ(mixed, alone);

    // The presentation stream is repeatable on its own seed, as the C library's generator is.
    CRandom expected(5);
    for (int32_t value : presented) {
        EXPECT_EQ(value, expected.Next());
    }
    // Each new thread starts a generator of its own, so loaders do not all draw the same values.
    EXPECT_NE(loaded.front(), loaded.back());
}

} // namespace
} // namespace GAME
