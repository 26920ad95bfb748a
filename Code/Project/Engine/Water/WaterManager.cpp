/*
 * Runs the water of one region, from setting up the tree and shared buffers to loading, drawing,
 * querying and saving it. Initialize has to come before Load, which needs the device and the tree
 * that layers, rivers and shore lines file their elements in. Objects sit in tables of slots that
 * may be empty, so the code walks them through Slot and ForEachIn, which pass over the gaps. Ray,
 * box and entity queries all end in CastWater, which finds the nearest water among layers and
 * rivers. ReleaseDeviceObjects and RestoreDeviceObjects drop and remake the buffers while the
 * objects live on, whereas ReleaseAll takes everything down.
 */
#include "Engine/Water/WaterManager.h"

#include "Engine/Core/Engine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"
#include "Engine/Water/WaterLayer.h"
#include "Engine/Water/WaterPath.h"
#include "Engine/Water/WaterRenderInterface.h"
#include "Engine/Water/WaterRippleSet.h"
#include "Engine/Water/WaterType.h"
#include "Engine/Water/WaterWaveSet.h"
#include "Engine/World/Region.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

// LoadResources pairs these names with waveTextures_ by position, so their order decides which
// index GetWaveTexture answers for.
constexpr const char* kWaveTextureNames[3] = {"Effects/Waves/Wake.tex", "Effects/Waves/Bump.tex",
                                              "Effects/Waves/ShoreWave.tex"};

/// The smallest a type record can be: version, 14 floats and three string lengths.
constexpr size_t kMinTypeRecord = 4 + 4 * WaterType::kFloatCount + 3 * 4;

// Checks the count as well as the table's size, because CompactForSave can lower the count without
// shrinking the table. An empty slot gives null just as an index out of range does.
template <class T>
T* Slot(const std::vector<std::unique_ptr<T>>& table, uint32_t index, uint32_t count) {
    return index < count && index < table.size() ? table[index].get() : nullptr;
}

/// Hands each object of a table, up to its count, to the function; empty slots are passed over.
template <class T, class F>
void ForEachIn(const std::vector<std::unique_ptr<T>>& table, uint32_t count, F&& function) {
    for (uint32_t i = 0; i < count && i < table.size(); ++i) {
        if (T* object = table[i].get()) {
            function(*object);
        }
    }
}

// Writes 64 rows of 20 indices, 1280 in all, which the buffer must hold. Each row zigzags between
// two neighbouring rows of 10 vertices: row 0 starts 10, 0, 11, 1 and ends 19, 9. A layer's block
// uses the first 9 rows, and longer strips can run further. The highest index is 649, well within
// 16 bits.
void FillWaterIndices(uint16_t* indices) {
    for (uint32_t r = 0; r < 64; ++r) {
        for (uint32_t c = 0; c < 10; ++c) {
            indices[20 * r + 2 * c] = static_cast<uint16_t>(10 * r + c + 10);
            indices[20 * r + 2 * c + 1] = static_cast<uint16_t>(10 * r + c);
        }
    }
}

} // namespace

WaterManager::WaterManager(Region* region)
    : renderInterface_(std::make_unique<WaterRenderInterface>(*this)), region_(region),
      rippleSet_(std::make_unique<WaterRippleSet>()) {}

WaterManager::~WaterManager() {
    ReleaseAll();
}

