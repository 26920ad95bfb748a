/*
 * Plays sound through OpenAL and decodes it with libsndfile. Create opens a device and Init gives
 * it the context that sounds and channels need, so Init comes before them. A sound is either
 * decoded whole into one buffer or, as a stream, fed block by block through a short queue;
 * PlaySound ties it to a channel, which holds one OpenAL source. Update has to be called
 * regularly, since it refills streams, counts loop passes and reports the channels that have
 * ended. A stream and its channel point at each other, and whichever goes first clears the link in
 * the other.
 */
#include "Engine/Sound/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace GAME {
namespace {

constexpr int kStreamBuffers = 4;
/// A user stream keeps fewer blocks queued: what its reader has handed over runs ahead of what
/// is heard by at most that much.
constexpr int kUserStreamBuffers = 3;
// Four blocks of 4096 frames hold 16384 frames, about 370 ms at 44100 Hz, which is how long a file
// stream can play between two updates before it runs dry.
constexpr int kStreamFrames = 4096;

/// A file image in memory read through libsndfile's virtual interface.
struct MemoryFile {
    const uint8_t* data;
    sf_count_t size;
    sf_count_t position;
};

sf_count_t MemoryLength(void* user) {
    return static_cast<MemoryFile*>(user)->size;
}
sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t target = whence == SEEK_SET   ? offset
                        : whence == SEEK_CUR ? file->position + offset
                                             : file->size + offset;
    // A target outside the file is pulled to its nearest end, so MemoryRead never starts outside
    // the data: in a 100-byte file, SEEK_END with -10 gives 90 and SEEK_SET with 500 gives 100.
    file->position = std::clamp<sf_count_t>(target, 0, file->size);
    return file->position;
}
sf_count_t MemoryRead(void* out, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    // At the end the count is 0, which the decoder takes as end of file; at 90 of 100 bytes a
    // request for 64 gets 10.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, file->size - file->position));
    std::memcpy(out, file->data + file->position, static_cast<size_t>(n));
    file->position += n;
    return n;
}
sf_count_t MemoryTell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}
sf_count_t NoWrite(const void*, sf_count_t, void*) {
    return 0;
}

// Describes how the file stores its samples, not what is kept in memory, where decoded sounds are
// 16-bit. The mask drops the container type, so a WAV and an AIFF of 16-bit PCM give the same
// answer, and codings not listed, such as Vorbis, count as compressed.
AudioFormat FormatOf(int sfFormat) {
    switch (sfFormat & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return AudioFormat::Pcm8;
    case SF_FORMAT_PCM_16:
        return AudioFormat::Pcm16;
    case SF_FORMAT_PCM_24:
        return AudioFormat::Pcm24;
    case SF_FORMAT_PCM_32:
        return AudioFormat::Pcm32;
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        return AudioFormat::Float;
    default:
        return AudioFormat::Compressed;
    }
}

/// Reads up to `frames` frames as 16-bit samples, mixed down to one channel when `mono`.
sf_count_t ReadFrames(SNDFILE* file, int channels, bool mono, sf_count_t frames, std::vector<int16_t>& out) {
    // Read in bounded pieces: a damaged header can claim far more frames than the file holds,
    // and the claim must not decide how much memory is taken.
    constexpr sf_count_t kPieceFrames = 65536;
    out.clear();
    std::vector<int16_t> raw;
    sf_count_t total = 0;
    while (total < frames) {
        const sf_count_t want = std::min(kPieceFrames, frames - total);
        raw.resize(static_cast<size_t>(want * channels));
        const sf_count_t got = sf_readf_short(file, raw.data(), want);
        if (got <= 0) {
            break;
        }
        if (!mono || channels == 1) {
            out.insert(out.end(), raw.begin(), raw.begin() + static_cast<ptrdiff_t>(got * channels));
        } else {
            for (sf_count_t f = 0; f < got; ++f) {
                // The sum needs more than 16 bits: two samples of 30000 add up to 60000 before the
                // division brings them back to 30000.
                int sum = 0;
                for (int c = 0; c < channels; ++c) {
                    sum += raw[static_cast<size_t>(f * channels + c)];
                }
                out.push_back(static_cast<int16_t>(sum / channels));
            }
        }
        total += got;
        if (got < want) {
            break;
        }
    }
    // The count is in frames, so out holds this many samples when mixed to one channel and this
    // many times channels otherwise.
    return total;
}

