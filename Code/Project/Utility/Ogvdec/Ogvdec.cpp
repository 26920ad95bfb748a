/*
 * Plays Ogg files with Theora video and Vorbis sound by decoding them on a worker thread into two
 * queues that the caller empties. Bytes go from the source into the Ogg synchroniser, come out as
 * pages, are split into packets per track, and end as converted pictures or interleaved float
 * samples. The worker first finds the tracks, then reads their headers, sets up the decoders and
 * loops until the input ends, an error occurs or a halt is requested. Queues and status flags are
 * shared under the context's lock, while halt and pause are atomics the worker polls.
 * OGVDEC_stopDecoder must be the last call on a context, because it joins the worker and frees
 * everything.
 */
#include "Utility/Ogvdec/Ogvdec.h"

#include "Utility/Assert.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

namespace GAME {

using Converter = bool (*)(const YCbCrPicture&, std::vector<uint8_t>&);

// State shared by the caller and the worker. The source, limit, format and converter are set
// before the thread starts and need no lock; the queues, queuedFrames and the status flags the
// worker sets are touched under the lock.
struct OGVDEC_Context {
    bool threadStarted = false;
    // Mutable so that the query functions can lock a const context.
    mutable std::mutex lock;
    // Written by the consumer and read by the worker at every step.
    std::atomic<bool> halt{false};
    std::atomic<bool> paused{false};
    // Set together with decodeError under one lock, so a reader that sees the worker finished also
    // sees its final result.
    bool threadDone = false;
    std::thread worker;
    std::unique_ptr<OGVDEC_Source> source;
    int maximumFrames = 0;
    // Becomes true once the headers are read and the decoders exist; until then hasVideo and
    // hasAudio are false whatever the file holds.
    bool prepared = false;
    // Equals videoQueue.size(): both change under the same lock, and the worker compares it with
    // maximumFrames to decide when to wait. Sound packets are not counted.
    int queuedFrames = 0;
    bool hasVideo = false;
    bool hasAudio = false;
    bool decodeError = false;
    VideoFormat format = VideoFormat::CbCrPlanar;
    Converter converter = nullptr;
    std::deque<std::unique_ptr<OGVDEC_VideoItem>> videoQueue;
    std::deque<std::unique_ptr<OGVDEC_AudioItem>> audioQueue;
};

namespace {

constexpr size_t kReadBlock = 4096;
constexpr uint32_t kMaximumFrameSide = 99999;

// Indexed by the numeric value of VideoFormat in OGVDEC_decodeSource, so the order here must
// follow that enumeration. A shortened list would still compile and leave null pointers at the
// end.
constexpr Converter kConverters[kVideoFormatCount] = {
    ConvertVideoFrame420ToCrCbPlanar, ConvertVideoFrame420ToCbCrPlanar, ConvertVideoFrame420ToRGB,
    ConvertVideoFrame420ToRGBA,       ConvertVideoFrame420ToBGR,        ConvertVideoFrame420ToBGRA,
};

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

/// The libogg, libtheora and libvorbis state of one worker, released in every case.
class Decoder {
public:
    // Initialises every structure that the destructor clears unconditionally, so a worker that
    // fails at its first step can still be torn down. Streams, decoder and synthesis state are
    // made later and have their own flags or pointers.
    explicit Decoder(OGVDEC_Context& context) : context_(context) {
        ogg_sync_init(&sync_);
        th_info_init(&theoraInfo_);
        th_comment_init(&theoraComment_);
        vorbis_info_init(&vorbisInfo_);
        vorbis_comment_init(&vorbisComment_);
    }

