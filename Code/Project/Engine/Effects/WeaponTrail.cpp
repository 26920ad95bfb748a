/*
 * Builds the ribbon that trails behind a weapon from a history of its edge, stored as pairs of
 * points a and b, oldest first. Update finds the two anchors and passes them to Advance, which
 * adds a sample, shrinks and fades the history, trims its dead end, refits the bounds and rebuilds
 * the smoothed renderPoints_. BuildVertices later turns those points into vertices without
 * changing any state. Samples are taken even before Start, but with zero alpha, so active_ decides
 * whether new ones show.
 */
#include "Engine/Effects/WeaponTrail.h"

#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Utility/Log.h"
#include "Utility/Math/Scalar.h"

#include <algorithm>
#include <cmath>

namespace GAME {

GAME_REGISTER_CLASS(WeaponTrail, Entity);

namespace {

// Runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the tangents. Evenly spaced values 0,
// 1, 2, 3 give 1.5 at t = 0.5.
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

uint8_t ColourByte(float value) {
    return static_cast<uint8_t>(std::clamp<int32_t>(SaturatingCast<int32_t>(255.0f * value), 0, 255));
}

} // namespace

WeaponTrail::WeaponTrail() : RibbonRenderable(kPassLayer) {
    samples_.reserve(kMaxSamples);
    // One pair of samples adds at most kMaxSmoothingSteps + 1 points, so this covers a full
    // history without reallocating.
    renderPoints_.reserve(kMaxSamples * (kMaxSmoothingSteps + 1));
}

WeaponTrail::~WeaponTrail() = default;

void WeaponTrail::Load(const LoadTable& record) {
    color_ = {static_cast<float>(record.GetInt("Red256", 0)) / 255.0f,
              static_cast<float>(record.GetInt("Green256", 0)) / 255.0f,
              static_cast<float>(record.GetInt("Blue256", 0)) / 255.0f,
              static_cast<float>(record.GetInt("Alpha256", 0)) / 255.0f};
    fadeTimeMs_ = record.GetInt("MSFadeTime", 500);
    textureName_ = record.GetString("Texture", "System/Textures/White.tex");
    shaderName_ = record.GetString("Shader", "Shaders/Effects/TrailAdditive.ssh");
    shrinkSpeed_ = record.GetFloat("TrailShrinkSpeed", 7.0f);
    textureRepeat_ = record.GetBool("TextureRepeat", true);
    dragUVs_ = record.GetBool("DragUVs", true);
    textureDistance_ = record.GetFloat("TextureDistance", 1.0f);
    fadeAlpha_ = record.GetBool("FadeAlpha", true);
    LoadRibbonTexture(textureName_);
    LoadRibbonShader(shaderName_);
}

void WeaponTrail::InitialUpdate() {
    Entity::InitialUpdate();
    CreateDeclaration();
    anchorA_ = {0.0f, 0.0f, 0.0f};
    anchorB_ = {0.0f, 0.0f, -1.0f};
    UpdateBounds();
}

void WeaponTrail::Start() {
    UpdateBounds();
    active_ = true;
}

void WeaponTrail::PreloadResources(bool now) {
    Entity::PreloadResources(now);
    if (!now) {
        return;
    }
    // Either pointer may be null when there is no graphics engine, and a resource may have no
    // loader.
    for (Resource* resource : {static_cast<Resource*>(texture_), static_cast<Resource*>(shader_)}) {
        if (resource != nullptr && resource->GetLoader() != nullptr) {
            resource->GetLoader()->RequestLoad(resource, 0, true);
        }
    }
}

void WeaponTrail::DumpDebugInfo() const {
    Log(LogLevel::Information, "WeaponTrail:");
    Entity::DumpDebugInfo();
}

void WeaponTrail::Update(int elapsedMs) {
    Entity::Update(elapsedMs);
    Vec3 a{0.0f, 0.0f, 0.0f};
    Vec3 b{0.0f, 0.0f, -1.0f};
    if (Entity* parent = GetParent()) {
        const WorldCoords first = parent->GetAttachPointCoords(HashName(useSecondAnchorPair_ ? "Anchor3" : "Anchor1"));
        const WorldCoords second = parent->GetAttachPointCoords(HashName(useSecondAnchorPair_ ? "Anchor4" : "Anchor2"));
        const Vec3 pa = first.GetOrigin().GetRegionPosition();
        const Vec3 pb = second.GetOrigin().GetRegionPosition();
        // Both anchors exactly at the origin count as not found, and the default edge of one unit
        // down z is kept.
        if (!(pa == Vec3{} && pb == Vec3{})) {
            a = pa;
            b = pb;
        }
    }
    Advance(elapsedMs, a, b, GetCoords().GetRegionCoords());
}

void WeaponTrail::Advance(int elapsedMs, Vec3 a, Vec3 b, const Coords& frame) {
    // After a long pause the old samples would be joined to the new position by a false streak, so
    // the history starts afresh.
    if (elapsedMs > kBreakMs) {
        samples_.clear();
    }
    anchorA_ = a;
    anchorB_ = b;
    AddSample(elapsedMs, frame);
    // Trimming follows the fade so that it sees this frame's alpha, and both the bounds and the
    // render points are then made from the samples that remain.
    TrimDeadSamples();
    UpdateBounds();
    BuildRenderPoints();
}

void WeaponTrail::AddSample(int elapsedMs, const Coords& frame) {
    // A frame practically at the origin is taken as not placed: nothing is added, and the existing
    // samples neither shrink nor fade in this update.
    if (frame.t.Length() < 0.1f) {
        return;
    }
    const float dt = static_cast<float>(elapsedMs);
    // Only the movement of a is tested, so a weapon turning about a fixed a adds no samples.
    if (samples_.empty() || (anchorA_ - samples_.back().a).Length() >= 0.0001f) {
        // A full history drops new samples until trimming makes room.
        if (samples_.size() < kMaxSamples) {
            TrailSample sample;
            sample.a = anchorA_;
            sample.b = anchorB_;
            // u grows with the distance travelled: moving 0.5 units at a texture distance of 2
            // adds 0.25.
            sample.u = samples_.empty()
                           ? 0.0f
                           : (anchorA_ - samples_.back().a).Length() / textureDistance_ + samples_.back().u;
            sample.color = {color_[0], color_[1], color_[2], active_ ? color_[3] : 0.0f};
            samples_.push_back(sample);
        }
    }
    // A slow frame would turn the factor negative and cross the edges over: it stops at 0.
    const float shrink = std::max(1.0f - dt * 0.001f * shrinkSpeed_, 0.0f);
    // Both edges close in on their middle. At speed 7 a 50 ms frame gives 0.65, so 65% of the
    // width is left; the sample just added shrinks too.
    for (TrailSample& sample : samples_) {
        const Vec3 middle = (sample.a + sample.b) * 0.5f;
        sample.a = middle + (sample.a - middle) * shrink;
        sample.b = middle + (sample.b - middle) * shrink;
    }
    if (fadeAlpha_) {
        // The step is a share of full alpha: 25 ms of a 500 ms fade takes off 0.05. A fade time of
        // zero or less takes off a whole 1.
        const float step = fadeTimeMs_ > 0 ? dt / static_cast<float>(fadeTimeMs_) : 1.0f;
        for (TrailSample& sample : samples_) {
            sample.color[3] = std::max(sample.color[3] - step, 0.0f);
        }
    }
}

void WeaponTrail::TrimDeadSamples() {
    if (samples_.size() < 2) {
        return;
    }
    for (;;) {
        const TrailSample& oldest = samples_[0];
        // With fading on, the oldest sample goes only once its neighbour is transparent as well,
        // because the stretch between them is still visible until then.
        const bool dead = fadeAlpha_ ? oldest.color[3] <= 0.0001f && samples_[1].color[3] <= 0.0001f
                                     : (oldest.a - oldest.b).Length() <= 0.01f;
        if (!dead) {
            return;
        }
        samples_.erase(samples_.begin());
        // The last two samples are kept, which also keeps samples_[1] valid on the next pass.
        if (samples_.size() <= 2) {
            return;
        }
    }
}

void WeaponTrail::UpdateBounds() {
    if (samples_.empty()) {
        // With no samples the box reaches one unit to each side of the entity's position.
        SetBounds(AABB{GetCoords().GetOrigin().GetRegionPosition(), {1.0f, 1.0f, 1.0f}}, false);
        return;
    }
    Vec3 minimum = samples_[0].a;
    Vec3 maximum = minimum;
    for (const TrailSample& sample : samples_) {
        minimum = Vec3::Min(minimum, Vec3::Min(sample.a, sample.b));
        maximum = Vec3::Max(maximum, Vec3::Max(sample.a, sample.b));
    }
    SetBounds(AABB{(minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f}, false);
}

void WeaponTrail::BuildRenderPoints() {
    renderPoints_.clear();
    if (samples_.size() < 2) {
        return;
    }
    renderPoints_.push_back(samples_[0]);
    const size_t count = samples_.size();
    for (size_t i = 0; i + 1 < count; ++i) {
        const TrailSample& s1 = samples_[i];
        const TrailSample& s2 = samples_[i + 1];
        const float gap = std::max((s1.a - s2.a).Length(), (s1.b - s2.b).Length());
        // A jump this long ends the ribbon: the points built so far stay, and the newer samples
        // beyond it are left out.
        if (gap > kGapLength) {
            return;
        }
        // Longer gaps get more steps: 0.5 units gives 5. With n at 0 the loop below is not
        // entered, so t is not divided by zero, and s2 alone is appended.
        const int32_t n = std::min(SaturatingCast<int32_t>(10.0f * gap), kMaxSmoothingSteps);
        const bool firstPair = i == 0;
        const bool lastPair = i + 2 >= count;
        // At either end of the trail the missing neighbour is mirrored: with s1 at 3 and s2 at 5,
        // the point before is 1.
        const Vec3 a0 = firstPair ? 2.0f * s1.a - s2.a : samples_[i - 1].a;
        const Vec3 b0 = firstPair ? 2.0f * s1.b - s2.b : samples_[i - 1].b;
        const Vec3 a3 = lastPair ? 2.0f * s2.a - s1.a : samples_[i + 2].a;
        const Vec3 b3 = lastPair ? 2.0f * s2.b - s1.b : samples_[i + 2].b;
        for (int32_t k = 1; k <= n; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(n);
            TrailSample point;
            point.a = CatmullRom(a0, s1.a, s2.a, a3, t);
            point.b = CatmullRom(b0, s1.b, s2.b, b3, t);
            point.u = s1.u + (s2.u - s1.u) * t;
            for (size_t c = 0; c < 4; ++c) {
                point.color[c] = s1.color[c] + (s2.color[c] - s1.color[c]) * t;
            }
            renderPoints_.push_back(point);
        }
        renderPoints_.push_back(s2);
    }
}

// The caller provides room for two vertices per point, up to kMaxDrawnPoints points; the return
// value counts points, not vertices.
size_t WeaponTrail::BuildVertices(const Coords& toScene, RibbonVertex* out) const {
    const size_t m = std::min(renderPoints_.size(), kMaxDrawnPoints);
    float s = 0.0f;
    float f = 0.0f;
    // Walks from the last point back to the first, so that s is 0 at the newest end of the drawn
    // points and grows towards the oldest.
    for (size_t index = m; index-- > 0;) {
        const TrailSample& point = renderPoints_[index];
        RibbonVertex& va = out[2 * index];
        RibbonVertex& vb = out[2 * index + 1];
        va.position = toScene.TransformPoint(point.a);
        vb.position = toScene.TransformPoint(point.b);
        // Without repeat the texture is used once: with s at 0.8 and the last step f at 0.2 the
        // sum passes 0.99, so the point becomes transparent.
        const uint8_t alpha = (s + f > 0.99f && !textureRepeat_) ? uint8_t{0} : ColourByte(point.color[3]);
        const std::array<uint8_t, 4> bgra{ColourByte(point.color[2]), ColourByte(point.color[1]),
                                          ColourByte(point.color[0]), alpha};
        va.bgra = bgra;
        vb.bgra = bgra;
        // Here u is measured from the newest drawn point, so the texture moves along with the
        // weapon; the other branch uses the u stored in the samples, which stays with the place
        // where they were taken.
        if (dragUVs_ || !textureRepeat_) {
            va.u = s;
            vb.u = s;
            va.v = 0.0f;
            vb.v = 1.0f;
            if (index > 0) {
                f = (point.a - renderPoints_[index - 1].b).Length() / textureDistance_;
                s += f;
            }
        } else {
            va.u = point.u;
            vb.u = point.u;
            va.v = 0.0f;
            vb.v = 1.0f;
        }
    }
    return m;
}

} // namespace GAME
