/*
 * Builds a hot slot's list of choices when it opens, draws it, and turns a lifted finger into the
 * slot's new option. SetOpen(true) creates the picks from the player and the target slot, so both
 * must be set beforehand; SetOpen(false) deletes them. AddPick gathers the list's measurements
 * pick by pick, and RebuildList turns them into the final width once the widest pick is known.
 * RenderList and HandleListPointerEvent both start at ListCorner and advance with StepToNextPick,
 * which keeps the touch areas on top of the drawn picks.
 */
#include "Main/Hud/UIWindowHudSlotSelect.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/HotSlotOption.h"
#include "Game/Characters/Player.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Hud/UIHotSlot.h"
#include "Main/Widgets/UILayout.h"
#include "Main/Widgets/UIRollOverManager.h"
#include "Main/Widgets/UISoundPacks.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

// These numbers select both the display entry filled in LoadFromRecord and the potion option made
// in RebuildList, so the two places must agree.
constexpr int32_t kHealthPotion = 0;
constexpr int32_t kManaPotion = 1;

} // namespace

UIWindowHudSlotSelect::UIWindowHudSlotSelect() {
    frame_.SetTextures(UIStretchyBitmapBorders::kRolloverBox);
}

UIWindowHudSlotSelect::~UIWindowHudSlotSelect() {
    picks_.clear();
    // The member is a plain number, so the sound pack behind it has to be given back by hand.
    DestroySoundPak(selectSound_);
}

void UIWindowHudSlotSelect::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    const LoadTable& table = objects.LoadTable(recordName);
    LoadLayout(table);
    background_ = {table.GetFloat("backgroundColorRed", 0.0f), table.GetFloat("backgroundColorGreen", 0.0f),
                   table.GetFloat("backgroundColorBlue", 0.0f), table.GetFloat("backgroundAlpha", 0.0f)};
    leftOffset_ = table.GetInt("windowLeftPixelOffset", 0);
    bottomOffset_ = table.GetInt("windowBottomPixelOffset", 0);
    columnGap_ = table.GetInt("buttonXPixelSeparator", 0);
    rowGap_ = table.GetInt("buttonYPixelSeparator", 0);
    rowsPerColumn_ = table.GetInt("maxVerticalSkills", 0);
    const std::string sound = table.GetString("skillSelectSound", "");
    // A record without a sound leaves the pack from an earlier load in place.
    if (!sound.empty()) {
        ReplaceSoundPak(selectSound_, sound);
    }
    pickTemplate_ = table.GetString("pickTemplate", "");
    // Set on the class and not on one pick, so it applies to picks made later as well; the potion
    // entries below are shared in the same way.
    UIHotPick::SetEmptySlotBitmap(table.GetString("emptySlotBitmap", ""));
    LocalizationManager& texts = LocalizationManager::Instance();
    const std::string health = table.GetString("defaultHealthBitmap", "");
    const std::string mana = table.GetString("defaultManaBitmap", "");
    HotSlotOptionPotion::SetDisplayEntry(kHealthPotion, health, health,
                                         texts.Format("SimpleStringFormat", "tagHUDHealthPotion"));
    HotSlotOptionPotion::SetDisplayEntry(kManaPotion, mana, mana,
                                         texts.Format("SimpleStringFormat", "tagHUDEnergyPotion"));
}

bool UIWindowHudSlotSelect::HandleCancel() {
    if (!IsOpen()) {
        return false;
    }
    SetOpen(false);
    return true;
}

void UIWindowHudSlotSelect::SetOpen(bool open) {
    UIWidgetWindow::SetOpen(open);
    // Opening a list that is already open builds it afresh instead of adding to it, because
    // RebuildList clears first.
    if (open) {
        RebuildList();
    } else {
        ClearList();
    }
}

void UIWindowHudSlotSelect::ClearList() {
    // A pick the rollover manager still describes goes with the list.
    ClearRolloverSource();
    // This has to happen before the picks are deleted, as the manager holds a plain pointer to the
    // widget it describes. A widget from elsewhere is left alone.
    if (rollOverManager_ != nullptr) {
        const UIWidget* shown = rollOverManager_->GetRolloverWidget();
        const bool described = shown == this || std::any_of(picks_.begin(), picks_.end(),
                                                            [shown](const auto& pick) { return pick.get() == shown; });
        if (described) {
            rollOverManager_->SetRolloverWidget(nullptr);
        }
    }
    picks_.clear();
    // AddPick adds to these totals, so they must start from zero for each new list.
    listWidth_ = 0.0f;
    listHeight_ = 0.0f;
    pickCount_ = 0;
    firstColumnCount_ = 0;
    columnCount_ = 0;
    widestPick_ = 0.0f;
}

