/*
 * Recognises and cuts the command at the front of a chat line. The constructor builds the command
 * forms once from the text database, so they do not follow a later change of language. StartsWith
 * compares them with the word CommandWord finds, and RemoveCommand uses its answer to choose how
 * many words to cut. FirstWord and RemoveFirstWord share the same helpers, so they agree on where
 * a word ends.
 */
#include "Main/Hud/ChatCommands.h"

#include "Engine/Text/LocalizationManager.h"

#include <algorithm>
#include <cwctype>

namespace GAME {

namespace {

// Indexed by ChatCommand, so both tables must keep the order party, all, reply, whisper.
constexpr std::array<const char*, 4> kLongTags{"tagChatCommand01", "tagChatCommand02", "tagChatCommand03",
                                               "tagChatCommand04"};
constexpr std::array<const char*, 4> kShortTags{"tagChatCommandShort01", "tagChatCommandShort02",
                                                "tagChatCommandShort03", "tagChatCommandShort04"};

std::wstring CommandFromTag(const char* tag) {
    // A tag text of "{p}" becomes "/p".
    std::wstring command = L"/" + LocalizationManager::Instance().Format("SimpleStringFormat", tag);
    std::erase(command, L'{');
    std::erase(command, L'}');
    return command;
}

bool SameIgnoringCase(std::wstring_view a, std::wstring_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a holds.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
           });
}

size_t SkipSpaces(std::wstring_view text) {
    const size_t start = text.find_first_not_of(L' ');
    // Blank text gives its size, a start that substr accepts and that yields an empty word.
    return start == std::wstring_view::npos ? text.size() : start;
}

/// One past the end of the first word that starts at `start`.
size_t EndOfWord(std::wstring_view text, size_t start) {
    // For "Ann Lee" in quotes at the start of a text, the closing quote is at index 8 and the
    // result is 9.
    if (start < text.size() && text[start] == L'"') {
        const size_t close = text.find(L'"', start + 1);
        return close == std::wstring_view::npos ? text.size() : close + 1;
    }
    const size_t space = text.find(L' ', start);
    return space == std::wstring_view::npos ? text.size() : space;
}

} // namespace

ChatCommands::ChatCommands() {
    for (size_t i = 0; i < long_.size(); ++i) {
        long_[i] = CommandFromTag(kLongTags[i]);
        short_[i] = CommandFromTag(kShortTags[i]);
    }
}

std::wstring_view ChatCommands::CommandWord(std::wstring_view text) {
    const size_t start = SkipSpaces(text);
    if (start >= text.size() || text[start] != L'/') {
        return {};
    }
    const size_t space = text.find(L' ', start);
    return text.substr(start, space == std::wstring_view::npos ? std::wstring_view::npos : space - start);
}

bool ChatCommands::StartsWith(std::wstring_view text, ChatCommand command) const {
    const std::wstring_view word = CommandWord(text);
    // Text without a slash gives an empty word, which must match no command.
    return !word.empty() && (SameIgnoringCase(word, GetLong(command)) || SameIgnoringCase(word, GetShort(command)));
}

std::wstring ChatCommands::FirstWord(std::wstring_view text) {
    const size_t start = SkipSpaces(text);
    return std::wstring(text.substr(start, EndOfWord(text, start) - start));
}

std::wstring ChatCommands::RemoveFirstWord(std::wstring_view text) {
    const size_t start = SkipSpaces(text);
    const size_t end = EndOfWord(text, start);
    if (end >= text.size()) {
        return {};
    }
    return std::wstring(text.substr(end));
}

std::wstring ChatCommands::RemoveCommand(const std::wstring& text) const {
    if (StartsWith(text, ChatCommand::Whisper)) {
        // "/w Ann hi" becomes " Ann hi" and then " hi": the second call skips the space the first
        // one left, and its own stays.
        return RemoveFirstWord(RemoveFirstWord(text));
    }
    if (StartsWith(text, ChatCommand::Party) || StartsWith(text, ChatCommand::All) ||
        StartsWith(text, ChatCommand::Reply)) {
        return RemoveFirstWord(text);
    }
    return text;
}

std::wstring ChatCommands::QuotedName(const std::wstring& name) {
    // The quotes make a name with spaces one word to EndOfWord, so RemoveCommand cuts it whole.
    return name.find(L' ') == std::wstring::npos ? name : L"\"" + name + L"\"";
}

} // namespace GAME
