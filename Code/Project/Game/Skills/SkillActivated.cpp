// The activation path shared by every activated skill: starting the use animation, the swipes and
// hits of the animation, the target builders that send commands through the owner's skill
// services, and the attacks every machine applies when the commands come back.
#include "Game/Skills/SkillActivated.h"

#include "Engine/Animation/AnimationSet.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Game/Characters/Bonus.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUtility.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfileModifiers.h"
#include "Game/Skills/SkillServices.h"
#include "Game/Skills/Skill_WeaponPool.h"
#include "Game/WorldObjects/ProjectileBase.h"
#include "Utility/Log.h"
#include "Utility/Math/Scalar.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Random/RandomUniform.h"
#include "Utility/ScratchVector.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>
#include <cmath>

namespace GAME {

// Turns one use of a skill into an animation, then into network-style commands, and finally into
// damage. Start plays the animation and the skill types that can lead a target keep the aim; the
// animation's swipe, hit and end events then arrive at OnSwipe, OnHit and OnEnd. The target
// builders gather ids and send them with a fresh seed through the skill services, dealing no
// damage themselves. ApplyAttacks and StrikeTargets later take such ids and a seed and make the
// attacks. Projectiles take a longer way round: a creation command, CreateProjectile or
// LaunchSpellProjectile, then OnTargetsHit, which sends the struck ids as a new result.
GAME_REGISTER_CLASS(SkillActivated, Skill);
GAME_REGISTER_CLASS(SkillActivatedWeaponPool, SkillActivated);

// Gives the skill the identity of another record: its base fields and profile come from
// recordName, while nameHash receives the hash of the normalized path. Hashing the normalized copy
// lets different spellings of one path that normalize alike give the same hash.
const LoadTable& BorrowIdentity(Skill& skill, const std::string& recordName, Md5Digest& nameHash) {
    std::string name = recordName;
    NormalizePath(name);
    nameHash = HashName(name);
    ObjectManager& objects = ObjectManager::Instance();
    const LoadTable& record = name.empty() ? objects.GetLoadTable("") : objects.LoadTable(recordName);
    // The qualified call runs just the base Initialize and bypasses any override, so keys read by
    // a derived class, such as the camera shake pair of SkillActivated, keep their present values.
    // The profile is loaded from the same record straight after, so the two stay matched.
    skill.Skill::Initialize(record);
    skill.EnsureProfileLoaded(record);
    return record;
}

// Converts the profile's seconds to whole milliseconds after modifiers are filled in; the cast
// drops any remaining fraction. A duration of 2.5 gives 2500.
int32_t ActiveDurationMs(const Skill& skill) {
    SkillProfile_Modifiers modifiers;
    skill.FillModifiers(modifiers);
    return static_cast<int32_t>(modifiers.activeDuration * 1000.0f);
}

// Declares the key that BorrowBuffIdentity reads below. Key and value type here have to stay in
// step with that GetString call.
void DescribeBuffSkillNameKey(std::vector<RecordKeyRead>& reads) {
    reads.push_back({kBuffSkillNameKey, LoadTableBinary::ValueType::String});
}

// Hands back the buff's record name as well as its hash, because a caller needs the name for
// requests such as SkillBuffRequest. A record without the key yields an empty name, which
// BorrowIdentity handles through its own branch.
const LoadTable& BorrowBuffIdentity(Skill& skill, const LoadTable& record, std::string& buffName, Md5Digest& nameHash) {
    buffName = record.GetString(kBuffSkillNameKey, "");
    return BorrowIdentity(skill, buffName, nameHash);
}

// Life and mana travel in one Bonus through the target's reward path, so both amounts and the
// effect name are applied by a single call.
void ApplySkillBonus(Character& target, float life, float mana, const std::string& effectName) {
    Bonus bonus;
    bonus.lifePoints = life;
    bonus.manaPoints = mana;
    bonus.effectName = effectName;
    target.ApplyReward(bonus, 0, 0);
}

namespace {

/// How far to its side a player's target must stand for the blow to turn with it (45 degrees).
constexpr float kTurningAttackAngle = 0.785398163f;
/// The share of the target's walking speed a leading shot reckons with.
constexpr float kLeadVelocityFactor = 0.7f;

/// Where the aimed character will be when the shot reaches it, for an aim that leads its target;
/// a position without a region when the aim does not lead or no meeting point exists.
WorldVec3 LeadPosition(const SkillAimData& aim) {
    // The missing region is the signal callers test for: OnHit of the spell and of the weapon pool
    // check GetRegion() and fall back to the original target when it is null.
    if (!aim.leadTarget) {
        return WorldVec3();
    }
    return ComputeProjectileAimPoint(AimRequest{aim.shooterId, aim.targetId}, kLeadVelocityFactor);
}

// Hashed once so that OnSwipe can compare digests instead of strings. The names must match the
// event names in the animations.
const Md5Digest kSwipeRight = HashName("SwipeRight");
const Md5Digest kSwipeLeft = HashName("SwipeLeft");
const Md5Digest kSwipeBoth = HashName("SwipeBoth");

} // namespace

// The held weapons a skill reaches by id: swings, hit sounds and the projectiles they shoot.
namespace {

// Id 0 means no weapon and skips the lookup. Callers must be ready for null, since a nonzero id
// may also belong to something that is not a weapon, as in SkillActivatedSpell::ExecuteAttack.
Weapon* FindWeapon(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<Weapon>(id) : nullptr;
}

} // namespace

void BeginWeaponSwing(uint32_t weaponId) {
    if (Weapon* weapon = FindWeapon(weaponId)) {
        weapon->BeginSwingEffects();
    }
}

void EndWeaponSwing(uint32_t weaponId) {
    if (Weapon* weapon = FindWeapon(weaponId)) {
        weapon->EndSwingEffects();
    }
}

// The result tells the caller whether a weapon took care of the sound; ApplyAttacks uses false to
// fall back on the character's own attack sound.
bool PlayWeaponHitSound(uint32_t weaponId, const WorldCoords& at) {
    Weapon* weapon = FindWeapon(weaponId);
    if (weapon == nullptr) {
        return false;
    }
    weapon->PlayHitSound(at);
    return true;
}

// Fills the shot from the weapon. Without a weapon it returns false and leaves the shot untouched,
// so whatever the caller put in beforehand survives.
bool GetWeaponShot(uint32_t weaponId, WeaponShot& shot) {
    Weapon* weapon = FindWeapon(weaponId);
    if (weapon == nullptr) {
        return false;
    }
    // An enchantment's projectile goes before the weapon's own.
    shot.projectileName = weapon->GetBasicProjectileName();
    shot.weaponName = weapon->GetObjectNameString();
    shot.piercingChance = weapon->GetPiercingProjectile();
    // The attach point is used just for a weapon that has a parent. Otherwise shot.launch keeps
    // the caller's value, which is why CreateProjectile sets it before calling.
    if (weapon->GetParent() != nullptr) {
        static const Md5Digest shoot = HashName("Shoot");
        shot.launch = weapon->GetAttachPointCoords(shoot);
    }
    return true;
}

namespace {

/// The C library's generator as a fraction of 2^31: [0, 1).
float RandFraction() {
    return static_cast<float>(CRand()) / 2147483648.0f;
}

} // namespace

// ---- SkillActivated ------------------------------------------------------------------------------

std::span<const RecordKey<SkillActivated>> SkillActivated::RecordKeys() {
    // This one table serves three uses: the constructor takes the defaults from it, Initialize
    // reads the record through it, and the registration below describes the keys from it. A key
    // added here is therefore picked up by all three.
    static constexpr RecordKey<SkillActivated> kKeys[] = {
        {"cameraShakeDurationSecs", &SkillActivated::cameraShakeDuration_, 0.0f},
        {"cameraShakeAmplitude", &SkillActivated::cameraShakeAmplitude_, 0.0f},
    };
    return kKeys;
}

namespace {

void DescribeSkillActivatedKeys(std::vector<RecordKeyRead>& reads) {
    DescribeRecordKeys(SkillActivated::RecordKeys(), reads);
}

} // namespace

GAME_REGISTER_RECORD_KEYS(SkillActivated, DescribeSkillActivatedKeys);

// Defaults are written from the key table so that the fields hold defined values even before
// Initialize has read a record.
SkillActivated::SkillActivated() {
    kindLabel_ = "^bActivated Skill";
    startsCooldown_ = true;
    SetRecordDefaults(RecordKeys(), *this);
}

void SkillActivated::Initialize(const LoadTable& record) {
    // The base reads its part of the record first; the keys of this class follow from the same
    // record.
    Skill::Initialize(record);
    ReadRecordKeys(RecordKeys(), record, *this);
}

// One random stream seeded by the command runs through the whole list, so the order of targetIds
// and the draws made for one target influence the rolls of the next. Reordering either changes the
// results for a given seed.
void SkillActivated::StrikeTargets(Character& owner, const std::vector<uint32_t>& targetIds, uint32_t seed,
                                   const StrikeLook& look) {
    ForEachCharacter(targetIds, seed,
                     [&](Character& target, RandomUniform& random) { StrikeTarget(owner, target, random, look); });
}

// Builds and delivers a direct attack at 100 percent without a weapon. The look supplies optional
// variations: a null waveOrigin makes the push start from the target's own coordinates, and a null
// fxPoint puts the effect at its origin.
void SkillActivated::StrikeTarget(Character& owner, Character& target, RandomUniform& random, const StrikeLook& look) {
    AttackInfo attack(random);
    FillAttackParameters(owner, &target, AttackType::Direct, false, 0, attack, 100.0f);
    // The position is taken before the attack is delivered, so the effect and the sound below use
    // the place where the target stood when struck, whatever ReceiveAttack does to it.
    const WorldVec3 at = target.GetCoords().GetOrigin();
    // The hit reaction is part of the attack, so it has to be filled in before ReceiveAttack.
    GetRagDollParameters(attack.hitReaction,
                         look.waveOrigin != nullptr ? WorldCoords(*look.waveOrigin) : target.GetCoords(), at);
    SpawnTargetFx(look.fxPoint != nullptr ? target.GetAttachPointCoords(*look.fxPoint).GetOrigin() : at);
    target.ReceiveAttack(attack);
    if (look.soundAndAura) {
        PlayHitSound(at);
        AddSpellAura(target);
    }
}

void SkillActivated::AddSpellAura(Character& target) const {
    if (const std::string& aura = GetProfile().GetSpellAuraName(); !aura.empty()) {
        const int32_t level = GetSkillLevel();
        // Below level 1 no duration is looked up and one second is used. Otherwise the profile's
        // duration is cut to whole seconds: 3.7 becomes 3, and anything under 1 becomes 0.
        const float seconds = level < 1 ? 1.0f : std::trunc(GetProfile().GetSpellAuraDuration(level));
        target.AddAura(aura, false, seconds);
    }
}

// Null when the skill has no manager or the manager has no services. The senders in this class
// test for it and give up, returning false where they have a result.
SkillServicesBase* SkillActivated::GetServices() const {
    return skillManager_ != nullptr ? skillManager_->GetSkillServices() : nullptr;
}

// The base has no animation of its own and refuses to start; derived skills supply the real
// behaviour.
bool SkillActivated::Start(Character& character, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
                           const SkillAimData& aim) {
    return false;
}

void SkillActivated::SendCameraShake() {
    // A duration of practically zero counts as no shake, which is also the default of the record
    // key. The event takes milliseconds, so 0.5 seconds is sent as 500.
    if (cameraShakeDuration_ > 0.0001f) {
        GameEvent_CameraShake event;
        event.duration = cameraShakeDuration_ * 1000.0f;
        event.intensity = cameraShakeAmplitude_;
        EventManager::Instance()->SendEvent(event, GameEvent_CameraShake::kName);
    }
}

// A special animation goes first; the general one for the given kind is played when there is none.
// The result is false when neither could be played, and Start passes that on.
bool SkillActivated::PlayUseAnimation(Character& character, int32_t kind, float speed) {
    if (PlaySpecialAnimation(character, speed)) {
        return true;
    }
    return PlayAnimationOfKind(character, kind, Md5Digest{}, speed);
}

// Combines the character's orientation with the position of the hit point. The rotation of the hit
// point itself is discarded, so a hand turned by the animation does not tilt the launch frame.
WorldCoords SkillActivated::GetHitLaunchCoords(Character& character, const Md5Digest& event) const {
    WorldCoords launch = character.GetCoords();
    launch.SetOrigin(GetHitCoords(character, event).GetOrigin());
    return launch;
}

std::string SkillActivated::GetProjectileName() const {
    return GetProfile().GetProjectileName(GetSkillLevel());
}

// Sends one creation command per projectile of the profile. Neighbours of the target come first
// and the named target last: with 3 projectiles and 5 neighbours found, two neighbours are kept
// and the target gets the third shot. With 5 projectiles and 1 neighbour, two shots have targets
// and the remaining three scatter.
bool SkillActivated::LaunchProjectiles(Character& character, const WorldCoords& launchCoords, uint32_t targetId,
                                       const WorldVec3& targetPosition, uint32_t weaponId) {
    SkillServicesBase* services = GetServices();
    if (services == nullptr) {
        return false;
    }
    const int32_t count = GetProfile().GetProjectileNumber();
    std::vector<uint32_t> targets;
    if (count > 1) {
        TheGameEngine().GetActorsInRadius(character.GetTeam(), targetPosition, targets, targetId, false, 1.0f);
        // One place is kept free for the named target, which is appended below; hence count - 1.
        // The branch guarantees count > 1, so the subtraction cannot reach zero or go negative
        // before the cast.
        if (targets.size() > static_cast<size_t>(count - 1)) {
            targets.resize(static_cast<size_t>(count - 1));
        }
    }
    targets.push_back(targetId);

    WorldVec3 aimPoint = targetPosition;
    const float squaredDistance = (targetPosition - character.GetCoords().GetOrigin()).LengthSquared();
    // The scatter grows with the square of the distance up to a cap of 2. At 10 units it is 0.01 *
    // 100 = 1, and from roughly 14.2 units onward the cap holds.
    const float halfWidth = std::min(0.01f * squaredDistance, 2.0f);
    for (int32_t i = 0; i < count; ++i) {
        // Id 0 stands for a shot without a target once the list has run out.
        uint32_t id = 0;
        if (!targets.empty()) {
            id = targets.front();
            targets.erase(targets.begin());
        }
        // A target that resolves to a character replaces the aim point with its current position.
        // A caller that wants an exact point, such as a lead position, therefore has to pass no
        // target id.
        if (const Character* target = ObjectManager::Instance().GetObject<Character>(id)) {
            // aimPoint outlives the iteration: a later shot without a target scatters from the
            // last aim, be it a neighbour, the named target or an earlier scattered point, so
            // offsets add up from shot to shot.
            aimPoint = target->GetCoords().GetOrigin();
        } else if (i > 0) {
            const float x = RandFraction() * 2.0f * halfWidth - halfWidth;
            // Sideways and in depth the offset lies on both sides of zero, while the height offset
            // runs from -0.8 up to 0 and so never raises the aim.
            const float y = RandFraction() * 0.8f - 0.8f;
            const float z = RandFraction() * 2.0f * halfWidth - halfWidth;
            aimPoint.Translate(Vec3{x, y, z}, true);
        }
        // The first projectile keeps the counter of the use, and later ones reset it before their
        // own command is sent.
        if (i > 0) {
            services->ResetHitCounter();
        }
        services->SendCreateProjectile(GetObjectId(), launchCoords, id, aimPoint, NewSeed(), weaponId);
    }
    return true;
}

// Picks the targets of a melee blow and sends them as one result. A zero targetAngle means a
// single target; otherwise a cone is searched and capped by targetNumber. Returns false without
// sending when there are no services or nothing was hit.
bool SkillActivated::StrikeMeleeTargets(Character& character, uint32_t targetId, const WorldVec3& targetPosition,
                                        uint32_t weaponId) {
    SkillServicesBase* services = GetServices();
    if (services == nullptr) {
        return false;
    }
    SkillProfile_Modifiers modifiers;
    FillModifiers(modifiers);
    uint32_t main = targetId;
    // A named target out of reach is dropped rather than ending the blow, so the search in front
    // of the character can still find someone else.
    if (!IsTargetInRange(character, main, 2.5f)) {
        main = 0;
    }
    const WorldCoords coords = character.GetCoords();
    // Row 2 of the coordinates is the forward direction; SkillActivatedWeapon::Start measures its
    // turning angle against the same row.
    const Vec3 facing = coords.GetRow(2);
    // The blow's targets are needed only until they are sent.
    ScratchVector<uint32_t> targets;
    std::vector<uint32_t>& list = *targets;
    if (modifiers.targetAngle == 0.0f) {
        if (main != 0) {
            list.push_back(main);
        } else {
            // Without a named target a narrow search ahead finds a substitute, and just the first
            // actor found is kept because this branch is for single blows.
            TheGameEngine().GetActorsInCone(character.GetTeam(), coords.GetOrigin(), facing, list, 0, false, 10.0f,
                                            2.5f);
            if (list.size() > 1) {
                list.resize(1);
            }
        }
    } else if (modifiers.targetNumber == 1 && main != 0) {
        list.push_back(main);
    } else {
        // The named target is handed to the search and then added by hand below, after the cap, so
        // that it cannot be cut off by the resize.
        TheGameEngine().GetActorsInCone(character.GetTeam(), coords.GetOrigin(), facing, list, main, false,
                                        modifiers.targetAngle, 3.0f);
        // A targetNumber of zero or less means no limit. The clamp matters because a negative
        // value cast to size_t would become huge.
        const auto number = static_cast<size_t>(std::max(modifiers.targetNumber, 0));
        if (number != 0 && list.size() >= number) {
            if (main != 0) {
                // Makes room for the named target within the cap: with a limit of 3 and 5 actors
                // found, the list shrinks to 2 and the named target becomes the third. When fewer
                // than the limit were found, adding it still cannot exceed the limit.
                list.resize(number - 1);
                list.push_back(main);
            } else {
                list.resize(number);
            }
        } else if (main != 0) {
            list.push_back(main);
        }
    }
    if (list.empty()) {
        return false;
    }
    services->SendSkillTargetResult(GetObjectId(), list, coords.GetOrigin(), NewSeed(), weaponId, true);
    return true;
}

// The counterpart of StrikeMeleeTargets for an area around a point. It works without a weapon, and
// no cap on the number of targets is applied here.
bool SkillActivated::StrikeRadiusTargets(Character& character, uint32_t targetId, const WorldVec3& targetPosition) {
    SkillServicesBase* services = GetServices();
    if (services == nullptr) {
        return false;
    }
    SkillProfile_Modifiers modifiers;
    FillModifiers(modifiers);
    uint32_t main = targetId;
    if (!IsTargetInRange(character, main, 20.0f)) {
        main = 0;
    }
    const WorldVec3 origin = character.GetCoords().GetOrigin();
    std::vector<uint32_t> list;
    // 400 is 20 squared, the same reach that IsTargetInRange gets above, which spares a square
    // root. A point 20 units away or farther yields no area targets, though a named target in
    // range is still struck.
    if (modifiers.targetRadius > 0.0f && (targetPosition - origin).LengthSquared() < 400.0f) {
        TheGameEngine().GetActorsInRadius(character.GetTeam(), targetPosition, list, main, false,
                                          modifiers.targetRadius);
    }
    if (main != 0) {
        list.push_back(main);
    }
    if (list.empty()) {
        return false;
    }
    services->SendSkillTargetResult(GetObjectId(), list, origin, NewSeed(), 0, false);
    return true;
}

// The common end of the attack commands below. All targets share one random stream from the
// command's seed, so equal lists and seeds give the same sequence of draws, provided the order of
// the calls in the loop stays as it is.
void SkillActivated::ApplyAttacks(Character& character, const std::vector<uint32_t>& targetIds,
                                  const WorldVec3& position, uint32_t seed, AttackType attackKind, bool useWeapon,
                                  uint32_t weaponId, bool splitDamage, bool playMeleeHitSound) {
    float percent = 100.0f;
    if (splitDamage) {
        // The full hundred percent is shared evenly among several targets: four receive 25 each.
        // The divisor is the length of the id list, including ids that may no longer lead to a
        // character.
        percent = targetIds.size() >= 2 ? 100.0f / static_cast<float>(targetIds.size()) : 0.0f;
    }
    bool hitSoundPlayed = false;
    ForEachCharacter(targetIds, seed, [&](Character& target, RandomUniform& random) {
        AttackInfo attack(random);
        FillAttackParameters(character, &target, attackKind, useWeapon, weaponId, attack, percent);
        const WorldVec3 targetPosition = target.GetCoords().GetOrigin();
        GetRagDollParameters(attack.hitReaction, WorldCoords(position), targetPosition);
        SpawnTargetFx(targetPosition);
        const bool hit = target.ReceiveAttack(attack);
        // One blow makes one sound however many targets it hits. The first hit that lands sets the
        // flag, and targets missed before it do not use it up.
        if (playMeleeHitSound && hit && !hitSoundPlayed) {
            hitSoundPlayed = true;
            if (!PlayWeaponHitSound(weaponId, character.GetCoords())) {
                character.PlayAttackSound();
            }
        }
    });
}

// A weapon attack of the projectile type at full damage for each target, without the melee hit
// sound.
void SkillActivated::ApplyAttackToTargets(Character& character, const std::vector<uint32_t>& targetIds,
                                          const WorldVec3& position, uint32_t seed, uint32_t weaponId) {
    ApplyAttacks(character, targetIds, position, seed, AttackType::Projectile, true, weaponId, false, false);
}

// Differs from the projectile variant in its attack type and in playing the hit sound, for which
// weaponId is also needed.
void SkillActivated::ApplyMeleeAttackToTargets(Character& character, const std::vector<uint32_t>& targetIds,
                                               const WorldVec3& position, uint32_t seed, uint32_t weaponId) {
    ApplyAttacks(character, targetIds, position, seed, AttackType::Probability, true, weaponId, false, true);
}

// No weapon takes part, so the damage comes without one and is divided over the list.
void SkillActivated::ApplySplitAttackToTargets(Character& character, const std::vector<uint32_t>& targetIds,
                                               const WorldVec3& position, uint32_t seed) {
    ApplyAttacks(character, targetIds, position, seed, AttackType::Probability, false, 0, true, false);
}

bool SkillActivated::PlayCastAnimation(Character& character, int32_t kind) {
    // A skill without a manager is played at normal speed, 1.0.
    return PlayUseAnimation(character, kind, skillManager_ != nullptr ? skillManager_->GetSpellCastSpeed() : 1.0f);
}

// A skill whose profile names a projectile at the current level sends a shot, with no range check
// at this point. One without a projectile strikes the target at once, provided it is within 20
// units and, if charactersOnly is set, resolves to a character.
void SkillActivated::CastOnTarget(Character& character, const Md5Digest& event, uint32_t targetId,
                                  const WorldVec3& targetPosition, bool charactersOnly) {
    SkillServicesBase* services = GetServices();
    if (services == nullptr) {
        return;
    }
    if (!GetProjectileName().empty()) {
        services->SendCreateProjectile(GetObjectId(), GetHitLaunchCoords(character, event), targetId, targetPosition,
                                       NewSeed(), 0);
        return;
    }
    if ((!charactersOnly || FindCharacter(targetId) != nullptr) && IsTargetInRange(character, targetId, 20.0f)) {
        // The counter is kept: the first result of the use pays.
        services->SendSkillTargetResult(GetObjectId(), {targetId}, character.GetCoords().GetOrigin(), NewSeed(), 0,
                                        false);
    }
}

// Reports what a projectile struck, using the origin and the weapon stored at launch. Nothing is
// sent if the shooter has vanished while the projectile was in flight.
void SkillActivated::SendProjectileHit(const ProjectileLaunchInfo& launchInfo, const std::vector<uint32_t>& targetIds) {
    SkillServicesBase* services = GetServices();
    if (services == nullptr || ObjectManager::Instance().GetObject<Character>(launchInfo.attackerId) == nullptr) {
        return;
    }
    // The reset must come before the send. CastOnTarget deliberately leaves it out for its direct
    // result.
    services->ResetHitCounter();
    services->SendSkillTargetResult(GetObjectId(), targetIds, launchInfo.launchCoords.GetOrigin(), NewSeed(),
                                    launchInfo.weaponId, false);
}

// Keeps distanceProfile_ in line with the weapon in hand and returns whether it is ranged. The
// cast of the manager's profile is reached just when the manager exists, because ranged is false
// without one.
bool SkillActivated::FollowEquippedWeapon() {
    const bool ranged = skillManager_ != nullptr && skillManager_->IsRangedWeaponEquipped();
    distanceProfile_ = ranged ? static_cast<SkillDistanceProfile>(skillManager_->GetWeaponDistanceProfile())
                              : SkillDistanceProfile::Melee;
    return ranged;
}

void SkillActivated::CreateProjectile(Character& owner, const WorldCoords& launchCoords, uint32_t targetId,
                                      const WorldVec3& targetPosition, uint32_t weaponId, uint32_t projectileId,
                                      uint32_t seed, uint32_t hitCounter) {
    WeaponShot shot;
    // Set first as the fallback: GetWeaponShot overwrites it when the weapon has a shooting point
    // to offer.
    shot.launch = launchCoords;
    if (GetWeaponShot(weaponId, shot)) {
        PlayWeaponHitSound(weaponId, owner.GetCoords());
    }
    PlayHitSound(owner.GetCoords().GetOrigin());
    ProjectileLaunchInfo info = MakeSpellLaunchInfo(owner, shot.launch, targetId, targetPosition);
    info.weaponId = weaponId;
    // The weapon's piercing is added to the skill's own, so 10 from the skill and 15 from the
    // weapon make 25.
    info.piercingChance += shot.piercingChance;
    if (ProjectileBase* projectile =
            SpawnProjectile(owner, shot.projectileName, projectileId, info, seed,
                            "Failed to spawn ranged projectile (%s) (%s)", shot.weaponName, true)) {
        // SpawnProjectile returns the projectile prepared but not launched, or null after logging
        // a failure, so the launch belongs inside this check.
        projectile->Launch();
    }
}

// For a projectile named by the skill rather than by a weapon. The caller supplies the finished
// launch data, usually made by MakeSpellLaunchInfo.
void SkillActivated::LaunchSpellProjectile(Character& owner, const std::string& recordName, uint32_t projectileId,
                                           const ProjectileLaunchInfo& info, uint32_t seed) {
    if (ProjectileBase* projectile =
            SpawnProjectile(owner, recordName, projectileId, info, seed, "Failed to spawn projectile (%s) (%s)",
                            GetObjectNameString(), true)) {
        projectile->Launch();
    }
}

// Collects what the projectile needs to act on its own later: the skill and attacker ids, the
// team, the target and the modifiers as they stand at launch. weaponId is left for the caller to
// set, as CreateProjectile does.
ProjectileLaunchInfo SkillActivated::MakeSpellLaunchInfo(Character& owner, const WorldCoords& launchCoords,
                                                         uint32_t targetId, const WorldVec3& targetPosition) const {
    SkillProfile_Modifiers modifiers;
    FillModifiers(modifiers);
    ProjectileLaunchInfo info;
    info.skillId = GetObjectId();
    info.attackerId = owner.GetObjectId();
    info.launchCoords = launchCoords;
    info.targetId = targetId;
    info.targetPosition = targetPosition;
    info.attackerTeam = owner.GetTeam();
    info.piercingChance = modifiers.piercing;
    info.speedBonus = GetSkillAttributeTotal(static_cast<SkillAttributeKind>(3));
    return info;
}

int32_t SkillActivated::GetAreaDurationSeconds() const {
    SkillProfile_Modifiers modifiers;
    FillModifiers(modifiers);
    // Whole seconds, cut rather than rounded: 2.9 gives 2. ActiveDurationMs keeps the fraction by
    // multiplying first.
    return static_cast<int32_t>(modifiers.activeDuration);
}

// Creates the projectile under the id it is given and equips it, leaving Launch to the caller.
// failureText must have room for two strings, the record name and otherName, in that order.
ProjectileBase* SkillActivated::SpawnProjectile(Character& owner, const std::string& recordName, uint32_t projectileId,
                                                const ProjectileLaunchInfo& info, uint32_t seed,
                                                const char* failureText, const std::string& otherName,
                                                bool playLaunchSound) {
    ObjectManager& objects = ObjectManager::Instance();
    auto* projectile =
        recordName.empty() ? nullptr : objects.CreateObjectFromFile<ProjectileBase>(recordName, projectileId, true);
    if (projectile == nullptr) {
        Log(LogLevel::Error, failureText, recordName, otherName);
        return nullptr;
    }
    // Launch data and seed are set before the modifiers are applied, and both before the caller
    // launches; keep that order.
    projectile->SetLaunchInfo(info, seed);
    ApplyProjectileModifiers(*projectile);
    if (playLaunchSound) {
        projectile->PlaySwipeSound(owner.GetCoords());
    }
    return projectile;
}

void SkillActivated::ApplyBuffToTarget(Character& character, Character& target, const std::string& buffRecordName,
                                       int32_t durationMs) {
    // The request goes through the services of the target, not those of the caster, because the
    // buff is to be created on the target. The caster is carried along as casterId.
    SkillServicesBase* services = target.GetSkillManager().GetSkillServices();
    if (services == nullptr) {
        return;
    }
    SkillBuffRequest request;
    request.buffName = buffRecordName;
    request.buffLevel = GetSkillLevel();
    // Up to two modifier skills are recorded with their levels, so the buff is described by the
    // caster's skill as it stands now.
    GetModifierSkillInfo(0, request.modifierName1, request.modifierLevel1);
    GetModifierSkillInfo(1, request.modifierName2, request.modifierLevel2);
    request.durationMs = durationMs;
    request.casterId = character.GetObjectId();
    // The weapon requirements come from this skill's profile and accompany the request separately
    // from the buff's own data.
    services->SendCreateSkillBuff(request, GetProfile().GetRequiredWeaponKinds(), GetProfile().IsDualWieldOnly());
}

// ---- SkillActivatedWithWeapon --------------------------------------------------------------------

void SkillActivatedWithWeapon::Update(Character& owner, int32_t elapsedMs) {
    Skill::Update(owner, elapsedMs);
    // Refreshed on each update, so a weapon change takes effect in the next target choice without
    // a separate notification.
    usesRangedWeapon_ = FollowEquippedWeapon();
}

void SkillActivatedWithWeapon::OnTargetsHit(const ProjectileLaunchInfo& launchInfo, const WorldCoords& projectileCoords,
                                            const std::vector<uint32_t>& targetIds) {
    SendProjectileHit(launchInfo, targetIds);
}

// ---- SkillActivatedWeapon ------------------------------------------------------------------------

SkillActivatedWeapon::SkillActivatedWeapon() {
    activationKind_ = SkillActivationKind::Attack;
}

float SkillActivatedWeapon::GetSpeedAcceleration() const {
    SkillProfile_Modifiers modifiers;
    FillModifiers(modifiers);
    return modifiers.speedAcceleration;
}

bool SkillActivatedWeapon::Start(Character& character, uint32_t targetId, const WorldVec3& targetPosition,
                                 uint32_t seed, const SkillAimData& aim) {
    if (!IsEnabledAndLearned()) {
        return false;
    }
    // Attack speed, not the spell cast speed of PlayCastAnimation, drives weapon skills; without a
    // manager it is 1.0.
    const float speed = skillManager_ != nullptr ? skillManager_->GetAttackSpeed() : 1.0f;
    if (PlaySpecialAnimation(character, speed)) {
        return true;
    }
    int32_t kind = SkillAnimationKind::kAttack;
    if (character.IsA<Player>()) {
        // A player striking at something well to its side turns with the blow.
        WorldVec3 aimed = targetPosition;
        if (const Entity* target = ObjectManager::Instance().GetObject<Entity>(targetId)) {
            aimed = target->GetCoords().GetOrigin();
        }
        Vec3 direction = aimed - character.GetCoords().GetOrigin();
        // Height is removed so that a target uphill or downhill does not count as being to the
        // side.
        direction.y = 0.0f;
        // A target exactly above, below or at the character leaves a zero vector, which has no
        // direction to normalize; the plain attack is kept.
        if (direction.LengthSquared() > 0.0f) {
            direction = direction.Normalized();
            const Coords frame = character.GetCoords().GetRegionCoords();
            // Rounding can push the product of two unit vectors slightly beyond 1, where acos
            // gives no number, so it is clamped. A target 60 degrees aside gives about 1.05 and
            // passes the threshold of 0.785; at 30 degrees, about 0.52, the blow stays plain.
            const float angle = std::acos(std::clamp(Dot(direction, frame.row2), -1.0f, 1.0f));
            // The angle from acos has no sign, so the side is read from the sign of the product
            // with row 0.
            const int32_t turning = Dot(direction, frame.row0) >= 0.0f ? SkillAnimationKind::kAttackTurnLeft
                                                                       : SkillAnimationKind::kAttackTurnRight;
            // A figure without a turning blow strikes plainly and turns as usual.
            const AnimationSet* set = character.GetAnimationSet();
            if (angle >= kTurningAttackAngle && set != nullptr && set->HasAnimation(turning)) {
                // The turning animation does the turning here, so the ordinary rotation toward the
                // target is switched off.
                character.SetRotateToTarget(false);
                kind = turning;
            }
        }
    }
    return PlayAnimationOfKind(character, kind, Md5Digest{}, speed);
}

void SkillActivatedWeapon::OnSwipe(Character& character, const Md5Digest& event, uint32_t targetId,
                                   const WorldVec3& targetPosition) {
    Skill::OnAnimationEvent(character, event);
    PlaySwipeSound(character.GetCoords().GetOrigin());
    if (skillManager_ == nullptr) {
        return;
    }
    // The event decides which hand swings, and the event for both hands satisfies this test and
    // the next one.
    if (event == kSwipeRight || event == kSwipeBoth) {
        BeginWeaponSwing(skillManager_->GetMainWeaponId());
    }
    if (event == kSwipeLeft || event == kSwipeBoth) {
        BeginWeaponSwing(skillManager_->GetOffhandWeaponId());
    }
}

void SkillActivatedWeapon::OnHit(Character& character, const Md5Digest& event, uint32_t targetId,
                                 const WorldVec3& targetPosition) {
    ActivateSkill(character, event, targetId, targetPosition);
}

// Ends both swings without checking which were begun, since this call does not know the event. An
// empty hand has id 0 and is ignored.
bool SkillActivatedWeapon::OnEnd(Character& character) {
    if (skillManager_ != nullptr) {
        EndWeaponSwing(skillManager_->GetMainWeaponId());
        EndWeaponSwing(skillManager_->GetOffhandWeaponId());
    }
    return true;
}

// Reports success even if no enemy was found, so the skill can be used without a target. A ranged
// weapon searches twice the given range.
bool SkillActivatedWeapon::ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position,
                                        bool useOwnPosition, float range) {
    if (usesRangedWeapon_) {
        ChooseEnemyAround(character, targetId, position, 2.0f * range);
        return true;
    }
    ChooseEnemyNear(character, targetId, position, useOwnPosition, GetProfile().AllowsWarmUp(), range);
    return true;
}

