// The editable terrain's rebuild around tiles: the areas that tiles placed, moved or removed leave
// dirty, the heights bent towards the tiles' outlines, the vertices the tiles cover cut out, and
// the ring between the cut ground and the outlines filled with outline plugs.
#include "Engine/Terrain/Terrain.h"

#include "Engine/Terrain/TerrainBlock.h"
#include "Engine/Terrain/TerrainPlug.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Engine/Terrain/VertexWelder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace GAME {

namespace {

/// Half the height of the boxes that look for objects over a rectangle at every height.
constexpr float kEveryHeight = 1.0e9f;

/// Nearest integer, halves away from zero.
int32_t Nearest(float v) {
    return static_cast<int32_t>(std::lround(v));
}

} // namespace

// The rasterizer may visit the same cell more than once; setting the flag again changes nothing.
void TerrainMakeInvisibleCallback::Visit(Terrain& terrain, int32_t column, int32_t row) {
    terrain.SetVertexCut(column, row, true);
}

// Adds one rectangle per outline to geometryDirty_, the outline's bounds widened by the tile's
// maximum distance on each side. Nothing is rebuilt until UpdateGeometry runs, so a moved tile
// needs a call for its old place as well as its new one.
void Terrain::InvalidateTileArea(const TerrainTile& tile) {
    const auto w = static_cast<int32_t>(GetVertexCountX());
    const auto h = static_cast<int32_t>(GetVertexCountZ());
    const float m = tile.GetMaxDistance();
    for (size_t i = 0; i < tile.GetNumOutlines(); ++i) {
        const std::vector<OutlinePoint> outline = tile.GetOutline(i);
        if (outline.empty()) {
            continue;
        }
        float minX = outline.front().x;
        float maxX = minX;
        float minZ = outline.front().z;
        float maxZ = minZ;
        for (const OutlinePoint& p : outline) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z);
            maxZ = std::max(maxZ, p.z);
        }
        DirtyRect rect;
        // The cast drops the fraction. With minX 10.3, maxX 14.6 and m 5, x becomes 5 and the
        // width int(4.3 + 1.5 + 10) = 15, which covers columns 5 to 19.
        rect.x = static_cast<int32_t>(minX - m);
        rect.z = static_cast<int32_t>(minZ - m);
        // Raising a negative start to 0 does not shorten the width, so near the low borders the
        // rectangle reaches further than needed, up to the grid's end.
        rect.x = rect.x < 1 ? 0 : rect.x;
        rect.z = rect.z < 1 ? 0 : rect.z;
        rect.width = std::min(static_cast<int32_t>(maxX - minX + 1.5f + 2.0f * m), w - rect.x);
        rect.depth = std::min(static_cast<int32_t>(maxZ - minZ + 1.5f + 2.0f * m), h - rect.z);
        geometryDirty_.Add(rect);
    }
}

