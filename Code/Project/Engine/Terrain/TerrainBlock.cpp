/*
 * Runs one block of the terrain: its bounding box, the layers that show in it, its grass, and the
 * ray and contact queries on its cells. Initialize sets the box and the layer list. EnsureGrass
 * then plants one patch per layer into buffers borrowed from the terrain, and ReleaseGrass hands
 * them back. Influences change the velocities of a grid of points, and Update copies the grid's
 * offsets to the blades and moves the grid on like damped springs. Patches match layers by index,
 * so a new layer list has to drop the grass. Queries limit their cell range to this block and
 * leave the triangle work to the terrain.
 */
#include "Engine/Terrain/TerrainBlock.h"

#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Level/BoxTests.h"
#include "Engine/Terrain/TerrainType.h"
#include "Utility/Math/Scalar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace GAME {

// The local static is built on the first call, after the parent's info it points to, so the order
// in which static objects of different files are set up does not matter.
RTTI_ClassInfo& TerrainBlock::StaticClassInfo() {
    static RTTI_ClassInfo info("TerrainBlock", &TerrainObject::StaticClassInfo(), nullptr);
    return info;
}

const RTTI_ClassInfo& TerrainBlock::GetClassInfo() const {
    return StaticClassInfo();
}

// Builds the class info during static initialisation instead of at the first query; nothing reads
// the reference itself.
[[maybe_unused]] static const RTTI_ClassInfo& gRegisteredTerrainBlock = TerrainBlock::StaticClassInfo();

namespace {

/// x × factor added to the precomputed z term in one rounding, then truncated.
uint32_t HashArgument(float x, float xFactor, float zTerm) {
    // The hash depends on the exact whole number, so a second rounding that tipped the truncated
    // value by one could plant, turn or pick a blade differently.
    return SaturatingCast<uint32_t>(std::fma(x, xFactor, zTerm));
}

/// How far outside a cell's edge a ray straight up or down still has that cell tested: far more
/// than the rounding of the triangle test, far less than a cell.
constexpr float kVerticalEdgeMargin = 1.0f / 64.0f;

/// The cells a ray can hit: those under the stretch of the ray that lies within the box, a unit
/// wider all round so that rounding at its ends and hits on a cell's edge stay inside. Narrows
/// [x0, x1] x [z0, z1] to them, in grid cells; leaves the range whole when the stretch has no
/// finite ends (a ray of no direction, or one not a number). A ray straight up or down, as the
/// ground's height is found, meets only the cells round its one point, and a cell beside them
/// only on its edge: those are the one to four cells within a sliver of the point.
void NarrowToRay(const AABB& box, const Ray& ray, int32_t& x0, int32_t& z0, int32_t& x1, int32_t& z1) {
    if (ray.direction.x == 0.0f && ray.direction.z == 0.0f && ray.direction.y != 0.0f) {
        const float x = ray.origin.x;
        const float z = ray.origin.z;
        if (!IsFinite(x) || !IsFinite(z)) {
            return;
        }
        // At x = 5.5 both bounds give cell 5; at x = 5.0 they give floor(4.98) = 4 and floor(5.02)
        // = 5, so both cells that share the edge are tested.
        x0 = std::max(x0, SaturatingCast<int32_t>(std::floor(x - kVerticalEdgeMargin)));
        x1 = std::min(x1, SaturatingCast<int32_t>(std::floor(x + kVerticalEdgeMargin)));
        z0 = std::max(z0, SaturatingCast<int32_t>(std::floor(z - kVerticalEdgeMargin)));
        z1 = std::min(z1, SaturatingCast<int32_t>(std::floor(z + kVerticalEdgeMargin)));
        return;
    }
    // Starting at zero drops the part of the line behind the origin. An end that no axis limits
    // stays infinite and is caught by the finite test below.
    float enter = 0.0f;
    float leave = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        const float low = box.center[i] - box.half[i] - 1.0f;
        const float high = box.center[i] + box.half[i] + 1.0f;
        const float d = ray.direction[i];
        // An axis the ray does not move along sets no limit here, and dividing by zero could give
        // a value that is not a number.
        if (d == 0.0f) {
            continue;
        }
        // Distances at which the ray crosses the two planes of this axis. With a negative
        // direction the far plane comes first, hence the min and max of the pair.
        const float a = (low - ray.origin[i]) / d;
        const float b = (high - ray.origin[i]) / d;
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
    }
    // Falling back to the whole range costs only time, while a wrongly narrowed range would lose
    // hits.
    if (!IsFinite(enter) || !IsFinite(leave) || enter > leave) {
        return;
    }
    const float ax = ray.origin.x + ray.direction.x * enter;
    const float bx = ray.origin.x + ray.direction.x * leave;
    const float az = ray.origin.z + ray.direction.z * enter;
    const float bz = ray.origin.z + ray.direction.z * leave;
    if (!IsFinite(ax) || !IsFinite(bx) || !IsFinite(az) || !IsFinite(bz)) {
        return;
    }
    // One more cell is taken on each side: a stretch from x = 3.2 to 5.7 gives cells 2 to 6.
    // Combined with the range passed in, the result may be empty (x0 > x1), which the caller has
    // to check.
    x0 = std::max(x0, SaturatingCast<int32_t>(std::floor(std::min(ax, bx)) - 1.0f));
    x1 = std::min(x1, SaturatingCast<int32_t>(std::floor(std::max(ax, bx)) + 1.0f));
    z0 = std::max(z0, SaturatingCast<int32_t>(std::floor(std::min(az, bz)) - 1.0f));
    z1 = std::min(z1, SaturatingCast<int32_t>(std::floor(std::max(az, bz)) + 1.0f));
}

} // namespace