    ~Decoder() {
        if (theoraDecoder_ != nullptr) {
            th_decode_free(theoraDecoder_);
        }
        if (setup_ != nullptr) {
            th_setup_free(setup_);
        }
        // The block exists only if both Vorbis initialisations succeeded; when just the first did,
        // only the synthesis state is cleared. Both go before vorbis_info_clear, since the
        // synthesis state refers to the info structure.
        if (vorbisReady_) {
            vorbis_block_clear(&vorbisBlock_);
            vorbis_dsp_clear(&vorbisDsp_);
        } else if (vorbisDspReady_) {
            vorbis_dsp_clear(&vorbisDsp_);
        }
        if (theoraStreamOpen_) {
            ogg_stream_clear(&theoraStream_);
        }
        if (vorbisStreamOpen_) {
            ogg_stream_clear(&vorbisStream_);
        }
        th_comment_clear(&theoraComment_);
        th_info_clear(&theoraInfo_);
        vorbis_comment_clear(&vorbisComment_);
        vorbis_info_clear(&vorbisInfo_);
        ogg_sync_clear(&sync_);
    }

    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    /// False when the stream stopped on an error; true at the end of the file or on halt.
    bool Run() {
        // A false from either header step is an error unless a halt caused it. An input that ends
        // before its headers are complete therefore counts as an error, while one that ends inside
        // DecodeAll is a normal finish.
        if (!DiscoverTracks() || Halted()) {
            return Halted();
        }
        if (!ReadRemainingHeaders() || Halted()) {
            return Halted();
        }
        if (!SetUp()) {
            return false;
        }
        return DecodeAll();
    }

private:
    bool Halted() const { return context_.halt.load(); }

    /// Feeds one block of input; the count read (0 or below: nothing more).
    int64_t ReadBlock() {
        char* buffer = ogg_sync_buffer(&sync_, kReadBlock);
        if (buffer == nullptr) {
            return -1;
        }
        const int64_t got = context_.source->Read(reinterpret_cast<uint8_t*>(buffer), kReadBlock);
        // The synchroniser must be told how many bytes were really written into its buffer, which
        // may be fewer than a full block. End of input (0) and failure (-1) are treated alike by
        // the callers.
        if (got > 0 && ogg_sync_wrote(&sync_, static_cast<long>(got)) != 0) {
            return -1;
        }
        return got;
    }

    // Offers the page to both streams; libogg rejects a page whose serial number differs from the
    // stream's, so each page lands only in its own track and pages of other tracks are dropped.
    void QueuePage(ogg_page& page) {
        if (theoraStreamOpen_) {
            ogg_stream_pagein(&theoraStream_, &page);
        }
        if (vorbisStreamOpen_) {
            ogg_stream_pagein(&vorbisStream_, &page);
        }
    }

    // Looks through the beginning-of-stream pages, which Ogg places before all others, and keeps
    // the first Theora and the first Vorbis track. Further tracks of the same kind and unknown
    // codecs are discarded. It also returns true on a halt, so Run checks for that afterwards.
    bool DiscoverTracks() {
        ogg_page page;
        while (!Halted()) {
            const int result = ogg_sync_pageout(&sync_, &page);
            if (result < 0) {
                continue; // bytes skipped to find the next page
            }
            if (result == 0) {
                if (ReadBlock() <= 0) {
                    return false;
                }
                continue;
            }
            // The first ordinary page ends the search. It already carries data of some track,
            // usually further headers, so it is queued rather than lost.
            if (!ogg_page_bos(&page)) {
                if (!theoraStreamOpen_ && !vorbisStreamOpen_) {
                    return false;
                }
                QueuePage(page);
                return true;
            }
            ogg_stream_state stream;
            if (ogg_stream_init(&stream, ogg_page_serialno(&page)) != 0) {
                return false;
            }
            ogg_stream_pagein(&stream, &page);
            ogg_packet packet;
            // The packet is filled in only when packetout answers 1, hence the hasPacket test
            // before either codec looks at it.
            const bool hasPacket = ogg_stream_packetout(&stream, &packet) == 1;
            if (hasPacket && !theoraStreamOpen_ &&
                th_decode_headerin(&theoraInfo_, &theoraComment_, &setup_, &packet) > 0) {
                // The structure copy hands the stream's internal buffers to the member, so the
                // local one must not be cleared on this path; only a rejected stream is.
                theoraStream_ = stream;
                theoraStreamOpen_ = true;
                theoraHeaders_ = 1;
            } else if (hasPacket && !vorbisStreamOpen_ &&
                       vorbis_synthesis_headerin(&vorbisInfo_, &vorbisComment_, &packet) == 0) {
                vorbisStream_ = stream;
                vorbisStreamOpen_ = true;
                vorbisHeaders_ = 1;
            } else {
                ogg_stream_clear(&stream);
            }
        }
        return true;
    }

