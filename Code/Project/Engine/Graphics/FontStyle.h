// Font styles: each piece of interface text names a style by the path of a record under
// Records/UI/FontStyles/; the registry turns the name into a loaded font with size, colour,
// shadow and attributes. Styles load on first use and are shared for the rest of the run. The
// interface asks for them on the main thread; only the registry's creation is locked.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace GAME {

class GraphicsFont;

struct FontStyle {
    static constexpr const char* kDefaultFontName = "Fonts/linlibertine_r.fnt";

    /// The font from the graphics engine, held until the registry is cleared.
    GraphicsFont* font = nullptr;
    std::string fontName;
    /// Alpha is always 1; drawing code puts in the widget's own.
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    /// Pixels of the 1024 x 768 layout.
    int32_t size = 16;
    /// 0 plain, 1 bold, 2 italic, 3 both.
    int32_t attributes = 0;
    bool dropShadow = false;
    int32_t shadowDistance = 1;
    bool filter = false;
};

class FontStyleManager {
public:
    static FontStyleManager& Instance();
    /// Releases every style's font and forgets the styles (process end, or a test's teardown).
    static void Clear();

    /// The style of that record, loaded on first use; never null.
    const FontStyle& GetStyle(std::string_view recordName);
    void LoadStyle(std::string_view recordName);
    bool HasStyle(std::string_view recordName) const;

private:
    FontStyleManager() = default;

    std::map<std::string, FontStyle, std::less<>> styles_;
};

} // namespace GAME
