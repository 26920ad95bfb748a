// The actor that lives, moves and fights: the base of monsters, non-player characters, the
// player, pets and ambient creatures. A character owns its combat and skill managers, bio,
// experience, inventory, path follower, action handler, attacker and defender rings, death
// manager, animation sets and effect packs; its controller, sound packs and auras are game
// objects it holds by id. Controllers drive it through queued character actions; the combat code
// resolves attacks in its combat manager and calls back into it for what shows on the body.
//
// Owned by the ObjectManager. Records load on the level-loading thread; everything after that
// (placement, updates, actions, replication, saves) runs on the main thread.
//
// The operations are grouped by topic and defined in matching source files: Character.cpp
// (construction, record load, initial update, destruction, engine hooks, frame update),
// CharacterAnimation.cpp, CharacterDeath.cpp (life states, death, respawn, distress),
// CharacterCombat.cpp (reactions), CharacterMovement.cpp, CharacterProgress.cpp (speeds,
// experience, money), CharacterSound.cpp, CharacterItems.cpp, CharacterEffects.cpp and
// CharacterServices.cpp.
#pragma once

#include "Engine/Entities/Actor.h"
#include "Engine/Physics/RagDollReaction.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Attributes/ExperienceLevelControl.h"
#include "Game/Characters/CharacterTraits.h"
#include "Game/Characters/CharacterTypes.h"
#include "Game/Characters/GarmentManager.h"
#include "Game/Characters/Team.h"
#include "Game/Rules/PlayerLevelStats.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Time/Timer.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace GAME {

class AnimationBase;
class AnimationSet;
class AnimationSound;
class AttackerRing;
class AttackInfo;
class AuraManager;
class Bonus;
class CharacterActionHandler;
class CharacterStats;
struct DescriptionLine;
class CharFxPak;
class CombatAttributeAccumulator;
class CombatManager;
class Controller;
class ControllerAI;
class ControllerCharacter;
class ControllerCombat;
class DeathManager;
class DurationDamageManager;
class EquipManager;
class Resource;
class Inventory;
class Item;
class ItemReplicaInfo;
class Path;
class PathFollower;
class PathRequest;
class PFxManager;
class PlayStats;
class ProjectileLaunchInfo;
class RandomUniform;
class Skill;
class SkillAttributeAccumulator;
class SkillManager;
struct SkillBuffRequest;
class SoundPak;
struct DamageKey;
struct EquipSlotEntry;
struct RandomGearSeed;
struct SkillAimData;

/// Sound packs a character creates from its record, in record-load order.
enum class CharacterSound : int32_t {
    FootGrass = 0,
    FootDirt,
    FootSand,
    FootSnow,
    FootStone,
    FootWood,
    FootWater,
    LoopingRunning,
    Attack,
    Swipe,
    CriticalHit,
    Stun,
    Loot,
    LevelUp,
    LowHealth,
    Impact,
    Splash,
    Count
};

/// The sixteen damage effect packs, in member order.
enum class DamageFx : int32_t {
    Cold = 0,
    Lightning,
    Fire,
    Poison,
    Life,
    Bleeding,
    AttackSpeed,
    SpellCastSpeed,
    RunSpeed,
    OffensiveAbility,
    DefensiveAbility,
    OffensiveReduction,
    DefensiveReduction,
    LifeLeech,
    ManaLeech,
    Fumble,
    Count
};

/// The absorb effect of one damage kind: its effect name, its sound pack and whether it played
/// during the current attack.
struct AbsorbEffect {
    std::string effectName;
    uint32_t soundId = 0;
    bool played = false;
};

/// The hit that killed a character, read by the rag doll.
struct FatalHit {
    RagDollReaction reaction;
    uint32_t direction = 0;
};

class Character : public Actor {
    GAME_DECLARE_CLASS(Character)

public:
    static constexpr const char* kDefaultSplashSound = "records/sounds/soundpak/bodyfalls/FallMdGooPak.dbr";
    static constexpr int kRandomGearSlots = 9;
    /// The running sound's fade time before a record is read; a record without the key gives 500.
    static constexpr int32_t kInitialRunningSoundFadeMs = 1000;
    static constexpr int32_t kMaxGold = 2000000000;

    /// Physics type 1; creates the path follower, the rings and the action handler and resets the
    /// gameplay timer.
    Character();
    ~Character() override;

    // --- Record load and set-up (Character.cpp) ---

    /// Reads the Actor keys, the skill constants, the bio, then the character's own keys in order.
    void Load(const LoadTable& record) override;
    /// The keys read straight into the character's members, with their defaults, in record order.
    static std::span<const RecordKey<Character>> RecordKeys();
    /// Captures the spawn coordinates, composes the death manager, picks the weapon style, sets up
    /// the bio and sends "GameEvent_CreatureSpawn" and "GameEvent_CreatureInitialUpdate".
    void InitialUpdate() override;
    /// Creates the sound pack of the key (or of the default name) into the slot; a record that is
    /// not a `SoundPak` is destroyed and leaves the slot empty.
    void LoadSoundPak(const LoadTable& record, CharacterSound slot, const std::string& key,
                      const std::string& defaultName = {});
    /// Stores the random-gear seed and level figure, reserves nine object ids, rolls the gear and
    /// builds the animation sets.
    void CreateEquipment(uint16_t seed, uint16_t levelFigure);

    // --- Engine hooks (Character.cpp) ---

