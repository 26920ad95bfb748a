/*
 * Holds the engine's services around the frame: choosing the network mode, keeping clients'
 * entities in step with their views, and managing the lists of widgets, forced entities and
 * per-frame objects the frame update walks. The mode is whichever of three connection managers the
 * current pointer names, and both the role tests and the entity list lookup go through that
 * pointer. Forced entity ids are guarded by a lock, while widget changes adjust the cursor of a
 * running pass. Options are created on first use, so the file system and file names must be set
 * before then.
 */
#include "Engine/Core/DisplayWidget.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/StatisticsDisplay.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Environment/SectorEnvironmentManager.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Network/ClientConnectionManager.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetworkController.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Network/NetworkShim.h"
#include "Engine/Network/ServerConnectionManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Utility/Hash/Sha1.h"
#include "Utility/Platform/Device.h"
#include "Utility/Threads/OperatingSystem.h"
#include "Utility/Time/Timer.h"

#include <algorithm>
#include <pthread.h>
#include <sched.h>

namespace GAME {

namespace {

/// What every save carried as its signature before saves were signed by their bytes.
constexpr std::array<uint8_t, 20> kLegacySaveSignature = {0x4F, 0x53, 0x4B, 0x41, 0x56, 0x41, 0x52, 0x44, 0x45, 0x4E,
                                                          0x2D, 0x53, 0x41, 0x56, 0x45, 0x2D, 0x53, 0x49, 0x47, 0x31};

} // namespace

// Acts on the calling thread, so it must be called from the main thread itself. The policy stays
// as it is and only the priority moves within its range: for 1 to 99, maximum gives 99 and
// otherwise (1 + 99) / 2 = 50. Where both limits are equal, the two choices come to the same.
void Engine::SetMainThreadPriority(bool maximum) {
    int policy = 0;
    sched_param parameter{};
    if (pthread_getschedparam(pthread_self(), &policy, &parameter) != 0) {
        return;
    }
    const int highest = sched_get_priority_max(policy);
    const int lowest = sched_get_priority_min(policy);
    parameter.sched_priority = maximum ? highest : (lowest + highest) / 2;
    pthread_setschedparam(pthread_self(), policy, &parameter);
}

void Engine::SetFileSystem(FileSystem* fileSystem) {
    fileSystem_ = fileSystem;
    // The namespace is needed: the bare name would find this method and call it again without end.
    GAME::SetFileSystem(fileSystem);
}

// Follows the current mode, so the list changes when the mode does; callers must be ready for
// null.
NetworkEntityList* Engine::GetNetworkEntityList() const {
    return currentConnectionManager_ != nullptr ? currentConnectionManager_->GetEntityList() : nullptr;
}

// The current pointers only borrow; the managers and shims stay owned by their own members.
// Pointer, shim and flag are switched together in each mode.
void Engine::SetSinglePlayerMode() {
    currentConnectionManager_ = stubConnectionManager_.get();
    currentShim_ = stubShim_.get();
    networkGame_ = false;
}

// Without a client manager the previous mode stays in force, so a caller can check IsClient
// afterwards.
void Engine::SetClientMode() {
    if (clientConnectionManager_ == nullptr) {
        return;
    }
    currentConnectionManager_ = clientConnectionManager_.get();
    currentShim_ = clientShim_.get();
    networkGame_ = true;
}

void Engine::SetServerMode() {
    if (serverConnectionManager_ == nullptr) {
        return;
    }
    currentConnectionManager_ = serverConnectionManager_.get();
    currentShim_ = serverShim_.get();
    networkGame_ = true;
}

// The null test matters: with no current manager and no client manager, two null pointers would
// compare equal and pass for a client.
bool Engine::IsClient() const {
    return currentConnectionManager_ != nullptr && currentConnectionManager_ == clientConnectionManager_.get();
}

bool Engine::IsServer() const {
    return currentConnectionManager_ != nullptr && currentConnectionManager_ == serverConnectionManager_.get();
}

std::unique_ptr<NetPacket> Engine::CreatePacket(uint32_t typeId) {
    return packetCreator_ != nullptr ? packetCreator_->CreatePacket(typeId) : nullptr;
}

// Ends in single player mode whatever the mode was, so IsServer is false afterwards. The host's
// manager may still be seeing off its clients, and Engine::Update goes on updating it for that
// reason although it is no longer current.
void Engine::StopNetwork() {
    if (clientConnectionManager_ != nullptr) {
        clientConnectionManager_->Stop();
    }
    // The host's manager stays started by its own rule; leaving the game closes its links.
    if (serverConnectionManager_ != nullptr) {
        serverConnectionManager_->Disconnect();
    }
    if (stubConnectionManager_ != nullptr) {
        stubConnectionManager_->Stop();
    }
    SetSinglePlayerMode();
}

// Blocks the caller until the host's last packets are dealt with, doing the manager's updates
// itself as no frames run meanwhile.
void Engine::FinishSeeingOff() {
    if (serverConnectionManager_ == nullptr) {
        return;
    }
    // The seeing off ends on its own after kSeeOffMs of real time; the count of steps bounds the
    // wait as well, should the clock stand still.
    if (!serverConnectionManager_->IsSeeingOff()) {
        return;
    }
    constexpr int kStepMs = 10;
    const int32_t start = SystemTimer::ReadClock();
    int32_t last = start;
    // Step 0 counts too: if kSeeOffMs were 500, there would be at most 500 / 10 + 1 = 51 passes.
    for (int step = 0; step <= ServerConnectionManager::kSeeOffMs / kStepMs && serverConnectionManager_->IsSeeingOff();
         ++step) {
        SleepMilliseconds(kStepMs);
        const int32_t now = SystemTimer::ReadClock();
        // Passes the time measured, not kStepMs, because a sleep may overrun: one that takes 16 ms
        // is counted as 16.
        serverConnectionManager_->Update(now - last);
        last = now;
    }
    Log(kLogInfo, "Waited %d ms for the clients to acknowledge what the host sent last before ending", last - start);
}

// The view is stored first, because UpdateClientEntities works from the stored one.
void Engine::SetClientView(int32_t clientId, const WorldFrustum& view) {
    if (!IsServer()) {
        return;
    }
    if (NetworkEntityList* list = GetNetworkEntityList()) {
        list->SetHostFrustum(clientId, view);
    }
    UpdateClientEntities(clientId);
}

// Brings what one client has into line with what it can see. Nothing changes until the client is
// ready and its view has a region; without those, an empty result would look like everything
// having left its view.
void Engine::UpdateClientEntities(int32_t clientId) {
    NetworkEntityList* list = GetNetworkEntityList();
    NetworkHostEntry* host = list != nullptr ? list->FindHost(clientId) : nullptr;
    if (host == nullptr || !host->ready || host->viewFrustum.GetRegion() == nullptr || world_ == nullptr) {
        return;
    }
    WorldFrustum widened;
    ConvexVolume planes;
    // Widens the view by the relevance distance, so entities are sent before they come into sight
    // and kept for a while after leaving it.
    host->viewFrustum.GetPlanes().CopyInflated(planes, kNetworkRelevanceDistance);
    widened.Set(host->viewFrustum.GetRegion(), planes);

    std::vector<Entity*> visible;
    world_->GetEntitiesInFrustum(visible, widened, false, 2, false);

    std::vector<Entity*> removals;
    for (const auto& [entity, state] : host->entities) {
        // Only confirmed entities are removed. One in another state stays in the map even when out
        // of view, and is looked at again on a later call.
        if (state == kEntityConfirmed && std::find(visible.begin(), visible.end(), entity) == visible.end()) {
            removals.push_back(entity);
        }
    }
    // Removals are gathered first and handed over in one call, so the map isn't being walked while
    // the controller works on the client.
    if (!removals.empty() && networkController_ != nullptr) {
        Log(kLogInfo, "Calling RemoveEntities from Engine::UpdateClientEntities (host %d).", clientId);
        networkController_->RemoveEntities(clientId, removals);
        Log(kLogInfo, "RemoveEntity call complete.");
    }
    for (Entity* entity : visible) {
        // An entity in the map in any state counts as sent, so one still waiting for confirmation
        // isn't added a second time.
        if (!entity->IsReplicated() || host->entities.contains(entity) || networkController_ == nullptr) {
            continue;
        }
        networkController_->AddEntity(clientId, *entity);
        Log(kLogInfo, "Server added %s (id %d) to client %d", entity->GetObjectName(), entity->GetObjectId(), clientId);
    }
}

// Holds an id, not a pointer, so the entity may be destroyed while listed; UpdateForcedEntities
// drops ids that no longer resolve. Adding an id twice has no effect, and one removal is enough.
void Engine::AddForcedEntity(uint32_t objectId) {
    CriticalSectionLock guard(forcedEntitiesLock_);
    if (std::find(forcedEntities_.begin(), forcedEntities_.end(), objectId) == forcedEntities_.end()) {
        forcedEntities_.push_back(objectId);
    }
}

void Engine::RemoveForcedEntity(uint32_t objectId) {
    CriticalSectionLock guard(forcedEntitiesLock_);
    auto it = std::find(forcedEntities_.begin(), forcedEntities_.end(), objectId);
    if (it != forcedEntities_.end()) {
        forcedEntities_.erase(it);
    }
}

// The copy is made while the lock is held, so the caller can walk it freely, but it doesn't follow
// later changes.
std::vector<uint32_t> Engine::GetForcedEntities() {
    CriticalSectionLock guard(forcedEntitiesLock_);
    return forcedEntities_;
}

// Goes to the back: updated last and offered input last. Unlike AddDisplayWidgetOnTop, it doesn't
// look for the widget in the list first.
void Engine::AddDisplayWidget(DisplayWidget* widget) {
    displayWidgets_.push_back(widget);
}

// The front is first in line for input. A widget already listed keeps its place and isn't raised.
void Engine::AddDisplayWidgetOnTop(DisplayWidget* widget) {
    if (std::find(displayWidgets_.begin(), displayWidgets_.end(), widget) != displayWidgets_.end()) {
        return;
    }
    displayWidgets_.insert(displayWidgets_.begin(), widget);
    // A pass in progress goes on with the layer it was at, which moved one down.
    ++widgetCursor_;
}

// The list doesn't own its widgets, so a widget has to be removed before it is destroyed.
void Engine::RemoveDisplayWidget(DisplayWidget* widget) {
    auto it = std::find(displayWidgets_.begin(), displayWidgets_.end(), widget);
    if (it == displayWidgets_.end()) {
        return;
    }
    const auto position = static_cast<uint32_t>(it - displayWidgets_.begin());
    displayWidgets_.erase(it);
    // A pass in progress continues with the layer that followed the removed one; removing a layer
    // before the cursor shifts the rest down as well, so the cursor follows it then too.
    if (position <= widgetCursor_) {
        --widgetCursor_;
    }
}

// Takes ownership and keeps the object until ResetWorld. It must not be null, as Engine::Update
// calls it unchecked.
void Engine::AddPerFrameObject(std::unique_ptr<PerFrameObject> object) {
    perFrameObjects_.push_back(std::move(object));
}

// A host can't be paused, since its clients depend on it running. Pausing also lowers the calling
// thread to the middle priority, and resuming returns it to the highest.
void Engine::SetPaused(bool paused) {
    if (IsServer() || paused_ == paused) {
        return;
    }
    paused_ = paused;
    SetMainThreadPriority(!paused);
}

GameOptions& Engine::GetOptions() {
    if (options_ == nullptr) {
        options_ = std::make_unique<GameOptions>(fileSystem_);
        // Defaults come first, so settings the user's file lacks keep a value, and a failed load
        // still leaves usable options.
        options_->Load(defaultsFileName_);
        // The options file is found by its name through the file system, which mounts the user's
        // settings folder; a full path is no name the file system can look up.
        if (!options_->LoadOptionsFile(optionsFileName_)) {
            options_->SetAsideOptionsFile(optionsFileName_);
        }
    }
    return *options_;
}

bool Engine::MountUserContent(const std::string& mapName) {
    const std::string userFolder = PlatformDocumentsPath() + "/My Games/Oskavarden/";
    const std::string resourceFolder = userFolder + "CustomMaps/" + mapName + "/Resource";
    const std::string databaseFolder = userFolder + "CustomMaps/" + mapName + "/Database";
    const std::string archiveName = mapName + ".arz";
    if (fileSystem_ != nullptr) {
        // Clears the sources under 0 first, so a map mounted earlier doesn't show through the new
        // one.
        fileSystem_->RemoveSources(0);
        fileSystem_->AddSource(0, resourceFolder, true, false);
        fileSystem_->AddSource(0, databaseFolder, false, false);
    }
    // Comes after mounting, so the database is looked for with the map's folders in place; a map
    // called Harbor opens Harbor.arz.
    ReopenDatabase(archiveName);
    LocalizationManager::Instance().LoadModStrings();
    return true;
}

// The SHA-1 digest of exactly these bytes, 20 bytes long; a change to any of them gives another
// signature.
std::array<uint8_t, 20> Engine::GetSaveSignature(const void* data, size_t length) const {
    return ComputeSha1(data, length);
}

bool Engine::IsLegacySaveSignature(std::string_view stored) {
    // The size is compared first because std::equal reads as many bytes from the constant as
    // stored holds. The cast keeps the comparison bytewise where char is signed.
    return stored.size() == kLegacySaveSignature.size() &&
           std::equal(stored.begin(), stored.end(), kLegacySaveSignature.begin(),
                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

void Engine::ResetWorld() {
    if (soundManager_ != nullptr) {
        // A world position carries a region, so the listener gets a default one before the world
        // clears its regions.
        soundManager_->SetListenerPosition(WorldVec3{});
    }
    if (world_ != nullptr) {
        world_->Clear();
    }
    if (Jukebox::Exists()) {
        Jukebox::Get().ReleasePlaylists();
    }
    if (environmentManager_ != nullptr) {
        environmentManager_->Reset();
    }
    // Destroys the objects as well, so this must not be called from within one of their updates.
    perFrameObjects_.clear();
}

// Text is dropped when there is no statistics display, so callers needn't check for one.
void Engine::AddStatisticsText(const std::string& text) {
    if (statisticsDisplay_ != nullptr) {
        statisticsDisplay_->AddLine(text);
    }
}

void Engine::AddStatisticsLine(const std::string& text, const std::array<float, 4>& colour, float value) {
    if (statisticsDisplay_ != nullptr) {
        statisticsDisplay_->AddBarLine(text, colour, value);
    }
}

void Engine::SetMessageCallback(MessageCallback callback, uint8_t flag1, uint8_t flag2) {
    // Qualified so that it reaches the namespace's function and not this method again.
    GAME::SetMessageCallback(callback, flag1, flag2);
}

} // namespace GAME
