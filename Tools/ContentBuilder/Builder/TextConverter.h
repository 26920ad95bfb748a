// Localisation texts: "tag=text" lines written as UTF-8 below Content/Text/<archive>/ and packed
// as UTF-16 with the byte-order mark FF FE, the form the localisation manager reads; each archive
// Text_<code> is one language. The tags of the English texts (archive Text_EN) are the ones
// records may name, and every other language must define each of them.
#pragma once

#include "ContentBuilder.h"

#include <memory>

namespace GAME {

/// The converter for ".txt" files of the Text mount. Refuses a line without "=", a line that is not
/// valid UTF-8 and a tag defined twice in one file, naming the line.
FileConverter MakeTextConverter();

/// Refuses a language whose texts lack a tag of the English texts, naming the tag; runs after
/// the texts are packed.
std::unique_ptr<ContentKind> MakeTextLanguagesKind();

/// UTF-8 to UTF-16 little-endian bytes after the mark FF FE; characters beyond U+FFFF become
/// surrogate pairs.
std::string EncodeUtf16Text(std::string_view utf8);

} // namespace GAME
