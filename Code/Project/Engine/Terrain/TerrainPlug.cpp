/*
 * Handles a set of loose triangles that are drawn, hit by rays and tested for contacts as one
 * terrain object. The triangle list is the source: the box, the outline and both device buffers
 * are derived from it and must be made again when it changes. Read fills the list and the layers
 * but leaves box and buffers alone; CreateGraphics makes both, and Refresh then needs that box to
 * find the layers. Drawing goes from PrepareRender through the pass queries to Render, while rays
 * and contacts work from the triangles alone and need no device.
 */
#include "Engine/Terrain/TerrainPlug.h"

#include "Engine/Effects/EffectDraw.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Level/BoxTests.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Terrain/TerrainContacts.h"
#include "Engine/Terrain/TerrainRenderInterface.h"
#include "Engine/Terrain/TerrainType.h"
#include "Engine/World/Region.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"

#include <algorithm>
#include <set>

namespace GAME {

RTTI_ClassInfo& TerrainPlug::StaticClassInfo() {
    // Asking for the parent here builds it first, whatever the order in which the source files are
    // initialized.
    static RTTI_ClassInfo info("TerrainPlug", &TerrainObject::StaticClassInfo(), nullptr);
    return info;
}

const RTTI_ClassInfo& TerrainPlug::GetClassInfo() const {
    return StaticClassInfo();
}

[[maybe_unused]] static const RTTI_ClassInfo& gRegisteredTerrainPlug = TerrainPlug::StaticClassInfo();

namespace {

// Null without a graphics engine, so every user has to check it.
RenderDevice* Device() {
    GraphicsEngine* graphics = GetGraphicsEngine();
    return graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
}

// Six floats in stored order, x, z, then height; WritePoint must keep the same order.
OutlinePoint ReadPoint(MemoryReader& reader) {
    OutlinePoint p;
    p.x = reader.ReadFloat();
    p.z = reader.ReadFloat();
    p.height = reader.ReadFloat();
    p.normalX = reader.ReadFloat();
    p.normalY = reader.ReadFloat();
    p.normalZ = reader.ReadFloat();
    return p;
}

void WritePoint(BinaryWriter& writer, const OutlinePoint& p) {
    writer.WriteFloat(p.x);
    writer.WriteFloat(p.z);
    writer.WriteFloat(p.height);
    writer.WriteFloat(p.normalX);
    writer.WriteFloat(p.normalY);
    writer.WriteFloat(p.normalZ);
}

/// A tiny box for a plug with nothing to draw.
const AABB kEmptyBox{{0.1f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.1f}};

} // namespace

TerrainPlug::~TerrainPlug() {
    DestroyBuffers();
}

// Swapping the first and last corners turns the cross-product normal over. The corners (0,0,0),
// (1,0,0), (0,0,1) have a normal pointing down; reversed, it points up. Rays and contacts use this
// order, whereas the vertex buffer keeps the stored one.
std::array<Vec3, 3> TerrainPlug::Reversed(const Triangle& t) {
    return {t[2].Position(), t[1].Position(), t[0].Position()};
}

void TerrainPlug::ComputeBox() {
    // Starts inside out so that the first corner sets both ends. Corners from x = 2 to x = 6 give
    // centre 4 and half size 2.
    Vec3 low{kNoHit, kNoHit, kNoHit};
    Vec3 high = -low;
    for (const Triangle& t : triangles_) {
        for (const OutlinePoint& p : t) {
            low = Vec3::Min(low, p.Position());
            high = Vec3::Max(high, p.Position());
        }
    }
    if (triangles_.empty()) {
        SetBox(kEmptyBox);
        return;
    }
    SetBox(AABB{(low + high) * 0.5f, (high - low) * 0.5f});
}

// Keeps the edges that only one triangle uses. Neighbours with the same winding run along their
// shared edge in opposite directions: ABC and ACD hold both CA and AC, which leaves AB, BC, CD and
// DA.
void TerrainPlug::ComputeOutline() {
    outline_.clear();
    std::set<Edge> edges;
    for (const Triangle& t : triangles_) {
        for (int i = 0; i < 3; ++i) {
            edges.insert({t[size_t(i)], t[size_t((i + 1) % 3)]});
        }
    }
    for (const Triangle& t : triangles_) {
        for (int i = 0; i < 3; ++i) {
            const OutlinePoint& a = t[size_t(i)];
            const OutlinePoint& b = t[size_t((i + 1) % 3)];
            // Points compare by all six values, so two corners at one position with different
            // normals do not match, and their edge stays in the outline.
            if (edges.count({b, a}) == 0) {
                outline_.emplace_back(a, b);
            }
        }
    }
}

// Returns false on a failed read, and by then the triangles and layers may already be partly
// replaced. Only a bad triangle count leaves the old contents in place.
bool TerrainPlug::Read(MemoryReader& reader, uint32_t layerCount) {
    const uint32_t t = reader.ReadCount(kTriangleBytes);
    if (reader.Failed() || t > kMaxTriangles) {
        reader.Fail();
        return false;
    }
    triangles_.resize(t);
    for (Triangle& triangle : triangles_) {
        for (OutlinePoint& p : triangle) {
            p = ReadPoint(reader);
        }
    }
    vertexCount_ = 3 * t;
    triangleCount_ = t;
    const uint32_t l = reader.ReadCount(4);
    layers_.clear();
    for (uint32_t i = 0; i < l && reader.Ok(); ++i) {
        // The value is read even when the layer is dropped, which keeps the reader in step; a
        // dropped layer does not fail the read.
        const uint32_t layer = reader.ReadUInt32();
        // A layer the terrain does not have would index past its layers.
        if (layer < layerCount) {
            layers_.push_back(layer);
        }
    }
    return reader.Ok();
}

// Same layout as Read: a count and the triangles, then a count and the layers. The box and outline
// are not stored.
void TerrainPlug::Write(BinaryWriter& writer) const {
    writer.WriteUInt32(static_cast<uint32_t>(triangles_.size()));
    for (const Triangle& triangle : triangles_) {
        for (const OutlinePoint& p : triangle) {
            WritePoint(writer, p);
        }
    }
    writer.WriteUInt32(static_cast<uint32_t>(layers_.size()));
    for (uint32_t layer : layers_) {
        writer.WriteUInt32(layer);
    }
}

void TerrainPlug::DestroyBuffers() {
    RenderDevice* device = Device();
    // The device must see the buffers before the pointers are reset. Without a device only the
    // pointers are dropped. Calling this again is harmless, since both are then empty.
    if (device != nullptr) {
        if (vertexBuffer_) {
            device->DestroyVertexBuffer(vertexBuffer_);
        }
        if (indexBuffer_) {
            device->DestroyIndexBuffer(indexBuffer_);
        }
    }
    vertexBuffer_.reset();
    indexBuffer_.reset();
}

// Rebuilds from the triangles, so it can be called again after a change or after
// ReleaseDeviceResources. It ends with both buffers or with neither, because Render needs the
// pair.
void TerrainPlug::CreateGraphics() {
    DestroyBuffers();
    vertexCount_ = static_cast<uint32_t>(triangles_.size() * 3);
    triangleCount_ = static_cast<uint32_t>(triangles_.size());
    RenderDevice* device = Device();
    if (device != nullptr && !triangles_.empty() && triangles_.size() <= kMaxTriangles) {
        vertexBuffer_ = device->CreateVertexBuffer(RenderVertexBuffer::Usage::Static,
                                                   static_cast<uint32_t>(triangles_.size()) * kTriangleBytes);
        // Two bytes per index. Every triangle has three corners of its own, so 16 bits suffice for
        // up to 21,845 triangles.
        indexBuffer_ = device->CreateIndexBuffer(static_cast<int32_t>(3 * triangleCount_), 2);
    }
    Vec3 low{kNoHit, kNoHit, kNoHit};
    Vec3 high = -low;
    if (vertexBuffer_) {
        // The buffer takes position as x, y, z and then the normal, unlike the stored x, z,
        // height. The box is gathered in the same pass.
        if (auto* out = static_cast<float*>(vertexBuffer_->Lock())) {
            for (const Triangle& t : triangles_) {
                for (const OutlinePoint& p : t) {
                    const Vec3 position = p.Position();
                    *out++ = position.x;
                    *out++ = position.y;
                    *out++ = position.z;
                    *out++ = p.normalX;
                    *out++ = p.normalY;
                    *out++ = p.normalZ;
                    low = Vec3::Min(low, position);
                    high = Vec3::Max(high, position);
                }
            }
            vertexBuffer_->Unlock();
        }
    }
    if (low.IsFinite() && high.IsFinite() && indexBuffer_) {
        SetBox(AABB{(low + high) * 0.5f, (high - low) * 0.5f});
        if (auto* indices = static_cast<uint16_t*>(indexBuffer_->Lock())) {
            for (uint32_t i = 0; i < 3 * triangleCount_; ++i) {
                // No corners are shared, so the indices simply count up: triangle 2 uses 6, 7 and
                // 8.
                indices[i] = static_cast<uint16_t>(i);
            }
            indexBuffer_->Unlock();
        }
        return;
    }
    DestroyBuffers();
    // Without buffers the plug draws nothing, but its triangles still take rays and contacts:
    // only a plug without triangles shrinks to the tiny box.
    if (triangles_.empty()) {
        SetBox(kEmptyBox);
    } else {
        ComputeBox();
    }
}

void TerrainPlug::ReleaseDeviceResources() {
    TerrainObject::ReleaseDeviceResources();
    // The triangles and box stay, so rays and contacts go on working. Render draws nothing until
    // CreateGraphics has run again.
    DestroyBuffers();
}

void TerrainPlug::Refresh() {
    if (terrain_ == nullptr) {
        return;
    }
    const AABB& box = GetBox();
    // Looks up the layers under the box's footprint in x and z, so the box must be current. The
    // number of layers also feeds the pass count.
    terrain_->GetLayersInArea(layers_, TerrainArea{box.center.x, box.center.z, box.half.x, box.half.z});
}

// Tests every triangle and keeps the smallest distance; the entry distance and the best so far are
// not used to stop early. hit.detail is left as the caller set it, and hit.point is written only
// on a hit.
void TerrainPlug::RayCast(const Ray& ray, RayHit& hit, uint32_t, float, float) {
    float best = kNoHit;
    for (const Triangle& t : triangles_) {
        const std::array<Vec3, 3> p = Reversed(t);
        Vec3 point;
        best = std::min(best, IntersectRayTriangle(ray.origin, ray.direction, p[0], p[1], p[2], point));
    }
    hit.distance = best;
    if (best < kNoHit) {
        hit.point = ray.origin + ray.direction * best;
    }
}

int TerrainPlug::CollectPolygons(TerrainBase&, const OrientedBox& box, Contact* out, int max, int) {
    int found = 0;
    for (const Triangle& t : triangles_) {
        if (found >= max) {
            return max;
        }
        // Passes on only the remaining room, so contacts from several triangles line up in out
        // without a gap.
        const int made = GenerateContacts(Reversed(t), box, out + found, max - found);
        for (int i = 0; i < made; ++i) {
            out[found + i].owner = nullptr;
        }
        found += made;
    }
    return std::min(found, max);
}

void TerrainPlug::Visit(TerrainBase&, std::vector<CollisionProbe>& probes, int) {
    const AABB& own = GetBox();
    // Holds one triangle's contacts and is reused for the next, so a triangle adds at most eight
    // to a probe.
    std::array<Contact, 8> hits;
    for (CollisionProbe& probe : probes) {
        const AABB& b = probe.GetBounds();
        // The cheap box test comes first, sparing the triangle tests for probes that are
        // elsewhere. It relies on a box that matches the triangles.
        if (!space_detail::OverlapsXYZ(own.center, own.half, b.center, b.half)) {
            continue;
        }
        for (const Triangle& t : triangles_) {
            const int made = GenerateContacts(Reversed(t), probe.GetBox(), hits.data(), static_cast<int>(hits.size()));
            for (int i = 0; i < made; ++i) {
                hits[size_t(i)].owner = nullptr;
                probe.GetHits().Add(probe, hits[size_t(i)]);
            }
        }
    }
}

// --- Drawing ---

void TerrainPlug::PrepareRender(GraphicsSceneRenderer& renderer, TerrainBase& terrain) {
    renderer.AddRenderable(this, terrain.GetRegion());
}

int32_t TerrainPlug::GetNumPasses(const Md5Digest& style, int32_t) {
    // Depends on the current layers, so a Refresh can change the number of passes.
    return TerrainStyles::Get().LayeredPassCount(style, layers_.size());
}

OrientedBox TerrainPlug::GetBoundingBox(const Region*) {
    return OrientedBox(GetBox());
}

int32_t TerrainPlug::GetPassLayer(int32_t pass, const Md5Digest&, int32_t) {
    // The first pass is kept apart from all later ones, which share a layer.
    return pass == 0 ? -1 : 3;
}

GraphicsShader2* TerrainPlug::GetShader(int32_t, const Md5Digest&) {
    // Without a terrain there is no shader, and Render returns early on a null one.
    return terrain_ != nullptr ? terrain_->GetGroundShader() : nullptr;
}

Md5Digest TerrainPlug::GetStyle(int32_t pass, const Md5Digest& style, int32_t) {
    return TerrainStyles::Get().LayeredPassStyle(pass, style, terrain_ != nullptr && terrain_->IsLowQuality(), true);
}

void TerrainPlug::Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                         GraphicsSceneRenderer& renderer) {
    RenderDevice* device = canvas.GetDevice();
    GraphicsShader2* shader = item.shader;
    // All checks come before PushParameters, so an early return leaves the shader's parameter
    // stack balanced.
    if (terrain_ == nullptr || device == nullptr || shader == nullptr || terrain_->GetVertexDeclaration() == nullptr ||
        !indexBuffer_ || !vertexBuffer_ || !renderer.HasPassFlags(ScenePass::kTerrain)) {
        return;
    }
    shader->PushParameters();
    SetTerrainPieceParameters(*shader, renderer, item, Mat4{}, *terrain_, layers_, style);
    device->SetIndices(indexBuffer_.get());
    // The stride comes from the terrain's vertex declaration, while CreateGraphics writes six
    // floats per corner. The two layouts have to change together.
    device->SetStreamSource(0, vertexBuffer_.get(), 0, terrain_->GetVertexDeclaration()->GetStride());
    device->SetVertexDeclaration(terrain_->GetVertexDeclaration());
    shader->BeginPass("TerrainPlug");
    device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, static_cast<int32_t>(vertexCount_),
                                 static_cast<int32_t>(triangleCount_), 0, "");
    shader->PopParameters();
}

