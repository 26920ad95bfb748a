// The character that the game's artificial intelligence drives: every creature the player fights,
// from a common beast to a quest boss, and the pets and guards that fight beside the player. On top
// of the character it keeps what a monster record says: its classification with its speed caps and
// gear-roll mode, its sounds and their timers, boss music and a boss volume, appearance variants,
// a per-party-member drop, a treasure proxy, and the skill set-up it hands to its AI controller.
// It applies the game's balance attribute packs at the current balance level, follows a leader
// (summoned pets, charmed monsters, minions), and carries the snapshot and the level state that let
// it travel to clients and outlive an unload of its region.
//
// Owned by the ObjectManager. Records load on the level-loading thread (proxies create their
// monsters there); from placement on the monster is touched by the main thread only. Sound packs,
// banners and the controller are game objects held by id.
//
// Sources: Monster.cpp (record load, updates, death, caps, descriptions), MonsterState.cpp
// (replication and level state), MonsterLeader.cpp (leaders, banners, pets and guards),
// MonsterTraits.cpp (the sound packs, the sound chances and the ambient timer).
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Engine/Entities/ItemReplicaInfo.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/MonsterTraits.h"
#include "Game/Rules/GameConstants.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace GAME {

class AttributePak;
class CharFxPak;
class ControllerMonster;
class SkillAttributeAccumulator;
class CombatAttributeAccumulator;
struct DescriptionLine;

/// "UseOnLeader" 1, "UseOnSelf" 2, any other text 0.
int32_t ChainBehaviorFromString(const std::string& text);
/// The achievement name a boss record reports when it starts dying ("killdragon" ...), compared
/// without regard to letter case; empty for every other record.
std::string BossKillAchievement(const std::string& recordName);

/// One skill as a monster snapshot carries it.
struct MonsterSkillEntry {
    std::string skillName;
    int32_t stateValue = 0;
    int32_t activeValue = 0;
    bool stateFlag = false;
    bool activeFlag1 = false;
    bool activeFlag2 = false;
};

/// One buff of a snapshot: the buff skill, its two related skills and the buff's own value.
struct MonsterBuffEntry {
    MonsterSkillEntry buff;
    MonsterSkillEntry related1;
    MonsterSkillEntry related2;
    int32_t value = 0;
};

/// A timeline of duration damage as a snapshot carries it; fixed groups carry no attacker.
struct MonsterDamageGroupEntry {
    uint32_t kind = 0;
    uint32_t attacker = 0;
    std::vector<std::pair<float, float>> runs;
};

/// What a host sends of a monster, as read on the client and waiting to be applied.
struct MonsterReplication {
    LifeState lifeState = LifeState::Unknown;
    bool visible = false;
    bool canAct = false;
    bool moving = false;
    bool regenerating = false;
    int32_t actionState = 0;
    float life = 0.0f;
    float mana = 0.0f;
    uint32_t leaderId = 0;
    Team team;
    std::vector<MonsterDamageGroupEntry> damageGroups;
    std::vector<MonsterDamageGroupEntry> fixedDamageGroups;
    std::vector<MonsterSkillEntry> skills;
    std::vector<MonsterBuffEntry> buffs;
    std::string spawnProxyName;
    int32_t spawnGroupSize = 0;
    uint16_t gearSeed = 0;
    uint16_t gearLevel = 0;
    std::array<uint32_t, Character::kRandomGearSlots> gearIds{};
    WorldVec3 moveTarget;
    uint32_t moveValue1 = 0;
    uint32_t moveValue2 = 0;
};

/// The six keys of the GameEngine record that cap one kind of monster's speeds.
struct SpeedCapKeys {
    const char* runMin;
    const char* runMax;
    const char* castMin;
    const char* castMax;
    const char* attackMin;
    const char* attackMax;
};

class Monster : public Character {
    GAME_DECLARE_CLASS(Monster)

public:
    static constexpr const char* kDefaultController = "Records/Controllers/Monster/DefaultControllerAI.dbr";
    static constexpr const char* kStubController = "Records/Controllers/Player/CharacterControllerStub.dbr";
    static constexpr const char* kBannerPoint = "Prey_Effect";
    static constexpr int kSpecialAttacks = 5;
    static constexpr int kMonsterSkillSlots = 17;
    /// A saved spawn proxy name longer than this is not read.
    static constexpr uint32_t kMaxSavedNameLength = 1048576;
    /// The most entries a snapshot list carries (its count travels in one byte).
    static constexpr size_t kMaxReplicatedEntries = 255;

    Monster();
    ~Monster() override;

    // --- Entity and actor ---

