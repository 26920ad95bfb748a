// The things a terrain keeps in its spatial tree: blocks of the height grid, plugs that fill the
// gaps around cutting tiles, and the tiles themselves. The tree culls them against view volumes,
// finds them in boxes and along rays, and links them through the fields it writes here.
//
// Objects are owned by their terrain (blocks, plugs) or by their Tile actor (tiles). Main thread,
// except while the level loading thread builds or empties a terrain.
#pragma once

#include "Engine/Level/Space.h"
#include "Engine/Objects/RTTI_ClassInfo.h"
#include "Utility/Math/Geometry.h"

#include <cstdint>
#include <vector>

namespace GAME {

class CollisionProbe;
class GraphicsSceneRenderer;
class TerrainBase;

/// The surface code of a hit on nothing in particular (and of ground without a type).
inline constexpr int32_t kNoSurface = 100;

/// A point of tile outlines and plug triangles, in outline order: x, z, height, then the normal.
/// The position it stands for is (x, height, z).
struct OutlinePoint {
    float x = 0.0f;
    float z = 0.0f;
    float height = 0.0f;
    float normalX = 0.0f;
    float normalY = 0.0f;
    float normalZ = 0.0f;

    Vec3 Position() const { return {x, height, z}; }
    Vec3 Normal() const { return {normalX, normalY, normalZ}; }
    friend bool operator==(const OutlinePoint&, const OutlinePoint&) = default;
    friend auto operator<=>(const OutlinePoint&, const OutlinePoint&) = default;
};

/// A push on the grass by something moving through it, in the terrain's region coordinates.
struct TerrainInfluence {
    float unused = 0.0f;
    float strength = 0.0f;
    float radius = 0.0f;
    float x = 0.0f;
    float z = 0.0f;
    float directionX = 0.0f;
    float directionZ = 0.0f;
};

class TerrainObject {
public:
    TerrainObject();
    virtual ~TerrainObject() = default;
    TerrainObject(const TerrainObject&) = delete;
    TerrainObject& operator=(const TerrainObject&) = delete;

    /// The "TerrainObject" root of the terrain object classes. It has no factory: the classes
    /// below it are made by their terrain, never by name.
    static RTTI_ClassInfo& StaticClassInfo();
    virtual const RTTI_ClassInfo& GetClassInfo() const;
    template <class T>
    bool IsA() const {
        return GetClassInfo().IsA(T::StaticClassInfo());
    }

    /// The nearest hit of the ray on the object: hit.distance stays kNoHit when it misses;
    /// hit.detail carries the surface code. boxEntry is the ray's entry into the object's box,
    /// best the best distance found so far.
    virtual void RayCast(const Ray& ray, RayHit& hit, uint32_t flags, float boxEntry, float best);
    /// Adds what the object draws by itself to the frame; blocks are drawn by the terrain.
    virtual void PrepareRender(GraphicsSceneRenderer& renderer, TerrainBase& terrain) {}
    virtual void Update(TerrainBase& terrain, int elapsedMs) {}
    /// Drops the graphics made for drawing; the object makes them again when it is next drawn.
    virtual void ReleaseGraphics() { preLoaded_ = 0; }
    /// Raises the pre-load state (2 for the primary view, else 1) and starts resource loads.
    virtual void SetVisible(bool primary) { preLoaded_ = primary ? 2 : 1; }
    /// Contacts of the object's triangles with the query box, at most max of them.
    virtual int CollectPolygons(TerrainBase& terrain, const OrientedBox& box, Contact* out, int max, int flags) {
        return 0;
    }
    /// Offers the object's contacts to every probe whose box overlaps it.
    virtual void Visit(TerrainBase& terrain, std::vector<CollisionProbe>& probes, int flags) {}
    virtual void Invalidate() {}
    virtual void Refresh() {}
    virtual void ApplyInfluence(float x, float z, float radius, float strength) {}
    virtual void ApplyDirectionalInfluence(const TerrainInfluence& influence) {}
    virtual void ResetInfluence() {}
    virtual bool IsValid() const { return true; }
    virtual void ReleaseDeviceResources() {}
    virtual void RestoreDeviceResources() {}

    /// Marks the object as drawn in this engine frame.
    void Touch();
    int32_t GetLastFrameUsed() const { return lastFrameUsed_; }
    void SetLastFrameUsed(int32_t frame) { lastFrameUsed_ = frame; }
    /// Primary: asked for the primary view; otherwise asked for any view.
    bool IsVisible(bool primary) const { return primary ? preLoaded_ == 2 : preLoaded_ > 0; }
    int32_t GetPreLoaded() const { return preLoaded_; }
    /// In the terrain's region coordinates.
    const AABB& GetBox() const { return box_; }

    // The links of the spatial tree; only the tree writes them.
    SpaceNode<TerrainObject>* GetSpaceNode() const { return node_; }
    void SetSpaceNode(SpaceNode<TerrainObject>* node) { node_ = node; }
    TerrainObject* GetSpacePrev() const { return prev_; }
    void SetSpacePrev(TerrainObject* o) { prev_ = o; }
    TerrainObject* GetSpaceNext() const { return next_; }
    void SetSpaceNext(TerrainObject* o) { next_ = o; }
    const AABB& GetBounds(bool) const { return box_; }
    /// The tree's exact test: RayCast with the hit's surface starting at kNoSurface.
    void IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags);

protected:
    void SetBox(const AABB& box) { box_ = box; }

private:
    SpaceNode<TerrainObject>* node_ = nullptr;
    AABB box_;
    TerrainObject* next_ = nullptr;
    TerrainObject* prev_ = nullptr;
    int32_t lastFrameUsed_ = 0;
    int32_t preLoaded_ = 0;
};

/// The engine's current frame number, or 0 while there is no engine.
int32_t CurrentTerrainFrame();

/// One list of terrain objects shared by the main-thread queries of every terrain, so that the
/// per-frame walks allocate nothing. Room for 65,536 entries is reserved on first use; a user
/// empties it (keeping the room) when done. Main thread only.
std::vector<TerrainObject*>& TerrainScratchList();

} // namespace GAME
