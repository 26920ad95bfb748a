// Number-to-text conversions and the clean-up of displayed texts. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

/// Decimal, as printf "%d".
std::string IntToString(int value);
/// Decimal, as wide printf "%d".
std::wstring IntToWideString(int value);
/// Six significant digits in the style of the C library's gcvt: "0.5", "1.5e+07", "100".
std::string FloatToString(float value);
/// The smaller of index and count − 1, compared unsigned; a count of 0 leaves the index as it is.
uint32_t ClampIndex(uint32_t index, uint32_t count);
/// True when some string of b equals some string of a.
bool AnyStringInCommon(const std::vector<std::string>& a, const std::vector<std::string>& b);
/// Removes the "^n" / "^N" line-break codes and the line feeds of a text, at most one of each per
/// pass for 50 passes; a pass that meets another "^" code steps over it. Other "^" codes and
/// carriage returns stay.
std::wstring StripLineBreakCodes(std::wstring_view text);
/// The line breaks of a text: its line feeds and its "^n" / "^N" codes.
int32_t CountLineBreaks(std::wstring_view text);
/// Removes up to 50 spaces at each end, stepping over "{" and "}", which stay.
std::wstring TrimWideSpaces(std::wstring_view text);

} // namespace GAME
