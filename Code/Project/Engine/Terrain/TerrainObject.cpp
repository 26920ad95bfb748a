/*
 * Supplies the defaults the terrain classes build on: a ray cast that misses, the frame stamp set
 * on construction and renewed by Touch, and the shared scratch list. IntersectRay presets the
 * surface code before the virtual RayCast, so an override that leaves hit.detail alone reports
 * kNoSurface.
 */
#include "Engine/Terrain/TerrainObject.h"

#include "Engine/Core/Engine.h"

namespace GAME {

RTTI_ClassInfo& TerrainObject::StaticClassInfo() {
    static RTTI_ClassInfo info("TerrainObject", nullptr, nullptr);
    return info;
}

const RTTI_ClassInfo& TerrainObject::GetClassInfo() const {
    return StaticClassInfo();
}

// Creates the class info during static initialization, before anyone asks for it.
[[maybe_unused]] static const RTTI_ClassInfo& gRegisteredTerrainObject = TerrainObject::StaticClassInfo();

/// The content builder reads and builds terrain with no engine.
int32_t CurrentTerrainFrame() {
    return gEngine != nullptr ? static_cast<int32_t>(gEngine->GetFrameNumber()) : 0;
}

std::vector<TerrainObject*>& TerrainScratchList() {
    static std::vector<TerrainObject*> list = [] {
        std::vector<TerrainObject*> made;
        made.reserve(65536);
        return made;
    }();
    return list;
}

TerrainObject::TerrainObject() : lastFrameUsed_(CurrentTerrainFrame()) {}

void TerrainObject::RayCast(const Ray&, RayHit& hit, uint32_t, float, float) {
    hit.distance = kNoHit;
}

void TerrainObject::Touch() {
    lastFrameUsed_ = CurrentTerrainFrame();
}

void TerrainObject::IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) {
    hit.detail = static_cast<uint32_t>(kNoSurface);
    RayCast(ray, hit, flags, 0.0f, kNoHit);
}

} // namespace GAME
