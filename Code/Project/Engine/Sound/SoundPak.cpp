/*
 * Loads a small set of alternative sounds from a record and plays one at random per request, with
 * a varied frequency. The stored descriptors serve as templates: a play copies one, fills in its
 * settings and hands the copy to the sound manager, which owns the voices. Load has to run before
 * a play can start anything, since plays return early while the sound count is zero. The id of the
 * last accepted play is kept so that a later fade can single that sound out.
 */
#include "Engine/Sound/SoundPak.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/World/Region.h"
#include "Utility/Random/CRandom.h"

#include <string>

namespace GAME {

GAME_REGISTER_CLASS(SoundPak, Object);

// Looping sounds are stopped first because they would not end by themselves, and the manager gives
// a resource back only after its last voice has gone. Sounds that do not loop may play out.
SoundPak::~SoundPak() {
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr) {
        return;
    }
    if (looping_) {
        for (const SoundDescriptor& d : sounds_) {
            manager->Stop(d);
        }
    }
    for (SoundDescriptor& d : sounds_) {
        manager->ReleaseSound(d);
    }
}

void SoundPak::Load(const LoadTable& record) {
    std::array<std::string, kSoundCount> names;
    for (int i = 0; i < kSoundCount; ++i) {
        names[static_cast<size_t>(i)] = record.GetString("soundName" + std::to_string(i + 1), "");
    }
    force2d_ = record.GetBool("force2d", false);
    spawnAtCameraY_ = record.GetBool("spawnAtCameraY", false);
    pitchUp_ = record.GetInt("pitchUp", 0);
    pitchDown_ = record.GetInt("pitchUp", 0);
    pitchStep_ = record.GetInt("pitchStep", 0);
    // A missing or zero step falls back to the default, as a zero step would cancel the random
    // frequency change.
    if (pitchStep_ == 0) {
        pitchStep_ = kDefaultPitchStep;
    }
    volume_ = record.GetFloat("volume", 0.0f);
    fallOff_ = record.GetFloat("fallOff", 0.0f);
    soundCount_ = 0;
    SoundManager* manager = GetSoundManager();
    for (int i = 0; i < kSoundCount; ++i) {
        SoundDescriptor& d = sounds_[static_cast<size_t>(i)];
        if (manager != nullptr && manager->LoadSound(names[static_cast<size_t>(i)].c_str(), d)) {
            ++soundCount_;
        }
    }
}

void SoundPak::Play(bool touch, SoundDescriptor::EndFunction onEnd, float pitch) {
    SoundManager* manager = GetSoundManager();
    if (soundCount_ == 0 || manager == nullptr) {
        return;
    }
    // The added 1 makes both ends of the range reachable and keeps the divisor above zero when
    // both limits are 0.
    const int32_t r = PresentationRand() % (pitchUp_ + pitchDown_ + 1);
    const int32_t index = PresentationRand() % soundCount_;
    // Works on a copy, so the settings of one play do not leak into the stored descriptor.
    SoundDescriptor d = sounds_[static_cast<size_t>(index)];
    d.volume = volume_;
    // With both limits at 2 and a step of 100, r runs from 0 to 4 and the frequency from 43900 to
    // 44300.
    d.frequency = 44100 + pitchStep_ * (r - pitchDown_);
    d.pitch = pitch;
    d.fallOff = fallOff_;
    d.onEnd = onEnd;
    d.unstoppable = unstoppable_;
    // A refused play leaves -1 here. Off the main thread, acceptance means only that the request
    // was queued.
    lastSoundId_ = manager->Play(d, touch) ? d.id : -1;
}

void SoundPak::Play3D(const WorldVec3& position, bool loop, bool touch) {
    // Set ahead of the early returns, so it reflects the latest request even if nothing starts;
    // the destructor reads it.
    looping_ = loop;
    SoundManager* manager = GetSoundManager();
    if (soundCount_ == 0 || manager == nullptr) {
        return;
    }
    // The position is dropped on this path, so the range check does not apply.
    if (force2d_) {
        Play(touch, nullptr, 1.0f);
        return;
    }
    // Takes the raw position because the check does its own height adjustment.
    if (!IsInRange(position, fallOff_)) {
        return;
    }
    lastPosition_ = AdjustToListenerHeight(position);
    const int32_t r = PresentationRand() % (pitchUp_ + pitchDown_ + 1);
    const int32_t index = PresentationRand() % soundCount_;
    SoundDescriptor d = sounds_[static_cast<size_t>(index)];
    d.volume = volume_;
    d.frequency = 44100 + pitchStep_ * r;
    d.loop = loop;
    d.position = lastPosition_;
    d.fallOff = fallOff_;
    d.persistent = persistent_;
    lastSoundId_ = manager->Play3D(d, touch) ? d.id : -1;
}