    /// Queues the animation sets, sound packs, effect packs and the managers' resources, and
    /// registers the character for forced updates once when its record asks for them.
    void PreloadResources(bool withTextures) override;
    /// Entity step, then the inventory's and the skill manager's; the place last told for the
    /// character is forgotten.
    void OnDestroy() override;
    /// Forgets the place last told for the character.
    void OnRemovedFromLevel(Level& level) override;
    /// A character blocks and can be targeted only while it can act.
    bool IsSolid() const override { return CanAct(); }
    void OnCollision(const Contact& contact) override;
    /// False for items, characters and sound objects.
    bool CanCollideWith(const Entity& other) const override;
    bool DiscardIfLevelNotLoaded() const override { return false; }
    bool IsReplicated() const override { return true; }
    /// 0.5, 1.0 or 1.75 by pathing size.
    float GetRadius() const override;
    /// Routes a mesh event to the animation set, sounds, action handler and controller.
    void OnAnimationEvent(Entity* source, const Md5Digest& event) override;
    /// A rag doll for physics type 3, a rigid body otherwise.
    void CreatePhysicsObject() override;
    bool IsDrawnThroughPortals() const override { return true; }
    /// Advances the gameplay clock, cool-downs, effects, combat, auras, movement, death and spine.
    void Update(int elapsedMs) override;
    bool IsCharacter() const override { return true; }
    /// Actor step, then the chest flatten.
    void AdjustPose() override;
    /// Brightens characters in darker scenes.
    float GetAmbientBoost() const override;
    /// Updates bio, skills and controller before the animation advances (the dead only when
    /// their combat controller asks to).
    void PreAnimationUpdate(int elapsedMs) override;
    void PrefetchForUpdate(int step) const override;

    /// Draws the path follower's path when the engine's path-debug switch is on.
    virtual void DrawDebugPath();
    virtual bool ShowsDebugPath() const { return true; }
    /// The process-wide list of movement positions claimed by monsters.
    static std::vector<WorldVec3>& GetClaimedPositions();
    /// The delta of the current update; outside an update, that of the last one (controllers,
    /// bio and skills read it before the update computes it).
    uint32_t GetFrameTime() const { return frameTimeMs_; }
    GameplayTimer& GetGameplayTimer() { return gameplayTimer_; }

    // --- Subclass hooks with empty or constant bodies ---

    virtual void OnItemPickedUp(Actor& item) {}
    /// An item the game rules made for this character. Only a player takes one; false leaves
    /// the item to the caller, which destroys it rather than keep it with no place.
    virtual bool ReceiveItem(Actor& item) { return false; }
    virtual void OnItemRemoved(uint32_t itemId) {}
    virtual void AppendRolloverText(std::wstring& text) const {}
    /// Appends the lines of each learned skill the character shows as a pet, each followed by a
    /// blank line; false when it shows none. A pet's rollover lists them in place of its damage.
    bool AppendPetSkillLines(int32_t style, std::vector<DescriptionLine>& lines) const;
    virtual bool AddDialogCounter(uint32_t id) { return false; }
    virtual bool IsDialogPending() const { return false; }
    /// Monsters and non-player characters answer true outside a network client: their record
    /// load rolls random gear.
    virtual bool UsesLightweightSetup() const { return false; }
    /// The player answers true: all six animation sets are built.
    virtual bool UsesAllWeaponStyles() const { return false; }

    // --- Animation sets (CharacterAnimation.cpp) ---

    /// All six sets for the player, otherwise only the set of the current weapon style.
    void CreateAnimationSets();
    /// Fills the sets from "charAnimationTableName" or the character's own keys, then reads
    /// "forcedUpdates".
    void LoadAnimationSets();
    void LoadUnarmedAnimations(const LoadTable& record);
    void LoadOneHandedAnimations(const LoadTable& record);
    void LoadDualHandedAnimations(const LoadTable& record);
    void LoadSpearAnimations(const LoadTable& record);
    void LoadBowAnimations(const LoadTable& record);
    void LoadStaffAnimations(const LoadTable& record);
    /// Reads one entry (name, speed, and reference when the key is given) into the set's kind.
    void ReadAnimationEntry(const LoadTable& record, AnimationSet& set, int kind, const std::string& nameKey,
                            const std::string& speedKey, const std::string& referenceKey, float weight);
    /// Makes the style's set current (style 0's for any style other than 1 to 5); a style whose
    /// set does not exist changes nothing.
    virtual void SetWeaponStyle(int32_t style);
    /// The current set, null when none.
    AnimationSet* GetAnimationSet() const { return currentAnimationSet_; }
    /// The set of a weapon style, null when it was not built.
    AnimationSet* GetAnimationSetForStyle(int32_t style) const;
    /// The animation of the current set's current kind; null without a set.
    virtual AnimationBase* GetCurrentAnimation() const;
    bool HasAnimation(int kind) const;
    /// The graphics engine's resource of the name, with one reference that the caller hands back
    /// through ReleaseGraphicsResource: a texture for ".tex", a mesh for ".msh", else an animation.
    /// Null for an empty name or without a graphics engine.
    virtual Resource* GetGraphicsResource(const std::string& fileName) const;
    /// Drops the reference GetGraphicsResource gave; null does nothing.
    static void ReleaseGraphicsResource(Resource* resource);
    bool HasForcedUpdates() const { return forcedUpdates_; }

    // --- Life and death (CharacterDeath.cpp) ---

