// Spirits and the hosts they bring to life.
// - ControllerSpiritHost drives a statue-like monster that sits harmless and untouchable until a
//   spirit strikes it (or the Megalesios's burst reaches it); it then rises and fights as an
//   ordinary monster.
// - ControllerSpirit drives a spirit: it becomes everybody's friend, appears, picks the nearest
//   free host in view and claims it, flies to it, strikes it once with its fifth special attack
//   and dies in doing so.
//
// Owned by the ObjectManager; each owns its states. Main thread only.
#pragma once

#include "Game/AI/ControllerMonster.h"
#include "Game/AI/States/ControllerMonsterState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class Character;

class ControllerSpiritHost : public ControllerMonster {
    GAME_DECLARE_CLASS(ControllerSpiritHost)

public:
    /// The monster controller's keys, then "spiritThatCanAnimateMe".
    void Load(const LoadTable& record) override;

    bool IsAnimated() const { return animated_; }
    /// Neither animated nor claimed by a spirit that still lives.
    bool CanBeAnimated() const;
    /// The same test under the name the spirits use.
    bool IsFree() const { return CanBeAnimated(); }
    void SetSpirit(uint32_t spiritId) { spiritId_ = spiritId; }
    uint32_t GetSpirit() const { return spiritId_; }
    /// Rises: switches to "Animate".
    void Animate();
    /// The flag on the controller and on the host entity.
    void MarkAnimated();
    const std::string& GetSpiritRecord() const { return spiritRecord_; }

protected:
    void CreateStates() override;

private:
    std::string spiritRecord_;
    bool animated_ = false;
    uint32_t spiritId_ = 0;
};

/// Seated: friendly, invincible and calm until a spirit strikes it.
class ControllerSpiritHostStateStartup : public MonsterStateBase {
public:
    static constexpr const char* kSitAnimation = "StatueSit";

    explicit ControllerSpiritHostStateStartup(ControllerSpiritHost& controller);
    void OnEnter() override;
    void OnAttacked(uint32_t attackerId) override;

private:
    ControllerSpiritHost& host_;
};

/// Rising: back on the monster side, then "Idle".
class ControllerSpiritHostStateAnimate : public MonsterStateBase {
public:
    static constexpr const char* kRiseAnimation = "StatueRise";

    explicit ControllerSpiritHostStateAnimate(ControllerSpiritHost& controller);
    void OnEnter() override;
    void OnAnimationEvent(const Md5Digest& event) override;
    void OnAttacked(uint32_t attackerId) override {}

private:
    ControllerSpiritHost& host_;
};

class ControllerSpirit : public ControllerMonster {
    GAME_DECLARE_CLASS(ControllerSpirit)

public:
    /// Against a spirit host, without the in-range flag, the fifth special attack.
    uint32_t ChooseSkillOverride(uint32_t targetId, bool inRangeOnly) override;

    uint32_t GetAnimateTarget() const { return animateTarget_; }
    void SetAnimateTarget(uint32_t id) { animateTarget_ = id; }

protected:
    void CreateStates() override;

private:
    uint32_t animateTarget_ = 0;
};

/// The spirit states' host search.
class ControllerSpiritState : public MonsterStateBase {
public:
    ControllerSpiritState(ControllerSpirit& controller, uint32_t routing);

protected:
    /// The allies of the spirit within its view, in the world's order, the spirit left out.
    void CollectHostCandidates(std::vector<Character*>& out) const;
    /// Claims the nearest free host and makes it the animate target; 0 when there is none.
    void FindAnimateTarget();
    /// Sets the threat focus on the host and pursues it with the skill chosen against it.
    void PursueHost(uint32_t hostId);

    ControllerSpirit& Spirit() const { return spirit_; }

private:
    ControllerSpirit& spirit_;
};

class ControllerSpiritStateStartup : public ControllerSpiritState {
public:
    explicit ControllerSpiritStateStartup(ControllerSpirit& controller);
    void OnEnter() override;
    void OnAnimationEvent(const Md5Digest& event) override;
    /// Puts the spirit on the friendly team, allied with every team but the hostile one.
    virtual void BecomeFriendly();
};

class ControllerSpiritStateIdle : public ControllerSpiritState {
public:
    explicit ControllerSpiritStateIdle(ControllerSpirit& controller);
    void OnEnter() override;
};

class ControllerSpiritStatePursueToAnimate : public ControllerSpiritState {
public:
    explicit ControllerSpiritStatePursueToAnimate(ControllerSpirit& controller);
    void OnEnter() override;
    void Update(int elapsedMs) override;
    void OnMoveEnded() override;

private:
    void ToAttack();
};

class ControllerSpiritStateAttackToAnimate : public ControllerSpiritState {
public:
    explicit ControllerSpiritStateAttackToAnimate(ControllerSpirit& controller);
    void OnEnter() override;
    void OnAnimationEvent(const Md5Digest& event) override;
};

} // namespace GAME
