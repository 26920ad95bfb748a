#include "Engine/Objects/ObjectManager.h"

#include "Engine/Records/TableDepot.h"
#include "Utility/Log.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace GAME {

namespace {

constexpr uint32_t kCounterMask = 0x0FFFFFFFu;
constexpr uint32_t kSlotShift = 28;

std::atomic<ObjectManager*> gInstance{nullptr};
std::atomic<ObjectManager::DestroyHandler> gDestroyHandler{nullptr};

CriticalSection& InstanceLock() {
    static CriticalSection lock;
    return lock;
}

std::unique_ptr<ObjectManager>& InstanceOwner() {
    static std::unique_ptr<ObjectManager> owner;
    return owner;
}

} // namespace

bool ObjectManager::IdTable::Insert(uint32_t id, Object* object) {
    if (id == 0 || Find(id) != nullptr) {
        return false;
    }
    if (count_ >= slots_.size()) {
        Grow();
    }
    Slot& slot = slots_[id & mask_];
    if (slot.id == 0) {
        slot.id = id;
        slot.object = object;
    } else {
        slot.more.push_back(Entry{id, object});
    }
    ++count_;
    return true;
}

bool ObjectManager::IdTable::Erase(uint32_t id, const Object* object) {
    if (slots_.empty() || id == 0) {
        return false;
    }
    Slot& slot = slots_[id & mask_];
    if (slot.id == id) {
        if (slot.object != object) {
            return false;
        }
        // The overflow list's last entry moves up, so that a slot in use always holds one inline.
        if (slot.more.empty()) {
            slot.id = 0;
            slot.object = nullptr;
        } else {
            slot.id = slot.more.back().id;
            slot.object = slot.more.back().object;
            slot.more.pop_back();
        }
        --count_;
        return true;
    }
    for (auto entry = slot.more.begin(); entry != slot.more.end(); ++entry) {
        if (entry->id == id) {
            if (entry->object != object) {
                return false;
            }
            *entry = slot.more.back();
            slot.more.pop_back();
            --count_;
            return true;
        }
    }
    return false;
}

std::vector<Object*> ObjectManager::IdTable::Objects() const {
    std::vector<Object*> objects;
    objects.reserve(count_);
    for (const Slot& slot : slots_) {
        if (slot.id != 0) {
            objects.push_back(slot.object);
        }
        for (const Entry& entry : slot.more) {
            objects.push_back(entry.object);
        }
    }
    return objects;
}

void ObjectManager::IdTable::Grow() {
    // Twice as many slots as objects after the move, never fewer than 1024.
    const size_t size = std::max<size_t>(1024, slots_.size() * 2);
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
    mask_ = static_cast<uint32_t>(size - 1);
    count_ = 0;
    for (Slot& slot : old) {
        if (slot.id != 0) {
            Insert(slot.id, slot.object);
        }
        for (const Entry& entry : slot.more) {
            Insert(entry.id, entry.object);
        }
    }
}

ObjectManager::ObjectManager(uint32_t firstCounter)
    : idCounter_(firstCounter), depot_(std::make_unique<TableDepot>()) {}

ObjectManager::~ObjectManager() {
    // Objects still here at shutdown are reported by LogUndestroyedObjects and left alone: their
    // destructors could reach back into a manager that is going away.
    for (auto& entry : owned_) {
        (void)entry.second.release();
    }
}

ObjectManager& ObjectManager::Instance() {
    ObjectManager* manager = gInstance.load(std::memory_order_acquire);
    if (manager != nullptr) {
        return *manager;
    }
    CriticalSectionLock lock(InstanceLock());
    manager = gInstance.load(std::memory_order_relaxed);
    if (manager == nullptr) {
        InstanceOwner() = std::make_unique<ObjectManager>();
        manager = InstanceOwner().get();
        gInstance.store(manager, std::memory_order_release);
    }
    return *manager;
}

void ObjectManager::DeleteInstance() {
    CriticalSectionLock lock(InstanceLock());
    gInstance.store(nullptr, std::memory_order_release);
    InstanceOwner().reset();
}

void ObjectManager::SetDestroyHandler(DestroyHandler handler) {
    gDestroyHandler.store(handler, std::memory_order_release);
}

void ObjectManager::SetSlotSource(SlotSource source) {
    CriticalSectionLock lock(idLock_);
    slotSource_ = std::move(source);
}

uint32_t ObjectManager::NewObjectId() {
    CriticalSectionLock lock(idLock_);
    // The engine hands in its current connection manager's local slot through SetSlotSource;
    // without one the slot is 0.
    int slot = 0;
    if (slotSource_) {
        slot = slotSource_();
        if (slot < 0) {
            return 0;
        }
    }
    const uint32_t high = (static_cast<uint32_t>(slot) & 0xFu) << kSlotShift;

    if ((idCounter_ & kCounterMask) == kCounterMask) {
        wrapped_ = true;
        idCounter_ = 1;
    }
    if (!wrapped_) {
        const uint32_t id = (idCounter_ & kCounterMask) | high;
        ++idCounter_;
        return id;
    }

    // After the wrap, ids still in use are passed over; neither 0 nor the all-ones counter is used.
    CriticalSectionLock objects(objectLock_);
    for (uint32_t tries = 0; tries < kCounterMask - 1; ++tries) {
        const uint32_t id = (idCounter_ & kCounterMask) | high;
        idCounter_ = idCounter_ >= kCounterMask - 1 ? 1 : idCounter_ + 1;
        if (ids_.Find(id) == nullptr) {
            return id;
        }
    }
    return 0;
}

Object* ObjectManager::Register(std::unique_ptr<Object> object) {
    CriticalSectionLock lock(objectLock_);
    Object* raw = object.get();
    owned_.emplace(raw, std::move(object));
    // When the id is taken already, the earlier object keeps it.
    ids_.Insert(raw->GetObjectId(), raw);
    return raw;
}

