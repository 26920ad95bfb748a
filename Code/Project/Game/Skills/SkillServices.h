// The bridge from a skill's local decisions to the commands every machine executes: each
// character's SkillManager owns one skill services object, created where the character gets its
// local driver, and its presence marks the machine where the owner's skills are authoritative.
// Besides submitting the configuration commands through the owner, it counts the hit events of
// the current skill use and keeps, per buff name, the last buff request accepted for the owner.
// Main thread only.
#pragma once

#include "Game/Skills/SkillState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class Character;
class Object;
class WorldCoords;
class WorldVec3;

/// One buff application, judged by the carrier's services and carried field for field by the
/// create-or-remove-buff command.
struct SkillBuffRequest {
    std::string buffName;
    int32_t buffLevel = 0; ///< 0 only removes
    std::string modifierName1;
    int32_t modifierLevel1 = 0;
    std::string modifierName2;
    int32_t modifierLevel2 = 0;
    int32_t durationMs = 0; ///< 0: no time limit
    uint32_t casterId = 0;

    /// Level plus both modifier levels.
    uint32_t GetStrength() const {
        return static_cast<uint32_t>(buffLevel) + static_cast<uint32_t>(modifierLevel1) +
               static_cast<uint32_t>(modifierLevel2);
    }
    /// Every field equal, the names as paths.
    bool IsSameAs(const SkillBuffRequest& other) const;
};

class SkillServicesBase {
public:
    virtual ~SkillServicesBase() = default;

    void ResetHitCounter() { hitCounter_ = 0; }
    void IncrementHitCounter() { ++hitCounter_; }
    uint32_t GetHitCounter() const { return hitCounter_; }

    /// The owner when the object is a Character, else none.
    virtual void SetCharacter(Object* object) = 0;
    /// Forgets every buff request; nothing is sent.
    virtual void ClearBuffRecords() = 0;
    virtual void SendSkillTargetResult(uint32_t skillId, const std::vector<uint32_t>& targetIds,
                                       const WorldVec3& position, uint32_t seed, uint32_t weaponId, bool melee) = 0;
    virtual void SendSkillState(uint32_t skillId, const SkillState& state) = 0;
    virtual void SendSkillActiveState(uint32_t skillId, const SkillActiveState& state) = 0;
    /// Reserves the projectile's object id and sends it with the hit counter and the seed's low
    /// 16 bits.
    virtual void SendCreateProjectile(uint32_t skillId, const WorldCoords& launchCoords, uint32_t targetId,
                                      const WorldVec3& targetPosition, uint32_t seed, uint32_t weaponId) = 0;
    virtual void SendSpawnObject(uint32_t skillId, const WorldCoords& coords, uint32_t targetId,
                                 const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids,
                                 uint32_t seed) = 0;
    /// Judges the request against the owner's weapons and the last accepted request of its name;
    /// nothing while the owner is not alive.
    virtual void SendCreateSkillBuff(const SkillBuffRequest& request, const std::vector<int32_t>& weaponKinds,
                                     bool dualWieldOnly) = 0;
    /// Forgets the requests of the name and sends one removal for each.
    virtual void SendRemoveSkillBuff(const std::string& buffName) = 0;

protected:
    uint32_t hitCounter_ = 0;
};

/// The services of one character.
class SkillServices_Character : public SkillServicesBase {
public:
    void SetCharacter(Object* object) override;
    void ClearBuffRecords() override { buffRecords_.clear(); }
    void SendSkillTargetResult(uint32_t skillId, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                               uint32_t seed, uint32_t weaponId, bool melee) override;
    void SendSkillState(uint32_t skillId, const SkillState& state) override;
    void SendSkillActiveState(uint32_t skillId, const SkillActiveState& state) override;
    void SendCreateProjectile(uint32_t skillId, const WorldCoords& launchCoords, uint32_t targetId,
                              const WorldVec3& targetPosition, uint32_t seed, uint32_t weaponId) override;
    void SendSpawnObject(uint32_t skillId, const WorldCoords& coords, uint32_t targetId,
                         const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids,
                         uint32_t seed) override;
    void SendCreateSkillBuff(const SkillBuffRequest& request, const std::vector<int32_t>& weaponKinds,
                             bool dualWieldOnly) override;
    void SendRemoveSkillBuff(const std::string& buffName) override;

    Character* GetCharacter() const { return character_; }
    const std::vector<SkillBuffRequest>& GetBuffRecords() const { return buffRecords_; }

private:
    /// The create-or-remove-buff command of the request.
    void SubmitBuff(const SkillBuffRequest& request);
    /// The owner's skill index of the skill, -1 without owner.
    int32_t IndexOf(uint32_t skillId) const;

    Character* character_ = nullptr;            ///< the owner, not owned
    std::vector<SkillBuffRequest> buffRecords_; ///< in order of first acceptance, one per name
};

} // namespace GAME