    virtual void SetAlive();
    /// Warps there, refills, clears the trap, resets the death manager, Respawning, spawn effect.
    virtual void Respawn(const WorldCoords& coords);
    /// Hands the move to a character controller, else stops any move and places the character on
    /// the ground there.
    virtual void Warp(const WorldCoords& coords);
    virtual void SetLifeState(LifeState state) { lifeState_ = state; }
    virtual LifeState GetLifeState() const { return lifeState_; }
    virtual std::string GetLifeStateText() const { return LifeStateText(static_cast<int32_t>(lifeState_)); }
    virtual void SetActionState(ActionState state) { actionState_ = state; }
    virtual ActionState GetActionState() const { return actionState_; }
    /// Unknown or Alive.
    virtual bool CanAct() const;
    /// Invisible, hidden from combat, or life state Unknown.
    virtual bool IsUntargetable() const;
    /// Running or Walking.
    bool IsMoving() const;
    /// Hands the call for help to the combat controller.
    virtual void OnDistressCall(uint32_t callerId, uint32_t attackerId);
    /// Ends duration damage and auras, tells skills and controller, spawns the dying effect, Die.
    virtual void StartDying();
    /// Leaves physics, tells the controller, then OnDeathFinished.
    virtual void FinishDying();
    virtual void OnDeathFinished() {}
    /// Calls allies when set to on dying and sends "GameEvent_CreatureDeath".
    virtual void Die();
    /// Tells the combat controller and calls for help while calls remain.
    virtual void OnAttackedBy(uint32_t attackerId);
    /// Enabled, calls left and the cool-down run out.
    virtual bool CanDistressCall() const;
    /// Calls every allied character within the distress range.
    void DistressCall(uint32_t attackerId);
    void PlaySpawnEffect();
    /// Stores the reaction once life is gone (or always with force), applying the record's
    /// overrides.
    void RecordFatalHit(const FatalHit& hit, bool force);
    const FatalHit& GetFatalHit() const { return fatalHit_; }
    /// In view this frame and with rag-doll data in its mesh.
    bool CanRagDoll() const;
    DeathManager* GetDeathManager() const;
    uint32_t GetLastAttackerId() const;
    /// Stores the move replicated state asks for.
    void SetPendingAction(const PendingAction& action) { pendingAction_ = action; }
    const PendingAction& GetPendingAction() const { return pendingAction_; }
    /// Starts the stored move, or settles a body that arrives dead.
    void StartPendingAction();
    const DistressCalls& GetDistressCalls() const { return distress_; }

    const DeathPresentation& GetDeathPresentation() const { return death_; }
    const std::string& GetDeleteBehavior() const { return death_.deleteBehavior; }
    const std::string& GetDissolveEffect() const { return death_.dissolveEffect; }
    const std::string& GetDissolveLight() const { return death_.dissolveLight; }
    float GetDissolveTime() const { return death_.dissolveTime; }
    const std::string& GetDissolveTexture() const { return death_.dissolveTexture; }
    const DissolveColor& GetDissolveColor() const { return death_.dissolveColor; }
    const std::string& GetDeathEffect() const { return death_.deathEffect; }
    const std::string& GetActorToSpawnOnDeath() const { return death_.actorToSpawnOnDeath; }
    bool GetWaitForCallbackToSpawn() const { return death_.waitForCallbackToSpawn; }
    const std::string& GetActorToSpawnForMyBones() const { return death_.actorToSpawnForMyBones; }
    bool GetDoLateCrumple() const { return death_.doLateCrumple; }
    /// Set as the character begins to fall: whether, in a network game, the fall starts at the
    /// place its owner last told, where the owner's word had it stand. A crumple there carries on
    /// no motion of this machine's copy, which each machine moves by its own run of the animation,
    /// but the motion the owner told with that place: none.
    void SetFallsWhereTold(bool told) { fallsWhereTold_ = told; }
    bool FallsWhereTold() const { return fallsWhereTold_; }
    float GetDeathBlendTime() const { return deathBlendTimeMs_; }

    // --- Combat reactions (CharacterCombat.cpp) ---

    virtual bool IsImmobilized() const { return actionState_ == ActionState::Immobilized; }
    /// Plays the impact sound by its chance.
    virtual void PlayImpactSound();
    virtual SoundPak* GetCriticalHitSound() const;
    /// Fires the low-health warning once per drop below the trigger level.
    virtual void CheckLowHealth(float currentLife);
    virtual void StartStun();
    virtual void EndStun();
    virtual void StartImmobilize();
    virtual void EndImmobilize();
    virtual void StartTrap();
    virtual void EndTrap();
    /// Counts the hit, adds the attack's aura and lets the combat manager resolve the attack.
    virtual bool ReceiveAttack(AttackInfo& attack);
    virtual void ApplyFear(int32_t durationMs);
    virtual void OnConfused(float value) {}
    virtual void ApplyTaunt(float value);
    virtual void ApplyDisruption(int32_t durationMs);
    virtual float AddLifeLeech(float amount);
    /// 0: no knockdown. Monsters and the player override it.
    virtual int32_t ComputeKnockdownTime(float a, float b, float c, float d) { return 0; }
    virtual int32_t GetKnockdownResistance() const { return 0; }
    bool IsTrapped() const { return trapped_; }
    bool IsInvincible() const { return invincible_; }
    void SetInvincible(bool on) { invincible_ = on; }
    void SetDamageImmune(bool on) { damageImmune_ = on; }
    bool IsDamageImmune() const { return damageImmune_; }
    const LowHealthWarning& GetLowHealthWarning() const { return lowHealth_; }
    /// The combat manager's damage step; answers the amount left.
    float ApplyDamage(int32_t kind, float amount);
    /// Takes the amount from life unless invincible or damage immune, and counts it in the
    /// statistics under the key (its category and kind).
    void ApplyLifeDamage(const DamageKey& key, float amount);
    /// Adds to the bio's pending mana loss and to the mana counted as spent; answers that count.
    float AddDamage(float amount);
    float ReduceByArmor(float damage, float absorption, float protection);
    float ReduceByShield(float damage, float blockChance, float blockAmount);
    /// Hands the strongest crowd-control kind (34 to 38) to the combat controller.
    void OnControlEffectStart(int32_t kind);
    void OnControlEffectEnd(int32_t kind);

