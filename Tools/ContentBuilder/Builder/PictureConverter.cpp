/*
 * Turns the text of an SVG drawing into the bytes of a texture file. The converter made at the end
 * draws the picture through librsvg and cairo into packed RGBA with colours not multiplied by
 * alpha, then reads the same text a second time for attribute values that librsvg would have
 * passed over silently. That second reading ignores markup it cannot parse, so it relies on the
 * drawing step having succeeded first. A picture that passes both is halved down to one texel, and
 * all levels go into a DDS image wrapped in the texture header. Failures travel back as error
 * strings, which the converter reports against the source file, with a line number where one is
 * known.
 */
#include "PictureConverter.h"

#include "Engine/Graphics/DdsFormat.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Utility/Bytes/BinaryWriter.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <glib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string_view>

namespace GAME {

namespace {

// Compared with the drawing's size before rounding. The error text in Rasterise spells the number
// out, so the two have to change together.
constexpr uint32_t kMaxSide = 4096;

// The pitch flag goes with uncompressed rows: WriteTexture stores the bytes of one row in the
// pitch field.
constexpr uint32_t kHeaderFlags =
    Dds::kFlagCaps | Dds::kFlagHeight | Dds::kFlagWidth | Dds::kFlagPitch | Dds::kFlagPixelFormat | Dds::kFlagMipCount;
constexpr uint32_t kPixelFlags = Dds::kPixelAlpha | Dds::kPixelRgb;
// These stay the same for a 1 by 1 picture, whose chain has a single level.
constexpr uint32_t kCaps = Dds::kCapsComplex | Dds::kCapsTexture | Dds::kCapsMipMap;

// Averages blocks of 2 by 2 texels into the next smaller level. Sides round down but stay at least
// 1, so 5 by 1 becomes 2 by 1 and the fifth column is not sampled. Both sides of the source must
// be at least 1, since the clamp below subtracts 1 from them.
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
                    // The clamp takes effect when a side is 1: the second sample then reads the
                    // same texel again, so there are still four samples.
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
                // Dividing by the summed alpha undoes the weighting, and adding half the divisor
                // rounds to nearest. One opaque red texel beside three transparent ones gives
                // 65025 / 255 = 255, so the red stays full while alpha below becomes (255 + 2) / 4
                // = 64. A fully transparent block has no weight to divide by and becomes black.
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

// Attributes whose value is a length or a plain number. librsvg draws an element whose value does
// not read as if the attribute were absent, so a typing slip would silently move or hide a shape.
constexpr std::array<std::string_view, 19> kNumberAttributes = {"x",
                                                                "y",
                                                                "width",
                                                                "height",
                                                                "cx",
                                                                "cy",
                                                                "r",
                                                                "rx",
                                                                "ry",
                                                                "x1",
                                                                "y1",
                                                                "x2",
                                                                "y2",
                                                                "stroke-width",
                                                                "opacity",
                                                                "fill-opacity",
                                                                "stroke-opacity",
                                                                "stop-opacity",
                                                                "offset"};

// Attributes whose value is a paint or a colour.
constexpr std::array<std::string_view, 3> kColourAttributes = {"fill", "stroke", "stop-color"};

/// A number as SVG writes it (sign, digits with an optional point, exponent), then an optional unit
/// of letters or a percent sign; "auto" where the size is left to the drawing.
bool IsNumberValue(std::string_view text) {
    // The character functions are undefined for negative values, hence the cast to unsigned char
    // for bytes above 127.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) {
        text.remove_suffix(1);
    }
    if (text == "auto") {
        return true;
    }
    size_t i = 0;
    // Moves i past a run of digits and returns the run's length, so the caller can tell "no
    // digits" from "some digits".
    const auto digits = [&] {
        const size_t from = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0) {
            ++i;
        }
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    // Digits on both sides of the point count together: "5." and ".5" pass, while "." and a lone
    // sign fail.
    size_t count = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        count += digits();
    }
    if (count == 0) {
        return false;
    }
    // An "e" is read as an exponent when a digit or sign follows it, which leaves the "e" of "2em"
    // to be read as a unit. "1e5" is an exponent, and "1e+" is refused because no digits follow
    // the sign.
    if (i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E') &&
        (std::isdigit(static_cast<unsigned char>(text[i + 1])) != 0 || text[i + 1] == '+' || text[i + 1] == '-')) {
        ++i;
        if (text[i] == '+' || text[i] == '-') {
            ++i;
        }
        if (digits() == 0) {
            return false;
        }
    }
    // A percent sign must be the last character: "50%" passes, "50%x" does not.
    if (i < text.size() && text[i] == '%') {
        return i + 1 == text.size();
    }
    // The unit is judged by its shape and not looked up in a list. Anything left after the letters
    // refuses the value, so "1,5" fails at the comma.
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])) != 0) {
        ++i;
    }
    return i == text.size();
}

