// The fixed numbers of the .msh format: magic, versions, chunk ids, record sizes and the vertex
// usage codes with their sizes; material parameters carry the shader value type codes
// (ShaderValueType.h). The game's mesh reader and the content builder's mesh writer both
// take them from here, so the two cannot drift apart. The layout itself is described in
// GraphicsMesh.h. Constants only; any thread.
#pragma once

#include "Engine/Graphics/RenderTypes.h"
#include "Engine/Graphics/ShaderValueType.h"

#include <cstdint>
#include <string_view>

namespace GAME {

inline constexpr std::string_view kMeshFileMagic = "MSH";
inline constexpr uint8_t kMeshOldestVersion = 8;
/// The version the builder writes: chunked, with transparency groups and boxes in face sets.
inline constexpr uint8_t kMeshNewestVersion = 11;
/// The first version whose face sets carry a transparency group and a box.
inline constexpr uint8_t kMeshGroupedFaceSetVersion = 11;

/// Chunk ids of versions 10 and 11.
enum class MeshChunk : uint32_t {
    Text = 0,
    Skipped = 1,
    CollisionMesh = 2,
    Description = 3,
    Vertices = 4,
    Faces = 5,
    Bones = 6,
    Materials = 7,
    HitBoxes = 8,
    Outlines = 9,
    Bounds = 10,
    BlendedFaces = 11,
    TriangleSets = 12,
    TransparencyGroups = 13,
};

/// Record types of the version 9 body.
enum class MeshRecord : uint32_t { Text = 0, Geometry = 1, CollisionMesh = 2 };

/// True for chunks after which reading moves on by the chunk's size: those taken whole and those
/// not read at all. After every other chunk reading continues where its reader stopped.
constexpr bool MeshChunkSkipsBySize(uint32_t id) {
    return id == uint32_t(MeshChunk::Skipped) || id == uint32_t(MeshChunk::CollisionMesh) ||
           id == uint32_t(MeshChunk::Description) || id > uint32_t(MeshChunk::TransparencyGroups);
}

/// Bytes of a fixed name field (a zero-terminated name of at most 31 characters).
inline constexpr uint32_t kMeshFixedNameSize = 32;
/// Name, first child, child count and the bind-local frame.
inline constexpr uint32_t kMeshBoneRecordSize = kMeshFixedNameSize + 4 + 4 + 48;
/// Name, half extents, three axes, centre and the bone.
inline constexpr uint32_t kMeshHitBoxRecordSize = kMeshFixedNameSize + 12 * 5 + 4;
/// The highest vertex usage code a file may hold.
inline constexpr VertexUsage kMeshMaxVertexUsage = VertexUsage::VertexColor;

/// The component type a vertex element of the usage code has in a mesh file.
constexpr VertexElementType MeshVertexElementType(VertexUsage usage) {
    switch (usage) {
    case VertexUsage::Position:
    case VertexUsage::Normal:
    case VertexUsage::Tangent:
    case VertexUsage::Binormal:
        return VertexElementType::Float3;
    case VertexUsage::BlendWeights:
        return VertexElementType::Float4;
    case VertexUsage::BlendIndices:
    case VertexUsage::VertexColor:
        return VertexElementType::UByte4;
    default:
        return VertexElementType::Float2;
    }
}

/// Bytes a vertex element of the usage code takes inside a vertex.
constexpr uint32_t MeshVertexElementBytes(VertexUsage usage) {
    switch (MeshVertexElementType(usage)) {
    case VertexElementType::Float3:
        return 12;
    case VertexElementType::Float4:
        return 16;
    case VertexElementType::UByte4:
        return 4;
    default:
        return 8;
    }
}

} // namespace GAME
