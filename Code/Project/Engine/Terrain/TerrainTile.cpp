#include "Engine/Terrain/TerrainTile.h"

#include "Engine/Terrain/TerrainBase.h"

namespace GAME {

RTTI_ClassInfo& TerrainTile::StaticClassInfo() {
    static RTTI_ClassInfo info("TerrainTile", &TerrainObject::StaticClassInfo(), nullptr);
    return info;
}

const RTTI_ClassInfo& TerrainTile::GetClassInfo() const {
    return StaticClassInfo();
}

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

void TerrainTile::UpdateBox() {
    // TODO(wiring): GraphicsMesh: with a mesh, the mesh's box placed by the placement.
    SetBox(AABB{placement_.t, {0, 0, 0}});
}

size_t TerrainTile::GetNumOutlines() const {
    // TODO(wiring): GraphicsMesh: the mesh's outline loops.
    return 0;
}

std::vector<OutlinePoint> TerrainTile::GetOutline(size_t) const {
    // TODO(wiring): GraphicsMesh: the loop placed by the placement, in (x, z, height) order.
    return {};
}

void TerrainTile::RayCast(const Ray&, RayHit& hit, uint32_t, float, float) {
    // TODO(wiring): GraphicsMesh: the ray in mesh space against the mesh's collision mesh.
    hit.distance = kNoHit;
}

void TerrainTile::SetVisible(bool primary) {
    TerrainObject::SetVisible(primary);
    // TODO(wiring): GraphicsMesh: the resource loader loads the mesh, urgently when primary.
}

void TerrainTile::Refresh() {
    if (terrain_ == nullptr) {
        return;
    }
    const AABB& box = GetBox();
    terrain_->GetLayersInArea(layers_, TerrainArea{box.center.x, box.center.z, box.half.x, box.half.z});
}

} // namespace GAME
