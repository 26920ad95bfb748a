/*
 * Moves a region's level through its life: it is created and read, finished on the main thread,
 * used, left idle, then unloaded with its state kept. LoadLevel does the reading under the level
 * lock, either on the loading thread or on a caller that PostLoadLevel forces to wait, and
 * PostLoad and RegisterLoaded complete it. The loading flags are raised before a load and cleared
 * last, so other threads can treat a cleared flag as a finished read. Unload hands changed state
 * to the next LoadLevel through a memory buffer, or a temporary file in tool mode. Where the level
 * and fog locks are both needed, the level lock is taken first.
 */
#include "Engine/World/Region.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Files/File.h"
#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Level/Level.h"
#include "Engine/Network/NetworkController.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Resources/Image.h"
#include "Engine/World/FogOfWar.h"
#include "Engine/World/Portal.h"
#include "Engine/World/World.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Format.h"
#include "Utility/Log.h"
#include "Utility/Strings/Paths.h"
#include "Utility/Threads/OperatingSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace GAME {

namespace {

constexpr const char* kSource = "Code/Project/Engine/World";

bool IsToolMode() {
    return TheEngine().IsToolMode();
}

/// The engine's render device; null without a graphics engine (tool mode, no window).
RenderDevice* EngineRenderDevice() {
    GraphicsEngine* graphics = TheEngine().GetGraphicsEngine();
    return graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
}

// The reset at the end leaves the pointer null even when there is no device to hand the texture
// to.
void ReleaseTexture(std::unique_ptr<RenderTexture>& texture) {
    if (!texture) {
        return;
    }
    if (RenderDevice* device = EngineRenderDevice()) {
        device->DestroyTexture(texture);
    }
    texture.reset();
}

/// A texture of the image's size from its bytes decoded into 8-bit RGBA; null when the bytes do
/// not decode or there is no device.
std::unique_ptr<RenderTexture> TextureFromImage(const uint8_t* bytes, int32_t length) {
    // The device is checked first, so nothing is decoded when no texture could be made. The length
    // test must come before the cast to size_t, which would turn a negative length into a huge
    // one.
    RenderDevice* device = EngineRenderDevice();
    if (device == nullptr || bytes == nullptr || length <= 0) {
        return nullptr;
    }
    Image image;
    if (image.Decode(bytes, static_cast<size_t>(length), static_cast<int>(ImagePixelFormat::Rgba)) !=
            ImageResult::Success ||
        image.GetPixels() == nullptr) {
        return nullptr;
    }
    return device->CreateTextureFromRGBA(static_cast<int32_t>(image.GetWidth()),
                                         static_cast<int32_t>(image.GetHeight()), image.GetPixels());
}

/// Single play, or the host of a network game: the games that keep level state.
bool KeepsLevelState() {
    // A network client gets false here: its unloads keep no level state, and its loads restore
    // none.
    return !TheEngine().IsNetworkGame() || TheEngine().IsServer();
}

/// A folder of this process's own below the temporary folder, made on first use (mode 0700),
/// so temporary level files have names nobody else can predict or take.
const std::string& PrivateTempFolder() {
    static std::once_flag once;
    static std::string folder;
    // Runs once per process even if mkdtemp fails. In that case the folder stays empty, and
    // GetTempLevelPath answers with an empty path from then on. mkdtemp replaces the X characters
    // in place, so the pattern has to be a writable string.
    std::call_once(once, [] {
        std::string pattern = GetTempFolder() + "/oskavarden-levels-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            folder = pattern;
        }
    });
    return folder;
}

} // namespace

// LoadLevel clears the loading flags itself, so the main thread may go on with the level while
// this thread is still at its second wait.
void LevelLoadingThread::Run() {
    SetCurrentThreadName("Level Loading Thread");
    WaitAtFrameBoundary();
    region_->LoadLevel(withRenderData_);
    WaitAtFrameBoundary();
}

void FOWSavingThread::Run() {
    SetCurrentThreadName("FOW Saving Thread");
    region_->SaveFogOfWar();
}

// A levelDataOffset of 0 makes LoadLevel read a level file found by name instead of a byte range
// of the map file.
Region::Region(World* world, uint32_t index, const std::string& name, const AABB& box, const IntVec3& offset,
               const Guid& id, int32_t levelDataOffset, int32_t levelDataSize)
    : id_(id.IsNull() ? Guid::Generate() : id), world_(world), index_(index), offset_(offset), name_(name),
      levelDataOffset_(levelDataOffset), levelDataSize_(levelDataSize) {
    SetBoundingBox(box);
}

