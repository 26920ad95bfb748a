// A texture laid onto the ground: an entity made from a "Decal" record, placed in a region and
// drawn as a list of textured triangles cut from the ground under its square. It fades in over its
// first 100 ms, fades out between two set times and then removes itself from the world. Owned by
// the ObjectManager; main thread only.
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

class TerrainBase;

struct DecalTriangle {
    std::array<Vec3, 3> position;
    std::array<Vec2, 3> texCoord;
};

class Decal : public Entity, public RibbonRenderable {
    GAME_DECLARE_CLASS(Decal)

public:
    static constexpr int32_t kPassLayer = 2000;
    static constexpr uint32_t kDecalPassFlag = 0x20;
    static constexpr const char* kDefaultTexture = "Sandbox/Tolvek/ParticleTest.tex";
    static constexpr const char* kDefaultShader = "Shaders/Effects/DecalCombine.ssh";
    /// The most triangles a decal cuts from the ground, and the most it draws at once.
    static constexpr size_t kMaxTriangles = 2048;
    /// How far the decal's triangles float above the ground they were cut from.
    static constexpr float kLift = 0.02f;

    Decal();
    ~Decal() override;

    void Load(const LoadTable& record) override;
    void CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) override;
    void UpdateBounds() override;
    void IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const override;
    void DumpDebugInfo() const override;
    void Update(int elapsedMs) override;

    /// The alpha factor at an elapsed time of fading (ms).
    float AlphaFactor(int32_t elapsedMs) const;
    /// Alpha byte of the current elapsed time.
    uint8_t AlphaByte() const;

    /// Replaces the triangles (positions in the decal's region).
    void SetTriangles(std::vector<DecalTriangle> triangles) { triangles_ = std::move(triangles); }
    /// Cuts the decal's square out of a list of ground triangles (region positions): the part of
    /// each triangle inside the square, with texture coordinates across the square.
    void ClipGround(const std::vector<std::array<Vec3, 3>>& ground);
    /// Cuts the square out of the terrain's grid cells under it (two triangles a cell, split along
    /// the diagonal from (x, z) to (x + 1, z + 1)), lifted a little to stay above the ground.
    void ClipTerrain(const TerrainBase& terrain);
    const std::vector<DecalTriangle>& GetTriangles() const { return triangles_; }
    /// Writes three vertices a triangle (A, C, B); answers the triangles written.
    size_t BuildVertices(const Coords& toScene, RibbonVertex* out, size_t maxTriangles) const;

    bool IsFading() const { return fading_; }
    float GetSize() const { return size_; }
    const WorldCoords& GetPlacement() const { return placement_; }
    int32_t GetElapsed() const { return elapsedMs_; }

    // --- As a renderable of the scene ---

    OrientedBox GetBoundingBox(const Region* region) override;
    void Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                GraphicsSceneRenderer& renderer) override;
    void DumpDebugInfo() override { std::as_const(*this).DumpDebugInfo(); }

private:
    bool fading_ = false;
    WorldCoords placement_;
    float size_ = 1.0f;
    float opacity_ = 1.0f;
    float beginFadeSeconds_ = 55.0f;
    float endFadeSeconds_ = 60.0f;
    int32_t elapsedMs_ = 0;
    std::string textureName_ = kDefaultTexture;
    std::vector<DecalTriangle> triangles_;
    std::string shaderName_ = kDefaultShader;
};

} // namespace GAME
