// The base of everything placed in the world: characters, items on the ground, fixed items,
// projectiles, trigger volumes, markers, lights and effects. On top of Object it keeps a
// placement, bounds in region coordinates, a tree of attached entities (held by id), an optional
// persistent UniqueId, visibility and lifecycle flags, the per-frame update of its attachment
// hierarchy, its level-state and replication records, and the virtual hooks through which the
// world, the level's space tree, physics, rendering and the network reach every kind of entity.
//
// Ownership: the ObjectManager owns entities; everything else holds their ids. An entity owns its
// UniqueId holder; it owns neither its parent nor the entities attached to it.
// Threads: the entities of a level file are created and read on the level-loading thread; from
// placement on they are touched by the main thread only.
#pragma once

#include "Engine/Objects/Object.h"
#include "Engine/World/WorldCoords.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Math/UniqueId.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace GAME {

class BinaryWriter;
class Entity;
class ConvexVolume;
class GraphicsSceneRenderer;
class Level;
class MemoryReader;
class NetPacketReader;
class NetPacketWriter;
class PhysicsMesh;
class PhysicsObject;
class Region;
struct MapMarker;
template <class T>
class SpaceNode;

/// A test that filtered collections and ray casts apply to each entity.
class IFilterFunction {
public:
    virtual ~IFilterFunction() = default;
    virtual bool Accept(Entity& entity) const = 0;
};

/// Physics kinds; only RigidBody and RagDoll are simulated.
enum class PhysicsType : int32_t { None = 0, Controlled = 1, RigidBody = 2, RagDoll = 3 };

class Entity : public Object {
    GAME_DECLARE_CLASS(Entity)

public:
    Entity();
    ~Entity() override;

    // --- Hooks with the base behaviour every kind inherits ---

