// An entity that plays a particle effect file at a position or attached to an actor, optionally
// stretched between the actor's two anchor points. It takes the effect file from the effect
// resource manager, builds the Effect once the file is loaded, and removes itself when asked to
// once the effect has finished (a file that never loads counts as finished). Owned by the
// ObjectManager; main thread only.
#pragma once

#include "Engine/Entities/Entity.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

class Effect;
class EffectResource;

class EffectEntity : public Entity {
    GAME_DECLARE_CLASS(EffectEntity)

public:
    struct EmissionSegment {
        Vec3 start;
        Vec3 end;
        float length = 0.0f;
        uint32_t flag = 0;
    };

    EffectEntity();
    ~EffectEntity() override;

    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    void CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) override;
    void UpdateBounds() override;
    void IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const override;
    void Update(int elapsedMs) override;

    /// Takes the named effect file from the effect resource manager (replacing any other).
    void SetEffectFile(const std::string& fileName);
    void StartEffect();
    void StopEffect();
    void AddToWorld(const WorldCoords& placement, bool destroyWhenFinished);
    void SetDestroyWhenFinished() { destroyWhenFinished_ = true; }
    void SetDestroyWithParent() { destroyWithParent_ = true; }
    void FadeOut() { targetOpacity_ = 0.0f; }
    bool HasLiveParticles() const;
    /// Hands the effect the emitter data of its file again.
    void RefreshEffectData();
    void SetEmitterSegments(const std::vector<std::pair<Vec3, Vec3>>& pairs, uint32_t flags);

    /// True when the effect exists and has finished; before the effect is built, true when there
    /// is no file or the file failed to load.
    bool IsEffectFinished() const;
    float GetOpacity() const { return opacity_; }
    Effect* GetEffect() const { return effect_.get(); }
    bool IsAnchored() const { return anchored_; }
    bool UsesBones() const { return useBones_; }
    bool UsesAllBones() const { return allBones_; }
    const std::vector<std::string>& GetBoneList() const { return boneList_; }
    const std::vector<EmissionSegment>& GetEmissionSegments() const { return segments_; }

private:
    bool FileFailed() const;

    AABB localBox_{{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};
    std::vector<EmissionSegment> segments_;
    std::vector<std::string> boneList_;
    bool segmentsSet_ = false;
    bool allBones_ = false;
    bool useBones_ = false;
    bool destroyWhenFinished_ = false;
    bool running_ = true;
    bool anchored_ = false;
    bool destroyWithParent_ = false;
    float opacity_ = 1.0f;
    float targetOpacity_ = 1.0f;
    EffectResource* effectFile_ = nullptr;
    std::unique_ptr<Effect> effect_;
    WorldVec3 anchor1_;
    WorldVec3 anchor2_;
};

} // namespace GAME
