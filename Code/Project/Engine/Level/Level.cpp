/*
 * Carries a level through its finishing steps, its per-frame passes and its teardown. Post-load
 * and unload are small step machines: an incremental call runs one step, a full call loops until
 * ready_ is set or loaded_ is cleared. The spatial tree is where entities are gathered from, and
 * the passes walk a separate list because entity callbacks may change the tree meanwhile. On a
 * client, replicated entities are only flagged by the view pass and are updated from the network
 * update list.
 */
#include "Engine/Level/Level.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Entities/UpdateLookahead.h"
#include "Engine/Level/GridRegion.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Navigation/PathMeshRecast.h"
#include "Engine/Network/NetworkController.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Water/WaterManager.h"
#include "Engine/World/Region.h"
#include "Utility/Log.h"

#include <algorithm>

namespace GAME {

namespace {

constexpr const char* kSource = "Code/Project/Engine/Level";

bool IsClient() {
    return TheEngine().IsClient();
}

// Exact string match, so case and separators count; the answer only decides what gets logged.
bool IsPlayerRecord(const std::string& name) {
    return name == "Records/Creature/PC/FemalePC01.dbr" || name == "Records/Creature/PC/MalePC01.dbr";
}

} // namespace

// The path mesh exists for the level's whole life, which is why the methods below use it without a
// null check.
Level::Level(Region* region) : region_(region), pathMesh_(std::make_unique<PathMeshRecast>()) {}

Level::~Level() {
    // A level deleted without its unload steps must not leave its mesh with the path finder.
    if (PathFinder* finder = PathFinder::Existing(); finder != nullptr && pathMesh_->IsLoaded()) {
        finder->RemoveRecastMesh(pathMesh_.get());
    }
}

void Level::CreateEmpty(float hx, float hz) {
    // The tree is made looser than asked: hx 100 gives a half extent of 109. ready_ stays false,
    // so PostLoad still has its steps to run.
    space_ = std::make_unique<Space<Entity>>(Vec3{0, 0, 0}, Vec3{kLooseness * hx, 0, kLooseness * hz});
    loaded_ = true;
    activated_ = true;
}

// Returns whether the level is ready. There are five steps, so with incremental set the fifth call
// is the first to return true.
bool Level::PostLoad(bool incremental) {
    if (ready_) {
        return true;
    }
    if (!postLoadStarted_) {
        postLoadStarted_ = true;
        postLoadStep_ = 0;
    }
    if (incremental) {
        RunPostLoadStep();
        return ready_;
    }
    while (!ready_) {
        RunPostLoadStep();
    }
    return true;
}

void Level::RunPostLoadStep() {
    switch (postLoadStep_) {
    case 0:
        // Levels skip the older path-mesh chunk, so the Recast mesh is the only one to register.
        if (pathMesh_->IsLoaded()) {
            PathFinder::Get().AddRecastMesh(pathMesh_.get());
        }
        break;
    case 1:
        if (gridRegion_) {
            gridRegion_->ApplyEntrances();
        }
        break;
    case 2:
        if (space_) {
            std::vector<Entity*> all;
            // Collected first, so that a callback that changes the tree does not disturb this
            // walk.
            space_->CollectAll(all);
            for (Entity* e : all) {
                e->OnAddedToLevel(*this);
            }
        }
        break;
    case 3:
        // The kind is tested before the static_cast, which checks nothing itself.
        if (terrain_ && terrain_->GetKind() == TerrainBase::Kind::Editable && TheEngine().IsToolMode()) {
            static_cast<Terrain&>(*terrain_).UpdateGeometry();
        }
        break;
    case 4:
        // Set in the last step, so IsReady turns true only after the mesh, entrances and entity
        // callbacks are done.
        ready_ = true;
        break;
    default:
        break;
    }
    ++postLoadStep_;
}

bool Level::Activate() {
    if (!activated_) {
        if (terrain_) {
            terrain_->InitializeGraphics();
        }
        activated_ = true;
    }
    return true;
}

bool Level::Unload(bool incremental) {
    if (!loaded_) {
        return true;
    }
    if (!unloadStarted_) {
        unloadStarted_ = true;
        unloadStep_ = 0;
    }
    if (incremental) {
        RunUnloadStep();
        return !loaded_;
    }
    while (loaded_) {
        RunUnloadStep();
    }
    return true;
}

void Level::RunUnloadStep() {
    switch (unloadStep_) {
    case 0:
        // Returning here skips the increment below, so this step repeats until a call finds no
        // entities. With 20 entities the calls destroy 8, 8 and 4, and a fourth moves on to the
        // next step.
        if (!DestroyEntities(kUnloadBatch)) {
            return;
        }
        break;
    case 1:
        // Without a path finder there is none that knows the mesh; making one here would leave
        // its thread running to the end of the process.
        if (PathFinder* finder = PathFinder::Existing()) {
            finder->RemoveRecastMesh(pathMesh_.get());
        }
        // Cleared only after the path finder has been told to drop the mesh.
        pathMesh_->Clear();
        break;
    case 2:
        space_.reset();
        // The water goes first: its depths were read from the terrain.
        water_.reset();
        terrain_.reset();
        gridRegion_.reset();
        // Ends the loop in Unload. unloadStarted_ is reset as well, so that a later unload begins
        // at step 0 again.
        loaded_ = false;
        activated_ = false;
        unloadStarted_ = false;
        break;
    default:
        break;
    }
    ++unloadStep_;
}

bool Level::DestroyEntities(int max) {
    std::vector<Entity*> all;
    if (space_) {
        space_->CollectAll(all);
    }
    // A negative max would turn into a huge size_t, so it is handled before the cast.
    const size_t count = max < 0 ? all.size() : std::min(all.size(), static_cast<size_t>(max));
    // The content builder unloads the levels it read with no engine.
    NetworkEntityList* list = gEngine != nullptr ? gEngine->GetNetworkEntityList() : nullptr;
    for (size_t i = 0; i < count; ++i) {
        Entity* e = all[i];
        // An entity still listed for a host is taken off first, since the list would otherwise
        // keep a pointer to a destroyed object.
        if (list != nullptr && list->IsEntityKnownToAnyHost(e)) {
            Log(LogLevel::Error, "Level destroying entity on client list: '%s' (%i)", e->GetObjectName(),
                e->GetObjectId());
            list->RemoveEntityFromAllHosts(e);
        }
        // The level and the physics engine let go of the entity before it is destroyed; afterwards
        // the pointer must not be used.
        RemoveEntity(e);
        if (PhysicsEngine* physics = gEngine != nullptr ? gEngine->GetPhysicsEngine() : nullptr) {
            physics->RemoveEntity(e);
        }
        ObjectManager::Instance().DestroyObject(e, kSource, __LINE__);
    }
    // A batch that happens to empty the tree still returns false; only the next call, finding
    // nothing, returns true.
    return count == 0 || max < 0;
}

bool Level::AddEntity(Entity* entity, const Coords& coords) {
    // The order matters: the bounds follow from the new coordinates, and the tree must meet the
    // entity with current bounds. Without a tree the entity is still placed and notified.
    entity->SetCoords(WorldCoords(region_, coords));
    entity->UpdateBounds();
    if (space_) {
        space_->Insert(entity);
    }
    entity->OnAddedToLevel(*this);
    return true;
}

void Level::RemoveEntity(Entity* entity) {
    // The callback runs first, while the entity still has its coordinates and its place in the
    // tree.
    entity->OnRemovedFromLevel(*this);
    if (entity->IsInSpaceTree()) {
        SpaceNode<Entity>::Unlink(entity);
    }
    entity->SetCoords(WorldCoords());
}

void Level::MoveEntity(Entity* entity, const Coords& coords) {
    entity->SetCoords(WorldCoords(region_, coords));
    entity->UpdateBounds();
    if (space_) {
        space_->Update(entity);
    }
    entity->OnMovedInLevel(*this);
}

void Level::UpdateEntity(Entity* entity, int elapsed) {
    if (!entity->IsInWorld()) {
        return;
    }
    const Vec3 before = entity->GetBounds(false).half;
    entity->UpdateHierarchy(elapsed);
    // The update itself may have taken the entity out of the tree.
    if (!entity->IsInSpaceTree()) {
        return;
    }
    const Vec3 after = entity->GetBounds(false).half;
    if (after == before) {
        return;
    }
    const Vec3 change = (after - before).Abs();
    // Small changes are left alone: a half extent going from 2 to 2.5 keeps its place, one going
    // from 2 to 3.5 is filed again.
    if (change.x > 1.0f || change.y > 1.0f || change.z > 1.0f) {
        // Looked up afresh, as the update may have moved the entity into another region's level.
        Region* region = entity->GetRegion();
        Level* level = region != nullptr ? region->PeekLevel() : nullptr;
        if (level != nullptr && level->space_) {
            level->space_->Update(entity);
        }
    }
}

// Keeps each entity in the list at most once, whatever the number of calls.
void Level::AddToNetworkUpdateList(Entity* entity) {
    const bool listed = IsInNetworkUpdateList(entity);
    if (!listed) {
        networkUpdateList_.push_back(entity);
    }
    if (IsPlayerRecord(entity->GetObjectNameString())) {
        if (listed) {
            Log(LogLevel::Detail, "Level: Player %d added to NetworkUpdateList more than once!.",
                entity->GetObjectId());
        } else {
            Log(LogLevel::Detail, "Level: Player %d added to NetworkUpdateList.", entity->GetObjectId());
        }
    }
}

void Level::RemoveFromNetworkUpdateList(Entity* entity) {
    auto it = std::find(networkUpdateList_.begin(), networkUpdateList_.end(), entity);
    if (it != networkUpdateList_.end()) {
        networkUpdateList_.erase(it);
    }
}

bool Level::IsInNetworkUpdateList(const Entity* entity) const {
    return std::find(networkUpdateList_.begin(), networkUpdateList_.end(), entity) != networkUpdateList_.end();
}

// Walks the whole tree to count, so the cost grows with the level.
size_t Level::GetEntityCount() const {
    std::vector<Entity*> all;
    if (space_) {
        space_->CollectAll(all);
    }
    return all.size();
}

void Level::Update(const ConvexVolume* volumes, int count, int elapsed) {
    if (terrain_) {
        terrain_->Update(volumes, count, elapsed);
    }
    if (gridRegion_) {
        gridRegion_->UpdateTransparency(volumes, count, elapsed);
    }
    if (water_) {
        water_->Update(elapsed);
    }
    // Without volumes or elapsed time this returns at once, while the path mesh below is still
    // updated.
    UpdateEntities(volumes, count, elapsed);
    pathMesh_->Update(static_cast<float>(elapsed));
}

void Level::UpdateEntities(const ConvexVolume* volumes, int count, int elapsed) {
    if (elapsed <= 0 || !space_ || count <= 0) {
        return;
    }
    const float margin = TheEngine().GetEntityActivityDistance();
    widenedVolumes_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Widening by the activity distance also updates entities a little outside the view.
        volumes[i].CopyInflated(widenedVolumes_[static_cast<size_t>(i)], margin);
    }
    updateList_.clear();
    space_->CollectInVolumes(updateList_, widenedVolumes_.data(), count, false, false, nullptr, true);
    const bool client = IsClient();
    // Updates may move entities between levels and collect again; walk a list of our own, whose
    // storage is kept from frame to frame.
    walkList_.swap(updateList_);
    // Each update first waits for the entity's own memory, which the updates of a large field
    // push out of the caches; asking for it a few entities ahead lets those reads overlap.
    for (size_t i = 0; i < walkList_.size(); ++i) {
        PrefetchAheadOfUpdate(walkList_, i);
        Entity* e = walkList_[i];
        // An earlier update in this walk may have taken the entity out of the world.
        if (!e->IsInWorld()) {
            continue;
        }
        // A client updates its own entities here; replicated ones are only marked and wait for the
        // network pass below.
        if (!client || !e->IsReplicated()) {
            UpdateEntity(e, elapsed);
        } else {
            e->SetUpdateActive(true);
        }
    }
    if (client) {
        // Copied because an update may add to or remove from the list being walked.
        networkWalkList_.assign(networkUpdateList_.begin(), networkUpdateList_.end());
        for (Entity* e : networkWalkList_) {
            // The mark outlasts the frame, so an entity that left the view keeps updating until a
            // new report clears it.
            if (e->IsUpdateActive()) {
                UpdateEntity(e, elapsed);
            }
        }
        // A new view report means the host has had its say about what this machine sees: an
        // entity the views no longer reach rests until the host sends it again.
        const NetworkController* network = TheEngine().GetNetworkController();
        const int32_t tick = network != nullptr ? network->GetFrustumUpdateCount() : 0;
        // Runs once per report: with 4 stored, a count of 5 enters and stores 5, and later frames
        // at 5 skip it. Testing for above zero first keeps a negative count from becoming a large
        // unsigned one.
        if (tick > 0 && static_cast<uint32_t>(tick) > lastNetworkTick_) {
            for (Entity* e : networkUpdateList_) {
                if (e->IsUpdateActive() &&
                    (!e->IsReplicated() || std::find(walkList_.begin(), walkList_.end(), e) == walkList_.end())) {
                    e->SetUpdateActive(false);
                }
            }
            lastNetworkTick_ = static_cast<uint32_t>(tick);
        }
    }
    walkList_.clear();
    networkWalkList_.clear();
    updateList_.clear();
}