// ---- SkillActivatedSpell -------------------------------------------------------------------------

SkillActivatedSpell::SkillActivatedSpell() {
    activationKind_ = SkillActivationKind::Attack;
}

SkillActivatedSpell::~SkillActivatedSpell() {
    DestroyProjectileTemplate();
}

// The template is held by id and looked up anew, so one that has already disappeared is simply
// skipped. Setting the id to 0 makes repeated calls harmless.
void SkillActivatedSpell::DestroyProjectileTemplate() {
    ObjectManager& objects = ObjectManager::Instance();
    if (Object* projectile = objects.GetObject(projectileTemplate_); projectile != nullptr) {
        objects.DestroyObject(projectile, __FILE__, __LINE__);
    }
    projectileTemplate_ = 0;
}

bool SkillActivatedSpell::Start(Character& character, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
                                const SkillAimData& aim) {
    if (!IsEnabledAndLearned()) {
        return false;
    }
    // Kept because the lead is worked out only at the hit event, when the shot leaves, and OnHit
    // does not receive the aim.
    aim_ = aim;
    return PlayCastAnimation(character, SkillAnimationKind::kSpellAttack);
}

void SkillActivatedSpell::OnSwipe(Character& character, const Md5Digest& event, uint32_t targetId,
                                  const WorldVec3& targetPosition) {
    PlaySwipeSound(character.GetCoords().GetOrigin());
}

