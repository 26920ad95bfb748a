/*
 * Moves decoded pictures to the screen and decoded sound to the audio layer, with the sound time
 * deciding when a picture is shown. Open waits for a first frame, makes the textures, resets the
 * shared counters and sets up the stream. Update then moves packets into gAudio.queue,
 * pcmreadcallback empties it and advances the clock, and GetPlaybackMs tells Update whether
 * currentFrame_ is due for UploadFrame. Without an output, Update calls the same reader itself
 * through DeliverSilence. Close undoes Open from whatever stage it reached, and runs before a new
 * Open and on destruction too.
 */
#include "Engine/Video/OgvVideoPlayer.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Input/InputDevice.h"
#include "Engine/Sound/AudioSystem.h"
#include "Engine/Sound/SoundManager.h"

#include "Utility/Assert.h"
#include "Utility/Strings/Paths.h"
#include "Utility/Time/MonotonicClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace GAME {

namespace {

/// A queued sound packet and how many of its frames were handed over already.
struct QueuedSound {
    std::unique_ptr<OGVDEC_AudioItem> packet;
    int32_t consumed = 0;
};

/// What the player and the stream reader share; one per process, as there is one video at a
/// time. The counters the player reads without the lock are atomic.
struct VideoAudioState {
    std::recursive_mutex lock;
    bool muted = false;
    std::atomic<bool> stopped{true};
    bool hasSound = false;
    /// The last two floats handed over, repeated while nothing else is there.
    float heldPair[2] = {0.0f, 0.0f};
    uint64_t microsecondsDelivered = 0;
    // Sample frames taken by the reader. While this is below framesQueued, unread sound keeps the
    // video playing after its last picture.
    std::atomic<int64_t> framesPlayed{0};
    std::atomic<int64_t> framesQueued{0};
    std::deque<QueuedSound> queue;
    /// Monotonic milliseconds of the last reader call that handed sound over.
    int64_t lastDeliveryMs = 0;
};

VideoAudioState gAudio;

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

/// The player's own input test: a key or pointer press, a finger lifted or moved, a double tap.
bool SkipPressed() {
    const InputDevice* device = TheEngine().GetInputDevice();
    if (device == nullptr) {
        return false;
    }
    const InputDevice& input = *device;
    for (int i = 0; i < input.GetButtonEventCount(); ++i) {
        if (input.GetButtonEvent(i).released == 0) {
            return true;
        }
    }
    for (int i = 0; i < input.GetPointerEventCount(); ++i) {
        const int32_t kind = input.GetPointerEvent(i).kind;
        if ((kind >= 1 && kind <= 4) || kind == 9 || kind == 10 || kind == 11) {
            return true;
        }
    }
    return false;
}

// The reader may be taking packets at the same time, hence the lock. A packet that comes after
// Close is dropped, which leaves both counters equal.
void QueueSound(std::unique_ptr<OGVDEC_AudioItem> packet) {
    std::lock_guard guard(gAudio.lock);
    if (gAudio.stopped.load()) {
        return;
    }
    gAudio.framesQueued += packet->frames;
    gAudio.queue.push_back({std::move(packet), 0});
}

} // namespace

OgvVideoPlayer::OgvVideoPlayer(AudioSystem* audio) : audioOverride_(audio) {}

OgvVideoPlayer::~OgvVideoPlayer() {
    Close();
}

