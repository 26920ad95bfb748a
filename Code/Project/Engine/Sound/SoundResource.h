// A sound file held whole in memory, shared by name and reference count through the sound
// manager's resource manager. Loaded on the resource loader thread (or at once by a play that
// needs it); every voice of it opens its own decoder over the same bytes.
#pragma once

#include "Engine/Graphics/ResourceManager.h"
#include "Engine/Resources/Resource.h"

#include <cstdint>
#include <vector>

namespace GAME {

class SoundResource : public Resource {
public:
    SoundResource(BaseResourceManager* manager, std::string fileName) : Resource(manager, std::move(fileName)) {}
    ~SoundResource() override;

    /// Keeps a copy of the file when it decodes as a sound; InvalidData otherwise.
    ResourceLoadResult Load(const uint8_t* bytes, uint32_t count) override;
    /// Frees the data and gives its bytes back to the manager's memory count.
    void ReleaseData() override;

    /// With `touch`, marks the resource used and loads it now when needed. Null when not loaded.
    const uint8_t* GetData(bool touch);
    /// Always touches first.
    uint32_t GetSize();

private:
    std::vector<uint8_t> data_;
    uint32_t size_ = 0;
};

} // namespace GAME
