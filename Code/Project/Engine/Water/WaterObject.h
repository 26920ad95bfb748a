// The two halves of a level's water. A WaterObject is what a designer places: a flat layer, a
// river or a shore line with waves. Each owns WaterElement pieces (blocks, river segments, wave
// segments) with vertex buffers of their own; the elements are what the level's water tree sorts
// and what the water's render interface draws.
//
// Objects and elements are owned by the level's WaterManager (elements through their object).
// They are made while the level's water is read, on the level loading thread or the main thread;
// everything after that runs on the main thread.
#pragma once

#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Level/Space.h"
#include "Engine/Scene/PlanarReflection.h"
#include "Utility/Math/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace GAME {

class BinaryWriter;
class GridRegion;
class MemoryReader;
class Region;
class TerrainBase;
class WaterManager;
class WaterType;

/// The vertex of every water buffer (ripples too), 32 bytes.
struct WaterVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    float flowX = 0.0f;
    float flowZ = 0.0f;
    /// Bits 24-31 alpha (mask byte or fade), 16-23 zero, 0-15 the encoded depth.
    uint32_t color = 0;
};
static_assert(sizeof(WaterVertex) == 32);

/// What the reflections know of an object's water: its plane (normal (0, 1, 0), distance
/// −height), its box, the region it was seen in this frame and the reflection rendered for it.
using WaterSurface = ReflectiveSurface;

enum class WaterElementKind : uint32_t { Block = 0, Segment = 1, WaveSegment = 2 };

class WaterElement {
public:
    explicit WaterElement(WaterElementKind kind) : kind_(kind) {}
    /// Releases the vertex buffer through the device.
    virtual ~WaterElement();
    WaterElement(const WaterElement&) = delete;
    WaterElement& operator=(const WaterElement&) = delete;

    /// Rewrites the depth part of the vertex colours; true when the element still holds water.
    virtual bool UpdateDepth(const TerrainBase* terrain, const GridRegion* gridRegion) = 0;
    /// How many draws the sub-pass makes of the element (0 for none).
    virtual int HasGeometry(int subPass) const = 0;
    virtual void Render(RenderDevice& device, int subPass) = 0;
    /// Names of the shader passes the element is drawn with, plain and into a reflection.
    virtual const char* GetStyleName() const = 0;
    virtual const char* GetReflectStyleName() const = 0;

    /// The 16-bit depth code of the water at (x, y, z): whole units in the high byte, the
    /// fraction in 255ths in the low byte; 0 where the ground is above the surface.
    static uint16_t EncodeDepth(const Vec3& vertex, const TerrainBase* terrain, const GridRegion* gridRegion);

    WaterElementKind GetKind() const { return kind_; }
    void SetBounds(const AABB& box) { box_ = box; }
    const AABB& GetBox() const { return box_; }
    void SetWaterType(WaterType* type) { waterType_ = type; }
    WaterType* GetWaterType() const { return waterType_; }
    void SetSurface(WaterSurface* surface) { surface_ = surface; }
    WaterSurface* GetSurface() const { return surface_; }
    RenderVertexBuffer* GetVertexBuffer() const { return vertexBuffer_.get(); }
    void ReleaseVertexBuffer();
    /// The texture of the reflection that renders the element's surface this frame, or null.
    RenderTexture* GetReflectionTexture() const;

    // The links of the water tree; only the tree writes them.
    SpaceNode<WaterElement>* GetSpaceNode() const { return node_; }
    void SetSpaceNode(SpaceNode<WaterElement>* node) { node_ = node; }
    WaterElement* GetSpacePrev() const { return prev_; }
    void SetSpacePrev(WaterElement* e) { prev_ = e; }
    WaterElement* GetSpaceNext() const { return next_; }
    void SetSpaceNext(WaterElement* e) { next_ = e; }
    const AABB& GetBounds(bool) const { return box_; }

protected:
    /// A new buffer of the size in bytes in place of the old one; null (and the old one gone)
    /// when the device refuses.
    RenderVertexBuffer* CreateVertexBuffer(RenderDevice* device, uint32_t bytes, bool dynamic);

    RenderDevice* device_ = nullptr;

private:
    AABB box_;
    SpaceNode<WaterElement>* node_ = nullptr;
    WaterElement* prev_ = nullptr;
    WaterElement* next_ = nullptr;
    WaterElementKind kind_;
    std::unique_ptr<RenderVertexBuffer> vertexBuffer_;
    WaterType* waterType_ = nullptr;
    WaterSurface* surface_ = nullptr;
};

class WaterObject {
public:
    WaterObject(uint32_t index, Space<WaterElement>* space, RenderDevice* device, WaterManager* manager);
    /// Releases the water type's reference.
    virtual ~WaterObject();
    WaterObject(const WaterObject&) = delete;
    WaterObject& operator=(const WaterObject&) = delete;

    /// Rebuilds the geometry of every element from the object's data.
    virtual void UpdateGeometry() = 0;
    /// The object's record of a water chunk of the given version; false when it cannot be used.
    virtual bool Load(MemoryReader& reader, uint32_t version) = 0;
    virtual void Save(BinaryWriter& writer) const = 0;
    /// Editor operations: mirror across x = c or z = c, and exchange the axes.
    virtual void MirrorX(float c) = 0;
    virtual void MirrorZ(float c) = 0;
    virtual void SwapAxes() = 0;

    uint32_t GetIndex() const { return index_; }
    WaterType* GetWaterType() const { return waterType_; }
    WaterSurface& GetSurface() { return surface_; }
    const WaterSurface& GetSurface() const { return surface_; }
    WaterManager* GetManager() const { return manager_; }
    void ClearReflection() { surface_.reflectionTexture = nullptr; }

protected:
    /// Lets go of the current type and takes the one of that name from the registry; false (the
    /// type then none) when no such type is registered.
    bool AcquireWaterType(const std::string& name);
    void ReleaseWaterType();
    /// Takes an element out of the water tree.
    void RemoveFromSpace(WaterElement* element);

    uint32_t index_;
    Space<WaterElement>* space_;
    RenderDevice* device_;
    WaterManager* manager_;
    WaterType* waterType_ = nullptr;
    WaterSurface surface_;
};

} // namespace GAME