void Level::QueueResourceLoads(const ConvexVolume* volumes, int count, bool all) {
    if (terrain_ && count > 0) {
        terrain_->MarkVisible(volumes, count);
    }
    if (!space_ || count <= 0) {
        return;
    }
    updateList_.clear();
    inFirstVolume_.clear();
    space_->CollectInVolumes(updateList_, volumes, count, false, false, &inFirstVolume_, true);
    walkList_.swap(updateList_);
    for (size_t i = 0; i < walkList_.size(); ++i) {
        Entity* e = walkList_[i];
        // The flags run parallel to the collected entities, and the swap above keeps the order, so
        // one index serves both.
        const bool inFirst = i < inFirstVolume_.size() && inFirstVolume_[i];
        if (inFirst) {
            e->MarkInView();
        }
        // Spreads the work over ten calls: an entity with id 47 gets its turn when the slice is 7.
        // A call with all set serves everyone and leaves the slice where it was.
        if (all || e->GetObjectId() % 10 == resourceSlice_) {
            e->PreloadResources(inFirst);
        }
    }
    if (!all) {
        resourceSlice_ = (resourceSlice_ + 1) % 10;
    }
    walkList_.clear();
    updateList_.clear();
}

// Takes the first source present: terrain, grid region, tree root, then a fixed box.
AABB Level::GetBounds() const {
    if (terrain_) {
        AABB box = terrain_->GetBounds();
        // A half extent, so the box grows by 30 both upward and downward.
        box.half.y += 30.0f;
        return box;
    }
    if (gridRegion_) {
        return gridRegion_->GetBoundingBox();
    }
    if (space_) {
        return space_->GetRoot()->GetBox();
    }
    return AABB{{0, 0, 0}, {100, 100, 100}};
}

