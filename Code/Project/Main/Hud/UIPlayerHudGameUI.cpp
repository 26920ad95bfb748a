// The HUD's face towards the game rules: the twenty operations of GameUIInterface, and the four
// named events it follows (merchant market, teleport menu, level-up and skill-up).
#include "Main/Hud/UIPlayerHud.h"

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Player.h"
#include "Game/Quests/DialogPak.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/MessageQueue.h"
#include "Game/Skills/SkillManager.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIDialogWindow.h"
#include "Main/Menus/MenuManager.h"

namespace GAME {

namespace {

// One fade length serves both ends of a banner, so fade-in, hold and fade-out add up to 400 + 2300
// + 400 = 3100 ms.
constexpr int32_t kBannerFadeMs = 400;
constexpr int32_t kBannerHoldMs = 2300;
/// The tutorial page that explains the character sheet, unlocked at the first level-up.
constexpr uint32_t kLevelUpTutorialPage = 14;

// Id 0 stands for no player. Without the first test, an event carrying 0 would match whenever the
// engine's own local player id is 0 as well.
bool IsLocalPlayer(uint32_t playerId) {
    return playerId != 0 && playerId == TheGameEngine().GetLocalPlayerId();
}

} // namespace

void UIPlayerHud::RegisterGameEventHandlers() {
    marketHandler_.SetOwner(this);
    teleportMenuHandler_.SetOwner(this);
    levelUpHandler_.SetOwner(this);
    skillUpHandler_.SetOwner(this);
}

// --- Status icons ---

void UIPlayerHud::AddStatusIcon(uint32_t skillId) {
    statusIcons_.AddOrRefresh(skillId);
}

void UIPlayerHud::RemoveStatusIcon(uint32_t skillId) {
    statusIcons_.Remove(skillId);
}

// --- The conversation window ---

void UIPlayerHud::OpenNpcDialogWindow(uint32_t npcId, uint32_t playerId, Speakable* conversation) {
    // Null closes whatever conversation is showing, so dialogWindow_ is empty before the new
    // window is built and only one window is current at a time.
    CloseDialogWindow(nullptr);
    dialogWindow_ = std::make_unique<UIDialogWindow>(npcId, playerId, conversation, this);
    dialogWindow_->LoadFromRecord(npcDialogRecord_);
    dialogWindow_->Start();
}

void UIPlayerHud::OpenEndGameDialogWindow(Speakable* conversation) {
    CloseDialogWindow(nullptr);
    dialogWindow_ = std::make_unique<UIDialogWindow>(conversation, this);
    dialogWindow_->LoadFromRecord(endGameDialogRecord_);
    // Input is switched off before the window starts. This window is also built without an NPC or
    // player id, unlike the one for an NPC.
    dialogWindow_->SetNoInput(true);
    dialogWindow_->Start();
}

// A null conversation matches any window. A non-null one closes only the window that shows it, so
// a late request for conversation A leaves a window already opened for B alone.
void UIPlayerHud::CloseDialogWindow(Speakable* conversation) {
    if (dialogWindow_ == nullptr) {
        return;
    }
    if (conversation != nullptr && dialogWindow_->GetSpeakable() != conversation) {
        return;
    }
    // The window may be closing from inside its own update: it is deleted at the next HUD update.
    std::unique_ptr<UIDialogWindow> closing = std::move(dialogWindow_);
    // The move above has already emptied dialogWindow_. If Finish leads back into this method, the
    // nested call returns at its first test instead of finishing the window twice.
    closing->Finish();
    closedDialogWindows_.push_back(std::move(closing));
}

bool UIPlayerHud::IsDialogWindowShown() const {
    return dialogWindow_ != nullptr && dialogWindow_->IsShown();
}

// Compares addresses only. A null argument therefore matches an open window whose source is null,
// and without a window the answer is false.
bool UIPlayerHud::IsDialogWindowFrom(const Speakable* conversation) const {
    return dialogWindow_ != nullptr && dialogWindow_->GetSpeakable() == conversation;
}

void UIPlayerHud::DetachDialogSource() {
    if (dialogWindow_ != nullptr) {
        dialogWindow_->DetachSpeakable();
    }
}

// The window takes ownership only of the very object it already shows, and only if it does not own
// it yet. In every other case the source is destroyed with the parameter, so the caller must not
// use it after the call.
void UIPlayerHud::GiveSourceToDialogWindow(std::unique_ptr<Speakable> source) {
    if (dialogWindow_ != nullptr && source != nullptr && dialogWindow_->GetSpeakable() == source.get() &&
        !dialogWindow_->OwnsSpeakable()) {
        dialogWindow_->TakeOwnership(std::move(source));
    }
}

// --- Skill reclaim and banners ---

bool UIPlayerHud::OpenSkillReclaim(uint32_t npcId) {
    Player* player = FindPlayer();
    if (player == nullptr) {
        return false;
    }
    // At least one mastery is needed. True means that the window was opened; a missing player
    // gives false silently, while a player without masteries gets the message below and false.
    if (player->GetSkillManager().CountMasteries() > 0) {
        CloseMainWindows();
        // The mode and the NPC id are set before the window opens, so both are in place by the
        // time it does.
        skillsWindow_.SetReallocationMode(true);
        skillsWindow_.SetReallocatorId(npcId);
        skillsWindow_.SetOpen(true);
        return true;
    }
    const std::wstring text = LocalizationManager::Instance().Format("SimpleStringFormat", "tagReclaimNoPoints");
    TheGameEngine().GetMessageQueue().AddMessage(MessageButtons::Confirm, 0, 16, text, true, true);
    return false;
}

void UIPlayerHud::ShowTextBanner(const std::wstring& text, const std::array<float, 4>& colour, float x, float y) {
    // The callback holds a plain pointer to this HUD, so the banner must not outlive it. The
    // banner passes itself, which tells RemoveBanner which one is done.
    auto banner = std::make_unique<UITextBanner>(text, colour, [this](UITextBanner& done) { RemoveBanner(&done); });
    banner->SetFadeInTime(kBannerFadeMs);
    banner->SetFadeOutTime(kBannerFadeMs);
    banner->SetHoldTime(kBannerHoldMs);
    banner->SetPosition({x, y});
    banner->Start();
    // The move leaves the local pointer null, so all the setup and the start have to come before
    // it.
    AddBanner(std::move(banner));
}

// --- The application ---

void UIPlayerHud::QueueVideo(const char* videoName, bool skippable) {
    // With no application object the request is dropped without notice.
    if (gGame != nullptr) {
        gGame->QueueVideo(videoName, skippable);
    }
}

void UIPlayerHud::ShowSplashScreen(const std::string& pictureName, int32_t value) {
    if (gGame != nullptr) {
        gGame->ShowSplashScreen(pictureName, value);
    }
}

bool UIPlayerHud::SaveCharacter() {
    // The null test also decides the result: with no application object nothing is saved and the
    // caller gets false. The other save methods follow the same pattern.
    return gGame != nullptr && gGame->SaveCharacter();
}

bool UIPlayerHud::SaveCharacterNow() {
    return gGame != nullptr && gGame->SaveCharacterNow();
}

bool UIPlayerHud::SaveCharacterForDifficulty(int32_t difficulty) {
    return gGame != nullptr && gGame->SaveCharacterForDifficulty(difficulty);
}

bool UIPlayerHud::SaveQuests(bool synchronous) {
    return gGame != nullptr && gGame->SaveQuests(synchronous);
}

bool UIPlayerHud::SaveCharacterAndQuests() {
    return gGame != nullptr && gGame->SaveCharacterAndQuests();
}

void UIPlayerHud::RequestLeaveGame() {
    if (InGameUI* root = GetInGameUI(); root != nullptr) {
        root->RequestLeaveGame();
    }
}

void UIPlayerHud::RequestSinglePlayerMenu() {
    if (gGame != nullptr && gGame->GetMenuManager() != nullptr) {
        gGame->GetMenuManager()->SetNextMenu(MenuId::kPlaySingle);
    }
}

void UIPlayerHud::PushGameViewpoint() {
    if (gGame != nullptr) {
        gGame->PushViewpoint();
    }
}

void UIPlayerHud::ResetPlayerToStart() {
    if (gGame != nullptr) {
        gGame->ResetPlayerToStart();
    }
}

void UIPlayerHud::RenderHintPage(const LoadingHintPage& page, GraphicsCanvas& canvas, float scale, float opacity) {
    // The sizes become floats before they are halved, which keeps the half pixel: a width of 1365
    // gives 682.5, not 682.
    const Vec2 centre{static_cast<float>(canvas.GetDeviceWidth()) / 2.0f,
                      static_cast<float>(canvas.GetDeviceHeight()) / 2.0f};
    hintPageView_.Render(page, canvas, centre, scale, opacity);
}

// --- Named events ---

void UIPlayerHud::OnActivateNPCMarket(const GameEvent_ActivateNPCMarket& event) {
    if (IsLocalPlayer(event.characterId)) {
        OpenMerchantWindow(event.merchantId);
    }
}

void UIPlayerHud::OnActivateTeleportMenu(const GameEvent_ActivateTeleportMenu& event) {
    CloseMainWindows();
    // The source shrine is set first, so the map opens already knowing where the journey starts.
    worldMap_.SetSourceObjectId(event.shrineId);
    worldMap_.SetOpen(true);
}

void UIPlayerHud::OnPlayerLevelUp(const GameEvent_PlayerLevelUp& event) {
    if (!IsLocalPlayer(event.characterId)) {
        return;
    }
    FlashToggle(kCharacterToggle);
    TheGameEngine().UnlockTutorial(kLevelUpTutorialPage, true);
}

void UIPlayerHud::OnPlayerSkillUp(const GameEvent_PlayerSkillUp& event) {
    if (!IsLocalPlayer(event.characterId)) {
        return;
    }
    FlashToggle(kSkillsToggle);
    // The skill-up event, not the level-up one, raises this pulse. RoutePointer offers the
    // level-up button's rollover only while it is active.
    Pulse(HudPulseKind::LevelUp).active = true;
}

} // namespace GAME
