// Storage that an object borrows for its life and hands back to a shelf of its thread, where the
// next borrow of the same type finds it again. What the storage grew to stays, so containers made
// afresh for every call or every frame keep their capacity and a warm one allocates nothing.
// Borrows nest (a query inside a query, a shadow map inside the main view): each takes another
// shelf entry, or a new block when the shelf is empty, so the shelf holds as many blocks as were
// ever in use at once. A block stays where it is for the whole borrow, so references into it may
// be kept until the borrow ends. Any thread; a borrow stays on the thread that made it.
//
// Under the address sanitizer nothing is kept: each block is freed when its borrow ends, so a
// pointer held past the end of a borrow still shows as a use after free.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace GAME {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kKeepsScratchStorage = false;
#else
inline constexpr bool kKeepsScratchStorage = true;
#endif

/// T needs a default constructor and Clear(), which empties it without freeing its capacity.
template <class T>
class ReusedStorage {
public:
    ReusedStorage() {
        std::vector<std::unique_ptr<T>>& shelf = Shelf();
        if (shelf.empty()) {
            block_ = std::make_unique<T>();
        } else {
            block_ = std::move(shelf.back());
            shelf.pop_back();
        }
    }
    ~ReusedStorage() {
        if constexpr (kKeepsScratchStorage) {
            // Only the capacity goes back; what the block held is gone.
            block_->Clear();
            Shelf().push_back(std::move(block_));
        }
    }
    ReusedStorage(const ReusedStorage&) = delete;
    ReusedStorage& operator=(const ReusedStorage&) = delete;

    /// Puts count new blocks on the calling thread's shelf, so that that many borrows at once find
    /// one waiting: for storage whose borrows in use at once have a bound known ahead, stocked
    /// by the owner of that share when it is made.
    static void Stock(std::size_t count) {
        if constexpr (kKeepsScratchStorage) {
            std::vector<std::unique_ptr<T>>& shelf = Shelf();
            for (std::size_t i = 0; i < count; ++i) {
                shelf.push_back(std::make_unique<T>());
            }
        }
    }

    /// Takes back a stock when its owner ends: up to count blocks waiting on the shelf are freed.
    static void Unstock(std::size_t count) {
        if constexpr (kKeepsScratchStorage) {
            std::vector<std::unique_ptr<T>>& shelf = Shelf();
            for (std::size_t i = 0; i < count && !shelf.empty(); ++i) {
                shelf.pop_back();
            }
        }
    }

    T& operator*() const { return *block_; }
    T* operator->() const { return block_.get(); }

private:
    static std::vector<std::unique_ptr<T>>& Shelf() {
        thread_local std::vector<std::unique_ptr<T>> shelf;
        return shelf;
    }

    std::unique_ptr<T> block_;
};

} // namespace GAME
