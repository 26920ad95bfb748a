// The skills of one mastery in one tab of the skills window: a button per skill at fixed
// places, the mastery bar with its tier milestones, the unspent skill points, a description box,
// the increment button (normal mode) or the decrement button with gold and cost (reallocation
// mode), an undo button and, while the mastery has no point yet, the way back to the mastery
// choice. It enforces the rules for spending and taking back points, charges the reclamation
// gold, reports the mastery achievement, and gives each skill button the state flags its colour
// and rollover come from.
//
// Created by UIWindowSkills::SetPane for a pane index 0 to 7 and owned by the window; the player
// and the skills are held by id. Main thread only.
#pragma once

#include "Main/Widgets/ColorPulse.h"
#include "Main/Widgets/UIBarGraph.h"
#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIScrollableWindow.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UITextButtons.h"
#include "Main/Windows/UISkillItem.h"
#include "Main/Windows/UISkillWindowPane.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

class Player;
class Skill;

/// The skill state flags a skill pane computes for each button.
namespace SkillFlag {
inline constexpr size_t kNoPoints = 0;
inline constexpr size_t kMasteryTooLow = 1;
inline constexpr size_t kRequiredSkill = 2;
inline constexpr size_t kAtMaximum = 3;
inline constexpr size_t kMasteryLimit = 4;
inline constexpr size_t kDependency = 5;
inline constexpr size_t kNoGold = 6;
inline constexpr size_t kBlocked = 7;
inline constexpr size_t kLevelZero = 8;
inline constexpr size_t kActivated = 9;
} // namespace SkillFlag

/// Holds the player and the pane's mastery skill, whose level the mastery bar shows.
class SkillMasteryBarManager {
public:
    void SetPlayerId(uint32_t playerId) { playerId_ = playerId; }
    void SetMasterySkillId(uint32_t skillId) { masterySkillId_ = skillId; }
    uint32_t GetMasterySkillId() const { return masterySkillId_; }

private:
    uint32_t playerId_ = 0;
    uint32_t masterySkillId_ = 0;
};

class UISkillPane : public UISkillWindowPane {
public:
    /// The backdrop colours by which a skill tells what may be done with it; 0 draws the grey veil
    /// over the button instead of a backdrop under it.
    static constexpr int32_t kBackdropGrey = 0;
    static constexpr int32_t kBackdropRed = 1;
    static constexpr int32_t kBackdropGreen = 2;
    static constexpr int32_t kBackdropBlue = 3;
    static constexpr int32_t kBackdropGold = 4;

    static constexpr size_t kMilestoneCount = 6;
    static constexpr std::array<float, 4> kUnlearnedLevelColour{0.1f, 0.1f, 0.1f, 1.0f};

    struct Entry {
        std::unique_ptr<UISkillButtonIncrement> button;
        /// Levels taken out since the last clear: +1 per decrement, -1 per increment.
        int32_t pending = 0;
        std::unique_ptr<UITextString> levelText;
        std::vector<std::unique_ptr<UIBitmapSingle>> connectorsOn;
        std::vector<std::unique_ptr<UIBitmapSingle>> connectorsOff;
        uint32_t skillId = 0;
    };

    explicit UISkillPane(int32_t paneIndex);
    ~UISkillPane() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void OnOpen() override { OnShow(); }
    void OnClose() override { OnHide(); }
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    void OnButtonEvent(int32_t kind, UIButton* button) override;

    void SetPlayerId(uint32_t playerId) override;
    void SetReallocationMode(bool on) override { reallocation_ = on; }
    bool IsReallocationMode() const override { return reallocation_; }
    void ClearPendingChanges() override;
    int32_t GetMasteryIndex() const override { return paneIndex_; }

    virtual void OnShow();
    virtual void OnHide();
    /// Puts every pending change back.
    virtual void Undo();
    void AttachSkillButtons();
    /// The bar's fill: an equal share per tier, partly filled in the tier the level is in.
    float ComputeMasteryBarValue() const;
    static float MasteryBarValue(const std::vector<int32_t>& tiers, int32_t level);

