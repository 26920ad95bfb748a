/*
 * Draws terrain in three passes: a solid base, the blended ground layers, then grass. Initialize
 * takes the objects to draw, keeps the blocks among them and picks the ground shader; the renderer
 * then asks for pass count, style and shader, and Render sends a pass to its drawing routine. The
 * ground routines share one dynamic index buffer, written cell by cell over the terrain's single
 * vertex buffer, while grass uses per-block buffers. Subclasses supply the terrain and the
 * per-cell tests for layers and holes. The free functions and TerrainStyles give the same pass
 * rules to code that draws each layer as its own pass.
 */
#include "Engine/Terrain/TerrainRenderInterface.h"

#include "Engine/Effects/EffectDraw.h"
#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainBlock.h"
#include "Engine/Terrain/TerrainRT.h"
#include "Engine/Terrain/TerrainType.h"
#include "Engine/World/Region.h"
#include "Utility/Format.h"
#include "Utility/Log.h"

#include <algorithm>

namespace GAME {

namespace {

struct ParameterNames {
    Md5Digest objectToRegion = HashName("objectToRegionMatrix");
    Md5Digest objectToScreen = HashName("objectToScreenMatrix");
    Md5Digest objectToWorld = HashName("objectToWorldMatrix");
    Md5Digest regionToSceneOffset = HashName("regionToSceneOffset");
    Md5Digest terrainOffset = HashName("terrainOffset");
    Md5Digest textureOffset = HashName("textureOffset");
    Md5Digest textureScale = HashName("textureScale");
    Md5Digest opacityTexture = HashName("opacityTexture");
};

// The hashes are computed once, on the first call, and shared by each later one, so the drawing
// code never hashes a name per draw.
const ParameterNames& Names() {
    static const ParameterNames names;
    return names;
}

constexpr const char* kGrassShader = "Shaders\\Grass.ssh";
constexpr const char* kLowQualityShader = "Shaders\\Terrain\\TerrainLowQuality.ssh";
constexpr const char* kStandardShader = "Shaders\\Terrain\\TerrainStandard.ssh";

/// The sphere test of the collectors: a radius not above zero takes every block.
bool SphereTouchesBox(const Sphere& sphere, const AABB& box) {
    // Written as a negated comparison so that a NaN radius also counts as no limit.
    if (!(sphere.radius > 0.0f)) {
        return true;
    }
    // Starts from the squared radius and takes away the squared gap between centre and box on each
    // axis; going below zero means the box is out of reach. With radius 2 and a box of half size
    // 1.5 whose centre is 3 away on x, the gap is 1.5 and 4 - 2.25 leaves 1.75, a touch. The same
    // gap on a second axis gives -0.5, a miss. A sphere that just grazes the box ends at zero and
    // counts as touching.
    float d = sphere.radius * sphere.radius;
    for (int axis = 0; axis < 3; ++axis) {
        const float e = sphere.center[axis] - box.center[axis];
        const float h = box.half[axis];
        // If neither branch is taken, the centre lies within the box's span on this axis and the
        // axis costs nothing.
        if (e + h < 0.0f) {
            d -= (e + h) * (e + h);
        } else if (e - h > 0.0f) {
            d -= (e - h) * (e - h);
        }
        if (d < 0.0f) {
            return false;
        }
    }
    return true;
}

// The boxes are apart as soon as their centres are further from each other on one axis than their
// half sizes together. Boxes that only share a face count as touching.
bool BoxTouchesBox(const AABB& a, const AABB& b) {
    for (int axis = 0; axis < 3; ++axis) {
        if (Abs(a.center[axis] - b.center[axis]) > a.half[axis] + b.half[axis]) {
            return false;
        }
    }
    return true;
}

// An item without a light's reach carries a radius not above zero, which the sphere tests read as
// no limit.
Sphere ItemSphere(const RenderItem& item) {
    return Sphere{item.sphereCenter, item.sphereRadius};
}

/// The ground textures repeat every ten units of the world, so a region's offset moves them by
/// its remainder; the opacity textures span the grid once.
void SetTexturePlacement(GraphicsShader2& shader, int32_t offsetX, int32_t offsetZ, const TerrainBase& terrain) {
    const ParameterNames& names = Names();
    // A truncating remainder: the offset's sign carries over.
    shader.SetFloat2(names.textureOffset, 0, static_cast<float>(offsetX % 10) * 0.1f,
                     static_cast<float>(offsetZ % 10) * 0.1f);
    // Divides by cells, not vertices: 129 vertices make 128 cells, so the scale is 1/128 and the
    // last vertex lands exactly on 1. The grid needs at least two vertices each way, or this
    // divides by zero.
    shader.SetFloat2(names.textureScale, 0, 1.0f / (static_cast<float>(terrain.GetVertexCountX()) - 1.0f),
                     1.0f / (static_cast<float>(terrain.GetVertexCountZ()) - 1.0f));
}

} // namespace

// Maps a pass to the layer it draws, or null if it draws none. Outside reflection, pass 0 is the
// solid ground and the layers follow from last to first: with layers {2, 5, 7}, pass 1 gives 7 and
// pass 3 gives 2. Reflection has no solid pass and runs forwards, so pass 0 gives 2. The pointer
// refers into the vector and lasts only as long as its elements stay in place.
const uint32_t* TerrainPassLayer(const std::vector<uint32_t>& layers, uint32_t pass, bool reflection) {
    if (reflection) {
        return pass < layers.size() ? &layers[pass] : nullptr;
    }
    if (pass == 0 || pass > layers.size()) {
        return nullptr;
    }
    return &layers[layers.size() - pass];
}

// Sets the matrices and offset that ground drawing shares. It does not push the shader's
// parameters, so a caller that wants the old values back must push before and pop after.
void SetGroundPlacement(GraphicsShader2& shader, const GraphicsSceneRenderer& renderer, const RenderItem& item,
                        const Mat4& objectToRegion) {
    const ParameterNames& names = Names();
    const Mat4 region = CoordsToMatrix(item.regionTransform);
    shader.SetMatrix4x4(names.objectToRegion, 0, MatrixRows(objectToRegion));
    // The product applies from right to left: object to region, region to scene, then view and
    // projection. Swapping factors would misplace every region that is not at the origin.
    shader.SetMatrix4x4(names.objectToScreen, 0,
                        MatrixRows(Multiply(Multiply(renderer.GetViewProjection(), region), objectToRegion)));
    const Vec3 t = item.regionTransform.t;
    shader.SetFloat3(names.regionToSceneOffset, 0, t.x, t.y, t.z);
}

// Sets up one piece of ground for a renderer that gives each layer its own pass. The placement is
// set in every case; textures follow only if the pass has a layer, so the solid pass stops early.
void SetTerrainPieceParameters(GraphicsShader2& shader, const GraphicsSceneRenderer& renderer, const RenderItem& item,
                               const Mat4& objectToRegion, TerrainBase& terrain, const std::vector<uint32_t>& layers,
                               const Md5Digest& style) {
    SetGroundPlacement(shader, renderer, item, objectToRegion);
    const uint32_t* layer = TerrainPassLayer(layers, item.pass, style == TerrainStyles::Get().reflection);
    if (layer == nullptr) {
        return;
    }
    const Region* region = terrain.GetRegion();
    // A terrain with no region is textured as if its region had offset zero.
    SetTexturePlacement(shader, region != nullptr ? region->GetOffset().x : 0,
                        region != nullptr ? region->GetOffset().z : 0, terrain);
    shader.SetTexture(Names().opacityTexture, 0, terrain.GetLayerTexture(*layer));
    // A layer without a type still gets its opacity texture but leaves the ground textures as they
    // were.
    if (TerrainType* type = terrain.GetLayerType(*layer)) {
        type->ApplyGroundTextures(shader);
    }
}

const TerrainStyles& TerrainStyles::Get() {
    // The values are matched to the members by position, so this order must follow the order of
    // declaration in the header.
    static const TerrainStyles styles{
        HashName("ambientLightStyle"),
        HashName("dLightDiffuseAmbientStyle"),
        HashName("pLightDiffuseAmbientStyle"),
        HashName("dLightDiffuseStyle"),
        HashName("pLightDiffuseStyle"),
        HashName("fogStyle"),
        HashName("reflectionStyle"),
        HashName("depthStyle"),
        HashName("dShadowFilterStyle"),
        HashName("pShadowFilterStyle"),
        HashName("None"),
    };
    return styles;
}

// Picks the style of the solid pass drawn beneath the blended layers. Ambient light lays down
// depth in both qualities. For directional and point lights the quality decides which of the two
// diffuse styles gets the shadow filter: the one with ambient at low quality, the plain one
// otherwise; the other gets depth. Styles not listed, reflection among them, yield none.
Md5Digest TerrainStyles::SolidPassStyle(const Md5Digest& style, bool lowQuality, bool withFog) const {
    if (style == ambientLight) {
        return depth;
    }
    if (style == directionalDiffuseAmbient) {
        return lowQuality ? directionalShadowFilter : depth;
    }
    if (style == pointDiffuseAmbient) {
        return lowQuality ? pointShadowFilter : depth;
    }
    if (style == directionalDiffuse) {
        return lowQuality ? depth : directionalShadowFilter;
    }
    if (style == pointDiffuse) {
        return lowQuality ? depth : pointShadowFilter;
    }
    // Fog is kept only when the caller asks for it; without withFog it falls through to none.
    if (style == fog && withFog) {
        return fog;
    }
    return none;
}

// Three layers need four passes, the first being the solid ground, but only three under
// reflection. This must agree with TerrainPassLayer, which numbers the passes in the same way.
int32_t TerrainStyles::LayeredPassCount(const Md5Digest& style, size_t layerCount) const {
    return static_cast<int32_t>(layerCount) + (style == reflection ? 0 : 1);
}

Md5Digest TerrainStyles::LayeredPassStyle(int32_t pass, const Md5Digest& style, bool lowQuality, bool withFog) const {
    if (pass == 0 && !(style == reflection)) {
        return SolidPassStyle(style, lowQuality, withFog);
    }
    // Fog is left to the solid pass; repeating it on each layer would lay it over the same ground
    // several times.
    return style == fog ? none : style;
}

TerrainRenderInterfaceBase::TerrainRenderInterfaceBase() {
    GraphicsEngine* graphics = GetGraphicsEngine();
    if (graphics == nullptr) {
        return;
    }
    if (RenderDevice* device = graphics->GetRenderDevice()) {
        // Stream 0 holds position, normal and texture coordinate in 12 + 12 + 8 = 32 bytes, and
        // stream 1 one pair of floats in 8. RenderGrass passes the same two strides, so a change
        // here must be made there too.
        const std::array<VertexElement, 4> elements{{
            {0, VertexUsage::Position, VertexElementType::Float3},
            {0, VertexUsage::Normal, VertexElementType::Float3},
            {0, VertexUsage::TexCoord0, VertexElementType::Float2},
            {1, VertexUsage::TexCoord1, VertexElementType::Float2},
        }};
        grassDeclaration_ = device->CreateVertexDeclaration(elements);
    }
    grassShader_ = graphics->LoadShader(kGrassShader);
    lowQualityShader_ = graphics->LoadShader(kLowQualityShader);
    standardShader_ = graphics->LoadShader(kStandardShader);
    // A default until Initialize chooses by detail level. This is a second pointer to a shader
    // already held, not another load.
    groundShader_ = standardShader_;
}

TerrainRenderInterfaceBase::~TerrainRenderInterfaceBase() {
    GraphicsEngine* graphics = GetGraphicsEngine();
    if (graphics == nullptr) {
        return;
    }
    if (grassDeclaration_) {
        if (RenderDevice* device = graphics->GetRenderDevice()) {
            device->DestroyVertexDeclaration(grassDeclaration_);
        }
    }
    // groundShader_ is left out on purpose: it equals one of the other two ground shaders, and
    // listing it would unload that one twice.
    for (GraphicsShader2* shader : {grassShader_, lowQualityShader_, standardShader_}) {
        if (shader != nullptr) {
            graphics->UnloadShader(shader);
        }
    }
}

// The count does not depend on the style. A pass that a style has no use for is answered with the
// none style by GetStyle instead.
int32_t TerrainRenderInterfaceBase::GetNumPasses(const Md5Digest&, int32_t) {
    return visibleBlocks_.empty() ? 0 : 3;
}

OrientedBox TerrainRenderInterfaceBase::GetBoundingBox(const Region*) {
    return OrientedBox(bounds_);
}

// The values rise with the pass, so solid ground has the lowest and grass the highest. A pass
// outside the three gets 0, which falls between the first two.
int32_t TerrainRenderInterfaceBase::GetPassLayer(int32_t pass, const Md5Digest&, int32_t) {
    switch (pass) {
    case 0:
        return -1;
    case 1:
        return 3;
    case 2:
        return 1000;
    default:
        return 0;
    }
}

GraphicsShader2* TerrainRenderInterfaceBase::GetShader(int32_t pass, const Md5Digest&) {
    return pass == 2 ? grassShader_ : groundShader_;
}

Md5Digest TerrainRenderInterfaceBase::GetStyle(int32_t pass, const Md5Digest& style, int32_t) {
    const TerrainStyles& styles = TerrainStyles::Get();
    if (pass == 0) {
        return styles.SolidPassStyle(style, lowQuality_, true);
    }
    // The solid pass has already taken the fog for the ground. Grass has no such pass beneath it,
    // so pass 2 keeps the fog style.
    if (pass == 1 && style == styles.fog) {
        return styles.none;
    }
    return style;
}

void TerrainRenderInterfaceBase::Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                                        GraphicsSceneRenderer& renderer) {
    switch (item.pass) {
    case 0:
        RenderSolidGround(canvas, renderer, item);
        break;
    case 1:
        // Reflection draws the layers first to last and the other styles last to first, the same
        // orders as in TerrainPassLayer.
        RenderGround(canvas, renderer, item, !(style == TerrainStyles::Get().reflection));
        break;
    case 2:
        RenderGrass(canvas, renderer, item);
        break;
    default:
        break;
    }
}

