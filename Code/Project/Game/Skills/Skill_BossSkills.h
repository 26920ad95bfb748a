// The skills only bosses use:
// - Skill_RodoviSkillTransfer strikes a god statue and lays a god beam from it to the Rodovi that
//   grows and then retracts, with an effect at the end it is growing from;
// - Skill_OrmenosChainLaser lays three beams from the Ormenos to the chains of the chained Rodovi
//   and, once they have run, makes the Ormenos drop its weapon;
// - Skill_SpawnMegalesiosSpirit sends bursts from the Megalesios to the spirit hosts around it,
//   each bringing its host to life when it arrives;
// - Skill_AktaiosMirage summons the Aktaios's mirages, moves the Aktaios to one of their places
//   and makes the characters fighting it lose their target;
// - Skill_AktaiosLightOfRa strikes at every light-of-Ra marker around the Aktaios.
//
// Skills are owned by the ObjectManager and held by id by their character's SkillManager. The
// beams, bursts and end effects belong to the world once placed and are held by id, so one destroyed there is simply
// skipped. Main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/Skill_AttackProjectile.h"
#include "Game/Skills/Skill_AttackWeapon.h"
#include "Game/Skills/Skill_SpawnPet.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class ChaosBeam;

/// Where a beam is on its way: growing while the progress is at most 1, retracting up to 2, then
/// hidden. Gives the visible range to set.
struct BeamRange {
    float start = 0.0f;
    float end = 0.0f;
    bool finished = false;
};
BeamRange BeamRangeAt(float progress);

class Skill_RodoviSkillTransfer : public SkillActivatedSpell {
    GAME_DECLARE_CLASS(Skill_RodoviSkillTransfer)

public:
    static constexpr const char* kBeamPoint = "Beam";

    Skill_RodoviSkillTransfer();
    ~Skill_RodoviSkillTransfer() override;

    void Initialize(const LoadTable& record) override;
    void RequestResourceLoad(bool flag = true) override;
    void Update(Character& owner, int32_t elapsedMs) override;
    /// Strikes the targets and lays the god beam from the last of them to the user.
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    bool UsesAttackRange() const override { return false; }
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;

    uint32_t GetGodBeamId() const { return godBeamId_; }
    float GetBeamProgress() const { return beamProgress_; }
    bool IsBeamPlaced() const { return beamPlaced_; }
    uint32_t GetBeamTargetId() const { return beamTargetId_; }
    uint32_t GetSourceEndEffectId() const { return sourceEndEffectId_; }
    uint32_t GetTargetEndEffectId() const { return targetEndEffectId_; }

private:
    /// The god beam while it still exists.
    ChaosBeam* GetGodBeam() const;

    uint32_t godBeamId_ = 0;
    float beamVelocity_ = 1.0f;
    float beamProgress_ = 0.0f;
    bool beamPlaced_ = false;
    uint32_t beamTargetId_ = 0;
    std::string sourceEndEffectName_;
    uint32_t sourceEndEffectId_ = 0;
    std::string targetEndEffectName_;
    uint32_t targetEndEffectId_ = 0;
};

class Skill_OrmenosChainLaser : public SkillActivatedSpell {
    GAME_DECLARE_CLASS(Skill_OrmenosChainLaser)

public:
    static constexpr int kBeams = 3;
    /// The chained Rodovi is looked for this near the user.
    static constexpr float kChainedReach = 20.0f;
    static constexpr const char* kSourcePoint = "Beam";
    static constexpr std::array<const char*, kBeams> kChainPoints{"Beam1", "Beam2", "Beam3"};

    Skill_OrmenosChainLaser();
    ~Skill_OrmenosChainLaser() override;

    void Initialize(const LoadTable& record) override;
    void RequestResourceLoad(bool flag = true) override;
    void Update(Character& owner, int32_t elapsedMs) override;
    /// Lays the three beams to the chains; the chain laser does no damage.
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    bool UsesAttackRange() const override { return false; }
    /// One target result per chains actor of the first chained Rodovi within reach.
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;

