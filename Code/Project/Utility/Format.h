// printf-style formatting with typed, counted arguments. Format strings may come from data, so
// a placeholder without an argument, or with one of the wrong kind, inserts the empty text (for
// %s and %c) or the number 0 (for numeric conversions); nothing is ever read past the arguments.
// Any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace GAME {

/// One argument of Format: a number, a text or a pointer, with its kind.
class FormatArg {
public:
    enum class Kind : uint8_t { Signed, Unsigned, Float, Text, WideText, Pointer };

    template <class T>
    requires(std::is_integral_v<T>&& std::is_signed_v<T>) FormatArg(T value) : kind_(Kind::Signed), signed_(value) {}
    template <class T>
    requires(std::is_integral_v<T>&& std::is_unsigned_v<T>) FormatArg(T value)
        : kind_(Kind::Unsigned), unsigned_(value) {}
    template <class T>
    requires std::is_enum_v<T> FormatArg(T value) : FormatArg(static_cast<std::underlying_type_t<T>>(value)) {}
    FormatArg(double value) : kind_(Kind::Float), float_(value) {}
    FormatArg(float value) : kind_(Kind::Float), float_(value) {}
    FormatArg(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}
    FormatArg(std::string_view text) : kind_(Kind::Text), text_(text) {}
    FormatArg(const std::string& text) : kind_(Kind::Text), text_(text) {}
    FormatArg(const wchar_t* text) : kind_(Kind::WideText), wide_(text ? text : L"") {}
    FormatArg(std::wstring_view text) : kind_(Kind::WideText), wide_(text) {}
    FormatArg(const std::wstring& text) : kind_(Kind::WideText), wide_(text) {}
    FormatArg(const void* pointer) : kind_(Kind::Pointer), pointer_(pointer) {}

    Kind kind() const { return kind_; }
    long long AsSigned() const;
    unsigned long long AsUnsigned() const;
    double AsFloat() const { return kind_ == Kind::Float ? float_ : 0.0; }
    std::string_view text() const { return kind_ == Kind::Text ? text_ : std::string_view(); }
    std::wstring_view wideText() const { return kind_ == Kind::WideText ? wide_ : std::wstring_view(); }
    const void* pointer() const { return kind_ == Kind::Pointer ? pointer_ : nullptr; }

private:
    Kind kind_;
    union {
        long long signed_ = 0;
        unsigned long long unsigned_;
        double float_;
        const void* pointer_;
    };
    std::string_view text_;
    std::wstring_view wide_;
};

/// Formats into UTF-8. Conversions: d i u o x X c s S f F e E g G a A p %, with flags, width,
/// precision and '*'; length modifiers are accepted and ignored, since arguments carry their type.
std::string FormatArgs(std::string_view format, std::span<const FormatArg> args);
std::wstring FormatArgs(std::wstring_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatArgs(format, list);
}

template <class... Args>
std::wstring Format(std::wstring_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatArgs(format, list);
}

} // namespace GAME