    void Load(const LoadTable& record) override;
    /// The monster's own member keys, each with its default; the sound chances and the ambient
    /// timer keep theirs in their own tables.
    static std::span<const RecordKey<Monster>> RecordKeys();
    const MonsterSoundChances& GetSoundChances() const { return soundChances_; }
    const AmbientSoundTimer& GetAmbientSoundTimer() const { return ambientTimer_; }
    void PreloadResources(bool withTextures) override;
    void InitialUpdate() override;
    void Update(int elapsedMs) override;
    void PrefetchForUpdate(int step) const override;
    void WriteReplicationData(NetPacketWriter& writer) const override;
    /// Replaces any waiting snapshot by the one read; a damaged one is refused and none waits.
    void ReadReplicationData(NetPacketReader& reader) override;
    void ApplyReplicationData() override;
    bool IsKeptInLevelState() const override { return true; }
    void SaveState(BinaryWriter& writer) const override;
    void LoadState(MemoryReader& reader) override;
    std::wstring GetDisplayName(bool flag) const override;

    // --- Character ---

    void StartDying() override;
    void Die() override;
    void OnDeathFinished() override;
    void OnConfused(float value) override;
    void StopDamageFx(int32_t kind) override;
    void StartDamageFx(int32_t kind) override;
    bool UsesLightweightSetup() const override;
    int32_t ComputeKnockdownTime(float a, float b, float c, float d) override;
    float GetDefenseCap() const override;
    float CapRunSpeed(float speed) const override;
    float CapSpellCastSpeed(float speed) const override;
    float CapAttackSpeed(float speed) const override;
    void ApplyBalanceCharAttributes(CharacterStats& stats) override;
    void ApplyBalanceSkillAttributes(SkillAttributeAccumulator& accumulator) override;
    void ApplyBalanceDefenseAttributes(CombatAttributeAccumulator& accumulator) override;
    void ApplyBalanceDamageAttributes(CombatAttributeAccumulator& accumulator) override;
    void ApplyBalanceModifierAttributes(CombatAttributeAccumulator& accumulator) override;
    void ApplyBalanceRetaliationAttributes(CombatAttributeAccumulator& accumulator) override;
    void JoinMe(uint32_t leaderId) override { JoinMe(leaderId, -1, false); }

    using Character::AppendRolloverText;
    /// The pet description: health, mana, the displayable skills or else the weapon damage.
    virtual void AppendRolloverText(int32_t style, std::vector<DescriptionLine>& lines) const;

    // --- Used by the monster's controller and states ---

    /// Plays the ambient sound once where the monster stands; nothing without one.
    virtual void PlayAmbientSound();
    virtual SoundPak* GetAlertSound() const;
    virtual float GetAlertSoundChance() const { return soundChances_.GetAlertChance(); }
    virtual SoundPak* GetRallySound() const;
    virtual float GetRallySoundChance() const { return soundChances_.GetRallyChance(); }
    virtual SoundPak* GetRampageSound() const;
    virtual float GetRampageSoundChance() const { return soundChances_.GetRampageChance(); }
    virtual int32_t GetRampageSoundDelay() const { return soundChances_.GetRampageDelayMs(); }
    SoundPak* GetFleeSound() const;
    SoundPak* GetPetAttackSound() const;
    SoundPak* GetPetAcknowledgeSound() const;
    SoundPak* GetAliveSound() const;
    float GetDeathFromEnemyRange() const { return deathFromEnemyRange_; }
    MonsterClassification GetClassification() const { return static_cast<MonsterClassification>(classification_); }
    const std::string& GetStatusIcon() const { return statusIcon_; }
    const std::string& GetStatusIconRed() const { return statusIconRed_; }
    void SetHealthDisplaySource(uint32_t id) { healthDisplaySource_ = id; }
    uint32_t GetHealthDisplaySource() const { return healthDisplaySource_; }
    void SetSpawnProxyName(const std::string& name) { spawnProxyName_ = name; }
    const std::string& GetSpawnProxyName() const { return spawnProxyName_; }
    void SetSpawnGroupSize(int32_t size) { spawnGroupSize_ = size; }
    int32_t GetSpawnGroupSize() const { return spawnGroupSize_; }
    /// The flag of the hidden monster's controller: raised once the monster has shown itself to an
    /// enemy, and saved, so it does not hide again after a reload.
    void SetHidden(bool hidden) { hidden_ = hidden; }
    bool IsHidden() const { return hidden_; }
    /// The item made for each member of the killer's party; the controller fills in an id and a
    /// seed for each one it creates.
    ItemReplicaInfo GetPerPartyMemberDrop() const { return perPartyMemberDrop_; }
    const std::string& GetTreasureProxyName() const { return treasureProxyName_; }
    const std::string& GetMonsterMusic() const { return monsterMusic_; }
    const std::string& GetBossVolumesName() const { return bossVolumesName_; }
    int32_t GetBalanceLevel() const { return balanceLevel_; }
    bool IsAliveFlagRaised() const { return alive_; }
    const SpeedCapKeys& GetSpeedCapKeys() const { return *speedCapKeys_; }
    /// The controller as a ControllerMonster; null for any other kind.
    ControllerMonster* GetControllerMonster() const;
    void SetTimeToLive(int32_t ms);
    void SetTreasureProxyName(const std::string& recordName, bool replace);
    void CopyThreatFrom(Monster& other);
    void ClearThreat();
    /// Parks the AI controller for a death that may rise again: a stub controller takes its place
    /// and its id is answered (0 when the controller is no ControllerMonster).
    uint32_t ReplaceControllerWithStub();
    /// Makes the controller of the id this monster's again.
    void SetController(uint32_t controllerId);
    /// The balance-level event; ignored until the initial update, which reads the level itself.
    void OnGameBalanceLevel(const GameEvent_GameBalanceLevel& event);

