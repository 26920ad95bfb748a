// The player's quest book: a full-screen window of the HUD that shows, for one of three parts of
// the world at a time, the region's quest map with its markers, the summary and dialog tabs of
// the selected marker, the region's journal tree and the selected journal entry. The same object
// is the interface's receiver of the quest events: it files journal entries into the three trees,
// moves the book to the region an event concerns, turns quest news into notification lines, plays
// the quest sounds and reports the regional quest achievements. Events are handled whether the
// window is open or not. Owned by the player HUD, which is its owner window. Main thread only.
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Main/Hud/UIQuestLogTabs.h"
#include "Main/Hud/UIQuestMap.h"
#include "Main/Widgets/ColorPulse.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UITextButtons.h"
#include "Main/Widgets/UIWidgetWindow.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class UIPlayerHud;

class UIWindowQuest : public UIWidgetWindow, public UIButtonListener {
public:
    static constexpr int32_t kRegions = 3;
    static constexpr const char* kGreeceAchievement = "com.morvic.oskavarden.finishgreecequests";
    static constexpr const char* kEgyptAchievement = "com.morvic.oskavarden.finishegyptquests";
    static constexpr const char* kOrientAchievement = "com.morvic.oskavarden.finishorientquests";

    enum class Side { None, Log, Journal };

    UIWindowQuest();
    ~UIWindowQuest() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void OnOpen() override;
    void OnClose() override;
    void LoadResources() override;
    void ReleaseResources() override;
    /// While open the window takes every pointer event.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    bool HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) override;
    void Update(uint32_t elapsedMs) override;
    /// Clicks the close button while open.
    bool HandleCancel() override;
    void SetOpen(bool open) override;
    void OnButtonEvent(int32_t kind, UIButton* button) override;

    /// The two page actions of the tab buttons.
    void ShowSummaryTab();
    void ShowDialogTab();
    /// Scrolls both log tabs to the top and stops the dialog (another marker was selected).
    void ResetTabs();
    /// Starts the newly selected marker's line when the dialog tab is shown.
    void RestartDialogTab();
    /// The selected marker of the current region's map, or null.
    UIQuestMapMarker* GetSelectedMarker() const;

    std::wstring GetSelectedEntryTitle() const;
    std::wstring GetSelectedEntryText() const;
    std::vector<std::wstring> GetSelectedEntryRewardLines() const;
    bool IsSelectedEntryRewarded() const;
    bool TakeSelectedEntryChanged();

    void OnUpdateJournal(const GameEvent_UpdateJournal& event);
    void OnReward(const GameEvent_Reward& event);
    void OnInheritQuest(const GameEvent_InheritQuest& event);
    void OnQuestComplete(const GameEvent_QuestComplete& event);
    void OnUpdatedQuestUI(const GameEvent_UpdatedQuestUI& event);
    void OnQuestUnsolvable(const GameEvent_QuestUnsolvable& event);
    void OnShowTextBanner(const GameEvent_ShowTextBanner& event);
    void OnQuestReset(const GameEvent_QuestReset& event);

    /// The HUD that owns the window (the owner window seen as the HUD), or null.
    void SetPlayerHud(UIPlayerHud* hud) { hud_ = hud; }

    int32_t GetCurrentRegion() const { return currentRegion_; }
    int32_t GetPendingRegion() const { return pendingRegion_; }
    Side GetActiveSide() const { return activeSide_; }
    Side GetPendingSide() const { return pendingSide_; }
    bool IsShowing() const { return showing_; }
    int32_t GetCompletedEntries(int32_t region) const { return completedEntries_[size_t(region)]; }
    const std::vector<std::wstring>& GetPendingMessages() const { return pendingMessages_; }
    bool IsRegionLocked(int32_t region) const { return regionButtons_[size_t(region)].IsDisabled(); }
    UIQuestMap& GetQuestMap(int32_t region) { return maps_[size_t(region)]; }
    UIQuestJournalListWindow& GetJournalWindow(int32_t region) { return journals_[size_t(region)]; }
    UITextListTree& GetJournalTree(int32_t region) { return journals_[size_t(region)].GetTree(); }
    UIQuestLogSummaryTab& GetSummaryTab() { return summary_; }
    UIQuestLogDialogTab& GetDialogTab() { return dialog_; }
    UIQuestJournalEntryTab& GetEntryTab() { return entry_; }
    UIButtonHiddenText& GetSummaryButton() { return summaryButton_; }
    UIButtonHiddenText& GetDialogButton() { return dialogButton_; }
    UIButtonStatic& GetRegionButton(int32_t region) { return regionButtons_[size_t(region)]; }
    UIButtonStatic& GetCloseButton() { return closeButton_; }
    UIButtonStatic& GetInventoryButton() { return inventoryButton_; }
    UIButtonStatic& GetSkillButton() { return skillButton_; }
    UIBitmapSingle& GetCharacterIndicator() { return characterLevelUp_; }
    UIBitmapSingle& GetSkillIndicator() { return skillLevelUp_; }
    /// Which sounds wait for the next update: complete, update, unsolvable.
    std::array<bool, 3> GetSoundRequests() const { return {playComplete_, playUpdate_, playUnsolvable_}; }
    Rect GetLogRect() const { return logRect_; }
    Rect GetJournalRect() const { return journalRect_; }
    /// Where the window's layout origin lands on the screen, and the one scale it draws its
    /// layout at, for the origin and screen scale the HUD hands it.
    Vec2 WindowOrigin(Vec2 origin) const;
    float WindowScale(Vec2 scale) const;

private:
    struct PageEntry {
        UIWidget* widget = nullptr;
        void (UIWindowQuest::*action)() = nullptr;
    };
    struct Page {
        std::vector<PageEntry> entries;
        Rect rect{};
        void Add(UIWidget* widget, void (UIWindowQuest::*action)() = nullptr);
    };

