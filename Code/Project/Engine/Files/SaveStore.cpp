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
    constexpr std::string_view kMain = "Main/";
    const size_t at = path.find(kMain);
    return at == std::string_view::npos ? path : path.substr(at + kMain.size());
}

} // namespace GAME
