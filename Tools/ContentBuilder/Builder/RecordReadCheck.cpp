#include "RecordReadCheck.h"

#include "Engine/Objects/Object.h"
#include "Engine/Objects/RTTI_ClassInfo.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Game/Items/ItemEquipment.h"
#include "Game/Items/LootTables.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/WorldObjects/FixedItemShrine.h"
#include "Utility/Random/RandomUniform.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

namespace GAME {

namespace {

using ValueType = DatabaseWriter::ValueType;

/// Answers like a record of the database, which converts no value between types, and notes each
/// key it is asked for.
class RecordingTable : public LoadTable {
public:
    RecordingTable(const std::vector<DatabaseWriter::Entry>& entries,
                   std::map<std::string, RecordReadCheck::Read>& reads)
        : reads_(reads) {
        for (const DatabaseWriter::Entry& entry : entries) {
            entries_.emplace(entry.key, &entry);
        }
    }

    const char* GetString(const char* key, const char* defaultValue) const override {
        const DatabaseWriter::Entry* entry = Typed(key, ValueType::String);
        return entry != nullptr ? entry->strings.front().c_str() : defaultValue;
    }
    int32_t GetInt(const char* key, int32_t defaultValue) const override { return GetIntAt(key, 0, defaultValue); }
    float GetFloat(const char* key, float defaultValue) const override { return GetFloatAt(key, 0, defaultValue); }
    bool GetBool(const char* key, bool defaultValue) const override {
        const DatabaseWriter::Entry* entry = Typed(key, ValueType::Bool);
        return entry != nullptr ? entry->words.front() != 0 : defaultValue;
    }
    int32_t GetIntAt(const char* key, uint32_t index, int32_t defaultValue) const override {
        const DatabaseWriter::Entry* entry = Typed(key, ValueType::Int);
        return entry != nullptr ? static_cast<int32_t>(Word(*entry, index)) : defaultValue;
    }
    void GetIntArray(const char* key, std::vector<int32_t>& values) const override {
        values.clear();
        if (const DatabaseWriter::Entry* entry = Typed(key, ValueType::Int)) {
            for (uint32_t word : entry->words) {
                values.push_back(static_cast<int32_t>(word));
            }
        }
    }
    float GetFloatAt(const char* key, uint32_t index, float defaultValue) const override {
        const DatabaseWriter::Entry* entry = Typed(key, ValueType::Float);
        if (entry == nullptr) {
            return defaultValue;
        }
        const uint32_t word = Word(*entry, index);
        float value = 0.0f;
        std::memcpy(&value, &word, 4);
        return value;
    }
    void GetFloatArray(const char* key, std::vector<float>& values) const override {
        values.clear();
        if (const DatabaseWriter::Entry* entry = Typed(key, ValueType::Float)) {
            for (uint32_t word : entry->words) {
                float value = 0.0f;
                std::memcpy(&value, &word, 4);
                values.push_back(value);
            }
        }
    }
    std::string GetStringAt(const char* key, uint32_t index, const char* defaultValue) const override {
        const DatabaseWriter::Entry* entry = Typed(key, ValueType::String);
        if (entry == nullptr) {
            return defaultValue != nullptr ? defaultValue : "";
        }
        return entry->strings[std::min<size_t>(index, entry->strings.size() - 1)];
    }
    void GetStringArray(const char* key, std::vector<std::string>& values) const override {
        values.clear();
        if (const DatabaseWriter::Entry* entry = Typed(key, ValueType::String)) {
            values = entry->strings;
        }
    }
    uint32_t GetArraySize(const char* key) const override {
        if (key == nullptr) {
            return 0;
        }
        reads_[key];
        const auto it = entries_.find(key);
        if (it == entries_.end()) {
            return 0;
        }
        const DatabaseWriter::Entry& entry = *it->second;
        return static_cast<uint32_t>(entry.type == ValueType::String ? entry.strings.size() : entry.words.size());
    }

private:
    static uint32_t Word(const DatabaseWriter::Entry& entry, uint32_t index) {
        return entry.words[std::min<size_t>(index, entry.words.size() - 1)];
    }

    /// The entry when it holds `wanted` and a value, after noting the read.
    const DatabaseWriter::Entry* Typed(const char* key, ValueType wanted) const {
        if (key == nullptr) {
            return nullptr;
        }
        reads_[key].types.insert(wanted);
        const auto it = entries_.find(key);
        if (it == entries_.end() || it->second->type != wanted) {
            return nullptr;
        }
        const DatabaseWriter::Entry& entry = *it->second;
        const bool empty = wanted == ValueType::String ? entry.strings.empty() : entry.words.empty();
        return empty ? nullptr : &entry;
    }

    std::map<std::string, const DatabaseWriter::Entry*, std::less<>> entries_;
    std::map<std::string, RecordReadCheck::Read>& reads_;
};

/// What the game reads from a record of a class after its object has loaded, each through the code
/// that reads it, for the class and every class below it. Readers that go through the object
/// manager's tables instead register the keys they read in the record key registry.
struct LaterReader {
    std::string_view className;
    void (*read)(Object& object, const LoadTable& record);
};

constexpr LaterReader kLaterReaders[] = {
    // The rules keep one profile for each skill record, made from the record the first time a skill
    // of it is asked for its name, levels, costs or bonuses.
    {"Skill", [](Object&, const LoadTable& record) { SkillProfile().LoadFromRecord(record); }},
    // An item's bonuses are loaded when its seed and affixes are set.
    {"ItemEquipment",
     [](Object& object, const LoadTable& record) {
         RandomUniform random;
         static_cast<ItemEquipment&>(object).LoadBonuses(record, nullptr, nullptr, random);
     }},
    // A loot table draws the affixes of what it gives with a randomizer read from its own record.
    {"LootBase", [](Object&, const LoadTable& record) { LootItemTableRandomizer().LoadFromRecord(record); }},
    // A shrine's controller reads its timings when it is given the shrine's record.
    {"FixedItemShrine", [](Object&, const LoadTable& record) { FixedItemShrineController().ReadTimings(record); }},
};

/// Whether the class, or a class above it, is named.
template <class Table, class Name>
bool NamesClassOrParent(const RTTI_ClassInfo& info, const Table& table, Name name) {
    for (const RTTI_ClassInfo* node = &info; node != nullptr; node = node->GetParent()) {
        for (const auto& entry : table) {
            if (name(entry) == node->GetName()) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

RecordReadCheck::Known RecordReadCheck::ReadsOf(const std::string& recordName, const std::string& className,
                                                const std::vector<DatabaseWriter::Entry>& entries,
                                                std::map<std::string, Read>& reads) {
    std::unique_ptr<Object> object = Object::StaticClassInfo().CreateObject(className);
    if (object == nullptr) {
        return Known::None;
    }
    object->SetObjectName(recordName);
    RecordingTable table(entries, reads);
    object->Load(table);
    const RTTI_ClassInfo& info = object->GetClassInfo();
    for (const LaterReader& reader : kLaterReaders) {
        if (NamesClassOrParent(info, std::span(&reader, 1), [](const LaterReader& r) { return r.className; })) {
            reader.read(*object, table);
        }
    }
    // What the class and its parents registered: the keys their tables read, and those that code
    // reading such records later through the object manager's tables reads.
    for (const RecordKeyRead& read : RecordKeysOfClass(info)) {
        reads[std::string(read.key)].types.insert(read.type);
    }
    return Known::Complete;
}

} // namespace GAME
