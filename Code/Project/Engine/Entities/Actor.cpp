/*
 * Drives a mesh instance through the frame: the record sets it up, each update animates it, and
 * scene collection hands it over for drawing. The frame number stored during collection decides
 * whether the next update poses and skins the skeleton in full or takes a reduced path. An update
 * must also follow any visibility change before the mesh is drawn again. Geometry queries work on
 * the same instance, moving boxes, rays and attachment points between mesh space and the actor's
 * region with the current pose and scale. Once the mesh resource has loaded, an update creates the
 * entities it lists and recomputes the bounds.
 */
#include "Engine/Entities/Actor.h"

#include "Engine/Animation/SkeletonPose.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/MapMarker.h"
#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Physics/PhysicsRagDoll.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Resources/Resource.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/World.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>

namespace GAME {

GAME_REGISTER_CLASS(Actor, Entity);

namespace {

constexpr int32_t kMeshPass = 8;
constexpr int32_t kDebugPass = 128;
// A flat mesh still gets a box with some thickness: a half size of 0 comes out of GetOrientedBox
// as 0.1.
constexpr float kMinimumBoxHalf = 0.1f;
constexpr float kGrassRadius = 2.0f;
constexpr float kGrassStrength = 5.0f;

// The names are hashed once, so that OnAnimationEvent compares digests and handles no strings.
struct ActorEventNames {
    Md5Digest cameraShake = HashName("CameraShake");
    Md5Digest longCameraShake = HashName("LongCameraShake");
    Md5Digest displaceGrass = HashName("DisplaceGrass");
};

// The table is built on the first call, and later calls return the same object.
const ActorEventNames& EventNames() {
    static const ActorEventNames names;
    return names;
}

// Scales the axes and the offset alike, so a point keeps its place on a resized mesh: an offset of
// (0, 2, 0) at scale 1.5 becomes (0, 3, 0).
Coords ScaledFrame(Coords frame, float scale) {
    frame.row0 = frame.row0 * scale;
    frame.row1 = frame.row1 * scale;
    frame.row2 = frame.row2 * scale;
    frame.t = frame.t * scale;
    return frame;
}

} // namespace

// The steps follow the pointer chain: step 0 fetches the pointer itself without reading it, step 1
// the instance it names, step 2 the bones of its pose. Each step reads what the one before brought
// into the cache, so the gain depends on calling them in ascending order.
void Actor::PrefetchForUpdate(int step) const {
    Entity::PrefetchForUpdate(step);
    if (step == 0) {
        __builtin_prefetch(&meshInstance_);
    } else if (meshInstance_ != nullptr) {
        if (step == 1) {
            meshInstance_->PrefetchForUpdate();
        } else if (step == 2) {
            meshInstance_->GetPose().PrefetchBones();
        }
    }
}

Actor::Actor() : meshInstance_(std::make_unique<GraphicsMeshInstance>()) {
    // Each channel is told its own index and given a pointer back to this actor.
    for (int i = 0; i < meshInstance_->GetNumAnimationChannels(); ++i) {
        meshInstance_->GetAnimationChannel(i).SetOwner(i, this);
    }
    SetPhysicsType(PhysicsType::RigidBody);
}

Actor::~Actor() {
    // Frees the instance while the other members and the Entity base still exist. Left to the
    // implicit destruction, it would go only after the members declared below it.
    meshInstance_.reset();
}

// --- Record ---

void Actor::Load(const LoadTable& record) {
    Entity::Load(record);
    description_ = record.GetString("description", "Unknown");
    // The fallback is read here, so SetDefaultMeshName has an effect on the mesh only when called
    // before Load.
    meshName_ = record.GetString("mesh", defaultMeshName_.c_str());
    float extent = record.GetFloat("unloadedBoundingBoxExtents", 0.0f);
    // Written as a negated comparison so that NaN is caught along with zero and negative values;
    // each of them becomes 10.
    if (!(extent > 0.0f)) {
        extent = kUnloadedExtent;
    }
    meshInstance_->SetUnloadedExtent(extent);
    meshInstance_->SetMeshByName(meshName_);
    baseTexture_ = record.GetString("baseTexture", "");
    // An empty record entry skips the call, leaving the instance's texture as it is.
    if (!baseTexture_.empty()) {
        meshInstance_->SetBaseTexture(baseTexture_);
    }
    bumpTexture_ = record.GetString("bumpTexture", "");
    if (!bumpTexture_.empty()) {
        meshInstance_->SetBumpTexture(bumpTexture_);
    }
    displayAsQuestItem_ = record.GetBool("DisplayAsQuestItem", false);
    castsShadows_ = record.GetBool("castsShadows", true);
    meshInstance_->SetCastsShadows(castsShadows_);
    meshInstance_->SetShadowBias(record.GetFloat("shadowBias", 0.01f));
    actorRadius_ = record.GetFloat("actorRadius", 1.0f);
    actorHeight_ = record.GetFloat("actorHeight", 1.0f);
    baseScale_ = record.GetFloat("scale", 1.0f);
    // baseScale_ keeps the record's value, while scale_ follows later SetScale calls.
    SetScale(baseScale_);
    allowTransparency_ = record.GetBool("allowTransparency", false);
    // Update passes 1 minus this value on to the group fades, so the clamp keeps that argument
    // within 0 to 1 as well: 0.8 gives 0.2, and a record value of 3 gives 0.
    maxTransparency_ = std::clamp(record.GetFloat("maxTransparency", 0.5f), 0.0f, 1.0f);
}

void Actor::PreloadResources(bool withTextures) {
    Entity::PreloadResources(withTextures);
    meshInstance_->PreloadResources(withTextures);
}

void Actor::AddMapMarkers(std::vector<MapMarker>& markers) {
    Entity::AddMapMarkers(markers);
    if (!displayAsQuestItem_) {
        return;
    }
    const WorldCoords coords = GetCoords();
    markers.push_back({MapMarkerKind::QuestItem, GetDisplayName(false), coords.GetOrigin(), coords.GetRow(2)});
}

std::wstring Actor::GetDisplayName(bool flag) const {
    return LocalizationManager::Instance().Format("SimpleStringFormat", description_);
}

// --- Mesh ---

void Actor::SetMesh(const std::string& name) {
    meshInstance_->SetMeshByName(name);
}

void Actor::SetBaseTexture(const std::string& name) {
    meshInstance_->SetBaseTexture(name.empty() ? baseTexture_ : name);
}

void Actor::SetBumpTexture(const std::string& name) {
    meshInstance_->SetBumpTexture(name.empty() ? bumpTexture_ : name);
}

// The scale is held twice: the box methods here read scale_, GetAttachPointCoords reads the
// instance's. Change it through this method so that both agree.
void Actor::SetScale(float scale) {
    scale_ = scale;
    meshInstance_->SetScale(scale);
}

PhysicsMesh* Actor::GetPhysicsMesh() const {
    GraphicsMesh* mesh = meshInstance_ != nullptr ? meshInstance_->GetMesh() : nullptr;
    return mesh != nullptr ? mesh->GetPhysicsMesh() : nullptr;
}

bool Actor::IsDissolvedAway() const {
    return meshInstance_ != nullptr && meshInstance_->IsDissolved();
}

bool Actor::HasRagDollData() const {
    GraphicsMesh* mesh = meshInstance_ != nullptr ? meshInstance_->GetMesh() : nullptr;
    return mesh != nullptr && mesh->HasRigidBodies();
}

// Null for a root actor and also when the parent is an Entity of another kind, so callers must
// test the result.
Actor* Actor::GetParentActor() const {
    Entity* parent = GetParent();
    return parent != nullptr && parent->IsA<Actor>() ? static_cast<Actor*>(parent) : nullptr;
}

// --- Animation ---

void Actor::PlayAnimation(int channel, GraphicsAnim* animation, bool loop, int32_t blendMs, float speed) {
    // A channel outside the instance's range is ignored without a message.
    if (channel >= 0 && channel < meshInstance_->GetNumAnimationChannels()) {
        meshInstance_->GetAnimationChannel(channel).Play(animation, loop, blendMs, speed);
    }
}

void Actor::SetAnimationSpeed(int channel, float speed) {
    if (channel >= 0 && channel < meshInstance_->GetNumAnimationChannels()) {
        meshInstance_->GetAnimationChannel(channel).SetSpeed(speed);
    }
}

void Actor::StopAnimations() {
    for (int i = 0; i < meshInstance_->GetNumAnimationChannels(); ++i) {
        meshInstance_->GetAnimationChannel(i).Stop();
    }
}

void Actor::CopyPose(SkeletonPose& pose) const {
    pose = meshInstance_->GetPose();
}

void Actor::ApplyPose(const SkeletonPose& pose) {
    meshInstance_->SetPose(pose);
    AdjustPose();
    Actor* parent = GetParentActor();
    meshInstance_->UpdateSkinning(parent != nullptr ? parent->GetMeshInstance() : nullptr, false);
}

// --- Frame ---

void Actor::OnAddedToLevel(Level& level) {
    Entity::OnAddedToLevel(level);
    // Counts the actor as just drawn, so its first update poses the skeleton in full although it
    // has not been collected yet.
    lastDrawnFrame_ = CurrentFrameNumber();
}

void Actor::InitialUpdate() {
    Entity::InitialUpdate();
    lastDrawnFrame_ = CurrentFrameNumber();
}

void Actor::Update(int elapsedMs) {
    // Undoes the hold SetVisible places on drawing; from here on CollectRenderables may submit the
    // mesh.
    readyToDraw_ = true;
    Actor* parent = GetParentActor();
    if (parent != nullptr) {
        // An attached actor starts from its parent's current pose, before its own animation and
        // AdjustPose work on it.
        meshInstance_->SetPose(parent->GetMeshInstance()->GetPose());
    }
    PreAnimationUpdate(elapsedMs);
    Vec3 rootMotion;
    const uint32_t frame = CurrentFrameNumber();
    // CollectRenderables records the frame in which the actor was last wanted. If that was frame
    // 100, updates in frames 100 and 101 take the full path, and from 102 on the reduced one,
    // which leaves out group fades, AdjustPose and skinning. EnsureSkinning covers the skinning
    // when the actor comes back into view.
    if (frame == lastDrawnFrame_ || frame == lastDrawnFrame_ + 1) {
        meshInstance_->Update(elapsedMs, rootMotion, false);
        meshInstance_->UpdateGroupFades(elapsedMs, 1.0f - maxTransparency_);
        AdjustPose();
        meshInstance_->UpdateSkinning(parent != nullptr ? parent->GetMeshInstance() : nullptr, false);
    } else {
        meshInstance_->Update(elapsedMs, rootMotion, true);
    }
    // Only an actor without a parent actor takes over root motion; an attached one, or one outside
    // any region, keeps its former motion vector. The motion is a displacement, so it is rotated
    // but not translated.
    if (parent == nullptr) {
        const WorldCoords coords = GetCoords();
        if (coords.GetRegion() != nullptr) {
            motionVector_ = coords.RotateVector(rootMotion);
        }
    }
    Entity::Update(elapsedMs);
    GraphicsMesh* mesh = meshInstance_->GetMesh();
    // The load state is polled on each update until the mesh is in; the flag then keeps this block
    // from running again. The bounds are recomputed because the earlier ones could come only from
    // the unloaded box.
    if (!meshAttachmentsCreated_ && mesh != nullptr && mesh->GetLoadState() == ResourceLoadState::Loaded) {
        CreateMeshAttachments();
        meshInstance_->UpdateBoundingBox(false);
        UpdateBounds();
    }
}

bool Actor::IsRecordInParentChain(const std::string& recordName) const {
    // Record names are found regardless of case and slash direction.
    const std::string wanted = GetNormalizedPath(recordName);
    for (const Entity* entity = this; entity != nullptr; entity = entity->GetParent()) {
        if (wanted == GetNormalizedPath(entity->GetObjectNameString())) {
            return true;
        }
    }
    return false;
}

void Actor::CreateMeshAttachments() {
    // Raised before the loop and even if the mesh lists nothing, since Update would otherwise
    // repeat the work and IsLoaded would stay false.
    meshAttachmentsCreated_ = true;
    GraphicsMesh* mesh = meshInstance_->GetMesh();
    std::string entityName;
    std::string attachName;
    for (uint32_t i = 0; mesh->GetCreateEntity(i, entityName, attachName); ++i) {
        // Longer cycles are caught too: if A's mesh lists B and B's mesh lists A, then B, already
        // attached to A, finds A among its parents and skips it.
        if (IsRecordInParentChain(entityName)) {
            Log(LogLevel::Error, "Mesh '%s' attaches '%s', which already carries it; not attached", mesh->GetFileName(),
                entityName);
            continue;
        }
        AttachNewEntity(entityName, attachName);
    }
}

// --- Drawing ---

bool Actor::IsVisible() const {
    if (!Entity::IsVisible()) {
        return false;
    }
    // A mesh that is partly dissolved still counts as visible; only a value of 1 or more hides it.
    return meshInstance_ == nullptr || meshInstance_->GetDissolveValue() < 1.0f;
}

void Actor::SetVisible(bool visible) {
    // Holds the mesh back until the next Update, so an actor shown again does not appear with the
    // pose it had when it was hidden.
    readyToDraw_ = false;
    Entity::SetVisible(visible);
}

void Actor::CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) {
    if (!IsVisible()) {
        return;
    }
    Entity::CollectRenderables(scene, planes);
    if (readyToDraw_ && meshInstance_->IsPoseReady() && scene.HasPassFlags(kMeshPass)) {
        // An actor that casts no shadow is left out of shadow passes only.
        if (!scene.IsShadowPass() || castsShadows_) {
            const float brightness = GetAmbientBoost() + (brightnessBoost_ ? kBrightnessBoost : 0.0f);
            const WorldCoords coords = GetCoords();
            // The scene receives a pointer to the instance itself, so tint, brightness, transform
            // and skinning must be in place before AddRenderable.
            meshInstance_->SetColor(color_);
            meshInstance_->SetDiffuseAlpha(brightness);
            meshInstance_->SetTransform(coords.GetRegionCoords());
            meshInstance_->EnsureSkinning();
            scene.AddRenderable(meshInstance_.get(), coords.GetRegion());
            if (scene.HasPassFlags(kDebugPass)) {
                DebugRenderManager::Instance().AddOrientedBox(coords.GetRegion(), GetBounds(false), {1, 1, 1, 1});
            }
        }
    }
    // Stands outside the drawing conditions on purpose: an actor held back because its pose is not
    // ready still counts as wanted and so stays on the full update path. An invisible actor
    // returned earlier and drops to the reduced one.
    lastDrawnFrame_ = CurrentFrameNumber();
}