    /// Reads what a kind stores in its level-file record; the base reads nothing.
    virtual void ReadLevelData(MemoryReader& reader);
    virtual void WriteLevelData(BinaryWriter& writer) const;
    /// Queues the resources of the entity and of every attached entity that still exists.
    virtual void PreloadResources(bool withTextures);
    virtual void AddMapMarkers(std::vector<MapMarker>& markers);
    /// True when the entity has no parent and its coordinates have a region.
    virtual bool IsInWorld() const;
    virtual void OnAddedToLevel(Level& level);
    virtual void OnRemovedFromLevel(Level& level);
    virtual void OnMovedInLevel(Level& level);
    /// Called once when the entity is queued for destruction.
    virtual void OnDestroy();
    virtual void UpdateOutOfView(int elapsedMs);
    /// Passes the call to every attached entity that still exists.
    virtual void CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes);
    /// Called before CollectRenderables with the view planes in the entity's region.
    virtual void SetClipPlanes(const ConvexVolume& planes);
    /// The triangle mesh the entity collides with; none here.
    virtual PhysicsMesh* GetPhysicsMesh() const { return nullptr; }
    /// False when the entity has no box to offer.
    virtual bool GetOrientedBox(OrientedBox& out) const;
    virtual void UpdateBounds();
    virtual bool IsSolid() const;
    virtual int GetNumHitBoxes() const;
    virtual OrientedBox GetHitBox(int index) const;
    virtual Vec3 GetMeshCenter() const;
    virtual void OnCollision(const Contact& contact);
    virtual void OnBelowKillHeight();
    virtual bool CanCollideWith(const Entity& other) const;
    /// The base never hits: hit.distance becomes kNoHit.
    virtual void IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const;
    /// Runs once before the first Update; every override ends by calling its base.
    virtual void InitialUpdate();
    virtual void UpdateTransparency(const std::vector<ConvexVolume>& occluders);
    virtual bool BlocksPathing() const;
    /// The frame of a named point; the base answers its own coordinates.
    virtual WorldCoords GetAttachPointCoords(const Md5Digest& pointHash) const;
    /// True: destroyed rather than waited for when added where no level is loaded.
    virtual bool DiscardIfLevelNotLoaded() const;
    /// True for what the host sends to clients.
    virtual bool IsReplicated() const;
    virtual void WriteReplicationData(NetPacketWriter& writer) const;
    virtual void ReadReplicationData(NetPacketReader& reader);
    virtual void ApplyReplicationData();
    virtual float GetRadius() const;
    /// True for what the level-state save keeps.
    virtual bool IsKeptInLevelState() const;
    virtual void SaveState(BinaryWriter& writer) const;
    virtual void LoadState(MemoryReader& reader);
    virtual void OnAnimationEvent(Entity* source, const Md5Digest& event);
    virtual void SetVisible(bool visible);
    virtual bool IsVisible() const;
    virtual void DumpDebugInfo() const;
    virtual bool IsScenery() const;
    /// True: a restored level state goes into the existing object of the same record name.
    virtual bool IsUniqueByRecordName() const;
    /// True when the level's filter for collectable things should take the entity.
    virtual bool IsCollectable() const;
    /// True unless an attached entity that still exists is not loaded.
    virtual bool IsLoaded() const;
    virtual bool IsDrawnThroughPortals() const;
    virtual bool IsStaticObject() const;
    /// True for what moves about (characters, items and lights): the renderer draws such an
    /// entity from a neighbouring region when it stands just beyond a portal. False here.
    virtual bool IsDynamic() const;
    virtual void Update(int elapsedMs);
    /// Asks the processor for memory that the next update reads, and changes nothing. The level
    /// calls it for the entities after the one it is updating: step 0 a few entities ahead, the
    /// later steps nearer, so that each step may read what the step before asked for and ask for
    /// what that points to. With many entities their memory has left the caches by the next
    /// frame, and these reads then overlap the updates of the entities before.
    virtual void PrefetchForUpdate(int step) const;
    /// The steps of PrefetchForUpdate, 0 to kPrefetchSteps - 1.
    static constexpr int kPrefetchSteps = 4;

    // --- Placement ---

    /// For a free entity its coordinates; for an attached one the parent's attachment point
    /// composed with the offset, followed up to the root on every call.
    WorldCoords GetCoords() const;
    /// Replaces the coordinates; the level calls it when it places or moves the entity.
    void SetCoords(const WorldCoords& coords);
    /// The region of the root's coordinates; null when not placed.
    Region* GetRegion() const;
    Entity* GetParent() const { return parent_; }

    // --- Attachments ---

    void AttachEntity(Entity* child, const Coords& offset, std::string_view pointName);
    /// Creates the record's object and attaches it at the point when it is an Entity; another
    /// class is destroyed at once. Null when nothing was attached.
    Entity* AttachNewEntity(std::string_view recordName, std::string_view pointName);
    /// Leaves a hole (id 0) in the list, removed by the next attached update.
    void DetachEntity(Entity* child);
    void SetAttachOffset(const Coords& offset) { attachOffset_ = offset; }
    const Coords& GetAttachOffset() const { return attachOffset_; }
    const Md5Digest& GetAttachPointHash() const { return attachPointHash_; }
    /// Slots in the attachment list, holes included.
    size_t GetAttachedCount() const { return attachedIds_.size(); }
    /// The object in the slot, or null for a hole or an object that is gone.
    Object* GetAttachedEntity(size_t index) const;
    const std::vector<uint32_t>& GetAttachedIds() const { return attachedIds_; }

    // --- Frame ---

    /// Initial update when pending, Update, the frame stamp, the attached entities.
    void UpdateHierarchy(int elapsedMs);
    bool IsInitialUpdateDone() const { return !needsInitialUpdate_; }
    uint32_t GetLastUpdateFrame() const { return lastUpdateFrame_; }
    /// Stamps the current frame as seen, on this entity and every attached one.
    void MarkInView();
    bool IsInViewThisFrame() const;

    // --- Bounds ---

    /// own false sets the bounds with attachments; own true the entity's own shape.
    void SetBounds(const AABB& box, bool own);
    const AABB& GetBounds(bool preferOwn) const { return preferOwn && hasOwnBounds_ ? ownBounds_ : bounds_; }
    bool HasOwnBounds() const { return hasOwnBounds_; }

    // --- Unique id ---

    bool HasUniqueId() const { return uniqueId_ != nullptr; }
    /// The id, generated and registered on first use.
    const UniqueId& GetUniqueId();
    /// Creates and generates an id when there is none; registers it only when asked.
    void EnsureUniqueId(bool registerIt);
    /// Gives the entity this id and registers it; a previous registration of another id is
    /// withdrawn first.
    void SetUniqueId(const UniqueId& id);

    // --- Physics ---

    PhysicsType GetPhysicsType() const { return physicsType_; }
    void SetPhysicsType(PhysicsType type);
    bool HasPhysicsObject() const { return physicsObject_ != nullptr; }
    PhysicsObject* GetPhysicsObject() const { return physicsObject_.get(); }
    /// Makes the physics object when there is none: the base makes a rigid body.
    virtual void CreatePhysicsObject();
    /// Moves the physics object to the list deleted by DeleteRetiredPhysicsObjects.
    void RetirePhysicsObject();
    void DeleteRetiredPhysicsObjects();
    void SetGravityEnabled(bool enabled) { gravityEnabled_ = enabled; }
    bool IsGravityEnabled() const { return gravityEnabled_; }