ALenum AlFormat(int channels) {
    return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

} // namespace

/// A stream's file, decoder and buffers.
struct AudioSound::Stream {
    AudioFileCallbacks files;
    /// A user stream has a reader in place of a file and a decoder.
    AudioReadCallback userRead = nullptr;
    void* userData = nullptr;
    int blockFrames = 0;
    void* handle = nullptr;
    sf_count_t size = 0;
    sf_count_t position = 0;
    SNDFILE* decoder = nullptr;
    ALuint buffers[kStreamBuffers] = {};
    int bufferCount = kStreamBuffers;
    // Set when the decoder runs out and looping is off; from then on QueueStream adds no more
    // blocks.
    bool eof = false;
    bool looping = false;

    static sf_count_t Length(void* user) { return static_cast<Stream*>(user)->size; }
    static sf_count_t Seek(sf_count_t offset, int whence, void* user) {
        auto* s = static_cast<Stream*>(user);
        sf_count_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? s->position + offset : s->size + offset;
        s->position = std::clamp<sf_count_t>(target, 0, s->size);
        // The real file is moved along with position, so that the next Read starts where
        // libsndfile believes it is.
        s->files.seek(s->handle, static_cast<uint32_t>(s->position));
        return s->position;
    }
    static sf_count_t Read(void* out, sf_count_t count, void* user) {
        auto* s = static_cast<Stream*>(user);
        uint32_t got = 0;
        s->files.read(s->handle, out, static_cast<uint32_t>(std::max<sf_count_t>(0, count)), &got);
        s->position += got;
        return got;
    }
    static sf_count_t Tell(void* user) { return static_cast<Stream*>(user)->position; }

    ~Stream() {
        // The decoder goes first because it reads through the handle. A first buffer of 0 means
        // none were generated, as when opening failed; otherwise just bufferCount are deleted,
        // three for a user stream and four for a file.
        if (decoder != nullptr) {
            sf_close(decoder);
        }
        if (handle != nullptr) {
            files.close(handle);
        }
        if (buffers[0] != 0) {
            alDeleteBuffers(bufferCount, buffers);
        }
    }
};

AudioSound::~AudioSound() {
    // The channel may outlive the sound. Stopping it and clearing its pointer keeps Update from
    // refilling out of a stream that is gone; the next Update then reports the channel as ended.
    if (streamChannel_ != nullptr) {
        streamChannel_->Stop();
        streamChannel_->sound_ = nullptr;
    }
    if (buffer_ != 0) {
        alDeleteBuffers(1, &buffer_);
    }
}

uint32_t AudioSound::GetLength(AudioTimeUnit unit) const {
    if (sampleRate_ <= 0) {
        return 0;
    }
    // Multiplying first keeps the fraction: 66150 frames at 44100 Hz give 1500 ms. In the other
    // unit the same sound in stereo is 264600 bytes, at two bytes a sample.
    if (unit == AudioTimeUnit::Milliseconds) {
        return static_cast<uint32_t>(frames_ * 1000 / static_cast<uint64_t>(sampleRate_));
    }
    return static_cast<uint32_t>(frames_ * static_cast<uint64_t>(channels_) * 2);
}

// --- Channel ---

