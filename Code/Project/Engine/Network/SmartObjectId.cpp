#include "Engine/Network/SmartObjectId.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Network/NetworkController.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Network/ObjectInteractionPacket.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/World/World.h"

#include <algorithm>

namespace GAME {

namespace {
constexpr uint32_t kSlotShift = 28;

/// Tells the current network controller that an object sent to this machine was not created.
void ReportSpawnFailed(uint32_t objectId) {
    if (NetworkController* controller = TheEngine().GetNetworkController()) {
        controller->OnEntitySpawnFailed(objectId);
    }
}

} // namespace

void ObjectInteractionPacket::RemoveReference(SmartObjectId* handle) {
    auto it = std::find(references_.begin(), references_.end(), handle);
    if (it != references_.end()) {
        references_.erase(it);
    }
}

bool ObjectInteractionPacket::IsReady(uint32_t hostId) {
    if (references_.empty()) {
        return true;
    }
    NetworkEntityList* list = TheEngine().GetNetworkEntityList();
    const auto host = static_cast<int32_t>(hostId);
    ObjectManager& objects = ObjectManager::Instance();
    bool knowsOne = false;
    std::vector<Entity*> toReplicate;
    for (SmartObjectId* handle : references_) {
        if (handle->IsNullable() && handle->GetObjectId() == 0) {
            continue;
        }
        auto* entity = objects.GetObject<Entity>(handle->GetObjectId());
        if (entity == nullptr) {
            continue;
        }
        if (list != nullptr && list->IsEntityKnown(host, entity)) {
            handle->SetHasSpawnData(false);
            knowsOne = true;
        } else {
            handle->SetHasSpawnData(true);
            toReplicate.push_back(entity);
        }
    }
    // A host that has none of the entities has nothing to apply the packet to.
    if (!knowsOne) {
        return false;
    }
    for (Entity* entity : toReplicate) {
        list->AddEntity(host, entity, kEntityConfirmed);
        Engine::Log(Engine::kLogInfo, "Replicating entity %d (%s) implicitly on host %d.", entity->GetObjectId(),
                    entity->GetObjectName(), host);
    }
    return true;
}

void ObjectInteractionPacket::RefreshObjectIds() {
    // A copy: spawning never adds handles, but the list must not be walked while it could change.
    const std::vector<SmartObjectId*> handles = references_;
    for (SmartObjectId* handle : handles) {
        if (handle->HasSpawnData()) {
            handle->Spawn();
        }
    }
}

void ObjectInteractionPacket::DiscardSpawnData() {
    for (SmartObjectId* handle : references_) {
        if (!handle->HasSpawnData()) {
            continue;
        }
        // Read and created, or refused by the record: either way the sender now believes this
        // machine has the object, so it hears otherwise.
        if (handle->GetPendingEntity() != nullptr || !handle->IsValid()) {
            ReportSpawnFailed(handle->GetObjectId());
        }
        handle->SetPendingEntity(nullptr);
        handle->SetHasSpawnData(false);
        handle->SetValid(false);
    }
}

bool ObjectContainerPacket::IsReady(uint32_t /*hostId*/) {
    return true;
}

SmartObjectId::SmartObjectId(ObjectInteractionPacket* message) : message_(message) {
    if (message_ != nullptr) {
        message_->AddReference(this);
    }
}

SmartObjectId::~SmartObjectId() {
    if (message_ != nullptr) {
        message_->RemoveReference(this);
    }
}

void SmartObjectId::SetPendingEntity(std::unique_ptr<Entity> entity) {
    pendingEntity_ = std::move(entity);
}

void SmartObjectId::Spawn() {
    if (hasSpawnData_ && pendingEntity_ == nullptr && !valid_) {
        // The reader could not create the object from its record.
        ReportSpawnFailed(objectId_);
        Engine::Log(Engine::kLogError, "SmartObjectId Spawn failed, unable to add actor to world.");
        return;
    }
    if (!hasSpawnData_ || pendingEntity_ == nullptr) {
        valid_ = false;
        pendingEntity_.reset();
        return;
    }
    Engine* engine = gEngine;
    ObjectManager& objects = ObjectManager::Instance();
    Object* existing = objectId_ != 0 ? objects.GetObject(objectId_) : nullptr;
    if (objectId_ == 0 || existing != nullptr) {
        // An id of 0, or one already held (by an entity or anything else), would put the copy into
        // the world unregistered; it is refused like a duplicate.
        Engine::Log(Engine::kLogError, "SmartObjectId Spawn failed, actor with this ID already exists");
        Engine::Log(Engine::kLogDetail, "Id: %d (0x%x).", objectId_, objectId_);
        Engine::Log(Engine::kLogError, "    Entity attempting to be spawned: %s", pendingEntity_->GetObjectName());
        Engine::Log(Engine::kLogError, "    Existing actor: %s", existing != nullptr ? existing->GetObjectName() : "");
        pendingEntity_.reset();
        valid_ = false;
        return;
    }

    auto* entity = static_cast<Entity*>(objects.FinishCreation(std::move(pendingEntity_), objectId_));
    if (entity == nullptr) {
        valid_ = false;
        return;
    }
    entity->ApplyReplicationData();
    World* world = engine != nullptr ? engine->GetWorld() : nullptr;
    const std::string recordName = entity->GetObjectName();
    if (world != nullptr && world->AddEntity(entity, spawnCoords_, true)) {
        valid_ = true;
        if (hasVelocity_) {
            entity->SetPhysicsType(PhysicsType::RigidBody);
            if (PhysicsEngine* physics = engine->GetPhysicsEngine()) {
                physics->SetLinearVelocity(entity, velocity_);
            }
        }
        if (NetworkEntityList* list = engine->GetNetworkEntityList()) {
            // Only a machine not heard of yet gets an entry. The host's list opens its join window
            // whenever it ensures a machine, and an entity a client made is no join.
            const auto slot = static_cast<int32_t>(objectId_ >> kSlotShift);
            if (list->FindHost(slot) == nullptr) {
                list->EnsureHost(slot);
            }
            list->AddEntity(slot, entity, kEntityConfirmed);
        }
    } else {
        Engine::Log(Engine::kLogError, "SmartObjectId: Unable to add spawned object (%s, id: %d) to the world.",
                    recordName, objectId_);
    }
    Engine::Log(Engine::kLogInfo, "*** Creating entity %d (%s) in SmartObjectId deserializer.", objectId_, recordName);
}

std::unique_ptr<SmartObjectId> SmartObjectIdList::NewElement() {
    return std::make_unique<SmartObjectId>(message_);
}

std::unique_ptr<SmartObjectId> SmartObjectIdListNullable::NewElement() {
    return std::make_unique<SmartObjectIdNullable>(GetMessage());
}

void SmartObjectIdList::SetIds(const std::vector<uint32_t>& ids) {
    for (uint32_t id : ids) {
        std::unique_ptr<SmartObjectId> element = NewElement();
        element->SetObjectId(id);
        Add(std::move(element));
    }
}

std::vector<uint32_t> SmartObjectIdList::GetIds() const {
    std::vector<uint32_t> ids;
    ids.reserve(handles_.size());
    for (const auto& handle : handles_) {
        ids.push_back(handle->GetObjectId());
    }
    return ids;
}

} // namespace GAME
