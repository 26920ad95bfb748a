// The pieces a loaded mesh is made of: face sets with their materials, bones, hit boxes, outline
// loops, the description that names attach points, rag-doll bodies and joints, and the 251-slot
// name tables through which bones and attach points are found by the digest of their names.
// Values owned by their GraphicsMesh; built on whichever thread loads the mesh and read on the
// main thread afterwards.
#pragma once

#include "Engine/Meshes/MeshFileFormat.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Math/Matrix.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class GraphicsShader2;
class GraphicsTexture;
class RenderIndexBuffer;
class RenderVertexBuffer;
class RenderVertexDeclaration;

/// True when the digest is the sixteen zero bytes that stand for "no name".
inline bool IsNullDigest(const Md5Digest& digest) {
    return digest == Md5Digest{};
}

/// An open-addressing table of 251 slots keyed by name digests. The first probe is slot h mod 251
/// with h the digest's first 32-bit word, each further one adds (h mod 250) + 1; an empty slot has
/// the zero digest. The slots are allocated on the first insertion.
template <class Value>
class MeshNameTable {
public:
    static constexpr uint32_t kSlotCount = 251;

    struct Slot {
        Md5Digest key{};
        Value value{};
    };

    /// Stores the value under the key, replacing an equal key; does nothing for the zero digest or
    /// when all 251 probes meet other keys.
    void Insert(const Md5Digest& key, const Value& value) {
        if (IsNullDigest(key)) {
            return;
        }
        if (slots_.empty()) {
            slots_.resize(kSlotCount);
        }
        const uint32_t h = key.Low32();
        const uint32_t step = h % (kSlotCount - 1) + 1;
        uint32_t position = h % kSlotCount;
        for (uint32_t probe = 0; probe < kSlotCount; ++probe) {
            Slot& slot = slots_[position];
            if (IsNullDigest(slot.key) || slot.key == key) {
                slot.key = key;
                slot.value = value;
                lowestSlot_ = std::min(lowestSlot_, position);
                return;
            }
            position = (position + step) % kSlotCount;
        }
    }

    /// The value stored under the key, or null.
    const Value* Find(const Md5Digest& key) const {
        if (slots_.empty() || IsNullDigest(key)) {
            return nullptr;
        }
        const uint32_t h = key.Low32();
        const uint32_t step = h % (kSlotCount - 1) + 1;
        uint32_t position = h % kSlotCount;
        for (uint32_t probe = 0; probe < kSlotCount; ++probe) {
            const Slot& slot = slots_[position];
            if (IsNullDigest(slot.key)) {
                return nullptr;
            }
            if (slot.key == key) {
                return &slot.value;
            }
            position = (position + step) % kSlotCount;
        }
        return nullptr;
    }

    bool IsAllocated() const { return !slots_.empty(); }
    /// The lowest occupied slot, 251 while the table is empty.
    uint32_t GetLowestSlot() const { return lowestSlot_; }
    /// All 251 slots in slot order (empty before the first insertion).
    const std::vector<Slot>& GetSlots() const { return slots_; }
    void Clear() {
        slots_.clear();
        lowestSlot_ = kSlotCount;
    }

private:
    std::vector<Slot> slots_;
    uint32_t lowestSlot_ = kSlotCount;
};

/// A run of triangles drawn with one material and one bone palette.
struct MeshFaceSet {
    uint32_t material = 0;
    uint32_t firstFace = 0;
    uint32_t faceCount = 0;
    /// A vertex's palette index i selects bone palette[i].
    std::vector<uint32_t> palette;
    Vec3 center;
    Vec3 half;
    uint32_t transparencyGroup = 0;
};

struct MeshBone {
    Md5Digest nameHash{};
    std::string name;
    /// Relative to the parent bone.
    Coords bindLocal;
    /// In mesh space.
    Coords bind;
    int32_t parent = -1;
    int32_t childCount = 0;
    int32_t firstChild = 0;
    /// 0 for a leaf, else one more than the highest child.
    int32_t height = 0;
};

