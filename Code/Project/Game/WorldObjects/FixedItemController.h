// The brain of a usable fixed item on the machine that runs the rules (single player or host). It
// receives the item's use, animation events, state changes and frame time, decides what happens,
// and makes every change by submitting configuration commands through the item, so that all peers
// apply it alike. The base holds the item, its record, the last user, the item's state, the
// players' level figures, the countdown of the item's skill and the equation variables, and runs
// the loot roll of chests and shrines: a level from an equation, a table chosen by that level, a
// number of items from equations or weights, one weighted loot slot per item, gold, and one copy
// of the per-party-member drop for each member of the user's party.
//
// Owned by its fixed item and deleted with it; clients have none. Main thread only.
#pragma once

#include "Engine/Text/DesignerEquation.h"
#include "Game/Rules/PlayerLevelStats.h"
#include "Utility/Hash/MD5.h"

#include <cstdint>
#include <string>

namespace GAME {

class FixedItem;
class LoadTable;
struct ItemReplicaInfo;

class FixedItemController : public EquationInterface_Algebra {
public:
    FixedItemController() = default;
    ~FixedItemController() override = default;
    FixedItemController(const FixedItemController&) = delete;
    FixedItemController& operator=(const FixedItemController&) = delete;

    /// "averagePlayerLevel", "minPlayerLevel", "maxPlayerLevel", "numberOfPlayers",
    /// "gameDifficulty" and "proxyLevel"; any other name leaves the value alone.
    bool GetVariable(const std::string& name, float& value) override;

    virtual void SetFixedItem(FixedItem* item) { fixedItem_ = item; }
    /// Kinds read their record keys here, after the base step.
    virtual void SetRecordName(const std::string& name) { recordName_ = name; }
    virtual void SetState(uint32_t state) { state_ = state; }
    /// Stores the user and runs OnUse.
    virtual void SetUser(uint32_t userId);
    /// The skill countdown; kinds call it first.
    virtual void Update(int elapsedMs);
    virtual void OnAnimationEvent(const Md5Digest& /*event*/) {}
    /// Called once after creation, when the state is the item's initial one.
    virtual void OnStateInitialised() {}
    virtual void OnUse() {}

    /// Starts the delay of the item's skill, when it has one.
    void StartSkillCountdown();
    /// The loot roll; items, gold and party drops appear at the item's spawn point.
    void GenerateLoot();
    /// The number of items a loot table gives: from its equations, or drawn by its weights.
    uint32_t RollSpawnCount(const LoadTable& table);
    /// Evaluates the text, rounding to the nearest whole number and never below 0; 0 with the
    /// line "-=- Fixed Item Controller Equation load failure : <what>" when it does not parse.
    uint32_t EvaluateEquation(const std::string& text, const char* what);

    FixedItem* GetFixedItem() const { return fixedItem_; }
    const std::string& GetRecordName() const { return recordName_; }
    uint32_t GetState() const { return state_; }
    uint32_t GetUserId() const { return userId_; }
    uint32_t GetLevel() const { return level_; }
    int32_t GetSkillCountdown() const { return skillCountdownMs_; }
    const PlayerLevelStats& GetLevelStats() const { return levelStats_; }

private:
    /// One item of the table at the level and classification; the base name stays empty when no
    /// slot or entry qualifies.
    void RollItem(const LoadTable& table, uint32_t itemLevel, int32_t classification, ItemReplicaInfo& out);
    void CreateAtSpawnPoint(ItemReplicaInfo& item, bool newSeed) const;

    uint32_t level_ = 0;
    uint32_t userId_ = 0;
    std::string recordName_;
    FixedItem* fixedItem_ = nullptr;
    uint32_t state_ = 0;
    PlayerLevelStats levelStats_;
    int32_t skillCountdownMs_ = 0;
};

} // namespace GAME
