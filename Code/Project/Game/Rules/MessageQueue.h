// What the game rules tell the player or ask him, without knowing how the interface shows it.
// Any part of the game appends messages and yes-or-no questions to the GameEngine's MessageQueue;
// the dialog manager of the matching layer shows the first one and files the player's answer as a
// reply under the message's type, which the asker takes later. Beside it the GameEngine keeps the
// notification, chat and party-notice inboxes that the network side fills and the interface drains;
// their records are here. Owned by the GameEngine; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

/// How many buttons a message shows.
enum class MessageButtons : int32_t {
    Confirm = 0, ///< one confirm button
    YesOrNo = 1, ///< a question
};

struct QueuedMessage {
    std::wstring text;
    int32_t type = 0; ///< the key its reply is filed under
    MessageButtons buttons = MessageButtons::Confirm;
    /// Set: the dialog manager takes every pointer event while the message is shown; clear: only
    /// those inside its box.
    bool capturesInput = false;
    bool closeButton = false;
    uint8_t layer = 0; ///< which dialog manager shows it; 0 is the in-game one
};

struct MessageReply {
    int32_t type = 0;
    bool answer = false; ///< yes or confirm
};

class MessageQueue {
public:
    void AddMessage(MessageButtons buttons, uint8_t layer, int32_t type, std::wstring text, bool capturesInput,
                    bool closeButton);
    /// The tag localised: formatted with the name of the player (GameEngine::GetPlayerName) when
    /// the id is not 0, otherwise through "SimpleStringFormat".
    void AddMessageTag(MessageButtons buttons, uint8_t layer, int32_t type, std::string_view tag, bool capturesInput,
                       uint32_t playerId, bool closeButton);
    size_t GetCount() const { return messages_.size(); }
    /// Only while GetCount is above 0.
    const QueuedMessage& GetFirst() const { return messages_.front(); }
    /// Removes the first message, keeping the order of the rest; nothing when empty.
    void RemoveFirst();
    const std::vector<QueuedMessage>& GetMessages() const { return messages_; }

    void AddReply(int32_t type, bool answer);
    size_t CountReplies(int32_t type) const;
    /// Removes the oldest reply of the type: the type in the low 32 bits, the answer from bit 32
    /// up; 0 when the type has none (read by the asker as "no answer yet").
    uint64_t TakeReply(int32_t type);
    /// Removes every message and reply of the type.
    void RemoveType(int32_t type);

private:
    std::vector<QueuedMessage> messages_;
    std::vector<MessageReply> replies_;
};

/// The answer bit of a TakeReply result.
inline bool ReplyAnswer(uint64_t reply) {
    return (reply >> 32) != 0;
}

/// A notice for the notification display: a kind and its lines.
struct Notification {
    int32_t kind = 0;
    std::vector<std::wstring> lines;

    bool operator==(const Notification&) const = default;
};

struct ChatLine {
    std::wstring sender;
    std::wstring line;
    uint32_t channel = 0;
};

/// A party notice addressed to the local player.
struct PartyNotice {
    uint32_t playerId = 0;
    uint8_t flag = 0;
};

} // namespace GAME
