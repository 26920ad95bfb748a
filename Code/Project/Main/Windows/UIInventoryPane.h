// The player's side of the character and merchant window: the equipment boxes, the grids of the
// sacks with their tab buttons, the two weapon-set buttons, the trash area, the gold count and the
// turning figure. A carried item let go over the pane that nothing in it took is given back to
// the player here; when the player has no room for it the mode lets it fall at the player's feet
// and the pane says there is no room.
//
// Owned by UIWindowCharacterMarket, which places, opens and feeds it; the player and the merchant
// are held by id. Main thread only.
#pragma once

#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIRolloverDescription.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UIWidget.h"
#include "Main/Windows/UIEquipBox.h"
#include "Main/Windows/UIInventory.h"
#include "Main/Windows/UISceneView.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class InGameUI;
class Item;
class UIInventoryItemCursor;
class UIWidgetWindow;

class UIInventoryPane : public UIWidget, public UIButtonListener {
public:
    static constexpr int32_t kSackCount = 4;
    static constexpr int32_t kTurnStepMs = 25;
    static constexpr float kTurnStep = 0.15f;
    static constexpr int32_t kTabPulseMs = 1000;
    static constexpr std::array<float, 4> kTabPulseFrom{1.0f, 0.9f, 0.5f, 0.3f};
    static constexpr std::array<float, 4> kTabPulseTo{1.0f, 0.9f, 0.5f, 0.0f};
    /// The message-queue dialog type of the trash question.
    static constexpr int32_t kTrashDialogType = 13;
    static constexpr const char* kNoRoomTag = "tagMarketError02";

    UIInventoryPane();
    ~UIInventoryPane() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void OnOpen() override {}
    /// Turns the figure back to the front and forgets the merchant.
    void OnClose() override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    bool HandleCancel() override { return false; }
    void LoadResources() override;
    void ReleaseResources() override;
    Rect GetRect() const override { return paneRect_; }

    virtual void SetWindowOpen(bool open);
    void OnButtonEvent(int32_t kind, UIButton* button) override;
    virtual void SetPlayerId(uint32_t playerId);
    virtual void SetMarketId(uint32_t marketId);
    virtual void SetOwnerUI(InGameUI* inGameUI);
    virtual void SetOwnerWindow(UIWidgetWindow* window) { window_ = window; }
    /// The item cursor the pane and its children work with; by default the in-game UI's.
    void SetItemCursor(UIInventoryItemCursor* cursor);

    /// The worn items of the same kind as the item, for its rollover.
    void CollectComparisonWidgets(const Item& item, std::vector<UIItem*>& list);
    /// A press routed to the box of an equip-slot type (the hot slots and the figure).
    bool RouteToEquipBox(int32_t slotType, bool pickUp, bool primary, UIWidget** hitWidget);

    UIInventory& GetGrid(int32_t sackIndex) { return *grids_[static_cast<size_t>(sackIndex)]; }
    UIEquipBox* GetBox(int32_t slot);
    UIEquipBoxHand& GetHands() { return hands_; }
    UIPlayerRender& GetCharacterView() { return characterView_; }
    UIButtonStatic& GetTabButton(int32_t sackIndex) { return tabButtons_[static_cast<size_t>(sackIndex)]; }
    UIButtonStatic& GetWeaponSetButton(int32_t set) { return weaponSetButtons_[static_cast<size_t>(set)]; }
    UIButtonHidden& GetTrashArea() { return trashArea_; }
    const UITextNumberInt& GetGoldCount() const { return goldCount_; }
    size_t GetTabCount() const { return tabsJoined_; }
    bool IsTrashHovered() const { return trashHovered_; }
    const std::array<float, 4>& GetTabPulseColour() const { return tabPulseColour_; }
    void SetTurning(bool left, bool right) {
        turnLeft_ = left;
        turnRight_ = right;
    }
    /// The pane's drawing and hit-testing origin for a parent origin and scale.
    Vec2 PaneOrigin(Vec2 origin, Vec2 scale) const;

private:
    UIInventoryItemCursor* Cursor() const;
    uint32_t playerId_ = 0;
    uint32_t marketId_ = 0;
    UIPlayerRender characterView_;
    UIButtonCtrlRadio weaponSetGroup_;
    std::array<UIButtonStatic, 2> weaponSetButtons_;
    int32_t weaponSetShown_ = -1;
    bool turnLeft_ = false;
    bool turnRight_ = false;
    int32_t turnCountdownMs_ = kTurnStepMs;
    UITextNumberInt goldCount_;
    std::array<std::unique_ptr<UIInventory>, kSackCount> grids_;
    UIButtonCtrlRadio tabGroup_;
    std::array<UIButtonStatic, kSackCount> tabButtons_;
    size_t tabsJoined_ = 0;
    UIButtonHidden trashArea_;
    bool trashHovered_ = false;
    std::unique_ptr<UIHeadingPlusDescriptionRollover> swapRollover_;
    UIEquipBoxHead head_;
    UIEquipBoxNeck neck_;
    UIEquipBoxUpperBody upperBody_;
    UIEquipBoxLowerBody lowerBody_;
    UIEquipBoxForearm forearm_;
    UIEquipBoxHand hands_;
    UIEquipBoxFinger1 finger1_;
    UIEquipBoxFinger2 finger2_;
    int32_t tabPulseMs_ = kTabPulseMs;
    bool tabPulseReversed_ = false;
    std::array<float, 4> tabPulseColour_ = kTabPulseFrom;
    UIWidgetWindow* window_ = nullptr;
    InGameUI* inGameUI_ = nullptr;
    UIInventoryItemCursor* cursor_ = nullptr;
    Rect paneRect_{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t focusedShown_ = -1;
    std::string garbageActive_;
    std::string garbageInactive_;
};

} // namespace GAME
