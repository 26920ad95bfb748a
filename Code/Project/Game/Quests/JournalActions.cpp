/*
 * Carries out the quest actions for the journal, the map marker, the dialog tab, bestowing and
 * completing quests, and tutorials. None of them waits for a world object: Execute sends a game
 * event, calls the owning trigger or calls the game engine, and is then finished. Actions that
 * work through their trigger do nothing when it has no owner to offer. Several pass the replay
 * flag on in some form, so that repeating them after a load can be quieter than the first run.
 */
#include "Game/Quests/JournalActions.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Files/IOStream.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestParty.h"
#include "Game/Quests/Trigger.h"
#include "Game/Quests/TriggerMarkup.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>

namespace GAME {

namespace {

using TriggerMarkup::Bold;

/// The quest of the step that owns the action's trigger, or null.
const Quest* QuestOf(const TriggerAction& action) {
    const Trigger* trigger = action.GetOwner();
    // A trigger owned by something other than a quest step makes the cast give null, so the action
    // then has no quest, just as it has none without a trigger.
    const auto* step = trigger != nullptr ? dynamic_cast<const QuestStep*>(trigger->GetOwner()) : nullptr;
    return step != nullptr ? &step->GetQuest() : nullptr;
}

} // namespace

const std::string& Action_UpdateJournalEntry::BuildDescription() {
    description_ =
        Bold(doComplete_ ? "Complete" : "Add") + " Journal Entry in Region #" + Bold(std::to_string(region_));
    return description_;
}

void Action_UpdateJournalEntry::StreamKindDefinition(IOStream& stream) {
    stream.StreamInt32("region", region_);
    stream.StreamString("locationTag", locationTag_);
    stream.StreamString("titleTag", titleTag_);
    stream.StreamString("fullTextTag", fullTextTag_);
    stream.StreamBool("doComplete", doComplete_);
    stream.StreamBool("doSound", doSound_);
}

void Action_UpdateJournalEntry::Execute(uint32_t, bool isReplay) {
    const Quest* quest = QuestOf(*this);
    if (quest == nullptr) {
        return;
    }
    // Keeps the reward lookups within 0 to 2: a difficulty of 5 reads the rewards of 2.
    const int difficulty = std::clamp(TheGameEngine().GetDifficulty(), 0, 2);
    GameEvent_UpdateJournal event;
    event.questId = quest->GetQuestId();
    event.region = region_;
    event.locationTag = locationTag_;
    event.titleTag = titleTag_;
    event.fullTextTag = fullTextTag_;
    event.rewardItemTag = quest->GetRewardItemTag(difficulty);
    event.rewardGold = quest->GetRewardGold(difficulty);
    event.rewardExperience = quest->GetRewardExperience(difficulty);
    // Skill and attribute points are the same at every difficulty, unlike the item, gold and
    // experience above.
    event.rewardSkillPoints = quest->GetRewardSkillPoints();
    event.rewardAttributePoints = quest->GetRewardAttributePoints();
    event.doComplete = doComplete_;
    // A replay restores the entry without its sound, even where doSound_ is set.
    event.playSound = doSound_ && !isReplay;
    EventManager::Instance()->SendEvent(event, "GameEvent_UpdateJournal");
}

const std::string& Action_UpdateMapMarker::BuildDescription() {
    description_ = "Update This Quest's Map Marker";
    return description_;
}

void Action_UpdateMapMarker::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("descriptionTag", descriptionTag_);
    stream.StreamString("bulletPointTag", bulletPointTag_);
    stream.StreamBool("doComplete", doComplete_);
    stream.StreamBool("doSound", doSound_);
}

void Action_UpdateMapMarker::Execute(uint32_t, bool isReplay) {
    if (Trigger* trigger = GetOwner()) {
        // The sound needs completion as well as doSound_, and the last number is 0 on a replay.
        // With both settings on, a first run passes 1, 1, 1 and a replay 1, 0, 0; with doComplete_
        // off, a first run passes 0, 0, 1.
        trigger->UpdateMapMarker(descriptionTag_, bulletPointTag_, doComplete_ ? 1 : 0,
                                 doComplete_ && doSound_ && !isReplay ? 1 : 0, isReplay ? 0 : 1);
    }
}

const std::string& Action_ClearMapMarker::BuildDescription() {
    description_ = "Clear This Quest's Map Marker";
    return description_;
}

void Action_ClearMapMarker::StreamKindDefinition(IOStream& stream) {
    stream.StreamBool("doSound", doSound_);
}

void Action_ClearMapMarker::Execute(uint32_t, bool isReplay) {
    if (Trigger* trigger = GetOwner()) {
        // Clearing is an update with two empty tags. Nothing is completed here, so the sound
        // depends only on doSound_ and on this not being a replay: a first run with sound passes
        // 0, 1, 1.
        trigger->UpdateMapMarker("", "", 0, doSound_ && !isReplay ? 1 : 0, isReplay ? 0 : 1);
    }
}

const std::string& Action_UpdateDialogTab::BuildDescription() {
    // An empty name gets a visible placeholder, so the description does not end in a blank.
    // Execute passes the empty name on as it is.
    description_ = "Update This Quest's Dialog Tab to " +
                   Bold(dialogPak_.empty() ? std::string("[empty]") : GetFileName(dialogPak_, true));
    return description_;
}

void Action_UpdateDialogTab::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("dialogPak", dialogPak_);
}

void Action_UpdateDialogTab::Execute(uint32_t, bool) {
    if (Trigger* trigger = GetOwner()) {
        trigger->UpdateDialogTab(dialogPak_);
    }
}

const std::string& Action_BestowQuest::BuildDescription() {
    description_ = "Bestow Quest";
    return description_;
}

void Action_BestowQuest::Execute(uint32_t, bool) {
    GameEvent_InheritQuest event;
    // This event names the quest by an id worked out from its file name, while the completion
    // event carries the file name itself.
    event.questId = Quest::IdOfFileName(questFile_);
    EventManager::Instance()->SendEvent(event, "GameEvent_InheritQuest");
}

const std::string& Action_CompleteQuestNow::BuildDescription() {
    description_ = "Complete Quest Now";
    return description_;
}

void Action_CompleteQuestNow::Execute(uint32_t, bool isReplay) {
    GameEvent_CompleteQuestNow event;
    event.questFile = questFile_;
    // Both flags are 1 on a first run and 0 on a replay, so whoever receives the event can tell
    // the two apart.
    event.flag1 = isReplay ? 0 : 1;
    event.flag2 = isReplay ? 0 : 1;
    EventManager::Instance()->SendEvent(event, "GameEvent_CompleteQuestNow");
}

const std::string& Action_SendTutorialEvent::BuildDescription() {
    description_ = "Send Index " + Bold(std::to_string(index_)) + " to tutorial system";
    return description_;
}

void Action_SendTutorialEvent::StreamKindDefinition(IOStream& stream) {
    stream.StreamInt32("index", index_);
}

void Action_SendTutorialEvent::Execute(uint32_t target, bool) {
    // A target of 0 addresses everyone; any other value must be the local player's id. With local
    // player 7, targets 0 and 7 unlock the tutorial and 8 does nothing.
    if (target == 0 || target == QuestLocalPlayerId()) {
        TheGameEngine().UnlockTutorial(static_cast<uint32_t>(index_), true);
    }
}

} // namespace GAME
