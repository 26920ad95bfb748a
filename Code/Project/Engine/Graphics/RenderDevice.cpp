/*
 * Holds one process-wide factory pointer in an atomic; CreateRenderDevice loads it once, so the
 * null test and the call use the same value.
 */
#include "Engine/Graphics/RenderDevice.h"

#include <atomic>

namespace GAME {

namespace {
std::atomic<RenderDeviceFactory> gRenderDeviceFactory{nullptr};
} // namespace

void SetRenderDeviceFactory(RenderDeviceFactory factory) {
    gRenderDeviceFactory.store(factory);
}

std::unique_ptr<RenderDevice> CreateRenderDevice(std::string_view rendererName) {
    const RenderDeviceFactory factory = gRenderDeviceFactory.load();
    return factory != nullptr ? factory(rendererName) : nullptr;
}

} // namespace GAME
