/*
 * Resolves attacks against the character that owns the manager. ReceiveAttack drives the steps: it
 * rolls for the hit, lets the defences reduce the attack's accumulator, deals what is left and
 * empties the accumulator, after which the owner's retaliation or reflection goes out as a new
 * attack on the attacker. The racial defence, last attacker, leech percent and last total are
 * members that one step sets and a later one reads, so the order of calls matters. Between
 * attacks, Update runs down the combat and block timers and advances the damage over time.
 */
#include "Game/Combat/CombatManager.h"
#include "Game/Rules/PlayStats.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Bonus.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Combat/RacialBonus.h"
#include "Game/Items/Armor.h"
#include "Game/Items/Item.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManager.h"
#include "Utility/Log.h"
#include "Utility/Random/RandomUniform.h"
#include "Utility/ReusedStorage.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace GAME {

namespace {

// Three separate numberings follow: these are indices for the owner's GetAttribute, the next group
// holds kinds for the record's GetDurationValue, and the third holds attribute types summed from
// the attack's accumulator. Close numbers in different groups are unrelated.
constexpr int32_t kDodgeStat = 21;
constexpr int32_t kDeflectStat = 22;
constexpr int32_t kEnergyAbsorptionStat = 20;
constexpr int32_t kBlockRecoveryReductionStat = 19;

constexpr int32_t kDefensiveReductionKind = 23;
constexpr int32_t kResistanceReductionPercentKind = 28;
constexpr int32_t kResistanceReductionAbsoluteKind = 29;

constexpr int32_t kBlockChanceModifierType = 43;
constexpr int32_t kReflectPercentType = 44;

// Damage kinds run from 0 to 46; the statistics loop does not see a kind beyond that until this
// grows.
constexpr int32_t kDamageKindCount = 47;

/// A damage number's event, borrowed for the length of one blow.
struct FloatingNumberEvent {
    GameEvent_FloatingText event;
    // Empties only the texts, since RaiseFloatingNumber overwrites the position and the object id
    // each time. Clearing a std::string normally keeps its buffer, which saves an allocation on
    // the next blow.
    void Clear() {
        event.text.clear();
        event.styleName.clear();
    }
};

// Id 0 stands for no character and is answered without a lookup. Callers test for null, because an
// attacker may be gone by the time its blow is resolved.
Character* FindCharacter(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<Character>(id) : nullptr;
}

/// Only players keep the statistics of the damage they deal.
Character* FindPlayer(uint32_t id) {
    Character* character = FindCharacter(id);
    return character != nullptr && character->IsA<Player>() ? character : nullptr;
}

/// A player's statistics of a hit it landed: each kind's instant and over-time damage after the
/// defences, the racial bonus damage, and a critical hit on both sides.
void CountInflictedDamage(Character& attacker, const AttackInfo& attack, float hitMultiplier) {
    PlayStats& stats = attacker.GetPlayStats();
    for (int32_t kind = 0; kind < kDamageKindCount; ++kind) {
        float absolute = 0.0f;
        float overTime = 0.0f;
        attack.accumulator.GetTotalsOfType(absolute, overTime, kind);
        if (absolute != 0.0f) {
            stats.OnDamageInflicted(DamageKey{DamageKey::kCombatType, kind}, absolute);
        }
        if (overTime != 0.0f) {
            stats.OnDamageInflicted(DamageKey{DamageKey::kCombatType, kind}, overTime);
        }
    }
    if (attack.racialBonusDamage != 0.0f) {
        stats.OnDamageInflicted(DamageKey{DamageKey::kRacialBonus, 0}, attack.racialBonusDamage);
    }
    // A multiplier of exactly 1 is an ordinary hit. RollForHit gives projectiles and direct
    // attacks 1 or 0, so only a probability attack can count as critical.
    if (hitMultiplier > 1.0f) {
        stats.OnCriticalHitInflicted();
    }
}

/// The trace lines of one attack's resolution, in the order they may appear.
enum class TraceLine {
    Begin,
    Open,
    AttackerName,
    AttackerId,
    DefenderName,
    DefenderId,
    ProbabilityAttack,
    ProjectileAttack,
    DirectAttack,
    SkillInvulnerability,
    InvulnerableShield,
    Miss,
    RacialPercentDefense,
    TotalDamage,
    RacialBonusDamage,
    CriticalStrike,
    RegionHit,
    EndOfHit,
    DamageReflected,
    LifeLeech,
    Close,
};

constexpr std::string_view TraceFormat(TraceLine line) {
    switch (line) {
    case TraceLine::Begin:
        return "combat\n";
    case TraceLine::Open:
        return "[\n";
    case TraceLine::AttackerName:
        return "    attackerName = %s\n";
    case TraceLine::AttackerId:
        return "    attackerID = %d\n";
    case TraceLine::DefenderName:
        return "    defenderName = %s\n";
    case TraceLine::DefenderId:
        return "    defenderID = %d\n";
    case TraceLine::ProbabilityAttack:
        return "    combatType = Probability Attack\n";
    case TraceLine::ProjectileAttack:
        return "    combatType = Projectile Attack\n";
    case TraceLine::DirectAttack:
        return "    combatType = Direct Attack\n";
    case TraceLine::SkillInvulnerability:
        return "    ^ySkill provided Invulerability\n";
    case TraceLine::InvulnerableShield:
        return "    ^bInvulnerable Shield in place\n";
    case TraceLine::Miss:
        return "    Miss occured\n";
    case TraceLine::RacialPercentDefense:
        return "    ^yRacial Bonus Percent Defense = %f\n";
    case TraceLine::TotalDamage:
        return "    Total Damage:  Absolute (%f), Over Time (%f)";
    case TraceLine::RacialBonusDamage:
        return "    ^bRacial Bonus Damage:  (%f)";
    case TraceLine::CriticalStrike:
        return "    criticalStrike = %f\n";
    case TraceLine::RegionHit:
        return "    regionHit = %s\n";
    case TraceLine::EndOfHit:
        return "\n";
    case TraceLine::DamageReflected:
        return "    ^b%f%% Damage Reflected\n";
    case TraceLine::LifeLeech:
        return "    ^b%f%% Life Leech return %f Life\n";
    case TraceLine::Close:
        return "]\n";
    }
    return {};
}

/// The resolution traces at information level, which the log keeps out of its file.
template <class... Args>
void Trace(TraceLine line, const Args&... args) {
    Log(LogLevel::Information, TraceFormat(line), args...);
}

} // namespace

