// A unit of scripted quest logic: an ordered list of conditions and an ordered list of actions.
// When enabled and all conditions hold it fires once, and every action runs against its target.
// Triggers belong to their quest step (the TriggerContainer); the QuestRepository updates the
// active ones every frame, from a copy of their list taken under its lock, so that what a firing
// trigger sets off may take the lock again. Main thread only.
#pragma once

#include "Game/Quests/TriggerAction.h"
#include "Game/Quests/TriggerCondition.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class IOStream;
class Trigger;

/// The owner of triggers: carries out their actions and hears about their updates.
class TriggerContainer {
public:
    virtual ~TriggerContainer() = default;
    /// Deletes the trigger and takes it out of the list (editor use).
    virtual void RemoveTrigger(Trigger* trigger) = 0;
    virtual void MoveTriggerUp(Trigger* trigger) = 0;
    virtual void MoveTriggerDown(Trigger* trigger) = 0;
    virtual void UpdateMapMarker(const std::string& tag, const std::string& bitmap, int32_t a, int32_t b,
                                 int32_t c) = 0;
    virtual void UpdateDialogTab(const std::string& text) = 0;
    virtual void ExecuteAction(TriggerAction& action, uint32_t target) = 0;
    virtual void AfterTriggerUpdate() = 0;
    /// Something saved in one of the triggers changed.
    virtual void OnTriggerStateChanged() = 0;
};

class Trigger {
public:
    using EnablingFunction = std::function<bool()>;
    using FiredCallback = std::function<void(Trigger&)>;

    explicit Trigger(uint32_t id) : id_(id) {}
    ~Trigger();
    Trigger(const Trigger&) = delete;
    Trigger& operator=(const Trigger&) = delete;

    /// The quest definition: display entries, then the conditions and the actions by class name.
    void StreamDefinition(IOStream& stream);
    /// The saved state: "hasFired", the conditions' states, the actions' states.
    void StreamState(IOStream& stream);

    /// Fires when unfired, enabled and (unless skipped) every condition holds; every update of an
    /// unfired trigger ends with the owner's notice and one "GameEvent_QuestUpdate".
    void Update(bool skipConditions);
    /// Marks the trigger fired and, with runActions, runs every action through the owner.
    void Fire(bool runActions);
    /// Runs the actions that are applied again after loading, directly, as replays.
    void ReplayActions(uint32_t target);

    TriggerCondition* GetCondition(int index) const;
    TriggerAction* GetAction(int index) const;
    int GetConditionCount() const { return static_cast<int>(conditions_.size()); }
    int GetActionCount() const { return static_cast<int>(actions_.size()); }
    /// Appends a condition or action made in code (tests, tools); it takes this trigger as owner.
    void AddCondition(std::unique_ptr<TriggerCondition> condition);
    void AddAction(std::unique_ptr<TriggerAction> action);

    void SetEnablingFunction(EnablingFunction function) { enabling_ = std::move(function); }
    void SetFiredCallback(FiredCallback callback) { fired_ = std::move(callback); }
    void SetOwner(TriggerContainer* owner) { owner_ = owner; }
    TriggerContainer* GetOwner() const { return owner_; }
    void UpdateMapMarker(const std::string& tag, const std::string& bitmap, int32_t a, int32_t b, int32_t c);
    void UpdateDialogTab(const std::string& text);
    /// Tells the owner that saved state of this trigger changed.
    void MarkStateChanged();

    uint32_t GetId() const { return id_; }
    bool IsActive() const { return isActive_; }
    void SetActive(bool active) { isActive_ = active; }
    bool HasFired() const { return hasFired_; }
    void SetHasFired(bool fired);
    bool HasJournalAction() const { return hasJournalAction_; }
    uint32_t GetTarget() const { return target_; }
    void SetTarget(uint32_t target) { target_ = target; }
    uint32_t GetSecondaryTarget() const { return secondaryTarget_; }
    void SetSecondaryTarget(uint32_t target) { secondaryTarget_ = target; }
    const std::string& GetDisplayTag() const { return displayTag_; }
    void SetDisplay(std::string tag, std::string bitmap) {
        displayTag_ = std::move(tag);
        displayBitmap_ = std::move(bitmap);
    }
    const std::string& GetDisplayBitmap() const { return displayBitmap_; }
    const std::string& GetQuestTitle() const { return questTitle_; }
    void SetQuestTitle(std::string title) { questTitle_ = std::move(title); }

private:
    uint32_t id_;
    std::vector<std::unique_ptr<TriggerCondition>> conditions_;
    std::vector<std::unique_ptr<TriggerAction>> actions_;
    uint32_t target_ = 0;
    uint32_t secondaryTarget_ = 0;
    std::string displayTag_;
    std::string displayBitmap_;
    std::string comments_;
    bool hasFired_ = false;
    EnablingFunction enabling_;
    FiredCallback fired_;
    TriggerContainer* owner_ = nullptr;
    bool hasJournalAction_ = false;
    bool isActive_ = false;
    std::string questTitle_;
};

} // namespace GAME
