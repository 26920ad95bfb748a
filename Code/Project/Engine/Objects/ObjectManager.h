// The process-wide owner of every game object made from a record or by class name. It gives each
// object a 32-bit id (network slot in bits 28 to 31, a 28-bit counter below), registers it so
// that any code can find it by id with a class test, and deletes objects only through a deferred
// queue that the engine drains early in each frame. It also owns the cache of record tables.
//
// Threads: called from the main thread and from loader threads. The id lock guards the counter;
// the object lock guards changes of the id table and the queue; lookups by id read the table
// without it and take it only when a change is under way. Records are fetched under the depot's lock
// while no manager lock is held, and Object::Load runs without any manager lock. A pointer from a
// lookup stays valid until the next drain, which runs on the main thread.
#pragma once

#include "Engine/Objects/Object.h"
#include "Utility/Threads/CriticalSection.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace GAME {

class LoadTable;
class TableDepot;

class ObjectManager {
public:
    /// Answers the network slot of this machine, 0 outside a network game, or -1 when the
    /// connection manager has no slot to give.
    using SlotSource = std::function<int()>;

    /// Runs when DestroyObject has queued a registered object. The entity layer installs it from
    /// a static initialiser, to notify a destroyed entity and destroy the entities attached to it
    /// (this layer cannot name Entity). It runs under the object lock.
    using DestroyHandler = void (*)(ObjectManager& manager, Object& object);

    static constexpr uint32_t kDestroyAll = 0xFFFFFFFFu;

    /// `firstCounter` is where the 28-bit id counter starts (1 in the game; tests start it near
    /// the wrap).
    explicit ObjectManager(uint32_t firstCounter = 1);
    /// Deletes the table depot; objects still registered are reported by LogUndestroyedObjects,
    /// not deleted by the caller's hand.
    ~ObjectManager();
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    /// The single manager, made on first use behind a double-checked lock.
    static ObjectManager& Instance();
    /// Deletes the single manager (engine shutdown); a later Instance makes a new one.
    static void DeleteInstance();

    /// Installs the handler of destroyed registered objects, process-wide; null removes it.
    static void SetDestroyHandler(DestroyHandler handler);

    /// Where the network slot of new ids comes from; the engine hands it in at start-up.
    void SetSlotSource(SlotSource source);

    /// A fresh object id, or 0 when the network game gives this machine no slot.
    [[nodiscard]] uint32_t NewObjectId();

    /// Creates the object of the record's "Class", names it after the record, registers it under
    /// `id` (0 takes a new one) and, with `load`, loads it from the record. Null for an empty
    /// name, a missing record or an unknown class.
    Object* CreateObjectFromFile(std::string_view recordName, uint32_t id = 0, bool load = true);

    /// As above, keeping the object only when it is a T; another class is destroyed at once, and
    /// its queue entry names the caller.
    template <class T>
    T* CreateObjectFromFile(std::string_view recordName, uint32_t id = 0, bool load = true,
                            std::source_location caller = std::source_location::current()) {
        return KeepOnly<T>(CreateObjectFromFile(recordName, id, load), caller);
    }

    /// Creates a registered class without a record, under `id` (0 takes a new one), and registers
    /// it; it is neither named nor loaded.
    Object* CreateObjectByClassName(std::string_view className, uint32_t id = 0);

    /// As above, keeping the object only when it is a T; another class is destroyed at once.
    template <class T>
    T* CreateObjectByClassName(std::string_view className, uint32_t id = 0,
                               std::source_location caller = std::source_location::current()) {
        return KeepOnly<T>(CreateObjectByClassName(className, id), caller);
    }

    /// Creates the record's class and names it, without id or registration: for objects a packet
    /// describes before their id is known. The caller owns it until FinishCreation.
    [[nodiscard]] std::unique_ptr<Object> CreateObjectForSpawn(std::string_view recordName);
    /// Gives an object from CreateObjectForSpawn its id, registers it and loads it from its record;
    /// the manager then owns it. For id 0 or a null object nothing happens: the caller keeps it
    /// and null is answered.
    Object* FinishCreation(std::unique_ptr<Object>&& object, uint32_t id);

