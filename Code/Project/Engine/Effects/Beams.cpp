/*
 * Rebuilds the points of line effects from scratch on update. For a ChaosBeam, the constructor
 * chooses seeds and a default look, Load may replace the look, SetEndpoints places the beam, and
 * Update bends its strands by the accumulated time; the ends must therefore be set before Update
 * can give a useful shape. A FlyingBolt derives both ends from its own coordinates instead. Strand
 * points are stored as offsets from the start point, not as region positions.
 */
#include "Engine/Effects/Beams.h"

#include "Engine/Effects/EffectWorld.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/World/Region.h"
#include "Utility/Math/Scalar.h"
#include "Utility/Random/CRandom.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace GAME {

GAME_REGISTER_CLASS(ChaosBeam, LineEffect);
GAME_REGISTER_CLASS(ChainLaserBeam, ChaosBeam);
GAME_REGISTER_CLASS(SkillGodBeam, ChaosBeam);
GAME_REGISTER_CLASS(FlyingBolt, LineEffect);

ChaosBeam::ChaosBeam() {
    GetStrands().resize(4);
    for (int32_t& seed : seeds_) {
        // A random value of 0 gives the seed 500 and one of 2^30 gives 1000. Update divides by the
        // seed, so it must not be 0.
        seed = SaturatingCast<int32_t>(500.0f + static_cast<float>(PresentationRand()) * 1000.0f / 2147483648.0f);
    }
    SetWidth(0.5f);
    SetTextureLength(6.0f);
    SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    SetTexture("Effects/MonsterFX/Darivoz_Chaos_Bolt_Line01.tex");
    SetShader("Shaders/Effects/Chaos.ssh");
    SetVisibleRange(1.0f, 0.0f);
    SetFadeLength(5);
}

void ChaosBeam::Load(const LoadTable& record) {
    SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    // A record without a stretch would repeat the texture infinitely often; it keeps the beam's
    // own length instead.
    const float stretch = record.GetFloat("TextureStretch", 0.0f);
    if (stretch > 0.0f) {
        SetTextureLength(stretch);
    }
    const std::string texture = record.GetString("Texture", "");
    const std::string shader = record.GetString("Shader", "");
    // An absent name leaves the constructor's shader or texture in place.
    if (!shader.empty()) {
        SetShader(shader);
    }
    if (!texture.empty()) {
        SetTexture(texture);
    }
}

void ChaosBeam::SetEndpoints(const WorldVec3& start, const WorldVec3& end) {
    SetStartPoint(start);
    SetEndPoint(end);
    SetPointsBox({-20.0f, -20.0f, -20.0f}, {20.0f, 20.0f, 20.0f});
    UpdateBounds();
}

void ChaosBeam::Update(int elapsedMs) {
    LineEffect::Update(elapsedMs);
    Region* region = GetStartPoint().GetRegion();
    // Without a region the strands keep their last points and the beam time stands still.
    if (region == nullptr) {
        return;
    }
    const Vec3 s = GetStartPoint().GetRegionPosition();
    // The end is brought into the start's region, so the subtraction below works in one coordinate
    // frame even when the ends lie in different regions.
    const Vec3 e = region->ToLocalCoords(GetEndPoint());
    beamTimeMs_ += elapsedMs;
    const float t = static_cast<float>(beamTimeMs_);

    const Vec3 d = e - s;
    const float length = d.Length();
    // Five points a unit: a length of 2 gives 10 points, 0.2 apart. A length that yields no points
    // is caught below, before anything divides by it.
    const int32_t n = SaturatingCast<int32_t>(5.0f * length);
    auto& strands = GetStrands();
    if (n <= 0) {
        for (auto& strand : strands) {
            strand.clear();
        }
        return;
    }
    const Vec3 step = d * (1.0f / length) * (length / static_cast<float>(n));
    const Vec3 side = Vec3(-step.z, 0.0f, step.x).Normalized();
    const Vec3 up = Cross(side, step).Normalized();

    // The cap limits the points, not their spacing: at 120 units n is 600, and the 500 points
    // cover the first 100 units.
    const int32_t m = std::min(n, kMaxPoints);
    for (int32_t i = 0; i < kWobblingStrands; ++i) {
        const float r = static_cast<float>(seeds_[static_cast<size_t>(i)]);
        std::vector<Vec3>& strand = strands[static_cast<size_t>(i)];
        strand.clear();
        Vec3 p = s;
        for (int32_t k = 0; k < m; ++k) {
            const float kf = static_cast<float>(k);
            // The sway is 0 at the first point, grows by 0.05 a point to full strength at point 20
            // and shrinks likewise towards the end, which holds both ends near the line.
            const float envelope = std::min({0.05f * static_cast<float>(n - k), 0.05f * kf, 1.0f});
            // No seed enters here, so the strands share this wide sway; the seed in a and c is
            // what sets them apart.
            const float g = std::cos(kf * 0.032258064f + t * 0.002f) + std::sin(kf * 0.04347826f - t * 0.00033333336f);
            const Vec3 base = 2.0f * side * envelope * g;
            const float a = std::cos(kf / (r * 0.01f) + t * 0.00033333336f);
            const float b = std::sin(kf * 0.25f + t * 0.002f);
            const float c = std::sin((kf * r + t) * 0.0005f);
            const float dd = std::cos(kf * 0.1f + t * 0.002f);
            float taper = 1.0f;
            const float fromStart = (p - s).Length();
            const float fromEnd = (p - e).Length();
            if (fromStart < 1.0f) {
                taper = fromStart;
            }
            // The second test wins when both ends are near. At 0.2 from the end the taper is 0.8 *
            // 1.5 + 1 = 2.2, then 0.66 after scaling.
            if (fromEnd < 1.0f) {
                taper = (1.0f - fromEnd) * 1.5f + 1.0f;
            }
            taper *= 0.3f;
            strand.push_back((p - s) + base + taper * (a * b * side + c * dd * up));
            p += step;
        }
    }
    strands[3].clear();
}

void ChaosBeam::Destroy() {
    RemoveAndDestroy(*this, "Code/Project/Engine/Effects/Beams", __LINE__);
}

FlyingBolt::FlyingBolt() {
    GetStrands().resize(1);
    SetWidth(0.7f);
    SetTextureLength(1.4f);
    SetVisibleRange(1.0f, 0.0f);
    SetFadeLength(2);
}

void FlyingBolt::Load(const LoadTable& record) {
    SetStraightRibbon(true);
    SetTexture(kBoltTexture);
}

void FlyingBolt::Update(int elapsedMs) {
    LineEffect::Update(elapsedMs);
    SetTextureLength(1.4f);
    SetPointsBox({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f});
    const WorldCoords coords = GetCoords();
    const Vec3 forward = coords.GetRow(2);
    WorldVec3 end = coords.GetOrigin();
    end.TranslateLocal(forward * 1.4f);
    SetStartPoint(coords.GetOrigin());
    SetEndPoint(end);
    std::vector<Vec3>& strand = GetStrands()[0];
    strand.clear();
    // The offsets run from 0 to 1.26 along the forward axis, one step short of the end point at
    // 1.4.
    for (int k = 0; k < 10; ++k) {
        strand.push_back(forward * (static_cast<float>(k) * 0.14f));
    }
    UpdateBounds();
}

} // namespace GAME
