/*
 * Holds what the statistics pages share: finding the character, refilling the accumulator at
 * intervals and passing a picked rollover to the HUD. A page picks a rollover during a pointer
 * event and calls ReportRollover, which stores it and registers the page; GetRolloverText later
 * fills in the text from that stored choice.
 */
#include "Main/Windows/UICharStatsTab.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/UIRollOverManager.h"
#include "Main/Widgets/UIRolloverDescription.h"

namespace GAME {

Vec2 UICharStatsTab::lastPointer_{0.0f, 0.0f};
PlayTimeCache UICharStatsTab::playTime_;

UICharStatsTab::UICharStatsTab() : accumulator_(std::make_unique<CombatDisplayAccumulator>()) {}

// Defined here because destroying the unique_ptr needs the complete accumulator type, which the
// header only declares.
UICharStatsTab::~UICharStatsTab() = default;

void UICharStatsTab::LoadTabRect(const LoadTable& table) {
    tabRect_ = {static_cast<float>(table.GetInt("vecX", 0)), static_cast<float>(table.GetInt("vecY", 0)),
                static_cast<float>(table.GetInt("extX", 0)), static_cast<float>(table.GetInt("extY", 0))};
    if (IsUIAutoScaleEnabled()) {
        tabRect_ = ScaleRectToScreen(tabRect_);
    }
}

Rect UICharStatsTab::HitRect(Vec2 origin, Vec2 scale) const {
    // With origin 50, scale 2, x 10 and width 100, the result starts at 70 and is 200 wide.
    return {tabRect_.x * scale.x + origin.x, tabRect_.y * scale.y + origin.y, tabRect_.width * scale.x,
            tabRect_.height * scale.y};
}

Player* UICharStatsTab::FindPlayer() const {
    return characterId_ != 0 ? ObjectManager::Instance().GetObject<Player>(characterId_) : nullptr;
}

bool UICharStatsTab::RefillCheck(Player& player, bool resolve) {
    // The comparison is strict: at 500 ms nothing happens, at 501 ms the accumulator is refilled.
    // valuesDirty_ is not cleared here, so each call refills while it stays set.
    if (refreshTimerMs_ <= kRefreshMs && !valuesDirty_) {
        return false;
    }
    // Without this the bonuses would be added to those of the last refill.
    accumulator_->Clear();
    player.CollectAttributeBonuses(*accumulator_);
    if (resolve) {
        accumulator_->ResolveDefense(&player, kUnscaled, 0.0f, 0.0f, 0.0f);
    }
    refreshTimerMs_ = 0;
    return true;
}

void UICharStatsTab::ReportRollover(UIRolloverDescription* chosen, UIWidget* hit) {
    // A row whose page names no rollover record has no rollover.
    if (chosen != nullptr && !chosen->IsLoaded()) {
        chosen = nullptr;
    }
    currentRollover_ = chosen;
    // Picks of A, A, none, A give true, false, false, true: passing over an empty place makes the
    // same rollover count as new again.
    rolloverChanged_ = chosen != nullptr && chosen != previousRollover_;
    UIPlayerHud* hud = inGameUI_ != nullptr ? inGameUI_->GetPlayerHud() : nullptr;
    if (hud != nullptr) {
        hud->GetRollOverManager().SetRolloverWidget(chosen != nullptr ? this : hit);
    }
    previousRollover_ = currentRollover_;
}

void UICharStatsTab::GetRolloverText(RolloverContent& content) {
    if (currentRollover_ == nullptr) {
        return;
    }
    if (rolloverChanged_) {
        content.restart = true;
    }
    currentRollover_->SetInGameUI(inGameUI_);
    content.placement = RolloverPlacement::kAbove;
    // A rectangle without size, so the text is anchored to the pointer itself.
    content.anchor = {lastPointer_.x, lastPointer_.y, 0.0f, 0.0f};
    currentRollover_->GetRolloverText(content);
}

} // namespace GAME