void SkillActivatedSpell::OnHit(Character& character, const Md5Digest& event, uint32_t targetId,
                                const WorldVec3& targetPosition) {
    if (const WorldVec3 lead = LeadPosition(aim_); lead.GetRegion() != nullptr) {
        // The target id is replaced by 0 so that a launch through LaunchProjectiles keeps the lead
        // position; with the real id it would aim at the target's current place again.
        ActivateSkill(character, event, 0, lead);
        return;
    }
    ActivateSkill(character, event, targetId, targetPosition);
}

void SkillActivatedSpell::RequestResourceLoad(bool flag) {
    Skill::RequestResourceLoad(flag);
    // The template exists so that the projectile's resources can be requested together with the
    // skill's own. Without one, this step is skipped.
    if (Entity* projectile = ObjectManager::Instance().GetObject<Entity>(projectileTemplate_)) {
        projectile->PreloadResources(flag);
    }
}

void SkillActivatedSpell::OnTargetsHit(const ProjectileLaunchInfo& launchInfo, const WorldCoords& projectileCoords,
                                       const std::vector<uint32_t>& targetIds) {
    SendProjectileHit(launchInfo, targetIds);
}

void SkillActivatedSpell::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                        const WorldVec3& position, uint32_t seed, uint32_t weaponId, bool melee) {
    const bool allDamage = GetProfile().DoesProjectileUseAllDamage();
    // With all damage and no weapon the skill's own id stands in: no weapon is found under it, so
    // only the user's own damage contributions count.
    const uint32_t weapon = weaponId == 0 && allDamage ? GetObjectId() : weaponId;
    ApplyAttacks(owner, targetIds, position, seed, AttackType::Projectile, allDamage, weapon, false, false);
    // The secondary skills are told after the main attacks have been applied to the list.
    NotifySecondariesHit(owner, 0, targetIds, position);
}

