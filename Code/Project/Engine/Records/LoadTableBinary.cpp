/*
 * Decodes a binary record into one value vector per type and a list of entries, each naming a type
 * and a range in that type's vector. ParseBinary walks the data twice, first to count and then to
 * store. A read turns the key text into the archive's string index, finds the entry's position
 * through keyIndex_, and takes the values from the entry's range. The typed getters go through
 * FindTyped, whose checks on type and count are what allow them to index the vectors directly.
 * Strings are stored as archive indices and resolved on each read.
 */
#include "Engine/Records/LoadTableBinary.h"

#include "Engine/Records/DatabaseArchive.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"

namespace GAME {

namespace {

// Must match the ValueType enumerators, which run from 0 without gaps, because type numbers below
// it index the totals array in ParseBinary.
constexpr uint32_t kTypeCount = 4;

const char* TypeName(LoadTableBinary::ValueType type) {
    switch (type) {
    case LoadTableBinary::ValueType::Int:
        return "integer";
    case LoadTableBinary::ValueType::Float:
        return "float";
    case LoadTableBinary::ValueType::String:
        return "string";
    case LoadTableBinary::ValueType::Bool:
        return "boolean";
    }
    return "unknown";
}

// The type stays a plain integer because the header's 16 bits can hold numbers that ValueType does
// not name.
struct EntryHeader {
    uint32_t type;
    uint32_t count;
};

// Reads the next entry's header and key, or nothing when the record ends (or is cut short).
// Entries of an unknown type are only their 8 bytes; their values read as the following entries.
std::optional<EntryHeader> ReadEntryHeader(MemoryReader& reader, uint32_t& key) {
    // A header word and a key index, four bytes each, must both be present.
    if (!reader.CanRead(8)) {
        return std::nullopt;
    }
    const uint32_t header = reader.ReadUInt32();
    key = reader.ReadUInt32();
    EntryHeader entry{static_cast<uint32_t>(LoadTableBinary::EntryType(header)), LoadTableBinary::EntryCount(header)};
    // This check covers the whole entry, so ParseBinary can skip or read the values without
    // testing again. The count has 16 bits, so the product is at most 262140 bytes. Unknown types
    // are exempt because their values are not consumed as a block.
    if (entry.type < kTypeCount && !reader.CanRead(size_t(entry.count) * 4)) {
        return std::nullopt;
    }
    return entry;
}

// Appends `count` values to the end of their type's vector; answers where they begin.
template <class Values, class Read>
uint32_t AppendValues(Values& values, uint32_t count, Read read) {
    // Taken before appending, so it is the index of the first new value: entries of 2 and then 3
    // integers in an empty table begin at 0 and 2.
    const auto first = static_cast<uint32_t>(values.size());
    for (uint32_t i = 0; i < count; ++i) {
        values.push_back(read());
    }
    return first;
}

} // namespace

LoadTableBinary::LoadTableBinary(DatabaseArchive* archive, std::string_view recordName)
    : archive_(archive), recordName_(recordName) {}

void LoadTableBinary::ParseBinary(MemoryReader& reader) {
    CriticalSectionLock lock(Lock());
    const uint32_t start = reader.GetPosition();

    // The first pass only counts. It must advance exactly as the second one does, or the totals
    // would not describe what gets stored.
    std::array<uint32_t, kTypeCount> totals{};
    uint32_t entryCount = 0;
    uint32_t key = 0;
    while (const auto entry = ReadEntryHeader(reader, key)) {
        if (entry->type < kTypeCount) {
            totals[entry->type] += entry->count;
            ++entryCount;
            // ReadEntryHeader leaves the reader at the first value, so the values must be stepped
            // over to reach the next header.
            reader.Skip(size_t(entry->count) * 4);
        }
    }

    // Current sizes are added because decoding appends; values from an earlier call stay where
    // their entries point.
    ints_.reserve(ints_.size() + totals[0]);
    floats_.reserve(floats_.size() + totals[1]);
    strings_.reserve(strings_.size() + totals[2]);
    bools_.reserve(bools_.size() + totals[3]);
    // A further call finds buckets already there and does not initialise the index again.
    if (keyIndex_.GetBucketCount() == 0) {
        keyIndex_.Init(entryCount / 2, entryCount);
    }
    entries_.reserve(entries_.size() + entryCount);

    // Back to where the record began, which need not be the start of the reader's data.
    reader.Seek(start);
    while (const auto entry = ReadEntryHeader(reader, key)) {
        if (entry->type >= kTypeCount) {
            continue;
        }
        EntryRecord record{static_cast<ValueType>(entry->type), 0, entry->count};
        switch (record.type) {
        case ValueType::Int:
            record.first = AppendValues(ints_, entry->count, [&] { return reader.ReadInt32(); });
            break;
        case ValueType::Float:
            record.first = AppendValues(floats_, entry->count, [&] { return reader.ReadFloat(); });
            break;
        case ValueType::String:
            record.first = AppendValues(strings_, entry->count, [&] { return reader.ReadUInt32(); });
            break;
        case ValueType::Bool:
            // A boolean takes a full four-byte word in the record, and any nonzero word is true.
            record.first = AppendValues(bools_, entry->count, [&] { return reader.ReadUInt32() != 0; });
            break;
        }
        // The size before push_back is the position this record is about to get; swapping the two
        // steps would make the key point one past its entry.
        keyIndex_.Insert(static_cast<int64_t>(key), static_cast<int64_t>(entries_.size()));
        entries_.push_back(record);
    }
}

const LoadTableBinary::EntryRecord* LoadTableBinary::Find(const char* key) const {
    if (archive_ == nullptr || key == nullptr) {
        return nullptr;
    }
    // Keys are compared by archive string index, so a text for which the archive gives a negative
    // index cannot match an entry.
    const int index = archive_->GetStringIndex(key);
    if (index < 0) {
        return nullptr;
    }
    const FixedHashTable::Entry* entry = keyIndex_.Find(index);
    return entry != nullptr ? &entries_[static_cast<size_t>(entry->value)] : nullptr;
}

const LoadTableBinary::EntryRecord* LoadTableBinary::FindTyped(const char* key, ValueType wanted) const {
    const EntryRecord* entry = Find(key);
    if (entry == nullptr) {
        return nullptr;
    }
    if (entry->type != wanted) {
        // Values are never converted between types; the data or the reading code is wrong.
        LogProblem(LogTopic::WrongKeyType, "Record \"%s\": key \"%s\" holds %s values but was read as %s", recordName_,
                   key, TypeName(entry->type), TypeName(wanted));
        return nullptr;
    }
    // An entry without values is treated like a missing key and is not logged. The getters rely on
    // this: with a count of 0, their count - 1 would wrap around and the index would leave the
    // entry's range.
    return entry->count > 0 ? entry : nullptr;
}

const char* LoadTableBinary::Text(uint32_t stringIndex) const {
    // The archive is not tested here. Callers arrive either with an entry from Find, which needs
    // an archive, or after Print's own test.
    return archive_->GetString(static_cast<int>(stringIndex));
}

// The getters take no table lock: a table is decoded before the depot hands it out and is only
// read afterwards, and the one shared thing they touch, the archive's string table, has its own.
const char* LoadTableBinary::GetString(const char* key, const char* defaultValue) const {
    const EntryRecord* entry = FindTyped(key, ValueType::String);
    if (entry == nullptr) {
        return defaultValue;
    }
    // Only the first value is used when the entry holds several.
    const char* text = Text(strings_[entry->first]);
    return text != nullptr ? text : defaultValue;
}

int32_t LoadTableBinary::GetInt(const char* key, int32_t defaultValue) const {
    return GetIntAt(key, 0, defaultValue);
}

float LoadTableBinary::GetFloat(const char* key, float defaultValue) const {
    return GetFloatAt(key, 0, defaultValue);
}

bool LoadTableBinary::GetBool(const char* key, bool defaultValue) const {
    // The stored type must be Bool: an integer 1 gives the default here, whereas the text form
    // reads "1" as true.
    const EntryRecord* entry = FindTyped(key, ValueType::Bool);
    return entry != nullptr ? static_cast<bool>(bools_[entry->first]) : defaultValue;
}

int32_t LoadTableBinary::GetIntAt(const char* key, uint32_t index, int32_t defaultValue) const {
    const EntryRecord* entry = FindTyped(key, ValueType::Int);
    // An index past the end is held at the last value: with first 4 and count 3, index 9 reads
    // position 6.
    return entry != nullptr ? ints_[entry->first + std::min(index, entry->count - 1)] : defaultValue;
}

float LoadTableBinary::GetFloatAt(const char* key, uint32_t index, float defaultValue) const {
    const EntryRecord* entry = FindTyped(key, ValueType::Float);
    return entry != nullptr ? floats_[entry->first + std::min(index, entry->count - 1)] : defaultValue;
}

std::string LoadTableBinary::GetStringAt(const char* key, uint32_t index, const char* defaultValue) const {
    const EntryRecord* entry = FindTyped(key, ValueType::String);
    // A null text means either no usable entry or an index the archive could not resolve; both
    // take the default, and a null default becomes an empty string.
    const char* text = entry != nullptr ? Text(strings_[entry->first + std::min(index, entry->count - 1)]) : nullptr;
    if (text == nullptr) {
        text = defaultValue;
    }
    return text != nullptr ? text : "";
}

void LoadTableBinary::GetIntArray(const char* key, std::vector<int32_t>& values) const {
    values.clear();
    if (const EntryRecord* entry = FindTyped(key, ValueType::Int)) {
        // A lone stored 0 remains a one-element array, unlike in the text form.
        values.assign(ints_.begin() + entry->first, ints_.begin() + entry->first + entry->count);
    }
}

void LoadTableBinary::GetFloatArray(const char* key, std::vector<float>& values) const {
    values.clear();
    if (const EntryRecord* entry = FindTyped(key, ValueType::Float)) {
        values.assign(floats_.begin() + entry->first, floats_.begin() + entry->first + entry->count);
    }
}

void LoadTableBinary::GetStringArray(const char* key, std::vector<std::string>& values) const {
    values.clear();
    if (const EntryRecord* entry = FindTyped(key, ValueType::String)) {
        for (uint32_t i = 0; i < entry->count; ++i) {
            const char* text = Text(strings_[entry->first + i]);
            // An unresolved string still takes its place, so positions in the result match those
            // in the record.
            values.emplace_back(text != nullptr ? text : "");
        }
    }
}

uint32_t LoadTableBinary::GetArraySize(const char* key) const {
    // Uses Find rather than FindTyped because the count is the same question for every type;
    // asking for it never logs a wrong key type.
    const EntryRecord* entry = Find(key);
    return entry != nullptr ? entry->count : 0;
}

void LoadTableBinary::Print(std::FILE* file) const {
    CriticalSectionLock lock(Lock());
    if (archive_ == nullptr) {
        return;
    }
    // The walk goes through the index because entries do not hold their key. Pairs therefore come
    // out in the hash table's order, not sorted by name.
    for (const FixedHashTable::Entry* slot = keyIndex_.Next(nullptr); slot != nullptr; slot = keyIndex_.Next(slot)) {
        const EntryRecord& entry = entries_[static_cast<size_t>(slot->value)];
        const char* key = Text(static_cast<uint32_t>(slot->key));
        std::fprintf(file, "%s,", key != nullptr ? key : "");
        for (uint32_t i = 0; i < entry.count; ++i) {
            if (i > 0) {
                std::fputc(';', file);
            }
            const uint32_t at = entry.first + i;
            switch (entry.type) {
            case ValueType::Int:
                std::fprintf(file, "%d", ints_[at]);
                break;
            case ValueType::Float:
                // Six decimals are written, so 0.1 becomes 0.100000 and a value such as 0.0000001
                // becomes 0.000000.
                std::fprintf(file, "%f", static_cast<double>(floats_[at]));
                break;
            case ValueType::String: {
                const char* text = Text(strings_[at]);
                std::fputs(text != nullptr ? text : "", file);
                break;
            }
            case ValueType::Bool:
                // Digits rather than words, because the text form's GetBool converts a number.
                std::fputc(bools_[at] ? '1' : '0', file);
                break;
            }
        }
        std::fputs(",\n", file);
    }
}

} // namespace GAME