    // --- Movement, turning and approach (CharacterMovement.cpp) ---

    virtual void SetSpineTwist(float angle);
    const SpineTwist& GetSpineTwist() const { return spine_; }
    /// A path from the path position to the point exists within the tolerance.
    virtual bool IsReachable(const WorldVec3& point, float tolerance);
    /// The point of the navigation mesh nearest to `point` on the way there: where the walk from
    /// here toward it meets an obstacle or the mesh's edge, the point itself when nothing is in the
    /// way. No region when the character stands on no mesh.
    WorldVec3 GetNearestReachablePoint(const WorldVec3& point);
    /// Starts walking there; false when the point has no region, the character cannot act or no
    /// path is found.
    virtual bool WalkTo(const WorldVec3& point);
    /// Stops the current action and path, action state Stopped.
    virtual void StopAndIdle();
    virtual bool IsWithinReach(uint32_t targetId, float reach);
    virtual float GetPathSlowdownLength() const;
    virtual int32_t GetPathingSize() const { return pathingSize_; }
    /// The pathing size when 0 to 2, else 0.
    int32_t GetPathingSizeIndex() const;
    /// Advances the path follower and ends the move when it is over.
    virtual void UpdateMovement(int elapsedMs);
    /// Where the head is, for names and floating texts.
    virtual WorldVec3 GetOverheadPosition() const;
    /// The path follower's position (taken from the coordinates when it has none yet).
    WorldVec3 GetPosition();
    /// Moves the character there through the world and resets the path follower.
    void SetPosition(const WorldVec3& position);
    void ResetPathPosition(const WorldVec3& position);
    /// Starts running there.
    void MoveTo(const WorldVec3& point);
    /// Re-plans toward a moving target while moving.
    void FollowTarget();
    /// Ends a move whose re-plan failed.
    void AbortMove();
    /// Turns toward the direction at a bounded speed and moves to the position.
    void TurnTowards(int elapsedMs, const Vec3& direction, const WorldVec3& position);
    void SetTarget(uint32_t targetId, const WorldVec3& position, int32_t skillIndex);
    const MoveTarget& GetMoveTarget() const { return moveTarget_; }
    void SetRotateToTarget(bool on) { rotateToTarget_ = on && !disallowRotation_; }
    bool GetRotateToTarget() const { return rotateToTarget_; }
    /// Where to stand to use the skill on the target; no region when there is no such place.
    WorldVec3 GetApproachPosition(uint32_t targetId, int32_t skillId, const WorldVec3& fallback);
    float GetAttackDistance(uint32_t targetId, uint32_t attackerId, int32_t skillId) const;
    void TakeAttackerSlot(WorldVec3& out, uint32_t otherId, bool distanceOnly);
    void ReleaseAttackerSlot(uint32_t otherId);
    void TakeDefenderSlot(WorldVec3& out, uint32_t otherId, bool distanceOnly);
    void ReleaseDefenderSlot(uint32_t otherId);
    AttackerRing& GetAttackerRing() { return *attackerRing_; }
    AttackerRing& GetDefenderRing() { return *defenderRing_; }
    void GrowLarge();
    void ShrinkBack();
    /// The path mass, doubled while not moving.
    float GetEffectivePathMass() const;
    void SetPathMass(float mass) { pathMass_ = mass; }
    /// The four path weights 0.1, 0.4, 0.5 and 1.0.
    void GetPathCosts(PathRequest& request) const;
    /// The coordinates plus the mesh centre, and the second half extent of the mesh box.
    WorldVec3 GetMeshCenterPosition(float* halfHeight = nullptr) const;
    bool IsAtPathPosition(const WorldVec3& point);
    /// A path from the path position to the point; null when there is none. Caller owns it.
    std::unique_ptr<Path> FindPathTo(const WorldVec3& point);
    /// The current set has a walk animation.
    bool CanWalk() const;
    /// The destination while running, else no region.
    WorldVec3 GetRunDestination() const;
    /// Re-plans a running move from a position a peer reported, when that lies more than 0.5 from
    /// the path position; a failed re-plan ends the move.
    void ResyncPath(const WorldVec3& position);
    Path* GetPath() const;
    float GetCurrentSpeed() const;
    /// Stops the path follower and takes its position from the character.
    void ResyncPathFollower();
    PathFollower& GetPathFollower() { return *pathFollower_; }
    /// Takes a position a peer reported when it lies 0.5 or more from the path position: a moving
    /// character re-plans its move from there (ResyncPath), a standing character is put there at
    /// once.
    /// A standing character nearer than that stays where it is, in the region the position names.
    void CorrectPosition(const WorldVec3& position);
    /// Puts the character where the machine that drives it has it standing. A move it still makes
    /// here is one that machine has ended, so the move ends at the place, and the controller hears
    /// of it as of any end of a move.
    void StandAt(const WorldVec3& position);
    bool IgnoresWhenPathing() const { return ignoreWhenPathing_; }

    // --- Speeds, experience and money (CharacterProgress.cpp) ---

