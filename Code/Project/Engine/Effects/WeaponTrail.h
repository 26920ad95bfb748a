// The glowing ribbon a swung weapon or a flying projectile leaves behind. Attached to its parent,
// it reads two attachment points of the parent every frame (the ribbon's edges), keeps up to 16
// samples of them, shrinks and fades the older ones, drops dead ones, smooths them into a
// Catmull-Rom ribbon and draws it as one strip of quads. Owned by the ObjectManager and destroyed
// with its parent; main thread only.
#pragma once

#include "Engine/Effects/EffectDraw.h"
#include "Engine/Effects/RibbonRenderable.h"
#include "Engine/Entities/Entity.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

struct TrailSample {
    Vec3 a;
    Vec3 b;
    float u = 0.0f;
    std::array<float, 4> color{0.0f, 0.0f, 0.0f, 0.0f};
};

class WeaponTrail : public Entity, public RibbonRenderable {
    GAME_DECLARE_CLASS(WeaponTrail)

public:
    static constexpr size_t kMaxSamples = 16;
    static constexpr int32_t kMaxSmoothingSteps = 32;
    static constexpr size_t kMaxDrawnPoints = 500;
    static constexpr int32_t kPassLayer = 1050;
    static constexpr int32_t kBreakMs = 250;
    static constexpr float kGapLength = 10.0f;
    static constexpr int32_t kVertexLockBytes = 24048;
    static constexpr uint32_t kIndexLockCount = 3000;

    WeaponTrail();
    ~WeaponTrail() override;

    void Load(const LoadTable& record) override;
    void SetAnchorPair(int pair) { useSecondAnchorPair_ = pair != 0; }
    /// Recomputes the bounds and makes new samples carry the record's alpha.
    void Start();
    void Stop() { active_ = false; }
    bool IsActive() const { return active_; }
    void PreloadResources(bool now) override;

    void InitialUpdate() override;
    void CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) override;
    void Update(int elapsedMs) override;
    void DumpDebugInfo() const override;
    /// The box of the samples' edges, so that a long trail is not culled with its weapon; a box
    /// of half size 1 at the trail's own position while it has no samples.
    void UpdateBounds() override;

    /// The steps of one frame after the entity's own update, with the edges and the trail's own
    /// frame given: for tests and for Update.
    void Advance(int elapsedMs, Vec3 a, Vec3 b, const Coords& frame);
    /// Writes the vertices of the first min(points, 500) render points; answers how many points.
    size_t BuildVertices(const Coords& toScene, RibbonVertex* out) const;

    const std::vector<TrailSample>& GetSamples() const { return samples_; }
    const std::vector<TrailSample>& GetRenderPoints() const { return renderPoints_; }
    float GetShrinkSpeed() const { return shrinkSpeed_; }

    // --- As a renderable of the scene ---

    OrientedBox GetBoundingBox(const Region* region) override;
    void Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                GraphicsSceneRenderer& renderer) override;
    void DumpDebugInfo() override { std::as_const(*this).DumpDebugInfo(); }

private:
    void AddSample(int elapsedMs, const Coords& frame);
    void TrimDeadSamples();
    void BuildRenderPoints();

    bool useSecondAnchorPair_ = false;
    std::vector<TrailSample> renderPoints_;
    float textureDistance_ = 1.0f;
    bool active_ = false;
    std::array<float, 4> color_{0.0f, 0.0f, 0.0f, 0.0f};
    bool fadeAlpha_ = true;
    float shrinkSpeed_ = 7.0f;
    int32_t fadeTimeMs_ = 500;
    std::string textureName_ = "System/Textures/White.tex";
    std::string shaderName_ = "Shaders/Effects/TrailAdditive.ssh";
    std::vector<TrailSample> samples_;
    Vec3 anchorA_;
    Vec3 anchorB_;
    bool textureRepeat_ = true;
    bool dragUVs_ = true;
};

} // namespace GAME
