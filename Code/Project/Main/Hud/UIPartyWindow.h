// The party window: every player of a network game, listed in a section of players without a
// party and up to three party sections, each row with a role icon, name, class and level; below the
// list the map, the server's name, the time since the game started and the ping. The local player
// selects a row and invites that player, removes a member of the party it leads, bans (on the
// machine that runs the rules) or leaves its party. The window also takes the local player out of
// a party that has shrunk to it alone, a little more than 2.2 seconds later, open or not.
// The player HUD owns it, loads it from kRecord, opens and closes it with its party toggle and
// updates it every frame. Rows are rebuilt from the client player list at every update while open.
// Main thread only.
#pragma once

#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UITextButtons.h"
#include "Main/Widgets/UIWidgetWindow.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class UIPlayerHud;

class UIPartyWindow : public UIWidgetWindow, public UIButtonListener {
public:
    static constexpr const char* kRecord = "Records/InGameUI/Party Window/PartyWindow.dbr";
    static constexpr const char* kNameHeaderRecord = "Records/InGameUI/Party Window/TextName.dbr";
    static constexpr const char* kClassHeaderRecord = "Records/InGameUI/Party Window/TextClass.dbr";
    static constexpr const char* kLevelHeaderRecord = "Records/InGameUI/Party Window/TextLevel.dbr";
    static constexpr int32_t kInviteCooldownMs = 700;
    /// A lonely party is left once the timer passes this, counting at most kLonelyStepMs a frame.
    static constexpr int32_t kLonelyDelayMs = 2200;
    static constexpr int32_t kLonelyStepMs = 200;
    static constexpr size_t kGroupCount = 3;

    /// The role icons, in the order of their record keys.
    enum class Icon : size_t {
        UngroupedMe,
        Ungrouped,
        GroupedMe,
        Grouped,
        GroupLeaderMe,
        GroupLeader,
        OtherGroup,
        OtherGroupLeader,
        Count
    };

    struct Row {
        Rect rect{};
        Icon icon = Icon::Ungrouped;
        uint32_t playerId = 0;
        /// Already cut to the name column.
        std::wstring name;
        std::string classTag;
        /// Empty when the player is not in the client player list.
        std::wstring levelText;
    };

    UIPartyWindow();
    ~UIPartyWindow() override = default;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void OnOpen() override;
    void OnClose() override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    /// While open, clicks the exit button from code.
    bool HandleCancel() override;
    /// Only presses act: the actions happen when the finger touches a button.
    void OnButtonEvent(int32_t kind, UIButton* button) override;

    void SetPlayerHud(UIPlayerHud* hud) { hud_ = hud; }

    void RebuildRows();
    void LayoutRows();
    void InviteSelected();
    /// The last-listed other member of the party the local player leads takes the party over.
    void HandOverLeadership();
    void CheckLonelyParty(int32_t elapsedMs);
    void UpdateStatisticsTexts();

    /// The elapsed-time text: days, hours, minutes and seconds, each two digits, separated by
    /// colons; the larger parts appear only from the first that is not 0 (days from one day on).
    static std::wstring FormatElapsedTime(int32_t elapsedMs);

    // State for the HUD and the tests.
    const std::vector<Row>& GetAvailableRows() const { return available_; }
    const std::vector<Row>& GetGroupRows(size_t group) const { return groups_[group]; }
    int32_t GetGroupPartyId(size_t group) const { return groupPartyIds_[group]; }
    uint32_t GetSelectedPlayerId() const { return selectedPlayerId_; }
    void SelectPlayer(uint32_t playerId) { selectedPlayerId_ = playerId; }
    const std::vector<uint32_t>& GetPendingInvitations() const { return pendingInvitations_; }
    int32_t GetInviteCooldown() const { return inviteCooldownMs_; }
    int32_t GetLonelyTimer() const { return lonelyTimerMs_; }
    UIButtonStaticText& GetInviteButton() { return invite_; }
    UIButtonStaticText& GetRemoveButton() { return remove_; }
    UIButtonStaticText& GetLeaveButton() { return leave_; }
    UIButtonStaticText& GetBanButton() { return ban_; }
    UIButtonStatic& GetExitButton() { return exit_; }
    const UITextString& GetMapNameText() const { return mapNameText_; }
    const UITextString& GetServerNameText() const { return serverNameText_; }
    const UITextString& GetElapsedTimeText() const { return elapsedTimeText_; }
    const UITextString& GetPingText() const { return pingText_; }
    Vec2 GetGroupStart() const { return groupStart_; }
    float GetItemSpacing() const { return itemSpacing_; }
    /// Whether the row is drawn in the dark style (its player has an invitation unanswered).
    bool IsInvitationPending(uint32_t playerId) const;

private:
    void RenderTitleLine(GraphicsCanvas& canvas, Vec2 windowOrigin, float y, const std::wstring& title,
                         Vec2 scale) const;
    void RenderRow(GraphicsCanvas& canvas, Vec2 windowOrigin, float y, const Row& row, Vec2 scale) const;
    void UpdateButtons();
    /// Every row of the available section, then of each group section with a party.
    template <typename Visit>
    void ForEachRow(Visit&& visit) const;

    UIPlayerHud* hud_ = nullptr;
    std::array<int32_t, kGroupCount> groupPartyIds_{};
    std::array<std::vector<Row>, kGroupCount> groups_;
    std::vector<Row> available_;
    std::string textStyle_;
    std::string darkTextStyle_;
    int32_t inviteCooldownMs_ = 0;
    UIBitmapSingle background_;
    uint32_t selectedPlayerId_ = 0;
    std::array<UIBitmap, static_cast<size_t>(Icon::Count)> icons_;
    UIBitmap titleBar_;
    int32_t lonelyTimerMs_ = 0;
    UITextStaticString title_;
    UITextStaticString nameHeader_;
    UITextStaticString classHeader_;
    UITextStaticString levelHeader_;
    UIButtonStaticText invite_;
    UIButtonStaticText remove_;
    UIButtonStaticText leave_;
    UIButtonStaticText ban_;
    UIButtonStatic exit_;
    UIButtonCtrlMomentary buttons_;
    Vec2 groupStart_{0.0f, 0.0f};
    float nameOffset_ = 0.0f;
    float classOffset_ = 0.0f;
    float iconOffset_ = 0.0f;
    float levelOffset_ = 0.0f;
    float itemSpacing_ = 0.0f;
    float itemWidth_ = 0.0f;
    float itemHeight_ = 0.0f;
    std::vector<uint32_t> pendingInvitations_;
    /// "tagSAvailable", then "tagSGroup1" to "tagSGroup3", localised once at construction.
    std::array<std::wstring, kGroupCount + 1> sectionTitles_;
    UITextStaticString statsTitle_;
    UITextString mapNameText_;
    UITextString serverNameText_;
    UITextString elapsedTimeText_;
    UITextString pingText_;
};

} // namespace GAME