    // Collects headers until each open track has its three, the first having been taken by
    // DiscoverTracks. Packets already queued are used first, then buffered pages, and only then is
    // more input read.
    bool ReadRemainingHeaders() {
        ogg_packet packet;
        while (!Halted() && ((theoraStreamOpen_ && theoraHeaders_ < 3) || (vorbisStreamOpen_ && vorbisHeaders_ < 3))) {
            bool took = false;
            // The count is tested before a packet is taken out, so the loop stops at the third
            // header and any data packet behind it stays in the stream for DecodeAll.
            while (theoraStreamOpen_ && theoraHeaders_ < 3 && ogg_stream_packetout(&theoraStream_, &packet) == 1) {
                if (th_decode_headerin(&theoraInfo_, &theoraComment_, &setup_, &packet) <= 0) {
                    return false; // data where a header belongs, or a bad header
                }
                ++theoraHeaders_;
                took = true;
            }
            while (vorbisStreamOpen_ && vorbisHeaders_ < 3 && ogg_stream_packetout(&vorbisStream_, &packet) == 1) {
                if (vorbis_synthesis_headerin(&vorbisInfo_, &vorbisComment_, &packet) != 0) {
                    return false;
                }
                ++vorbisHeaders_;
                took = true;
            }
            if (took) {
                continue;
            }
            ogg_page page;
            if (ogg_sync_pageout(&sync_, &page) > 0) {
                QueuePage(page);
            } else if (ReadBlock() <= 0) {
                return false;
            }
        }
        return true;
    }

    // Checks the header values, creates the decoders and publishes the track flags. Any early
    // return leaves the partly built state to the destructor.
    bool SetUp() {
        if (theoraStreamOpen_) {
            if (theoraInfo_.frame_width > kMaximumFrameSide || theoraInfo_.frame_height > kMaximumFrameSide) {
                return false;
            }
            // Only the layout the game's videos use; anything else is refused as bad data.
            if (theoraInfo_.pixel_fmt != TH_PF_420 || theoraInfo_.colorspace > TH_CS_ITU_REC_470BG) {
                return false;
            }
            // The visible picture must lie inside the coded frame, because the converter reads the
            // planes at this offset and size. An offset of 16 with a width of 640 needs a frame at
            // least 656 wide.
            if (theoraInfo_.pic_x + theoraInfo_.pic_width > theoraInfo_.frame_width ||
                theoraInfo_.pic_y + theoraInfo_.pic_height > theoraInfo_.frame_height) {
                return false;
            }
            // A zero denominator gives a rate of 0, which DecodeVideo takes as unknown and answers
            // with a presentation time of 0 for every picture.
            framesPerSecond_ = theoraInfo_.fps_denominator == 0
                                   ? 0.0
                                   : static_cast<double>(theoraInfo_.fps_numerator) / theoraInfo_.fps_denominator;
            theoraDecoder_ = th_decode_alloc(&theoraInfo_, setup_);
            if (theoraDecoder_ == nullptr) {
                return false;
            }
            // Level 0 turns the decoder's post-processing off.
            int level = 0;
            th_decode_ctl(theoraDecoder_, TH_DECCTL_SET_PPLEVEL, &level, sizeof(level));
            // The setup data is needed only to create the decoder. Clearing the pointer keeps the
            // destructor from freeing it a second time.
            th_setup_free(setup_);
            setup_ = nullptr;
        }
        if (vorbisStreamOpen_) {
            if (vorbisInfo_.channels < 1 || vorbisInfo_.rate < 1 ||
                vorbis_synthesis_init(&vorbisDsp_, &vorbisInfo_) != 0) {
                return false;
            }
            vorbisDspReady_ = true;
            if (vorbis_block_init(&vorbisDsp_, &vorbisBlock_) != 0) {
                return false;
            }
            vorbisReady_ = true;
        }
        // All three flags change under one lock, so a caller that has seen prepared can rely on
        // the track flags being final.
        std::lock_guard guard(context_.lock);
        context_.prepared = true;
        context_.hasVideo = theoraStreamOpen_;
        context_.hasAudio = vorbisStreamOpen_;
        return true;
    }

