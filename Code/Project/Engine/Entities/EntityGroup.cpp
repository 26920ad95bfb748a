/*
 * Loads group records from a byte block and then answers which groups list an id and where that
 * member was last placed. ReadGroups builds the groups and lets each parse its own record; lookups
 * scan them linearly in load order. A location update starts at the registry, which filters by
 * membership and registered class before the group rewrites its entries. Groups, class rules and
 * named lists are stored apart, so dropping the groups leaves the other two. Lookups take no lock
 * themselves, and pointers they return last only until the groups are dropped.
 */
#include "Engine/Entities/EntityGroup.h"

#include "Engine/Entities/Entity.h"
#include "Engine/Objects/Object.h"
#include "Engine/Objects/RTTI_ClassInfo.h"
#include "Engine/World/Region.h"
#include "Utility/Bytes/MemoryReader.h"

#include <algorithm>

namespace GAME {

namespace {

constexpr uint32_t kMaxTextLength = 0x100000;
// Smallest size of one member in the record: 16 bytes for the four id words and 28 for the region
// id and position. It must change together with the member loop in Read.
constexpr size_t kMemberBytes = 44;

/// A text longer than 1 MiB, or one that runs past the block, reads as empty with the cursor just
/// after its length.
std::string ReadGroupText(MemoryReader& reader) {
    const uint32_t length = reader.ReadUInt32();
    if (reader.Failed() || length > kMaxTextLength || length > reader.GetRemaining()) {
        return {};
    }
    return reader.ReadString(length);
}

/// A UniqueId as its words 0 to 3 in this order (the map file's member form).
UniqueId ReadIdInWordOrder(MemoryReader& reader) {
    UniqueId id;
    for (int i = 0; i < 4; ++i) {
        id.SetWord(i, reader.ReadUInt32());
    }
    return id;
}

} // namespace

EntityGroup::EntityGroup(std::string name) : name_(std::move(name)) {
    // A record below version 2 carries no id, so a group read from one keeps this generated id.
    id_.Generate();
}

bool EntityGroup::HasMember(const UniqueId& id) const {
    return std::find(members_.begin(), members_.end(), id) != members_.end();
}

bool EntityGroup::Read(MemoryReader& reader) {
    const int32_t version = reader.ReadInt32();
    if (reader.Failed()) {
        return false;
    }
    // Such a record is the version number alone: nothing more is consumed and the group keeps the
    // values it had.
    if (version <= 0) {
        return true;
    }
    tag_ = ReadGroupText(reader);
    name_ = ReadGroupText(reader);
    const int32_t memberCount = reader.ReadInt32();
    // The sign is tested before the cast, since -1 would become a huge unsigned count. The size
    // test comes before the reserves below, so a damaged count cannot ask for memory the block
    // could never fill; 3 members need 132 bytes.
    if (memberCount < 0 || !reader.CheckCount(static_cast<uint64_t>(memberCount), kMemberBytes)) {
        reader.Fail();
        return false;
    }
    members_.clear();
    memberLocations_.clear();
    members_.reserve(static_cast<size_t>(memberCount));
    memberLocations_.reserve(static_cast<size_t>(memberCount));
    // Id and location are pushed in pairs, so members_ and memberLocations_ keep equal lengths
    // even if the data runs out midway. The rest of the class relies on sharing one index between
    // them.
    for (int32_t i = 0; i < memberCount; ++i) {
        members_.push_back(ReadIdInWordOrder(reader));
        MemberLocation location;
        location.region.Read(reader);
        location.position = reader.ReadVec3();
        memberLocations_.push_back(location);
    }
    if (version >= kRecordVersionIdsAndLinks) {
        id_ = ReadIdInWordOrder(reader);
        const int32_t linkCount = reader.ReadInt32();
        // A link is one id, four words of 4 bytes, hence 16.
        if (linkCount < 0 || !reader.CheckCount(static_cast<uint64_t>(linkCount), 16)) {
            reader.Fail();
            return false;
        }
        links_.clear();
        for (int32_t i = 0; i < linkCount; ++i) {
            links_.push_back(ReadIdInWordOrder(reader));
        }
    }
    // The reads inside the loops are not tested one by one; a failure sticks in the reader and
    // shows up here.
    return !reader.Failed();
}

void EntityGroup::UpdateMemberLocation(Entity& entity) {
    const WorldCoords coords = entity.GetCoords();
    Region* region = coords.GetRegion();
    // An entity outside any region has no region-relative position to store, so its last known
    // location stays.
    if (region == nullptr || !entity.HasUniqueId()) {
        return;
    }
    const UniqueId& id = entity.GetUniqueId();
    // The loop does not stop at the first match, because a record may list the same id twice and
    // both entries must agree.
    for (size_t i = 0; i < members_.size(); ++i) {
        if (members_[i] == id) {
            memberLocations_[i].region = region->GetId();
            memberLocations_[i].position = coords.GetOrigin().GetRegionPosition();
        }
    }
}

EntityGroupRegistry::EntityGroupRegistry() {
    namedLists_.max_load_factor(1.0f);
}

EntityGroupRegistry& EntityGroupRegistry::Get() {
    // Allocated once and never deleted, so the registry stays usable while other static objects
    // are destroyed at exit.
    static EntityGroupRegistry* registry = new EntityGroupRegistry();
    return *registry;
}

bool EntityGroupRegistry::ReadGroups(MemoryReader& reader, bool append) {
    CriticalSectionLock guard(lock_);
    const int32_t count = reader.ReadInt32();
    // The old groups go before the count is checked, so a block with a bad count still leaves the
    // registry empty unless appending.
    if (!append) {
        groups_.clear();
    }
    // A record takes at least the 4 bytes of its version number, which bounds the count.
    if (reader.Failed() || count < 0 || !reader.CheckCount(static_cast<uint64_t>(count), 4)) {
        reader.Fail();
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        // Read replaces this name, except for a record of version 0 or below, where it remains.
        auto group = std::make_unique<EntityGroup>("Temporary");
        const bool ok = group->Read(reader);
        // The group is stored before the result is tested, so the one that failed is kept too: if
        // the third of five records breaks off, three groups remain and the last is incomplete.
        groups_.push_back(std::move(group));
        if (!ok) {
            return false;
        }
    }
    return true;
}

EntityGroup* EntityGroupRegistry::GetGroup(size_t index) const {
    return index < groups_.size() ? groups_[index].get() : nullptr;
}

// The group stays owned by the registry. Its address survives later appends, because the vector
// holds pointers rather than the groups themselves.
EntityGroup* EntityGroupRegistry::FindGroupById(const UniqueId& id) const {
    for (const auto& group : groups_) {
        if (group->GetId() == id) {
            return group.get();
        }
    }
    return nullptr;
}

void EntityGroupRegistry::FindGroupsContaining(const UniqueId& id, std::vector<int>& out) const {
    for (size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i]->HasMember(id)) {
            out.push_back(static_cast<int>(i));
        }
    }
}

