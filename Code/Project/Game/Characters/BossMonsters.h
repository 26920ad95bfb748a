// Bosses whose entity keeps a little state of its own beside the monster's:
// - Megalesios: whether its fight has started and whether its conduit is destroyed, both saved
//   with the level so that a reloaded level resumes the fight at the right step;
// - MegalesiosConduit: the boss's conduit, on the players' side and causing no anger;
// - Ormenos: drops its weapon in a scripted moment (saved with the level), and at its death ends
//   the telekinesis objects lying at rest around it;
// - SpiritHost: whether a spirit has animated it, saved with the level.
//
// Game objects owned by the ObjectManager. Main thread only.
#pragma once

#include "Game/Characters/Monster.h"

#include <string>

namespace GAME {

class Megalesios : public Monster {
    GAME_DECLARE_CLASS(Megalesios)

public:
    void SaveState(BinaryWriter& writer) const override;
    void LoadState(MemoryReader& reader) override;

    bool IsFightStarted() const { return fightStarted_; }
    void SetFightStarted() { fightStarted_ = true; }
    bool IsConduitDestroyed() const { return conduitDestroyed_; }
    void SetConduitDestroyed() { conduitDestroyed_ = true; }

private:
    bool fightStarted_ = false;
    bool conduitDestroyed_ = false;
};

class MegalesiosConduit : public Monster {
    GAME_DECLARE_CLASS(MegalesiosConduit)

public:
    /// The monster's first update, then the human team.
    void InitialUpdate() override;
    bool GetCausesAnger() const override { return false; }
};

class Ormenos : public Monster {
    GAME_DECLARE_CLASS(Ormenos)

public:
    /// Telekinesis objects at rest this near the Ormenos end with it.
    static constexpr float kRestingObjectsRadius = 30.0f;

    /// The monster's keys, then "sickleExplosion".
    void Load(const LoadTable& record) override;
    void SaveState(BinaryWriter& writer) const override;
    /// A saved drop removes the weapon again, without the effect.
    void LoadState(MemoryReader& reader) override;
    void Die() override;

    /// Lets go of the weapon in hand, with the explosion where it was when asked, and idles.
    void DropSickle(bool withEffect);
    bool IsSickleDropped() const { return sickleDropped_; }
    const std::string& GetSickleExplosion() const { return sickleExplosion_; }

private:
    std::string sickleExplosion_;
    bool sickleDropped_ = false;
};

class SpiritHost : public Monster {
    GAME_DECLARE_CLASS(SpiritHost)

public:
    void SaveState(BinaryWriter& writer) const override;
    void LoadState(MemoryReader& reader) override;

    bool IsAnimated() const { return animated_; }
    void SetAnimated(bool animated) { animated_ = animated; }

private:
    bool animated_ = false;
};

} // namespace GAME