    void RestoreView();
    void RequestSide(Side side);
    void UnlockAndSelectRegion(int32_t region);
    void MarkHud();
    /// Shows the HUD's quest toggle and pulses it, or stops the pulse.
    void MarkHudPulse(bool on);
    void QueueMessage(const std::wstring& line);
    /// The text of a tag, a blank and the text of another.
    static std::wstring Message(const std::string& tag, const std::string& secondTag);
    /// The first region whose map holds the quest, or -1.
    int32_t RegionHolding(const QuestKey& key) const;
    /// Requests a sound when it exists and is not playing.
    void RequestSound(uint32_t soundId, bool& request) const;
    void CheckAchievements() const;
    void ReadFit(const std::string& recordName);
    UIPlayerHud* Hud() const;

    std::array<UIQuestMap, kRegions> maps_;
    std::array<UIQuestJournalListWindow, kRegions> journals_;
    UIQuestLogSummaryTab summary_;
    UIQuestLogDialogTab dialog_;
    UIQuestJournalEntryTab entry_;
    UIButtonHiddenText summaryButton_;
    UIButtonHiddenText dialogButton_;
    UIButtonCtrlMomentary summaryGroup_;
    UIButtonCtrlMomentary dialogGroup_;
    std::array<UIButtonStatic, kRegions> regionButtons_;
    UIButtonCtrlRadio regionGroup_;
    std::array<UIBitmapSingle, kRegions> regionMasks_;
    std::array<UITextStaticString, kRegions> activeLabels_;
    std::array<UITextStaticString, kRegions> inactiveLabels_;
    UIBitmapSingle background_;
    UIButtonStatic closeButton_;
    UIButtonStatic inventoryButton_;
    UIButtonStatic skillButton_;
    UIButtonCtrlMomentary closeGroup_;
    UIBitmapSingle questIcon_;
    UIBitmapSingle characterLevelUp_;
    UIBitmapSingle skillLevelUp_;
    std::unique_ptr<ColorPulse> pulse_;
    /// Object ids of the sound packs (the object manager holds them); 0 when absent.
    uint32_t completeSound_ = 0;
    uint32_t updateSound_ = 0;
    uint32_t unsolvableSound_ = 0;
    std::string completeTextTag_;
    std::string updateTextTag_;
    std::string unsolvableTextTag_;
    std::string journalUpdateTextTag_;
    std::string unsolvableLogTextTag_;
    std::array<Page, kRegions> journalPages_;
    std::array<Page, kRegions> logPages_;
    Rect logRect_{};
    Rect journalRect_{};
    Vec2 fitZoom_{1.0f, 1.0f};

    int32_t currentRegion_ = 0;
    int32_t pendingRegion_ = -1;
    Side activeSide_ = Side::Log;
    Side pendingSide_ = Side::None;
    bool showing_ = false;
    bool openedSincePointer_ = false;
    std::array<int32_t, kRegions> completedEntries_{};
    std::vector<std::wstring> pendingMessages_;
    bool playComplete_ = false;
    bool playUpdate_ = false;
    bool playUnsolvable_ = false;
    CanvasColor pulseColour_{1.0f, 1.0f, 1.0f, 1.0f};
    Vec2 pointer_{0.0f, 0.0f};
    UIPlayerHud* hud_ = nullptr;

    UpdateJournalHandler<UIWindowQuest> updateJournalHandler_;
    RewardHandler<UIWindowQuest> rewardHandler_;
    InheritQuestHandler<UIWindowQuest> inheritQuestHandler_;
    QuestCompleteHandler<UIWindowQuest> questCompleteHandler_;
    UpdatedQuestUIHandler<UIWindowQuest> updatedQuestUIHandler_;
    QuestUnsolvableHandler<UIWindowQuest> questUnsolvableHandler_;
    ShowTextBannerHandler<UIWindowQuest> showTextBannerHandler_;
    QuestResetHandler<UIWindowQuest> questResetHandler_;
};

} // namespace GAME
