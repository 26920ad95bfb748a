/*
 * Implements positions and frames that are stored relative to a region, so that coordinates stay
 * small however large the world is. A position is a pointer to its region and a vector in that
 * region's frame; differences between regions add the gap between their offsets. Moves go through
 * WorldVec3::Translate, which rewrites the position when it passes a portal or leaves the region's
 * box, and the frames build their own moves on it. In a file the region is stored as its id and
 * looked up in the engine's world, so the map must be loaded before positions are read.
 */
#include "Engine/World/WorldCoords.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Level/Level.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Morvic/Morvic.h"

#include <cmath>
#include <limits>

namespace GAME {

Guid Guid::Generate() {
    uint8_t bytes[16] = {};
    GenerateGuid(bytes);
    Guid id;
    // Packs the bytes with the highest first, whatever the machine's byte order: 12 34 56 78 in
    // hex becomes the word 0x12345678.
    for (int w = 0; w < 4; ++w) {
        id.words[w] = (uint32_t{bytes[w * 4]} << 24) | (uint32_t{bytes[w * 4 + 1]} << 16) |
                      (uint32_t{bytes[w * 4 + 2]} << 8) | uint32_t{bytes[w * 4 + 3]};
    }
    return id;
}

void Guid::Read(MemoryReader& reader) {
    for (uint32_t& word : words) {
        word = reader.ReadUInt32();
    }
}

void Guid::Write(BinaryWriter& writer) const {
    for (uint32_t word : words) {
        writer.WriteUInt32(word);
    }
}

namespace {

// Subtracts the offsets as integers and converts afterwards, so large offsets that lie close
// together lose no precision.
Vec3 OffsetDifference(const Region* a, const Region* b) {
    return IntVec3::Difference(a->GetOffset(), b->GetOffset()).ToVec3();
}

} // namespace

// The result is in region axes. Position 10 in a region at offset 100, minus position 5 in one at
// offset 60, is 5 + 40 = 45. Without a region on either side the distance is infinite, so range
// tests fail.
Vec3 WorldVec3::operator-(const WorldVec3& other) const {
    if (region_ == nullptr || other.region_ == nullptr) {
        const float inf = std::numeric_limits<float>::infinity();
        return {inf, inf, inf};
    }
    return (position_ - other.position_) + OffsetDifference(region_, other.region_);
}

// No conversion takes place: the same spot expressed in two regions counts as different. Two
// positions without a region are equal whatever their vectors hold.
bool WorldVec3::operator==(const WorldVec3& other) const {
    if (region_ != other.region_) {
        return false;
    }
    return region_ == nullptr || position_ == other.position_;
}

void WorldVec3::ChangeRegion(Region* region) {
    if (region == nullptr) {
        return;
    }
    // Must come before region_ changes, because the conversion reads the old region from this
    // object.
    position_ = region->ToLocalCoords(*this);
    region_ = region;
}

// Moves without looking for portals or another region, so the position may end outside its
// region's box.
void WorldVec3::TranslateLocal(Vec3 v) {
    position_ += v;
}

void WorldVec3::Translate(Vec3 v, bool skipPortals) {
    if (region_ == nullptr) {
        return;
    }
    Portal* portal = nullptr;
    if (!skipPortals) {
        float fraction = 1.0f;
        // Searched before the move, since it needs the starting point and the step.
        portal = region_->FindCrossedPortal(position_, v, fraction, false);
    }
    position_ += v;
    if (portal != nullptr) {
        Coords transform;
        Region* other = nullptr;
        if (portal->GetOtherSide(transform, other) && other != nullptr) {
            region_ = other;
            // The moved point is carried into the frame of the far side, and the search by box is
            // skipped. A portal without a far side falls through to that search.
            position_ = transform.TransformPoint(position_);
            return;
        }
    }
    const AABB& box = region_->GetBoundingBox();
    const Vec3 d = (position_ - box.center).Abs();
    if (d.x <= box.half.x && d.y <= box.half.y && d.z <= box.half.z) {
        return;
    }
    World* world = region_->GetWorld();
    if (world == nullptr) {
        return;
    }
    // When no region contains the point, it keeps its old region and lies outside that box.
    if (Region* found = world->FindRegionContaining(*this)) {
        position_ = found->ToLocalCoords(*this);
        region_ = found;
    }
}

bool WorldVec3::SnapToGround() {
    if (region_ == nullptr) {
        return false;
    }
    // Called for its effect: the region's level has to be loaded for the height query to find its
    // ground.
    region_->GetLoadedLevel(false);
    World* world = region_->GetWorld();
    if (world == nullptr) {
        return false;
    }
    const float height = world->FindSurfaceHeight(*this);
    // No ground is reported as minus infinity; the position then stays as it was.
    if (!std::isfinite(height)) {
        return false;
    }
    position_.y = height;
    return true;
}

bool WorldVec3::TranslateOnGround(Vec3 v) {
    Translate(v, false);
    return SnapToGround();
}

// t is not clamped. The step goes through Translate, so the result may lie in another region than
// both ends.
WorldVec3 WorldVec3::Interpolate(const WorldVec3& other, float t) const {
    WorldVec3 result = *this;
    const Vec3 step = (other - *this) * t;
    // Towards a position without a region the difference is infinite; stay put instead.
    if (step.IsFinite()) {
        result.Translate(step, false);
    }
    return result;
}

void WorldVec3::Read(MemoryReader& reader) {
    position_ = reader.ReadVec3();
    Guid id;
    id.Read(reader);
    region_ = nullptr;
    if (id.IsNull()) {
        return;
    }
    if (World* world = TheEngine().GetWorld()) {
        // An id the world does not know leaves the region null, while the vector is kept.
        region_ = world->GetRegionById(id, false);
    }
}

void WorldVec3::Write(BinaryWriter& writer) const {
    writer.WriteVec3(position_);
    if (region_ != nullptr) {
        region_->GetId().Write(writer);
    } else {
        Guid().Write(writer);
    }
}

WorldCoords::WorldCoords(Region* region) : origin_(region, Vec3{0, 0, 0}) {}

WorldCoords::WorldCoords(Region* region, const Coords& coords)
    : origin_(region, coords.t), rows_{coords.row0, coords.row1, coords.row2} {}

WorldCoords::WorldCoords(const WorldVec3& origin) : origin_(origin) {}

WorldCoords::WorldCoords(const WorldVec3& origin, const Vec3& row0, const Vec3& row1, const Vec3& row2)
    : origin_(origin), rows_{row0, row1, row2} {}

void WorldCoords::ResetRotation() {
    rows_[0] = {1, 0, 0};
    rows_[1] = {0, 1, 0};
    rows_[2] = {0, 0, 1};
}

Coords WorldCoords::GetRegionCoords() const {
    Coords c;
    c.row0 = rows_[0];
    c.row1 = rows_[1];
    c.row2 = rows_[2];
    c.t = origin_.GetRegionPosition();
    return c;
}

// The rows are the frame's axes, so v.x counts along row 0, v.y along row 1 and v.z along row 2.
Vec3 WorldCoords::RotateVector(Vec3 v) const {
    return v.x * rows_[0] + v.y * rows_[1] + v.z * rows_[2];
}

void WorldCoords::Translate(Vec3 v) {
    origin_.Translate(v, false);
}

// Expresses a frame given relative to this one in region axes. The origin moves by TranslateLocal,
// so the region stays the same even beyond its box.
WorldCoords WorldCoords::operator*(const Coords& local) const {
    WorldCoords result = *this;
    for (int i = 0; i < 3; ++i) {
        result.rows_[i] = RotateVector(local.Row(i));
    }
    result.origin_.TranslateLocal(RotateVector(local.t));
    return result;
}

bool WorldCoords::operator==(const WorldCoords& other) const {
    return rows_[0] == other.rows_[0] && rows_[1] == other.rows_[1] && rows_[2] == other.rows_[2] &&
           origin_ == other.origin_;
}

namespace {

// Row 2 looks along f. With up (0,1,0) and f (0,0,1) the rows come out as the identity. up must
// not be parallel to f, or the first cross product is zero and gives no axis.
WorldCoords LookAlong(const WorldVec3& eye, Vec3 f, Vec3 up) {
    const Vec3 row0 = Cross(up, f);
    const Vec3 row1 = Cross(f, row0);
    return WorldCoords(eye, row0.Normalized(), row1.Normalized(), f.Normalized());
}

} // namespace

WorldCoords WorldCoords::MakeLookAt(const WorldVec3& eye, const WorldVec3& target, Vec3 up) {
    return LookAlong(eye, target - eye, up);
}

WorldCoords WorldCoords::MakeLookAtLevel(const WorldVec3& eye, const WorldVec3& target, Vec3 up) {
    Vec3 f = target - eye;
    // Dropping the height difference keeps the view horizontal.
    f.y = 0.0f;
    return LookAlong(eye, f, up);
}

WorldCoords WorldCoords::RotateAround(const WorldVec3& centre, Vec3 axis, float angle) const {
    const Coords r = Coords::FromAxisAngle(axis, angle);
    WorldCoords result = *this * r;
    WorldVec3 origin = centre;
    // Starts at the centre and walks the turned arm, so the origin ends in whatever region that
    // walk reaches; it replaces the origin of the product above.
    origin.Translate(r.TransformVector(origin_ - centre), false);
    result.origin_ = origin;
    return result;
}

WorldCoords WorldCoords::Interpolate(const WorldCoords& other, float t) const {
    const Coords a = GetRegionCoords();
    const Coords b = other.GetRegionCoords();
    const Quaternion q1 = Quaternion::FromMatrix(a);
    const Quaternion q2 = Quaternion::FromMatrix(b);
    const float dot = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
    // q and -q are the same rotation, so a negative dot flips the first weight to turn the short
    // way. At t = 0.25 it is -0.75 instead of 0.75.
    const float w1 = dot >= 0.0f ? 1.0f - t : t - 1.0f;
    Quaternion q{w1 * q1.x + t * q2.x, w1 * q1.y + t * q2.y, w1 * q1.z + t * q2.z, w1 * q1.w + t * q2.w};
    // The weighted sum is shorter than a unit quaternion in general and must be rescaled to be a
    // pure rotation; a zero sum is left alone to avoid dividing by it.
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length > 0.0f) {
        q = {q.x / length, q.y / length, q.z / length, q.w / length};
    }
    const Coords m = Coords::FromQuaternion(q);
    WorldCoords result(origin_.Interpolate(other.origin_, t), m.row0, m.row1, m.row2);
    return result;
}

// Row 0 keeps its direction, row 1 loses its part along row 0, and row 2 its parts along both. No
// row is rebuilt by a cross product, so a mirrored frame stays mirrored.
void WorldCoords::Orthonormalize() {
    const Vec3 r0 = rows_[0].Normalized();
    const Vec3 r1 = (rows_[1] - Dot(rows_[1], r0) * r0).Normalized();
    const Vec3 r2 = (rows_[2] - Dot(rows_[2], r0) * r0 - Dot(rows_[2], r1) * r1).Normalized();
    rows_[0] = r0;
    rows_[1] = r1;
    rows_[2] = r2;
}

// The order, three rows and then the origin, must match Write.
void WorldCoords::Read(MemoryReader& reader) {
    for (Vec3& row : rows_) {
        row = reader.ReadVec3();
    }
    origin_.Read(reader);
}

void WorldCoords::Write(BinaryWriter& writer) const {
    for (const Vec3& row : rows_) {
        writer.WriteVec3(row);
    }
    origin_.Write(writer);
}

} // namespace GAME