void TerrainRenderInterfaceBase::DumpDebugInfo() {
    Log(LogLevel::Information, "TerrainRenderInterfaceBase:");
    Log(LogLevel::Information, "   num blocks: %u", static_cast<uint32_t>(visibleBlocks_.size()));
    Log(LogLevel::Information, "   world offset: (%i, %i, %i)", worldOffset_[0], worldOffset_[1], worldOffset_[2]);
    Log(LogLevel::Information, "   bounds origin: (%f, %f, %f)", bounds_.center.x, bounds_.center.y, bounds_.center.z);
    Log(LogLevel::Information, "   bounds extents: (%f, %f, %f)", bounds_.half.x, bounds_.half.y, bounds_.half.z);
}

// Prepares this object for drawing and must run before the passes are asked for, since without
// blocks GetNumPasses returns 0. The blocks are held as plain pointers and not owned, so they have
// to outlive their use in drawing. Calling it again replaces the earlier list, bounds and shader
// choice.
void TerrainRenderInterfaceBase::Initialize(const std::array<int32_t, 3>& worldOffset, const ConvexVolume&,
                                            const std::vector<TerrainObject*>& objects) {
    worldOffset_ = worldOffset;
    visibleBlocks_.clear();
    Vec3 low{kNoHit, kNoHit, kNoHit};
    Vec3 high = -low;
    for (TerrainObject* o : objects) {
        if (o == nullptr) {
            continue;
        }
        if (o->IsA<TerrainBlock>()) {
            auto* block = static_cast<TerrainBlock*>(o);
            block->EnsureGrass();
            visibleBlocks_.push_back(block);
        }
        // Every non-null object widens the bounds, including those that are not blocks and so are
        // not drawn here.
        low = Vec3::Min(low, o->GetBox().center - o->GetBox().half);
        high = Vec3::Max(high, o->GetBox().center + o->GetBox().half);
    }
    bounds_ = AABB{(low + high) * 0.5f, (high - low) * 0.5f};
    GraphicsEngine* graphics = GetGraphicsEngine();
    lowQuality_ = graphics != nullptr && graphics->UseLowDetailObjects();
    // Must change together with lowQuality_, because GetStyle chooses the solid pass style by that
    // flag and the two have to describe the same shader.
    groundShader_ = lowQuality_ ? lowQualityShader_ : standardShader_;
}

