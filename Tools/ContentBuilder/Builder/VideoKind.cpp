/*
 * Turns ".video.toml" descriptions into Ogg files with a Theora picture track and, when sound
 * layers are given, a Vorbis track. The compiler checks a description, rasterises the drawing of
 * each scene, renders all frames into memory and synthesises the sound, then hands both to the
 * encoder. The encoder writes the headers of both tracks, collects each track's data pages with
 * their end times and merges the two lists by time. A failure ends only the description at hand,
 * with a problem added to the build, and the loop goes on to the next one.
 */
#include "VideoKind.h"

#include "SoundConverter.h"
#include "TomlDocument.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

namespace GAME {

namespace {

// Readers tell the tracks of an Ogg file apart by these serials, so they must differ. Being fixed,
// they add no difference between two builds of the same description.
constexpr int kVideoSerial = 0x4f560001;
constexpr int kSoundSerial = 0x4f560002;
// Theora takes a quality from 0 to 63, Vorbis one from -0.1 to 1; a higher value means a better
// and larger track in both.
constexpr int kTheoraQuality = 48;
constexpr float kVorbisQuality = 0.3f;
// Samples of each channel handed to Vorbis at a time; libvorbis chooses its own block sizes.
constexpr int kSoundBlock = 1024;

/// One page of a track with the time its last complete packet ends.
struct TimedPage {
    double seconds = 0.0;
    std::string bytes;
};

// Copies the page, because libogg's page only points into the stream's buffers and holds no longer
// than the next call on that stream.
std::string PageBytes(const ogg_page& page) {
    std::string bytes(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    bytes.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    return bytes;
}

/// BT.601 video-range planes of a frame whose coded size is rounded up to 16; the margin repeats
/// the picture's last row and column.
struct Planes {
    uint32_t codedWidth = 0;
    uint32_t codedHeight = 0;
    // Luma has one value a pixel; the colour planes have half the width and half the height.
    std::vector<uint8_t> y, cb, cr;
};

void ToPlanes(const Picture& picture, Planes& planes) {
    const uint32_t w = planes.codedWidth;
    const uint32_t h = planes.codedHeight;
    // These values are black in video range. The loops below overwrite all of them, and assign
    // reuses the memory from one frame to the next.
    planes.y.assign(size_t{w} * h, 16);
    planes.cb.assign(size_t{w / 2} * (h / 2), 128);
    planes.cr.assign(size_t{w / 2} * (h / 2), 128);
    auto pixel = [&](uint32_t x, uint32_t y) {
        // Clamping fills the margin: for a picture 1080 rows high and coded as 1088, rows 1080 to
        // 1087 read row 1079.
        x = std::min(x, picture.width - 1);
        y = std::min(y, picture.height - 1);
        const uint8_t* p = &picture.rgba[(size_t{y} * picture.width + x) * 4];
        // Transparent parts of a drawing show black.
        const double a = p[3] / 255.0;
        return std::array<double, 3>{p[0] * a, p[1] * a, p[2] * a};
    };
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const auto [r, g, b] = pixel(x, y);
            // The weights add up to 219.859, so black gives 16 and white 16 + 219.859 * 255 / 256
            // = 235; the cast to a byte cannot overflow.
            planes.y[size_t{y} * w + x] =
                static_cast<uint8_t>(std::lround(16.0 + (65.738 * r + 129.057 * g + 25.064 * b) / 256.0));
        }
    }
    for (uint32_t y = 0; y < h / 2; ++y) {
        for (uint32_t x = 0; x < w / 2; ++x) {
            double r = 0.0, g = 0.0, b = 0.0;
            // Averages a square of 2 x 2 pixels: the low bit of k picks the column, the high bit
            // the row. The results stay between 16 and 240, with pure blue giving a Cb of 240.
            for (uint32_t k = 0; k < 4; ++k) {
                const auto c = pixel(2 * x + (k & 1), 2 * y + (k >> 1));
                r += c[0] / 4.0;
                g += c[1] / 4.0;
                b += c[2] / 4.0;
            }
            const size_t at = size_t{y} * (w / 2) + x;
            planes.cb[at] = static_cast<uint8_t>(std::lround(128.0 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256.0));
            planes.cr[at] = static_cast<uint8_t>(std::lround(128.0 + (112.439 * r - 94.154 * g - 18.285 * b) / 256.0));
        }
    }
}

/// Takes every page the stream has ready; `flush` also closes a page that is not full.
template <class TimeOf>
void TakePages(ogg_stream_state& stream, bool flush, TimeOf timeOf, double& lastTime, std::vector<TimedPage>& out) {
    ogg_page page;
    while ((flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) != 0) {
        const ogg_int64_t granule = ogg_page_granulepos(&page);
        // A granule position of -1 means that no packet ends on this page. It then takes the time
        // of the page before it, which keeps the list in order for the merge.
        if (granule >= 0) {
            lastTime = timeOf(granule);
        }
        out.push_back({lastTime, PageBytes(page)});
    }
}

// Encodes one video and is then thrown away: Encode sets up the library states in the members and
// may return early at many points, and the destructor frees whatever was set up by then. A second
// Encode on the same object would overwrite states that were never freed.
class VideoEncoder {
public:
    // These four are initialised here so that the destructor can clear them without a flag, even
    // when Encode refuses its input at once.
    VideoEncoder() {
        th_info_init(&info_);
        th_comment_init(&theoraComment_);
        vorbis_info_init(&vorbisInfo_);
        vorbis_comment_init(&vorbisComment_);
    }

