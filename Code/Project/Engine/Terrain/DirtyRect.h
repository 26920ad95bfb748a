// The areas of the editable terrain waiting to be rebuilt: rectangles of vertices (for the
// geometry) or of cells (for the layers), kept so that no two share a vertex or cell.
// Owned by the terrain; main thread.
#pragma once

#include <cstdint>
#include <vector>

namespace GAME {

struct DirtyRect {
    int32_t x = 0;
    int32_t z = 0;
    int32_t width = 0;
    int32_t depth = 0;

    bool Empty() const { return width == 0 || depth == 0; }
    friend bool operator==(const DirtyRect&, const DirtyRect&) = default;
};

class DirtyRectList {
public:
    /// Adds the part of the rectangle that no listed rectangle covers yet, cut into up to four
    /// pieces around each listed rectangle it meets or touches.
    void Add(const DirtyRect& rect) { Add(rect, 0); }
    void Clear() { rects_.clear(); }
    bool Empty() const { return rects_.empty(); }
    const std::vector<DirtyRect>& GetRects() const { return rects_; }

private:
    void Add(const DirtyRect& rect, size_t start);

    std::vector<DirtyRect> rects_;
};

} // namespace GAME