WaterManager* Level::CreateWater() {
    // Pointers from an earlier call are invalid from here on.
    water_.reset();
    // The water covers the terrain's cells; a level without ground gets none.
    uint32_t sizeX = 0;
    uint32_t sizeZ = 0;
    if (terrain_ && terrain_->GetVertexCountX() > 0 && terrain_->GetVertexCountZ() > 0) {
        // Cells lie between vertices, so 65 vertices make 64 cells; the test above keeps a count
        // of 0 from wrapping around.
        sizeX = terrain_->GetVertexCountX() - 1;
        sizeZ = terrain_->GetVertexCountZ() - 1;
    }
    if (!terrain_ && gridRegion_) {
        const AABB box = gridRegion_->GetBoundingBox();
        sizeX = SaturatingCast<uint32_t>(2.0f * box.half.x);
        sizeZ = SaturatingCast<uint32_t>(2.0f * box.half.z);
    }
    water_ = std::make_unique<WaterManager>(region_);
    // The water receives plain pointers to the ground, so the ground has to outlive it.
    water_->Initialize(sizeX, sizeZ, terrain_.get(), gridRegion_.get());
    return water_.get();
}

void Level::ReleaseGraphics() {
    if (terrain_) {
        terrain_->ReleaseDeviceResources();
    }
    if (water_) {
        water_->ReleaseDeviceObjects();
    }
}

void Level::RestoreGraphics() {
    if (terrain_) {
        terrain_->RestoreDeviceResources();
    }
    if (water_) {
        water_->RestoreDeviceObjects();
    }
    if (!space_) {
        return;
    }
    std::vector<Entity*> all;
    space_->CollectAll(all);
    for (Entity* e : all) {
        // The coordinates stay the same; the call matters only for what else SetCoords does.
        e->SetCoords(e->GetCoords());
    }
}

void Level::ReloadTerrainTextures() {
    if (terrain_) {
        terrain_->RefreshLayerTextures();
    }
}

} // namespace GAME