bool SkillActivatedSpell::ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position,
                                       bool useOwnPosition, float range) {
    // Skills that aim at the ground accept the position as it is. Clearing targetId keeps an
    // earlier choice from overriding that position.
    if (GetProfile().IsProjectileTargetGroundOnly() || targetMode_ == 1) {
        targetId = 0;
        return true;
    }
    return ChooseEnemyAround(character, targetId, position, 2.0f * range);
}

void SkillActivatedSpell::OnLevelChanged() {
    // The projectile's name depends on the skill level, so the old template goes first, even when
    // the new level has no projectile and the method ends early.
    DestroyProjectileTemplate();
    const std::string name = GetProjectileName();
    if (name.empty()) {
        return;
    }
    if (const auto* created = ObjectManager::Instance().CreateObjectFromFile<ProjectileBase>(name)) {
        projectileTemplate_ = created->GetObjectId();
    }
}

// ---- SkillActivatedBuffSelf ----------------------------------------------------------------------

SkillActivatedBuffSelf::SkillActivatedBuffSelf() {
    activationKind_ = SkillActivationKind::BuffSelf;
    targetMode_ = 1;
}

bool SkillActivatedBuffSelf::Start(Character& character, uint32_t targetId, const WorldVec3& targetPosition,
                                   uint32_t seed, const SkillAimData& aim) {
    // The learned check comes first and short-circuits, so an unavailable skill does not begin its
    // animation.
    return IsEnabledAndLearned() && PlayCastAnimation(character, SkillAnimationKind::kBuffSelf);
}

