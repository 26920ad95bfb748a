/*
 * Turns quest tags and reward amounts into localized lines that the quest panes read back. The
 * constructor and both tag setters go through BuildTexts, which derives the title, the text and
 * the promised reward lines from the stored tags and amounts. Received reward lines are kept in a
 * list of their own and win over the promised ones when read. The check box follows the checked
 * flag.
 */
#include "Main/Hud/UIQuestBulletPoint.h"

#include "Engine/Text/LocalizationManager.h"

#include <utility>

namespace GAME {

namespace {

std::wstring TextOf(const std::string& tag) {
    return LocalizationManager::Instance().Format("SimpleStringFormat", tag);
}

// An amount of 500 gives "500 ", then the localized text of the tag.
std::wstring AmountLine(int32_t amount, const char* tag) {
    return std::to_wstring(amount) + L" " + TextOf(tag);
}

} // namespace

UIQuestBulletPoint::UIQuestBulletPoint(std::string titleTag, std::string textTag, std::string rewardItemTag,
                                       int32_t rewardGold, int32_t rewardExperience, int32_t rewardSkillPoints,
                                       int32_t rewardAttributePoints)
    : titleTag_(std::move(titleTag)), textTag_(std::move(textTag)), rewardItemTag_(std::move(rewardItemTag)),
      rewardGold_(rewardGold), rewardExperience_(rewardExperience), rewardSkillPoints_(rewardSkillPoints),
      rewardAttributePoints_(rewardAttributePoints) {
    checkBitmap_.SetPosition({0.0f, 0.0f}, true);
    BuildTexts();
}

// The check bitmap can stay behind because GetCheckBitmap picks its texture from checked_ on each
// call, so a copy shows the copied state once it is fetched.
UIQuestBulletPoint& UIQuestBulletPoint::operator=(const UIQuestBulletPoint& other) {
    if (this == &other) {
        return *this;
    }
    titleTag_ = other.titleTag_;
    titleText_ = other.titleText_;
    textTag_ = other.textTag_;
    text_ = other.text_;
    rewardItemTag_ = other.rewardItemTag_;
    rewardGold_ = other.rewardGold_;
    rewardExperience_ = other.rewardExperience_;
    rewardSkillPoints_ = other.rewardSkillPoints_;
    rewardAttributePoints_ = other.rewardAttributePoints_;
    rewardLines_ = other.rewardLines_;
    receivedRewardLines_ = other.receivedRewardLines_;
    checked_ = other.checked_;
    shown_ = other.shown_;
    return *this;
}

void UIQuestBulletPoint::BuildTexts() {
    if (!titleTag_.empty()) {
        titleText_ = TextOf(titleTag_);
    }
    if (!textTag_.empty()) {
        text_ = TextOf(textTag_);
    }
    // Starting from an empty list keeps repeated calls, one per tag setter, from adding the
    // promised lines twice. Received lines are not touched here.
    rewardLines_.clear();
    if (!rewardItemTag_.empty()) {
        rewardLines_.push_back(TextOf(rewardItemTag_));
    }
    // Zero means no such reward and gives no line.
    if (rewardGold_ != 0) {
        rewardLines_.push_back(AmountLine(rewardGold_, "tagLogGold"));
    }
    if (rewardExperience_ != 0) {
        rewardLines_.push_back(AmountLine(rewardExperience_, "tagLogExperience"));
    }
    if (rewardSkillPoints_ != 0) {
        rewardLines_.push_back(AmountLine(rewardSkillPoints_, "tagLogSkillPoints"));
    }
    if (rewardAttributePoints_ != 0) {
        rewardLines_.push_back(AmountLine(rewardAttributePoints_, "tagLogAttPoints"));
    }
}

void UIQuestBulletPoint::SetTitleTag(const std::string& tag) {
    titleTag_ = tag;
    BuildTexts();
}

void UIQuestBulletPoint::SetTextTag(const std::string& tag) {
    textTag_ = tag;
    BuildTexts();
}

void UIQuestBulletPoint::SetChecked() {
    checked_ = true;
    checkBitmap_.SetBitmap(kCheckedTexture);
}

UIBitmap& UIQuestBulletPoint::GetCheckBitmap() {
    checkBitmap_.SetBitmap(checked_ ? kCheckedTexture : kUncheckedTexture);
    return checkBitmap_;
}

std::vector<std::wstring> UIQuestBulletPoint::GetRewardLines() const {
    return receivedRewardLines_.empty() ? rewardLines_ : receivedRewardLines_;
}

// The amounts and the item tag stay, so a later BuildTexts makes the promised lines again.
void UIQuestBulletPoint::ClearRewardLines() {
    rewardLines_.clear();
    receivedRewardLines_.clear();
}

} // namespace GAME