void TerrainRenderInterfaceBase::AddToFrame(GraphicsSceneRenderer& renderer, Region* region) {
    renderer.AddRenderable(this, region);
}

// Checks what a ground pass needs, binds the vertices and sets the placement. A non-null result
// comes with one PushParameters outstanding, which the caller must pop on every path; null means
// nothing was pushed and nothing may be drawn. The device and index buffer are checked here, so
// the callers and DrawLockedCells use them without testing again.
GraphicsShader2* TerrainRenderInterfaceBase::BeginGroundPass(GraphicsCanvas& canvas, GraphicsSceneRenderer& renderer,
                                                             const RenderItem& item, bool textures) {
    TerrainBase& terrain = GetTerrain();
    RenderDevice* device = canvas.GetDevice();
    // A shader carried by the item takes precedence over the one chosen in Initialize.
    GraphicsShader2* shader = item.shader != nullptr ? item.shader : groundShader_;
    if (!renderer.HasPassFlags(ScenePass::kTerrain) || device == nullptr || canvas.GetDynamicIndexBuffer() == nullptr ||
        terrain.GetVertexBuffer() == nullptr || terrain.GetVertexDeclaration() == nullptr || shader == nullptr) {
        return nullptr;
    }
    device->SetStreamSource(0, terrain.GetVertexBuffer(), 0, static_cast<int32_t>(TerrainBase::kVertexBytes));
    device->SetVertexDeclaration(terrain.GetVertexDeclaration());
    shader->PushParameters();
    SetGroundPlacement(*shader, renderer, item, Mat4{});
    if (textures) {
        SetTexturePlacement(*shader, worldOffset_[0], worldOffset_[2], terrain);
    }
    return shader;
}

