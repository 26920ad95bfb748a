#include "Engine/Records/RecordKeys.h"

#include "Engine/Objects/RTTI_ClassInfo.h"

#include <map>

namespace GAME {

namespace {

/// Filled by static initialisers, so it is made on first use rather than in file order.
std::map<std::string, RecordKeyDescriber, std::less<>>& Registry() {
    static std::map<std::string, RecordKeyDescriber, std::less<>> registry;
    return registry;
}

} // namespace

void RegisterRecordKeys(std::string_view className, RecordKeyDescriber describe) {
    Registry().emplace(std::string(className), describe);
}

std::vector<RecordKeyRead> RegisteredRecordKeys(std::string_view className) {
    std::vector<RecordKeyRead> reads;
    const auto& registry = Registry();
    if (const auto found = registry.find(className); found != registry.end()) {
        found->second(reads);
    }
    return reads;
}

std::vector<RecordKeyRead> RecordKeysOfClass(const RTTI_ClassInfo& classInfo) {
    std::vector<const RTTI_ClassInfo*> line;
    for (const RTTI_ClassInfo* node = &classInfo; node != nullptr; node = node->GetParent()) {
        line.push_back(node);
    }
    std::vector<RecordKeyRead> reads;
    for (auto node = line.rbegin(); node != line.rend(); ++node) {
        const std::vector<RecordKeyRead> own = RegisteredRecordKeys((*node)->GetName());
        reads.insert(reads.end(), own.begin(), own.end());
    }
    return reads;
}

std::vector<std::string> ClassesWithRecordKeys() {
    std::vector<std::string> names;
    for (const auto& [name, describe] : Registry()) {
        names.push_back(name);
    }
    return names;
}

} // namespace GAME