// Gathers the objects over several rectangles, each widened by the margin along x and z. The
// height range is that of the terrain's own bounds.
void Terrain::CollectObjectsInRects(std::vector<TerrainObject*>& out, const std::vector<DirtyRect>& rects,
                                    float margin) const {
    const AABB bounds = GetBounds();
    for (const DirtyRect& r : rects) {
        const float halfX = float(r.width) / 2.0f;
        const float halfZ = float(r.depth) / 2.0f;
        AABB box;
        box.center = {float(r.x) + halfX, bounds.center.y, float(r.z) + halfZ};
        box.half = {halfX + margin, bounds.half.y, halfZ + margin};
        QueryBox(out, box);
    }
    // An object over two rectangles is found twice, and callers must handle it once. Sorting by
    // address is only there to bring duplicates together; the order has no other meaning.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// Adds the pull of each outline point to the grid, which has one entry per vertex of the
// rectangle, row by row. Calls for further outlines add to the same grid, so the caller starts
// from a zeroed one and divides the sums only at the end.
void Terrain::AccumulateOutlineInfluence(std::vector<TileWeight>& grid, const DirtyRect& rect,
                                         const std::vector<OutlinePoint>& polygon) const {
    for (const OutlinePoint& point : polygon) {
        const float px = point.x - float(rect.x);
        const float pz = point.z - float(rect.z);
        // Ranges are relative to the rectangle and exclude their upper end. For a radius of 5 and
        // px = 7.3, k runs from 2 to 12 before it is held to the rectangle.
        const int32_t j0 = std::max(0, Nearest(pz - kInfluenceRadius));
        const int32_t j1 = std::min(rect.depth, Nearest(pz + kInfluenceRadius + 1.0f));
        const int32_t k0 = std::max(0, Nearest(px - kInfluenceRadius));
        const int32_t k1 = std::min(rect.width, Nearest(px + kInfluenceRadius + 1.0f));
        for (int32_t j = j0; j < j1; ++j) {
            for (int32_t k = k0; k < k1; ++k) {
                const float dx = px - float(k);
                const float dz = pz - float(j);
                const float d2 = dx * dx + dz * dz;
                const float pi = std::numbers::pi_v<float>;
                // 1 at the point, easing to 0 at the influence radius and beyond.
                const float s = 0.5f + 0.5f * std::cos(pi - pi * std::max(1.0f - 0.04f * d2, 0.0f));
                // The eighth power weighs the height average, so the closest point dominates. At
                // d2 = 12.5, s is 0.5 and s8 about 0.004: a point there at height 20 moves a
                // vertex lying on a point at height 10 only to about 10.04.
                const float s2 = s * s;
                const float s4 = s2 * s2;
                const float s8 = s4 * s4;
                TileWeight& weight = grid[size_t(k) + size_t(j) * size_t(rect.width)];
                weight.weightSum += s8;
                weight.weightedHeightSum += s8 * point.height;
                // The strength of the blend is the largest single value, not a sum, so it stays
                // within 0 to 1 however densely the outline is sampled.
                weight.maxWeight = std::max(weight.maxWeight, s4);
            }
        }
    }
}

// Recomputes the blend of every vertex in the rectangle from nothing. baseHeight is read but not
// changed, so repeated rebuilds do not drift, and vertices return to their base height once no
// tile pulls on them.
void Terrain::ApplyTileBlend(const DirtyRect& rect) {
    if (rect.Empty() || !HasHeights()) {
        return;
    }
    std::vector<TerrainObject*> objects;
    const float halfX = float(rect.width) / 2.0f;
    const float halfZ = float(rect.depth) / 2.0f;
    QueryBox(objects, AABB{{float(rect.x) + halfX, 0.0f, float(rect.z) + halfZ}, {halfX, kEveryHeight, halfZ}});
    std::vector<TileWeight> grid(size_t(rect.width) * size_t(rect.depth));
    for (TerrainObject* object : objects) {
        if (!object->IsA<TerrainTile>()) {
            continue;
        }
        const auto& tile = static_cast<const TerrainTile&>(*object);
        // A detached tile may still be found by the query, but it must not bend the ground.
        if (!tile.IsAttached()) {
            continue;
        }
        for (size_t i = 0; i < tile.GetNumOutlines(); ++i) {
            AccumulateOutlineInfluence(grid, rect, tile.GetOutline(i));
        }
    }
    const auto w = static_cast<int32_t>(GetVertexCountX());
    const auto h = static_cast<int32_t>(GetVertexCountZ());
    for (int32_t j = 0; j < rect.depth; ++j) {
        for (int32_t k = 0; k < rect.width; ++k) {
            const int32_t x = rect.x + k;
            const int32_t z = rect.z + j;
            // The rectangle may reach past the grid, where there is no vertex to write.
            if (x < 0 || z < 0 || x >= w || z >= h) {
                continue;
            }
            const TileWeight& weight = grid[size_t(k) + size_t(j) * size_t(rect.width)];
            const size_t v = size_t(x) + size_t(z) * size_t(w);
            TileBlend& blend = tileBlend_[v];
            // A zero sum means no outline point reaches the vertex; dividing by it would give an
            // undefined height.
            if (weight.weightSum != 0.0f) {
                blend.tileHeight = weight.weightedHeightSum / weight.weightSum;
                blend.tileWeight = weight.maxWeight;
            } else {
                blend.tileHeight = 0.0f;
                blend.tileWeight = 0.0f;
            }
            // Linear from base to tile height: base 10, tile 20 and weight 0.0625 give 10.625.
            vertices_[v].height = blend.baseHeight + (blend.tileHeight - blend.baseHeight) * blend.tileWeight;
        }
    }
}

// Visits the cells a polygon touches, after shifting its corners by half a unit. It sweeps upwards
// in z through bands between neighbouring corner heights; inside a band no edge starts or ends, so
// the active edges sorted by x pair up as left and right sides. Fewer than three points enclose
// nothing and are ignored.
void Terrain::RasterizePolygon(const std::vector<OutlinePoint>& polygon, TerrainRasterizeCallback& callback) {
    const size_t n = polygon.size();
    if (n < 3) {
        return;
    }
    std::vector<Vec2> normals(n, Vec2{0.0f, 0.0f});
    for (size_t i = 0; i < n; ++i) {
        const OutlinePoint& a = polygon[i];
        const OutlinePoint& b = polygon[(i + 1) % n];
        // The edge turned a quarter to the left (x to the right, z up), not normalized, so the
        // longer of two edges counts more in the corner's direction. On a clockwise polygon it
        // points outwards.
        const Vec2 normal{-(b.z - a.z), b.x - a.x};
        normals[i] = normals[i] + normal;
        normals[(i + 1) % n] = normals[(i + 1) % n] + normal;
    }
    std::vector<Vec2> points(n);
    std::vector<float> events(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 normal = normals[i];
        const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y);
        // Where the two edge normals cancel out or both edges have no length, the corner stays in
        // place.
        if (length > 0.0f) {
            normal = {normal.x / length, normal.y / length};
        }
        // The shift is half a unit along the combined normal. A 4 x 4 square listed clockwise from
        // (0, 0) has its first corner moved to about (-0.35, -0.35).
        points[i] = {polygon[i].x + 0.5f * normal.x, polygon[i].z + 0.5f * normal.y};
        events[i] = points[i].y;
    }

    struct Edge {
        float xl, zl, xu, zu;
        float run; ///< change of x per unit of z
        float XAt(float z) const { return xu + (z - zu) * run; }
    };
    std::vector<Edge> pending;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = points[i];
        Vec2 b = points[(i + 1) % n];
        // A level edge bounds no band from the side, and its slope would divide by zero.
        if (a.y == b.y) {
            continue;
        }
        if (a.y > b.y) {
            std::swap(a, b);
        }
        pending.push_back({a.x, a.y, b.x, b.y, (a.x - b.x) / (a.y - b.y)});
    }
    std::sort(pending.begin(), pending.end(),
              [](const Edge& l, const Edge& r) { return l.zl != r.zl ? l.zl < r.zl : l.xl < r.xl; });
    std::sort(events.begin(), events.end());

    std::vector<Edge> active;
    size_t nextPending = 0;
    size_t event = 0;
    float z0 = events[0];
    for (;;) {
        // Skips all corners at the same z, so every band has a height above zero.
        while (event < events.size() && events[event] == z0) {
            ++event;
        }
        if (event == events.size()) {
            break;
        }
        const float z1 = events[event];
        // Pending edges are sorted by their lower end, so the first one that starts at or above
        // the band's top ends the search.
        while (nextPending < pending.size() && pending[nextPending].zl < z1) {
            active.push_back(pending[nextPending++]);
        }
        const float middle = (z0 + z1) / 2.0f;
        // Edges are compared halfway up the band, because at its lower or upper end two of them
        // may meet in one corner and tie.
        std::sort(active.begin(), active.end(),
                  [middle](const Edge& l, const Edge& r) { return l.XAt(middle) < r.XAt(middle); });
        // Rows are whole cells. A row that a band border crosses is handled in both bands, so
        // callbacks must accept repeated visits.
        for (auto r = static_cast<int32_t>(z0); float(r) <= z1; ++r) {
            for (size_t e = 0; e + 1 < active.size(); e += 2) {
                const Edge& left = active[e];
                const Edge& right = active[e + 1];
                const float low = float(r);
                const float high = float(r + 1);
                // A straight edge has its extreme x at an end of the row, so two samples are
                // enough. They are held to the edge's own z range, as beyond its ends XAt would
                // extend the line past the corner.
                const auto from =
                    static_cast<int32_t>(std::min(left.XAt(std::max(left.zl, low)), left.XAt(std::min(left.zu, high))));
                const float to = std::max(right.XAt(std::max(right.zl, low)), right.XAt(std::min(right.zu, high)));
                for (int32_t column = from; float(column) <= to; ++column) {
                    callback.Visit(*this, column, r);
                }
            }
        }
        // Edges that end at this band's top must go before the next band, or they would upset the
        // pairing.
        std::erase_if(active, [z1](const Edge& e) { return e.zu <= z1; });
        z0 = z1;
    }
}