TerrainBlock::~TerrainBlock() {
    // Borrowed buffers go back to the terrain's pool, so a block that still holds grass must be
    // destroyed before its terrain.
    ReleaseGrass();
}

void TerrainBlock::Initialize(TerrainBase* terrain, uint32_t column, uint32_t row, uint32_t vertexCountX,
                              uint32_t vertexCountZ) {
    // The order matters: ComputeBox reads heights through the terrain and the block's position,
    // and Refresh takes its area from the finished box.
    terrain_ = terrain;
    column_ = column;
    row_ = row;
    vertexCountX_ = vertexCountX;
    vertexCountZ_ = vertexCountZ;
    ComputeBox();
    Refresh();
}

void TerrainBlock::ComputeBox() {
    const float hx = (static_cast<float>(vertexCountX_) - 1.0f) / 2.0f;
    const float hz = (static_cast<float>(vertexCountZ_) - 1.0f) / 2.0f;
    // The limits start crossed, so the first real height replaces both.
    float low = kNoHit;
    float high = -kNoHit;
    for (uint32_t z = 0; z < vertexCountZ_; ++z) {
        for (uint32_t x = 0; x < vertexCountX_; ++x) {
            const float h = terrain_->GetHeight(float(GetFirstColumn() + x), float(GetFirstRow() + z));
            low = std::min(low, h);
            high = std::max(high, h);
        }
    }
    // The limits are still crossed when no height was a number or there were no vertices; the box
    // is then flat at height zero.
    if (!(low <= high)) {
        low = high = 0.0f;
    }
    // With first column 9 and 10 vertices, hx is 4.5 and the centre 13.5, so the box spans x from
    // 9 to 18.
    SetBox(AABB{{float(GetFirstColumn()) + hx, (low + high) / 2.0f, float(GetFirstRow()) + hz},
                {hx, (high - low) / 2.0f, hz}});
}

