/*
 * Drives two kinds of sound player that share no state: one keeps a looping pack going around a
 * position, the other replays a one-shot pack whenever a countdown runs out. The holder calls Load
 * first, then Enable, then Update on each tick with the current place. A null pack after Load is
 * allowed and leaves the player silent.
 */
#include "Game/WorldObjects/SoundAmbient.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/Sound/SoundPak.h"
#include "Utility/Random/RandomUniform.h"

#include <string>

namespace GAME {
namespace {

constexpr const char* kAmbientSource = "Code/Project/Game/SoundAmbient";
constexpr const char* kPeriodicSource = "Code/Project/Game/SoundPeriodic";

bool InEditingMode() {
    return TheEngine().IsEditorMode();
}

SoundPak* CreatePack(const char* name) {
    return name[0] != '\0' ? ObjectManager::Instance().CreateObjectFromFile<SoundPak>(name) : nullptr;
}

} // namespace

// --- SoundAmbient ---

SoundAmbient::~SoundAmbient() {
    if (pack_ != nullptr) {
        pack_->StopAll();
        ObjectManager::Instance().DestroyObject(pack_, kAmbientSource, __LINE__);
    }
}

void SoundAmbient::Load(const LoadTable& record) {
    pack_ = CreatePack(record.GetString("ambientSound", ""));
}

void SoundAmbient::RequestLoad() const {
    if (pack_ != nullptr) {
        pack_->RequestLoad(0);
    }
}

void SoundAmbient::Update(const WorldVec3& position, int32_t /*ms*/) {
    SoundManager* manager = GetSoundManager();
    if (!enabled_ || InEditingMode() || pack_ == nullptr || manager == nullptr ||
        manager->GetListenerPosition().GetRegion() == nullptr) {
        return;
    }
    const WorldVec3 adjusted = pack_->AdjustToListenerHeight(position);
    if (persistent_) {
        pack_->SetRangeCheck(false);
    }
    if (pack_->IsPlaying()) {
        if (!persistent_) {
            const Vec3 d = adjusted - manager->GetListenerPosition();
            // Squared lengths are compared, which spares a square root: a fall-off of 10 gives a
            // reach of 80, so a listener 81 away (6561 > 6400) starts the fade.
            const float reach = 8.0f * pack_->GetFallOff();
            if (d.x * d.x + d.y * d.y + d.z * d.z > reach * reach) {
                pack_->FadeOut(kFadeOutMs);
            }
        }
        return;
    }
    // Reached whenever the pack is silent, so a loop that has ended is asked to play again on the
    // next update.
    pack_->SetPersistent(persistent_);
    pack_->Play3D(position, true, false);
}

// --- SoundPeriodic ---

SoundPeriodic::~SoundPeriodic() {
    if (pack_ != nullptr) {
        ObjectManager::Instance().DestroyObject(pack_, kPeriodicSource, __LINE__);
    }
}

void SoundPeriodic::Load(const LoadTable& record) {
    pack_ = CreatePack(record.GetString("periodicSound", ""));
    // Seconds become whole milliseconds: 2.5 gives 2500. A fixed period of 0 makes the pack play
    // again as soon as it is silent.
    period_ = static_cast<int32_t>(record.GetFloat("soundPeriod", 0.0f) * 1000.0f);
    randomPeriod_ = record.GetBool("randomPeriod", false);
    randomPeriodMin_ = static_cast<int32_t>(record.GetFloat("randomPeriodMin", 0.0f) * 1000.0f);
    randomPeriodMax_ = static_cast<int32_t>(record.GetFloat("randomPeriodMax", 0.0f) * 1000.0f);
}

void SoundPeriodic::RequestLoad() const {
    if (pack_ != nullptr) {
        pack_->RequestLoad(0);
    }
}

int32_t SoundPeriodic::DrawPeriod(RandomUniform& random) const {
    return randomPeriod_ ? random.RandomInt(randomPeriodMin_, randomPeriodMax_) : period_;
}

void SoundPeriodic::Enable(RandomUniform& random) {
    if (pack_ == nullptr) {
        return;
    }
    // Set only past the pack test, because Update uses pack_ without testing it.
    enabled_ = true;
    countdown_ = DrawPeriod(random);
}

void SoundPeriodic::Update(const WorldCoords& coords, int32_t ms, RandomUniform& random) {
    if (!enabled_ || InEditingMode()) {
        return;
    }
    countdown_ -= ms;
    if (countdown_ > 0) {
        return;
    }
    // A sound still playing when its period ends is not started again; that period is skipped.
    if (!pack_->IsPlaying()) {
        pack_->Play3D(coords.GetOrigin(), false, false);
    }
    // The overshoot is dropped: a countdown of 5 after a 16 ms step is -11, yet the next period
    // starts at its full length.
    countdown_ = DrawPeriod(random);
}

} // namespace GAME
