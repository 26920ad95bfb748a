// The steps a quest trigger carries out when it fires. An action belongs to its trigger, which
// creates it by class name through the ActionProducerRegistry while the quest definition is read;
// the kinds (Action_*) reward the player, command creatures, change the world. Main thread only.
#pragma once

#include "Game/Quests/TriggerProducers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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

/// What an action class answers the quest machinery: whether a resumed game executes it again and
/// whether it waits while a conversation is open.
enum class ActionTraits : unsigned { None = 0, Replayed = 1, Deferred = 2, ReplayedAndDeferred = 3 };

/// A string literal as a template argument: the name an action class registers under.
template <size_t N>
struct ActionName {
    constexpr ActionName(const char (&text)[N]) { std::copy_n(text, N, value); }
    char value[N];
};

/// The base of an action class whose name and answers are constants.
template <ActionName Name, ActionTraits Traits>
class TriggerActionOf : public TriggerAction {
public:
    explicit TriggerActionOf(uint32_t id) : TriggerAction(id) {}
    const char* GetTypeName() const override { return Name.value; }
    bool IsReplayedOnLoad() const override { return (static_cast<unsigned>(Traits) & 1u) != 0; }
    bool IsDeferredDuringConversation() const override { return (static_cast<unsigned>(Traits) & 2u) != 0; }
};

using TriggerActionProducer = TriggerProducer<TriggerAction>;
using ActionProducerRegistry = TriggerProducerRegistry<TriggerAction>;
template <class Kind>
using ActionProducerOf = TriggerProducerOf<TriggerAction, Kind>;

} // namespace GAME
