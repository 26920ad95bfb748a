// The loaded form of one .msh model, shared by every GraphicsMeshInstance that draws it: device
// vertex and index buffers, face sets with materials, a bone hierarchy with bind frames and name
// lookup, hit boxes, outline loops, triangle sets, transparency groups, an optional collision mesh
// and the description (attach points, rag-doll bodies and joints, emitter bones, entities to
// create). Created and shared by name through the graphics engine's mesh manager
// (GraphicsEngine::LoadMesh / UnloadMesh) and filled by the resource loader.
//
// Threads: Load runs under the resource's own lock on the loader thread or, through Touch, on the
// thread that needs the mesh; every other operation is for the main thread.
//
// The file, for whoever writes one. Little-endian throughout, no padding between fields. A
// counted string is a u32 length and that many bytes without a terminating zero (at most
// 1,048,576). A fixed name is 32 bytes holding a zero-terminated name of at most 31 characters.
// A frame is twelve f32: x axis, y axis, z axis, origin.
//
//   "MSH", one version byte (8, 9, 10 or 11), then the body.
//   Version 10 and 11 bodies are a run of chunks up to the very end of the file:
//     u32 id, s32 size, payload. The size must be exactly the payload's length: only chunks 1, 2,
//     3 and 14 on are passed by their size, the others are read on from where their reader
//     stopped. A file that ends 1 to 7 bytes after a chunk, or a size past the end, is refused.
//     0  text: one counted string, kept unparsed
//     1  skipped
//     2  collision mesh (the physics mesh's own form)
//     3  description text (size bytes), parsed; grammar below
//     4  vertices: u32 element count, u32 stride, u32 vertex count, element count u32 usage codes,
//        then vertex count x stride bytes. Usage codes and their sizes, in vertex order:
//        0-3 three f32; 4, 7-13 two f32; 5 four f32 weights; 6 four palette-index bytes;
//        14 four colour bytes. A code above 14 is refused.
//     5  faces: u32 face count, u32 face-set count, face count x 3 u16 indices, then the face sets.
//        Face set up to version 10: u32 material, u32 first face, u32 face count, u32 bone count,
//        bone count u32 bone indices. Version 11 puts a u32 transparency group and six f32 (box
//        centre, half extents) after the face count.
//     6  bones: u32 count, then 88-byte records: fixed name, s32 first child, s32 child count,
//        bind frame relative to the parent.
//     7  materials: u32 count; each a counted shader file name, u32 parameter count and
//        parameters: counted name, u32 type, value (0 u32, 1 u32 bool, 2 counted string, 3 twelve
//        f32, 4 sixteen f32, 7 counted texture name, 8 two f32, 9 three f32, 10 f32, 11 four f32).
//     8  hit boxes: u32 count, then 96-byte records: fixed name, three f32 half extents, x, y and
//        z axes, centre, s32 bone (-1 for none).
//     9  outlines: u32 loop count; per loop u32 point count, points of six f32 (position, up).
//     10 bounds: six f32, minimum then maximum.
//     11 blended faces: u32 count n, 3 x n u16 indices.
//     12 triangle sets: u32 set count; per set u32 triangle count, triangles of nine f32.
//     13 transparency groups: u32 count, one counted name each.
//     14 and above: skipped.
//   Version 8 is one geometry block, then description text to the end of the file. Version 9 is
//   a run of records (u32 type, s32 size, payload): 0 counted description text, 1 a geometry
//   block, 2 size bytes of collision mesh; any other type starts description text to the end.
//   The geometry block: nine u32 (vertex, face, face-set, a fourth count at most 196,608, bone,
//   hit-box, material, element counts, stride), the usage codes, six f32 bounds, the vertices,
//   the indices, face sets (version 10 form), bones, hit boxes, materials.
//
// Everything an index names must lie inside its table: child ranges of bones (and no bone may be
// reached twice), face ranges of face sets, vertex indices, palette bones, hit-box bones (-1 is
// allowed), a face set's transparency group and its material. A file that breaks this is refused.
//
// The description text is made of blocks:
//   CreateEntity { entity = "Records/x.dbr" attach = "Hand" }
//   SkeletonEmitterBones { Bone01 Bone02 }
//   AttachPoint { name = "Hand" parent = "Bone01" origin = (0, 1, 0) xAxis = (1, 0, 0) ... }
//   RigidBodyDescription { parentName = "A" childName = "B" extents = (1, 1, 1)
//                          collides = "true" density = "100" FusedBone { name = "C" ... } }
//   JointDescription { rigidBody0 = "0" rigidBody1 = "1" jointType = "hinge" jointAxis0 = "x"
//                      loStop0 = "-1" hiStop0 = "1" breakable = "false" breakChance = "50" }
#pragma once

