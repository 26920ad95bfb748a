#include "Engine/Network/NetPacketSerializer.h"

#include "Engine/Entities/Actor.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Network/PacketHeader.h"
#include "Engine/Network/SmartObjectId.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Physics/PhysicsObject.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Utility/UniqueCast.h"

#include <cmath>

// The wire forms that name regions and objects: world positions and frames, and object handles.

namespace GAME {

namespace {

constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

World* CurrentWorld() {
    return TheEngine().GetWorld();
}

/// The machine an object id was made on: its top four bits.
constexpr uint32_t CreatorOfId(uint32_t objectId) {
    return objectId >> 28;
}

/// True on the host for spawn data a client sent for an object made on another machine: a client
/// may only bring its own objects into the game.
bool IsForeignSpawn(const PacketHeader& header, uint32_t objectId) {
    return TheEngine().IsServer() && header.hostId != 0 && CreatorOfId(objectId) != header.hostId;
}

/// The flags word of a position: its region's list position (0xFFF for none) and the form.
uint32_t PositionFlags(const WorldVec3& position, Vec3& local) {
    uint32_t index = kNoIndex;
    local = {0, 0, 0};
    if (Region* region = position.GetRegion()) {
        local = position.GetRegionPosition();
        World* world = CurrentWorld();
        const int found = world != nullptr ? world->GetRegionIndex(region) : -1;
        index = found < 0 ? kNoIndex : static_cast<uint32_t>(found);
    }
    uint32_t flags = index < WireFlags::kNoRegion ? index : WireFlags::kNoRegion;
    if (std::fabs(local.x) < 128.0f && std::fabs(local.y) < 128.0f && std::fabs(local.z) < 128.0f) {
        flags |= WireFlags::kByteForm;
    } else if (std::fabs(local.x) < 32768.0f && std::fabs(local.y) < 32768.0f && std::fabs(local.z) < 32768.0f) {
        flags |= WireFlags::kShortForm;
    }
    return flags;
}

bool CompactRotation(const WorldCoords& frame) {
    for (int row = 0; row < 3; ++row) {
        const Vec3& r = frame.GetRow(row);
        // Written so that a component that is not a number goes as a float, not as a byte.
        if (!(std::fabs(r.x) <= 1.0f && std::fabs(r.y) <= 1.0f && std::fabs(r.z) <= 1.0f)) {
            return false;
        }
    }
    return true;
}

} // namespace

void NetPacketWriter::WriteWorldVec3(const WorldVec3& position) {
    Vec3 local;
    const uint32_t flags = PositionFlags(position, local);
    WriteUInt16(static_cast<int32_t>(flags));
    WriteCompactPosition(flags, local);
}

void NetPacketWriter::WriteWorldCoords(const WorldCoords& frame) {
    Vec3 local;
    uint32_t flags = PositionFlags(frame.GetOrigin(), local);
    const bool compact = CompactRotation(frame);
    if (compact) {
        flags |= WireFlags::kCompactRotation;
    }
    WriteUInt16(static_cast<int32_t>(flags));
    WriteCompactPosition(flags, local);
    for (int row = 0; row < 3; ++row) {
        const Vec3& r = frame.GetRow(row);
        for (float component : {r.x, r.y, r.z}) {
            if (compact) {
                WriteInt8(static_cast<int8_t>(std::trunc(component * 127.0f)));
            } else {
                WriteFloat(component);
            }
        }
    }
}

void NetPacketWriter::WriteSmartObjectId(const SmartObjectId& id) {
    WriteUInt32(id.GetObjectId());
    // Spawn data goes with actors only.
    Actor* actor = id.HasSpawnData() ? ObjectManager::Instance().GetObject<Actor>(id.GetObjectId()) : nullptr;
    WriteBool(actor != nullptr);
    if (actor == nullptr) {
        return;
    }
    WriteRecordName(actor->GetObjectNameString());
    WriteWorldCoords(actor->GetCoords());
    const PhysicsObject* body = actor->GetPhysicsObject();
    WriteBool(body != nullptr);
    if (body != nullptr) {
        WriteVec3(body->GetLinearVelocity());
    }
    actor->WriteReplicationData(*this);
}

void NetPacketWriter::WriteSmartObjectIdList(const SmartObjectIdList& list) {
    WriteUInt32(static_cast<uint32_t>(list.GetCount()));
    for (size_t i = 0; i < list.GetCount(); ++i) {
        WriteSmartObjectId(*list.GetAt(i));
    }
}

uint32_t NetPacketReader::ReadWorldVec3(WorldVec3& target) {
    const uint32_t flags = ReadUInt16();
    const Vec3 local = ReadCompactPosition(flags);
    const uint32_t index = flags & WireFlags::kRegionMask;
    if (!failed_ && index != WireFlags::kNoRegion) {
        World* world = CurrentWorld();
        Region* region = world != nullptr ? world->GetRegion(static_cast<int>(index)) : nullptr;
        target = WorldVec3(region, local);
    }
    return flags;
}

uint32_t NetPacketReader::ReadWorldCoords(WorldCoords& target) {
    WorldVec3 origin = target.GetOrigin();
    const uint32_t flags = ReadWorldVec3(origin);
    Vec3 rows[3];
    for (Vec3& row : rows) {
        float components[3];
        for (float& component : components) {
            component = (flags & WireFlags::kCompactRotation) != 0 ? static_cast<float>(ReadInt8()) * (1.0f / 127.0f)
                                                                   : ReadFloat();
        }
        row = {components[0], components[1], components[2]};
    }
    if (!failed_) {
        target.SetOrigin(origin);
        for (int i = 0; i < 3; ++i) {
            target.SetRow(i, rows[i]);
        }
    }
    return flags;
}

void NetPacketReader::ReadSmartObjectId(SmartObjectId& id) {
    id.SetObjectId(ReadUInt32());
    id.SetHasSpawnData(ReadBool());
    if (failed_ || !id.HasSpawnData()) {
        return;
    }
    if (IsForeignSpawn(header_, id.GetObjectId())) {
        // Nothing is made from it; its data, of unknown length, leaves the rest unreadable too.
        Engine::Log(Engine::kLogError, "Ignored spawn data from client %d: object 0x%x belongs to machine %d.",
                    static_cast<int32_t>(header_.hostId), id.GetObjectId(),
                    static_cast<int32_t>(CreatorOfId(id.GetObjectId())));
        id.SetPendingEntity(nullptr);
        id.SetValid(false);
        failed_ = true;
        return;
    }
    const std::string recordName = ReadRecordName();
    std::unique_ptr<Object> object =
        recordName.empty() ? nullptr : ObjectManager::Instance().CreateObjectForSpawn(recordName);
    if (object != nullptr && object->IsA<Entity>()) {
        std::unique_ptr<Entity> entity = StaticUniqueCast<Entity>(std::move(object));
        ReadWorldCoords(id.GetSpawnCoords());
        const bool hasVelocity = ReadBool();
        const Vec3 velocity = hasVelocity ? ReadVec3() : Vec3{};
        id.SetVelocity(hasVelocity, velocity);
        entity->ReadReplicationData(*this);
        id.SetPendingEntity(std::move(entity));
        id.SetValid(!failed_);
        return;
    }
    object.reset();
    id.SetPendingEntity(nullptr);
    id.SetValid(false);
    Engine::Log(Engine::kLogError, "Error creating entity (%s) in NetworkPacketSerializer", recordName);
    // The rest of this id (placement, velocity and state of unknown length) cannot be located,
    // so nothing behind it in the packet can be read either.
    failed_ = true;
}

void NetPacketReader::ReadSmartObjectIdList(SmartObjectIdList& list) {
    const uint32_t count = ReadUInt32();
    // Every handle takes at least five bytes.
    if (failed_ || static_cast<uint64_t>(count) * 5 > GetRemaining()) {
        failed_ = true;
        return;
    }
    for (uint32_t i = 0; i < count && !failed_; ++i) {
        std::unique_ptr<SmartObjectId> element = list.NewElement();
        ReadSmartObjectId(*element);
        list.Add(std::move(element));
    }
}

} // namespace GAME
