/*
 * Implements the attachment tree, the frame update that walks it, and the steps that take an
 * entity apart. A parent knows its children by object id, looked up on each use, so a child that
 * is gone simply reads as null; a child holds a raw pointer to its parent, which has to be cleared
 * by hand before the parent is freed. Teardown has two stages: the destroy handler unhooks the
 * entity and queues its children, and the destructor later leaves the world, physics and the id
 * map. UpdateHierarchy updates a parent before its children, whose coordinates are derived from
 * it.
 */
#include "Engine/Entities/Entity.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/EntityGroup.h"
#include "Engine/Entities/EntityGuidMap.h"
#include "Engine/Network/NetPacketSerializer.h"
#include "Engine/Objects/DeleteGate.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Physics/PhysicsRigidBody.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

namespace GAME {

GAME_REGISTER_CLASS(Entity, Object);

namespace {

uint32_t CurrentFrame() {
    return TheEngine().GetFrameNumber();
}

/// Runs when the object manager queues a registered object: an entity hears of it, then every
/// entity still riding on it is detached and destroyed as well, queued after it.
void OnObjectDestroyed(ObjectManager& manager, Object& object) {
    if (!object.IsA<Entity>()) {
        return;
    }
    auto& entity = static_cast<Entity&>(object);
    // Called while the parent and the attached entities are still linked, so an override can still
    // reach them.
    entity.OnDestroy();
    // An entity destroyed while it rides on another leaves it now. From here on no lookup finds it,
    // so neither the parent's own destruction nor its destructor could let go of it, and it would
    // keep pointing at a parent that may be deleted before it is.
    if (Entity* parent = entity.GetParent(); parent != nullptr) {
        parent->DetachEntity(&entity);
    }
    // DetachEntity zeroes a slot without shrinking the list, so the indexes stay valid during this
    // loop. Each child is detached before it is queued, so it no longer has a parent when its own
    // destruction is handled.
    for (size_t i = 0; i < entity.GetAttachedCount(); ++i) {
        Object* attached = entity.GetAttachedEntity(i);
        if (attached != nullptr && attached->IsA<Entity>()) {
            entity.DetachEntity(static_cast<Entity*>(attached));
            manager.DestroyObject(attached, "Code/Project/Engine/Entity", __LINE__);
        }
    }
}

/// An entity still in a region whose level a load is reading or activating is deleted once that
/// load is done: its destructor takes it out of the level under the level's lock, which the load
/// holds throughout, while the deletions hold the object lock that the load takes for each entity
/// it makes, so neither would end.
bool MayDeleteNow(const Object& object) {
    if (!object.IsA<Entity>()) {
        return true;
    }
    // GetRegion follows the parents, so an attached entity waits for the load of its root's
    // region.
    const Region* region = static_cast<const Entity&>(object).GetRegion();
    return region == nullptr || (!region->IsLoading() && !region->IsLoadingRenderData());
}

// The variable exists for its initialiser, which installs both callbacks during static
// initialisation; its value is not read.
[[maybe_unused]] const bool gDestroyHandlerInstalled = [] {
    ObjectManager::SetDestroyHandler(&OnObjectDestroyed);
    SetDeleteGate(&MayDeleteNow);
    return true;
}();

} // namespace

Entity::Entity() = default;

Entity::~Entity() {
    // In a destructor the virtual call resolves to Entity's own version. True means there is no
    // parent and the coordinates have a region, so the region below cannot be null.
    if (IsInWorld()) {
        // Freeing an entity the level still links to would leave the space tree pointing at freed
        // memory, so it is taken out first.
        Engine::Log(Engine::kLogDetail, "Entity (%s) is being deleted before it is removed from the world!",
                    GetObjectName());
        Region* region = GetRegion();
        if (World* world = region->GetWorld()) {
            world->RemoveEntity(this);
        } else {
            region->RemoveEntity(this);
        }
        if (PhysicsEngine* physics = TheEngine().GetPhysicsEngine()) {
            physics->RemoveEntity(this);
        }
    }
    // An id can exist without being in the map, for instance after EnsureUniqueId(false), so the
    // flag decides whether there is an entry to withdraw.
    if (uniqueId_ != nullptr && uniqueIdRegistered_) {
        EntityGuidMap::Instance().Remove(*uniqueId_, this);
    }
    for (uint32_t id : attachedIds_) {
        if (id == 0) {
            continue;
        }
        if (Object* object = ObjectManager::Instance().GetObject(id)) {
            // The link is cleared before the child is queued. Otherwise the destroy handler would
            // find this half-destroyed entity as the parent and call DetachEntity on it.
            if (object->IsA<Entity>()) {
                static_cast<Entity*>(object)->parent_ = nullptr;
            }
            ObjectManager::Instance().DestroyObject(object, "Code/Project/Engine/Entity", __LINE__);
        }
    }
}

void Entity::ReadLevelData(MemoryReader& /*reader*/) {}
void Entity::WriteLevelData(BinaryWriter& /*writer*/) const {}

void Entity::PreloadResources(bool withTextures) {
    for (size_t i = 0; i < attachedIds_.size(); ++i) {
        if (Entity* child = ObjectManager::Instance().GetObject<Entity>(attachedIds_[i])) {
            child->PreloadResources(withTextures);
        }
    }
}

void Entity::AddMapMarkers(std::vector<MapMarker>& /*markers*/) {}

// An attached entity is not in the world by this test, even when its root is placed. Use GetRegion
// to learn where it stands.
bool Entity::IsInWorld() const {
    return parent_ == nullptr && coords_.GetRegion() != nullptr;
}

void Entity::OnAddedToLevel(Level& /*level*/) {}
void Entity::OnRemovedFromLevel(Level& /*level*/) {}
void Entity::OnMovedInLevel(Level& /*level*/) {}
void Entity::OnDestroy() {}
void Entity::UpdateOutOfView(int /*elapsedMs*/) {}

void Entity::CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) {
    for (size_t i = 0; i < attachedIds_.size(); ++i) {
        if (Entity* child = ObjectManager::Instance().GetObject<Entity>(attachedIds_[i])) {
            child->CollectRenderables(scene, planes);
        }
    }
}