    /// Applies a reward's life, mana, gold, points, experience and effect. The restored life is
    /// counted in the play statistics under the source (a statistics kind, 0 for none); a non-zero
    /// count, a dose taken from a potion, feeds the life points in over time instead of at once.
    virtual void ApplyReward(const Bonus& bonus, int32_t source, int32_t count);
    virtual float GetDefenseCap() const { return 0.0f; }
    virtual float CapRunSpeed(float speed) const { return speed; }
    virtual float CapSpellCastSpeed(float speed) const { return speed; }
    virtual float CapAttackSpeed(float speed) const { return speed; }
    virtual void ApplyBalanceCharAttributes(CharacterStats& stats) {}
    virtual void ApplyBalanceSkillAttributes(SkillAttributeAccumulator& accumulator) {}
    virtual void ApplyBalanceDefenseAttributes(CombatAttributeAccumulator& accumulator) {}
    virtual void ApplyBalanceDamageAttributes(CombatAttributeAccumulator& accumulator) {}
    virtual void ApplyBalanceModifierAttributes(CombatAttributeAccumulator& accumulator) {}
    virtual void ApplyBalanceRetaliationAttributes(CombatAttributeAccumulator& accumulator) {}
    float GetRunSpeed() const;
    float GetAttackSpeed() const;
    float GetSpellCastSpeed() const;
    /// Sets the current animation's speed from the action state.
    void UpdateAnimationSpeed();
    /// Rebuilds the statistics from the bio, equipment, skills and sets at once, without waiting
    /// for the next update (which a paused game does not run): for the windows that show them.
    void RefreshBio() { bio_.Update(this, 0); }
    void SetMovementSkill(int32_t skillIndex, bool ending);
    bool HasMovementSkill() const { return movementSkill_; }
    /// Adds experience raised by the experience bonus; on a level-up refills, tells the skills and
    /// sends "GameEvent_PlayerLevelUp". Quiet shows no floating text.
    void AddExperience(uint32_t amount, bool quiet);
    /// Adds a signed amount, summed in 64 bits and kept within 0 to 2,000,000,000.
    void AddMoney(int64_t amount);
    /// Takes the amount, never below 0.
    void RemoveMoney(int64_t amount);
    int32_t GetMoney() const { return gold_; }
    int32_t GetLevel() const;
    uint32_t GetExperience() const;
    uint32_t GetNextLevelExperience() const;
    uint32_t GetLevelStartExperience() const;
    bool IsAtMaximumLevel() const;
    int32_t GetAttributePoints() const;
    int32_t GetSkillPoints() const;
    /// The experience that killing this character gives the player of the id: the game's kill
    /// equation over this character's level and experience value.
    uint32_t GetKillExperience(uint32_t playerId) const;
    void AddAttributePoints(int32_t n);
    /// Not below 0.
    void AddSkillPoints(int32_t n);
    void SpendSkillPoint();
    /// The bio value of the index.
    float GetAttribute(int32_t index) const;
    /// Current life, never below 0.
    float GetLife() const;
    /// Whole life, 1 for any life in (0, 1].
    int32_t GetLifeForDisplay() const;
    float GetMana() const;
    /// Adds to the pending mana loss that the next stat update takes from the current mana.
    void SpendMana(float amount);
    /// Lowers the current life unless the character is invincible or immune to damage.
    void LoseLife(const std::string& statisticsKey, float amount);
    float GetMaxLife() const;
    float GetMaxMana() const;
    float AddToReserve(float amount);
    void IncrementBaseStrength();
    void IncrementBaseDexterity();
    void IncrementBaseIntelligence();
    void IncrementBaseLife();
    void IncrementBaseMana();
    void DecrementBaseStrength();
    void DecrementBaseDexterity();
    void DecrementBaseIntelligence();
    void DecrementBaseLife();
    void DecrementBaseMana();
    void IncrementBaseLife(float amount);
    void IncrementBaseMana(float amount);
    void DecrementBaseLife(float amount);
    void DecrementBaseMana(float amount);
    const std::string& GetGoldGenerator() const { return goldGenerator_; }
    float GetGoldGeneratorChance() const { return goldGeneratorChance_; }

    // --- Sounds and animation events (CharacterSound.cpp) ---

    void PlayBodyFallSound(int32_t surfaceKind);
    void PlayFootstep(bool left);
    void StartRunSound();
    void StopRunSound();
    /// Plays the pack here and, in a network game, on every peer by its net-sound index.
    void PlayNetSound(SoundPak* pack);
    void PlayNetSoundByIndex(int32_t index);
    /// Appends a pack to the net-sound list (not owned).
    void AddNetSound(uint32_t soundPakId);
    void PlayAttackSound();
    void PlaySwipeSound();
    void PlayStunSound();
    bool PlayAnimationSound(Entity* entity, const Md5Digest& event);
    bool PlayDeathSound();
    SoundPak* GetSoundPak(CharacterSound slot) const;
    int32_t GetRunningSoundFadeTime() const { return runningSoundFadeMs_; }

    // --- Equipment, items and item sets (CharacterItems.cpp) ---

