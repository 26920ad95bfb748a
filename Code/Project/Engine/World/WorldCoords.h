// Positions in a world too large for single-precision coordinates. The world is cut into regions,
// each with an integer offset in world units; a WorldVec3 is a region plus a position in that
// region's own frame, and a WorldCoords adds a 3×3 rotation. Differences across regions add the
// exact integer difference of the offsets; moving a position re-expresses it in the region that
// now holds it, following portals it crosses. Guid is the 16-byte identity regions have in files
// and packets. Plain values; a position that touches regions belongs to the main thread.
#pragma once

#include "Utility/Math/Geometry.h"
#include "Utility/Math/Matrix.h"
#include "Utility/Math/Vector.h"

#include <cstdint>

namespace GAME {

class BinaryWriter;
class MemoryReader;
class Region;

/// An integer vector in world units: a region's offset, the centre and extents of an IntBox.
struct IntVec3 {
    int32_t x;
    int32_t y;
    int32_t z;

    /// Leaves the components unset; every user assigns them before reading.
    IntVec3() = default;
    constexpr IntVec3(int32_t x_, int32_t y_, int32_t z_) : x(x_), y(y_), z(z_) {}

    /// a − b component by component (wrapping 32-bit arithmetic, done unsigned so it is defined).
    static IntVec3 Difference(const IntVec3& a, const IntVec3& b) {
        auto sub = [](int32_t p, int32_t q) {
            return static_cast<int32_t>(static_cast<uint32_t>(p) - static_cast<uint32_t>(q));
        };
        return {sub(a.x, b.x), sub(a.y, b.y), sub(a.z, b.z)};
    }
    /// The components as floats (after subtracting, so differences stay exact).
    Vec3 ToVec3() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }
    friend constexpr bool operator==(const IntVec3& a, const IntVec3& b) = default;
};

/// A region's identity: four words, stored in word order 0 to 3. Null is all zero.
struct Guid {
    uint32_t words[4] = {0, 0, 0, 0};

    Guid() = default;
    Guid(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) : words{w0, w1, w2, w3} {}

    /// A new identity from the port layer's 16 random bytes, four to a word, the first the most
    /// significant.
    static Guid Generate();

    bool IsNull() const { return (words[0] | words[1] | words[2] | words[3]) == 0; }
    friend bool operator==(const Guid& a, const Guid& b) {
        return a.words[0] == b.words[0] && a.words[1] == b.words[1] && a.words[2] == b.words[2] &&
               a.words[3] == b.words[3];
    }

    /// Four uint32 in stored order.
    void Read(MemoryReader& reader);
    void Write(BinaryWriter& writer) const;
};

/// A position: a region (not owned; null means "not in the world") and x, y, z in its frame.
class WorldVec3 {
public:
    WorldVec3() = default;
    WorldVec3(Region* region, Vec3 position) : region_(region), position_(position) {}

    Region* GetRegion() const { return region_; }
    const Vec3& GetRegionPosition() const { return position_; }
    void SetRegionPosition(Vec3 position) { position_ = position; }

    /// This minus other in world terms; +infinity in every component when either has no region.
    Vec3 operator-(const WorldVec3& other) const;
    /// Same region, and either both have none or the positions are exactly equal.
    bool operator==(const WorldVec3& other) const;

    /// Re-expresses the position in the region; a null region changes nothing.
    void ChangeRegion(Region* region);
    /// Adds v to the local position; the region stays.
    void TranslateLocal(Vec3 v);
    /// Moves by v, crossing a portal the move passes through (unless skipPortals) or else into
    /// the first region whose box holds the result; keeps the region when none does.
    void Translate(Vec3 v, bool skipPortals);
    /// Sets y to the ground height below or above the position (loading the region's level when
    /// needed); false, position unchanged, when there is no region or no ground.
    bool SnapToGround();
    bool TranslateOnGround(Vec3 v);
    /// This position moved (with portal checks) by (other − this) × t. Towards a position with no
    /// region (an infinite difference) the result is this position unchanged.
    WorldVec3 Interpolate(const WorldVec3& other, float t) const;

    /// The 28-byte form: x, y, z, then the region's Guid (null when there is no region). Reading
    /// resolves the Guid among all regions of the engine's world; an unknown Guid gives no region.
    void Read(MemoryReader& reader);
    void Write(BinaryWriter& writer) const;

private:
    Region* region_ = nullptr;
    Vec3 position_;
};

/// A ray that starts at a world position: world queries take it, the world camera's pick ray is
/// one. The direction is of unit length where distances are read.
struct WorldRay {
    WorldVec3 origin;
    Vec3 direction;
};

/// A placement: an origin and three rotation rows (vectors are rows, v' = v.x·row0 + v.y·row1 + v.z·row2).
class WorldCoords {
public:
    /// No region, identity rotation.
    WorldCoords() = default;
    explicit WorldCoords(Region* region);
    WorldCoords(Region* region, const Coords& coords);
    explicit WorldCoords(const WorldVec3& origin);
    WorldCoords(const WorldVec3& origin, const Vec3& row0, const Vec3& row1, const Vec3& row2);

    const WorldVec3& GetOrigin() const { return origin_; }
    WorldVec3& GetOrigin() { return origin_; }
    Region* GetRegion() const { return origin_.GetRegion(); }
    void SetOrigin(const WorldVec3& origin) { origin_ = origin; }
    const Vec3& GetRow(int i) const { return rows_[i]; }
    void SetRow(int i, const Vec3& row) { rows_[i] = row; }
    void ResetRotation();

    /// The rotation rows with the local origin as translation.
    Coords GetRegionCoords() const;
    Vec3 RotateVector(Vec3 v) const;
    /// Moves the origin with portal checks.
    void Translate(Vec3 v);
    /// Applies a local transform: rows := local row × this rotation; origin moved by the local
    /// translation × this rotation in the same region.
    WorldCoords operator*(const Coords& local) const;
    bool operator==(const WorldCoords& other) const;

    /// Rows: up × F, F × row0, F (F = target − eye), each normalised; at the eye.
    static WorldCoords MakeLookAt(const WorldVec3& eye, const WorldVec3& target, Vec3 up);
    /// As MakeLookAt with F levelled (y = 0).
    static WorldCoords MakeLookAtLevel(const WorldVec3& eye, const WorldVec3& target, Vec3 up);
    WorldCoords RotateAround(const WorldVec3& centre, Vec3 axis, float angle) const;
    /// Rotation by normalised quaternion blend (the short way round), origin by WorldVec3::Interpolate.
    WorldCoords Interpolate(const WorldCoords& other, float t) const;
    void Orthonormalize();

    /// The 64-byte form: the three rows, then the origin's 28 bytes.
    void Read(MemoryReader& reader);
    void Write(BinaryWriter& writer) const;

private:
    WorldVec3 origin_;
    Vec3 rows_[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

} // namespace GAME