void Actor::UpdateTransparency(const std::vector<ConvexVolume>& occluders) {
    if (meshInstance_ == nullptr || !allowTransparency_) {
        return;
    }
    for (const ConvexVolume& volume : occluders) {
        meshInstance_->UpdateOcclusion(volume);
    }
}

// --- Geometry ---

void Actor::UpdateBounds() {
    const WorldCoords coords = GetCoords();
    // The axis-aligned box around the turned mesh box.
    const AABB own = AABB::FromOrientedBox(
        OrientedBox::FromTransformedAABB(coords.GetRegionCoords(), meshInstance_->GetObjectBox()));
    // Two boxes are stored: the actor's own under true, and the one that also encloses its
    // attached entities under false. Without a region the two are equal.
    SetBounds(own, true);
    AABB all = own;
    Region* region = coords.GetRegion();
    if (region != nullptr) {
        for (size_t i = 0; i < GetAttachedCount(); ++i) {
            Object* object = GetAttachedEntity(i);
            if (object == nullptr || !object->IsA<Entity>()) {
                continue;
            }
            auto* child = static_cast<Entity*>(object);
            // The child goes first, because its box is read right after; an attached actor does
            // the same for its own children.
            child->UpdateBounds();
            const AABB& childBox = child->GetBounds(false);
            const WorldCoords childCoords = child->GetCoords();
            // An origin with a coordinate of exactly 0 marks bounds that were never set.
            if (childCoords.GetRegion() == nullptr || childBox.center.x == 0.0f || childBox.center.y == 0.0f ||
                childBox.center.z == 0.0f) {
                continue;
            }
            // The child may stand in another region, so its center is converted into this one
            // before the union. On one axis, an own box from 4 to 6 and a child's from 7 to 9 give
            // 4 to 9.
            WorldVec3 origin(childCoords.GetRegion(), childBox.center);
            origin.ChangeRegion(region);
            all = AABB::Union(all, AABB{origin.GetRegionPosition(), childBox.half});
        }
    }
    SetBounds(all, false);
}

