/*
 * Combines a statistics page, two buttons and a skill point mark in one rectangle. Drawing,
 * updates and opening go to the page picked by SelectedTab, while pointer events are offered to
 * the buttons first and reach the page only if no button takes them. Button events come back
 * through OnButtonEvent, which closes this window and asks the player HUD for another. The player
 * is looked up again by id at each use, so a vanished player is simply skipped.
 */
#include "Main/Windows/UICharacterPane.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/UIWidgetWindow.h"
#include "Main/Windows/UICharStatsTab1.h"
#include "Main/Windows/UICharStatsTab2.h"

#include <algorithm>

namespace GAME {

UICharacterPane::UICharacterPane()
    : tab1_(std::make_unique<UICharStatsTab1>()), tab2_(std::make_unique<UICharStatsTab2>()) {
    // These are borrowed pointers to pages owned by the two unique_ptr members. The position in
    // the list is the index that selectedTab_ uses.
    tabs_ = {tab1_.get(), tab2_.get()};
    // Registering with this pane as listener is what leads to OnButtonEvent. The inventory picture
    // is a plain bitmap and is not registered.
    buttons_.AddButton(&skillButton_, this);
    buttons_.AddButton(&questButton_, this);
}

UICharacterPane::~UICharacterPane() = default;

UICharStatsTab* UICharacterPane::SelectedTab() const {
    return tabs_[selectedTab_];
}

void UICharacterPane::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    paneRect_ = ReadPaneRect(table);
    tab1_->LoadFromRecord(table.GetString("characterTab1", ""));
    inventoryButton_.LoadFromRecord(table.GetString("inventoryButton", ""));
    skillButton_.LoadFromRecord(table.GetString("skillButton", ""));
    questButton_.LoadFromRecord(table.GetString("questButton", ""));
    levelUpBitmap_.LoadFromRecord(table.GetString("skillLvlUpBitmap", ""));
    levelUpBitmap_.ScaleSize(kLevelUpBitmapScale);
    const std::string pulse = table.GetString("lvlUpColorPulse", "");
    // With no pulse record pulse_ stays null and pulseColour_ keeps its initial ones, so the mark
    // is drawn steadily at alpha 1.
    if (!pulse.empty()) {
        pulse_ = std::make_unique<ColorPulse>(pulse);
    }
}

void UICharacterPane::SetWindowOpen(bool open) {
    if (window_ != nullptr) {
        window_->SetOpen(open);
    }
}

void UICharacterPane::SetPlayerId(uint32_t playerId) {
    playerId_ = playerId;
    // Every page gets the id, not just the selected one, so they stay on the same character.
    for (UICharStatsTab* tab : tabs_) {
        tab->SetCharacterId(playerId);
    }
}

void UICharacterPane::SetOwnerUI(InGameUI* inGameUI) {
    inGameUI_ = inGameUI;
    for (UICharStatsTab* tab : tabs_) {
        tab->SetInGameUI(inGameUI);
    }
}

void UICharacterPane::LoadResources() {
    tab1_->ReloadTextures();
    skillButton_.LoadResources();
    questButton_.LoadResources();
    inventoryButton_.ReloadTexture();
    levelUpBitmap_.ReloadTexture();
}

void UICharacterPane::ReleaseResources() {
    tab1_->ReleaseTextures();
    skillButton_.ReleaseResources();
    questButton_.ReleaseResources();
    inventoryButton_.ReleaseTexture();
    levelUpBitmap_.ReleaseTexture();
}

void UICharacterPane::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    // The smaller factor serves both axes to keep proportions: a scale of 1.5 by 1.2 becomes 1.2
    // by 1.2. HandlePointerEvent does the same, and the two must agree or clicks miss what is
    // drawn.
    const float u = std::min(scale.x, scale.y);
    const Vec2 s{u, u};
    SelectedTab()->Render(canvas, origin, s, alpha);
    inventoryButton_.Render(canvas, origin, s, alpha);
    skillButton_.Render(canvas, origin, s, alpha);
    questButton_.Render(canvas, origin, s, alpha);
    if (levelUpShown_) {
        // Only the fourth pulse component is used, as the alpha; the pane's own alpha does not
        // affect the mark.
        levelUpBitmap_.Render(canvas, origin, s, pulseColour_[3]);
    }
}

void UICharacterPane::OnOpen() {
    SelectedTab()->OnOpen();
    TheGameEngine().UnlockTutorial(kTutorialPage, true);
    // The skill button and the mark are set from the player on opening only, so points gained or
    // spent while the pane is open do not change the mark. Without a player both keep their
    // earlier state.
    Player* player = playerId_ != 0 ? ObjectManager::Instance().GetObject<Player>(playerId_) : nullptr;
    if (player != nullptr) {
        skillButton_.SetHidden(player->GetSkillManager().GetMasteriesAllowed() == 0);
        levelUpShown_ = player->GetSkillPoints() > 0;
    }
}

bool UICharacterPane::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                         Vec2 scale) {
    // Reset for each event, so DidTabConsume speaks of the latest one only.
    tabConsumed_ = false;
    const float u = std::min(scale.x, scale.y);
    const Vec2 s{u, u};
    const Rect screen{origin.x + paneRect_.x * u, origin.y + paneRect_.y * u, paneRect_.width * u,
                      paneRect_.height * u};
    if (!RectContainsPoint(screen, Vec2{event.x, event.y})) {
        return false;
    }
    if (!buttons_.HandlePointerEvent(event, origin, hitWidget, s)) {
        tabConsumed_ = SelectedTab()->HandlePointerEvent(event, origin, hitWidget, s);
    }
    // Any event inside the pane counts as handled, even if neither a button nor the page took it.
    // DidTabConsume tells the difference.
    return true;
}

void UICharacterPane::Update(uint32_t elapsedMs) {
    if (playerId_ != 0 && ObjectManager::Instance().GetObject<Player>(playerId_) != nullptr) {
        SelectedTab()->Update(elapsedMs);
    }
    // The pulse advances even when there is no player.
    if (pulse_ != nullptr) {
        pulseColour_ = pulse_->Update(static_cast<int32_t>(elapsedMs));
    }
}

void UICharacterPane::OnButtonEvent(int32_t kind, UIButton* button) {
    if (kind != 1) {
        return;
    }
    UIPlayerHud* hud = inGameUI_ != nullptr ? inGameUI_->GetPlayerHud() : nullptr;
    if (button == &skillButton_) {
        // This window closes before the other opens, and it closes even when there is no HUD to
        // open one.
        SetWindowOpen(false);
        if (hud != nullptr) {
            hud->OpenSkillsWindow();
        }
    } else if (button == &questButton_) {
        SetWindowOpen(false);
        if (hud != nullptr) {
            hud->OpenQuestWindow();
        }
    }
}

} // namespace GAME
