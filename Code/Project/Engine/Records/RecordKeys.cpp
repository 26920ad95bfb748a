/*
 * Maps class names to functions that list the record keys read for that class, and runs those
 * functions anew for each query. Registrations for one class accumulate, and a query for a class
 * also walks up its parents and joins their lists. The registry has no lock, so registering must
 * not overlap with other use of it.
 */
#include "Engine/Records/RecordKeys.h"

#include "Engine/Objects/RTTI_ClassInfo.h"

#include <map>
#include <mutex>
#include <set>

namespace GAME {

namespace {

/// Every describer of a class: its own load's, and those of the code that reads its records later.
struct Registration {
    std::vector<RecordKeyDescriber> describers;
    RecordKeyScope scope = RecordKeyScope::AddsToParents;
};

/// Filled by static initialisers, so it is made on first use rather than in file order.
std::map<std::string, Registration, std::less<>>& Registry() {
    static std::map<std::string, Registration, std::less<>> registry;
    return registry;
}

} // namespace

void RegisterRecordKeys(std::string_view className, RecordKeyDescriber describe, RecordKeyScope scope) {
    auto [entry, made] = Registry().try_emplace(std::string(className));
    entry->second.describers.push_back(describe);
    // Only the replacing scope is written, so a later registration with the other scope cannot
    // undo it and the order of registrations does not matter.
    if (scope == RecordKeyScope::ReplacesParents) {
        entry->second.scope = scope;
    }
}

std::string_view KeepRecordKeyName(std::string name) {
    static std::mutex mutex;
    static std::set<std::string, std::less<>> names;
    const std::lock_guard lock(mutex);
    // Set nodes do not move and none is erased, so the view stays valid as the set grows; equal
    // names share one stored string.
    return *names.insert(std::move(name)).first;
}

std::vector<RecordKeyRead> RegisteredRecordKeys(std::string_view className) {
    std::vector<RecordKeyRead> reads;
    const auto& registry = Registry();
    if (const auto found = registry.find(className); found != registry.end()) {
        for (const RecordKeyDescriber describe : found->second.describers) {
            describe(reads);
        }
    }
    return reads;
}

std::vector<RecordKeyRead> RecordKeysOfClass(const RTTI_ClassInfo& classInfo) {
    std::vector<const RTTI_ClassInfo*> line;
    const auto& registry = Registry();
    for (const RTTI_ClassInfo* node = &classInfo; node != nullptr; node = node->GetParent()) {
        line.push_back(node);
        const auto found = registry.find(node->GetName());
        // The class was added before this test, so a replacing class keeps its own keys and only
        // its ancestors are left out.
        if (found != registry.end() && found->second.scope == RecordKeyScope::ReplacesParents) {
            break;
        }
    }
    std::vector<RecordKeyRead> reads;
    // Walked backwards so that the topmost parent's keys come first and the class's own keys last.
    for (auto node = line.rbegin(); node != line.rend(); ++node) {
        const std::vector<RecordKeyRead> own = RegisteredRecordKeys((*node)->GetName());
        reads.insert(reads.end(), own.begin(), own.end());
    }
    return reads;
}

std::vector<std::string> ClassesWithRecordKeys() {
    std::vector<std::string> names;
    for (const auto& [name, registration] : Registry()) {
        names.push_back(name);
    }
    return names;
}

} // namespace GAME
