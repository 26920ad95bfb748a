/*
 * Turns an actor's mesh description into jointed ODE bodies and turns the simulated bodies back
 * into a skeleton pose. AddToSimulation creates the bodies, places them from a pose and joins
 * them, in that order, because joints are anchored to bodies already in place. From then on
 * PreStep counts steps and rest, FindCollisions makes contact joints, UpdateEntity shows the
 * result and IsActive reads the counters. Body positions stay in the coordinates of the actor's
 * region, while reference_ and Offset translate to and from the coordinates of the world's
 * collision queries.
 */
#include "Engine/Physics/PhysicsRagDoll.h"

#include "Engine/Animation/SkeletonPose.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Physics/PhysicsRigidBody.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Time/Timer.h"

#include <ode/ode.h>

#include <cmath>
#include <cstdio>
#include <functional>

namespace GAME {

namespace {

/// Half extents below this are raised to it, so that no body has an empty box.
constexpr float kSmallestExtent = 0.1f;
// Stands in for a density that is zero, negative or not finite.
constexpr float kDefaultDensity = 100.0f;
constexpr int32_t kTouchHits = 2;

PhysicsEngine* Physics() {
    return TheEngine().GetPhysicsEngine();
}

Vec3 ToVec3(const dReal* v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

bool IsFinitePositive(float value) {
    return std::isfinite(value) && value > 0.0f;
}

World* WorldOf(const Actor& actor) {
    Region* region = actor.GetRegion();
    return region != nullptr ? region->GetWorld() : nullptr;
}

GraphicsMesh* MeshOf(const Actor& actor) {
    GraphicsMeshInstance* instance = actor.GetMeshInstance();
    return instance != nullptr ? instance->GetMesh() : nullptr;
}

float ScaleOf(const Actor& actor) {
    GraphicsMeshInstance* instance = actor.GetMeshInstance();
    return instance != nullptr ? instance->GetScale() : 1.0f;
}

// Scales the origin alone; the rotation rows keep their length, so the result is still a frame ODE
// can take.
Coords WithOriginScaled(Coords frame, float factor) {
    frame.t = frame.t * factor;
    return frame;
}

} // namespace

PhysicsRagDoll::PhysicsRagDoll(Actor& actor, int32_t maxSteps) : actor_(&actor), maxSteps_(maxSteps) {}

PhysicsRagDoll::~PhysicsRagDoll() {
    // Destroying a body only detaches its joints in ODE; the joints themselves are freed with
    // their group below.
    for (RagDollBody& body : bodies_) {
        if (body.body != nullptr) {
            dBodyDestroy(body.body);
        }
    }
    if (jointGroup_ != nullptr) {
        dJointGroupDestroy(jointGroup_);
    }
}

Coords PhysicsRagDoll::BodyCoordsFromBones(const Coords& parent, const Coords& child) {
    Coords frame = parent;
    frame.t = (parent.t + child.t) * 0.5f;
    // A mirrored frame is not a rotation, which is what ODE expects of a body. Negating one axis
    // restores the handedness and leaves the other two axes on the bone.
    if (frame.IsMirrored()) {
        frame.row1 = -frame.row1;
    }
    return frame;
}

// Add this to go from query coordinates to body coordinates, and subtract it for the way back. In
// a network game with a region, reference_ is that region's own zero point, so the shift is zero.
Vec3 PhysicsRagDoll::Offset() const {
    Region* region = actor_->GetRegion();
    return region != nullptr ? region->ToLocalCoords(reference_) : Vec3{0, 0, 0};
}

WorldVec3 PhysicsRagDoll::QueryReference(const WorldVec3& reference) const {
    Region* region = actor_->GetRegion();
    const bool shared = TheEngine().IsNetworkGame();
    return shared && region != nullptr ? WorldVec3(region, Vec3{0, 0, 0}) : reference;
}

void PhysicsRagDoll::AddToSimulation(const WorldVec3& reference) {
    ownDraws_ = TheEngine().IsNetworkGame();
    // Seeding has to come before PlaceBodies, since CreateJoints already draws numbers to decide
    // which breakable joints hold.
    if (ownDraws_) {
        random_.Seed(actor_->GetObjectId());
    }
    reference_ = QueryReference(reference);
    SkeletonPose pose;
    // The pose is taken before StopAnimations is called at the end, so stopping the animations has
    // no influence on where the bodies are placed.
    StartingPose(pose);
    CreateBodies();
    PlaceBodies(pose);
    ApplyInitialReaction();
    actor_->StopAnimations();
}

void PhysicsRagDoll::StartingPose(SkeletonPose& pose) const {
    actor_->CopyPose(pose);
}

// Makes one body per description and skips none, so an index into bodies_ is also an index into
// the mesh's rigidBodies. CreateJoints relies on this when it looks up rigidBody0 and rigidBody1.
// Without a physics world or a mesh the list stays empty, and the other methods then have no
// bodies to work on.
void PhysicsRagDoll::CreateBodies() {
    for (RagDollBody& body : bodies_) {
        dBodyDestroy(body.body);
    }
    bodies_.clear();
    PhysicsEngine* physics = Physics();
    GraphicsMesh* mesh = MeshOf(*actor_);
    if (physics == nullptr || physics->GetWorld() == nullptr || mesh == nullptr) {
        return;
    }
    const float scale = ScaleOf(*actor_);
    for (const RigidBodyDescription& description : mesh->GetDescription().rigidBodies) {
        RagDollBody body;
        body.description = description;
        // The origins are stored already scaled to the instance. WritePose divides the scale out
        // again, so the two places must change together.
        body.description.parentFrame.t = description.parentFrame.t * scale;
        body.description.childFrame.t = description.childFrame.t * scale;
        // A mass box of no, negative or unknown size or density is invalid to the physics library.
        Vec3 extents = description.extents * scale;
        // Each side is judged alone and after scaling: (0.5, 0, -1) becomes (0.5, 0.1, 0.1), while
        // a small positive side such as 0.05 is kept.
        for (int i = 0; i < 3; ++i) {
            if (!IsFinitePositive(extents[i])) {
                extents[i] = kSmallestExtent;
            }
        }
        body.description.extents = extents;
        if (!IsFinitePositive(body.description.density)) {
            body.description.density = kDefaultDensity;
        }
        body.body = dBodyCreate(physics->GetWorld());
        bodies_.push_back(std::move(body));
    }
}

// Works once per rag doll. PreStep calls it again on each step with the current pose, and the flag
// keeps those calls from pulling simulated bodies back to the animation. The flag is set before
// the mesh is looked up, so a call that finds no mesh is not repeated either.
void PhysicsRagDoll::PlaceBodies(const SkeletonPose& pose) {
    if (placed_) {
        return;
    }
    placed_ = true;
    GraphicsMesh* mesh = MeshOf(*actor_);
    if (mesh == nullptr) {
        return;
    }
    const Coords actorFrame = actor_->GetCoords().GetRegionCoords();
    const float scale = ScaleOf(*actor_);
    for (RagDollBody& body : bodies_) {
        // Frames apply from left to right: the bone's mesh-space origin is scaled first, then the
        // actor's frame carries it into the region. A bone 2 units from the mesh origin at scale
        // 1.5 ends up 3 units from the actor.
        const Coords parent =
            WithOriginScaled(mesh->GetPosedBoneTransformByName(pose, body.description.parentHash), scale) * actorFrame;
        const Coords child =
            WithOriginScaled(mesh->GetPosedBoneTransformByName(pose, body.description.childHash), scale) * actorFrame;
        SetBodyCoords(body.body, BodyCoordsFromBones(parent, child));
        dMass mass;
        dMassSetZero(&mass);
        const Vec3& sides = body.description.extents;
        dMassSetBox(&mass, body.description.density, sides.x, sides.y, sides.z);
        dBodySetMass(body.body, &mass);
    }
    // ODE stores anchors and axes relative to the attached bodies as they stand, so the joints can
    // be made only after the loop has placed all bodies.
    CreateJoints();
}

// Joints come from the mesh description and go into jointGroup_, which the destructor frees as a
// whole. An entry with a body index outside the list is passed over, and the rest are still made.
void PhysicsRagDoll::CreateJoints() {
    PhysicsEngine* physics = Physics();
    GraphicsMesh* mesh = MeshOf(*actor_);
    if (bodies_.empty() || physics == nullptr || mesh == nullptr) {
        return;
    }
    jointGroup_ = dJointGroupCreate(0);
    dWorldID world = physics->GetWorld();
    const auto count = static_cast<int32_t>(bodies_.size());
    for (const JointDescription& joint : mesh->GetDescription().joints) {
        if (joint.rigidBody0 < 0 || joint.rigidBody0 >= count || joint.rigidBody1 < 0 || joint.rigidBody1 >= count) {
            continue;
        }
        // A body joined to itself is refused by the physics library, fatally.
        if (joint.rigidBody0 == joint.rigidBody1) {
            continue;
        }
        // A breakChance of 30 drops the joint when the draw's remainder is 0 to 29. Joints that
        // are not breakable take no draw, so the sequence of draws depends on the order and kind
        // of the mesh's joints.
        if (joint.breakable && NextDraw() % 100 < joint.breakChance) {
            continue;
        }
        const RagDollBody& a = bodies_[size_t(joint.rigidBody0)];
        const RagDollBody& b = bodies_[size_t(joint.rigidBody1)];
        const Coords frameA = GetBodyCoords(a.body);
        // The description's frame is relative to body a, so multiplying by that body's current
        // frame gives the anchor in region coordinates. A jointConnection other than 0 picks the
        // child bone's end of the body, and 0 the parent's.
        const Coords anchor =
            (joint.jointConnection != 0 ? a.description.childFrame : a.description.parentFrame) * frameA;
        const Vec3& at = anchor.t;
        dJointID made = nullptr;
        switch (joint.jointType) {
        case JointType::Ball:
            made = dJointCreateBall(world, jointGroup_);
            // In each case the bodies are attached before anchor and axes are set, because ODE
            // converts those into the attached bodies' own coordinates at the moment they are set.
            dJointAttach(made, a.body, b.body);
            dJointSetBallAnchor(made, at.x, at.y, at.z);
            break;
        case JointType::Hinge: {
            made = dJointCreateHinge(world, jointGroup_);
            dJointAttach(made, a.body, b.body);
            dJointSetHingeAnchor(made, at.x, at.y, at.z);
            // With an axis number outside 0 to 2 the hinge keeps ODE's default axis and has no
            // stops. With a valid one, both stops at 0 hold the angle the bodies have at this
            // moment.
            if (joint.jointAxis0 >= 0 && joint.jointAxis0 <= 2) {
                const Vec3& axis = anchor.Row(joint.jointAxis0);
                dJointSetHingeAxis(made, axis.x, axis.y, axis.z);
                dJointSetHingeParam(made, dParamLoStop, 0);
                dJointSetHingeParam(made, dParamHiStop, 0);
            }
            break;
        }
        case JointType::Fixed:
            // A slider already keeps its two bodies from turning against each other; closing both
            // stops at 0 takes away the sliding too, which leaves a rigid connection.
            made = dJointCreateSlider(world, jointGroup_);
            dJointAttach(made, a.body, b.body);
            dJointSetSliderAxis(made, anchor.row0.x, anchor.row0.y, anchor.row0.z);
            dJointSetSliderParam(made, dParamLoStop, 0);
            dJointSetSliderParam(made, dParamHiStop, 0);
            break;
        case JointType::Universal:
            made = dJointCreateUniversal(world, jointGroup_);
            dJointAttach(made, a.body, b.body);
            dJointSetUniversalAnchor(made, at.x, at.y, at.z);
            // The two axes of a universal joint must be perpendicular, which two different rows of
            // the anchor's rotation are. Each axis has its own pair of stops.
            dJointSetUniversalAxis1(made, anchor.row1.x, anchor.row1.y, anchor.row1.z);
            dJointSetUniversalParam(made, dParamLoStop, 0);
            dJointSetUniversalParam(made, dParamHiStop, 0);
            dJointSetUniversalAxis2(made, anchor.row2.x, anchor.row2.y, anchor.row2.z);
            dJointSetUniversalParam(made, dParamLoStop2, 0);
            dJointSetUniversalParam(made, dParamHiStop2, 0);
            break;
        case JointType::None:
            break;
        }
        if (made != nullptr) {
            ++jointCount_;
        }
    }
}

// Builds a new pose from the bodies each time, so nothing carries over from the pose of the step
// before.
void PhysicsRagDoll::UpdateEntity() {
    GraphicsMeshInstance* instance = actor_->GetMeshInstance();
    if (instance == nullptr) {
        return;
    }
    SkeletonPose pose;
    WritePose(pose);
    instance->SetPose(pose);
}

void PhysicsRagDoll::PreStep(const WorldVec3& reference) {
    reference_ = QueryReference(reference);
    bool settled = true;
    for (const RagDollBody& body : bodies_) {
        // Such a body neither proves nor prevents rest: if one falls at -40 after the first
        // contact and the others are still, the step counts as settled.
        if (collisionsStarted_ && dBodyGetLinearVel(body.body)[1] < kFallingSpeed) {
            continue;
        }
        if (!IsBodySettled(body.body, 2.0f, 16.0f)) {
            settled = false;
        }
    }
    // Settled steps must follow one another; a single body in motion starts the count again from
    // 0.
    restCount_ = settled ? restCount_ + 1 : 0;
    ++stepCount_;
    SkeletonPose pose;
    actor_->CopyPose(pose);
    PlaceBodies(pose);
}

// Both limits are inclusive, so the 16th settled step in a row ends the fall, as does step 1001
// when maxSteps_ is 1000.
bool PhysicsRagDoll::IsActive() const {
    return actor_->IsVisible() && actor_->GetMeshInstance() != nullptr && restCount_ <= kRestSteps &&
           stepCount_ <= maxSteps_;
}

// Each body receives the full force, not a share of it, so the total grows with the number of
// bodies. A force with a value that is not finite is dropped for all of them.
void PhysicsRagDoll::AddForce(Vec3 force) {
    if (!force.IsFinite()) {
        return;
    }
    for (RagDollBody& body : bodies_) {
        dBodyAddForce(body.body, force.x, force.y, force.z);
    }
}

void PhysicsRagDoll::SetLinearVelocity(Vec3 velocity) {
    if (!velocity.IsFinite()) {
        return;
    }
    for (RagDollBody& body : bodies_) {
        dBodySetLinearVel(body.body, velocity.x, velocity.y, velocity.z);
    }
}

void PhysicsRagDoll::SetAngularVelocity(Vec3 velocity) {
    if (!velocity.IsFinite()) {
        return;
    }
    // Each body spins about its own centre; the rag doll is not turned as a whole.
    for (RagDollBody& body : bodies_) {
        dBodySetAngularVel(body.body, velocity.x, velocity.y, velocity.z);
    }
}

void PhysicsRagDoll::SetBodyLinearVelocity(size_t index, Vec3 velocity) {
    if (index < bodies_.size() && velocity.IsFinite()) {
        dBodySetLinearVel(bodies_[index].body, velocity.x, velocity.y, velocity.z);
    }
}

void PhysicsRagDoll::SetGravityMode(bool enabled) {
    for (RagDollBody& body : bodies_) {
        dBodySetGravityMode(body.body, enabled ? 1 : 0);
    }
}

OrientedBox PhysicsRagDoll::BodyBox(const RagDollBody& body) const {
    const Coords frame = GetBodyCoords(body.body);
    OrientedBox box;
    box.half = body.description.extents;
    box.axis[0] = frame.row0;
    box.axis[1] = frame.row1;
    box.axis[2] = frame.row2;
    // From region to query coordinates: a body at x = 12 with the reference at x = 10 gives a box
    // centred at x = 2.
    box.center = frame.t - Offset();
    return box;
}

// Asks one question for the whole rag doll, with an upright box around the boxes of its colliding
// bodies. That box also covers the gaps between bodies, so it can report a touch before a single
// body has one.
bool PhysicsRagDoll::IsTouchingWorld() const {
    World* world = WorldOf(*actor_);
    if (world == nullptr) {
        return false;
    }
    bool any = false;
    AABB around;
    for (const RagDollBody& body : bodies_) {
        if (!body.description.collides) {
            continue;
        }
        const AABB bounds = AABB::FromOrientedBox(BodyBox(body));
        around = any ? AABB::Union(around, bounds) : bounds;
        any = true;
    }
    // A rag doll without colliding bodies never touches anything.
    if (!any || !around.center.IsFinite()) {
        return false;
    }
    Contact hits[kTouchHits];
    return world->GetBoxContacts(actor_, OrientedBox(around), hits, kTouchHits, reference_, 3, kSurfaceNone) > 0;
}

// The flags belong to the rag doll, not to the body, so the first body to ask takes the sound for
// all. Water also uses up the ground sound: ground then water gives two sounds, water then ground
// gives one.
bool PhysicsRagDoll::TakeFallSound(const RagDollBody& body, int32_t surfaceKind) {
    if (!body.description.playsFallSound) {
        return false;
    }
    if (surfaceKind == kSurfaceWater) {
        if (waterSoundPlayed_) {
            return false;
        }
        waterSoundPlayed_ = true;
        groundSoundPlayed_ = true;
        return true;
    }
    if (groundSoundPlayed_) {
        return false;
    }
    groundSoundPlayed_ = true;
    return true;
}

void PhysicsRagDoll::FindCollisions() {
    PhysicsEngine* physics = Physics();
    World* world = WorldOf(*actor_);
    if (physics == nullptr || world == nullptr || bodies_.empty()) {
        return;
    }
    // Until the first touch, a step costs one coarse query instead of one box per body. Once the
    // flag is set, the coarse test is never repeated.
    if (!collisionsStarted_) {
        if (!IsTouchingWorld()) {
            return;
        }
        OnCollisionsStarted();
        collisionsStarted_ = true;
    }
    std::vector<CollisionProbe> probes;
    // Runs parallel to probes, because bodies that do not collide are left out: with bodies 0, 1
    // and 2 and no collision for 1, owners is {0, 2} and probes[1] belongs to body 2.
    std::vector<size_t> owners;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        if (!bodies_[i].description.collides) {
            continue;
        }
        const OrientedBox box = BodyBox(bodies_[i]);
        if (std::isnan(box.center.x) || std::isnan(box.center.y) || std::isnan(box.center.z)) {
            std::printf("NAN %s %s %d\n", "Code/Project/Engine/PhysicsRagDoll", "FindCollisions", 234);
            continue;
        }
        probes.emplace_back(kMaxContactDepth, box);
        owners.push_back(i);
    }
    if (probes.empty()) {
        return;
    }
    world->GetProbeContacts(actor_, probes, reference_, 3, kSurfaceNone);
    // Contacts come back relative to reference_, so this undoes the subtraction made in BodyBox
    // before a point is handed to ODE.
    const Vec3 offset = Offset();
    for (size_t q = 0; q < probes.size(); ++q) {
        const RagDollBody& body = bodies_[owners[q]];
        const HeightHitList& hits = probes[q].GetHits();
        if (hits.count > 0) {
            physics->DrawContacts(std::span<const Contact>(hits.contacts.data(), hits.count));
        }
        std::vector<CollisionEvent> events;
        for (uint32_t h = 0; h < hits.count; ++h) {
            const Contact& hit = hits.contacts[h];
            Entity* other = dynamic_cast<Entity*>(hit.owner);
            // Successive hits with the same entity and surface kind share an event, and only the
            // latest event is compared: kinds A, A, B, A of one owner give three events. This
            // stands before the tests below, so water and deep contacts are reported although they
            // make no joint.
            if (events.empty() || events.back().other != other || events.back().surfaceKind != hit.kind) {
                events.push_back({other, hit.kind, hit.normal, TakeFallSound(body, hit.kind)});
            }
            // Water gets no joint and so does not hold the body up. The negated comparison also
            // refuses a depth that is not a number, and a depth of exactly 0.25.
            if (hit.kind == kSurfaceWater || !(hit.depth < kMaxContactDepth)) {
                continue;
            }
            const Vec3 at = hit.point + offset;
            if (!at.IsFinite() || !hit.normal.IsFinite()) {
                continue;
            }
            dContact contact{};
            contact.surface.mode = 0;
            // Infinite friction keeps the touching point from sliding along the surface.
            contact.surface.mu = dInfinity;
            contact.geom.pos[0] = at.x;
            contact.geom.pos[1] = at.y;
            contact.geom.pos[2] = at.z;
            contact.geom.normal[0] = hit.normal.x;
            contact.geom.normal[1] = hit.normal.y;
            contact.geom.normal[2] = hit.normal.z;
            contact.geom.depth = hit.depth;
            dJointID joint = dJointCreateContact(physics->GetWorld(), physics->GetContactGroup(), &contact);
            // The null second body stands for the static world in ODE. The joint lives in the
            // physics engine's contact group, apart from the rag doll's own joints.
            dJointAttach(joint, body.body, nullptr);
        }
        for (const CollisionEvent& event : events) {
            ReportCollision(event);
        }
    }
}

void PhysicsRagDoll::ReportCollision(const CollisionEvent& event) {
    Contact info;
    info.owner = event.other;
    info.kind = event.surfaceKind;
    info.normal = event.normal;
    info.sound = event.sound;
    actor_->OnCollision(info);
    // Hits on another entity end here; only hits without one go on to disturb the terrain or
    // water.
    if (event.other != nullptr || bodies_.empty()) {
        return;
    }
    const int32_t now = GameTimer::CurrentTime();
    // Disturbances are more than 250 ms apart for the whole rag doll: after one at 1000, an event
    // at 1250 is ignored and one at 1251 passes.
    if (now - lastInfluenceTime_ <= 250) {
        return;
    }
    lastInfluenceTime_ = now;
    if (World* world = WorldOf(*actor_)) {
        // The first body speaks for the rag doll, whichever body was hit. Its position needs no
        // Offset, as it is already in the region's coordinates. A linear speed of 3 with an
        // angular speed of 4 gives a strength of 5.
        dxBody* first = bodies_.front().body;
        const Vec3 v = ToVec3(dBodyGetLinearVel(first));
        const Vec3 w = ToVec3(dBodyGetAngularVel(first));
        world->ApplyTerrainInfluence(WorldVec3(actor_->GetRegion(), ToVec3(dBodyGetPosition(first))),
                                     event.surfaceKind == kSurfaceWater ? 3 : 0, 1.0f,
                                     std::sqrt(v.LengthSquared() + w.LengthSquared()));
    }
}

void PhysicsRagDoll::WritePose(SkeletonPose& pose) const {
    GraphicsMeshInstance* instance = actor_->GetMeshInstance();
    GraphicsMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    if (mesh == nullptr) {
        return;
    }
    const Coords inverse = actor_->GetCoords().GetRegionCoords().Inverse();
    const float scale = ScaleOf(*actor_);
    // A scale of 0 has no inverse, so lengths are then left as they are.
    const float unscale = scale != 0.0f ? 1.0f / scale : 1.0f;

    // The mesh-space frame of every bone a body names; a later body overrides an earlier one.
    std::vector<std::pair<Md5Digest, Coords>> named;
    auto name = [&named](const Md5Digest& key, const Coords& frame) {
        for (auto& [k, f] : named) {
            if (k == key) {
                f = frame;
                return;
            }
        }
        named.emplace_back(key, frame);
    };
    for (size_t i = 0; i < bodies_.size(); ++i) {
        const RagDollBody& body = bodies_[i];
        Coords frame = GetBodyCoords(body.body);
        // A position that is not finite would spread to each bone the body names, so the frame of
        // the instance's box takes its place.
        if (!frame.t.IsFinite()) {
            const RigidBodyDescription& d = body.description;
            Engine::Log(
                Engine::kLogInfo,
                "Invalid rigid body data in rag doll. Body %d of %s: <%f, %f, %f>\n %s: <%f, %f, %f>\n %s: <%f, "
                "%f, %f>\n",
                static_cast<int>(i), mesh->GetFileName(), frame.t.x, frame.t.y, frame.t.z, d.parentName.c_str(),
                d.parentFrame.t.x, d.parentFrame.t.y, d.parentFrame.t.z, d.childName.c_str(), d.childFrame.t.x,
                d.childFrame.t.y, d.childFrame.t.z);
            frame = instance->GetWorldBox().GetCoords();
        }
        Coords local = frame * inverse;
        local.t = local.t * unscale;
        // CreateBodies scaled these two origins, so the scale is taken out first: 0.5 stored as
        // 1.0 at scale 2 becomes 0.5 again. The fused bones' frames were copied unscaled and are
        // used directly.
        name(body.description.parentHash, WithOriginScaled(body.description.parentFrame, unscale) * local);
        name(body.description.childHash, WithOriginScaled(body.description.childFrame, unscale) * local);
        for (const FusedBone& fused : body.description.fusedBones) {
            name(fused.nameHash, fused.frame * local);
        }
    }

    // The mesh keeps each bone relative to its parent's posed frame and its own bind offset, so the
    // mesh-space frames become the transforms that give them. A bone no body names keeps its bind
    // offset from its parent.
    const uint32_t boneCount = mesh->GetNumBones();
    std::vector<Coords> model(boneCount);
    std::vector<uint8_t> done(boneCount, 0);
    // Holds pointers into named, which must not grow from here on.
    std::vector<const Coords*> given(boneCount, nullptr);
    for (uint32_t b = 0; b < boneCount; ++b) {
        for (const auto& [key, frame] : named) {
            if (key == mesh->GetBone(b).nameHash) {
                given[b] = &frame;
            }
        }
    }
    std::function<const Coords&(uint32_t)> modelOf = [&](uint32_t b) -> const Coords& {
        if (done[b] == 0) {
            // Marked before the parent is visited, so bones whose parents form a loop end the
            // recursion instead of repeating it forever. The returned references stay valid
            // because model has its full size from the start.
            done[b] = 1;
            const MeshBone& bone = mesh->GetBone(b);
            if (given[b] != nullptr) {
                model[b] = *given[b];
            } else if (bone.parent >= 0 && static_cast<uint32_t>(bone.parent) < boneCount) {
                model[b] = bone.bindLocal * modelOf(static_cast<uint32_t>(bone.parent));
            } else {
                model[b] = bone.bindLocal;
            }
        }
        return model[b];
    };
    for (uint32_t b = 0; b < boneCount; ++b) {
        if (given[b] == nullptr) {
            continue;
        }
        const MeshBone& bone = mesh->GetBone(b);
        Coords parentFrame;
        if (bone.parent >= 0 && static_cast<uint32_t>(bone.parent) < boneCount) {
            parentFrame = modelOf(static_cast<uint32_t>(bone.parent));
        }
        // Solves entry * bindLocal * parent = model for the entry. A bone still at its bind offset
        // from its parent therefore gets the identity, and only a departure from the bind pose
        // shows up here.
        pose.SetBoneCoords(bone.nameHash, modelOf(b) * parentFrame.Inverse() * bone.bindLocal.Inverse());
    }
}

void PhysicsRagDoll::DebugDraw() {
    Region* region = actor_->GetRegion();
    if (region == nullptr) {
        return;
    }
    DebugRenderManager& debug = DebugRenderManager::Instance();
    const Vec3 offset = Offset();
    for (const RagDollBody& body : bodies_) {
        OrientedBox box = BodyBox(body);
        // BodyBox answers in query coordinates, but the lines are drawn in the region, so the
        // shift is added back. The box's axes 0, 1 and 2 appear in red, green and blue.
        box.center += offset;
        debug.AddBox(region, box, DebugColor{0.5f, 0.5f, 1.0f, 1.0f});
        const DebugColor colours[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        for (int i = 0; i < 3; ++i) {
            debug.AddLine(region, box.center, box.center + box.axis[i] * 0.2f, colours[i], nullptr);
        }
    }
}

} // namespace GAME