    ~VideoEncoder() {
        if (theora_ != nullptr) {
            th_encode_free(theora_);
        }
        // The analysis state refers to vorbisInfo_, so the block and the state are cleared first
        // and the info last.
        if (vorbisReady_) {
            vorbis_block_clear(&block_);
            vorbis_dsp_clear(&dsp_);
        }
        if (streamsOpen_) {
            ogg_stream_clear(&videoStream_);
            ogg_stream_clear(&soundStream_);
        }
        th_comment_clear(&theoraComment_);
        th_info_clear(&info_);
        vorbis_comment_clear(&vorbisComment_);
        vorbis_info_clear(&vorbisInfo_);
    }

    // The library states own memory and point at other members, as the Vorbis block does at dsp_;
    // a copy would share that memory and free it twice.
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    std::optional<std::string> Encode(const VideoSource& source, std::string& error) {
        // The size must be even because the colour planes hold one value for every 2 x 2 pixels.
        if (source.width < 2 || source.height < 2 || source.width % 2 != 0 || source.height % 2 != 0 ||
            source.framesPerSecond < 1 || source.frames.empty()) {
            error = "a video needs an even size, a frame rate and at least one frame";
            return std::nullopt;
        }
        const bool withSound = !source.sound.empty();
        // Theora codes whole blocks of 16 x 16: 1080 + 15 = 1095, and clearing the low four bits
        // gives 1088, while 1920 stays as it is. The picture size below tells players to crop the
        // margin.
        info_.frame_width = (source.width + 15) & ~15u;
        info_.frame_height = (source.height + 15) & ~15u;
        info_.pic_width = source.width;
        info_.pic_height = source.height;
        info_.pic_x = 0;
        info_.pic_y = 0;
        info_.fps_numerator = static_cast<ogg_uint32_t>(source.framesPerSecond);
        info_.fps_denominator = 1;
        info_.aspect_numerator = 1;
        info_.aspect_denominator = 1;
        info_.colorspace = TH_CS_ITU_REC_470BG;
        info_.pixel_fmt = TH_PF_420;
        // A bitrate of 0 makes the encoder go by the quality instead.
        info_.target_bitrate = 0;
        info_.quality = kTheoraQuality;
        // Leaves 6 bits of the granule position to count frames since the last key frame, so key
        // frames are at most 64 frames apart, or 2.56 seconds at 25 frames a second.
        info_.keyframe_granule_shift = 6;
        theora_ = th_encode_alloc(&info_);
        if (theora_ == nullptr) {
            error = "the Theora encoder refused the picture size";
            return std::nullopt;
        }
        ogg_stream_init(&videoStream_, kVideoSerial);
        ogg_stream_init(&soundStream_, kSoundSerial);
        streamsOpen_ = true;

        // Both tracks' first headers open the file, each alone on its page; the other headers
        // follow before any data.
        std::string file;
        ogg_packet packet;
        bool firstHeader = true;
        // Theora must give out all its headers before it takes a frame. Those after the first wait
        // in the stream until the sound's first header has been written.
        while (th_encode_flushheader(theora_, &theoraComment_, &packet) > 0) {
            ogg_stream_packetin(&videoStream_, &packet);
            if (firstHeader) {
                FlushInto(videoStream_, file);
                firstHeader = false;
            }
        }
        if (withSound) {
            if (vorbis_encode_init_vbr(&vorbisInfo_, kVideoSoundChannels, kVideoSoundRate, kVorbisQuality) != 0 ||
                vorbis_analysis_init(&dsp_, &vorbisInfo_) != 0) {
                error = "the Vorbis encoder refused the sound";
                return std::nullopt;
            }
            vorbis_block_init(&dsp_, &block_);
            vorbisReady_ = true;
            ogg_packet header, comment, code;
            vorbis_analysis_headerout(&dsp_, &vorbisComment_, &header, &comment, &code);
            ogg_stream_packetin(&soundStream_, &header);
            FlushInto(soundStream_, file);
            ogg_stream_packetin(&soundStream_, &comment);
            ogg_stream_packetin(&soundStream_, &code);
        }
        // Flushing here closes the header pages, so the first data packet of each track starts on
        // a fresh page, as Ogg requires of both formats.
        FlushInto(videoStream_, file);
        if (withSound) {
            FlushInto(soundStream_, file);
        }

        std::vector<TimedPage> videoPages;
        std::vector<TimedPage> soundPages;
        double videoTime = 0.0;
        double soundTime = 0.0;
        // Gives the time at which a frame ends, which matches the sound's granule position, a
        // count of the samples finished so far.
        auto videoTimeOf = [this](ogg_int64_t granule) { return th_granule_time(theora_, granule); };
        auto soundTimeOf = [](ogg_int64_t granule) { return static_cast<double>(granule) / kVideoSoundRate; };
        Planes planes;
        planes.codedWidth = info_.frame_width;
        planes.codedHeight = info_.frame_height;
        for (size_t i = 0; i < source.frames.size(); ++i) {
            const Picture& frame = source.frames[i];
            // ToPlanes indexes the pixels by width and height without checking the buffer, so the
            // byte count is tested as well.
            if (frame.width != source.width || frame.height != source.height ||
                frame.rgba.size() != size_t{frame.width} * frame.height * 4) {
                error = "every frame must have the video's size";
                return std::nullopt;
            }
            ToPlanes(frame, planes);
            // The buffer only borrows the planes. Rows follow each other without padding, so each
            // stride equals the width.
            th_ycbcr_buffer buffer;
            buffer[0] = {static_cast<int>(planes.codedWidth), static_cast<int>(planes.codedHeight),
                         static_cast<int>(planes.codedWidth), planes.y.data()};
            buffer[1] = {static_cast<int>(planes.codedWidth / 2), static_cast<int>(planes.codedHeight / 2),
                         static_cast<int>(planes.codedWidth / 2), planes.cb.data()};
            buffer[2] = {static_cast<int>(planes.codedWidth / 2), static_cast<int>(planes.codedHeight / 2),
                         static_cast<int>(planes.codedWidth / 2), planes.cr.data()};
            if (th_encode_ycbcr_in(theora_, buffer) != 0) {
                error = "the Theora encoder refused a frame";
                return std::nullopt;
            }
            const bool last = i + 1 == source.frames.size();
            // All packets have to be taken before the next frame goes in. The flag on the last
            // frame marks the end of the stream, and TakePages then also closes the page that is
            // only partly full.
            while (th_encode_packetout(theora_, last ? 1 : 0, &packet) > 0) {
                ogg_stream_packetin(&videoStream_, &packet);
            }
            TakePages(videoStream_, last, videoTimeOf, videoTime, videoPages);
        }
        if (withSound) {
            // Counts whole samples across the channels; a remainder that does not fill all
            // channels is dropped.
            const size_t frames = source.sound.size() / kVideoSoundChannels;
            for (size_t at = 0; at < frames; at += kSoundBlock) {
                const int n = static_cast<int>(std::min<size_t>(kSoundBlock, frames - at));
                float** buffer = vorbis_analysis_buffer(&dsp_, n);
                for (int i = 0; i < n; ++i) {
                    for (int c = 0; c < kVideoSoundChannels; ++c) {
                        // Vorbis wants one array a channel, so the interleaved samples are taken
                        // apart: with two channels, sample 5 of the second one lies at 5 * 2 + 1 =
                        // 11.
                        buffer[c][i] = source.sound[(at + static_cast<size_t>(i)) * kVideoSoundChannels + c];
                    }
                }
                vorbis_analysis_wrote(&dsp_, n);
                DrainSound(soundTimeOf, soundTime, soundPages, false);
            }
            // Writing 0 samples tells libvorbis that the sound has ended; without it the last
            // samples would stay in the encoder and no packet would carry the end mark.
            vorbis_analysis_wrote(&dsp_, 0);
            DrainSound(soundTimeOf, soundTime, soundPages, true);
        }

        // Pages of the two tracks in the order of their times, so that a reader meets the
        // sound of a moment near the pictures of it.
        size_t v = 0;
        size_t s = 0;
        // On equal times the picture goes first. Video pages ending at 1.0 and 2.0 and sound pages
        // ending at 0.8 and 2.0 come out as sound 0.8, video 1.0, video 2.0, sound 2.0. Once one
        // list is used up, the rest of the other follows.
        while (v < videoPages.size() || s < soundPages.size()) {
            const bool takeVideo =
                s == soundPages.size() || (v < videoPages.size() && videoPages[v].seconds <= soundPages[s].seconds);
            file += takeVideo ? videoPages[v++].bytes : soundPages[s++].bytes;
        }
        return file;
    }

private:
    // For header pages only: they go straight into the file and have no part in the merge by time.
    static void FlushInto(ogg_stream_state& stream, std::string& file) {
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0) {
            file += PageBytes(page);
        }
    }

