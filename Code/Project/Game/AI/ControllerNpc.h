// The controllers of non-player characters and herds.
//
// ControllerNpc2 drives townsfolk: they stand idle, play long idle animations, stroll between
// the wander points placed in the level, gather to watch characters that attract attention,
// turn to chat while someone talks to them, and carry out the scripted quest moves, walks and
// animations that triggers give them.
//
// ControllerNpcHerdAnimal and ControllerNpcHerder drive a herd and the character it belongs to;
// each has a single main state that does nothing of its own, so the animals only stand idle. The
// animal's temporary "Wiggle" state is registered, but nothing pushes it.
//
// Owned by the ObjectManager; each owns its states. Main thread only.
#pragma once

#include "Game/AI/ControllerAI.h"
#include "Utility/Math/UniqueId.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class ControllerNpc2 : public ControllerAI {
    GAME_DECLARE_CLASS(ControllerNpc2)

public:
    ControllerNpc2();
    ~ControllerNpc2() override;

    /// The AI load, then "npcIdleTimeMin" and "npcIdleTimeMax" (seconds).
    void Load(const LoadTable& record) override;
    /// Gathers the wander points of the character's "Npc Wanderers" group.
    void OnParentSet() override;
    void CollectDebugInfo() override;

    int32_t GetIdleTimeMin() const { return idleTimeMinMs_; }
    int32_t GetIdleTimeMax() const { return idleTimeMaxMs_; }
    const std::vector<UniqueId>& GetWanderPoints() const { return wanderPoints_; }
    void SetWanderPoints(std::vector<UniqueId> points) { wanderPoints_ = std::move(points); }
    uint32_t GetCurrentWanderPoint() const { return currentWanderPoint_; }
    void SetCurrentWanderPoint(uint32_t index) { currentWanderPoint_ = index; }

protected:
    void CreateStates() override;
    void SetInitialState() override;

private:
    std::vector<UniqueId> wanderPoints_;
    int32_t idleTimeMinMs_ = 0;
    int32_t idleTimeMaxMs_ = 0;
    uint32_t currentWanderPoint_ = 0;
};

class ControllerNpcHerdAnimal : public ControllerAI {
    GAME_DECLARE_CLASS(ControllerNpcHerdAnimal)

public:
    ControllerNpcHerdAnimal() = default;
    ~ControllerNpcHerdAnimal() override = default;

    /// Reads nothing, not even the view distance.
    void Load(const LoadTable& record) override {}

protected:
    void CreateStates() override;
    void CreateTemporaryStates() override;
    void SetInitialState() override;
};

class ControllerNpcHerder : public ControllerAI {
    GAME_DECLARE_CLASS(ControllerNpcHerder)

public:
    ControllerNpcHerder() = default;
    ~ControllerNpcHerder() override = default;

    void Load(const LoadTable& record) override {}
    virtual std::string GetHerdName() const { return herdName_; }
    void SetHerdName(const std::string& name) { herdName_ = name; }

protected:
    void CreateStates() override;
    void SetInitialState() override;

private:
    std::string herdName_;
};

} // namespace GAME
