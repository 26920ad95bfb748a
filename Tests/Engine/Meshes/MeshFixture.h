// Mesh files laid out field by field for the mesh, instance and actor tests: vertex, face, bone,
// material, hit-box, bounds, group and description chunks, and two whole models.
#pragma once

#include "Tests/Support/ByteBuilder.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace GAME::Testing {

// Each builder for one chunk returns a bare payload, without id or size; the whole-model functions
// start from Header and wrap those payloads with Chunk(id, payload). Numbers must agree across
// payloads: face sets refer to vertices, materials, groups and bones by position, and text entries
// refer to bones and attach points by name. FixedName takes its buffer by value, so callers have
// to assign the result back.
inline Bytes FixedName(Bytes b, const std::string& name) {
    for (size_t i = 0; i < 32; ++i) {
        // A name of 32 characters or more fills the field with no closing zero, and anything past
        // 32 is cut.
        b.U8(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
    }
    return b;
}

/// A quad of four vertices (position, normal, uv) in two triangles.
inline std::vector<uint8_t> StaticVertices() {
    Bytes b;
    // 32 is the size of a vertex as written below, eight floats, and the 4 after it is the number
    // of corners; change them together with the loop.
    b.U32(3).U32(32).U32(4).U32(0).U32(1).U32(4);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        b.F32(c[0]).F32(0).F32(c[1]).F32(0).F32(1).F32(0).F32(c[0] * 0.5f + 0.5f).F32(c[1] * 0.5f + 0.5f);
    }
    return b.data;
}

// first and count are in triangles, not indices: the defaults 0 and 2 cover both triangles of
// kQuad, so a plain {} is a set over the whole quad.
struct FaceSetSpec {
    uint32_t material = 0;
    uint32_t first = 0;
    uint32_t count = 2;
    uint32_t group = 0;
    std::vector<uint32_t> bones;
};

// withGroup = false leaves out the group and the six floats after it, 28 bytes per set. The
// triangle count is a truncating division, so the indices must come in threes.
inline std::vector<uint8_t> Faces(const std::vector<uint16_t>& indices, const std::vector<FaceSetSpec>& sets,
                                  bool withGroup = true) {
    Bytes b;
    b.U32(static_cast<uint32_t>(indices.size() / 3)).U32(static_cast<uint32_t>(sets.size()));
    for (uint16_t i : indices) {
        // Indices are 16 bits wide, low byte first.
        b.U8(static_cast<uint8_t>(i)).U8(static_cast<uint8_t>(i >> 8));
    }
    for (const FaceSetSpec& s : sets) {
        b.U32(s.material).U32(s.first).U32(s.count);
        if (withGroup) {
            b.U32(s.group).F32(0).F32(0).F32(0).F32(1).F32(1).F32(1);
        }
        b.U32(static_cast<uint32_t>(s.bones.size()));
        for (uint32_t bone : s.bones) {
            b.U32(bone);
        }
    }
    return b.data;
}

inline const std::vector<uint16_t> kQuad = {0, 1, 2, 0, 2, 3};

// The materials are all alike. The parameter of type 42 has no value bytes, so the next material
// starts right after its type.
inline std::vector<uint8_t> Materials(uint32_t count, const std::string& shader = "Shaders/Missing.ssh") {
    Bytes b;
    b.U32(count);
    for (uint32_t i = 0; i < count; ++i) {
        // A float parameter and one of an unknown type, which is dropped.
        b.Str(shader).U32(2).Str("specularPower").U32(10).F32(8.0f).Str("odd").U32(42);
    }
    return b.data;
}

inline std::vector<uint8_t> Bounds(Vec3 minimum, Vec3 maximum) {
    Bytes b;
    b.F32(minimum.x).F32(minimum.y).F32(minimum.z).F32(maximum.x).F32(maximum.y).F32(maximum.z);
    return b.data;
}

// Children are a run in the bone array: firstChild 1 with childCount 2 means bones 1 and 2.
// Siblings must therefore stand next to each other.
struct BoneSpec {
    std::string name;
    int32_t firstChild = 0;
    int32_t childCount = 0;
    Coords bindLocal;
};

inline std::vector<uint8_t> Bones(const std::vector<BoneSpec>& bones) {
    Bytes b;
    b.U32(static_cast<uint32_t>(bones.size()));
    for (const BoneSpec& bone : bones) {
        b = FixedName(b, bone.name);
        b.I32(bone.firstChild).I32(bone.childCount).Coords(bone.bindLocal);
    }
    return b.data;
}

// Each pair is half extents and a bone index, -1 for none.
inline std::vector<uint8_t> HitBoxes(const std::vector<std::pair<Vec3, int32_t>>& boxes, bool withCount = true) {
    Bytes b;
    if (withCount) {
        b.U32(static_cast<uint32_t>(boxes.size()));
    }
    for (const auto& [half, bone] : boxes) {
        b = FixedName(b, "box");
        b.F32(half.x).F32(half.y).F32(half.z);
        // The length must not stretch the box: MeshInstanceTest scales by 2 and expects half.x 1,
        // from 0.5 * 2.
        b.F32(2).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1); // x axis of length 2
        // The centre is relative to the bone: on Arm, itself at y 1, it lands at y 2.
        b.F32(0).F32(1).F32(0).I32(bone);
    }
    return b.data;
}

