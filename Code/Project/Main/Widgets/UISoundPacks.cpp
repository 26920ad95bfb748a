/*
 * Creates, finds and destroys sound packs through the object manager, with id 0 standing for no
 * pack.
 */
#include "Main/Widgets/UISoundPacks.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/SoundPak.h"

namespace GAME {

SoundPak* FindSoundPak(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<SoundPak>(id) : nullptr;
}

uint32_t CreateSoundPak(const std::string& recordName) {
    if (recordName.empty()) {
        return 0;
    }
    SoundPak* pack = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(recordName);
    return pack != nullptr ? pack->GetObjectId() : 0;
}

void DestroySoundPak(uint32_t& id) {
    if (SoundPak* pack = FindSoundPak(id)) {
        ObjectManager::Instance().DestroyObject(pack, __FILE__, __LINE__);
    }
    id = 0;
}

// The old pack goes first, because its id is overwritten by the new one. An empty name therefore
// just destroys the pack and leaves 0.
void ReplaceSoundPak(uint32_t& id, const std::string& recordName) {
    DestroySoundPak(id);
    id = CreateSoundPak(recordName);
}

} // namespace GAME
