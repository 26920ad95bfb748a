#include "Engine/Water/WaterManager.h"

namespace GAME {

void WaterManager::Splash(const Vec3& position, int32_t kind, float radius, float strength) {
    // TODO(water): ripples on the surface above the position and the splash effect of its kind.
    (void)position;
    (void)kind;
    (void)radius;
    (void)strength;
}

} // namespace GAME
