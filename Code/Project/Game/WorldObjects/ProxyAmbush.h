// A proxy that holds its monsters back: it keeps what its pool created in reserve and, while
// players are within its alert area, releases them one at a time at its own position at random
// intervals, keeping its living released monsters under a randomly drawn population cap. The
// reserve outlives an unload of its region by record name. Owned by the ObjectManager; main thread
// after the record load.
#pragma once

#include "Game/WorldObjects/Proxy.h"

#include <cstdint>
#include <vector>

namespace GAME {

class ProxyAmbush : public Proxy {
    GAME_DECLARE_CLASS(ProxyAmbush)

public:
    static constexpr const char* kInvalidObject = "InvalidProxyObjectSaved";
    static constexpr uint32_t kMaxSavedNameLength = 1048576;

    ~ProxyAmbush() override;

    void Load(const LoadTable& record) override;
    bool IsKeptInLevelState() const override { return true; }
    void SaveState(BinaryWriter& writer) const override;
    void LoadState(MemoryReader& reader) override;
    void Update(int elapsedMs) override;
    /// Takes the pool's whole list into reserve; the placements are not used.
    void PlacePoolMembers(ProxyPool& pool, const std::vector<WorldCoords>& placements) override;

    const std::vector<uint32_t>& GetReserveIds() const { return reserveIds_; }
    const std::vector<uint32_t>& GetActiveIds() const { return activeIds_; }
    int32_t GetCountdown() const { return countdownMs_; }
    float GetAlertArea() const { return alertArea_; }

private:
    bool IsPlayerNear() const;
    void Release();

    std::vector<uint32_t> reserveIds_;
    float alertArea_ = 0.0f;
    int32_t minSpawnTimeMs_ = 0;
    int32_t maxSpawnTimeMs_ = 0;
    int32_t minProxyPopulation_ = 0;
    int32_t maxProxyPopulation_ = 0;
    std::vector<uint32_t> activeIds_;
    int32_t countdownMs_ = 0;
};

} // namespace GAME