// The terrain and grid region are stored even without a device; the rest is then left as it was,
// and Load goes on refusing if there was no tree before.
void WaterManager::Initialize(uint32_t sizeX, uint32_t sizeZ, TerrainBase* terrain, GridRegion* gridRegion) {
    terrain_ = terrain;
    gridRegion_ = gridRegion;
    GraphicsEngine* graphics = GetGraphicsEngine();
    RenderDevice* device = graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
    if (device == nullptr) {
        return;
    }
    // What is left from an earlier call goes before device_ is replaced, since the old index
    // buffers are destroyed through the device that made them.
    ReleaseAll();
    device_ = device;
    renderInterface_->SetDevice(device);
    rippleSet_->SetDevice(device);
    sizeX_ = sizeX;
    sizeZ_ = sizeZ;
    // Rounds up so that a partly covered strip still gets its blocks: 99 units need 11 blocks, 100
    // need 12.
    numBlocksX_ = (sizeX + 8) / 9;
    numBlocksZ_ = (sizeZ + 8) / 9;
    blockSize_ = kBlockSize;
    // The tree covers a square around the region's centre, sized by the longer side with a margin
    // of 9 percent. A region of 200 × 100 gives a half size of 109 around (100, 0, 50).
    const float h = static_cast<float>(std::max(sizeX, sizeZ)) / 2.0f * 1.09f;
    space_ = std::make_unique<Space<WaterElement>>(
        Vec3{static_cast<float>(sizeX) / 2.0f, 0.0f, static_cast<float>(sizeZ) / 2.0f}, Vec3{h, 0.0f, h});
    CreateWaterIndexBuffer();
    CreateWaveIndexBuffer();
    rippleSet_->CreateBuffers();
    LoadSplashEffects();
    LoadResources();
}

// Load reads these six words in the same order. The counts must match the records written after
// them, as nothing else marks where one group ends and the next begins.
void WaterManager::WriteHeader(BinaryWriter& writer, uint32_t numTypes, uint32_t numLayers, uint32_t numPaths,
                               uint32_t numWaveSets) {
    writer.WriteUInt32(kMagic);
    writer.WriteUInt32(kVersion);
    writer.WriteUInt32(numTypes);
    writer.WriteUInt32(numLayers);
    writer.WriteUInt32(numPaths);
    writer.WriteUInt32(numWaveSets);
}

// Answers false when the manager is not set up or the header is unusable. Past the header it
// answers true even if single objects fail, which are logged and leave their slots empty.
bool WaterManager::Load(MemoryReader& reader) {
    if (!space_ || device_ == nullptr) {
        return false;
    }
    const uint32_t magic = reader.ReadUInt32();
    if (reader.Failed() || magic != kMagic) {
        Log(LogLevel::Error, "Invalid water data, water will not be loaded.");
        return false;
    }
    const uint32_t version = reader.ReadUInt32();
    // Another version is only reported, and reading goes on.
    if (version != kVersion) {
        Log(LogLevel::Detail, "Warning water data is version %u, current version is %u, please rebuild the map.",
            version, kVersion);
    }
    const uint32_t numTypes = reader.ReadUInt32();
    const uint32_t numLayers = reader.ReadUInt32();
    const uint32_t numPaths = reader.ReadUInt32();
    // Chunks before version 2 have no word for shore lines; reading one would shift everything
    // after it by four bytes.
    const uint32_t numWaveSets = version >= 2 ? reader.ReadUInt32() : 0;
    // The tables hold 128 layers, 128 rivers and 256 shore lines; a chunk claiming more, or more
    // types than its bytes can hold, is damaged and the level goes on without water.
    if (reader.Failed() || numLayers > kMaxLayers || numPaths > kMaxPaths || numWaveSets > kMaxWaveSets ||
        !reader.CheckCount(numTypes, kMinTypeRecord)) {
        Log(LogLevel::Error, "Invalid water data, water will not be loaded.");
        return false;
    }

    // Every type of the chunk is held until the objects have been read, also one registered
    // before by another level, which that level could otherwise delete meanwhile.
    WaterTypeRegistry& registry = WaterTypeRegistry::Get();
    std::vector<WaterType*> held;
    held.reserve(numTypes);
    for (uint32_t i = 0; i < numTypes && !reader.Failed(); ++i) {
        WaterType type;
        type.Read(reader);
        if (reader.Failed()) {
            break;
        }
        // The local type only carries the data read; the registry's own object is what gets held,
        // and released once for each entry at the end.
        if (WaterType* registered = registry.AddOrAcquire(type); registered != nullptr) {
            held.push_back(registered);
        }
    }

    numLayers_ = numLayers;
    numPaths_ = numPaths;
    numWaveSets_ = numWaveSets;
    // Clearing before resizing destroys the objects of an earlier load while the tree still
    // exists, and makes each slot start out empty.
    layers_.clear();
    paths_.clear();
    waveSets_.clear();
    layers_.resize(numLayers);
    paths_.resize(numPaths);
    waveSets_.resize(numWaveSets);
    for (uint32_t i = 0; i < numLayers; ++i) {
        auto layer = std::make_unique<WaterLayer>(i, numBlocksX_, numBlocksZ_, blockSize_, space_.get(), device_, this);
        // A layer that fails is destroyed at the end of this round, taking its blocks out of the
        // tree. Its slot stays null, so the indices of the later layers are unaffected.
        if (layer->Load(reader, version)) {
            layers_[i] = std::move(layer);
        } else {
            Log(LogLevel::Error, "Failed to load water layer %u.", i);
        }
    }
    for (uint32_t i = 0; i < numPaths; ++i) {
        auto path = std::make_unique<WaterPath>(i, space_.get(), device_, this);
        if (path->Load(reader, version)) {
            paths_[i] = std::move(path);
        } else {
            Log(LogLevel::Error, "Failed to load water path %u.", i);
        }
    }
    for (uint32_t i = 0; i < numWaveSets; ++i) {
        auto waveSet = std::make_unique<WaterWaveSet>(i, space_.get(), device_, this);
        if (waveSet->Load(reader, version)) {
            waveSets_[i] = std::move(waveSet);
        } else {
            Log(LogLevel::Error, "Failed to load water wave set %u.", i);
        }
    }
    // Objects that loaded have taken their types for themselves by now, so the temporary holds can
    // go.
    for (WaterType* type : held) {
        registry.Release(type);
    }
    return true;
}

