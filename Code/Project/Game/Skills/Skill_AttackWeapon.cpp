/*
 * Implements attacks made with a weapon or the body, along with a skill that plays an attack
 * animation and a simple attack on one target. ActivateSkill turns a hit event into a melee strike
 * or into projectiles, and ExecuteAttack applies the outcome to the targets it is given. A warm-up
 * sets two flags with different lives: warmUpActive_ lends the skill's stats while it lasts, and
 * chargedAttack_ stays up until the attack is executed or the swing ends. The ranged spread
 * replaces the launch step of this path, and the charge skill adds its modifiers after the strike.
 */
#include "Game/Skills/Skill_AttackWeapon.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillServices.h"
#include "Game/Skills/Skill_PassiveKinds.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackWeapon, SkillActivated);
GAME_REGISTER_CLASS(Skill_AttackWeaponRangedSpread, Skill_AttackWeapon);
GAME_REGISTER_CLASS(Skill_AttackWeaponCharge, Skill_AttackWeapon);
GAME_REGISTER_CLASS(Skill_AttackInherent, SkillActivated);
GAME_REGISTER_CLASS(Skill_PlayAttackAnimation, SkillActivated);
GAME_REGISTER_CLASS(Skill_E3FauxAttack, SkillActivated);

namespace {

// Hashed once, so that HitWeaponId compares digests and does not hash the names again at each hit.
const Md5Digest kRightHandHit = HashName("RightHandHit");
const Md5Digest kLeftHandHit = HashName("LeftHandHit");

} // namespace

/// The weapon of the hand the hit event names: main for the right hand, off-hand for the left.
static uint32_t HitWeaponId(const SkillManagerBase* manager, const Md5Digest& event) {
    // The answer is 0 without a manager, and likewise for an event that is neither of the two hand
    // hits.
    if (manager == nullptr) {
        return 0;
    }
    if (event == kRightHandHit) {
        return manager->GetMainWeaponId();
    }
    if (event == kLeftHandHit) {
        return manager->GetOffhandWeaponId();
    }
    return 0;
}

// ---- Skill_AttackWeapon --------------------------------------------------------------------------

Skill_AttackWeapon::Skill_AttackWeapon() {
    kindLabel_ = "^bWeapon Attack";
    canBePrimaryAttack_ = true;
    canBeOnSkillButton_ = true;
    fallBackWhenOutOfMana_ = true;
}

void Skill_AttackWeapon::ContributeCharAttributes(CharacterStats& stats) const {
    // The contribution depends on this flag, which is why StartWarmUp and StopWarmUp mark the
    // stats dirty when they set it.
    if (warmUpActive_) {
        GetProfile().ApplyCharAttributes(stats, GetSkillLevel());
        ForwardCharAttributes(stats);
    }
}

std::optional<int32_t> Skill_AttackWeapon::GetContributingLevel(SkillContribution part) const {
    // A warm-up grants the skill's defensive side.
    const bool defensive = part == SkillContribution::Retaliation || part == SkillContribution::DefenseAttributes ||
                           part == SkillContribution::RacialBonusDefense;
    // Both conditions must hold: a defensive part asked for outside a warm-up, or another part
    // asked for during one, passes false.
    return LevelWhile(warmUpActive_ && defensive);
}

void Skill_AttackWeapon::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                       const WorldVec3& position, uint32_t seed, uint32_t weaponId, bool melee) {
    if (melee) {
        ApplyMeleeAttackToTargets(owner, targetIds, position, seed, weaponId);
    } else {
        ApplyAttackToTargets(owner, targetIds, position, seed, weaponId);
    }
    NotifySecondariesHit(owner, 0, targetIds, position);
    // Tells StopWeaponTrails that the charged attack was carried out, so that it does not take the
    // mana and start the cooldown itself.
    chargedAttack_ = false;
}

void Skill_AttackWeapon::StopWeaponTrails(Character& owner) {
    Skill::StopWeaponTrails(owner);
    if (chargedAttack_) {
        // The charged swing struck nothing: the charge is paid for now.
        chargedAttack_ = false;
        // The flag is already down at this point, so a second call for the same swing does not pay
        // again.
        ConsumeManaCost();
        StartCooldownFromProfile();
    }
}

bool Skill_AttackWeapon::StartWarmUp(Character& character) {
    if (!IsEnabledAndLearned()) {
        return false;
    }
    // The assignment can also turn off a warm-up that was running, so the stats are marked dirty
    // before the refusal is returned.
    warmUpActive_ = GetProfile().AllowsWarmUp();
    MarkStatsDirty();
    if (!warmUpActive_) {
        return false;
    }
    PlayWarmUpSound(character.GetCoords().GetOrigin());
    ShowWarmUpEffect(character, true);
    // Outlives the warm-up: StopWarmUp clears only warmUpActive_, and the swing that follows still
    // counts as charged.
    chargedAttack_ = true;
    return true;
}