struct MeshHitBox {
    Vec3 half;
    Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 center;
    Md5Digest nameHash{};
    /// -1 when the box does not follow a bone.
    int32_t bone = -1;
};

struct MeshMaterialParameter {
    Md5Digest nameHash{};
    ShaderValueType type = ShaderValueType::Int;
    /// Integer, boolean and float values in the first words, matrices in all of them.
    std::array<float, 16> floats{};
    int32_t integer = 0;
    /// For a texture parameter; one of the mesh's texture references, not owned.
    GraphicsTexture* texture = nullptr;
};

struct MeshMaterial {
    std::string shaderName;
    /// References taken through the graphics engine and released by the mesh.
    GraphicsShader2* shader = nullptr;
    /// The shader file with "T" before its extension when that file exists, else the plain shader
    /// loaded a second time: the variant used while a transparency group fades.
    GraphicsShader2* transparentShader = nullptr;
    std::vector<MeshMaterialParameter> parameters;
};

struct MeshOutlinePoint {
    Vec3 position;
    Vec3 up;
    /// Worked out on loading from the loop's neighbours: normalise(normalise(next - previous) x up).
    Vec3 side;
};

struct MeshTriangle {
    Vec3 corners[3];
};

struct AttachPoint {
    Md5Digest nameHash{};
    Md5Digest parentHash{};
    /// Relative to the parent bone, or to the mesh without a parent.
    Coords frame;
    std::string name;
    std::string parentName;
};

struct FusedBone {
    Md5Digest nameHash{};
    Coords frame;
    std::string name;
};

struct RigidBodyDescription {
    Md5Digest parentHash{};
    Coords parentFrame;
    Md5Digest childHash{};
    Coords childFrame;
    /// A body without an "extents" entry gets a box of half a unit each way.
    Vec3 extents{0.5f, 0.5f, 0.5f};
    bool collides = false;
    float density = 100.0f;
    std::vector<FusedBone> fusedBones;
    std::string parentName;
    std::string childName;
    bool playsFallSound = false;
};

enum class JointType : int32_t { None = 0, Ball = 1, Hinge = 2, Fixed = 3, Universal = 4 };

struct JointDescription {
    int32_t rigidBody0 = 0;
    int32_t rigidBody1 = 0;
    JointType jointType = JointType::None;
    int32_t jointConnection = 0;
    /// 0 x, 1 y, 2 z.
    int32_t jointAxis0 = 0;
    float loStop0 = 0.0f;
    float hiStop0 = 0.0f;
    int32_t jointAxis1 = 0;
    float loStop1 = 0.0f;
    float hiStop1 = 0.0f;
    bool breakable = false;
    int32_t breakChance = 50;
};

/// What the description text of a mesh file asks for besides geometry.
struct MeshDescription {
    MeshNameTable<AttachPoint> attachPoints;
    /// Paired by position: entity n is created at attach point n.
    std::vector<std::string> attachNames;
    std::vector<std::string> entityNames;
    std::vector<RigidBodyDescription> rigidBodies;
    std::vector<JointDescription> joints;
    std::vector<std::string> emitterBones;
    /// The text chunk, stored unparsed.
    std::string text;

    void Clear();
};

/// What a mesh instance needs to draw one of the mesh's face sets.
struct MeshDrawInfo {
    uint32_t faceCount = 0;
    uint32_t vertexCount = 0;
    uint32_t boneCount = 0;
    RenderVertexBuffer* vertexBuffer = nullptr;
    RenderVertexDeclaration* vertexDeclaration = nullptr;
    RenderIndexBuffer* indexBuffer = nullptr;
    const std::vector<MeshFaceSet>* faceSets = nullptr;
};

/// Parses a description text into the mesh description: attach points and the entities to create
/// are added to, rigid bodies and joints replaced, and each emitter-bone block replaces the
/// emitter bones. False when the text breaks the grammar.
bool ParseMeshDescription(std::string_view text, MeshDescription& description);

} // namespace GAME
