// An entity that draws glowing lines in the world: one or more strands, each a polyline of points
// relative to the start point, drawn every frame as camera-facing textured ribbons with an
// additive shader, their ends faded over a few points. The kinds (ChaosBeam, FlyingBolt,
// Lightning) fill the strands and set texture, colour, width and the visible part of the strands.
// Owned by the ObjectManager; main thread only.
#pragma once

#include "Engine/Effects/EffectDraw.h"
#include "Engine/Effects/RibbonRenderable.h"
#include "Engine/Entities/Entity.h"
#include "Utility/Hash/MD5.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

class GraphicsCanvas;
class GraphicsShader2;
class GraphicsTexture;
class RenderVertexDeclaration;
struct RenderItem;

/// The drawn range of a strand of n points at the visible fractions, clamped to 0..n.
struct StrandRange {
    int32_t first = 0;
    int32_t last = 0;
    static StrandRange Of(size_t pointCount, float endFraction, float startFraction);
};

/// The fade at point k of a drawn range [first, last) with fade length F (0..1).
float StrandFade(int32_t k, int32_t first, int32_t last, int32_t fadeLength);

class LineEffect : public Entity, public RibbonRenderable {
    GAME_DECLARE_CLASS(LineEffect)

public:
    static constexpr const char* kTestTexture = "Sandbox/Hadrel/LightningTESTA.tex";
    static constexpr const char* kDefaultShader = "Shaders/Effects/TrailAdditive.ssh";
    static constexpr int32_t kPassLayer = 1000;
    static constexpr int32_t kMaxDrawnPoints = 501;
    static constexpr int32_t kVertexLockBytes = 24048;
    static constexpr uint32_t kIndexLockCount = 3000;

    /// The defaults; loads the test texture and the shader and creates the vertex declaration.
    LineEffect();
    ~LineEffect() override;

    void SetTexture(const std::string& name);
    void SetShader(const std::string& name);
    /// The part of every strand that is drawn, as fractions of its point count.
    void SetVisibleRange(float endFraction, float startFraction);
    void SetStopped(bool stopped) { stopped_ = stopped; }
    void SetStopWhenComplete() { stopWhenComplete_ = true; }
    bool IsStopped() const { return stopped_; }
    bool IsComplete() const { return finished_; }
    /// Keeps the line at full length once it is drawn, instead of letting it run out, until
    /// ReleaseHold.
    void SetHoldWhenDrawn() { holdWhenDrawn_ = true; }
    /// Lets a held line run out (and remove itself) as it would have without the hold.
    void ReleaseHold();
    /// Drawn to more than 0.9999 of its length.
    bool IsFullyDrawn() const { return visibleEnd_ > 0.9999f; }

    void SetStartPoint(const WorldVec3& start) { start_ = start; }
    void SetEndPoint(const WorldVec3& end) { end_ = end; }
    const WorldVec3& GetStartPoint() const { return start_; }
    const WorldVec3& GetEndPoint() const { return end_; }
    void SetWidth(float width) { width_ = width; }
    float GetWidth() const { return width_; }
    void SetColor(const std::array<float, 4>& color) { color_ = color; }
    const std::array<float, 4>& GetColor() const { return color_; }
    void SetTextureLength(float length) { textureLength_ = length; }
    float GetTextureLength() const { return textureLength_; }
    void SetBrightness(float brightness) { brightness_ = brightness; }
    void SetFadeLength(int32_t points) { fadeLength_ = points; }
    int32_t GetFadeLength() const { return fadeLength_; }
    void SetStraightRibbon(bool straight) { straightRibbon_ = straight; }
    bool IsStraightRibbon() const { return straightRibbon_; }
    int32_t GetElapsed() const { return elapsedMs_; }
    float GetVisibleEnd() const { return visibleEnd_; }
    float GetVisibleStart() const { return visibleStart_; }
    std::vector<std::vector<Vec3>>& GetStrands() { return strands_; }
    const std::vector<std::vector<Vec3>>& GetStrands() const { return strands_; }
    void SetPointsBox(Vec3 minimum, Vec3 maximum) {
        pointsMin_ = minimum;
        pointsMax_ = maximum;
    }
    const std::string& GetTextureName() const { return textureName_; }

    /// The brightness of a strand; the base answers the brightness field for every strand.
    virtual float GetStrandBrightness(size_t strand) const { return brightness_; }

    /// Writes the ribbon of one strand's drawn range (two vertices a point) as seen from the
    /// camera frame; answers the number of points written (at most maxPoints).
    int32_t BuildStrandVertices(size_t strand, Vec3 start, Vec3 end, const Coords& camera, RibbonVertex* out,
                                int32_t maxPoints) const;

    // --- Entity ---

    void CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) override;
    void UpdateBounds() override;
    bool CanCollideWith(const Entity& other) const override { return false; }
    void DumpDebugInfo() const override;
    void Update(int elapsedMs) override;

    // --- As a renderable of the scene ---

    OrientedBox GetBoundingBox(const Region* region) override;
    void Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                GraphicsSceneRenderer& renderer) override;
    void DumpDebugInfo() override { std::as_const(*this).DumpDebugInfo(); }

protected:
    bool stopped_ = false;

private:
    bool straightRibbon_ = false;
    bool finished_ = false;
    bool stopWhenComplete_ = false;
    bool holdWhenDrawn_ = false;
    bool held_ = false;
    std::vector<std::vector<Vec3>> strands_;
    Vec3 pointsMin_;
    Vec3 pointsMax_;
    WorldVec3 start_;
    WorldVec3 end_;
    float width_ = 1.0f;
    std::array<float, 4> color_{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t elapsedMs_ = 0;
    std::string textureName_;
    float textureLength_ = 5.0f;
    float brightness_ = 1.0f;
    float visibleEnd_ = 0.0f;
    float visibleStart_ = 0.0f;
    int32_t fadeLength_ = 1;
};

} // namespace GAME