// Rebuilds everything in the dirty rectangles in a fixed order: heights, vertices, cuts, then
// blocks and plugs. While there are no heights it returns without clearing the rectangles, so the
// work stays pending.
void Terrain::UpdateGeometry() {
    if (geometryDirty_.Empty() || !HasHeights()) {
        return;
    }
    // A copy, because areas of removed plugs are added to geometryDirty_ further down and must not
    // change the loops over the original areas.
    const std::vector<DirtyRect> rects = geometryDirty_.GetRects();
    for (const DirtyRect& r : rects) {
        ApplyTileBlend(r);
    }
    // Starts only after every rectangle is blended, so all heights are final before any vertex is
    // written.
    for (const DirtyRect& r : rects) {
        WriteVertices(r.x, r.z, r.width, r.depth);
    }
    std::vector<TerrainObject*> objects;
    CollectObjectsInRects(objects, rects, 5.0f);
    for (TerrainObject* object : objects) {
        object->Invalidate();
    }
    // All cuts are lifted first, then made again from the tiles still attached. That is how ground
    // under a moved or removed tile comes back; clearing after the rasterizing would undo the new
    // cuts.
    for (const DirtyRect& r : rects) {
        for (int32_t z = r.z; z < r.z + r.depth; ++z) {
            for (int32_t x = r.x; x < r.x + r.width; ++x) {
                SetVertexCut(x, z, false);
            }
        }
    }
    TerrainMakeInvisibleCallback cut;
    for (TerrainObject* object : objects) {
        if (object->IsA<TerrainTile>() && static_cast<TerrainTile*>(object)->IsAttached()) {
            const auto* tile = static_cast<TerrainTile*>(object);
            for (size_t i = 0; i < tile->GetNumOutlines(); ++i) {
                RasterizePolygon(tile->GetOutline(i), cut);
            }
        }
    }
    const auto w = static_cast<int32_t>(GetVertexCountX());
    const auto h = static_cast<int32_t>(GetVertexCountZ());
    for (TerrainObject* object : objects) {
        if (object->IsA<TerrainPlug>()) {
            // The plug goes, and the area it filled is filled again with the rest.
            const AABB& box = object->GetBox();
            DirtyRect r;
            // The area is the plug's box with a little more on each side. A box centred at 10 with
            // half size 3 covers 7 to 13; x becomes 5 and the width int(15.5 - 5) = 10, so columns
            // 5 to 14.
            r.x = static_cast<int32_t>(box.center.x - 1.5f - box.half.x);
            r.z = static_cast<int32_t>(box.center.z - 1.5f - box.half.z);
            r.width = static_cast<int32_t>(box.center.x + 2.5f + box.half.x - float(r.x));
            r.depth = static_cast<int32_t>(box.center.z + 2.5f + box.half.z - float(r.z));
            r.x = std::max(r.x, 0);
            r.z = std::max(r.z, 0);
            // Ends the area at the last cell, w - 2: on a 17-wide grid, x = 10 with width 10 is
            // cut to width 6, columns 10 to 15.
            if (r.x + r.width >= w) {
                r.width = w - 1 - r.x;
            }
            if (r.z + r.depth >= h) {
                r.depth = h - 1 - r.z;
            }
            geometryDirty_.Add(r);
            // The box is a reference into the plug, so this comes after its last use. The objects
            // list is not read again after this loop, as its plug entries have been given up.
            DestroyPlug(static_cast<TerrainPlug*>(object));
        } else if (object->IsA<TerrainBlock>()) {
            // Blocks are set up again only now, with heights and cuts settled, and then filed
            // under their new extent.
            auto* block = static_cast<TerrainBlock*>(object);
            block->ReleaseGraphics();
            block->Initialize(this, block->GetColumn(), block->GetRow(), block->GetVertexCountX(),
                              block->GetVertexCountZ());
            RepositionObject(block);
        }
    }
    // Takes the rectangles afresh, so the areas of the plugs just removed are included.
    BuildOutlinePlugs(geometryDirty_.GetRects());
    geometryDirty_.Clear();
}