/// False for a colour written with "#" that is not three, four, six or eight hexadecimal digits,
/// and for a value that is neither a word (a named colour, "none", "currentColor"), nor a
/// function such as "rgb(...)" or "url(#id)", nor such a "#" colour.
bool IsColourValue(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        return false;
    }
    if (text.front() == '#') {
        const std::string_view hex = text.substr(1);
        const bool allHex = std::all_of(hex.begin(), hex.end(),
                                        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
        // The length test also refuses a bare "#", for which the digit test holds because there is
        // nothing to test.
        return allHex && (hex.size() == 3 || hex.size() == 4 || hex.size() == 6 || hex.size() == 8);
    }
    // The hyphen admits prefixed words. For "rgb(1, 2, 3)" the scan stops at the parenthesis with
    // i at 3, and a closing one must follow; the arguments themselves are not examined. "url(#g"
    // fails for want of the closing one, and "12" fails because no letter starts it.
    size_t i = 0;
    while (i < text.size() && (std::isalpha(static_cast<unsigned char>(text[i])) != 0 || text[i] == '-')) {
        ++i;
    }
    if (i == 0) {
        return false;
    }
    // A paint server may name a fallback colour after it: "url(#g) red".
    return i == text.size() || (text[i] == '(' && text.find(')', i) != std::string_view::npos);
}

// Carries the first bad value out of the parser callback. An empty error means that nothing has
// been found so far.
struct ValueCheck {
    GMarkupParseContext* context = nullptr;
    int line = 0;
    std::string error;
};

// Called by GLib for each opening tag, with names and values as parallel arrays ended by a null
// name. It does not raise a GLib error on a bad value, so parsing runs on and the test of
// check.error keeps later tags from replacing the first finding. Attribute names are compared
// exactly, so colours and lengths inside a style attribute are not looked at.
void CheckElementValues(GMarkupParseContext* context, const gchar* element, const gchar** names, const gchar** values,
                        gpointer data, GError** /*failure*/) {
    auto& check = *static_cast<ValueCheck*>(data);
    if (!check.error.empty()) {
        return;
    }
    for (size_t a = 0; names[a] != nullptr; ++a) {
        const std::string_view name = names[a];
        const std::string_view value = values[a];
        const bool isNumber =
            std::find(kNumberAttributes.begin(), kNumberAttributes.end(), name) != kNumberAttributes.end();
        const bool isColour =
            std::find(kColourAttributes.begin(), kColourAttributes.end(), name) != kColourAttributes.end();
        if ((isNumber && !IsNumberValue(value)) || (isColour && !IsColourValue(value))) {
            gint line = 0;
            // This is the line the parser has reached, which for a tag spread over several lines
            // need not be the line of the attribute.
            g_markup_parse_context_get_position(context, &line, nullptr);
            check.line = line;
            check.error = std::string("<") + element + "> " + std::string(name) + "=\"" + std::string(value) +
                          "\" is not " + (isNumber ? "a number" : "a colour");
            return;
        }
    }
}

} // namespace

// Returns true when no bad value was found; line and error are written only when it returns false.
bool CheckDrawingValues(const std::string& svg, int& line, std::string& error) {
    ValueCheck check;
    // Zeroed so that the callbacks not set here are null, which makes GLib skip closing tags, text
    // and comments.
    GMarkupParser parser{};
    parser.start_element = &CheckElementValues;
    GMarkupParseContext* context = g_markup_parse_context_new(&parser, G_MARKUP_TREAT_CDATA_AS_TEXT, &check, nullptr);
    // A drawing this reader cannot follow (entities of its own, say) was read by librsvg; it is
    // then left unchecked rather than refused.
    g_markup_parse_context_parse(context, svg.data(), static_cast<gssize>(svg.size()), nullptr);
    g_markup_parse_context_free(context);
    // The finding alone decides, not the outcome of the parse: a bad value met before the reader
    // gave up is still reported.
    if (check.error.empty()) {
        return true;
    }
    line = check.line;
    error = check.error;
    return false;
}

