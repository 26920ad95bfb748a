/*
 * Blends sector records into fog, tints, titles, sound and light levels for the viewer's
 * surroundings. SampleAt finds the loaded level, reads the fog id from its sector map and hands it
 * to AddSample, which shifts one state's histories, averages them and passes the fog to the
 * graphics engine. Update runs apart from that sampling: it looks up the remaining sector kinds at
 * the stored viewer position and does nothing until SetViewerPosition has been called. Titles and
 * event music share the seen_ list, which Reset clears.
 */
#include "Engine/Environment/SectorEnvironmentManager.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Level/Level.h"
#include "Engine/Level/SectorMap.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

// Bounds two different values in AddSample: the sum of the 38 older densities when records are
// chosen, and each mean density when the fog is switched on.
constexpr float kDensityEpsilon = 0.0001f;
constexpr Rgba kWhite{1, 1, 1, 1};

// Leaves window - 1 entries, so that the push that follows in AddSample brings the history back to
// exactly window. An empty history gets 20 pads and loses one, so a first density of 0.4 averages
// 0.4 / 20 = 0.02 instead of jumping to 0.4.
template <class T>
void PadAndDropOldest(std::deque<T>& history, const T& pad, size_t window) {
    while (history.size() < window) {
        history.push_back(pad);
    }
    history.pop_front();
}

// Alpha is not averaged: the result is opaque whatever the entries hold. An empty history gives
// black, which also avoids dividing by zero.
Rgba Mean(const std::deque<Rgba>& history) {
    Rgba sum{0, 0, 0, 1};
    if (history.empty()) {
        return sum;
    }
    for (const Rgba& value : history) {
        sum[0] += value[0];
        sum[1] += value[1];
        sum[2] += value[2];
    }
    const auto count = static_cast<float>(history.size());
    return {sum[0] / count, sum[1] / count, sum[2] / count, 1.0f};
}

float Mean(const std::deque<float>& history) {
    if (history.empty()) {
        return 0.0f;
    }
    float sum = 0.0f;
    for (float value : history) {
        sum += value;
    }
    return sum / static_cast<float>(history.size());
}

/// The level of the position's region when it is loaded, else null.
Level* LoadedLevelAt(const WorldVec3& position) {
    Region* region = position.GetRegion();
    if (region == nullptr || !region->IsLevelLoaded()) {
        return nullptr;
    }
    return region->GetLevel(true);
}

// The loop index serves as both map layer and slot in the result, so callers may index it with a
// SectorKind as long as that enum runs from 0 in layer order. The cell is the region-local x and z
// cut to whole numbers: x 12.7 and z 3.2 read cell 12, 3.
std::array<UniqueId, kSectorKindCount> SectorIdsAt(const Level& level, const WorldVec3& position) {
    std::array<UniqueId, kSectorKindCount> ids;
    const Vec3& p = position.GetRegionPosition();
    for (int layer = 0; layer < kSectorKindCount; ++layer) {
        ids[static_cast<size_t>(layer)] =
            level.GetSectorMap().GetSectorId(layer, static_cast<int>(p.x), static_cast<int>(p.z));
    }
    return ids;
}

} // namespace

SectorEnvironmentManager::SectorEnvironmentManager() {
    Reset();
}

// Clearing the playlist names makes the next Update send them to the jukebox again, and clearing
// seen_ lets titles and event music count as new.
void SectorEnvironmentManager::Reset() {
    viewerSet_ = false;
    bossArea_ = false;
    titleShownFactor_ = 1.0f;
    viewerPosition_ = WorldVec3();
    // Both blends start at the value for regions without a grid region, so a viewer who begins
    // inside a grid region blends from 1 down to 0.
    currentBlend_ = 1.0f;
    targetBlend_ = 1.0f;
    nightLevel_ = 1.0f;
    lightsLevel_ = 1.0f;
    // The averages stay black until AddSample works them out again from the kept histories.
    for (State& state : states_) {
        state.averagedLightTint = {0, 0, 0, 1};
        state.averagedSkyAmbientTint = {0, 0, 0, 1};
        state.averagedGroundAmbientTint = {0, 0, 0, 1};
    }
    seen_.clear();
    currentTitle_.clear();
    currentMusicPlaylist_.clear();
    currentAmbientPlaylist_.clear();
    currentEventMusic_.clear();
}

void SectorEnvironmentManager::SetViewerPosition(const WorldVec3& position) {
    viewerPosition_ = position;
    viewerSet_ = true;
}

