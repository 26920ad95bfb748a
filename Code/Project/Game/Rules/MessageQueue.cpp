/*
 * Keeps two lists in order of arrival, messages waiting to be shown and answers waiting to be
 * collected, tied together only by the message type. Adding a reply does not take its message off,
 * so whoever shows messages also calls RemoveFirst.
 */
#include "Game/Rules/MessageQueue.h"

#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/GameEngine.h"

#include <algorithm>

namespace GAME {

void MessageQueue::AddMessage(MessageButtons buttons, uint8_t layer, int32_t type, std::wstring text,
                              bool capturesInput, bool closeButton) {
    QueuedMessage message;
    message.text = std::move(text);
    message.type = type;
    message.buttons = buttons;
    message.capturesInput = capturesInput;
    message.closeButton = closeButton;
    message.layer = layer;
    messages_.push_back(std::move(message));
}

void MessageQueue::AddMessageTag(MessageButtons buttons, uint8_t layer, int32_t type, std::string_view tag,
                                 bool capturesInput, uint32_t playerId, bool closeButton) {
    LocalizationManager& texts = LocalizationManager::Instance();
    std::wstring text;
    if (playerId != 0) {
        text = texts.Format(tag, TheGameEngine().GetPlayerName(playerId));
    } else {
        // A narrow argument is a tag name, looked up by the format.
        text = texts.Format("SimpleStringFormat", tag);
    }
    AddMessage(buttons, layer, type, std::move(text), capturesInput, closeButton);
}

void MessageQueue::RemoveFirst() {
    if (!messages_.empty()) {
        messages_.erase(messages_.begin());
    }
}

void MessageQueue::AddReply(int32_t type, bool answer) {
    replies_.push_back({type, answer});
}

size_t MessageQueue::CountReplies(int32_t type) const {
    return static_cast<size_t>(std::count_if(replies_.begin(), replies_.end(),
                                             [type](const MessageReply& reply) { return reply.type == type; }));
}

// The type goes through uint32_t first, so a negative one cannot spread its sign into the answer
// bits. Type 6 answered yes gives 0x100000006, and answered no gives 6. Later replies of the same
// type stay for further calls.
uint64_t MessageQueue::TakeReply(int32_t type) {
    const auto it = std::find_if(replies_.begin(), replies_.end(),
                                 [type](const MessageReply& reply) { return reply.type == type; });
    if (it == replies_.end()) {
        return 0;
    }
    const uint64_t result =
        static_cast<uint64_t>(static_cast<uint32_t>(it->type)) | (static_cast<uint64_t>(it->answer ? 1u : 0u) << 32);
    replies_.erase(it);
    return result;
}

// Replies go along with the messages, otherwise an answer to a withdrawn question would be taken
// for the answer to the next one of that type.
void MessageQueue::RemoveType(int32_t type) {
    std::erase_if(messages_, [type](const QueuedMessage& message) { return message.type == type; });
    std::erase_if(replies_, [type](const MessageReply& reply) { return reply.type == type; });
}

} // namespace GAME