// Draws the triangles written under the latest lock of the dynamic index buffer. Call it after
// Unlock and before the next Lock, as the start index is read from that lock.
void TerrainRenderInterfaceBase::DrawLockedCells(GraphicsCanvas& canvas, uint32_t triangles) const {
    const TerrainBase& terrain = GetTerrain();
    RenderDynamicIndexBuffer* indices = canvas.GetDynamicIndexBuffer();
    RenderDevice* device = canvas.GetDevice();
    device->SetDynamicIndices(indices);
    // The indices count from the start of the whole grid, not of a block, so the vertex range
    // given is the full grid.
    device->DrawIndexedPrimitive(PrimitiveType::TriangleList, static_cast<int32_t>(indices->GetLockStartIndex()),
                                 static_cast<int32_t>(terrain.GetVertexCountX() * terrain.GetVertexCountZ()),
                                 static_cast<int32_t>(triangles), 0, "");
}

// Refills the shared lists, one per terrain layer. Clearing rather than rebuilding keeps their
// memory between passes, and RenderGround and RenderGrass each call this first because the other
// may have left its own blocks there.
void TerrainRenderInterfaceBase::CollectLayerLists(const RenderItem& item) {
    layerLists_.resize(GetTerrain().GetNumLayers());
    for (auto& list : layerLists_) {
        list.clear();
        list.reserve(visibleBlocks_.size());
    }
    CollectBlocksByLayer(layerLists_, ItemSphere(item));
}

