// A triangulated patch of ground that fills the gap between a terrain cut by tiles and the
// tiles' outlines. The run-time terrain reads its plugs from the level; the editable terrain
// builds them around changed tiles. A plug answers ray casts and contact queries like the blocks
// and keeps a static vertex and index buffer for drawing with the terrain's ground shader.
// Owned by its terrain. Main thread, except Read, which runs where the terrain loads.
//
// Record layout (little-endian, back to back):
//   uint32 T                   triangle count
//   T x 72 bytes               three vertices per triangle, each six floats: x, z, height,
//                              normal x, y, z (the position is (x, height, z))
//   uint32 L                   layer count
//   L x uint32                 terrain layer indices drawn on the plug, bottom layer first
#pragma once

#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Scene/GraphicsRenderable.h"
#include "Engine/Terrain/TerrainObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace GAME {

class BinaryWriter;
class MemoryReader;
class RenderIndexBuffer;
class RenderVertexBuffer;

class TerrainPlug : public TerrainObject, public GraphicsRenderable {
public:
    using Triangle = std::array<OutlinePoint, 3>;
    using Edge = std::pair<OutlinePoint, OutlinePoint>;
    static constexpr uint32_t kTriangleBytes = 72;
    /// The plug's indices are 16-bit.
    static constexpr uint32_t kMaxTriangles = 65536 / 3;

    TerrainPlug() = default;
    ~TerrainPlug() override;

    static RTTI_ClassInfo& StaticClassInfo();
    const RTTI_ClassInfo& GetClassInfo() const override;

    void SetTerrain(TerrainBase* terrain) { terrain_ = terrain; }
    TerrainBase* GetTerrain() const { return terrain_; }
    void AddTriangle(const Triangle& triangle) { triangles_.push_back(triangle); }
    /// Box over every vertex position.
    void ComputeBox();
    /// The boundary edges: every directed edge whose reverse no triangle of the plug has.
    void ComputeOutline();
    /// False when the record does not fit the data, names more triangles than 16-bit indices
    /// reach, or names a layer the terrain does not have.
    bool Read(MemoryReader& reader, uint32_t layerCount);
    void Write(BinaryWriter& writer) const;
    /// Vertex and index buffers; without triangles (or buffers) a tiny box and nothing to draw.
    void CreateGraphics();

    void RayCast(const Ray& ray, RayHit& hit, uint32_t flags, float boxEntry, float best) override;
    void ReleaseGraphics() override {}
    int CollectPolygons(TerrainBase& terrain, const OrientedBox& box, Contact* out, int max, int flags) override;
    void Visit(TerrainBase& terrain, std::vector<CollisionProbe>& probes, int flags) override;
    void Refresh() override;
    void ReleaseDeviceResources() override;
    void RestoreDeviceResources() override { CreateGraphics(); }

    // The renderable: its passes follow the ground's (the untextured pass, then one per layer).
    int32_t GetNumPasses(const Md5Digest& style, int32_t deviceClass) override;
    OrientedBox GetBoundingBox(const Region* region) override;
    int32_t GetPassLayer(int32_t pass, const Md5Digest& style, int32_t deviceClass) override;
    GraphicsShader2* GetShader(int32_t pass, const Md5Digest& style) override;
    Md5Digest GetStyle(int32_t pass, const Md5Digest& style, int32_t deviceClass) override;
    void Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                GraphicsSceneRenderer& renderer) override;
    void DumpDebugInfo() override;
    void PrepareRender(GraphicsSceneRenderer& renderer, TerrainBase& terrain) override;

    const std::vector<Triangle>& GetTriangles() const { return triangles_; }
    const std::vector<Edge>& GetOutline() const { return outline_; }
    const std::vector<uint32_t>& GetLayers() const { return layers_; }
    uint32_t GetVertexCount() const { return vertexCount_; }
    uint32_t GetTriangleCount() const { return triangleCount_; }
    RenderVertexBuffer* GetVertexBuffer() const { return vertexBuffer_.get(); }
    RenderIndexBuffer* GetIndexBuffer() const { return indexBuffer_.get(); }

private:
    /// The triangle's positions in the order the contact and ray tests take them: P2, P1, P0.
    static std::array<Vec3, 3> Reversed(const Triangle& triangle);
    void DestroyBuffers();

    std::vector<Edge> outline_;
    TerrainBase* terrain_ = nullptr;
    uint32_t vertexCount_ = 0;
    uint32_t triangleCount_ = 0;
    std::unique_ptr<RenderVertexBuffer> vertexBuffer_;
    std::unique_ptr<RenderIndexBuffer> indexBuffer_;
    std::vector<Triangle> triangles_;
    std::vector<uint32_t> layers_;
};

} // namespace GAME