    /// Queues every sound sample the synthesis holds; answers whether more input is needed.
    bool DecodeSound() {
        ogg_packet packet;
        while (!Halted()) {
            // Finished samples are drained before another packet is taken, since one packet can
            // complete samples that must be read out first.
            float** pcm = nullptr;
            const int frames = vorbis_synthesis_pcmout(&vorbisDsp_, &pcm);
            if (frames > 0) {
                auto item = std::make_unique<OGVDEC_AudioItem>();
                // The start time comes from the frames queued before this item: at 44100 Hz, after
                // 22050 frames, it is 500 ms.
                item->startMs = static_cast<int32_t>(static_cast<double>(soundFrames_) / vorbisInfo_.rate * 1000.0);
                item->channels = vorbisInfo_.channels;
                item->sampleRate = static_cast<int32_t>(vorbisInfo_.rate);
                item->frames = frames;
                item->samples.resize(static_cast<size_t>(frames) * static_cast<size_t>(vorbisInfo_.channels));
                for (int i = 0; i < frames; ++i) {
                    for (int c = 0; c < vorbisInfo_.channels; ++c) {
                        // The library delivers one array per channel, while the item holds them
                        // interleaved. In stereo, frame 3 of channel 1 goes to index 3 * 2 + 1 =
                        // 7.
                        item->samples[static_cast<size_t>(i) * vorbisInfo_.channels + c] = pcm[c][i];
                    }
                }
                // Marks the samples as consumed; without this the next vorbis_synthesis_pcmout
                // would return the same ones again and the loop would not end.
                vorbis_synthesis_read(&vorbisDsp_, frames);
                soundFrames_ += frames;
                std::lock_guard guard(context_.lock);
                context_.audioQueue.push_back(std::move(item));
                continue;
            }
            if (ogg_stream_packetout(&vorbisStream_, &packet) != 1) {
                // With a video track present, sound never asks for input itself: the video step
                // decides when to read, and sound packets arrive with the same pages. A file with
                // sound alone must ask here.
                return !theoraStreamOpen_;
            }
            // A packet that fails to decode is dropped and the loop goes on with the next one.
            if (vorbis_synthesis(&vorbisBlock_, &packet) == 0) {
                vorbis_synthesis_blockin(&vorbisDsp_, &vorbisBlock_);
            }
        }
        return false;
    }

    enum class VideoStep { NeedInput, Queued, Skipped, Failed };

