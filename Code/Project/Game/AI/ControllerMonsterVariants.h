// Small controllers a controller record can name instead of ControllerMonster:
// - ControllerMonsterHidden: the monster waits unseen until an enemy comes within
//   "appearDistance", then appears with its spawn animation and attacks;
// - ControllerAktaios: a monster controller that reads nothing from its record;
// - ControllerAlly: a monster controller under another name;
// - ControllerStooge: the controller of ambient critters: a spawn animation, a reaction skill
//   when hit and misc drops when dead.
// (ControllerSpirit, with its spirit hosts, is in Bosses/ControllerSpirit.h.)
//
// Owned by the ObjectManager. Main thread only.
#pragma once

#include "Game/AI/ControllerCombat.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/AI/States/ControllerMonsterState.h"

namespace GAME {

class ControllerMonsterHidden : public ControllerMonster {
    GAME_DECLARE_CLASS(ControllerMonsterHidden)

public:
    static constexpr float kDefaultAppearDistance = 5.0f;

    /// Reads only "appearDistance": every other setting keeps its built-in value.
    void Load(const LoadTable& record) override;
    float GetAppearDistance() const { return appearDistance_; }

protected:
    /// The monster states, with the hidden wait in place of "Startup".
    void CreateStates() override;

private:
    float appearDistance_ = kDefaultAppearDistance;
};

/// The hidden monster's "Startup": a long idle until an enemy comes close, then the spawn
/// animation, then the pursuit of that enemy.
class ControllerMonsterStateHidden : public MonsterStateBase {
public:
    explicit ControllerMonsterStateHidden(ControllerMonsterHidden& controller);
    void OnEnter() override;
    void Update(int elapsedMs) override;
    void OnAnimationEvent(const Md5Digest& event) override;
    uint32_t GetWokenBy() const { return wokenBy_; }

private:
    ControllerMonsterHidden& hidden_;
    uint32_t wokenBy_ = 0;
};

class ControllerAktaios : public ControllerMonster {
    GAME_DECLARE_CLASS(ControllerAktaios)

public:
    /// Reads nothing.
    void Load(const LoadTable& record) override {}
};

class ControllerAlly : public ControllerMonster {
    GAME_DECLARE_CLASS(ControllerAlly)
};

class ControllerStooge : public ControllerCombat {
    GAME_DECLARE_CLASS(ControllerStooge)

public:
    /// The combat step, then the spawn animation when the critter has one.
    void Initialize() override;
    /// A critter that is hit uses its "skill1" skill on itself.
    void OnAttacked(uint32_t attackerId) override;
    /// Drops the misc items of the critter's record.
    void OnDead() override;
};

} // namespace GAME