// Looks up the layers again for the current box. The grass goes with the old list, since its
// patches are matched to layers by index; EnsureGrass plants it anew.
void TerrainBlock::Refresh() {
    const AABB& box = GetBox();
    terrain_->GetLayersInArea(layers_, TerrainArea{box.center.x, box.center.z, box.half.x, box.half.z});
    ReleaseGrass();
}

void TerrainBlock::SetVisible(bool primary) {
    TerrainObject::SetVisible(primary);
    for (uint32_t layer : layers_) {
        // A run-time layer may have no type.
        if (TerrainType* type = terrain_->GetLayerType(layer)) {
            type->QueueTextureLoads(primary);
        }
    }
}

// Returns the buffers and empties the spring grid, which makes Update and both influence methods
// do nothing until EnsureGrass runs again. The layer list stays.
void TerrainBlock::ReleaseGrass() {
    for (GrassPatch& patch : patches_) {
        if (terrain_ != nullptr) {
            terrain_->ReleaseDynamicBuffers(patch.buffers);
        }
    }
    patches_.clear();
    displacement_.clear();
    velocity_.clear();
    grassReleased_ = true;
}

void TerrainBlock::ReleaseDeviceResources() {
    TerrainObject::ReleaseDeviceResources();
    ReleaseGrass();
}

// Finds the run of blades that may reach the z range from low to high, so that only those need
// drawing. Rows are stored in rising z, so the rows that pass are neighbours and one run covers
// them.
TerrainBlock::GrassPatch::Run TerrainBlock::GrassPatch::BladesReaching(float low, float high) const {
    // Without row records nothing can be ruled out, so all blades are answered.
    if (rows.empty()) {
        return {0, bladeCount};
    }
    // A blade's corners lie within its half width of its planting row, and its top leans by at
    // most the lean; a little more covers the rounding of the corners' positions.
    const float margin = halfWidth + lean + 0.01f;
    size_t begin = rows.size();
    size_t end = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].z + margin >= low && rows[i].z - margin <= high) {
            begin = std::min(begin, i);
            end = i + 1;
        }
    }
    if (begin >= end) {
        return {0, 0};
    }
    const uint32_t first = rows[begin].firstBlade;
    // A row ends where the next begins, and the last one at bladeCount. With rows starting at
    // blades 0, 5 and 9 of 12, taking only the middle row gives first 5 and count 4.
    const uint32_t last = end < rows.size() ? rows[end].firstBlade : bladeCount;
    return {first, last - first};
}

// Null for a layer not in this block and while no grass is planted. The pointer holds only until
// the grass is released or replanted, and the patch may have no blades or buffers.
const TerrainBlock::GrassPatch* TerrainBlock::GetGrassPatch(uint32_t layer) const {
    for (size_t i = 0; i < layers_.size() && i < patches_.size(); ++i) {
        if (layers_[i] == layer) {
            return &patches_[i];
        }
    }
    return nullptr;
}

// Plants the grass unless it stands already in the current quality. A change of quality replants,
// because it decides both the blade height and which layers grow grass.
void TerrainBlock::EnsureGrass() {
    if (!grassReleased_) {
        if (terrain_->IsLowQuality() == lowQuality_) {
            return;
        }
        ReleaseGrass();
    }
    patches_.clear();
    // Layers that grow no grass get an empty patch too, which keeps the indices of patches_ and
    // layers_ in step.
    patches_.resize(layers_.size());
    grassReleased_ = false;
    lowQuality_ = terrain_->IsLowQuality();
    // Puts the block on the terrain's list of objects with graphics, through which grass that is
    // no longer drawn gets released.
    terrain_->TrackObjectGraphics(this);
    bool any = false;
    for (size_t i = 0; i < layers_.size(); ++i) {
        const TerrainType* type = terrain_->GetLayerType(layers_[i]);
        if (type == nullptr || type->GetBladeTexture() == nullptr ||
            (lowQuality_ && type->GetBladeHeight() < kLowQualityMinimumHeight)) {
            continue;
        }
        GrassPatch& patch = patches_[i];
        patch.bladeCount = 0;
        patch.buffers = terrain_->AcquireDynamicBuffers();
        patch.gridIndex.assign(kMaxBlades * 4, 0);
        any = any || (patch.buffers.blades && patch.buffers.displacement);
    }
    if (any) {
        PlantGrass();
    }
    // The grid starts at rest, matching the zeros PlantPatch writes to the displacement buffer. It
    // is made even when no blade was planted.
    displacement_.assign(size_t(kGridSize) * kGridSize, Vec2{});
    velocity_.assign(size_t(kGridSize) * kGridSize, Vec2{});
}

