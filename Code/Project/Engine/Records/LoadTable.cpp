/*
 * Keeps a record as a map from key text to raw value text and converts a value only when a getter
 * asks for it. ParseText fills the map; a getter then takes the lock, looks the key up with Find
 * and passes the text through Split or ParseNumber as its result needs. Find takes no lock itself,
 * so its callers must already hold it. The resource lookup also depends on a process-wide function
 * pointer, which is separate from any table's lock and has to be installed before GetResource can
 * answer anything but null.
 */
#include "Engine/Records/LoadTable.h"

#include "Engine/Text/TextTokenizer.h"
#include "Utility/Hash/MD5.h"

#include <atomic>
#include <cstdlib>
#include <optional>
#include <type_traits>

namespace GAME {

namespace {

// Records are read on the level-loading threads too, so the source is read atomically.
std::atomic<RecordResourceSource> gRecordResourceSource{nullptr};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The conversions " %d " and " %f ": leading blanks, then the number as strtoll or strtof reads
// it; what follows the number is ignored.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    // A view into a longer text has no terminator of its own, and strtof and strtoll need one; the
    // copy ends the number where the element ends.
    const std::string copy(text);
    const char* start = copy.c_str();
    // The terminator is not a blank, so this scan stops inside the copy even when the text is all
    // blanks.
    while (IsBlank(*start)) {
        ++start;
    }
    char* end = nullptr;
    T value{};
    if constexpr (std::is_same_v<T, float>) {
        value = std::strtof(start, &end);
    } else {
        // Base 10 stops "0x10" at the x and reads 0. The cast keeps the low 32 bits, so
        // "3000000000" becomes -1294967296.
        value = static_cast<T>(std::strtoll(start, &end, 10));
    }
    // Nothing was consumed, so there is no number. Returning nullopt keeps "abc" apart from a real
    // "0", which callers must not replace with their default.
    if (end == start) {
        return std::nullopt;
    }
    return value;
}

// Array elements: every ";" ends an element, kept even when empty; a last element is kept only
// when it is not empty.
std::vector<std::string_view> Split(std::string_view value) {
    // The elements are views into the caller's text and are valid only while that text lives.
    // "a;;b;" gives "a", "" and "b"; ";" gives one empty element; an empty text gives none.
    std::vector<std::string_view> elements;
    size_t start = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == ';') {
            elements.push_back(value.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < value.size()) {
        elements.push_back(value.substr(start));
    }
    return elements;
}

// The element at min(index, count - 1), converted; the default when there is none or it does not
// convert.
template <class T>
T NumberAt(const std::string* value, uint32_t index, T defaultValue) {
    if (value == nullptr) {
        return defaultValue;
    }
    const auto elements = Split(*value);
    if (elements.empty()) {
        return defaultValue;
    }
    // Only the chosen element is tried: for "10;x", index 0 gives 10, while indexes 1 and 7 both
    // land on "x" and give the default.
    return ParseNumber<T>(elements[std::min<size_t>(index, elements.size() - 1)]).value_or(defaultValue);
}

// Every element that converts, in order.
template <class T>
void NumberArray(const std::string* value, std::vector<T>& values) {
    values.clear();
    if (value == nullptr) {
        return;
    }
    for (std::string_view element : Split(*value)) {
        // Elements that fail to convert are dropped, which moves later ones forward: "1;x;3"
        // becomes {1, 3}, although NumberAt still finds 3 at index 2.
        if (const auto number = ParseNumber<T>(element)) {
            values.push_back(*number);
        }
    }
    // In text records a lone zero stands for an empty array.
    if (values.size() == 1 && values[0] == T{}) {
        // The test looks at converted values, so "0;x" is emptied as well, while "0;0" keeps both
        // zeros.
        values.clear();
    }
}

} // namespace

void LoadTable::ParseText(TextTokenizer& tokenizer) {
    CriticalSectionLock lock(lock_);
    while (!tokenizer.AtEnd()) {
        // Remembered so that a round which consumes no input ends the loop instead of repeating
        // forever.
        const uint32_t before = tokenizer.GetPosition();
        std::string key = tokenizer.ReadToken();
        std::string value = tokenizer.ReadDelimitedToken(',', ',', true);
        // An empty key at the end of the input is only what trails the last pair; an empty key
        // with more input behind it is still stored.
        if (key.empty() && tokenizer.AtEnd()) {
            break;
        }
        // An existing key keeps its string untouched, so text already handed out by GetString
        // stays valid when more is parsed.
        values_.try_emplace(std::move(key), std::move(value));
        if (tokenizer.GetPosition() == before) {
            break;
        }
    }
}

void LoadTable::ParseBinary(MemoryReader& /*reader*/) {}

void LoadTable::Print(std::FILE* file) const {
    CriticalSectionLock lock(lock_);
    for (const auto& [key, value] : values_) {
        std::fprintf(file, "%s,%s,\n", key.c_str(), value.c_str());
    }
}

