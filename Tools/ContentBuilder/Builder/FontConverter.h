// Fonts: "<font>.font.toml" below Content/Resource/<archive>/ names an installed font file,
// which is packed unchanged as "<font>.fnt" (the render device hands it to FreeType).
//
//   file = "LiberationSans-Regular.ttf"   # looked for below the system's font folders
//
// The font packages the build installs supply the files; the sample game ships no font data of
// its own.
#pragma once

#include "ContentBuilder.h"

#include <filesystem>
#include <vector>

namespace GAME {

/// The folders searched for font files, in order.
std::vector<std::filesystem::path> FontFolders();

/// The converter for ".font.toml" files of the Resource mount; refuses a font file that is not
/// installed or is no font FreeType would take (by its first bytes), naming the line.
FileConverter MakeFontConverter();

} // namespace GAME
