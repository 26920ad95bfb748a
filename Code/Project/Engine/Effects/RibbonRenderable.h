// The renderable side that line effects, weapon trails and decals share: one pass in whatever
// style is being rendered, a fixed draw layer, one shader set and one texture loaded through the
// graphics engine (the texture handed on as the pass data), and the ribbon vertex declaration.
// The derived entity owns it as a base and fills in the box and the draw. Main thread only.
#pragma once

#include "Engine/Scene/GraphicsRenderable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace GAME {

class GraphicsTexture;
class RenderVertexDeclaration;

class RibbonRenderable : public GraphicsRenderable {
public:
    RibbonRenderable(const RibbonRenderable&) = delete;
    RibbonRenderable& operator=(const RibbonRenderable&) = delete;

    int32_t GetNumPasses(const Md5Digest& style, int32_t deviceClass) override { return 1; }
    int32_t GetPassLayer(int32_t pass, const Md5Digest& style, int32_t deviceClass) override { return passLayer_; }
    GraphicsShader2* GetShader(int32_t pass, const Md5Digest& style) override { return shader_; }
    /// Drawn in whatever style is being rendered.
    Md5Digest GetStyle(int32_t pass, const Md5Digest& style, int32_t deviceClass) override { return style; }
    void* GetPassData(int32_t pass, const Md5Digest& style) override;

    GraphicsTexture* GetTexture() const { return texture_; }

protected:
    explicit RibbonRenderable(int32_t passLayer);
    /// Releases the texture, the shader and the declaration.
    ~RibbonRenderable() override;

    /// Releases the current texture and loads the named one.
    void LoadRibbonTexture(const std::string& name);
    /// Releases the current shader set and loads the named one.
    void LoadRibbonShader(const std::string& name);
    /// Creates the ribbon vertex declaration unless there is one.
    void CreateDeclaration();
    bool HasDeclaration() const { return declaration_ != nullptr; }
    /// One draw of the ribbon vertices and indices just written to the canvas's shared buffers,
    /// with this renderable's shader, texture and declaration.
    void DrawRibbon(GraphicsCanvas& canvas, GraphicsSceneRenderer& renderer, std::string_view label,
                    int32_t vertexCount, int32_t triangleCount);

    GraphicsTexture* texture_ = nullptr;
    GraphicsShader2* shader_ = nullptr;

private:
    int32_t passLayer_;
    std::unique_ptr<RenderVertexDeclaration> declaration_;
};

} // namespace GAME