// With no world there is no loaded list to join, so PostLoad is called directly rather than
// through PostLoadLevel, and the level is complete before SetLevel publishes it.
Region::Region(const AABB& box) : id_(Guid::Generate()) {
    SetBoundingBox(box);
    auto level = std::make_unique<Level>(this);
    level->CreateEmpty(box.half.x, box.half.z);
    level->PostLoad(false);
    SetLevel(std::move(level));
}

Region::~Region() {
    // No load may run while the region goes away.
    WaitForLoad();
    ReleaseTexture(miniMapTexture_);
    // Goes straight to deletion, without KeepLevelState: what changed in the level is dropped
    // along with the region.
    DeleteLevel();
    if (world_ != nullptr) {
        world_->SetRegionLoaded(this, false);
    }
    loadingThread_.reset();
    levelState_.reset();
    image_.clear();
    ReleaseTexture(imageTexture_);
    {
        // The lock covers only the start of the save. It has to be free again before the Stop
        // below, because the saving thread writes the map under this same lock and Stop waits for
        // that thread. A save already pending is left to finish rather than started twice.
        CriticalSectionLock lock(fogLock_);
        if (exploredFog_ && !fogSavePending_) {
            StartFogOfWarSave();
        }
    }
    if (fogSavingThread_) {
        fogSavingThread_->Stop();
        fogSavingThread_.reset();
    }
    exploredFog_.reset();
    retiredFog_.reset();
    overlayFog_.reset();
    // The list is emptied under the lock, but the portals are destroyed after it is released, for
    // the same reason as in RemovePortal.
    std::vector<std::unique_ptr<Portal>> portals;
    {
        CriticalSectionLock lock(portalLock_);
        portals.swap(portals_);
    }
    portals.clear();
    RemoveTempLevelFile();
}

namespace {

/// The six floats of a stored box, straight into the box given.
void ReadBox(const std::array<std::atomic<float>, 6>& stored, AABB& box) {
    box.center.x = stored[0].load(std::memory_order_relaxed);
    box.center.y = stored[1].load(std::memory_order_relaxed);
    box.center.z = stored[2].load(std::memory_order_relaxed);
    box.half.x = stored[3].load(std::memory_order_relaxed);
    box.half.y = stored[4].load(std::memory_order_relaxed);
    box.half.z = stored[5].load(std::memory_order_relaxed);
}

} // namespace

// Makes one attempt without the lock and accepts the copy only if the sequence was even and
// unchanged around it. For example, a reader that starts at 4 while a writer moves the count to 5
// and then 6 sees a different number afterwards and discards its mixed copy. It then reads under
// the lock, which writers also hold, so it never spins.
AABB Region::GetBoundingBox() const {
    // The floats go straight into the box returned; a copy through a temporary would make the
    // caller's wide reads wait on six narrow writes.
    AABB box;
    const uint32_t before = boxSequence_.load(std::memory_order_acquire);
    if ((before & 1U) == 0) {
        ReadBox(box_, box);
        // Keeps the six loads above from drifting past the second look at the sequence, which
        // would let a torn box pass as whole.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (boxSequence_.load(std::memory_order_relaxed) == before) {
            return box;
        }
    }
    CriticalSectionLock lock(boxLock_);
    ReadBox(box_, box);
    return box;
}

void Region::SetBoundingBox(const AABB& box) {
    CriticalSectionLock lock(boxLock_);
    // Only a holder of the box lock changes the sequence, so a plain load and store are enough and
    // no atomic increment is needed.
    const uint32_t sequence = boxSequence_.load(std::memory_order_relaxed);
    boxSequence_.store(sequence + 1, std::memory_order_relaxed);
    // Puts the odd number ahead of the new floats: a reader that picks up one of them also finds
    // the sequence changed when it checks again. The release store at the end does the reverse, so
    // an even number is seen only with the floats that belong to it.
    std::atomic_thread_fence(std::memory_order_release);
    box_[0].store(box.center.x, std::memory_order_relaxed);
    box_[1].store(box.center.y, std::memory_order_relaxed);
    box_[2].store(box.center.z, std::memory_order_relaxed);
    box_[3].store(box.half.x, std::memory_order_relaxed);
    box_[4].store(box.half.y, std::memory_order_relaxed);
    box_[5].store(box.half.z, std::memory_order_relaxed);
    boxSequence_.store(sequence + 2, std::memory_order_release);
}

void Region::SetMapName(const std::string& name) {
    mapName_ = name;
    NormalizePathForwardSlash(mapName_);
}

void Region::UpdateBounds() {
    if (Level* level = PeekLevel()) {
        SetBoundingBox(level->GetBounds());
    }
}