#include "Engine/Meshes/MeshTypes.h"
#include "Engine/Resources/Resource.h"
#include "Utility/Math/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace GAME {

class BaseResourceManager;
class GraphicsEngine;
class GraphicsShader2;
class MemoryReader;
class PhysicsMesh;
class RenderDevice;
class SkeletonPose;

/// A 3 x 4 skinning matrix: the rows of a frame and its origin, in the shader's order.
using SkinningMatrix = std::array<float, 12>;

class GraphicsMesh : public Resource {
public:
    /// The most bytes a counted string may claim.
    static constexpr uint32_t kMaxStringLength = 1048576;

    GraphicsMesh(BaseResourceManager* manager, std::string name);
    ~GraphicsMesh() override;

    // --- Resource ---

    /// Queues every material shader, T shader and texture.
    void RequestDependencies() override;
    /// Reads the file. Success, Partial when the device made no vertex, index or blended-face
    /// buffer, Failed while rendering is suspended, InvalidData for a refused file (after
    /// unloading whatever was built).
    ResourceLoadResult Load(const uint8_t* bytes, uint32_t count) override;
    /// Releases textures and shaders, destroys the device objects, empties every table.
    void ReleaseData() override;
    void DumpDebugInfo() const override;

    // --- Queries; those that touch load the mesh first when it is not loaded ---

    uint32_t GetNumBones();
    const MeshBone& GetBone(uint32_t index);
    /// -1 when absent or when the mesh has no bones.
    int32_t FindBone(const Md5Digest& nameHash);
    const Md5Digest& GetRootBoneHash();
    uint32_t GetNumHitBoxes();
    /// The hit box moved into the pose: the bone's posed frame after the box's own, axes
    /// normalised and half extents scaled by the lengths the axes had.
    OrientedBox GetHitBox(uint32_t index, const SkeletonPose& pose);
    uint32_t GetNumFaceSets();
    const MeshFaceSet& GetFaceSet(uint32_t index);
    const MeshMaterial& GetMaterial(uint32_t index);
    uint32_t GetNumTransparencyGroups();
    const std::string& GetTransparencyGroupName(uint32_t index);
    /// Centre and half extents in mesh space.
    AABB GetBoundingBox();
    /// The half extents with identity axes around the origin; does not touch.
    OrientedBox GetLocalBox() const;
    /// The collision mesh read from chunk 2, or null.
    PhysicsMesh* GetPhysicsMesh();
    uint32_t GetNumOutlines();
    const std::vector<MeshOutlinePoint>& GetOutline(uint32_t index);
    uint32_t GetNumTriangleSets();
    const std::vector<MeshTriangle>& GetTriangleSet(uint32_t index);
    const MeshDescription& GetDescription();
    bool HasRigidBodies();
    /// Does not touch.
    uint32_t GetNumCreateEntities() const { return static_cast<uint32_t>(description_.attachNames.size()); }
    /// False (nothing copied) unless the index is below both list lengths. Does not touch.
    bool GetCreateEntity(uint32_t index, std::string& entityName, std::string& attachName) const;
    /// Null when absent. Does not touch.
    const AttachPoint* FindAttachPoint(const Md5Digest& nameHash) const;
    /// Mesh-space frame of the point in the pose; identity when absent.
    Coords GetAttachPointTransform(const SkeletonPose& pose, const Md5Digest& nameHash);
    /// Mesh-space frame of the bone in the pose; identity for -1.
    Coords GetPosedBoneTransform(const SkeletonPose& pose, int32_t bone);
    Coords GetPosedBoneTransformByName(const SkeletonPose& pose, const Md5Digest& nameHash);
    /// One matrix per bone; `matrices` must hold the bone count.
    void ComputeSkinningMatrices(const SkeletonPose& pose, std::vector<SkinningMatrix>& matrices);
    /// As ComputeSkinningMatrices, with every root that the other mesh also has driven by that
    /// bone's posed frame there: a worn mesh follows its wearer's skeleton.
    void ComputeSkinningMatricesFrom(const SkeletonPose& pose, std::vector<SkinningMatrix>& matrices,
                                     GraphicsMesh& other, const SkeletonPose& otherPose);
    void GetDrawInfo(MeshDrawInfo& out);
    /// Sets the material's values on the shader, each at element 0 of the parameter of its name.
    void ApplyMaterialParameters(GraphicsShader2& shader, uint32_t material);
    void DrawBlendedFaces(RenderDevice& device, GraphicsShader2& shader);
    /// Loaded, and every material shader, T shader and texture loaded. Does not touch.
    bool IsReady();