void Entity::SetClipPlanes(const ConvexVolume& /*planes*/) {}
bool Entity::GetOrientedBox(OrientedBox& /*out*/) const {
    return false;
}
void Entity::UpdateBounds() {}
bool Entity::IsSolid() const {
    return false;
}
int Entity::GetNumHitBoxes() const {
    return 0;
}
OrientedBox Entity::GetHitBox(int /*index*/) const {
    return {};
}
Vec3 Entity::GetMeshCenter() const {
    return {};
}
void Entity::OnCollision(const Contact& /*contact*/) {}
void Entity::OnBelowKillHeight() {}
bool Entity::CanCollideWith(const Entity& /*other*/) const {
    return true;
}
void Entity::IntersectRay(const Ray& /*ray*/, RayHit& hit, uint32_t /*flags*/) const {
    hit.distance = kNoHit;
}
void Entity::InitialUpdate() {
    needsInitialUpdate_ = false;
}
void Entity::UpdateTransparency(const std::vector<ConvexVolume>& /*occluders*/) {}
bool Entity::BlocksPathing() const {
    return false;
}
WorldCoords Entity::GetAttachPointCoords(const Md5Digest& /*pointHash*/) const {
    return GetCoords();
}
bool Entity::DiscardIfLevelNotLoaded() const {
    return true;
}
bool Entity::IsReplicated() const {
    return false;
}

void Entity::WriteReplicationData(NetPacketWriter& writer) const {
    writer.WriteUInt8(visible_ ? 1 : 0);
}

// The value is parked in pendingVisible_, so reading a packet changes nothing visible until
// ApplyReplicationData runs.
void Entity::ReadReplicationData(NetPacketReader& reader) {
    pendingVisible_ = reader.ReadUInt8() != 0;
}

void Entity::ApplyReplicationData() {
    visible_ = pendingVisible_;
}

float Entity::GetRadius() const {
    return 0.0f;
}
bool Entity::IsKeptInLevelState() const {
    return false;
}