// The integer offsets are subtracted before the change to float, so large offsets cancel exactly.
// For example, x = 5 in a region at offset 100 becomes 5 + (100 - 40) = 65 in a region at offset
// 40.
Vec3 Region::ToLocalCoords(const WorldVec3& p) const {
    if (p.GetRegion() == nullptr) {
        return {0, 0, 0};
    }
    return p.GetRegionPosition() + IntVec3::Difference(p.GetRegion()->GetOffset(), offset_).ToVec3();
}

// The transform that takes this region's local points into the other's frame. From offset 40 to
// offset 100 it moves x by -60, so 65 here is 5 there, the reverse of the step ToLocalCoords
// makes.
Coords Region::GetTransformTo(const Region* other) const {
    if (other == nullptr) {
        return Coords::Identity();
    }
    return Coords::FromTranslation(IntVec3::Difference(offset_, other->offset_).ToVec3());
}

// The swap comes first and the old level is deleted on return, so a new PeekLevel does not pick up
// a pointer being destroyed. Pointers peeked earlier become invalid. It neither locks nor calls
// Level::Unload; callers replacing a level in use do both beforehand.
void Region::SetLevel(std::unique_ptr<Level> level) {
    std::unique_ptr<Level> old(level_.exchange(level.release(), std::memory_order_acq_rel));
}

void Region::DeleteLevel() {
    CriticalSectionLock lock(levelLock_);
    if (Level* level = PeekLevel()) {
        level->Unload(false);
    }
    SetLevel(nullptr);
}

// A private region passes even with a null level, so callers still have to test the pointer.
bool Region::IsLevelUsable() const {
    return world_ == nullptr || (PeekLevel() != nullptr && !loading_.load());
}

Level* Region::GetLevel(bool keepTimer) {
    // Other threads are turned away before the lock, since LoadLevel holds it for the whole read
    // and they would stall until the end. The loading thread goes on and enters the lock it
    // already holds. While only render data is being loaded, loading_ is false and callers do wait
    // at the lock.
    if (loading_.load() && !IsLoadingThread()) {
        return nullptr;
    }
    CriticalSectionLock lock(levelLock_);
    if (!keepTimer) {
        idleFrames_.store(0);
    }
    return PeekLevel();
}

// The result of PostLoadLevel can be ignored because a failed load leaves no level, and GetLevel
// then returns null.
Level* Region::GetLoadedLevel(bool withRenderData) {
    PostLoadLevel(withRenderData);
    idleFrames_.store(0);
    return GetLevel(false);
}

// A level that has been read but not yet taken through PostLoad does not count as loaded.
bool Region::IsLevelLoaded() const {
    if (!IsLevelUsable()) {
        return false;
    }
    const Level* level = PeekLevel();
    return level != nullptr && level->IsReady();
}

// May block: it forces the level to load, without render data, to answer the question.
bool Region::HasGridRegion() {
    Level* level = GetLoadedLevel(false);
    return level != nullptr && level->HasGridRegion();
}

void Region::RegisterLoaded() {
    if (world_ != nullptr) {
        world_->SetRegionLoaded(this, true);
        // A level read in the background left its map picture to the main thread, which finishes
        // every load here; the compass shows only pictures already made.
        if (Thread::IsMainThread()) {
            GetMiniMapTexture(true);
        }
    } else {
        Log(LogLevel::Error, "Region::PostLoadLevel failed because of invalid world.");
    }
}

void Region::StartBackgroundLoad(bool withRenderData, bool urgent) {
    Level* level = PeekLevel();
    // A level that failed to load is not tried again in the background; a forced load still tries.
    if (loading_.load() || loadingRenderData_.load() || (level == nullptr && loadFailed_.load())) {
        return;
    }
    // A level already there needs another load only when render data is wanted and it is not
    // activated yet.
    if (level != nullptr && (!withRenderData || level->IsActivated())) {
        return;
    }
    // Render data for an existing level raises only its own flag, so the level stays usable
    // meanwhile. Either flag goes up before the thread starts, so that a caller arriving right
    // afterwards already sees the load.
    if (level != nullptr) {
        loadingRenderData_.store(true);
    } else {
        loading_.store(true);
    }
    loadFailed_.store(false);
    if (!loadingThread_) {
        loadingThread_ = std::make_unique<LevelLoadingThread>(this);
    }
    // Must be set before Start, because the new thread reads the value without a lock.
    loadingThread_->SetWithRenderData(withRenderData);
    loadingThread_->Start();
    if (!loadingThread_->IsRunning()) {
        // The thread could not be made: leave the flags clear so that a forced load can proceed.
        loading_.store(false);
        loadingRenderData_.store(false);
        Log(LogLevel::Error, "Couldn't start loading level %s", name_);
        return;
    }
    if (TheEngine().IsSingleProcessorMode()) {
        loadingThread_->SetPriority(urgent ? Thread::kPriorityMaximum : Thread::kPriorityHalfway);
    }
}

