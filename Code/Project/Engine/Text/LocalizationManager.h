// The texts a player reads are named in code and records by tags such as "tagMenuError15". The
// localisation manager loads, for the current language, the table from tag names to wide texts
// out of the 13 category files "Text_<code>/<category>.txt" (UTF-16 with the mark FF FE, or 8-bit
// with one character per byte), lets "Text\modStrings.txt" override them, resolves tags and formats
// texts with placeholders (see InternalParam.h). It also knows the supported languages, their
// display-name tags, fonts and merchant-greeting flags.
//
// One process-wide instance, created on first use. Every operation on the tables and the
// formatting takes the localisation lock, so any thread may call it; formatted texts are returned
// as strings of their own, or written into the caller's.
#pragma once

#include "Engine/Text/InternalParam.h"
#include "Utility/Format.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

// Narrow text is 8-bit with one character per byte: a byte and the character of the same code
// correspond both ways. These conversions are our own and do not depend on the C locale.

/// Converts into `buffer`, at most its size - 1 characters, and always terminates it (an empty
/// buffer is left alone). Answers the number of characters written before the terminator.
size_t NarrowToWide(std::string_view text, std::span<wchar_t> buffer);
/// Converts into `buffer`, at most its size - 1 bytes, and always terminates it. A character
/// above 255 has no narrow form and becomes "?".
size_t WideToNarrow(std::wstring_view text, std::span<char> buffer);
/// One byte per character; a character above 255 becomes "?".
std::string ToNarrowString(std::wstring_view text);
std::wstring ToWideString(std::string_view text);
/// One wide character per 16-bit unit; surrogate pairs are not combined.
std::wstring WidenUtf16(std::u16string_view text);

class LocalizationManager {
public:
    static constexpr int kLanguageCount = 11;
    static constexpr int kCategoryCount = 13;
    /// Display-name tags "tagLanguage01" to "tagLanguage19"; the first 11 name languages.
    static constexpr int kLanguageNameTagCount = 19;

    /// Which table a line defines its tag in.
    enum class Table : int32_t { Main = 0, Mod = 1 };

    static LocalizationManager& Instance();
    /// Destroys the instance; the next Instance() makes a fresh one.
    static void DestroyInstance();

    LocalizationManager();
    ~LocalizationManager();
    LocalizationManager(const LocalizationManager&) = delete;
    LocalizationManager& operator=(const LocalizationManager&) = delete;

    /// Empties both tables and loads the named language through the game's file system, or the first available one when
    /// it is not available. Missing or unreadable category files are logged and passed over.
    void Load(std::string_view languageName);
    /// Reloads the mod table from "Text\modStrings.txt" through what is mounted now.
    void LoadModStrings();
    /// The text files since the last Load that were there but whose bytes could not be read, as a
    /// damaged block of their archive leaves them; each named by its archive's file name when it
    /// lies in one, else by its own path. A missing or empty file is not among them.
    std::vector<std::string> GetDamagedFiles() const;

    /// The tag's text with its placeholders filled from the arguments, cleaned up: "()" removed
    /// and runs of blanks made one. Narrow texts are tag names, looked up on the way; a missing
    /// argument, or one of the wrong type, inserts the empty text or 0.
    template <class... Args>
    std::wstring Format(std::string_view tag, const Args&... args) {
        const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
        return FormatArgs(tag, list);
    }
    std::wstring FormatArgs(std::string_view tag, std::span<const FormatArg> args);
    /// The same text written over `out`, whose room is kept: a text made again and again, such as
    /// a damage number, allocates nothing once its string has grown to fit.
    template <class... Args>
    void FormatTo(std::wstring& out, std::string_view tag, const Args&... args) {
        const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
        FormatArgsTo(out, tag, list);
    }
    void FormatArgsTo(std::wstring& out, std::string_view tag, std::span<const FormatArg> args);

    /// Defines one tag from an 8-bit line "tag=text" (text converted byte for byte, braces kept).
    /// A tag the table holds already keeps its first text; so does the wide form.
    void ParseLine(std::string_view line, std::string_view fileName, Table table);
    /// Defines one tag from a UTF-16 line "tag=text" (braces dropped from the text).
    void ParseWideLine(std::wstring_view line, std::string_view fileName, Table table);

    /// The tag's text, mod table first; "Tag not found: <tag>" when neither has it.
    std::wstring LookupTag(std::string_view tag);

    int GetLanguageCount() const { return kLanguageCount; }
    /// "tagLanguage01" for index 0, and so on; empty outside 0 to 18.
    std::string GetLanguageNameTag(int index) const;
    /// Index of the language of exactly that name, or 0.
    int GetLanguageIndex(std::string_view languageName) const;
    /// True when the language's "Dialog" file can be opened; false for every language before the
    /// first Load.
    bool IsLanguageAvailable(int index);
    /// Name of the first available language whose display text equals `displayName`, else of
    /// language 0.
    std::string GetLanguageFromDisplayName(std::wstring_view displayName);
    /// Font file of the current language, empty when it has none.
    std::string GetLanguageFont() const;
    bool IsMerchantGreetingEnabled() const;
    const std::string& GetLanguageName() const { return languageName_; }
    int GetLanguageIndex() const { return static_cast<int>(languageIndex_); }
    /// "Text_<code>/<category>.txt" of the current language; empty outside 0 to 12.
    std::string GetTextFilePath(int category) const;

    /// The parameter bound to the argument number by the formatting in progress, or null.
    const InternalParam* GetParamByArgument(int argument) const;

private:
    using TagTable = std::map<std::string, std::wstring, std::less<>>;

    void LoadTextFile(const std::string& path, Table table, std::string_view openMessage, std::string_view readMessage);
    void ReadTextBytes(std::string_view bytes, const std::string& path, Table table);
    /// The tag's text in its table, or "Tag not found: <tag>" written into `missing`. Under the
    /// lock; the view lasts until the tables or `missing` change.
    std::wstring_view FindText(std::string_view tag, std::wstring& missing);
    void FindParamTypes(std::wstring_view text, int32_t& highestArgument);
    /// Builds the formatted text in the output buffer.
    void ComposeText(int32_t highestArgument, std::wstring_view text);
    int32_t VisibleCount(int32_t highestArgument) const;

    std::string languageName_;
    uint32_t languageIndex_ = 0;
    TagTable mainTags_;
    TagTable modTags_;
    std::map<char32_t, std::unique_ptr<InternalParamBank>> banks_;
    std::vector<std::string> categories_;
    std::array<InternalParam*, InternalParamBank::kCapacity> placeholders_{};
    int32_t placeholderCount_ = 0;
    std::array<InternalParam*, InternalParamBank::kCapacity> arguments_{};
    /// 0 until the first Load builds the language table, then kLanguageCount.
    int32_t languageCountLoaded_ = 0;
    std::vector<std::string> damagedFiles_;
    /// What the formatting in progress composes, and the texts of tags that are missing: kept
    /// between calls so that formatting reuses their room.
    std::wstring output_;
    std::wstring missingText_;
    std::wstring missingArgument_;
};

} // namespace GAME