bool TerrainRenderInterfaceBase::CellMeetsSphere(int32_t c, int32_t r, const Sphere& sphere) const {
    if (!(sphere.radius > 0.0f)) {
        return true;
    }
    const TerrainBase& terrain = GetTerrain();
    const float h00 = terrain.GetVertexHeight(c, r);
    const float h10 = terrain.GetVertexHeight(c + 1, r);
    const float h01 = terrain.GetVertexHeight(c, r + 1);
    const float h11 = terrain.GetVertexHeight(c + 1, r + 1);
    const float low = std::min(std::min(h00, h10), std::min(h01, h11));
    const float high = std::max(std::max(h00, h10), std::max(h01, h11));
    const AABB cell{{float(c) + 0.5f, (low + high) * 0.5f, float(r) + 0.5f}, {0.5f, (high - low) * 0.5f, 0.5f}};
    return SphereTouchesBox(sphere, cell);
}

// Writes two triangles for each cell that passes the test and returns the number of triangles. The
// caller must provide room for the whole block, since nothing here checks the end of the buffer.
template <class Test>
uint32_t TerrainRenderInterfaceBase::AddBlockCells(const TerrainBlock& block, uint32_t* out, const Test& test) const {
    const auto w = static_cast<uint32_t>(GetTerrain().GetVertexCountX());
    const uint32_t c0 = block.GetFirstColumn();
    const uint32_t r0 = block.GetFirstRow();
    uint32_t triangles = 0;
    // A block of 17 vertices has 16 cells a side, so the last row and column start no cell. Adding
    // one on the left, rather than subtracting on the right, keeps the unsigned comparison right
    // for a block with no vertices.
    for (uint32_t r = r0; r + 1 < r0 + block.GetVertexCountZ(); ++r) {
        for (uint32_t c = c0; c + 1 < c0 + block.GetVertexCountX(); ++c) {
            if (!test(static_cast<int32_t>(c), static_cast<int32_t>(r))) {
                continue;
            }
            const uint32_t v = r * w + c;
            // With 5 vertices to a row, cell (1, 2) has v = 11 and gives the triangles 17, 16, 11
            // and 11, 12, 17. Both share the diagonal from v to v + w + 1 and wind the same way,
            // which culling depends on.
            const uint32_t cell[6] = {v + w + 1, v + w, v, v, v + 1, v + w + 1};
            std::copy(std::begin(cell), std::end(cell), out);
            out += 6;
            triangles += 2;
        }
    }
    return triangles;
}

