// The controller of the Cyclops boss and its scripted fight: it walks to a scripted point, roars
// (panicking the hostile monsters about and starting the boss music), charges the local player
// trampling hostile monsters and critters in its way, then fights with the ordinary monster
// attack and pursuit, and after returning home goes for the player again. The boss is on a
// monster team at odds with every other monster and never grows angry just from seeing enemies.
// Scripted destinations arrive as "GameEvent_ScriptPoint" events, which the controller hears
// through its ScriptPointHandler (of Engine/Core/GameEvents.h) and keeps by sequence number.
//
// Owned by the ObjectManager; owns its states and its event handler. Main thread only.
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Engine/World/WorldCoords.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/AI/States/ControllerMonsterState.h"
#include "Game/AI/States/ControllerMonsterStates.h"

#include <cstdint>
#include <map>
#include <string>

namespace GAME {

class ControllerCyclops : public ControllerMonster {
    GAME_DECLARE_CLASS(ControllerCyclops)

public:
    static constexpr int32_t kMusicFadeMs = 5000;

    ControllerCyclops();
    ~ControllerCyclops() override;

    /// The monster controller's keys, then "postRoarMusic".
    void Load(const LoadTable& record) override;
    /// The AI start, then the boss's own monster team (major 3, minor 1).
    void Initialize() override;
    /// Seeing an enemy never angers the Cyclops.
    float GetSightAngerGain(const Character& character, int elapsedMs) const override { return 0.0f; }

    /// Keeps the point when the event is meant for the boss's record, slashes aside.
    void OnScriptPoint(const GameEvent_ScriptPoint& event);
    using ControllerAI::OnScriptPoint;
    /// The coordinates of the sequence number; false when none arrived.
    bool GetScriptPoint(int32_t sequence, WorldCoords& out) const;
    /// Fades the music out and starts the post-roar piece, when there is one.
    void PlayPostRoarMusic();

    void SetCharging(bool charging) { charging_ = charging; }
    bool IsCharging() const { return charging_; }
    const std::map<int32_t, WorldCoords>& GetScriptPoints() const { return scriptPoints_; }
    const std::string& GetPostRoarMusic() const { return postRoarMusic_; }

protected:
    void CreateStates() override;
    void CreateTemporaryStates() override;

private:
    std::map<int32_t, WorldCoords> scriptPoints_;
    std::string postRoarMusic_;
    bool postRoarMusicPlayed_ = false;
    bool charging_ = false;
    ScriptPointHandler<ControllerCyclops> scriptPointHandler_;
};

/// What the Cyclops states share: a hold effect, stun or trap asks for a state the boss's table
/// lacks, so it changes nothing and leaves any pushed state (the roar) running.
class ControllerCyclopsState : public MonsterStateBase {
public:
    ControllerCyclopsState(ControllerCyclops& controller, uint32_t routing);
    void OnStun(float seconds) override;
    void OnImmobilizeBegin() override;
    void OnTrapBegin() override;
    void OnStunEffectBegin() override;
    bool CanBeScared() override { return true; }

protected:
    ControllerCyclops& Cyclops() const { return cyclops_; }
    /// Sets the threat focus on the local player and switches to "BullRun" against it.
    void StartBullRun();

private:
    /// Whether the boss's state table holds a state of the name; the base reaction runs only then.
    bool HasState(const char* name) const;

    ControllerCyclops& cyclops_;
};

/// The monster idle state that requests an idle action and answers a script point.
class ControllerCyclopsStateIdle : public ControllerMonsterStateIdle {
public:
    explicit ControllerCyclopsStateIdle(ControllerCyclops& controller);
    void OnEnter() override;
    void OnScriptPoint(int32_t index) override;
};

/// Walks to script point 0, then starts the bull run.
class ControllerCyclopsStateScriptedMove : public ControllerCyclopsState {
public:
    explicit ControllerCyclopsStateScriptedMove(ControllerCyclops& controller);
    void OnEnter() override;
    void OnMoveEnded() override { StartBullRun(); }
};

/// Roars first, then charges the enemy and tramples what it runs into.
class ControllerCyclopsStateBullRun : public ControllerCyclopsState {
public:
    static constexpr float kTrampleRadius = 2.0f;
    static constexpr float kTramplePush = 4.0f;

    explicit ControllerCyclopsStateBullRun(ControllerCyclops& controller);
    void OnEnter() override;
    void OnExit() override;
    void Update(int elapsedMs) override;
    void OnMoveEnded() override;

    bool HasRoared() const { return roared_; }

private:
    bool roared_ = false;
};

/// The roar in front of the bull run: panics hostile monsters, then starts the music.
class ControllerCyclopsStateRoar : public ControllerCyclopsState {
public:
    static constexpr float kPanicRadius = 25.0f;

    explicit ControllerCyclopsStateRoar(ControllerCyclops& controller);
    void OnEnter() override;
    void OnExit() override;
    void OnAnimationEvent(const Md5Digest& event) override;
};

/// After going home, the Cyclops goes for the local player again when they are enemies.
class ControllerCyclopsStateReturn : public ControllerCyclopsState {
public:
    explicit ControllerCyclopsStateReturn(ControllerCyclops& controller);
    void OnEnter() override;
};

} // namespace GAME
