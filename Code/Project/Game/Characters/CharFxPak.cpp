/*
 * Switches a bundle of mesh effects, particle effects, a tint and sounds on one character on and
 * off. Load keeps the names and creates the sound packs, Attach turns the names into effect ids on
 * the owner, and Activate and Deactivate then work on those ids. The owner must be set before
 * Attach. Owner and sounds are held by id and looked up at each use, so an object that has gone is
 * skipped.
 */
#include "Game/Characters/CharFxPak.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Game/Characters/Character.h"

namespace GAME {

namespace {

/// The id of a sound pack made from the record key; any other object is destroyed at once.
uint32_t LoadSound(const LoadTable& record, const char* key) {
    const std::string name = record.GetString(key, "");
    if (name.empty()) {
        // An id of 0 stands for no sound; the users of these ids test the lookup for null.
        return 0;
    }
    const auto* pack = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(name);
    return pack != nullptr ? pack->GetObjectId() : 0;
}

} // namespace

CharFxPak::~CharFxPak() {
    ReleaseSounds();
}

void CharFxPak::ReleaseSounds() {
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t* id : {&startSoundId_, &stopSoundId_, &activeSoundId_}) {
        if (Object* object = objects.GetObject(*id)) {
            objects.DestroyObject(object, __FILE__, __LINE__);
        }
        *id = 0;
    }
}

Character* CharFxPak::FindOwner() const {
    return ObjectManager::Instance().GetObject<Character>(ownerId_);
}

SoundPak* CharFxPak::Sound(uint32_t id) const {
    return ObjectManager::Instance().GetObject<SoundPak>(id);
}

void CharFxPak::Load(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& record = ObjectManager::Instance().LoadTable(recordName);
    particleNames_.clear();
    particleAttachPoints_.clear();
    meshNames_.clear();
    record.GetStringArray("particleEffectNames", particleNames_);
    record.GetStringArray("particleEffectAttachPoints", particleAttachPoints_);
    record.GetStringArray("meshEffectNames", meshNames_);
    useTint_ = record.GetBool("useTintColor", false);
    tint_ = {record.GetFloat("colorRed", 0.0f), record.GetFloat("colorGreen", 0.0f), record.GetFloat("colorBlue", 0.0f),
             1.0f};
    // The packs made by an earlier load are destroyed before their ids are overwritten.
    ReleaseSounds();
    startSoundId_ = LoadSound(record, "startSound");
    stopSoundId_ = LoadSound(record, "stopSound");
    activeSoundId_ = LoadSound(record, "activeSound");
}

void CharFxPak::Attach() {
    Detach();
    Character* owner = FindOwner();
    if (owner == nullptr) {
        return;
    }
    for (const std::string& name : meshNames_) {
        meshIds_.push_back(owner->StartMeshEffect(name));
    }
    // The names are used up: another Attach adds nothing until Load fills the lists again.
    meshNames_.clear();
    for (size_t i = 0; i < particleNames_.size(); ++i) {
        // An effect without a matching attach point gets an empty one: with three effects and two
        // points, the third starts with an empty point name.
        const std::string point = i < particleAttachPoints_.size() ? particleAttachPoints_[i] : std::string();
        particleIds_.push_back(owner->StartEffect(particleNames_[i], point));
    }
    particleNames_.clear();
}

void CharFxPak::Activate() {
    Character* owner = FindOwner();
    if (owner == nullptr || active_) {
        return;
    }
    active_ = true;
    for (uint32_t id : meshIds_) {
        owner->ActivateMeshEffect(id);
    }
    for (uint32_t id : particleIds_) {
        owner->ActivateEffect(id);
    }
    if (useTint_) {
        // Saved only when switching on: the active_ test above keeps a repeated call from saving
        // the tint as the colour to restore.
        savedColor_ = owner->GetColor();
        owner->SetColor(tint_);
    }
    const WorldVec3 at = owner->GetCoords().GetOrigin();
    if (SoundPak* start = Sound(startSoundId_)) {
        start->Play3D(at, false, false);
    }
    if (SoundPak* looping = Sound(activeSoundId_)) {
        looping->Play3D(at, true, false);
        looping->AttachPlayingToEntity(ownerId_);
    }
}

void CharFxPak::Deactivate() {
    Character* owner = FindOwner();
    if (owner == nullptr || !active_) {
        return;
    }
    active_ = false;
    for (uint32_t id : meshIds_) {
        owner->DeactivateMeshEffect(id);
    }
    for (uint32_t id : particleIds_) {
        owner->DeactivateEffect(id);
    }
    if (useTint_) {
        owner->SetColor(savedColor_);
    }
    if (SoundPak* looping = Sound(activeSoundId_)) {
        looping->StopAndDetach();
        looping->FadeOut(kSoundFadeMs);
    }
    if (SoundPak* stop = Sound(stopSoundId_)) {
        stop->Play3D(owner->GetCoords().GetOrigin(), false, false);
    }
}

void CharFxPak::SetActive(bool on) {
    if (on) {
        Activate();
    } else {
        Deactivate();
    }
}

void CharFxPak::Detach() {
    // Must come first: switching off needs the ids that are cleared below, and it gives the owner
    // its colour back.
    Deactivate();
    if (Character* owner = FindOwner()) {
        for (uint32_t& id : particleIds_) {
            owner->RemoveEffect(id);
        }
        for (uint32_t& id : meshIds_) {
            owner->RemoveMeshEffect(id);
        }
    }
    particleIds_.clear();
    meshIds_.clear();
    // Outside the owner test, so the looping sound ends even when the character is gone.
    if (SoundPak* looping = Sound(activeSoundId_)) {
        looping->StopAndDetach();
        looping->StopAll();
    }
}

void CharFxPak::RequestLoad() {
    for (uint32_t id : {startSoundId_, stopSoundId_, activeSoundId_}) {
        if (SoundPak* sound = Sound(id)) {
            sound->RequestLoad(0);
        }
    }
}

} // namespace GAME
