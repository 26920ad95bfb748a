// Conversions between UTF-8 and wide text, written by hand so that they never depend on the
// C library's locale. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace GAME {

/// Decodes UTF-8; a byte that does not start a valid sequence is taken as the character of the
/// same value (Latin-1), so no input is lost.
std::wstring Utf8ToWide(std::string_view text);

/// The offset of the first byte that does not start a valid UTF-8 sequence (a stray or missing
/// continuation byte, an overlong form, a surrogate, a value beyond U+10FFFF), or npos when the
/// whole text is valid.
size_t FirstInvalidUtf8(std::string_view text);

/// Encodes as UTF-8; values that are not characters (surrogates, beyond U+10FFFF) become U+FFFD.
std::string WideToUtf8(std::wstring_view text);

/// Appends one character, encoded as UTF-8.
void AppendUtf8(std::string& out, char32_t ch);

} // namespace GAME