bool Actor::GetOrientedBox(OrientedBox& out) const {
    if (meshInstance_ == nullptr) {
        return false;
    }
    GraphicsMesh* mesh = meshInstance_->GetMesh();
    // Without a mesh the instance's unloaded cube stands in; it is scaled already.
    AABB box = meshInstance_->GetObjectBox();
    if (mesh != nullptr) {
        box = mesh->GetBoundingBox();
        // The mesh's box is in unscaled mesh units, unlike the instance's box it replaces.
        box.center = box.center * scale_;
        box.half = box.half * scale_;
    }
    out = OrientedBox::FromTransformedAABB(GetCoords().GetRegionCoords(), box);
    out.half = {std::max(box.half.x, kMinimumBoxHalf), std::max(box.half.y, kMinimumBoxHalf),
                std::max(box.half.z, kMinimumBoxHalf)};
    return true;
}

int Actor::GetNumHitBoxes() const {
    GraphicsMesh* mesh = meshInstance_ != nullptr ? meshInstance_->GetMesh() : nullptr;
    return mesh != nullptr ? static_cast<int>(mesh->GetNumHitBoxes()) : 0;
}

OrientedBox Actor::GetHitBox(int index) const {
    GraphicsMesh* mesh = meshInstance_ != nullptr ? meshInstance_->GetMesh() : nullptr;
    if (mesh == nullptr || index < 0 || static_cast<uint32_t>(index) >= mesh->GetNumHitBoxes()) {
        return {};
    }
    OrientedBox box = mesh->GetHitBox(static_cast<uint32_t>(index), meshInstance_->GetPose());
    // Scaling comes before the transform, while the box is still relative to the mesh origin;
    // afterwards it would multiply the actor's position too.
    box.center = box.center * scale_;
    box.half = box.half * scale_;
    box.Transform(GetCoords().GetRegionCoords());
    return box;
}

