// The water of one level: the types it uses, its flat layers, its rivers and its shore lines
// with waves, the tree of every drawable piece, the ripples, the index buffers, shaders and
// textures the pieces share, and the render interface that draws them. Reads and writes the
// level file's water chunk, answers the level's ray casts and contact queries against water,
// and follows the render device through its loss and restoration.
//
// Owned by its Level, which makes it when it meets the water chunk and deletes it with itself.
// Construction, Initialize and Load run where the level is read (the level loading thread, or the
// main thread when the level is needed at once); nothing else touches it until the level is
// loaded, and every other operation runs on the main thread.
#pragma once

#include "Engine/Level/Space.h"
#include "Engine/Water/WaterObject.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Math/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class BinaryWriter;
class CollisionProbe;
class Entity;
class GraphicsSceneRenderer;
class GraphicsShader2;
class GraphicsTexture;
class GridRegion;
class MemoryReader;
class Region;
class TerrainBase;
class WaterLayer;
class WaterPath;
class WaterRenderInterface;
class WaterRippleSet;
class WaterWaveSet;

class WaterManager {
public:
    static constexpr uint32_t kMagic = 0xfeedcba9;
    static constexpr uint32_t kVersion = 2;
    static constexpr uint32_t kMaxLayers = 128;
    static constexpr uint32_t kMaxPaths = 128;
    static constexpr uint32_t kMaxWaveSets = 256;
    static constexpr float kBlockSize = 9.0f;
    static constexpr uint32_t kWaterIndexCount = 1280;
    static constexpr uint32_t kWaveIndexCount = 1008;
    /// The pass flag of the scene renderer under which water is drawn.
    static constexpr int32_t kWaterPassFlag = 64;
    /// The surface code of a water hit.
    static constexpr uint32_t kWaterSurface = 7;
    static constexpr const char* kInteractionRecord = "Records/WaterType/WaterInteraction.dbr";

    explicit WaterManager(Region* region);
    ~WaterManager();
    WaterManager(const WaterManager&) = delete;
    WaterManager& operator=(const WaterManager&) = delete;

    /// Takes the device, the sizes (in world units) and the ground-height sources (either may be
    /// null), and makes the tree, the shared buffers and resources. Without a device the manager
    /// stays empty.
    void Initialize(uint32_t sizeX, uint32_t sizeZ, TerrainBase* terrain, GridRegion* gridRegion);
    /// The water chunk's payload; false when nothing was read (no device, a wrong magic, counts
    /// beyond the tables or the bytes left).
    bool Load(MemoryReader& reader);
    /// Drops what holds no water any more, then writes the chunk's payload.
    void Save(BinaryWriter& writer);
    /// The chunk's header; the game's writer and the content builder's both write through it.
    static void WriteHeader(BinaryWriter& writer, uint32_t numTypes, uint32_t numLayers, uint32_t numPaths,
                            uint32_t numWaveSets);

