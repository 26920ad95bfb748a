// Each frame the world chooses which regions take the streaming step and in which order, gives
// them the step time, admits regions whose background load has finished into the loaded list,
// and lets loaded regions count their idle frames. It also passes a few operations on to every
// region: fog of war, device loss and terrain refresh.

#include "Engine/Graphics/GraphicsNoiseGen.h"
#include "Engine/World/FogOfWar.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Utility/Time/Clocks.h"

#include <algorithm>

namespace GAME {

void World::UpdateStreaming(const std::vector<WorldFrustum>& frameViewpoints) {
    std::vector<WorldFrustum> withHeld;
    if (!heldViewpoints_.empty()) {
        withHeld = frameViewpoints;
        withHeld.insert(withHeld.end(), heldViewpoints_.begin(), heldViewpoints_.end());
    }
    const std::vector<WorldFrustum>& viewpoints = heldViewpoints_.empty() ? frameViewpoints : withHeld;
    if (IsGameplayTimePaused()) {
        streamingTimer_.Reset();
    }
    streamingTimer_.Update(false);
    const int elapsed = streamingTimer_.GetDelta();
    const int count = static_cast<int>(viewpoints.size());
    if (streamFromViewpointRegions_) {
        for (const WorldFrustum& view : viewpoints) {
            if (Region* region = view.GetRegion()) {
                region->UpdateStreaming(viewpoints.data(), count, elapsed, true, nullptr, 0);
            }
        }
        return;
    }
    for (auto& region : regions_) {
        region->UpdateStreaming(viewpoints.data(), count, elapsed, false, nullptr, 0);
    }
}

void World::PollRegionLoads() {
    for (auto& region : regions_) {
        region->ContinuePostLoad(true);
    }
}

void World::UpdateUnloadTimers() {
    for (auto& region : regions_) {
        region->UpdateUnloadTimer();
    }
}

void World::SetRegionLoaded(Region* region, bool loaded) {
    if (region == nullptr) {
        return;
    }
    auto it = std::find(loadedRegions_.begin(), loadedRegions_.end(), region);
    if (loaded) {
        if (it == loadedRegions_.end()) {
            loadedRegions_.push_back(region);
        }
    } else if (it != loadedRegions_.end()) {
        loadedRegions_.erase(it);
    }
}

void World::ScheduleUnloadAll() {
    for (auto& region : regions_) {
        region->ScheduleUnload();
    }
}

bool World::SaveAllFogOfWar() {
    for (auto& region : regions_) {
        region->SaveFogOfWarNow();
    }
    return true;
}

void World::SaveUnloadedFogOfWar() {
    for (auto& region : regions_) {
        if (!region->IsLevelLoaded()) {
            region->StartFogOfWarSave();
        }
    }
}

void World::RevealFogOfWar(const WorldVec3& position) {
    Region* home = position.GetRegion();
    if (home == nullptr) {
        return;
    }
    std::vector<Region*> regions;
    GetRegionsInBox(regions, home, AABB{position.GetRegionPosition(), {30, 30, 30}});
    for (Region* region : regions) {
        region->RevealFogOfWar(region->ToLocalCoords(position));
    }
}

bool World::IsFogged(const WorldVec3& position) {
    Region* region = position.GetRegion();
    return region == nullptr || region->IsFogged(position);
}

void World::ReleaseGraphics() {
    if (GraphicsNoiseGen* noise = GraphicsNoiseGen::Existing()) {
        noise->ReleaseDeviceObjects();
    }
    for (auto& region : regions_) {
        region->ReleaseGraphics();
    }
}

void World::RestoreGraphics() {
    if (GraphicsNoiseGen* noise = GraphicsNoiseGen::Existing()) {
        noise->RestoreDeviceObjects();
    }
    for (auto& region : regions_) {
        region->RestoreGraphics();
    }
}

void World::RefreshTerrain() {
    for (auto& region : regions_) {
        region->RefreshTerrain();
    }
}

void World::ReloadRenderData() {
    // Meshes, shaders and textures are reloaded by their managers; what the world adds of its own
    // is the terrain's bump layers, which exist only above a shader level.
    RefreshTerrain();
}

} // namespace GAME
