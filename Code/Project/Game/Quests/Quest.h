// A designer-made quest read from a quest file: a title, rewards per difficulty and an ordered
// list of steps. A step groups triggers, is enabled by an expression over the names of the trigger
// tokens the local player owns, and is complete once all its triggers have fired; the quest is
// complete when every step is. The QuestRepository creates, owns, updates and saves the quests.
// Main thread only, except the save marks, which the quest save thread also reads and writes.
#pragma once

#include "Engine/Text/DesignerEquation.h"
#include "Game/Quests/Trigger.h"
#include "Utility/Math/UniqueId.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class IOStream;
class Quest;
struct GameEvent_CompleteQuestNow;

/// Whether a quest's saved state is newer than its files. The main thread counts changes; the
/// save thread records which count it has written to both folders. Shared with pending saves, so
/// that a save still running never touches a quest that a reset deleted.
struct QuestSaveMark {
    std::atomic<uint32_t> changes{1};
    std::atomic<uint32_t> saved{0};

    bool IsChanged() const { return changes.load(std::memory_order_acquire) != saved.load(std::memory_order_acquire); }
};

class QuestStep : public EquationInterface_Boolean, public TriggerContainer {
public:
    QuestStep(uint32_t id, Quest& quest, std::string questTitle);
    ~QuestStep() override;
    QuestStep(const QuestStep&) = delete;
    QuestStep& operator=(const QuestStep&) = delete;

    void StreamDefinition(IOStream& stream);
    void StreamState(IOStream& stream);
    /// False when complete or the expression did not compile; else the expression's value now.
    bool IsEnabled();
    /// Records the fired trigger; when it was the last unfired one, completes the step.
    void OnTriggerFired(Trigger& trigger);
    /// Nothing when already complete. With runEffects the step trigger fires against the local
    /// player and the quest hears of it; without, the step is only marked.
    void SetComplete(bool runEffects, bool flag1, bool flag2);
    /// After a saved state was read: a step with triggers that have all fired is complete.
    void RebuildComplete();

    int GetTriggerCount() const { return static_cast<int>(triggers_.size()); }
    Trigger* GetTrigger(int index) const;
    /// Appends a trigger made in code and binds it to the step like one read from a file.
    Trigger& AddTrigger(std::unique_ptr<Trigger> trigger);
    Trigger& GetStepTrigger() { return *stepTrigger_; }
    uint32_t GetId() const { return id_; }
    bool IsComplete() const { return complete_; }
    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& GetNextTaskDescription() const { return nextTaskDescription_; }
    void SetNextTaskDescription(std::string tag) { nextTaskDescription_ = std::move(tag); }
    /// False when the enabling expression did not compile.
    bool HasExpression() const { return expression_ != nullptr; }
    /// Compiles the enabling expression ("1" when empty); logs and disables the step on failure.
    void SetEnablingExpression(std::string expression);
    Quest& GetQuest() const { return quest_; }

    // The token names of the expression.
    bool GetVariable(const std::string& name, bool& value) override;

    // TriggerContainer
    void RemoveTrigger(Trigger* trigger) override;
    void MoveTriggerUp(Trigger* trigger) override;
    void MoveTriggerDown(Trigger* trigger) override;
    void UpdateMapMarker(const std::string& tag, const std::string& bitmap, int32_t a, int32_t b, int32_t c) override;
    void UpdateDialogTab(const std::string& text) override;
    void ExecuteAction(TriggerAction& action, uint32_t target) override;
    void AfterTriggerUpdate() override;
    void OnTriggerStateChanged() override;

private:
    void Bind(Trigger& trigger);
    void CompileExpression();

    uint32_t id_;
    std::string enablingExpression_;
    std::string name_ = "New Quest Step";
    std::string nextTaskDescription_;
    std::string comments_;
    std::unique_ptr<DesignerEquation_Boolean> expression_;
    std::vector<std::unique_ptr<Trigger>> triggers_;
    std::unique_ptr<Trigger> stepTrigger_;
    Quest& quest_;
    bool complete_ = false;
    std::string questTitle_;
};

class Quest {
public:
    static constexpr int kDifficulties = 3;

    explicit Quest(uint32_t id);
    ~Quest();
    Quest(const Quest&) = delete;
    Quest& operator=(const Quest&) = delete;

    /// The quest file: title and rewards, then the steps.
    void StreamDefinition(IOStream& stream);
    /// The per-quest save: comments and the started flag, then every step's state. Reading it
    /// rebuilds which steps, and whether the quest, are complete.
    void StreamState(IOStream& stream);