AudioChannel::~AudioChannel() {
    // Leaving the list gives the place back towards maxChannels_, and clearing streamChannel_ lets
    // PlaySound accept the stream again.
    if (system_ != nullptr) {
        auto& list = system_->channels_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    if (sound_ != nullptr && sound_->streamChannel_ == this) {
        sound_->streamChannel_ = nullptr;
    }
    if (source_ != 0) {
        // OpenAL does not let a playing source change its buffer, so it is stopped first; setting
        // buffer 0 then lets go of everything queued.
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
    }
}

// Stopping is final: SetPaused no longer starts the source, and the end is reported by the next
// Update rather than here.
void AudioChannel::Stop() {
    if (source_ != 0 && !stopped_) {
        alSourceStop(source_);
    }
    stopped_ = true;
}

void AudioChannel::SetPaused(bool paused) {
    if (source_ == 0 || stopped_ || ended_) {
        paused_ = paused;
        return;
    }
    // Only a change of state reaches OpenAL, because alSourcePlay on a source already playing
    // would start it again from the beginning. started_ tells Update that a stopped source has
    // really played and not just been created.
    if (paused && !paused_) {
        alSourcePause(source_);
    } else if (!paused && paused_) {
        alSourcePlay(source_);
        started_ = true;
    }
    paused_ = paused;
}

// A paused channel still counts as playing. After a sound runs out this stays true until the next
// Update has noticed it.
bool AudioChannel::IsPlaying() const {
    return !stopped_ && !ended_;
}

void AudioChannel::SetVolume(float volume) {
    volume_ = std::max(0.0f, volume);
    if (source_ != 0) {
        alSourcef(source_, AL_GAIN, volume_);
    }
}

void AudioChannel::ApplyPitch() {
    if (source_ != 0) {
        // The two factors multiply: pitch 0.5 with a frequency ratio of 2 plays at normal speed.
        // The floor is needed because OpenAL rejects a pitch of 0 or below.
        alSourcef(source_, AL_PITCH, std::max(0.0001f, pitch_ * frequencyRatio_));
    }
}

void AudioChannel::SetPitch(float pitch) {
    pitch_ = pitch;
    ApplyPitch();
}

void AudioChannel::SetFrequency(float hz) {
    if (sound_ != nullptr && sound_->sampleRate_ > 0) {
        frequencyRatio_ = hz / static_cast<float>(sound_->sampleRate_);
        ApplyPitch();
    }
}

void AudioChannel::SetLoopCount(int count) {
    if (!looping_ || source_ == 0) {
        return;
    }
    if (sound_ != nullptr && sound_->stream_ != nullptr) {
        // A stream loops by rewinding its decoder; a count only decides whether it goes on.
        sound_->stream_->looping = count == 0;
        countedLoop_ = count != 0;
        loopCount_ = count;
        return;
    }
    countedLoop_ = count != 0;
    loopCount_ = count;
    // 0 loops without end, 1 plays once, and a higher count starts out looping until Update has
    // seen enough passes and switches it off.
    alSourcei(source_, AL_LOOPING, count == 0 || count > 1 ? AL_TRUE : AL_FALSE);
}

void AudioChannel::Set3DAttributes(const float position[3], const float /*velocity*/[3]) {
    if (source_ != 0) {
        // OpenAL's z axis points the opposite way, so z is negated here and for the listener
        // alike; flipping only one of them would swap front and back.
        alSource3f(source_, AL_POSITION, position[0], position[1], -position[2]);
    }
}

void AudioChannel::Set3DMinMaxDistance(float minimum, float maximum) {
    if (source_ != 0) {
        alSourcef(source_, AL_REFERENCE_DISTANCE, std::max(minimum, 0.0001f));
        alSourcef(source_, AL_MAX_DISTANCE, maximum);
    }
}

void AudioChannel::QueueStream(bool refillAll) {
    AudioSound::Stream& s = *sound_->stream_;
    std::vector<ALuint> free;
    // At the start no buffer is queued yet, so all are free; later only those OpenAL has finished
    // with may be filled again.
    if (refillAll) {
        free.assign(s.buffers, s.buffers + s.bufferCount);
    } else {
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        free.resize(static_cast<size_t>(processed));
        if (processed > 0) {
            alSourceUnqueueBuffers(source_, processed, free.data());
        }
    }
    if (s.userRead != nullptr) {
        const int channels = sound_->channels_;
        const ALenum format = channels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
        std::vector<float> block(static_cast<size_t>(s.blockFrames) * static_cast<size_t>(channels));
        const auto bytes = static_cast<uint32_t>(block.size() * sizeof(float));
        // Only as many blocks as the output has taken are asked for, so that what the reader
        // has handed over runs at most a few blocks ahead of what is heard.
        for (ALuint buffer : free) {
            s.userRead(s.userData, block.data(), bytes);
            alBufferData(buffer, format, block.data(), static_cast<ALsizei>(bytes), sound_->sampleRate_);
            alSourceQueueBuffers(source_, 1, &buffer);
        }
        return;
    }
    std::vector<int16_t> samples;
    for (ALuint buffer : free) {
        sf_count_t got = 0;
        // A looping file that has reached its end is rewound and read again, so the block still
        // gets samples. The last block before the rewind may be short: 10000 frames come as 4096,
        // 4096 and 1808.
        while (!s.eof) {
            got = ReadFrames(s.decoder, sound_->channels_, false, kStreamFrames, samples);
            if (got > 0) {
                break;
            }
            if (s.looping) {
                sf_seek(s.decoder, 0, SEEK_SET);
            } else {
                s.eof = true;
            }
        }
        // Nothing more to queue: the source plays out what it has and stops, which Update takes as
        // the end.
        if (got <= 0) {
            break;
        }
        alBufferData(buffer, AlFormat(sound_->channels_), samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(int16_t)), sound_->sampleRate_);
        alSourceQueueBuffers(source_, 1, &buffer);
    }
}