bool OgvVideoPlayer::Open(const std::string& path, bool skippable, bool withSound) {
    Close();
    if (path.empty()) {
        return false;
    }
    const std::string fullPath = path.front() == '/' ? path : GetResourceFolder() + path;
    decoder_ = OGVDEC_decodeFile(fullPath.c_str(), kQueuedFrames, format_);
    if (decoder_ == nullptr) {
        return false;
    }
    skippable_ = skippable;
    {
        std::lock_guard guard(gAudio.lock);
        // withSound takes effect here, not in StartSound: a muted video still has its packets read
        // and counted, because they drive the clock.
        gAudio.muted = !withSound;
        gAudio.stopped = false;
    }
    // From here on a failure has to go through Close, which calls RemoveVideoPlayer.
    TheEngine().AddVideoPlayer(this);

    // Waits for a first frame and, when the stream has sound, its first packet. The wait also
    // ends when the decoder stops, and when its queue is full before any sound came: a file whose
    // sound lies further on than the queue reaches would otherwise hold it for ever.
    bool hasSound = OGVDEC_hasAudio(decoder_);
    while (true) {
        if ((!hasSound || heldAudio_ != nullptr) && currentFrame_ != nullptr) {
            break;
        }
        // Read before the queues are tried, so that a decoder which stops in between still gets
        // its last output fetched in this round.
        const bool running = OGVDEC_isRunning(decoder_);
        if (currentFrame_ == nullptr) {
            currentFrame_ = OGVDEC_getVideo(decoder_);
        }
        if (heldAudio_ == nullptr) {
            heldAudio_ = OGVDEC_takeAudio(decoder_);
        }
        hasSound = hasSound || OGVDEC_hasAudio(decoder_);
        if (!running || (currentFrame_ != nullptr && OGVDEC_queuedFrames(decoder_) >= kQueuedFrames)) {
            break;
        }
        Sleep(10);
    }
    if (currentFrame_ == nullptr) {
        Close();
        return false;
    }
    width_ = currentFrame_->width;
    height_ = currentFrame_->height;
    // The stream is created with these constants and the samples are copied without conversion, so
    // another rate would play at the wrong speed and another channel count would mix up the
    // samples.
    if (heldAudio_ != nullptr && (heldAudio_->sampleRate != kSoundRate || heldAudio_->channels != kSoundChannels)) {
        Engine::Log(Engine::kLogError, "Video '%s' has sound other than 44100 Hz stereo", path);
        Close();
        return false;
    }
    if (planes_[0] == nullptr) {
        CreateTextures();
    }
    if (planes_[0] == nullptr) {
        Close();
        return false;
    }
    {
        // Done before StartSound, since the reader's counts must begin at zero. heldAudio_ is not
        // lost by the reset: Update queues and counts it later.
        std::lock_guard guard(gAudio.lock);
        gAudio.hasSound = hasSound;
        gAudio.microsecondsDelivered = 0;
        gAudio.framesPlayed = 0;
        gAudio.framesQueued = 0;
        gAudio.lastDeliveryMs = MonotonicMilliseconds();
    }
    StartSound(withSound);
    return decoder_ != nullptr;
}

void OgvVideoPlayer::StartSound(bool /*withSound*/) {
    audio_ = audioOverride_;
    if (SoundManager* sounds = TheEngine().GetSoundManager(); audio_ == nullptr && sounds != nullptr) {
        audio_ = sounds->GetAudioSystem();
    }
    // Assumed until the stream exists: each early return below leaves the player on the monotonic
    // clock, and the last line takes it off.
    silent_ = true;
    silentClockMs_ = -1;
    if (audio_ == nullptr) {
        Engine::Log(Engine::kLogInfo, "Video: no audio output; the video plays silently");
        return;
    }
    if (audio_->CreateUserStream(kSoundChannels, kSoundRate, kBlockFrames, &OgvVideoPlayer::pcmreadcallback, this,
                                 sound_) != AudioResult::Ok) {
        Engine::Log(Engine::kLogInfo, "Video: the audio output refused the sound stream; the video plays silently");
        sound_.reset();
        return;
    }
    silent_ = false;
}

