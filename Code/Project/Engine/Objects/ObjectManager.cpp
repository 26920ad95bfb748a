#include "Engine/Objects/ObjectManager.h"

#include "Engine/Objects/DeleteGate.h"

#include "Engine/Records/TableDepot.h"
#include "Utility/Log.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace GAME {

namespace {

constexpr uint32_t kCounterMask = 0x0FFFFFFFu;
constexpr uint32_t kSlotShift = 28;
constexpr size_t kFirstTableSize = 1024;

std::atomic<ObjectManager*> gInstance{nullptr};
std::atomic<ObjectManager::DestroyHandler> gDestroyHandler{nullptr};
std::atomic<DeleteGate> gDeleteGate{nullptr};

CriticalSection& InstanceLock() {
    static CriticalSection lock;
    return lock;
}

std::unique_ptr<ObjectManager>& InstanceOwner() {
    static std::unique_ptr<ObjectManager> owner;
    return owner;
}

} // namespace

DeleteGate SetDeleteGate(DeleteGate gate) {
    return gDeleteGate.exchange(gate, std::memory_order_acq_rel);
}

ObjectManager::IdTable::Table::Table(size_t size)
    : mask(static_cast<uint32_t>(size - 1)), slots(std::make_unique<Slot[]>(size)), overflow(size) {}

ObjectManager::IdTable::IdTable() : current_(std::make_unique<Table>(kFirstTableSize)) {
    table_.store(current_.get(), std::memory_order_release);
}