    /// Tosses the item from the left hand into the world; it stays in the inventory when the
    /// world refuses it.
    virtual void ThrowItemFromHand(Actor& item);
    /// As ThrowItemFromHand, the landing point moved by the offsets on the ground plane.
    void DropItem(Item& item, float offsetX, float offsetZ);
    /// The shared toss of ThrowItemFromHand and DropItem.
    void TossFromHand(Actor& item, float offsetX, float offsetZ);
    virtual void EquipItem(uint32_t itemId, int32_t slot);
    virtual void UnequipItem(uint32_t itemId);
    void RemoveItem(uint32_t itemId);
    void RemoveItemsByName(const std::string& recordName);
    bool HasItem(const std::string& recordName) const;
    /// Whether the item is the character's own: in its inventory, which also lists what lies in its
    /// potion stacks or is carried on the cursor, or worn on its body. 0 is nobody's item.
    bool HoldsItem(uint32_t itemId) const;
    /// Places an equipped item in the world where it was held; it leaves the inventory only when
    /// the world took it.
    void DropEquippedItem(EquipSlotEntry& entry, int32_t slot, bool withPhysics);
    /// Takes the item off and drops it where the equip location holds it: tossed, it flies off as
    /// a physics object; otherwise it is set down. It leaves the inventory once the world took it.
    void DropItemFromEquipLocation(uint32_t itemId, int32_t slot, bool toss);
    void UseItem(uint32_t itemId, bool consume);
    void UseRelic(uint32_t relicId, uint32_t targetItemId);
    void SetRandomGear(const RandomGearSeed& seed);
    void EquipRandomGear();
    void RollRandomGearSlot(const LoadTable& record, const std::string& key, int32_t lootSlot, uint32_t& id,
                            RandomUniform& random);
    void AddItemSetMember(const std::string& setName, const std::string& itemName);
    void RemoveItemSetMember(const std::string& setName, const std::string& itemName);
    std::vector<std::string> GetItemSetMembers(const std::string& setName) const;
    /// What the equipped items, the skills and the item sets worn add to the statistics, in that
    /// order.
    void CollectCharAttributes(CharacterStats& stats);
    void CollectSkillCharAttributes(CharacterStats& stats);
    void CollectSkillAttributes(SkillAttributeAccumulator& accumulator);
    void CollectDamageAttributes(CombatAttributeAccumulator& accumulator);
    void CollectModifierAttributes(CombatAttributeAccumulator& accumulator);
    void CollectRetaliationAttributes(CombatAttributeAccumulator& accumulator);
    void CollectAttributeBonuses(CombatAttributeAccumulator& accumulator);
    void CollectSkillBonuses(uint32_t skillId, CombatAttributeAccumulator& accumulator);
    void CollectRacialBonuses(CombatAttributeAccumulator& accumulator, const std::vector<std::string>& races);
    void CollectItemReplicas(std::vector<ItemReplicaInfo>& out) const;
    void ApplyItemReplicas(const std::vector<ItemReplicaInfo>& replicas);
    float GetWeaponScale() const { return weaponScale_; }
    void AddGrantedSkill(Skill& skill);
    void RemoveGrantedSkill(uint32_t skillId);
    bool IsGrantedSkillName(const std::string& name) const;
    uint16_t GetRandomGearSeed() const { return randomGearSeed_; }
    uint16_t GetRandomGearLevel() const { return randomGearLevel_; }
    const std::array<uint32_t, kRandomGearSlots>& GetRandomGearIds() const { return randomGearIds_; }
    void SetHero(bool hero) { hero_ = hero; }
    bool IsHero() const { return hero_; }

    // --- Effects and auras (CharacterEffects.cpp) ---

    /// Creates the aura from its record and attaches it; answers its id, 0 on failure.
    virtual uint32_t AddAura(const std::string& recordName, bool permanent, float seconds);
    virtual void ExpireAura(uint32_t entityId);
    virtual bool HasAura(const std::string& recordName) const;
    virtual uint32_t StartEffect(const std::string& effectName, const std::string& attachPoint);
    virtual void ActivateEffect(uint32_t id);
    virtual void DeactivateEffect(uint32_t id);
    virtual void RemoveEffect(uint32_t& id);
    virtual uint32_t StartMeshEffect(const std::string& name);
    virtual void ActivateMeshEffect(uint32_t id);
    virtual void DeactivateMeshEffect(uint32_t id);
    virtual void RemoveMeshEffect(uint32_t& id);
    /// Deactivates the pack of a damage kind (5 to 24).
    virtual void StopDamageFx(int32_t kind);
    virtual void StartDamageFx(int32_t kind);
    /// Shows the absorb effect of a damage kind once per attack while enabled.
    virtual void PlayAbsorbFx(int32_t kind);
    virtual void EnableAbsorbFx();
    virtual void DisableAbsorbFx();
    /// Kinds 1 (fire) and 2 (poison) only.
    void SetBuffFx(int32_t kind, bool on);
    /// Clamped to [0, 1]; NaN stores 0.
    void SetChestFlatten(float factor);
    float GetChestFlatten() const { return chestFlatten_; }
    void ApplyChestFlatten();
    CharFxPak* GetDamageFxPak(int32_t kind) const;

    // --- Service facade (CharacterServices.cpp) ---