// A 640 by 480 planar video gets 640 by 480 for plane 0 and 320 by 240 for the other two. Plane 0
// is made last, so that when it is set the set is complete; Open and DrawFrame test it alone.
void OgvVideoPlayer::CreateTextures() {
    GraphicsEngine* graphics = GetGraphicsEngine();
    RenderDevice* device = graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
    if (decoder_ == nullptr || currentFrame_ == nullptr || device == nullptr) {
        return;
    }
    const auto w = static_cast<int32_t>(width_);
    const auto h = static_cast<int32_t>(height_);
    if (format_ == VideoFormat::CbCrPlanar) {
        planes_[2] = device->CreateTexture(w / 2, h / 2, TextureFormat::R8, false);
        if (planes_[2] == nullptr) {
            return;
        }
        planes_[1] = device->CreateTexture(w / 2, h / 2, TextureFormat::R8, false);
        if (planes_[1] == nullptr) {
            return;
        }
        planes_[0] = device->CreateTexture(w, h, TextureFormat::R8, false);
    } else {
        planes_[0] = device->CreateTexture(w, h, TextureFormat::RGB8, false);
    }
}

void OgvVideoPlayer::ReleaseResources() {
    GraphicsEngine* graphics = GetGraphicsEngine();
    RenderDevice* device = graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
    for (std::unique_ptr<RenderTexture>& plane : planes_) {
        if (plane != nullptr && device != nullptr) {
            device->DestroyTexture(plane);
        }
        plane.reset();
    }
}

void OgvVideoPlayer::RestoreResources() {
    CreateTextures();
}

// The lock keeps the amount delivered and the time of that delivery together. With 150,000
// microseconds handed over, the last of them 12 ms ago, the result is (150,000 - 50,000) / 1000 +
// 12 = 112. The elapsed part lets the clock move between blocks instead of in steps of 50 ms.
int64_t OgvVideoPlayer::GetPlaybackMs() const {
    std::lock_guard guard(gAudio.lock);
    if (gAudio.microsecondsDelivered <= kClockLeadMicroseconds) {
        return 0;
    }
    const int64_t delivered = static_cast<int64_t>((gAudio.microsecondsDelivered - kClockLeadMicroseconds) / 1000);
    return delivered + std::max<int64_t>(0, MonotonicMilliseconds() - gAudio.lastDeliveryMs);
}

// Stays true past the end of decoding while a frame waits or queued sound is unread. Update closes
// the video by the same condition, so the two have to change together.
bool OgvVideoPlayer::IsPlaying() const {
    return decoder_ != nullptr && !gAudio.stopped.load() &&
           (OGVDEC_isRunning(decoder_) || currentFrame_ != nullptr ||
            gAudio.framesPlayed.load() < gAudio.framesQueued.load());
}

bool OgvVideoPlayer::IsDecoding() const {
    return decoder_ != nullptr && OGVDEC_isRunning(decoder_);
}

void OgvVideoPlayer::SetPaused(bool paused) {
    if (decoder_ == nullptr) {
        return;
    }
    if (paused) {
        OGVDEC_pause(decoder_);
    } else {
        OGVDEC_resume(decoder_);
    }
}

void OgvVideoPlayer::DeliverSilence() {
    const int64_t now = MonotonicMilliseconds();
    // The silent clock starts with the first frame of play, not at the open, and a clock that was
    // set back (a test's clock taking over) starts it again.
    if (silentClockMs_ < 0 || now < silentClockMs_) {
        silentClockMs_ = now;
        return;
    }
    // Whole sample frames for the time gone by: 10 ms gives 10 * 44100 / 1000 = 441.
    const int64_t frames = (now - silentClockMs_) * kSoundRate / 1000;
    if (frames <= 0) {
        return;
    }
    silentClockMs_ += frames * 1000 / kSoundRate;
    std::vector<float> scratch(static_cast<size_t>(frames) * kSoundChannels);
    // The samples are thrown away; the call is made for its effect on the queue, the counters and
    // the clock.
    pcmreadcallback(this, scratch.data(), static_cast<uint32_t>(scratch.size() * sizeof(float)));
}

