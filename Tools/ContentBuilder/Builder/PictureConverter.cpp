#include "PictureConverter.h"

#include "Engine/Graphics/DdsFormat.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Utility/Bytes/BinaryWriter.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <array>
#include <cmath>

namespace GAME {

namespace {

constexpr uint32_t kMaxSide = 4096;

constexpr uint32_t kHeaderFlags =
    Dds::kFlagCaps | Dds::kFlagHeight | Dds::kFlagWidth | Dds::kFlagPitch | Dds::kFlagPixelFormat | Dds::kFlagMipCount;
constexpr uint32_t kPixelFlags = Dds::kPixelAlpha | Dds::kPixelRgb;
constexpr uint32_t kCaps = Dds::kCapsComplex | Dds::kCapsTexture | Dds::kCapsMipMap;

Picture HalfSize(const Picture& from) {
    Picture to;
    to.width = std::max(1u, from.width / 2);
    to.height = std::max(1u, from.height / 2);
    to.rgba.resize(size_t{to.width} * to.height * 4);
    for (uint32_t y = 0; y < to.height; ++y) {
        for (uint32_t x = 0; x < to.width; ++x) {
            // Colours are weighted by their alpha, so transparent texels do not darken edges.
            uint32_t sum[4] = {0, 0, 0, 0};
            uint32_t samples = 0;
            for (uint32_t dy = 0; dy < 2; ++dy) {
                for (uint32_t dx = 0; dx < 2; ++dx) {
                    const uint32_t sx = std::min(from.width - 1, x * 2 + dx);
                    const uint32_t sy = std::min(from.height - 1, y * 2 + dy);
                    const uint8_t* p = &from.rgba[(size_t{sy} * from.width + sx) * 4];
                    for (int c = 0; c < 3; ++c) {
                        sum[c] += uint32_t{p[c]} * p[3];
                    }
                    sum[3] += p[3];
                    ++samples;
                }
            }
            uint8_t* q = &to.rgba[(size_t{y} * to.width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                q[c] = sum[3] == 0 ? 0 : static_cast<uint8_t>((sum[c] + sum[3] / 2) / sum[3]);
            }
            q[3] = static_cast<uint8_t>((sum[3] + samples / 2) / samples);
        }
    }
    return to;
}

/// The line librsvg names in a parse error ("... on line 5 column 1 of data: ..."), or 0.
int LineOfXmlError(std::string_view message) {
    constexpr std::string_view kMark = " on line ";
    const size_t at = message.find(kMark);
    if (at == std::string_view::npos) {
        return 0;
    }
    int line = 0;
    for (size_t i = at + kMark.size(); i < message.size() && message[i] >= '0' && message[i] <= '9'; ++i) {
        line = std::min(line * 10 + (message[i] - '0'), 1000000000);
    }
    return line;
}

} // namespace

std::optional<Picture> Rasterise(const std::string& svg, std::string& error) {
    GError* failure = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &failure);
    if (handle == nullptr) {
        error = failure != nullptr ? failure->message : "not a drawing librsvg can read";
        if (failure != nullptr) {
            g_error_free(failure);
        }
        return std::nullopt;
    }
    double width = 0.0;
    double height = 0.0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width < 1.0 || height < 1.0 ||
        width > kMaxSide || height > kMaxSide) {
        g_object_unref(handle);
        error = "needs a width and height in pixels, at most 4096 each";
        return std::nullopt;
    }
    Picture picture;
    picture.width = static_cast<uint32_t>(std::lround(width));
    picture.height = static_cast<uint32_t>(std::lround(height));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(picture.width),
                                                          static_cast<int>(picture.height));
    cairo_t* cairo = cairo_create(surface);
    const RsvgRectangle viewport{0.0, 0.0, double(picture.width), double(picture.height)};
    const bool drawn = rsvg_handle_render_document(handle, cairo, &viewport, &failure);
    cairo_destroy(cairo);
    g_object_unref(handle);
    if (!drawn) {
        error = failure != nullptr ? failure->message : "cannot be drawn";
        if (failure != nullptr) {
            g_error_free(failure);
        }
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    picture.rgba.resize(size_t{picture.width} * picture.height * 4);
    for (uint32_t y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (uint32_t x = 0; x < picture.width; ++x) {
            // Cairo keeps native-endian ARGB with the colour multiplied by alpha.
            const uint32_t argb = row[x];
            const uint32_t a = argb >> 24;
            uint8_t* out = &picture.rgba[(size_t{y} * picture.width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                const uint32_t premultiplied = (argb >> (16 - 8 * c)) & 0xFF;
                out[c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (premultiplied * 255 + a / 2) / a));
            }
            out[3] = static_cast<uint8_t>(a);
        }
    }
    cairo_surface_destroy(surface);
    return picture;
}