void WaterManager::CompactForSave() {
    // The limit is copied because numLayers_ may drop inside the loop.
    const uint32_t layerCount = numLayers_;
    for (uint32_t i = 0; i < layerCount && i < layers_.size(); ++i) {
        if (!layers_[i]) {
            continue;
        }
        layers_[i]->RemoveEmptyBlocks();
        if (layers_[i]->GetBlockCount() == 0) {
            layers_[i].reset();
            // The count drops only when the slot just emptied is the last one counted. Of three
            // layers, losing the third leaves a count of 2, while losing the second leaves a gap
            // and a count of 3, so the other layers keep their indices.
            if (i + 1 == numLayers_) {
                --numLayers_;
            }
        }
    }
    const uint32_t pathCount = numPaths_;
    for (uint32_t i = 0; i < pathCount && i < paths_.size(); ++i) {
        // A curve has one piece between each pair of points, so with fewer than two there is
        // nothing to draw or save.
        if (paths_[i] && paths_[i]->GetPointCount() < 2) {
            paths_[i].reset();
            if (i + 1 == numPaths_) {
                --numPaths_;
            }
        }
    }
    const uint32_t waveSetCount = numWaveSets_;
    for (uint32_t i = 0; i < waveSetCount && i < waveSets_.size(); ++i) {
        if (waveSets_[i] && waveSets_[i]->GetPointCount() < 2) {
            waveSets_[i].reset();
            if (i + 1 == numWaveSets_) {
                --numWaveSets_;
            }
        }
    }
}

// Gives one entry for each layer or river that has a type, so a type shared by two objects is
// listed twice. Save takes both the header's count and the records from this one list, which keeps
// them in step. The pointers are borrowed from the objects.
std::vector<const WaterType*> WaterManager::CollectWaterTypes() const {
    std::vector<const WaterType*> types;
    const auto addType = [&types](const auto& object) {
        if (object.GetWaterType() != nullptr) {
            types.push_back(object.GetWaterType());
        }
    };
    ForEachIn(layers_, numLayers_, addType);
    ForEachIn(paths_, numPaths_, addType);
    return types;
}

