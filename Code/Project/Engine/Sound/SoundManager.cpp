#include "Engine/Sound/SoundManager.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Sound/AudioSystem.h"
#include "Engine/World/Region.h"
#include "Utility/Log.h"
#include "Utility/Threads/Thread.h"
#include "Utility/Time/MonotonicClock.h"
#include "Utility/Time/Timer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

namespace GAME {
namespace {

/// An open sound file of the file callbacks.
struct SoundFileHandle {
    std::unique_ptr<File> file;
    uint32_t position = 0;
};

AudioResult SoundFileOpen(const char* name, uint32_t* size, void** handle) {
    FileSystem* files = GetFileSystem();
    std::unique_ptr<File> file = files != nullptr ? files->OpenFile(name, 0) : nullptr;
    if (file == nullptr) {
        return AudioResult::FileNotFound;
    }
    *size = file->GetSize();
    auto* h = new SoundFileHandle{std::move(file), 0};
    *handle = h;
    return AudioResult::Ok;
}

AudioResult SoundFileClose(void* handle) {
    auto* h = static_cast<SoundFileHandle*>(handle);
    if (FileSystem* files = GetFileSystem(); files != nullptr) {
        files->CloseFile(h->file);
    }
    delete h;
    return AudioResult::Ok;
}

AudioResult SoundFileSeek(void* handle, uint32_t position) {
    static_cast<SoundFileHandle*>(handle)->position = position;
    return AudioResult::Ok;
}

AudioResult SoundFileRead(void* handle, void* buffer, uint32_t count, uint32_t* bytesRead) {
    auto* h = static_cast<SoundFileHandle*>(handle);
    const uint32_t size = h->file->GetSize();
    if (h->position >= size) {
        count = 0;
    } else if (count > size - h->position) {
        count = size - h->position;
    }
    *bytesRead = 0;
    if (count == 0) {
        return AudioResult::Ok;
    }
    const uint8_t* bytes = h->file->Map(h->position, count);
    if (bytes != nullptr) {
        std::memcpy(buffer, bytes, count);
        h->position += count;
        *bytesRead = count;
    }
    h->file->Unmap();
    return AudioResult::Ok;
}

void ToLibrary(const Vec3& v, float out[3]) {
    out[0] = -v.x;
    out[1] = v.y;
    out[2] = v.z;
}

bool EndsWithOgg(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    const std::string_view ext = name.substr(dot);
    if (ext.size() != 4) {
        return false;
    }
    const char* want = ".ogg";
    for (size_t i = 0; i < 4; ++i) {
        if (std::tolower(static_cast<unsigned char>(ext[i])) != want[i]) {
            return false;
        }
    }
    return true;
}

std::atomic<SoundManager*> gSoundManager{nullptr};

} // namespace

SoundManager* GetSoundManager() {
    return gSoundManager.load(std::memory_order_acquire);
}

void SetSoundManager(SoundManager* manager) {
    gSoundManager.store(manager, std::memory_order_release);
}

// --- Voices ---

SoundVoice::SoundVoice() = default;
SoundVoice::~SoundVoice() = default;

void SoundVoice::ReleaseAudio() {
    if (channel != nullptr) {
        channel->Stop();
    }
    channel.reset();
    sound2D.reset();
    sound3D.reset();
}

SoundManager::SoundManager(ResourceLoader* loader) : resources_(loader) {
    voices_.reserve(kSlotCount);
    for (int i = 0; i < kSlotCount; ++i) {
        voices_.push_back(std::make_unique<SoundVoice>());
        voices_.back()->manager = this;
        pool_.push_back(voices_.back().get());
    }
}

SoundManager::~SoundManager() {
    const int64_t started = MonotonicMilliseconds();
    const size_t pending = deferred_.size();
    if (state_ != State::Off) {
        for (SoundVoice* voice : slots_) {
            if (voice != nullptr && !voice->descriptor.unstoppable) {
                Stop(voice->descriptor);
            }
        }
        fades_.clear();
        attachments_.clear();
        ProcessReleasedVoices();
        ProcessDeferredReleases();
        // Voices whose channels still end are collected by the audio layer's update.
        while (MonotonicMilliseconds() - started < 501 &&
               std::any_of(slots_.begin(), slots_.end(), [](SoundVoice* v) { return v != nullptr; })) {
            system_->Update();
            ProcessReleasedVoices();
            std::this_thread::yield();
        }
    }
    for (SoundVoice*& voice : slots_) {
        if (voice != nullptr) {
            voice->ReleaseAudio();
            voice = nullptr;
        }
    }
    for (auto& voice : voices_) {
        voice->ReleaseAudio();
    }
    // Descriptors held by the deferred list still count references; they go with the manager.
    for (SoundDeferredRelease& entry : deferred_) {
        resources_.ReleaseResource(entry.descriptor.resource);
    }
    if (state_ != State::Off) {
        Log(LogLevel::Information, "SoundManager Shutdown Time: %d ms (%d items)",
            static_cast<int>(MonotonicMilliseconds() - started), static_cast<int>(pending));
    }
    voices_.clear();
    system_.reset();
}

bool SoundManager::Initialize() {
    return Initialize(AudioOutput::Device);
}

bool SoundManager::Initialize(AudioOutput output) {
    listenerPos_ = {};
    listenerForward_ = {};
    listenerUp_ = {};
    system_ = AudioSystem::Create(output);
    if (system_ == nullptr) {
        Log(LogLevel::Error, "FMOD: Couldn't create system !");
        return false;
    }
    if (system_->Init(kSlotCount) != AudioResult::Ok) {
        Log(LogLevel::Error, "FMOD: Couldn't init system with %d channels!", kSlotCount);
        system_.reset();
        return false;
    }
    AudioFileCallbacks callbacks;
    callbacks.open = SoundFileOpen;
    callbacks.close = SoundFileClose;
    callbacks.read = SoundFileRead;
    callbacks.seek = SoundFileSeek;
    if (system_->SetFileSystem(callbacks, 2048) != AudioResult::Ok) {
        Log(LogLevel::Error, "FMOD: Couldn't bind I/O callbacks !");
        system_.reset();
        return false;
    }
    system_->Set3DSettings(1.0f, 1.0f, 1.0f);
    state_ = State::Running;
    return true;
}

// --- Slots and pool ---

int SoundManager::FindFreeSlot() const {
    for (int i = 0; i < kSlotCount; ++i) {
        if (slots_[static_cast<size_t>(i)] == nullptr) {
            return i;
        }
    }
    return -1;
}

SoundVoice* SoundManager::TakeVoice() {
    SoundVoice* voice = nullptr;
    if (pool_.empty()) {
        voices_.push_back(std::make_unique<SoundVoice>());
        voice = voices_.back().get();
        voice->manager = this;
    } else {
        voice = pool_.back();
        pool_.pop_back();
    }
    voice->ReleaseAudio();
    voice->is3D = false;
    voice->slot = -1;
    voice->distanceManaged = true;
    return voice;
}

void SoundManager::ReturnVoice(SoundVoice* voice) {
    voice->ReleaseAudio();
    voice->slot = -1;
    pool_.push_back(voice);
}

SoundVoice* SoundManager::FirstVoice(int32_t id) const {
    for (SoundVoice* voice : slots_) {
        if (voice != nullptr && voice->descriptor.id == id) {
            return voice;
        }
    }
    return nullptr;
}

bool SoundManager::AnyVoice(int32_t id) const {
    return FirstVoice(id) != nullptr;
}

// --- Volumes ---

float SoundManager::BaseVolume(uint32_t category) const {
    if (category > 3) {
        return 0.0f;
    }
    float base = volumes_[3] * volumes_[category];
    if (category == 1) {
        base *= duckFactor_;
    }
    return base;
}

void SoundManager::ApplyVoiceVolume(SoundVoice& voice, float v, uint32_t category) {
    if (voice.channel == nullptr) {
        return;
    }
    const float base = BaseVolume(category);
    const SoundDescriptor& d = voice.descriptor;
    float result = 0.0f;
    if (d.stream) {
        float x = v * base;
        if (!d.unstoppable) {
            x *= pauseFactor_;
        }
        result = std::max(x, 0.001f) * masterFade_;
    } else if (voice.is3D) {
        result = v * base * (1.0f - d.distanceFade) * pauseFactor_ * masterFade_;
    } else if (d.unstoppable) {
        result = v * base * masterFade_;
    } else {
        result = v * base * pauseFactor_ * masterFade_;
    }
    voice.volume = result;
    voice.channel->SetVolume(result);
}

void SoundManager::SetVolume(SoundDescriptor& descriptor, float volume) {
    if (state_ == State::Off || descriptor.unstoppable) {
        return;
    }
    descriptor.volume = volume;
    SoundVoice* voice = FirstVoice(descriptor.id);
    if (voice != nullptr) {
        voice->descriptor.volume = volume;
        ApplyVoiceVolume(*voice, volume, descriptor.category);
    }
}

void SoundManager::ReapplyVolumes(bool musicOnly) {
    // Each voice from its own values: a second voice of one sound keeps its own volume.
    for (SoundVoice* voice : slots_) {
        if (voice == nullptr || voice->descriptor.unstoppable) {
            continue;
        }
        if (musicOnly && voice->descriptor.category != 1) {
            continue;
        }
        ApplyVoiceVolume(*voice, voice->descriptor.volume, voice->descriptor.category);
    }
}

// --- Plays ---

bool SoundManager::Play(const SoundDescriptor& d, bool touch) {
    if (suppress2DSounds_) {
        return false;
    }
    if (!Thread::IsMainThread()) {
        return QueueRequest(0, d, touch);
    }
    if (state_ == State::Off) {
        return false;
    }
    if (d.stream) {
        return StartStream(d);
    }
    int slot = -1;
    SoundVoice* voice = StartMemoryVoice(d, touch, false, slot);
    if (voice == nullptr) {
        return false;
    }
    ApplyVoiceVolume(*voice, d.volume, d.category);
    voice->channel->SetFrequency(static_cast<float>(d.frequency));
    if (d.loop) {
        voice->channel->SetLoopCount(0);
    }
    StartVoice(*voice, slot);
    return true;
}

bool SoundManager::QueueRequest(int kind, const SoundDescriptor& d, bool touch) {
    if (state_ == State::Off) {
        return false;
    }
    CriticalSectionLock guard(requestLock_);
    requests_.push_back(SoundRequest{kind, d, static_cast<uint8_t>(touch ? 1 : 0)});
    return true;
}

void SoundManager::StartVoice(SoundVoice& voice, int slot) {
    voice.channel->SetUserData(&voice);
    voice.channel->SetCallback(OnChannelCallback);
    voice.slot = slot;
    slots_[static_cast<size_t>(slot)] = &voice;
    voice.channel->SetPaused(false);
}

SoundVoice* SoundManager::StartMemoryVoice(const SoundDescriptor& d, bool touch, bool is3D, int& slot) {
    if (d.id == -1 || d.resource == nullptr || d.resource->GetData(touch) == nullptr) {
        return nullptr;
    }
    slot = FindFreeSlot();
    if (slot < 0) {
        Log(LogLevel::Error, "Too Many Sounds Playing at once! %d\n", kSlotCount);
        return nullptr;
    }
    SoundVoice* voice = TakeVoice();
    voice->is3D = is3D;
    voice->descriptor = d;
    const uint32_t mode =
        AudioMode::kOpenMemory | (is3D ? AudioMode::k3D : AudioMode::k2D) | (d.loop ? AudioMode::kLoopNormal : 0);
    const uint8_t* data = d.resource->GetData(false);
    const uint32_t size = d.resource->GetSize();
    std::unique_ptr<AudioSound>& sound = is3D ? voice->sound3D : voice->sound2D;
    if (system_->CreateSound(data, size, mode, sound) != AudioResult::Ok ||
        system_->PlaySound(*sound, true, voice->channel) != AudioResult::Ok) {
        ReturnVoice(voice);
        if (is3D) {
            Log(LogLevel::Error, "SoundManager::Play3D failed !");
        }
        return nullptr;
    }
    return voice;
}

bool SoundManager::StartStream(const SoundDescriptor& d) {
    const int slot = FindFreeSlot();
    if (slot < 0) {
        Log(LogLevel::Error, "Too Many Sounds Playing at once! %d\n", kSlotCount);
        return false;
    }
    SoundVoice* voice = TakeVoice();
    voice->descriptor = d;
    const std::string name = d.GetFileName();
    const uint32_t mode = AudioMode::k2D | (d.loop ? AudioMode::kLoopNormal : 0);
    if (system_->CreateStream(name, mode, voice->sound2D) != AudioResult::Ok ||
        system_->PlaySound(*voice->sound2D, true, voice->channel) != AudioResult::Ok) {
        ReturnVoice(voice);
        return false;
    }
    if (d.loop) {
        voice->channel->SetLoopCount(0);
    }
    // The starting volume follows the 2D memory formula, without the floor of later changes.
    const float base = BaseVolume(d.category);
    const float start = d.unstoppable ? d.volume * base * masterFade_ : d.volume * base * pauseFactor_ * masterFade_;
    voice->volume = start;
    voice->channel->SetVolume(start);
    voice->channel->SetPitch(d.pitch > 0.0f ? d.pitch : pitchScale_);
    StartVoice(*voice, slot);
    return true;
}

bool SoundManager::Play3D(const SoundDescriptor& d, bool touch) {
    if (suppress3DSounds_) {
        return false;
    }
    if (!Thread::IsMainThread()) {
        return QueueRequest(1, d, touch);
    }
    if (state_ == State::Off || listenerPosition_.GetRegion() == nullptr) {
        return false;
    }
    if (d.stream) {
        return StartStream(d);
    }
    int slot = -1;
    SoundVoice* voice = StartMemoryVoice(d, touch, true, slot);
    if (voice == nullptr) {
        return false;
    }
    if (d.loop) {
        voice->descriptor.distanceFade = 1.0f;
        voice->channel->SetLoopCount(d.persistent ? 0 : 10);
    }
    const float start = d.volume * BaseVolume(d.category) * pauseFactor_ * masterFade_;
    voice->volume = start;
    voice->channel->SetVolume(start);
    voice->channel->SetFrequency(static_cast<float>(d.frequency));
    voice->channel->Set3DMinMaxDistance(d.fallOff, kMaxDistance);
    SendPosition(*voice);
    StartVoice(*voice, slot);
    return true;
}

void SoundManager::SendPosition(SoundVoice& voice) {
    if (voice.channel == nullptr) {
        return;
    }
    Region* region = listenerPosition_.GetRegion();
    Vec3 local = voice.descriptor.position.GetRegionPosition();
    if (region != nullptr && voice.descriptor.position.GetRegion() != nullptr) {
        local = region->ToLocalCoords(voice.descriptor.position);
    }
    float position[3];
    const float velocity[3] = {0.0f, 0.0f, 0.0f};
    ToLibrary(local, position);
    voice.channel->Set3DAttributes(position, velocity);
}

// --- Stops ---

void SoundManager::QueueRelease(SoundVoice* voice) {
    CriticalSectionLock guard(releaseLock_);
    releaseList_.push_back(voice);
}

void SoundManager::Stop(const SoundDescriptor& d) {
    if (state_ == State::Off || d.id == -1 || (d.resource == nullptr && !d.stream) || d.unstoppable) {
        return;
    }
    for (SoundVoice* voice : slots_) {
        if (voice == nullptr || voice->descriptor.id != d.id || voice->channel == nullptr) {
            continue;
        }
        if (voice->descriptor.stream) {
            voice->channel->SetPaused(true);
        } else {
            if (voice->descriptor.loop) {
                voice->channel->SetLoopCount(1);
            }
            voice->channel->Stop();
        }
        QueueRelease(voice);
    }
}

void SoundManager::StopAndDetach(const SoundDescriptor& d) {
    if (!AnyVoice(d.id)) {
        return;
    }
    Stop(d);
    Detach(d);
}

void SoundManager::Detach(const SoundDescriptor& d) {
    auto found =
        std::find_if(attachments_.begin(), attachments_.end(), [&](const SoundAttachment& a) { return a.id == d.id; });
    if (found != attachments_.end()) {
        attachments_.erase(found);
    }
}

void SoundManager::StopAll() {
    if (state_ == State::Off) {
        return;
    }
    for (SoundVoice* voice : slots_) {
        if (voice != nullptr && !voice->descriptor.unstoppable) {
            Stop(voice->descriptor);
        }
    }
    fades_.clear();
    attachments_.clear();
}

bool SoundManager::IsPlaying(const SoundDescriptor& d) const {
    return state_ != State::Off && AnyVoice(d.id);
}

void SoundManager::OnChannelCallback(AudioChannel* channel) {
    auto* voice = static_cast<SoundVoice*>(channel->GetUserData());
    if (voice == nullptr || voice->channel.get() != channel) {
        return; // a channel the voice no longer plays on
    }
    if (voice->manager != nullptr && voice->manager->state_ != State::Off) {
        voice->manager->QueueRelease(voice);
    }
    if (voice->descriptor.onEnd != nullptr) {
        voice->descriptor.onEnd();
    }
}

void SoundManager::ProcessReleasedVoices() {
    std::vector<SoundVoice*> list;
    {
        CriticalSectionLock guard(releaseLock_);
        list.swap(releaseList_);
    }
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    for (SoundVoice* voice : list) {
        if (voice->slot >= 0 && slots_[static_cast<size_t>(voice->slot)] == voice) {
            slots_[static_cast<size_t>(voice->slot)] = nullptr;
            voice->slot = -1;
            pool_.push_back(voice);
        }
        voice->ReleaseAudio();
    }
}

// --- Fades ---

void SoundManager::FadeOut(int32_t soundId, int32_t durationMs, int32_t delay, bool releaseResource) {
    if (state_ == State::Off) {
        return;
    }
    SoundVoice* voice = FirstVoice(soundId);
    if (voice == nullptr) {
        return;
    }
    voice->distanceManaged = false;
    if (std::any_of(fades_.begin(), fades_.end(), [&](const SoundFade& f) { return f.id == soundId; })) {
        return;
    }
    fades_.push_back(SoundFade{voice->descriptor.volume, durationMs, soundId, durationMs, delay, releaseResource});
}

void SoundManager::UpdateFades(int32_t delta) {
    const int32_t elapsed = std::min(delta, 100);
    for (size_t i = 0; i < fades_.size();) {
        SoundFade& fade = fades_[i];
        if (fade.delay > 0) {
            --fade.delay;
            ++i;
            continue;
        }
        SoundVoice* voice = FirstVoice(fade.id);
        if (voice == nullptr) {
            fades_.erase(fades_.begin() + static_cast<ptrdiff_t>(i));
            continue;
        }
        fade.remainingMs -= elapsed;
        // A fade of no length ends as soon as its delay has run out.
        if (fade.remainingMs >= 0 && fade.durationMs > 0) {
            SoundDescriptor& d = voice->descriptor;
            SetVolume(d, fade.startVolume * static_cast<float>(fade.remainingMs) / static_cast<float>(fade.durationMs));
            ++i;
            continue;
        }
        SoundDescriptor copy = voice->descriptor;
        SetVolume(voice->descriptor, 0.0f);
        Stop(copy);
        if (fade.releaseResource && copy.resource != nullptr) {
            ReleaseSound(copy);
        }
        fades_.erase(fades_.begin() + static_cast<ptrdiff_t>(i));
    }
}

void SoundManager::FadeOutAll(int32_t ms) {
    masterFadingOut_ = true;
    masterFadingIn_ = false;
    masterFadeTotal_ = masterFadeRemaining_ = ms;
}

void SoundManager::FadeInAll(int32_t ms) {
    masterFadingIn_ = true;
    masterFadingOut_ = false;
    masterFadeTotal_ = masterFadeRemaining_ = ms;
}

void SoundManager::UpdateMasterFade(int32_t delta, bool fadingIn) {
    if (fadingIn ? !masterFadingIn_ : !masterFadingOut_) {
        return;
    }
    masterFadeRemaining_ -= delta;
    if (masterFadeRemaining_ < 1) {
        masterFade_ = fadingIn ? 1.0f : 0.0f;
        masterFadingIn_ = masterFadingOut_ = false;
    } else {
        const float part = static_cast<float>(masterFadeRemaining_) / static_cast<float>(masterFadeTotal_);
        masterFade_ = fadingIn ? 1.0f - part : part;
    }
    ReapplyVolumes(false);
}

void SoundManager::UpdateDucking(int32_t delta) {
    const bool dialog = std::any_of(slots_.begin(), slots_.end(),
                                    [](SoundVoice* v) { return v != nullptr && v->descriptor.category == 2; });
    duckTarget_ = dialog ? 0.25f : 1.0f;
    if (duckTarget_ == duckFactor_) {
        return;
    }
    const float step = static_cast<float>(delta) * 0.0005f;
    if (std::abs(duckTarget_ - duckFactor_) < step) {
        duckFactor_ = duckTarget_;
    } else {
        duckFactor_ += duckTarget_ > duckFactor_ ? step : -step;
    }
    ReapplyVolumes(true);
}

void SoundManager::UpdateVolumeOptions() {
    GameOptions& options = TheEngine().GetOptions();
    const std::array<std::pair<int, int>, 4> map = {{{OptionFloat::kMasterVolume, 3},
                                                     {OptionFloat::kMusicVolume, 1},
                                                     {OptionFloat::kEffectsVolume, 0},
                                                     {OptionFloat::kDialogVolume, 2}}};
    for (const auto& [option, entry] : map) {
        const float value = options.GetFloat(option);
        if (value != volumes_[static_cast<size_t>(entry)]) {
            volumes_[static_cast<size_t>(entry)] = value;
            ReapplyVolumes(false);
        }
    }
}

// --- Attachments, listener, distance ---

void SoundManager::AttachToEntity(const SoundDescriptor& d, uint32_t entityId) {
    if (state_ == State::Off) {
        return;
    }
    attachments_.push_back(SoundAttachment{d.id, d.fileName, d, entityId});
}

void SoundManager::UpdateAttachments() {
    for (size_t i = 0; i < attachments_.size();) {
        SoundAttachment& a = attachments_[i];
        SoundVoice* voice = FirstVoice(a.id);
        Entity* entity = voice != nullptr ? ObjectManager::Instance().GetObject<Entity>(a.entityId) : nullptr;
        if (entity == nullptr) {
            attachments_.erase(attachments_.begin() + static_cast<ptrdiff_t>(i));
            continue;
        }
        if (state_ != State::Paused) {
            a.descriptor.position = entity->GetCoords().GetOrigin();
            voice->descriptor.position = a.descriptor.position;
            if (voice->is3D) {
                SendPosition(*voice);
            }
        }
        ++i;
    }
}

void SoundManager::UpdateDistanceFade() {
    if (!distanceFade_ || state_ == State::Paused) {
        return;
    }
    for (SoundVoice* voice : slots_) {
        if (voice == nullptr || !voice->is3D || !voice->descriptor.loop || !voice->distanceManaged) {
            continue;
        }
        const Vec3 diff = voice->descriptor.position - listenerPosition_;
        const float s = diff.x * diff.x + diff.y * diff.y + diff.z * diff.z;
        const float fade = s <= 5000.0f ? 0.0f : std::min((s - 5000.0f) * 0.0004f, 1.0f);
        voice->descriptor.distanceFade = fade;
        if (fade >= 0.0001f && !voice->descriptor.persistent) {
            Stop(voice->descriptor);
        } else if (!voice->descriptor.unstoppable) {
            ApplyVoiceVolume(*voice, voice->descriptor.volume, voice->descriptor.category);
        }
    }
}

void SoundManager::SetListenerPosition(const WorldVec3& p) {
    if (state_ == State::Off || state_ == State::Paused) {
        return;
    }
    Region* oldRegion = listenerPosition_.GetRegion();
    listenerPosition_ = p;
    const Vec3 local = p.GetRegion() != nullptr ? p.GetRegionPosition() : Vec3{0.0f, 0.0f, 0.0f};
    listenerPos_ = {-local.x, local.y, local.z};
    system_->Set3DListenerAttributes(listenerPos_.data(), listenerForward_.data(), listenerUp_.data());
    if (oldRegion != p.GetRegion() && oldRegion != nullptr && p.GetRegion() != nullptr) {
        for (SoundVoice* voice : slots_) {
            if (voice != nullptr && voice->is3D) {
                SendPosition(*voice);
            }
        }
    }
}

void SoundManager::SetListenerOrientation(const Vec3& up, const Vec3& forward) {
    if (state_ == State::Off) {
        return;
    }
    listenerForward_ = {-forward.x, forward.y, forward.z};
    listenerUp_ = {-up.x, up.y, up.z};
    system_->Set3DListenerAttributes(listenerPos_.data(), listenerForward_.data(), listenerUp_.data());
}

// --- Pause, pitch, lengths ---

void SoundManager::PauseAll() {
    if (state_ == State::Off) {
        return;
    }
    state_ = State::Paused;
    pauseFactor_ = 0.0f;
    for (SoundVoice* voice : slots_) {
        if (voice != nullptr && !voice->descriptor.unstoppable && voice->channel != nullptr) {
            voice->channel->SetPaused(true);
            ApplyVoiceVolume(*voice, voice->descriptor.volume, voice->descriptor.category);
        }
    }
}

void SoundManager::ResumeAll() {
    if (state_ == State::Off) {
        return;
    }
    state_ = State::Running;
    pauseFactor_ = 1.0f;
    for (SoundVoice* voice : slots_) {
        if (voice != nullptr && voice->channel != nullptr) {
            voice->channel->SetPaused(false);
            if (!voice->descriptor.unstoppable) {
                ApplyVoiceVolume(*voice, voice->descriptor.volume, voice->descriptor.category);
            }
        }
    }
}

void SoundManager::SetPitchScale(float scale) {
    pitchScale_ = scale;
    if (state_ == State::Off) {
        return;
    }
    for (SoundVoice* voice : slots_) {
        if (voice != nullptr && voice->descriptor.pitch == 0.0f && voice->channel != nullptr) {
            voice->channel->SetPitch(scale);
        }
    }
}

int32_t SoundManager::PlayLength(int32_t soundId) const {
    if (state_ == State::Off) {
        return -1;
    }
    SoundVoice* voice = FirstVoice(soundId);
    if (voice == nullptr || voice->sound2D == nullptr) {
        return -1;
    }
    return static_cast<int32_t>(voice->sound2D->GetLength(AudioTimeUnit::Milliseconds));
}

void SoundManager::PurgeUnusedSounds() {
    resources_.PurgeUnused();
}

// --- Registration ---

bool SoundManager::LoadSound(const char* fileName, SoundDescriptor& d) {
    if (fileName == nullptr || fileName[0] == '\0' || state_ == State::Off) {
        return false;
    }
    // Everything comes from the new name: a descriptor registered again forgets its old sound.
    if (EndsWithOgg(fileName)) {
        d.stream = true;
        d.fileName = fileName;
        d.resource = nullptr;
    } else {
        d.stream = false;
        d.fileName.clear();
        d.resource = resources_.GetResource(fileName);
    }
    d.id = nextSoundId_++;
    return true;
}

void SoundManager::ReleaseResourceNow(SoundDescriptor& d) {
    resources_.ReleaseResource(d.resource);
    d.resource = nullptr;
}

void SoundManager::ReleaseSound(SoundDescriptor& d) {
    if (d.resource == nullptr) {
        return;
    }
    if (state_ != State::Off && AnyVoice(d.id)) {
        deferred_.push_back(SoundDeferredRelease{d.id, d.GetFileName(), d});
        return;
    }
    ReleaseResourceNow(d);
}

void SoundManager::ProcessDeferredReleases() {
    for (size_t i = 0; i < deferred_.size();) {
        if (state_ != State::Off && AnyVoice(deferred_[i].id)) {
            ++i;
            continue;
        }
        ReleaseResourceNow(deferred_[i].descriptor);
        deferred_[i] = std::move(deferred_.back());
        deferred_.pop_back();
    }
}

// --- Frame ---

void SoundManager::Update() {
    Update(TheEngine().GetFrameTime());
}

void SoundManager::Update(int32_t delta) {
    if (state_ == State::Off) {
        return;
    }
    {
        std::deque<SoundRequest> requests;
        {
            CriticalSectionLock guard(requestLock_);
            requests.swap(requests_);
        }
        for (const SoundRequest& request : requests) {
            if (request.kind == 1) {
                Play3D(request.descriptor, request.touch != 0);
            } else {
                Play(request.descriptor, request.touch != 0);
            }
        }
    }
    UpdateDucking(delta);
    UpdateVolumeOptions();
    UpdateMasterFade(delta, true);
    ProcessReleasedVoices();
    for (SoundVoice* voice : slots_) {
        if (voice != nullptr && voice->descriptor.resource != nullptr) {
            voice->descriptor.resource->GetData(true);
        }
    }
    UpdateMasterFade(delta, false);
    UpdateAttachments();
    ProcessDeferredReleases();
    UpdateFades(delta);
    UpdateDistanceFade();
    system_->Update();
}

} // namespace GAME