void TerrainBlock::PlantGrass() {
    for (size_t i = 0; i < patches_.size(); ++i) {
        const GrassPatch& patch = patches_[i];
        const TerrainType* type = terrain_->GetLayerType(layers_[i]);
        if (type != nullptr && type->GetBladeTexture() != nullptr && patch.buffers.blades &&
            patch.buffers.displacement) {
            PlantPatch(i);
        }
    }
}

// Fills one patch by walking a regular grid of points over the block. Whether a blade stands at a
// point, its variation and its angle come from hashes of the position alone, so replanted grass
// looks the same while painting, heights, type and quality are unchanged.
void TerrainBlock::PlantPatch(size_t index) {
    GrassPatch& patch = patches_[index];
    const uint32_t layer = layers_[index];
    const TerrainType& type = *terrain_->GetLayerType(layer);
    auto* out = static_cast<float*>(patch.buffers.blades->Lock());
    patch.bladeCount = 0;
    patch.rows.clear();
    // Corners lie up to one blade width either side of the root, so the type's width is the half
    // width here. Opacity only shrinks it, so it holds as a bound for BladesReaching.
    patch.halfWidth = type.GetBladeWidth();
    patch.lean = 0.0f;
    // The count and the rows were cleared first, so a failed lock leaves a patch with nothing to
    // draw.
    if (out == nullptr) {
        return;
    }
    const float bladeHeight = lowQuality_ ? type.GetBladeHeight() * 0.5f : type.GetBladeHeight();
    const float bladeWidth = type.GetBladeWidth();
    const uint32_t n = type.GetBladeVariations();
    const uint32_t s = type.GetBladeSpacing();
    const uint32_t minimum = type.GetMinimumOpacity();
    const float firstX = float(GetFirstColumn());
    const float firstZ = float(GetFirstRow());
    const float lastX = firstX + float(vertexCountX_) - 1.0f;
    const float lastZ = firstZ + float(vertexCountZ_) - 1.0f;
    for (float z = firstZ; z <= lastZ; z += kGridStep) {
        // Noted before the row's blades are planted, so the current count is the index of its
        // first blade; a row that stays empty shares it with the next.
        patch.rows.push_back({z, patch.bladeCount});
        for (float x = firstX; x <= lastX; x += kGridStep) {
            // Once the buffer is full the loops still run on, so the remaining rows are recorded
            // as empty and the row list stays complete.
            if (patch.bladeCount >= kMaxBlades) {
                continue;
            }
            // Opacity belongs to cells, whose middles lie half a unit beyond their first corner,
            // so the half is taken off to sample in cell coordinates.
            float o = float(terrain_->GetLayerAlphaInterpolated(layer, x - 0.5f, z - 0.5f));
            // Layers later in the list lie on top and hide this one by their opacity: 200 under a
            // layer of 51 leaves 200 / 255 * 204 = 160.
            for (size_t j = index + 1; j < layers_.size(); ++j) {
                o = o / 255.0f * float(255 - terrain_->GetLayerAlphaInterpolated(layers_[j], x - 0.5f, z - 0.5f));
            }
            if (o < float(minimum)) {
                continue;
            }
            const uint32_t k = IntegerHash(HashArgument(x, 12343.0f, z * 7873.0f));
            // Plants at n of every n + s remainders: 3 variations with spacing 1 fill about three
            // points in four. With n = 0 no point passes, so the divisions by n below never meet
            // zero.
            if (n + s == 0 || k % (n + s) >= n) {
                continue;
            }
            // Uses other factors than the planting test, so that the variation is not tied to the
            // remainder that let the blade through.
            const uint32_t v = type.PickVariation(IntegerHash(HashArgument(x, 13.0f, z * 11323.0f)));
            // The texture holds the n variations side by side: variation 2 of 4 covers u from 0.5
            // to 0.75.
            const float u0 = float(v) / float(n);
            const float u1 = u0 + 1.0f / float(n);
            const float y = terrain_->GetHeight(x, z);
            const Vec3 normal = terrain_->GetNormal(x, z);
            // The spring grid point that will move this blade; the clamp keeps blades on the far
            // edge inside the grid.
            const int32_t gx = Clamp(0, static_cast<int32_t>((x - firstX) * kInverseGridStep), kGridSize - 1);
            const int32_t gz = Clamp(0, static_cast<int32_t>((z - firstZ) * kInverseGridStep), kGridSize - 1);
            const int32_t grid = gz * kGridSize + gx;
            // The hash is read as a number of degrees; however many full turns it makes, only the
            // direction left over counts.
            const float a = DegreesToRadians(static_cast<float>(IntegerHash(HashArgument(x, 3219.0f, z * 23113.0f))));
            // Thinly painted ground grows smaller blades: an opacity of 153 gives 0.6 of the width
            // and height.
            const float f = o / 255.0f;
            const float w = f * bladeWidth;
            const float h = f * bladeHeight;
            const float cw = Cos(a) * w;
            const float sw = Sin(a) * w;
            const float corners[4][5] = {
                {x - cw, y + h, z - sw, u0, 0.0f},
                {x + cw, y + h, z + sw, u1, 0.0f},
                {x + cw, y, z + sw, u1, 1.0f},
                {x - cw, y, z - sw, u0, 1.0f},
            };
            // Four vertices of eight floats each: position, normal and texture coordinates, 32
            // bytes a vertex.
            float* blade = out + size_t(patch.bladeCount) * 32;
            for (int c = 0; c < 4; ++c) {
                float* vtx = blade + c * 8;
                vtx[0] = corners[c][0];
                vtx[1] = corners[c][1];
                vtx[2] = corners[c][2];
                vtx[3] = normal.x;
                vtx[4] = normal.y;
                vtx[5] = normal.z;
                vtx[6] = corners[c][3];
                vtx[7] = corners[c][4];
                // All four corners take the grid point of the root, so Update gives the whole
                // blade one offset.
                patch.gridIndex[size_t(patch.bladeCount) * 4 + size_t(c)] = grid;
            }
            ++patch.bladeCount;
        }
    }
    patch.buffers.blades->Unlock();
    // A pooled buffer may still hold the offsets of the grass it served before, so the two floats
    // of each planted vertex are cleared.
    if (auto* d = static_cast<float*>(patch.buffers.displacement->Lock())) {
        std::fill(d, d + size_t(patch.bladeCount) * 8, 0.0f);
        patch.buffers.displacement->Unlock();
    }
}

