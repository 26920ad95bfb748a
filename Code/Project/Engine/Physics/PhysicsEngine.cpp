/*
 * Advances the ODE world by fixed steps and keeps the list of entities that take part. AddEntity
 * puts an id on the pending list, Update moves it to the simulated list, and each Step has the
 * objects prepare, add their contacts, be solved and write back to their entities, then prunes the
 * list. RemoveEntity only retires the physics object; the entry goes at the next prune. Initialize
 * must come before the first Update, and an Update must have set the reference origin before
 * AddEntity accepts anything.
 */
#include "Engine/Physics/PhysicsEngine.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Physics/PhysicsObject.h"
#include "Engine/World/Region.h"
#include "Utility/Time/Clocks.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

// Entries hold ids, not pointers, so an entity deleted since the last pass shows up as null here,
// and callers test for it.
Entity* Resolve(uint32_t id) {
    return ObjectManager::Instance().GetObject<Entity>(id);
}

uint32_t EngineFrame() {
    return TheEngine().GetFrameNumber();
}

int32_t EngineFrameTime() {
    return TheEngine().GetFrameTime();
}

} // namespace

PhysicsEngine::PhysicsEngine() = default;

PhysicsEngine::~PhysicsEngine() {
    // The order matters: the contact joints go while their world still exists, and ODE itself is
    // closed only after everything made with it is destroyed.
    if (contactGroup_ != nullptr) {
        dJointGroupDestroy(contactGroup_);
        contactGroup_ = nullptr;
    }
    if (world_ != nullptr) {
        dWorldDestroy(world_);
        world_ = nullptr;
    }
    if (odeStarted_) {
        dCleanupODEAllDataForThread();
        dCloseODE();
    }
    simulated_.clear();
    pending_.clear();
}

bool PhysicsEngine::Initialize() {
    if (!odeStarted_) {
        dInitODE2(0);
        // ODE allocates this data for the calling thread, so Initialize belongs on the thread that
        // will run the steps.
        dAllocateODEDataForThread(dAllocateMaskAll);
        odeStarted_ = true;
    }
    if (world_ == nullptr) {
        world_ = dWorldCreate();
    }
    if (contactGroup_ == nullptr) {
        contactGroup_ = dJointGroupCreate(0);
    }
    // A repeated call keeps the existing world and contact group but turns both debug switches off
    // and sets gravity again.
    drawSwitch_ = false;
    countSwitch_ = false;
    dWorldSetGravity(world_, 0, -kGravity, 0);
    return true;
}

bool PhysicsEngine::IsListed(uint32_t objectId) const {
    auto has = [objectId](const PhysicsEntityEntry& e) { return e.objectId == objectId; };
    return std::any_of(simulated_.begin(), simulated_.end(), has) || std::any_of(pending_.begin(), pending_.end(), has);
}

