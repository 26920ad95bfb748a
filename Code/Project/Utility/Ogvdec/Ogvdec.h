// Decoding of Ogg files with a Theora picture track and an optional Vorbis sound track into two
// queues a player drains: frames already converted to the pixel layout it asked for, and sound
// packets of interleaved float samples with their start times. One worker thread per decoder
// reads the source and keeps the frame queue at a bounded length; the sound queue has no bound.
//
// The context belongs to whoever started it and is ended with OGVDEC_stopDecoder. Every other
// call may come from any one consumer thread while the worker runs; items taken from the queues
// belong to the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace GAME {

/// Pixel layouts a decoder converts its pictures to (the stored codes are the enum values).
enum class VideoFormat : int32_t {
    /// Luma rows, then for each chroma row its Cr half followed by its Cb half.
    CrCbPlanar = 0,
    /// Luma rows, then for each chroma row its Cb half followed by its Cr half.
    CbCrPlanar = 1,
    /// Three bytes a pixel, rows padded to a multiple of four bytes.
    Rgb = 2,
    /// Four bytes a pixel, the last 255.
    Rgba = 3,
    /// Three bytes a pixel in blue, green, red order, rows padded to a multiple of four bytes.
    Bgr = 4,
    Bgra = 5,
};
constexpr int32_t kVideoFormatCount = 6;

/// Where a decoder's bytes come from. The decoder owns its source and ends it from its worker.
class OGVDEC_Source {
public:
    virtual ~OGVDEC_Source() = default;
    /// Up to `length` bytes into `buffer`: the count read, 0 at the end, -1 on a read error.
    virtual int64_t Read(uint8_t* buffer, size_t length) = 0;
};

/// An open file read with the C library; the file is closed with the source.
class OgvFileSource;
int64_t FileSourceRead(OgvFileSource& source, uint8_t* buffer, size_t length);

class OgvFileSource : public OGVDEC_Source {
public:
    explicit OgvFileSource(std::FILE* file) : file_(file) {}
    ~OgvFileSource() override;
    OgvFileSource(const OgvFileSource&) = delete;
    OgvFileSource& operator=(const OgvFileSource&) = delete;
    int64_t Read(uint8_t* buffer, size_t length) override;

private:
    friend int64_t FileSourceRead(OgvFileSource& source, uint8_t* buffer, size_t length);
    std::FILE* file_;
};

/// A copy of bytes in memory (fuzzing, tests, files already read).
class OgvMemorySource : public OGVDEC_Source {
public:
    explicit OgvMemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    int64_t Read(uint8_t* buffer, size_t length) override;

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};

/// Reads up to `length` bytes from the file source; -1 only when nothing was read and the file
/// reports an error.
int64_t FileSourceRead(OgvFileSource& source, uint8_t* buffer, size_t length);
/// Closes the file and frees the source.
void FileSourceClose(std::unique_ptr<OgvFileSource> source);

/// One decoded picture in the decoder's format.
struct OGVDEC_VideoItem {
    uint32_t presentationMs = 0;
    double framesPerSecond = 0.0;
    uint32_t width = 0;
    uint32_t height = 0;
    VideoFormat format = VideoFormat::CbCrPlanar;
    std::vector<uint8_t> pixels;
};

/// One run of decoded sound: `frames` sample frames of `channels` interleaved floats.
struct OGVDEC_AudioItem {
    int32_t startMs = 0;
    int32_t channels = 0;
    int32_t sampleRate = 0;
    int32_t frames = 0;
    std::vector<float> samples;
};

struct OGVDEC_Context;

/// Opens the file ("rb") and starts decoding it; null when it cannot be opened or started.
[[nodiscard]] OGVDEC_Context* OGVDEC_decodeFile(const char* path, int maximumFrames, VideoFormat format);
/// Starts a decoder on the source, which it takes in every case; null for a format code above
/// 5 or when the worker cannot be started.
[[nodiscard]] OGVDEC_Context* OGVDEC_decodeSource(std::unique_ptr<OGVDEC_Source> source, int maximumFrames,
                                                  VideoFormat format);
/// Halts and joins the worker and frees the context with everything still queued. Null is fine.
void OGVDEC_stopDecoder(OGVDEC_Context* context);
/// The worker was started and has not finished.
bool OGVDEC_isRunning(const OGVDEC_Context* context);
/// A Vorbis track was found (false before the headers are read).
bool OGVDEC_hasAudio(const OGVDEC_Context* context);
/// The worker read every header and set up its decoders.
bool OGVDEC_isPrepared(const OGVDEC_Context* context);
/// The worker ended on bad or unreadable data, or for lack of memory, rather than at the end or
/// by halting.
bool OGVDEC_hasDecodeError(const OGVDEC_Context* context);
/// Frames waiting in the queue.
int OGVDEC_queuedFrames(const OGVDEC_Context* context);
/// The oldest queued frame, or null.
[[nodiscard]] std::unique_ptr<OGVDEC_VideoItem> OGVDEC_getVideo(OGVDEC_Context* context);
/// The oldest queued sound packet, or null.
[[nodiscard]] std::unique_ptr<OGVDEC_AudioItem> OGVDEC_takeAudio(OGVDEC_Context* context);
void OGVDEC_freeVideo(std::unique_ptr<OGVDEC_VideoItem> item);
void OGVDEC_freeAudio(std::unique_ptr<OGVDEC_AudioItem> item);
/// Holds or lets go of the worker between steps.
void OGVDEC_pause(OGVDEC_Context* context);
void OGVDEC_resume(OGVDEC_Context* context);

/// One 4:2:0 picture as the Theora decoder hands it out: three planes with their strides, and
/// the displayed rectangle within the luma plane.
struct YCbCrPicture {
    const uint8_t* planes[3] = {nullptr, nullptr, nullptr};
    int32_t strides[3] = {0, 0, 0};
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

/// Bytes a converted picture of that size occupies.
size_t ConvertedFrameSize(VideoFormat format, uint32_t width, uint32_t height);
/// Converts the picture into `out`, sized by ConvertedFrameSize; false when the picture is empty.
bool ConvertVideoFrame420ToCrCbPlanar(const YCbCrPicture& picture, std::vector<uint8_t>& out);
bool ConvertVideoFrame420ToCbCrPlanar(const YCbCrPicture& picture, std::vector<uint8_t>& out);
bool ConvertVideoFrame420ToRGB(const YCbCrPicture& picture, std::vector<uint8_t>& out);
bool ConvertVideoFrame420ToRGBA(const YCbCrPicture& picture, std::vector<uint8_t>& out);
bool ConvertVideoFrame420ToBGR(const YCbCrPicture& picture, std::vector<uint8_t>& out);
bool ConvertVideoFrame420ToBGRA(const YCbCrPicture& picture, std::vector<uint8_t>& out);

} // namespace GAME
