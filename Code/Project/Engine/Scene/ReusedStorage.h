// Storage that a per-frame object borrows for its life and hands back, so that the containers of
// renderers made every frame keep their capacity from one frame to the next and a warm frame
// allocates nothing. Renderers nest (a shadow map or a reflection inside the main view), so the
// pool holds as many blocks as were ever in use at once. Main thread only.
#pragma once

#include <memory>
#include <vector>

namespace GAME {

/// T needs a default constructor and Clear(), which empties it without freeing its capacity.
template <class T>
class ReusedStorage {
public:
    ReusedStorage() {
        std::vector<std::unique_ptr<T>>& free = Free();
        if (free.empty()) {
            block_ = std::make_unique<T>();
        } else {
            block_ = std::move(free.back());
            free.pop_back();
        }
    }
    ~ReusedStorage() {
        block_->Clear();
        Free().push_back(std::move(block_));
    }
    ReusedStorage(const ReusedStorage&) = delete;
    ReusedStorage& operator=(const ReusedStorage&) = delete;

    T& operator*() const { return *block_; }
    T* operator->() const { return block_.get(); }

private:
    static std::vector<std::unique_ptr<T>>& Free() {
        static std::vector<std::unique_ptr<T>> free;
        return free;
    }

    std::unique_ptr<T> block_;
};

} // namespace GAME