    /// Loads the object's settings again from the record named by its record name.
    bool LoadObjectFromRecord(Object* object);

    /// The registered object of the id, or null.
    [[nodiscard]] Object* GetObject(uint32_t id) const;
    /// Asks the processor for the id's slot (step 0), for the object the slot holds (step 1, once
    /// the slot has arrived) or for what the object's next use reads (step 2, once the object has
    /// arrived: Object::PrefetchMembers), so that a look-up soon after does not wait for memory.
    /// Changes nothing. Steps 0 and 1 on any thread; step 2 calls into the object, so only on the
    /// main thread, where objects are destroyed.
    void PrefetchObject(uint32_t id, int step) const { ids_.Prefetch(id, step); }

    /// The registered object of the id when its class is T or below it, else null.
    template <class T>
    [[nodiscard]] T* GetObject(uint32_t id) const {
        Object* object = GetObject(id);
        return object != nullptr && object->IsA<T>() ? static_cast<T*>(object) : nullptr;
    }

    /// Unregisters the object and queues its deletion; lookups by its id fail from now on. An
    /// object counts as queued until its deletion has ended, so queueing it again does nothing.
    /// `file` and `line` name the caller.
    void DestroyObject(Object* object, const char* file = nullptr, int line = 0);
    /// Queues the deletion of an object the caller owned (one from CreateObjectForSpawn that was
    /// never finished).
    void DestroyObject(std::unique_ptr<Object> object, const char* file = nullptr, int line = 0);

    /// Deletes up to `limit` queued objects, newest batch first (see the source for the order).
    void DestroyPendingObjects(uint32_t limit);

    /// The cached table of the record, or the depot's empty table; never loads.
    const GAME::LoadTable& GetLoadTable(std::string_view recordName);
    /// The record's table, loading and caching it when needed.
    const GAME::LoadTable& LoadTable(std::string_view recordName);
    /// Drops every cached record table (before the database is reopened).
    void ClearTables();
    TableDepot& GetTableDepot() { return *depot_; }

    /// Logs "Object not destroyed" with the record name of every object still registered.
    void LogUndestroyedObjects() const;

    size_t GetObjectCount() const;
    size_t GetPendingDestroyCount() const;

private:
    /// The object when it is a T; another is destroyed in the name of `caller`, and null answered.
    template <class T>
    T* KeepOnly(Object* object, const std::source_location& caller) {
        if (object != nullptr && !object->IsA<T>()) {
            DestroyObject(object, caller.file_name(), static_cast<int>(caller.line()));
            return nullptr;
        }
        return static_cast<T*>(object);
    }

    /// The registered objects by id, found without hashing: a power-of-two table of slots indexed
    /// by the id's low bits, each entry checked against the whole id. Ids are handed out in
    /// sequence, so the live ones of one machine fall into different slots; ids that share their
    /// low bits (those of another network slot, or reused after the wrap) share a slot's short
    /// overflow list.
    ///
    /// Changes are made under the object lock. Lookups read a slot without it, as a sequence lock:
    /// the version is odd while a change is being made, and a lookup that saw it odd or changed,
    /// or that needs a slot's overflow list, looks again under the lock. A table outgrown stays
    /// allocated until the manager goes, so a lookup that read its address late still reads
    /// memory of this manager (and then sees the version moved).
    class IdTable {
    public:
        IdTable();
        IdTable(const IdTable&) = delete;
        IdTable& operator=(const IdTable&) = delete;