    // Has to follow each write of samples: it takes the blocks that are complete, passes them
    // through the bitrate manager and puts the packets into the sound stream. The analysis gets no
    // packet of its own because the manager hands the packets out.
    template <class TimeOf>
    void DrainSound(TimeOf timeOf, double& time, std::vector<TimedPage>& pages, bool last) {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
                ogg_stream_packetin(&soundStream_, &packet);
            }
        }
        TakePages(soundStream_, last, timeOf, time, pages);
    }

    th_info info_{};
    th_comment theoraComment_{};
    th_enc_ctx* theora_ = nullptr;
    vorbis_info vorbisInfo_{};
    vorbis_comment vorbisComment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    bool vorbisReady_ = false;
    ogg_stream_state videoStream_{};
    ogg_stream_state soundStream_{};
    bool streamsOpen_ = false;
};

// A drawing shown from `start` up to but not including `end`, in seconds. The picture must have
// the video's size, since DrawFrame uses one offset for both buffers.
struct Scene {
    Picture picture;
    double start = 0.0;
    double end = 0.0;
    double fade = 0.0;
};

int LineOf(const toml::node* node) {
    return node != nullptr ? static_cast<int>(node->source().begin.line) : 0;
}

/// The frame at `seconds`: the first scene that covers it, darkened by its fades, else black.
void DrawFrame(const std::vector<Scene>& scenes, double seconds, Picture& frame) {
    // The caller passes the same frame each time, so the picture before is wiped to opaque black
    // first.
    std::fill(frame.rgba.begin(), frame.rgba.end(), uint8_t{0});
    for (size_t i = 3; i < frame.rgba.size(); i += 4) {
        frame.rgba[i] = 255;
    }
    for (const Scene& scene : scenes) {
        // With the end left out, a scene ending at 2.0 and one starting at 2.0 meet without a gap,
        // and the frame at 2.0 belongs to the second.
        if (seconds < scene.start || seconds >= scene.end) {
            continue;
        }
        double brightness = 1.0;
        if (scene.fade > 0.0) {
            // The nearer edge decides. For a scene from 0 to 4 with a fade of 1, the brightness is
            // 0.25 at 0.25, 1 at 2 and 0.5 at 3.5. A fade longer than half the scene never reaches
            // full brightness.
            brightness = std::clamp(std::min(seconds - scene.start, scene.end - seconds) / scene.fade, 0.0, 1.0);
        }
        for (size_t p = 0; p < frame.rgba.size(); p += 4) {
            const double alpha = scene.picture.rgba[p + 3] / 255.0;
            for (size_t c = 0; c < 3; ++c) {
                // The drawing's alpha is applied here and the frame stays opaque, so ToPlanes does
                // not darken it a second time.
                frame.rgba[p + c] = static_cast<uint8_t>(std::lround(scene.picture.rgba[p + c] * alpha * brightness));
            }
        }
        return;
    }
}

