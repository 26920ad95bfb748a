/*
 * Shows a mastery's skills as buttons and lets the player raise them, or in reallocation mode
 * lower them for gold. LoadFromRecord has to come before SetPlayerId, which builds the entries
 * from the button names and level styles the record gave. Update works out the flags of each
 * button; Render and SelectSkill read them, so they show the state of the last Update. A press on
 * a skill button selects the skill, and the shared step buttons then reach Increment or Decrement
 * through OnButtonEvent. Both note their change in the entry, where Undo takes it back and
 * ClearPendingChanges forgets it.
 */
#include "Main/Windows/UISkillPane.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameConstants.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayStats.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/Skill_Passive.h"
#include "Main/Windows/UIWindowSkills.h"
#include "Utility/Log.h"

#include <cstdio>

namespace GAME {

namespace {

/// The description page all skill panes last showed; a new page starts at the top.
int32_t sharedDescriptionPage = 0;

// Skills are held by id and looked up at each use, so no pointer is kept from one call to the
// next. Id 0 stands for no skill, and callers have to expect null.
Skill* SkillOf(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<Skill>(id) : nullptr;
}

bool IsMastery(const Skill* skill) {
    return skill != nullptr && skill->IsA<Skill_Mastery>();
}

// Points spent plus bonus levels: 3 points and a bonus of 2 give 5. Rules about learning a skill
// mostly ask GetLevel instead, since a bonus is not a spent point.
int32_t EffectiveLevel(const Skill& skill) {
    return skill.GetLevel() + static_cast<int32_t>(skill.GetBonusLevels());
}

const std::vector<int32_t>& TierLevels() {
    return TheGameEngine().GetConstants().masteryTierLevels;
}

/// Whether a point may go into the button's skill: flags 0 to 5 all clear.
bool MayRaise(const UISkillButtonIncrement& button) {
    // The loop runs over the flag values as a range, so the conditions that forbid raising must
    // stay next to each other, from kNoPoints to kDependency. A flag added between them would
    // forbid raising too.
    for (size_t flag = SkillFlag::kNoPoints; flag <= SkillFlag::kDependency; ++flag) {
        if (button.GetFlag(flag)) {
            return false;
        }
    }
    return true;
}

} // namespace

UISkillPane::UISkillPane(int32_t paneIndex) : UISkillWindowPane(Kind::Skill), paneIndex_(paneIndex) {
    descriptionText_.GetTextBox().SetWordWrap(true);
}

UISkillPane::~UISkillPane() = default;

void UISkillPane::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    const LoadTable& table = objects.LoadTable(recordName);
    const std::string basePane = table.GetString("BasePane", "");
    std::vector<std::string> buttons;
    table.GetStringArray("tabSkillButtons", buttons);
    buttonNames_ = buttons;
    const std::string title = table.GetString("skillTabTitle", "");
    // The tab title is set before the base pane is looked at, so it appears even for a record that
    // names no base pane. The parent and tab index must be known by now.
    if (parent_ != nullptr && !title.empty()) {
        parent_->SetTabTitle(tabIndex_, LocalizationManager::Instance().LookupTag(title));
    }
    baseBitmap_.LoadFromRecord(table.GetString("skillPaneBaseBitmap", ""));
    descriptionTag_ = table.GetString("skillPaneDescriptionTag", "");
    masteryBar_.LoadFromRecord(table.GetString("masteryBar", ""));
    masteryBitmap_.LoadFromRecord(table.GetString("skillPaneMasteryBitmap", ""));
    // Without a base pane the layout, the step buttons and the texts are not loaded. What was read
    // above from the pane's own record stays in force.
    if (basePane.empty()) {
        return;
    }
    const LoadTable& base = objects.LoadTable(basePane);
    LoadPanePosition(base);
    skillLevelStyle_ = base.GetString("skillLevel", "");
    masterySkillLevelStyle_ = base.GetString("masterySkillLevel", "");
    // In the order of the backdrop colours (kBackdropGrey ... kBackdropGold).
    static constexpr std::array<const char*, 5> kColours{"gray", "red", "green", "blue", "gold"};
    static constexpr std::array<const char*, 3> kShapes{"Bitmap", "RoundBitmap", "Round2Bitmap"};
    // Keys are colour plus shape: shape 1 and colour 2 read "greenRoundBitmap" into
    // backdrops_[1][2]. Render picks the shape by the same index, so the order of kShapes must
    // match its choice of 0, 1 or 2.
    for (size_t shape = 0; shape < kShapes.size(); ++shape) {
        for (size_t colour = 0; colour < kColours.size(); ++colour) {
            backdrops_[shape][colour].LoadFromRecord(
                base.GetString((std::string(kColours[colour]) + kShapes[shape]).c_str(), ""));
        }
    }
    levelBitmap_.LoadFromRecord(base.GetString("skillLevelBitmap", ""));
    borderBitmap_.LoadFromRecord(base.GetString("skillBorderBitmap", ""));
    incrementButton_.LoadFromRecord(base.GetString("skillIncrementButton", ""));
    decrementButton_.LoadFromRecord(base.GetString("skillDecrementButton", ""));
    undoMasteryButton_.LoadFromRecord(base.GetString("undoMasterySelectionButton", ""));
    undoButton_.LoadFromRecord(base.GetString("undoButton", ""));
    // A second load must not register the four buttons again, so they are added just while the
    // group is empty.
    if (buttonGroup_.GetButtonCount() == 0) {
        buttonGroup_.AddButton(&incrementButton_, this);
        buttonGroup_.AddButton(&decrementButton_, this);
        buttonGroup_.AddButton(&undoMasteryButton_, this);
        buttonGroup_.AddButton(&undoButton_, this);
    }
    for (size_t i = 0; i < kMilestoneCount; ++i) {
        milestones_[i].LoadFromRecord(base.GetString(("masteryMilestoneNumber" + std::to_string(i + 1)).c_str(), ""));
    }
    playerGold_.LoadFromRecord(base.GetString("playerGoldNumber", ""));
    const std::string masteryPulse = base.GetString("masterySkillButtonColorPulse", "");
    // The pulse is made once; a later load keeps the running one and its phase.
    if (masteryButtonPulse_ == nullptr && !masteryPulse.empty()) {
        masteryButtonPulse_ = std::make_unique<ColorPulse>(masteryPulse);
    }
    reallocationBitmap_.LoadFromRecord(base.GetString("reallocationBitmap", ""));
    descriptionWindow_.LoadFromRecord(base.GetString("descriptionScrollWindow", ""));
    descriptionText_.LoadFromRecord(base.GetString("descriptionTextBox", ""));
    descriptionText_.GetTextBox().SetWordWrap(true);
    // The width is kept because Update puts it back before it sets a new description.
    descriptionWidth_ = descriptionText_.GetTextBox().GetWidth();
    pointsRemaining_.LoadFromRecord(base.GetString("pointsRemaining", ""));
    pointsText_.LoadFromRecord(base.GetString("pointsText", ""));
    skillNameLevel_.LoadFromRecord(base.GetString("skillNameLvl", ""));
    const std::string pointsPulse = base.GetString("pointsRemainingColorPulse", "");
    if (pointsPulse_ == nullptr && !pointsPulse.empty()) {
        pointsPulse_ = std::make_unique<ColorPulse>(pointsPulse);
    }
    costPerPoint_.LoadFromRecord(base.GetString("costPerPointNumber", ""));
    const std::vector<int32_t>& tiers = TierLevels();
    // The loop below reads tiers[i] for each milestone, so a shorter list would be read past its
    // end; the numbers are then left unset. Tiers beyond kMilestoneCount are ignored here, though
    // the mastery bar counts them.
    if (tiers.size() < kMilestoneCount) {
        Log(LogLevel::Error, "ERROR: skill tier levels number less than the UI expects them to be.");
    } else {
        for (size_t i = 0; i < kMilestoneCount; ++i) {
            milestones_[i].SetValue(tiers[i]);
        }
    }
}

