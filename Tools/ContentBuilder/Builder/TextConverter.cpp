/*
 * Packs "tag=text" files as UTF-16 and afterwards compares the languages with one another. The
 * converter walks a file line by line, goes on after a bad line so that one run reports them all,
 * and registers each good tag with the build along with its file and line. The languages kind
 * later reads those registered tags back, so it has to run after the conversions. A refused file
 * still leaves its good tags registered.
 */
#include "TextConverter.h"

#include "Utility/Unicode.h"

#include <algorithm>
#include <set>
#include <string>

namespace GAME {

namespace {

constexpr std::string_view kEnglishArchive = "Text/Text_EN/";
constexpr std::string_view kEnglish = "Text_EN";

/// The archive of a text file below the Text mount ("Text_DE" of "Text/Text_DE/Menu.txt").
std::string ArchiveOf(std::string_view path) {
    // The mount is cut by length and not compared, so the caller must pass a path below Text; the
    // minimum keeps a shorter path from being cut past its end.
    path.remove_prefix(std::min(path.size(), std::string_view("Text/").size()));
    return std::string(path.substr(0, path.find('/')));
}

class TextLanguagesKind : public ContentKind {
public:
    std::string_view GetName() const override { return "languages"; }
    void Build(ContentBuild& build) override {
        const auto& languages = build.GetLanguageTags();
        const auto english = languages.find(std::string(kEnglish));
        // Without English texts there is nothing to compare against, so no language is refused.
        if (english == languages.end()) {
            return;
        }
        // Each side is named where it stands: a tag the language lacks at its English line, a
        // tag English lacks at the language's own line.
        for (const auto& [archive, tags] : languages) {
            if (archive == kEnglish) {
                continue;
            }
            for (const auto& [tag, place] : english->second) {
                if (!tags.contains(tag)) {
                    build.AddProblem(place.file, place.line, "the texts of " + archive + " lack the tag " + tag);
                }
            }
            for (const auto& [tag, place] : tags) {
                if (!english->second.contains(tag)) {
                    build.AddProblem(place.file, place.line, "the English texts lack the tag " + tag);
                }
            }
        }
    }
};

// Writes the low byte first whatever the byte order of the machine, which is what the mark FF FE
// announces.
void PutUnit(std::string& out, uint32_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

} // namespace

std::string EncodeUtf16Text(std::string_view utf8) {
    std::string out = "\xFF\xFE";
    for (wchar_t c : Utf8ToWide(utf8)) {
        const auto code = static_cast<uint32_t>(c);
        // Only reached where wchar_t is wider than 16 bits. U+1F600 less 0x10000 is 0xF600; its
        // upper bits give 0xD83D and its lower ten bits 0xDE00.
        if (code > 0xFFFF) {
            PutUnit(out, 0xD800 + ((code - 0x10000) >> 10));
            PutUnit(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            PutUnit(out, code);
        }
    }
    return out;
}

std::unique_ptr<ContentKind> MakeTextLanguagesKind() {
    return std::make_unique<TextLanguagesKind>();
}

FileConverter MakeTextConverter() {
    FileConverter converter;
    converter.mount = "Text";
    converter.extension = ".txt";
    converter.convert = [](const SourceFile& source, const std::string& bytes,
                           ContentBuild& build) -> std::optional<std::string> {
        std::string_view text = bytes;
        // Left in place, the UTF-8 mark would become part of the first tag and follow the mark FF
        // FE in the output.
        if (text.starts_with("\xEF\xBB\xBF")) {
            text.remove_prefix(3);
        }
        const bool english = source.path.starts_with(kEnglishArchive);
        std::set<std::string> tags;
        bool ok = true;
        int line = 0;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string_view::npos) {
                end = text.size();
            }
            std::string_view row = text.substr(at, end - at);
            // After a last line without a newline this is one past the size, which still ends the
            // loop. A newline at the very end starts no further line.
            at = end + 1;
            ++line;
            // Cut from the row only for the checks; the packed text keeps its line ends.
            if (!row.empty() && row.back() == '\r') {
                row.remove_suffix(1);
            }
            // The game would read a stray byte as a Latin-1 character and show the wrong letter.
            if (const size_t bad = FirstInvalidUtf8(row); bad != std::string_view::npos) {
                build.AddProblem(source.path, line,
                                 "invalid UTF-8 at byte " + std::to_string(bad + 1) + " of the line");
                ok = false;
                continue;
            }
            // The localisation reader skips "//" comments too; they hold no tag.
            if (row.empty() || row.starts_with("//")) {
                continue;
            }
            const size_t equals = row.find('=');
            // The first "=" splits the line, so "a=b=c" is the tag "a" with the text "b=c". An
            // empty text passes, an empty tag does not.
            if (equals == std::string_view::npos || equals == 0) {
                build.AddProblem(source.path, line, "a text line is \"tag=text\"");
                ok = false;
                continue;
            }
            std::string tag(row.substr(0, equals));
            // The set lives for one call, so only repeats within this file are noticed here.
            if (!tags.insert(tag).second) {
                build.AddProblem(source.path, line, "the tag " + tag + " is defined twice");
                ok = false;
                continue;
            }
            build.AddLanguageTag(ArchiveOf(source.path), tag, {source.path, line});
            if (english) {
                build.AddTextTag(std::move(tag));
            }
        }
        if (!ok) {
            return std::nullopt;
        }
        return EncodeUtf16Text(text);
    };
    return converter;
}

} // namespace GAME