void ObjectManager::IdTable::BeginChange() {
    if (changeDepth_++ == 0) {
        version_.store(version_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
    }
}

void ObjectManager::IdTable::EndChange() {
    if (--changeDepth_ == 0) {
        version_.store(version_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
}

Object* ObjectManager::IdTable::Find(uint32_t id) const {
    if (id == 0) {
        return nullptr;
    }
    const size_t index = id & current_->mask;
    const Slot& slot = current_->slots[index];
    if (slot.id.load(std::memory_order_relaxed) == id) {
        return slot.object.load(std::memory_order_relaxed);
    }
    for (const Entry& entry : current_->overflow[index]) {
        if (entry.id == id) {
            return entry.object;
        }
    }
    return nullptr;
}

void ObjectManager::IdTable::InsertNew(Table& table, uint32_t id, Object* object) {
    const size_t index = id & table.mask;
    Slot& slot = table.slots[index];
    if (slot.id.load(std::memory_order_relaxed) == 0) {
        slot.object.store(object, std::memory_order_relaxed);
        slot.id.store(id, std::memory_order_relaxed);
    } else {
        table.overflow[index].push_back(Entry{id, object});
        slot.more.store(true, std::memory_order_relaxed);
    }
    ++count_;
}

bool ObjectManager::IdTable::Insert(uint32_t id, Object* object) {
    if (id == 0 || Find(id) != nullptr) {
        return false;
    }
    if (count_ * 2 >= static_cast<size_t>(current_->mask) + 1) {
        Grow();
    }
    InsertNew(*current_, id, object);
    return true;
}

bool ObjectManager::IdTable::Erase(uint32_t id, const Object* object) {
    if (id == 0) {
        return false;
    }
    const size_t index = id & current_->mask;
    Slot& slot = current_->slots[index];
    std::vector<Entry>& more = current_->overflow[index];
    if (slot.id.load(std::memory_order_relaxed) == id) {
        if (slot.object.load(std::memory_order_relaxed) != object) {
            return false;
        }
        // The overflow list's last entry moves up, so that a slot in use always holds one inline.
        if (more.empty()) {
            slot.id.store(0, std::memory_order_relaxed);
            slot.object.store(nullptr, std::memory_order_relaxed);
        } else {
            slot.id.store(more.back().id, std::memory_order_relaxed);
            slot.object.store(more.back().object, std::memory_order_relaxed);
            more.pop_back();
            slot.more.store(!more.empty(), std::memory_order_relaxed);
        }
        --count_;
        return true;
    }
    for (auto entry = more.begin(); entry != more.end(); ++entry) {
        if (entry->id == id) {
            if (entry->object != object) {
                return false;
            }
            *entry = more.back();
            more.pop_back();
            slot.more.store(!more.empty(), std::memory_order_relaxed);
            --count_;
            return true;
        }
    }
    return false;
}

std::vector<Object*> ObjectManager::IdTable::Objects() const {
    std::vector<Object*> objects;
    objects.reserve(count_);
    for (size_t index = 0; index <= current_->mask; ++index) {
        const Slot& slot = current_->slots[index];
        if (slot.id.load(std::memory_order_relaxed) != 0) {
            objects.push_back(slot.object.load(std::memory_order_relaxed));
        }
        for (const Entry& entry : current_->overflow[index]) {
            objects.push_back(entry.object);
        }
    }
    return objects;
}

void ObjectManager::IdTable::Grow() {
    // At least twice as many slots as objects once they have moved. The old slots stay for
    // lookups that may still be reading them; their overflow lists are no longer needed.
    BeginChange();
    auto grown = std::make_unique<Table>((static_cast<size_t>(current_->mask) + 1) * 2);
    count_ = 0;
    for (size_t index = 0; index <= current_->mask; ++index) {
        const Slot& slot = current_->slots[index];
        const uint32_t id = slot.id.load(std::memory_order_relaxed);
        if (id != 0) {
            InsertNew(*grown, id, slot.object.load(std::memory_order_relaxed));
        }
        for (const Entry& entry : current_->overflow[index]) {
            InsertNew(*grown, entry.id, entry.object);
        }
    }
    current_->overflow = {};
    outgrown_.push_back(std::exchange(current_, std::move(grown)));
    table_.store(current_.get(), std::memory_order_release);
    EndChange();
}

ObjectManager::ChangeScope::ChangeScope(ObjectManager& manager) : lock_(manager.objectLock_), ids_(manager.ids_) {
    ids_.BeginChange();
}

ObjectManager::ChangeScope::~ChangeScope() {
    ids_.EndChange();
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
    ChangeScope change(*this);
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
    Object* object = nullptr;
    if (ids_.TryFind(id, object)) {
        return object;
    }
    CriticalSectionLock lock(objectLock_);
    return ids_.Find(id);
}

void ObjectManager::DestroyObject(Object* object, const char* file, int line) {
    if (object == nullptr) {
        return;
    }
    // A lookup made while the handler destroys attached entities waits for the whole of it.
    ChangeScope change(*this);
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
    // and are deleted in this call while the limit allows. Lookups wait for the lock meanwhile,
    // so none can hand out an object that a destructor destroys and this call then deletes.
    ChangeScope change(*this);
    const DeleteGate gate = gDeleteGate.load(std::memory_order_acquire);
    // Objects the gate holds back stay queued, in their order, for a later call. They count
    // nothing against the limit and go back to the front, where the drain looks last: objects
    // held for a long while must not take every turn of the drain from those behind them.
    std::vector<PendingDestroy> later;
    uint32_t deleted = 0;
    while (!destroyQueue_.empty() && deleted < limit) {
        const size_t take = std::min<size_t>(limit - deleted, destroyQueue_.size());
        const auto first = destroyQueue_.end() - static_cast<std::ptrdiff_t>(take);
        std::vector<PendingDestroy> batch(std::make_move_iterator(first), std::make_move_iterator(destroyQueue_.end()));
        destroyQueue_.erase(first, destroyQueue_.end());
        // Each batch lies in front of the one before it in the queue, so its held objects go in
        // front of those already held.
        std::vector<PendingDestroy> held;
        for (PendingDestroy& entry : batch) {
            if (gate != nullptr && !gate(*entry.object)) {
                held.push_back(std::move(entry));
                continue;
            }
            // The object stays in queued_ until its destructor has returned, so a destructor that
            // destroys another member of this batch (or this object) queues nothing again.
            // A pointer the manager never owned (a caller's mistake) is dropped from the queue,
            // not deleted: whoever owns it deletes it.
            if (auto node = owned_.extract(entry.object)) {
                node.mapped().reset();
            }
            queued_.erase(entry.object);
            ++deleted;
        }
        later.insert(later.begin(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
    }
    destroyQueue_.insert(destroyQueue_.begin(), std::make_move_iterator(later.begin()),
                         std::make_move_iterator(later.end()));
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
