// The skills that put creatures and actors into the world for their owner: summoned pets with a
// cap and a release, the monster's summons that only top its pets up, an actor left where the
// owner dies, and a generator that keeps two minions beside its owner. The owning machine chooses
// places and object ids and sends them as one spawn-object command, so every machine makes the
// same objects. Owned by the ObjectManager like every skill; main thread only.
#pragma once

#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/Skill_PassiveKinds.h"

#include <array>
#include <string>
#include <vector>

namespace GAME {

class Skill_SpawnPet : public SkillActivatedSpell {
    GAME_DECLARE_CLASS(Skill_SpawnPet)

public:
    Skill_SpawnPet();

    void Update(Character& owner, int32_t elapsedMs) override;
    void SpawnObjects(Character& owner, const WorldCoords& coords, uint32_t targetId,
                      const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids,
                      uint32_t seed) override;
    void Deactivate(Character& owner) override { ReleaseAllPets(); }
    bool ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                      float range) override;
    void OnLevelChanged() override;
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;

    virtual void SpawnPet(Character& character, const WorldCoords& placement, uint32_t objectId);
    virtual void ReleaseAllPets();
    virtual void ReleaseOldestPet();
    /// Takes the owner's own place out of the found positions and answers the owner's coordinates.
    virtual WorldCoords ChooseSpawnCoords(Character& character, std::vector<WorldVec3>& found);
    virtual void OnSpawnObjectsCommand(Character& character, const WorldCoords& coords, uint32_t targetId,
                                       const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids) {}
    virtual float GetSpawnDistanceFactor() const { return 1.5f; }
    virtual bool UsesEqualSpacing() const { return false; }
    virtual bool JoinsOwner() const { return true; }
    /// "petBurstSpawn" of the level, 1 for 0.
    virtual int32_t GetBurstCount(Character& character) const;
    virtual std::string GetPetRecordName() const;
    virtual void OnPetSpawned(Character& character, Character& pet) {}

    const std::vector<uint32_t>& GetPetIds() const { return pets_; }

protected:
    std::vector<uint32_t> pets_;
};

/// A monster's summons: only as many as are missing to "petBurstSpawn".
class Skill_SpawnPetMonster : public Skill_SpawnPet {
    GAME_DECLARE_CLASS(Skill_SpawnPetMonster)

public:
    Skill_SpawnPetMonster();

    void Update(Character& owner, int32_t elapsedMs) override;
    int32_t GetBurstCount(Character& character) const override;
};

/// Leaves an actor where its owner starts dying.
class Skill_OnDeathSpawnActor : public SkillOnDeath {
    GAME_DECLARE_CLASS(Skill_OnDeathSpawnActor)

public:
    Skill_OnDeathSpawnActor();

    void SpawnObjects(Character& owner, const WorldCoords& coords, uint32_t targetId,
                      const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids,
                      uint32_t seed) override;
    void OnOwnerDeath(Character& owner) override;

    virtual void SpawnActor(Character& character, const WorldCoords& placement, uint32_t objectId);
};

/// Keeps two minions alive beside its owner, one on each side.
class Skill_MonsterGenerator : public Skill {
    GAME_DECLARE_CLASS(Skill_MonsterGenerator)

public:
    Skill_MonsterGenerator();

    void Update(Character& owner, int32_t elapsedMs) override;
    void SpawnObjects(Character& owner, const WorldCoords& coords, uint32_t targetId,
                      const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids,
                      uint32_t seed) override;

    const std::array<uint32_t, 2>& GetMinionIds() const { return minionIds_; }
    bool IsSpawnPending() const { return spawnPending_; }

private:
    std::array<uint32_t, 2> minionIds_{};
    bool spawnPending_ = false;
};

/// A pet made to die through its controller; nothing for an id that names no character.
void ReleasePet(uint32_t petId);

/// Makes a summoned monster of the record with the id at the placement: it joins the owner when
/// asked, shares a monster owner's threat, gets the lifetime (when above 0) and enters the world
/// as transient. Null for an empty name, a record that makes no monster, or a monster that cannot
/// enter the world at the placement (the object is destroyed then).
Character* SpawnSummonedMonster(Character& owner, const std::string& recordName, uint32_t objectId,
                                const WorldCoords& placement, bool joinOwner, int32_t lifetimeMs);

} // namespace GAME
