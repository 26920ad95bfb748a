/*
 * Carries out quest actions on characters that may not be in the world yet. Execute raises the
 * pending flag and calls Apply, which acts and lowers the flag if it finds the character.
 * Otherwise the flag stays up, and OnCreatureInitialUpdate calls Apply again once a character of
 * the record appears. The definition must be streamed first, as it supplies the record and
 * registers the listener. Action_TalkNPC uses no pending flag and gives up when its character is
 * absent.
 */
#include "Game/Quests/NpcActions.h"

#include "Engine/Core/GameEvents.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Npc.h"
#include "Game/Quests/QuestParty.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/TriggerMarkup.h"

namespace GAME {

namespace {

using TriggerMarkup::Bold;
using TriggerMarkup::RecordLabel;

Npc* FindNpc(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<Npc>(id) : nullptr;
}

} // namespace

void NpcBoundAction::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("npc", npc_);
    StreamOwnDefinition(stream);
    QuestRepository::Get().AddCreatureInitialUpdateListener(npc_, this);
}

void NpcBoundAction::StreamKindState(IOStream& stream) {
    stream.StreamBool("isPendingFire", isPendingFire_);
    StreamOwnState(stream);
}

void NpcBoundAction::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) {
    // An action without a record binds nothing. When several characters share the record, the
    // latest one to update replaces the id of the earlier.
    if (npc_.empty() || !IsSamePath(event.recordName, npc_)) {
        return;
    }
    npcId_ = event.objectId;
    if (npcId_ != 0 && isPendingFire_) {
        Apply();
    }
}

// Marks the state only on a real change, so repeating a value does not count as one.
void NpcBoundAction::SetPendingFire(bool pending) {
    if (isPendingFire_ != pending) {
        isPendingFire_ = pending;
        MarkStateChanged();
    }
}

std::string NpcBoundAction::NpcLabel() const {
    return Bold(RecordLabel(npc_));
}

// --- Conversation packs ---

const std::string& Action_UpdateNPCDialog::BuildDescription() {
    description_ = "Update " + NpcLabel() + "'s Dialog to " + Bold(RecordLabel(dialogFile_));
    return description_;
}

void Action_UpdateNPCDialog::StreamOwnDefinition(IOStream& stream) {
    stream.StreamString("dialogFile", dialogFile_);
}

void Action_UpdateNPCDialog::StreamOwnState(IOStream& stream) {
    stream.StreamBool("noPrimaryDialog", noPrimaryDialog_);
}

void Action_UpdateNPCDialog::Execute(uint32_t, bool) {
    // The flag goes up before the attempt. With npcId_ still 0, Apply finds nobody and the flag
    // survives; when a matching character updates with id 42, Apply runs again and lowers it.
    SetPendingFire(true);
    Apply();
}

void Action_UpdateNPCDialog::Apply() {
    if (Npc* npc = FindNpc(npcId_)) {
        // Passing the action itself lets the character report back through SetNoPrimaryDialog. The
        // saved flag goes along, so a replay after loading hands over what was already heard.
        npc->SetDialogPak(dialogFile_, this, noPrimaryDialog_);
        SetPendingFire(false);
    }
}

void Action_UpdateNPCDialog::SetNoPrimaryDialog(bool heard) {
    if (noPrimaryDialog_ != heard) {
        noPrimaryDialog_ = heard;
        MarkStateChanged();
    }
}

const std::string& Action_ClearNPCDialog::BuildDescription() {
    description_ = "Clear " + NpcLabel() + "'s Dialog";
    return description_;
}

void Action_ClearNPCDialog::Execute(uint32_t, bool) {
    SetPendingFire(true);
    Apply();
}

void Action_ClearNPCDialog::Apply() {
    if (Npc* npc = FindNpc(npcId_)) {
        npc->SetDialogPak("", nullptr, false);
        SetPendingFire(false);
    }
}

// --- Conversations ---

const std::string& Action_TalkNPC::BuildDescription() {
    description_ = "Initiate Conversation with " + NpcLabel();
    return description_;
}

void Action_TalkNPC::Execute(uint32_t, bool) {
    Apply();
}

