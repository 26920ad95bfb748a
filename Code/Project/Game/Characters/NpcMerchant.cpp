/*
 * Turns NPCs into service providers: one kind opens a market, the other the skill reclaim window.
 * Loading picks the marker, entering a level sets up the market client, and engaging a merchant
 * plays a greeting and sends the market event. The conversation pack is shared state: a line group
 * is selected on it first and played later. For merchants a countdown, started by each
 * conversation, decides in the update which greeting comes next.
 */
#include "Game/Characters/NpcMerchant.h"

#include "Engine/Core/TheEngine.h"
#include "Game/Quests/DialogPak.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Entities/MapMarker.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUIInterface.h"

namespace GAME {

GAME_REGISTER_CLASS(NpcMerchant, Npc);
GAME_REGISTER_CLASS(NpcSkillReallocator, Npc);

// The match is exact, including case: "Mage" gives Mage, while "mage" or an empty text falls
// through to Generic.
MerchantType MerchantTypeFromString(const std::string& text) {
    if (text == "Mage") {
        return MerchantType::Mage;
    }
    if (text == "Melee") {
        return MerchantType::Melee;
    }
    return MerchantType::Generic;
}

NpcMerchant::NpcMerchant() {
    SetIlluminationType(static_cast<int32_t>(NpcIllumination::Service));
}

NpcMerchant::~NpcMerchant() = default;

void NpcMerchant::Load(const LoadTable& record) {
    const int32_t difficulty = gGameEngine != nullptr ? gGameEngine->GetDifficulty() : 0;
    // The record lists one market file per difficulty and the difficulty is the index: at
    // difficulty 2 the third entry is taken. Without a game engine the first one is used.
    marketFileName_ = record.GetStringAt("marketFileName", static_cast<uint32_t>(difficulty), "");
    merchantType_ = MerchantTypeFromString(record.GetString("merchantType", ""));
    merchantTypeTag_ = record.GetString("merchantTypeTag", "");
    Npc::Load(record);
    // Runs after the base load, so the shield of the trade is the marker set last.
    switch (merchantType_) {
    case MerchantType::Mage:
        SetMarker(kMageShield);
        break;
    case MerchantType::Melee:
        SetMarker(kMeleeShield);
        break;
    default:
        SetMarker(kGeneralShield);
        break;
    }
    playsGreeting_ = LocalizationManager::Instance().IsMerchantGreetingEnabled();
}

void NpcMerchant::OnAddedToLevel(Level& level) {
    Npc::OnAddedToLevel(level);
    // The market client is keyed by the merchant's object id, and removal from the level uses the
    // same key to drop it.
    TheGameEngine().GetOrCreateMarketClient(static_cast<int32_t>(GetObjectId()));
}

void NpcMerchant::OnRemovedFromLevel(Level& level) {
    Npc::OnRemovedFromLevel(level);
    // Unlike the entry into a level, removal tolerates a game engine that is already gone.
    if (gGameEngine != nullptr) {
        gGameEngine->RemoveMarketClient(static_cast<int32_t>(GetObjectId()));
    }
}

void NpcMerchant::Update(int elapsedMs) {
    Npc::Update(elapsedMs);
    // A merchant met again soon greets briefly; once the countdown has run out, at length.
    if (auto* pak = dynamic_cast<MerchantDialogPak*>(GetDialogPak())) {
        // Read after the base update. A negative value, such as the initial -1 before any
        // conversation, matches neither branch and leaves the selected line group as it is.
        const int32_t countdown = GetDialogCountdown();
        if (countdown > 0) {
            pak->SetKind(MerchantDialogPak::kShortGreeting);
        } else if (countdown == 0) {
            pak->SetKind(MerchantDialogPak::kLongGreeting);
        }
    }
}

// The partner and the market event apply to whichever character engages, while the greeting inside
// StartConversation is limited to the local player. The partner is appended without a duplicate
// check, so a character engaging twice is listed twice.
void NpcMerchant::Engage(uint32_t characterId, bool flag1, bool flag2) {
    StartConversation(characterId);
    AppendPartner(characterId);
    GameEvent_ActivateNPCMarket market;
    market.merchantId = GetObjectId();
    market.characterId = characterId;
    EventManager::Instance()->SendEvent(market, "GameEvent_ActivateNPCMarket");
}

void NpcMerchant::StartConversation(uint32_t characterId) {
    if (characterId == 0 || characterId != TheGameEngine().GetLocalPlayerId()) {
        return;
    }
    DialogPak* pak = GetDialogPak();
    if (pak == nullptr) {
        return;
    }
    // Languages without spoken greetings still count the time since the last visit.
    if (playsGreeting_) {
        pak->Play(nullptr);
    }
    // The pack gives seconds and the countdown runs in milliseconds: a time of 30 becomes 30000.
    // Until it runs out, Update keeps the short greeting selected.
    SetDialogCountdown(pak->GetShortGreetingTimerTime() * 1000);
}

void NpcMerchant::PlayDialogSound(const SoundDescriptor& sound) {
    if (SoundManager* sounds = TheEngine().GetSoundManager()) {
        sounds->Play(sound, true);
    }
}

// Marks the state as changed so that the NPC is kept in the level state. The pack is replaced
// unconditionally; boat passages and the primary dialog flag play no part here.
void NpcMerchant::SetDialogPak(const std::string& recordName, TriggerAction* action, bool noPrimaryDialog) {
    SetStateChanged();
    ReplaceDialogPak(recordName);
    SetDialogAction(action);
}

void NpcMerchant::AddMapMarkers(std::vector<MapMarker>& markers) {
    const WorldCoords coords = GetCoords();
    markers.push_back({MapMarkerKind::Merchant, GetDisplayName(false), coords.GetOrigin(), coords.GetRow(2)});
}

void NpcMerchant::AppendMerchantTypeText(std::wstring& text) const {
    LocalizationManager& texts = LocalizationManager::Instance();
    text += texts.Format("SimpleStringFormat", merchantTypeTag_);
}

// Description and trade tag are each resolved through the localization manager, so the title
// follows the current language; only the separator is fixed.
std::wstring NpcMerchant::GetTitle() const {
    LocalizationManager& texts = LocalizationManager::Instance();
    std::wstring title = texts.Format("SimpleStringFormat", GetDescription());
    title += L" - ";
    AppendMerchantTypeText(title);
    return title;
}

// Only selects the line group; nothing is heard until the pack is played.
void NpcMerchant::SelectLongGreeting() {
    if (auto* pak = dynamic_cast<MerchantDialogPak*>(GetDialogPak())) {
        pak->SetKind(MerchantDialogPak::kLongGreeting);
    }
}

void NpcMerchant::SelectGoodbye() {
    if (auto* pak = dynamic_cast<MerchantDialogPak*>(GetDialogPak())) {
        pak->SetKind(MerchantDialogPak::kGoodbye);
    }
}

// Called through ReplaceDialogPak. Making the merchant kind here is what lets the casts to
// MerchantDialogPak in this class succeed.
std::unique_ptr<DialogPak> NpcMerchant::MakeDialogPak(const std::string& recordName) const {
    return MerchantDialogPak::Create(recordName);
}

// --- Skill reallocator ---

NpcSkillReallocator::NpcSkillReallocator() {
    SetIlluminationType(static_cast<int32_t>(NpcIllumination::Service));
}

NpcSkillReallocator::~NpcSkillReallocator() = default;

void NpcSkillReallocator::Load(const LoadTable& record) {
    Npc::Load(record);
    SetMarker(kMarker);
}

void NpcSkillReallocator::AddMapMarkers(std::vector<MapMarker>& markers) {
    const WorldCoords coords = GetCoords();
    markers.push_back({MapMarkerKind::SkillReallocator, GetDisplayName(false), coords.GetOrigin(), coords.GetRow(2)});
}

void NpcSkillReallocator::Engage(uint32_t characterId, bool flag1, bool flag2) {
    // Only the local player may open the window, since it belongs to this machine's HUD. Id 0 is
    // rejected first, so it can't match a missing local player.
    if (characterId == 0 || characterId != TheGameEngine().GetLocalPlayerId()) {
        return;
    }
    // The HUD shows "tagReclaimNoPoints" and refuses when nothing can be taken back.
    GameUIInterface* ui = gGameEngine->GetGameUIInterface();
    // The window is asked before anything is spoken, so a refusal stays without a greeting.
    if (ui == nullptr || !ui->OpenSkillReclaim(GetObjectId())) {
        return;
    }
    if (auto* pak = dynamic_cast<MerchantDialogPak*>(GetDialogPak())) {
        // The line group must be chosen before Play, or the one selected last would be heard.
        pak->SetKind(MerchantDialogPak::kShortGreeting);
        pak->Play(nullptr);
    }
}

// Only the pack changes: the action is not stored and the state is not marked as changed, unlike
// for a merchant.
void NpcSkillReallocator::SetDialogPak(const std::string& recordName, TriggerAction* action, bool noPrimaryDialog) {
    ReplaceDialogPak(recordName);
}

void NpcSkillReallocator::SayGoodbye() {
    if (auto* pak = dynamic_cast<MerchantDialogPak*>(GetDialogPak())) {
        pak->SetKind(MerchantDialogPak::kGoodbye);
        pak->Play(nullptr);
    }
}

std::unique_ptr<DialogPak> NpcSkillReallocator::MakeDialogPak(const std::string& recordName) const {
    return MerchantDialogPak::Create(recordName);
}

} // namespace GAME