const EntityGroup::MemberLocation* EntityGroupRegistry::FindMemberLocation(const UniqueId& id) const {
    for (const auto& group : groups_) {
        for (size_t i = 0; i < group->GetMemberCount(); ++i) {
            if (group->GetMember(i) == id) {
                return &group->GetMemberLocation(i);
            }
        }
    }
    return nullptr;
}

void EntityGroupRegistry::UpdateMemberLocation(Entity& entity) {
    if (!entity.HasUniqueId()) {
        return;
    }
    const UniqueId id = entity.GetUniqueId();
    for (const auto& group : groups_) {
        // Membership is tested first because CanJoin builds a new class list on each call. A
        // listed entity whose class the group's name does not admit leaves the stored location
        // alone.
        if (group->HasMember(id) && CanJoin(group->GetName(), entity)) {
            group->UpdateMemberLocation(entity);
        }
    }
}

void EntityGroupRegistry::Clear() {
    CriticalSectionLock guard(lock_);
    groups_.clear();
}

void EntityGroupRegistry::RegisterGroup(const std::string& name, const RTTI_ClassInfo& allowedClass) {
    CriticalSectionLock guard(lock_);
    // A class named twice for one group is listed once (the rules register again in a new game).
    const std::pair<std::string, const RTTI_ClassInfo*> entry(name, &allowedClass);
    if (std::find(groupClasses_.begin(), groupClasses_.end(), entry) == groupClasses_.end()) {
        groupClasses_.push_back(entry);
    }
}

std::vector<const RTTI_ClassInfo*> EntityGroupRegistry::GetGroupClasses(std::string_view name) const {
    std::vector<const RTTI_ClassInfo*> classes;
    for (const auto& [groupName, allowed] : groupClasses_) {
        if (groupName == name) {
            classes.push_back(allowed);
        }
    }
    return classes;
}

bool EntityGroupRegistry::CanJoin(std::string_view name, const Object& object) const {
    const std::vector<const RTTI_ClassInfo*> classes = GetGroupClasses(name);
    // The empty case needs its own test, since any_of over no classes gives false and would shut
    // everyone out of unregistered names.
    return classes.empty() || std::any_of(classes.begin(), classes.end(), [&](const RTTI_ClassInfo* allowed) {
               return object.GetClassInfo().IsA(*allowed);
           });
}

void EntityGroupRegistry::AddToNamedList(const std::string& name, void* pointer) {
    namedLists_[name].push_back(pointer);
}

std::vector<void*>& EntityGroupRegistry::GetNamedList(const std::string& name) {
    // An unknown name gets a new empty list, so the reference is always valid. It refers to the
    // stored list itself: changes made through it are seen by later callers, and adding other
    // names does not invalidate it.
    return namedLists_[name];
}

} // namespace GAME