void TerrainBlock::ResetDirtyRect() {
    dirtyXMin_ = kNoDirty;
    dirtyZMin_ = kNoDirty;
    dirtyXMax_ = 0;
    dirtyZMax_ = 0;
}

// Answers zero, the rest position, outside the grid and while no grass is planted.
Vec2 TerrainBlock::GetDisplacement(int32_t gx, int32_t gz) const {
    if (displacement_.empty() || gx < 0 || gz < 0 || gx >= kGridSize || gz >= kGridSize) {
        return {};
    }
    return displacement_[size_t(gz * kGridSize + gx)];
}

Vec2 TerrainBlock::GetVelocity(int32_t gx, int32_t gz) const {
    if (velocity_.empty() || gx < 0 || gz < 0 || gx >= kGridSize || gz >= kGridSize) {
        return {};
    }
    return velocity_[size_t(gz * kGridSize + gx)];
}

// Copies the current offsets to the buffers first and then moves the springs on, so a step shows
// at the next call. Every blade is written, but only points in the dirty rectangle move.
void TerrainBlock::Update(TerrainBase& terrain, int elapsedMs) {
    if (displacement_.empty() || IsDirtyRectEmpty() || patches_.empty()) {
        return;
    }
    bool anyBuffer = false;
    for (size_t i = 0; i < patches_.size(); ++i) {
        GrassPatch& patch = patches_[i];
        if (!patch.buffers.displacement) {
            continue;
        }
        anyBuffer = true;
        auto* out = static_cast<float*>(patch.buffers.displacement->Lock());
        if (out == nullptr) {
            continue;
        }
        const TerrainType* type = terrain.GetLayerType(layers_[i]);
        const float h = type != nullptr ? type->GetBladeHeight() : 0.0f;
        for (uint32_t v = 0; v < patch.bladeCount * 4; ++v) {
            const Vec2 offset = displacement_[size_t(patch.gridIndex[v])];
            // Grid offsets are in blade heights, so tall grass bends further than short grass
            // under the same push.
            out[2 * v] = offset.x * h;
            out[2 * v + 1] = offset.y * h;
            // Keeps the largest offset written since planting. BladesReaching widens its margin by
            // it; without that, blades leaning into the range would be left out.
            patch.lean = std::max(patch.lean, std::max(Abs(out[2 * v]), Abs(out[2 * v + 1])));
        }
        patch.buffers.displacement->Unlock();
    }
    if (!anyBuffer) {
        return;
    }
    if (dirtyZMin_ > dirtyZMax_) {
        ResetDirtyRect();
        return;
    }
    // Long frames count as at most 0.05 s, because a spring stepped too far at once overshoots and
    // swings ever wider.
    const float dt = std::min(static_cast<float>(elapsedMs) * 0.001f, 0.05f);
    const float k = -50.0f * dt;
    bool anyColumn = false;
    for (int32_t gz = dirtyZMin_; gz <= dirtyZMax_; ++gz) {
        for (int32_t gx = dirtyXMin_; gx <= dirtyXMax_; ++gx) {
            anyColumn = true;
            Vec2& offset = displacement_[size_t(gz * kGridSize + gx)];
            Vec2& velocity = velocity_[size_t(gz * kGridSize + gx)];
            // The velocity is changed first and the offset then uses the new one, which keeps the
            // swing from growing. With an offset of 0.1 at rest and 20 ms, k is -1, the velocity
            // becomes -0.095 and the offset 0.0981.
            velocity = (velocity + offset * k) * 0.95f;
            offset = offset + velocity * dt;
        }
    }
    if (!anyColumn) {
        ResetDirtyRect();
    }
}

