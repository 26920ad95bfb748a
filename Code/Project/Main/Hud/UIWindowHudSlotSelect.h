// The pop-up list that opens above a hot slot while the player holds it: every choice that slot
// accepts (the player's usable skills, the two potion kinds and, but for the primary attack, an
// empty choice that clears the slot) as picks in columns. Lifting the finger on a pick puts that choice into the slot;
// lifting it anywhere closes the list. The HUD owns the window, places it at the held slot, opens it, draws it with
// RenderList, routes pointer events to HandleListPointerEvent and counts it among its main windows. Loading its record
// also fills the potion options' pictures and names and the empty choice's picture. Main thread only.
#pragma once

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Main/Hud/UIHotPick.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIFrames.h"
#include "Main/Widgets/UIWidgetWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace GAME {

class HotSlotOption;
class UIHotSlot;
class UIRollOverManager;

class UIWindowHudSlotSelect : public UIWidgetWindow, public UIButtonListener {
public:
    UIWindowHudSlotSelect();
    ~UIWindowHudSlotSelect() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Update(uint32_t /*elapsedMs*/) override {}
    /// Closes the list when open.
    bool HandleCancel() override;
    void SetInGameUI(InGameUI* inGameUI) override { UIWidgetWindow::SetInGameUI(inGameUI); }
    /// Opening builds the list from the player's current skills; closing deletes the picks.
    void SetOpen(bool open) override;
    void OnButtonEvent(int32_t /*kind*/, UIButton* /*button*/) override {}

    virtual void RenderList(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale);
    virtual bool HandleListPointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                        Vec2 scale);
    virtual void SetPlayer(uint32_t playerId) { playerId_ = playerId; }

    /// The manager whose box may describe a pick: it forgets the picks when they go.
    void SetRollOverManager(UIRollOverManager* manager) { rollOverManager_ = manager; }
    void SetTargetSlot(UIHotSlot* slot) { target_ = slot; }
    UIHotSlot* GetTargetSlot() const { return target_; }
    const std::vector<std::unique_ptr<UIHotPick>>& GetPicks() const { return picks_; }
    Vec2 GetListSize() const { return {listWidth_, listHeight_}; }
    int32_t GetColumnCount() const { return columnCount_; }
    int32_t GetRowsPerColumn() const { return rowsPerColumn_; }
    /// Where the list's top-left corner goes on the screen, in pixels.
    Vec2 ListCorner(Vec2 origin, Vec2 scale) const;

private:
    void RebuildList();
    /// Moves the screen point of a pick to the next one's: down the column, and to the top of the
    /// next column once a column holds its rows.
    void StepToNextPick(Vec2& cursor, int32_t& row, const UIHotPick& pick, Vec2 corner, Vec2 scale) const;
    void ClearList();
    void AddPick(std::unique_ptr<HotSlotOption> option);

    UIHotSlot* target_ = nullptr;
    uint32_t playerId_ = 0;
    int32_t rowsPerColumn_ = 5;
    UIStretchyBitmapBorders frame_;
    float listWidth_ = 0.0f;
    float listHeight_ = 0.0f;
    CanvasColor background_{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t leftOffset_ = 0;
    int32_t bottomOffset_ = 0;
    int32_t columnGap_ = 0;
    int32_t rowGap_ = 0;
    std::vector<std::unique_ptr<UIHotPick>> picks_;
    std::string pickTemplate_;
    int32_t pickCount_ = 0;
    int32_t firstColumnCount_ = 0;
    int32_t columnCount_ = 0;
    float widestPick_ = 0.0f;
    uint32_t selectSound_ = 0;
    UIRollOverManager* rollOverManager_ = nullptr;
};

} // namespace GAME