AudioResult ProbeSound(const uint8_t* data, uint32_t length, AudioFormat& format) {
    // format stays None unless the result is Ok. Missing data gives Failed, and data that does not
    // decode gives BadFormat.
    format = AudioFormat::None;
    if (data == nullptr || length == 0) {
        return AudioResult::Failed;
    }
    MemoryFile file{data, static_cast<sf_count_t>(length), 0};
    SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, NoWrite, MemoryTell};
    SF_INFO info{};
    SNDFILE* decoder = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (decoder == nullptr) {
        return AudioResult::BadFormat;
    }
    // A header alone is not a sound: the first frame must decode as well.
    std::vector<int16_t> first;
    const bool decodes = info.channels > 0 && info.samplerate > 0 && info.frames > 0 &&
                         ReadFrames(decoder, info.channels, false, 1, first) == 1;
    sf_close(decoder);
    if (!decodes) {
        return AudioResult::BadFormat;
    }
    format = FormatOf(info.format);
    return AudioResult::Ok;
}

// --- System ---

AudioSystem::~AudioSystem() {
    // Channels still alive lose their pointer to the system, or their destructors would reach into
    // a list that is gone.
    for (AudioChannel* channel : channels_) {
        channel->system_ = nullptr;
    }
    // OpenAL wants the context released before it is destroyed, and the device closed only after
    // its context.
    alcMakeContextCurrent(nullptr);
    if (context_ != nullptr) {
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_ != nullptr) {
        alcCloseDevice(static_cast<ALCdevice*>(device_));
    }
}

std::unique_ptr<AudioSystem> AudioSystem::Create(AudioOutput output) {
    ALCdevice* device = nullptr;
    if (output == AudioOutput::Loopback) {
        auto open =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        if (open == nullptr) {
            return nullptr;
        }
        device = open(nullptr);
    } else {
        device = alcOpenDevice(nullptr);
    }
    if (device == nullptr) {
        return nullptr;
    }
    std::unique_ptr<AudioSystem> system(new AudioSystem());
    system->device_ = device;
    system->loopback_ = output == AudioOutput::Loopback;
    return system;
}

AudioResult AudioSystem::Init(int maxChannels) {
    auto* device = static_cast<ALCdevice*>(device_);
    std::vector<ALCint> attributes = {ALC_MONO_SOURCES, maxChannels, ALC_STEREO_SOURCES, maxChannels};
    if (loopback_) {
        auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(device, "alcIsRenderFormatSupportedSOFT"));
        if (supported == nullptr || !supported(device, kLoopbackRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
            return AudioResult::Failed;
        }
        // RenderLoopback hands out interleaved stereo floats, so the context is fixed to that
        // format at kLoopbackRate.
        attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                             ALC_FLOAT_SOFT, ALC_FREQUENCY, kLoopbackRate, ALC_HRTF_SOFT, ALC_FALSE});
    }
    attributes.push_back(0);
    auto* context = alcCreateContext(device, attributes.data());
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        return AudioResult::Failed;
    }
    context_ = context;
    maxChannels_ = maxChannels;
    // With a reference distance of 10 and a rolloff of 1, a source 20 away gets 10 / (10 + 1 * (20
    // - 10)), half its gain, and one nearer than 10 gets no boost.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return AudioResult::Ok;
}

