// The trigger actions that tell the player about quests: journal entries, the quest's map marker
// and dialog tab, handing out and completing quests, and tutorial pages. They have no targets in
// the world. Journal entries, hand-outs and completions reach the quest log windows and the quest
// repository as named events; the map marker and dialog tab go to the action's own trigger, and a
// tutorial page to the game rules. Main thread only.
#pragma once

#include "Engine/Files/IOStream.h"
#include "Game/Quests/TriggerAction.h"

#include <cstdint>
#include <string>

namespace GAME {

class Action_UpdateJournalEntry
    : public TriggerActionOf<"Action_UpdateJournalEntry", ActionTraits::ReplayedAndDeferred> {
public:
    using TriggerActionOf::TriggerActionOf;
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    void StreamKindDefinition(IOStream& stream) override;

private:
    int32_t region_ = 1;
    std::string locationTag_;
    std::string titleTag_;
    std::string fullTextTag_;
    bool doComplete_ = false;
    bool doSound_ = true;
};

class Action_UpdateMapMarker : public TriggerActionOf<"Action_UpdateMapMarker", ActionTraits::ReplayedAndDeferred> {
public:
    explicit Action_UpdateMapMarker(uint32_t id) : TriggerActionOf(id) { SetJournalFlag(true); }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    void StreamKindDefinition(IOStream& stream) override;

private:
    std::string descriptionTag_;
    std::string bulletPointTag_;
    bool doComplete_ = false;
    bool doSound_ = true;
};

class Action_ClearMapMarker : public TriggerActionOf<"Action_ClearMapMarker", ActionTraits::ReplayedAndDeferred> {
public:
    explicit Action_ClearMapMarker(uint32_t id) : TriggerActionOf(id) { SetJournalFlag(true); }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    void StreamKindDefinition(IOStream& stream) override;

private:
    bool doSound_ = true;
};

class Action_UpdateDialogTab : public TriggerActionOf<"Action_UpdateDialogTab", ActionTraits::ReplayedAndDeferred> {
public:
    explicit Action_UpdateDialogTab(uint32_t id) : TriggerActionOf(id) { SetJournalFlag(true); }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    void StreamKindDefinition(IOStream& stream) override;

private:
    std::string dialogPak_;
};

/// The base of the actions that name another quest by its "questFile".
template <ActionName Name, ActionTraits Traits>
class QuestFileAction : public TriggerActionOf<Name, Traits> {
public:
    explicit QuestFileAction(uint32_t id) : TriggerActionOf<Name, Traits>(id) {}
    void StreamKindDefinition(IOStream& stream) override { stream.StreamString("questFile", questFile_); }

protected:
    std::string questFile_;
};

class Action_BestowQuest : public QuestFileAction<"Action_BestowQuest", ActionTraits::None> {
public:
    using QuestFileAction::QuestFileAction;
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
};

class Action_CompleteQuestNow : public QuestFileAction<"Action_CompleteQuestNow", ActionTraits::ReplayedAndDeferred> {
public:
    using QuestFileAction::QuestFileAction;
    const std::string& BuildDescription() override;
    /// Both flags of the completion are set for a live execution and clear for a replay.
    void Execute(uint32_t target, bool isReplay) override;
};

class Action_SendTutorialEvent : public TriggerActionOf<"Action_SendTutorialEvent", ActionTraits::Deferred> {
public:
    using TriggerActionOf::TriggerActionOf;
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    void StreamKindDefinition(IOStream& stream) override;

private:
    int32_t index_ = 0;
};

} // namespace GAME
