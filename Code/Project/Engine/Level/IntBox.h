// The integer boxes the navigation trees file their path meshes under. Exact integer tests; the
// point tests allow a tolerance of 3 units on each side. A plain value.
#pragma once

#include "Engine/World/WorldCoords.h"

namespace GAME {

class BinaryWriter;
class MemoryReader;

class IntBox {
public:
    static constexpr int32_t kTolerance = 3;

    /// All six values 0.
    IntBox() : centre_(0, 0, 0), half_(0, 0, 0) {}
    IntBox(const IntVec3& centre, const IntVec3& half) : centre_(centre), half_(half) {}
    ~IntBox() = default;

    const IntVec3& GetCentre() const { return centre_; }
    const IntVec3& GetHalfExtents() const { return half_; }

    /// Within the box grown by 3 along x and z; y ignored.
    bool ContainsXZ(const IntVec3& point) const;
    /// Within the box grown by 3 along every axis.
    bool Contains(const IntVec3& point) const;
    /// Overlapping or touching on every axis.
    bool Overlaps(const IntBox& other) const;
    /// The smallest box holding both; an odd span loses one unit at the top, or at the bottom
    /// where the centre is negative (the halving truncates toward zero).
    IntBox Union(const IntBox& other) const;

    /// The box as the path-mesh chunks store it: six 32-bit integers, the centre's x, y and z,
    /// then the half extents'. A short read leaves the reader failed.
    static IntBox Read(MemoryReader& reader);
    void Write(BinaryWriter& writer) const;

private:
    IntVec3 centre_;
    IntVec3 half_;
};

} // namespace GAME