void SectorEnvironmentManager::SampleAt(const WorldVec3& position) {
    Level* level = LoadedLevelAt(position);
    if (level == nullptr) {
        return;
    }
    const auto ids = SectorIdsAt(*level, position);
    // The region cannot be null here, because LoadedLevelAt has already answered null for that
    // case.
    AddSample(position.GetRegion()->HasGridRegion() ? 0 : 1, ids[static_cast<size_t>(SectorKind::Fog)]);
}

// The window counts calls, not time: a change of sector takes 20 samples of the same state to
// blend through fully.
void SectorEnvironmentManager::AddSample(int stateIndex, const UniqueId& fogId) {
    State& state = states_[Index(stateIndex)];
    PadAndDropOldest(state.heightFogDensity, 0.0f, kWindow);
    PadAndDropOldest(state.depthFogDensity, 0.0f, kWindow);
    PadAndDropOldest(state.lightTint, kWhite, kWindow);
    PadAndDropOldest(state.groundAmbientTint, kWhite, kWindow);
    PadAndDropOldest(state.skyAmbientTint, kWhite, kWindow);
    // This history is not padded. A cell without a fog record pushes nothing, so the list falls
    // from 20 to 19 and then holds, which keeps the old colour and ranges while the densities fade
    // to 0.
    if (state.fogRecords.size() >= kWindow) {
        state.fogRecords.pop_front();
    }

    const FogSectorData* fog = TheEngine().GetSectorData().Find<FogSectorData>(SectorKind::Fog, fogId);
    if (fog != nullptr) {
        // The new densities are not pushed yet, so the sum covers only the 19 older samples of
        // each kind. Pushing them first would make the assign branch below unreachable for any
        // sector with real density.
        float densitySum = 0.0f;
        for (float value : state.heightFogDensity) {
            densitySum += value;
        }
        for (float value : state.depthFogDensity) {
            densitySum += value;
        }
        if (densitySum > kDensityEpsilon) {
            state.fogRecords.push_back(*fog);
        } else {
            // After fog-free samples the sector's colours and ranges apply at once; only the
            // densities ramp up.
            state.fogRecords.assign(kWindow, *fog);
        }
        state.heightFogDensity.push_back(fog->heightFogDensity);
        state.depthFogDensity.push_back(fog->depthFogDensity);
        state.lightTint.push_back(fog->lightTint);
        state.groundAmbientTint.push_back(fog->groundAmbientTint);
        state.skyAmbientTint.push_back(fog->skyAmbientTint);
    } else {
        state.lightTint.push_back(kWhite);
        state.groundAmbientTint.push_back(kWhite);
        state.skyAmbientTint.push_back(kWhite);
        state.heightFogDensity.push_back(0.0f);
        state.depthFogDensity.push_back(0.0f);
    }

    state.averagedLightTint = Mean(state.lightTint);
    state.averagedSkyAmbientTint = Mean(state.skyAmbientTint);
    state.averagedGroundAmbientTint = Mean(state.groundAmbientTint);

    Fog result;
    if (!state.fogRecords.empty()) {
        // The divisor is the list's own size, which may be 19 or 20. With 5 records ending at 100
        // and 15 ending at 50, the depth end is (500 + 750) / 20 = 62.5.
        const auto count = static_cast<float>(state.fogRecords.size());
        std::array<float, 3> colour{};
        float depthStart = 0.0f;
        float depthEnd = 0.0f;
        float heightStart = 0.0f;
        float heightEnd = 0.0f;
        for (const FogSectorData& record : state.fogRecords) {
            colour[0] += record.fogColour[0];
            colour[1] += record.fogColour[1];
            colour[2] += record.fogColour[2];
            depthStart += static_cast<float>(record.depthFogStart);
            depthEnd += static_cast<float>(record.depthFogEnd);
            heightStart += static_cast<float>(record.heightFogStart);
            heightEnd += static_cast<float>(record.heightFogEnd);
        }
        result.colour = {colour[0] / count, colour[1] / count, colour[2] / count};
        result.depth = {depthStart / count, depthEnd / count, 0.0f};
        result.height = {heightStart / count, heightEnd / count, 0.0f};
    }
    result.depth[2] = Mean(state.depthFogDensity);
    result.height[2] = Mean(state.heightFogDensity);
    // A fog record whose densities are both 0 does not switch the fog on by itself. After a fog
    // sector is left, the fog goes off once its last dense sample has dropped out of the window.
    result.enabled = result.depth[2] > kDensityEpsilon || result.height[2] > kDensityEpsilon;
    state.fog = result;
    // A portal's far side keeps the state of its kind of region current for when the viewer goes
    // through, but it does not fog the scene the viewer stands in: the fields' mist seen through
    // the crypt's doorway is not the crypt's air.
    Region* viewerRegion = viewerSet_ ? viewerPosition_.GetRegion() : nullptr;
    // Without a viewer region the test is skipped and any sample's fog goes on to the graphics
    // engine.
    if (viewerRegion != nullptr && (viewerRegion->HasGridRegion() ? 0 : 1) != stateIndex) {
        return;
    }
    fog_ = result;
    // The state and fog_ are already written, so sampling also works without a graphics engine.
    if (GraphicsEngine* graphics = GetGraphicsEngine()) {
        graphics->SetFogEnabled(result.enabled);
        if (result.enabled) {
            graphics->SetFogColor(result.colour[0], result.colour[1], result.colour[2]);
            graphics->SetFogParametersA(result.depth[0], result.depth[1], result.depth[2]);
            graphics->SetFogParametersB(result.height[0], result.height[1], result.height[2]);
        }
    }
}