// Needs the fresh level that LoadLevel has just put in place, as the pointer is used without a
// null test. Offset and size must both be positive, which also keeps the casts to unsigned exact.
// A negative offset reaches this method too, and fails here.
bool Region::ReadLevelFromMap() {
    Level* level = PeekLevel();
    Log(LogLevel::Information, "Begin Loading Level %s", name_);
    File* file = world_ != nullptr ? world_->LockMapFile() : nullptr;
    bool ok = false;
    if (file != nullptr && levelDataOffset_ > 0 && levelDataSize_ > 0) {
        const uint8_t* data = file->Map(static_cast<uint32_t>(levelDataOffset_), static_cast<uint32_t>(levelDataSize_));
        if (data != nullptr) {
            // The level must take all it needs from the bytes during this call, since the mapping
            // is released right after it.
            ok = level->Read(data, static_cast<uint32_t>(levelDataSize_), stateSaved_);
            file->Unmap();
        }
    }
    if (world_ != nullptr) {
        world_->UnlockMapFile();
    }
    if (ok) {
        Log(LogLevel::Information, "End Loading Level %s", name_);
    }
    return ok;
}

// The order matters to a thread waiting in PostLoadLevel: the level is gone and loadFailed_ is set
// before the loading flags drop, so whoever sees them clear also sees the failure.
void Region::FailLoad() {
    if (Level* level = PeekLevel()) {
        level->Unload(false);
    }
    SetLevel(nullptr);
    // The loaded list belongs to the main thread; a region being loaded anew is not in it.
    if (world_ != nullptr && Thread::IsMainThread()) {
        world_->SetRegionLoaded(this, false);
    }
    loadFailed_.store(true);
    loading_.store(false);
    loadingRenderData_.store(false);
}

// Callers raise the matching flag first, and each way out of here clears both. PostLoad is not
// done here: it is left to PostLoadLevel or ContinuePostLoad.
bool Region::LoadLevel(bool withRenderData) {
    CriticalSectionLock lock(levelLock_);
    // Records the running thread for IsLoadingThread and clears the record on every return. A
    // default thread id equals that of no running thread. Being declared after the lock, the mark
    // is destroyed first, so the id is gone before another thread can enter.
    struct LoaderMark {
        std::atomic<std::thread::id>& id;
        explicit LoaderMark(std::atomic<std::thread::id>& i) : id(i) { id.store(std::this_thread::get_id()); }
        ~LoaderMark() { id.store(std::thread::id()); }
    } mark(loaderId_);
    if (Level* level = PeekLevel()) {
        // False here means that nothing was left to load, not that the load failed.
        if (!withRenderData || level->IsActivated()) {
            loading_.store(false);
            loadingRenderData_.store(false);
            return false;
        }
        level->Activate();
        loading_.store(false);
        loadingRenderData_.store(false);
        return true;
    }
    // The level is published before it is read, so code called during the read can reach it
    // through GetLevel on this thread. Others must respect loading_, because PeekLevel already
    // shows them the unfinished level.
    SetLevel(std::make_unique<Level>(this));
    Level* level = PeekLevel();
    if (levelDataOffset_ != 0) {
        // Textures are made and released on the main thread only; a background load leaves the
        // mini-map to the next GetMiniMapTexture there (the map file's image does not change).
        if (miniMapSize_ != 0 && Thread::IsMainThread()) {
            ReleaseTexture(miniMapTexture_);
            GetMiniMapTexture(true);
        }
        if (!ReadLevelFromMap()) {
            Log(LogLevel::Error, "Couldn't load %s", name_);
            FailLoad();
            return false;
        }
    } else {
        // In tool mode a saved level lives whole in the temporary file, so that file replaces the
        // original source. Outside tool mode the original is read and the kept state is laid over
        // it further down.
        const bool fromTemp = IsToolMode() && stateSaved_;
        if (!(fromTemp ? ReadTempLevelFile() : level->Load(name_, stateSaved_))) {
            Log(LogLevel::Error, "Couldn't load %s\n", name_);
            FailLoad();
            return false;
        }
    }
    // The box known from the world gives way to the bounds of the level actually read. Saved state
    // is restored before activation, and the flags are cleared only when all of this is in place.
    SetBoundingBox(level->GetBounds());
    idleFrames_.store(0);
    RestoreLevelState();
    if (withRenderData) {
        level->Activate();
    }
    loading_.store(false);
    loadingRenderData_.store(false);
    return true;
}