    void Update(int32_t elapsedMs);
    void CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& viewVolume);
    void CollectReflections(ReflectionPlaneList& reflections, Region* region, const ConvexVolume& viewVolume);
    /// The elements whose boxes meet the volume, appended (the render interface's gathering).
    void QueryVisibleElements(std::vector<WaterElement*>& out, const ConvexVolume& viewVolume) const;

    /// Nearest water along the ray (region frame); the hit gets the distance, the point and kind 7.
    /// The query masks 0 and 7 find no water.
    bool RayCast(const Ray& ray, RayHit& hit, uint32_t queryMask) const;
    /// One contact where the water's surface cuts the entity's box, else none: the count written.
    int CollideEntity(const Entity& entity, Contact* contacts, int maxContacts, uint32_t queryMask) const;
    int CollideBox(const OrientedBox& box, Contact* contacts, int maxContacts, uint32_t queryMask) const;
    /// Offers each probe the contact of its box with the water.
    void CollideBoxes(std::vector<CollisionProbe>& probes, uint32_t queryMask) const;
    /// The nearest surface straight above the point, with the current there.
    bool FindSurfaceAbove(const Vec3& point, Vec3& surfacePoint, Vec3& flow) const;
    /// A disturbance of the water at a position of the level's region: ripples and a splash effect.
    /// Defined with the splashes, in WaterSplash.cpp.
    void Splash(const Vec3& position, int32_t kind, float radius, float strength);

    void ReleaseDeviceObjects();
    void RestoreDeviceObjects();
    /// Deletes every object, the tree and the shared resources; the counts stay as they were.
    void ReleaseAll();
    void DumpDebugInfo() const;

    // What the objects and the render interface use.
    TerrainBase* GetTerrain() const { return terrain_; }
    GridRegion* GetGridRegion() const { return gridRegion_; }
    Region* GetRegion() const { return region_; }
    RenderDevice* GetDevice() const { return device_; }
    Space<WaterElement>* GetSpace() const { return space_.get(); }
    GraphicsShader2* GetWaveShader() const { return waveShader_; }
    GraphicsShader2* GetBasicShader() const { return basicShader_; }
    /// Index 0..2, else null.
    GraphicsTexture* GetWaveTexture(uint32_t index) const;
    /// Index 0..2, else the digest of the empty name.
    Md5Digest GetWaveStyle(uint32_t index) const;
    RenderIndexBuffer* GetWaterIndexBuffer() const { return waterIndexBuffer_.get(); }
    RenderIndexBuffer* GetWaveIndexBuffer() const { return waveIndexBuffer_.get(); }
    WaterRenderInterface& GetRenderInterface() const { return *renderInterface_; }
    WaterRippleSet& GetRippleSet() const { return *rippleSet_; }
    const std::string& GetWakeSplashEffect() const { return wakeSplashEffect_; }
    const std::string& GetObjectSplashEffect() const { return objectSplashEffect_; }
    const std::string& GetBodySplashEffect() const { return bodySplashEffect_; }

    uint32_t GetSizeX() const { return sizeX_; }
    uint32_t GetSizeZ() const { return sizeZ_; }
    uint32_t GetNumBlocksX() const { return numBlocksX_; }
    uint32_t GetNumBlocksZ() const { return numBlocksZ_; }
    uint32_t GetNumLayers() const { return numLayers_; }
    uint32_t GetNumPaths() const { return numPaths_; }
    uint32_t GetNumWaveSets() const { return numWaveSets_; }
    /// Null for an empty slot or an index beyond the count.
    WaterLayer* GetLayer(uint32_t index) const;
    WaterPath* GetPath(uint32_t index) const;
    WaterWaveSet* GetWaveSet(uint32_t index) const;

private:
    void CreateWaterIndexBuffer();
    void CreateWaveIndexBuffer();
    /// Replaces the buffer by a new one of count indices that the function fills.
    void RecreateIndexBuffer(std::unique_ptr<RenderIndexBuffer>& buffer, uint32_t count, void (*fill)(uint16_t*),
                             const char* failure);
    void DestroyIndexBuffers();
    static void FillWaveIndices(uint16_t* indices);
    void LoadSplashEffects();
    void LoadResources();
    void ReleaseResources();
    void CompactForSave();
    std::vector<const WaterType*> CollectWaterTypes() const;
    /// The hit of the nearest layer or river along the ray, with what was hit.
    float CastWater(const Ray& ray, const WaterLayer** layer, const WaterPath** path, uint32_t* segment,
                    float* t) const;
    bool ContactOfBox(const AABB& box, Contact& contact) const;

    uint32_t sizeX_ = 0;
    uint32_t sizeZ_ = 0;
    uint32_t numBlocksX_ = 0;
    uint32_t numBlocksZ_ = 0;
    float blockSize_ = kBlockSize;
    std::unique_ptr<RenderIndexBuffer> waterIndexBuffer_;
    std::unique_ptr<RenderIndexBuffer> waveIndexBuffer_;
    std::unique_ptr<WaterRenderInterface> renderInterface_;
    uint32_t numLayers_ = 0;
    uint32_t numPaths_ = 0;
    uint32_t numWaveSets_ = 0;
    std::vector<std::unique_ptr<WaterLayer>> layers_;
    std::vector<std::unique_ptr<WaterPath>> paths_;
    std::vector<std::unique_ptr<WaterWaveSet>> waveSets_;
    std::unique_ptr<Space<WaterElement>> space_;
    RenderDevice* device_ = nullptr;
    TerrainBase* terrain_ = nullptr;
    GridRegion* gridRegion_ = nullptr;
    Region* region_;
    std::unique_ptr<WaterRippleSet> rippleSet_;
    GraphicsShader2* waveShader_ = nullptr;
    GraphicsShader2* basicShader_ = nullptr;
    std::array<GraphicsTexture*, 3> waveTextures_{};
    std::array<Md5Digest, 3> waveStyles_{};
    std::string wakeSplashEffect_;
    std::string objectSplashEffect_;
    std::string bodySplashEffect_;
};

} // namespace GAME
