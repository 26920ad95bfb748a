#include "Engine/Effects/EffectEntity.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Water/WaterManager.h"
#include "Engine/Water/WaterRippleSet.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

namespace {

enum class SplashKind : int32_t { Wake = 1, Object = 2, Body = 3 };

} // namespace

void WaterManager::Splash(const Vec3& position, int32_t kind, float radius, float strength) {
    // Water is looked for from 2 below the position; a surface more than 2 above it is too deep.
    const Vec3 below{position.x, position.y - 2.0f, position.z};
    Vec3 surface;
    Vec3 flow;
    if (!FindSurfaceAbove(below, surface, flow) || surface.y - below.y >= 4.0f) {
        return;
    }
    if (strength >= 1.0f) {
        rippleSet_->AddRipple(surface, 0.5f, 4.0f * radius);
    }
    const std::string* record = nullptr;
    switch (static_cast<SplashKind>(kind)) {
    case SplashKind::Body:
        record = &bodySplashEffect_;
        break;
    case SplashKind::Object:
        record = &objectSplashEffect_;
        break;
    case SplashKind::Wake:
        // A wake only trails what moves under the surface.
        if (surface.y > position.y) {
            record = &wakeSplashEffect_;
        }
        break;
    }
    if (record == nullptr || record->empty()) {
        return;
    }
    // Without a world to hold it the effect would belong to nobody.
    if (region_ == nullptr || region_->GetWorld() == nullptr) {
        return;
    }
    auto* effect = ObjectManager::Instance().CreateObjectFromFile<EffectEntity>(*record);
    if (effect == nullptr) {
        return;
    }
    effect->StartEffect();
    effect->AddToWorld(WorldCoords(region_, Coords::FromTranslation(surface)), true);
}

} // namespace GAME
