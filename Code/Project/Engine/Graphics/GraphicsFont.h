// The font resource behind every piece of drawn text, named by its ".fnt" file (FreeType data
// handed unchanged to the render device, which builds the glyph atlas). Made by the graphics
// engine's font manager and loaded by the resource loader; drawn on the main thread.
//
// Drawn strings carry inline markup, read a pair of characters at a time: "^" and a colour
// letter sets the colour, "&B", "&I" and "&S" set the style, braces are not drawn.
#pragma once

#include "Engine/Resources/Resource.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace GAME {

class BaseResourceManager;
class GraphicsEngine;
class RenderFont;

/// What `GraphicsFont::ParseMarkup` answers.
namespace MarkupFlags {
inline constexpr uint32_t kDraw = 1;
inline constexpr uint32_t kPairConsumed = 2;
inline constexpr uint32_t kChanged = 4;
} // namespace MarkupFlags

class GraphicsFont : public Resource {
public:
    /// Characters one run of text may hold before it is drawn.
    static constexpr size_t kMaxRunLength = 511;

    GraphicsFont(BaseResourceManager* manager, std::string name);
    ~GraphicsFont() override;

    ResourceLoadResult Load(const uint8_t* bytes, uint32_t count) override;
    void ReleaseData() override;

    /// Classifies the pair (c, next): 1 ordinary character (every one while markup is off), 0 a
    /// brace or a caret that ends the text (not drawn), 2 pair dropped, 6 code applied to style or
    /// colour (red, green and blue only).
    static uint32_t ParseMarkup(wchar_t c, wchar_t next, int32_t& style, std::array<float, 4>& colour);

    /// Draws one line of text with its markup, run by run, with an optional drop shadow, and
    /// answers the sum of the runs' advances (0 while the font is not loaded). Flag 0x400 only
    /// measures. Main thread.
    int32_t RenderString(std::wstring_view text, float x, float y, float width, float height, uint32_t flags,
                         int32_t size, const std::array<float, 4>& colour, bool shadow, int32_t shadowOffset,
                         int32_t style, uint8_t extra);

    RenderFont* GetDeviceFont() const { return deviceFont_.get(); }

private:
    GraphicsEngine* engine_;
    std::unique_ptr<RenderFont> deviceFont_;
};

/// The colour letters of the markup: red, green and blue of the letter (upper case), or null.
const std::array<float, 3>* FindMarkupColour(wchar_t letter);

/// ARGB with each channel x 255, rounded half away from zero.
uint32_t PackColour(float r, float g, float b, float a);

} // namespace GAME