    // Decodes at most one packet and queues at most one picture, so that DecodeAll can check the
    // queue limit after each one.
    VideoStep DecodeVideo() {
        ogg_packet packet;
        if (ogg_stream_packetout(&theoraStream_, &packet) != 1) {
            return VideoStep::NeedInput;
        }
        const int result = th_decode_packetin(theoraDecoder_, &packet, nullptr);
        if (result == TH_DUPFRAME) {
            // A duplicate frame repeats the previous picture, so nothing is queued, but it still
            // takes up its time slot. Not counting it would make all later pictures too early.
            ++videoFrames_;
            return VideoStep::Skipped;
        }
        if (result != 0) {
            return VideoStep::Skipped;
        }
        th_ycbcr_buffer buffer;
        if (th_decode_ycbcr_out(theoraDecoder_, buffer) != 0) {
            ++videoFrames_;
            return VideoStep::Skipped;
        }
        YCbCrPicture picture;
        for (int plane = 0; plane < 3; ++plane) {
            // The planes point into the decoder's own memory, which the next packet may overwrite.
            // The picture is therefore converted into the item's own pixels before this method
            // returns.
            picture.planes[plane] = buffer[plane].data;
            picture.strides[plane] = buffer[plane].stride;
        }
        picture.x = theoraInfo_.pic_x;
        picture.y = theoraInfo_.pic_y;
        picture.width = theoraInfo_.pic_width;
        picture.height = theoraInfo_.pic_height;
        auto item = std::make_unique<OGVDEC_VideoItem>();
        // Uses the number of frames before this one: at 30 frames per second the picture with
        // count 45 is due at 45 / 30 * 1000 = 1500 ms, and the first at 0.
        item->presentationMs =
            framesPerSecond_ > 0.0
                ? static_cast<uint32_t>(static_cast<double>(videoFrames_) / framesPerSecond_ * 1000.0)
                : 0;
        item->framesPerSecond = framesPerSecond_;
        item->width = picture.width;
        item->height = picture.height;
        item->format = context_.format;
        // Conversion runs before the lock is taken, so the caller can go on fetching pictures
        // during this slow step.
        if (!context_.converter(picture, item->pixels)) {
            return VideoStep::Failed;
        }
        {
            std::lock_guard guard(context_.lock);
            context_.videoQueue.push_back(std::move(item));
            ++context_.queuedFrames;
        }
        ++videoFrames_;
        return VideoStep::Queued;
    }

    // Each round drains the available sound, takes one video packet, and reads input only if a
    // track ran dry. Reaching the end of the input or a halt answers true; only a failed
    // conversion answers false.
    bool DecodeAll() {
        bool endOfFile = false;
        while (!Halted() && !endOfFile) {
            // Looked at once per round, so a round already under way when the pause arrives is
            // finished and may still queue a picture.
            if (context_.paused.load()) {
                Sleep(5);
                continue;
            }
            bool needInput = false;
            if (vorbisStreamOpen_ && DecodeSound()) {
                needInput = true;
            }
            bool queued = false;
            if (theoraStreamOpen_) {
                switch (DecodeVideo()) {
                case VideoStep::NeedInput:
                    needInput = true;
                    break;
                case VideoStep::Queued:
                    queued = true;
                    break;
                case VideoStep::Skipped:
                    break;
                case VideoStep::Failed:
                    return false;
                }
            }
            if (needInput) {
                // Pages the header search left in the synchroniser are used before reading on.
                ogg_page page;
                bool buffered = false;
                while (ogg_sync_pageout(&sync_, &page) > 0) {
                    QueuePage(page);
                    buffered = true;
                }
                // New bytes are read only when no complete page was waiting. One block may hold
                // several pages or none; with none, the next round simply asks again.
                if (!buffered) {
                    if (ReadBlock() <= 0) {
                        endOfFile = true;
                    }
                    while (ogg_sync_pageout(&sync_, &page) > 0) {
                        QueuePage(page);
                    }
                }
            }
            // Waits only after adding a picture, which keeps the queue from exceeding the limit.
            // With a limit of 3 the worker stops after the third picture until OGVDEC_getVideo
            // brings the count down to 2. The halt test lets OGVDEC_stopDecoder end this wait.
            while (queued && !Halted() && FrameQueueFull()) {
                Sleep(10);
            }
        }
        return true;
    }

    bool FrameQueueFull() const {
        std::lock_guard guard(context_.lock);
        return context_.queuedFrames >= context_.maximumFrames;
    }