// True means that a level is present. Forced loads run LoadLevel on the calling thread; a
// background load already under way is waited for instead of being started again.
bool Region::PostLoadLevel(bool withRenderData) {
    if (IsLoadingThread()) {
        // Asked from inside this region's own load: the level being read is all there is.
        return PeekLevel() != nullptr;
    }
    if (loading_.load() || (withRenderData && loadingRenderData_.load())) {
        // The flags are read again because the load may have ended since the test above, leaving
        // nothing to wait for.
        if (loadingThread_ && (loading_.load() || loadingRenderData_.load())) {
            Log(LogLevel::Detail, "Main thread sleeping waiting for load of level '%s'", name_);
            // The loader gets top priority only while this thread is held up by it, and drops back
            // to halfway afterwards.
            loadingThread_->SetPriority(Thread::kPriorityMaximum);
            while (loading_.load() || loadingRenderData_.load()) {
                SleepMilliseconds(50);
            }
            loadingThread_->SetPriority(Thread::kPriorityHalfway);
        }
        Level* level = PeekLevel();
        if (level != nullptr && !loading_.load() && !level->IsReady()) {
            if (level->PostLoad(false)) {
                RegisterLoaded();
            }
        }
        return PeekLevel() != nullptr;
    }
    // The flag raised in either branch is the one LoadLevel will clear. With loading_ up, GetLevel
    // returns null to other threads instead of making them wait out the forced load.
    if (Level* level = PeekLevel()) {
        if (!withRenderData || level->IsActivated()) {
            return true;
        }
        loadingRenderData_.store(true);
        Log(LogLevel::Detail, "^gForcing load of level %s render data in main thread.", name_);
    } else {
        loading_.store(true);
        loadFailed_.store(false);
        Log(LogLevel::Detail, "Forcing load of level %s in main thread.", name_);
    }
    if (!LoadLevel(withRenderData)) {
        Log(LogLevel::Error, "Internal Load Level failed on %s.", name_);
        return false;
    }
    Level* level = PeekLevel();
    // Adding render data to a level that is already ready skips this, so the region is not
    // registered a second time.
    if (level != nullptr && !loading_.load() && !level->IsReady()) {
        if (level->PostLoad(false)) {
            RegisterLoaded();
        }
    }
    return level != nullptr;
}

// Returns at once when the level is ready, so RegisterLoaded runs only on the call in which
// PostLoad reports that it is done.
void Region::ContinuePostLoad(bool incremental) {
    Level* level = PeekLevel();
    if (level == nullptr || loading_.load() || level->IsReady()) {
        return;
    }
    if (level->PostLoad(incremental)) {
        RegisterLoaded();
    }
}

// Waits for the thread only: unlike PostLoadLevel, it leaves the level without its PostLoad.
void Region::WaitForLoad() {
    if (loadingThread_) {
        loadingThread_->Stop();
    }
}

void Region::UpdateUnloadTimer() {
    {
        // Done ahead of the tests below, so a retired map is freed even when the region has no
        // level.
        CriticalSectionLock lock(fogLock_);
        retiredFog_.reset();
    }
    if (!IsLevelUsable()) {
        return;
    }
    Level* level = PeekLevel();
    if (level == nullptr || !level->IsReady()) {
        return;
    }
    const uint32_t idle = idleFrames_.fetch_add(1) + 1;
    // The index spreads out the unloading of regions that went idle together. Index 5 gives 35 %
    // 23 = 12, so that region goes when its count reaches 213. After ScheduleUnload sets 199, a
    // region with index 0 goes on the second call, when 201 exceeds 200.
    if (idle > 200u + (index_ * 7u) % 23u) {
        Unload(true);
    }
}

void Region::Unload(bool saveState) {
    CriticalSectionLock lock(levelLock_);
    if (Level* level = PeekLevel()) {
        Log(LogLevel::Information, "Unloading level %s\n", name_);
        // State has to be taken while the level is still whole, before Level::Unload.
        if (saveState) {
            KeepLevelState();
        }
        level->Unload(false);
        SetLevel(nullptr);
    }
    if (world_ != nullptr) {
        world_->SetRegionLoaded(this, false);
    }
    // Taken inside the level lock, the same order as in ReleaseGraphics and RestoreGraphics; the
    // reverse order elsewhere could deadlock.
    CriticalSectionLock fogLock(fogLock_);
    if (exploredFog_ && !fogSavePending_.load()) {
        StartFogOfWarSave();
    }
}

