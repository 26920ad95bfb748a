// Pictures: SVG drawings below Content/Resource/<archive>/ rasterised with librsvg at their own
// size and packed as ".tex" textures: one frame, an uncompressed 32-bit RGBA DDS image with its
// whole chain of mip levels (each a box filter of the one above). Colours are stored straight,
// not multiplied by alpha.
#pragma once

#include "ContentBuilder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace GAME {

/// The converter for ".svg" files of the Resource mount. Refuses a drawing that librsvg cannot
/// read, whose size is not known or above 4,096 texels a side, or whose values do not read.
FileConverter MakePictureConverter();

/// A rasterised picture: width × height texels of R, G, B, A bytes, top row first.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

/// The drawing rasterised at its own size; nothing, with the reason in `error`, when librsvg
/// cannot read it or its size is unknown.
std::optional<Picture> Rasterise(const std::string& svg, std::string& error);

/// False, with the line and the reason, when a position, size or opacity is not a number or a fill,
/// stroke or stop colour is not a colour; librsvg would draw such an element as if it were absent.
bool CheckDrawingValues(const std::string& svg, int& line, std::string& error);

/// The TEX file of one frame holding the picture and its mip levels.
std::string WriteTexture(const Picture& picture);

} // namespace GAME