    uint32_t GetBeamId(int index) const { return beamIds_.at(index); }
    float GetBeamProgress(int index) const { return beamProgress_.at(index); }
    bool IsBeamDone(int index) const { return beamDone_.at(index) != 0; }
    bool AreBeamsPlaced() const { return beamsPlaced_; }
    uint32_t GetBeamTargetId() const { return beamTargetId_; }
    bool IsDropPending() const { return dropPending_; }

private:
    ChaosBeam* GetBeam(int index) const;

    float beamVelocity_ = 1.0f;
    std::array<uint32_t, kBeams> beamIds_{};
    std::array<float, kBeams> beamProgress_{};
    std::array<uint8_t, kBeams> beamDone_{1, 1, 1};
    bool beamsPlaced_ = false;
    std::array<Md5Digest, kBeams> beamPointHashes_{};
    Md5Digest sourcePointHash_{};
    uint32_t beamTargetId_ = 0;
    bool dropPending_ = false;
};

class Skill_SpawnMegalesiosSpirit : public Skill_E3FauxAttack {
    GAME_DECLARE_CLASS(Skill_SpawnMegalesiosSpirit)

public:
    /// The spirit hosts are looked for this near the user.
    static constexpr float kHostReach = 80.0f;

    /// One burst on its way to a host.
    struct Burst {
        uint32_t targetId = 0;
        uint32_t burstId = 0;
        WorldVec3 position;
    };

    Skill_SpawnMegalesiosSpirit();

    void Initialize(const LoadTable& record) override;
    void Update(Character& owner, int32_t elapsedMs) override;
    /// Sends a burst towards each host; no attack is made.
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    /// Sends the spirit hosts within reach as the use's targets.
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;

    const std::vector<Burst>& GetBursts() const { return bursts_; }
    float GetBurstVelocity() const { return burstVelocity_; }

private:
    std::vector<Burst> bursts_;
    float burstVelocity_ = 1.0f;
    std::string burstName_;
};

class Skill_AktaiosMirage : public Skill_SpawnPet {
    GAME_DECLARE_CLASS(Skill_AktaiosMirage)

public:
    /// The characters this near the Aktaios lose their target when the mirages appear.
    static constexpr float kCalmRadius = 50.0f;

    Skill_AktaiosMirage();

    void Initialize(const LoadTable& record) override;
    /// Only while no mirage of the skill is about.
    bool CheckUsable(uint8_t flags, bool ignoreCooldown) override;
    void SpawnObjects(Character& owner, const WorldCoords& coords, uint32_t targetId,
                      const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids,
                      uint32_t seed) override;
    /// Takes a random candidate out of the list as the Aktaios's new place.
    WorldCoords ChooseSpawnCoords(Character& character, std::vector<WorldVec3>& found) override;
    /// Moves the Aktaios to the chosen place on every machine.
    void OnSpawnObjectsCommand(Character& character, const WorldCoords& coords, uint32_t targetId,
                               const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids) override;
    float GetSpawnDistanceFactor() const override { return 2.0f; }
    bool UsesEqualSpacing() const override { return true; }
    /// A mirage's name plate shows the Aktaios's life.
    void OnPetSpawned(Character& character, Character& pet) override;

    const std::string& GetCasterHintEffect() const { return casterHintEffect_; }

private:
    std::string casterHintEffect_;
};

class Skill_AktaiosLightOfRa : public Skill_AttackProjectileAreaEffect {
    GAME_DECLARE_CLASS(Skill_AktaiosLightOfRa)

public:
    /// The markers are looked for this near the user.
    static constexpr float kMarkerReach = 40.0f;

    Skill_AktaiosLightOfRa();

    /// One projectile at each marker within reach; only the first can pay for the use.
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
};

} // namespace GAME
