// The trigger actions that give the player the fruits of quests and move tokens and items:
// gold, items, attribute points, skill points, experience, tokens given and taken, items taken
// away. The five reward kinds also announce their reward and file it in the quest log. Amounts
// and items come per difficulty. Main thread only.
#pragma once

#include "Game/Quests/TriggerAction.h"

#include <array>
#include <cstdint>
#include <string>

#include "Utility/Math/UniqueId.h"

namespace GAME {

class Character;
struct ItemReplicaInfo;

/// The item a record names: a loot table rolls one (base, prefix and suffix names), any other
/// record is the item itself.
void ResolveItem(const std::string& record, ItemReplicaInfo& info);

/// Registers the producers of every action kind by class name; runs once at start-up.
void RegisterTriggerActionProducers();

/// Announces a reward on screen and files it in the quest log.
class ActionRewardInterface {
public:
    /// Nothing for region 0; else a banner, and with both tags a "GameEvent_Reward".
    virtual void ShowReward(const UniqueId& questId, int32_t region, const std::string& locationTag,
                            const std::string& titleTag);
    virtual std::wstring GetRewardText() = 0;
    /// "region", "locationTag", "titleTag".
    void StreamRewardDefinition(IOStream& stream);
    int32_t GetRegion() const { return region_; }

protected:
    ~ActionRewardInterface() = default;
    /// ShowReward with the owning quest's id and this reward's own heading.
    void Announce(const TriggerAction& action);

    int32_t region_ = 0;
    std::string locationTag_;
    std::string titleTag_;
};

/// Gold, attribute points and experience: an amount per difficulty handed to the recipient.
class AmountRewardAction : public TriggerAction, public ActionRewardInterface {
public:
    AmountRewardAction(uint32_t id, const char* amountKey, const char* rewardTag);
    void Execute(uint32_t target, bool isReplay) override;
    bool IsDeferredDuringConversation() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;
    std::wstring GetRewardText() override;
    int32_t GetAmount(int difficulty) const;

protected:
    virtual void Give(Character& recipient, int32_t amount) = 0;
    std::string AmountsText() const;

    std::array<int32_t, 3> amounts_{};

private:
    const char* amountKey_;
    const char* rewardTag_;
};

class Action_GiveMoney : public AmountRewardAction {
public:
    explicit Action_GiveMoney(uint32_t id) : AmountRewardAction(id, "moneyAmount", "tagRewardGold") {}
    const char* GetTypeName() const override { return "Action_GiveMoney"; }
    const std::string& BuildDescription() override;

protected:
    void Give(Character& recipient, int32_t amount) override;
};

class Action_GiveAttributePoints : public AmountRewardAction {
public:
    explicit Action_GiveAttributePoints(uint32_t id)
        : AmountRewardAction(id, "attributeAmount", "tagRewardAttribute") {}
    const char* GetTypeName() const override { return "Action_GiveAttributePoints"; }
    const std::string& BuildDescription() override;

protected:
    void Give(Character& recipient, int32_t amount) override;
};

class Action_GiveExp : public AmountRewardAction {
public:
    explicit Action_GiveExp(uint32_t id) : AmountRewardAction(id, "experiencePts", "tagRewardExperience") {}
    const char* GetTypeName() const override { return "Action_GiveExp"; }
    const std::string& BuildDescription() override;

protected:
    void Give(Character& recipient, int32_t amount) override;
};

class Action_GiveSkillPoints : public TriggerAction, public ActionRewardInterface {
public:
    explicit Action_GiveSkillPoints(uint32_t id) : TriggerAction(id) {}
    const char* GetTypeName() const override { return "Action_GiveSkillPoints"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool IsDeferredDuringConversation() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;
    std::wstring GetRewardText() override;

private:
    std::string skill_;
    std::array<int32_t, 3> amounts_{};
    std::string skillDisplayTag_;
};

class Action_GiveItem : public TriggerAction, public ActionRewardInterface {
public:
    explicit Action_GiveItem(uint32_t id) : TriggerAction(id) {}
    const char* GetTypeName() const override { return "Action_GiveItem"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool IsDeferredDuringConversation() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;
    std::wstring GetRewardText() override { return rewardText_; }

private:
    std::array<std::string, 3> items_;
    std::wstring rewardText_;
};

/// Gives (or takes) the local player a trigger token.
class Action_BestowTriggerToken : public TriggerAction {
public:
    explicit Action_BestowTriggerToken(uint32_t id) : TriggerAction(id) {}
    const char* GetTypeName() const override { return "Action_BestowTriggerToken"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    bool ReferencesToken(const std::string& name) const override { return name == tokenName_; }
    void ClearTokenReference(const std::string& name) override;
    void StreamKindDefinition(IOStream& stream) override;

protected:
    std::string tokenName_;
};

class Action_RemoveTriggerToken : public Action_BestowTriggerToken {
public:
    explicit Action_RemoveTriggerToken(uint32_t id) : Action_BestowTriggerToken(id) {}
    const char* GetTypeName() const override { return "Action_RemoveTriggerToken"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
};

class Action_RemoveItemFromInventory : public TriggerAction {
public:
    explicit Action_RemoveItemFromInventory(uint32_t id) : TriggerAction(id) {}
    const char* GetTypeName() const override { return "Action_RemoveItemFromInventory"; }
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    void StreamKindDefinition(IOStream& stream) override;

private:
    std::string itemName_;
};

} // namespace GAME
