// Loads every region around a place before the player is let in (a new game, a teleport, joining a
// network game, a front-end preview): starts their levels loading in the background with urgency
// and, updated every frame by its owner, waits until every level is loaded and every resource those
// levels asked for has been loaded. While its owner keeps it afterwards, it keeps the regions from
// unloading. A region whose level fails to load ends its wait; the owner sees it in HasFailures.
// Owned by whoever made it; main thread.
#pragma once

#include "Engine/World/WorldFrustum.h"

#include <cstdint>
#include <vector>

namespace GAME {

class Region;
class ResourceLoader;

class RegionLoader {
public:
    RegionLoader(ResourceLoader* resourceLoader, const std::vector<Region*>& regions, bool withRenderData);
    /// The regions the view meets when grown by the engine's loading distance, with the engine's
    /// resource loader.
    RegionLoader(const WorldFrustum& view, bool withRenderData);
    virtual ~RegionLoader() = default;

    void SetView(const WorldFrustum& view);
    const WorldFrustum& GetView() const { return view_; }
    virtual void StartLoads();
    virtual void Update();
    bool IsFinished() const { return finished_; }
    bool AreAllLevelsLoaded() const { return allLevelsLoaded_; }
    /// True when a region's level could not be loaded; that region no longer holds up the loader.
    bool HasFailures() const;
    const std::vector<Region*>& GetFailedRegions() const { return failed_; }
    void QueueRegionResources(Region* region);
    int GetNumRegions() const { return static_cast<int>(entries_.size()); }
    Region* GetRegion(int i) const { return entries_[static_cast<size_t>(i)].region; }

private:
    struct Entry {
        Region* region;
        int32_t passed;
        int32_t fence;
        bool failed;
    };

    ResourceLoader* resourceLoader_;
    std::vector<Entry> entries_;
    std::vector<Region*> failed_;
    WorldFrustum view_;
    bool hasView_ = false;
    bool withRenderData_;
    bool finished_ = false;
    bool allLevelsLoaded_ = false;
    bool started_ = false;
};

} // namespace GAME
