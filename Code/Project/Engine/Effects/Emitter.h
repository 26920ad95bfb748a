// One emitter of a playing particle effect: a pool of particles that it emits by its definition's
// curves, moves, ages and draws as quads that its shader set expands around each particle, one
// draw per texture frame in use, with an optional dynamic light. An emitter simulates only when it
// was drawn since its previous step; time that passes undrawn is collected and spent at the next
// step (emission, spin and gravity capped at 0.1 s). Owned by its Effect; main thread only.
#pragma once

#include "Engine/Scene/GraphicsRenderable.h"
#include "Engine/World/WorldCoords.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Math/Matrix.h"
#include "Utility/Time/Timer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class ConvexVolume;
class EmitterLight;
class EmitterDefinition;
class Entity;
class GraphicsCanvas;
class GraphicsSceneRenderer;
class GraphicsShader2;
class GraphicsTexture;
class RenderVertexDeclaration;
struct RenderItem;

/// One pool slot. Positions are relative to the emitter's location, or region coordinates for
/// an anchored emitter.
struct Particle {
    float lifetime = 1.0f;
    float age = 0.0f;
    float rotation = 0.0f;
    float size = 0.0f;
    float stretch = 0.0f;
    uint32_t frame = 0;
    Vec3 position;
    Vec3 velocity;
    std::array<float, 4> color{0.0f, 0.0f, 0.0f, 0.0f};

    /// Stores position and velocity, age 0, rotation 1 degree; with attractToOrigin the particle
    /// flies at its speed straight at the target and lives no longer than it takes to get there.
    void Launch(Vec3 position, Vec3 velocity, Vec3 target, bool attractToOrigin);
};

/// The vertex the particle shaders read: 68 bytes, four to a particle.
struct ParticleVertex {
    Vec3 center;
    float corner[2];
    float axis[4];
    float shape[4];
    float color[4];
};
static_assert(sizeof(ParticleVertex) == 68);

class Emitter : public GraphicsRenderable {
public:
    static constexpr uint32_t kMaxParticles = 10000;
    static constexpr float kMaxStep = 0.1f;
    static constexpr int32_t kVertexStride = 68;
    static constexpr int32_t kVerticesPerParticle = 4;
    static constexpr int32_t kIndicesPerParticle = 6;

    explicit Emitter(const EmitterDefinition& definition);
    ~Emitter() override;
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    /// Clock back to 0, finished cleared, a location reset pending, texture and shader as the
    /// definition names them, orientation := the definition's initial rotation. Particles,
    /// accumulator, emitted count and light stay.
    void Reset(const EmitterDefinition& definition);
    void Start();
    void Stop();
    /// No live particle, and finished or stopped.
    bool IsFinished() const;
    bool HasParticles() const { return count_ > 0; }

    void SetOwner(Entity* owner) { owner_ = owner; }
    void SetAnchored(bool anchored) { anchored_ = anchored; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    void AddAnchorPosition(const WorldVec3& position);
    void AddSecondAnchorPosition(const WorldVec3& position);

    void SetTexture(const EmitterDefinition& definition);
    void SetShader(const EmitterDefinition& definition);
    /// With now, asks the resource loader for the texture and the shader (urgent).
    void RequestResources(bool now);

    /// One frame at the owner's coordinates; writes the emitter's bounds.
    void Update(const WorldCoords& coords, AABB& bounds, const EmitterDefinition& definition);
    /// Adds the light and the particles to the scene while the effects pass is on.
    void CollectRenderables(GraphicsSceneRenderer& renderer, const ConvexVolume* frustum);

    // --- As a renderable of the scene ---

    /// 1 when the shader has a pass of the style's name.
    int32_t GetNumPasses(const Md5Digest& style, int32_t deviceClass) override;
    /// The particles' bounds, around the emitter's location unless anchored.
    OrientedBox GetBoundingBox(const Region* region) override;
    int32_t GetPassLayer(int32_t pass, const Md5Digest& style, int32_t deviceClass) override;
    GraphicsShader2* GetShader(int32_t pass, const Md5Digest& style) override { return shader_; }
    Md5Digest GetStyle(int32_t pass, const Md5Digest& style, int32_t deviceClass) override { return style; }
    void* GetPassData(int32_t pass, const Md5Digest& style) override;
    /// Draws the live particles grouped by texture frame through the canvas's shared buffers, in
    /// batches that fit them.
    void Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                GraphicsSceneRenderer& renderer) override;
    void DumpDebugInfo() override;
    AABB GetBounds() const { return bounds_; }

