/*
 * Loads a font resource into a device font and draws wide strings containing inline style and
 * colour codes. Load turns the file name into a font name and hands the bytes to the render
 * device; ReleaseData gives the device font back. RenderString walks the text, lets ParseMarkup
 * judge each character, and collects drawable ones into runs of one colour and style. Each run is
 * drawn where the previous one ended. Drawing needs a successful Load first; without one it
 * returns zero.
 */
#include "Engine/Graphics/GraphicsFont.h"

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Utility/Log.h"

#include <cmath>
#include <cstring>
#include <string>

namespace GAME {

namespace {

struct MarkupColour {
    wchar_t letter;
    std::array<float, 3> rgb;
};

// Keys are upper case because FindMarkupColour raises the letter before comparing; a lower-case
// key here would not be found.
constexpr MarkupColour kMarkupColours[] = {
    {L'A', {0.5f, 1.0f, 0.831f}}, {L'B', {0.224f, 0.667f, 0.808f}}, {L'C', {0.0f, 1.0f, 1.0f}},
    {L'D', {0.1f, 0.1f, 0.1f}},   {L'F', {1.0f, 0.411f, 0.705f}},   {L'G', {0.063f, 0.918f, 0.365f}},
    {L'I', {0.35f, 0.01f, 0.6f}}, {L'K', {0.941f, 0.901f, 0.549f}}, {L'M', {0.5f, 0.0f, 0.0f}},
    {L'O', {0.95f, 0.64f, 0.3f}}, {L'P', {0.738f, 0.579f, 0.776f}}, {L'R', {1.0f, 0.258f, 0.0f}},
    {L'S', {0.6f, 0.6f, 0.6f}},   {L'W', {1.0f, 1.0f, 1.0f}},       {L'Y', {1.0f, 0.96f, 0.17f}},
};

// Raises only the letters a to z and leaves other characters alone, whatever the locale.
wchar_t ToUpper(wchar_t c) {
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

/// A graphics engine running alone (the render device's own tests) draws text with its markups.
bool MarkupEnabled() {
    return gEngine == nullptr || gEngine->AreTextMarkupsEnabled();
}

uint32_t Channel(float value) {
    return static_cast<uint32_t>(std::lround(value * 255.0f)) & 0xffu;
}

} // namespace

// Returns a pointer into the constant table, which the caller must not free, or null for a letter
// without a colour.
const std::array<float, 3>* FindMarkupColour(wchar_t letter) {
    const wchar_t upper = ToUpper(letter);
    for (const MarkupColour& entry : kMarkupColours) {
        if (entry.letter == upper) {
            return &entry.rgb;
        }
    }
    return nullptr;
}

// Alpha takes the top byte, then red, green and blue: (1, 0.5, 0, 1) packs to 0xFFFF8000.
uint32_t PackColour(float r, float g, float b, float a) {
    return Channel(a) << 24 | Channel(r) << 16 | Channel(g) << 8 | Channel(b);
}

// The engine is captured once, here, so ReleaseData can still reach the device after the global
// engine pointer is cleared.
GraphicsFont::GraphicsFont(BaseResourceManager* manager, std::string name)
    : Resource(manager, std::move(name)), engine_(GetGraphicsEngine()) {}

GraphicsFont::~GraphicsFont() {
    ReleaseData();
}

ResourceLoadResult GraphicsFont::Load(const uint8_t* bytes, uint32_t count) {
    // A loaded font refuses a second load; ReleaseData has to come first, or the old device font
    // would be replaced without being destroyed.
    if (deviceFont_ != nullptr) {
        return ResourceLoadResult::InvalidData;
    }
    RenderDevice* device = engine_ != nullptr ? engine_->GetRenderDevice() : nullptr;
    // The minimum of four bytes covers the header test below.
    if (device == nullptr || bytes == nullptr || count < 4) {
        return ResourceLoadResult::InvalidData;
    }
    // Strips folder and extension: "Fonts/Arial.fnt" becomes "Arial". A name without a slash or
    // dot keeps that part whole.
    std::string_view fontName = GetFileName();
    const size_t slash = fontName.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        fontName.remove_prefix(slash + 1);
    }
    const size_t dot = fontName.rfind('.');
    if (dot != std::string_view::npos) {
        fontName = fontName.substr(0, dot);
    }
    // A file with this header is created from its name alone; its bytes are not passed to the
    // device.
    if (bytes[0] == 'F' && bytes[1] == 'N' && bytes[2] == 'T' && bytes[3] == 0x01) {
        deviceFont_ = device->CreateFont(fontName, {});
        Log(LogLevel::Detail, "Font file '%s' is using the old format.", GetFileName());
    } else {
        deviceFont_ = device->CreateFont(fontName, std::span<const uint8_t>(bytes, count));
    }
    return deviceFont_ != nullptr ? ResourceLoadResult::Success : ResourceLoadResult::InvalidData;
}

// Can be called repeatedly, as a null font returns at once. Without a device the handle is still
// dropped.
void GraphicsFont::ReleaseData() {
    if (deviceFont_ == nullptr) {
        return;
    }
    RenderDevice* device = engine_ != nullptr ? engine_->GetRenderDevice() : nullptr;
    if (device != nullptr) {
        device->DestroyFont(deviceFont_);
    }
    deviceFont_.reset();
}

// Tells the caller how far to move: kDraw keeps one character, kPairConsumed skips two, and zero
// drops one. Style and colour are changed in place, together with kChanged. With markups off,
// every character is drawn, braces included.
uint32_t GraphicsFont::ParseMarkup(wchar_t c, wchar_t next, int32_t& style, std::array<float, 4>& colour) {
    if (!MarkupEnabled()) {
        return MarkupFlags::kDraw;
    }
    if (c == L'{' || c == L'}') {
        return 0;
    }
    if (c == L'&') {
        switch (ToUpper(next)) {
        case L'B':
            style = 1;
            return MarkupFlags::kPairConsumed | MarkupFlags::kChanged;
        case L'I':
            style = 2;
            return MarkupFlags::kPairConsumed | MarkupFlags::kChanged;
        case L'S':
            style = 0;
            return MarkupFlags::kPairConsumed | MarkupFlags::kChanged;
        default:
            // An unknown letter leaves the ampersand as plain text, so "R&D" is drawn in full.
            return MarkupFlags::kDraw;
        }
    }
    if (c == L'^') {
        if (next == L'^') {
            return MarkupFlags::kDraw;
        }
        if (next == 0) {
            // A caret that ends the text has no partner: it is dropped alone.
            return 0;
        }
        // Only red, green and blue are replaced; the caller's alpha stays.
        if (const std::array<float, 3>* rgb = FindMarkupColour(next)) {
            colour[0] = (*rgb)[0];
            colour[1] = (*rgb)[1];
            colour[2] = (*rgb)[2];
            return MarkupFlags::kPairConsumed | MarkupFlags::kChanged;
        }
        // An unknown colour letter vanishes with its caret: "^Z" draws nothing and changes
        // nothing.
        return MarkupFlags::kPairConsumed;
    }
    return MarkupFlags::kDraw;
}

// Returns the summed advance of the drawn runs. For "ab^Rcd", "ab" is drawn in the incoming colour
// when the code is met, then "cd" in the R colour at the end.
int32_t GraphicsFont::RenderString(std::wstring_view text, float x, float y, float width, float height, uint32_t flags,
                                   int32_t size, const std::array<float, 4>& colourIn, bool shadow,
                                   int32_t shadowOffset, int32_t styleIn, uint8_t extra) {
    Touch();
    if (deviceFont_ == nullptr) {
        return 0;
    }
    RenderFont& font = *deviceFont_;
    std::array<float, 4> colour = colourIn;
    int32_t style = styleIn;
    std::array<float, 4> runColour = colour;
    int32_t runStyle = style;
    RenderRectF box{x, y, width, height};
    int32_t total = 0;
    std::array<wchar_t, kMaxRunLength + 1> run{};
    size_t runLength = 0;

    auto flush = [&] {
        const std::wstring_view characters(run.data(), runLength);
        if (shadow) {
            // Shadow strength follows the text's alpha: at 1.0 it rounds to 168, about 0.66.
            const float shadowAlpha = std::round(runColour[3] * 168.3f) / 255.0f;
            const RenderRectF shadowBox{box.x + static_cast<float>(shadowOffset),
                                        box.y + static_cast<float>(shadowOffset), box.width, box.height};
            // Drawn before the text so that the text covers it; its advance is ignored, or the
            // position would move twice.
            font.DrawText(characters, shadowBox, flags, PackColour(0.0f, 0.0f, 0.0f, shadowAlpha),
                          static_cast<float>(size), runStyle, extra);
        }
        const int32_t advance =
            font.DrawText(characters, box, flags, PackColour(runColour[0], runColour[1], runColour[2], runColour[3]),
                          static_cast<float>(size), runStyle, extra);
        box.x += static_cast<float>(advance);
        total += advance;
        runLength = 0;
    };

    font.SetFlag();
    size_t i = 0;
    // A zero character ends the text even when the view is longer.
    while (i < text.size() && text[i] != 0) {
        const wchar_t c = text[i];
        const wchar_t next = i + 1 < text.size() ? text[i + 1] : 0;
        // Saved because ParseMarkup overwrites both, while the pending run still needs the old
        // values.
        const std::array<float, 4> before = colour;
        const int32_t styleBefore = style;
        const uint32_t result = ParseMarkup(c, next, style, colour);
        if (result & MarkupFlags::kDraw) {
            run[runLength++] = c;
            ++i;
        } else if (result & MarkupFlags::kPairConsumed) {
            i += 2;
        } else {
            ++i;
        }
        const bool atEnd = i >= text.size() || text[i] == 0;
        // Flushing at kMaxRunLength keeps the next write inside the buffer. The end test also
        // catches a run whose last character was dropped, as in "ab}".
        if (runLength > 0 && ((result & MarkupFlags::kChanged) || runLength == kMaxRunLength || atEnd)) {
            // The run is drawn with what was in force before the code.
            const bool changed = (result & MarkupFlags::kChanged) != 0;
            runColour = changed ? before : colour;
            runStyle = changed ? styleBefore : style;
            flush();
        }
        runColour = colour;
        runStyle = style;
    }
    font.ClearFlag();
    return total;
}

} // namespace GAME