// Recomputes the coverage of all dirty rectangles before any object refreshes, so an object
// spanning two of them does not see one half stale. The rectangles are cleared last because the
// object query still needs them.
void Terrain::UpdateLayers() {
    if (layerDirty_.Empty()) {
        return;
    }
    for (const DirtyRect& r : layerDirty_.GetRects()) {
        UpdateLayerCoverage(r.x, r.z, r.width, r.depth);
    }
    std::vector<TerrainObject*> objects;
    CollectObjectsInRects(objects, layerDirty_.GetRects(), 0.0f);
    for (TerrainObject* object : objects) {
        object->Refresh();
    }
    layerDirty_.Clear();
}

// Collects the borders of the region to fill (the edge of the cut ground, the tile outlines, the
// edges of standing plugs), has the welder triangulate it and spreads the triangles over plugs by
// position. Cuts must be up to date and the outdated plugs gone before the call, as both are read
// here.
void Terrain::BuildOutlinePlugs(const std::vector<DirtyRect>& rects) {
    VertexWelder welder;
    welder.SetTolerance(kWeldTolerance);
    const auto w = static_cast<int32_t>(GetVertexCountX());
    const auto h = static_cast<int32_t>(GetVertexCountZ());
    // Heights and normals of a boundary end come from the vertex, held to the grid where a
    // rectangle reaches its last row or column.
    auto pointAt = [this, w, h](int32_t column, int32_t row) {
        const int32_t x = std::clamp(column, 0, w - 1);
        const int32_t z = std::clamp(row, 0, h - 1);
        const Vec3 normal = GetVertexNormal(x, z);
        return OutlinePoint{float(column), float(row), GetVertexHeight(x, z), normal.x, normal.y, normal.z};
    };
    // With these directions the uncut ground lies on the right of every segment.
    for (const DirtyRect& r : rects) {
        for (int32_t row = r.z; row < r.z + r.depth; ++row) {
            for (int32_t c = r.x; c < r.x + r.width - 1; ++c) {
                // Compares each cell with its left neighbour, and the next loop with the one
                // below. A single cut cell at (5, 5) gives (5,6)-(5,5), (6,5)-(6,6), (5,5)-(6,5)
                // and (6,6)-(5,6), which join into one closed loop.
                const bool a = IsVertexCut(c - 1, row);
                const bool b = IsVertexCut(c, row);
                if (a != b) {
                    if (b) {
                        welder.AddSegment(pointAt(c, row + 1), pointAt(c, row));
                    } else {
                        welder.AddSegment(pointAt(c, row), pointAt(c, row + 1));
                    }
                }
            }
            for (int32_t k = r.x; k < r.x + r.width; ++k) {
                const bool a = IsVertexCut(k, row - 1);
                const bool b = IsVertexCut(k, row);
                if (a != b) {
                    if (b) {
                        welder.AddSegment(pointAt(k, row), pointAt(k + 1, row));
                    } else {
                        welder.AddSegment(pointAt(k + 1, row), pointAt(k, row));
                    }
                }
            }
        }
    }
    std::vector<TerrainObject*> objects;
    CollectObjectsInRects(objects, rects, 0.0f);
    for (TerrainObject* object : objects) {
        if (object->IsA<TerrainTile>() && static_cast<TerrainTile*>(object)->IsAttached()) {
            const auto* tile = static_cast<TerrainTile*>(object);
            for (size_t i = 0; i < tile->GetNumOutlines(); ++i) {
                const std::vector<OutlinePoint> outline = tile->GetOutline(i);
                for (size_t p = 0; p < outline.size(); ++p) {
                    // The remainder links the last point to the first; a loop left open would not
                    // bound the ring.
                    welder.AddSegment(outline[p], outline[(p + 1) % outline.size()]);
                }
            }
        }
    }
    for (TerrainObject* object : objects) {
        if (object->IsA<TerrainPlug>()) {
            // A standing plug's edge cancels the same edge of the new boundary, or closes the new
            // area against the plug.
            for (const TerrainPlug::Edge& edge : static_cast<TerrainPlug*>(object)->GetOutline()) {
                welder.ToggleSegment(edge.first, edge.second);
            }
        }
    }
    const std::vector<WeldedTriangle> triangles = welder.Triangulate();
    // Without triangles the bounds below would stay infinite and no bucket count could be made
    // from them.
    if (triangles.empty()) {
        return;
    }
    constexpr float kInverseBucket = 1.0f / kPlugBucketSize;
    float minX = INFINITY;
    float maxX = -INFINITY;
    float minZ = INFINITY;
    float maxZ = -INFINITY;
    for (const WeldedTriangle& t : triangles) {
        for (int32_t index : t) {
            const OutlinePoint p = welder.GetVertex(index);
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z);
            maxZ = std::max(maxZ, p.z);
        }
    }
    // The origin is rounded down to a multiple of the bucket size, so bucket borders lie at the
    // same places in the world for every rebuild.
    const float originX = std::floor(minX * kInverseBucket) * kPlugBucketSize;
    const float originZ = std::floor(minZ * kInverseBucket) * kPlugBucketSize;
    // The added 1 counts the bucket that holds the maximum. If the size were 16, minX 20 and maxX
    // 40 would give origin 16 and int(1.5 + 1) = 2 columns.
    const auto columns = static_cast<int32_t>((maxX - originX) * kInverseBucket + 1.0f);
    const auto rows = static_cast<int32_t>((maxZ - originZ) * kInverseBucket + 1.0f);
    std::vector<std::unique_ptr<TerrainPlug>> buckets(size_t(columns) * size_t(rows));
    for (const WeldedTriangle& t : triangles) {
        const TerrainPlug::Triangle corners = {welder.GetVertex(t[0]), welder.GetVertex(t[1]), welder.GetVertex(t[2])};
        // A triangle over a bucket border goes with its first corner.
        const auto bucket = size_t(static_cast<int32_t>((corners[0].x - originX) * kInverseBucket) +
                                   columns * static_cast<int32_t>((corners[0].z - originZ) * kInverseBucket));
        // Plugs are made on demand, so a bucket without triangles stays null and is passed over
        // below.
        if (!buckets[bucket]) {
            buckets[bucket] = std::make_unique<TerrainPlug>();
            buckets[bucket]->SetTerrain(this);
        }
        buckets[bucket]->AddTriangle(corners);
    }
    for (std::unique_ptr<TerrainPlug>& plug : buckets) {
        if (!plug) {
            continue;
        }
        // The outline must be stored now: a later rebuild next to this plug toggles these edges to
        // close its area against it.
        plug->ComputeOutline();
        plug->ComputeBox();
        plug->CreateGraphics();
        // The terrain takes ownership and the local pointer is empty afterwards, so Refresh is
        // called on what AddPlug returns.
        AddPlug(std::move(plug))->Refresh();
    }
}

// Returns base height, tile height and tile weight, in that order. x and z are not checked and
// must lie on the grid.
std::array<float, 3> Terrain::GetTileBlend(int32_t x, int32_t z) const {
    const TileBlend& b = tileBlend_[size_t(x) + size_t(z) * GetVertexCountX()];
    return {b.baseHeight, b.tileHeight, b.tileWeight};
}

} // namespace GAME