CombatManager::CombatManager() = default;
CombatManager::~CombatManager() = default;

void CombatManager::SetOwner(Character* owner) {
    owner_ = owner;
    equipment_.SetOwner(owner);
    durations_.SetOwner(owner, this);
    if (owner != nullptr) {
        record_.SetOwner(&owner->GetBio(), &owner->GetExperienceControl(), &durations_);
    } else {
        record_.SetOwner(nullptr, nullptr, &durations_);
    }
}

void CombatManager::LoadCombatRecord(std::string_view recordName) {
    record_.LoadCombatRecord(recordName);
}

void CombatManager::LoadFromCharacterRecord(const LoadTable& record) {
    equipment_.LoadFromRecord(record);
    record_.LoadFromCharacterRecord(record);
}

void CombatManager::Update(int32_t elapsedMs) {
    // The timer may end below 0. With 500 ms left and updates of 200 ms it goes 300, 100, -100,
    // and the third update ends combat; the next attack sets it back to 500.
    remainingCombatMs_ -= elapsedMs;
    if (remainingCombatMs_ <= 0) {
        inCombat_ = false;
    }
    // Counts down only while positive, so it stops at 0 or just below: 150 minus 200 leaves -50.
    // TryShieldBlock reads anything under 1 as ready.
    if (blockCooldownMs_ > 0) {
        blockCooldownMs_ -= elapsedMs;
    }
    durations_.Update(elapsedMs);
}

void CombatManager::ResetCombatState() {
    // The damage over time is only scheduled to go, while the combat flag and timer drop at once.
    // The block cooldown, the filters and the last attacker stay as they are.
    durations_.ScheduleClear();
    inCombat_ = false;
    remainingCombatMs_ = 0;
}

float CombatManager::ApplyDamage(const DamageKey& key, int32_t kind, float amount) {
    if (amount <= 0.0f) {
        return amount;
    }
    if (owner_ == nullptr) {
        return 0.0f;
    }
    owner_->PlayAbsorbFx(kind);
    amount = FilterIncomingDamage(kind, amount, racial_, filters_);
    if (amount <= 0.0f) {
        return 0.0f;
    }
    owner_->ApplyLifeDamage(key, amount);
    Log(LogLevel::Information, "^y    Damage %f to Defender 0x%x\n", amount, owner_->GetObjectId());
    // Credits lastAttacker_, which is why ReceiveAttack stores the attacker's id before it deals
    // any damage.
    TheGameEngine().RecordDamage(owner_->GetObjectId(), lastAttacker_, amount);
    return amount;
}