// Tool mode writes the whole level to the temporary file, while other games that keep state hold
// only the changes in memory. If the file cannot be written, stateSaved_ stays as it was, so a
// first failure leaves the next load on the original source.
void Region::KeepLevelState() {
    Level* level = PeekLevel();
    if (IsToolMode()) {
        if (level == nullptr) {
            stateSaved_ = true;
        } else if (WriteTempLevelFile()) {
            stateSaved_ = true;
        } else {
            Log(LogLevel::Detail, "Error saving temp level %s", name_);
        }
        return;
    }
    if (KeepsLevelState()) {
        SaveLevelState();
        stateSaved_ = true;
    }
}

void Region::SaveLevelState() {
    Level* level = PeekLevel();
    if (level == nullptr) {
        Log(LogLevel::Detail, "Error saving level state %s", name_);
        return;
    }
    // Replaces any state kept earlier, so only the latest save can be restored.
    levelState_ = std::make_unique<BinaryWriter>(1024);
    if (level->SaveState(levelState_.get()) && !levelState_->Failed()) {
        Log(LogLevel::Information, "Saved level state %s", name_);
    } else {
        Log(LogLevel::Detail, "Error saving level state %s", name_);
    }
}

// Does nothing in tool mode, where the temporary file already holds the changes. The buffer is
// used once and then freed, but stateSaved_ stays set, so later reads are still told that the
// level was saved before.
void Region::RestoreLevelState() {
    if (!stateSaved_ || !KeepsLevelState() || IsToolMode() || !levelState_) {
        return;
    }
    if (Level* level = PeekLevel()) {
        level->RestoreState(levelState_->GetData(), levelState_->GetSize());
    }
    levelState_.reset();
}

std::string Region::GetTempLevelPath() const {
    if (!tempLevelPath_.empty()) {
        return tempLevelPath_;
    }
    const std::string& folder = PrivateTempFolder();
    if (folder.empty()) {
        return {};
    }
    // The region's address keeps two regions with the same level file name from sharing a
    // temporary file. The path is cached so that writing, reading and removal all use the same
    // file.
    const std::string address = Format("%08p_", static_cast<const void*>(this));
    const_cast<Region*>(this)->tempLevelPath_ = folder + "/" + address + GetFileName(name_, false);
    return tempLevelPath_;
}

// The temporary level file lies outside every folder the file system serves (and its folder's
// name is not lower case), so it is written and read directly rather than through the file system.
bool Region::WriteTempLevelFile() {
    Level* level = PeekLevel();
    const std::string path = GetTempLevelPath();
    // The level is built in memory first, so if WriteTo fails, an earlier temporary file is left
    // untouched.
    BinaryWriter bytes(1024);
    if (level == nullptr || path.empty() || !level->WriteTo(bytes, false)) {
        return false;
    }
    BinaryWriter file(path);
    file.WriteBytes(bytes.GetData(), bytes.GetSize());
    return file.Close();
}

// Fills the level that LoadLevel has just created, and returns false when there is none or no
// private folder exists.
bool Region::ReadTempLevelFile() {
    Level* level = PeekLevel();
    const std::string path = GetTempLevelPath();
    if (level == nullptr || path.empty()) {
        return false;
    }
    const MemoryReader file = MemoryReader::FromFile(path);
    return level->Read(file.GetBase(), file.GetSize(), stateSaved_);
}

// A cached path does not prove that a file was written, so the result of remove is ignored.
void Region::RemoveTempLevelFile() {
    if (!tempLevelPath_.empty()) {
        std::remove(tempLevelPath_.c_str());
        tempLevelPath_.clear();
    }
}

// The placement must name this region. A false result can also mean that the entity was handed
// over for destruction, so callers should not go on using it without knowing that it still exists.
bool Region::AddEntity(Entity* entity, const WorldCoords& placement, bool quiet) {
    if (entity == nullptr || placement.GetRegion() != this) {
        return false;
    }
    if (IsLevelUsable() && PeekLevel() != nullptr && PeekLevel()->IsReady()) {
        // Returns at once for a level that is already ready. Entities that ask to be discarded
        // never force a load, while the others wait for one in the last branch.
        PostLoadLevel(false);
    } else if (entity->DiscardIfLevelNotLoaded()) {
        Log(LogLevel::Error, "Entity (%s, id: %d) could not be added to the world because it's level is not loaded.",
            entity->GetObjectName(), entity->GetObjectId());
        ObjectManager::Instance().DestroyObject(entity, kSource, __LINE__);
        return false;
    } else {
        PostLoadLevel(false);
    }
    idleFrames_.store(0);
    bool result = false;
    // Still set when the call comes from inside this region's own load, because PostLoadLevel
    // returns at once there; the add is then skipped.
    if (!loading_.load()) {
        Level* level = GetLevel(false);
        if (level != nullptr) {
            result = level->AddEntity(entity, placement.GetRegionCoords());
            entity->UpdateHierarchy(0);
        }
    }
    // Whether the entity is in the world decides if the network controller is told, and it gets
    // the level's result along with the entity.
    if (entity->IsInWorld()) {
        if (!quiet && TheEngine().GetNetworkController() != nullptr) {
            gEngine->GetNetworkController()->OnEntityAddedToWorld(*entity, result);
        }
        return result;
    }
    Log(LogLevel::Detail, "Entity (%s, id: %d) not in world after World::AddEntity() processing.",
        entity->GetObjectName(), entity->GetObjectId());
    return false;
}

