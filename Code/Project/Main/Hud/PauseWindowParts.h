// What the pause menu (UIWindowExit) and the in-game options window (UIWindowOptions) share, with
// the HUD's other windows that read their widgets the same way: the widgets their records name,
// and the notices and questions they put on the dialog layer drawn and touched above them. Main
// thread only.
#pragma once

#include "Utility/Math/Vector.h"

#include <cstdint>
#include <optional>

namespace GAME {

class LoadTable;
class MessageQueue;
class UIWidget;
class UIWidgetWindow;

namespace PauseWindowParts {

/// The dialog layer above the open window; on the layer beneath it a message would stand behind
/// the window, out of the finger's reach.
inline constexpr uint8_t kAboveWindow = 1;

/// Loads the widget from the record the key names; a key the record leaves out loads nothing and
/// gives false.
bool LoadNamed(UIWidget& widget, const LoadTable& table, const char* key);

/// A notice with one confirm button, its text the localised tag.
void Tell(MessageQueue& queue, int32_t type, const char* tag);
/// A yes-or-no question, its text the localised tag.
void Ask(MessageQueue& queue, int32_t type, const char* tag);
/// Takes the oldest answer filed under the type; none while the player has not answered.
std::optional<bool> TakeAnswer(MessageQueue& queue, int32_t type);

/// Where an open window draws and touches its content, and at which uniform scale.
struct Content {
    Vec2 origin;
    Vec2 scale;
};
Content ContentOf(const UIWidgetWindow& window, Vec2 position, Vec2 scale);

} // namespace PauseWindowParts

} // namespace GAME