void CombatManager::RestoreToObject(const CombatRestore& restore, uint32_t characterId) {
    Character* target = FindCharacter(characterId);
    if (target == nullptr) {
        return;
    }
    Bonus bonus;
    bonus.lifePoints = restore.life;
    bonus.manaPoints = restore.mana;
    target->ApplyReward(bonus, 0, 0);
}

void CombatManager::TryShieldBlock(AttackInfo& attack, float pth, RandomUniform& defenderRandom) {
    // The cooldown and the shield are checked before any roll, so a hit that cannot be blocked
    // takes no draw from the defender's random source.
    if (blockCooldownMs_ >= 1) {
        return;
    }
    auto* shield = ObjectManager::Instance().GetObject<WeaponArmor_Shield>(equipment_.GetShieldId());
    if (shield == nullptr) {
        return;
    }
    const float shieldChance = shield->GetBlockChance();
    const float modifiers = attack.accumulator.SumAttribute(kBlockChanceModifierType);
    // Stays false for direct and retaliation attacks, which a shield does not stop. A projectile
    // arrives with pth 0, because RollForHit makes no hit roll for it.
    bool blocked = false;
    if (attack.attackType == AttackType::Projectile) {
        blocked = RollProjectileBlock(shieldChance, modifiers, pth, defenderRandom);
    } else if (attack.attackType == AttackType::Probability) {
        blocked = RollMeleeBlock(shieldChance, modifiers, pth, defenderRandom);
    }
    if (!blocked) {
        return;
    }
    attack.accumulator.ApplyShieldBlock(owner_, shield->GetBlockValue(), shield->GetBlockAbsorption());
    shield->PlayBlockSound(owner_->GetCoords());
    // Only a successful block starts the cooldown. The cast drops any fraction of the recovery
    // time, so 1200.7 would enter as 1200.
    blockCooldownMs_ = BlockCooldownMs(static_cast<int32_t>(shield->GetBlockRecoveryTime()),
                                       owner_->GetAttribute(kBlockRecoveryReductionStat));
}

void CombatManager::RaiseFloatingNumber(float dealt, float hitMultiplier) const {
    if (!TheEngine().GetOptions().GetBool(OptionBool::kDisplayDamage) || !(dealt > 0.0f)) {
        return;
    }
    bool hasLocalPlayer = false;
    bool allied = false;
    if (Character* local = FindCharacter(TheGameEngine().GetLocalPlayerId())) {
        hasLocalPlayer = true;
        allied = owner_->GetTeam().IsAlly(local->GetTeam());
    }
    // Every blow raises one: the event's texts keep their room from one blow to the next.
    ReusedStorage<FloatingNumberEvent> storage;
    GameEvent_FloatingText& event = storage->event;
    event.position = owner_->GetCoords().GetOrigin();
    event.objectId = owner_->GetObjectId();
    LocalizationManager::Instance().FormatTo(event.text, "CriticalHitFormat", FloatingDamageNumber(dealt));
    const char* styleKey = FloatingTextStyleKey(hasLocalPlayer, allied, hitMultiplier);
    event.styleName = TheGameEngine().GetGameEngineTable().GetString(styleKey, "");
    EventManager::Instance()->SendEvent(event, "GameEvent_FloatingText");
}