Player* UISkillPane::FindPlayer() const {
    return playerId_ != 0 ? ObjectManager::Instance().GetObject<Player>(playerId_) : nullptr;
}

void UISkillPane::SetPlayerId(uint32_t playerId) {
    // The id has to be stored first, because AttachSkillButtons finds the player through it.
    playerId_ = playerId;
    AttachSkillButtons();
    barManager_.SetPlayerId(playerId);
}

// Builds one entry for each non-empty button name: the button, its level text and its connector
// bitmaps. When the player cannot be found, the existing entries stay as they are.
void UISkillPane::AttachSkillButtons() {
    Player* player = FindPlayer();
    if (player == nullptr) {
        return;
    }
    entries_.clear();
    SkillManager& skills = player->GetSkillManager();
    for (const std::string& name : buttonNames_) {
        if (name.empty()) {
            continue;
        }
        Entry entry;
        entry.button = std::make_unique<UISkillButtonIncrement>();
        entry.button->LoadFromRecord(name);
        entry.button->SetOwnerPane(this);
        const std::string& skillName = entry.button->GetSkillName();
        // A button whose skill has no name or is unknown to the player is logged but still gets an
        // entry, with skill id 0. Update then writes an X as its level, so the gap is visible in
        // the pane.
        if (skillName.empty()) {
            Log(LogLevel::Error, "UISkillPane: Skill button (%s) has no skill name", name.c_str());
        } else if (const uint32_t id = skills.GetSkillIdByName(skillName); id == 0) {
            Log(LogLevel::Error, "UISkillPane: Could not attach skill (%s)", skillName.c_str());
        } else {
            entry.button->SetSkill(id);
            entry.skillId = id;
        }
        Skill* skill = SkillOf(entry.skillId);
        const bool mastery = IsMastery(skill);
        entry.levelText = std::make_unique<UITextString>();
        entry.levelText->SetStyle(mastery ? masterySkillLevelStyle_ : skillLevelStyle_);
        // The mastery's button takes the size of its icon, which works because SetSkill above has
        // already loaded it. The level box is later placed from this size.
        if (mastery) {
            const Rect icon = entry.button->GetIconRect();
            entry.button->SetSize(icon.width, icon.height);
        }
        if (skill != nullptr) {
            const SkillProfile* profile = TheGameEngine().FindSkillProfile(skill->GetNameHash());
            // The two lists hold the same connectors in their lit and unlit form, so they have to
            // be equally long. When they differ, the skill gets no connectors at all.
            if (profile != nullptr &&
                profile->GetSkillConnectionOn().size() == profile->GetSkillConnectionOff().size()) {
                const Rect button = entry.button->GetRect();
                for (int list = 0; list < 2; ++list) {
                    const auto& names = list == 0 ? profile->GetSkillConnectionOn() : profile->GetSkillConnectionOff();
                    auto& column = list == 0 ? entry.connectorsOn : entry.connectorsOff;
                    float top = 0.0f;
                    for (size_t i = 0; i < names.size(); ++i) {
                        auto bitmap = std::make_unique<UIBitmapSingle>();
                        bitmap->SetBitmap(names[i]);
                        const Rect r = bitmap->GetRect();
                        const float x = button.x - 10.0f - r.width;
                        // The first connector is centred on the button's height and each further
                        // one stands on top of the one before. With a button at y 200 of height 40
                        // and bitmaps 20 high, the first is at 200 + 20 - 10 = 210 and the second
                        // at 210 - 20 = 190.
                        const float y = i == 0 ? button.y + button.height / 2.0f - r.height / 2.0f : top - r.height;
                        bitmap->SetPosition({x, y}, true);
                        top = y;
                        column.push_back(std::move(bitmap));
                    }
                }
            }
        }
        // The first skill that resolves gives the pane its mastery, either as the mastery itself
        // or through the id of the mastery it belongs to. Later skills are asked just while that
        // id is still 0.
        if (barManager_.GetMasterySkillId() == 0 && skill != nullptr) {
            barManager_.SetMasterySkillId(mastery ? skill->GetObjectId() : skill->GetMasteryId());
        }
        // The group and the entry share the button, which lives on the heap. Moving the entry into
        // the vector therefore leaves the pointer given to the group valid.
        skillGroup_.AddButton(entry.button.get(), this);
        entries_.push_back(std::move(entry));
    }
}

