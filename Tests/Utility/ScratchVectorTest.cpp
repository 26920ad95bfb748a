/*
 * Borrows scratch vectors in nested scopes and on a second thread, and checks that storage returns
 * to the next borrower while live borrows never share it. A borrow ends with its scope, which is
 * what makes its storage available again.
 */
#include "Utility/ScratchVector.h"

#include <gtest/gtest.h>

#include <thread>

namespace GAME {
namespace {

TEST(ScratchVector, ABorrowStartsEmptyAndTheNextBorrowGetsTheSameStorage) {
    if (!kKeepsScratchStorage) {
        GTEST_SKIP() << "the address sanitizer's build frees each borrow's storage";
    }
    // Outlives the borrow it came from, so it is only compared, never read through.
    const int* storage = nullptr;
    {
        ScratchVector<int> first;
        EXPECT_TRUE(first->empty());
        for (int i = 0; i < 100; ++i) {
            first->push_back(i);
        }
        storage = first->data();
    }
    ScratchVector<int> second;
    EXPECT_TRUE(second->empty());
    EXPECT_GE(second->capacity(), 100u);
    EXPECT_EQ(second->data(), storage);
}

TEST(ScratchVector, NestedBorrowsAndOtherThreadsHoldStorageOfTheirOwn) {
    ScratchVector<int> outer;
    outer->assign({1, 2, 3});
    {
        ScratchVector<int> inner;
        EXPECT_TRUE(inner->empty());
        inner->push_back(9);
        EXPECT_NE(inner->data(), outer->data());
    }
    std::thread([&] {
        ScratchVector<int> elsewhere;
        EXPECT_TRUE(elsewhere->empty());
        elsewhere->push_back(4);
        EXPECT_NE(elsewhere->data(), outer->data());
    }).join();
    // Neither of the other borrows has disturbed the outer contents.
    EXPECT_EQ(*outer, (std::vector<int>{1, 2, 3}));
}

} // namespace
} // namespace GAME