// Grows the rectangle to cover a circle whose centre is given relative to the block's first
// vertex. Earlier areas stay in it, since their points may still be swinging.
void TerrainBlock::ExtendDirtyRect(float lx, float lz, float radius) {
    dirtyXMin_ = std::min(dirtyXMin_, std::max(static_cast<int32_t>((lx - radius) * kInverseGridStep), 0));
    dirtyXMax_ = std::max(dirtyXMax_, std::min(static_cast<int32_t>((lx + radius) * kInverseGridStep + 1.0f), 16));
    dirtyZMin_ = std::min(dirtyZMin_, std::max(static_cast<int32_t>((lz - radius) * kInverseGridStep), 0));
    dirtyZMax_ = std::max(dirtyZMax_, std::min(static_cast<int32_t>((lz + radius) * kInverseGridStep + 1.0f), 16));
}

// Pushes the grid points inside the circle away from its centre, all with the same strength. Only
// velocities change; Update turns them into offsets. Nothing happens until EnsureGrass has made
// the grid.
void TerrainBlock::ApplyInfluence(float x, float z, float radius, float strength) {
    if (velocity_.empty()) {
        return;
    }
    const float lx = x - float(GetFirstColumn());
    const float lz = z - float(GetFirstRow());
    ExtendDirtyRect(lx, lz, radius);
    const int32_t x0 = std::max(static_cast<int32_t>((lx - radius) * kInverseGridStep), 0);
    const int32_t x1 = std::min(static_cast<int32_t>((lx + radius) * kInverseGridStep + 1.0f), 16);
    const int32_t z0 = std::max(static_cast<int32_t>((lz - radius) * kInverseGridStep), 0);
    const int32_t z1 = std::min(static_cast<int32_t>((lz + radius) * kInverseGridStep + 1.0f), 16);
    for (int32_t gz = z0; gz <= z1; ++gz) {
        for (int32_t gx = x0; gx <= x1; ++gx) {
            const float dx = kGridStep * float(gx) - lx;
            const float dz = kGridStep * float(gz) - lz;
            const float d = Sqrt(dx * dx + dz * dz);
            // A point under the centre has no direction to be pushed in.
            if (d < radius && d > 0.0f) {
                Vec2& velocity = velocity_[size_t(gz * kGridSize + gx)];
                // dx / d and dz / d form a unit direction: a point 0.3 and 0.4 away with strength
                // 1 gains 0.6 and 0.8. The clamp on each axis keeps repeated pushes from adding up
                // without limit.
                velocity.x = Clamp(-2.0f, velocity.x + dx / d * strength, 2.0f);
                velocity.y = Clamp(-2.0f, velocity.y + dz / d * strength, 2.0f);
            }
        }
    }
}