bool CombatManager::ReceiveAttack(AttackInfo& attack, SkillManager* skills) {
    // This is the only early way out, and it lies before EnableAbsorbFx; past it, the resolution
    // runs to the end and reaches the matching DisableAbsorbFx.
    if (owner_ == nullptr || !owner_->CanAct()) {
        return false;
    }
    lastAbsoluteTotal_ = 0.0f;
    owner_->EnableAbsorbFx();
    const float lifeBefore = owner_->GetLife();
    lifeLeechPercent_ = 0.0f;

    // The dodge, fumble, deflection, hit and block rolls share this seeded source, so adding,
    // removing or moving one of them changes the later results for the same seed.
    RandomUniform defenderRandom;
    defenderRandom.Seed(attack.randoms.DefenderSeed());
    // The attack as the attacker sent it, before the defences change it: what a reflection sends.
    AttackInfo local(attack);
    // Cleared first because MeetAttacker fills it only when the attacker still exists; otherwise
    // the defence summed against an earlier attacker would apply to this blow.
    racial_ = RacialDefense{};

    attack.accumulator.SetHitRegion(record_.PickHitRegion(attack.accumulator.GetRandom()));
    inCombat_ = true;
    remainingCombatMs_ = kCombatTimeoutMs;
    durations_.SetCurrentAttacker(attack.attackerId);
    lastAttacker_ = attack.attackerId;

    const std::vector<std::string> attackerRaces = MeetAttacker(attack, skills);
    const HitRoll roll = RollForHit(attack, defenderRandom);
    // The filters are asked only when the roll landed. An invulnerable owner takes no damage and
    // no miss is counted, yet the attack still goes through energy absorption and the answers
    // below.
    const bool invulnerable = roll.multiplier > 0.0f && filters_.IsInvulnerable(attackerRaces);
    if (invulnerable) {
        Trace(TraceLine::SkillInvulnerability);
    }

    // The owner's bonuses must be in the accumulator before the reflect percent is summed here and
    // the block chance modifiers in TryShieldBlock. The percent is read now because
    // PlayHitFeedback empties the accumulator.
    owner_->CollectAttributeBonuses(attack.accumulator);
    const float reflectPercent = attack.accumulator.SumAttribute(kReflectPercentType);

    bool result = false;
    if (invulnerable) {
        Trace(TraceLine::InvulnerableShield);
    } else if (roll.multiplier <= 0.0f) {
        CountMiss(attack.attackerId);
    } else {
        // These four share the accumulator, which fixes their order: the damage is read after the
        // defences, the statistics take their totals from it next, and PlayHitFeedback clears it
        // at the end.
        ResolveDefences(attack, roll, defenderRandom);
        const float dealt = DealDamage(attack);
        CountHitStatistics(attack, roll.multiplier);
        PlayHitFeedback(attack, roll.multiplier, dealt);
        result = true;
    }

    // Depends on the owner's attribute and the attack's energy, not on the outcome, so a missed
    // attack can feed the mana storage too.
    const float energy = EnergyAbsorbed(owner_->GetAttribute(kEnergyAbsorptionStat), attack.energy);
    if (energy > 0.0f) {
        owner_->GetBio().AddManaToStorage(energy);
    }
    // Retaliation and reflection are both sent with this type, so the check ends the exchange
    // after one answer. Without it, two characters that reflect damage would keep sending it back
    // to each other.
    if (attack.attackType != AttackType::Retaliation) {
        AnswerAttack(attack, local, reflectPercent, skills);
    }
    ReturnLifeLeech(attack.attackerId, lifeBefore);

    Trace(TraceLine::Close);
    durations_.MergePending();
    owner_->DisableAbsorbFx();
    return result;
}

std::vector<std::string> CombatManager::MeetAttacker(const AttackInfo& attack, SkillManager* skills) {
    Trace(TraceLine::Begin);
    Trace(TraceLine::Open);
    std::vector<std::string> attackerRaces;
    if (Character* attacker = FindCharacter(attack.attackerId)) {
        attackerRaces = attacker->GetRacialProfiles();
        RacialBonusSum sum;
        // The equipped items' racial defence, then the skills'.
        ObjectManager& objects = ObjectManager::Instance();
        // Slots whose id finds no item are passed over. Items and skills are handed the same sum,
        // so racial_ is taken from it only when both are done.
        for (const EquipSlotEntry& entry : equipment_.GetSlots()) {
            if (const auto* item = objects.GetObject<Item>(entry.itemId)) {
                item->AddRacialDefenseBonus(attackerRaces, sum);
            }
        }
        if (skills != nullptr) {
            skills->ContributeRacialBonusDefense(attackerRaces, sum);
        }
        racial_.percent = sum.percent;
        racial_.pool = sum.absolute;
        Trace(TraceLine::AttackerName, attacker->GetObjectName());
    }
    Trace(TraceLine::AttackerId, attack.attackerId);
    Trace(TraceLine::DefenderName, owner_->GetObjectName());
    Trace(TraceLine::DefenderId, owner_->GetObjectId());
    return attackerRaces;
}