// A name's place in the list is the number face sets use as their group.
inline std::vector<uint8_t> Groups(const std::vector<std::string>& names) {
    Bytes b;
    b.U32(static_cast<uint32_t>(names.size()));
    for (const std::string& name : names) {
        b.Str(name);
    }
    return b.data;
}

// No terminator or length is written; the chunk's size marks the end.
inline std::vector<uint8_t> Text(const std::string& text) {
    return {text.begin(), text.end()};
}

inline Bytes Header(uint8_t version) {
    Bytes b;
    b.U8('M').U8('S').U8('H').U8(version);
    return b;
}

inline std::string StaticMesh() {
    Bytes b = Header(11);
    b.Chunk(4, StaticVertices()).Chunk(5, Faces(kQuad, {{}})).Chunk(7, Materials(1));
    // The box reaches y 0.5 although the quad is flat at y 0, so a level ray at y 0.25 can hit it.
    b.Chunk(10, Bounds({-1, 0, -1}, {1, 0.5f, 1})).Chunk(13, Groups({"Roof"}));
    b.Chunk(3, Text(R"(CreateEntity { entity = "Records/Lamp.dbr" attach = "Top" }
AttachPoint { name = "Top" origin = (0, 2, 0) })"));
    b.Chunk(20, {1, 2, 3}); // unknown chunk ids are skipped by their size
    return b.AsString();
}

/// Three bones: Root with children Arm and Head; Arm is moved up by 1 from Root.
inline std::vector<BoneSpec> Skeleton() {
    Coords up;
    up.t = {0, 1, 0};
    return {{"Root", 1, 2, {}}, {"Arm", 0, 0, up}, {"Head", 0, 0, up}};
}

// Vertices 0 to 3 have full weight on bones 0, 1, 2 and 0. The face set in SkinnedMesh lists bones
// 0, 1, 2 in order, so list position and bone number coincide.
inline std::vector<uint8_t> SkinnedVertices() {
    Bytes b;
    b.U32(3).U32(32).U32(4).U32(0).U32(5).U32(6);
    for (int v = 0; v < 4; ++v) {
        b.F32(float(v)).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0);
        b.U8(static_cast<uint8_t>(v % 3)).U8(0).U8(0).U8(0);
    }
    return b.data;
}

inline std::string SkinnedMesh() {
    Bytes b = Header(11);
    b.Chunk(4, SkinnedVertices()).Chunk(5, Faces(kQuad, {{0, 0, 2, 0, {0, 1, 2}}})).Chunk(6, Bones(Skeleton()));
    // MeshInstanceTest relies on just one of these two boxes counting, the one on Arm; the other
    // has an infinite extent.
    b.Chunk(7, Materials(1)).Chunk(8, HitBoxes({{{0.5f, 0.5f, 0.5f}, 1}, {{INFINITY, 1, 1}, -1}}));
    b.Chunk(10, Bounds({0, 0, 0}, {3, 1, 1}));
    b.Chunk(3, Text(R"(AttachPoint { name = "Hand" parent = "Arm" origin = (1, 0, 0) }
SkeletonEmitterBones { Arm Head }
RigidBodyDescription { parentName = "Root" childName = "Arm" extents = (1, 2, 3) collides = "true" density = "40"
  FusedBone { name = "Head" origin = (0, 1, 0) } }
JointDescription { rigidBody0 = "0" rigidBody1 = "-1x" jointType = "wobbly" jointAxis0 = "z" loStop0 = "-0.5"
  jointConnection = "-99999999999" })"));
    return b.AsString();
}

/// A box of a mesh: half extents and centre in mesh space, with the mesh's axes.
struct HitBoxSpec {
    Vec3 half;
    Vec3 centre;
};

/// A one-quad mesh whose hit boxes are the given ones.
inline std::string HitBoxMesh(const std::vector<HitBoxSpec>& boxes) {
    Bytes hits;
    hits.U32(static_cast<uint32_t>(boxes.size()));
    for (const HitBoxSpec& box : boxes) {
        hits = FixedName(hits, "box");
        hits.F32(box.half.x).F32(box.half.y).F32(box.half.z);
        // Unit axes and bone -1 keep the box in mesh space, exactly as the spec gives it.
        hits.F32(1).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1);
        hits.F32(box.centre.x).F32(box.centre.y).F32(box.centre.z).I32(-1);
    }
    Bytes b = Header(11);
    b.Chunk(4, StaticVertices()).Chunk(5, Faces(kQuad, {{}})).Chunk(7, Materials(1));
    // The bounds are fixed and do not grow with the boxes, so a box may lie outside them.
    b.Chunk(8, hits.data).Chunk(10, Bounds({-1, 0, -1}, {1, 2, 1}));
    return b.AsString();
}

} // namespace GAME::Testing
