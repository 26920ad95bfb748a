/*
 * Gives a placed mesh its part in the terrain: a box, outlines to cut along, ray hits and a
 * drawable made of the ground's layers. The box follows the mesh and the placement, and is rebuilt
 * whenever either is set. Refresh then reads the layers under that box from the terrain, and the
 * list it fills decides the number of passes and what each one draws. A moved tile therefore keeps
 * its old layers until Refresh runs again, and it needs a terrain set first. The mesh and the
 * terrain are plain pointers that are not released here.
 */
#include "Engine/Terrain/TerrainTile.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/EffectDraw.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Physics/PhysicsMesh.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Terrain/TerrainRenderInterface.h"
#include "Engine/Terrain/TerrainType.h"
#include "Engine/World/Region.h"
#include "Utility/Log.h"

namespace GAME {

RTTI_ClassInfo& TerrainTile::StaticClassInfo() {
    static RTTI_ClassInfo info("TerrainTile", &TerrainObject::StaticClassInfo(), nullptr);
    return info;
}

const RTTI_ClassInfo& TerrainTile::GetClassInfo() const {
    return StaticClassInfo();
}

// Binding this reference runs StaticClassInfo during static initialisation, so the class info
// exists before any tile is made.
[[maybe_unused]] static const RTTI_ClassInfo& gRegisteredTerrainTile = TerrainTile::StaticClassInfo();

TerrainTile::TerrainTile() {
    UpdateBox();
}

void TerrainTile::SetMesh(GraphicsMesh* mesh) {
    mesh_ = mesh;
    UpdateBox();
}

void TerrainTile::SetPlacement(const Coords& placement) {
    placement_ = placement;
    UpdateBox();
}

// Works on the mesh's own box and not its vertices, so a turned tile gets a box wider than its
// mesh. Refresh and the renderer's bounds both read the result, which is why each setter ends
// here.
void TerrainTile::UpdateBox() {
    if (mesh_ == nullptr) {
        SetBox(AABB{placement_.t, {0, 0, 0}});
        return;
    }
    SetBox(AABB::FromOrientedBox(OrientedBox::FromTransformedAABB(placement_, mesh_->GetBoundingBox())));
}

size_t TerrainTile::GetNumOutlines() const {
    return mesh_ != nullptr ? mesh_->GetNumOutlines() : 0;
}

// An index past the last loop gives the same empty list as a missing mesh, so callers have one
// case to handle.
std::vector<OutlinePoint> TerrainTile::GetOutline(size_t index) const {
    std::vector<OutlinePoint> out;
    if (mesh_ == nullptr || index >= mesh_->GetNumOutlines()) {
        return out;
    }
    const std::vector<MeshOutlinePoint>& loop = mesh_->GetOutline(static_cast<uint32_t>(index));
    out.reserve(loop.size());
    for (const MeshOutlinePoint& point : loop) {
        const Vec3 p = placement_.TransformPoint(point.position);
        const Vec3 n = placement_.TransformVector(point.up);
        // The ground turns outline places into cells and hands them to the triangulation, so a
        // loop with a place that is no finite number is no outline: the ground is not cut by it.
        if (!p.IsFinite()) {
            return {};
        }
        // The order changes here: the two ground-plane coordinates x and z come first and the
        // height y third, while the normal keeps its x, y, z order.
        out.push_back({p.x, p.z, p.y, n.x, n.y, n.z});
    }
    return out;
}

// Casts in the mesh's own space, then brings the hit back by the placement. The flags, the box
// entry and the best distance so far are not used, so the hit reported may lie farther than one
// already found.
void TerrainTile::RayCast(const Ray& ray, RayHit& hit, uint32_t, float, float) {
    // Set before any return, so that a tile with no mesh or no collision mesh reads as a miss.
    hit.distance = kNoHit;
    PhysicsMesh* collision = mesh_ != nullptr ? mesh_->GetPhysicsMesh() : nullptr;
    if (collision == nullptr) {
        return;
    }
    // The direction goes through the inverse without being normalised again. A distance counted in
    // lengths of the direction is thus the same in both spaces, and found.distance can be handed
    // back unconverted.
    const Coords inverse = placement_.Inverse();
    PhysicsRayHit found;
    collision->RayCast(Ray{inverse.TransformPoint(ray.origin), inverse.TransformVector(ray.direction)}, found,
                       PhysicsMesh::kNoExclusion);
    hit.distance = found.distance;
    if (found.distance < kNoHit) {
        hit.point = placement_.TransformPoint(found.point);
        hit.detail = static_cast<uint32_t>(found.surfaceKind);
    }
}

// Asks for the mesh in both cases and passes the primary flag on, unlike
// TerrainType::QueueTextureLoads, which asks only for primary views.
void TerrainTile::SetVisible(bool primary) {
    TerrainObject::SetVisible(primary);
    ResourceLoader* loader = mesh_ != nullptr ? TheEngine().GetResourceLoader() : nullptr;
    if (loader != nullptr) {
        loader->RequestLoad(mesh_, 1, primary);
    }
}

// Takes the box's footprint in x and z; height plays no part. Without a terrain the previous list
// stays as it was.
void TerrainTile::Refresh() {
    if (terrain_ == nullptr) {
        return;
    }
    const AABB& box = GetBox();
    terrain_->GetLayersInArea(layers_, TerrainArea{box.center.x, box.center.z, box.half.x, box.half.z});
}

// --- Drawing ---

void TerrainTile::PrepareRender(GraphicsSceneRenderer& renderer, TerrainBase& terrain) {
    renderer.AddRenderable(this, terrain.GetRegion());
}

int32_t TerrainTile::GetNumPasses(const Md5Digest& style, int32_t) {
    return TerrainStyles::Get().LayeredPassCount(style, layers_.size());
}

OrientedBox TerrainTile::GetBoundingBox(const Region*) {
    return OrientedBox(GetBox());
}

int32_t TerrainTile::GetPassLayer(int32_t pass, const Md5Digest&, int32_t) {
    return pass == 0 ? -1 : 3;
}

// Null until a terrain is set; Render checks the item's shader for that case.
GraphicsShader2* TerrainTile::GetShader(int32_t, const Md5Digest&) {
    return terrain_ != nullptr ? terrain_->GetGroundShader() : nullptr;
}

Md5Digest TerrainTile::GetStyle(int32_t pass, const Md5Digest& style, int32_t) {
    // A tile's untextured pass takes only the lighting rows, with no fog.
    return TerrainStyles::Get().LayeredPassStyle(pass, style, terrain_ != nullptr && terrain_->IsLowQuality(), false);
}

void TerrainTile::Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                         GraphicsSceneRenderer& renderer) {
    RenderDevice* device = canvas.GetDevice();
    GraphicsShader2* shader = item.shader;
    // Every early return stands before PushParameters, which keeps push and pop paired.
    if (!renderer.HasPassFlags(ScenePass::kTerrain) || device == nullptr || shader == nullptr || mesh_ == nullptr ||
        terrain_ == nullptr) {
        return;
    }
    // The ground shader is shared with the terrain and other pieces, so this tile's matrices and
    // textures are set inside a push and pop and do not carry over into their draws.
    shader->PushParameters();
    SetTerrainPieceParameters(*shader, renderer, item, CoordsToMatrix(placement_), *terrain_, layers_, style);
    mesh_->DrawBlendedFaces(*device, *shader);
    shader->PopParameters();
}

