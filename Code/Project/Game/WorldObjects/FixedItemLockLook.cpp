#include "Game/WorldObjects/FixedItemLockLook.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"

namespace GAME {

namespace {

uint32_t CreateSound(const std::string& recordName) {
    if (recordName.empty()) {
        return 0;
    }
    auto* sound = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(recordName);
    return sound != nullptr ? sound->GetObjectId() : 0;
}

void LoadSide(FixedItemLockSide& side, const LoadTable& record, const std::string& stem, float defaultSpeed) {
    if (const std::string name = record.GetString((stem + "Animation").c_str(), ""); !name.empty()) {
        side.animation.Load(name, "", record.GetFloat((stem + "AnimationSpeed").c_str(), defaultSpeed), 1.0f);
    }
    side.soundId = CreateSound(record.GetString((stem + "Sound").c_str(), ""));
    side.fxPakName = record.GetString((stem + "FxPakName").c_str(), "");
}

} // namespace

FixedItemLockLook::~FixedItemLockLook() {
    ObjectManager& objects = ObjectManager::Instance();
    for (const FixedItemLockSide* side : {&open_, &closed_}) {
        if (Object* sound = objects.GetObject(side->soundId)) {
            objects.DestroyObject(sound, __FILE__, __LINE__);
        }
    }
}

void FixedItemLockLook::Load(const LoadTable& record, float defaultSpeed) {
    LoadSide(open_, record, "open", defaultSpeed);
    LoadSide(closed_, record, "closed", defaultSpeed);
}

void FixedItemLockLook::RequestLoad() {
    ObjectManager& objects = ObjectManager::Instance();
    for (FixedItemLockSide* side : {&open_, &closed_}) {
        side->animation.RequestLoad(0);
        if (auto* sound = objects.GetObject<SoundPak>(side->soundId)) {
            sound->RequestLoad(0);
        }
    }
}

} // namespace GAME