    OGVDEC_Context& context_;
    ogg_sync_state sync_{};
    ogg_stream_state theoraStream_{};
    ogg_stream_state vorbisStream_{};
    bool theoraStreamOpen_ = false;
    bool vorbisStreamOpen_ = false;
    int theoraHeaders_ = 0;
    int vorbisHeaders_ = 0;
    th_info theoraInfo_{};
    th_comment theoraComment_{};
    th_setup_info* setup_ = nullptr;
    th_dec_ctx* theoraDecoder_ = nullptr;
    vorbis_info vorbisInfo_{};
    vorbis_comment vorbisComment_{};
    vorbis_dsp_state vorbisDsp_{};
    vorbis_block vorbisBlock_{};
    bool vorbisDspReady_ = false;
    bool vorbisReady_ = false;
    double framesPerSecond_ = 0.0;
    int64_t soundFrames_ = 0;
    int64_t videoFrames_ = 0;
};

// Thread body. The decoder lives inside the try block, so its library state is released before the
// source is, including when an allocation throws.
void WorkerThread(OGVDEC_Context* context) {
    bool ok = true;
    try {
        Decoder decoder(*context);
        ok = decoder.Run();
    } catch (const std::bad_alloc&) {
        // A picture or sound packet too large for the memory left (a stream's header may claim
        // pictures of almost 100000 pixels a side) ends this video, not the game.
        ok = false;
    }
    // Releases the source on the worker as soon as decoding ends, so a file does not stay open
    // until the caller stops the decoder.
    context->source.reset();
    std::lock_guard guard(context->lock);
    // A failure during a requested halt is not reported as an error.
    context->decodeError = !ok && !context->halt.load();
    context->threadDone = true;
}

} // namespace

OgvFileSource::~OgvFileSource() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

int64_t OgvFileSource::Read(uint8_t* buffer, size_t length) {
    return FileSourceRead(*this, buffer, length);
}

// Bytes read before an error are still returned; -1 is given only when nothing was read and the
// stream's error flag is set. End of file gives 0.
int64_t FileSourceRead(OgvFileSource& source, uint8_t* buffer, size_t length) {
    const size_t got = std::fread(buffer, 1, length, source.file_);
    if (got == 0 && std::ferror(source.file_) != 0) {
        return -1;
    }
    return static_cast<int64_t>(got);
}

void FileSourceClose(std::unique_ptr<OgvFileSource> source) {
    source.reset();
}

// position_ never passes the end, so the subtraction cannot wrap. With 10 bytes, position 8 and a
// length of 4, it delivers 2 bytes, and 0 on the next call.
int64_t OgvMemorySource::Read(uint8_t* buffer, size_t length) {
    const size_t n = std::min(length, bytes_.size() - position_);
    if (n > 0) {
        std::memcpy(buffer, bytes_.data() + position_, n);
    }
    position_ += n;
    return static_cast<int64_t>(n);
}

OGVDEC_Context* OGVDEC_decodeFile(const char* path, int maximumFrames, VideoFormat format) {
    if (path == nullptr) {
        return nullptr;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return nullptr;
    }
    // The source now owns the file, so it is closed even if OGVDEC_decodeSource refuses the
    // format.
    return OGVDEC_decodeSource(std::make_unique<OgvFileSource>(file), maximumFrames, format);
}

// Takes over the source in every case: when null is returned it has already been destroyed. The
// caller must end a returned context with OGVDEC_stopDecoder.
OGVDEC_Context* OGVDEC_decodeSource(std::unique_ptr<OGVDEC_Source> source, int maximumFrames, VideoFormat format) {
    const auto code = static_cast<int32_t>(format);
    if (source == nullptr || code < 0 || code >= kVideoFormatCount) {
        return nullptr;
    }
    auto context = std::make_unique<OGVDEC_Context>();
    context->source = std::move(source);
    // A limit of 0 or less becomes 1. With 0 the test for a full queue would be true even when
    // empty, and the worker would wait after its first picture until halted.
    context->maximumFrames = std::max(1, maximumFrames);
    context->format = format;
    context->converter = kConverters[code];
    try {
        // The worker keeps a plain pointer to the context, which therefore must outlive the
        // thread; OGVDEC_stopDecoder ensures this by joining before it deletes.
        context->worker = std::thread(WorkerThread, context.get());
    } catch (const std::system_error&) {
        return nullptr;
    }
    context->threadStarted = true;
    return context.release();
}

// Blocks until the worker notices the halt, which can take as long as the decoding step or read in
// progress. Items still queued are destroyed with the context; items already fetched belong to the
// caller and stay valid.
void OGVDEC_stopDecoder(OGVDEC_Context* context) {
    if (context == nullptr) {
        return;
    }
    context->halt.store(true);
    if (context->worker.joinable()) {
        context->worker.join();
    }
    delete context;
}

// False means only that the worker has ended. Both queues may still hold items, so a caller that
// wants the end of the video must empty them after this turns false.
bool OGVDEC_isRunning(const OGVDEC_Context* context) {
    if (context == nullptr) {
        return false;
    }
    std::lock_guard guard(context->lock);
    return context->threadStarted && !context->threadDone;
}

bool OGVDEC_hasAudio(const OGVDEC_Context* context) {
    if (context == nullptr) {
        return false;
    }
    std::lock_guard guard(context->lock);
    return context->hasAudio;
}

bool OGVDEC_isPrepared(const OGVDEC_Context* context) {
    if (context == nullptr) {
        return false;
    }
    std::lock_guard guard(context->lock);
    return context->prepared;
}

// Settled when the worker ends, so it stays false while decoding is still running.
bool OGVDEC_hasDecodeError(const OGVDEC_Context* context) {
    if (context == nullptr) {
        return false;
    }
    std::lock_guard guard(context->lock);
    return context->decodeError;
}

int OGVDEC_queuedFrames(const OGVDEC_Context* context) {
    if (context == nullptr) {
        return 0;
    }
    std::lock_guard guard(context->lock);
    return context->queuedFrames;
}

// Returns the oldest picture, or null when none is waiting, which may mean the worker is behind or
// has finished. Lowering the count lets a worker waiting on a full queue continue at its next
// poll.
std::unique_ptr<OGVDEC_VideoItem> OGVDEC_getVideo(OGVDEC_Context* context) {
    if (context == nullptr) {
        return nullptr;
    }
    std::lock_guard guard(context->lock);
    if (context->videoQueue.empty()) {
        return nullptr;
    }
    GAME_ASSERT(context->queuedFrames > 0);
    std::unique_ptr<OGVDEC_VideoItem> item = std::move(context->videoQueue.front());
    context->videoQueue.pop_front();
    --context->queuedFrames;
    return item;
}

// Returns the oldest sound packet or null. Taking sound does not release a waiting worker, since
// only pictures count towards the limit.
std::unique_ptr<OGVDEC_AudioItem> OGVDEC_takeAudio(OGVDEC_Context* context) {
    if (context == nullptr) {
        return nullptr;
    }
    std::lock_guard guard(context->lock);
    if (context->audioQueue.empty()) {
        return nullptr;
    }
    std::unique_ptr<OGVDEC_AudioItem> item = std::move(context->audioQueue.front());
    context->audioQueue.pop_front();
    return item;
}

void OGVDEC_freeVideo(std::unique_ptr<OGVDEC_VideoItem> item) {
    item.reset();
}

void OGVDEC_freeAudio(std::unique_ptr<OGVDEC_AudioItem> item) {
    item.reset();
}

// Stops further decoding but leaves the queues alone, so items already decoded can still be
// fetched during a pause.
void OGVDEC_pause(OGVDEC_Context* context) {
    if (context != nullptr && context->threadStarted) {
        context->paused.store(true);
    }
}

void OGVDEC_resume(OGVDEC_Context* context) {
    if (context != nullptr && context->threadStarted) {
        context->paused.store(false);
    }
}

} // namespace GAME