void Region::RemoveEntity(Entity* entity) {
    if (entity == nullptr) {
        return;
    }
    if (NetworkEntityList* list = TheEngine().GetNetworkEntityList()) {
        list->RemoveEntityFromAllHosts(entity);
    }
    // The level is looked at and left under its lock, which a load holds from its start to its
    // end. So no load can begin between the look and the removal, and an entity that a load has
    // already put into the level it is reading is taken out of it once that load is done, rather
    // than left there with no placement. Only a region with no level to take the entity out of
    // gives it a placement with no region.
    bool unlinked = false;
    {
        CriticalSectionLock lock(levelLock_);
        Level* level = PeekLevel();
        if (level != nullptr && (IsLevelUsable() || IsLoadingThread())) {
            idleFrames_.store(0);
            level->RemoveEntity(entity);
            unlinked = true;
        }
    }
    if (!unlinked) {
        entity->SetCoords(WorldCoords());
    }
    // Runs whether or not a level held the entity, and after the level lock has been released.
    if (PhysicsEngine* physics = TheEngine().GetPhysicsEngine()) {
        physics->RemoveEntity(entity);
    }
}

void Region::DestroyAllEntities() {
    CriticalSectionLock lock(levelLock_);
    if (Level* level = PeekLevel()) {
        level->DestroyEntities(-1);
    }
}

Portal* Region::AddPortal() {
    return AddPortal(std::make_unique<Portal>());
}

Portal* Region::AddPortal(std::unique_ptr<Portal> portal) {
    // The region is set before the portal enters the list, so readers do not find one without it.
    // The list holds owning pointers, so the address returned stays valid as the list grows, until
    // the portal is removed.
    portal->SetRegion(this);
    CriticalSectionLock lock(portalLock_);
    portals_.push_back(std::move(portal));
    return portals_.back().get();
}

void Region::RemovePortal(Portal* portal) {
    // Stays empty when the portal is not in the list, which makes removing an unknown one harmless
    // to the list.
    std::unique_ptr<Portal> removed;
    {
        CriticalSectionLock lock(portalLock_);
        auto it = std::find_if(portals_.begin(), portals_.end(), [portal](const auto& p) { return p.get() == portal; });
        if (it != portals_.end()) {
            removed = std::move(*it);
            portals_.erase(it);
        }
    }
    // Deleted outside the lock: a portal takes itself off the path finder, which has its own.
}

Portal* Region::FindPortal(const UniqueId& id) const {
    CriticalSectionLock lock(portalLock_);
    for (const auto& portal : portals_) {
        if (portal->GetId() == id) {
            return portal.get();
        }
    }
    return nullptr;
}

int Region::GetNumPortals() const {
    CriticalSectionLock lock(portalLock_);
    return static_cast<int>(portals_.size());
}

Portal* Region::GetPortal(int index) const {
    CriticalSectionLock lock(portalLock_);
    return index >= 0 && static_cast<size_t>(index) < portals_.size() ? portals_[static_cast<size_t>(index)].get()
                                                                      : nullptr;
}

// The lock guards only the copying. The pointers own nothing, so a portal removed later leaves a
// dangling entry in the caller's copy.
std::vector<Portal*> Region::GetPortals() const {
    CriticalSectionLock lock(portalLock_);
    std::vector<Portal*> out;
    out.reserve(portals_.size());
    for (const auto& portal : portals_) {
        out.push_back(portal.get());
    }
    return out;
}

// maximumFraction is both the limit and the running best. Starting at 1.0 with portals hit at 0.6,
// 0.3 and 0.4, the second is returned and 0.3 is left in it. On a tie the earlier portal wins, and
// with no hit the value is unchanged and the result is null.
Portal* Region::FindCrossedPortal(Vec3 start, Vec3 vector, float& maximumFraction, bool bothSides) const {
    CriticalSectionLock lock(portalLock_);
    Portal* best = nullptr;
    for (const auto& portal : portals_) {
        const float fraction = portal->CastRay(start, vector, bothSides);
        if (fraction < maximumFraction) {
            maximumFraction = fraction;
            best = portal.get();
        }
    }
    return best;
}

