/*
 * Runs an NPC's quest markers, its conversations and boat passages, and the state it saves or
 * replicates. Quest actions reach it through Illuminate and SetDialogPak, which pick a marker and
 * record the action in the local player's memory under the NPC's normalized name.
 * RestorePlayerLinks reads that memory back at the initial update and after a state load, and runs
 * the linked actions again. StartConversation then uses up the illumination, starts the greeting
 * countdown and lends the dialog pack to the conversation window, while Update steps the timers
 * and turns the marker to the camera. Actions, markers and controllers are held by id and looked
 * up at each use.
 */
#include "Game/Characters/Npc.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/EffectEntity.h"
#include "Engine/Entities/MapMarker.h"
#include "Engine/Network/NetPacketSerializer.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/AI/Controller.h"
#include "Game/AI/ControllerBaseCharacter.h"
#include "Game/Characters/NpcHerdManager.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Quests/DialogPak.h"
#include "Game/Quests/NpcActions.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/TriggerAction.h"
#include "Game/Rules/Activities/BoatActivity.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUIInterface.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/Decoration.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>
#include <cmath>

namespace GAME {

GAME_REGISTER_CLASS(Npc, Character);

namespace {

bool IsClientMachine() {
    // Without an engine the machine does not count as a client, so Load picks the full NPC
    // controller.
    return gEngine != nullptr && gEngine->IsClient();
}

// The local player keeps the NPCs' quest links and boat passages in its NPC memory.
Player* LocalPlayer() {
    const uint32_t id = TheGameEngine().GetLocalPlayerId();
    return id != 0 ? ObjectManager::Instance().GetObject<Player>(id) : nullptr;
}

/// The trigger action the link names: none for -1 or an id no quest has.
TriggerAction* LinkedAction(const std::vector<NpcLink>& links) {
    // The sign is tested before the cast below, where -1 would turn into the id 4294967295.
    if (links.empty() || links.front().actionId < 0) {
        return nullptr;
    }
    return QuestRepository::Get().GetActionById(static_cast<uint32_t>(links.front().actionId));
}

int32_t LinkId(const TriggerAction* action) {
    // The counterpart of LinkedAction: a null action is stored as -1, which reads back as no
    // action.
    return action != nullptr ? static_cast<int32_t>(action->GetId()) : -1;
}

uint32_t LocalPlayerId() {
    return TheGameEngine().GetLocalPlayerId();
}

} // namespace

Npc::Npc() {
    SetRecordDefaults(RecordKeys(), *this);
    // An NPC is not available for conversations until its record says so.
    availableForConversations_ = false;
    // Townsfolk give way less readily than monsters when paths cross.
    SetPathMass(5.0f);
}

Npc::~Npc() {
    // A pack the conversation window shows goes to the window, which deletes it when it closes;
    // otherwise the pack goes with the NPC.
    HandPakToDialogWindow();
    // Gives back the animation that Load acquired last.
    ReleaseGraphicsResource(alertAnimation_);
}

// --- Record load and set-up ---

std::span<const RecordKey<Npc>> Npc::RecordKeys() {
    static constexpr RecordKey<Npc> kKeys[] = {
        {"messageFileName", &Npc::messageFileName_, "NoFile"},
        {"messageScrollRate", &Npc::messageScrollRate_, 1.0f},
        {"messageDialogTag", &Npc::messageDialogTag_, ""},
        {"AIType", &Npc::aiType_, ""},
        {"alertAnimSpeed", &Npc::alertAnimSpeed_, 1.0f},
        {"isAvailableForConversations", &Npc::availableForConversations_, true},
        {"IncludeInMap", &Npc::includeInMap_, false},
        {"isInHerd", &Npc::isInHerd_, false},
        {"isHerderFor", &Npc::herderFor_, ""},
        {"isNpcAttractor", &Npc::isNpcAttractor_, false},
        {"canBeAttracted", &Npc::canBeAttracted_, true},
        {"dialogPak", &Npc::dialogPakName_, ""},
    };
    return kKeys;
}

namespace {

/// What an NPC's load reads beside the character's keys.
void DescribeNpcKeys(std::vector<RecordKeyRead>& reads) {
    using Type = LoadTableBinary::ValueType;
    DescribeRecordKeys(Npc::RecordKeys(), reads);
    // These three keys are read by hand in Load, outside the table, so a change to them there has
    // to be repeated here.
    reads.push_back({"alertAnim", Type::String});
    reads.push_back({"attractionTimeMin", Type::Int});
    reads.push_back({"attractionTimeMax", Type::Int});
}

} // namespace

GAME_REGISTER_RECORD_KEYS(Npc, DescribeNpcKeys);

void Npc::Load(const LoadTable& record) {
    Character::Load(record);
    ReadRecordKeys(RecordKeys(), record, *this);
    // A second load gives back the animation of the first before it takes a new one.
    ReleaseGraphicsResource(alertAnimation_);
    alertAnimation_ = GetGraphicsResource(record.GetString("alertAnim", "?DefaultAnim"));
    // Depends on isNpcAttractor_, so the table keys have to be read first. The times are whole
    // seconds; RollAttractionTime turns them into milliseconds.
    attractionTimeMin_ = isNpcAttractor_ ? record.GetInt("attractionTimeMin", 3) : 0;
    attractionTimeMax_ = isNpcAttractor_ ? record.GetInt("attractionTimeMax", 4) : 0;
    tertiaryEffectRecord_ = NpcMarkers::kTertiaryEffect;
    // A client gets a stub controller and gives up local control; elsewhere the NPC runs its own
    // controller. The record has to be chosen before CreateController, which uses it and then
    // clears it.
    if (IsClientMachine()) {
        controllerRecord_ = kStubController;
        SetLocallyControlled(false);
    } else {
        controllerRecord_ = kNpcController;
        SetLocallyControlled(true);
    }
    CreateController();
}

void Npc::CreateController() {
    ObjectManager& objects = ObjectManager::Instance();
    if (const auto* controller = objects.CreateObjectFromFile<Controller>(controllerRecord_)) {
        SetControllerId(controller->GetObjectId());
    }
    controllerRecord_.clear();
}

void Npc::SetController(const std::string& recordName) {
    ObjectManager& objects = ObjectManager::Instance();
    if (auto* old = objects.GetObject<ControllerBaseCharacter>(GetControllerId())) {
        objects.DestroyObject(old, __FILE__, __LINE__);
    }
    // Cleared before the new controller is created, so that a failed creation leaves the NPC with
    // no controller rather than the id of a destroyed one.
    SetControllerId(0);
    if (auto* controller = objects.CreateObjectFromFile<ControllerBaseCharacter>(recordName)) {
        SetControllerId(controller->GetObjectId());
        // A controller swapped in after the initial update learns its character here.
        if (IsInitialUpdateDone()) {
            controller->SetParentId(GetObjectId());
        }
    }
    GetSkillManager().CreateSkillServices();
}

void Npc::InitialUpdate() {
    if (!dialogPakName_.empty()) {
        // The record's pack goes in without touching the player's remembered dialog link, which
        // the restore below applies again.
        ReplaceDialogPak(dialogPakName_);
    }
    // The controller learns its character before the links are restored, as the actions run there
    // work on this NPC.
    if (Controller* controller = GetController()) {
        controller->SetParentId(GetObjectId());
    }
    RestorePlayerLinks();
    Character::InitialUpdate();
    // Herd membership wins: an NPC that is in a herd and also names one to lead is added as an
    // animal and does not become a herder.
    if (isInHerd_) {
        NpcHerdManager::Get().AddAnimal(GetObjectNameString(), GetObjectId());
    } else if (!herderFor_.empty()) {
        NpcHerdManager::Get().SetHerder(herderFor_, GetObjectId());
    }
}

void Npc::RestorePlayerLinks() {
    Player* player = LocalPlayer();
    if (player == nullptr) {
        return;
    }
    // The normalized name is the key to the player's memory. Every method that stores or looks up
    // a link or passage builds it the same way, or the entries would not be found again.
    const std::string name = GetNormalizedPath(GetObjectNameString());
    // Each linked action runs again at once, so the NPC shows and says what it did before it was
    // unloaded. A link is an id of the quests loaded now: one that names an action of another
    // kind (the quests were read anew since) is not run.
    if (player->HasNpcIlluminationLink(name)) {
        std::vector<NpcLink> links;
        player->GetNpcIlluminationLink(name, links);
        // A missing action and one of another kind both come out of the cast as null, which clears
        // the stored id and skips the run.
        auto* action = dynamic_cast<Action_IlluminateNpc*>(LinkedAction(links));
        illuminationActionId_ = action != nullptr ? action->GetId() : kNoAction;
        if (action != nullptr) {
            action->Execute(player->GetObjectId(), false);
        }
    }
    if (player->HasNpcDialogLink(name)) {
        std::vector<NpcLink> links;
        player->GetNpcDialogLink(name, links);
        auto* action = dynamic_cast<Action_UpdateNPCDialog*>(LinkedAction(links));
        SetDialogAction(action);
        if (action != nullptr) {
            action->Execute(player->GetObjectId(), false);
        }
    }
    // Comes last so that the anchor replaces a marker the actions above may have set.
    if (player->HasBoatPassage(name)) {
        SetMarker(NpcMarkers::kAnchor);
    }
}

// --- Markers ---

void Npc::SetMarker(const std::string& recordName) {
    // Asking for the marker already set keeps the present object, so repeated calls do not create
    // it anew.
    if (recordName.empty() || recordName == markerEffectRecord_) {
        return;
    }
    RemoveMarker();
    // Has to follow RemoveMarker, which clears this name. It is kept even when the creation below
    // fails, so the same record is not tried again until the marker is removed or changed.
    markerEffectRecord_ = recordName;
    ObjectManager& objects = ObjectManager::Instance();
    auto* marker = objects.CreateObjectFromFile<Decoration>(recordName);
    if (marker == nullptr) {
        return;
    }
    // Upright and facing forward, raised above the attach point; FaceMarkerToCamera later replaces
    // this offset with a turned one at the same height.
    const Coords placement = Coords::LookAlong({0.0f, kMarkerHeight, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    AttachEntity(marker, placement, "Head");
    markerEffectId_ = marker->GetObjectId();
}

void Npc::RemoveMarker() {
    ObjectManager& objects = ObjectManager::Instance();
    if (auto* marker = objects.GetObject<Entity>(markerEffectId_)) {
        // The marker is taken off the NPC before it is destroyed, so the NPC keeps no attachment
        // to a destroyed entity.
        DetachEntity(marker);
        objects.DestroyObject(marker, __FILE__, __LINE__);
    }
    markerEffectId_ = 0;
    // Without this, SetMarker would take the same record for one already shown and do nothing.
    markerEffectRecord_.clear();
}

void Npc::ShowTertiaryEffect() {
    // The id alone is not enough: the effect object may be gone while its id is still stored, and
    // then a new one is made.
    if (tertiaryEffectId_ != 0 && ObjectManager::Instance().GetObject(tertiaryEffectId_) != nullptr) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    auto* entity = objects.CreateObjectFromFile<EffectEntity>(tertiaryEffectRecord_);
    if (entity == nullptr) {
        return;
    }
    AttachEntity(entity, Coords::Identity(), "");
    entity->StartEffect();
    tertiaryEffectId_ = entity->GetObjectId();
}

void Npc::RemoveTertiaryEffect() {
    ObjectManager& objects = ObjectManager::Instance();
    if (auto* effect = objects.GetObject<Entity>(tertiaryEffectId_)) {
        DetachEntity(effect);
        objects.DestroyObject(effect, __FILE__, __LINE__);
    }
    tertiaryEffectId_ = 0;
}

// Picks the used-up look by illumination type: primary turns to the finished exclamation mark,
// secondary and none to the finished question mark, and tertiary loses its effect and gets no
// marker. A stored number outside these changes nothing.
void Npc::ShowDeluminatedMarker() {
    switch (static_cast<NpcIllumination>(illuminationType_)) {
    case NpcIllumination::Primary:
        SetMarker(NpcMarkers::kExclamationDone);
        break;
    case NpcIllumination::Secondary:
    case NpcIllumination::None:
        SetMarker(NpcMarkers::kQuestionDone);
        break;
    case NpcIllumination::Tertiary:
        RemoveTertiaryEffect();
        break;
    default:
        break;
    }
}

// --- Quest illumination and conversation ---

void Npc::Illuminate(TriggerAction* action) {
    const std::string name = GetNormalizedPath(GetObjectNameString());
    if (Player* player = LocalPlayer()) {
        // Stored before the null check, so that a null action overwrites the old link with -1 and
        // a later restore runs nothing.
        player->SetNpcIlluminationLink(name, LinkId(action));
    }
    if (action == nullptr) {
        // No action: the link is forgotten and nothing of an action is read.
        return;
    }
    auto* illumination = dynamic_cast<Action_IlluminateNpc*>(action);
    if (illumination != nullptr && illumination->IsDeluminate()) {
        // Talked to before: the used-up marker at once.
        illuminationActionId_ = action->GetId();
        // Deluminate finds the action through the id set just above, marks it as used and then
        // resets the id.
        Deluminate();
        return;
    }
    stateChanged_ = true;
    illuminationActionId_ = action->GetId();
    // Needed for the types that set no marker below: a tertiary or unlit NPC would otherwise keep
    // the marker of an earlier action.
    RemoveMarker();
    switch (static_cast<NpcIllumination>(illuminationType_)) {
    case NpcIllumination::Primary:
        SetMarker(NpcMarkers::kExclamation);
        break;
    case NpcIllumination::Secondary:
        SetMarker(NpcMarkers::kQuestion);
        break;
    case NpcIllumination::Tertiary:
        ShowTertiaryEffect();
        break;
    default:
        break;
    }
}

void Npc::Deluminate() {
    stateChanged_ = true;
    // The marker goes by the illumination type and not by the action, so it changes even when no
    // action is linked.
    ShowDeluminatedMarker();
    if (auto* illumination = dynamic_cast<Action_IlluminateNpc*>(GetIlluminationAction())) {
        illumination->MarkDeluminated();
    }
    // Reset last, since GetIlluminationAction above still needs the id to find the action to mark.
    illuminationActionId_ = kNoAction;
}

void Npc::SetDialogPak(const std::string& recordName, TriggerAction* action, bool noPrimaryDialog) {
    Player* player = LocalPlayer();
    const std::string name = GetNormalizedPath(GetObjectNameString());
    // A boat passage takes precedence over dialog: the call ends before the link, the pack or the
    // marker is touched.
    if (player != nullptr && player->HasBoatPassage(name)) {
        return;
    }
    if (player != nullptr) {
        player->SetNpcDialogLink(name, LinkId(action));
    }
    stateChanged_ = true;
    // A conversation window that shows the old pack keeps it until it closes.
    if (GameUIInterface* ui = ConversationWindows(); ui != nullptr && HandPakToDialogWindow()) {
        // The window owns the old pack by now, so closing it and replacing the NPC's pack cannot
        // delete the same pack twice.
        ui->CloseDialogWindow(nullptr);
    }
    dialogPakName_ = recordName;
    ReplaceDialogPak(recordName);
    if (dialogPak_ != nullptr) {
        // An unlit NPC shows a question mark for its new pack. A lit one gets the finished
        // exclamation mark if its illumination action is gone or the primary dialog is to be
        // skipped; otherwise the marker from Illuminate stays.
        if (illuminationType_ == static_cast<int32_t>(NpcIllumination::None)) {
            SetMarker(NpcMarkers::kQuestion);
        } else if (GetIlluminationAction() == nullptr || noPrimaryDialog) {
            SetMarker(NpcMarkers::kExclamationDone);
        }
        // Marks the pack's current dialog as played, so that the primary line counts as heard
        // already.
        if (noPrimaryDialog) {
            if (auto* pak = dynamic_cast<NpcDialogPak*>(dialogPak_.get());
                pak != nullptr && pak->GetCurrentDialog() != nullptr) {
                pak->GetCurrentDialog()->SetPlayed(true);
            }
        }
    } else {
        // An empty or unusable record leaves no pack, and with it no reason for a marker.
        RemoveMarker();
    }
    SetDialogAction(action);
}

void Npc::StartBoatPassage(const Player& player) const {
    std::vector<BoatPassage> passages;
    player.GetBoatPassage(GetNormalizedPath(GetObjectNameString()), passages);
    const World* world = TheEngine().GetWorld();
    if (passages.empty() || world == nullptr) {
        return;
    }
    // One passage is used even if the player's memory returns several for this name.
    const BoatPassage& passage = passages.front();
    Region* region = world->GetRegionAtOffset(passage.x, passage.y, passage.z);
    if (region == nullptr) {
        return;
    }
    const IntVec3& origin = region->GetOffset();
    auto activity = std::make_unique<BoatActivity>();
    // The passage is stored in world offsets while the activity takes a position inside a region.
    // With x = 1050 and a region offset of 1000, the local x is 50.
    activity->Setup(passage.textTag, WorldVec3(region, Vec3{static_cast<float>(passage.x - origin.x),
                                                            static_cast<float>(passage.y - origin.y),
                                                            static_cast<float>(passage.z - origin.z)}));
    GameActivityList::Get().AddActivity(std::move(activity));
}

void Npc::StartConversation(uint32_t characterId) {
    // The test against 0 matters when there is no local player: its id is then 0 too, and a
    // character id of 0 would pass for it.
    const bool local = characterId != 0 && characterId == LocalPlayerId();
    Player* player = local ? LocalPlayer() : nullptr;
    // Checked before availability and cooldown, so a boat passage starts even on an NPC that is
    // closed to conversations.
    if (player != nullptr && player->HasBoatPassage(GetNormalizedPath(GetObjectNameString()))) {
        StartBoatPassage(*player);
        return;
    }
    if (!availableForConversations_ || conversationCooldownMs_ > 0) {
        return;
    }
    // Set before the event goes out, so a second start from one of its handlers is turned away by
    // the check above.
    conversationCooldownMs_ = kConversationCooldownMs;
    const bool withPak = local && dialogPak_ != nullptr;
    if (withPak) {
        // Trigger actions fired by the conversation's start wait until it is over.
        QuestRepository::Get().SetConversationActive(true);
    }
    GameEvent_ConversationBegin begin;
    begin.npcRecordName = GetObjectNameString();
    begin.characterId = characterId;
    EventManager::Instance()->SendEvent(begin, "GameEvent_ConversationBegin");
    // For another character the event is all that happens here. The conversation flag was not
    // raised in that case, as withPak requires the local player.
    if (!local) {
        return;
    }
    // The event may have changed or removed the pack.
    if (dialogPak_ != nullptr) {
        Deluminate();
        // The greeting time is scaled by 1000 for the millisecond countdown in Update: a value of
        // 30 becomes 30000.
        dialogCountdownMs_ = dialogPak_->GetShortGreetingTimerTime() * 1000;
        // The player has heard the primary line now; a reload gives the pack back without it.
        if (auto* action = dynamic_cast<Action_UpdateNPCDialog*>(GetDialogAction())) {
            action->SetNoPrimaryDialog(true);
        }
    }
    // With a pack the conversation window opens for this NPC, the local player and the pack; the
    // window keeps the conversation flag and clears it when it closes. Without one the
    // conversation is over here.
    GameUIInterface* ui = ConversationWindows();
    // Looked up again instead of using the earlier pointer, as the event's handlers ran in
    // between.
    Player* listener = LocalPlayer();
    if (ui != nullptr && dialogPak_ != nullptr && listener != nullptr) {
        ui->OpenNpcDialogWindow(GetObjectId(), listener->GetObjectId(), dialogPak_.get());
        return;
    }
    // Also reached when the event removed the pack after the flag was raised; without this the
    // waiting trigger actions would stay held back.
    QuestRepository::Get().SetConversationActive(false);
}

void Npc::Engage(uint32_t characterId, bool flag1, bool flag2) {
    StartConversation(characterId);
    // A character with nothing pending gets an empty entry here, which the next check treats as no
    // item.
    const std::string& item = pendingItems_[characterId];
    Player* player = LocalPlayer();
    // The inventory tested is the local player's, whichever character engages. The pending entry
    // is kept, so a player without the item is thrown one at each engagement.
    if (item.empty() || player == nullptr || player->GetInventory().HasItemWithRecord(item)) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    if (auto* thrown = objects.CreateObjectFromFile<Item>(item)) {
        ThrowItemFromHand(*thrown);
    }
}

void Npc::AddBoatPassage(const std::string& tag, int32_t x, int32_t y, int32_t z) {
    // From here on the passage blocks SetDialogPak and makes StartConversation start the boat.
    // Without a local player there is nowhere to keep it, and no anchor is shown.
    if (Player* player = LocalPlayer()) {
        player->AddBoatPassage(BoatPassage{GetNormalizedPath(GetObjectNameString()), tag, x, y, z});
        SetMarker(NpcMarkers::kAnchor);
    }
}

void Npc::AddPendingItem(uint32_t characterId, const std::string& itemRecord) {
    // One item per character: a later call replaces the earlier record.
    pendingItems_[characterId] = itemRecord;
}

void Npc::AddPartner(uint32_t id) {
    if (std::find(partners_.begin(), partners_.end(), id) == partners_.end()) {
        partners_.push_back(id);
    }
}

void Npc::RemovePartner(uint32_t id) {
    const auto it = std::find(partners_.begin(), partners_.end(), id);
    if (it != partners_.end()) {
        partners_.erase(it);
    }
}

bool Npc::AddDialogCounter(uint32_t id) {
    // Uses the partner list without the duplicate check of AddPartner. An id added twice needs two
    // calls of RemovePartner, which erases the first match.
    partners_.push_back(id);
    return true;
}

// True when the NPC has something to offer on a click-like request: a dialog pack, or a boat
// passage in the local player's memory.
bool Npc::CanBeLooted() const {
    if (dialogPak_ != nullptr) {
        return true;
    }
    const Player* player = LocalPlayer();
    return player != nullptr && player->HasBoatPassage(GetNormalizedPath(GetObjectNameString()));
}

std::unique_ptr<DialogPak> Npc::MakeDialogPak(const std::string& recordName) const {
    return NpcDialogPak::Create(recordName);
}

TriggerAction* Npc::GetIlluminationAction() const {
    // Looked up by id at each call, so quests that are read anew leave no stale pointer behind; an
    // id that no longer exists gives null.
    return illuminationActionId_ == kNoAction ? nullptr : QuestRepository::Get().GetActionById(illuminationActionId_);
}

TriggerAction* Npc::GetDialogAction() const {
    return dialogActionId_ == kNoAction ? nullptr : QuestRepository::Get().GetActionById(dialogActionId_);
}

void Npc::SetDialogAction(TriggerAction* action) {
    dialogActionId_ = action != nullptr ? action->GetId() : kNoAction;
}

GameUIInterface* Npc::ConversationWindows() {
    // Null until both the game engine and its interface exist, so callers have to test the result.
    return gGameEngine != nullptr && gGameEngine->HasGameUIInterface() ? gGameEngine->GetGameUIInterface() : nullptr;
}

bool Npc::HandPakToDialogWindow() {
    GameUIInterface* ui = ConversationWindows();
    // False means the window does not show this NPC's pack and the NPC still owns whatever it had.
    // On true, ownership has passed to the window.
    if (ui == nullptr || dialogPak_ == nullptr || !ui->IsDialogWindowFrom(dialogPak_.get())) {
        return false;
    }
    ui->GiveSourceToDialogWindow(std::move(dialogPak_));
    return true;
}

void Npc::ReplaceDialogPak(const std::string& recordName) {
    // The assignment deletes a pack the NPC still owns. One shown in the conversation window has
    // to be handed over first, as SetDialogPak does.
    dialogPak_ = MakeDialogPak(recordName);
}

bool Npc::UsesLightweightSetup() const {
    return !IsClientMachine();
}

float Npc::GetDistanceToLocalPlayer() const {
    const Character* player = LocalPlayer();
    if (player == nullptr) {
        // With no player the distance is 0, so Update does not take the player for having walked
        // away.
        return 0.0f;
    }
    return (player->GetCoords().GetOrigin() - GetCoords().GetOrigin()).Length();
}

int32_t Npc::RollAttractionTime() const {
    if (!isNpcAttractor_) {
        return 0;
    }
    const int32_t low = attractionTimeMin_ * 1000;
    const int32_t span = attractionTimeMax_ * 1000 - low;
    // One number is drawn whatever the span, so that the draws after it stay the same; a maximum
    // below the minimum gives the minimum.
    const int32_t drawn = CRand();
    if (span <= 0) {
        return low;
    }
    // The + 1 makes the maximum reachable. With times of 3 and 4 seconds, low is 3000 and span
    // 1000; a draw of 2500 leaves 498 modulo 1001, which gives 3498 ms.
    return low + drawn % (span + 1);
}

// --- Frame ---

void Npc::UpdateOutOfView(int elapsedMs) {
    UpdateHierarchy(elapsedMs);
}

void Npc::Update(int elapsedMs) {
    Character::Update(elapsedMs);
    // The outer test makes the end of the greeting time fire once: 16 ms less a step of 33 gives
    // -17, which is set to 0 and not entered again.
    if (dialogCountdownMs_ > 0) {
        dialogCountdownMs_ -= elapsedMs;
        if (dialogCountdownMs_ <= 0) {
            dialogCountdownMs_ = 0;
            if (dialogPak_ != nullptr) {
                // Deluminate gave an unlit NPC the finished question mark; when the greeting time
                // is over, the open one returns.
                if (illuminationType_ == static_cast<int32_t>(NpcIllumination::None)) {
                    SetMarker(NpcMarkers::kQuestion);
                }
                dialogPak_->ResetIrritation();
            }
        }
    }
    // An irritated pack also calms down early, as soon as the local player is farther away than
    // its reset distance.
    if (dialogPak_ != nullptr && dialogPak_->IsIrritated() &&
        GetDistanceToLocalPlayer() > dialogPak_->GetResetDistance()) {
        dialogPak_->ResetIrritation();
    }
    if (conversationCooldownMs_ > 0) {
        conversationCooldownMs_ = std::max(0, conversationCooldownMs_ - elapsedMs);
    }
    FaceMarkerToCamera();
}

void Npc::FaceMarkerToCamera() {
    auto* marker = ObjectManager::Instance().GetObject<Entity>(markerEffectId_);
    const GameCamera* camera = TheGameEngine().GetCamera();
    if (marker == nullptr || camera == nullptr) {
        return;
    }
    const WorldVec3 eye = camera->GetWorldPosition().GetOrigin();
    if (eye.GetRegion() == nullptr) {
        return;
    }
    const WorldCoords coords = GetCoords();
    Vec3 toCamera = eye - coords.GetOrigin();
    // Height is dropped from both directions, so the marker turns about the vertical axis and does
    // not tilt toward a high camera.
    toCamera.y = 0.0f;
    Vec3 facing = coords.GetRow(2);
    facing.y = 0.0f;
    toCamera = toCamera.Normalized();
    facing = facing.Normalized();
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would give
    // NaN; the clamp prevents that.
    float angle = std::acos(std::clamp(Dot(facing, toCamera), -1.0f, 1.0f));
    // The arc cosine gives the size of the turn but not its side. Facing (0, 0, 1) with the camera
    // toward (1, 0, 0) gives 90 degrees and a test value of 1, so the angle becomes -90.
    if (facing.z * toCamera.x - facing.x * toCamera.z > 0.0f) {
        angle = -angle;
    }
    Coords placement = Coords::FromAxisAngle({0.0f, 1.0f, 0.0f}, angle);
    placement.t = {0.0f, kMarkerHeight, 0.0f};
    // The offset is replaced at each update because both the NPC and the camera may have turned
    // since the last one.
    marker->SetAttachOffset(placement);
}

void Npc::AddMapMarkers(std::vector<MapMarker>& markers) {
    // Needs both the record's consent and a visible NPC, so a hidden one does not show up on the
    // map.
    if (!includeInMap_ || !IsVisible()) {
        return;
    }
    const WorldCoords coords = GetCoords();
    markers.push_back({MapMarkerKind::Npc, GetDisplayName(false), coords.GetOrigin(), coords.GetRow(2)});
}

// --- Replication and level state ---

void Npc::WriteReplicationData(NetPacketWriter& writer) const {
    Character::WriteReplicationData(writer);
    // The seed goes out as 16 bits, followed by the gear ids with no count. ReadReplicationData
    // has to read the same order and the same number of ids.
    writer.WriteUInt16(GetRandomGearSeed());
    for (uint32_t id : GetRandomGearIds()) {
        writer.WriteUInt32(id);
    }
}

void Npc::ReadReplicationData(NetPacketReader& reader) {
    Character::ReadReplicationData(reader);
    replicatedSeed_ = static_cast<uint16_t>(reader.ReadUInt16());
    for (uint32_t& id : replicatedGear_) {
        id = reader.ReadUInt32();
    }
    // Values are just stored here. A packet that ends early leaves the flag false, so
    // ApplyReplicationData does not use half-read gear.
    hasReplicatedGear_ = !reader.HasFailed();
}

void Npc::ApplyReplicationData() {
    Character::ApplyReplicationData();
    if (hasReplicatedGear_) {
        // The host's roll: the same gear under the same ids, and the animations that go with it.
        SetRandomGear(RandomGearSeed{replicatedSeed_, GetRandomGearLevel(), replicatedGear_});
        // Each packet's gear is applied once; a further call without new data leaves the gear
        // alone.
        hasReplicatedGear_ = false;
    }
}

void Npc::SaveState(BinaryWriter& writer) const {
    Character::SaveState(writer);
    // LoadState reads these three fields in the same order after the character's own state, so a
    // change here has to be made there too.
    writer.WriteUInt32(stateChanged_ ? 1 : 0);
    writer.WriteInt32(illuminationType_);
    writer.WriteUInt32(static_cast<uint32_t>(dialogCountdownMs_));
}

void Npc::LoadState(MemoryReader& reader) {
    Character::LoadState(reader);
    const uint32_t changed = reader.ReadUInt32();
    const int32_t type = reader.ReadInt32();
    // Both values are checked before either is stored, so a damaged state leaves the NPC's own
    // fields as they were.
    if (reader.Failed()) {
        Log(LogLevel::Error, "Npc::LoadState: damaged state of %s.", GetObjectNameString());
        return;
    }
    stateChanged_ = changed != 0;
    illuminationType_ = type;
    // Has to follow the illumination type, since the restored actions choose their marker by it.
    RestorePlayerLinks();
    const uint32_t countdown = reader.ReadUInt32();
    // A state that ends before this field keeps the present countdown and everything restored
    // above.
    if (reader.Ok()) {
        dialogCountdownMs_ = static_cast<int32_t>(countdown);
    }
}

} // namespace GAME
