/*
 * Update takes each region through a few stages. The first call starts the loads and already makes
 * a first check; each pass then waits for the level, queues its resources, sets a fence behind
 * those requests and waits until the fence is passed. A region leaves the wait as passed or
 * failed. Once none is left waiting, further calls just repeat the resource requests and reset the
 * idle timers, so the owner has to keep calling Update to hold the regions.
 */
#include "Engine/World/RegionLoader.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

#include <algorithm>

namespace GAME {

// The region pointers are stored as given, so they must be non-null and outlive the loader. No
// view is set here: until SetView is called, resources are queued for the whole box of a region.
RegionLoader::RegionLoader(ResourceLoader* resourceLoader, const std::vector<Region*>& regions, bool withRenderData)
    : resourceLoader_(resourceLoader), withRenderData_(withRenderData) {
    for (Region* region : regions) {
        entries_.push_back({region, 0, 0, false});
    }
}

RegionLoader::RegionLoader(const WorldFrustum& view, bool withRenderData)
    : resourceLoader_(TheEngine().GetResourceLoader()), view_(view), hasView_(true), withRenderData_(withRenderData) {
    Region* region = view.GetRegion();
    // With no region the entry list stays empty, so the first Update finishes at once and reports
    // all levels as loaded.
    if (region == nullptr) {
        return;
    }
    ConvexVolume grown;
    const float distance = TheEngine().GetLoadingViewDistance();
    view.GetPlanes().CopyInflated(grown, distance);
    std::vector<Region*> regions;
    if (World* world = region->GetWorld()) {
        world->GetRegionsInFrustum(regions, region, grown, false);
    } else {
        regions.push_back(region);
    }
    for (Region* r : regions) {
        entries_.push_back({r, 0, 0, false});
    }
}

void RegionLoader::SetView(const WorldFrustum& view) {
    view_ = view;
    hasView_ = true;
}

void RegionLoader::StartLoads() {
    for (const Entry& entry : entries_) {
        entry.region->StartBackgroundLoad(withRenderData_, true);
    }
}

void RegionLoader::QueueRegionResources(Region* region) {
    if (!hasView_) {
        region->QueueOwnResourceLoads(1);
        return;
    }
    ConvexVolume planes;
    view_.GetPlanesInRegion(region, planes);
    region->QueueResourceLoads(&planes, 1, 1);
}

bool RegionLoader::HasFailures() const {
    return !failed_.empty();
}

void RegionLoader::Update() {
    if (!started_) {
        StartLoads();
        started_ = true;
    }
    if (!finished_) {
        bool allPassed = true;
        bool allLoaded = true;
        for (Entry& entry : entries_) {
            Region* region = entry.region;
            // A failed region keeps allLoaded false but leaves allPassed alone, so the loader can
            // finish while AreAllLevelsLoaded stays false.
            if (entry.failed) {
                allLoaded = false;
                continue;
            }
            if (region->IsLevelLoaded()) {
                if (entry.fence != 0) {
                    QueueRegionResources(region);
                }
                if (!entry.passed) {
                    if (entry.fence != 0) {
                        entry.passed = resourceLoader_ == nullptr ||
                                               resourceLoader_->IsFencePassed(static_cast<uint32_t>(entry.fence))
                                           ? 1
                                           : 0;
                    } else {
                        QueueRegionResources(region);
                        // The fence must come after the requests it stands for; added before them,
                        // it could be passed while they were still waiting.
                        entry.fence =
                            resourceLoader_ != nullptr ? static_cast<int32_t>(resourceLoader_->AddFence()) : 0;
                        // If the loader hands out fence 0, both fields stay 0 and the next Update
                        // queues again and asks for a new fence.
                        if (entry.fence == 0) {
                            // Without a resource loader there is nothing to wait for.
                            entry.passed = resourceLoader_ == nullptr ? 1 : 0;
                            entry.fence = entry.passed ? 1 : 0;
                        }
                    }
                }
                region->GetLevel(false);
            } else {
                allLoaded = false;
                if (region->LoadFailed() && !region->IsLoading()) {
                    // A level that cannot be loaded ends its wait; the owner sees it in HasFailures.
                    entry.failed = true;
                    failed_.push_back(region);
                    continue;
                }
                // A region that finished its load but was not yet admitted is admitted here.
                region->ContinuePostLoad(false);
            }
            if (!entry.passed && !entry.failed) {
                allPassed = false;
            }
        }
        finished_ = allPassed;
        allLevelsLoaded_ = allLoaded;
        return;
    }
    for (const Entry& entry : entries_) {
        if (entry.fence != 0 && !entry.failed) {
            QueueRegionResources(entry.region);
            entry.region->ResetIdleTimer();
        }
    }
}

} // namespace GAME
