// The final boss and the god statues of its arena.
// - Rodovi: the boss. From its record it fills its ControllerRodovi with the five special attacks
//   of each of the four gods (Zeus, Demeter, Hades, Apollo) and the transfer skill used on each
//   statue, and it shows a god's effect while it holds that god's power. Its death ends the game:
//   three effects where it fell, the end-game sequence, a save and the next difficulty unlocked.
// - Rodovi2: a second form of the boss without the god powers; its death ends the game likewise
//   without the difficulty's achievement.
// - RodoviStatue: a god statue, hostile to every side; struck by the Rodovi it hands over its
//   god's power, and destroyed it takes that power back.
//
// Game objects owned by the ObjectManager; the effect packs are members, sounds are held by id.
// Main thread only.
#pragma once

#include "Game/Characters/CharFxPak.h"
#include "Game/Characters/Monster.h"

#include <array>
#include <cstdint>
#include <string>

namespace GAME {

class ControllerRodovi;

/// The gods of the statues, in the order their data is kept.
struct RodoviGod {
    const char* name;
    const char* transferSkillKey;
    const char* effectKey;
};
inline constexpr std::array<RodoviGod, 4> kRodoviGods{{
    {"zeus", "ZeusTransferSkillName", "zeusSkillEffect"},
    {"demeter", "DemeterTransferSkillName", "demeterSkillEffect"},
    {"hades", "HadesTransferSkillName", "hadesSkillEffect"},
    {"apollo", "ApolloTransferSkillName", "apolloSkillEffect"},
}};
/// The god of the name; any other text, capitals included, is god 0.
int32_t RodoviGodIndex(const std::string& name);

/// The end of the game that both boss forms share when they start dying.
void StartEndOfGame(Character& boss, const std::array<std::string, 3>& deathEffects, bool reportsDifficulty);

class Rodovi : public Monster {
    GAME_DECLARE_CLASS(Rodovi)

public:
    /// The statues and the boss are looked for this near each other.
    static constexpr float kArenaReach = 500.0f;

    Rodovi();
    ~Rodovi() override;

    /// The monster's keys, the death effects, then the god attack sets and effects.
    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    void StartDying() override;

    /// Puts out every god effect; what DisableRodoviSkillEffectsConfigCmd does on each machine.
    void DisableGodSkillEffects();
    /// Shows the god's effect.
    void ActivateGodEffect(int32_t god);

    const std::array<std::string, 3>& GetDeathEffects() const { return deathEffects_; }
    const CharFxPak& GetGodEffect(int god) const { return godEffects_.at(god); }

private:
    std::array<CharFxPak, 4> godEffects_;
    /// "deathVortex", "wisps", "godRays".
    std::array<std::string, 3> deathEffects_;
};

class Rodovi2 : public Monster {
    GAME_DECLARE_CLASS(Rodovi2)

public:
    Rodovi2();
    ~Rodovi2() override;

    void Load(const LoadTable& record) override;
    void StartDying() override;

    const std::array<std::string, 3>& GetDeathEffects() const { return deathEffects_; }

private:
    std::array<std::string, 3> deathEffects_;
};

class RodoviStatue : public Monster {
    GAME_DECLARE_CLASS(RodoviStatue)

public:
    RodoviStatue();
    ~RodoviStatue() override;

    /// The monster's keys, then "skillGodName", "frameBurstEffect" and "burstSound".
    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    /// The monster's first update, then the hostile team.
    void InitialUpdate() override;
    void Die() override;
    bool GetCausesAnger() const override { return false; }
    void OnAttackedBy(uint32_t attackerId) override;

    int32_t GetGod() const { return god_; }
    const CharFxPak& GetBurstEffect() const { return burstEffect_; }
    uint32_t GetBurstSoundId() const { return burstSoundId_; }

private:
    int32_t god_ = 0;
    CharFxPak burstEffect_;
    uint32_t burstSoundId_ = 0;
};

} // namespace GAME
