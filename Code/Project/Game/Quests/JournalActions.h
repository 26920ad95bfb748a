// The trigger actions that tell the player about quests: journal entries, the quest's map marker
// and dialog tab, handing out and completing quests, and tutorial pages. They have no targets in
// the world; the quest log windows and the quest repository hear of them through named events.
// Main thread only.
#pragma once

#include "Game/Quests/TriggerAction.h"

#include <cstdint>
#include <string>

namespace GAME {

class Action_UpdateJournalEntry : public TriggerAction {
public:
    explicit Action_UpdateJournalEntry(uint32_t id) : TriggerAction(id) {}
    const char* GetTypeName() const override { return "Action_UpdateJournalEntry"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool IsReplayedOnLoad() const override { return true; }
    bool IsDeferredDuringConversation() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;

private:
    int32_t region_ = 1;
    std::string locationTag_;
    std::string titleTag_;
    std::string fullTextTag_;
    bool doComplete_ = false;
    bool doSound_ = true;
};

class Action_UpdateMapMarker : public TriggerAction {
public:
    explicit Action_UpdateMapMarker(uint32_t id) : TriggerAction(id) { SetJournalFlag(true); }
    const char* GetTypeName() const override { return "Action_UpdateMapMarker"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool IsReplayedOnLoad() const override { return true; }
    bool IsDeferredDuringConversation() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;

private:
    std::string descriptionTag_;
    std::string bulletPointTag_;
    bool doComplete_ = false;
    bool doSound_ = true;
};

class Action_ClearMapMarker : public TriggerAction {
public:
    explicit Action_ClearMapMarker(uint32_t id) : TriggerAction(id) { SetJournalFlag(true); }
    const char* GetTypeName() const override { return "Action_ClearMapMarker"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool IsReplayedOnLoad() const override { return true; }
    bool IsDeferredDuringConversation() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;

private:
    bool doSound_ = true;
};

class Action_UpdateDialogTab : public TriggerAction {
public:
    explicit Action_UpdateDialogTab(uint32_t id) : TriggerAction(id) { SetJournalFlag(true); }
    const char* GetTypeName() const override { return "Action_UpdateDialogTab"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool IsReplayedOnLoad() const override { return true; }
    bool IsDeferredDuringConversation() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;

private:
    std::string dialogPak_;
};

class Action_BestowQuest : public TriggerAction {
public:
    explicit Action_BestowQuest(uint32_t id) : TriggerAction(id) {}
    const char* GetTypeName() const override { return "Action_BestowQuest"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    void StreamKindDefinition(IOStream& stream) override;

private:
    std::string questFile_;
};

class Action_CompleteQuestNow : public TriggerAction {
public:
    explicit Action_CompleteQuestNow(uint32_t id) : TriggerAction(id) {}
    const char* GetTypeName() const override { return "Action_CompleteQuestNow"; }
    const std::string& BuildDescription() override;
    /// Both flags of the completion are set for a live execution and clear for a replay.
    void Execute(uint32_t target, bool isReplay) override;
    bool IsReplayedOnLoad() const override { return true; }
    bool IsDeferredDuringConversation() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;

private:
    std::string questFile_;
};

class Action_SendTutorialEvent : public TriggerAction {
public:
    explicit Action_SendTutorialEvent(uint32_t id) : TriggerAction(id) {}
    const char* GetTypeName() const override { return "Action_SendTutorialEvent"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool IsDeferredDuringConversation() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;

private:
    int32_t index_ = 0;
};

} // namespace GAME
