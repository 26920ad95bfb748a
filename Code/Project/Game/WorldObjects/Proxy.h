// An invisible placeholder that a level designer puts where monsters (and optionally a chest or
// another fixed item) are to appear. When its record loads, the proxy works out how hard its group
// should be from the players in the game and the difficulty, picks one of its monster pools by
// weight and lets the pool create the monsters, and an accessory pool an accessory. The objects then
// exist but are not in the world. At its first update in the world the proxy announces itself, may
// decide not to run, and places what it created around itself on free ground. A proxy that has run
// never runs again in the same game: its spawned flag travels with the level state. Proxies belong
// to the machine that runs the rules; a network client keeps its copy inert.
//
// Owned by the ObjectManager. The record load may run on the level-loading thread; the proxy holds
// its own lock for the whole record load and the whole initial update. Pools are owned.
#pragma once

#include "Engine/Entities/Actor.h"
#include "Engine/Text/DesignerEquation.h"
#include "Game/Rules/PlayerLevelStats.h"
#include "Utility/Threads/CriticalSection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class ProxyAccessoryPool;
class ProxyPool;

class Proxy : public Actor, public EquationInterface_Algebra {
    GAME_DECLARE_CLASS(Proxy)

public:
    static constexpr float kDefaultPlacementExtents = 2.5f;
    static constexpr int kPoolSlots = 6;

    Proxy();
    ~Proxy() override;

    // --- Entity ---

    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    bool IsSolid() const override { return false; }
    bool CanCollideWith(const Entity& other) const override { return false; }
    void InitialUpdate() override;
    bool IsReplicated() const override { return false; }
    bool IsKeptInLevelState() const override { return true; }
    void SaveState(BinaryWriter& writer) const override;
    void LoadState(MemoryReader& reader) override;

    // --- Equations ---

    bool GetVariable(const std::string& name, float& value) override;

    // --- Spawning ---

    /// Puts the pool's monsters into the world at the placements.
    virtual void PlacePoolMembers(ProxyPool& pool, const std::vector<WorldCoords>& placements);
    virtual void PlaceAccessories(ProxyAccessoryPool& pool, const std::vector<WorldCoords>& placements);

    /// Keeps the proxy from running (the trigger action that disables proxies).
    void Disable() { spawned_ = true; }
    bool HasSpawned() const { return spawned_; }
    void GetPendingPoolIds(std::vector<uint32_t>& out) const;
    void GetPendingAccessoryIds(std::vector<uint32_t>& out) const;
    void GetSpawnedIds(std::vector<uint32_t>& out) const { out = spawnedIds_; }
    /// The spawned objects that are fixed items (chests and the like an accessory pool placed).
    void GetFixedItemIds(std::vector<uint32_t>& out) const;

    // --- Services of the pools ---

    /// The cost of a pool entry: the entry's difficulty, or the character difficulty equation's
    /// value when that is larger.
    int32_t GetEntryDifficulty(const LoadTable& monsterRecord, int32_t entryDifficulty);
    /// The part of the group value that champions may spend.
    int32_t GetChampionBudget(int32_t value);
    /// A pool count run through its equation; the count itself without a usable equation.
    int32_t RunPoolEquation(const std::string& text, int32_t value);

    // --- Read by tests and tools ---

    uint32_t GetAveragePlayerLevel() const { return averagePlayerLevel_; }
    const PlayerLevelStats& GetPlayerStats() const { return playerStats_; }
    float GetPlacementExtents() const { return placementExtents_; }
    float GetChanceToRun() const { return chanceToRun_; }
    int32_t GetGroupValue() const { return groupValue_; }
    ProxyPool* GetPool() const { return pool_.get(); }
    ProxyAccessoryPool* GetAccessoryPool() const { return accessoryPool_.get(); }
    const std::string& GetPoolName() const { return poolName_; }

protected:
    CriticalSection& GetLock() const { return lock_; }

private:
    void ApplyLimits(const std::string& limitsFile);
    void ChoosePools(const LoadTable& record);
    /// Parses the text into a new equation answered by this proxy; null when it does not parse.
    std::unique_ptr<DesignerEquation_Algebra> ParseEquation(const std::string& text);
    void FindPlacements(const std::vector<uint32_t>& ids, std::vector<WorldCoords>& out);

    bool spawned_ = false;
    float chanceToRun_ = 0.0f;
    std::string difficultyLimitsFile_;
    std::unique_ptr<DesignerEquation_Algebra> difficultyEquation_;
    PlayerLevelStats playerStats_;
    uint32_t averagePlayerLevel_ = 0;
    std::unique_ptr<DesignerEquation_Algebra> characterDifficultyEquation_;
    uint32_t characterLevel_ = 0;
    uint32_t entryDifficulty_ = 0;
    std::unique_ptr<DesignerEquation_Algebra> championDifficultyEquation_;
    uint32_t availableChampionDifficulty_ = 0;
    int32_t poolValue_ = 0;
    float placementExtents_ = kDefaultPlacementExtents;
    std::unique_ptr<ProxyPool> pool_;
    std::unique_ptr<ProxyAccessoryPool> accessoryPool_;
    std::vector<WorldCoords> poolPlacements_;
    std::vector<WorldCoords> accessoryPlacements_;
    std::vector<uint32_t> spawnedIds_;
    int32_t groupValue_ = 0;
    std::string poolName_;
    mutable CriticalSection lock_;
};

} // namespace GAME