Vec3 Actor::GetMeshCenter() const {
    GraphicsMesh* mesh = meshInstance_ != nullptr ? meshInstance_->GetMesh() : nullptr;
    return mesh != nullptr ? mesh->GetBoundingBox().center : Vec3{};
}

float Actor::GetRadius() const {
    if (meshInstance_ == nullptr) {
        return 0.0f;
    }
    const OrientedBox& box = meshInstance_->GetWorldBox();
    // The mean of the two horizontal half sizes, height left out: 2 and 4 give 3.
    return (box.half.x + box.half.z) * 0.5f;
}

void Actor::IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const {
    hit.distance = kNoHit;
    if (meshInstance_ == nullptr) {
        return;
    }
    // The ray is taken into the actor's space rather than the mesh into the ray's, so one inverse
    // replaces transforming the geometry.
    const Coords inverse = GetCoords().GetRegionCoords().Inverse();
    const Ray local{inverse.TransformPoint(ray.origin), inverse.TransformVector(ray.direction)};
    MeshRayHit meshHit;
    meshInstance_->RayCast(local, meshHit, true);
    hit.distance = meshHit.distance;
    if (meshHit.distance < kNoHit) {
        // The distance counts in lengths of the direction vector, which the change of space leaves
        // intact, so it applies to the original ray unchanged.
        hit.point = ray.origin + ray.direction * meshHit.distance;
        hit.detail = meshHit.detail;
    }
}