void TerrainPlug::DumpDebugInfo() {
    const AABB& box = GetBox();
    Log(LogLevel::Information, "TerrainPlug:");
    Log(LogLevel::Information, "   terrain: %p", static_cast<const void*>(terrain_));
    Log(LogLevel::Information, "   node: %p", static_cast<const void*>(GetSpaceNode()));
    Log(LogLevel::Information, "   numVertices: %u", vertexCount_);
    // This is the count stored by Read or CreateGraphics, while numTriangles below is the live
    // size of the list.
    Log(LogLevel::Information, "   numFaces: %u", triangleCount_);
    Log(LogLevel::Information, "   numTriangles: %u", static_cast<uint32_t>(triangles_.size()));
    Log(LogLevel::Information, "   numLayers: %u", static_cast<uint32_t>(layers_.size()));
    Log(LogLevel::Information, "   vertexBuffer: %p", static_cast<const void*>(vertexBuffer_.get()));
    Log(LogLevel::Information, "   indexBuffer: %p", static_cast<const void*>(indexBuffer_.get()));
    Log(LogLevel::Information, "   bounds origin: (%f, %f, %f)", box.center.x, box.center.y, box.center.z);
    Log(LogLevel::Information, "   bounds extents: (%f, %f, %f)", box.half.x, box.half.y, box.half.z);
    Log(LogLevel::Information, "   lastFrameUsed: %u", static_cast<uint32_t>(GetLastFrameUsed()));
    Log(LogLevel::Information, "   preLoaded: %u", static_cast<uint32_t>(GetPreLoaded()));
}

} // namespace GAME