protected:
    /// Installs the object CreatePhysicsObject made; a previous one is retired.
    void SetPhysicsObject(std::unique_ptr<PhysicsObject> object);

public:
    // --- Flags ---

    void SetTransient(bool transient) { transient_ = transient; }
    bool IsTransient() const { return transient_; }
    void SetUpdateActive(bool active) { updateActive_ = active; }
    bool IsUpdateActive() const { return updateActive_; }
    void SetRestoredFromLevelState(bool restored) { restoredFromLevelState_ = restored; }
    bool IsRestoredFromLevelState() const { return restoredFromLevelState_; }
    void SetFixed(bool fixed) { fixed_ = fixed; }

    // --- Space-tree links, written only by the level's space tree ---

    bool IsInSpaceTree() const { return spaceNode_ != nullptr; }
    SpaceNode<Entity>* GetSpaceNode() const { return spaceNode_; }
    void SetSpaceNode(SpaceNode<Entity>* node) { spaceNode_ = node; }
    Entity* GetSpacePrev() const { return spacePrev_; }
    Entity* GetSpaceNext() const { return spaceNext_; }
    void SetSpacePrev(Entity* entity) { spacePrev_ = entity; }
    void SetSpaceNext(Entity* entity) { spaceNext_ = entity; }

private:
    void UpdateAttached(int elapsedMs);

    // A query of the level's space tree walks a node's list reading each element's next link and
    // its box; with many entities those have left the caches, so they share a line or two here.
    Entity* spaceNext_ = nullptr;
    AABB bounds_;
    bool hasOwnBounds_ = false;
    AABB ownBounds_;
    Entity* spacePrev_ = nullptr;
    SpaceNode<Entity>* spaceNode_ = nullptr;
    std::vector<uint32_t> attachedIds_;
    std::unique_ptr<UniqueId> uniqueId_;
    bool uniqueIdRegistered_ = false;
    WorldCoords coords_;
    PhysicsType physicsType_ = PhysicsType::None;
    std::unique_ptr<PhysicsObject> physicsObject_;
    std::vector<std::unique_ptr<PhysicsObject>> retiredPhysicsObjects_;
    bool gravityEnabled_ = true;
    bool fixed_ = false;
    Entity* parent_ = nullptr;
    Md5Digest attachPointHash_{};
    Coords attachOffset_;
    bool restoredFromLevelState_ = false;
    bool needsInitialUpdate_ = true;
    uint32_t lastUpdateFrame_ = 0;
    uint32_t lastInViewFrame_ = 0;
    bool visible_ = true;
    bool transient_ = false;
    bool updateActive_ = true;
    bool pendingVisible_ = false;
};

} // namespace GAME
