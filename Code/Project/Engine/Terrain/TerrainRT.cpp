/*
 * Loads a region's finished ground from its level record and answers queries on it. Load drops the
 * previous ground, checks the sizes, fills heights and layer bits (one entry per vertex) and masks
 * (one byte per cell), then creates the blocks and last the plugs. InitializeGraphics comes later:
 * it turns the masks into textures and sets graphicsReady_, without which RestoreDeviceResources
 * makes no textures or buffers. Unload gives the textures and terrain types back, and serves both
 * the destructor and a Load that fails halfway.
 */
#include "Engine/Terrain/TerrainRT.h"

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Terrain/TerrainPlug.h"
#include "Engine/Terrain/TerrainRenderInterface.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Engine/Terrain/TerrainType.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"

#include <algorithm>

namespace GAME {

namespace {

// Four 32-bit words and the 16 bytes that Load skips: 4 * 4 + 16 = 32.
constexpr size_t kHeaderBytes = 32;

// Null when no graphics engine exists, so each caller tests the result before it touches a
// texture.
RenderDevice* Device() {
    GraphicsEngine* graphics = GetGraphicsEngine();
    return graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
}

// Texels for the 8 x 8 alpha texture of a layer without a mask: full alpha everywhere, filled once
// on first use.
const std::array<uint8_t, 64>& OpaqueTexels() {
    static const std::array<uint8_t, 64> texels = [] {
        std::array<uint8_t, 64> t{};
        t.fill(255);
        return t;
    }();
    return texels;
}

} // namespace

TerrainRT::TerrainRT(Region* region)
    : TerrainBase(Kind::RunTime, region), renderInterface_(std::make_unique<TerrainRenderInterfaceRT>(*this)) {}

// Once this destructor ends, a virtual call from the base can no longer reach this override, so
// textures and types must be given back here.
TerrainRT::~TerrainRT() {
    TerrainRT::Unload();
}

// May run on ground that is already empty: Load starts with it and the destructor repeats it, and
// cleared lists leave the loop nothing to do. Without a device the texture handles are only
// dropped.
void TerrainRT::Unload() {
    RenderDevice* device = Device();
    for (Layer& layer : layers_) {
        if (layer.texture && device != nullptr) {
            device->DestroyTexture(layer.texture);
        }
        layer.texture.reset();
        if (layer.type != nullptr) {
            ObjectManager::Instance().DestroyObject(layer.type, "Code/Project/Engine/TerrainRT", 78);
            layer.type = nullptr;
        }
    }
    layers_.clear();
    heights_.clear();
    layerBits_.clear();
    layerBitBytes_ = 0;
    TerrainBase::Unload();
    TerrainBase::ReleaseBuffers();
}

void TerrainRT::ReleaseDeviceResources() {
    TerrainBase::ReleaseDeviceResources();
    if (RenderDevice* device = Device()) {
        for (Layer& layer : layers_) {
            if (layer.texture) {
                device->DestroyTexture(layer.texture);
            }
        }
    }
    ReleaseBuffers();
}

void TerrainRT::RestoreDeviceResources() {
    // Before InitializeGraphics has run there is nothing to bring back, so only the base class
    // acts.
    if (graphicsReady_) {
        if (RenderDevice* device = Device()) {
            const auto w = static_cast<int32_t>(GetVertexCountX()) - 1;
            const auto h = static_cast<int32_t>(GetVertexCountZ()) - 1;
            for (Layer& layer : layers_) {
                if (layer.texture) {
                    continue;
                }
                layer.texture = layer.mask.empty() ? device->CreateTextureFromAlpha(8, 8, OpaqueTexels().data())
                                                   : device->CreateTextureFromAlpha(w, h, layer.mask.data());
            }
        }
        CreateBuffers();
    }
    TerrainBase::RestoreDeviceResources();
}

void TerrainRT::RefreshLayerTextures() {
    for (Layer& layer : layers_) {
        if (layer.type != nullptr) {
            layer.type->RefreshBumpTextures();
        }
    }
}

bool TerrainRT::Load(MemoryReader& reader, int /*version*/) {
    Unload();
    if (!reader.CanRead(kHeaderBytes)) {
        reader.Fail();
        return false;
    }
    // The format word is read only to move past it; no value is refused.
    reader.ReadUInt32();
    const uint32_t n = reader.ReadUInt32();
    const uint32_t w = reader.ReadUInt32();
    const uint32_t h = reader.ReadUInt32();
    reader.Skip(16);
    if (!IsValidGridSize(w, h)) {
        Log(LogLevel::Error, "Terrain grid of %u x %u vertices is not a power of two plus one", w, h);
        return false;
    }
    // Widened before multiplying: the largest grid, 65537 x 65537, has 4,295,098,369 vertices,
    // more than 32 bits hold.
    const size_t vertexCount = size_t(w) * h;
    const size_t cellCount = size_t(w - 1) * (h - 1);
    // Bit 0 is the cut flag and layer L uses bit L + 1, so n layers need n + 1 bits: 7 layers fit
    // 1 byte, 8 layers take 2.
    const uint32_t bytes = n / 8 + 1;
    // Heights, layer bits and every layer's name length and mask must fit what is left.
    const uint64_t fixed = uint64_t(vertexCount) * 4 + (n > 0 ? uint64_t(vertexCount) * bytes : 0) + uint64_t(n) * 4 +
                           (n > 1 ? uint64_t(n - 1) * cellCount : 0) + 4;
    // Checked before the arrays are sized from these counts. A 3 x 3 grid with 2 layers needs 36
    // bytes of heights, 9 of bits, 8 of name lengths, 4 of mask and 4 for the plug count, 61 in
    // all. Name texts and plug records are not in the sum, as their lengths are not known yet.
    if (fixed > reader.GetRemaining()) {
        Log(LogLevel::Error, "Terrain data ends early");
        return false;
    }
    SetVertexCounts(w, h);
    layerBitBytes_ = bytes;
    heights_.resize(vertexCount);
    for (float& height : heights_) {
        height = reader.ReadFloat();
    }
    if (n > 0) {
        layerBits_.resize(vertexCount * bytes);
        reader.ReadBytes(layerBits_.data(), layerBits_.size());
    } else {
        // No bits stored: no vertex is cut.
        layerBits_.assign(vertexCount * bytes, 1);
    }
    for (uint32_t i = 0; i < n && reader.Ok(); ++i) {
        const uint32_t length = reader.ReadUInt32();
        std::string name;
        if (length <= kMaxNameLength && length <= reader.GetRemaining()) {
            name = reader.ReadString(length);
        }
        Layer layer;
        auto* type = name.empty() ? nullptr : ObjectManager::Instance().CreateObjectFromFile<TerrainType>(name);
        if (type == nullptr) {
            Log(LogLevel::Error, "Failed to load terrain type %s.", name);
        }
        // A layer whose type did not load is kept with a null type. Dropping it would shift the
        // layers above it away from their bits and from the indices the plugs name.
        layer.type = type;
        if (i > 0) {
            if (!reader.CanRead(cellCount)) {
                reader.Fail();
            } else {
                layer.mask.resize(cellCount);
                reader.ReadBytes(layer.mask.data(), cellCount);
            }
        }
        layers_.push_back(std::move(layer));
    }
    // The layer loop stops at the first failed read, so whatever was filled in so far is thrown
    // away.
    if (reader.Failed()) {
        Unload();
        return false;
    }
    // Heights and layer bits are complete by now; the blocks are created over them.
    CreateBlocks(false);
    const uint32_t plugCount = reader.ReadCount(8);
    for (uint32_t i = 0; i < plugCount && reader.Ok(); ++i) {
        auto plug = std::make_unique<TerrainPlug>();
        if (!plug->Read(reader, n)) {
            break;
        }
        // Edge outlines serve the rebuild of editable ground, so ComputeOutline is not called for
        // these plugs.
        plug->SetTerrain(this);
        plug->ComputeBox();
        plug->CreateGraphics();
        AddPlug(std::move(plug));
    }
    if (reader.Failed()) {
        Log(LogLevel::Error, "Terrain plugs are damaged");
        Unload();
        return false;
    }
    return true;
}

// Without a device the terrain types still load their textures and the terrain still counts as
// ready; only the layer textures are left out.
bool TerrainRT::InitializeGraphics() {
    const auto w = static_cast<int32_t>(GetVertexCountX()) - 1;
    const auto h = static_cast<int32_t>(GetVertexCountZ()) - 1;
    RenderDevice* device = Device();
    for (Layer& layer : layers_) {
        if (layer.type != nullptr) {
            layer.type->LoadTextures();
        }
        if (device == nullptr) {
            continue;
        }
        if (layer.texture) {
            device->DestroyTexture(layer.texture);
        }
        if (!layer.mask.empty()) {
            std::vector<uint8_t> texels(layer.mask.size() * 4);
            for (size_t i = 0; i < layer.mask.size(); ++i) {
                const int m = layer.mask[i];
                texels[4 * i + 0] = 0;
                texels[4 * i + 1] = 0;
                // Blue falls as the mask rises: it is 255 up to m = 63, 252 at 64, 108 at 100 and
                // 0 from 127 on. Alpha carries the mask itself.
                texels[4 * i + 2] = static_cast<uint8_t>(std::clamp(4 * (127 - m), 0, 255));
                texels[4 * i + 3] = static_cast<uint8_t>(m);
            }
            layer.texture = device->CreateTextureFromRGBA(w, h, texels.data());
        } else {
            layer.texture = device->CreateTextureFromAlpha(8, 8, OpaqueTexels().data());
        }
    }
    CreateBuffers();
    graphicsReady_ = true;
    return true;
}

void TerrainRT::MarkVisible(const ConvexVolume* volumes, int count) {
    std::vector<TerrainObject*>& list = TerrainScratchList();
    list.clear();
    std::vector<bool> first;
    QueryVolumes(list, volumes, count, &first);
    // The scratch list is shared, so the result is copied and the list emptied before any object
    // is called, in case an object asks for the list itself.
    const std::vector<TerrainObject*> objects = list;
    list.clear();
    for (size_t i = 0; i < objects.size(); ++i) {
        // An object with no entry in the flags counts as not primary.
        const bool primary = i < first.size() && first[i];
        if (!objects[i]->IsVisible(primary)) {
            objects[i]->SetVisible(primary);
        }
    }
}

const TerrainLayer* TerrainRT::LayerAt(uint32_t layer) const {
    return layer < layers_.size() ? &layers_[layer] : nullptr;
}

// Takes a cell, not a vertex. An unknown layer or a cell off the grid gives 0, and a layer without
// a mask gives 255.
int32_t TerrainRT::GetLayerAlpha(uint32_t layer, int32_t x, int32_t z) const {
    const std::optional<size_t> cell = CellIndex(x, z);
    if (layer >= layers_.size() || !cell) {
        return 0;
    }
    if (layers_[layer].mask.empty()) {
        return 255;
    }
    return layers_[layer].mask[*cell];
}

// Points at the vertex's layerBitBytes_ bytes. There is no range check, so callers test x and z
// first. With 17 vertices per row and 2 bytes each, vertex (3, 2) starts at (3 + 2 * 17) * 2 = 74.
const uint8_t* TerrainRT::GetLayerBits(int32_t x, int32_t z) const {
    return layerBits_.data() + (size_t(x) + size_t(z) * GetVertexCountX()) * layerBitBytes_;
}

bool TerrainRT::HasLayerBit(int32_t x, int32_t z, uint32_t layer) const {
    if (x < 0 || z < 0 || x >= static_cast<int32_t>(GetVertexCountX()) ||
        z >= static_cast<int32_t>(GetVertexCountZ()) || layer >= layers_.size()) {
        return false;
    }
    const uint8_t* bits = GetLayerBits(x, z);
    // The shift by one leaves room for the cut flag: layer 0 is bit 1 of byte 0, layer 7 is bit 0
    // of byte 1.
    return (bits[(layer + 1) / 8] & (1u << ((layer + 1) % 8))) != 0;
}

void TerrainRT::GetLayersInArea(std::vector<uint32_t>& out, const TerrainArea& area) const {
    out.clear();
    const std::optional<TerrainCellRect> cells = AreaCells(area);
    if (!cells) {
        return;
    }
    const auto [x0, z0, x1, z1] = *cells;
    // Walks from the top layer down and inserts at the front, so the result ascends. The search of
    // the inclusive rectangle ends at the first vertex that shows the layer.
    for (size_t k = layers_.size(); k-- > 0;) {
        bool shows = false;
        for (int32_t z = z0; z <= z1 && !shows; ++z) {
            for (int32_t x = x0; x <= x1 && !shows; ++x) {
                shows = HasLayerBit(x, z, static_cast<uint32_t>(k));
            }
        }
        if (shows) {
            out.insert(out.begin(), static_cast<uint32_t>(k));
        }
    }
}

// No range check: x and z must lie on the grid.
float TerrainRT::GetVertexHeight(int32_t x, int32_t z) const {
    return heights_[size_t(x) + size_t(z) * GetVertexCountX()];
}

bool TerrainRT::IsVertexCut(int32_t x, int32_t z) const {
    if (x < 0 || z < 0 || x >= static_cast<int32_t>(GetVertexCountX()) ||
        z >= static_cast<int32_t>(GetVertexCountZ())) {
        return false;
    }
    // The stored flag is inverted: a set bit means the vertex is kept.
    return (GetLayerBits(x, z)[0] & 1u) == 0;
}

TerrainRenderInterfaceBase* TerrainRT::GetRenderInterface() const {
    return renderInterface_.get();
}

bool TerrainRT::TouchesBorder(const TerrainTile& tile) const {
    const AABB& box = tile.GetBox();
    const Vec3 low = box.center - box.half;
    const Vec3 high = box.center + box.half;
    const float w = static_cast<float>(GetVertexCountX());
    const float h = static_cast<float>(GetVertexCountZ());
    // The last vertex is at w - 1, so w - 3 is 2 units inside it. On a 17-wide grid the box must
    // lie between 2 and 14, both excluded.
    return !(low.x > 2.0f && low.z > 2.0f && high.x < w - 3.0f && high.z < h - 3.0f);
}

} // namespace GAME
