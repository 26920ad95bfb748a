// The controller of every character that can fight and die. Each frame it watches the controlled
// character's life and starts its death once life has reached 0: the gold drop, life state Dying,
// the DieAction and "GameEvent_CreatureStartDeath". It turns the animation events "show" and
// "hide" into a replicated visibility command, and declares the combat notifications characters
// send to their controllers (stun, fear, taunt, hold effects, attacked, ally attacked, dying,
// dead), all empty here and filled by ControllerAI and the controllers below it.
//
// Owned by the ObjectManager. Main thread only.
#pragma once

#include "Game/AI/ControllerCharacter.h"

#include <cstdint>
#include <vector>

namespace GAME {

class ControllerCombat : public ControllerCharacter {
    GAME_DECLARE_CLASS(ControllerCombat)

public:
    ControllerCombat() = default;
    ~ControllerCombat() override = default;

    /// The character controller's step, then the low-health check and, once life is 0 or less,
    /// OnStartDeath, for a living character that is not invincible.
    void Update(int elapsedMs) override;
    /// "show" and "hide" submit a ShowCharacterConfigCmd; other events are ignored.
    void OnAnimationEvent(const Md5Digest& event) override;

    /// Whether the character's update keeps calling this controller while it lies dead.
    virtual bool UpdatesWhileDead() const { return false; }
    /// The step run instead of Update while the character is dead (the respawn countdown).
    virtual void UpdateWhileDead(int elapsedMs) {}
    /// A stun with a duration in seconds.
    virtual void OnStun(float seconds) {}
    /// A fear effect: the source is the last attacker, the duration in ms.
    virtual void OnFear(uint32_t sourceId, int32_t durationMs) {}
    /// Starts the character's death; nothing for a missing, dying or dead character or an Npc.
    virtual void OnStartDeath();
    /// A taunt: threat against the source.
    virtual void AddThreat(uint32_t sourceId, float amount) {}
    /// The strongest hold effect began or ended (stun, immobilise, trap).
    virtual void OnStunEffectBegin() {}
    virtual void OnStunEffectEnd() {}
    virtual void OnImmobilizeBegin() {}
    virtual void OnImmobilizeEnd() {}
    virtual void OnTrapBegin() {}
    virtual void OnTrapEnd() {}
    /// The character was hit.
    virtual void OnAttacked(uint32_t attackerId) {}
    /// A nearby ally's call for help reached the character.
    virtual void OnAllyAttacked(uint32_t allyId, uint32_t attackerId) {}
    /// The character was killed, before its death animation.
    virtual void OnDying() {}
    /// The death has finished.
    virtual void OnDead() {}
};

class Character;

/// The new object ids the character's death handlers ask for, in handler order.
std::vector<uint32_t> DeathHandlerIds(Character& character);

/// Drops the gold the character's "goldGenerator" record gives by its "goldGeneratorChance", at
/// the character's coordinates, rolled for the killer's level.
void DropGoldOnDeath(Character& character);

} // namespace GAME
