// Little-endian test fixtures assembled field by field, so that a format is checked against
// bytes laid out by hand rather than against our own writer.
#pragma once

#include "Utility/Math/Matrix.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace GAME::Testing {

/// Little-endian bytes laid out by hand.
struct Bytes {
    std::vector<uint8_t> data;

    Bytes& U8(uint8_t v) {
        data.push_back(v);
        return *this;
    }
    Bytes& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
        return *this;
    }
    Bytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    Bytes& F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    Bytes& Str(const std::string& s) {
        U32(static_cast<uint32_t>(s.size()));
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Raw(const std::vector<uint8_t>& b) {
        data.insert(data.end(), b.begin(), b.end());
        return *this;
    }
    Bytes& Coords(const GAME::Coords& c) {
        for (const Vec3& v : {c.row0, c.row1, c.row2, c.t}) {
            F32(v.x).F32(v.y).F32(v.z);
        }
        return *this;
    }
    /// Writes id, a placeholder size and the content, then fills the size in.
    Bytes& Chunk(uint32_t id, const std::vector<uint8_t>& content) {
        U32(id).U32(static_cast<uint32_t>(content.size()));
        return Raw(content);
    }
    size_t Size() const { return data.size(); }
    std::string AsString() const { return std::string(data.begin(), data.end()); }
};

} // namespace GAME::Testing