    /// The name with "T" before its last "." (empty when it has none).
    static std::string TransparentShaderName(std::string_view shaderName);
    /// Bind frames and child links from the bones' first-child ranges. False when a range leaves
    /// the table or a bone would get a second parent.
    static bool LinkBones(std::vector<MeshBone>& bones);
    /// Where the four palette-index bytes lie inside a vertex of these usage codes; none unless the
    /// vertex has both palette indices and weights inside the stride.
    static std::optional<uint32_t> PaletteOffset(const std::vector<uint32_t>& usages, uint32_t stride);
    /// Merges bones of palettes longer than the limit into their parents (leaves first, up to
    /// height 2) until each face set fits, and rewrites the palette bytes of the sets' vertices to
    /// the new palette positions. A palette byte outside its set's palette counts as entry 0. The
    /// weights stay: a merged bone's weight moves to its parent.
    static void FitBonePalettes(std::vector<MeshFaceSet>& sets, const std::vector<MeshBone>& bones, uint32_t limit,
                                std::span<uint8_t> vertices, uint32_t stride, uint32_t paletteOffset,
                                std::span<const uint16_t> indices);

private:
    friend class MeshFileReader;

    RenderDevice* Device() const;
    void ResetBox();
    /// Fits the face sets' palettes to the device's bones per draw, in the vertex data before the
    /// device gets it.
    void FitBonePalettes(std::vector<uint8_t>& vertexData, const std::vector<uint16_t>& indices);
    void SetMaterialShader(MeshMaterial& material, const std::string& shaderName);
    /// Adds the texture of a type-7 parameter when one of the material's shaders declares it.
    bool AddTextureParameter(MeshMaterial& material, MeshMaterialParameter& parameter, const std::string& name,
                             const std::string& fileName);
    /// Fills the bone's matrix from its posed frame and walks on into its children.
    void WalkSkinning(const SkeletonPose& pose, std::vector<SkinningMatrix>& matrices, int32_t bone,
                      const Coords& posed);

    uint32_t vertexCount_ = 0;
    std::unique_ptr<RenderVertexBuffer> vertexBuffer_;
    std::unique_ptr<RenderVertexDeclaration> vertexDeclaration_;
    /// The usage codes of the file, in vertex order, and the stride it gives.
    std::vector<uint32_t> vertexUsages_;
    uint32_t vertexStride_ = 0;
    uint32_t faceCount_ = 0;
    std::unique_ptr<RenderIndexBuffer> indexBuffer_;
    std::vector<MeshFaceSet> faceSets_;
    std::vector<std::string> transparencyGroups_;
    std::vector<MeshHitBox> hitBoxes_;
    std::vector<MeshBone> bones_;
    MeshNameTable<int32_t> boneTable_;
    Md5Digest rootBoneHash_{};
    Vec3 boxCenter_;
    Vec3 boxHalf_{1.0f, 1.0f, 1.0f};
    std::vector<MeshMaterial> materials_;
    std::vector<GraphicsTexture*> textures_;
    std::unique_ptr<PhysicsMesh> physicsMesh_;
    std::vector<std::vector<MeshOutlinePoint>> outlines_;
    std::vector<std::vector<MeshTriangle>> triangleSets_;
    MeshDescription description_;
    uint32_t blendedFaceCount_ = 0;
    std::unique_ptr<RenderIndexBuffer> blendedFaceBuffer_;
};

} // namespace GAME