    // --- Replication ---

    bool HasPendingReplication() const { return pendingReplication_ != nullptr; }
    const MonsterReplication* GetPendingReplication() const { return pendingReplication_.get(); }

    // --- Leaders, pets and banners (MonsterLeader.cpp) ---

    /// Follows the leader for the duration (-1: no limit), optionally showing the pet banner.
    virtual void JoinMe(uint32_t leaderId, int32_t durationMs, bool showBanner);
    /// Returns to the saved team and the previous leader.
    void LeaveLeader();
    /// Attaches the selection banner, else the pet banner.
    void RefreshMarker();
    void SetSelectionBanner(const std::string& recordName);
    void ClearSelectionBanner();
    uint32_t GetLeaderId() const { return leaderId_; }
    uint32_t GetPreviousLeaderId() const { return previousLeaderId_; }
    int32_t GetJoinTimer() const { return joinTimerMs_; }
    bool IsLeaderAPlayer() const { return leaderIsPlayer_; }
    bool IsPetWidgetShown() const { return petWidgetShown_; }
    bool ShowsStatusWidgetWhenPet() const { return showStatusWidgetWhenPet_; }
    const Team& GetSavedTeam() const { return savedTeam_; }
    uint32_t GetPetBannerId() const { return petBannerId_; }
    uint32_t GetSelectionBannerId() const { return selectionBannerId_; }
    uint32_t GetAttachedMarkerId() const { return attachedMarkerId_; }

protected:
    /// The attribute pack the balance operations apply.
    virtual AttributePak* GetBalancePak() const;

private:
    void ConfigureController(const LoadTable& record, uint32_t defaultAttackSkill);
    void ApplyAppearanceVariant();
    void PlayAliveSound();
    float CapSpeed(float value, const char* minKey, const char* maxKey, int32_t attribute) const;
    void UpdateLeader(int elapsedMs);
    void UpdateMonsterMusic();
    void ShowPetBanner(const std::string& recordName);
    void RemoveBanner(uint32_t& bannerId);
    void RemoveAllBanners();
    void UpdateForcedUpdate(uint32_t leaderId);

    int32_t balanceLevel_ = 0;
    MonsterSoundPacks sounds_;
    AmbientSoundTimer ambientTimer_;
    MonsterSoundChances soundChances_;
    std::string bossVolumesName_;
    int32_t joinTimerMs_ = -1;
    Team savedTeam_;
    uint32_t previousLeaderId_ = 0;
    uint32_t leaderId_ = 0;
    /// A `MonsterClassification`, kept as its code for the key table.
    int32_t classification_ = static_cast<int32_t>(MonsterClassification::Common);
    float deathFromEnemyRange_{};
    std::string spawnProxyName_;
    int32_t spawnGroupSize_ = 0;
    // The confusion effect pack: the game constants' "confusionDamageFxPak" at the pathing size,
    // attached at the initial update and switched by damage kind 42.
    std::string confusionFxPakName_;
    std::unique_ptr<CharFxPak> confusionFx_;
    std::unique_ptr<MonsterReplication> pendingReplication_;
    std::vector<std::string> meshVariants_;
    std::vector<std::string> baseTextureVariants_;
    std::vector<std::string> bumpTextureVariants_;
    std::string statusIcon_;
    std::string statusIconRed_;
    bool petWidgetShown_ = false;
    std::string monsterMusic_;
    float musicRadius_{};
    float musicRadiusSquared_ = 0.0f;
    uint32_t healthDisplaySource_ = 0;
    std::string perPartyMemberDropName_;
    ItemReplicaInfo perPartyMemberDrop_;
    int32_t lifeTime_{};
    uint32_t attachedMarkerId_ = 0;
    uint32_t petBannerId_ = 0;
    uint32_t selectionBannerId_ = 0;
    bool showStatusWidgetWhenPet_{};
    bool leaderIsPlayer_ = false;
    const SpeedCapKeys* speedCapKeys_;
    std::string treasureProxyName_;
    GameBalanceLevelHandler<Monster> balanceHandler_;
    bool alive_ = false;
    bool hidden_ = false;
};

/// A summoned monster: it applies the GameEngine's pet attribute pack instead of the monster's.
class Pet : public Monster {
    GAME_DECLARE_CLASS(Pet)

protected:
    AttributePak* GetBalancePak() const override;
};

/// An invincible monster on the players' side: an enemy of the monster team, neither ally nor
/// enemy of any player.
class Guard : public Monster {
    GAME_DECLARE_CLASS(Guard)

public:
    void Load(const LoadTable& record) override;
};

} // namespace GAME
