/*
 * Keeps the parsed data of an effect file for as long as the resource is loaded, and publishes the
 * pointer to the manager that hands such resources out.
 */
#include "Engine/Effects/EffectResource.h"

#include <atomic>

namespace GAME {

namespace {
std::atomic<EffectResourceManager*> gEffectManager{nullptr};
} // namespace

EffectResourceManager* GetEffectResourceManager() {
    return gEffectManager.load();
}

void SetEffectResourceManager(EffectResourceManager* manager) {
    gEffectManager.store(manager);
}

EffectResource::EffectResource(BaseResourceManager* manager, std::string name) : Resource(manager, std::move(name)) {}

EffectResource::~EffectResource() = default;

// Parses into a new object, so data_ holds either a complete file or nothing; the blocks that
// EffectData::Load keeps on failure are dropped here.
ResourceLoadResult EffectResource::Load(const uint8_t* bytes, uint32_t count) {
    auto data = std::make_unique<EffectData>();
    if (bytes == nullptr || !data->Load(bytes, count)) {
        data_.reset();
        return ResourceLoadResult::InvalidData;
    }
    data_ = std::move(data);
    return ResourceLoadResult::Success;
}

void EffectResource::ReleaseData() {
    data_.reset();
}

const std::vector<std::unique_ptr<EmitterDefinition>>& EffectResource::GetEffectData() {
    // Returned when there is no data, so callers can walk the list in either case.
    static const std::vector<std::unique_ptr<EmitterDefinition>> kNone;
    Touch();
    return data_ != nullptr ? data_->GetDefinitions() : kNone;
}

} // namespace GAME
