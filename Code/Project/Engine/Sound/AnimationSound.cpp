/*
 * Loads one sound pack per animation event when the event is registered, and plays it by chance
 * when that event arrives. AddSound, PlayForEvent and Find share the same 32-bit key, and the
 * destructor hands the packs back to the object manager.
 */
#include "Engine/Sound/AnimationSound.h"

#include "Engine/Entities/Entity.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/SoundPak.h"
#include "Utility/Random/CRandom.h"

namespace GAME {

AnimationSound::~AnimationSound() {
    for (auto& [key, entry] : sounds_) {
        ObjectManager::Instance().DestroyObject(entry.pack, __FILE__, __LINE__);
    }
}

void AnimationSound::AddSound(const Md5Digest& eventKey, std::string_view recordName, float chance) {
    // The negated test also refuses a NaN chance.
    if (recordName.empty() || !(chance > 0.0f)) {
        return;
    }
    auto* pack = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(recordName);
    if (pack == nullptr) {
        return;
    }
    // An event already registered keeps its pack, and the one just created is destroyed because
    // nothing else would own it.
    if (!sounds_.try_emplace(eventKey.Low32(), Entry{pack, chance}).second) {
        ObjectManager::Instance().DestroyObject(pack, __FILE__, __LINE__);
    }
}

bool AnimationSound::PlayForEvent(Entity& entity, const Md5Digest& eventKey, const WorldVec3* position) {
    const auto found = sounds_.find(eventKey.Low32());
    if (found == sounds_.end()) {
        return false;
    }
    // 0.1 to 100: a chance of 100 always plays, one below 0.1 never does.
    const double draw = static_cast<double>(PresentationRand()) * 4.6519563e-8 + 0.1;
    // A chance of 25 lets draws from 0.1 to 25 through, about 24.9 percent of them.
    if (draw > found->second.chance) {
        return false;
    }
    found->second.pack->Play3D(position != nullptr ? *position : entity.GetCoords().GetOrigin(), false, true);
    return true;
}

void AnimationSound::RequestLoad() const {
    for (const auto& [key, entry] : sounds_) {
        entry.pack->RequestLoad(0);
    }
}

SoundPak* AnimationSound::Find(const Md5Digest& eventKey) const {
    const auto found = sounds_.find(eventKey.Low32());
    return found != sounds_.end() ? found->second.pack : nullptr;
}

} // namespace GAME
