/*
 * Builds jagged bolts between two points and animates them as they grow, hold and fade. Strike
 * picks a duration for each bolt and calls AddBolt, which adds one strand of points and one
 * record; SubdivideBolt fills the strand by splitting the line at displaced midpoints. Update
 * derives growth and fading from the elapsed time, may send out tendrils as further Lightning
 * objects, and removes the entity once every strand is empty. Strand i and bolts_[i] describe the
 * same bolt, so the two lists must stay in step.
 */
#include "Engine/Effects/Lightning.h"

#include "Engine/Effects/EffectWorld.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Utility/Math/Noise.h"
#include "Utility/Math/Scalar.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Time/Timer.h"

#include <cmath>

namespace GAME {

GAME_REGISTER_CLASS(Lightning, LineEffect);

Lightning::Lightning() : random_(static_cast<uint32_t>(PresentationRand())) {
    SetWidth(1.4f);
    SetTextureLength(24.0f);
    // Strands and bolts_ both have to start empty, because they are paired by index from the first
    // AddBolt on.
    GetStrands().clear();
}

void Lightning::Load(const LoadTable& record) {
    // This is 1/255: a channel of 255 gives 1 and one of 128 gives about 0.502.
    constexpr float kByte = 0.003921569f;
    color_ = {static_cast<float>(record.GetInt("Red256", 0)) * kByte,
              static_cast<float>(record.GetInt("Green256", 0)) * kByte,
              static_cast<float>(record.GetInt("Blue256", 0)) * kByte,
              static_cast<float>(record.GetInt("Alpha256", 0)) * kByte};
    SetColor(color_);
    SetWidth(record.GetFloat("Width", 0.0f));
    SetTextureLength(record.GetFloat("TextureStretch", 0.0f));
    const std::string texture = record.GetString("Texture", "");
    SetTexture(texture);
    shaderName_ = record.GetString("Shader", "");
    fromSky_ = record.GetBool("fromSky", false);
    generateTendrils_ = record.GetBool("generateTendrils", false);
    numberOfBolts_ = record.GetInt("numberOfBolts", 0);
    minTimeMs_ = SaturatingCast<int32_t>(record.GetFloat("timeMin", 0.0f) * 1000.0f);
    maxTimeMs_ = SaturatingCast<int32_t>(record.GetFloat("timeMax", 0.0f) * 1000.0f);
    startPosition_ = {};
    endPosition_ = {};
}

void Lightning::Strike(const WorldVec3& start, const WorldVec3& target) {
    WorldVec3 from = start;
    if (fromSky_) {
        // A bolt from the sky ignores the given start and begins kSkyHeight above the target.
        from = target;
        from.TranslateLocal({0.0f, kSkyHeight, 0.0f});
    }
    for (int32_t i = 0; i < numberOfBolts_; ++i) {
        const float span = static_cast<float>(maxTimeMs_ - minTimeMs_);
        // The draw divided by 2^31 is the fraction of the span to add. Between 200 and 600 ms, a
        // draw of 2^30 gives 400 ms.
        const int32_t duration =
            minTimeMs_ + SaturatingCast<int32_t>(span * static_cast<float>(random_.Next()) / 2147483648.0f);
        AddBolt(from, target, generateTendrils_, 0, color_, duration);
    }
}

void Lightning::AddBolt(const WorldVec3& start, const WorldVec3& end, bool tendrils, int32_t startTimeMs,
                        const std::array<float, 4>& color, int32_t durationMs) {
    SetStartPoint(start);
    SetEndPoint(end);
    startPosition_ = start.GetRegionPosition();
    // The end is converted into the start's region first, since the difference of the two is
    // meaningful only within one coordinate frame.
    endPosition_ = start.GetRegion() != nullptr ? start.GetRegion()->ToLocalCoords(end) : end.GetRegionPosition();

    // The factor is about 1000 / 2^31, so a draw of 2^30 gives a seed of 500.
    seed_ = static_cast<float>(random_.Next()) * 4.656613e-7f;
    SetColor(color);
    generateTendrils_ = tendrils;
    if (bolts_.empty()) {
        firstDurationMs_ = durationMs;
    }
    bolts_.push_back({startTimeMs, durationMs, defaultOpacity_});

    // The bolt's shape depends on its seed alone: the lightning's own generator restarts from it.
    random_.Seed(SaturatingCast<uint32_t>(seed_));
    // The box begins at a minimum size that SubdivideBolt only ever widens.
    boundsMin_ = {-5.0f, 0.0f, -5.0f};
    boundsMax_ = {5.0f, 20.0f, 5.0f};
    auto& strands = GetStrands();
    // Points are relative to the bolt's start, so each strand opens with the origin. SubdivideBolt
    // appends only the end of each piece, which is why this first point has to be added here.
    strands.push_back({Vec3{}});
    SubdivideBolt(strands.back(), {}, endPosition_ - startPosition_, kSubdivisionDepth);
    SetPointsBox(boundsMin_, boundsMax_);
    boltStartMs_ = startTimeMs;
}

void Lightning::SubdivideBolt(std::vector<Vec3>& polyline, Vec3 from, Vec3 to, int depth) {
    const float length = (to - from).Length();
    // Besides the depth limit, pieces shorter than 2 are left straight. That also keeps a
    // zero-length piece away from the normalization below.
    if (depth > 0 && length >= 2.0f) {
        const Vec3 d = (to - from).Normalized();
        const Vec3 a = d.Perpendicular().Normalized();
        const Vec3 b = Cross(d, a).Normalized();
        const float angle = static_cast<float>(random_.Next()) * 2.9258362e-9f;
        // The vectors a and b span the plane across the segment, and the angle covers a full turn,
        // so the midpoint can be pushed out to any side.
        const Vec3 o = std::cos(angle) * a + std::sin(angle) * b;
        const float r1 = Draw01();
        const float jitter = static_cast<float>(random_.Next()) * 4.656613e-8f;
        // The draw, centred on 0, is joined by a quarter of a noise value read at the current game
        // time, so the moment of creation also shapes the bolt. For a piece of length 8, r1 = 1
        // and noise 0 give 0.5, which moves the midpoint by 0.2 * 8 * 0.5 = 0.8.
        const float amount = r1 - 0.5f + 0.25f * Noise1(static_cast<float>(GameTimer::CurrentTime()) * 0.02f + jitter);
        const Vec3 middle = (from + to) * 0.5f + o * (0.2f * length) * amount;
        // The half nearer the start must come first, because the points are appended in drawing
        // order.
        SubdivideBolt(polyline, from, middle, depth - 1);
        SubdivideBolt(polyline, middle, to, depth - 1);
        return;
    }
    boundsMin_ = Vec3::Min(boundsMin_, to);
    boundsMax_ = Vec3::Max(boundsMax_, to);
    polyline.push_back(to);
}

float Lightning::GetBoltAlpha(size_t index) const {
    return index < bolts_.size() ? bolts_[index].opacity : defaultOpacity_;
}

WorldVec3 Lightning::GetTendrilEnd() {
    const Vec3 d = endPosition_ - startPosition_;
    // This vector is perpendicular to d by construction, as the products in their dot product
    // cancel. For d = (0, -20, 0) it becomes (0, 0, 1).
    const Vec3 v = Vec3(-0.9f * d.z, 0.1f * d.z, 0.9f * d.x - 0.1f * d.y).Normalized();
    const Vec3 w = Cross(d, v).Normalized();
    const float angle = static_cast<float>(random_.Next()) * 9.313226e-10f * 3.1415927f;
    // The radius runs from 0.25 to 1, so a tendril ends on a small ring around the end of the main
    // bolt.
    const float radius = 0.25f + static_cast<float>(random_.Next()) * 3.4924597e-10f;
    WorldVec3 end = GetEndPoint();
    end.TranslateLocal((std::sin(angle) * w + std::cos(angle) * v) * radius);
    return end;
}

void Lightning::Update(int elapsedMs) {
    UpdateBounds();
    LineEffect::Update(elapsedMs);
    auto& strands = GetStrands();
    const int32_t total = GetElapsed();
    if (!bolts_.empty()) {
        // The first bolt's own duration turns 0 when it expires; the life of the whole strike
        // keeps being measured against the duration it was given.
        const float e =
            firstDurationMs_ > 0 ? 1.0f - static_cast<float>(total) / static_cast<float>(firstDurationMs_) : 0.0f;
        // The value e falls from 1 to 0 over the strike. Of 1000 ms, the first quarter grows the
        // bolt and the last fades it: at 100 ms e is 0.9 and growth 0.4; at 900 ms e is 0.1 and
        // fade 0.6.
        if (e > 0.75f) {
            growth_ = 1.0f - 4.0f * (e - 0.75f);
            fade_ = 0.0f;
        } else if (e >= 0.25f) {
            growth_ = 1.0f;
            fade_ = 0.0f;
        } else {
            growth_ = 1.0f;
            fade_ = 1.0f - 4.0f * e;
        }
        SetVisibleRange(growth_, 0.0f);

        if (!strands.empty()) {
            const float points = static_cast<float>(strands[0].size());
            // This is the index of the point the growing tip has reached: 33 points at growth 0.5
            // give 16. Comparing it with the last one allows one tendril draw per new point,
            // whatever the frame rate.
            const int32_t tip = SaturatingCast<int32_t>(points * growth_ - growth_);
            if (tip != lastTendrilStep_ && generateTendrils_) {
                lastTendrilStep_ = tip;
                // The draw is scaled to 0..100, so about one in four passes.
                if (static_cast<float>(random_.Next()) * 4.656613e-8f > 75.0f) {
                    ObjectManager& objects = ObjectManager::Instance();
                    auto* tendril = objects.CreateObjectByClassName<Lightning>("Lightning", 0);
                    Region* region = GetRegion();
                    World* world = region != nullptr ? region->GetWorld() : nullptr;
                    // A tendril that cannot be made, or that has no world to go into, is left out.
                    if (tendril != nullptr && world != nullptr) {
                        // Passing false keeps a tendril from growing tendrils of its own, which
                        // would otherwise multiply.
                        tendril->AddBolt(GetStartPoint(), GetTendrilEnd(), false, total, GetColor(), firstDurationMs_);
                        tendril->SetColor(GetColor());
                        tendril->SetWidth(GetWidth());
                        tendril->SetTextureLength(GetTextureLength());
                        tendril->SetTexture(GetTextureName());
                        tendril->shaderName_ = shaderName_;
                        world->AddEntity(tendril, GetCoords(), true);
                    } else if (tendril != nullptr) {
                        objects.DestroyObject(tendril, __FILE__, __LINE__);
                    }
                }
            }
        }
        if (strands.empty()) {
            Expire();
            return;
        }
        for (size_t i = 0; i < strands.size() && i < bolts_.size(); ++i) {
            BoltRecord& bolt = bolts_[i];
            bolt.opacity = growth_ - fade_;
            // A bolt of no duration has nothing to show: it expires at its first update.
            if (bolt.durationMs <= 0 || bolt.durationMs < total) {
                bolt.durationMs = 0;
                // The strand is emptied but not erased, so that later strands keep the index of
                // their records.
                strands[i].clear();
            }
        }
    }
    for (const auto& strand : strands) {
        if (!strand.empty()) {
            return;
        }
    }
    // Reached when no strand has points left, and also when no bolt was ever added.
    Expire();
}

void Lightning::Expire() {
    RemoveAndDestroy(*this, "Code/Project/Engine/Effects/Lightning", __LINE__);
}

} // namespace GAME