void OgvVideoPlayer::Update() {
    GAME_ASSERT(decoder_ != nullptr);
    if (decoder_ == nullptr) {
        return;
    }
    const bool going = !gAudio.stopped.load() && (OGVDEC_isRunning(decoder_) || currentFrame_ != nullptr ||
                                                  gAudio.framesPlayed.load() < gAudio.framesQueued.load());
    if (going && !(skippable_ && SkipPressed())) {
        // The channel starts with the first Update, not in Open, so that the sound does not run
        // ahead of play. A refusal drops sound_ too, which keeps later calls from trying again.
        if (channel_ == nullptr && sound_ != nullptr) {
            if (audio_->PlaySound(*sound_, false, channel_) != AudioResult::Ok) {
                Engine::Log(Engine::kLogInfo, "Video: the audio output refused to play; the video plays silently");
                channel_.reset();
                sound_.reset();
                silent_ = true;
                silentClockMs_ = -1;
            }
        }
        // Sound waiting in the decoder goes to the reader's queue before silence is handed over,
        // so that silent play still drains it at the pace of the clock.
        if (heldAudio_ != nullptr) {
            // The packet Open took is the first of the stream, so it has to enter the queue ahead
            // of the rest.
            QueueSound(std::move(heldAudio_));
        }
        while (std::unique_ptr<OGVDEC_AudioItem> packet = OGVDEC_takeAudio(decoder_)) {
            QueueSound(std::move(packet));
        }
        if (silent_) {
            DeliverSilence();
        }
        const int64_t now = GetPlaybackMs();
        if (gAudio.stopped.load()) {
            return;
        }
        if (currentFrame_ == nullptr) {
            currentFrame_ = OGVDEC_getVideo(decoder_);
            if (currentFrame_ == nullptr) {
                return;
            }
            width_ = currentFrame_->width;
            height_ = currentFrame_->height;
        }
        // A frame stamped 80 ms stays in currentFrame_ while the clock shows 79 and is uploaded on
        // the first call at 80 or later.
        if (now < static_cast<int64_t>(currentFrame_->presentationMs)) {
            return;
        }
        UploadFrame();
        // The next frame is fetched now but waits for a later call, so a late video catches up by
        // one frame a call and skips none. A null here means no picture is ready.
        OGVDEC_freeVideo(std::move(currentFrame_));
        currentFrame_ = OGVDEC_getVideo(decoder_);
        return;
    }
    OGVDEC_freeVideo(std::move(currentFrame_));
    while (std::unique_ptr<OGVDEC_VideoItem> frame = OGVDEC_getVideo(decoder_)) {
        OGVDEC_freeVideo(std::move(frame));
    }
    Close();
}

bool OgvVideoPlayer::UploadFrame() {
    const OGVDEC_VideoItem& frame = *currentFrame_;
    const uint32_t w = frame.width;
    const uint32_t h = frame.height;
    if (frame.format == VideoFormat::CbCrPlanar) {
        // The copy writes frame.width bytes a row, so a frame larger than the texture would run
        // past its memory. Returning early leaves the previous picture in place.
        if (planes_[0] == nullptr || planes_[1] == nullptr || planes_[2] == nullptr ||
            planes_[0]->GetWidth() != static_cast<int32_t>(w) || planes_[0]->GetHeight() != static_cast<int32_t>(h)) {
            return false;
        }
        int32_t pitch[3] = {0, 0, 0};
        uint8_t* rows[3] = {nullptr, nullptr, nullptr};
        for (int i = 0; i < 3; ++i) {
            rows[i] = planes_[i]->Lock(pitch[i]);
        }
        if (rows[0] != nullptr && rows[1] != nullptr && rows[2] != nullptr) {
            // The pixels hold plane 0 first, then a row of plane 1 and a row of plane 2 in turn:
            // at 640 by 480, 307,200 bytes followed by 240 pairs of 320-byte rows. Copying by row
            // allows for a texture pitch that differs from the row length.
            const uint8_t* from = frame.pixels.data();
            for (uint32_t y = 0; y < h; ++y) {
                std::memcpy(rows[0] + static_cast<size_t>(y) * pitch[0], from, w);
                from += w;
            }
            const uint32_t half = w / 2;
            for (uint32_t y = 0; h > 1 && y < h / 2; ++y) {
                std::memcpy(rows[1] + static_cast<size_t>(y) * pitch[1], from, half);
                from += half;
                std::memcpy(rows[2] + static_cast<size_t>(y) * pitch[2], from, half);
                from += half;
            }
        }
        for (int i = 0; i < 3; ++i) {
            if (rows[i] != nullptr) {
                planes_[i]->Unlock();
            }
        }
        return true;
    }
    GAME_ASSERT(frame.format == VideoFormat::Rgb);
    if (frame.format != VideoFormat::Rgb || planes_[0] == nullptr) {
        return false;
    }
    int32_t pitch = 0;
    uint8_t* rows = planes_[0]->Lock(pitch);
    if (rows == nullptr) {
        return false;
    }
    // The decoder's rows of packed colour start on four-byte boundaries.
    const size_t source = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    // A 638-pixel row has 1914 bytes of colour and starts 1916 after the one before; the last two
    // bytes are padding and are not copied.
    for (uint32_t y = 0; y < h; ++y) {
        std::memcpy(rows + static_cast<size_t>(y) * pitch, frame.pixels.data() + y * source,
                    static_cast<size_t>(w) * 3);
    }
    planes_[0]->Unlock();
    return true;
}