// Changes the manager as well as writing it, since compacting deletes empty objects first.
void WaterManager::Save(BinaryWriter& writer) {
    CompactForSave();
    // The objects are gathered before anything is written, because the header with their counts
    // comes first. Gaps are not saved: layers in slots 0 and 2 come back as 0 and 1 after a load.
    std::vector<const WaterLayer*> layers;
    std::vector<const WaterPath*> paths;
    std::vector<const WaterWaveSet*> waveSets;
    ForEachIn(layers_, numLayers_, [&layers](const WaterLayer& layer) {
        if (layer.GetBlockCount() > 0) {
            layers.push_back(&layer);
        }
    });
    ForEachIn(paths_, numPaths_, [&paths](const WaterPath& path) {
        if (path.GetPointCount() > 1) {
            paths.push_back(&path);
        }
    });
    ForEachIn(waveSets_, numWaveSets_, [&waveSets](const WaterWaveSet& waveSet) {
        if (waveSet.GetPointCount() > 1) {
            waveSets.push_back(&waveSet);
        }
    });
    const std::vector<const WaterType*> types = CollectWaterTypes();
    WriteHeader(writer, static_cast<uint32_t>(types.size()), static_cast<uint32_t>(layers.size()),
                static_cast<uint32_t>(paths.size()), static_cast<uint32_t>(waveSets.size()));
    for (const WaterType* type : types) {
        type->Write(writer);
    }
    for (const WaterLayer* layer : layers) {
        layer->Save(writer);
    }
    for (const WaterPath* path : paths) {
        path->Save(writer);
    }
    for (const WaterWaveSet* waveSet : waveSets) {
        waveSet->Save(writer);
    }
}

// Moves only the shore waves and the ripples. The types of layers and rivers are animated in
// CollectRenderables, so they stand still while the water pass is not collected.
void WaterManager::Update(int32_t elapsedMs) {
    if (elapsedMs <= 0) {
        return;
    }
    ForEachIn(waveSets_, numWaveSets_, [elapsedMs](WaterWaveSet& waveSet) { waveSet.UpdateWaves(elapsedMs); });
    rippleSet_->Update(elapsedMs);
}

void WaterManager::CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& viewVolume) {
    if (region_ == nullptr || !scene.HasPassFlags(kWaterPassFlag)) {
        return;
    }
    // Runs for each layer and river, in view or not, so a type shared by several objects is asked
    // to update more than once in a pass.
    const auto animate = [](auto& object) {
        if (WaterType* type = object.GetWaterType()) {
            type->UpdateAnimation();
        }
    };
    ForEachIn(layers_, numLayers_, animate);
    ForEachIn(paths_, numPaths_, animate);
    // Ripples are drawn only while some of the water is in view.
    if (renderInterface_->CollectVisible(region_->GetOffset(), viewVolume)) {
        scene.AddRenderable(renderInterface_.get(), region_);
        scene.AddRenderable(rippleSet_.get(), region_);
    }
}

void WaterManager::CollectReflections(ReflectionPlaneList& reflections, Region* region,
                                      const ConvexVolume& viewVolume) {
    // Old reflections are cleared before the early return, so without a tree or a view volume no
    // surface keeps one from an earlier frame.
    const auto clear = [](auto& object) { object.ClearReflection(); };
    ForEachIn(layers_, numLayers_, clear);
    ForEachIn(paths_, numPaths_, clear);
    if (!space_ || viewVolume.GetPlaneCount() < 1) {
        return;
    }
    std::vector<WaterElement*> elements;
    space_->CollectInVolumes(elements, &viewVolume, 1, false, true, nullptr, false);
    // Blocks of one layer share a single surface, which must be offered once while each visible
    // block still adds its own box. A layer with five blocks in view gives one surface and five
    // boxes.
    std::vector<WaterSurface*> offered;
    for (WaterElement* element : elements) {
        WaterSurface* surface = element->GetSurface();
        if (surface == nullptr) {
            continue;
        }
        if (std::find(offered.begin(), offered.end(), surface) == offered.end()) {
            offered.push_back(surface);
            // The region is stored in the surface before it is handed over, so the receiver finds
            // it already set.
            surface->region = region;
            AddReflectiveSurface(reflections, surface);
        }
        AddReflectionBox(reflections, surface, element->GetBox());
    }
}

