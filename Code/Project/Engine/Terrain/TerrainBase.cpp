/*
 * Keeps a terrain's blocks, plugs and tiles in one spatial tree, answers ray, volume and box
 * queries from it, and manages the GPU buffers they draw with. BuildBlocks creates the tree, and
 * until then adding and querying objects does nothing. The tree holds plain pointers: blocks and
 * plugs are owned here, tiles by whoever called AddTile, so an object has to leave the tree before
 * it dies. In a frame, Update drops graphics unused for too long and updates what is in view, then
 * CollectRenderables prepares the visible objects and hands them to the render interface. Heights,
 * normals and tile areas come from the derived class.
 */
#include "Engine/Terrain/TerrainBase.h"

#include "Engine/Entities/Entity.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Terrain/TerrainBlock.h"
#include "Engine/Terrain/TerrainPlug.h"
#include "Engine/Terrain/TerrainRenderInterface.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Engine/World/Region.h"
#include "Utility/ScratchVector.h"
#include "Utility/Threads/Thread.h"

#include <algorithm>

namespace GAME {

namespace {

// Enlarges the tree's root beyond the square of blocks by 9 percent: a side of 64 gives half
// extents of 34.88 instead of 32.
constexpr float kLooseness = 1.09f;
// Serves as both centre and half height, so the bounds run from y = 0 to y = 24 while there is no
// tree.
constexpr float kBoundsHeightWithoutTree = 12.0f;

// Null when there is no graphics engine, as well as when the engine has no device, so callers have
// to test the result.
RenderDevice* Device() {
    GraphicsEngine* graphics = GetGraphicsEngine();
    return graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
}

} // namespace

TerrainBase::TerrainBase(Kind kind, Region* region) : kind_(kind), region_(region) {
    TerrainScratchList();
}

// Derived parts are already gone here, so this class's own versions are named outright. Unloading
// comes first: dynamic buffers that go back to the pool meanwhile are still released by the second
// call.
TerrainBase::~TerrainBase() {
    TerrainBase::Unload();
    TerrainBase::ReleaseBuffers();
}

// The range is tested on the 64-bit value before it is narrowed, so a huge count cannot wrap round
// into a valid one. 65 passes because 64 is a power of two; 64 fails because 63 is not.
bool TerrainBase::IsValidGridSize(int64_t w, int64_t h) {
    // A side of one vertex has no cell, and 0 passes the power-of-two test.
    auto side = [](int64_t n) { return n >= 2 && n <= 0x10001 && IsPowerOfTwo(static_cast<uint32_t>(n - 1)); };
    return side(w) && side(h);
}

// The objects are gathered before the first visit, so a visit may change the tree. It must not
// destroy an object still waiting for its turn, because the copy holds plain pointers.
void TerrainBase::ForEachObject(const std::function<void(TerrainObject&)>& visit) {
    if (!space_) {
        return;
    }
    if (Thread::IsMainThread()) {
        std::vector<TerrainObject*>& list = TerrainScratchList();
        // Entries already in the shared list belong to a caller further up. With 5 of them, the
        // new ones start at index 5, and the resize below cuts the list back to those 5.
        const size_t start = list.size();
        space_->CollectAll(list);
        // Copied out: a visit may run a query of its own on the shared list.
        const std::vector<TerrainObject*> objects(list.begin() + static_cast<std::ptrdiff_t>(start), list.end());
        list.resize(start);
        for (TerrainObject* o : objects) {
            visit(*o);
        }
    } else {
        // Other threads use a list of their own, because the shared one is used here without a
        // lock.
        std::vector<TerrainObject*> objects;
        space_->CollectAll(objects);
        for (TerrainObject* o : objects) {
            visit(*o);
        }
    }
}

void TerrainBase::Unload() {
    if (space_) {
        // Plugs are the terrain's own; blocks go with the block list. Tiles belong to their actors
        // and should have been removed: any left are taken out of the tree so that no link into a
        // destroyed node survives.
        std::vector<TerrainObject*> all;
        // Collected in full first, since removing objects while walking the tree would change it
        // underfoot. A local list is used because unloading may run on the loading thread.
        space_->CollectAll(all);
        for (TerrainObject* o : all) {
            space_->Remove(o);
            if (o->IsA<TerrainTile>()) {
                static_cast<TerrainTile*>(o)->SetAttached(false);
            }
        }
    }
    // Objects are freed only after the loop above has taken them out of the tree. The tracked
    // graphics list holds plain pointers to them and has to be emptied along with them.
    plugs_.clear();
    graphicsObjects_.clear();
    blocks_.clear();
    space_.reset();
    // With both counts at zero GetBlock returns null for every position, so the empty block list
    // is never indexed.
    blockCountX_ = 0;
    blockCountZ_ = 0;
    vertexCountX_ = 0;
    vertexCountZ_ = 0;
}

void TerrainBase::ReleaseDeviceResources() {
    ForEachObject([](TerrainObject& o) { o.ReleaseDeviceResources(); });
}

void TerrainBase::RestoreDeviceResources() {
    ForEachObject([](TerrainObject& o) { o.RestoreDeviceResources(); });
}

// --- Blocks and the tree ---

void TerrainBase::BuildBlocks() {
    blocks_.clear();
    graphicsObjects_.clear();
    const uint32_t w = vertexCountX_;
    const uint32_t h = vertexCountZ_;
    blockCountX_ = (w + 7) / kBlockCells;
    blockCountZ_ = (h + 7) / kBlockCells;
    // The tree is a square whose side is a power of two in blocks, large enough for the longer
    // side of the grid: 5 by 3 blocks get a square of 8 by 8. Its centre lies at half the side, so
    // the square starts at vertex (0, 0).
    const uint32_t p = NextPowerOfTwo(std::max(blockCountX_, blockCountZ_));
    const float side = static_cast<float>(kBlockCells * p);
    space_ = std::make_unique<Space<TerrainObject>>(Vec3{side / 2, 0, side / 2},
                                                    Vec3{kLooseness * side / 2, 0, kLooseness * side / 2});
    blocks_.reserve(static_cast<size_t>(blockCountX_) * blockCountZ_);
    // Blocks are stored row by row with the column running fastest. GetBlock computes its index
    // from this order.
    for (uint32_t r = 0; r < blockCountZ_; ++r) {
        for (uint32_t c = 0; c < blockCountX_; ++c) {
            auto block = std::make_unique<TerrainBlock>();
            // A block takes up to ten vertices from its first one, fewer where the grid ends: on a
            // grid 5 vertices wide, block 0 gets min(10, 5) - 0 = 5.
            const uint32_t nx = std::min(kBlockCells * c + 10, w) - kBlockCells * c;
            const uint32_t nz = std::min(kBlockCells * r + 10, h) - kBlockCells * r;
            block->Initialize(this, c, r, nx, nz);
            blocks_.push_back(std::move(block));
        }
    }
    for (auto& block : blocks_) {
        space_->Insert(block.get());
    }
}

void TerrainBase::CreateBlocks(bool withBuffers) {
    if (withBuffers) {
        CreateBuffers();
    }
    BuildBlocks();
}

// Positions outside the grid give null. The arguments are unsigned, so a negative number converted
// by the caller becomes a huge one and is turned away too. With 5 columns, column 2 of row 1 is
// entry 1 * 5 + 2 = 7.
TerrainBlock* TerrainBase::GetBlock(uint32_t column, uint32_t row) const {
    if (column >= blockCountX_ || row >= blockCountZ_) {
        return nullptr;
    }
    return blocks_[static_cast<size_t>(row) * blockCountX_ + column].get();
}

// Ownership stays with the caller. Without a tree the object is silently left out, and nothing
// adds it later.
void TerrainBase::AddObject(TerrainObject* object) {
    if (object != nullptr && space_) {
        space_->Insert(object);
    }
}

// The plug is stored before it enters the tree, so the tree never points to something without an
// owner. The returned pointer is good until DestroyPlug or Unload.
TerrainPlug* TerrainBase::AddPlug(std::unique_ptr<TerrainPlug> plug) {
    if (!plug) {
        return nullptr;
    }
    TerrainPlug* raw = plug.get();
    plugs_.push_back(std::move(plug));
    AddObject(raw);
    return raw;
}

// Both plain pointers, in the tree and in the tracked list, are dropped before the last step frees
// the plug. The pointer passed in is dangling afterwards.
void TerrainBase::DestroyPlug(TerrainPlug* plug) {
    RemoveObject(plug);
    graphicsObjects_.erase(std::remove(graphicsObjects_.begin(), graphicsObjects_.end(), plug), graphicsObjects_.end());
    std::erase_if(plugs_, [plug](const std::unique_ptr<TerrainPlug>& p) { return p.get() == plug; });
}

// An object without a node is not in the tree, so removing one twice, or one that was never added,
// does nothing.
void TerrainBase::RemoveObject(TerrainObject* object) {
    if (object == nullptr || !space_ || object->GetSpaceNode() == nullptr) {
        return;
    }
    space_->Remove(object);
}

void TerrainBase::RepositionObject(TerrainObject* object) {
    if (object != nullptr && space_) {
        space_->Update(object);
    }
}

// Placement and mesh are set before the border test, which looks at the tile's outline. A tile
// touching the border still goes into the tree but stays unattached, so its area is not marked for
// rebuilding. The caller owns the result and should give it up through RemoveTile, or DetachTile
// first, because the tree keeps a plain pointer.
std::unique_ptr<TerrainTile> TerrainBase::AddTile(const Coords& placement, GraphicsMesh* mesh) {
    auto tile = std::make_unique<TerrainTile>();
    tile->SetTerrain(this);
    tile->SetPlacement(placement);
    tile->SetMesh(mesh);
    tile->SetAttached(!TouchesBorder(*tile));
    AddObject(tile.get());
    if (tile->IsAttached()) {
        InvalidateTileArea(*tile);
    }
    tile->Refresh();
    return tile;
}

// The area is invalidated while the tile still has its old placement and its attached flag, so the
// ground it leaves is marked. Clearing the flag first would make this test fail and skip the
// marking.
void TerrainBase::DetachTile(TerrainTile& tile) {
    if (tile.IsAttached()) {
        InvalidateTileArea(tile);
    }
    RemoveObject(&tile);
    tile.SetAttached(false);
}

void TerrainBase::RemoveTile(std::unique_ptr<TerrainTile>& tile) {
    if (!tile) {
        return;
    }
    DetachTile(*tile);
    tile.reset();
}

// Detaching comes before the new placement, so the old area is marked for rebuilding and then, if
// the tile may attach again, the new one. The border test is repeated because a move can change
// its outcome.
void TerrainBase::MoveTile(TerrainTile& tile, const Coords& placement) {
    DetachTile(tile);
    tile.SetPlacement(placement);
    tile.SetAttached(!TouchesBorder(tile));
    AddObject(&tile);
    if (tile.IsAttached()) {
        InvalidateTileArea(tile);
    }
    tile.Refresh();
}

// --- Queries ---

TerrainObject* TerrainBase::RayCast(const Ray& ray, RayHit& hit, uint32_t flags) {
    // The caller's previous result is wiped even when there is no tree, so a miss cannot be
    // mistaken for an earlier hit.
    hit = RayHit{};
    hit.detail = static_cast<uint32_t>(kNoSurface);
    if (!space_) {
        return nullptr;
    }
    return SpaceNode<TerrainObject>::CastRayNearest(space_->GetRoot(), ray, hit, flags);
}

void TerrainBase::QueryVolumes(std::vector<TerrainObject*>& out, const ConvexVolume* volumes, int count,
                               std::vector<bool>* firstFlags, bool exact) const {
    if (space_) {
        space_->CollectInVolumes(out, volumes, count, false, exact, firstFlags, false);
    }
}

void TerrainBase::QueryBox(std::vector<TerrainObject*>& out, const AABB& box) const {
    if (space_) {
        SpaceNode<TerrainObject>::CollectInBox(space_->GetRoot(), out, box.center, box.half, false);
    }
}

void TerrainBase::CollectAllObjects(std::vector<TerrainObject*>& out) const {
    if (space_) {
        space_->CollectAll(out);
    }
}

// The query finishes before the first visit, so visitors do not run in the middle of a tree walk.
void TerrainBase::VisitBox(const AABB& box, const std::function<void(TerrainObject&)>& visit) {
    ScratchVector<TerrainObject*> objects;
    QueryBox(*objects, box);
    for (TerrainObject* o : *objects) {
        visit(*o);
    }
}

// Moves the entity's boxes from its own region's frame into the given region's by the translation
// alone, then picks candidates with the upright bounds and lets each object test the oriented box.
// An offset of (100, 0, 0) takes a box at x = 5 to x = 105.
int TerrainBase::CollectPolygonsNearEntity(Entity& entity, Contact* out, int max, Region* region, int flags) {
    OrientedBox box;
    if (!space_ || max <= 0 || !entity.GetOrientedBox(box)) {
        return 0;
    }
    Vec3 offset;
    if (Region* own = entity.GetRegion(); own != nullptr && region != nullptr) {
        offset = own->GetTransformTo(region).t;
    }
    box.center += offset;
    AABB bounds = entity.GetBounds(false);
    bounds.center += offset;
    int taken = 0;
    ScratchVector<TerrainObject*> objects;
    QueryBox(*objects, bounds);
    for (TerrainObject* o : *objects) {
        if (taken >= max) {
            break;
        }
        // Each object writes behind the earlier ones and is told how much room is left: with max 8
        // and 5 taken, the next one starts at out + 5 and may add 3.
        taken += o->CollectPolygons(*this, box, out + taken, max - taken, flags);
    }
    return taken;
}

// The box is used as given, with no change of region, so it has to be in the terrain's frame
// already.
int TerrainBase::CollectPolygonsInBox(const OrientedBox& box, Contact* out, int max, int flags) {
    int taken = 0;
    if (max <= 0) {
        return 0;
    }
    std::vector<TerrainObject*> objects;
    QueryBox(objects, AABB::FromOrientedBox(box));
    for (TerrainObject* o : objects) {
        if (taken >= max) {
            break;
        }
        taken += o->CollectPolygons(*this, box, out + taken, max - taken, flags);
    }
    return taken;
}

void TerrainBase::VisitObjectsInBox(std::vector<CollisionProbe>& probes, const AABB& box, int flags) {
    VisitBox(box, [&](TerrainObject& o) { o.Visit(*this, probes, flags); });
}

void TerrainBase::ApplyInfluence(float x, float z, float radius, float strength) {
    // One reference captured, so that the visitor fits inside the function object without a heap
    // block: every walker's step calls this.
    const struct { float x, z, radius, strength; } at{x, z, radius, strength};
    // The query covers a square, not a circle: radius 1.5 at x = 10 reaches from 8.5 to 11.5 on x.
    // An object near a corner can therefore be visited though it lies beyond the radius.
    VisitBox(AABB{{x, 0, z}, {radius, kNoHit, radius}},
             [&at](TerrainObject& o) { o.ApplyInfluence(at.x, at.z, at.radius, at.strength); });
}

void TerrainBase::ApplyDirectionalInfluence(const TerrainInfluence& influence) {
    VisitBox(AABB{{influence.x, 0, influence.z}, {influence.radius, kNoHit, influence.radius}},
             [&](TerrainObject& o) { o.ApplyDirectionalInfluence(influence); });
}

void TerrainBase::ResetInfluence() {
    ForEachObject([](TerrainObject& o) { o.ResetInfluence(); });
}

// Keeps the list sorted by address and free of repeats. ReleaseStaleObjectGraphics depends on both
// when it looks objects up by binary search.
void TerrainBase::TrackObjectGraphics(TerrainObject* object) {
    const auto at = std::lower_bound(graphicsObjects_.begin(), graphicsObjects_.end(), object);
    if (at == graphicsObjects_.end() || *at != object) {
        graphicsObjects_.insert(at, object);
    }
}

void TerrainBase::ReleaseStaleObjectGraphics() {
    const int32_t now = CurrentTerrainFrame();
    std::vector<TerrainObject*> stale;
    for (TerrainObject* o : graphicsObjects_) {
        // An object unused for exactly kStaleFrames frames is kept; one frame more and its
        // graphics go.
        if (now - o->GetLastFrameUsed() > kStaleFrames) {
            stale.push_back(o);
        }
    }
    // Erasing happens in a second pass, because it would invalidate the iteration above. The
    // object leaves the list before its graphics are released.
    for (TerrainObject* o : stale) {
        graphicsObjects_.erase(std::lower_bound(graphicsObjects_.begin(), graphicsObjects_.end(), o));
        o->ReleaseGraphics();
    }
}

void TerrainBase::UpdateVisibleObjects(const ConvexVolume* volumes, int count, int elapsedMs) {
    std::vector<TerrainObject*>& list = TerrainScratchList();
    // Unlike ForEachObject, this empties the whole shared list, so it must not run while a caller
    // further up still has results there. The copy leaves the list free for queries made during
    // the updates.
    list.clear();
    QueryVolumes(list, volumes, count);
    const std::vector<TerrainObject*> objects = list;
    list.clear();
    for (TerrainObject* o : objects) {
        o->Update(*this, elapsedMs);
    }
}

void TerrainBase::Update(const ConvexVolume* volumes, int count, int elapsedMs) {
    ReleaseStaleObjectGraphics();
    UpdateVisibleObjects(volumes, count, elapsedMs);
}

void TerrainBase::CollectRenderables(GraphicsSceneRenderer& renderer, const ConvexVolume& volume) {
    if (region_ == nullptr) {
        return;
    }
    std::vector<TerrainObject*> objects;
    QueryVolumes(objects, &volume, 1);
    if (objects.empty()) {
        return;
    }
    // All visible objects are prepared before the render interface gets the list. Without an
    // interface they are still touched and prepared, but nothing is added to the frame.
    for (TerrainObject* o : objects) {
        o->Touch();
        o->PrepareRender(renderer, *this);
    }
    if (TerrainRenderInterfaceBase* render = GetRenderInterface()) {
        const IntVec3& offset = region_->GetOffset();
        render->Initialize({offset.x, offset.y, offset.z}, volume, objects);
        render->AddToFrame(renderer, region_);
    }
}

// A row of n vertices spans n - 1 units: 65 vertices give centre 32 and half extent 32, so 0 to
// 64. Height comes from the tree's root.
AABB TerrainBase::GetBounds() const {
    const float hx = (static_cast<float>(vertexCountX_) - 1.0f) / 2.0f;
    const float hz = (static_cast<float>(vertexCountZ_) - 1.0f) / 2.0f;
    float cy = kBoundsHeightWithoutTree;
    float hy = kBoundsHeightWithoutTree;
    if (space_) {
        cy = space_->GetRoot()->GetCentre().y;
        hy = space_->GetRoot()->GetHalfExtents().y;
    }
    return AABB{{hx, cy, hz}, {hx, hy, hz}};
}

GraphicsShader2* TerrainBase::GetGroundShader() const {
    TerrainRenderInterfaceBase* render = GetRenderInterface();
    return render != nullptr ? render->GetGroundShader() : nullptr;
}

bool TerrainBase::IsLowQuality() const {
    TerrainRenderInterfaceBase* render = GetRenderInterface();
    return render != nullptr && render->IsLowQuality();
}

// --- Buffers ---

void TerrainBase::CreateBuffers() {
    RenderDevice* device = Device();
    // Without heights or a device nothing is created, and WriteVertices does nothing as long as
    // there is no vertex buffer.
    if (!HasHeights() || device == nullptr) {
        return;
    }
    const std::array<VertexElement, 2> elements{{
        {0, VertexUsage::Position, VertexElementType::Float3},
        {0, VertexUsage::Normal, VertexElementType::Float3},
    }};
    // Earlier handles are given back before being replaced, so this can be called again for a new
    // grid.
    if (vertexDeclaration_) {
        device->DestroyVertexDeclaration(vertexDeclaration_);
    }
    vertexDeclaration_ = device->CreateVertexDeclaration(elements);
    if (vertexBuffer_) {
        device->DestroyVertexBuffer(vertexBuffer_);
    }
    vertexBuffer_ =
        device->CreateVertexBuffer(RenderVertexBuffer::Usage::Static, vertexCountX_ * vertexCountZ_ * kVertexBytes);
    if (!vertexBuffer_) {
        Log(LogLevel::Error, "Couldn't create terrain vertex buffer");
        return;
    }
    WriteVertices(0, 0, static_cast<int32_t>(vertexCountX_), static_cast<int32_t>(vertexCountZ_));
    if (quadIndexBuffer_) {
        device->DestroyIndexBuffer(quadIndexBuffer_);
    }
    quadIndexBuffer_ = device->CreateIndexBuffer(kGrassIndices, 2);
    if (quadIndexBuffer_) {
        if (auto* indices = static_cast<uint16_t*>(quadIndexBuffer_->Lock())) {
            for (uint32_t q = 0; q < kGrassQuads; ++q) {
                // Four corners per quad, drawn as two triangles: quad 2 has corners 8 to 11 and
                // indices 8, 11, 10, 10, 9, 8. Indices are 16 bits wide, so more than 16384 quads
                // would wrap round to the first corners.
                const auto b = static_cast<uint16_t>(4 * q);
                const uint16_t quad[6] = {b,
                                          static_cast<uint16_t>(b + 3),
                                          static_cast<uint16_t>(b + 2),
                                          static_cast<uint16_t>(b + 2),
                                          static_cast<uint16_t>(b + 1),
                                          b};
                std::copy(std::begin(quad), std::end(quad), indices + 6 * q);
            }
            quadIndexBuffer_->Unlock();
        }
    }
}

// Rewrites a rectangle of vertices from the current heights and normals. The rectangle may hang
// over the edges, as it is clipped to the grid: x = -2 with width 5 writes columns 0 to 2.
void TerrainBase::WriteVertices(int32_t x, int32_t z, int32_t width, int32_t depth) {
    if (!vertexBuffer_) {
        return;
    }
    auto* data = static_cast<float*>(vertexBuffer_->Lock());
    if (data == nullptr) {
        Log(LogLevel::Error, "Couldn't lock terrain vertex buffer");
        return;
    }
    const auto w = static_cast<int32_t>(vertexCountX_);
    const auto h = static_cast<int32_t>(vertexCountZ_);
    for (int32_t vz = std::max(z, 0); vz < std::min(z + depth, h); ++vz) {
        for (int32_t vx = std::max(x, 0); vx < std::min(x + width, w); ++vx) {
            // Six floats per vertex, position then normal, matching the declaration made in
            // CreateBuffers. On a grid 65 wide, vertex (3, 2) is record 133 and starts at float
            // 798.
            float* v = data + static_cast<size_t>(vx + vz * w) * 6;
            const Vec3 n = GetVertexNormal(vx, vz);
            v[0] = static_cast<float>(vx);
            v[1] = GetVertexHeight(vx, vz);
            v[2] = static_cast<float>(vz);
            v[3] = n.x;
            v[4] = n.y;
            v[5] = n.z;
        }
    }
    vertexBuffer_->Unlock();
}

void TerrainBase::ReleaseBuffers() {
    RenderDevice* device = Device();
    if (device == nullptr) {
        // No device left to hand them back to: they die with their handles.
        vertexBuffer_.reset();
        vertexDeclaration_.reset();
        quadIndexBuffer_.reset();
        bufferPool_.clear();
        return;
    }
    if (vertexBuffer_) {
        device->DestroyVertexBuffer(vertexBuffer_);
    }
    if (vertexDeclaration_) {
        device->DestroyVertexDeclaration(vertexDeclaration_);
    }
    if (quadIndexBuffer_) {
        device->DestroyIndexBuffer(quadIndexBuffer_);
    }
    for (TerrainBufferPair& pair : bufferPool_) {
        device->DestroyVertexBuffer(pair.blades);
        device->DestroyVertexBuffer(pair.displacement);
    }
    // The emptied pairs are dropped as well; otherwise AcquireDynamicBuffers would hand them out
    // as if usable.
    bufferPool_.clear();
}

// Pooled pairs are reused oldest first and still hold their previous contents, so the user has to
// fill them again. Without a device both handles come back empty, which callers have to check.
TerrainBufferPair TerrainBase::AcquireDynamicBuffers() {
    if (!bufferPool_.empty()) {
        TerrainBufferPair pair = std::move(bufferPool_.front());
        bufferPool_.pop_front();
        return pair;
    }
    TerrainBufferPair pair;
    if (RenderDevice* device = Device()) {
        pair.blades = device->CreateVertexBuffer(RenderVertexBuffer::Usage::Dynamic, kBladeBufferBytes);
        pair.displacement = device->CreateVertexBuffer(RenderVertexBuffer::Usage::Dynamic, kDisplacementBufferBytes);
    }
    return pair;
}

// Takes the pair back and leaves the caller's handles empty on every path, so a second call does
// no harm. A pair without blades is never pooled.
void TerrainBase::ReleaseDynamicBuffers(TerrainBufferPair& pair) {
    if (!pair.blades) {
        pair.displacement.reset();
        return;
    }
    // The pool is capped: once it holds kMaxPooledBuffers pairs, further ones are destroyed, or
    // just let go when there is no device.
    if (bufferPool_.size() >= kMaxPooledBuffers) {
        if (RenderDevice* device = Device()) {
            device->DestroyVertexBuffer(pair.blades);
            if (pair.displacement) {
                device->DestroyVertexBuffer(pair.displacement);
            }
        }
        pair = {};
        return;
    }
    bufferPool_.push_back(std::move(pair));
    pair = {};
}

} // namespace GAME