void PhysicsEngine::Update(const WorldVec3& reference) {
    CriticalSectionLock guard(lock_);
    reference_ = reference;
    // Entities added since the last Update join here, before any step. Those added by handlers
    // during the steps below wait for the next Update.
    simulated_.insert(simulated_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    UpdateGravityModes();
    if (world_ != nullptr) {
        dWorldSetERP(world_, errorReduction_);
        dWorldSetCFM(world_, constraintForceMixing_);
    }
    if (IsGameplayTimePaused()) {
        stepClock_.Reset();
    } else {
        stepClock_.Update(false);
    }
    // The clock counts whole milliseconds, so the steps are counted in them too: in seconds as
    // floats, 20 ms comes out a hair above 0.02 and would give a second step.
    int32_t elapsedMs = stepClock_.GetDelta();
    // Rounded, not truncated, so that a product a hair under 20 could not turn into 19.
    const auto stepMs = static_cast<int32_t>(std::lround(stepSize_ * 1000.0f));
    int count = 0;
    lastStepCount_ = 0;
    // With 50 ms the loop steps at 50 and 30 and leaves 10, and the step below makes it three.
    // Exactly 20 ms skips the loop and gets one step. With 200 ms five steps leave 100, the sixth
    // follows, and the remaining time is dropped.
    while (elapsedMs > stepMs) {
        if (count == maximumSteps_) {
            break;
        }
        Step();
        elapsedMs -= stepMs;
        ++count;
    }
    // The remainder gets a full step of stepSize_, not a shortened one, so every step the solver
    // sees has the same length.
    if (elapsedMs > 0) {
        Step();
        ++count;
    }
    lastStepCount_ = count;
    if (drawSwitch_) {
        PrintEntities();
    }
    if (countSwitch_) {
        TheEngine().PrintStatistics("%d entities in physics simulation", static_cast<int>(simulated_.size()));
    }
}

// Runs once per Update, so a gravity flag changed by a handler during a step takes effect in the
// next Update.
void PhysicsEngine::UpdateGravityModes() {
    for (const PhysicsEntityEntry& entry : simulated_) {
        Entity* entity = Resolve(entry.objectId);
        if (entity != nullptr && entity->HasPhysicsObject()) {
            entity->GetPhysicsObject()->SetGravityMode(entity->IsGravityEnabled());
        }
    }
}

void PhysicsEngine::Step() {
    // Handlers called from a step may add entities (to the pending list) but never erase entries,
    // so walking by index is safe.
    for (size_t i = 0; i < simulated_.size(); ++i) {
        Entity* entity = Resolve(simulated_[i].objectId);
        if (entity != nullptr && entity->HasPhysicsObject()) {
            entity->GetPhysicsObject()->PreStep(reference_);
        }
    }
    // A separate pass, so that every object has finished PreStep before the first one looks for
    // collisions.
    for (size_t i = 0; i < simulated_.size(); ++i) {
        Entity* entity = Resolve(simulated_[i].objectId);
        if (entity != nullptr && entity->HasPhysicsObject()) {
            entity->GetPhysicsObject()->FindCollisions();
        }
    }
    if (world_ != nullptr) {
        dWorldSetQuickStepNumIterations(world_, iterations_);
        dWorldQuickStep(world_, stepSize_);
    }
    // The contact joints describe this step's positions only; left in the group, they would go on
    // acting in the next step beside the new ones.
    if (contactGroup_ != nullptr) {
        dJointGroupEmpty(contactGroup_);
    }
    // Entities take over the solved state before pruning, so an object that has just come to rest
    // still delivers its last position.
    UpdateEntities();
    PruneEntities();
}

void PhysicsEngine::UpdateEntities() {
    for (size_t i = 0; i < simulated_.size(); ++i) {
        const uint32_t id = simulated_[i].objectId;
        Entity* entity = Resolve(id);
        if (entity == nullptr || !entity->HasPhysicsObject()) {
            continue;
        }
        entity->GetPhysicsObject()->UpdateEntity();
        // Looked up again because UpdateEntity may run handlers that delete the entity or retire
        // its object.
        entity = Resolve(id);
        if (entity != nullptr && entity->HasPhysicsObject()) {
            entity->UpdateBounds();
            // In frame 100 an entity last updated in frame 99 is left alone (100 < 100 fails),
            // while one last updated in 98 is updated here.
            if (entity->GetLastUpdateFrame() + 1 < EngineFrame()) {
                entity->UpdateHierarchy(EngineFrameTime());
            }
        }
    }
}

void PhysicsEngine::PruneEntities() {
    std::vector<PhysicsEntityEntry> kept;
    kept.reserve(simulated_.size());
    for (size_t i = 0; i < simulated_.size(); ++i) {
        Entity* entity = Resolve(simulated_[i].objectId);
        if (entity == nullptr) {
            continue;
        }
        // An entity that has left its region loses its object without OnSimulationComplete, which
        // is called only for objects that became inactive.
        if (entity->GetRegion() == nullptr) {
            entity->RetirePhysicsObject();
        } else if (!entity->HasPhysicsObject()) {
        } else if (entity->GetPhysicsObject()->IsActive()) {
            kept.push_back(simulated_[i]);
        } else {
            // Called before retiring, while the entity still has its physics object.
            entity->GetPhysicsObject()->OnSimulationComplete();
            entity->RetirePhysicsObject();
        }
        // Runs for kept entities too: one that was removed and added again since the last prune
        // has a new object as well as a retired one.
        entity->DeleteRetiredPhysicsObjects();
    }
    simulated_ = std::move(kept);
}

// True does not mean that an object exists: an entity of another physics type also gets true, with
// nothing created. Callers therefore test HasPhysicsObject afterwards.
bool PhysicsEngine::AddEntity(Entity* entity) {
    if (entity == nullptr) {
        return false;
    }
    CriticalSectionLock guard(lock_);
    if (!entity->IsInWorld()) {
        Engine::Log(Engine::kLogDetail, "Entity %s added to simulation but not in the world.", entity->GetObjectName());
        return false;
    }
    if (reference_.GetRegion() == nullptr) {
        Engine::Log(Engine::kLogDetail, "Attempting to add entity %s to physics system before initialization.",
                    entity->GetObjectName());
        return false;
    }
    const PhysicsType type = entity->GetPhysicsType();
    if (!entity->HasPhysicsObject() && (type == PhysicsType::RigidBody || type == PhysicsType::RagDoll)) {
        entity->CreatePhysicsObject();
        if (PhysicsObject* object = entity->GetPhysicsObject()) {
            object->AddToSimulation(reference_);
        }
        // A removed entity keeps its entry until the next prune; the new object reuses it, so
        // that no entity is stepped, collided or reported twice.
        if (!IsListed(entity->GetObjectId())) {
            pending_.push_back({entity->GetObjectId()});
        }
    }
    return true;
}

// Leaves the entry in place, since the call may come from a handler while a step is walking the
// list. Later passes skip an entity without an object.
void PhysicsEngine::RemoveEntity(Entity* entity) {
    if (entity == nullptr) {
        return;
    }
    CriticalSectionLock guard(lock_);
    if (entity->HasPhysicsObject()) {
        entity->RetirePhysicsObject();
    }
}

// Brings the entity into the simulation first if needed; a null entity is turned away by
// AddEntity.
void PhysicsEngine::SetLinearVelocity(Entity* entity, Vec3 velocity) {
    if (AddEntity(entity) && entity->HasPhysicsObject()) {
        entity->GetPhysicsObject()->SetLinearVelocity(velocity);
    }
}

void PhysicsEngine::SetAngularVelocity(Entity* entity, Vec3 velocity) {
    if (entity == nullptr) {
        return;
    }
    // Other types are turned away before AddEntity, so they cause no log lines.
    const PhysicsType type = entity->GetPhysicsType();
    if (type != PhysicsType::RigidBody && type != PhysicsType::RagDoll) {
        return;
    }
    if (AddEntity(entity) && entity->HasPhysicsObject()) {
        entity->GetPhysicsObject()->SetAngularVelocity(velocity);
    }
}

// Unlike the velocity setters this never adds the entity; without a physics object the threshold
// is not kept.
void PhysicsEngine::SetKillHeight(Entity* entity, float threshold) {
    if (entity != nullptr && entity->HasPhysicsObject()) {
        entity->GetPhysicsObject()->SetKillHeight(threshold);
    }
}

void PhysicsEngine::PrintEntities() {
    for (const PhysicsEntityEntry& entry : simulated_) {
        Entity* entity = Resolve(entry.objectId);
        if (entity == nullptr) {
            continue;
        }
        // Rag dolls and entities without an object are printed with zero velocity.
        Vec3 velocity{0, 0, 0};
        if (PhysicsObject* object = entity->GetPhysicsObject()) {
            object->DebugDraw();
            if (entity->GetPhysicsType() != PhysicsType::RagDoll) {
                velocity = object->GetLinearVelocity();
            }
        }
        const Vec3 p = entity->GetCoords().GetOrigin().GetRegionPosition();
        gEngine->PrintStatistics("%s (%0.2f %0.2f %0.2f) <%0.3f %0.3f %0.3f>", entity->GetObjectName(), p.x, p.y, p.z,
                                 velocity.x, velocity.y, velocity.z);
    }
}

void PhysicsEngine::DrawContacts(std::span<const Contact> contacts) {
    if (!drawSwitch_ || reference_.GetRegion() == nullptr) {
        return;
    }
    for (const Contact& c : contacts) {
        DebugRenderManager::Instance().AddArrow(reference_.GetRegion(), c.point, c.point + c.normal,
                                                DebugColor{1.0f, 0.5f, 0.5f, 1.0f});
    }
}

} // namespace GAME