    virtual void SetLocallyControlled(bool on) { locallyControlled_ = on; }
    bool IsLocallyControlled() const { return locallyControlled_; }
    virtual bool CanBeLooted() const { return lootable_; }
    virtual void ClearLootable() { lootable_ = false; }
    /// Replaces the team when major or minor changed and tells the AI controller.
    virtual void SetTeam(const Team& team);
    Team GetTeam() const { return team_; }
    virtual void DumpPlayStats() const;
    virtual int32_t GetGenderProfile() const { return genderProfile_; }
    virtual const std::vector<std::string>& GetRacialProfiles() const { return racialProfiles_; }
    virtual void JoinMe(uint32_t otherId) {}
    virtual void ActivateSkillBuffs();
    virtual void DeactivateSkillBuffs();
    virtual bool GetCausesAnger() const { return causesAnger_; }
    void SetCausesAnger(bool on) { causesAnger_ = on; }
    float GetAngerMultiplier() const { return angerMultiplier_; }
    uint32_t GetControllerId() const { return controllerId_; }
    void SetControllerId(uint32_t id) { controllerId_ = id; }
    Controller* GetController() const;
    ControllerCharacter* GetControllerCharacter() const;
    ControllerCombat* GetControllerCombat() const;
    ControllerAI* GetControllerAI() const;
    void ResetControllerToIdle();
    /// A leader's order to attack a target or to move to a place, handed to the AI's current
    /// state. The requester is the ordering character's id, kept whole (a float would round it).
    void RequestAllyAttack(uint32_t targetId, uint32_t requesterId);
    void RequestAllyMove(uint32_t requesterId, const WorldVec3& position);
    void RequestSkillOnTarget(uint32_t skillId, uint32_t targetId);
    void RequestSkillAtPosition(uint32_t skillId, const WorldVec3& position);
    void RequestSkillOnSelf(uint32_t skillId);
    void RequestSkillByName(const std::string& skillName, uint32_t targetId);
    void NotifyProjectileIncoming(uint32_t projectileId);
    void NotifyProjectileCollision(const ProjectileLaunchInfo& launch, const Contact& contact);
    void SetControllerEquipmentValue(int32_t value);
    /// Tells the controller's weapon sets whether the skills allow a weapon in each hand.
    void SetDualWieldAllowed(bool allowed);
    bool IsTeleporting() const { return teleporting_; }
    void SetTeleporting(bool on) { teleporting_ = on; }
    bool RotatesWhenChatting() const { return rotateWhenChatting_; }
    const std::string& GetPortraitName() const { return portraitName_; }
    const std::string& GetGroupName() const { return groupName_; }
    const WorldCoords& GetSpawnCoords() const { return spawnCoords_; }
    void SetSpawnCoords(const WorldCoords& coords) { spawnCoords_ = coords; }
    bool IsHiddenFromCombat() const { return hiddenFromCombat_; }
    bool IsInCombat() const;
    bool HasWeaponStyleZero() const;
    float GetOffensiveReduction() const;
    float GetFumble() const;
    float GetProjectileFumble() const;
    float GetTotalDamageReductionPercent() const;
    float GetTotalDamageReductionAbsolute() const;
    float ApplyBasePhysicalModifier(float value);
    float ApplyBonusPhysicalModifier(float value);
    float ApplyElementalModifier(float value);
    float ApplyDurationElementalModifier(float value);
    float ComputeOffensiveAbility(float value) const;
    float ComputeDefensiveAbility(float value) const;
    void AddActiveBuff(uint32_t objectId);
    void RemoveActiveBuff(uint32_t objectId);
    void RecalculateBio();
    float GetAttributeModifier(int32_t index) const;
    void FillBioValues(CharacterStats& stats);
    std::array<float, 3> EvaluateLifeRegen(float value, float modifier, float factor);
    std::array<float, 3> EvaluateManaRegen(float value, float modifier, float factor);
    /// Refreshes the bio, then starts the skill of the index on the target; false when it did not
    /// start.
    bool StartSkill(int32_t skillIndex, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
                    const SkillAimData& aim);
    /// Advances the skill of the index on an animation event; true when its attack is complete.
    bool OnSkillAnimationEvent(int32_t skillIndex, const Md5Digest& event, uint32_t targetId,
                               const WorldVec3& targetPosition);
    /// Runs the end hooks of the skill of the index.
    void EndSkill(int32_t skillIndex);
    uint32_t FindSkillId(const std::string& recordName) const;
    int32_t GetSkillIndex(uint32_t skillId) const;
    int32_t GetMasteryCount() const;
    std::vector<int32_t> GetMasteryIndices() const;
    int32_t GetMasteriesAllowed() const;
    void AddSkillBonusLevels(const std::string& skillName, int32_t levels);
    void RemoveSkillBonusLevels(const std::string& skillName, int32_t levels);
    void AddSkillLevels(const std::string& skillName, int32_t levels);
    void RemoveSkillLevels(const std::string& skillName, int32_t levels);
    void AddSkillModifier(uint32_t skillId, uint32_t modifierId);
    void RemoveSkillModifier(uint32_t skillId, uint32_t modifierId);
    /// Gives the character the request's timed buff on this machine and applies it.
    void AddSkillBuff(const SkillBuffRequest& request);
    void CreateRemoveSkillBuff(const std::string& skillName, bool create);
    bool HasSkillBuff(const std::string& skillName) const;
    void UseSkillAtIndex(int32_t index);
    void SpawnSkillObject(const std::string& recordName, uint32_t objectId);
    void UpdateSkillState(uint32_t skillId, int32_t state);
    void UpdateSkillActiveState(uint32_t skillId, bool active);
    void ActivateSkill(int32_t index);
    void AddPetModifier(const std::string& name);
    /// The record names of running and buff skills, own list first.
    void GetActiveSkillNames(std::vector<std::string>& names) const;
    const std::vector<uint32_t>& GetSkillIdList() const;
    const std::vector<uint32_t>& GetAffectingSkillIdList() const;
    void SendMoveCompleted() const;
    void SendAnimationCompleted() const;
    std::vector<uint32_t> GetEquipmentSlots() const;