void TerrainTile::DumpDebugInfo() {
    const AABB& box = GetBox();
    Log(LogLevel::Information, "TerrainTile:");
    if (mesh_ != nullptr) {
        mesh_->DumpDebugInfo();
    } else {
        Log(LogLevel::Information, "   mesh: NULL");
    }
    Log(LogLevel::Information, "   attached: %u", attached_ ? 1u : 0u);
    Log(LogLevel::Information, "   maxDistance: %f", maxDistance_);
    Log(LogLevel::Information, "   coords origin: (%f, %f, %f)", placement_.t.x, placement_.t.y, placement_.t.z);
    // A size_t can be wider than the unsigned int that %u reads from the variable arguments, hence
    // the cast.
    Log(LogLevel::Information, "   numLayers: %u", static_cast<uint32_t>(layers_.size()));
    Log(LogLevel::Information, "   bounds origin: (%f, %f, %f)", box.center.x, box.center.y, box.center.z);
    Log(LogLevel::Information, "   bounds extents: (%f, %f, %f)", box.half.x, box.half.y, box.half.z);
    Log(LogLevel::Information, "   lastFrameUsed: %u", static_cast<uint32_t>(GetLastFrameUsed()));
    Log(LogLevel::Information, "   preLoaded: %u", static_cast<uint32_t>(GetPreLoaded()));
}

} // namespace GAME
