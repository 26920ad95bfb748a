// Grid-built level content laid out by hand: a piece mesh with a collision floor (and, for a
// doorway, one portal shape), the grid body of a grid region and the level bytes that hold it.
#pragma once

#include "Tests/Support/ByteBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME::Testing {

/// A mesh file of one quad spanning x and z -1..1 at y 0, with a collision floor over the same
/// square at y 0.5 of surface kind 3; with a portal, also one triangle set: an upright quad
/// across x at z 0.
inline std::string PieceMesh(bool portal) {
    Bytes vertices;
    vertices.U32(1).U32(12).U32(4).U32(0);
    for (float x : {-1.0f, 1.0f, 1.0f, -1.0f}) {
        vertices.F32(x).F32(0).F32(x);
    }
    Bytes faces;
    faces.U32(2).U32(1);
    for (uint16_t i : {0, 1, 2, 0, 2, 3}) {
        faces.U8(static_cast<uint8_t>(i)).U8(0);
    }
    faces.U32(0).U32(0).U32(2).U32(0).F32(0).F32(0).F32(0).F32(1).F32(1).F32(1).U32(0);
    Bytes materials;
    materials.U32(1).Str("Shaders/Plain.ssh").U32(0);
    Bytes bounds;
    bounds.F32(-1).F32(0).F32(-1).F32(1).F32(2).F32(1);
    Bytes file;
    file.U8('M').U8('S').U8('H').U8(11);
    file.Chunk(4, vertices.data).Chunk(5, faces.data).Chunk(7, materials.data).Chunk(10, bounds.data);
    file.Chunk(3, {});
    Bytes collision;
    collision.I32(1).I32(2).I32(4);
    collision.I32(0).I32(2).I32(1).I32(3).I32(0).I32(3).I32(2).I32(3);
    for (const Vec3& v : {Vec3{-1, 0.5f, -1}, Vec3{1, 0.5f, -1}, Vec3{1, 0.5f, 1}, Vec3{-1, 0.5f, 1}}) {
        collision.F32(v.x).F32(v.y).F32(v.z);
    }
    file.Chunk(2, collision.data);
    if (portal) {
        Bytes sets;
        sets.U32(1).U32(2);
        for (const Vec3& v :
             {Vec3{-1, 0, 0}, Vec3{1, 0, 0}, Vec3{1, 2, 0}, Vec3{-1, 0, 0}, Vec3{1, 2, 0}, Vec3{-1, 2, 0}}) {
            sets.F32(v.x).F32(v.y).F32(v.z);
        }
        file.Chunk(12, sets.data);
    }
    return file.AsString();
}

/// The grid body: record name, sizes, lattice (lattice x outermost, z innermost), feature cells.
inline Bytes GridBody(const std::string& record, int32_t x, int32_t y, int32_t z, const std::vector<int8_t>& lattice,
                      const std::vector<int8_t>& features) {
    Bytes b;
    b.Str(record).I32(x).I32(y).I32(z);
    for (int8_t v : lattice) {
        b.U8(static_cast<uint8_t>(v));
    }
    for (int8_t v : features) {
        b.U8(static_cast<uint8_t>(v));
    }
    return b;
}

/// Level bytes, version 13, whose terrain chunk holds a grid region payload.
inline Bytes GridLevel(const Bytes& payload) {
    Bytes chunk;
    chunk.I32(1).Raw(payload.data);
    Bytes bytes;
    bytes.U8('L').U8('V').U8('L').U8(13).Chunk(6, chunk.data);
    return bytes;
}

} // namespace GAME::Testing
