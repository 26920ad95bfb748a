// A vector borrowed for the length of one call, for the results of a query that the caller reads
// and forgets. Its storage goes back to a per-thread shelf when the borrow ends and serves the next
// borrow of the same element type, so a warm query allocates nothing. Borrows may nest: each one
// takes another shelf entry, or a new vector when the shelf is empty. Any thread; a borrow stays on
// the thread that made it.
//
// Under the address sanitizer nothing is kept: storage is freed as a plain vector's would be, so a
// pointer held past the end of its borrow still shows as a use after free.
#pragma once

#include <utility>
#include <vector>

namespace GAME {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kKeepsScratchStorage = false;
#else
inline constexpr bool kKeepsScratchStorage = true;
#endif

template <class T>
class ScratchVector {
public:
    ScratchVector() {
        std::vector<std::vector<T>>& shelf = Shelf();
        if (!shelf.empty()) {
            items_ = std::move(shelf.back());
            shelf.pop_back();
        }
    }
    ~ScratchVector() {
        if constexpr (kKeepsScratchStorage) {
            // Only the storage goes back; what the vector held is gone.
            items_.clear();
            Shelf().push_back(std::move(items_));
        }
    }
    ScratchVector(const ScratchVector&) = delete;
    ScratchVector& operator=(const ScratchVector&) = delete;

    std::vector<T>& operator*() { return items_; }
    std::vector<T>* operator->() { return &items_; }
    const std::vector<T>& operator*() const { return items_; }
    const std::vector<T>* operator->() const { return &items_; }

private:
    static std::vector<std::vector<T>>& Shelf() {
        thread_local std::vector<std::vector<T>> shelf;
        return shelf;
    }

    std::vector<T> items_;
};

} // namespace GAME