Skill* UISkillPane::MasterySkill() const {
    return SkillOf(barManager_.GetMasterySkillId());
}

// A mastery that cannot be found counts as level 0, the same as one without points.
int32_t UISkillPane::MasteryLevel() const {
    Skill* mastery = MasterySkill();
    return mastery != nullptr ? mastery->GetLevel() : 0;
}

// Gives each tier an equal share of the bar, however many levels it spans, and fills the current
// one in proportion. With tiers 1, 5 and 10, level 3 has passed the first (1.0) and is (3 - 1) /
// (5 - 1) = 0.5 into the second, so the bar stands at 1.5 / 3 = 0.5. The tiers must ascend. From
// the last tier on the result is 1, and an empty list gives 0.
float UISkillPane::MasteryBarValue(const std::vector<int32_t>& tiers, int32_t level) {
    if (tiers.empty()) {
        return 0.0f;
    }
    float sum = 0.0f;
    for (size_t i = 0; i < tiers.size(); ++i) {
        const int32_t previous = i == 0 ? 0 : tiers[i - 1];
        if (level < tiers[i]) {
            const int32_t span = tiers[i] - previous;
            if (span != 0) {
                sum += static_cast<float>(level - previous) / static_cast<float>(span);
            }
            break;
        }
        sum += 1.0f;
    }
    return sum / static_cast<float>(tiers.size());
}

float UISkillPane::ComputeMasteryBarValue() const {
    if (FindPlayer() == nullptr) {
        return 0.0f;
    }
    return MasteryBarValue(TierLevels(), MasteryLevel());
}