// Before Initialize, or after ReleaseAll, there is no tree and the list is left untouched.
void WaterManager::QueryVisibleElements(std::vector<WaterElement*>& out, const ConvexVolume& viewVolume) const {
    if (space_) {
        space_->CollectInVolumes(out, &viewVolume, 1, false, false, nullptr, true);
    }
}

// Finds the nearest water along the ray, or kNoHit. The output pointers may be null, and they are
// written only on a hit, so callers must set starting values themselves.
float WaterManager::CastWater(const Ray& ray, const WaterLayer** layer, const WaterPath** path, uint32_t* segment,
                              float* t) const {
    float best = kNoHit;
    for (uint32_t i = 0; i < numLayers_; ++i) {
        if (const WaterLayer* candidate = GetLayer(i)) {
            const float d = candidate->RayCast(ray, best);
            // The best distance so far is passed on to each candidate, which can then give up
            // early. Since the test is strict, an equal distance keeps the earlier find, so a
            // layer wins over a river at the same height.
            if (d < best) {
                best = d;
                if (layer != nullptr) {
                    *layer = candidate;
                }
            }
        }
    }
    for (uint32_t i = 0; i < numPaths_; ++i) {
        if (const WaterPath* candidate = GetPath(i)) {
            uint32_t hitSegment = 0;
            float hitT = 0.0f;
            const float d = candidate->RayCast(ray, best, hitSegment, hitT);
            if (d < best) {
                best = d;
                // A nearer river takes the hit away from the layer found before, leaving at most
                // one of the two pointers set. The opposite case cannot arise, because layers are
                // searched first.
                if (layer != nullptr) {
                    *layer = nullptr;
                }
                if (path != nullptr) {
                    *path = candidate;
                }
                if (segment != nullptr) {
                    *segment = hitSegment;
                }
                if (t != nullptr) {
                    *t = hitT;
                }
            }
        }
    }
    return best;
}

// Masks 0 and 7 are turned away before any search, and other values make no difference to the
// result. The hit is cleared first, so a miss leaves it in its default state.
bool WaterManager::RayCast(const Ray& ray, RayHit& hit, uint32_t queryMask) const {
    hit = RayHit{};
    if (queryMask == 0 || queryMask == 7) {
        return false;
    }
    const float distance = CastWater(ray, nullptr, nullptr, nullptr, nullptr);
    if (!(distance < kNoHit)) {
        return false;
    }
    hit.distance = distance;
    // The distance counts lengths of ray.direction, so this point is right for a direction of any
    // length.
    hit.point = ray.origin + ray.direction * distance;
    hit.detail = kWaterSurface;
    return true;
}

// Casts straight up from the middle of the box's underside, so only the water over that one spot
// counts, not the corners.
bool WaterManager::ContactOfBox(const AABB& box, Contact& contact) const {
    const Ray up{{box.center.x, box.center.y - box.half.y, box.center.z}, {0.0f, 1.0f, 0.0f}};
    RayHit hit;
    // The surface must lie between the bottom and the top. A box centred at y = 10 with half
    // height 2 starts the ray at 8: water at 9 gives a depth of 1, while water at 13 is 5 away,
    // beyond the height of 4, and gives no contact. The 100 merely has to get past the mask test
    // in RayCast.
    if (!RayCast(up, hit, 100) || !(hit.distance < 2.0f * box.half.y)) {
        return false;
    }
    contact.point = hit.point;
    contact.normal = {0.0f, 1.0f, 0.0f};
    contact.depth = hit.distance;
    contact.kind = static_cast<int32_t>(kWaterSurface);
    contact.owner = nullptr;
    return true;
}