    SkillManager& GetSkillManager();
    CombatManager& GetCombatManager();
    CharacterBio& GetBio() { return bio_; }
    const CharacterBio& GetBio() const { return bio_; }
    ExperienceLevelControl& GetExperienceControl() { return experience_; }
    Inventory& GetInventory();
    /// The play statistics, holding every update's play time so far.
    PlayStats& GetPlayStats();
    AuraManager& GetAuraManager() { return *auras_; }
    GarmentManager& GetGarmentManager() { return garments_; }
    PFxManager& GetEffectManager() { return *effects_; }
    CharacterActionHandler& GetActionHandler() { return *actionHandler_; }
    DurationDamageManager& GetDurationDamageManager();
    PlayerLevelStats& GetPlayerLevelStats() { return playerLevelStats_; }

protected:
    void SetGroupName(const std::string& name) { groupName_ = name; }
    void SetLootable(bool on) { lootable_ = on; }

private:
    /// Hands the held play time to the play statistics.
    void HandOnPlayTime() const;
    /// The index among the six set members of a weapon style (styles 0, 1, 2, 4, 3, 5).
    static int SetIndexOfStyle(int32_t style);
    void ReadStyleAnimations(const LoadTable& record, int32_t style, const std::string& prefix);
    void LoadEffectPacks();
    /// The sixteen damage packs, then the fire and poison buff packs.
    std::vector<CharFxPak*> AllEffectPacks() const;
    void ComposeDeathManager();
    void StopMoveAndTell();
    /// Looks up the damage-kind pack; null for kinds without one.
    int DamageFxIndex(int32_t kind) const;
    void StepBaseAttribute(int32_t code, bool up, float amount, bool spendPoint);
    /// Calls back with every item set that has equipped members, and their count.
    template <typename Apply>
    void ForEachItemSet(Apply&& apply) const;

    std::unique_ptr<CombatManager> combatManager_;
    std::unique_ptr<SkillManager> skillManager_;
    std::unique_ptr<AuraManager> auras_;
    GarmentManager garments_;
    std::unique_ptr<Inventory> inventory_;
    std::unique_ptr<PathFollower> pathFollower_;
    std::unique_ptr<PFxManager> effects_;
    std::unique_ptr<DeathManager> deathManager_;
    PlayerLevelStats playerLevelStats_;
    std::array<std::unique_ptr<CharFxPak>, static_cast<size_t>(DamageFx::Count)> damageFx_;
    std::unique_ptr<CharFxPak> fireBuffFx_;
    std::unique_ptr<CharFxPak> poisonBuffFx_;
    std::map<int32_t, CharFxPak*> buffFx_;

    WorldCoords spawnCoords_;
    float turnRate_{};
    float avoidForce_{};
    bool ignoreWhenPathing_{};
    SpineTwist spine_;
    int32_t pathGenerationStyle_{};
    CharacterBio bio_;
    uint32_t controllerId_ = 0;
    int32_t gold_ = 0;
    int32_t genderProfile_{};
    std::vector<std::string> racialProfiles_;
    ExperienceLevelControl experience_;
    std::unique_ptr<PlayStats> playStats_;
    Team team_;
    float chestFlatten_ = 0.0f;
    bool invincible_{};
    bool damageImmune_ = false;
    float weaponScale_{};
    GameplayTimer gameplayTimer_;
    uint32_t frameTimeMs_ = 0;
    /// Play time of the updates since the play statistics last took it. They take it a second at
    /// a time and whenever anyone reaches them, so they read the same as if every update had
    /// handed its time on, while an update touches only this word beside its frame time.
    mutable int32_t heldPlayTimeMs_ = 0;
    std::map<std::string, std::vector<std::string>> itemSets_;
    uint16_t randomGearSeed_ = 0;
    uint16_t randomGearLevel_ = 0;
    std::array<uint32_t, kRandomGearSlots> randomGearIds_{};
    bool hero_ = false;
    float deathBlendTimeMs_{};
    bool causesAnger_{};
    float angerMultiplier_{};
    std::array<uint32_t, static_cast<size_t>(CharacterSound::Count)> soundPaks_{};
    int32_t runningSoundFadeMs_{};
    std::string levelUpFx_;
    std::string dyingFxPak_;
    float impactSoundChance_{};
    LowHealthWarning lowHealth_;
    std::vector<uint32_t> netSounds_;
    bool teleporting_ = false;
    LifeState lifeState_ = LifeState::Alive;
    ActionState actionState_ = ActionState::None;
    bool hiddenFromCombat_{};
    std::unique_ptr<CharacterActionHandler> actionHandler_;
    PendingAction pendingAction_;
    std::array<std::unique_ptr<AnimationSet>, kWeaponStyleCount> animationSets_;
    AnimationSet* currentAnimationSet_ = nullptr;
    std::unique_ptr<AnimationSound> animationSounds_;
    std::string prespawnEffect_;
    std::string spawnEffect_;
    uint32_t spawnSoundId_ = 0;
    MoveTarget moveTarget_;
    bool rotateToTarget_ = false;
    bool rotateWhenChatting_{};
    bool trapped_ = false;
    bool disallowRotation_{};
    bool locallyControlled_ = false;
    bool movementSkill_ = false;
    bool fallsWhereTold_ = false;
    DeathPresentation death_;
    std::unique_ptr<AttackerRing> attackerRing_;
    std::unique_ptr<AttackerRing> defenderRing_;
    int32_t pathingSize_{};
    float pathMass_ = 1.0f;
    FatalHit fatalHit_;
    std::map<int32_t, AbsorbEffect> absorbEffects_;
    bool absorbFxEnabled_ = false;
    std::string portraitName_;
    float goldGeneratorChance_{};
    std::string goldGenerator_;
    DistressCalls distress_;
    float minRotationSpeed_{};
    float maxRotationSpeed_{};
    bool forcedUpdates_ = false;
    bool forcedUpdateRegistered_ = false;
    bool lootable_ = false;
    std::string groupName_;
};

} // namespace GAME