void OgvVideoPlayer::DrawFrame() {
    GraphicsEngine* graphics = GetGraphicsEngine();
    RenderDevice* device = graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
    if (device == nullptr) {
        return;
    }
    const int32_t screenWidth = device->GetBackBufferWidth();
    const int32_t screenHeight = device->GetBackBufferHeight();
    device->SetViewport(RenderRect{0, 0, screenWidth, screenHeight});
    device->SetClearColor(RenderColor{0.0f, 0.0f, 0.0f, 1.0f});
    // The clear comes before the test below, so that a player with nothing to draw shows black
    // instead of an old picture.
    device->Clear(ClearFlags::kColor | ClearFlags::kDepth);
    if (decoder_ == nullptr || planes_[0] == nullptr || width_ == 0 || height_ == 0) {
        return;
    }
    device->SetSrcBlend(BlendFactor::One);
    device->SetDestBlend(BlendFactor::Zero);
    device->SetDepthFunc(CompareFunc::Always);
    device->SetAlphaFunc(CompareFunc::Always);
    device->SetColorWriteEnable(1);
    device->SetAlphaWriteEnable(0);
    device->SetDepthWriteEnable(0);
    const bool packed = format_ == VideoFormat::Rgb;
    for (int i = 0; i < 3; ++i) {
        device->SetTexture(i, planes_[i].get(), packed);
    }
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    const float ratio = static_cast<float>(width_) / static_cast<float>(height_);
    const auto w = static_cast<float>(screenWidth);
    const auto h = static_cast<float>(screenHeight);
    RenderRectF quad{0.0f, 0.0f, w, h};
    // A video wider in shape than the screen keeps the full width: 1920 by 1080 on 1024 by 768
    // becomes 576 high with 96 above and below. Otherwise the height is kept: 640 by 480 on 1920
    // by 1080 becomes 1440 wide with 240 at the sides.
    if (ratio > w / h) {
        quad.height = w / ratio;
        quad.y = (h - quad.height) / 2.0f;
    } else {
        quad.width = ratio * h;
        quad.x = (w - quad.width) / 2.0f;
    }
    device->DrawTexturedQuad(RenderRectF{0.0f, 0.0f, 1.0f, 1.0f}, quad, RenderColor{1.0f, 1.0f, 1.0f, 1.0f}, false,
                             0.5f);
    device->UnbindTextures();
}

void OgvVideoPlayer::Render() {
    DrawFrame();
    GraphicsEngine* graphics = GetGraphicsEngine();
    if (GraphicsCanvas* canvas = graphics != nullptr ? graphics->GetCanvas() : nullptr) {
        canvas->Flush(true);
        canvas->Present(true);
    }
}

