// The tests that quest triggers are made of. A condition belongs to its trigger, which creates it
// by class name through the ConditionProducerRegistry while the quest definition is read; the kinds
// (Condition_*) watch game events or test the world when evaluated. Main thread only.
#pragma once

#include "Game/Quests/TriggerProducers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class IOStream;
class Trigger;

class TriggerCondition {
public:
    explicit TriggerCondition(uint32_t id) : id_(id) {}
    virtual ~TriggerCondition() = default;
    TriggerCondition(const TriggerCondition&) = delete;
    TriggerCondition& operator=(const TriggerCondition&) = delete;

    /// result := result AND (satisfied XOR isNot). Kinds that test live state replace it.
    virtual void Evaluate(bool& result);
    /// The kind's registered class name.
    virtual const char* GetTypeName() const = 0;
    /// The editor's one-line text of the condition; also kept in the description.
    virtual const std::string& BuildDescription() = 0;
    /// Appends progress lines for the journal.
    virtual void CollectProgressText(std::vector<std::string>& lines) const;
    virtual bool ReferencesToken(const std::string& name) const;
    virtual void ClearTokenReference(const std::string& name);
    /// The kind's part of the saved state; no kind saves anything beyond the base entries.
    virtual void StreamKindState(IOStream& stream);
    /// The kind's entries of the quest definition.
    virtual void StreamKindDefinition(IOStream& stream) = 0;

    /// Sets the flag; a change of it marks the quest for saving.
    void SetSatisfied(bool satisfied);
    bool IsSatisfied() const { return satisfied_; }
    /// Runs the owner trigger's update.
    void UpdateTrigger(bool skipConditions);

    /// "comments", "isNot", "isResettable", "isQuestCritical", then the kind's entries.
    void StreamDefinition(IOStream& stream);
    /// "isSatisfied", "comments", then the kind's state. A resettable condition comes back from a
    /// read unsatisfied, and its trigger unfired, so that it can fire again.
    void StreamState(IOStream& stream);

    uint32_t GetId() const { return id_; }
    bool IsNot() const { return isNot_; }
    void SetNot(bool isNot) { isNot_ = isNot; }
    bool IsResettable() const { return isResettable_; }
    void SetResettable(bool resettable) { isResettable_ = resettable; }
    bool IsQuestCritical() const { return isQuestCritical_; }
    void SetQuestCritical(bool critical) { isQuestCritical_ = critical; }
    Trigger* GetOwner() const { return owner_; }
    void SetOwner(Trigger* owner) { owner_ = owner; }
    const std::string& GetQuestTitle() const { return questTitle_; }
    void SetQuestTitle(std::string title) { questTitle_ = std::move(title); }
    const std::string& GetDescription() const { return description_; }
    const std::string& GetComments() const { return comments_; }

protected:
    /// Tells the quest that saved state changed.
    void MarkStateChanged();
    /// True when the owner trigger has fired (kinds then ignore their events).
    bool OwnerHasFired() const;

    std::string description_;

private:
    uint32_t id_;
    bool satisfied_ = false;
    bool isNot_ = false;
    bool isResettable_ = false;
    bool isQuestCritical_ = true;
    std::string questTitle_;
    std::string comments_;
    Trigger* owner_ = nullptr;
};

using TriggerConditionProducer = TriggerProducer<TriggerCondition>;
using ConditionProducerRegistry = TriggerProducerRegistry<TriggerCondition>;
template <class Kind>
using ConditionProducerOf = TriggerProducerOf<TriggerCondition, Kind>;

} // namespace GAME