void UISkillPane::ComputeFlags(Entry& entry, Player& player) {
    UISkillButtonIncrement& button = *entry.button;
    Skill* skill = SkillOf(entry.skillId);
    // All flags are cleared before the null check, so a button without a skill keeps none from an
    // earlier state.
    for (size_t i = 0; i < UISkillButtonIncrement::kFlagCount; ++i) {
        button.SetFlag(i, false);
    }
    if (skill == nullptr) {
        return;
    }
    SkillManager& skills = player.GetSkillManager();
    const bool mastery = skill->IsA<Skill_Mastery>();
    const int32_t effective = EffectiveLevel(*skill);
    button.SetFlag(SkillFlag::kNoPoints, player.GetSkillPoints() <= 0);
    button.SetFlag(SkillFlag::kMasteryTooLow, !mastery && skill->GetMasteryLevel() < skill->GetRequiredMasteryLevel());
    // One learned skill out of the required list is enough, and an empty list asks for nothing. A
    // required id that finds no skill counts as not learned.
    bool anyRequiredLearned = skill->GetRequiredSkillIds().empty();
    for (uint32_t id : skill->GetRequiredSkillIds()) {
        const Skill* required = SkillOf(id);
        anyRequiredLearned = anyRequiredLearned || (required != nullptr && required->GetLevel() > 0);
    }
    button.SetFlag(SkillFlag::kRequiredSkill, !mastery && !anyRequiredLearned);
    const int32_t maxLevel = skill->GetMaxLevel();
    // With bonus levels there are two limits: the points alone against the maximum, and points
    // plus bonus against the ultimate level. For a maximum of 10 and an ultimate level of 15, 8
    // points and 3 bonus levels can still be raised, while 10 points or 8 points and 7 bonus
    // levels cannot.
    button.SetFlag(SkillFlag::kAtMaximum, skill->HasBonusLevels()
                                              ? skill->GetLevel() >= maxLevel || effective >= skill->GetUltimateLevel()
                                              : effective >= maxLevel);
    // The limit on the number of masteries holds back just a mastery that is still at 0. One
    // already taken can be raised further even when the limit is reached.
    button.SetFlag(SkillFlag::kMasteryLimit,
                   mastery && effective == 0 &&
                       skills.CountMasteries() >= static_cast<int32_t>(skills.GetMasteriesAllowed()));
    bool dependency = false;
    // Unlike the required skills, one unlearned dependency is enough to set the flag. A name that
    // finds no skill does not set it.
    for (const std::string& name : skill->GetDependencies()) {
        const Skill* other = SkillOf(skills.GetSkillIdByName(name));
        dependency = dependency || (other != nullptr && other->GetLevel() == 0);
    }
    button.SetFlag(SkillFlag::kDependency, dependency);
    button.SetFlag(SkillFlag::kNoGold, player.GetMoney() < skills.GetReclamationCost());
    bool blocked = false;
    // Blocking matters just at level 1, where taking a point would unlearn the skill: a learned
    // modifier, secondary skill or dependent would lose what it builds on. From level 2 down to 1
    // the skill stays learned.
    if (skill->GetLevel() == 1) {
        for (const auto* list : {&skill->GetModifierSkillIds(), &skill->GetSecondarySkillIds()}) {
            for (uint32_t id : *list) {
                const Skill* attached = SkillOf(id);
                blocked = blocked || (attached != nullptr && attached->GetLevel() > 0);
            }
        }
        // Dependents are searched among this pane's entries. They name their dependencies as text,
        // so each name is turned into an id before it is compared.
        for (const Entry& other : entries_) {
            const Skill* dependent = SkillOf(other.skillId);
            if (dependent == nullptr || dependent == skill || dependent->GetLevel() == 0) {
                continue;
            }
            for (const std::string& name : dependent->GetDependencies()) {
                blocked = blocked || skills.GetSkillIdByName(name) == skill->GetObjectId();
            }
        }
    }
    button.SetFlag(SkillFlag::kBlocked, blocked);
    button.SetFlag(SkillFlag::kLevelZero, skill->GetLevel() == 0);
    button.SetFlag(SkillFlag::kActivated, !mastery && (skill->IsActive() || skill->CanBePrimaryAttack()));
}

// Begins without a selection and with both step buttons hidden and disabled. Update brings back
// the one the mode uses once a skill is selected and the step is allowed.
void UISkillPane::OnShow() {
    selectedSkill_ = 0;
    canIncrement_ = false;
    canDecrement_ = false;
    incrementButton_.SetDisabled(true, true);
    incrementButton_.SetHidden(true);
    decrementButton_.SetDisabled(true, true);
    decrementButton_.SetHidden(true);
}

void UISkillPane::OnHide() {
    // The help ends when the pane is hidden after its last page was reached, which DescriptionPage
    // reports to the parent. Hidden earlier, the pane leaves the help on for next time.
    if (parent_ == nullptr || !parent_->IsHelpDone()) {
        return;
    }
    Player* player = FindPlayer();
    if (player == nullptr) {
        Log(LogLevel::Error, "player not found in UISkillPane::OnHide");
        return;
    }
    player->SetSkillHelp(false);
}