void UIWindowHudSlotSelect::RebuildList() {
    ClearList();
    // The player is kept as an id and looked up at each opening. Without a player or a target slot
    // the window is open with an empty list.
    Player* player = playerId_ == 0 ? nullptr : ObjectManager::Instance().GetObject<Player>(playerId_);
    if (player == nullptr || target_ == nullptr) {
        return;
    }
    for (uint32_t id : player->GetSkillManager().GetSkillIds()) {
        const Skill* skill = ObjectManager::Instance().GetObject<Skill>(id);
        if (skill != nullptr && target_->AcceptsSkill(*skill)) {
            auto option = std::make_unique<HotSlotOptionSkill>(id);
            option->SetOwner(player);
            AddPick(std::move(option));
        }
    }
    if (target_->AcceptsPotions()) {
        for (int32_t kind : {kHealthPotion, kManaPotion}) {
            auto option = std::make_unique<HotSlotOptionPotion>(kind);
            option->SetOwner(player);
            AddPick(std::move(option));
        }
    }
    if (target_->GetWidgetNumber() != UIHotSlot::kPrimaryWidget) {
        // A pick without an option is the empty choice; added last, it ends the list.
        AddPick(nullptr);
    }
    if (pickCount_ > 0) {
        // The width can only be set after the last pick is in. With 2 columns, a gap of 4 and a
        // widest pick of 60 it is 2 * (4 + 60) = 128. Each pick then gets the widest width, so
        // that the columns line up.
        listWidth_ = static_cast<float>(columnCount_) * (static_cast<float>(columnGap_) + widestPick_);
        frame_.SetRect({0.0f, 0.0f, listWidth_, listHeight_});
        for (const auto& pick : picks_) {
            pick->SetWidth(widestPick_);
        }
    }
}

void UIWindowHudSlotSelect::AddPick(std::unique_ptr<HotSlotOption> option) {
    auto pick = std::make_unique<UIHotPick>(std::move(option));
    pick->LoadFromRecord(pickTemplate_);
    pick->Prepare();
    // Read before the move below, which leaves the local pointer empty.
    const Rect rect = pick->GetRect();
    picks_.push_back(std::move(pick));
    // Only the first column adds to the height, as later columns are no longer than it in rows.
    // With 5 rows per column, 7 picks of height 40 and a gap of 2, the height is 5 * 42 = 210.
    if (firstColumnCount_ < rowsPerColumn_) {
        listHeight_ += rect.height + static_cast<float>(rowGap_);
        ++firstColumnCount_;
    }
    // Guards the remainder below against division by zero. With 5 rows per column, picks 0 and 5
    // each start a column, so 7 picks make 2 columns.
    if (rowsPerColumn_ != 0) {
        widestPick_ = std::max(widestPick_, rect.width);
        if (pickCount_ % rowsPerColumn_ == 0) {
            ++columnCount_;
        }
    }
    ++pickCount_;
}

Vec2 UIWindowHudSlotSelect::ListCorner(Vec2 origin, Vec2 scale) const {
    float left = origin.x + scale.x * (position_.x - static_cast<float>(leftOffset_));
    const float bottom = origin.y + scale.y * (position_.y - static_cast<float>(bottomOffset_));
    // The list grows upwards from a fixed bottom edge. With a scale of 2, a bottom at 560 and a
    // list height of 210, the top is at 560 - 420 = 140.
    float top = bottom - scale.y * listHeight_;
    // The cast is there because this method is const; the frame is only read for its corner's
    // width.
    UIStretchyBitmapBorders& frame = const_cast<UIStretchyBitmapBorders&>(frame_);
    const float cornerWidth = std::trunc(frame.GetUpperRightBitmap().GetRect().width);
    const float right = left + scale.x * (listWidth_ + cornerWidth);
    // The frame's right corner counts towards the right edge. An edge at 1290.6 on a screen 1280
    // wide moves the list 10 pixels to the left; less than one whole pixel too far moves nothing.
    const float overflow = std::trunc(right - CurrentScreenSize().x);
    if (overflow > 0.0f) {
        left -= overflow;
    }
    // A list taller than the space above the slot starts at the screen's top edge and reaches
    // further down instead.
    top = std::max(top, 0.0f);
    return {left, top};
}