int WaterManager::CollideEntity(const Entity& entity, Contact* contacts, int maxContacts, uint32_t queryMask) const {
    if (contacts == nullptr || maxContacts <= 0 || queryMask == 0 || queryMask == 7) {
        return 0;
    }
    OrientedBox box;
    if (!entity.GetOrientedBox(box)) {
        return 0;
    }
    // An entity of another region is moved into this region's coordinates first, as the water is
    // stored in those. Only the translation of the transform is applied.
    if (Region* own = entity.GetRegion(); own != nullptr && region_ != nullptr && own != region_) {
        box.center += own->GetTransformTo(region_).t;
    }
    return ContactOfBox(AABB::FromOrientedBox(box), contacts[0]) ? 1 : 0;
}

// The box is taken to be in this region's coordinates already. At most one contact is written,
// however large the array.
int WaterManager::CollideBox(const OrientedBox& box, Contact* contacts, int maxContacts, uint32_t queryMask) const {
    if (contacts == nullptr || maxContacts <= 0 || queryMask == 0 || queryMask == 7) {
        return 0;
    }
    return ContactOfBox(AABB::FromOrientedBox(box), contacts[0]) ? 1 : 0;
}

// Tests the probes one by one and adds the contact to the hits of each probe that meets water, so
// a probe without water is left unchanged.
void WaterManager::CollideBoxes(std::vector<CollisionProbe>& probes, uint32_t queryMask) const {
    if (queryMask == 0 || queryMask == 7) {
        return;
    }
    for (CollisionProbe& probe : probes) {
        Contact contact;
        if (ContactOfBox(AABB::FromOrientedBox(probe.GetBox()), contact)) {
            probe.GetHits().Add(probe, contact);
        }
    }
}

// Looks only upwards, so a point above the surface finds nothing unless other water lies higher.
// Both outputs are zeroed first and stay so on a miss.
bool WaterManager::FindSurfaceAbove(const Vec3& point, Vec3& surfacePoint, Vec3& flow) const {
    surfacePoint = {};
    flow = {};
    const Ray up{point, {0.0f, 1.0f, 0.0f}};
    const WaterLayer* layer = nullptr;
    const WaterPath* path = nullptr;
    uint32_t segment = 0;
    float t = 0.0f;
    const float distance = CastWater(up, &layer, &path, &segment, &t);
    if (!(distance < kNoHit)) {
        return false;
    }
    surfacePoint = point + up.direction * distance;
    // CastWater leaves one of the two pointers set. A layer has one flow for all of its water,
    // while a river's depends on the segment and the place along it.
    if (layer != nullptr) {
        flow = layer->GetFlow();
    } else if (path != nullptr) {
        flow = path->GetFlow(segment, t);
    }
    return true;
}

// Serves both the first creation and the return after a device loss, so an old buffer is destroyed
// before the new one is made. On failure the message is logged and the pointer stays null.
void WaterManager::RecreateIndexBuffer(std::unique_ptr<RenderIndexBuffer>& buffer, uint32_t count,
                                       void (*fill)(uint16_t*), const char* failure) {
    if (device_ == nullptr) {
        return;
    }
    if (buffer) {
        device_->DestroyIndexBuffer(buffer);
    }
    // The 2 is the size of an index in bytes and must agree with the uint16_t that the fill
    // functions write.
    buffer = device_->CreateIndexBuffer(static_cast<int32_t>(count), 2);
    if (!buffer) {
        Log(LogLevel::Detail, "%s", failure);
        return;
    }
    if (auto* indices = static_cast<uint16_t*>(buffer->Lock())) {
        fill(indices);
        buffer->Unlock();
    }
}

