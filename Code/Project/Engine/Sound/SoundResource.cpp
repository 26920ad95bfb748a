/*
 * Keeps a sound file's undecoded bytes in memory and adds their size to the resource manager's
 * memory count until they are released. A sound descriptor takes its file name and its load
 * request from the resource, falling back on its own stored name when it has none.
 */
#include "Engine/Sound/SoundResource.h"

#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Sound/AudioSystem.h"
#include "Engine/Sound/SoundDescriptor.h"

namespace GAME {

SoundResource::~SoundResource() {
    ReleaseData();
}

ResourceLoadResult SoundResource::Load(const uint8_t* bytes, uint32_t count) {
    // Gives back the previous bytes first, so a second load does not count its memory twice and a
    // failed one leaves the resource empty.
    ReleaseData();
    if (bytes == nullptr || count == 0) {
        return ResourceLoadResult::InvalidData;
    }
    AudioFormat format = AudioFormat::None;
    if (ProbeSound(bytes, count, format) != AudioResult::Ok) {
        return ResourceLoadResult::InvalidData;
    }
    // Every format the audio layer decodes plays from the file's own bytes, so the bytes are kept
    // unchanged whatever their sample format.
    data_.assign(bytes, bytes + count);
    size_ = count;
    if (GetManager() != nullptr) {
        GetManager()->AddMemoryUsed(size_);
    }
    return ResourceLoadResult::Success;
}

void SoundResource::ReleaseData() {
    // size_ must still hold what Load added, so the subtraction comes before the reset; empty data
    // was never counted.
    if (!data_.empty() && GetManager() != nullptr) {
        GetManager()->SubtractMemoryUsed(size_);
    }
    data_.clear();
    data_.shrink_to_fit();
    size_ = 0;
}

const uint8_t* SoundResource::GetData(bool touch) {
    if (touch) {
        Touch();
    }
    return GetLoadState() != ResourceLoadState::Loaded || data_.empty() ? nullptr : data_.data();
}

uint32_t SoundResource::GetSize() {
    Touch();
    return size_;
}

std::string SoundDescriptor::GetFileName() const {
    return resource != nullptr ? std::string(resource->GetFileName()) : fileName;
}

void SoundDescriptor::RequestLoad(int priority) const {
    if (resource != nullptr && resource->GetLoader() != nullptr) {
        resource->GetLoader()->RequestLoad(resource, priority, true);
    }
}

} // namespace GAME
