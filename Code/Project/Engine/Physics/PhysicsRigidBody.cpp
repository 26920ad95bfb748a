/*
 * Couples one entity to an ODE body in an exchange repeated for each step: the entity's placement
 * is written into the body, and the body's result is read back and handed to the world as a move.
 * AddToSimulation has to come first, since without body_ the forces, contacts and entity updates
 * do nothing. PreStep then sets reference_, the point body coordinates are measured from, and the
 * rest and step counters that FindCollisions and UpdateEntity depend on. FindCollisions turns the
 * world's contacts into joints for ODE to solve, then reports the obstacles met to the entities
 * involved.
 */
#include "Engine/Physics/PhysicsRigidBody.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Utility/Time/Timer.h"

#include <ode/ode.h>

#include <array>
#include <cmath>

namespace GAME {

namespace {

PhysicsEngine* Physics() {
    return TheEngine().GetPhysicsEngine();
}

World* WorldOf(const Entity& entity) {
    Region* region = entity.GetRegion();
    return region != nullptr ? region->GetWorld() : nullptr;
}

Vec3 ToVec3(const dReal* v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

/// The larger of two depths, a number winning over NaN.
float DeeperOf(float a, float b) {
    // A comparison with NaN is false, so without these tests a = 0.1 and b = NaN would yield NaN.
    // Two NaNs still give NaN, which the depth test in FindCollisions rejects.
    if (std::isnan(a)) {
        return b;
    }
    if (std::isnan(b)) {
        return a;
    }
    return a > b ? a : b;
}

} // namespace

PhysicsRigidBody::PhysicsRigidBody(Entity& entity) : entity_(&entity) {}

// The body belongs to this object and is null if AddToSimulation found no physics world. ODE
// detaches joints from a destroyed body but does not delete them; they stay with their joint
// group.
PhysicsRigidBody::~PhysicsRigidBody() {
    if (body_ != nullptr) {
        dBodyDestroy(body_);
    }
}

void PhysicsRigidBody::AddToSimulation(const WorldVec3& reference) {
    reference_ = reference;
    PhysicsEngine* physics = Physics();
    if (physics == nullptr || physics->GetWorld() == nullptr) {
        return;
    }
    dMass mass;
    dMassSetZero(&mass);
    body_ = dBodyCreate(physics->GetWorld());
    // An entity without a shape of its own is simulated as the smallest box an actor may have,
    // placed at its coordinates.
    OrientedBox box;
    if (!entity_->GetOrientedBox(box)) {
        box = OrientedBox(Vec3{0.1f, 0.1f, 0.1f}, entity_->GetCoords().GetRegionCoords());
    }
    Vec3 half = box.half;
    for (int i = 0; i < 3; ++i) {
        // The negated comparison also catches NaN, while infinity passes it and needs the second
        // test. A half extent of 0.04 becomes 0.1, so the mass never gets a zero or non-finite
        // side.
        if (!(half[i] >= 0.1f) || !std::isfinite(half[i])) {
            half[i] = 0.1f;
        }
    }
    dMassSetBox(&mass, 100.0, half.x, half.y, half.z);
    dBodySetMass(body_, &mass);
    // ODE places a body by its centre of mass, so the body starts at the box's centre and not at
    // the entity's origin.
    const WorldCoords frame(WorldVec3(entity_->GetRegion(), box.center), box.axis[0], box.axis[1], box.axis[2]);
    SetBodyWorldCoords(body_, reference_, frame);
}

void PhysicsRigidBody::PreStep(const WorldVec3& reference) {
    reference_ = reference;
    if (body_ == nullptr) {
        // Without a body there is nothing to simulate; a full rest count makes IsActive false
        // straight away.
        restCount_ = kRestSteps;
        return;
    }
    // One unsettled step throws the count away: 15 settled steps followed by a moving one start
    // again from 0.
    restCount_ = IsBodySettled(body_, 0.8f, 5.0f) ? restCount_ + 1 : 0;
    // The threshold is a vertical velocity, not a height. With -20, a body falling at -25 ends
    // here; the default 0 switches the test off.
    if (killThreshold_ < 0.0f && dBodyGetLinearVel(body_)[1] < killThreshold_) {
        entity_->OnBelowKillHeight();
        restCount_ = kRestSteps;
    }
    // The body is placed afresh from the entity, so a move made by other code between steps
    // carries over. The mesh centre is rotated into the entity's frame first; UpdateEntity
    // subtracts the same offset on the way back.
    WorldCoords frame = entity_->GetCoords();
    const Vec3 centre = entity_->GetMeshCenter();
    frame.GetOrigin().TranslateLocal(frame.RotateVector(centre));
    ++stepCount_;
    SetBodyWorldCoords(body_, reference_, frame);
}

void PhysicsRigidBody::UpdateEntity() {
    if (body_ == nullptr) {
        return;
    }
    // Once the object has ended, the entity keeps its last placement and ODE stops moving the
    // body.
    if (!IsActive()) {
        dBodyDisable(body_);
        return;
    }
    Region* region = entity_->GetRegion();
    WorldCoords out{WorldVec3(region, Vec3{0, 0, 0})};
    GetBodyWorldCoords(body_, reference_, out);
    const Vec3 bodyPosition = out.GetOrigin().GetRegionPosition();
    if (!bodyPosition.IsFinite()) {
        Engine::Log(Engine::kLogDetail, "Physics entity has infinite position - %s", entity_->GetObjectName());
        return;
    }
    // Undoes the offset PreStep added, using the body's new rotation, since the centre has turned
    // with the body.
    const Vec3 origin = bodyPosition - out.RotateVector(entity_->GetMeshCenter());
    const WorldCoords current = entity_->GetCoords();
    const Vec3 delta = origin - current.GetOrigin().GetRegionPosition();
    // The new axes are combined with the old origin, and the movement is then applied as a
    // translation from there, so the target is expressed starting from the entity's present
    // region.
    WorldCoords target(current.GetOrigin(), out.GetRow(0), out.GetRow(1), out.GetRow(2));
    target.Translate(delta);
    if (World* world = WorldOf(*entity_)) {
        world->MoveEntity(entity_, target);
    }
}

void PhysicsRigidBody::AddForce(Vec3 force) {
    if (body_ != nullptr && force.IsFinite()) {
        dBodyAddForce(body_, force.x, force.y, force.z);
    }
}

void PhysicsRigidBody::AddForceAtPosition(Vec3 force, const WorldVec3& position) {
    // ODE works in coordinates relative to reference_, so a world position has to be converted
    // before it is passed on. The finite check below covers a difference that has no usable value.
    const Vec3 at = position - reference_;
    if (body_ != nullptr && force.IsFinite() && at.IsFinite()) {
        dBodyAddForceAtPos(body_, force.x, force.y, force.z, at.x, at.y, at.z);
    }
}

void PhysicsRigidBody::SetLinearVelocity(Vec3 velocity) {
    if (body_ != nullptr && velocity.IsFinite()) {
        dBodySetLinearVel(body_, velocity.x, velocity.y, velocity.z);
    }
}

void PhysicsRigidBody::SetAngularVelocity(Vec3 velocity) {
    if (body_ != nullptr && velocity.IsFinite()) {
        dBodySetAngularVel(body_, velocity.x, velocity.y, velocity.z);
    }
}

Vec3 PhysicsRigidBody::GetLinearVelocity() const {
    return body_ != nullptr ? ToVec3(dBodyGetLinearVel(body_)) : Vec3{0, 0, 0};
}

void PhysicsRigidBody::SetGravityMode(bool enabled) {
    if (body_ != nullptr) {
        dBodySetGravityMode(body_, enabled ? 1 : 0);
    }
}

// Each hit joins the first contact that fits, measured against that contact's running mean and its
// first hit's normal. With equal normals, hits at x = 0, 0.0008 and 0.0012 become one contact: the
// mean is 0.0004 when the third arrives, 0.0008 away, although the third lies 0.0012 from the
// first.
std::vector<PhysicsRigidBody::MergedContact> PhysicsRigidBody::MergeHits(const Contact* hits, int count) {
    std::vector<MergedContact> merged;
    for (int i = 0; i < count; ++i) {
        const Contact& hit = hits[i];
        if (hit.kind == kSurfaceWater) {
            continue;
        }
        bool taken = false;
        for (MergedContact& m : merged) {
            const Vec3 mean = m.positionSum * (1.0f / static_cast<float>(m.count));
            const Vec3 d = mean - hit.point;
            if (d.LengthSquared() <= 0.001f * 0.001f && Dot(m.normal, hit.normal) > 0.99f) {
                m.depth = DeeperOf(m.depth, hit.depth);
                m.positionSum += hit.point;
                ++m.count;
                taken = true;
                break;
            }
        }
        // When the list is full, a hit that fits no contact is dropped, but fitting hits are still
        // merged.
        if (!taken && merged.size() < size_t(kMaxHits)) {
            merged.push_back({hit.point, hit.normal, hit.depth, 1, dynamic_cast<Entity*>(hit.owner)});
        }
    }
    return merged;
}

void PhysicsRigidBody::FindCollisions() {
    PhysicsEngine* physics = Physics();
    World* world = WorldOf(*entity_);
    if (physics == nullptr || world == nullptr || body_ == nullptr) {
        return;
    }
    std::array<Contact, kMaxHits> hits{};
    const int count =
        std::min<int>(kMaxHits, world->GetEntityContacts(entity_, hits.data(), kMaxHits, reference_, 2, kSurfaceNone));

    std::vector<PhysicsCollisionEvent> events;
    for (int i = 0; i < count; ++i) {
        Entity* other = dynamic_cast<Entity*>(hits[size_t(i)].owner);
        // Only neighbouring hits are compared, so owners A, A, B, A with one surface kind give
        // three events. Water hits count here although MergeHits leaves them out: water is
        // reported but holds nothing up.
        if (events.empty() || events.back().other != other || events.back().surfaceKind != hits[size_t(i)].kind) {
            events.push_back({entity_, other, hits[size_t(i)].kind, hits[size_t(i)].normal, true});
        }
    }

    std::vector<MergedContact> merged = MergeHits(hits.data(), count);
    std::vector<Contact> drawn;
    drawn.reserve(merged.size());
    for (const MergedContact& m : merged) {
        Contact c;
        c.point = m.positionSum * (1.0f / static_cast<float>(m.count));
        c.normal = m.normal;
        c.depth = m.depth;
        drawn.push_back(c);
    }
    physics->DrawContacts(drawn);

    for (size_t i = 0; i < merged.size(); ++i) {
        // drawn was filled in the order of merged, so the same index names the same contact.
        // Skipping happens only here, which means rejected contacts are still drawn.
        const Contact& c = drawn[i];
        // Written as a negation so that a NaN depth is rejected along with depths of 0.25 and
        // more.
        if (!(c.depth < kMaxContactDepth) || !std::isfinite(c.depth) || !c.point.IsFinite() || !c.normal.IsFinite()) {
            continue;
        }
        dContact contact{};
        contact.surface.mode = 0;
        contact.surface.mu = dInfinity;
        contact.geom.pos[0] = c.point.x;
        contact.geom.pos[1] = c.point.y;
        contact.geom.pos[2] = c.point.z;
        contact.geom.normal[0] = c.normal.x;
        contact.geom.normal[1] = c.normal.y;
        contact.geom.normal[2] = c.normal.z;
        contact.geom.depth = c.depth;
        dJointID joint = dJointCreateContact(physics->GetWorld(), physics->GetContactGroup(), &contact);
        dBodyID otherBody = nullptr;
        Entity* other = merged[i].other;
        // Only a body that was unsettled at its last PreStep is coupled to the other rigid body.
        // Otherwise otherBody stays null, which ODE treats as the fixed environment, so the other
        // body gets no push from this joint.
        if (other != nullptr && restCount_ == 0 && other->GetPhysicsType() == PhysicsType::RigidBody) {
            if (auto* rigid = dynamic_cast<PhysicsRigidBody*>(other->GetPhysicsObject())) {
                otherBody = rigid->GetBody();
            }
        }
        // ODE takes the contact normal as pointing into the first body, so body_ has to stay the
        // first argument.
        dJointAttach(joint, body_, otherBody);
    }

    for (const PhysicsCollisionEvent& event : events) {
        ReportCollision(event);
    }
}

// With another entity involved, that one is told first and then our own, each receiving the
// opposite party as owner and the same normal. Without one, the hit counts as terrain and may also
// leave a mark on it.
void PhysicsRigidBody::ReportCollision(const PhysicsCollisionEvent& event) {
    Contact info;
    info.kind = event.surfaceKind;
    info.normal = event.normal;
    if (event.other != nullptr) {
        info.owner = entity_;
        event.other->OnCollision(info);
        info.owner = event.other;
        entity_->OnCollision(info);
        return;
    }
    const int32_t now = GameTimer::CurrentTime();
    // Terrain is influenced at most once per 250 units of the game timer, while OnCollision below
    // runs for every event.
    if (now - lastInfluenceTime_ > 250) {
        lastInfluenceTime_ = now;
        if (World* world = WorldOf(*entity_)) {
            WorldCoords at{WorldVec3(entity_->GetRegion(), Vec3{0, 0, 0})};
            GetBodyWorldCoords(body_, reference_, at);
            const Vec3 v = ToVec3(dBodyGetLinearVel(body_));
            const Vec3 w = ToVec3(dBodyGetAngularVel(body_));
            // The strength joins linear and angular speed: 3 and 4 give 5.
            world->ApplyTerrainInfluence(at.GetOrigin(), event.surfaceKind == kSurfaceWater ? 2 : 0, 1.0f,
                                         std::sqrt(v.LengthSquared() + w.LengthSquared()));
        }
    }
    info.owner = nullptr;
    entity_->OnCollision(info);
}

void PhysicsRigidBody::DebugDraw() {
    OrientedBox box;
    if (entity_->GetOrientedBox(box)) {
        DebugRenderManager::Instance().AddBox(entity_->GetRegion(), box, DebugColor{0.5f, 0.5f, 1.0f, 1.0f});
    }
}

} // namespace GAME