// The pointers are reset even when there is no device to destroy the buffers through, so a second
// call finds nothing to do.
void WaterManager::DestroyIndexBuffers() {
    for (std::unique_ptr<RenderIndexBuffer>* buffer : {&waterIndexBuffer_, &waveIndexBuffer_}) {
        if (device_ != nullptr && *buffer) {
            device_->DestroyIndexBuffer(*buffer);
        }
        buffer->reset();
    }
}

void WaterManager::CreateWaterIndexBuffer() {
    RecreateIndexBuffer(waterIndexBuffer_, kWaterIndexCount, &FillWaterIndices,
                        "Unable to create index Buffer for water.");
}

// Packs three index lists into one buffer, which must hold 1008 entries: quads from 0, three
// strips from 600 and a plain run from 906. Code that draws from it relies on these offsets.
void WaterManager::FillWaveIndices(uint16_t* indices) {
    for (uint16_t q = 0; q < 100; ++q) {
        uint16_t* quad = indices + 6 * q;
        const auto base = static_cast<uint16_t>(4 * q);
        // Two triangles for each group of four vertices: quad 1 gives 4, 5, 6 and 4, 6, 7. A
        // hundred quads fill 600 indices and use vertices 0 to 399.
        quad[0] = base;
        quad[1] = static_cast<uint16_t>(base + 1);
        quad[2] = static_cast<uint16_t>(base + 2);
        quad[3] = base;
        quad[4] = static_cast<uint16_t>(base + 2);
        quad[5] = static_cast<uint16_t>(base + 3);
    }
    // Each strip runs the length of a sheet of 51 rows of 4 vertices, between one column and the
    // next. Column 0 starts 0, 1, 4, 5, 8, 9. The strips start at 600, 702 and 804, and 102
    // indices make 100 triangles each.
    for (uint16_t column = 0; column < 3; ++column) {
        uint16_t* strip = indices + 600 + 102 * column;
        for (uint16_t k = 0; k <= 50; ++k) {
            strip[2 * k] = static_cast<uint16_t>(4 * k + column);
            strip[2 * k + 1] = static_cast<uint16_t>(4 * k + column + 1);
        }
    }
    // Index i names vertex i, so vertices already stored in strip order can be drawn through the
    // same buffer.
    for (uint16_t i = 0; i < 102; ++i) {
        indices[906 + i] = i;
    }
}

void WaterManager::CreateWaveIndexBuffer() {
    RecreateIndexBuffer(waveIndexBuffer_, kWaveIndexCount, &FillWaveIndices,
                        "Unable to create index buffer for waves.");
}

void WaterManager::LoadSplashEffects() {
    const LoadTable& table = ObjectManager::Instance().LoadTable(kInteractionRecord);
    wakeSplashEffect_ = table.GetString("WakeSplashEffect", "");
    objectSplashEffect_ = table.GetString("ObjectSplashEffect", "");
    bodySplashEffect_ = table.GetString("BodySplashEffect", "");
}

void WaterManager::LoadResources() {
    GraphicsEngine* graphics = GetGraphicsEngine();
    if (graphics == nullptr) {
        return;
    }
    for (size_t i = 0; i < waveTextures_.size(); ++i) {
        waveTextures_[i] = graphics->LoadTexture(kWaveTextureNames[i]);
    }
    basicShader_ = graphics->LoadShader("Shaders/Water/WaterBasic.ssh");
    waveShader_ = graphics->LoadShader("Shaders/Water/WaterWaves.ssh");
    waveStyles_[0] = HashName("blendStyle");
    waveStyles_[1] = HashName("bumpStyle");
    waveStyles_[2] = waveStyles_[0];
}