    /// Stores the id and file name and registers the quest with the repository under its id.
    void SetIdentity(const UniqueId& questId, std::string fileName);

    int GetStepCount() const { return static_cast<int>(steps_.size()); }
    QuestStep* GetStep(int index) const;
    int IndexOfStep(const QuestStep* step) const;
    /// Appends a step made in code (tests, tools).
    QuestStep& AddStep();

    bool IsStarted() const { return started_; }
    bool IsComplete() const { return complete_; }
    bool IsUnsolvable() const { return unsolvable_; }
    void SetStarted();

    /// Starts a quest not started yet with "GameEvent_InheritQuest"; completes the quest, and
    /// raises "GameEvent_QuestComplete", when every step is complete.
    void OnStepCompleted(bool flag1, bool flag2);
    void MarkUnsolvable();
    /// Completes every step of the quest the event names; nothing for another quest.
    void CompleteNow(const GameEvent_CompleteQuestNow& event);
    void RaiseMapMarkerUpdate(const std::string& text1, const std::string& text2, int32_t a, int32_t b, int32_t c);
    void RaiseDialogTabUpdate(const std::string& text);
    void ExecuteAction(TriggerAction& action, uint32_t target);
    void CollectActiveTriggers(std::vector<Trigger*>& triggers) const;

    /// Marks the saved state as newer than the files.
    void MarkChanged();
    bool IsChanged() const { return saveMark_->IsChanged(); }
    const std::shared_ptr<QuestSaveMark>& GetSaveMark() const { return saveMark_; }

    uint32_t GetId() const { return id_; }
    const UniqueId& GetQuestId() const { return questId_; }
    const std::string& GetFileName() const { return fileName_; }
    const std::string& GetTitle() const { return title_; }
    /// Quests made by tools: the title is copied into the steps made after it is set.
    void SetTitle(std::string title) { title_ = std::move(title); }
    void SetRewards(int difficulty, std::string itemTag, int32_t gold, int32_t experience) {
        rewardItemTag_[Index(difficulty)] = std::move(itemTag);
        rewardGold_[Index(difficulty)] = gold;
        rewardExperience_[Index(difficulty)] = experience;
    }
    void SetRewardPoints(int32_t skillPoints, int32_t attributePoints) {
        rewardSkillPoints_ = skillPoints;
        rewardAttributePoints_ = attributePoints;
    }
    const std::string& GetCurrentTaskText() const { return currentTask_; }
    void SetCurrentTaskText(std::string text) { currentTask_ = std::move(text); }
    uint32_t GetFileChecksum() const { return fileChecksum_; }
    void SetFileChecksum(uint32_t checksum) { fileChecksum_ = checksum; }
    const std::string& GetRewardItemTag(int difficulty) const { return rewardItemTag_[Index(difficulty)]; }
    int32_t GetRewardGold(int difficulty) const { return rewardGold_[Index(difficulty)]; }
    int32_t GetRewardExperience(int difficulty) const { return rewardExperience_[Index(difficulty)]; }
    int32_t GetRewardSkillPoints() const { return rewardSkillPoints_; }
    int32_t GetRewardAttributePoints() const { return rewardAttributePoints_; }

    /// The quest id of a listed quest-file name: the MD5 digest of its normalised form.
    static UniqueId IdOfFileName(std::string_view fileName);

private:
    static size_t Index(int difficulty) {
        return difficulty >= 0 && difficulty < kDifficulties ? size_t(difficulty) : 0;
    }

    uint32_t id_;
    uint32_t fileChecksum_ = 0;
    std::string title_ = "New Quest";
    std::string currentTask_;
    std::string comments_;
    std::vector<std::unique_ptr<QuestStep>> steps_;
    UniqueId questId_;
    std::string fileName_;
    bool started_ = false;
    bool complete_ = false;
    bool unsolvable_ = false;
    uint32_t completionsRaised_ = 0;
    std::shared_ptr<QuestSaveMark> saveMark_ = std::make_shared<QuestSaveMark>();
    std::array<std::string, kDifficulties> rewardItemTag_;
    std::array<int32_t, kDifficulties> rewardGold_{};
    std::array<int32_t, kDifficulties> rewardExperience_{};
    int32_t rewardSkillPoints_ = 0;
    int32_t rewardAttributePoints_ = 0;
};

} // namespace GAME
