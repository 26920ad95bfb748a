// The queries both terrains answer about their height grid: interpolated heights, normals and
// layer opacity, and the ray cast and contacts over ranges of cells.
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Terrain/TerrainContacts.h"

#include <algorithm>

namespace GAME {

namespace {

/// The two triangles of cell (x, z), in the order they are drawn and hit.
std::array<std::array<Vec3, 3>, 2> CellTriangles(const TerrainBase& t, int32_t x, int32_t z) {
    // The cell is split along the diagonal from a to c. Both triangles are wound so that their
    // cross product points up on flat ground, which gives contacts an upward normal; changing the
    // corner order would turn them over.
    const Vec3 a{float(x), t.GetVertexHeight(x, z), float(z)};
    const Vec3 b{float(x), t.GetVertexHeight(x, z + 1), float(z + 1)};
    const Vec3 c{float(x + 1), t.GetVertexHeight(x + 1, z + 1), float(z + 1)};
    const Vec3 d{float(x + 1), t.GetVertexHeight(x + 1, z), float(z)};
    return {{{a, b, c}, {c, d, a}}};
}

/// Distance along the ray to the triangle, kNoHit when missed or parallel.
float IntersectRayTerrainTriangle(const Ray& ray, const std::array<Vec3, 3>& t) {
    // Solves for the point on the triangle's plane, then checks that it lies inside the edges. The
    // distance counts in lengths of ray.direction, so it is a true length only for a unit
    // direction.
    const Vec3 n = Cross(t[1] - t[0], t[2] - t[0]).Normalized();
    const float d = -Dot(n, t[0]);
    const float denominator = Dot(n, ray.direction);
    if (denominator == 0.0f) {
        return kNoHit;
    }
    const float distance = -(Dot(n, ray.origin) + d) / denominator;
    // Hits behind the origin are dropped, and so are the infinite or NaN results of a nearly
    // parallel ray or a degenerate triangle.
    if (distance < 0.0f || !IsFinite(distance)) {
        return kNoHit;
    }
    const Vec3 p = ray.origin + ray.direction * distance;
    return PointInTriangle(t[0], t[1], t[2], n, p) ? distance : kNoHit;
}

/// The four grid points around a position on a grid of w by h points, and the position's offset
/// inside that cell; the position is clamped to the grid first.
struct GridCell {
    int32_t x0;
    int32_t z0;
    int32_t x1;
    int32_t z1;
    float fx;
    float fz;
};

// After the clamp, truncation equals rounding down. On the last point the neighbour is the point
// itself: with w = 10, x = 9 gives x0 = x1 = 9 and fx = 0, so nothing past the grid is read. x =
// 3.25 gives 3, 4 and 0.25.
GridCell CellAround(float x, float z, int32_t w, int32_t h) {
    x = Clamp(0.0f, x, float(w - 1));
    z = Clamp(0.0f, z, float(h - 1));
    const auto x0 = static_cast<int32_t>(x);
    const auto z0 = static_cast<int32_t>(z);
    return {x0, z0, x0 + 1 < w ? x0 + 1 : x0, z0 + 1 < h ? z0 + 1 : z0, x - float(x0), z - float(z0)};
}

/// Narrows a range of cells to the cells of the terrain's grid.
void ClampCellRange(int32_t& x0, int32_t& z0, int32_t& x1, int32_t& z1, const TerrainBase& t) {
    x0 = std::max(x0, 0);
    z0 = std::max(z0, 0);
    // The ends are inclusive and there is one cell fewer than points: 10 points make cells 0 to 8.
    // A range wholly off the grid comes out with its end before its start, and the loops over it
    // do nothing.
    x1 = std::min(x1, static_cast<int32_t>(t.GetVertexCountX()) - 2);
    z1 = std::min(z1, static_cast<int32_t>(t.GetVertexCountZ()) - 2);
}

} // namespace

std::optional<TerrainCellRect> TerrainBase::AreaCells(const TerrainArea& area) const {
    if (!HasHeights()) {
        return std::nullopt;
    }
    // The half added to the upper ends widens the area before truncation: centre 5 with half size
    // 2.6 covers cells 2 to 8.
    TerrainCellRect r{static_cast<int32_t>(area.centreX - area.halfX), static_cast<int32_t>(area.centreZ - area.halfZ),
                      static_cast<int32_t>(area.centreX + 0.5f + area.halfX),
                      static_cast<int32_t>(area.centreZ + 0.5f + area.halfZ)};
    ClampCellRange(r.x0, r.z0, r.x1, r.z1, *this);
    if (r.x1 < r.x0 || r.z1 < r.z0) {
        return std::nullopt;
    }
    return r;
}

// Null for a layer that LayerAt does not find, as well as for a layer without a type.
TerrainType* TerrainBase::GetLayerType(uint32_t layer) const {
    const TerrainLayer* l = LayerAt(layer);
    return l != nullptr ? l->type : nullptr;
}

RenderTexture* TerrainBase::GetLayerTexture(uint32_t layer) const {
    const TerrainLayer* l = LayerAt(layer);
    // The layer keeps ownership; the caller gets a plain pointer.
    return l != nullptr ? l->texture.get() : nullptr;
}

float TerrainBase::GetHeight(float x, float z) const {
    if (!HasHeights()) {
        return 0.0f;
    }
    const auto [x0, z0, x1, z1, fx, fz] =
        CellAround(x, z, static_cast<int32_t>(vertexCountX_), static_cast<int32_t>(vertexCountZ_));
    // Bilinear: blends along x on both rows, then along z. Heights 1 and 3 above 5 and 7 with fx =
    // 0.5 and fz = 0.25 give 2 and 6, then 3. On a twisted cell this differs from the two flat
    // triangles used for rays and contacts: with only corner c raised to 4, the middle is 1 here
    // and 2 on the triangles.
    const float top = GetVertexHeight(x0, z0) + fx * (GetVertexHeight(x1, z0) - GetVertexHeight(x0, z0));
    const float bottom = GetVertexHeight(x0, z1) + fx * (GetVertexHeight(x1, z1) - GetVertexHeight(x0, z1));
    return top + fz * (bottom - top);
}

Vec3 TerrainBase::GetVertexNormal(int32_t x, int32_t z) const {
    if (!HasHeights()) {
        return {0, 1, 0};
    }
    const auto w = static_cast<int32_t>(vertexCountX_);
    const auto h = static_cast<int32_t>(vertexCountZ_);
    x = Clamp(0, x, w - 1);
    z = Clamp(0, z, h - 1);
    // On a border both neighbours are the same inner column or row: no slope across it.
    int32_t left = x - 1;
    int32_t right = x + 1;
    if (x == 0) {
        left = right = 1;
    } else if (x == w - 1) {
        left = right = w - 2;
    }
    int32_t up = z - 1;
    int32_t down = z + 1;
    if (z == 0) {
        up = down = 1;
    } else if (z == h - 1) {
        up = down = h - 2;
    }
    const float hl = GetVertexHeight(left, z);
    const float hr = GetVertexHeight(right, z);
    const float hu = GetVertexHeight(x, up);
    const float hd = GetVertexHeight(x, down);
    // The neighbours are two cells apart, hence the 2 for y. Heights 0 on the left and 2 on the
    // right are a slope of 1 and give (-2, 2, 0) before normalizing, leaning away from the rise.
    return Vec3{hl - hr, 2.0f, hu - hd}.Normalized();
}

Vec3 TerrainBase::GetNormal(float x, float z) const {
    if (!HasHeights()) {
        return {0, 1, 0};
    }
    const auto [x0, z0, x1, z1, fx, fz] =
        CellAround(x, z, static_cast<int32_t>(vertexCountX_), static_cast<int32_t>(vertexCountZ_));
    const Vec3 n = (1 - fz) * ((1 - fx) * GetVertexNormal(x0, z0) + fx * GetVertexNormal(x1, z0)) +
                   fz * ((1 - fx) * GetVertexNormal(x0, z1) + fx * GetVertexNormal(x1, z1));
    // A blend of unit vectors that differ is shorter than 1, so it is normalized again.
    return n.Normalized();
}

int32_t TerrainBase::GetLayerAlphaInterpolated(uint32_t layer, float x, float z) const {
    if (!HasHeights()) {
        return 0;
    }
    // Opacity is kept per cell, so the grid here is one smaller than the points'.
    const auto [x0, z0, x1, z1, fx, fz] =
        CellAround(x, z, static_cast<int32_t>(vertexCountX_) - 1, static_cast<int32_t>(vertexCountZ_) - 1);
    const float top =
        float(GetLayerAlpha(layer, x0, z0)) + fx * float(GetLayerAlpha(layer, x1, z0) - GetLayerAlpha(layer, x0, z0));
    const float bottom =
        float(GetLayerAlpha(layer, x0, z1)) + fx * float(GetLayerAlpha(layer, x1, z1) - GetLayerAlpha(layer, x0, z1));
    // The fraction is cut off: halfway between 0 and 255 gives 127.
    return static_cast<int32_t>(top + fz * (bottom - top));
}

// The best values are both input and output, so a caller can carry them through several ranges.
// They change only on a nearer hit, and bestX and bestZ stay as passed in when nothing is nearer.
void TerrainBase::RayCastCells(const Ray& ray, int32_t x0, int32_t z0, int32_t x1, int32_t z1, float& bestDistance,
                               int32_t& bestX, int32_t& bestZ) const {
    if (!HasHeights()) {
        return;
    }
    ClampCellRange(x0, z0, x1, z1, *this);
    for (int32_t z = z0; z <= z1; ++z) {
        for (int32_t x = x0; x <= x1; ++x) {
            // One cut corner takes the whole cell out of the ray cast.
            if (IsVertexCut(x, z) || IsVertexCut(x + 1, z) || IsVertexCut(x, z + 1) || IsVertexCut(x + 1, z + 1)) {
                continue;
            }
            for (const auto& triangle : CellTriangles(*this, x, z)) {
                const float t = IntersectRayTerrainTriangle(ray, triangle);
                // A strict comparison: on a tie, such as a hit on a shared edge, the first
                // triangle visited wins. A miss returns kNoHit and cannot beat a start value of
                // kNoHit or less.
                if (t < bestDistance) {
                    bestDistance = t;
                    bestX = x;
                    bestZ = z;
                }
            }
        }
    }
}

int TerrainBase::ClipCells(const OrientedBox& box, int32_t x0, int32_t z0, int32_t x1, int32_t z1, Contact* out,
                           int max) const {
    int count = 0;
    if (!HasHeights() || max <= 0) {
        return 0;
    }
    ClampCellRange(x0, z0, x1, z1, *this);
    for (int32_t z = z0; z <= z1; ++z) {
        for (int32_t x = x0; x <= x1; ++x) {
            if (IsVertexCut(x, z)) {
                continue;
            }
            for (const auto& triangle : CellTriangles(*this, x, z)) {
                // Each call gets only the room that is left, so out never receives more than max
                // entries.
                const int made = GenerateContacts(triangle, box, out + count, max - count);
                for (int i = 0; i < made; ++i) {
                    // GenerateContacts leaves the owner untouched; ground contacts have none, and
                    // a reused array could still hold an old one.
                    out[count + i].owner = nullptr;
                }
                count += made;
                if (count >= max) {
                    return count;
                }
            }
        }
    }
    return count;
}

void TerrainBase::CollectCellHeights(CollisionProbe& probe, int32_t x0, int32_t z0, int32_t x1, int32_t z1) const {
    if (!HasHeights()) {
        return;
    }
    ClampCellRange(x0, z0, x1, z1, *this);
    // One cell's contacts at a time. Both triangles share the 12 slots: if the first fills 7, the
    // second can write at most 5.
    std::array<Contact, 12> hits;
    for (int32_t z = z0; z <= z1; ++z) {
        for (int32_t x = x0; x <= x1; ++x) {
            if (IsVertexCut(x, z)) {
                continue;
            }
            int n = 0;
            for (const auto& triangle : CellTriangles(*this, x, z)) {
                n += GenerateContacts(triangle, probe.GetBox(), hits.data() + n, static_cast<int>(hits.size()) - n);
            }
            for (int i = 0; i < n; ++i) {
                hits[i].owner = nullptr;
                probe.GetHits().Add(probe, hits[i]);
            }
        }
    }
}

} // namespace GAME