// Picks the description by the first case that holds: reallocation, help switched off, no mastery
// yet, no skill raised yet, help finished. The number identifies the page for Update's scroll
// check, and the string is the text tag. Reaching the last case also marks the help as done in the
// parent, so this is more than a query.
std::pair<int32_t, std::string> UISkillPane::DescriptionPage(Player& player) {
    if (reallocation_) {
        return {1, "tagReallocationDescription"};
    }
    if (!player.HasSkillHelp()) {
        return {5, descriptionTag_};
    }
    SkillManager& skills = player.GetSkillManager();
    if (skills.CountMasteries() == 0) {
        return {2, "tagSkillHelp01"};
    }
    // The two attacks every character starts with do not count as a skill of its own choice.
    bool raised = false;
    for (uint32_t id : skills.GetSkillIds()) {
        const Skill* skill = SkillOf(id);
        if (skill != nullptr && !IsMastery(skill) && id != skills.GetDefaultWeaponAttackId() &&
            id != skills.GetBasicAttackId() && skill->GetLevel() > 0) {
            raised = true;
            break;
        }
    }
    if (!raised) {
        return {3, "tagSkillHelp02"};
    }
    if (parent_ != nullptr) {
        parent_->SetHelpDone();
    }
    return {4, "tagSkillHelp03"};
}

// Makes the changes so far final: levels, points and gold stay as they are, and just the record
// that Undo would use is dropped.
void UISkillPane::ClearPendingChanges() {
    for (Entry& entry : entries_) {
        entry.pending = 0;
    }
    reclamationCount_ = 0;
    changed_ = false;
}

void UISkillPane::SelectSkill(uint32_t skillId) {
    selectedSkill_ = skillId;
    for (Entry& entry : entries_) {
        if (entry.skillId == skillId) {
            // This uses the flags of the last Update, so the answer is there at once.
            // canDecrement_ is not touched here and follows with the next Update.
            canIncrement_ = MayRaise(*entry.button);
        }
    }
}

// The order of the tests decides which colour wins. When raising, a skill at its maximum is blue
// even with no points left, and gold means that nothing but a point is missing. In reallocation
// mode grey marks a skill whose own conditions are not met, red one that cannot be lowered now,
// and green one that can.
int32_t UISkillPane::BackdropOf(const Entry& entry) const {
    const UISkillButtonIncrement& b = *entry.button;
    if (!reallocation_) {
        if (b.GetFlag(SkillFlag::kAtMaximum)) {
            return kBackdropBlue;
        }
        if (b.GetFlag(SkillFlag::kMasteryTooLow) || b.GetFlag(SkillFlag::kMasteryLimit)) {
            return kBackdropGrey;
        }
        if (b.GetFlag(SkillFlag::kRequiredSkill) || b.GetFlag(SkillFlag::kDependency)) {
            return kBackdropRed;
        }
        return b.GetFlag(SkillFlag::kNoPoints) ? kBackdropGold : kBackdropGreen;
    }
    if (b.GetFlag(SkillFlag::kMasteryTooLow) || b.GetFlag(SkillFlag::kRequiredSkill) ||
        b.GetFlag(SkillFlag::kMasteryLimit) || b.GetFlag(SkillFlag::kDependency)) {
        return kBackdropGrey;
    }
    if (b.GetFlag(SkillFlag::kNoGold) || b.GetFlag(SkillFlag::kBlocked) || b.GetFlag(SkillFlag::kLevelZero)) {
        return kBackdropRed;
    }
    return kBackdropGreen;
}