AudioResult AudioSystem::SetFileSystem(const AudioFileCallbacks& callbacks, int blockAlign) {
    // Streams call these four without testing them, so a partial set is refused and the earlier
    // one stays.
    if (callbacks.open == nullptr || callbacks.close == nullptr || callbacks.read == nullptr ||
        callbacks.seek == nullptr) {
        return AudioResult::Failed;
    }
    files_ = callbacks;
    blockAlign_ = blockAlign;
    return AudioResult::Ok;
}

void AudioSystem::Set3DSettings(float dopplerScale, float /*distanceFactor*/, float rolloffScale) {
    alDopplerFactor(dopplerScale);
    // Stored for PlaySound, which puts it on new 3D sources; channels already playing keep the
    // value they started with.
    rolloffScale_ = rolloffScale;
}

void AudioSystem::Set3DListenerAttributes(const float position[3], const float forward[3], const float up[3]) {
    alListener3f(AL_POSITION, position[0], position[1], -position[2]);
    const ALfloat orientation[6] = {forward[0], forward[1], -forward[2], up[0], up[1], -up[2]};
    alListenerfv(AL_ORIENTATION, orientation);
}

AudioResult AudioSystem::CreateSound(const uint8_t* data, uint32_t length, uint32_t mode,
                                     std::unique_ptr<AudioSound>& out) {
    out.reset();
    if (data == nullptr || length == 0) {
        return AudioResult::Failed;
    }
    // data is needed only during this call, because alBufferData copies the decoded samples.
    MemoryFile file{data, static_cast<sf_count_t>(length), 0};
    SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, NoWrite, MemoryTell};
    SF_INFO info{};
    SNDFILE* decoder = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (decoder == nullptr || info.channels <= 0 || info.samplerate <= 0) {
        if (decoder != nullptr) {
            sf_close(decoder);
        }
        return AudioResult::BadFormat;
    }
    // Float samples read as integers are scaled to the integer range rather than truncated.
    sf_command(decoder, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    std::unique_ptr<AudioSound> sound(new AudioSound());
    sound->system_ = this;
    sound->mode_ = mode;
    sound->format_ = FormatOf(info.format);
    sound->sampleRate_ = info.samplerate;
    // OpenAL places only mono buffers in space, so a 3D sound is mixed to one channel. A 2D one
    // keeps mono or stereo, and with more than two channels is mixed down as well.
    const bool mono = (mode & AudioMode::k3D) != 0;
    sound->channels_ = mono ? 1 : std::min(info.channels, 2);
    if ((mode & AudioMode::kOpenOnly) == 0) {
        std::vector<int16_t> samples;
        const sf_count_t frames = ReadFrames(decoder, info.channels, mono || info.channels > 2, info.frames, samples);
        if (info.channels > 2 && !mono) {
            sound->channels_ = 1;
        }
        if (frames <= 0) {
            sf_close(decoder);
            return AudioResult::BadFormat;
        }
        // The frames really decoded are kept, not the number the header claims.
        sound->frames_ = static_cast<uint64_t>(frames);
        // Clears an older error, so the test below speaks only for this buffer.
        alGetError();
        alGenBuffers(1, &sound->buffer_);
        alBufferData(sound->buffer_, AlFormat(sound->channels_), samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(int16_t)), info.samplerate);
        if (alGetError() != AL_NO_ERROR) {
            sf_close(decoder);
            return AudioResult::Failed;
        }
    } else {
        // Opened only for its properties: there is no buffer, and the length and channels come
        // straight from the header.
        sound->frames_ = static_cast<uint64_t>(std::max<sf_count_t>(0, info.frames));
        sound->channels_ = info.channels;
    }
    sf_close(decoder);
    out = std::move(sound);
    return AudioResult::Ok;
}