CombatManager::HitRoll CombatManager::RollForHit(const AttackInfo& attack, RandomUniform& defenderRandom) {
    HitRoll roll;
    switch (attack.attackType) {
    case AttackType::Probability: {
        Trace(TraceLine::ProbabilityAttack);
        // A dodge or fumble ends the roll early: pth stays 0 and the uniform draw below is not
        // made.
        if (RollDodgeAndFumble(owner_->GetAttribute(kDodgeStat), attack.fumbleChance, defenderRandom)) {
            roll.multiplier = 0.0f;
            break;
        }
        roll.pth = record_.ProbabilityToHit(attack.offensiveAbility);
        const float u = defenderRandom.RandomFloat(0.0f, 1.0f);
        // Negative multipliers are raised to 0, the value ReceiveAttack treats as a miss: -0.2
        // becomes 0, while 1.3 passes unchanged and later counts as a critical hit.
        roll.multiplier = std::max(RollHit(roll.pth, u), 0.0f);
        break;
    }
    case AttackType::Projectile:
        Trace(TraceLine::ProjectileAttack);
        if (RollDeflect(owner_->GetAttribute(kDeflectStat), defenderRandom)) {
            roll.multiplier = 0.0f;
        }
        break;
    // Direct attacks, retaliation and reflection keep the default multiplier 1 and pth 0. They
    // cannot be dodged, deflected or missed, though a filter can still make the owner invulnerable
    // to them.
    default:
        Trace(TraceLine::DirectAttack);
        break;
    }
    return roll;
}

void CombatManager::CountMiss(uint32_t attackerId) {
    Trace(TraceLine::Miss);
    // Also reached after a dodge, a fumble or a deflection, as these set the multiplier to 0.
    // Neither side is counted when the attacker is gone.
    if (Character* attacker = FindCharacter(attackerId)) {
        attacker->GetPlayStats().OnOwnMiss();
        owner_->GetPlayStats().OnMissAgainst();
    }
}

void CombatManager::ResolveDefences(AttackInfo& attack, const HitRoll& roll, RandomUniform& defenderRandom) {
    CombatAttributeAccumulator& combat = attack.accumulator;
    combat.ApplyMultiplier(roll.multiplier);
    combat.ResolveDefense(owner_, 0.0f, record_.GetDurationValue(kDefensiveReductionKind),
                          record_.GetDurationValue(kResistanceReductionPercentKind),
                          record_.GetDurationValue(kResistanceReductionAbsoluteKind));
    TryShieldBlock(attack, roll.pth, defenderRandom);
    // Only the percent part is taken from the attack here. The pool stays in racial_ for
    // ApplyDamage, which passes it on with the combat filters.
    if (racial_.percent > 0.0f) {
        combat.ReduceOwnTypeByPercent(racial_.percent);
        Trace(TraceLine::RacialPercentDefense, racial_.percent);
    }
    combat.ApplyDefenses();
}

float CombatManager::DealDamage(AttackInfo& attack) {
    CombatAttributeAccumulator& combat = attack.accumulator;
    float absoluteTotal = 0.0f;
    float overTimeTotal = 0.0f;
    combat.GetTotals(absoluteTotal, overTimeTotal);
    Trace(TraceLine::TotalDamage, absoluteTotal, overTimeTotal);
    lastAbsoluteTotal_ = absoluteTotal;
    // Derived from the instant damage and the owner's maximum life; damage over time does not
    // count. It has to be set before the reaction is copied into the fatal hit below.
    attack.hitReaction.speed = HitReactionStrength(absoluteTotal, owner_->GetMaxLife());

    const float dealt = combat.ApplyAll(owner_);
    Trace(TraceLine::RacialBonusDamage, attack.racialBonusDamage);
    // ApplyDamage answers what was really taken, so the total can be below the sum sent: 30 dealt
    // plus a bonus of 12 that the pool and filters cut to 7 gives 37.
    const float total = dealt + ApplyDamage(DamageKey{DamageKey::kRacialBonus, 0}, 0, attack.racialBonusDamage);
    // Only a character without life keeps a fatal hit, so the blow's reaction is handed over once
    // its damage is in: the blow that kills is the one that throws the body.
    FatalHit fatal;
    fatal.reaction = attack.hitReaction;
    owner_->RecordFatalHit(fatal, false);
    return total;
}

void CombatManager::CountHitStatistics(const AttackInfo& attack, float hitMultiplier) {
    // A critical hit received is counted only when a player dealt it, since that test lies inside
    // the player branch.
    if (Character* attacker = FindPlayer(attack.attackerId)) {
        CountInflictedDamage(*attacker, attack, hitMultiplier);
        if (hitMultiplier > 1.0f) {
            owner_->GetPlayStats().OnCriticalHitReceived();
        }
    }
}