void Skill_AttackWeapon::StopWarmUp(Character& character) {
    // Without a running warm-up nothing is touched, so the call may be repeated freely.
    if (warmUpActive_) {
        warmUpActive_ = false;
        MarkStatsDirty();
        ShowWarmUpEffect(character, false);
    }
}

void Skill_AttackWeapon::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                       const WorldVec3& targetPosition) {
    const uint32_t weaponId = HitWeaponId(skillManager_, event);
    // Without a manager the attack is treated as melee, with a weapon id of 0.
    if (skillManager_ == nullptr || !skillManager_->IsRangedWeaponEquipped()) {
        StrikeMeleeTargets(character, targetId, targetPosition, weaponId);
        return;
    }
    LaunchProjectiles(character, GetHitLaunchCoords(character, event), targetId, targetPosition, weaponId);
}

// ---- Skill_AttackWeaponRangedSpread --------------------------------------------------------------

std::span<const RecordKey<Skill_AttackWeaponRangedSpread>> Skill_AttackWeaponRangedSpread::RecordKeys() {
    // One table serves the constructor's defaults, the reading in Initialize and the description
    // of the keys, so a key added here takes part in all three. The number is the value used as
    // the default.
    static constexpr RecordKey<Skill_AttackWeaponRangedSpread> kKeys[] = {
        {"driftMin", &Skill_AttackWeaponRangedSpread::driftMin_, 0.5f},
        {"driftMax", &Skill_AttackWeaponRangedSpread::driftMax_, 2.0f},
    };
    return kKeys;
}

namespace {

void DescribeRangedSpreadKeys(std::vector<RecordKeyRead>& reads) {
    DescribeRecordKeys(Skill_AttackWeaponRangedSpread::RecordKeys(), reads);
}

} // namespace

GAME_REGISTER_RECORD_KEYS(Skill_AttackWeaponRangedSpread, DescribeRangedSpreadKeys);

Skill_AttackWeaponRangedSpread::Skill_AttackWeaponRangedSpread() {
    kindLabel_ = "^bWeapon Attack - Ranged Spread";
    // Gives the drift limits their defaults from the table, so they are set even before a record
    // is read.
    SetRecordDefaults(RecordKeys(), *this);
}

void Skill_AttackWeaponRangedSpread::Initialize(const LoadTable& record) {
    Skill_AttackWeapon::Initialize(record);
    ReadRecordKeys(RecordKeys(), record, *this);
}

bool Skill_AttackWeaponRangedSpread::LaunchProjectiles(Character& character, const WorldCoords& launchCoords,
                                                       uint32_t targetId, const WorldVec3& targetPosition,
                                                       uint32_t weaponId) {
    SkillServicesBase* services = GetServices();
    if (services == nullptr) {
        return false;
    }
    // The profile sets how many projectiles are sent. With a count of 0 the loop does not run and
    // the call still returns true.
    const int32_t count = GetProfile().GetProjectileNumber();
    WorldVec3 aimBase = targetPosition;
    const WorldCoords user = character.GetCoords();
    const Vec3 xAxis = user.GetRow(0);
    const Vec3 zAxis = user.GetRow(2);
    for (int32_t i = 0; i < count; ++i) {
        WorldVec3 aim;
        const Character* target = targetId != 0 ? ObjectManager::Instance().GetObject<Character>(targetId) : nullptr;
        if (target != nullptr) {
            // The target's present position is used in place of the aimed point, and it is kept in
            // aimBase for the projectiles that follow.
            aim = target->GetCoords().GetOrigin();
            aimBase = aim;
        } else {
            aim = aimBase;
            const float launchOffset = (launchCoords.GetOrigin() - user.GetOrigin()).Length();
            const float aimDistance = (aim - user.GetOrigin()).Length();
            // An aim this close could lie beside or behind the launch point and send the shot
            // backwards. With a launch offset of 1, an aim 1.5 away is below 2 and is replaced by
            // a point 2 along the user's z axis and 1 up.
            if (aimDistance < 2.0f * launchOffset) {
                aim = user.GetOrigin();
                aim.Translate(zAxis * (2.0f * launchOffset), true);
                aim.Translate(Vec3{0.0f, 1.0f, 0.0f}, true);
            }
            // The first projectile flies straight at the aim. Each later one starts again from
            // aimBase, so the drifts do not add up.
            if (i > 0) {
                RandomUniformLocked& random = TheGameEngine().GetRandom();
                float sideways = random.RandomFloat(driftMin_, driftMax_);
                const float forwards = random.RandomFloat(driftMin_, driftMax_);
                // Odd projectiles drift to the other side: a draw of 1.2 becomes -1.2 for i = 1
                // and stays 1.2 for i = 2, which spreads them around the first.
                if (i % 2 == 1) {
                    sideways = -sideways;
                }
                // The height is left out of both drifts, so a tilted user does not scatter shots
                // up or down; only the small drop of up to 0.5 drawn below changes it.
                aim.Translate(Vec3{xAxis.x * sideways, 0.0f, xAxis.z * sideways}, true);
                const float rise = random.RandomFloat(-0.5f, 0.0f);
                aim.Translate(Vec3{zAxis.x * forwards, rise, zAxis.z * forwards}, true);
            }
        }
        if (i > 0) {
            services->ResetHitCounter();
        }
        services->SendCreateProjectile(GetObjectId(), launchCoords, targetId, aim, NewSeed(), weaponId);
        // Only the first projectile keeps the target. The rest go through the branch above that
        // scatters them around aimBase, which by now holds the position of a target that was
        // found.
        targetId = 0;
    }
    return true;
}

