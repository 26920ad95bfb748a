/*
 * Holds the editable terrain: a grid of vertex heights with painted layers over the cells between
 * them, read from and written to level data. Load fixes the grid size first, because masks,
 * coverage and impassable flags are sized by its cells, one fewer than the vertices each way.
 * Coverage is derived from the masks and tells which layers show in a cell; the export for the
 * run-time terrain works from it. Masks stay in memory as the source of the layer textures, so
 * those can be made again after device resources are released. A read that fails midway ends in
 * Unload, which empties what was built.
 */
#include "Engine/Terrain/Terrain.h"

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Level/LevelCellGrid.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Terrain/TerrainPlug.h"
#include "Engine/Terrain/TerrainRenderInterface.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Engine/Terrain/TerrainType.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Log.h"

#include <algorithm>

namespace GAME {

namespace {

constexpr const char* kImpassableShaderName = "Shaders/Debug/Impassable.ssh";

// Null without a graphics engine; callers then leave out the texture work, while the masks are
// still kept.
RenderDevice* Device() {
    GraphicsEngine* graphics = GetGraphicsEngine();
    return graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
}

GraphicsShader2* LoadShader(const char* name) {
    GraphicsEngine* graphics = GetGraphicsEngine();
    return graphics != nullptr ? graphics->LoadShader(name) : nullptr;
}

void UnloadShader(GraphicsShader2*& shader) {
    if (shader != nullptr) {
        if (GraphicsEngine* graphics = GetGraphicsEngine()) {
            graphics->UnloadShader(shader);
        }
        shader = nullptr;
    }
}

/// A record name as the chunk stores it: empty when too long or past the data, the bytes then
/// left unread.
std::string ReadLayerName(MemoryReader& reader, uint32_t maxLength) {
    const uint32_t length = reader.ReadUInt32();
    if (length > maxLength || length > reader.GetRemaining()) {
        return {};
    }
    return reader.ReadString(length);
}

} // namespace

// impassableShader_ is held as long as the terrain lives; loadImpassableShader_ is taken by Load,
// given back by Unload and preferred for drawing while it is there.
Terrain::Terrain(Region* region)
    : TerrainBase(Kind::Editable, region), renderInterface_(std::make_unique<TerrainRenderInterface>(*this)) {
    impassableShader_ = LoadShader(kImpassableShaderName);
}

Terrain::~Terrain() {
    Terrain::Unload();
    UnloadShader(impassableShader_);
}

// The layer owns its texture and its type object. Both members are cleared after release, so a
// second call on the same layer does nothing.
void Terrain::DestroyLayer(Layer& layer) {
    if (layer.texture) {
        if (RenderDevice* device = Device()) {
            device->DestroyTexture(layer.texture);
        }
        layer.texture.reset();
    }
    if (layer.type != nullptr) {
        ObjectManager::Instance().DestroyObject(layer.type, "Code/Project/Engine/Terrain", 439);
        layer.type = nullptr;
    }
}

void Terrain::Unload() {
    for (Layer& layer : layers_) {
        DestroyLayer(layer);
    }
    layers_.clear();
    vertices_.clear();
    tileBlend_.clear();
    impassable_.clear();
    TerrainBase::Unload();
    TerrainBase::ReleaseBuffers();
    UnloadShader(loadImpassableShader_);
    // From here GetRenderInterface returns null until Load makes a new interface, which it does
    // right after its own call to Unload.
    renderInterface_.reset();
}

void Terrain::ReleaseDeviceResources() {
    TerrainBase::ReleaseDeviceResources();
    RenderDevice* device = Device();
    for (Layer& layer : layers_) {
        if (layer.texture && device != nullptr) {
            device->DestroyTexture(layer.texture);
        }
    }
    ReleaseBuffers();
}

void Terrain::RestoreDeviceResources() {
    // Textures are rebuilt from the masks in memory. Without a device or heights only that part is
    // skipped; the buffer and base steps still run.
    if (RenderDevice* device = Device(); device != nullptr && HasHeights()) {
        const auto w = static_cast<int32_t>(GetVertexCountX()) - 1;
        const auto h = static_cast<int32_t>(GetVertexCountZ()) - 1;
        for (Layer& layer : layers_) {
            if (layer.texture) {
                device->DestroyTexture(layer.texture);
            }
            layer.texture = device->CreateTextureFromAlpha(w, h, layer.mask.data());
        }
    }
    CreateBuffers();
    TerrainBase::RestoreDeviceResources();
}

void Terrain::RefreshLayerTextures() {
    for (Layer& layer : layers_) {
        if (layer.type != nullptr) {
            layer.type->RefreshBumpTextures();
        }
    }
}

// The first layer has no mask in the data. The result says whether the reader is still good, not
// whether a layer was made.
bool Terrain::ReadLayer(MemoryReader& reader, bool first) {
    std::string name = ReadLayerName(reader, kMaxNameLength);
    if (!name.empty() && name.front() == '\\') {
        name.erase(0, 1);
    }
    std::vector<uint8_t> mask;
    if (!first) {
        const size_t cells = size_t(GetVertexCountX() - 1) * (GetVertexCountZ() - 1);
        // Tested before the mask is allocated; failing the reader also ends the layer loop in
        // Load.
        if (!reader.CanRead(cells)) {
            reader.Fail();
            return false;
        }
        mask.resize(cells);
        reader.ReadBytes(mask.data(), cells);
    }
    // A layer whose record makes no type is left out; its mask has been read all the same.
    CreateLayer(name, first ? nullptr : mask.data());
    return reader.Ok();
}

bool Terrain::Load(MemoryReader& reader, int version) {
    Unload();
    renderInterface_ = std::make_unique<TerrainRenderInterface>(*this);
    const int32_t w = reader.ReadInt32();
    const int32_t h = reader.ReadInt32();
    if (reader.Failed() || !IsValidGridSize(w, h)) {
        Log(LogLevel::Error, "Terrain grid of %d x %d vertices is not a power of two plus one", w, h);
        return false;
    }
    const size_t vertexCount = size_t(w) * size_t(h);
    const size_t cellCount = size_t(w - 1) * size_t(h - 1);
    // ReadLayer and CreateLayer work out the mask size from these counts, so they have to be set
    // before the first layer is read.
    SetVertexCounts(static_cast<uint32_t>(w), static_cast<uint32_t>(h));
    // Each further layer takes at least four bytes of name length and one mask byte per cell: on a
    // 5 x 5 grid with 16 cells, that is 20 bytes.
    const uint32_t layerCount = reader.ReadUInt32();
    // Every layer but the first carries a mask; a count the data cannot hold is damage.
    if (layerCount > 1 && !reader.CheckCount(uint64_t(layerCount - 1), cellCount + 4)) {
        Unload();
        return false;
    }
    for (uint32_t i = 0; i < layerCount && reader.Ok(); ++i) {
        ReadLayer(reader, i == 0);
    }
    // A vertex takes 20 bytes: its height and the word after it (8), then three blend floats (12).
    // Impassable flags take four bytes per cell, so a 3 x 3 grid needs 9 * 20 + 4 * 4 = 196 bytes.
    const size_t impassableBytes = version >= kImpassableVersion ? cellCount * 4 : 0;
    if (reader.Failed() || !reader.CheckCount(vertexCount, 20) ||
        uint64_t(reader.GetRemaining()) < uint64_t(vertexCount) * 20 + impassableBytes) {
        Log(LogLevel::Error, "Terrain data ends early");
        Unload();
        return false;
    }
    vertices_.assign(vertexCount, {});
    tileBlend_.assign(vertexCount, {});
    impassable_.assign(cellCount, 0);
    // Runs once all layers are in, since a layer's coverage depends on the layer above it and
    // CreateLayer leaves its cells Hidden.
    UpdateLayerCoverage(0, 0, w - 1, h - 1);
    for (Vertex& v : vertices_) {
        v.height = reader.ReadFloat();
        // Read past to keep in step with the data; the vertex keeps its default cut flag.
        reader.ReadUInt32();
    }
    for (TileBlend& b : tileBlend_) {
        b.baseHeight = reader.ReadFloat();
        b.tileHeight = reader.ReadFloat();
        b.tileWeight = reader.ReadFloat();
    }
    if (version >= kImpassableVersion) {
        for (uint8_t& cell : impassable_) {
            cell = reader.ReadInt32() != 0 ? 1 : 0;
        }
    }
    if (reader.Failed()) {
        Unload();
        return false;
    }
    loadImpassableShader_ = LoadShader(kImpassableShaderName);
    CreateBlocks(true);
    return true;
}

// Returns false, with nothing added, when there is no grid, no name or no type from the record. A
// given mask must hold one byte per cell. The type belongs to the layer from here on and is
// destroyed with it.
bool Terrain::CreateLayer(const std::string& name, const uint8_t* mask) {
    if (!HasHeights()) {
        return false;
    }
    auto* type = name.empty() ? nullptr : ObjectManager::Instance().CreateObjectFromFile<TerrainType>(name);
    if (type == nullptr) {
        return false;
    }
    Layer layer;
    layer.type = type;
    layer.type->LoadTextures();
    const size_t cells = size_t(GetVertexCountX() - 1) * (GetVertexCountZ() - 1);
    if (mask != nullptr) {
        layer.mask.assign(mask, mask + cells);
    } else {
        // Without a mask the bottom layer is solid everywhere, and one added above it starts
        // invisible.
        layer.mask.assign(cells, layers_.empty() ? 255 : 0);
    }
    if (RenderDevice* device = Device()) {
        layer.texture = device->CreateTextureFromAlpha(static_cast<int32_t>(GetVertexCountX() - 1),
                                                       static_cast<int32_t>(GetVertexCountZ() - 1), layer.mask.data());
    }
    layer.coverage.assign(cells, LayerCoverage::Hidden);
    layers_.push_back(std::move(layer));
    return true;
}

// The rectangle is in cells and is clipped to the grid. A cell's state reads masks up to one cell
// away, so a mask change also affects the cells around the changed ones.
void Terrain::UpdateLayerCoverage(int32_t x, int32_t z, int32_t width, int32_t depth) {
    if (layers_.empty() || !HasHeights()) {
        return;
    }
    const auto cw = static_cast<int32_t>(GetVertexCountX()) - 1;
    const auto ch = static_cast<int32_t>(GetVertexCountZ()) - 1;
    const int32_t x0 = std::max(x, 0);
    const int32_t z0 = std::max(z, 0);
    const int32_t x1 = std::min(x + width, cw);
    const int32_t z1 = std::min(z + depth, ch);
    const size_t n = layers_.size();
    // Judges the 3 x 3 cells around a cell, fewer at the grid's edge. A lowest mask of 250 or more
    // gives Opaque, a highest of 5 or less Transparent; eight cells at 255 and one at 249 give
    // Blended.
    auto neighbourhood = [&](const Layer& layer, int32_t cx, int32_t cz) {
        int lowest = 255;
        int highest = 0;
        for (int32_t j = std::max(cz - 1, 0); j <= std::min(cz + 1, ch - 1); ++j) {
            for (int32_t i = std::max(cx - 1, 0); i <= std::min(cx + 1, cw - 1); ++i) {
                const int m = layer.mask[size_t(i + j * cw)];
                lowest = std::min(lowest, m);
                highest = std::max(highest, m);
            }
        }
        if (lowest >= 250) {
            return LayerCoverage::Opaque;
        }
        return highest < 6 ? LayerCoverage::Transparent : LayerCoverage::Blended;
    };
    // Goes from the top layer down, because each state depends on that of the same cell one layer
    // above. Opaque and Hidden both make the next layer down Hidden, so one opaque layer hides the
    // whole stack under it.
    for (size_t k = n; k-- > 0;) {
        Layer& layer = layers_[k];
        for (int32_t cz = z0; cz < z1; ++cz) {
            for (int32_t cx = x0; cx < x1; ++cx) {
                const size_t cell = size_t(cx + cz * cw);
                LayerCoverage state;
                if (n == 1) {
                    state = LayerCoverage::Opaque;
                } else {
                    const bool top = k == n - 1;
                    const LayerCoverage above = top ? LayerCoverage::Transparent : layers_[k + 1].coverage[cell];
                    const bool aboveShowsThrough =
                        above == LayerCoverage::Transparent || above == LayerCoverage::Blended;
                    // The bottom layer's mask is not consulted: wherever it can be seen it is
                    // Opaque, which gives the cell a solid base.
                    if (k == 0) {
                        state = aboveShowsThrough ? LayerCoverage::Opaque : LayerCoverage::Hidden;
                    } else if (top || aboveShowsThrough) {
                        state = neighbourhood(layer, cx, cz);
                    } else {
                        state = LayerCoverage::Hidden;
                    }
                }
                layer.coverage[cell] = state;
            }
        }
    }
}

LayerCoverage Terrain::GetLayerCoverage(uint32_t layer, int32_t x, int32_t z) const {
    const std::optional<size_t> cell = CellIndex(x, z);
    if (layer >= layers_.size() || !cell) {
        return LayerCoverage::Hidden;
    }
    return layers_[layer].coverage[*cell];
}

// The pointer goes into layers_, so it lasts only until a layer is added or the terrain is
// unloaded.
const TerrainLayer* Terrain::LayerAt(uint32_t layer) const {
    return layer < layers_.size() ? &layers_[layer] : nullptr;
}

int32_t Terrain::GetLayerAlpha(uint32_t layer, int32_t x, int32_t z) const {
    const std::optional<size_t> cell = CellIndex(x, z);
    if (layer >= layers_.size() || !cell) {
        return 0;
    }
    return layers_[layer].mask[*cell];
}

void Terrain::GetLayersInArea(std::vector<uint32_t>& out, const TerrainArea& area) const {
    out.clear();
    const std::optional<TerrainCellRect> cells = AreaCells(area);
    if (!cells) {
        return;
    }
    const auto [x0, z0, x1, z1] = *cells;
    // Searches from the top down and inserts at the front, so `out` ends in ascending order,
    // bottom layer first. The cell bounds are inclusive.
    for (size_t k = layers_.size(); k-- > 0;) {
        bool shows = false;
        bool everywhereOpaque = true;
        for (int32_t z = z0; z <= z1; ++z) {
            for (int32_t x = x0; x <= x1; ++x) {
                const LayerCoverage c = GetLayerCoverage(static_cast<uint32_t>(k), x, z);
                shows = shows || c == LayerCoverage::Blended || c == LayerCoverage::Opaque;
                everywhereOpaque = everywhereOpaque && c == LayerCoverage::Opaque;
            }
        }
        if (shows) {
            out.insert(out.begin(), static_cast<uint32_t>(k));
        }
        // Nothing below a layer that is opaque over the entire area can show. With layer 3 on top
        // blended and layer 2 opaque everywhere, the result is {2, 3}.
        if (everywhereOpaque) {
            break;
        }
    }
}

// The caller keeps x and z inside the vertex grid; the cut flag methods below test theirs.
float Terrain::GetVertexHeight(int32_t x, int32_t z) const {
    return vertices_[size_t(x) + size_t(z) * GetVertexCountX()].height;
}

bool Terrain::IsVertexCut(int32_t x, int32_t z) const {
    if (x < 0 || z < 0 || x >= static_cast<int32_t>(GetVertexCountX()) ||
        z >= static_cast<int32_t>(GetVertexCountZ())) {
        return false;
    }
    return vertices_[size_t(x) + size_t(z) * GetVertexCountX()].cut;
}

void Terrain::SetVertexCut(int32_t x, int32_t z, bool cut) {
    if (x < 0 || z < 0 || x >= static_cast<int32_t>(GetVertexCountX()) ||
        z >= static_cast<int32_t>(GetVertexCountZ())) {
        return;
    }
    vertices_[size_t(x) + size_t(z) * GetVertexCountX()].cut = cut;
}

TerrainRenderInterfaceBase* Terrain::GetRenderInterface() const {
    return renderInterface_.get();
}

// Replaces every flag rather than adding to them, so a cell the grid does not block becomes
// passable. Relies on Load having sized impassable_.
void Terrain::ApplyImpassableMap(LevelCellGrid& grid) {
    if (!grid.IsLoaded() || !HasHeights()) {
        return;
    }
    const auto cw = static_cast<int32_t>(GetVertexCountX()) - 1;
    const auto ch = static_cast<int32_t>(GetVertexCountZ()) - 1;
    for (int32_t z = 0; z < ch; ++z) {
        for (int32_t x = 0; x < cw; ++x) {
            impassable_[size_t(x + z * cw)] = grid.IsBlocked(x, z) ? 1 : 0;
        }
    }
}

bool Terrain::IsImpassable(int32_t x, int32_t z) const {
    const std::optional<size_t> cell = CellIndex(x, z);
    return cell && impassable_[*cell] != 0;
}

bool Terrain::TouchesBorder(const TerrainTile& tile) const {
    // With 65 vertices the far edge lies at 64 and the limit is 63, so a band one unit wide counts
    // as border on every side.
    const float maxX = static_cast<float>(GetVertexCountX()) - 2.0f;
    const float maxZ = static_cast<float>(GetVertexCountZ()) - 2.0f;
    for (size_t i = 0; i < tile.GetNumOutlines(); ++i) {
        for (const OutlinePoint& p : tile.GetOutline(i)) {
            if (p.x <= 1.0f || p.z <= 1.0f || p.x >= maxX || p.z >= maxZ) {
                return true;
            }
        }
    }
    return false;
}

void Terrain::Update(const ConvexVolume* volumes, int count, int elapsedMs) {
    UpdateGeometry();
    UpdateLayers();
    TerrainBase::Update(volumes, count, elapsedMs);
}

// Only switches objects on; those outside the volumes keep the state they have.
void Terrain::MarkVisible(const ConvexVolume* volumes, int count) {
    std::vector<TerrainObject*> objects;
    QueryVolumes(objects, volumes, count);
    for (TerrainObject* o : objects) {
        if (!o->IsVisible(true)) {
            o->SetVisible(true);
        }
    }
}

void Terrain::DrawImpassableCells(GraphicsPrimitiveDrawer& drawer) const {
    GraphicsShader2* shader = loadImpassableShader_ != nullptr ? loadImpassableShader_ : impassableShader_;
    if (shader == nullptr || impassable_.empty()) {
        return;
    }
    static const Md5Digest kPass = HashName("normal");
    drawer.SetShader(shader, kPass);
    drawer.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    drawer.Begin(false);
    // Whole cells per batch: six vertices each, flushed before the drawer's list is full.
    constexpr size_t kCellsPerBatch = GraphicsPrimitiveDrawer::kMaxVertices / 6;
    size_t batched = 0;
    const auto cw = static_cast<int32_t>(GetVertexCountX()) - 1;
    const auto ch = static_cast<int32_t>(GetVertexCountZ()) - 1;
    auto corner = [&](int32_t x, int32_t z) {
        drawer.AddVertex(static_cast<float>(x), GetVertexHeight(x, z), static_cast<float>(z));
    };
    for (int32_t z = 0; z < ch; ++z) {
        for (int32_t x = 0; x < cw; ++x) {
            if (impassable_[static_cast<size_t>(x + z * cw)] == 0) {
                continue;
            }
            if (batched == kCellsPerBatch) {
                drawer.Flush();
                drawer.Begin(false);
                batched = 0;
            }
            // Two triangles that share the diagonal from (x, z) to (x + 1, z + 1).
            corner(x, z);
            corner(x, z + 1);
            corner(x + 1, z + 1);
            corner(x, z);
            corner(x + 1, z + 1);
            corner(x + 1, z);
            ++batched;
        }
    }
    drawer.End();
    drawer.Flush();
}

// Must keep the order and widths that Load reads. The impassable flags are written
// unconditionally, so the data has to be loaded with a version of at least kImpassableVersion.
// Plugs are left to WriteRunTime.
void Terrain::Write(BinaryWriter& writer) const {
    const uint32_t w = GetVertexCountX();
    const uint32_t h = GetVertexCountZ();
    writer.WriteInt32(static_cast<int32_t>(w));
    writer.WriteInt32(static_cast<int32_t>(h));
    writer.WriteUInt32(static_cast<uint32_t>(layers_.size()));
    for (size_t i = 0; i < layers_.size(); ++i) {
        writer.WriteString(layers_[i].type != nullptr ? layers_[i].type->GetObjectNameString() : std::string());
        if (i > 0) {
            writer.WriteBytes(layers_[i].mask.data(), layers_[i].mask.size());
        }
    }
    for (const Vertex& v : vertices_) {
        writer.WriteFloat(v.height);
        writer.WriteInt32(v.cut ? 1 : 0);
    }
    for (const TileBlend& b : tileBlend_) {
        writer.WriteFloat(b.baseHeight);
        writer.WriteFloat(b.tileHeight);
        writer.WriteFloat(b.tileWeight);
    }
    for (uint8_t cell : impassable_) {
        writer.WriteInt32(cell);
    }
}

// Writes coverage as bits per vertex in place of the cut words, and adds the plugs; tile blend and
// impassable flags are not part of this form.
void Terrain::WriteRunTime(BinaryWriter& writer) const {
    const uint32_t w = GetVertexCountX();
    const uint32_t h = GetVertexCountZ();
    const auto n = static_cast<uint32_t>(layers_.size());
    writer.WriteUInt32(1);
    writer.WriteUInt32(n);
    writer.WriteUInt32(w);
    writer.WriteUInt32(h);
    const uint8_t reserved[16] = {};
    writer.WriteBytes(reserved, sizeof reserved);
    for (const Vertex& v : vertices_) {
        writer.WriteFloat(v.height);
    }
    if (n > 0) {
        // One bit per layer, after bit 0 for the vertex itself: 7 layers fit in one byte, 8 need
        // two. Without layers no bits are written, not even bit 0.
        const uint32_t bytes = n / 8 + 1;
        std::vector<uint8_t> bits(bytes);
        for (uint32_t z = 0; z < h; ++z) {
            for (uint32_t x = 0; x < w; ++x) {
                std::fill(bits.begin(), bits.end(), 0);
                // The last row and column of vertices have no cell of their own and use the one
                // before: with 5 vertices in a row, vertex 4 takes cell 3.
                const auto cx = static_cast<int32_t>(std::min(x, w - 2));
                const auto cz = static_cast<int32_t>(std::min(z, h - 2));
                for (uint32_t k = 0; k < n; ++k) {
                    const uint32_t byte = (k + 1) / 8;
                    const auto bit = static_cast<uint8_t>(1u << ((k + 1) % 8));
                    const LayerCoverage c = GetLayerCoverage(k, cx, cz);
                    if (c == LayerCoverage::Blended) {
                        bits[byte] |= bit;
                    } else if (c == LayerCoverage::Opaque) {
                        // An opaque layer hides everything below it.
                        std::fill(bits.begin(), bits.begin() + byte, 0);
                        // Assigns rather than ors, which also clears the lower layers sharing this
                        // byte. Layers come in ascending order, so no higher bit is set yet.
                        bits[byte] = bit;
                    }
                }
                // Set last, because an opaque layer wipes bit 0. For an uncut vertex with layer 0
                // opaque and layer 1 blended, the byte goes from 2 to 6 to 7.
                if (!IsVertexCut(static_cast<int32_t>(x), static_cast<int32_t>(z))) {
                    bits[0] |= 1;
                }
                writer.WriteBytes(bits.data(), bits.size());
            }
        }
    }
    for (size_t i = 0; i < layers_.size(); ++i) {
        writer.WriteString(layers_[i].type != nullptr ? layers_[i].type->GetObjectNameString() : std::string());
        if (i > 0) {
            writer.WriteBytes(layers_[i].mask.data(), layers_[i].mask.size());
        }
    }
    writer.WriteUInt32(static_cast<uint32_t>(GetPlugs().size()));
    for (const auto& plug : GetPlugs()) {
        plug->Write(writer);
    }
}

} // namespace GAME
