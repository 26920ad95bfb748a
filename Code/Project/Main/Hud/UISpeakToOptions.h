// The chat window's small pop-up list that chooses whom the next message goes to: one row per
// other player of the game and three rows for the channel commands. Tapping a row hands its
// chat command to the listener (the chat window), which puts it in front of the text being
// typed. The chat window owns the list, opens it with one of its buttons, and while it is open
// updates it, places it and forwards drawing and presses to it. Main thread only.
#pragma once

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Main/Widgets/UIWidget.h"

#include <functional>
#include <string>
#include <vector>

namespace GAME {

class UIPlayerHud;

class UISpeakToOptions : public UIWidget {
public:
    /// One row of the list; its rectangle is in layout units from the list's top-left corner.
    struct OptionRow {
        CanvasColor colour{1.0f, 1.0f, 1.0f, 1.0f};
        std::wstring label;
        std::wstring command;
        Rect rect{};
    };

    using Listener = std::function<void(const OptionRow&)>;

    static constexpr float kStartRowWidth = 120.0f;
    static constexpr CanvasColor kGreen{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr CanvasColor kOrange{1.0f, 0.7f, 0.0f, 1.0f};

    /// Builds the four chat commands and three channel labels from the localised texts.
    UISpeakToOptions();

    void LoadFromRecord(const std::string& recordName) override {}
    /// Rebuilds the rows from the game's player list.
    void Update(uint32_t elapsedMs) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// A press on a row hands the row to the listener; the list never reports itself as hit.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    /// (screen position, width, height).
    Rect GetRect() const override { return {screenPosition_.x, screenPosition_.y, size_.x, size_.y}; }

    void SetPosition(float x, float y) { position_ = {x, y}; }
    void SetPanelOwner(UIPlayerHud* hud) { panelOwner_ = hud; }
    void SetListener(Listener listener) { listener_ = std::move(listener); }

    const std::vector<OptionRow>& GetRows() const { return rows_; }
    const std::wstring& GetCommand(int index) const { return commands_[static_cast<size_t>(index)]; }
    Vec2 GetSize() const { return size_; }
    float GetRowWidth() const { return rowWidth_; }

private:
    std::vector<OptionRow> rows_;
    std::string fontStyle_;
    std::wstring commands_[4];
    std::wstring labels_[3];
    Vec2 pointer_{-1.0f, -1.0f};
    Vec2 position_{0.0f, 0.0f};
    Vec2 screenPosition_{0.0f, 0.0f};
    Vec2 size_{0.0f, 0.0f};
    float rowWidth_ = kStartRowWidth;
    UIPlayerHud* panelOwner_ = nullptr;
    Listener listener_;
};

} // namespace GAME