void CombatManager::PlayHitFeedback(AttackInfo& attack, float hitMultiplier, float dealt) {
    CombatAttributeAccumulator& combat = attack.accumulator;
    Trace(TraceLine::CriticalStrike, hitMultiplier);
    Trace(TraceLine::RegionHit, HitRegionName(combat.GetHitRegion()));
    if (attack.attackType == AttackType::Probability) {
        owner_->PlayImpactSound();
        if (auto* armor = ObjectManager::Instance().GetObject<Armor>(equipment_.GetUpperBodyItem())) {
            armor->PlayImpactSound(owner_->GetCoords());
        }
    }
    if (hitMultiplier > 1.0f) {
        if (SoundPak* critical = owner_->GetCriticalHitSound()) {
            critical->Play3D(owner_->GetCoords().GetOrigin(), false, false);
        }
    }
    RaiseFloatingNumber(dealt, hitMultiplier);
    // The retaliation and the skills that follow see the attack without its attributes, so any
    // step that needs them must come before this.
    combat.Clear();
    Trace(TraceLine::EndOfHit);
}

void CombatManager::AnswerAttack(AttackInfo& attack, AttackInfo& local, float reflectPercent, SkillManager* skills) {
    // Only probability attacks are retaliated against, while reflection answers projectiles and
    // direct attacks too.
    if (attack.attackType == AttackType::Probability) {
        Retaliate(attack, skills);
    }
    owner_->OnAttackedBy(attack.attackerId);
    if (skills != nullptr) {
        skills->OnOwnerAttacked(attack);
    }
    if (reflectPercent > 0.0f) {
        Trace(TraceLine::DamageReflected, reflectPercent);
        // Works on the copy made at the start, since the attack itself has been changed by the
        // owner's bonuses and, after a hit, emptied. The cut to the percent happens here;
        // ReflectDamage only sends.
        PrepareReflection(local.accumulator, reflectPercent);
        ReflectDamage(local, attack.attackerId);
    }
}

void CombatManager::ReturnLifeLeech(uint32_t attackerId, float lifeBefore) {
    if (lifeLeechPercent_ > 0.0f && FindCharacter(attackerId) != nullptr) {
        const float returned = LifeLeechAmount(lifeBefore, owner_->GetLife(), lifeLeechPercent_);
        if (returned > 0.0f) {
            Trace(TraceLine::LifeLeech, lifeLeechPercent_, returned);
            RestoreToObject(CombatRestore{returned, 0.0f}, attackerId);
        }
    }
}

void CombatManager::Retaliate(const AttackInfo& received, SkillManager* skills) {
    if (owner_ == nullptr) {
        return;
    }
    RandomUniform random;
    random.Seed(received.randoms.RetaliationSeed());
    AttackInfo answer(random);
    owner_->CollectRetaliationAttributes(answer.accumulator);
    if (skills != nullptr) {
        skills->ContributeRetaliationAttributes(answer.accumulator);
    }
    answer.accumulator.ResolveDamage(owner_, 0.0f, 0.0f, 0.0f, 0.0f);
    // With nothing contributed by the character or its skills, no answer is sent, so the attacker
    // is not put in combat by an empty blow.
    if (answer.accumulator.IsEmpty()) {
        return;
    }
    answer.attackType = AttackType::Retaliation;
    answer.attackerId = owner_->GetObjectId();
    answer.offensiveAbility = GetOffensiveAbility(0.0f);
    if (Character* target = FindCharacter(received.attackerId)) {
        target->ReceiveAttack(answer);
        // Has to follow ReceiveAttack, because the total it reads is set while the receiver
        // resolves this answer.
        CountReturnedDamage(*target, DamageKey::kRetaliation);
    }
}

void CombatManager::CountReturnedDamage(Character& receiver, int32_t category) {
    // The receiver's resolution clears the attack's attributes, so the total after its defences
    // is the one its combat manager kept.
    if (owner_->IsA<Player>()) {
        owner_->GetPlayStats().OnDamageInflicted(DamageKey{category, 0},
                                                 receiver.GetCombatManager().GetLastAbsoluteTotal());
    }
}

void CombatManager::ReflectDamage(AttackInfo& reflected, uint32_t attackerId) {
    // A copy left empty by the cut is not sent, so the receiver's combat state stays untouched.
    if (owner_ == nullptr || reflected.accumulator.IsEmpty()) {
        return;
    }
    reflected.attackType = AttackType::Retaliation;
    reflected.attackerId = owner_->GetObjectId();
    if (Character* target = FindCharacter(attackerId)) {
        target->ReceiveAttack(reflected);
        CountReturnedDamage(*target, DamageKey::kReflection);
    }
}

} // namespace GAME