// Compiles one description. It keeps references only, so the source and the build must outlive it.
// By the time Compile returns nothing, the problem has already been added to the build.
class VideoCompiler {
public:
    VideoCompiler(const SourceFile& source, ContentBuild& build) : source_(source), build_(build) {}

    std::optional<std::string> Compile() {
        const std::optional<std::string> text = source_.Read();
        if (!text) {
            return Fail(0, "cannot be read");
        }
        std::optional<toml::table> parsed = ParseTomlDocument(*text, source_, build_);
        if (!parsed) {
            return std::nullopt;
        }
        const toml::table& document = *parsed;
        // A missing width, height or length becomes 0 and is refused by the checks below; only the
        // frame rate has a usable default.
        const int64_t width = document["width"].value_or(int64_t{0});
        const int64_t height = document["height"].value_or(int64_t{0});
        const int64_t fps = document["fps"].value_or(int64_t{25});
        const double seconds = document["seconds"].value_or(0.0);
        if (width < 2 || height < 2 || width > 1920 || height > 1080 || width % 2 != 0 || height % 2 != 0) {
            return Fail(LineOf(document.get("width")), "\"width\" and \"height\" are even, at most 1920 × 1080");
        }
        if (fps < 1 || fps > 60) {
            return Fail(LineOf(document.get("fps")), "\"fps\" must lie between 1 and 60");
        }
        // Written as a negated range so that nan, which TOML allows, is refused too.
        if (!(seconds > 0.0 && seconds <= 120.0)) {
            return Fail(LineOf(document.get("seconds")), "\"seconds\" must lie between 0 and 120");
        }
        std::vector<Scene> scenes;
        if (const toml::array* list = document["scenes"].as_array()) {
            for (const toml::node& node : *list) {
                const toml::table* table = node.as_table();
                if (table == nullptr) {
                    return Fail(LineOf(&node), "each [[scenes]] entry is a table");
                }
                std::optional<Scene> scene =
                    ReadScene(*table, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
                if (!scene) {
                    return std::nullopt;
                }
                scenes.push_back(std::move(*scene));
            }
        }
        VideoSource video;
        video.width = static_cast<uint32_t>(width);
        video.height = static_cast<uint32_t>(height);
        video.framesPerSecond = static_cast<int>(fps);
        // Rounds to the nearest frame: 2.5 seconds at 25 frames a second are 62.5 and become 63. A
        // length that rounds to 0 still gets one frame below, because the encoder refuses a video
        // without any.
        const auto frames = static_cast<size_t>(std::llround(seconds * static_cast<double>(fps)));
        Picture frame;
        frame.width = video.width;
        frame.height = video.height;
        frame.rgba.resize(size_t{frame.width} * frame.height * 4);
        for (size_t i = 0; i < std::max<size_t>(frames, 1); ++i) {
            // The time comes from the frame's index and is not summed up, so rounding errors do
            // not build up over a long video.
            DrawFrame(scenes, static_cast<double>(i) / static_cast<double>(fps), frame);
            video.frames.push_back(frame);
        }
        if (document.get("layers") != nullptr) {
            // The sound lasts `seconds` exactly while the pictures last whole frames, so the two
            // tracks may end at slightly different times.
            std::optional<std::vector<float>> sound =
                SynthesiseLayers(document, kVideoSoundRate, kVideoSoundChannels, seconds, source_, build_);
            if (!sound) {
                return std::nullopt;
            }
            video.sound = std::move(*sound);
        }
        std::string error;
        std::optional<std::string> file = EncodeVideo(video, error);
        if (!file) {
            return Fail(0, error);
        }
        return file;
    }

private:
    std::optional<Scene> ReadScene(const toml::table& table, uint32_t width, uint32_t height) {
        Scene scene;
        const std::string name = table["picture"].value_or(std::string());
        scene.start = table["start"].value_or(0.0);
        scene.end = table["end"].value_or(0.0);
        scene.fade = table["fade"].value_or(0.0);
        const int line = static_cast<int>(table.source().begin.line);
        // Also catches a missing "end", since both times are then 0 unless "start" is given, and a
        // nan in either of them.
        if (!(scene.end > scene.start) || scene.fade < 0.0) {
            Fail(line, "a scene needs an \"end\" after its \"start\" and a \"fade\" of 0 or more");
            return std::nullopt;
        }
        // Keeps the slash, so "a/b.video.toml" gives "a/". For a path without a slash, npos + 1
        // wraps to 0 and the folder is empty.
        const std::string folder = source_.path.substr(0, source_.path.find_last_of('/') + 1);
        const SourceFile* drawing = nullptr;
        // The drawing is looked up among the build's sources by its exact path, so a name
        // containing ".." is not resolved.
        for (const SourceFile& file : build_.GetSources()) {
            if (file.path == folder + name) {
                drawing = &file;
            }
        }
        const std::optional<std::string> svg = drawing != nullptr ? drawing->Read() : std::nullopt;
        if (name.empty() || !svg) {
            Fail(LineOf(table.get("picture")), "\"picture\" names no drawing beside the description: \"" + name + "\"");
            return std::nullopt;
        }
        std::string error;
        std::optional<Picture> picture = Rasterise(*svg, error);
        if (!picture) {
            Fail(LineOf(table.get("picture")), name + ": " + error);
            return std::nullopt;
        }
        // Drawings are not scaled; one of another size would make DrawFrame read the wrong pixels
        // or run past the end of the buffer.
        if (picture->width != width || picture->height != height) {
            Fail(LineOf(table.get("picture")), name + " is not of the video's size");
            return std::nullopt;
        }
        scene.picture = std::move(*picture);
        return scene;
    }

    // Returning nullopt_t lets a caller with any optional result report a problem and leave in one
    // statement.
    std::nullopt_t Fail(int line, std::string message) {
        build_.AddProblem(source_.path, line, std::move(message));
        return std::nullopt;
    }

    const SourceFile& source_;
    ContentBuild& build_;
};

} // namespace

std::optional<std::string> EncodeVideo(const VideoSource& source, std::string& error) {
    return VideoEncoder().Encode(source, error);
}

void VideoKind::Build(ContentBuild& build) {
    static constexpr std::string_view kExtension = ".video.toml";
    for (const SourceFile* source : build.SourcesBelow(kFolder)) {
        const std::string& path = source->path;
        if (path.size() <= kExtension.size() ||
            path.compare(path.size() - kExtension.size(), kExtension.size(), kExtension) != 0) {
            continue; // drawings the descriptions name
        }
        // Strips the folder, its slash and the extension but keeps subfolders:
        // "a/Intro.video.toml" below the folder becomes "a/Intro.ogv" there.
        const std::string name = path.substr(kFolder.size() + 1, path.size() - kFolder.size() - 1 - kExtension.size());
        if (std::optional<std::string> file = VideoCompiler(*source, build).Compile()) {
            build.AddLooseFile(std::string(kFolder) + "/" + name + ".ogv", std::move(*file));
        }
    }
}

} // namespace GAME