// Adds each block the sphere touches to the list of every layer it carries, so one block may stand
// in several lists. It appends without clearing, and layer numbers beyond the lists are skipped.
void TerrainRenderInterfaceBase::CollectBlocksByLayer(std::vector<std::vector<TerrainBlock*>>& lists,
                                                      const Sphere& sphere) {
    for (TerrainBlock* block : visibleBlocks_) {
        if (!SphereTouchesBox(sphere, block->GetBox())) {
            continue;
        }
        block->EnsureGrass();
        for (uint32_t layer : block->GetLayers()) {
            if (layer < lists.size()) {
                lists[layer].push_back(block);
            }
        }
    }
}

// Appends the blocks that pass the box test and carry the layer, each at most once. What the list
// already holds is kept.
template <class Touches>
void TerrainRenderInterfaceBase::CollectWithLayer(uint32_t layer, std::vector<TerrainBlock*>& list,
                                                  const Touches& touches) {
    bool reserved = false;
    for (TerrainBlock* block : visibleBlocks_) {
        if (!touches(block->GetBox())) {
            continue;
        }
        block->EnsureGrass();
        // The block's layer list is sorted: nothing past a higher layer can match.
        for (uint32_t l : block->GetLayers()) {
            if (l > layer) {
                break;
            }
            if (l == layer) {
                // Memory is reserved only at the first match, so a layer that no block carries
                // costs no allocation.
                if (!reserved) {
                    list.reserve(visibleBlocks_.size());
                    reserved = true;
                }
                list.push_back(block);
                break;
            }
        }
    }
}

void TerrainRenderInterfaceBase::CollectBlocksWithLayer(uint32_t layer, std::vector<TerrainBlock*>& list,
                                                        const Sphere& sphere) {
    CollectWithLayer(layer, list, [&](const AABB& box) { return SphereTouchesBox(sphere, box); });
}

// Draws the layers one after another over the solid ground, each with its own lock, textures and
// draw call. A layer whose lock fails is logged and skipped, and the rest are still drawn.
void TerrainRenderInterfaceBase::RenderGround(GraphicsCanvas& canvas, GraphicsSceneRenderer& renderer,
                                              const RenderItem& item, bool reverseLayers) {
    GraphicsShader2* shader = BeginGroundPass(canvas, renderer, item, true);
    if (shader == nullptr) {
        return;
    }
    TerrainBase& terrain = GetTerrain();
    RenderDynamicIndexBuffer* indices = canvas.GetDynamicIndexBuffer();
    CollectLayerLists(item);
    const Sphere sphere = ItemSphere(item);
    const auto n = static_cast<uint32_t>(layerLists_.size());
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t k = reverseLayers ? n - 1 - i : i;
        const std::vector<TerrainBlock*>& list = layerLists_[k];
        if (list.empty()) {
            continue;
        }
        // Room for every cell of every listed block; the cell test may leave part of it unused.
        auto* out = static_cast<uint32_t*>(indices->Lock(static_cast<uint32_t>(list.size()) * kIndicesPerBlock));
        if (out == nullptr) {
            Log(LogLevel::Detail, "Couldn't lock index buffer for rendering");
            continue;
        }
        // A light's pass leaves the cells beyond its reach alone: it would add nothing to them,
        // and the solid pass has not cleared their alpha either.
        uint32_t triangles = 0;
        for (const TerrainBlock* block : list) {
            // Each block writes straight after the last one's indices, three per triangle, so the
            // layer goes out as one unbroken run.
            triangles += AddBlockCells(*block, out + triangles * 3, [&](int32_t c, int32_t r) {
                return CellShowsLayer(c, r, k) && CellMeetsSphere(c, r, sphere);
            });
        }
        indices->Unlock();
        TerrainType* type = terrain.GetLayerType(k);
        // This test comes after Unlock, so the buffer is never left locked, and before
        // PushParameters, so a skipped layer leaves pushes and pops balanced.
        if (triangles == 0 || type == nullptr) {
            continue;
        }
        // A nested push on top of the one from BeginGroundPass: the layer's textures go away at
        // its pop while the placement stays for the next layer.
        shader->PushParameters();
        type->ApplyGroundTextures(*shader);
        shader->SetTexture(Names().opacityTexture, 0, terrain.GetLayerTexture(k));
        shader->BeginPass("TerrainGround");
        DrawLockedCells(canvas, triangles);
        shader->PopParameters();
    }
    shader->PopParameters();
}

