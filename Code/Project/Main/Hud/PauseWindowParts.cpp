/*
 * Thin helpers that load widgets by record key, put messages on the layer above the window,
 * collect their replies by type and work out the content's place.
 */
#include "Main/Hud/PauseWindowParts.h"

#include "Engine/Records/LoadTable.h"
#include "Game/Rules/MessageQueue.h"
#include "Main/Widgets/UIWidgetWindow.h"

namespace GAME::PauseWindowParts {

bool LoadNamed(UIWidget& widget, const LoadTable& table, const char* key) {
    const char* name = table.GetString(key, "");
    if (name == nullptr || name[0] == '\0') {
        return false;
    }
    widget.LoadFromRecord(name);
    // True means that a name was found and passed on; the outcome of the load itself is not looked
    // at.
    return true;
}

void Tell(MessageQueue& queue, int32_t type, const char* tag) {
    queue.AddMessageTag(MessageButtons::Confirm, kAboveWindow, type, tag, true, 0, false);
}

void Ask(MessageQueue& queue, int32_t type, const char* tag) {
    queue.AddMessageTag(MessageButtons::YesOrNo, kAboveWindow, type, tag, true, 0, false);
}

std::optional<bool> TakeAnswer(MessageQueue& queue, int32_t type) {
    // Counting first separates "not answered yet" from an answer of no.
    if (queue.CountReplies(type) == 0) {
        return std::nullopt;
    }
    return ReplyAnswer(queue.TakeReply(type));
}

Content ContentOf(const UIWidgetWindow& window, Vec2 position, Vec2 scale) {
    // One factor serves both axes, so content keeps its proportions.
    const float m = window.ContentScale(scale);
    return Content{window.ContentOrigin(position), Vec2{m, m}};
}

} // namespace GAME::PauseWindowParts
