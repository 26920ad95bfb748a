/*
 * Loads a looping animation, an attach point and an optional sound from the record, then starts
 * them when the prop is hung on a holder. Load has to come before AttachTo, which uses the loaded
 * point, and a prop without a sound name skips each sound step.
 */
#include "Game/WorldObjects/Prop.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"

namespace GAME {

GAME_REGISTER_CLASS(Prop, Actor);

Prop::~Prop() {
    if (sound_ != nullptr) {
        ObjectManager::Instance().DestroyObject(sound_, __FILE__, __LINE__);
        sound_ = nullptr;
    }
}

void Prop::Load(const LoadTable& record) {
    Actor::Load(record);
    animation_.Load(record.GetString("propAnimation", ""), "", record.GetFloat("propAnimationSpeed", 0.0f), 1.0f);
    const std::string soundName = record.GetString("animationSound", "");
    if (!soundName.empty()) {
        sound_ = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(soundName);
    }
    attachPoint_ = record.GetString("propAttachPoint", "");
}

void Prop::PreloadResources(bool withTextures) {
    Actor::PreloadResources(withTextures);
    if (sound_ != nullptr) {
        sound_->RequestLoad(0);
    }
    animation_.RequestLoad(0);
}

void Prop::AttachTo(Actor& holder) {
    // Attaching comes first, so the prop already hangs on the holder when its animation starts;
    // the sound plays at the holder's origin.
    holder.AttachEntity(this, Coords::Identity(), attachPoint_);
    animation_.Play(*this, Md5Digest{}, true, 0, 1.0f);
    if (sound_ != nullptr) {
        sound_->Play3D(holder.GetCoords().GetOrigin(), false, false);
    }
}

void Prop::DetachFrom(Actor& holder) {
    holder.DetachEntity(this);
}

} // namespace GAME