void SkillActivatedBuffSelf::OnSwipe(Character& character, const Md5Digest& event, uint32_t targetId,
                                     const WorldVec3& targetPosition) {
    PlaySwipeSound(character.GetCoords().GetOrigin());
}

void SkillActivatedBuffSelf::OnHit(Character& character, const Md5Digest& event, uint32_t targetId,
                                   const WorldVec3& targetPosition) {
    ActivateSkill(character, event, targetId, targetPosition);
}

void SkillActivatedBuffSelf::Dispel(Character& character) {
    if (!GetProfile().IsNotDispelable()) {
        Deactivate(character);
    }
}

// The user is the target whatever was aimed at, so position and range play no part.
bool SkillActivatedBuffSelf::ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position,
                                          bool useOwnPosition, float range) {
    targetId = character.GetObjectId();
    return true;
}

// Mana is paid on activation alone. The cooldown starts at one end of the buff: on activation
// normally, or on deactivation when cooldownOnDeactivate_ is set, so it is not started twice in
// one cycle.
void SkillActivatedBuffSelf::PayActivationCosts(bool activating) {
    if (activating) {
        ConsumeManaCost();
        if (!cooldownOnDeactivate_) {
            StartCooldownFromProfile();
        }
    } else if (cooldownOnDeactivate_) {
        StartCooldownFromProfile();
    }
}

