/*
 * Expands a format string in a single pass from left to right. Run copies plain characters, Parse
 * reads each placeholder into its parts, and Emit picks the output routine by the conversion
 * letter. A '*' for width or precision draws from the same argument list as the values, so the
 * order is width, precision, value. Text is padded here by character count, while numbers go to
 * snprintf with a format rebuilt from the parsed parts. Wide formats are converted to UTF-8,
 * formatted and converted back.
 */
#include "Utility/Format.h"

#include "Utility/Unicode.h"

#include <algorithm>
#include <cstdio>

namespace GAME {

// Only integer kinds convert: a double of 3.7 printed with %d gives 0, not 3. An unsigned value
// above the signed maximum wraps to a negative one.
long long FormatArg::AsSigned() const {
    switch (kind_) {
    case Kind::Signed:
        return signed_;
    case Kind::Unsigned:
        return static_cast<long long>(unsigned_);
    default:
        return 0;
    }
}

// Negative values are widened to 64 bits first, so an int of -1 printed with %x gives sixteen f
// digits.
unsigned long long FormatArg::AsUnsigned() const {
    switch (kind_) {
    case Kind::Signed:
        return static_cast<unsigned long long>(signed_);
    case Kind::Unsigned:
        return unsigned_;
    default:
        return 0;
    }
}

namespace {

// Width and precision come from data; they are capped so one placeholder cannot ask for gigabytes.
constexpr int kMaxFieldWidth = 1024;

// A precision of -1 means none was given, which differs from 0: %.0s prints no text, %s prints all
// of it.
struct Placeholder {
    std::string flags;
    int width = -1;
    int precision = -1;
    char conversion = 0;
};

// Good for one Run: the output is moved out, and pos_ and next_ are not reset. It holds views
// only, so the format and the arguments must outlive it.
class Formatter {
public:
    Formatter(std::string_view format, std::span<const FormatArg> args) : format_(format), args_(args) {}

    std::string Run() {
        out_.reserve(format_.size() + 16);
        while (pos_ < format_.size()) {
            const char ch = format_[pos_++];
            if (ch != '%') {
                out_.push_back(ch);
                continue;
            }
            // Points at the percent sign, so an unfinished or unknown placeholder can be copied
            // out as written.
            const size_t start = pos_ - 1;
            Placeholder field;
            // The format ended inside a placeholder, so the rest is kept literally: "50%" stays
            // "50%".
            if (!Parse(field)) {
                out_.append(format_.substr(start));
                break;
            }
            Emit(field, format_.substr(start, pos_ - start));
        }
        return std::move(out_);
    }

private:
    const FormatArg* Next() { return next_ < args_.size() ? &args_[next_++] : nullptr; }

    int ReadNumber() {
        long value = 0;
        while (pos_ < format_.size() && format_[pos_] >= '0' && format_[pos_] <= '9') {
            // Capping after each digit keeps a long run of digits from overflowing: 99999 goes 9,
            // 99, 999, 1024, 1024.
            value = std::min<long>(value * 10 + (format_[pos_] - '0'), kMaxFieldWidth);
            ++pos_;
        }
        return static_cast<int>(value);
    }

    bool Parse(Placeholder& field) {
        // A leading 0 is taken here as a flag, so %08d has the flag 0 and the width 8.
        while (pos_ < format_.size() && std::string_view("-+ #0").find(format_[pos_]) != std::string_view::npos) {
            field.flags.push_back(format_[pos_++]);
        }
        if (pos_ < format_.size() && format_[pos_] == '*') {
            ++pos_;
            const FormatArg* arg = Next();
            long long w = arg ? arg->AsSigned() : 0;
            // As in printf, a negative '*' width means left alignment: -5 becomes the flag '-' and
            // the width 5.
            if (w < 0) {
                field.flags.push_back('-');
                w = -w;
            }
            field.width = static_cast<int>(std::min<long long>(w, kMaxFieldWidth));
        } else {
            field.width = ReadNumber();
        }
        if (pos_ < format_.size() && format_[pos_] == '.') {
            ++pos_;
            if (pos_ < format_.size() && format_[pos_] == '*') {
                ++pos_;
                const FormatArg* arg = Next();
                const long long p = arg ? arg->AsSigned() : 0;
                field.precision = p < 0 ? -1 : static_cast<int>(std::min<long long>(p, kMaxFieldWidth));
            } else {
                // A point without digits gives precision 0, so %.f prints no decimals.
                field.precision = ReadNumber();
            }
        }
        if (format_.substr(pos_, 3) == "I64" || format_.substr(pos_, 3) == "I32") {
            pos_ += 3;
        }
        while (pos_ < format_.size() && std::string_view("hlLqjzt").find(format_[pos_]) != std::string_view::npos) {
            ++pos_;
        }
        if (pos_ >= format_.size()) {
            return false;
        }
        field.conversion = format_[pos_++];
        return true;
    }

