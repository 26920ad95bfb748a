// The controller of the Darivoz boss: in place of the ordinary monster behaviour a small machine
// of its own. After the start a first attack phase, at a fixed interval, plays an emote and then
// casts its telekinesis on the nearest enemy (characters that are not players first); after the
// twelfth cast a second phase attacks every 5 seconds with a direct attack.
//
// Owned by the ObjectManager; owns its states. Main thread only.
#pragma once

#include "Game/AI/ControllerMonster.h"
#include "Game/AI/States/ControllerMonsterState.h"
#include "Utility/Time/Timer.h"

#include <cstdint>
#include <string>

namespace GAME {

class ControllerDarivoz : public ControllerMonster {
    GAME_DECLARE_CLASS(ControllerDarivoz)

public:
    /// The monster controller's keys, then "skeletonSpell", "telekinesisSpell" and "directAttack".
    void Load(const LoadTable& record) override;
    /// The AI start, then the three skills found on the character.
    void Initialize() override;

    /// The nearest living enemy in view that is not a player, else the nearest player; 0 none.
    uint32_t ChooseTarget() const;

    uint32_t GetSkeletonSpell() const { return skeletonSpellId_; }
    uint32_t GetTelekinesisSpell() const { return telekinesisSpellId_; }
    uint32_t GetDirectAttack() const { return directAttackId_; }

protected:
    void CreateStates() override;
    void CreateTemporaryStates() override;

private:
    std::string skeletonSpellName_;
    std::string telekinesisSpellName_;
    std::string directAttackName_;
    uint32_t skeletonSpellId_ = 0;
    uint32_t telekinesisSpellId_ = 0;
    uint32_t directAttackId_ = 0;
};

class ControllerDarivozStateStartup : public MonsterStateBase {
public:
    explicit ControllerDarivozStateStartup(ControllerDarivoz& controller);
    void OnEnter() override;
};

/// Waits out the cast interval, emotes, then casts the telekinesis.
class ControllerDarivozStateAttackPhase1 : public MonsterStateBase {
public:
    static constexpr int32_t kPhaseLimit = 12;
    static constexpr int32_t kCastIntervalMs = 12000;

    explicit ControllerDarivozStateAttackPhase1(ControllerDarivoz& controller);
    void Update(int elapsedMs) override;
    void OnAnimationEvent(const Md5Digest& event) override;

    int32_t GetPhaseCounter() const { return phaseCounter_; }
    int32_t GetSinceCastMs() const { return sinceCastMs_; }
    bool IsCasting() const { return casting_; }
    bool IsEmotePending() const { return emotePending_; }

private:
    ControllerDarivoz& darivoz_;
    int32_t phaseCounter_ = 0;
    int32_t phaseLimit_ = kPhaseLimit;
    int32_t sinceCastMs_ = 0;
    int32_t castIntervalMs_ = kCastIntervalMs;
    bool casting_ = false;
    bool emotePending_ = true;
};

/// A direct attack every five seconds.
class ControllerDarivozStateAttackPhase2 : public MonsterStateBase {
public:
    static constexpr int32_t kAttackIntervalMs = 5000;

    explicit ControllerDarivozStateAttackPhase2(ControllerDarivoz& controller);
    void OnEnter() override;
    void Update(int elapsedMs) override;

private:
    ControllerDarivoz& darivoz_;
    GameTimer timer_;
    int32_t attackIntervalMs_ = kAttackIntervalMs;
};

/// The emote before a cast (temporary).
class ControllerDarivozStateEmote : public MonsterStateBase {
public:
    static constexpr const char* kAnimation = "DarivozEmote";

    explicit ControllerDarivozStateEmote(ControllerDarivoz& controller);
    void OnEnter() override;
    void OnExit() override;
    void OnAnimationEvent(const Md5Digest& event) override;
};

} // namespace GAME
