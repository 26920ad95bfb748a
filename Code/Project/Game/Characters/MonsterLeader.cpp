// A monster following a leader: summoned pets, charmed enemies and minions given to another
// monster. While it follows it takes the leader's team and may show a banner; when the time runs
// out, the two become enemies or the leader is gone, it returns to its former side, except that a
// player's pet dies with its master. Also the two small kinds built on it, pets and guards.

#include "Engine/Core/Engine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/AI/ControllerCombat.h"
#include "Game/Attributes/AttributePak.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Log.h"

namespace GAME {

GAME_REGISTER_CLASS(Pet, Monster);
GAME_REGISTER_CLASS(Guard, Monster);

namespace {

constexpr uint32_t kPetTutorialPage = 34;

} // namespace

void Monster::JoinMe(uint32_t leaderId, int32_t durationMs, bool showBanner) {
    if (durationMs == -1 && showStatusWidgetWhenPet_ && leaderId != 0 &&
        leaderId == TheGameEngine().GetLocalPlayerId()) {
        petWidgetShown_ = true;
        TheGameEngine().AddPlayerPet(GetObjectId());
        TheGameEngine().UnlockTutorial(kPetTutorialPage, true);
    }
    if (joinTimerMs_ > 0) {
        Log(LogLevel::Information, "Monster::JoinMe() called on (%d): has already joined.", GetObjectId());
        return;
    }
    auto* leader = ObjectManager::Instance().GetObject<Character>(leaderId);
    if (leader == nullptr) {
        Log(LogLevel::Detail, "Monster::JoinMe() called by invalid target %d", leaderId);
        return;
    }
    savedTeam_ = GetTeam();
    previousLeaderId_ = leaderId_;
    joinTimerMs_ = durationMs;
    SetTeam(leader->GetTeam());
    leaderId_ = leaderId;
    UpdateForcedUpdate(leaderId_);
    ClearThreat();
    leaderIsPlayer_ = leader->IsA<Player>();
    if (showBanner) {
        const bool human = GetTeam().GetMajor() == static_cast<int32_t>(TeamMajor::Human);
        ShowPetBanner(
            TheGameEngine().GetGameEngineTable().GetString(human ? "playerPetBannerName" : "monsterPetBannerName", ""));
    }
}

void Monster::RemoveBanner(uint32_t& bannerId) {
    if (bannerId == 0) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    Object* banner = objects.GetObject(bannerId);
    if (bannerId == attachedMarkerId_) {
        if (banner != nullptr && banner->IsA<Entity>()) {
            DetachEntity(static_cast<Entity*>(banner));
        }
        attachedMarkerId_ = 0;
    }
    if (banner != nullptr) {
        objects.DestroyObject(banner, __FILE__, __LINE__);
    }
    bannerId = 0;
    if (attachedMarkerId_ == 0) {
        RefreshMarker();
    }
}

void Monster::ShowPetBanner(const std::string& recordName) {
    RemoveBanner(petBannerId_);
    if (recordName.empty()) {
        return;
    }
    if (auto* banner = ObjectManager::Instance().CreateObjectFromFile<Actor>(recordName)) {
        petBannerId_ = banner->GetObjectId();
        RefreshMarker();
    }
}

void Monster::RefreshMarker() {
    ObjectManager& objects = ObjectManager::Instance();
    if (attachedMarkerId_ != 0) {
        if (auto* attached = objects.GetObject<Entity>(attachedMarkerId_)) {
            DetachEntity(attached);
        }
        attachedMarkerId_ = 0;
    }
    const uint32_t chosen = selectionBannerId_ != 0 ? selectionBannerId_ : petBannerId_;
    auto* banner = objects.GetObject<Actor>(chosen);
    if (banner == nullptr) {
        return;
    }
    // The banner keeps its own size whatever the monster's.
    const float scale = GetScale();
    banner->SetScale(scale != 0.0f ? banner->GetBaseScale() / scale : banner->GetBaseScale());
    AttachEntity(banner, Coords::FromTranslation({0.0f, 1.0f, 0.0f}), kBannerPoint);
    attachedMarkerId_ = chosen;
}

void Monster::SetSelectionBanner(const std::string& recordName) {
    RemoveBanner(selectionBannerId_);
    if (recordName.empty()) {
        return;
    }
    if (auto* banner = ObjectManager::Instance().CreateObjectFromFile<Actor>(recordName)) {
        selectionBannerId_ = banner->GetObjectId();
    }
    RefreshMarker();
}

void Monster::ClearSelectionBanner() {
    RemoveBanner(selectionBannerId_);
    RefreshMarker();
}

void Monster::RemoveAllBanners() {
    RemoveBanner(selectionBannerId_);
    RemoveBanner(petBannerId_);
}

void Monster::UpdateLeader(int elapsedMs) {
    TeamRelation* teams = TheGameEngine().GetTeamTable();
    if (teams != nullptr && teams->AreEnemiesById(GetObjectId(), leaderId_)) {
        LeaveLeader();
        return;
    }
    if (joinTimerMs_ >= 1) {
        joinTimerMs_ -= elapsedMs;
        if (joinTimerMs_ < 1) {
            LeaveLeader();
        }
        return;
    }
    auto* leader = ObjectManager::Instance().GetObject<Character>(leaderId_);
    if (leader != nullptr && leader->CanAct()) {
        return;
    }
    if (leaderIsPlayer_) {
        // A player's pet dies with its master.
        if (ControllerCombat* controller = GetControllerCombat()) {
            controller->OnStartDeath();
        }
        return;
    }
    LeaveLeader();
}

void Monster::LeaveLeader() {
    RemoveBanner(petBannerId_);
    joinTimerMs_ = -1;
    SetTeam(savedTeam_);
    leaderId_ = previousLeaderId_;
    UpdateForcedUpdate(leaderId_);
    // The former leader is not followed twice: a second leave must not return to it again.
    previousLeaderId_ = 0;
    ClearThreat();
    leaderIsPlayer_ = ObjectManager::Instance().GetObject<Player>(leaderId_) != nullptr;
}

// --- Pet and Guard ---

AttributePak* Pet::GetBalancePak() const {
    return TheGameEngine().GetPetAttributePak();
}

void Guard::Load(const LoadTable& record) {
    Monster::Load(record);
    SetTeam(TeamRelation::HumanTeam());
    SetInvincible(true);
}

} // namespace GAME