void SoundPak::StopAll() {
    if (SoundManager* manager = GetSoundManager(); manager != nullptr) {
        for (const SoundDescriptor& d : sounds_) {
            manager->Stop(d);
        }
    }
}

void SoundPak::StopAndDetach() {
    if (SoundManager* manager = GetSoundManager(); manager != nullptr) {
        for (int i = 0; i < soundCount_; ++i) {
            manager->StopAndDetach(sounds_[static_cast<size_t>(i)]);
        }
    }
}

void SoundPak::AttachPlayingToEntity(uint32_t entityId) {
    if (SoundManager* manager = GetSoundManager(); manager != nullptr) {
        for (int i = 0; i < soundCount_; ++i) {
            const SoundDescriptor& d = sounds_[static_cast<size_t>(i)];
            // Idle sounds are skipped, so only those with something playing get an attachment.
            if (manager->IsPlaying(d)) {
                manager->AttachToEntity(d, entityId);
            }
        }
    }
}

void SoundPak::FadeOut(int32_t ms) {
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr) {
        return;
    }
    // The last started sound is detached and left to its fade; only the others stop at once.
    for (int i = 0; i < soundCount_; ++i) {
        const SoundDescriptor& d = sounds_[static_cast<size_t>(i)];
        if (d.id == lastSoundId_) {
            manager->Detach(d);
        } else {
            manager->StopAndDetach(d);
        }
    }
    // Starts without delay and keeps the resource loaded, so the sound can be played again.
    manager->FadeOut(lastSoundId_, ms, 0, false);
}

bool SoundPak::IsPlaying() const {
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr) {
        return false;
    }
    for (int i = 0; i < soundCount_; ++i) {
        if (manager->IsPlaying(sounds_[static_cast<size_t>(i)])) {
            return true;
        }
    }
    return false;
}

void SoundPak::RequestLoad(int priority) const {
    for (const SoundDescriptor& d : sounds_) {
        d.RequestLoad(priority);
    }
}

// Moves the position vertically to the listener's height, or returns it unchanged when the option
// is off or either region is unknown.
WorldVec3 SoundPak::AdjustToListenerHeight(const WorldVec3& position) const {
    SoundManager* manager = GetSoundManager();
    if (!spawnAtCameraY_ || manager == nullptr || position.GetRegion() == nullptr ||
        manager->GetListenerPosition().GetRegion() == nullptr) {
        return position;
    }
    const WorldVec3& listener = manager->GetListenerPosition();
    WorldVec3 result = position;
    // Heights are relative to a region, so the gap is the offset difference plus the local
    // difference. A listener at offset 10, local 3 and a position at offset 4, local 1 give 6 + 2
    // = 8.
    const int32_t dy = listener.GetRegion()->GetOffset().y - position.GetRegion()->GetOffset().y;
    result.TranslateLocal({0.0f, static_cast<float>(dy), 0.0f});
    result.TranslateLocal({0.0f, listener.GetRegionPosition().y - position.GetRegionPosition().y, 0.0f});
    return result;
}

bool SoundPak::IsInRange(const WorldVec3& position, float range) const {
    if (!rangeCheck_) {
        return true;
    }
    SoundManager* manager = GetSoundManager();
    if (manager == nullptr || manager->GetListenerPosition().GetRegion() == nullptr) {
        return false;
    }
    const Vec3 diff = AdjustToListenerHeight(position) - manager->GetListenerPosition();
    const float reach = 8.0f * range;
    // Compares squares to avoid a root: a range of 10 reaches 80, so the squared distance must be
    // below 6400. The comparison is strict, so a range of 0 rejects every position.
    return diff.x * diff.x + diff.y * diff.y + diff.z * diff.z < reach * reach;
}

} // namespace GAME