void UISkillPane::Update(uint32_t elapsedMs) {
    Player* player = FindPlayer();
    if (retired_ || player == nullptr) {
        return;
    }
    LocalizationManager& texts = LocalizationManager::Instance();
    const int32_t points = player->GetSkillPoints();
    // Just the shown number stops at 999; the player's points are not changed.
    pointsRemaining_.SetText(std::to_wstring(std::min(points, 999)));
    if (pointsPulse_ != nullptr) {
        if (points == 0) {
            pointsText_.SetText(texts.LookupTag("Point"));
            pointsText_.SetUseOwnColor(false);
            pointsRemaining_.SetUseOwnColor(false);
        } else {
            pointsPulseColour_ = pointsPulse_->Update(static_cast<int32_t>(elapsedMs));
            pointsText_.SetColor(pointsPulseColour_);
            pointsRemaining_.SetColor(pointsPulseColour_);
            pointsText_.SetUseOwnColor(true);
            pointsRemaining_.SetUseOwnColor(true);
            pointsText_.SetText(texts.LookupTag(points == 1 ? "Point" : "Points"));
        }
    }
    Skill* selected = SkillOf(selectedSkill_);
    if (selected == nullptr) {
        skillNameLevel_.SetText(L"");
        UIButtonStatic& other = reallocation_ ? incrementButton_ : decrementButton_;
        other.SetDisabled(true, true);
        other.SetHidden(true);
    } else {
        skillNameLevel_.SetText(texts.LookupTag(selected->GetDisplayNameTag()) + L" - " +
                                texts.LookupTag("tagSCharLevel") + L" " +
                                texts.Format("SkillLevelFormat", EffectiveLevel(*selected), selected->GetMaxLevel()));
    }
    // The step button follows canIncrement_ or canDecrement_, which the loop at the end of this
    // method sets. A change in the flags therefore shows on the button one Update later.
    UIButtonStatic& active = reallocation_ ? decrementButton_ : incrementButton_;
    const bool allowed = reallocation_ ? canDecrement_ : canIncrement_;
    if (selected != nullptr) {
        active.SetHidden(!allowed);
        active.SetDisabled(!allowed, !allowed);
    }
    if (reallocation_) {
        playerGold_.SetValue(player->GetMoney());
        costPerPoint_.SetValue(player->GetSkillManager().GetReclamationCost());
    }
    barValue_ = ComputeMasteryBarValue();
    masteryBar_.SetValue(barValue_);
    // Back to the record's width, which a longer text of the last update may have changed.
    descriptionText_.GetTextBox().SetWidth(descriptionWidth_, false);
    const auto [page, tag] = DescriptionPage(*player);
    // The page number is compared, not the text, and it is shared by the panes. Going from one
    // pane's own description to another's is page 5 both times and keeps the scroll position.
    if (page != sharedDescriptionPage) {
        sharedDescriptionPage = page;
        descriptionWindow_.ScrollToTop();
    }
    descriptionText_.GetTextBox().SetText(texts.LookupTag(tag));
    undoButton_.SetDisabled(!changed_, !changed_);
    for (Entry& entry : entries_) {
        ComputeFlags(entry, *player);
        Skill* skill = SkillOf(entry.skillId);
        if (skill == nullptr) {
            entry.levelText->SetText(L"^rX");
        } else if (entry.button->GetFlag(SkillFlag::kMasteryTooLow)) {
            // The empty text is a signal to Render, which then draws no level box for this skill.
            entry.levelText->SetText(L"");
        } else {
            entry.levelText->SetText((skill->HasBonusLevels() ? L"^b" : L"") +
                                     texts.Format("SkillLevelFormat", EffectiveLevel(*skill), skill->GetMaxLevel()));
        }
        entry.levelText->SetColor(kUnlearnedLevelColour);
        // The own-colour switch doubles as the mark of an unlearned skill, which Render reads to
        // leave out the level box. It looks at spent points, so a skill that has nothing but bonus
        // levels still counts as unlearned.
        entry.levelText->SetUseOwnColor(skill != nullptr && skill->GetLevel() == 0);
        // The flags were computed just above, so both answers match the skill's present state. The
        // second test keeps entries without a skill, whose id is 0, from matching an empty
        // selection.
        if (entry.skillId == selectedSkill_ && selectedSkill_ != 0) {
            const UISkillButtonIncrement& b = *entry.button;
            if (reallocation_) {
                canDecrement_ = !b.GetFlag(SkillFlag::kNoGold) && !b.GetFlag(SkillFlag::kBlocked) &&
                                !b.GetFlag(SkillFlag::kLevelZero);
            } else {
                canIncrement_ = MayRaise(b);
            }
        }
        if (IsMastery(skill)) {
            // A mastery pulses until its first point; after that the tint is switched off here.
            const bool pulse =
                skill->GetLevel() == 0 && masteryButtonPulse_ != nullptr && masteryButtonPulse_->IsActive();
            if (pulse) {
                entry.button->SetPulseColour(masteryButtonPulse_->Update(static_cast<int32_t>(elapsedMs)));
            }
            entry.button->SetTint(pulse);
        }
    }
}