// ---- Skill_AttackWeaponCharge --------------------------------------------------------------------

Skill_AttackWeaponCharge::Skill_AttackWeaponCharge() {
    kindLabel_ = "^bMelee Weapon Attack with Charge";
    fallBackWhenOutOfMana_ = false;
}

void Skill_AttackWeaponCharge::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                             const WorldVec3& targetPosition) {
    // The flag is read before the strike: where the strike's command runs at once its execution
    // clears the charge, and the melee modifiers would never fire in a single-player game.
    const bool charged = chargedAttack_;
    Skill_AttackWeapon::ActivateSkill(character, event, targetId, targetPosition);
    if (!charged) {
        return;
    }
    for (uint32_t id : GetModifierSkillIds()) {
        // The lookup is by type, so ids of other kinds of modifier are passed over.
        if (auto* modifier = ObjectManager::Instance().GetObject<Skill_MeleeModifier>(id)) {
            modifier->OnChargedHit(character, targetId, targetPosition);
        }
    }
}

// ---- Skill_AttackInherent ------------------------------------------------------------------------

Skill_AttackInherent::Skill_AttackInherent() {
    kindLabel_ = "^bMelee Attack non weapon";
    canBePrimaryAttack_ = true;
    canBeOnSkillButton_ = true;
}

void Skill_AttackInherent::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                         const WorldVec3& position, uint32_t seed, uint32_t weaponId, bool melee) {
    // The weapon id and the melee flag are not used: the split attack is the same for every hit.
    ApplySplitAttackToTargets(owner, targetIds, position, seed);
    NotifySecondariesHit(owner, 0, targetIds, position);
}

void Skill_AttackInherent::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                         const WorldVec3& targetPosition) {
    // A weapon id of 0 names no weapon, so the hand in the event does not matter here.
    StrikeMeleeTargets(character, targetId, targetPosition, 0);
}

// ---- Skill_PlayAttackAnimation -------------------------------------------------------------------

Skill_PlayAttackAnimation::Skill_PlayAttackAnimation() {
    kindLabel_ = "^bPlay Attack Animation";
}

bool Skill_PlayAttackAnimation::PlayAttackAnimation(Character& character) {
    return PlayUseAnimation(character, SkillAnimationKind::kAttack, 1.0f);
}

// ---- Skill_E3FauxAttack --------------------------------------------------------------------------

Skill_E3FauxAttack::Skill_E3FauxAttack() {
    kindLabel_ = "^bSpell Attack";
    canBePrimaryAttack_ = true;
    canBeOnSkillButton_ = true;
}

void Skill_E3FauxAttack::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                       const WorldVec3& targetPosition) {
    SkillServicesBase* services = GetServices();
    // The target must be found as a Character; a use aimed only at a place sends nothing.
    if (services == nullptr || ObjectManager::Instance().GetObject<Character>(targetId) == nullptr) {
        return;
    }
    // The position sent is the user's own and not the aimed point. ExecuteAttack does not read it,
    // as it asks each target where it stands.
    services->SendSkillTargetResult(GetObjectId(), {targetId}, character.GetCoords().GetOrigin(), NewSeed(), 0, false);
}

void Skill_E3FauxAttack::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                       const WorldVec3& position, uint32_t seed, uint32_t weaponId, bool melee) {
    ForEachCharacter(targetIds, seed, [&](Character& target, RandomUniform& random) {
        // The attack names its attacker and its type, and no damage is added to it here.
        AttackInfo attack(random);
        attack.attackerId = owner.GetObjectId();
        attack.attackType = AttackType::Direct;
        // Taken before the attack is received, so the effect and the sound share one place even if
        // the attack moves the target.
        const WorldVec3 at = target.GetCoords().GetOrigin();
        SpawnTargetFx(at);
        target.ReceiveAttack(attack);
        PlayHitSound(at);
    });
}

} // namespace GAME