// Draws the document at its own pixel size. On success the rows are packed without padding, four
// bytes a texel in the order red, green, blue, alpha; on failure the result is empty and error
// holds the reason.
std::optional<Picture> Rasterise(const std::string& svg, std::string& error) {
    // GLib requires the error pointer to be null before a call that may set it. The message
    // belongs to the error object, so it is copied before the object is freed.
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
    // The size query fails for a drawing whose size cannot be told in pixels, such as one given in
    // percent. The lower bound keeps the rounded sides at 1 or more, which the division into
    // levels needs.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width < 1.0 || height < 1.0 ||
        width > kMaxSide || height > kMaxSide) {
        g_object_unref(handle);
        error = "needs a width and height in pixels, at most 4096 each";
        return std::nullopt;
    }
    Picture picture;
    // Fractional sizes round to nearest, so 100.5 becomes 101 texels; the viewport below uses the
    // rounded size as well.
    picture.width = static_cast<uint32_t>(std::lround(width));
    picture.height = static_cast<uint32_t>(std::lround(height));
    // A new image surface starts fully transparent, so areas the drawing leaves uncovered keep
    // alpha 0.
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
    // Cairo requires a flush before the pixels are read directly, so that pending drawing has
    // reached memory.
    cairo_surface_flush(surface);
    // Cairo chooses the row length and may pad it, so source rows are found by the stride while
    // the output stays packed.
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
                // The shift is 16, 8 and 0 for red, green and blue, which turns the packed word
                // into RGBA byte order.
                const uint32_t premultiplied = (argb >> (16 - 8 * c)) & 0xFF;
                // Undoes the multiplication with rounding: alpha 128 with a stored 64 gives (16320
                // + 64) / 128 = 128. The minimum holds the result in a byte should a stored colour
                // exceed its alpha, and alpha 0 is handled apart to avoid dividing by it.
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
    // Runs until both sides are 1, the shorter one waiting at 1: 8 by 2 gives 4 by 1, 2 by 1 and 1
    // by 1, four levels with the first.
    while (levels.back().width > 1 || levels.back().height > 1) {
        levels.push_back(HalfSize(levels.back()));
    }
    // Twice the base covers the whole chain even for a strip, the worst case: 256 by 1 adds up to
    // 511 texels, below 512. The 128 bytes are the magic and the header.
    BinaryWriter dds(static_cast<uint32_t>(picture.rgba.size() * 2 + 128));
    // The header's words after the magic, placed by their offsets; the others stay zero.
    std::array<uint32_t, Dds::kHeaderSize / 4> header{};
    // Offsets are in bytes and count from the start of the magic, so they must be multiples of 4
    // to land on a word.
    const auto put = [&header](size_t offset, uint32_t value) { header[offset / 4] = value; };
    put(Dds::kOffsetHeaderSize, Dds::kHeaderSizeField);
    put(Dds::kOffsetFlags, kHeaderFlags);
    put(Dds::kOffsetHeight, picture.height);
    put(Dds::kOffsetWidth, picture.width);
    put(Dds::kOffsetPitch, picture.width * 4);
    // The count includes the full-size level.
    put(Dds::kOffsetMipCount, static_cast<uint32_t>(levels.size()));
    put(Dds::kOffsetPixelFormatSize, Dds::kPixelFormatSize);
    put(Dds::kOffsetPixelFlags, kPixelFlags);
    put(Dds::kOffsetBitCount, 32);
    // The masks apply to a texel read as a little-endian word, so red in the lowest byte matches
    // the RGBA byte order of Picture.
    put(Dds::kOffsetRedMask, 0x000000FF);
    put(Dds::kOffsetGreenMask, 0x0000FF00);
    put(Dds::kOffsetBlueMask, 0x00FF0000);
    put(Dds::kOffsetAlphaMask, 0xFF000000);
    put(Dds::kOffsetCaps, kCaps);
    dds.WriteBytes(Dds::kMagic.data(), Dds::kMagic.size());
    // The first words of the array stand for the magic, which has just been written, so they are
    // skipped.
    for (size_t i = Dds::kMagic.size() / 4; i < header.size(); ++i) {
        dds.WriteUInt32(header[i]);
    }
    // DDS expects the levels from largest to smallest with nothing between them.
    for (const Picture& level : levels) {
        dds.WriteBytes(level.rgba.data(), level.rgba.size());
    }
    BinaryWriter tex(dds.GetSize() + 12);
    tex.WriteBytes(GraphicsTexture::kTexMagic.data(), GraphicsTexture::kTexMagic.size());
    tex.WriteUInt8(GraphicsTexture::kTexVersion);
    tex.WriteInt32(0); // one frame: no frame rate
    tex.WriteInt32(static_cast<int32_t>(dds.GetSize()));
    tex.WriteBytes(dds.GetData(), dds.GetSize());
    // Built with an explicit length because the data contains zero bytes.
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
        int line = 0;
        // The check comes after drawing so that broken markup is reported in librsvg's words; a
        // bad value then stops the output even though the picture could be drawn.
        if (!CheckDrawingValues(bytes, line, error)) {
            build.AddProblem(source.path, line, error);
            return std::nullopt;
        }
        return WriteTexture(*picture);
    };
    return converter;
}

} // namespace GAME
