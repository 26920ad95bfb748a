// The navigation library's debug-draw target, drawing through the engine's immediate-mode
// primitive drawer: the library's debug utilities describe the walkable polygons of a mesh as
// lines and triangles, and this turns them into drawer batches. Every vertex is placed by the
// transform (mesh space to the drawer's region) and coloured by the lowest byte of the library's
// packed colour as a grey level. Points and quads are not drawn.
//
// Made by whoever draws for one frame, on the main thread; it does not own the drawer.
#pragma once

#include "Utility/Math/Matrix.h"

#include <DebugDraw.h>

#include <array>
#include <vector>

namespace GAME {

class GraphicsPrimitiveDrawer;

class duDebugDrawImpl final : public duDebugDraw {
public:
    /// Vertices drawn in one drawer batch before it is flushed and begun again.
    static constexpr size_t kBatchVertices = 900;

    duDebugDrawImpl() = default;
    ~duDebugDrawImpl() override = default;

    void SetTransform(const Coords& transform) { transform_ = transform; }
    void SetDrawer(GraphicsPrimitiveDrawer* drawer) { drawer_ = drawer; }

    void depthMask(bool) override {}
    void texture(bool) override {}
    void begin(duDebugDrawPrimitives primitive, float size = 1.0f) override;
    void vertex(const float* position, unsigned int colour) override;
    void vertex(float x, float y, float z, unsigned int colour) override;
    void vertex(const float* position, unsigned int colour, const float* uv) override;
    void vertex(float x, float y, float z, unsigned int colour, float u, float v) override;
    void end() override;

    duDebugDrawPrimitives GetPrimitive() const { return primitive_; }
    const std::vector<Vec3>& GetPositions() const { return positions_; }
    const std::vector<std::array<float, 4>>& GetColours() const { return colours_; }

private:
    /// Adds the vertices in groups of `group`, each group in the colour of its first vertex.
    void DrawGroups(size_t group);

    duDebugDrawPrimitives primitive_ = DU_DRAW_POINTS;
    Coords transform_;
    GraphicsPrimitiveDrawer* drawer_ = nullptr;
    std::vector<Vec3> positions_;
    std::vector<std::array<float, 4>> colours_;
};

} // namespace GAME