    /// What drawing does first: the next update then runs a simulation step.
    void MarkDrawn() { drawn_ = true; }

    /// Writes the vertices of particles [first, first + count) at the offset; the colour of a
    /// particle that dies at the next step is transparent.
    void WriteVertices(ParticleVertex* out, uint32_t first, uint32_t count, Vec3 offset) const;

    // --- State, for the owner and for tests ---

    uint32_t GetCount() const { return count_; }
    uint32_t GetCapacity() const { return static_cast<uint32_t>(pool_.size()); }
    const Particle& GetParticle(uint32_t index) const { return pool_[index]; }
    float GetClock() const { return clock_; }
    float GetPendingTime() const { return pendingTime_; }
    float GetAccumulator() const { return accumulator_; }
    int32_t GetEmitted() const { return emitted_; }
    bool IsStopped() const { return stopped_; }
    bool IsFinishedFlag() const { return finished_; }
    const Coords& GetOrientation() const { return orientation_; }
    float GetLightFade() const { return lightFade_; }
    EmitterLight* GetLight() const { return light_.get(); }

private:
    struct AnchorHistory {
        std::vector<WorldVec3> entries;
        std::array<Vec3, 4> control{};
    };

    void PushAnchor(AnchorHistory& history, const WorldVec3& position);
    void SizePool(const EmitterDefinition& definition);
    void StepLight(const EmitterDefinition& definition);
    void Emit(const EmitterDefinition& definition);
    void SpawnInFrame(const EmitterDefinition& definition, const Coords& frame);
    void SpawnBetween(const EmitterDefinition& definition, Vec3 a, Vec3 b);
    void StepParticles(const EmitterDefinition& definition);
    /// Reserves a slot; false when the pool is full.
    bool TakeSlot(uint32_t& slot);
    /// One draw per texture frame of particles [first, first + count); false when a lock failed.
    bool DrawBatch(GraphicsCanvas& canvas, uint32_t first, uint32_t count, Vec3 offset);

    float intensity_ = 1.0f;
    Entity* owner_ = nullptr;
    uint32_t count_ = 0;
    bool locationResetPending_ = true;
    bool drawn_ = true;
    bool updated_ = false;
    bool alignToVelocity_ = false;
    bool lightOnlyAtNight_ = false;
    bool stopped_ = false;
    bool finished_ = false;
    bool looping_ = false;
    bool moveWithEmitter_ = false;
    bool attractToOrigin_ = false;
    int32_t frameRate_ = 0;
    float dt_ = 0.0f;
    float pendingTime_ = 0.0f;
    float clock_ = 0.0f;
    float accumulator_ = 0.0f;
    int32_t emitted_ = 0;
    Vec3 offset_;
    bool anchored_ = false;
    AnchorHistory firstAnchors_;
    AnchorHistory secondAnchors_;
    Region* anchorRegion_ = nullptr;
    WorldVec3 location_;
    WorldVec3 previousLocation_;
    WorldCoords frame_;
    Coords orientation_;
    Vec3 displacement_;
    GameTimer clockSource_;
    std::unique_ptr<EmitterLight> light_;
    float lightFade_ = 0.0f;
    GraphicsTexture* texture_ = nullptr;
    std::string textureName_;
    GraphicsShader2* shader_ = nullptr;
    std::string shaderName_;
    /// Base vertices of the particles of each texture frame; reused from frame to frame.
    std::vector<std::vector<uint32_t>> frameGroups_;
    std::unique_ptr<RenderVertexDeclaration> declaration_;
    std::vector<Particle> pool_;
    AABB bounds_;
};

} // namespace GAME
