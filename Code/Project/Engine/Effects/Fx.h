// Record-driven effect entities: Fx, the base that may follow another Fx's placement and pushes
// grass aside on a "DisplaceGrass" animation event, and FxMesh, an animated mesh shown with a
// fade in, a sustain and a fade out, which removes itself once its animation has ended and its
// fades are over. Owned by the ObjectManager; main thread only.
#pragma once

#include "Engine/Entities/Entity.h"
#include "Engine/Sound/AnimationSound.h"

#include <cstdint>
#include <memory>
#include <string>

namespace GAME {

class GraphicsAnim;
class GraphicsMeshInstance;

class Fx : public Entity {
    GAME_DECLARE_CLASS(Fx)

public:
    static constexpr float kGrassStrength = 5.0f;

    Fx();
    ~Fx() override;

    void Load(const LoadTable& record) override;
    void UpdateBounds() override {}
    void IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const override;
    void OnAnimationEvent(Entity* source, const Md5Digest& event) override;

    virtual void SetFollowedFx(Fx* followed) { followed_ = followed; }
    virtual void CreateInstance() {}
    virtual void Start() {}
    virtual void Stop() {}
    /// The placement of the followed Fx when one is set, else the entity's own.
    virtual WorldCoords GetRegionCoords() const;
    virtual WorldCoords GetWorldCoords() const;
    virtual bool IsFinished() const { return finished_; }

    float GetDisturbanceRadius() const { return disturbanceRadius_; }

protected:
    bool finished_ = false;

private:
    Fx* followed_ = nullptr;
    float disturbanceRadius_ = 0.0f;
};

/// The fade states of an FxMesh and their timer. A zero fade-in time gives full tint at once.
struct FxFade {
    enum class State : int32_t { None = 0, FadingIn = 1, Sustaining = 2, FadingOut = 3 };

    int32_t fadeInMs = 0;
    int32_t sustainMs = 0;
    int32_t fadeOutMs = 0;
    int32_t timerMs = 0;
    State state = State::None;
    float tint = 1.0f;

    /// Timer := fade-in; fading in when any of the three times is above 0.
    void Begin();
    /// One update; answers true when the tint applies this update (fading in or out).
    bool Advance(int32_t elapsedMs);
};

class FxMesh : public Fx {
    GAME_DECLARE_CLASS(FxMesh)

public:
    FxMesh();
    ~FxMesh() override;

    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    void InitialUpdate() override;
    void Update(int elapsedMs) override;
    void CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) override;
    void UpdateBounds() override;
    void OnAnimationEvent(Entity* source, const Md5Digest& event) override;

    void CreateInstance() override;
    void Start() override;
    void Stop() override;
    virtual void AddToWorld(const WorldCoords& placement);
    virtual void StopAnimation();
    const std::string& GetAttachPoint() const { return attachPoint_; }

    bool IsActive() const { return active_; }
    bool HasAnimationEnded() const { return animationEnded_; }
    const FxFade& GetFade() const { return fade_; }

private:
    std::string meshName_;
    std::string animationName_;
    std::string attachPoint_;
    GraphicsAnim* animation_ = nullptr;
    std::unique_ptr<GraphicsMeshInstance> instance_;
    bool animationEnded_ = true;
    bool loop_ = false;
    float speed_ = 1.0f;
    FxFade fade_;
    bool active_ = false;
    AnimationSound animationSounds_;
};

} // namespace GAME