AudioResult AudioSystem::CreateStream(const std::string& name, uint32_t mode, std::unique_ptr<AudioSound>& out) {
    out.reset();
    if (files_.open == nullptr) {
        return AudioResult::Failed;
    }
    auto stream = std::make_unique<AudioSound::Stream>();
    stream->files = files_;
    uint32_t size = 0;
    const AudioResult opened = files_.open(name.c_str(), &size, &stream->handle);
    if (opened != AudioResult::Ok) {
        // A null handle keeps the destructor of Stream from closing a file that did not open.
        stream->handle = nullptr;
        return opened;
    }
    stream->size = size;
    SF_VIRTUAL_IO io{AudioSound::Stream::Length, AudioSound::Stream::Seek, AudioSound::Stream::Read, NoWrite,
                     AudioSound::Stream::Tell};
    SF_INFO info{};
    // The decoder keeps this pointer for its whole life. Stream sits on the heap and only its
    // unique_ptr is moved later, so the address holds.
    stream->decoder = sf_open_virtual(&io, SFM_READ, &info, stream.get());
    // Stream blocks are queued without mixing down, so more than two channels are refused.
    if (stream->decoder == nullptr || info.channels <= 0 || info.channels > 2 || info.samplerate <= 0) {
        return AudioResult::BadFormat;
    }
    sf_command(stream->decoder, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    alGenBuffers(kStreamBuffers, stream->buffers);
    stream->looping = (mode & AudioMode::kLoopNormal) != 0;
    std::unique_ptr<AudioSound> sound(new AudioSound());
    sound->system_ = this;
    sound->mode_ = mode;
    sound->format_ = FormatOf(info.format);
    sound->channels_ = info.channels;
    sound->sampleRate_ = info.samplerate;
    sound->frames_ = static_cast<uint64_t>(std::max<sf_count_t>(0, info.frames));
    sound->stream_ = std::move(stream);
    out = std::move(sound);
    return AudioResult::Ok;
}

AudioResult AudioSystem::CreateUserStream(int channels, int rate, int blockFrames, AudioReadCallback read, void* user,
                                          std::unique_ptr<AudioSound>& out) {
    out.reset();
    if (read == nullptr || (channels != 1 && channels != 2) || rate <= 0 || blockFrames <= 0 ||
        alIsExtensionPresent("AL_EXT_FLOAT32") == AL_FALSE) {
        return AudioResult::Failed;
    }
    auto stream = std::make_unique<AudioSound::Stream>();
    stream->userRead = read;
    stream->userData = user;
    stream->blockFrames = blockFrames;
    // Three blocks of 1024 frames at 48000 Hz are 64 ms of sound queued ahead.
    stream->bufferCount = kUserStreamBuffers;
    alGetError();
    alGenBuffers(kUserStreamBuffers, stream->buffers);
    if (alGetError() != AL_NO_ERROR) {
        return AudioResult::Failed;
    }
    stream->looping = true;
    std::unique_ptr<AudioSound> sound(new AudioSound());
    sound->system_ = this;
    sound->mode_ = AudioMode::k2D | AudioMode::kLoopNormal | AudioMode::kOpenOnly;
    sound->format_ = AudioFormat::Float;
    sound->channels_ = channels;
    sound->sampleRate_ = rate;
    sound->stream_ = std::move(stream);
    out = std::move(sound);
    return AudioResult::Ok;
}

AudioResult AudioSystem::PlaySound(AudioSound& sound, bool paused, std::unique_ptr<AudioChannel>& out) {
    out.reset();
    // A stream has one decoder and one set of buffers, so it can be on one channel at a time.
    if (static_cast<int>(channels_.size()) >= maxChannels_ || (sound.stream_ != nullptr && sound.streamChannel_)) {
        return AudioResult::Failed;
    }
    std::unique_ptr<AudioChannel> channel(new AudioChannel());
    alGetError();
    alGenSources(1, &channel->source_);
    if (alGetError() != AL_NO_ERROR || channel->source_ == 0) {
        channel->source_ = 0;
        return AudioResult::Failed;
    }
    channel->system_ = this;
    channel->sound_ = &sound;
    channel->looping_ = (sound.mode_ & AudioMode::kLoopNormal) != 0;
    const ALuint source = channel->source_;
    const bool is3D = (sound.mode_ & AudioMode::k3D) != 0;
    // A 2D sound sits on the listener with no rolloff, so it keeps its full gain wherever the
    // listener goes. A 3D sound starts at the world origin until Set3DAttributes moves it.
    alSourcei(source, AL_SOURCE_RELATIVE, is3D ? AL_FALSE : AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, is3D ? rolloffScale_ : 0.0f);
    if (sound.stream_ != nullptr) {
        // The queue is filled before the source starts. AL_LOOPING stays off for a stream, as it
        // would repeat the queued blocks instead of the file.
        sound.streamChannel_ = channel.get();
        channel->QueueStream(true);
    } else {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(sound.buffer_));
        alSourcei(source, AL_LOOPING, channel->looping_ ? AL_TRUE : AL_FALSE);
    }
    channels_.push_back(channel.get());
    // Starting paused lets the caller set position and volume before anything is heard.
    channel->SetPaused(paused);
    out = std::move(channel);
    return AudioResult::Ok;
}