// Replaces the base version so that binding the character does not start the talk; Apply is
// reached only from Execute.
void Action_TalkNPC::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) {
    if (!npc_.empty() && IsSamePath(event.recordName, npc_)) {
        npcId_ = event.objectId;
    }
}

void Action_TalkNPC::Apply() {
    if (Npc* npc = FindNpc(npcId_)) {
        npc->Engage(QuestLocalPlayerId(), false, false);
    }
}

// --- Markers ---

const std::string& Action_IlluminateNpc::BuildDescription() {
    static const char* const kTypes[] = {" Primary ", " Secondary ", " Tertiary "};
    // Types 1 to 3 index the labels from 0, so 2 gives " Secondary "; 0 or 4 gives "[empty]"
    // instead of reading outside the array.
    description_ = "Illuminate " + NpcLabel() + " as " + Bold(type_ >= 1 && type_ <= 3 ? kTypes[type_ - 1] : "[empty]");
    return description_;
}

void Action_IlluminateNpc::StreamOwnDefinition(IOStream& stream) {
    stream.StreamInt32("type", type_);
}

void Action_IlluminateNpc::StreamOwnState(IOStream& stream) {
    stream.StreamBool("isDeluminate", isDeluminate_);
}

void Action_IlluminateNpc::Execute(uint32_t, bool) {
    SetPendingFire(true);
    Apply();
}

void Action_IlluminateNpc::Apply() {
    if (Npc* npc = FindNpc(npcId_)) {
        npc->SetIlluminationType(type_);
        // The action is passed along so that the character can read IsDeluminate and call
        // MarkDeluminated on it.
        npc->Illuminate(this);
        SetPendingFire(false);
    }
}

void Action_IlluminateNpc::MarkDeluminated() {
    if (!isDeluminate_) {
        isDeluminate_ = true;
        MarkStateChanged();
    }
}

// --- Presence ---

const std::string& Action_HideNpc::BuildDescription() {
    description_ = "Hide " + NpcLabel();
    return description_;
}

const std::string& Action_ShowNpc::BuildDescription() {
    description_ = "Show " + NpcLabel();
    return description_;
}

void Action_HideNpc::StreamOwnDefinition(IOStream& stream) {
    stream.StreamBool("canReFire", canReFire_);
}

void Action_HideNpc::Execute(uint32_t, bool isReplay) {
    // Returning here raises no new pending flag but leaves one restored from the save in place, so
    // a change that never found its character still happens when the character appears.
    if (isReplay && !canReFire_) {
        return;
    }
    SetPendingFire(true);
    Apply();
}

void Action_HideNpc::Apply() {
    // Looks for an Actor, not an Npc. The constructor fixes visible_, which lets Action_ShowNpc
    // share this method.
    if (auto* actor = npcId_ != 0 ? ObjectManager::Instance().GetObject<Actor>(npcId_) : nullptr) {
        actor->SetVisible(visible_);
        SetPendingFire(false);
    }
}

// --- Boat passages ---

const std::string& Action_BoatDialog::BuildDescription() {
    description_ = "Boat Dialog " + NpcLabel() + " with target " +
                   Bold(std::to_string(x_) + ", " + std::to_string(y_) + ", " + std::to_string(z_));
    return description_;
}

void Action_BoatDialog::StreamOwnDefinition(IOStream& stream) {
    stream.StreamBool("onOff", onOff_);
    stream.StreamInt32("x", x_);
    stream.StreamInt32("y", y_);
    stream.StreamInt32("z", z_);
    stream.StreamString("tag", tag_);
}

// StreamKindState is empty for this action, so the flag only bridges the wait for the character
// within one session.
void Action_BoatDialog::Execute(uint32_t, bool) {
    SetPendingFire(true);
    Apply();
}

void Action_BoatDialog::Apply() {
    if (npc_.empty()) {
        return;
    }
    // The on/off flag is read with the quest but the passage is always offered.
    if (Npc* npc = FindNpc(npcId_)) {
        SetPendingFire(false);
        npc->AddBoatPassage(tag_, x_, y_, z_);
    }
}

} // namespace GAME