        /// Any thread, without the lock: a hit in the inline entry of a slot, or a miss in a slot
        /// without overflow, read while nothing changed. False when the lock is needed.
        [[nodiscard]] bool TryFind(uint32_t id, Object*& found) const {
            const uint32_t before = version_.load(std::memory_order_acquire);
            if ((before & 1u) != 0) {
                return false;
            }
            const Table* table = table_.load(std::memory_order_acquire);
            const Slot& slot = table->slots[id & table->mask];
            const uint32_t slotId = slot.id.load(std::memory_order_relaxed);
            Object* object = slot.object.load(std::memory_order_relaxed);
            const bool more = slot.more.load(std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (version_.load(std::memory_order_relaxed) != before) {
                return false;
            }
            if (slotId == id && id != 0) {
                found = object;
                return true;
            }
            if (more) {
                return false;
            }
            found = nullptr;
            return true;
        }
        void Prefetch(uint32_t id, int step) const {
            const Table* table = table_.load(std::memory_order_acquire);
            const Slot& slot = table->slots[id & table->mask];
            if (step == 0) {
                __builtin_prefetch(&slot);
            } else if (const Object* object = slot.object.load(std::memory_order_relaxed)) {
                // The slot may change meanwhile; a prefetch of memory no longer in use is harmless.
                // Its members are asked for only once its first line is here, so that reading
                // its class does not wait for memory.
                if (step == 1) {
                    __builtin_prefetch(object);
                } else {
                    object->PrefetchMembers();
                }
            }
        }
        /// Under the object lock.
        [[nodiscard]] Object* Find(uint32_t id) const;
        /// Under the object lock. False, leaving the table as it was, when the id is taken already.
        bool Insert(uint32_t id, Object* object);
        /// Under the object lock. Removes the id when it is registered to this very object.
        bool Erase(uint32_t id, const Object* object);
        [[nodiscard]] size_t Size() const { return count_; }
        /// Every registered object, in the order of the slots.
        [[nodiscard]] std::vector<Object*> Objects() const;

        /// Under the object lock: lookups without the lock wait for the lock from the first
        /// BeginChange to its matching EndChange. Changes nest (the lock is recursive).
        void BeginChange();
        void EndChange();

    private:
        struct Entry {
            uint32_t id = 0;
            Object* object = nullptr;
        };
        /// Id 0 marks a free slot; it is never registered. A slot in use always holds one entry
        /// inline; `more` says whether its overflow list holds others.
        struct Slot {
            std::atomic<uint32_t> id{0};
            std::atomic<bool> more{false};
            std::atomic<Object*> object{nullptr};
        };
        struct Table {
            explicit Table(size_t size);
            uint32_t mask;
            std::unique_ptr<Slot[]> slots;
            std::vector<std::vector<Entry>> overflow; ///< by slot index; read under the lock only
        };
        void Grow();
        void InsertNew(Table& table, uint32_t id, Object* object);

        std::atomic<uint32_t> version_{0};
        std::atomic<const Table*> table_{nullptr};
        std::unique_ptr<Table> current_;
        std::vector<std::unique_ptr<Table>> outgrown_;
        size_t count_ = 0;
        int changeDepth_ = 0;
    };

    /// Holds the object lock and marks a change of the id table for its lifetime.
    class ChangeScope {
    public:
        explicit ChangeScope(ObjectManager& manager);
        ~ChangeScope();
        ChangeScope(const ChangeScope&) = delete;
        ChangeScope& operator=(const ChangeScope&) = delete;

    private:
        CriticalSectionLock lock_;
        IdTable& ids_;
    };

    struct PendingDestroy {
        Object* object;
        std::string file;
        int line;
    };

    Object* Register(std::unique_ptr<Object> object);
    void Queue(Object* object, const char* file, int line);

    mutable CriticalSection idLock_;
    mutable CriticalSection objectLock_;
    SlotSource slotSource_;
    uint32_t idCounter_;
    bool wrapped_ = false;

    std::unordered_map<const Object*, std::unique_ptr<Object>> owned_; ///< every object the manager owns
    IdTable ids_;
    std::deque<PendingDestroy> destroyQueue_;
    std::unordered_set<const Object*> queued_; ///< in the queue or being deleted
    std::unique_ptr<TableDepot> depot_;
};

} // namespace GAME
