// Tutorial unlocks and hint timers, the ban question and the player inboxes of the GameEngine.
#include "Game/Rules/GameEngine.h"

#include "Game/Characters/Player.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/PlayerNetInfo.h"
#include "Game/Rules/GameEngineNetworkInterface.h"
#include "Game/Rules/PlayerManager.h"
#include "Utility/Unicode.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Utility/Time/Clocks.h"

namespace GAME {

namespace {

// Each of these page numbers is handed to UnlockTutorial, which does nothing for a number at or
// above kTutorialPageCount, so a page added here must stay below that count or its hint is lost
// without a sign.
constexpr uint32_t kSkillUsePage = 29;
constexpr uint32_t kMasteryOnlyPage = 32;
constexpr uint32_t kUnspentPointsPage = 31;
constexpr uint32_t kQuestPage = 28;
constexpr uint32_t kPotionPage = 30;
constexpr uint32_t kSkillRaisedPage = 22;

constexpr int32_t kSkillUseHintMs = 300000;
constexpr int32_t kUnspentPointsHintMs = 600000;
// Compared with >, so the quest hint comes once 600000 ms have gathered. The unspent points limit
// also uses > and needs 600001 ms, while the skill use limit uses >= and is met at exactly 300000
// ms.
constexpr int32_t kNoQuestHintMs = 599999;
constexpr int32_t kItemsBeforeQuestHint = 15;
constexpr int32_t kDeathsBeforePotionHint = 3;

} // namespace

// ---- Tutorial unlocks and hint timers ----------------------------------------------------------

void GameEngine::UnlockTutorial(uint32_t page, bool raiseEvent) {
    // The range test must come first, since it guards the index into tutorialUnlocked_. A page
    // already unlocked ends here too, which keeps it in tutorialOrder_ once and sends its event at
    // most once between resets.
    if (page >= kTutorialPageCount || tutorialUnlocked_[page]) {
        return;
    }
    tutorialUnlocked_[page] = true;
    tutorialOrder_.push_back(static_cast<int32_t>(page));
    if (raiseEvent) {
        GameEvent_TutorialUnlock event;
        event.pageId = static_cast<int32_t>(page);
        EventManager::Instance()->SendEvent(event, "GameEvent_TutorialUnlock");
    }
}

// The order list and the unlocked set describe the same pages, so they are emptied together; a
// page left in the set could not enter the list again.
void GameEngine::ResetTutorialState() {
    hints_ = HintState();
    tutorialOrder_.clear();
    tutorialUnlocked_.reset();
    tutorialPopupsOff_ = false;
}

// The conditions below stay true after their hint has been given, so the same page is asked for on
// update after update; UnlockTutorial drops the repeats.
void GameEngine::UpdateHintTimers(int32_t elapsedMs, Player* localPlayer) {
    if (hints_.skillPointsSpent >= 1) {
        // While the flag is set the timer is held at zero, so the full 300000 ms count from the
        // moment it is cleared.
        if (hints_.hotSlotsChanged) {
            hints_.skillUseTimerMs = 0;
        } else {
            hints_.skillUseTimerMs += elapsedMs;
            if (hints_.skillUseTimerMs >= kSkillUseHintMs) {
                UnlockTutorial(kSkillUsePage, true);
            }
        }
    } else if (hints_.masteryPointsSpent >= 9) {
        UnlockTutorial(kMasteryOnlyPage, true);
    }

    if (localPlayer == nullptr) {
        hints_.attributePointsTimerMs = 0;
        hints_.skillPointsTimerMs = 0;
    } else {
        // The two timers measure unbroken time with points left over: spending the last point, or
        // having no local player, starts the count again from zero.
        hints_.attributePointsTimerMs =
            localPlayer->GetAttributePoints() > 0 ? hints_.attributePointsTimerMs + elapsedMs : 0;
        hints_.skillPointsTimerMs = localPlayer->GetSkillPoints() > 0 ? hints_.skillPointsTimerMs + elapsedMs : 0;
    }
    if (hints_.attributePointsTimerMs > kUnspentPointsHintMs || hints_.skillPointsTimerMs > kUnspentPointsHintMs) {
        UnlockTutorial(kUnspentPointsPage, true);
    }

    if (!hints_.questMarkerSeen) {
        hints_.noQuestTimerMs += elapsedMs;
        // Either condition is enough. With a limit of 15, it is the sixteenth item picked up that
        // brings the hint before the time is over.
        if (hints_.noQuestTimerMs > kNoQuestHintMs || hints_.itemsPickedUp > kItemsBeforeQuestHint) {
            UnlockTutorial(kQuestPage, true);
        }
    }

    if (hints_.deaths >= kDeathsBeforePotionHint && !hints_.potionUsed && hints_.potionPickedUp) {
        UnlockTutorial(kPotionPage, true);
    }

    // A raised skill is not forgotten during a pause; the flag stays set and the page opens on the
    // first update after it.
    if (hints_.skillRaised && !IsGameplayTimePaused()) {
        UnlockTutorial(kSkillRaisedPage, true);
    }
}

// ---- Ban question ------------------------------------------------------------------------------

void GameEngine::AskBanPlayer(uint32_t playerId, bool ask) {
    LocalizationManager& texts = LocalizationManager::Instance();
    const std::wstring name = GetPlayerName(playerId);
    // The ban takes two calls: the first puts the question and remembers the target, the second,
    // with ask false, acts on the player id it is given.
    if (ask) {
        messages_.AddMessage(MessageButtons::YesOrNo, 0, kBanQuestionType, texts.Format("tagQuestionBan", name), true,
                             true);
        pendingBanTarget_ = playerId;
        return;
    }
    // The ban is carried out on the network slot of the player asked about, never by name (two
    // players may share one) and never on the host's own slot.
    const std::wstring message = texts.Format("tagMessageBan", name);
    if (const PlayerManagerClient* players = GetPlayerManagerClient();
        players != nullptr && currentInterface_ != nullptr) {
        for (uint32_t id : players->GetPlayerIds()) {
            if (id != playerId) {
                currentInterface_->SendRemoteWMessage(id, true, message);
            }
        }
    }
    const int32_t slot = NetworkSlotOf(playerId);
    ConnectionManager* connection = TheEngine().GetConnectionManager();
    // Without a connection the own slot counts as 0, so a player on slot 0 is still spared.
    const int32_t ownSlot = connection != nullptr ? connection->GetHostId() : 0;
    if (playerId == 0 || slot == ownSlot) {
        return;
    }
    if (connection != nullptr) {
        connection->BanHost(slot, kBanReason);
    }
    Engine::Log(Engine::kLogInfo, "Banning Host %d (%s)", slot, WideToUtf8(name));
}

// ---- Notifications, chat and party notices -----------------------------------------------------

void GameEngine::AddNotification(int32_t kind, const std::wstring& text, bool replaceAll) {
    AddNotificationRecord(Notification{kind, {text}}, replaceAll);
}

void GameEngine::AddNotificationLines(int32_t kind, const std::vector<std::wstring>& lines, bool replaceAll) {
    AddNotificationRecord(Notification{kind, lines}, replaceAll);
}

void GameEngine::AddNotificationRecord(Notification notification, bool replaceAll) {
    if (replaceAll) {
        notifications_.clear();
    }
    // Only the newest entry is compared: A, A leaves one entry, while A, B, A leaves three. After
    // replaceAll the list is empty, so the new record is kept in any case.
    if (!notifications_.empty() && notifications_.back() == notification) {
        return;
    }
    notifications_.push_back(std::move(notification));
}

// Takes the oldest entry. An empty list gives a default Notification, which the caller has to
// recognise as nothing to show.
Notification GameEngine::TakeFirstNotification() {
    if (notifications_.empty()) {
        return {};
    }
    Notification first = std::move(notifications_.front());
    notifications_.erase(notifications_.begin());
    return first;
}

void GameEngine::AddChatLine(const std::wstring& sender, const std::wstring& line, uint32_t channel) {
    chatLines_.push_back({sender, line, channel});
}

void GameEngine::TakeChatLines(std::vector<ChatLine>& out) {
    out = std::move(chatLines_);
    // A vector that was moved from holds an unspecified content, so it is cleared before new lines
    // are added.
    chatLines_.clear();
}

void GameEngine::PushPartyNotice(uint32_t playerId, uint8_t flag) {
    partyNotices_.push_back({playerId, flag});
}

PartyNotice GameEngine::PopPartyNotice() {
    if (partyNotices_.empty()) {
        return {};
    }
    // Copied before the erase, which destroys the front element. With no notice waiting, a default
    // PartyNotice is returned.
    const PartyNotice oldest = partyNotices_.front();
    partyNotices_.erase(partyNotices_.begin());
    return oldest;
}

} // namespace GAME
