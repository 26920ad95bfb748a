// Localisation texts: "tag=text" lines written as UTF-8 below Content/Text/<archive>/ and packed
// as UTF-16 with the byte-order mark FF FE, the form the localisation manager reads. The tags of
// the English texts (archive Text_EN) are the ones records may name.
#pragma once

#include "ContentBuilder.h"

namespace GAME {

/// The converter for ".txt" files of the Text mount. Refuses a line without "=", a line that is not
/// valid UTF-8 and a tag defined twice in one file, naming the line.
FileConverter MakeTextConverter();

/// UTF-8 to UTF-16 little-endian bytes after the mark FF FE; characters beyond U+FFFF become
/// surrogate pairs.
std::string EncodeUtf16Text(std::string_view utf8);

} // namespace GAME
