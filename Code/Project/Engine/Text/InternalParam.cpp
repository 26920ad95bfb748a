/*
 * Turns one placeholder of a localised text into its output. Parse reads the modifiers and
 * conversion character and records where they end, a setter stores the argument's value, and
 * GetText appends the result to the caller's string. Prepare must come before Parse, because Parse
 * switches options on but does not switch them off. Nouns split off their gender marker in
 * SetString, and adjectives ask the manager for their noun in GetText, so arguments have to be
 * bound before any text is composed.
 */
#include "Engine/Text/InternalParam.h"

#include "Engine/Text/LocalizationManager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <system_error>

namespace GAME {

namespace {

// Longest text a float placeholder inserts.
constexpr size_t kMaxFloatText = 62;
// Room for a sign, the 309 digits before the point of the largest double and the 1,000 digits of
// the greatest precision after it.
constexpr size_t kFloatDigitsRoom = 1 + 1 + 309 + 1 + 1000 + 16;

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

bool IsBlankChar(wchar_t c) {
    return c == L' ' || (c >= 9 && c <= 13);
}

// Upper case of the letters the game's languages use: Latin (with Latin-1 and Latin Extended-A),
// Greek and Cyrillic. Other characters stay as they are.
wchar_t ToUpperChar(wchar_t c) {
    if (c >= L'a' && c <= L'z') {
        return static_cast<wchar_t>(c - 32);
    }
    // Small letters lie 32 above their capitals here; 0xF7 is the division sign, which has no
    // case.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return static_cast<wchar_t>(c - 32);
    }
    // The capital of this letter lies outside Latin-1, so the offset of 32 does not apply.
    if (c == 0xFF) {
        return 0x178;
    }
    // Capitals and small letters alternate in this block, but the parity changes between runs:
    // 0x101 becomes 0x100 in an even-start run, 0x13A becomes 0x139 in an odd-start one.
    if (c >= 0x100 && c <= 0x17F) {
        const bool pairedOddLower =
            (c <= 0x137) || (c >= 0x14A && c <= 0x177); // pairs start on an even code in these runs
        const bool pairedEvenLower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (pairedOddLower && (c % 2) == 1 && c != 0x131) {
            return static_cast<wchar_t>(c - 1);
        }
        if (pairedEvenLower && (c % 2) == 0) {
            return static_cast<wchar_t>(c - 1);
        }
        return c;
    }
    // 0x3C2 is the final sigma; no capital lies 32 below it.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) {
        return static_cast<wchar_t>(c - 32);
    }
    if (c >= 0x430 && c <= 0x44F) {
        return static_cast<wchar_t>(c - 32);
    }
    // The capitals of this row start at 0x400, so the distance is 80 and not 32.
    if (c >= 0x450 && c <= 0x45F) {
        return static_cast<wchar_t>(c - 80);
    }
    return c;
}

// Capitalises the first character appended to `out` since it held `start` characters.
void CapitaliseFrom(std::wstring& out, size_t start) {
    // Nothing was appended when the sizes are equal, and then there is no character to change.
    if (out.size() > start) {
        out[start] = ToUpperChar(out[start]);
    }
}

// Appends the digits of a number, one wide character per byte, as they stand.
void AppendDigits(std::wstring& out, const char* begin, const char* end) {
    for (const char* c = begin; c != end; ++c) {
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    }
}

} // namespace

Gender ParseGenderMarker(std::wstring_view text, size_t& afterBracket) {
    afterBracket = 0;
    if (text.empty() || text[0] != L'[') {
        return Gender::None;
    }
    // The bracket's end is reported whether or not the marker is a known one, which lets an
    // adjective step over an unknown marker and go on searching. "[ms]tall" gives 4 and masculine
    // singular; "[tall]" gives 6 and None.
    const size_t close = text.find(L']');
    if (close != std::wstring_view::npos) {
        afterBracket = close + 1;
    }
    // The position in this list is cast to Gender, so its order must match the enum values 0 to 5.
    static constexpr std::array<std::wstring_view, 6> kMarkers = {L"ms", L"mp", L"fs", L"fp", L"ns", L"np"};
    const std::wstring_view letters = text.substr(1, 2);
    // A text of just "[ms" passes this test and yields a gender with afterBracket 0, so callers
    // have to look at both results.
    if (text.size() > 3 && text[3] != L']') {
        return Gender::None;
    }
    for (size_t i = 0; i < kMarkers.size(); ++i) {
        if (letters == kMarkers[i]) {
            return static_cast<Gender>(i);
        }
    }
    return Gender::None;
}

