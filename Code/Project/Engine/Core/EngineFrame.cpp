/*
 * Runs one engine frame: it advances the clocks, timer and frame number, then gives sound,
 * environment, world streaming, forced entities, network and input their turn, and lets the
 * display widgets and the graphics engine draw. Later steps lean on earlier ones: the frame number
 * tells which entities have had their update, and streaming settles which regions are loaded
 * before forced entities are tested. The same code brackets a graphics device reset, releasing in
 * one order and restoring in the reverse. Widget updates pause between the two halves, while the
 * pass position is shared with the code that adds and removes widgets.
 */
#include "Engine/Core/DebugOverlays.h"
#include "Engine/Core/DisplayWidget.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/ProfileSamples.h"
#include "Engine/Effects/EffectResource.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Environment/SectorEnvironmentManager.h"
#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Input/InputDevice.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Network/ServerConnectionManager.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Objects/ResetObject.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Utility/Time/Clocks.h"

namespace GAME {

namespace {
// Spreads destruction over frames: with 50 objects waiting and none added, three frames take 20,
// 20 and 10. A device reset passes kDestroyAll instead.
constexpr uint32_t kDestructionsPerFrame = 20;

/// The parts of an engine update the profile display lists.
struct UpdateSamples {
    // These initialisers run in order of declaration, so the names are registered as Sound, World,
    // Connection, Input.
    uint64_t sound = ProfileSamples::RegisterName("Sound");
    uint64_t world = ProfileSamples::RegisterName("World");
    uint64_t network = ProfileSamples::RegisterName("Connection");
    uint64_t input = ProfileSamples::RegisterName("Input");
};

// The names are registered on the first call and not at program start; later calls return the same
// ids.
const UpdateSamples& Samples() {
    static const UpdateSamples samples;
    return samples;
}
} // namespace

// A null frustum means there is no viewer, while a frustum without a region means the viewer has
// no place yet; the two are streamed differently below. With updateWorld false, finished region
// loads are still polled, but nothing is streamed.
void Engine::Update(const WorldFrustum* frustum, bool updateWorld) {
    UpdateClocks();
    if (profileDisplay_ != nullptr) {
        profileDisplay_->RecordFrame();
    }
    // Raised before any entity is updated, since UpdateForcedEntities compares each entity's last
    // update frame with this number.
    ++frameNumber_;
    gameTimer_.Update(timerAveraging_);
    const int delta = gameTimer_.GetDelta();

    ObjectManager::Instance().DestroyPendingObjects(kDestructionsPerFrame);
    if (graphicsEngine_ != nullptr) {
        graphicsEngine_->PurgeUnusedResources();
    }
    if (resourceManager_ != nullptr) {
        resourceManager_->PurgeUnused();
    }
    if (soundManager_ != nullptr) {
        // The scope lasts to the end of this block, so purging and updating sounds are measured
        // together.
        const ProfileScope measure(Samples().sound);
        soundManager_->PurgeUnusedSounds();
        soundManager_->Update(delta);
    }
    if (environmentManager_ != nullptr) {
        environmentManager_->Update(delta);
    }
    // Objects may join the list while it is updated, so it is walked by index.
    for (size_t i = 0; i < perFrameObjects_.size(); ++i) {
        if (!perFrameObjects_[i]->IsDisabled()) {
            perFrameObjects_[i]->Update(delta);
        }
    }
    if (!IsGameTimePaused()) {
        Jukebox::Get().Update();
    }

    if (world_ != nullptr) {
        world_->PollRegionLoads();
    }
    if (world_ != nullptr && updateWorld) {
        const ProfileScope measure(Samples().world);
        std::vector<WorldFrustum> viewpoints;
        // Stays true with an empty viewpoint list too, so a world without regions still reaches
        // UpdateStreaming.
        bool stream = true;
        if (frustum != nullptr) {
            if (frustum->GetRegion() == nullptr) {
                // Without a region there is nowhere to stream around. The streaming call is
                // skipped altogether, as an empty list of viewpoints would say that nobody is
                // looking anywhere.
                stream = false;
            } else {
                if (physicsEngine_ != nullptr) {
                    physicsEngine_->Update(WorldVec3(frustum->GetRegion(), Vec3{0, 0, 0}));
                }
                viewpoints.push_back(*frustum);
            }
        } else if (world_->GetNumRegions() > 0) {
            // With no viewer, region 0 stands in as the one local viewpoint, with a default volume
            // in place of a camera's planes.
            WorldFrustum whole;
            whole.Set(world_->GetRegion(0), ConvexVolume{});
            viewpoints.push_back(whole);
        }
        if (stream) {
            // Client views join the local one before the single streaming call, so a host streams
            // for its clients and itself at once.
            if (NetworkEntityList* list = GetNetworkEntityList()) {
                list->CollectClientViews(viewpoints);
            }
            world_->UpdateStreaming(viewpoints);
            // While paused, streaming goes on but the unload timers stand still.
            if (!paused_) {
                world_->UpdateUnloadTimers();
            }
        }
    }

    // Comes after streaming, so the test for a loaded level sees this frame's state.
    UpdateForcedEntities();
    if (currentConnectionManager_ != nullptr) {
        const ProfileScope measure(Samples().network);
        currentConnectionManager_->Update(delta);
    }
    // A host that has left sees its last packets through to its clients.
    if (serverConnectionManager_ != nullptr && serverConnectionManager_.get() != currentConnectionManager_ &&
        serverConnectionManager_->IsSeeingOff()) {
        serverConnectionManager_->Update(delta);
    }
    if (networkDebugDisplay_ && IsServer()) {
        if (NetworkEntityList* list = GetNetworkEntityList()) {
            list->DisplayDebugInfo();
        }
    }
    {
        // The braces end this measurement before the wait below, which would otherwise count as
        // input time.
        const ProfileScope measure(Samples().input);
        DispatchInput();
    }
    // Level loading threads wait here too, so no load overlaps a device reset or a reload.
    WaitAtFrameBoundary();
}

void Engine::UpdateForcedEntities() {
    CriticalSectionLock guard(forcedEntitiesLock_);
    // A pause also puts off the clearing of dead ids, which then stay listed until time runs
    // again.
    if (IsGameTimePaused() || IsGameplayTimePaused()) {
        return;
    }
    const int delta = gameTimer_.GetDelta();
    ObjectManager& objects = ObjectManager::Instance();
    // The index moves on only when nothing was erased, because an erase brings the next id to the
    // same place.
    for (size_t i = 0; i < forcedEntities_.size();) {
        if (objects.GetObject<Entity>(forcedEntities_[i]) == nullptr) {
            Log(kLogDetail, "Engine::UpdateForcedEntities(): NULL object found in ForcedEntities list! Removing...");
            forcedEntities_.erase(forcedEntities_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Updating an entity may change the list, so the loop walks a copy and looks each id up again;
    // one destroyed by an earlier update comes back null and is passed over.
    const std::vector<uint32_t> ids = forcedEntities_;
    for (uint32_t id : ids) {
        Entity* entity = objects.GetObject<Entity>(id);
        // In frame 500, an entity last updated in frame 499 goes on, and one already at 500 is
        // skipped, so it doesn't advance twice by the same delta.
        if (entity == nullptr || entity->GetLastUpdateFrame() >= frameNumber_) {
            continue;
        }
        Region* region = entity->GetRegion();
        if (region == nullptr || !region->IsLevelLoaded()) {
            continue;
        }
        entity->UpdateHierarchy(delta);
    }
}

// Offers each event to the widgets from the front of the list until one returns true, so the front
// widget has first claim and those behind it never see an event it takes. Buttons are handled
// first, then two-finger, pointer and stick events.
void Engine::DispatchInput() {
    if (inputDevice_ == nullptr) {
        return;
    }
    InputDevice& input = *inputDevice_;
    input.Poll();
    const ScreenScale scale = graphicsEngine_ != nullptr ? graphicsEngine_->GetScreenScale() : ScreenScale{1.0f, 1.0f};
    // The counts and the widget list are read again after every call: handlers may add events
    // and widgets.
    for (int i = 0; i < input.GetButtonEventCount(); ++i) {
        // Held by value, since a handler that adds events could move the stored ones.
        const InputDevice::ButtonEvent event = input.GetButtonEvent(i);
        for (size_t w = 0; w < displayWidgets_.size(); ++w) {
            if (displayWidgets_[w]->HandleButtonEvent(event)) {
                break;
            }
        }
    }
    for (int i = 0; i < input.GetTwoFingerEventCount(); ++i) {
        const InputDevice::TwoFingerEvent event = input.GetTwoFingerEvent(i);
        for (size_t w = 0; w < displayWidgets_.size(); ++w) {
            const ScreenScale copy = scale;
            if (displayWidgets_[w]->HandlePinchGesture(event, copy)) {
                break;
            }
        }
    }
    for (int i = 0; i < input.GetPointerEventCount(); ++i) {
        const InputDevice::PointerEvent event = input.GetPointerEvent(i);
        for (size_t w = 0; w < displayWidgets_.size(); ++w) {
            const ScreenScale copy = scale;
            if (displayWidgets_[w]->HandlePointerEvent(event, copy)) {
                break;
            }
        }
    }
    // Stick events reach the widgets through their pan handler.
    for (int i = 0; i < input.GetStickEventCount(); ++i) {
        const InputDevice::StickEvent event = input.GetStickEvent(i);
        for (size_t w = 0; w < displayWidgets_.size(); ++w) {
            const ScreenScale copy = scale;
            if (displayWidgets_[w]->HandlePanGesture(event, copy)) {
                break;
            }
        }
    }
}

void Engine::BeginFrame() {
    if (resourceLoader_ != nullptr) {
        resourceLoader_->BeginFrame();
    }
    if (graphicsEngine_ != nullptr) {
        graphicsEngine_->BeginFrame();
    }
}

// A paused engine still renders, with false passed to RenderFrame; a device reset holds back only
// the widget updates here.
void Engine::RenderAndPresent() {
    if (!deviceResetting_ && !paused_) {
        // The cursor is a member so that adding or removing a widget from within an Update can
        // correct it. The size is read on each pass, so a widget appended meanwhile still gets its
        // turn.
        for (widgetCursor_ = 0; widgetCursor_ < displayWidgets_.size(); ++widgetCursor_) {
            displayWidgets_[widgetCursor_]->Update();
        }
    }
    if (graphicsEngine_ != nullptr) {
        graphicsEngine_->RenderFrame(!paused_);
    }
}

void Engine::OnPreDeviceReset() {
    Log(kLogInfo, "PreDeviceReset");
    // Set before anything is released, so no widget is updated until OnPostDeviceReset has
    // restored it all.
    deviceResetting_ = true;
    // A copy: an object may leave the list while it lets go of its device objects.
    for (ResetObject* object : std::vector<ResetObject*>(resetObjects_)) {
        object->OnPreDeviceReset();
    }
    if (graphicsEngine_ != nullptr) {
        graphicsEngine_->OnPreDeviceReset();
    }
    if (world_ != nullptr) {
        world_->ReleaseGraphics();
    }
    // A copy, as a holder may leave the list while it lets go of its objects.
    for (ResetObject* player : std::vector<ResetObject*>(videoPlayers_)) {
        player->OnPreDeviceReset();
    }
    // Last, so that objects queued for destruction by the releases above go too, without the
    // per-frame limit.
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
}

// Restores in the reverse of the release order: video players, world, graphics engine, then reset
// objects.
void Engine::OnPostDeviceReset() {
    for (ResetObject* player : std::vector<ResetObject*>(videoPlayers_)) {
        player->OnPostDeviceReset();
    }
    if (world_ != nullptr) {
        world_->RestoreGraphics();
    }
    if (graphicsEngine_ != nullptr) {
        graphicsEngine_->OnPostDeviceReset();
    }
    for (ResetObject* object : std::vector<ResetObject*>(resetObjects_)) {
        object->OnPostDeviceReset();
    }
    Log(kLogInfo, "PostDeviceReset");
    deviceResetting_ = false;
    // Keeps the time spent in the reset out of the next frame's delta.
    ResetGameTimer();
}

// The second update starts from the first, so the timer's latest step covers only the moment
// between the two calls.
void Engine::ResetGameTimer() {
    gameTimer_.Update(false);
    gameTimer_.Update(false);
}

} // namespace GAME
