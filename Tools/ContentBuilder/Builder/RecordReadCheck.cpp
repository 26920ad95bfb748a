#include "RecordReadCheck.h"

#include "Engine/Objects/Object.h"
#include "Engine/Records/LoadTable.h"

#include <algorithm>
#include <cstring>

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

} // namespace

bool RecordReadCheck::ReadsOf(const std::string& recordName, const std::string& className,
                              const std::vector<DatabaseWriter::Entry>& entries, std::map<std::string, Read>& reads) {
    std::unique_ptr<Object> object = Object::StaticClassInfo().CreateObject(className);
    if (object == nullptr) {
        return false;
    }
    object->SetObjectName(recordName);
    RecordingTable table(entries, reads);
    object->Load(table);
    return true;
}

} // namespace GAME
