// The trigger actions bound to every character of one record. A character of the record that
// makes its initial update joins the list; a proxy of that record replaces the list with the
// creatures it spawned (on a client, with those the host reports); after each change a pending
// action tries again. The pending flag is saved with the quest. Main thread.
#pragma once

#include "Game/Quests/QuestListeners.h"
#include "Game/Quests/TriggerAction.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class CreatureListAction : public TriggerAction,
                           public CreatureInitialUpdateListener,
                           public GenericEntityInitialUpdateListener {
public:
    explicit CreatureListAction(uint32_t id) : TriggerAction(id) {}
    void StreamKindState(IOStream& stream) override;
    void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) final;
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) final;
    void OnProxySpawn(const QuestNetMsg_ProxySpawn& message) final;
    bool IsPendingFire() const { return isPendingFire_; }
    const std::vector<uint32_t>& GetCharacterIds() const { return characterIds_; }

protected:
    /// Carries the effect out on the bound characters; clears the pending flag when served.
    virtual void Apply() = 0;
    /// Streams the record's name under the key; the kind's definition does so first.
    void StreamCharacterRecord(IOStream& stream, const char* key);
    /// Files the action with the repository under the record's name, after the definition.
    void ListenForCharacters();
    const std::string& GetCharacterRecord() const { return record_; }
    void SetPendingFire(bool pending);

    std::vector<uint32_t> characterIds_;

private:
    std::string record_;
    bool isPendingFire_ = false;
};

} // namespace GAME