void SectorEnvironmentManager::SampleVisiblePortals(const WorldFrustum& frustum) {
    Region* region = frustum.GetRegion();
    World* world = TheEngine().GetWorld();
    if (region == nullptr || world == nullptr) {
        return;
    }
    std::vector<Region*> regions;
    world->GetRegionsInFrustum(regions, region, frustum.GetPlanes(), false);
    for (Region* other : regions) {
        ConvexVolume planes;
        // Portals are tested against the frustum as expressed in their own region, so the planes
        // are fetched anew for each region.
        frustum.GetPlanesInRegion(other, planes);
        for (int i = 0; i < other->GetNumPortals(); ++i) {
            Portal* portal = other->GetPortal(i);
            if (portal == nullptr || !portal->IntersectsFrustum(planes)) {
                continue;
            }
            if (Portal* target = portal->GetTargetPortal()) {
                // Every visible portal with a target can add a sample, so several portals leading
                // to the same kind of region move that state's window several steps in one call.
                SampleAt(target->GetWorldCoords().GetOrigin());
            }
        }
    }
}

bool SectorEnvironmentManager::WasSeen(const std::string& name) const {
    return std::find(seen_.begin(), seen_.end(), name) != seen_.end();
}

void SectorEnvironmentManager::Update(int elapsedMs) {
    if (TheEngine().GetWorld() == nullptr || !viewerSet_) {
        return;
    }
    Level* level = LoadedLevelAt(viewerPosition_);
    if (level == nullptr) {
        return;
    }
    Engine& engine = *gEngine;
    const SectorDataSet& sectors = engine.GetSectorData();
    const auto ids = SectorIdsAt(*level, viewerPosition_);

    // The visibility is worked out before a new title restarts the timer, so a title that appears
    // after the timer has run out starts at 0 and fades in from the next update.
    float visibility = 0.0f;
    if (titleTimer_ > 0.0f) {
        titleTimer_ = std::max(0.0f, titleTimer_ - static_cast<float>(elapsedMs) * 0.001f);
        // The timer counts down from 9 seconds: fade in until 6, full until 3, then fade out. At
        // 7.5 the visibility is 1 - 1.5 / 3 = 0.5, and at 1.5 it is 0.5 again.
        if (titleTimer_ > 6.0f) {
            visibility = 1.0f - (titleTimer_ - 6.0f) / 3.0f;
        } else if (titleTimer_ >= 3.0f) {
            visibility = 1.0f;
        } else {
            visibility = titleTimer_ / 3.0f;
        }
    }
    const auto* name = sectors.Find<NameSectorData>(SectorKind::Name, ids[static_cast<size_t>(SectorKind::Name)]);
    // A cell without a name record keeps the current title, so stepping off a named area and back
    // does not restart it.
    if (name != nullptr && name->titleTag != currentTitle_) {
        currentTitle_ = name->titleTag;
        titleTimer_ = kTitleSeconds;
        // A seen title still becomes the current one and runs its timer, but the factor of 0 keeps
        // it hidden unless showOnce is 0.
        if (WasSeen(name->titleTag)) {
            titleShownFactor_ = 0.0f;
        } else {
            titleShownFactor_ = 1.0f;
            seen_.push_back(name->titleTag);
        }
        if (name->showOnce == 0) {
            titleShownFactor_ = 1.0f;
        }
    }
    engine.SetEnvironmentFlag(name != nullptr && name->showTitle != 0);
    engine.SetAreaTitle(currentTitle_, titleShownFactor_ * visibility);

    const auto* ambient =
        sectors.Find<AmbientSectorData>(SectorKind::Ambient, ids[static_cast<size_t>(SectorKind::Ambient)]);
    if (ambient != nullptr) {
        // The jukebox runs while its music is enabled; event music plays once per seen list.
        Jukebox& jukebox = Jukebox::Get();
        // The names are stored only when something is sent, so a playlist met while music is
        // disabled is loaded by a later update once music is enabled. The ambient playlist below
        // does not depend on this switch.
        if (jukebox.IsMusicEnabled()) {
            if (ambient->musicPlaylist != currentMusicPlaylist_) {
                jukebox.LoadMusicPlaylist(ambient->musicPlaylist);
                currentMusicPlaylist_ = ambient->musicPlaylist;
            }
            if (ambient->eventMusic != currentEventMusic_ &&
                std::find(seen_.begin(), seen_.end(), ambient->eventMusic) == seen_.end()) {
                jukebox.PlayEventMusic(ambient->eventMusic, false);
                currentEventMusic_ = ambient->eventMusic;
                seen_.push_back(ambient->eventMusic);
            }
        }
        if (ambient->ambientPlaylist != currentAmbientPlaylist_) {
            jukebox.LoadAmbientPlaylist(ambient->ambientPlaylist, false);
            currentAmbientPlaylist_ = ambient->ambientPlaylist;
        }
    }

    bossArea_ = sectors.Find(SectorKind::Boss, ids[static_cast<size_t>(SectorKind::Boss)]) != nullptr;

    targetBlend_ = viewerPosition_.GetRegion()->HasGridRegion() ? 0.0f : 1.0f;
    const float difference = targetBlend_ - currentBlend_;
    // Each update covers a tenth of what is left, whatever the elapsed time: 1, 0.9, 0.81 and so
    // on towards 0. The remainder falls under kBlendSnap after about 66 updates, and the next one
    // sets the target exactly. An update of 0 ms does not move the blend.
    if (std::fabs(difference) > kBlendSnap && elapsedMs >= 1) {
        const float step = kBlendRate * difference;
        currentBlend_ += step;
        // Can only apply if kBlendRate is raised above 1.
        if ((difference > 0.0f && currentBlend_ > targetBlend_) ||
            (difference < 0.0f && currentBlend_ < targetBlend_)) {
            currentBlend_ = targetBlend_;
        }
    } else if (std::fabs(difference) <= kBlendSnap && difference != 0.0f) {
        currentBlend_ = targetBlend_;
    }

    DayNightCycle& cycle = DayNightCycle::Get();
    const float time = cycle.GetTimeOfDay();
    const float night = NightFactor(time, cycle.GetSunStart(), cycle.GetSunEnd());
    // At blend 0, in a grid region, this is 1 at any hour; at blend 1 it is the plain night
    // factor. In between, night 0.3 and blend 0.8 give 0.5.
    nightLevel_ = std::clamp(night + 1.0f - currentBlend_, 0.0f, 1.0f);
    lightsLevel_ = LightsFactor(time, cycle.GetSunStart(), cycle.GetSunEnd());
}

