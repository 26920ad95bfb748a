// One line of quest information: a journal entry or journal location in the quest tree, or one
// objective of a quest marker. It keeps the tags that name the line, the texts made from them,
// the rewards it promises and those received, whether it is done, and the check box that shows
// it. It draws nothing itself. Owned by value by its tree node or marker. Main thread only.
#pragma once

#include "Main/Widgets/UIBitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class UIQuestBulletPoint {
public:
    static constexpr const char* kCheckedTexture = "InGameUI/quest/Checked.tex";
    static constexpr const char* kUncheckedTexture = "InGameUI/quest/UnChecked.tex";

    UIQuestBulletPoint() = default;
    UIQuestBulletPoint(std::string titleTag, std::string textTag, std::string rewardItemTag, int32_t rewardGold,
                       int32_t rewardExperience, int32_t rewardSkillPoints, int32_t rewardAttributePoints);
    virtual ~UIQuestBulletPoint() = default;
    /// Copies tags, texts, amounts, both reward lists and the flags; the check bitmap stays.
    UIQuestBulletPoint& operator=(const UIQuestBulletPoint& other);
    UIQuestBulletPoint(const UIQuestBulletPoint& other) : UIQuestBulletPoint() { *this = other; }

    /// Texts from the tags that are set, and the promised reward lines from the amounts.
    void BuildTexts();
    void SetTitleTag(const std::string& tag);
    void SetTextTag(const std::string& tag);
    std::string GetTitleTag() const { return titleTag_; }
    const std::string& GetTextTag() const { return textTag_; }
    std::wstring GetTitleText() const { return titleText_; }
    std::wstring GetText() const { return text_; }
    bool IsChecked() const { return checked_; }
    /// There is no way back to unchecked.
    void SetChecked();
    /// The check box showing the current state.
    UIBitmap& GetCheckBitmap();
    bool HasReceivedRewards() const { return !receivedRewardLines_.empty(); }
    void AddReceivedReward(const std::wstring& line) { receivedRewardLines_.push_back(line); }
    /// The received rewards when there are any, else the promised ones.
    std::vector<std::wstring> GetRewardLines() const;
    void ClearRewardLines();
    bool HasSameTags(const UIQuestBulletPoint& other) const {
        return titleTag_ == other.titleTag_ && textTag_ == other.textTag_;
    }
    void ReleaseResources() { checkBitmap_.ReleaseTexture(); }
    void LoadResources() { (void)GetCheckBitmap(); }
    bool IsShown() const { return shown_; }
    void SetShown(bool shown) { shown_ = shown; }

private:
    bool shown_ = true;
    std::string titleTag_;
    std::wstring titleText_;
    std::string textTag_;
    std::wstring text_;
    std::vector<std::wstring> rewardLines_;
    std::vector<std::wstring> receivedRewardLines_;
    bool checked_ = false;
    std::string rewardItemTag_;
    int32_t rewardGold_ = 0;
    int32_t rewardExperience_ = 0;
    int32_t rewardSkillPoints_ = 0;
    int32_t rewardAttributePoints_ = 0;
    UIBitmap checkBitmap_;
};

} // namespace GAME
