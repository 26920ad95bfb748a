/*
 * Grows a ring with elapsed time and removes it once it passes its end radius. Initialize fixes
 * the size and pace, Update adds up the time, and both shader values are derived from
 * GetCurrentRadius, so they stay in step with each other.
 */
#include "Game/WorldObjects/RadiusMagic.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Utility/Hash/MD5.h"

#include <limits>

namespace GAME {

GAME_REGISTER_CLASS(RadiusMagic, Decoration);

// Without this call the expansion time stays 0 and the first Update removes the ring.
void RadiusMagic::Initialize(float radius, float expansionMs) {
    radius_ = radius;
    expansionMs_ = expansionMs;
    endRadius_ = 2.0f * radius;
}

float RadiusMagic::GetCurrentRadius() const {
    // A ring that takes no time to grow is already past its end.
    if (!(expansionMs_ > 0.0f)) {
        return std::numeric_limits<float>::infinity();
    }
    // Milliseconds divided by milliseconds per unit: after 500 ms at 100 ms per unit the radius is
    // 5.
    return static_cast<float>(elapsedMs_) / expansionMs_;
}

bool RadiusMagic::GetFloatParameter(const Md5Digest& name, float& value) const {
    static const Md5Digest kRadius = HashName("radius");
    if (!(name == kRadius)) {
        return false;
    }
    value = GetCurrentRadius();
    return true;
}

bool RadiusMagic::GetVectorParameter(const Md5Digest& name, std::array<float, 4>& value) const {
    static const Md5Digest kStrengthName = HashName("strength");
    if (!(name == kStrengthName)) {
        return false;
    }
    const float x = GetCurrentRadius() / endRadius_;
    // The strength falls with the square of the progress, slowly at first. Halfway, x = 0.5 gives
    // 0.03 - 0.0075 = 0.0225.
    const float s = kStrength - kStrength * x * x;
    value = {s, 0.0f, 0.0f, s};
    return true;
}

void RadiusMagic::Update(int elapsedMs) {
    Decoration::Update(elapsedMs);
    // The time is added first, so the shaders and the end test see this update's radius.
    elapsedMs_ += static_cast<uint32_t>(elapsedMs);
    // The ring's shaders draw it at the current radius and strength.
    if (GraphicsMeshInstance* mesh = GetMeshInstance()) {
        static const Md5Digest kRadius = HashName("radius");
        // This local is the hashed name and hides the class constant kStrength within the block.
        static const Md5Digest kStrength = HashName("strength");
        float radius = 0.0f;
        if (GetFloatParameter(kRadius, radius)) {
            mesh->SetShaderFloat(kRadius, radius);
        }
        std::array<float, 4> strength{};
        if (GetVectorParameter(kStrength, strength)) {
            mesh->SetShaderVector(kStrength, strength);
        }
    }
    // A radius of 5 at 100 ms per unit ends at 10, so the ring goes on the first update past 1000
    // ms.
    if (GetCurrentRadius() > endRadius_) {
        if (TheEngine().GetWorld() != nullptr) {
            gEngine->GetWorld()->RemoveEntity(this);
        }
        ObjectManager::Instance().DestroyObject(this, __FILE__, __LINE__);
    }
}

} // namespace GAME