// Writes a 32-bit flag, then the id if the flag is 1, then visibility as another 32-bit value.
// LoadState reads in exactly this order, so the two must change together.
void Entity::SaveState(BinaryWriter& writer) const {
    writer.WriteUInt32(uniqueId_ != nullptr ? 1u : 0u);
    if (uniqueId_ != nullptr) {
        uniqueId_->Write(writer);
    }
    writer.WriteUInt32(visible_ ? 1u : 0u);
}

void Entity::LoadState(MemoryReader& reader) {
    // A stored flag of 0 means no id follows, and an id the entity already has is kept.
    if (reader.ReadUInt32() != 0) {
        if (uniqueId_ == nullptr) {
            uniqueId_ = std::make_unique<UniqueId>();
        }
        uniqueId_->Read(reader);
    }
    visible_ = reader.ReadUInt32() != 0;
}

void Entity::OnAnimationEvent(Entity* /*source*/, const Md5Digest& /*event*/) {}
void Entity::SetVisible(bool visible) {
    visible_ = visible;
}
bool Entity::IsVisible() const {
    return visible_;
}

void Entity::DumpDebugInfo() const {
    constexpr int kInfo = Engine::kLogInfo;
    if (Region* region = GetRegion()) {
        Engine::Log(kInfo, "   region: %s(%u)", region->GetName(), region->GetIndex());
        const Vec3 p = GetCoords().GetOrigin().GetRegionPosition();
        Engine::Log(kInfo, "   coords position: (%f, %f, %f)", p.x, p.y, p.z);
    } else {
        Engine::Log(kInfo, "   region: NULL");
    }
    Engine::Log(kInfo, "   bounds origin: (%f, %f, %f)", bounds_.center.x, bounds_.center.y, bounds_.center.z);
    Engine::Log(kInfo, "   bounds extents: (%f, %f, %f)", bounds_.half.x, bounds_.half.y, bounds_.half.z);
    Engine::Log(kInfo, "   visible: %u", visible_ ? 1u : 0u);
    Engine::Log(kInfo, "   fixed: %u", fixed_ ? 1u : 0u);
    Engine::Log(kInfo, "   physicsObject: %p", static_cast<const void*>(nullptr));
    Engine::Log(kInfo, "   space node: %p", static_cast<const void*>(spaceNode_));
    Engine::Log(kInfo, "   parent: %p", static_cast<const void*>(parent_));
    if (!attachedIds_.empty()) {
        Engine::Log(kInfo, "   attached entities:");
        for (uint32_t id : attachedIds_) {
            Engine::Log(kInfo, "       %u", id);
        }
    }
}

bool Entity::IsScenery() const {
    return false;
}
bool Entity::IsUniqueByRecordName() const {
    return false;
}
bool Entity::IsCollectable() const {
    return false;
}

bool Entity::IsLoaded() const {
    for (uint32_t id : attachedIds_) {
        if (Entity* child = ObjectManager::Instance().GetObject<Entity>(id)) {
            if (!child->IsLoaded()) {
                return false;
            }
        }
    }
    return true;
}

bool Entity::IsDrawnThroughPortals() const {
    return false;
}
bool Entity::IsStaticObject() const {
    return false;
}
bool Entity::IsDynamic() const {
    return false;
}
void Entity::Update(int /*elapsedMs*/) {}

// Asks for the two members that IsInWorld and GetCoords read. Only addresses are taken here, so
// step 0 does not itself wait for that memory; the other steps do nothing in the base.
void Entity::PrefetchForUpdate(int step) const {
    if (step == 0) {
        __builtin_prefetch(&coords_);
        __builtin_prefetch(&parent_);
    }
}

WorldCoords Entity::GetCoords() const {
    if (parent_ == nullptr) {
        return coords_;
    }
    // The base GetAttachPointCoords calls GetCoords on the parent, which climbs one level further.
    // With C on B on A, C's frame is A's coordinates times B's offset times C's offset, if neither
    // parent overrides the point lookup. The child's own coords_ plays no part.
    return parent_->GetAttachPointCoords(attachPointHash_) * attachOffset_;
}

// For an attached entity the stored value does not show in GetCoords until it is detached.
void Entity::SetCoords(const WorldCoords& coords) {
    coords_ = coords;
    // The content builder reads levels, and places their entities, with no engine.
    if (uniqueId_ != nullptr && gEngine != nullptr && gEngine->IsToolMode()) {
        EntityGroupRegistry::Get().UpdateMemberLocation(*this);
    }
}