// Extends only this region's list; the other region needs its own call to know this one. Entries
// are appended without a look at what is there, so a repeated call would list neighbours twice.
void Region::ConnectNearbyRegions(const std::vector<Region*>& regions) {
    const AABB mine = GetBoundingBox();
    for (Region* other : regions) {
        if (other == this || other == nullptr) {
            continue;
        }
        const AABB theirs = other->GetBoundingBox();
        // Brings the other box into this region's frame. On one axis, half sizes of 50 and 50 give
        // a reach of 102, so centres 101 apart connect and centres 103 apart do not.
        const Vec3 offset = IntVec3::Difference(other->offset_, offset_).ToVec3();
        const Vec3 d = (theirs.center + offset - mine.center).Abs();
        const Vec3 reach = mine.half + theirs.half + Vec3{2, 2, 2};
        if (d.x <= reach.x && d.y <= reach.y && d.z <= reach.z) {
            connected_.push_back(other);
        }
    }
}

// A region counts as connected to itself, although ConnectNearbyRegions leaves it out of its own
// list.
bool Region::IsConnectedTo(const Region* other) const {
    return other == this || std::find(connected_.begin(), connected_.end(), other) != connected_.end();
}

void Region::SetMiniMapRange(int32_t offset, int32_t size) {
    miniMapOffset_ = offset;
    miniMapSize_ = size;
}

// With create false it only returns what exists. A failed attempt leaves the pointer null, so the
// next call with create true tries again.
RenderTexture* Region::GetMiniMapTexture(bool create) {
    if (miniMapTexture_ == nullptr && create && miniMapSize_ != 0 && world_ != nullptr) {
        if (File* file = world_->LockMapFile()) {
            const uint8_t* bytes =
                file->Map(static_cast<uint32_t>(miniMapOffset_), static_cast<uint32_t>(miniMapSize_));
            if (bytes != nullptr) {
                CreateMiniMapTexture(bytes, miniMapSize_);
                // The bytes can be let go here because the texture is made from decoded pixels,
                // not from the mapped data.
                file->Unmap();
            }
        }
        world_->UnlockMapFile();
    }
    return miniMapTexture_.get();
}

void Region::CreateMiniMapTexture(const uint8_t* bytes, int32_t length) {
    ReleaseTexture(miniMapTexture_);
    miniMapTexture_ = TextureFromImage(bytes, length);
}

void Region::ReadMiniMapImage(MemoryReader& reader) {
    image_.clear();
    for (uint32_t& value : imageHeader_) {
        value = reader.ReadUInt32();
    }
    const int32_t length = reader.ReadInt32();
    // The length comes from the data, so it has to pass the reader's check before it sizes a
    // buffer. When it is zero, negative or refused, the image stays empty and the call below only
    // drops the old texture.
    if (length > 0 && reader.CheckCount(static_cast<uint64_t>(length), 1)) {
        image_.resize(static_cast<size_t>(length));
        reader.ReadBytes(image_.data(), image_.size());
    }
    CreateImageTexture();
}

void Region::CreateImageTexture() {
    ReleaseTexture(imageTexture_);
    imageTexture_ = TextureFromImage(image_.data(), static_cast<int32_t>(image_.size()));
}

// The level lock makes this wait for a load in progress. The textures freed here can be made
// again, the mini-map from the map file and the image from the bytes kept in image_.
void Region::ReleaseGraphics() {
    CriticalSectionLock lock(levelLock_);
    ReleaseTexture(miniMapTexture_);
    if (Level* level = PeekLevel()) {
        level->ReleaseGraphics();
    }
    ReleaseTexture(imageTexture_);
    if (overlayFog_) {
        overlayFog_->ReleaseTexture();
    }
    CriticalSectionLock fogLock(fogLock_);
    if (exploredFog_) {
        exploredFog_->ReleaseTexture();
    }
}

void Region::RestoreGraphics() {
    CriticalSectionLock lock(levelLock_);
    if (Level* level = PeekLevel()) {
        level->RestoreGraphics();
        // Without a level the mini-map is left alone here, and RegisterLoaded makes it after the
        // next load.
        GetMiniMapTexture(true);
    }
    if (overlayFog_) {
        overlayFog_->RestoreTexture();
    }
    {
        CriticalSectionLock fogLock(fogLock_);
        if (exploredFog_) {
            exploredFog_->RestoreTexture();
        }
    }
    // Runs after the fog lock is released, so decoding the image does not hold up a fog save.
    CreateImageTexture();
}

void Region::RefreshTerrain() {
    if (Level* level = PeekLevel()) {
        level->ReloadTerrainTextures();
    }
}

} // namespace GAME
