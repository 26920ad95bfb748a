// The region's fog-of-war maps: the explored map, loaded from and saved to the character's .fow
// file (saved in the background when the region unloads), and the overlay map, which sees the
// same reveals but is never stored. The explored map is shared with the saving thread and used
// only under the fog lock; a map the saving thread is done with is freed on the main thread.

#include "Engine/Core/TheEngine.h"
#include "Engine/World/FogOfWar.h"
#include "Engine/World/Region.h"

#include <string_view>

namespace GAME {

namespace {

constexpr size_t kMaxPathLength = 512;

/// A level name that leads below "fow/": relative, no "." or ".." parts, no drive.
bool IsSafeLevelName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find(':') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace

std::string Region::GetFogOfWarPath() const {
    // The level name comes from the world file: only a name that stays below the save folder's
    // "fow/" is used; any other is neither loaded nor saved.
    if (name_.size() < 4 || TheEngine().GetSaveFolder().empty()) {
        return {};
    }
    const std::string stem = name_.substr(0, name_.size() - 4);
    if (!IsSafeLevelName(stem)) {
        return {};
    }
    std::string path = gEngine->GetSaveFolder();
    if (path.back() != '/' && path.back() != '\\') {
        path += '/';
    }
    path += "fow/";
    path += stem;
    if (path.size() >= kMaxPathLength) {
        return {};
    }
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path + ".fow";
}

std::shared_ptr<FogOfWar> Region::GetFogOfWar(bool overlay) {
    if (overlay) {
        if (!overlayFog_) {
            const AABB box = GetBoundingBox();
            overlayFog_ = std::make_shared<FogOfWar>();
            overlayFog_->Init(static_cast<int>(2.0f * box.half.x), static_cast<int>(2.0f * box.half.z));
        }
        return overlayFog_;
    }
    CriticalSectionLock lock(fogLock_);
    retiredFog_.reset();
    if (!exploredFog_) {
        LoadFogOfWar();
    }
    return exploredFog_;
}

void Region::LoadFogOfWar() {
    CriticalSectionLock lock(fogLock_);
    if (exploredFog_) {
        return;
    }
    const AABB box = GetBoundingBox();
    auto map = std::make_shared<FogOfWar>();
    map->Init(static_cast<int>(2.0f * box.half.x), static_cast<int>(2.0f * box.half.z));
    const std::string path = GetFogOfWarPath();
    if (!path.empty()) {
        map->Load(path);
    }
    exploredFog_ = std::move(map);
}

bool Region::IsFogged(const WorldVec3& position) {
    CriticalSectionLock lock(fogLock_);
    std::shared_ptr<FogOfWar> map = GetFogOfWar(false);
    if (!map) {
        return false;
    }
    return map->IsFogged(ToLocalCoords(position));
}

void Region::RevealFogOfWar(Vec3 local) {
    GetFogOfWar(true)->Reveal(local);
    CriticalSectionLock lock(fogLock_);
    if (std::shared_ptr<FogOfWar> map = GetFogOfWar(false)) {
        map->Reveal(local);
    }
}

void Region::StartFogOfWarSave() {
    CriticalSectionLock lock(fogLock_);
    if (!exploredFog_ || fogSavePending_.load()) {
        return;
    }
    if (!fogSavingThread_) {
        fogSavingThread_ = std::make_unique<FOWSavingThread>(this);
    }
    fogSavePending_.store(true);
    fogSavingThread_->Start();
    if (!fogSavingThread_->IsRunning()) {
        // No thread: save here, so that the map is neither lost nor left pending.
        SaveFogOfWar();
        return;
    }
    fogSavingThread_->SetPriority(Thread::kPriorityMinimum);
}

void Region::SaveFogOfWar() {
    CriticalSectionLock lock(fogLock_);
    if (!exploredFog_ || !fogSavePending_.load()) {
        return;
    }
    const std::string path = GetFogOfWarPath();
    if (!path.empty()) {
        exploredFog_->Save(path);
    }
    retiredFog_ = std::move(exploredFog_);
    exploredFog_.reset();
    fogSavePending_.store(false);
}

void Region::SaveFogOfWarNow() {
    CriticalSectionLock lock(fogLock_);
    if (!exploredFog_ || fogSavePending_.load()) {
        return;
    }
    const std::string path = GetFogOfWarPath();
    if (!path.empty()) {
        exploredFog_->Save(path);
    }
}

} // namespace GAME
