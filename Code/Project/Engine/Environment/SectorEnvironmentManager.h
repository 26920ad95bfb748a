// Turns the sectors under the player into what the player sees and hears: fog and colour tints
// that blend over the last 20 samples, the area title with its fade, the music, ambient and
// once-only event music, the boss-area flag, and the night and lights levels. It keeps two
// environment states, one for regions that hold a grid region (interiors, index 0) and one for
// the rest (index 1); samples taken through portals keep the other kind current.
//
// The engine owns one and updates it every frame; the game rules feed it the player's position
// and view. Main thread only.
#pragma once

#include "Engine/Environment/SectorData.h"
#include "Engine/World/WorldCoords.h"

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace GAME {

class WorldFrustum;

class SectorEnvironmentManager {
public:
    static constexpr size_t kWindow = 20;
    static constexpr float kBlendRate = 0.1f;
    static constexpr float kBlendSnap = 0.001f;
    static constexpr float kTitleSeconds = 9.0f;

    /// The fog the state asks of the graphics engine after its last sample.
    struct Fog {
        bool enabled = false;
        std::array<float, 3> colour{};
        std::array<float, 3> depth{};  ///< start, end, mean density
        std::array<float, 3> height{}; ///< start, end, mean density
    };

    struct State {
        std::deque<float> heightFogDensity;
        std::deque<float> depthFogDensity;
        std::deque<FogSectorData> fogRecords;
        std::deque<Rgba> lightTint;
        std::deque<Rgba> groundAmbientTint;
        std::deque<Rgba> skyAmbientTint;
        Rgba averagedLightTint{0, 0, 0, 1};
        Rgba averagedSkyAmbientTint{0, 0, 0, 1};
        Rgba averagedGroundAmbientTint{0, 0, 0, 1};
        Fog fog;
    };

    SectorEnvironmentManager();

    /// Forgets the viewer, the title, the music and the seen list; the histories stay.
    void Reset();
    void SetViewerPosition(const WorldVec3& position);
    /// One environment sample at the position (nothing when its level is not loaded).
    void SampleAt(const WorldVec3& position);
    /// Samples the far side of every portal the frustum sees.
    void SampleVisiblePortals(const WorldFrustum& frustum);
    /// Title, music, boss area and the day/night blend.
    void Update(int elapsedMs);
    /// Forgets the current music playlist so that the next update sends it again.
    void ForgetMusicPlaylist() { currentMusicPlaylist_.clear(); }

    bool IsInBossArea() const { return bossArea_; }
    float GetNightLevel() const { return nightLevel_; }
    float GetLightsLevel() const { return lightsLevel_; }
    const Rgba& GetLightTint(int state) const { return states_[Index(state)].averagedLightTint; }
    const Rgba& GetSkyAmbientTint(int state) const { return states_[Index(state)].averagedSkyAmbientTint; }
    const Rgba& GetGroundAmbientTint(int state) const { return states_[Index(state)].averagedGroundAmbientTint; }
    const State& GetState(int state) const { return states_[Index(state)]; }
    /// The fog last given to the graphics engine: that of the kind of region the viewer stands in
    /// (a grid region or another), whatever was sampled through the portals after it. Before a
    /// viewer is set, that of the state that received the last sample.
    const Fog& GetFog() const { return fog_; }
    float GetCurrentBlend() const { return currentBlend_; }
    const std::string& GetCurrentTitle() const { return currentTitle_; }
    const std::string& GetCurrentMusicPlaylist() const { return currentMusicPlaylist_; }
    const std::string& GetCurrentAmbientPlaylist() const { return currentAmbientPlaylist_; }
    const std::string& GetCurrentEventMusic() const { return currentEventMusic_; }

    /// Adds one sample with the fog layer's id to a state.
    void AddSample(int state, const UniqueId& fogId);
    /// The night factor at a time for the given sun period.
    static float NightFactor(float time, float sunStart, float sunEnd);
    /// The lights factor at a time for the given sun period.
    static float LightsFactor(float time, float sunStart, float sunEnd);

private:
    static size_t Index(int state) { return state == 0 ? 0 : 1; }
    bool WasSeen(const std::string& name) const;

    std::vector<std::string> seen_;
    std::string currentTitle_;
    float titleTimer_ = 0.0f;
    float titleShownFactor_ = 1.0f;
    std::string currentMusicPlaylist_;
    std::string currentAmbientPlaylist_;
    std::string currentEventMusic_;
    WorldVec3 viewerPosition_;
    bool viewerSet_ = false;
    float currentBlend_ = 1.0f;
    float targetBlend_ = 1.0f;
    float nightLevel_ = 1.0f;
    float lightsLevel_ = 1.0f;
    std::array<State, 2> states_;
    Fog fog_;
    bool bossArea_ = false;
};

} // namespace GAME
