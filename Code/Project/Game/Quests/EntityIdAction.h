// The trigger actions bound to one entity of a record that announces itself as a generic entity
// (a proxy or a quest location): its id is kept when it makes its initial update, and a pending
// action then tries again, as it does when the host reports what a proxy spawned (that report
// carries no id, so the one known stays). The pending flag is saved with the quest. Main thread.
#pragma once

#include "Game/Quests/QuestListeners.h"
#include "Game/Quests/TriggerAction.h"

#include <cstdint>
#include <string>

namespace GAME {

class EntityIdAction : public TriggerAction, public GenericEntityInitialUpdateListener {
public:
    explicit EntityIdAction(uint32_t id) : TriggerAction(id) {}
    /// Marks the action pending and tries at once.
    void Execute(uint32_t target, bool isReplay) override;
    void StreamKindState(IOStream& stream) override;
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) final;
    void OnProxySpawn(const QuestNetMsg_ProxySpawn& message) final;
    bool IsPendingFire() const { return isPendingFire_; }

protected:
    /// Carries the effect out on the bound entity; clears the pending flag when served.
    virtual void Apply() = 0;
    /// Streams the entity's record name under the key and files the action with the repository.
    void StreamEntityRecord(IOStream& stream, const char* key);
    const std::string& GetEntityRecord() const { return record_; }
    uint32_t GetEntityId() const { return entityId_; }
    void SetPendingFire(bool pending);

private:
    std::string record_;
    uint32_t entityId_ = 0;
    bool isPendingFire_ = false;
};

} // namespace GAME