    const std::vector<Entry>& GetEntries() const { return entries_; }
    UIButtonStatic& GetIncrementButton() { return incrementButton_; }
    std::wstring GetDescriptionText() { return descriptionText_.GetTextBox().GetText(); }
    UIButtonStatic& GetDecrementButton() { return decrementButton_; }
    UIButtonStaticText& GetUndoButton() { return undoButton_; }
    UIButtonStaticText& GetUndoMasteryButton() { return undoMasteryButton_; }
    uint32_t GetSelectedSkill() const { return selectedSkill_; }
    void SelectSkill(uint32_t skillId);
    bool CanIncrement() const { return canIncrement_; }
    bool CanDecrement() const { return canDecrement_; }
    bool IsChanged() const { return changed_; }
    int32_t GetReclamationCount() const { return reclamationCount_; }
    const UITextString& GetPointsNumber() const { return pointsRemaining_; }
    const UITextString& GetPointsLabel() const { return pointsText_; }
    const UITextString& GetSelectedSkillText() const { return skillNameLevel_; }
    float GetMasteryBarValue() const { return barValue_; }
    /// The backdrop colour of an entry (kBackdropGrey ... kBackdropGold).
    int32_t BackdropOf(const Entry& entry) const;

private:
    Player* FindPlayer() const;
    Skill* MasterySkill() const;
    int32_t MasteryLevel() const;
    void ComputeFlags(Entry& entry, Player& player);
    /// The description page for this update and its text tag: the reallocation text, the first-time
    /// help or the pane's own description.
    std::pair<int32_t, std::string> DescriptionPage(Player& player);
    void Increment(Player& player);
    void Decrement(Player& player);
    /// Counts levels taken out of the selected skill (negative for levels put in).
    void AddPending(int32_t levels);
    void ReturnToMasterySelection();

    int32_t paneIndex_;
    /// The records of the pane's skill buttons, in order.
    std::vector<std::string> buttonNames_;
    bool reallocation_ = false;
    std::vector<Entry> entries_;
    UIButtonCtrlMomentary buttonGroup_;
    UIButtonCtrlRadio skillGroup_;
    UIBitmapSingle baseBitmap_;
    UIBitmapSingle masteryBitmap_;
    UIBitmapSingle reallocationBitmap_;
    /// Backdrops by shape (plain, round, and the second round one of activated skills), then by
    /// colour (grey, red, green, blue, gold).
    std::array<std::array<UIBitmapSingle, 5>, 3> backdrops_;
    UIBitmapSingle levelBitmap_;
    UIBitmapSingle borderBitmap_;
    UIBarGraphVertical masteryBar_;
    SkillMasteryBarManager barManager_;
    std::array<UITextNumberInt, kMilestoneCount> milestones_;
    UITextString pointsRemaining_;
    UITextString pointsText_;
    std::unique_ptr<ColorPulse> pointsPulse_;
    std::array<float, 4> pointsPulseColour_{1.0f, 1.0f, 1.0f, 1.0f};
    UITextString skillNameLevel_;
    UITextNumberInt playerGold_;
    UITextNumberInt costPerPoint_;
    UIButtonStatic incrementButton_;
    UIButtonStatic decrementButton_;
    UIButtonStaticText undoButton_;
    UIButtonStaticText undoMasteryButton_;
    std::unique_ptr<ColorPulse> masteryButtonPulse_;
    UIScrollableWindow descriptionWindow_;
    UIMeasureableTextBox descriptionText_;
    /// The description's wrap width as its record gives it.
    int32_t descriptionWidth_ = -1;
    std::string descriptionTag_;
    uint32_t selectedSkill_ = 0;
    bool canIncrement_ = false;
    bool canDecrement_ = false;
    int32_t reclamationCount_ = 0;
    bool changed_ = false;
    std::string skillLevelStyle_;
    std::string masterySkillLevelStyle_;
    float barValue_ = 0.0f;
};

} // namespace GAME
