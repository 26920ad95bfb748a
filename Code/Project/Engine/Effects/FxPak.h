// A one-shot effect pack: placed in the world, it spawns its mesh effects (FxMesh) and particle
// effects (EffectEntity) at its own placement, plays its activate sound and removes itself at its
// first update. Owned by the ObjectManager; main thread only.
#pragma once

#include "Engine/Entities/Entity.h"

#include <string>
#include <vector>

namespace GAME {

class SoundPak;

class FxPak : public Entity {
    GAME_DECLARE_CLASS(FxPak)

public:
    FxPak();
    ~FxPak() override;

    void Load(const LoadTable& record) override;
    void InitialUpdate() override;
    void Update(int elapsedMs) override;
    void UpdateBounds() override;
    virtual void SpawnEffects();

    const std::vector<std::string>& GetParticleEffectNames() const { return particleEffectNames_; }
    const std::vector<std::string>& GetMeshEffectNames() const { return meshEffectNames_; }

private:
    std::vector<std::string> particleEffectNames_;
    std::vector<std::string> meshEffectNames_;
    uint32_t activateSoundId_ = 0;
    int32_t elapsedMs_ = 0;
};

} // namespace GAME