void SkillActivatedBuffSelf::DrainActiveCosts(Character& character, int32_t elapsedMs) {
    if (skillManager_ == nullptr) {
        return;
    }
    SkillProfile_Modifiers modifiers;
    FillModifiers(modifiers);
    // The active costs are per second, so a frame of 16 ms at a cost of 5 takes 0.08.
    const float seconds = static_cast<float>(elapsedMs) * 0.001f;
    if (modifiers.activeLifeCost != 0.0f) {
        const float lifeLoss = seconds * modifiers.activeLifeCost;
        const float life = character.GetLife();
        // The upkeep may not kill: it is skipped if it would use up the remaining life or if life
        // is already at 1 or below. At 1.05 life a loss of 0.08 still goes through and leaves
        // 0.97, after which the drain pauses while the buff stays on.
        if (lifeLoss < life && life > 1.0f) {
            skillManager_->ConsumeLife("6", lifeLoss);
        }
    }
    if (modifiers.activeManaCost != 0.0f) {
        skillManager_->ConsumeMana(seconds * modifiers.activeManaCost);
        // Unlike life, running out of mana ends the buff. The check follows the payment so that it
        // sees the reduced amount.
        if (skillManager_->GetMana() <= 0.0f) {
            Deactivate(character);
        }
    }
}