    // Pads a finished piece of text to the field width.
    void Pad(const Placeholder& field, std::string_view text, size_t characters) {
        // The width counts characters, not bytes: a two-byte "é" in a field of 3 gets two spaces.
        // The 0 flag has no effect on text, which is padded with spaces.
        const size_t width = field.width > 0 ? static_cast<size_t>(field.width) : 0;
        const size_t fill = width > characters ? width - characters : 0;
        const bool left = field.flags.find('-') != std::string::npos;
        if (!left) {
            out_.append(fill, ' ');
        }
        out_.append(text);
        if (left) {
            out_.append(fill, ' ');
        }
    }

    static size_t CountCharacters(std::string_view utf8) {
        // UTF-8 continuation bytes have the form 10xxxxxx; counting the others counts one byte per
        // character.
        return static_cast<size_t>(std::count_if(
            utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    }

    void EmitText(const Placeholder& field, const FormatArg* arg) {
        std::string text;
        if (arg && arg->kind() == FormatArg::Kind::Text) {
            text = std::string(arg->text());
        } else if (arg && arg->kind() == FormatArg::Kind::WideText) {
            text = WideToUtf8(arg->wideText());
        }
        if (field.precision >= 0) {
            // Precision counts characters; never cut a character in half.
            size_t kept = 0;
            size_t count = 0;
            // Each round takes a lead byte and then its continuation bytes. Precision 1 on "éa"
            // takes C3 and A9, so kept is 2 and count is 1.
            while (kept < text.size() && count < static_cast<size_t>(field.precision)) {
                ++kept;
                while (kept < text.size() && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80) {
                    ++kept;
                }
                ++count;
            }
            text.resize(kept);
        }
        Pad(field, text, CountCharacters(text));
    }

    void EmitChar(const Placeholder& field, const FormatArg* arg) {
        std::string text;
        if (arg && (arg->kind() == FormatArg::Kind::Signed || arg->kind() == FormatArg::Kind::Unsigned)) {
            const unsigned long long value = arg->AsUnsigned();
            // A character of 0 adds no byte to the output; only the padding remains.
            if (value != 0) {
                // Capped before the narrowing cast, so a large value cannot wrap round to some
                // other character.
                AppendUtf8(text, static_cast<char32_t>(std::min<unsigned long long>(value, 0x10FFFF)));
            }
        }
        Pad(field, text, CountCharacters(text));
    }

    // Only the flags are copied from the caller's format. The length modifier is chosen here to
    // match the type passed to snprintf, so %-6hd becomes %-6lld.
    void EmitNumber(const Placeholder& field, const FormatArg* arg) {
        std::string cformat = "%" + field.flags;
        if (field.width > 0) {
            cformat += std::to_string(field.width);
        }
        if (field.precision >= 0) {
            cformat += "." + std::to_string(field.precision);
        }
        // Holds the longest case: a double has at most 309 digits before the point, and the
        // precision allows 1024 after it.
        std::array<char, kMaxFieldWidth * 2 + 64> buffer{};
        int written = 0;
        const char c = field.conversion;
        const bool integer =
            arg && (arg->kind() == FormatArg::Kind::Signed || arg->kind() == FormatArg::Kind::Unsigned);
        switch (c) {
        case 'd':
        case 'i':
            cformat += "lld";
            written = std::snprintf(buffer.data(), buffer.size(), cformat.c_str(), integer ? arg->AsSigned() : 0LL);
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            cformat += "ll";
            cformat.push_back(c);
            written = std::snprintf(buffer.data(), buffer.size(), cformat.c_str(), integer ? arg->AsUnsigned() : 0ULL);
            break;
        case 'p':
            // Flags, width and precision are dropped for pointers.
            cformat = "%p";
            written = std::snprintf(buffer.data(), buffer.size(), "%p", arg ? arg->pointer() : nullptr);
            break;
        default: // f F e E g G a A
            cformat.push_back(c);
            written = std::snprintf(buffer.data(), buffer.size(), cformat.c_str(), arg ? arg->AsFloat() : 0.0);
            break;
        }
        // snprintf answers the length it wanted to write, or a negative number on error, so the
        // count is limited to what the buffer holds.
        if (written > 0) {
            out_.append(buffer.data(), std::min<size_t>(static_cast<size_t>(written), buffer.size() - 1));
        }
    }

    void Emit(const Placeholder& field, std::string_view original) {
        switch (field.conversion) {
        case '%':
            out_.push_back('%');
            return;
        case 's':
        case 'S':
            EmitText(field, Next());
            return;
        case 'c':
        case 'C':
            EmitChar(field, Next());
            return;
        case 'n':
            // The argument is still consumed, so that later placeholders keep theirs.
            Next(); // never written through
            return;
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'p':
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            EmitNumber(field, Next());
            return;
        default:
            // An unknown conversion takes no value argument; the next placeholder gets it.
            out_.append(original);
            return;
        }
    }

    std::string_view format_;
    std::span<const FormatArg> args_;
    size_t pos_ = 0;
    size_t next_ = 0;
    std::string out_;
};

} // namespace

std::string FormatArgs(std::string_view format, std::span<const FormatArg> args) {
    return Formatter(format, args).Run();
}

std::wstring FormatArgs(std::wstring_view format, std::span<const FormatArg> args) {
    // The converted format is a temporary that lives until the end of this statement, so the view
    // inside the Formatter stays valid throughout Run.
    return Utf8ToWide(Formatter(WideToUtf8(format), args).Run());
}

} // namespace GAME
