#include "Engine/Files/SaveStore.h"

#include <atomic>

namespace GAME {

namespace {
std::atomic<SaveStore*> gSaveStore{nullptr};
}

SaveStore* GetSaveStore() {
    return gSaveStore.load(std::memory_order_acquire);
}

void SetSaveStore(SaveStore* store) {
    gSaveStore.store(store, std::memory_order_release);
}

std::string_view SaveKeyOfPath(std::string_view path) {
    // The save folder's own "Main/" decides, so that a documents folder whose path happens to
    // hold "Main/" does not change the keys.
    constexpr std::string_view kSaveMain = "SaveData/Main/";
    if (const size_t at = path.rfind(kSaveMain); at != std::string_view::npos) {
        return path.substr(at + kSaveMain.size());
    }
    if (path.rfind("SaveData/User/") != std::string_view::npos) {
        return path;
    }
    constexpr std::string_view kMain = "Main/";
    const size_t at = path.find(kMain);
    return at == std::string_view::npos ? path : path.substr(at + kMain.size());
}

} // namespace GAME