// ---- SkillActivatedBuffOther ---------------------------------------------------------------------

SkillActivatedBuffOther::SkillActivatedBuffOther() {
    activationKind_ = SkillActivationKind::BuffOther;
}

bool SkillActivatedBuffOther::Start(Character& character, uint32_t targetId, const WorldVec3& targetPosition,
                                    uint32_t seed, const SkillAimData& aim) {
    return IsEnabledAndLearned() && PlayCastAnimation(character, SkillAnimationKind::kBuffOther);
}

void SkillActivatedBuffOther::OnSwipe(Character& character, const Md5Digest& event, uint32_t targetId,
                                      const WorldVec3& targetPosition) {
    PlaySwipeSound(character.GetCoords().GetOrigin());
}

void SkillActivatedBuffOther::OnHit(Character& character, const Md5Digest& event, uint32_t targetId,
                                    const WorldVec3& targetPosition) {
    ActivateSkill(character, event, targetId, targetPosition);
}

bool SkillActivatedBuffOther::ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position,
                                           bool useOwnPosition, float range) {
    // Passes on the result of the search, so unlike the weapon skills this one can report that no
    // target was chosen.
    return ChooseAllyNear(character, targetId, position, useOwnPosition, range);
}

// ---- SkillActivatedWeaponPool --------------------------------------------------------------------

