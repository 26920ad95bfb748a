/*
 * Tests, merges and serialises boxes held as a centre and half extents, with the box methods
 * combining helpers that each handle one axis. Point tests accept points slightly outside the box,
 * while the box-to-box test has no tolerance. Read and Write share one field order, so a change to
 * one needs the same change in the other.
 */
#include "Engine/Level/IntBox.h"

#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <algorithm>

namespace GAME {

namespace {

// 64-bit sums, so that boxes near the ends of the int32 range compare correctly.
bool WithinGrown(int32_t centre, int32_t half, int32_t point) {
    const int64_t c = centre;
    const int64_t h = half;
    // Both ends are inclusive: centre 10 with half 5 accepts 2 to 18.
    return c - h - IntBox::kTolerance <= point && point <= c + h + IntBox::kTolerance;
}

bool OverlapAxis(int32_t ac, int32_t ah, int32_t bc, int32_t bh) {
    // Neither interval may end before the other begins.
    return int64_t{ac} + ah >= int64_t{bc} - bh && int64_t{bc} + bh >= int64_t{ac} - ah;
}

void UnionAxis(int32_t ac, int32_t ah, int32_t bc, int32_t bh, int32_t& c, int32_t& h) {
    const int64_t high = std::max(int64_t{ac} + ah, int64_t{bc} + bh);
    const int64_t low = std::min(int64_t{ac} - ah, int64_t{bc} - bh);
    // Centre 0 half 2 and centre 5 half 2 span -2 to 7; halving gives centre 2, half 4, so the
    // result ends at 6.
    c = static_cast<int32_t>((high + low) / 2);
    h = static_cast<int32_t>((high - low) / 2);
}

} // namespace

bool IntBox::ContainsXZ(const IntVec3& p) const {
    return WithinGrown(centre_.x, half_.x, p.x) && WithinGrown(centre_.z, half_.z, p.z);
}

bool IntBox::Contains(const IntVec3& p) const {
    return WithinGrown(centre_.x, half_.x, p.x) && WithinGrown(centre_.y, half_.y, p.y) &&
           WithinGrown(centre_.z, half_.z, p.z);
}

bool IntBox::Overlaps(const IntBox& o) const {
    return OverlapAxis(centre_.x, half_.x, o.centre_.x, o.half_.x) &&
           OverlapAxis(centre_.y, half_.y, o.centre_.y, o.half_.y) &&
           OverlapAxis(centre_.z, half_.z, o.centre_.z, o.half_.z);
}

IntBox IntBox::Union(const IntBox& o) const {
    IntBox result;
    UnionAxis(centre_.x, half_.x, o.centre_.x, o.half_.x, result.centre_.x, result.half_.x);
    UnionAxis(centre_.y, half_.y, o.centre_.y, o.half_.y, result.centre_.y, result.half_.y);
    UnionAxis(centre_.z, half_.z, o.centre_.z, o.half_.z, result.centre_.z, result.half_.z);
    return result;
}

IntBox IntBox::Read(MemoryReader& reader) {
    IntVec3 centre;
    IntVec3 half;
    // Separate statements fix the read order, which C++ does not guarantee between function
    // arguments.
    centre.x = reader.ReadInt32();
    centre.y = reader.ReadInt32();
    centre.z = reader.ReadInt32();
    half.x = reader.ReadInt32();
    half.y = reader.ReadInt32();
    half.z = reader.ReadInt32();
    return IntBox(centre, half);
}

void IntBox::Write(BinaryWriter& writer) const {
    for (int32_t v : {centre_.x, centre_.y, centre_.z, half_.x, half_.y, half_.z}) {
        writer.WriteInt32(v);
    }
}

} // namespace GAME
