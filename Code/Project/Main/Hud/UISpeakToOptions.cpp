/*
 * Builds, draws and hit-tests a pop-up list of chat targets. Update lays out the rows in layout
 * units, Render scales and draws them, and HandlePointerEvent tests the same scaled rectangles and
 * passes the pressed row to the listener. The pointer position is stored relative to the list, so
 * Render can highlight the row under it. Text widths measured while drawing feed back into the
 * layout on the next Update.
 */
#include "Main/Hud/UISpeakToOptions.h"

#include "Engine/Graphics/FontStyle.h"
#include "Engine/Network/PlayerNetInfo.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayerManager.h"
#include "Main/Hud/UIPlayerHud.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

std::wstring TagText(const char* tag) {
    return LocalizationManager::Instance().Format("SimpleStringFormat", tag);
}

} // namespace

UISpeakToOptions::UISpeakToOptions() {
    const char* const commandTags[4] = {"tagChatCommand01", "tagChatCommand02", "tagChatCommand03", "tagChatCommand04"};
    for (int i = 0; i < 4; ++i) {
        std::wstring command = L"/" + TagText(commandTags[i]);
        // Braces in the localised text are stripped so that they do not end up in the typed
        // command.
        std::erase(command, L'}');
        std::erase(command, L'{');
        commands_[i] = std::move(command);
    }
    // The labels are stored in a different order from the commands. Update pairs them by tag:
    // labels_[1] goes with commands_[0], since both come from tagChatCommand01.
    labels_[0] = TagText("tagChatCommand02");
    labels_[1] = TagText("tagChatCommand01");
    labels_[2] = TagText("tagChatCommand03");
}

void UISpeakToOptions::Update(uint32_t /*elapsedMs*/) {
    rows_.clear();
    // With font size 12 a row is 14 high: two other players sit at y = 3 and 17, the channel rows
    // at 31, 45 and 59, and the list is 76 high.
    const auto h = static_cast<float>(FontStyleManager::Instance().GetStyle(fontStyle_).size + 2);
    float y = 3.0f;
    const float w = rowWidth_;
    if (const PlayerManagerClient* players = TheGameEngine().GetPlayerManagerClient(); players != nullptr) {
        const uint32_t local = TheGameEngine().GetLocalPlayerId();
        for (const PlayerNetBasicInfo& player : players->GetPlayers()) {
            if (player.PlayerId == local) {
                continue;
            }
            // A name with a space is quoted in the command so that it stays one argument; the
            // label shows it without quotes.
            const bool spaced = player.Name.find(L' ') != std::wstring::npos;
            const std::wstring name = spaced ? L"\"" + player.Name + L"\"" : player.Name;
            rows_.push_back({kOrange, player.Name, commands_[3] + L" " + name, {0.0f, y, w, h}});
            y += h;
        }
    }
    rows_.push_back({kOrange, labels_[2], commands_[2], {0.0f, y, w, h}});
    rows_.push_back({kGreen, labels_[1], commands_[0], {0.0f, y + h, w, h}});
    rows_.push_back({kCanvasWhite, labels_[0], commands_[1], {0.0f, y + 2 * h, w, h}});
    size_ = {w, y + 3 * h + 3};
}

void UISpeakToOptions::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    // Stored before the owner check, so GetRect reports the current place even when nothing is
    // drawn.
    screenPosition_ = {origin.x + position_.x * scale.x, origin.y + position_.y * scale.y};
    if (panelOwner_ == nullptr) {
        return;
    }
    panelOwner_->DrawBackgroundBox(canvas, scale, screenPosition_.x, screenPosition_.y, size_.x * scale.x,
                                   size_.y * scale.y, 1.0f);
    const FontStyle& style = FontStyleManager::Instance().GetStyle(fontStyle_);
    const auto size = static_cast<int32_t>(static_cast<float>(style.size) * scale.y);
    int32_t widest = 0;
    for (const OptionRow& row : rows_) {
        const Rect local = row.rect.Scale(scale.x, scale.y);
        const Rect onScreen{screenPosition_.x + local.x, screenPosition_.y + local.y, local.width, local.height};
        if (RectContainsPoint(local, pointer_)) {
            canvas.FillRect(onScreen, {0.5f, 0.5f, 0.5f, 0.5f});
        }
        canvas.DrawTextBox(std::trunc(onScreen.x), std::trunc(onScreen.y), {0.0f, 0.0f, 0.0f, 0.0f}, row.label,
                           style.font, size, false, row.colour, style.dropShadow, style.shadowDistance,
                           style.attributes);
        widest = std::max(widest, GraphicsCanvas::MeasureText(style.font, row.label, size, style.attributes));
    }
    // The width only grows, and the rows and the background take the new value at the next Update.
    if (static_cast<float>(widest) > rowWidth_) {
        rowWidth_ = static_cast<float>(widest);
    }
}

bool UISpeakToOptions::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** /*hitWidget*/,
                                          Vec2 scale) {
    // Each event kind updates the pointer, not just presses, because the highlight in Render
    // depends on it. At scale 2, event x 250, origin 100 and list position 20 give 110.
    pointer_ = {event.x - origin.x - position_.x * scale.x, event.y - origin.y - position_.y * scale.y};
    if (event.kind != PointerKind::kPress) {
        return false;
    }
    for (const OptionRow& row : rows_) {
        if (RectContainsPoint(row.rect.Scale(scale.x, scale.y), pointer_) && listener_) {
            // The listener gets a reference into rows_, which the next Update clears, so it must
            // copy whatever it wants to keep.
            listener_(row);
            return true;
        }
    }
    return false;
}

} // namespace GAME
