// Tables of the record keys a class reads into its members: each key stands once, with the member
// it sets and the value a record without it gives. A class's Load walks its tables; its
// constructor may take the same defaults from them, so that the initial value and the key's
// default cannot drift apart. Each class also registers what its tables read under its class
// name, so that tools can check a record against the keys its class reads without loading it.
//
// Tables are constant data and the registry is filled by static initialisers before any thread
// starts; both are read-only afterwards and need no lock.
#pragma once

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/LoadTableBinary.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace GAME {

class RTTI_ClassInfo;

/// A key as a class reads it: its name and the type it asks the record for.
struct RecordKeyRead {
    std::string_view key;
    LoadTableBinary::ValueType type = LoadTableBinary::ValueType::Int;

    bool operator==(const RecordKeyRead&) const = default;
};

/// A member's value as a table key holds it; a word key gives its code.
using RecordValue = std::variant<int32_t, float, bool, std::string>;

/// One key of a table: where its value goes and the value a record without it gives. A word key
/// is a string the record holds and the class turns into a code (a size, a profile, a style). A key
/// made with `kKeepCurrent` leaves the member as it stands when the record lacks the key, for
/// members whose starting value a derived class sets.
template <class Owner>
class RecordKey {
public:
    using WordParser = int32_t (*)(const std::string& word);
    static constexpr std::monostate kKeepCurrent{};

    constexpr RecordKey(const char* key, int32_t Owner::*member, int32_t recordDefault)
        : key_(key), member_(member), default_(recordDefault) {}
    constexpr RecordKey(const char* key, float Owner::*member, float recordDefault)
        : key_(key), member_(member), default_(recordDefault) {}
    constexpr RecordKey(const char* key, float Owner::*member, std::monostate keepCurrent)
        : key_(key), member_(member), default_(keepCurrent) {}
    constexpr RecordKey(const char* key, bool Owner::*member, bool recordDefault)
        : key_(key), member_(member), default_(recordDefault) {}
    constexpr RecordKey(const char* key, std::string Owner::*member, const char* recordDefault)
        : key_(key), member_(member), default_(recordDefault) {}
    constexpr RecordKey(const char* key, int32_t Owner::*member, const char* recordDefault, WordParser parse)
        : key_(key), member_(Word{member, parse}), default_(recordDefault) {}

    /// Sets the member from the record, or to the default when the record lacks the key.
    void Read(const LoadTable& record, Owner& owner) const {
        std::visit([&](const auto& member) { ReadInto(member, record, owner); }, member_);
    }

    /// Sets the member to the value a record without the key gives.
    void SetDefault(Owner& owner) const {
        static const LoadTable kEmpty;
        Read(kEmpty, owner);
    }

    /// False for a key that keeps the member's current value when the record lacks it.
    bool HasDefault() const { return !std::holds_alternative<std::monostate>(default_); }

    const char* GetKey() const { return key_; }

    /// The member's present value.
    RecordValue Get(const Owner& owner) const {
        return std::visit(
            [&](const auto& member) -> RecordValue {
                if constexpr (std::is_same_v<std::decay_t<decltype(member)>, Word>) {
                    return owner.*(member.member);
                } else {
                    return owner.*member;
                }
            },
            member_);
    }

    RecordKeyRead Describe() const {
        using Type = LoadTableBinary::ValueType;
        static constexpr Type kTypes[] = {Type::Int, Type::Float, Type::Bool, Type::String, Type::String};
        return {key_, kTypes[member_.index()]};
    }

private:
    struct Word {
        int32_t Owner::*member;
        WordParser parse;
    };

    void ReadInto(int32_t Owner::*member, const LoadTable& record, Owner& owner) const {
        owner.*member = record.GetInt(key_, std::get<int32_t>(default_));
    }
    void ReadInto(float Owner::*member, const LoadTable& record, Owner& owner) const {
        owner.*member = record.GetFloat(key_, HasDefault() ? std::get<float>(default_) : owner.*member);
    }
    void ReadInto(bool Owner::*member, const LoadTable& record, Owner& owner) const {
        owner.*member = record.GetBool(key_, std::get<bool>(default_));
    }
    void ReadInto(std::string Owner::*member, const LoadTable& record, Owner& owner) const {
        owner.*member = record.GetString(key_, std::get<const char*>(default_));
    }
    void ReadInto(const Word& word, const LoadTable& record, Owner& owner) const {
        owner.*(word.member) = word.parse(record.GetString(key_, std::get<const char*>(default_)));
    }

    const char* key_;
    std::variant<int32_t Owner::*, float Owner::*, bool Owner::*, std::string Owner::*, Word> member_;
    std::variant<int32_t, float, bool, const char*, std::monostate> default_;
};

/// Reads every key of the table, in table order.
template <class Owner>
void ReadRecordKeys(std::span<const RecordKey<Owner>> table, const LoadTable& record, Owner& owner) {
    for (const RecordKey<Owner>& key : table) {
        key.Read(record, owner);
    }
}

/// Gives every member of the table the default of its key; a key that keeps the current value
/// leaves its member alone.
template <class Owner>
void SetRecordDefaults(std::span<const RecordKey<Owner>> table, Owner& owner) {
    for (const RecordKey<Owner>& key : table) {
        key.SetDefault(owner);
    }
}

/// The present value of the member the key sets; nothing when the table has no such key.
template <class Owner>
std::optional<RecordValue> RecordKeyValue(std::span<const RecordKey<Owner>> table, const Owner& owner,
                                          std::string_view key) {
    for (const RecordKey<Owner>& entry : table) {
        if (key == entry.GetKey()) {
            return entry.Get(owner);
        }
    }
    return std::nullopt;
}

/// Appends what the table reads.
template <class Owner>
void DescribeRecordKeys(std::span<const RecordKey<Owner>> table, std::vector<RecordKeyRead>& reads) {
    for (const RecordKey<Owner>& key : table) {
        reads.push_back(key.Describe());
    }
}

/// What the keys a class reads are known by: every class that keeps its keys in tables registers
/// a function that appends them, under its class name.
using RecordKeyDescriber = void (*)(std::vector<RecordKeyRead>& reads);

/// Whether an object of a class also reads its parent classes' keys from its own record. Some
/// classes read only a key or two of their own and take everything else from another record.
enum class RecordKeyScope { AddsToParents, ReplacesParents };

/// Registers keys a class reads itself (not those of its parent class). Static initialisers only.
/// A class may have several describers: its own load's, and one for each piece of code that reads
/// its records later (when an item's affixes are set, a chest's loot is rolled). A class replaces
/// its parents' keys when any of its describers says so.
void RegisterRecordKeys(std::string_view className, RecordKeyDescriber describe,
                        RecordKeyScope scope = RecordKeyScope::AddsToParents);

/// Keeps a key name made at run time (a prefix and a stem) for as long as the program runs, so
/// that a describer can list it; the same name gives the same view. Any thread.
std::string_view KeepRecordKeyName(std::string name);

/// The keys the named class registered for itself, from every describer in the order they
/// registered; empty when it registered none.
std::vector<RecordKeyRead> RegisteredRecordKeys(std::string_view className);

/// The keys an object of the class reads from its record: its own and those of every class above
/// it, the root's first, up to the nearest class that replaces its parents' keys.
std::vector<RecordKeyRead> RecordKeysOfClass(const RTTI_ClassInfo& classInfo);

/// Every class name that registered keys, in name order.
std::vector<std::string> ClassesWithRecordKeys();

} // namespace GAME

/// At namespace scope in a source file: registers a function appending keys the class reads (and,
/// optionally, its RecordKeyScope) under the class's name. The class's own source registers what
/// its load reads; the source of code that reads its records later registers what that reads.
#define GAME_REGISTER_RECORD_KEYS(ClassName, ...) GAME_REGISTER_RECORD_KEYS_AT(ClassName, __LINE__, __VA_ARGS__)
#define GAME_REGISTER_RECORD_KEYS_AT(ClassName, Line, ...) GAME_REGISTER_RECORD_KEYS_NAMED(ClassName, Line, __VA_ARGS__)
#define GAME_REGISTER_RECORD_KEYS_NAMED(ClassName, Line, ...)                                                          \
    [[maybe_unused]] static const bool gRecordKeys##ClassName##Line = [] {                                             \
        ::GAME::RegisterRecordKeys(#ClassName, __VA_ARGS__);                                                           \
        return true;                                                                                                   \
    }()