void OgvVideoPlayer::Close() {
    {
        std::lock_guard guard(gAudio.lock);
        // Set first, so that the reader and QueueSound find nothing to do while the rest is taken
        // down. The lock is let go before the channel is stopped, because a reader call in
        // progress needs it to finish.
        gAudio.stopped = true;
        gAudio.queue.clear();
        gAudio.framesPlayed = -1;
        gAudio.framesQueued = -1;
    }
    currentFrame_.reset();
    heldAudio_.reset();
    OGVDEC_stopDecoder(decoder_);
    decoder_ = nullptr;
    // The channel goes before the sound it plays, and the sound before the pointer to the output
    // that made it.
    if (channel_ != nullptr) {
        channel_->Stop();
    }
    channel_.reset();
    sound_.reset();
    audio_ = nullptr;
    silent_ = false;
    ReleaseResources();
    if (gEngine != nullptr) {
        gEngine->RemoveVideoPlayer(this);
    }
}

// Works on gAudio alone, so DeliverSilence can call it directly with a buffer of its own. Eight
// bytes are one stereo frame of floats.
void OgvVideoPlayer::pcmreadcallback(void* /*user*/, float* buffer, uint32_t bytes) {
    std::lock_guard guard(gAudio.lock);
    uint64_t microseconds = 0;
    uint32_t remaining = bytes;
    float* out = buffer;
    if (gAudio.hasSound) {
        while (remaining >= 8 && !gAudio.queue.empty() && !gAudio.stopped.load()) {
            QueuedSound& front = gAudio.queue.front();
            const OGVDEC_AudioItem& packet = *front.packet;
            const int channels = packet.channels;
            const auto left = static_cast<uint32_t>((packet.frames - front.consumed) * channels);
            // Whole sample frames only, so the two channels never trade places.
            uint32_t count = std::min(remaining / 4, left);
            count -= count % static_cast<uint32_t>(channels);
            // Without a whole pair to copy, out[count - 2] below would reach before the copied
            // samples.
            if (count < 2) {
                break;
            }
            const auto frames = static_cast<int32_t>(count / static_cast<uint32_t>(channels));
            gAudio.framesPlayed += frames;
            microseconds +=
                static_cast<uint64_t>(count) * 1000000 / (static_cast<uint64_t>(channels) * packet.sampleRate);
            if (!gAudio.muted) {
                std::memcpy(out, packet.samples.data() + static_cast<size_t>(front.consumed) * channels,
                            count * sizeof(float));
            } else {
                for (uint32_t i = 0; i + 1 < count; i += 2) {
                    out[i] = gAudio.heldPair[0];
                    out[i + 1] = gAudio.heldPair[1];
                }
            }
            // Kept for the padding below: holding the last level avoids the click of a sudden drop
            // to zero.
            gAudio.heldPair[0] = out[count - 2];
            gAudio.heldPair[1] = out[count - 1];
            front.consumed += frames;
            out += count;
            remaining -= count * 4;
            if (front.consumed >= packet.frames) {
                gAudio.queue.pop_front();
            }
        }
        // Padding for a queue that ran dry. It adds nothing to microseconds or framesPlayed;
        // GetPlaybackMs bridges the gap with the time since the last real delivery.
        for (; remaining >= 8; remaining -= 8) {
            *out++ = gAudio.heldPair[0];
            *out++ = gAudio.heldPair[1];
        }
    } else {
        for (uint32_t i = 0; i + 8 <= bytes; i += 8) {
            *out++ = gAudio.heldPair[0];
            *out++ = gAudio.heldPair[1];
        }
        gAudio.framesPlayed += bytes / 8;
        // 352,800 is 44100 frames of 8 bytes, one second of the stream: a block of 17,640 bytes
        // gives 50,000 microseconds.
        microseconds = static_cast<uint64_t>(bytes) * 1000000 / 352800;
    }
    // A call that gave padding alone must not touch the time, or the playback time would fall back
    // to the delivered amount.
    if (microseconds > 0) {
        gAudio.lastDeliveryMs = MonotonicMilliseconds();
        gAudio.microsecondsDelivered += microseconds;
    }
}

} // namespace GAME
