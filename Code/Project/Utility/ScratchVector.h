// A vector borrowed for the length of one call, for the results of a query that the caller reads
// and forgets, or for the life of an object made and dropped again and again. It is reused storage
// of its thread (see ReusedStorage): a warm borrow allocates nothing, borrows may nest, and the
// address sanitizer's build frees each borrow's storage.
#pragma once

#include "Utility/ReusedStorage.h"

#include <vector>

namespace GAME {

template <class T>
class ScratchVector {
public:
    std::vector<T>& operator*() { return storage_->items; }
    std::vector<T>* operator->() { return &storage_->items; }
    const std::vector<T>& operator*() const { return storage_->items; }
    const std::vector<T>* operator->() const { return &storage_->items; }

private:
    struct Items {
        std::vector<T> items;
        void Clear() { items.clear(); }
    };

    ReusedStorage<Items> storage_;
};

} // namespace GAME