void UISkillPane::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    if (retired_) {
        return;
    }
    TheGameEngine().UnlockTutorial(21, true);
    const Vec2 pane = PaneOrigin(origin, scale);
    if (reallocation_) {
        reallocationBitmap_.Render(canvas, pane, scale, alpha);
    } else {
        baseBitmap_.Render(canvas, pane, scale, alpha);
        masteryBitmap_.Render(canvas, pane, scale, alpha);
    }
    masteryBar_.Render(canvas, pane, scale, alpha);
    descriptionWindow_.Render(canvas, pane, scale, alpha);
    const Rect window = descriptionWindow_.GetRect();
    // The text lies inside the scroll window, so its origin is moved by the window's scaled
    // corner: pane x 100, window x 20 and scale 1.5 give 130.
    descriptionText_.Render(canvas, {pane.x + window.x * scale.x, pane.y + window.y * scale.y}, scale, alpha);
    // The way back to the mastery selection is offered just while the mastery has no points.
    // OnButtonEvent makes the same test.
    if (MasteryLevel() == 0) {
        undoMasteryButton_.Render(canvas, pane, scale, alpha);
    }
    undoButton_.Render(canvas, pane, scale, alpha);
    for (UITextNumberInt& milestone : milestones_) {
        milestone.Render(canvas, pane, scale, alpha);
    }
    pointsRemaining_.Render(canvas, pane, scale, alpha);
    pointsText_.Render(canvas, pane, scale, alpha);
    skillNameLevel_.Render(canvas, pane, scale, alpha);
    if (reallocation_) {
        playerGold_.Render(canvas, pane, scale, alpha);
        costPerPoint_.Render(canvas, pane, scale, alpha);
        decrementButton_.Render(canvas, pane, scale, alpha);
    } else {
        incrementButton_.Render(canvas, pane, scale, alpha);
    }
    // The pane's shared bitmaps are moved to each button before they are drawn there.
    auto drawAt = [&](UIBitmapSingle& bitmap, Vec2 at) {
        bitmap.SetPosition(at, true);
        bitmap.Render(canvas, pane, scale, alpha);
    };
    for (const Entry& entry : entries_) {
        Skill* skill = SkillOf(entry.skillId);
        const bool isMastery = IsMastery(skill);
        const int32_t colour = BackdropOf(entry);
        // The activated flag wins over a circular button, so such a skill gets the third shape
        // even when its button is round.
        const size_t shape = entry.button->GetFlag(SkillFlag::kActivated) ? 2 : entry.button->IsCircular() ? 1 : 0;
        const Rect r = entry.button->GetRect();
        // Coloured backdrops go under the button. Grey, which is colour 0, is drawn further down
        // over the button and its border, so it covers the icon of a skill out of reach. Masteries
        // get neither.
        if (!isMastery && colour != 0) {
            drawAt(backdrops_[shape][static_cast<size_t>(colour)], {r.x, r.y});
        }
        entry.button->Render(canvas, pane, scale, alpha);
        // The level stands in the box under the button.
        const Rect box = levelBitmap_.GetRect();
        entry.levelText->SetRect({r.x, r.y + r.height, r.width, box.height});
        if (isMastery) {
            drawAt(levelBitmap_, {r.x, r.y + r.height});
            // The mastery's count shows before its first point too, and the dark colour of the
            // unlearned would vanish on the box: it is drawn in the box's own style.
            const bool unlearned = entry.levelText->GetUseOwnColor();
            entry.levelText->SetUseOwnColor(false);
            entry.levelText->Render(canvas, pane, scale, alpha);
            entry.levelText->SetUseOwnColor(unlearned);
            continue;
        }
        drawAt(borderBitmap_, {r.x, r.y});
        const auto& connectors = skill != nullptr && skill->GetLevel() > 0 ? entry.connectorsOn : entry.connectorsOff;
        for (const auto& connector : connectors) {
            connector->Render(canvas, pane, scale, alpha);
        }
        if (colour == 0) {
            drawAt(backdrops_[shape][0], {r.x, r.y});
        }
        // A skill not yet learned shows no level box: its level would stand there in the dark
        // colour of the unlearned, unread on the box, and beyond the mastery's reach it has none.
        if (entry.levelText->GetText().empty() || entry.levelText->GetUseOwnColor()) {
            continue;
        }
        drawAt(levelBitmap_, {r.x, r.y + r.height});
        entry.levelText->Render(canvas, pane, scale, alpha);
    }
}

bool UISkillPane::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                     Vec2 scale) {
    if (retired_) {
        return false;
    }
    const Vec2 pane = PaneOrigin(origin, scale);
    UIWidget* hit = nullptr;
    const Vec2 point{event.x, event.y};
    bool consumed = buttonGroup_.HandlePointerEvent(event, pane, &hit, scale);
    // The results of these two calls are not used. Whether a skill button takes the event is
    // decided by the loop below, and the description window does not count as taking it.
    skillGroup_.HandlePointerEvent(event, pane, &hit, scale);
    descriptionWindow_.HandlePointerEvent(event, pane, &hit, scale);
    const bool onStep = incrementButton_.ContainsPoint(point, kButtonPlacedPosition, pane, scale) ||
                        decrementButton_.ContainsPoint(point, kButtonPlacedPosition, pane, scale);
    for (Entry& entry : entries_) {
        // Over a step button the hit becomes the selected skill's button, so the rollover
        // describes the skill that the step would change.
        if (onStep && entry.skillId == selectedSkill_ && selectedSkill_ != 0) {
            hit = entry.button.get();
        }
    }
    // This runs last, so a skill button under the pointer replaces an earlier hit. The first match
    // ends the search, which means that of two overlapping buttons the one listed earlier wins.
    for (Entry& entry : entries_) {
        if (entry.button->ContainsPoint(point, kButtonPlacedPosition, pane, scale)) {
            if (event.kind == PointerKind::kPress) {
                SelectSkill(entry.skillId);
            }
            hit = entry.button.get();
            consumed = true;
            break;
        }
    }
    ShowRollover(consumed, hit, event, origin, scale);
    if (hitWidget != nullptr && hit != nullptr) {
        *hitWidget = hit;
    }
    return consumed;
}