Region* Entity::GetRegion() const {
    const Entity* root = this;
    while (root->parent_ != nullptr) {
        root = root->parent_;
    }
    return root->coords_.GetRegion();
}

void Entity::AttachEntity(Entity* child, const Coords& offset, std::string_view pointName) {
    if (child == nullptr) {
        Engine::Log(Engine::kLogError, "NULL entity attachment detected.");
        return;
    }
    // A child that already has a parent stays where it is, with its old offset and point. Moving
    // it to another parent takes a DetachEntity first.
    if (child->parent_ != nullptr) {
        return;
    }
    attachedIds_.push_back(child->GetObjectId());
    child->parent_ = this;
    child->attachOffset_ = offset;
    child->attachPointHash_ = HashName(pointName);
    const Entity* root = this;
    while (root->parent_ != nullptr) {
        root = root->parent_;
    }
    // In a placed tree the child gets its initial update and an Update of 0 ms at once, rather
    // than waiting for the next frame. In an unplaced tree this is left to a later
    // UpdateHierarchy.
    if (root->coords_.GetRegion() != nullptr) {
        child->UpdateHierarchy(0);
    }
}

Entity* Entity::AttachNewEntity(std::string_view recordName, std::string_view pointName) {
    auto* child = ObjectManager::Instance().CreateObjectFromFile<Entity>(recordName);
    if (child == nullptr) {
        return nullptr;
    }
    AttachEntity(child, Coords::Identity(), pointName);
    return child;
}

// The child's coords_ is not recomputed from the attachment. After detaching, GetCoords answers
// whatever SetCoords last stored.
void Entity::DetachEntity(Entity* child) {
    if (child == nullptr) {
        return;
    }
    child->parent_ = nullptr;
    child->attachOffset_ = Coords::Identity();
    child->attachPointHash_ = Md5Digest{};
    for (uint32_t& id : attachedIds_) {
        if (id == child->GetObjectId()) {
            // The slot is zeroed, not erased, because a caller may be walking the list by index;
            // erasing would shift the later ids and make it skip one.
            id = 0;
            break;
        }
    }
}

Object* Entity::GetAttachedEntity(size_t index) const {
    if (index >= attachedIds_.size() || attachedIds_[index] == 0) {
        return nullptr;
    }
    return ObjectManager::Instance().GetObject(attachedIds_[index]);
}

// The initial update must come before the first Update, and the entity's own Update before its
// children's, as they place themselves relative to it. Retired physics objects are freed last,
// when this entity and its children have finished updating.
void Entity::UpdateHierarchy(int elapsedMs) {
    if (needsInitialUpdate_) {
        InitialUpdate();
    }
    Update(elapsedMs);
    lastUpdateFrame_ = CurrentFrame();
    // The second test is needed because IsInWorld is false for an attached entity. An unplaced
    // root still updates itself but not its children.
    if (IsInWorld() || parent_ != nullptr) {
        UpdateAttached(elapsedMs);
    }
    DeleteRetiredPhysicsObjects();
}

void Entity::UpdateAttached(int elapsedMs) {
    // The size is read again on each pass and no iterator is held, as a child's update may attach
    // something to this entity and reallocate the list. Such a newcomer lands at the end and is
    // reached in the same loop.
    for (size_t i = 0; i < attachedIds_.size(); ++i) {
        if (Entity* child = ObjectManager::Instance().GetObject<Entity>(attachedIds_[i])) {
            child->UpdateHierarchy(elapsedMs);
        } else {
            attachedIds_[i] = 0;
        }
    }
    size_t end = attachedIds_.size();
    size_t i = 0;
    // Fills each hole with the last id and shortens the range, without keeping order. From [5, 0,
    // 7, 0], slot 1 first receives the trailing 0, is tested again because i does not advance,
    // then receives 7, leaving [5, 7]. From [0, 5, 7] the result is [7, 5].
    while (i < end) {
        if (attachedIds_[i] == 0) {
            attachedIds_[i] = attachedIds_[end - 1];
            --end;
        } else {
            ++i;
        }
    }
    attachedIds_.resize(end);
}

