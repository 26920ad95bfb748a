// Random bytes as a sound file: loading the resource (which keeps only what decodes) and making
// a 2D and a 3D sound of it on the loopback output, as the sound manager does before it plays
// one, must never crash, hang or allocate without bound.
#include "Engine/Sound/AudioSystem.h"
#include "Engine/Sound/SoundResource.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

GAME::AudioSystem& TheAudioSystem() {
    static GAME::AudioSystem* system = [] {
        std::unique_ptr<GAME::AudioSystem> made = GAME::AudioSystem::Create(GAME::AudioOutput::Loopback);
        if (made == nullptr || made->Init(8) != GAME::AudioResult::Ok) {
            std::fprintf(stderr, "the loopback output did not start\n");
            std::abort();
        }
        return made.release();
    }();
    return *system;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GAME::AudioSystem& audio = TheAudioSystem();
    GAME::SoundResource resource(nullptr, "Sounds/Fuzz.wav");
    if (resource.Load(data, static_cast<uint32_t>(size)) != GAME::ResourceLoadResult::Success) {
        return 0;
    }
    const uint8_t* bytes = resource.GetData(false);
    for (const uint32_t mode : {GAME::AudioMode::k2D, GAME::AudioMode::k3D | GAME::AudioMode::kLoopNormal}) {
        std::unique_ptr<GAME::AudioSound> sound;
        (void)audio.CreateSound(bytes, static_cast<uint32_t>(size), GAME::AudioMode::kOpenMemory | mode, sound);
    }
    return 0;
}