WorldCoords Actor::GetAttachPointCoords(const Md5Digest& pointHash) const {
    Coords point;
    GraphicsMesh* mesh = meshInstance_->GetMesh();
    // Until the mesh has loaded, the point stays a default frame.
    if (mesh != nullptr && mesh->GetLoadState() == ResourceLoadState::Loaded) {
        point = mesh->GetAttachPointTransform(meshInstance_->GetPose(), pointHash);
    }
    return GetCoords() * ScaledFrame(point, meshInstance_->GetScale());
}

WorldCoords Actor::GetAttachPointCoordsOrOrigin(const Md5Digest& pointHash) const {
    GraphicsMesh* mesh = meshInstance_->GetMesh();
    if (mesh == nullptr || mesh->FindAttachPoint(pointHash) == nullptr) {
        return GetCoords();
    }
    return GetCoords() * mesh->GetAttachPointTransform(meshInstance_->GetPose(), pointHash);
}

// --- Events ---

void Actor::OnAnimationEvent(Entity* source, const Md5Digest& event) {
    Entity::OnAnimationEvent(source, event);
    const ActorEventNames& names = EventNames();
    if (event == names.cameraShake || event == names.longCameraShake) {
        const bool longShake = event == names.longCameraShake;
        GameEvent_CameraShake shake;
        // The long shake is also the stronger one: 9000 at 0.75 against 500 at 0.5.
        shake.duration = longShake ? 9000.0f : 500.0f;
        shake.intensity = longShake ? 0.75f : 0.5f;
        EventManager::Instance()->SendEvent(shake, GameEvent_CameraShake::kName);
    } else if (event == names.displaceGrass) {
        if (TheEngine().GetWorld() != nullptr) {
            gEngine->GetWorld()->ApplyTerrainInfluence(GetCoords().GetOrigin(), 0, kGrassRadius, kGrassStrength);
        }
    }
}