void Entity::MarkInView() {
    lastInViewFrame_ = CurrentFrame();
    for (uint32_t id : attachedIds_) {
        if (Entity* child = ObjectManager::Instance().GetObject<Entity>(id)) {
            child->MarkInView();
        }
    }
}

bool Entity::IsInViewThisFrame() const {
    // Comparing frame stamps means no flag has to be cleared on every entity at the start of a
    // frame.
    return lastInViewFrame_ == CurrentFrame();
}

void Entity::SetBounds(const AABB& box, bool own) {
    // Once own bounds have been set, GetBounds(true) keeps answering them; a later call with own
    // false changes only the other box.
    if (own) {
        ownBounds_ = box;
        hasOwnBounds_ = true;
    } else {
        bounds_ = box;
    }
}

// Only an id generated here is registered here. One made earlier by EnsureUniqueId(false) is
// returned as it is, still unregistered.
const UniqueId& Entity::GetUniqueId() {
    if (uniqueId_ == nullptr) {
        uniqueId_ = std::make_unique<UniqueId>();
        uniqueId_->Generate();
        EntityGuidMap::Instance().Add(*uniqueId_, this);
        uniqueIdRegistered_ = true;
    }
    return *uniqueId_;
}

void Entity::EnsureUniqueId(bool registerIt) {
    // With an id already present registerIt has no effect, so this call cannot be used to register
    // an existing id later.
    if (uniqueId_ != nullptr) {
        return;
    }
    uniqueId_ = std::make_unique<UniqueId>();
    uniqueId_->Generate();
    if (registerIt) {
        EntityGuidMap::Instance().Add(*uniqueId_, this);
        uniqueIdRegistered_ = true;
    }
}

// The old key is removed while uniqueId_ still holds it, before the assignment overwrites it.
// Setting the same id again skips the removal and just calls Add once more.
void Entity::SetUniqueId(const UniqueId& id) {
    if (uniqueId_ == nullptr) {
        uniqueId_ = std::make_unique<UniqueId>();
    } else if (uniqueIdRegistered_ && !(*uniqueId_ == id)) {
        // The old key would otherwise keep naming this entity after it is freed.
        EntityGuidMap::Instance().Remove(*uniqueId_, this);
    }
    *uniqueId_ = id;
    EntityGuidMap::Instance().Add(id, this);
    uniqueIdRegistered_ = true;
}

void Entity::SetPhysicsType(PhysicsType type) {
    // An actor sets its type as it is made, also in the content builder, which has no engine.
    PhysicsEngine* physics = gEngine != nullptr ? gEngine->GetPhysicsEngine() : nullptr;
    // Outside the world there is nothing to move between simulations, so the type is only
    // recorded.
    if (physics == nullptr || !IsInWorld()) {
        physicsType_ = type;
        return;
    }
    // Removal happens while physicsType_ still names the old kind, and adding after it names the
    // new one, so the physics engine sees the matching type at each step.
    physics->RemoveEntity(this);
    physicsType_ = type;
    physics->AddEntity(this);
}

// Calling this again keeps the existing object; replacing one goes through SetPhysicsObject.
void Entity::CreatePhysicsObject() {
    if (physicsObject_ == nullptr) {
        physicsObject_ = std::make_unique<PhysicsRigidBody>(*this);
    }
}

void Entity::SetPhysicsObject(std::unique_ptr<PhysicsObject> object) {
    // Retiring first keeps the old object alive in the list, so a pointer taken from
    // GetPhysicsObject does not dangle the moment it is replaced. Passing null leaves the entity
    // without a physics object.
    RetirePhysicsObject();
    physicsObject_ = std::move(object);
}

void Entity::RetirePhysicsObject() {
    if (physicsObject_ != nullptr) {
        retiredPhysicsObjects_.push_back(std::move(physicsObject_));
    }
}

// UpdateHierarchy calls this at its end, so a pointer to a retired object must not be kept beyond
// that update.
void Entity::DeleteRetiredPhysicsObjects() {
    retiredPhysicsObjects_.clear();
}

} // namespace GAME
