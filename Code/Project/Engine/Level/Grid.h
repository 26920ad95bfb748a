// A three-dimensional array of a grid region's per-cell or per-lattice-point values. Element
// (x, y, z) lies at x + sizeX · (y + sizeY · z): x varies fastest, then y, then z. Element access
// does not check its indices; callers keep them inside the sizes.
//
// Owned by value by its grid region; one thread at a time (the level loading thread while the
// level loads, the main thread afterwards).
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace GAME {

template <class T>
class Grid {
public:
    /// The most elements a grid may hold; a larger product of sizes leaves the grid empty.
    static constexpr int64_t kMaxElements = int64_t(1) << 26;

    Grid() = default;
    virtual ~Grid() = default;
    Grid(Grid&&) noexcept = default;
    Grid& operator=(Grid&&) noexcept = default;

    int32_t GetSizeX() const { return sizeX_; }
    int32_t GetSizeY() const { return sizeY_; }
    int32_t GetSizeZ() const { return sizeZ_; }
    bool IsEmpty() const { return data_.empty(); }

    T& At(int32_t x, int32_t y, int32_t z) { return data_[Index(x, y, z)]; }
    const T& At(int32_t x, int32_t y, int32_t z) const { return data_[Index(x, y, z)]; }

    /// Changes the sizes, keeping the values that still have a place. Floors added in y are the
    /// lowest ones (old floor y moves up by the growth); shrinking in y drops the highest floors.
    /// Columns added in x or z take the fill value. A negative size or a product beyond
    /// kMaxElements leaves an empty grid of sizes 0 and answers false.
    bool Resize(int32_t newX, int32_t newY, int32_t newZ, const T& fill = T{}) {
        // Divided rather than multiplied, so that no product of sizes can overflow.
        const bool tooLarge = newX > 0 && newY > 0 && newZ > 0 && newX > kMaxElements / newY / newZ;
        if (newX < 0 || newY < 0 || newZ < 0 || tooLarge) {
            data_.clear();
            sizeX_ = sizeY_ = sizeZ_ = 0;
            return false;
        }
        std::vector<T> resized(size_t(newX) * size_t(newY) * size_t(newZ));
        if constexpr (std::is_copy_assignable_v<T>) {
            std::fill(resized.begin(), resized.end(), fill);
        }
        const int32_t growth = newY > sizeY_ ? newY - sizeY_ : 0;
        for (int32_t z = 0; z < newZ && z < sizeZ_; ++z) {
            for (int32_t y = 0; y < newY; ++y) {
                const int32_t oldY = y - growth;
                if (oldY < 0 || oldY >= sizeY_) {
                    continue;
                }
                for (int32_t x = 0; x < newX && x < sizeX_; ++x) {
                    resized[size_t(x) + size_t(newX) * (size_t(y) + size_t(newY) * size_t(z))] =
                        std::move(At(x, oldY, z));
                }
            }
        }
        data_ = std::move(resized);
        sizeX_ = newX;
        sizeY_ = newY;
        sizeZ_ = newZ;
        return true;
    }

private:
    size_t Index(int32_t x, int32_t y, int32_t z) const {
        return size_t(x) + size_t(sizeX_) * (size_t(y) + size_t(sizeY_) * size_t(z));
    }

    std::vector<T> data_;
    int32_t sizeX_ = 0;
    int32_t sizeY_ = 0;
    int32_t sizeZ_ = 0;
};

} // namespace GAME
