// Two kinds of line effect that build their own strands every frame: the chaos beam, three
// strands wobbling around the line between two world points (also registered as the chain laser
// beam and the god beam), and the flying bolt, a short straight bolt along the entity's own
// forward axis. Owned by the ObjectManager; main thread only.
#pragma once

#include "Engine/Effects/LineEffect.h"

#include <array>
#include <cstdint>

namespace GAME {

class ChaosBeam : public LineEffect {
    GAME_DECLARE_CLASS(ChaosBeam)

public:
    static constexpr int32_t kWobblingStrands = 3;
    static constexpr int32_t kMaxPoints = 500;

    ChaosBeam();
    void Load(const LoadTable& record) override;
    /// Stores both ends, sets the points box to -20..20 and recomputes the bounds.
    void SetEndpoints(const WorldVec3& start, const WorldVec3& end);
    void Update(int elapsedMs) override;
    /// Takes the beam out of the world when it is there and hands it to the object manager.
    void Destroy();

    int32_t GetBeamTime() const { return beamTimeMs_; }
    const std::array<int32_t, kWobblingStrands>& GetSeeds() const { return seeds_; }
    void SetSeeds(const std::array<int32_t, kWobblingStrands>& seeds) { seeds_ = seeds; }

private:
    std::array<int32_t, kWobblingStrands> seeds_{};
    int32_t beamTimeMs_ = 0;
};

/// The chaos beam under another class name.
class ChainLaserBeam : public ChaosBeam {
    GAME_DECLARE_CLASS(ChainLaserBeam)
};

/// The chaos beam under another class name.
class SkillGodBeam : public ChaosBeam {
    GAME_DECLARE_CLASS(SkillGodBeam)
};

class FlyingBolt : public LineEffect {
    GAME_DECLARE_CLASS(FlyingBolt)

public:
    static constexpr const char* kBoltTexture = "SandBox/Tolvek/illegal_lightning.tex";

    FlyingBolt();
    /// Straight ribbon on and the fixed bolt texture; nothing is read from the record.
    void Load(const LoadTable& record) override;
    void Update(int elapsedMs) override;
};

} // namespace GAME