SkillActivatedWeaponPool::SkillActivatedWeaponPool() {
    activationKind_ = SkillActivationKind::Attack;
}

// Sends the charge with both other state flags false, and does nothing without services.
void SkillActivatedWeaponPool::ReportCharge(int32_t charge) {
    if (SkillServicesBase* services = GetServices()) {
        SkillActiveState state;
        state.Set(charge, false, false);
        services->SendSkillActiveState(GetObjectId(), state);
    }
}

// Takes mana and starts the cooldown for a hit that found somebody; an empty list costs nothing.
// The result says whether services exist to send through, and the costs have been paid by then
// either way.
bool SkillActivatedWeaponPool::PayForPoolHit(const std::vector<uint32_t>& targetIds) {
    if (targetIds.empty()) {
        return false;
    }
    ConsumeManaCost();
    StartCooldownFromProfile();
    return GetServices() != nullptr;
}

// Looked up by id at each event, so an attack that has disappeared since Start gives null instead
// of a stale pointer.
Skill_WPAttack* SkillActivatedWeaponPool::GetCurrentPoolAttack() const {
    return ObjectManager::Instance().GetObject<Skill_WPAttack>(currentPoolAttackId_);
}

bool SkillActivatedWeaponPool::Start(Character& character, uint32_t targetId, const WorldVec3& targetPosition,
                                     uint32_t seed, const SkillAimData& aim) {
    // The choice is drawn from a generator seeded with the use's seed, so the same seed and the
    // same pool lead to the same attack. The untouched seed is also handed on to that attack
    // below.
    RandomUniform random;
    random.Seed(seed);
    // The chosen id is remembered because the swipe, hit, end and sound calls that follow must
    // reach this same attack. Without a manager it becomes 0, and Start fails.
    currentPoolAttackId_ = skillManager_ != nullptr ? skillManager_->PickWeaponPoolAttack(random) : 0;
    Skill_WPAttack* attack = GetCurrentPoolAttack();
    if (attack == nullptr) {
        return false;
    }
    aim_ = aim;
    // The attack learns which pool skill it works for before it starts, so the link is in place
    // when its events arrive.
    attack->SetPoolSkillId(GetObjectId());
    return attack->Start(character, targetId, targetPosition, seed, aim);
}

void SkillActivatedWeaponPool::OnSwipe(Character& character, const Md5Digest& event, uint32_t targetId,
                                       const WorldVec3& targetPosition) {
    if (Skill_WPAttack* attack = GetCurrentPoolAttack()) {
        attack->OnSwipe(character, event, targetId, targetPosition);
    }
}

void SkillActivatedWeaponPool::OnHit(Character& character, const Md5Digest& event, uint32_t targetId,
                                     const WorldVec3& targetPosition) {
    Skill_WPAttack* attack = GetCurrentPoolAttack();
    if (attack == nullptr) {
        return;
    }
    // The lead is resolved here, from the aim stored in Start, and the attack receives the
    // finished position with no target id, just as in SkillActivatedSpell::OnHit.
    if (const WorldVec3 lead = LeadPosition(aim_); lead.GetRegion() != nullptr) {
        attack->OnHit(character, event, 0, lead);
        return;
    }
    attack->OnHit(character, event, targetId, targetPosition);
}

bool SkillActivatedWeaponPool::OnEnd(Character& character) {
    Skill_WPAttack* attack = GetCurrentPoolAttack();
    // With no attack to ask, the use counts as finished, so it cannot hang on a missing attack.
    return attack != nullptr ? attack->OnEnd(character) : true;
}

bool SkillActivatedWeaponPool::ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position,
                                            bool useOwnPosition, float range) {
    if (usesRangedWeapon_) {
        // Ranged weapons search three times the given range, against twice for
        // SkillActivatedWeapon. As there, true is returned whether or not an enemy was found.
        ChooseEnemyAround(character, targetId, position, 3.0f * range);
        return true;
    }
    ChooseEnemyNear(character, targetId, position, useOwnPosition, false, range);
    return true;
}

void SkillActivatedWeaponPool::PlaySound1(const WorldVec3& position) {
    // While an attack is selected its sound replaces the pool skill's own; before the first use or
    // after a failed pick the base sound is played.
    if (Skill_WPAttack* attack = GetCurrentPoolAttack()) {
        attack->PlaySound1(position);
    } else {
        Skill::PlaySound1(position);
    }
}

void SkillActivatedWeaponPool::PlaySound2(const WorldVec3& position) {
    if (Skill_WPAttack* attack = GetCurrentPoolAttack()) {
        attack->PlaySound2(position);
    } else {
        Skill::PlaySound2(position);
    }
}

} // namespace GAME
