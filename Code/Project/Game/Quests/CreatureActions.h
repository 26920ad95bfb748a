// The trigger actions that give orders to creatures. Each binds the characters of its record as
// they make their initial update (or all that a proxy of that record spawned) and stays pending
// until one of them has taken the order. Main thread.
#pragma once

#include "Game/Quests/QuestListeners.h"
#include "Game/Quests/TriggerAction.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

/// Makes the characters of "npc" (the local player for an empty name) invincible or not again.
class Action_SetCharacterInvincible : public TriggerAction,
                                      public CreatureInitialUpdateListener,
                                      public GenericEntityInitialUpdateListener {
public:
    explicit Action_SetCharacterInvincible(uint32_t id) : TriggerAction(id) {}
    const char* GetTypeName() const override { return "Action_SetCharacterInvincible"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool IsReplayedOnLoad() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;
    void StreamKindState(IOStream& stream) override;
    void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) override;
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) override;
    void OnProxySpawn(const QuestNetMsg_ProxySpawn& message) override;
    bool IsPendingFire() const { return isPendingFire_; }
    const std::vector<uint32_t>& GetCharacterIds() const { return characterIds_; }

private:
    void Apply();
    void SetPendingFire(bool pending);

    std::string npc_;
    bool invincible_ = true;
    bool canReFire_ = true;
    bool isPendingFire_ = false;
    std::vector<uint32_t> characterIds_;
};

} // namespace GAME