std::string WriteTexture(const Picture& picture) {
    std::vector<Picture> levels{picture};
    while (levels.back().width > 1 || levels.back().height > 1) {
        levels.push_back(HalfSize(levels.back()));
    }
    BinaryWriter dds(static_cast<uint32_t>(picture.rgba.size() * 2 + 128));
    // The header's words after the magic, placed by their offsets; the others stay zero.
    std::array<uint32_t, Dds::kHeaderSize / 4> header{};
    const auto put = [&header](size_t offset, uint32_t value) { header[offset / 4] = value; };
    put(Dds::kOffsetHeaderSize, Dds::kHeaderSizeField);
    put(Dds::kOffsetFlags, kHeaderFlags);
    put(Dds::kOffsetHeight, picture.height);
    put(Dds::kOffsetWidth, picture.width);
    put(Dds::kOffsetPitch, picture.width * 4);
    put(Dds::kOffsetMipCount, static_cast<uint32_t>(levels.size()));
    put(Dds::kOffsetPixelFormatSize, Dds::kPixelFormatSize);
    put(Dds::kOffsetPixelFlags, kPixelFlags);
    put(Dds::kOffsetBitCount, 32);
    put(Dds::kOffsetRedMask, 0x000000FF);
    put(Dds::kOffsetGreenMask, 0x0000FF00);
    put(Dds::kOffsetBlueMask, 0x00FF0000);
    put(Dds::kOffsetAlphaMask, 0xFF000000);
    put(Dds::kOffsetCaps, kCaps);
    dds.WriteBytes(Dds::kMagic.data(), Dds::kMagic.size());
    for (size_t i = Dds::kMagic.size() / 4; i < header.size(); ++i) {
        dds.WriteUInt32(header[i]);
    }
    for (const Picture& level : levels) {
        dds.WriteBytes(level.rgba.data(), level.rgba.size());
    }
    BinaryWriter tex(dds.GetSize() + 12);
    tex.WriteBytes(GraphicsTexture::kTexMagic.data(), GraphicsTexture::kTexMagic.size());
    tex.WriteUInt8(GraphicsTexture::kTexVersion);
    tex.WriteInt32(0); // one frame: no frame rate
    tex.WriteInt32(static_cast<int32_t>(dds.GetSize()));
    tex.WriteBytes(dds.GetData(), dds.GetSize());
    return std::string(reinterpret_cast<const char*>(tex.GetData()), tex.GetSize());
}

FileConverter MakePictureConverter() {
    FileConverter converter;
    converter.mount = "Resource";
    converter.extension = ".svg";
    converter.outputExtension = ".tex";
    converter.convert = [](const SourceFile& source, const std::string& bytes,
                           ContentBuild& build) -> std::optional<std::string> {
        std::string error;
        const std::optional<Picture> picture = Rasterise(bytes, error);
        if (!picture) {
            build.AddProblem(source.path, LineOfXmlError(error), error);
            return std::nullopt;
        }
        return WriteTexture(*picture);
    };
    return converter;
}

} // namespace GAME