// --- Level state ---

void Actor::SaveState(BinaryWriter& writer) const {
    Entity::SaveState(writer);
    // hasSavedPose_ keeps a pose that came from a saved state in later saves, even if the actor is
    // no rag doll then.
    if (meshInstance_ != nullptr && (GetPhysicsType() == PhysicsType::RagDoll || hasSavedPose_)) {
        writer.WriteUInt32(1);
        meshInstance_->SavePose(writer);
    } else {
        // The marker is written without a pose as well, because LoadState reads one for each
        // actor; leaving it out would shift everything read after it.
        writer.WriteUInt32(0);
    }
}

void Actor::LoadState(MemoryReader& reader) {
    Entity::LoadState(reader);
    if (reader.ReadUInt32() == 1 && meshInstance_ != nullptr) {
        meshInstance_->LoadPose(reader);
        hasSavedPose_ = true;
    }
}

void Actor::CreatePhysicsObject() {
    // An existing body is kept, so changing the physics type does not replace it through this
    // call.
    if (HasPhysicsObject()) {
        return;
    }
    if (GetPhysicsType() == PhysicsType::RagDoll) {
        SetPhysicsObject(std::make_unique<PhysicsRagDoll>(*this, PhysicsRagDoll::kActorMaxSteps));
        return;
    }
    Entity::CreatePhysicsObject();
}

void Actor::SetVelocity(Vec3 velocity) {
    if (PhysicsEngine* physics = TheEngine().GetPhysicsEngine()) {
        physics->SetLinearVelocity(this, velocity);
    }
}

bool Actor::IsLoaded() const {
    // The attachment flag is raised by an Update that finds the mesh loaded, or by
    // MarkMeshAttachmentsCreated. Waiting for this without updating the actor may therefore never
    // end.
    return Entity::IsLoaded() && meshAttachmentsCreated_ && meshInstance_ != nullptr && meshInstance_->IsReady();
}

} // namespace GAME
