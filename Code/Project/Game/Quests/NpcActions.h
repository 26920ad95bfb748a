// The trigger actions that steer non-player characters: the conversation pack they speak, a
// conversation they start, whether they are seen, the boat passage they offer. Each binds its
// character by record name as the character makes its initial update and, but for the one that
// starts a conversation, stays pending until it has acted on it. Main thread.
#pragma once

#include "Game/Quests/QuestListeners.h"
#include "Game/Quests/TriggerAction.h"

#include <cstdint>
#include <string>

namespace GAME {

/// The common part: the "npc" record, its object id once it is known, and the pending flag.
class NpcBoundAction : public TriggerAction, public CreatureInitialUpdateListener {
public:
    explicit NpcBoundAction(uint32_t id) : TriggerAction(id) {}
    /// Stores the id of a character of the record and acts when pending.
    void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) override;
    void StreamKindDefinition(IOStream& stream) override;
    void StreamKindState(IOStream& stream) override;
    bool IsPendingFire() const { return isPendingFire_; }
    uint32_t GetNpcId() const { return npcId_; }

protected:
    /// Acts on the character when it is there; clears the pending flag when it did.
    virtual void Apply() = 0;
    void SetPendingFire(bool pending);
    /// The own definition entries after "npc".
    virtual void StreamOwnDefinition(IOStream&) {}
    /// The own saved entries after "isPendingFire".
    virtual void StreamOwnState(IOStream&) {}
    std::string NpcLabel() const;

    std::string npc_;
    uint32_t npcId_ = 0;

private:
    bool isPendingFire_ = false;
};

class Action_UpdateNPCDialog : public NpcBoundAction {
public:
    explicit Action_UpdateNPCDialog(uint32_t id) : NpcBoundAction(id) {}
    const char* GetTypeName() const override { return "Action_UpdateNPCDialog"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool IsReplayedOnLoad() const override { return true; }
    /// The character tells the action that its primary line has been heard.
    void SetNoPrimaryDialog(bool heard);
    bool HasNoPrimaryDialog() const { return noPrimaryDialog_; }

protected:
    void Apply() override;
    void StreamOwnDefinition(IOStream& stream) override;
    void StreamOwnState(IOStream& stream) override;

private:
    std::string dialogFile_;
    bool noPrimaryDialog_ = false;
};

class Action_ClearNPCDialog : public NpcBoundAction {
public:
    explicit Action_ClearNPCDialog(uint32_t id) : NpcBoundAction(id) {}
    const char* GetTypeName() const override { return "Action_ClearNPCDialog"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool IsReplayedOnLoad() const override { return true; }
    bool IsDeferredDuringConversation() const override { return true; }

protected:
    void Apply() override;
};

/// Starts a conversation with the local player when its character is there; never later.
class Action_TalkNPC : public NpcBoundAction {
public:
    explicit Action_TalkNPC(uint32_t id) : NpcBoundAction(id) {}
    const char* GetTypeName() const override { return "Action_TalkNPC"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) override;
    void StreamKindState(IOStream&) override {}

protected:
    void Apply() override;
};

/// Puts a quest marker over its character; once the player has talked to it the marker shows as
/// used up, also after a reload.
class Action_IlluminateNpc : public NpcBoundAction {
public:
    explicit Action_IlluminateNpc(uint32_t id) : NpcBoundAction(id) {}
    const char* GetTypeName() const override { return "Action_IlluminateNpc"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool IsReplayedOnLoad() const override { return true; }
    bool IsDeferredDuringConversation() const override { return true; }
    /// The character replaced the marker by its used-up form.
    void MarkDeluminated();
    bool IsDeluminate() const { return isDeluminate_; }

protected:
    void Apply() override;
    void StreamOwnDefinition(IOStream& stream) override;
    void StreamOwnState(IOStream& stream) override;

private:
    int32_t type_ = 1;
    bool isDeluminate_ = false;
};

/// Hides or shows its character; a replay acts again only with "canReFire".
class Action_HideNpc : public NpcBoundAction {
public:
    explicit Action_HideNpc(uint32_t id, bool visible = false) : NpcBoundAction(id), visible_(visible) {}
    const char* GetTypeName() const override { return "Action_HideNpc"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool IsReplayedOnLoad() const override { return true; }

protected:
    void Apply() override;
    void StreamOwnDefinition(IOStream& stream) override;

private:
    bool visible_;
    bool canReFire_ = true;
};

class Action_ShowNpc : public Action_HideNpc {
public:
    explicit Action_ShowNpc(uint32_t id) : Action_HideNpc(id, true) {}
    const char* GetTypeName() const override { return "Action_ShowNpc"; }
    const std::string& BuildDescription() override;
};

/// Lets its character offer the local player a boat passage to a tagged place. Nothing is saved:
/// the replay after loading offers the passage again, and the player keeps one per character.
class Action_BoatDialog : public NpcBoundAction {
public:
    explicit Action_BoatDialog(uint32_t id) : NpcBoundAction(id) {}
    const char* GetTypeName() const override { return "Action_BoatDialog"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool IsReplayedOnLoad() const override { return true; }
    bool IsDeferredDuringConversation() const override { return true; }
    void StreamKindState(IOStream&) override {}

protected:
    void Apply() override;
    void StreamOwnDefinition(IOStream& stream) override;

private:
    bool onOff_ = false;
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t z_ = 0;
    std::string tag_;
};

} // namespace GAME