// The pointers are cleared even if the graphics engine is already gone, so calling this again
// unloads nothing twice.
void WaterManager::ReleaseResources() {
    GraphicsEngine* graphics = GetGraphicsEngine();
    for (GraphicsTexture*& texture : waveTextures_) {
        if (texture != nullptr && graphics != nullptr) {
            graphics->UnloadTexture(texture);
        }
        texture = nullptr;
    }
    for (GraphicsShader2** shader : {&basicShader_, &waveShader_}) {
        if (*shader != nullptr && graphics != nullptr) {
            graphics->UnloadShader(*shader);
        }
        *shader = nullptr;
    }
}

GraphicsTexture* WaterManager::GetWaveTexture(uint32_t index) const {
    return index < waveTextures_.size() ? waveTextures_[index] : nullptr;
}

Md5Digest WaterManager::GetWaveStyle(uint32_t index) const {
    static const Md5Digest kEmpty = HashName("");
    return index < waveStyles_.size() ? waveStyles_[index] : kEmpty;
}

WaterLayer* WaterManager::GetLayer(uint32_t index) const {
    return Slot(layers_, index, numLayers_);
}

WaterPath* WaterManager::GetPath(uint32_t index) const {
    return Slot(paths_, index, numPaths_);
}

WaterWaveSet* WaterManager::GetWaveSet(uint32_t index) const {
    return Slot(waveSets_, index, numWaveSets_);
}

// Frees the buffers but keeps the objects, whose masks and curve points are enough to build them
// again. The wave textures and shaders are not touched here.
void WaterManager::ReleaseDeviceObjects() {
    DestroyIndexBuffers();
    ForEachIn(layers_, numLayers_, [](WaterLayer& layer) {
        layer.ReleaseBlockBuffers();
        layer.ClearReflection();
    });
    ForEachIn(paths_, numPaths_, [](WaterPath& path) {
        path.ReleaseSegmentBuffers();
        path.ClearReflection();
    });
    ForEachIn(waveSets_, numWaveSets_, [](WaterWaveSet& waveSet) { waveSet.ReleaseSegmentBuffers(); });
    rippleSet_->ReleaseBuffers();
}

// The counterpart of ReleaseDeviceObjects. The shared index buffers are made afresh, then each
// object refills its own vertex buffers from the data it kept.
void WaterManager::RestoreDeviceObjects() {
    CreateWaterIndexBuffer();
    CreateWaveIndexBuffer();
    ForEachIn(layers_, numLayers_, [](WaterLayer& layer) { layer.RestoreBlockBuffers(); });
    ForEachIn(paths_, numPaths_, [](WaterPath& path) { path.RestoreSegmentBuffers(); });
    ForEachIn(waveSets_, numWaveSets_, [](WaterWaveSet& waveSet) { waveSet.RestoreSegmentBuffers(); });
    rippleSet_->CreateBuffers();
}

// Called by both Initialize and the destructor, so it has to work on a manager that holds nothing
// yet. The tables keep their size and counts, but with their slots null lookups find no object.
void WaterManager::ReleaseAll() {
    // The objects go before the tree their elements leave.
    for (auto& layer : layers_) {
        layer.reset();
    }
    for (auto& path : paths_) {
        path.reset();
    }
    for (auto& waveSet : waveSets_) {
        waveSet.reset();
    }
    // Without a tree, Load refuses to run until Initialize has made a new one.
    space_.reset();
    DestroyIndexBuffers();
    ReleaseResources();
    renderInterface_->ReleaseDeclaration();
}

void WaterManager::DumpDebugInfo() const {
    Log(LogLevel::Information, "   size: (%u, %u)", sizeX_, sizeZ_);
    Log(LogLevel::Information, "   numBlocks: (%u, %u)", numBlocksX_, numBlocksZ_);
    // These counts are slots in use by the tables, so a gap left by a failed load or by compacting
    // is counted too.
    Log(LogLevel::Information, "   numLayers: %u", numLayers_);
    Log(LogLevel::Information, "   numPaths: %u", numPaths_);
}

} // namespace GAME