void UIWindowHudSlotSelect::RenderList(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale) {
    if (!IsOpen()) {
        return;
    }
    const Vec2 corner = ListCorner(origin, scale);
    canvas.FillRect({corner.x, corner.y, scale.x * listWidth_, scale.y * listHeight_}, background_);
    const Rect upperLeft = frame_.GetUpperLeftBitmap().GetRect();
    // The frame is shifted by its upper left corner piece, so that the border lies around the
    // picks and not over them.
    frame_.Render(canvas, {corner.x - scale.x * upperLeft.width, corner.y - scale.y * upperLeft.height}, scale, 1.0f);
    Vec2 cursor = corner;
    int32_t row = 0;
    for (const auto& pick : picks_) {
        pick->Render(canvas, cursor, scale, 1.0f);
        pick->SetScreenPosition(cursor);
        StepToNextPick(cursor, row, *pick, corner, scale);
    }
}

void UIWindowHudSlotSelect::StepToNextPick(Vec2& cursor, int32_t& row, const UIHotPick& pick, Vec2 corner,
                                           Vec2 scale) const {
    // With 2 rows per column, the first pick moves the point down and the second one fills the
    // column, so the point returns to the top and moves right by the widest pick plus the gap. The
    // step down uses the pick's own height, the step right the common width.
    if (row < rowsPerColumn_) {
        cursor.y += (pick.GetRect().height + static_cast<float>(rowGap_)) * scale.y;
        ++row;
    }
    if (row >= rowsPerColumn_) {
        row = 0;
        cursor.x += (widestPick_ + static_cast<float>(columnGap_)) * scale.x;
        cursor.y = corner.y;
    }
}

bool UIWindowHudSlotSelect::HandleListPointerEvent(const InputDevice::PointerEvent& event, Vec2 origin,
                                                   UIWidget** hitWidget, Vec2 scale) {
    if (!IsOpen()) {
        return false;
    }
    const Vec2 corner = ListCorner(origin, scale);
    const Rect outer = frame_.GetOuterRect().Scale(scale.x, scale.y);
    const bool inside =
        RectContainsPoint({outer.x + corner.x, outer.y + corner.y, outer.width, outer.height}, {event.x, event.y});
    const bool release = event.kind == PointerKind::kRelease;
    // Lifting the finger outside closes the list without changing the slot, and the event still
    // counts as not handled.
    if (!inside) {
        ClearRolloverSource();
        if (release) {
            SetOpen(false);
        }
        return false;
    }
    UIWidget* source = this;
    bool chosen = false;
    Vec2 cursor = corner;
    int32_t row = 0;
    // Unless a choice ends the loop, it visits the remaining picks even after a hit, so that a
    // pick the pointer has left loses its highlight.
    for (const auto& pick : picks_) {
        UIWidget* hit = nullptr;
        if (pick->HandlePointerEvent(event, cursor, &hit, scale)) {
            pick->SetHighlighted(true);
            source = pick.get();
            if (release && target_ != nullptr) {
                // The option must be handed over here, while the pick still exists; the close
                // further down deletes it.
                target_->SetOption(pick->GetOption());
                if (SoundPak* sound = FindSoundPak(selectSound_)) {
                    sound->Play(true, nullptr, 1.0f);
                }
                chosen = true;
                break;
            }
        } else {
            pick->SetHighlighted(false);
        }
        StepToNextPick(cursor, row, *pick, corner, scale);
    }
    // A release on a gap between picks also ends here: the list closes and the slot keeps its
    // option.
    if (chosen || release) {
        // Closing deletes the picks, the one just chosen included: nothing may describe it now.
        SetOpen(false);
        return true;
    }
    // Reports the pick under the pointer, or the window itself when the pointer is on the border
    // or a gap.
    if (hitWidget != nullptr) {
        *hitWidget = source;
    }
    return true;
}

} // namespace GAME
