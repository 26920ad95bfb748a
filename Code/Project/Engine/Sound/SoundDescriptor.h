// What everything that makes a sound holds: a value naming the sound (its id, and its shared
// resource or, for a stream, its file name) and the parameters it is played with. Filled by
// SoundManager::LoadSound, given back by SoundManager::ReleaseSound; the manager finds the voices
// of a descriptor by its id. Copied by value; used on the main thread, and copied into requests
// by threads that play sounds.
#pragma once

#include "Engine/World/WorldCoords.h"

#include <cstdint>
#include <string>

namespace GAME {

class SoundResource;

/// Volume-table entries a sound is counted under.
enum class SoundCategory : uint32_t { Effects = 0, Music = 1, Dialog = 2, Master = 3 };

struct SoundDescriptor {
    using EndFunction = void (*)();

    int32_t id = -1;
    std::string fileName;
    SoundResource* resource = nullptr;
    bool unstoppable = false;
    float volume = 0.8f;
    int32_t frequency = 44100;
    float pitch = 0.0f;
    bool loop = false;
    float fallOff = 5.5f;
    bool persistent = false;
    bool stream = false;
    WorldVec3 position;
    uint32_t category = 0;
    float distanceFade = 0.0f;
    EndFunction onEnd = nullptr;

    /// The resource's file name when there is one, else the descriptor's own.
    std::string GetFileName() const;
    /// Queues the resource's load with the priority; streams need none.
    void RequestLoad(int priority) const;
};

} // namespace GAME