void UISkillPane::Increment(Player& player) {
    Skill* skill = SkillOf(selectedSkill_);
    if (skill == nullptr || player.GetSkillPoints() <= 0) {
        return;
    }
    TheGameEngine().GetHintState().skillRaised = true;
    skill->AddLevels(1);
    player.SpendSkillPoint();
    // The pending count holds the levels Undo has to add to get back, so a raise counts as -1 and
    // a lowering as +1.
    AddPending(-1);
    const bool mastery = skill->IsA<Skill_Mastery>();
    // The level is read after the raise, so 1 means the skill has just been learned. Later points
    // do not assign a hot slot again.
    if (!mastery && (skill->IsActive() || skill->CanBePrimaryAttack()) && skill->GetLevel() == 1) {
        player.GetHotSlotCtrl().AssignSkill(*skill);
    }
    changed_ = true;
    if (mastery && skill->GetLevel() >= skill->GetMaxLevel()) {
        TheEngine().ReportAchievementProgress(std::string(PlayStats::kAchievementPrefix) + ".unlockmastery", 100.0f);
    }
}

void UISkillPane::Decrement(Player& player) {
    Skill* skill = SkillOf(selectedSkill_);
    if (skill == nullptr || !skill->RemoveLevel()) {
        return;
    }
    // The level is taken first and the gold second. If the charge fails, the level is given back
    // and nothing has been noted yet, so points, pending count and undo state stay as they were.
    if (!player.GetSkillManager().ChargeReclamation(1)) {
        skill->AddLevels(1);
        return;
    }
    player.AddSkillPoints(1);
    AddPending(1);
    // Counts down with each paid lowering: two of them leave -2, which Undo passes to
    // ChargeReclamation to reverse both charges.
    --reclamationCount_;
    changed_ = true;
}

void UISkillPane::AddPending(int32_t levels) {
    for (Entry& entry : entries_) {
        if (entry.skillId == selectedSkill_) {
            entry.pending += levels;
        }
    }
}

// Restores levels, points and reclamation charges together. Two raises of one skill and one
// lowering of another leave -2 and +1: the skills get those levels added, the sum is -1, and the
// player gets 1 point back, the net number spent.
void UISkillPane::Undo() {
    Player* player = FindPlayer();
    if (player == nullptr) {
        return;
    }
    int32_t sum = 0;
    for (Entry& entry : entries_) {
        if (entry.pending == 0) {
            continue;
        }
        if (Skill* skill = SkillOf(entry.skillId)) {
            skill->AddLevels(entry.pending);
        }
        sum += entry.pending;
        entry.pending = 0;
    }
    player->AddSkillPoints(-sum);
    // A refused charge is just logged, because levels and points have already been put back by
    // now. The count is cleared either way, so the same charge is not tried again.
    if (reclamationCount_ != 0 && !player->GetSkillManager().ChargeReclamation(reclamationCount_)) {
        Log(LogLevel::Error, "Failure in the reclamation point system.  Very Bad");
    }
    reclamationCount_ = 0;
    changed_ = false;
}

void UISkillPane::ReturnToMasterySelection() {
    if (parent_ != nullptr) {
        parent_->SetPane(tabIndex_, UIWindowSkills::kSelectionPane);
    }
}

void UISkillPane::OnButtonEvent(int32_t kind, UIButton* button) {
    Player* player = FindPlayer();
    // Kinds other than 1 are ignored. Skill buttons report here as well but match no branch below,
    // since selecting them is the work of HandlePointerEvent.
    if (kind != 1 || retired_ || player == nullptr) {
        return;
    }
    if (button == &incrementButton_) {
        Increment(*player);
    } else if (button == &decrementButton_) {
        Decrement(*player);
    } else if (button == &undoButton_) {
        Undo();
    } else if (button == &undoMasteryButton_ && MasteryLevel() == 0) {
        ReturnToMasterySelection();
    }
}

} // namespace GAME
