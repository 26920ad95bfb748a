// The rings that spread on a level's water where something disturbed it: up to 128 expanding,
// fading quads in one dynamic vertex buffer, drawn with their own shader. Embedded in the level's
// `WaterManager`, which adds it to the scene while some of its water is in view and updates it
// every frame. Main thread only.
#pragma once

#include "Engine/Scene/GraphicsRenderable.h"
#include "Utility/Math/Vector.h"

#include <array>
#include <cstdint>
#include <memory>

namespace GAME {

class RenderDevice;
class RenderIndexBuffer;
class RenderVertexBuffer;
class RenderVertexDeclaration;

class WaterRippleSet : public GraphicsRenderable {
public:
    static constexpr uint32_t kMaxRipples = 128;

    struct Ripple {
        Vec3 center;
        float radius = 0.0f;
        float finalRadius = 0.0f;
        bool active = false;
    };

    /// Loads the ripple shader when a graphics engine exists.
    WaterRippleSet();
    ~WaterRippleSet() override;
    WaterRippleSet(const WaterRippleSet&) = delete;
    WaterRippleSet& operator=(const WaterRippleSet&) = delete;

    /// Stores the device and makes the water vertex declaration.
    void SetDevice(RenderDevice* device);
    /// The vertex and index buffers (water set-up and device restore), then rewrites the rings.
    void CreateBuffers();
    void ReleaseBuffers();

    /// A new ring at the surface point growing from about `startRadius` to about `finalRadius`;
    /// false when every slot is busy.
    bool AddRipple(const Vec3& point, float startRadius, float finalRadius);
    /// Grows the rings, frees those that are done and writes the quads of the others.
    void Update(int32_t elapsedMs);

    uint32_t GetRippleCount() const { return rippleCount_; }
    const std::array<Ripple, kMaxRipples>& GetRipples() const { return ripples_; }
    RenderVertexBuffer* GetVertexBuffer() const { return vertices_.get(); }

    int32_t GetNumPasses(const Md5Digest& style, int32_t deviceClass) override { return 1; }
    OrientedBox GetBoundingBox(const Region* region) override;
    int32_t GetPassLayer(int32_t pass, const Md5Digest& style, int32_t deviceClass) override;
    GraphicsShader2* GetShader(int32_t pass, const Md5Digest& style) override { return shader_; }
    Md5Digest GetStyle(int32_t pass, const Md5Digest& style, int32_t deviceClass) override { return style; }
    void Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                GraphicsSceneRenderer& renderer) override;

private:
    float rippleSpeed_ = 1.0f;
    uint32_t rippleCount_ = 0;
    std::unique_ptr<RenderVertexBuffer> vertices_;
    std::unique_ptr<RenderIndexBuffer> indices_;
    GraphicsShader2* shader_ = nullptr;
    std::array<Ripple, kMaxRipples> ripples_{};
    RenderDevice* device_ = nullptr;
    std::unique_ptr<RenderVertexDeclaration> declaration_;
};

} // namespace GAME