// Draws the uncut cells of all reached blocks in a single call. No ground textures are set, so the
// layers need not be told apart here.
void TerrainRenderInterfaceBase::RenderSolidGround(GraphicsCanvas& canvas, GraphicsSceneRenderer& renderer,
                                                   const RenderItem& item) {
    GraphicsShader2* shader = BeginGroundPass(canvas, renderer, item, false);
    if (shader == nullptr) {
        return;
    }
    shader->BeginPass("TerrainGroundSolid");
    RenderDynamicIndexBuffer* indices = canvas.GetDynamicIndexBuffer();
    auto* out = static_cast<uint32_t*>(indices->Lock(static_cast<uint32_t>(visibleBlocks_.size()) * kIndicesPerBlock));
    if (out == nullptr) {
        // BeginGroundPass has already pushed, so this early exit must pop as well.
        shader->PopParameters();
        Log(LogLevel::Detail, "Couldn't lock index buffer for rendering");
        return;
    }
    const Sphere sphere = ItemSphere(item);
    uint32_t triangles = 0;
    for (const TerrainBlock* block : visibleBlocks_) {
        if (sphere.radius > 0.0f && !SphereTouchesBox(sphere, block->GetBox())) {
            continue;
        }
        triangles += AddBlockCells(*block, out + triangles * 3, [&](int32_t c, int32_t r) {
            // Cells marked as cut are left out, which opens the holes in the ground; the layer
            // tests drop the same cells.
            return !CellCut(c, r) && CellMeetsSphere(c, r, sphere);
        });
    }
    indices->Unlock();
    if (triangles > 0) {
        DrawLockedCells(canvas, triangles);
    }
    shader->PopParameters();
}

// Draws the grass layer by layer, each block bringing its own blade and displacement buffers while
// the quad indices are shared. Layers without blocks or without a type are skipped before their
// push.
void TerrainRenderInterfaceBase::RenderGrass(GraphicsCanvas& canvas, GraphicsSceneRenderer& renderer,
                                             const RenderItem& item) {
    TerrainBase& terrain = GetTerrain();
    RenderDevice* device = canvas.GetDevice();
    GraphicsShader2* shader = item.shader != nullptr ? item.shader : grassShader_;
    if (!renderer.HasPassFlags(ScenePass::kGrass) || device == nullptr || terrain.GetQuadIndexBuffer() == nullptr ||
        !grassDeclaration_ || shader == nullptr) {
        return;
    }
    device->SetIndices(terrain.GetQuadIndexBuffer());
    device->SetVertexDeclaration(grassDeclaration_.get());
    shader->PushParameters();
    const ParameterNames& names = Names();
    const Mat4 placement = CoordsToMatrix(item.regionTransform);
    shader->SetMatrix4x4(names.objectToWorld, 0, MatrixRows(placement));
    shader->SetMatrix4x4(names.objectToScreen, 0, MatrixRows(Multiply(renderer.GetViewProjection(), placement)));
    const Vec3 t = item.regionTransform.t;
    shader->SetFloat3(names.terrainOffset, 0, t.x, t.y, t.z);
    CollectLayerLists(item);
    const Sphere sphere = ItemSphere(item);
    for (uint32_t i = 0; i < layerLists_.size(); ++i) {
        TerrainType* type = terrain.GetLayerType(i);
        if (layerLists_[i].empty() || type == nullptr) {
            continue;
        }
        shader->PushParameters();
        type->ApplyGrassParameters(*shader);
        bool begun = false;
        for (const TerrainBlock* block : layerLists_[i]) {
            // A block may be listed for a layer and still have no blades of it.
            const TerrainBlock::GrassPatch* patch = block->GetGrassPatch(i);
            if (patch == nullptr || patch->bladeCount == 0) {
                continue;
            }
            // Under a light's sphere only the rows of blades it may reach are drawn: the light
            // adds nothing beyond its radius, and a blade's pixels already hold full alpha from
            // the pass before, so the blades left out would change no pixel.
            TerrainBlock::GrassPatch::Run run{0, patch->bladeCount};
            if (sphere.radius > 0.0f) {
                // Only the z range is used, so with centre 40 and radius 5 the rows from 35 to 45
                // are drawn over their full width in x.
                run = patch->BladesReaching(sphere.center.z - sphere.radius, sphere.center.z + sphere.radius);
                if (run.count == 0) {
                    continue;
                }
            }
            // The pass begins at the first patch that is really drawn, so a layer with nothing in
            // reach never starts one.
            if (!begun) {
                shader->BeginPass("TerrainGrass");
                begun = true;
            }
            device->SetStreamSource(0, patch->buffers.blades.get(), 0, 32);
            device->SetStreamSource(1, patch->buffers.displacement.get(), 0, 8);
            // A blade is a quad of 4 vertices, 6 indices and 2 triangles. A run of 5 blades from
            // blade 10 starts at index 60, draws 10 triangles and gives 60 vertices, because the
            // vertex range is counted from the buffer's start to the end of the run.
            device->DrawIndexedPrimitive(PrimitiveType::TriangleList, static_cast<int32_t>(6 * run.first),
                                         static_cast<int32_t>(4 * (run.first + run.count)),
                                         static_cast<int32_t>(2 * run.count), 0, "");
        }
        shader->PopParameters();
    }
    shader->PopParameters();
}