Object* ObjectManager::CreateObjectFromFile(std::string_view recordName, uint32_t id, bool load) {
    if (recordName.empty()) {
        return nullptr;
    }
    if (id == 0) {
        id = NewObjectId();
        if (id == 0) {
            Log(LogLevel::Error, "Unable to spawn object \"%s\".", recordName);
            return nullptr;
        }
    }
    const GAME::LoadTable& table = LoadTable(recordName);
    // A missing record gives the empty table and so no class; the depot has logged it.
    std::unique_ptr<Object> object = Object::StaticClassInfo().CreateObject(table.GetString("Class", ""));
    if (object == nullptr) {
        return nullptr;
    }
    object->SetObjectId(id);
    object->SetObjectName(recordName);
    Object* raw = Register(std::move(object));
    if (load) {
        raw->Load(table);
    }
    return raw;
}

Object* ObjectManager::CreateObjectByClassName(std::string_view className, uint32_t id) {
    if (id == 0) {
        id = NewObjectId();
        if (id == 0) {
            Log(LogLevel::Error, "Unable to create object \"%s\", ObjectID could not be created.", className);
            return nullptr;
        }
    }
    std::unique_ptr<Object> object = Object::StaticClassInfo().CreateObject(className);
    if (object == nullptr) {
        return nullptr;
    }
    object->SetObjectId(id);
    return Register(std::move(object));
}

std::unique_ptr<Object> ObjectManager::CreateObjectForSpawn(std::string_view recordName) {
    const GAME::LoadTable& table = LoadTable(recordName);
    std::unique_ptr<Object> object = Object::StaticClassInfo().CreateObject(table.GetString("Class", ""));
    if (object != nullptr) {
        object->SetObjectName(recordName);
    }
    return object;
}

Object* ObjectManager::FinishCreation(std::unique_ptr<Object>&& object, uint32_t id) {
    if (object == nullptr || id == 0) {
        return nullptr;
    }
    const GAME::LoadTable& table = LoadTable(object->GetObjectNameString());
    object->SetObjectId(id);
    Object* raw = Register(std::move(object));
    raw->Load(table);
    return raw;
}

bool ObjectManager::LoadObjectFromRecord(Object* object) {
    if (object == nullptr) {
        return false;
    }
    object->Load(LoadTable(object->GetObjectNameString()));
    return true;
}

Object* ObjectManager::GetObject(uint32_t id) const {
    CriticalSectionLock lock(objectLock_);
    return ids_.Find(id);
}

void ObjectManager::DestroyObject(Object* object, const char* file, int line) {
    if (object == nullptr) {
        return;
    }
    CriticalSectionLock lock(objectLock_);
    if (queued_.contains(object)) {
        return;
    }
    const bool registered = ids_.Erase(object->GetObjectId(), object);
    destroyQueue_.push_back(PendingDestroy{object, file != nullptr ? file : "", line});
    queued_.insert(object);
    // For an entity the handler calls its destroy notification, then detaches each attached
    // entity still present, in index order, and destroys it here, so they queue after it.
    if (registered) {
        if (DestroyHandler handler = gDestroyHandler.load(std::memory_order_acquire)) {
            handler(*this, *object);
        }
    }
}

void ObjectManager::DestroyObject(std::unique_ptr<Object> object, const char* file, int line) {
    if (object == nullptr) {
        return;
    }
    CriticalSectionLock lock(objectLock_);
    Object* raw = object.get();
    owned_.emplace(raw, std::move(object));
    DestroyObject(raw, file, line);
}

void ObjectManager::DestroyPendingObjects(uint32_t limit) {
    // The lock is held throughout: destructors may destroy further objects, which join the queue
    // and are deleted in this call while the limit allows.
    CriticalSectionLock lock(objectLock_);
    uint32_t deleted = 0;
    while (!destroyQueue_.empty() && deleted < limit) {
        const size_t take = std::min<size_t>(limit - deleted, destroyQueue_.size());
        const auto first = destroyQueue_.end() - static_cast<std::ptrdiff_t>(take);
        std::vector<PendingDestroy> batch(std::make_move_iterator(first), std::make_move_iterator(destroyQueue_.end()));
        destroyQueue_.erase(first, destroyQueue_.end());
        for (const PendingDestroy& entry : batch) {
            // The object stays in queued_ until its destructor has returned, so a destructor that
            // destroys another member of this batch (or this object) queues nothing again.
            // A pointer the manager never owned (a caller's mistake) is dropped from the queue,
            // not deleted: whoever owns it deletes it.
            if (auto node = owned_.extract(entry.object)) {
                node.mapped().reset();
            }
            queued_.erase(entry.object);
        }
        deleted += static_cast<uint32_t>(take);
    }
}

const LoadTable& ObjectManager::GetLoadTable(std::string_view recordName) {
    return depot_->GetTable(recordName);
}

const LoadTable& ObjectManager::LoadTable(std::string_view recordName) {
    return depot_->LoadTable(recordName);
}

void ObjectManager::ClearTables() {
    depot_->Clear();
}

void ObjectManager::LogUndestroyedObjects() const {
    CriticalSectionLock lock(objectLock_);
    for (const Object* object : ids_.Objects()) {
        Log(LogLevel::Information, "Object not destroyed \"%s\"", object->GetObjectName());
    }
}

size_t ObjectManager::GetObjectCount() const {
    CriticalSectionLock lock(objectLock_);
    return ids_.Size();
}

size_t ObjectManager::GetPendingDestroyCount() const {
    CriticalSectionLock lock(objectLock_);
    return destroyQueue_.size();
}

} // namespace GAME
