// Jagged electric bolts between a start and a target (or from the sky onto a target), made by
// recursive midpoint displacement. Each bolt lives a random time: it grows in over the first
// quarter, fades out over the last, spawns short side tendrils while it grows, and the entity
// removes itself when all its bolts are gone. Each lightning keeps a generator of its own, so
// its bolts never disturb anyone else's random numbers. Owned by the ObjectManager; main thread.
#pragma once

#include "Engine/Effects/LineEffect.h"
#include "Utility/Random/CRandom.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class Lightning : public LineEffect {
    GAME_DECLARE_CLASS(Lightning)

public:
    struct BoltRecord {
        int32_t startTimeMs = 0;
        /// 0 once the bolt has expired.
        int32_t durationMs = 0;
        float opacity = 1.0f;
    };

    static constexpr float kSkyHeight = 20.0f;
    static constexpr int kSubdivisionDepth = 4;

    Lightning();
    void Load(const LoadTable& record) override;
    void Update(int elapsedMs) override;
    float GetStrandBrightness(size_t strand) const override { return GetBoltAlpha(strand); }

    void Strike(const WorldVec3& start, const WorldVec3& target);
    void AddBolt(const WorldVec3& start, const WorldVec3& end, bool tendrils, int32_t startTimeMs,
                 const std::array<float, 4>& color, int32_t durationMs);
    /// Growth above 0.9999.
    bool IsDone() const { return growth_ > 0.9999f; }
    /// The opacity of the bolt, or the default opacity when there is no such bolt.
    float GetBoltAlpha(size_t index) const;
    /// The end moved sideways by 0.25 to 1 unit, for a tendril.
    WorldVec3 GetTendrilEnd();

    const std::vector<BoltRecord>& GetBolts() const { return bolts_; }
    float GetGrowth() const { return growth_; }
    float GetFade() const { return fade_; }
    int32_t GetBoltCount() const { return numberOfBolts_; }
    CRandom& GetRandom() { return random_; }

private:
    void SubdivideBolt(std::vector<Vec3>& polyline, Vec3 from, Vec3 to, int depth);
    float Draw01() { return static_cast<float>(random_.Next()) / 2147483648.0f; }
    void Expire();

    CRandom random_;
    float seed_ = 0.0f;
    std::vector<BoltRecord> bolts_;
    /// The duration the first bolt was given, kept when the bolt expires.
    int32_t firstDurationMs_ = 0;
    bool fromSky_ = false;
    bool generateTendrils_ = true;
    int32_t numberOfBolts_ = 0;
    std::array<float, 4> color_{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t minTimeMs_ = 0;
    int32_t maxTimeMs_ = 0;
    int32_t lastTendrilStep_ = -1;
    Vec3 startPosition_;
    Vec3 endPosition_;
    std::string shaderName_;
    float growth_ = 0.0f;
    float fade_ = 0.0f;
    float defaultOpacity_ = 1.0f;
    int32_t boltStartMs_ = 0;
    Vec3 boundsMin_;
    Vec3 boundsMax_;
};

} // namespace GAME
