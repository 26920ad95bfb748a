// Named groups of entities that level designers gather in the map file: the wanderers of a town,
// the points they wander to, patrol routes, and groups the game rules look up by a tag. Each
// member is kept by its UniqueId with the region and position where it was last placed, so it
// can be found while its region's level is not loaded. The registry also keeps named lists in
// which entities register themselves at run time.
//
// Threads: ReadGroups takes the registry lock, and so do callers that walk the groups across
// several calls; everything else is main-thread only.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Utility/Math/UniqueId.h"
#include "Utility/Math/Vector.h"
#include "Utility/Threads/CriticalSection.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace GAME {

class Entity;
class MemoryReader;
class Object;
class RTTI_ClassInfo;

class EntityGroup {
public:
    /// Record versions: tag, name and members; then also the group's id and its links.
    static constexpr int32_t kRecordVersionMembers = 1;
    static constexpr int32_t kRecordVersionIdsAndLinks = 2;

    /// Where a member was last placed.
    struct MemberLocation {
        Guid region;
        Vec3 position;
    };

    explicit EntityGroup(std::string name);
    ~EntityGroup() = default;

    const std::string& GetName() const { return name_; }
    const char* GetNameText() const { return name_.c_str(); }
    const std::string& GetTag() const { return tag_; }
    const UniqueId& GetId() const { return id_; }
    const WorldVec3& GetPosition() const { return position_; }

    size_t GetMemberCount() const { return members_.size(); }
    const UniqueId& GetMember(size_t index) const { return members_[index]; }
    std::vector<UniqueId> GetMembers() const { return members_; }
    const MemberLocation& GetMemberLocation(size_t index) const { return memberLocations_[index]; }
    bool HasMember(const UniqueId& id) const;
    size_t GetLinkCount() const { return links_.size(); }
    const UniqueId& GetLink(size_t index) const { return links_[index]; }

    /// Reads one group record, replacing members, locations and (from version 2) id and links.
    /// False when the record runs past the end of the block.
    bool Read(MemoryReader& reader);
    /// Gives every member entry of the entity's id the entity's region and local position.
    void UpdateMemberLocation(Entity& entity);

private:
    UniqueId id_;
    std::string name_;
    std::string tag_;
    std::vector<UniqueId> members_;
    std::vector<MemberLocation> memberLocations_;
    WorldVec3 position_;
    std::vector<UniqueId> links_;
};

class EntityGroupRegistry {
public:
    /// The registry, made on first use (main thread).
    static EntityGroupRegistry& Get();

    /// Reads a group block; unless appending, the existing groups are dropped first. False when
    /// the block ended early (the groups read before that are kept).
    bool ReadGroups(MemoryReader& reader, bool append);
    size_t GetGroupCount() const { return groups_.size(); }
    EntityGroup* GetGroup(size_t index) const;
    EntityGroup* FindGroupById(const UniqueId& id) const;
    /// Appends the index of every group that lists the id, in group order.
    void FindGroupsContaining(const UniqueId& id, std::vector<int>& out) const;
    /// The location in the first group that lists the id, or null.
    const EntityGroup::MemberLocation* FindMemberLocation(const UniqueId& id) const;
    void UpdateMemberLocation(Entity& entity);
    /// Drops every group (a new map begins); the registered names and their classes stay.
    void Clear();

    /// Names a group the game knows and one class whose objects may join it; a second call for
    /// the same name adds a second class, and a repeated pair (the rules register again for each
    /// new game) changes nothing. Called before the levels of a game load.
    void RegisterGroup(const std::string& name, const RTTI_ClassInfo& allowedClass);
    /// The classes registered for the name, in registration order; empty for an unknown name.
    std::vector<const RTTI_ClassInfo*> GetGroupClasses(std::string_view name) const;
    /// Whether the object may be a member of a group of that name: it is one of the registered
    /// classes, or the name was never registered (a group only the map knows).
    bool CanJoin(std::string_view name, const Object& object) const;

    void AddToNamedList(const std::string& name, void* pointer);
    std::vector<void*>& GetNamedList(const std::string& name);

    void Lock() { lock_.Enter(); }
    void Unlock() { lock_.Leave(); }

private:
    EntityGroupRegistry();

    std::unordered_map<std::string, std::vector<void*>> namedLists_;
    std::vector<std::unique_ptr<EntityGroup>> groups_;
    std::vector<std::pair<std::string, const RTTI_ClassInfo*>> groupClasses_;
    CriticalSection lock_;
};

} // namespace GAME
