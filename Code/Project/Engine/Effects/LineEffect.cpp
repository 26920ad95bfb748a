/*
 * Turns polylines into camera-facing ribbon vertices and runs the clock, hold and stop state of a
 * line. Update advances elapsedMs_ unless the line is stopped, while the visible fractions are set
 * from outside through SetVisibleRange. StrandRange::Of turns those fractions into point indices,
 * StrandFade gives the fade near both ends of that range, and BuildStrandVertices combines the two
 * into memory supplied by the caller. The size of the bounds comes from the points box and not
 * from the strands, so SetPointsBox has to follow a change of the points.
 */
#include "Engine/Effects/LineEffect.h"

#include "Engine/World/Region.h"
#include "Utility/Log.h"
#include "Utility/Math/Scalar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace GAME {

GAME_REGISTER_CLASS(LineEffect, Entity);

// The range is half open: 20 points at start 0.25 and end 0.5 give first 5 and last 10, so points
// 5 to 9 count. The end fraction is the first parameter but fills the second member.
StrandRange StrandRange::Of(size_t pointCount, float endFraction, float startFraction) {
    // The fractions come from skills and records; whatever they hold, the range stays inside the
    // strand.
    const float n = static_cast<float>(pointCount);
    const auto clampIndex = [&](float fraction) {
        return static_cast<int32_t>(
            std::clamp<int64_t>(SaturatingCast<int64_t>(n * fraction), 0, static_cast<int64_t>(pointCount)));
    };
    return {clampIndex(startFraction), clampIndex(endFraction)};
}

// With first 0, last 10 and fade length 4, points 0 to 3 get 0.25, 0.5, 0.75 and 1, and points 6
// to 9 mirror them.
float StrandFade(int32_t k, int32_t first, int32_t last, int32_t fadeLength) {
    const int32_t f = std::max(fadeLength, 1);
    const float fl = static_cast<float>(f);
    float head = 1.0f;
    if (k < first + f) {
        const float p = static_cast<float>(first - 1 + f - k) / fl;
        // At length 1 the ramp has a single point with p = 0; taking p itself makes that end point
        // 0, where 1 - p would leave it at full strength.
        head = f < 2 ? p : 1.0f - p;
    }
    float tail = 1.0f;
    if (k > last - 1 - f) {
        const float p = static_cast<float>(k - last + f) / fl;
        tail = f < 2 ? p : 1.0f - p;
    }
    // In a range shorter than both ramps the two overlap, and the smaller value wins.
    return std::min(head, tail);
}

LineEffect::LineEffect()
    : RibbonRenderable(kPassLayer),
      pointsMin_(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                 std::numeric_limits<float>::infinity()),
      pointsMax_(-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                 -std::numeric_limits<float>::infinity()) {
    SetTexture(kTestTexture);
    SetShader(kDefaultShader);
    CreateDeclaration();
}

LineEffect::~LineEffect() = default;

void LineEffect::SetTexture(const std::string& name) {
    LoadRibbonTexture(name);
    textureName_ = name;
}

void LineEffect::SetShader(const std::string& name) {
    LoadRibbonShader(name);
}

void LineEffect::SetVisibleRange(float endFraction, float startFraction) {
    visibleEnd_ = endFraction;
    visibleStart_ = startFraction;
}

void LineEffect::ReleaseHold() {
    holdWhenDrawn_ = false;
    // Restarts the clock only if the hold stopped it; a stop made through SetStopped stays in
    // force.
    if (held_) {
        held_ = false;
        stopped_ = false;
    }
}

void LineEffect::Update(int elapsedMs) {
    Entity::Update(elapsedMs);
    // A held line stops its clock once drawn, so it stays at full length.
    if (holdWhenDrawn_ && !held_ && !stopped_ && IsFullyDrawn()) {
        held_ = true;
        stopped_ = true;
    }
    if (!stopped_) {
        elapsedMs_ += elapsedMs;
    }
    // Tested after the clock, so the update that notices completion still counts its time.
    // finished_ keeps this from stopping the line a second time.
    if (stopWhenComplete_ && !finished_ && visibleEnd_ > 0.9999f) {
        stopped_ = true;
        finished_ = true;
    }
}

void LineEffect::UpdateBounds() {
    const WorldCoords coords = GetCoords();
    const Vec3 centre =
        coords.GetRegion() != nullptr ? coords.GetOrigin().GetRegionPosition() : start_.GetRegionPosition();
    // A kind that has not set its points box yet has an empty box: no extent rather than a
    // negative infinite one.
    const Vec3 half = pointsMax_.x >= pointsMin_.x ? (pointsMax_ - pointsMin_) * 0.5f : Vec3{};
    SetBounds(AABB{centre, half}, false);
}

void LineEffect::DumpDebugInfo() const {
    Log(LogLevel::Information, "LineEffect:");
    Entity::DumpDebugInfo();
}

// The strand must be a valid index, and out needs room for 2 * maxPoints vertices. Start and end
// must be in the same space as the camera frame.
int32_t LineEffect::BuildStrandVertices(size_t strand, Vec3 start, Vec3 end, const Coords& camera, RibbonVertex* out,
                                        int32_t maxPoints) const {
    const std::vector<Vec3>& points = strands_[strand];
    const StrandRange range = StrandRange::Of(points.size(), visibleEnd_, visibleStart_);
    if (range.last - range.first <= 1) {
        return 0;
    }
    const Coords inverse = camera.Inverse();
    const Vec3 direction = inverse.TransformVector(start - end);
    // The angle of the whole line as the camera sees it, used to widen the ribbon across its run.
    // A direction along camera x gives 90 degrees, so the width goes along row1; one along y gives
    // 0 or 180 degrees, so it goes along row0.
    const float angle = std::atan2(direction.x, -direction.y);
    const float brightness = GetStrandBrightness(strand);
    const Vec3 straightSide = Cross(camera.row2, points.front() - points.back()).Normalized();
    const int32_t n = static_cast<int32_t>(points.size());

    float distance = 0.0f;
    int32_t written = 0;
    // Starts at point 0 even when the range starts later, so that the distance covers the hidden
    // points and the texture stays put while the visible start moves.
    for (int32_t k = 0; k < range.last && written < maxPoints; ++k) {
        // The distance at a point runs to the next point; the last point adds no segment.
        if (k + 1 < n) {
            distance += (points[static_cast<size_t>(k) + 1] - points[static_cast<size_t>(k)]).Length();
        }
        if (k < range.first) {
            continue;
        }
        const float fade = StrandFade(k, range.first, range.last, fadeLength_);
        const float halfWidth = fade * width_ / 2.0f;
        Vec3 side;
        Vec3 second;
        if (straightRibbon_) {
            side = straightSide;
        } else {
            side = std::cos(angle) * camera.row0;
            // Already scaled by halfWidth, unlike side, which is scaled where the vertices are
            // written.
            second = std::sin(angle) * halfWidth * camera.row1;
        }
        const Vec3 p = start + points[static_cast<size_t>(k)];
        const float v = distance / textureLength_;
        const auto byte = [&](float component) {
            return static_cast<uint8_t>(
                std::clamp<int32_t>(SaturatingCast<int32_t>(fade * brightness * 255.0f * component), 0, 255));
        };
        const std::array<uint8_t, 4> bgra{byte(color_[2]), byte(color_[1]), byte(color_[0]), byte(color_[3])};
        out[written * 2] = {p - second - halfWidth * side, 0.0f, v, bgra};
        out[written * 2 + 1] = {p + second + halfWidth * side, 1.0f, v, bgra};
        ++written;
    }
    return written;
}

} // namespace GAME
