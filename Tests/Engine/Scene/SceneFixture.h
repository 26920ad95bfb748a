// What the scene tests share: the material shader sets laid out byte by byte in the .ssh format,
// a box drawn through them, an entity that hands its box to the scene, and a real device over an
// off-screen GL context with a private region to place things in.
#pragma once

#include "Engine/Entities/Entity.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Scene/GraphicsRenderable.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"
#include "Engine/World/Region.h"
#include "Tests/Support/Engine/EngineOnDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace GAME::Testing {

/// The opaque material set: ambient, lit (directional and point, with and without the ambient
/// term) and shadow passes over the Material programs.
std::string OpaqueMaterialSet();
/// The set of skinned meshes: the opaque set's passes over the vertex programs that follow the
/// bone palette.
std::string SkinnedMaterialSet();
/// The transparent set: alpha-blended ambient and lit passes, no depth pass.
std::string TransparentMaterialSet();

/// An axis-aligned box of one colour, drawn through a material set. Owns its device buffers.
class BoxRenderable : public GraphicsRenderable {
public:
    BoxRenderable(RenderDevice& device, GraphicsShader2* shader, Vec3 half, std::array<float, 4> colour,
                  int32_t layer = 0);
    ~BoxRenderable() override;

    /// The box's centre in its region.
    void SetPosition(Vec3 position) { position_ = position; }
    Vec3 GetPosition() const { return position_; }
    void SetCastsShadows(bool casts) { castsShadows_ = casts; }

    int32_t GetNumPasses(const Md5Digest& style, int32_t deviceClass) override { return 1; }
    OrientedBox GetBoundingBox(const Region* region) override { return OrientedBox(AABB{position_, half_}); }
    int32_t GetPassLayer(int32_t pass, const Md5Digest& style, int32_t deviceClass) override { return layer_; }
    GraphicsShader2* GetShader(int32_t pass, const Md5Digest& style) override { return shader_; }
    Md5Digest GetStyle(int32_t pass, const Md5Digest& style, int32_t deviceClass) override { return style; }
    float GetSortValue(int32_t pass, const Md5Digest& style, const Coords& transform) override { return colour_[3]; }
    bool CastsShadows() override { return castsShadows_; }
    void Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                GraphicsSceneRenderer& renderer) override;

    /// Styles of the passes drawn, in order, while record is set.
    std::vector<Md5Digest> drawn;
    bool record = true;

private:
    RenderDevice& device_;
    GraphicsShader2* shader_;
    Vec3 half_;
    Vec3 position_{0.0f, 0.0f, 0.0f};
    std::array<float, 4> colour_;
    int32_t layer_;
    bool castsShadows_ = true;
    std::unique_ptr<RenderVertexBuffer> vertices_;
    std::unique_ptr<RenderIndexBuffer> indices_;
    std::unique_ptr<RenderVertexDeclaration> declaration_;
};

/// An entity that adds its box to the scene while meshes are drawn; its bounds are the box.
class SceneBoxEntity : public Entity {
    GAME_DECLARE_CLASS(SceneBoxEntity)
public:
    void UpdateBounds() override;
    bool DiscardIfLevelNotLoaded() const override { return false; }
    void CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) override;

    BoxRenderable* box = nullptr;
    int collected = 0;
};

/// A 128 x 128 off-screen device with the graphics engine, the material sets and a private region.
class SceneOnDevice : public EngineOnDevice {
protected:
    static constexpr int kSize = 128;

    SceneOnDevice() : EngineOnDevice(kSize) {}
    void WriteStartFiles() override;
    void SetUp() override;
    void TearDown() override;

    /// A box in the region, added as an entity.
    BoxRenderable* AddBox(GraphicsShader2* shader, Vec3 position, Vec3 half, std::array<float, 4> colour,
                          int32_t layer = 0);
    /// The camera at eye looking at target, for the whole viewport.
    static Camera LookingAt(Vec3 eye, Vec3 target);
    std::array<uint8_t, 4> Pixel(int x, int y) const { return context_.Pixel(x, y); }

    GraphicsShader2* opaque_ = nullptr;
    GraphicsShader2* transparent_ = nullptr;
    std::unique_ptr<Region> region_;
    std::vector<std::unique_ptr<BoxRenderable>> boxes_;
    std::vector<SceneBoxEntity*> entities_;
};

} // namespace GAME::Testing