int32_t ReadArgumentNumber(std::wstring_view text, size_t& position) {
    size_t i = position;
    while (i < text.size() && IsBlankChar(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    long long value = 0;
    while (i < text.size() && IsDigit(text[i])) {
        // Clamping at every digit keeps the product small: the largest value before the clamp is
        // 21,474,836,479, far inside a long long, however many digits follow.
        value = std::min<long long>(value * 10 + (text[i] - L'0'), INT_MAX);
        ++i;
    }
    // From "0 gold" the result is 0 and position moves by one. From " 5 gold" the result is 5 but
    // position stays, so those characters remain part of the text.
    if (position < text.size() && IsDigit(text[position])) {
        position = i;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

// argument_ is not touched here; FindParamTypes sets it once Parse has succeeded.
void InternalParam::Prepare() {
    start_ = 0;
    end_ = 0;
    Reset();
}

bool InternalStringParam::Parse(std::wstring_view text, size_t index) {
    // The conversion character comes from a virtual call, so the capitalising kind shares this
    // method and differs only in its letter.
    if (index >= text.size() || text[index] != GetConversionChar()) {
        return false;
    }
    end_ = static_cast<int32_t>(index + 1);
    return true;
}

void InternalStringParam::GetText(const LocalizationManager&, std::wstring& out) const {
    out += value_;
}

void InternalStringParam::SetString(std::wstring_view text) {
    // The whole text is stored first, so one with an unknown marker, such as "[tall] man", keeps
    // its bracket.
    value_ = text;
    size_t after = 0;
    gender_ = ParseGenderMarker(text, after);
    if (gender_ != Gender::None && after > 0) {
        // For "[fs] Lance" after is 4, the blank moves it to 5, and "Lance" is stored with
        // feminine singular.
        while (after < text.size() && IsBlankChar(text[after])) {
            ++after;
        }
        value_ = text.substr(after);
    }
}

void InternalStringParam::Reset() {
    value_.clear();
    gender_ = Gender::None;
}

void InternalCapitalStringParam::GetText(const LocalizationManager&, std::wstring& out) const {
    // `out` already holds the text before the placeholder, so the place where this value begins
    // must be noted before appending.
    const size_t start = out.size();
    out += value_;
    CapitaliseFrom(out, start);
}

bool InternalAdjectiveParam::Parse(std::wstring_view text, size_t index) {
    // These digits name the noun, not the adjective's own argument: in "%1a2" the noun is argument
    // 1, and the 2 is read later by ReadArgumentNumber. Without digits the noun is argument 0. The
    // clamp keeps a long number from overflowing.
    int32_t noun = 0;
    while (index < text.size() && IsDigit(text[index])) {
        noun = std::min(noun * 10 + (text[index] - L'0'), 1000000);
        ++index;
    }
    if (index >= text.size() || text[index] != GetConversionChar()) {
        return false;
    }
    nounArgument_ = noun;
    end_ = static_cast<int32_t>(index + 1);
    return true;
}

void InternalAdjectiveParam::GetText(const LocalizationManager& manager, std::wstring& out) const {
    // A text that does not start with a marker has a single form, used for every gender without
    // looking at the noun.
    if (value_.empty() || value_[0] != L'[') {
        out += value_;
        return;
    }
    const InternalParam* noun = manager.GetParamByArgument(nounArgument_);
    if (noun == nullptr) {
        out += L"Invalid Dependency..";
        out += value_;
        return;
    }
    // A noun without a marker, or a text parameter, counts as masculine singular.
    Gender gender = noun->GetGender();
    if (gender == Gender::None) {
        gender = Gender::MasculineSingular;
    }
    size_t search = 0;
    // With "[ms]tall[fs]grande" and a feminine singular noun, the first marker does not match and
    // the search resumes at 4. The marker at 8 matches, its form starts at 12, and "grande" is
    // appended.
    while ((search = value_.find(L'[', search)) != std::wstring::npos) {
        size_t after = 0;
        const Gender code = ParseGenderMarker(std::wstring_view(value_).substr(search), after);
        if (after == 0) {
            ++search; // a "[" with no "]" after it
            continue;
        }
        const size_t formStart = search + after;
        if (code == gender) {
            size_t begin = formStart;
            while (begin < value_.size() && IsBlankChar(value_[begin])) {
                ++begin;
            }
            size_t end = value_.find(L'[', begin);
            if (end == std::wstring::npos) {
                end = value_.size();
            } else {
                // Blanks before the next marker only separate the forms and are dropped; the last
                // form keeps its trailing blanks.
                while (end > begin && (IsBlankChar(value_[end - 1]) || value_[end - 1] == L'[')) {
                    --end;
                }
            }
            out.append(value_, begin, end - begin);
            return;
        }
        search = formStart;
    }
    out += value_;
    out += L" - Gender not found.";
}

void InternalAdjectiveParam::Reset() {
    value_.clear();
    nounArgument_ = -1;
}

void InternalCapitalAdjectiveParam::GetText(const LocalizationManager& manager, std::wstring& out) const {
    const size_t start = out.size();
    // The call is qualified to run the base version, which appends the agreeing form; only then is
    // there a first letter to capitalise.
    InternalAdjectiveParam::GetText(manager, out);
    CapitaliseFrom(out, start);
}

bool InternalFloatParam::Parse(std::wstring_view text, size_t index) {
    // "+.1f" sets the plus and precision 1, "f" alone keeps the precision of 3 from Reset, and
    // ".f" gives 0.
    if (index < text.size() && text[index] == L'+') {
        plus_ = true;
        ++index;
    }
    if (index < text.size() && text[index] == L'.') {
        ++index;
        int32_t precision = 0;
        while (index < text.size() && IsDigit(text[index])) {
            // The limit of 1,000 is the precision that kFloatDigitsRoom is sized for; raising one
            // means raising the other.
            precision = std::min(precision * 10 + (text[index] - L'0'), 1000);
            ++index;
        }
        precision_ = precision;
    }
    if (index >= text.size() || text[index] != L'f') {
        return false;
    }
    end_ = static_cast<int32_t>(index + 1);
    return true;
}

void InternalFloatParam::GetText(const LocalizationManager&, std::wstring& out) const {
    // The exact decimal expansion that "%.*f" writes, made on the stack: texts such as damage
    // numbers are formatted many times a frame.
    std::array<char, kFloatDigitsRoom> digits;
    char* begin = digits.data();
    if (plus_) {
        *begin++ = '+';
    }
    const auto [end, error] = std::to_chars(begin, digits.data() + digits.size(), static_cast<double>(value_),
                                            std::chars_format::fixed, precision_);
    if (error != std::errc()) {
        return;
    }
    // The sign of a negative number takes the place of the plus.
    const char* first = plus_ && *begin == '-' ? begin : digits.data();
    // The largest float has 39 digits before the point, 41 characters with sign and point, so the
    // cut at 62 drops only decimals. It shortens without rounding again.
    AppendDigits(out, first, std::min<const char*>(end, first + kMaxFloatText));
}

void InternalFloatParam::Reset() {
    value_ = 0.0f;
    plus_ = false;
    precision_ = 3;
}

bool InternalIntParam::Parse(std::wstring_view text, size_t index) {
    if (index < text.size() && text[index] == L'+') {
        plus_ = true;
        ++index;
    }
    if (index >= text.size() || text[index] != L'd') {
        return false;
    }
    end_ = static_cast<int32_t>(index + 1);
    return true;
}

void InternalIntParam::GetText(const LocalizationManager&, std::wstring& out) const {
    // Zero gets no plus here, whereas a float placeholder with a plus writes "+0.000" for zero.
    if (plus_ && value_ > 0) {
        out.push_back(L'+');
    }
    // The longest int32_t, "-2147483648", takes 11 characters.
    std::array<char, 16> digits;
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value_);
    if (error == std::errc()) {
        AppendDigits(out, digits.data(), end);
    }
}

bool InternalTextParam::Parse(std::wstring_view text, size_t index) {
    // No modifier is accepted: "%+t0" is found by FindParamTypes but refused here, which ends the
    // scan of that text.
    if (index >= text.size() || text[index] != L't') {
        return false;
    }
    end_ = static_cast<int32_t>(index + 1);
    return true;
}

} // namespace GAME