void TerrainBlock::ApplyDirectionalInfluence(const TerrainInfluence& influence) {
    if (velocity_.empty() || displacement_.empty()) {
        return;
    }
    const float lx = influence.x - float(GetFirstColumn());
    const float lz = influence.z - float(GetFirstRow());
    const float r = influence.radius;
    ExtendDirtyRect(lx, lz, r);
    const float length =
        Sqrt(influence.directionX * influence.directionX + influence.directionZ * influence.directionZ);
    for (int32_t gz = 0; gz < kGridSize; ++gz) {
        for (int32_t gx = 0; gx < kGridSize; ++gx) {
            const float dx = kGridStep * float(gx) - lx;
            const float dz = kGridStep * float(gz) - lz;
            const float d = Sqrt(dx * dx + dz * dz);
            if (d > r) {
                continue;
            }
            // Only points ahead of the centre, seen along the direction, are pushed. The length
            // test guards the divisions by it, and a point ahead has d above zero, so r is not
            // zero where it divides.
            if (influence.directionX * dx + influence.directionZ * dz > 0.0f && length > 0.0001f) {
                const float ux = influence.directionX / length;
                const float uz = influence.directionZ / length;
                // The push grows with the square of the distance: a quarter of the strength at
                // half the radius, all of it at the rim.
                const float w = (d / r) * (d / r) * influence.strength;
                Vec2& velocity = velocity_[size_t(gz * kGridSize + gx)];
                velocity.x = Clamp(-2.0f, velocity.x + w * ux, 2.0f);
                velocity.y = Clamp(-2.0f, velocity.y + w * uz, 2.0f);
            }
        }
    }
}

// Limits a position to the block's own cells. N vertices bound N - 1 cells, hence the 2: first
// column 9 with 10 vertices allows cells 9 to 17. ClampRow does the same in z.
int32_t TerrainBlock::ClampColumn(float v) const {
    const auto first = static_cast<int32_t>(GetFirstColumn());
    return Clamp(first, static_cast<int32_t>(v), first + static_cast<int32_t>(vertexCountX_) - 2);
}