void AudioSystem::Update() {
    // A callback may destroy channels, so the list is copied and each entry checked again.
    const std::vector<AudioChannel*> list = channels_;
    std::vector<AudioChannel*> ended;
    for (AudioChannel* channel : list) {
        if (channel->reported_ || channel->source_ == 0) {
            continue;
        }
        ALint state = AL_STOPPED;
        alGetSourcei(channel->source_, AL_SOURCE_STATE, &state);
        AudioSound* sound = channel->sound_;
        if (!channel->stopped_ && sound != nullptr && sound->stream_ != nullptr && channel->started_) {
            channel->QueueStream(false);
            ALint queued = 0;
            alGetSourcei(channel->source_, AL_BUFFERS_QUEUED, &queued);
            // The source stopped for want of blocks, not because the sound is over. Marking it as
            // playing keeps the test below from reporting an end; with nothing queued it stays
            // stopped and does end.
            if (state == AL_STOPPED && queued > 0 && !channel->paused_) {
                alSourcePlay(channel->source_); // ran dry between updates
                state = AL_PLAYING;
            }
        }
        if (!channel->stopped_ && channel->countedLoop_ && sound != nullptr && sound->stream_ == nullptr &&
            state == AL_PLAYING) {
            // Counts the passes of a counted loop by watching the play position wrap.
            ALint offset = 0;
            alGetSourcei(channel->source_, AL_SAMPLE_OFFSET, &offset);
            // With a count of 3, the first wrap leaves 2 and looping goes on, the second leaves 1
            // and turns it off, so the third pass is the last.
            if (offset < channel->lastOffset_ && --channel->loopCount_ <= 1) {
                alSourcei(channel->source_, AL_LOOPING, AL_FALSE);
            }
            channel->lastOffset_ = offset;
        }
        if (channel->stopped_ || (channel->started_ && state == AL_STOPPED)) {
            channel->ended_ = true;
            channel->reported_ = true;
            ended.push_back(channel);
        }
    }
    // Callbacks run only after the scan, so its pointers stay valid; a channel destroyed by an
    // earlier callback has left channels_ and is skipped.
    for (AudioChannel* channel : ended) {
        if (std::find(channels_.begin(), channels_.end(), channel) == channels_.end()) {
            continue;
        }
        if (channel->callback_ != nullptr) {
            channel->callback_(channel);
        }
    }
}

void AudioSystem::RenderLoopback(float* out, int frames) {
    if (!loopback_ || device_ == nullptr) {
        // out takes two floats per frame, 960 for 480 frames; without a loopback device it is
        // filled with silence.
        std::fill(out, out + 2 * frames, 0.0f);
        return;
    }
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(static_cast<ALCdevice*>(device_), "alcRenderSamplesSOFT"));
    render(static_cast<ALCdevice*>(device_), out, frames);
}

} // namespace GAME
