/*
 * Cuts a new rectangle around those already listed and stores just the uncovered pieces.
 */
#include "Engine/Terrain/DirtyRect.h"

#include <algorithm>

namespace GAME {

// `start` is the first entry still to be tested: a piece cut around entry n no longer overlaps it,
// so it goes on from n + 1.
void DirtyRectList::Add(const DirtyRect& r, size_t start) {
    if (r.Empty()) {
        return;
    }
    for (size_t n = start; n < rects_.size(); ++n) {
        // A copy, because the recursive calls may grow rects_ and move its elements.
        const DirtyRect l = rects_[n];
        // Rectangles that only touch count as overlapping too; the pieces then give the new one
        // back whole.
        if (r.x + r.width >= l.x && l.x + l.width >= r.x && r.z + r.depth >= l.z && l.z + l.depth >= r.z) {
            // With {0, 0, 4, 4} listed, adding {2, 2, 4, 4} shares two rows and leaves {4, 2, 2,
            // 2} and {2, 4, 4, 2}.
            const int32_t rowsFrom = std::max(r.z, l.z);
            const int32_t rows = std::min(l.z + l.depth, r.z + r.depth) - rowsFrom;
            if (r.x < l.x) {
                Add({r.x, rowsFrom, l.x - r.x, rows}, n + 1);
            }
            if (l.x + l.width < r.x + r.width) {
                Add({l.x + l.width, rowsFrom, r.x + r.width - (l.x + l.width), rows}, n + 1);
            }
            if (r.z < l.z) {
                Add({r.x, r.z, r.width, l.z - r.z}, n + 1);
            }
            if (l.z + l.depth < r.z + r.depth) {
                Add({r.x, l.z + l.depth, r.width, r.z + r.depth - (l.z + l.depth)}, n + 1);
            }
            return;
        }
    }
    rects_.push_back(r);
}

} // namespace GAME
