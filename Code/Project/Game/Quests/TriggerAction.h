// The steps a quest trigger carries out when it fires. An action belongs to its trigger, which
// creates it by class name through the ActionProducerRegistry while the quest definition is read;
// the kinds (Action_*) reward the player, command creatures, change the world. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace GAME {

class IOStream;
class Trigger;

class TriggerAction {
public:
    explicit TriggerAction(uint32_t id) : id_(id) {}
    virtual ~TriggerAction() = default;
    TriggerAction(const TriggerAction&) = delete;
    TriggerAction& operator=(const TriggerAction&) = delete;

    /// Does the action for the target object id; isReplay is set when it is applied again after
    /// a saved game was loaded.
    virtual void Execute(uint32_t target, bool isReplay);
    virtual const char* GetTypeName() const = 0;
    virtual const std::string& BuildDescription() = 0;
    virtual bool ReferencesToken(const std::string& name) const;
    virtual void ClearTokenReference(const std::string& name);
    /// True for kinds whose effect on the world is applied again after loading.
    virtual bool IsReplayedOnLoad() const;
    /// True for kinds that wait while a conversation window is open.
    virtual bool IsDeferredDuringConversation() const;
    virtual void StreamKindState(IOStream& stream);
    virtual void StreamKindDefinition(IOStream& stream) = 0;

    /// "comments", then the kind's entries.
    void StreamDefinition(IOStream& stream);
    /// "comments", then the kind's state.
    void StreamState(IOStream& stream);

    uint32_t GetId() const { return id_; }
    Trigger* GetOwner() const { return owner_; }
    void SetOwner(Trigger* owner) { owner_ = owner; }
    const std::string& GetQuestTitle() const { return questTitle_; }
    void SetQuestTitle(std::string title) { questTitle_ = std::move(title); }
    const std::string& GetDescription() const { return description_; }
    const std::string& GetComments() const { return comments_; }
    bool HasJournalFlag() const { return journal_; }

protected:
    /// The map-marker and dialog-tab kinds set it in their constructors.
    void SetJournalFlag(bool journal) { journal_ = journal; }
    /// Kinds call it whenever their saved state changes, so that the quest is written again.
    void MarkStateChanged();

    std::string description_;

private:
    uint32_t id_;
    Trigger* owner_ = nullptr;
    std::string questTitle_;
    std::string comments_;
    bool journal_ = false;
};

class TriggerActionProducer {
public:
    virtual ~TriggerActionProducer() = default;
    virtual std::unique_ptr<TriggerAction> Create(uint32_t id) const = 0;
};

/// The process-wide map from class name (exact, case-sensitive) to action producer; filled at
/// start-up before any quest is read.
class ActionProducerRegistry {
public:
    static ActionProducerRegistry& Instance();
    void Register(std::string_view name, const TriggerActionProducer* producer);
    std::unique_ptr<TriggerAction> Create(std::string_view name, uint32_t id) const;

private:
    std::map<std::string, const TriggerActionProducer*, std::less<>> producers_;
};

template <class Kind>
class ActionProducerOf : public TriggerActionProducer {
public:
    std::unique_ptr<TriggerAction> Create(uint32_t id) const override { return std::make_unique<Kind>(id); }
};

} // namespace GAME
