/*
 * Cuts the ground under a square into textured triangles and fades them with time. Update compares
 * the entity's coordinates with the stored placement and clips again after a move: ClipTerrain
 * collects the grid cells under the square, and ClipGround trims them into the cached triangles.
 * BuildVertices converts that cache for drawing, with an alpha worked out from the elapsed time.
 * That time advances while the fading flag is set, and reaching the end time removes the decal.
 */
#include "Engine/Effects/Decal.h"

#include "Engine/Effects/EffectWorld.h"
#include "Engine/Level/Level.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/World/Region.h"
#include "Utility/Log.h"
#include "Utility/Math/Scalar.h"

#include <algorithm>
#include <cmath>

namespace GAME {

GAME_REGISTER_CLASS(Decal, Entity);

Decal::Decal() : RibbonRenderable(kPassLayer) {
    CreateDeclaration();
}

Decal::~Decal() = default;

void Decal::Load(const LoadTable& record) {
    textureName_ = record.GetString("texture", kDefaultTexture);
    size_ = record.GetFloat("size", 1.0f);
    beginFadeSeconds_ = record.GetFloat("beginFadeSeconds", 30.0f);
    endFadeSeconds_ = record.GetFloat("endFadeSeconds", 45.0f);
    opacity_ = record.GetFloat("opacity", 1.0f);
    shaderName_ = record.GetString("shader", kDefaultShader);
    LoadRibbonTexture(textureName_);
    LoadRibbonShader(shaderName_);
    fading_ = beginFadeSeconds_ != 0.0f || endFadeSeconds_ != 0.0f;
}

void Decal::UpdateBounds() {
    SetBounds(AABB{GetCoords().GetOrigin().GetRegionPosition(), {size_, size_, size_}}, false);
}

void Decal::IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const {
    // The ray is not tested at all; the result is a miss at any position.
    hit.distance = kNoHit;
}

void Decal::DumpDebugInfo() const {
    Log(LogLevel::Information, "Decal:");
    Entity::DumpDebugInfo();
    Log(LogLevel::Information, "   Size: %f", size_);
    Log(LogLevel::Information, "   TextureFile: %s", textureName_);
}

void Decal::Update(int elapsedMs) {
    Entity::Update(elapsedMs);
    const WorldCoords current = GetCoords();
    // The origin and the three axes are compared with a small tolerance, so a turn counts as a
    // move while rounding noise does not set off another clipping.
    bool moved = (current.GetOrigin() - placement_.GetOrigin()).Length() > 1e-4f;
    for (int i = 0; i < 3 && !moved; ++i) {
        moved = (current.GetRow(i) - placement_.GetRow(i)).Length() > 1e-4f;
    }
    if (moved) {
        placement_ = current;
        Region* region = current.GetRegion();
        Level* level = region != nullptr ? region->PeekLevel() : nullptr;
        if (level != nullptr && level->GetTerrain() != nullptr) {
            ClipTerrain(*level->GetTerrain());
        }
    }
    if (!fading_) {
        return;
    }
    elapsedMs_ += elapsedMs;
    if (endFadeSeconds_ <= static_cast<float>(elapsedMs_) * 0.001f) {
        // The flag is cleared before the removal, so a further Update returns early and cannot
        // remove the decal twice.
        fading_ = false;
        RemoveAndDestroy(*this, "Decal", 179);
    }
}

float Decal::AlphaFactor(int32_t elapsedMs) const {
    const float t = static_cast<float>(elapsedMs);
    const float s = t * 0.001f;
    // Fading out is tested first and so takes precedence over the 100 ms fade-in when the two
    // overlap.
    if (beginFadeSeconds_ <= s) {
        // Equal times would divide by zero below; the decal vanishes at once instead.
        if (endFadeSeconds_ == beginFadeSeconds_) {
            return 0.0f;
        }
        // With times of 30 and 45, the factor at 36 seconds is 1 - 6 / 15 = 0.6.
        return std::max(1.0f - (s - beginFadeSeconds_) / (endFadeSeconds_ - beginFadeSeconds_), 0.0f);
    }
    return t < 100.0f ? t * 0.01f : 1.0f;
}

uint8_t Decal::AlphaByte() const {
    // The clamp keeps an opacity outside 0 to 1 from wrapping in the byte: an opacity of 2 at full
    // factor gives 255.
    return static_cast<uint8_t>(
        std::clamp<int32_t>(SaturatingCast<int32_t>(opacity_ * AlphaFactor(elapsedMs_) * 255.0f), 0, 255));
}

void Decal::ClipGround(const std::vector<std::array<Vec3, 3>>& ground) {
    triangles_.clear();
    const Vec3 centre = GetCoords().GetOrigin().GetRegionPosition();
    const float x0 = centre.x - size_;
    const float z0 = centre.z - size_;
    const float span = 2.0f * size_;
    // A size of 0 or less leaves the decal without triangles and keeps the texture coordinates
    // from dividing by zero.
    if (span <= 0.0f) {
        return;
    }
    // Each ground triangle is cut by the four sides of the square (seen from above), and the
    // polygon that remains is fanned into triangles.
    struct Side {
        int axis;
        float limit;
        bool keepAbove;
    };
    // Axis 0 is x and axis 2 is z. Height is not limited, so steep ground inside the square is
    // kept whole.
    const Side sides[4] = {{0, x0, true}, {0, x0 + span, false}, {2, z0, true}, {2, z0 + span, false}};
    std::vector<Vec3> polygon;
    std::vector<Vec3> next;
    for (const auto& triangle : ground) {
        polygon.assign(triangle.begin(), triangle.end());
        for (const Side& side : sides) {
            next.clear();
            const auto inside = [&](const Vec3& p) {
                return side.keepAbove ? p[side.axis] >= side.limit : p[side.axis] <= side.limit;
            };
            for (size_t i = 0; i < polygon.size(); ++i) {
                const Vec3& p = polygon[i];
                // The modulo joins the last corner to the first, closing the polygon.
                const Vec3& q = polygon[(i + 1) % polygon.size()];
                const bool pin = inside(p);
                const bool qin = inside(q);
                if (pin) {
                    next.push_back(p);
                }
                if (pin != qin) {
                    // The corners lie on different sides of the limit, so the divisor is not 0.
                    // From 1 to 5 with a limit of 2, t is 0.25.
                    const float t = (side.limit - p[side.axis]) / (q[side.axis] - p[side.axis]);
                    next.push_back(p + (q - p) * t);
                }
            }
            polygon.swap(next);
            // Nothing with an area is left. This ends the loop over the sides, and the same test
            // below skips to the next ground triangle.
            if (polygon.size() < 3) {
                break;
            }
        }
        if (polygon.size() < 3) {
            continue;
        }
        const auto texCoord = [&](const Vec3& p) { return Vec2((p.x - x0) / span, (p.z - z0) / span); };
        // Cutting a triangle by straight sides leaves a convex polygon, so a fan from corner 0
        // covers it: five corners give 0-1-2, 0-2-3 and 0-3-4.
        for (size_t i = 1; i + 1 < polygon.size(); ++i) {
            // At the limit the remaining ground is dropped, and the triangles cut so far stay.
            if (triangles_.size() >= kMaxTriangles) {
                return;
            }
            DecalTriangle out;
            out.position = {polygon[0], polygon[i], polygon[i + 1]};
            out.texCoord = {texCoord(polygon[0]), texCoord(polygon[i]), texCoord(polygon[i + 1])};
            triangles_.push_back(out);
        }
    }
}

void Decal::ClipTerrain(const TerrainBase& terrain) {
    const Vec3 centre = GetCoords().GetOrigin().GetRegionPosition();
    const auto countX = static_cast<int32_t>(terrain.GetVertexCountX());
    const auto countZ = static_cast<int32_t>(terrain.GetVertexCountZ());
    const auto cellRange = [&](float low, float high, int32_t vertices, int32_t& first, int32_t& last) {
        // A cell needs the vertex after it, so the last cell is vertices - 2: 65 vertices give
        // cells 0 to 63. A square beyond the edge picks border cells, which ClipGround then cuts
        // away.
        first = std::clamp(SaturatingCast<int32_t>(std::floor(low)), 0, std::max(vertices - 2, 0));
        last = std::clamp(SaturatingCast<int32_t>(std::floor(high)), 0, std::max(vertices - 2, 0));
    };
    std::vector<std::array<Vec3, 3>> ground;
    if (countX >= 2 && countZ >= 2) {
        int32_t x0 = 0;
        int32_t x1 = 0;
        int32_t z0 = 0;
        int32_t z1 = 0;
        cellRange(centre.x - size_, centre.x + size_, countX, x0, x1);
        cellRange(centre.z - size_, centre.z + size_, countZ, z0, z1);
        const auto vertex = [&](int32_t x, int32_t z) {
            return Vec3(static_cast<float>(x), terrain.GetVertexHeight(x, z) + kLift, static_cast<float>(z));
        };
        for (int32_t z = z0; z <= z1; ++z) {
            for (int32_t x = x0; x <= x1; ++x) {
                ground.push_back({vertex(x, z), vertex(x + 1, z + 1), vertex(x + 1, z)});
                ground.push_back({vertex(x, z), vertex(x, z + 1), vertex(x + 1, z + 1)});
            }
        }
    }
    // This also runs with an empty list, which clears triangles left from an earlier place.
    ClipGround(ground);
}

size_t Decal::BuildVertices(const Coords& toScene, RibbonVertex* out, size_t maxTriangles) const {
    // The caller must provide room for three vertices per triangle, up to maxTriangles; triangles
    // beyond that are left out.
    const size_t n = std::min(triangles_.size(), maxTriangles);
    const std::array<uint8_t, 4> bgra{255, 255, 255, AlphaByte()};
    for (size_t i = 0; i < n; ++i) {
        const DecalTriangle& triangle = triangles_[i];
        const size_t order[3] = {0, 2, 1};
        for (size_t v = 0; v < 3; ++v) {
            const size_t corner = order[v];
            out[i * 3 + v] = {toScene.TransformPoint(triangle.position[corner]), triangle.texCoord[corner].x,
                              triangle.texCoord[corner].y, bgra};
        }
    }
    return n;
}

} // namespace GAME