const std::string* LoadTable::Find(const char* key) const {
    if (key == nullptr) {
        return nullptr;
    }
    // The map's transparent comparison accepts a view, so no temporary string is built for the
    // lookup.
    const auto found = values_.find(std::string_view(key));
    return found != values_.end() ? &found->second : nullptr;
}

const char* LoadTable::GetString(const char* key, const char* defaultValue) const {
    CriticalSectionLock lock(lock_);
    const std::string* value = Find(key);
    // The pointer outlives the lock because map nodes do not move and no method here changes or
    // erases a stored value.
    return value != nullptr && !value->empty() ? value->c_str() : defaultValue;
}

int32_t LoadTable::GetInt(const char* key, int32_t defaultValue) const {
    CriticalSectionLock lock(lock_);
    const std::string* value = Find(key);
    // The text is not split first; conversion simply stops at the separator, so "5;6" reads as 5.
    return value != nullptr ? ParseNumber<int32_t>(*value).value_or(defaultValue) : defaultValue;
}

float LoadTable::GetFloat(const char* key, float defaultValue) const {
    CriticalSectionLock lock(lock_);
    const std::string* value = Find(key);
    return value != nullptr ? ParseNumber<float>(*value).value_or(defaultValue) : defaultValue;
}

bool LoadTable::GetBool(const char* key, bool defaultValue) const {
    CriticalSectionLock lock(lock_);
    const std::string* value = Find(key);
    if (value == nullptr) {
        return defaultValue;
    }
    // Words are not understood: "true" does not convert and gives the default, and "0.5" reads as
    // 0 and so gives false.
    const std::optional<int32_t> number = ParseNumber<int32_t>(*value);
    return number ? *number != 0 : defaultValue;
}

int32_t LoadTable::GetIntAt(const char* key, uint32_t index, int32_t defaultValue) const {
    CriticalSectionLock lock(lock_);
    return NumberAt(Find(key), index, defaultValue);
}

float LoadTable::GetFloatAt(const char* key, uint32_t index, float defaultValue) const {
    CriticalSectionLock lock(lock_);
    return NumberAt(Find(key), index, defaultValue);
}

std::string LoadTable::GetStringAt(const char* key, uint32_t index, const char* defaultValue) const {
    CriticalSectionLock lock(lock_);
    const std::string* value = Find(key);
    if (value != nullptr) {
        const auto elements = Split(*value);
        if (!elements.empty()) {
            // An empty element counts as found: index 1 of "a;;b" gives "", not the default. The
            // result is a copy, since the view points into the table.
            return std::string(elements[std::min<size_t>(index, elements.size() - 1)]);
        }
    }
    return defaultValue != nullptr ? defaultValue : "";
}

void LoadTable::GetIntArray(const char* key, std::vector<int32_t>& values) const {
    CriticalSectionLock lock(lock_);
    NumberArray(Find(key), values);
}

void LoadTable::GetFloatArray(const char* key, std::vector<float>& values) const {
    CriticalSectionLock lock(lock_);
    NumberArray(Find(key), values);
}

void LoadTable::GetStringArray(const char* key, std::vector<std::string>& values) const {
    CriticalSectionLock lock(lock_);
    values.clear();
    const std::string* value = Find(key);
    if (value == nullptr) {
        return;
    }
    for (std::string_view element : Split(*value)) {
        // Unlike the number arrays, nothing is dropped here: "a;;b" gives three strings and a lone
        // "0" stays.
        values.emplace_back(element);
    }
}

uint32_t LoadTable::GetArraySize(const char* key) const {
    CriticalSectionLock lock(lock_);
    const std::string* value = Find(key);
    if (value == nullptr) {
        return 0;
    }
    // Counts separators without converting anything, so "1;2;3" gives 3 and a key with an empty
    // value gives 1.
    return 1 + static_cast<uint32_t>(std::count(value->begin(), value->end(), ';'));
}

Md5Digest LoadTable::GetNameHash(const char* key) const {
    // GetString does its own locking and is virtual, so this also serves derived tables. A missing
    // key and an empty value give the same digest.
    return HashName(GetString(key, ""));
}

Resource* LoadTable::GetResource(const char* key, uint32_t index) const {
    // The name is an own copy, so the source below is called without this function holding the
    // table's lock.
    const std::string name = GetStringAt(key, index, "");
    if (name.empty()) {
        return nullptr;
    }
    // Loaded once into a local, so the null test and the call use the same pointer even if another
    // thread clears the source in between. The acquire pairs with the release in
    // SetRecordResourceSource, making what was written before installation visible here.
    const RecordResourceSource source = gRecordResourceSource.load(std::memory_order_acquire);
    return source != nullptr ? source(name) : nullptr;
}

void SetRecordResourceSource(RecordResourceSource source) {
    gRecordResourceSource.store(source, std::memory_order_release);
}

} // namespace GAME
