/*
 * Turns the device's free video memory into an idle-frame limit and passes it to the registered
 * managers; a limit of 0 trims nothing.
 */
#include "Engine/Graphics/BaseResourceManager.h"

#include "Engine/Graphics/RenderDevice.h"

namespace GAME {

void ResourceMemoryWatcher::Update() {
    if (device_ == nullptr) {
        return;
    }
    const uint32_t limit = IdleFrameLimit(device_->GetFreeVideoMemory());
    if (limit == 0) {
        return;
    }
    for (BaseResourceManager* manager : managers_) {
        manager->TrimMemory(limit);
    }
}

} // namespace GAME