// The first matching period wins. With sun from 6 to 20, the result is 0 between 7 and 19 and 1
// from 20 round to 6; the hour from 19 to 20 answers f as InPeriod sets it, and the hour from 6 to
// 7 answers 1 - f.
float SectorEnvironmentManager::NightFactor(float t, float s, float e) {
    float f = 0.0f;
    if (DayNightCycle::InPeriod(t, s + 1.0f, e - 1.0f, f)) {
        return 0.0f;
    }
    if (DayNightCycle::InPeriod(t, e, s, f)) {
        return 1.0f;
    }
    // Wraps past midnight: a sun end of 0.5 gives a start of 23.5.
    float beforeEnd = e - 1.0f;
    if (beforeEnd < 0.0f) {
        beforeEnd += 24.0f;
    }
    if (DayNightCycle::InPeriod(t, beforeEnd, e, f)) {
        return f;
    }
    if (DayNightCycle::InPeriod(t, s, s + 1.0f, f)) {
        return 1.0f - f;
    }
    return 0.0f;
}

// Changes over a tenth of an hour, just outside the sun period. With sun from 6 to 20, the ramps
// are 20 to 20.1 and 5.9 to 6, the result is 1 between them through the night, and 0 by day.
float SectorEnvironmentManager::LightsFactor(float t, float s, float e) {
    float f = 0.0f;
    if (DayNightCycle::InPeriod(t, e, e + 0.1f, f)) {
        return f;
    }
    if (DayNightCycle::InPeriod(t, s - 0.1f, s, f)) {
        return 1.0f - f;
    }
    if (DayNightCycle::InPeriod(t, e + 0.1f, s - 0.1f, f)) {
        return 1.0f;
    }
    return 0.0f;
}

} // namespace GAME
