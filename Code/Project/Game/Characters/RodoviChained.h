// The chained Rodovi of the scripted scene and the chains that bind it. The Rodovi hangs its
// chains on itself at its first update; named events of its animations break the chains, open
// the portals nearby and dissolve it into one. The chains also take the Ormenos chain laser.
//
// Game objects owned by the ObjectManager; the chains belong to the Rodovi until they are
// attached, then to the world. Main thread only.
#pragma once

#include "Engine/Entities/Actor.h"
#include "Game/Characters/Monster.h"

#include <array>
#include <cstdint>
#include <string>

namespace GAME {

class RodoviChains : public Actor {
    GAME_DECLARE_CLASS(RodoviChains)

public:
    static constexpr std::array<const char*, 3> kBurstPoints{"Beam1", "Beam2", "Beam3"};

    /// The actor's keys, then the dissolve and burst keys.
    void Load(const LoadTable& record) override;
    /// Dissolves the chains with their effect and three bursts.
    void Break();

    const std::string& GetDissolveEffect() const { return dissolveEffect_; }
    float GetDissolveTime() const { return dissolveTime_; }
    const std::string& GetBurstFX() const { return burstFX_; }

private:
    std::string dissolveEffect_;
    float dissolveTime_ = 0.0f;
    std::string dissolveTexture_;
    int32_t dissolveColorR_ = 0;
    int32_t dissolveColorG_ = 0;
    int32_t dissolveColorB_ = 0;
    std::string burstFX_;
};

class RodoviChained : public Monster {
    GAME_DECLARE_CLASS(RodoviChained)

public:
    /// Teleports this near open at "OpenPortal".
    static constexpr float kPortalReach = 40.0f;

    RodoviChained() = default;
    ~RodoviChained() override;

    /// The monster's keys, then the chains of "chains".
    void Load(const LoadTable& record) override;
    /// The monster's first update, then the chains are attached.
    void InitialUpdate() override;
    /// "BreakTheChains", "OpenPortal" and "EnterPortal", after the character's handling.
    void OnAnimationEvent(Entity* source, const Md5Digest& event) override;

    RodoviChains* GetChains() const;
    bool AreChainsAttached() const { return chainsAttached_; }
    /// Opens every portal within kPortalReach.
    void OpenNearbyPortals();

private:
    uint32_t chainsId_ = 0;
    bool chainsAttached_ = false;
};

} // namespace GAME
