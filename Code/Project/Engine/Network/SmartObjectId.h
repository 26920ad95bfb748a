// Object handles inside network messages. A handle carries an object id and, when the receiver
// may not know the object yet, what it takes to create it there: the record (read into a pending
// entity that is created but not registered), the placement, an optional velocity and the
// object's replicated state. When the message is applied, each handle whose object is missing is
// spawned: registered under the sender's id, given its state and put into the world.
//
// A handle registers itself with the message that owns it, so the message can spawn all of its
// handles; the list forms own their handles. Main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Utility/Math/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class Entity;
class ObjectInteractionPacket;

class SmartObjectId {
public:
    /// An empty handle (id 0, no spawn data, valid) registered with the message, if any.
    explicit SmartObjectId(ObjectInteractionPacket* message);
    virtual ~SmartObjectId();
    SmartObjectId(const SmartObjectId&) = delete;
    SmartObjectId& operator=(const SmartObjectId&) = delete;

    virtual bool IsNullable() const { return false; }

    uint32_t GetObjectId() const { return objectId_; }
    void SetObjectId(uint32_t id) { objectId_ = id; }
    bool HasSpawnData() const { return hasSpawnData_; }
    void SetHasSpawnData(bool has) { hasSpawnData_ = has; }
    bool IsValid() const { return valid_; }
    void SetValid(bool valid) { valid_ = valid; }

    const WorldCoords& GetSpawnCoords() const { return spawnCoords_; }
    WorldCoords& GetSpawnCoords() { return spawnCoords_; }
    bool HasVelocity() const { return hasVelocity_; }
    const Vec3& GetVelocity() const { return velocity_; }
    void SetVelocity(bool has, const Vec3& velocity) {
        hasVelocity_ = has;
        velocity_ = velocity;
    }
    Entity* GetPendingEntity() const { return pendingEntity_.get(); }
    /// Hands the entity read with the spawn data to the handle, which owns it from now on.
    void SetPendingEntity(std::unique_ptr<Entity> entity);

    /// Creates the object the spawn data describes and puts it into the world. Refused like a
    /// duplicate when the id is 0 or already registered to any object.
    void Spawn();

private:
    ObjectInteractionPacket* message_;
    WorldCoords spawnCoords_;
    bool hasVelocity_ = false;
    Vec3 velocity_;
    std::unique_ptr<Entity> pendingEntity_;
    uint32_t objectId_ = 0;
    bool hasSpawnData_ = false;
    bool valid_ = true;
};

/// The variant for references that may be empty (id 0).
class SmartObjectIdNullable : public SmartObjectId {
public:
    explicit SmartObjectIdNullable(ObjectInteractionPacket* message) : SmartObjectId(message) {}
    bool IsNullable() const override { return true; }
};

class SmartObjectIdList {
public:
    explicit SmartObjectIdList(ObjectInteractionPacket* message) : message_(message) {}
    virtual ~SmartObjectIdList() = default;
    SmartObjectIdList(const SmartObjectIdList&) = delete;
    SmartObjectIdList& operator=(const SmartObjectIdList&) = delete;

    /// A new handle of the list's kind, registered with the list's message; not yet in the list.
    [[nodiscard]] virtual std::unique_ptr<SmartObjectId> NewElement();
    void Add(std::unique_ptr<SmartObjectId> handle) { handles_.push_back(std::move(handle)); }
    void SetIds(const std::vector<uint32_t>& ids);
    std::vector<uint32_t> GetIds() const;
    size_t GetCount() const { return handles_.size(); }
    /// Null when the index is not below the count.
    SmartObjectId* GetAt(size_t index) const { return index < handles_.size() ? handles_[index].get() : nullptr; }

protected:
    ObjectInteractionPacket* GetMessage() const { return message_; }

private:
    ObjectInteractionPacket* message_;
    std::vector<std::unique_ptr<SmartObjectId>> handles_;
};

class SmartObjectIdListNullable : public SmartObjectIdList {
public:
    explicit SmartObjectIdListNullable(ObjectInteractionPacket* message) : SmartObjectIdList(message) {}
    [[nodiscard]] std::unique_ptr<SmartObjectId> NewElement() override;
};

} // namespace GAME
