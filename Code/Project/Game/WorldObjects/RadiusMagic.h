// The expanding ring a radius attack leaves on the ground: a short-lived decoration whose current
// radius and strength feed its visual effect, and which takes itself out of the world once it has
// grown to twice the skill's radius. Created by the radius attack skills from their
// "radiusMagicName" record and added to the world by them. Owned by the ObjectManager; main thread.
#pragma once

#include "Game/WorldObjects/Decoration.h"

#include <array>
#include <cstdint>

namespace GAME {

class RadiusMagic : public Decoration {
    GAME_DECLARE_CLASS(RadiusMagic)

public:
    static constexpr float kStrength = 0.03f;

    RadiusMagic() = default;

    bool CanCollideWith(const Entity& /*other*/) const override { return false; }
    void Update(int elapsedMs) override;

    /// Called before the ring is added to the world: the skill's radius and the milliseconds the
    /// ring takes to grow by one unit.
    void Initialize(float radius, float expansionMs);
    /// Answers "radius": the current radius. False for any other name.
    bool GetFloatParameter(const Md5Digest& name, float& value) const;
    /// Answers "strength": (s, 0, 0, s) with s falling from 0.03 to 0 as the ring reaches its end.
    bool GetVectorParameter(const Md5Digest& name, std::array<float, 4>& value) const;

    float GetCurrentRadius() const;
    float GetEndRadius() const { return endRadius_; }
    uint32_t GetElapsedMs() const { return elapsedMs_; }

private:
    float expansionMs_ = 0.0f;
    float radius_ = 0.0f;
    uint32_t elapsedMs_ = 0;
    float endRadius_ = 1.0f;
};

} // namespace GAME
