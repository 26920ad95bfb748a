#include "Utility/Math/Geometry.h"

#include "Utility/Random/CRandom.h"

namespace GAME {

// Offsets come from the process-wide C-library generator, in steps of 0.001 from -half.
Vec3 OrientedBox::RandomPoint() const {
    Vec3 point = center;
    for (int i = 0; i < 3; ++i) {
        const int k = SaturatingCast<int>(half[i] * 2000.0f);
        const float v = (k != 0 ? static_cast<float>(CRand() % k) * 0.001f : -0.0f) - half[i];
        point += axis[i] * v;
    }
    return point;
}

} // namespace GAME
