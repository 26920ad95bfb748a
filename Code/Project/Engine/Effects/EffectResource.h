// The resource that holds one parsed particle effect file. Effect files are shared: the effect
// resource manager hands the same resource to every effect entity that names the file. Loaded on
// the resource loader thread; the emitter data is read on the main thread.
#pragma once

#include "Engine/Effects/EffectData.h"
#include "Engine/Graphics/ResourceManager.h"
#include "Engine/Resources/Resource.h"

#include <memory>
#include <string>
#include <vector>

namespace GAME {

class EffectResource : public Resource {
public:
    EffectResource(BaseResourceManager* manager, std::string name);
    ~EffectResource() override;

    /// Parses the bytes; a file the reader refuses is a failed load (invalid data).
    ResourceLoadResult Load(const uint8_t* bytes, uint32_t count) override;
    void ReleaseData() override;

    /// Marks the resource used (loading it when needed) and answers its emitter definitions;
    /// an empty list while no data is loaded.
    const std::vector<std::unique_ptr<EmitterDefinition>>& GetEffectData();
    /// The parsed data, or null while unloaded.
    const EffectData* GetData() const { return data_.get(); }

private:
    std::unique_ptr<EffectData> data_;
};

using EffectResourceManager = ResourceManager<EffectResource>;

/// The process's effect resource manager, installed at start-up; null until then.
EffectResourceManager* GetEffectResourceManager();
void SetEffectResourceManager(EffectResourceManager* manager);

} // namespace GAME