// --- The editable terrain ---

TerrainBase& TerrainRenderInterface::GetTerrain() const {
    return terrain_;
}

// A cell is named by its corner with the lowest column and row, and both the coverage and the cut
// flag are looked up there.
bool TerrainRenderInterface::CellShowsLayer(int32_t c, int32_t r, uint32_t layer) const {
    const LayerCoverage coverage = terrain_.GetLayerCoverage(layer, c, r);
    return (coverage == LayerCoverage::Blended || coverage == LayerCoverage::Opaque) && !terrain_.IsVertexCut(c, r);
}

bool TerrainRenderInterface::CellCut(int32_t c, int32_t r) const {
    return terrain_.IsVertexCut(c, r);
}

// Writes over every cell of the visible blocks how many layers cover it, placed at the cell's
// first corner and moved by the given frame. Cut cells are counted too, unlike in drawing.
void TerrainRenderInterface::RenderDebug(const Coords& frame) {
    for (const TerrainBlock* block : GetVisibleBlocks()) {
        const uint32_t c0 = block->GetFirstColumn();
        const uint32_t r0 = block->GetFirstRow();
        for (uint32_t r = r0; r + 1 < r0 + block->GetVertexCountZ(); ++r) {
            for (uint32_t c = c0; c + 1 < c0 + block->GetVertexCountX(); ++c) {
                int count = 0;
                for (uint32_t k = 0; k < terrain_.GetNumLayers(); ++k) {
                    const LayerCoverage coverage = terrain_.GetLayerCoverage(k, int32_t(c), int32_t(r));
                    count += coverage == LayerCoverage::Blended || coverage == LayerCoverage::Opaque ? 1 : 0;
                }
                const Vec3 p =
                    frame.TransformPoint({float(c), terrain_.GetVertexHeight(int32_t(c), int32_t(r)), float(r)});
                DebugRenderManager::Instance().AddText(Format("%d", count), p, {1.0f, 1.0f, 1.0f, 1.0f});
            }
        }
    }
}

// --- The run-time terrain ---

TerrainBase& TerrainRenderInterfaceRT::GetTerrain() const {
    return terrain_;
}

// The run-time terrain answers from one stored bit per layer, where the editable one compares a
// coverage value.
bool TerrainRenderInterfaceRT::CellShowsLayer(int32_t c, int32_t r, uint32_t layer) const {
    return !terrain_.IsVertexCut(c, r) && terrain_.HasLayerBit(c, r, layer);
}

bool TerrainRenderInterfaceRT::CellCut(int32_t c, int32_t r) const {
    return terrain_.IsVertexCut(c, r);
}

// The same search as by sphere but with a box as the limit. There is no unlimited case here: a box
// of zero size finds only the blocks that contain or touch that point.
void TerrainRenderInterfaceRT::CollectBlocksWithLayerInBox(uint32_t layer, std::vector<TerrainBlock*>& list,
                                                           const AABB& box) {
    CollectWithLayer(layer, list, [&](const AABB& blockBox) { return BoxTouchesBox(box, blockBox); });
}

} // namespace GAME
