// The command words of the chat line and the small word surgery the chat window does on what the
// player types: finding the command word, the first word (a name in double quotes is one word),
// and cutting words from the front. The command letters come from the text database, so each
// command is a slash followed by a localised tag's text, braces removed. Main thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace GAME {

enum class ChatCommand : size_t { Party, All, Reply, Whisper, Count };

class ChatCommands {
public:
    /// Builds the long and short forms from the localised tags.
    ChatCommands();

    /// The long form, as the window writes it in front of a text.
    const std::wstring& GetLong(ChatCommand command) const { return long_[Index(command)]; }
    const std::wstring& GetShort(ChatCommand command) const { return short_[Index(command)]; }
    /// Whether the command word of the text is the command's long or short form, ignoring case.
    bool StartsWith(std::wstring_view text, ChatCommand command) const;
    /// The text less its command: one word for party, all and reply, two (the command and the
    /// name) for a whisper; unchanged without a command.
    std::wstring RemoveCommand(const std::wstring& text) const;

    /// After leading spaces: up to the first space when the next character is "/", else empty.
    static std::wstring_view CommandWord(std::wstring_view text);
    /// After leading spaces: a word that opens with a double quote runs to and including the next
    /// one (or the end); any other word runs to the next space.
    static std::wstring FirstWord(std::wstring_view text);
    /// The text after its first word, starting with the separating space(s); empty when no space
    /// follows the word.
    static std::wstring RemoveFirstWord(std::wstring_view text);
    /// The name as a whisper writes it: in double quotes when it holds a space.
    static std::wstring QuotedName(const std::wstring& name);

private:
    static constexpr size_t Index(ChatCommand command) { return static_cast<size_t>(command); }

    std::array<std::wstring, static_cast<size_t>(ChatCommand::Count)> long_;
    std::array<std::wstring, static_cast<size_t>(ChatCommand::Count)> short_;
};

} // namespace GAME
