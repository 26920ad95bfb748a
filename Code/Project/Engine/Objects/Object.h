// The base of every game object the data can name. An object knows the record it was made from,
// a 32-bit hash of that record name and the id under which the ObjectManager keeps it. Objects
// are owned by the ObjectManager and held by id elsewhere; one thread at a time uses an object.
#pragma once

#include "Engine/Objects/RTTI_ClassInfo.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace GAME {

class LoadTable;

class Object {
public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// The node of the "Object" root.
    static RTTI_ClassInfo& StaticClassInfo();
    /// The node of the object's own class; every registered class overrides it.
    virtual const RTTI_ClassInfo& GetClassInfo() const;

    /// Reads the object's settings from its record. The base reads nothing.
    virtual void Load(const LoadTable& record);

    /// Asks the processor for the memory the object's next use reads, once the object's first
    /// line has arrived (ObjectManager::PrefetchObject). The base asks for nothing more; changes
    /// nothing.
    virtual void PrefetchMembers() const {}

    uint32_t GetObjectId() const { return objectId_; }
    void SetObjectId(uint32_t id) { objectId_ = id; }

    /// The record name as given, empty for objects made by class name only.
    const char* GetObjectName() const { return recordName_.c_str(); }
    const std::string& GetObjectNameString() const { return recordName_; }

    /// Stores the name exactly as passed and hashes it unchanged: the first four bytes of its
    /// name digest, read little-endian. Case and slashes are not folded.
    void SetObjectName(std::string_view recordName);
    uint32_t GetObjectNameHash() const { return nameHash_; }

    /// True when the object's class is `T` or below it.
    template <class T>
    bool IsA() const {
        return GetClassInfo().IsA(T::StaticClassInfo());
    }

private:
    std::string recordName_;
    uint32_t nameHash_ = 0;
    uint32_t objectId_ = 0;
};

} // namespace GAME