int32_t TerrainBlock::ClampRow(float v) const {
    const auto first = static_cast<int32_t>(GetFirstRow());
    return Clamp(first, static_cast<int32_t>(v), first + static_cast<int32_t>(vertexCountZ_) - 2);
}

// Finds the nearest hit on the block's cells and the surface there. On a miss the distance stays
// kNoHit and hit.point is left as it was.
void TerrainBlock::RayCast(const Ray& ray, RayHit& hit, uint32_t, float, float) {
    hit.distance = kNoHit;
    hit.detail = static_cast<uint32_t>(kNoSurface);
    // Written as a negated comparison so that a distance that is not a number counts as a miss
    // too.
    if (!(RayIntersectsBox(GetBox(), ray) < kNoHit)) {
        return;
    }
    int32_t cellX = 0;
    int32_t cellZ = 0;
    float distance = kNoHit;
    // Only the cells under the ray's way through the block can be hit; a ray straight down, as the
    // ground's height is found, crosses a few of them instead of all.
    auto x0 = static_cast<int32_t>(GetFirstColumn());
    auto z0 = static_cast<int32_t>(GetFirstRow());
    auto x1 = static_cast<int32_t>(GetFirstColumn() + vertexCountX_) - 2;
    auto z1 = static_cast<int32_t>(GetFirstRow() + vertexCountZ_) - 2;
    NarrowToRay(GetBox(), ray, x0, z0, x1, z1);
    if (x0 > x1 || z0 > z1) {
        return;
    }
    terrain_->RayCastCells(ray, x0, z0, x1, z1, distance, cellX, cellZ);
    if (!(distance < kNoHit)) {
        return;
    }
    hit.distance = distance;
    // Picks the layer that shows most in the cell, from the top down. A top layer of 102 gives 0.4
    // and leaves 0.6, so a full layer below it wins with 0.6. On a tie the upper layer stays.
    if (!layers_.empty()) {
        float c = 0.0f;
        float best = 0.0f;
        uint32_t pick = layers_.front();
        for (size_t i = layers_.size(); i-- > 0;) {
            if (best > 1.0f - c) {
                break;
            }
            c = (1.0f - c) / 255.0f * float(terrain_->GetLayerAlpha(layers_[i], cellX, cellZ));
            if (c > best) {
                best = c;
                pick = layers_[i];
            }
        }
        // Without a type the hit still counts, but its surface stays kNoSurface.
        if (const TerrainType* type = terrain_->GetLayerType(pick)) {
            hit.detail = static_cast<uint32_t>(type->GetSurfaceType());
        }
    }
    hit.point = ray.origin + ray.direction * distance;
}

// Offers only this block's cells under the upright box around the given one, so neighbouring
// blocks do not report the same cell twice. ClipCells then tests against the turned box itself.
int TerrainBlock::CollectPolygons(TerrainBase& terrain, const OrientedBox& box, Contact* out, int max, int) {
    const AABB around = AABB::FromOrientedBox(box);
    return terrain.ClipCells(box, ClampColumn(around.center.x - around.half.x),
                             ClampRow(around.center.z - around.half.z), ClampColumn(around.center.x + around.half.x),
                             ClampRow(around.center.z + around.half.z), out, max);
}

void TerrainBlock::Visit(TerrainBase& terrain, std::vector<CollisionProbe>& probes, int) {
    const AABB& own = GetBox();
    for (CollisionProbe& probe : probes) {
        const AABB& b = probe.GetBounds();
        // This test has to come before the clamping, which would otherwise turn a probe far away
        // into one on the block's border cells.
        if (!space_detail::OverlapsXYZ(own.center, own.half, b.center, b.half)) {
            continue;
        }
        terrain.CollectCellHeights(probe, ClampColumn(b.center.x - b.half.x), ClampRow(b.center.z - b.half.z),
                                   ClampColumn(b.center.x + b.half.x), ClampRow(b.center.z + b.half.z));
    }
}

} // namespace GAME
