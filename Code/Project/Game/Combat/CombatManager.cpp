#include "Game/Combat/CombatManager.h"
#include "Game/Rules/PlayStats.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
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

#include <vector>

namespace GAME {

namespace {

constexpr int32_t kDodgeStat = 21;
constexpr int32_t kDeflectStat = 22;
constexpr int32_t kEnergyAbsorptionStat = 20;
constexpr int32_t kBlockRecoveryReductionStat = 19;

constexpr int32_t kDefensiveReductionKind = 23;
constexpr int32_t kResistanceReductionPercentKind = 28;
constexpr int32_t kResistanceReductionAbsoluteKind = 29;

constexpr int32_t kBlockChanceModifierType = 43;
constexpr int32_t kReflectPercentType = 44;

constexpr int32_t kDamageKindCount = 47;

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
    if (hitMultiplier > 1.0f) {
        stats.OnCriticalHitInflicted();
    }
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
    remainingCombatMs_ -= elapsedMs;
    if (remainingCombatMs_ <= 0) {
        inCombat_ = false;
    }
    if (blockCooldownMs_ > 0) {
        blockCooldownMs_ -= elapsedMs;
    }
    durations_.Update(elapsedMs);
}

void CombatManager::ResetCombatState() {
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
    if (gGameEngine != nullptr) {
        gGameEngine->RecordDamage(owner_->GetObjectId(), lastAttacker_, amount);
    }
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
    if (blockCooldownMs_ >= 1) {
        return;
    }
    auto* shield = ObjectManager::Instance().GetObject<WeaponArmor_Shield>(equipment_.GetShieldId());
    if (shield == nullptr) {
        return;
    }
    const float shieldChance = shield->GetBlockChance();
    const float modifiers = attack.accumulator.SumAttribute(kBlockChanceModifierType);
    bool blocked = false;
    if (attack.attackType == static_cast<int32_t>(AttackType::Projectile)) {
        blocked = RollProjectileBlock(shieldChance, modifiers, pth, defenderRandom);
    } else if (attack.attackType == static_cast<int32_t>(AttackType::Probability)) {
        blocked = RollMeleeBlock(shieldChance, modifiers, pth, defenderRandom);
    }
    if (!blocked) {
        return;
    }
    attack.accumulator.ApplyShieldBlock(owner_, shield->GetBlockValue(), shield->GetBlockAbsorption());
    shield->PlayBlockSound(owner_->GetCoords());
    blockCooldownMs_ = BlockCooldownMs(static_cast<int32_t>(shield->GetBlockRecoveryTime()),
                                       owner_->GetAttribute(kBlockRecoveryReductionStat));
}

void CombatManager::RaiseFloatingNumber(float dealt, float hitMultiplier) const {
    if (gEngine == nullptr || !gEngine->GetOptions().GetBool(OptionBool::kDisplayDamage) || !(dealt > 0.0f)) {
        return;
    }
    bool hasLocalPlayer = false;
    bool allied = false;
    if (gGameEngine != nullptr) {
        if (Character* local = FindCharacter(gGameEngine->GetLocalPlayerId())) {
            hasLocalPlayer = true;
            allied = owner_->GetTeam().IsAlly(local->GetTeam());
        }
    }
    GameEvent_FloatingText event;
    event.position = owner_->GetCoords().GetOrigin();
    event.objectId = owner_->GetObjectId();
    event.text = LocalizationManager::Instance().Format("CriticalHitFormat", FloatingDamageNumber(dealt));
    const char* styleKey = FloatingTextStyleKey(hasLocalPlayer, allied, hitMultiplier);
    if (gGameEngine != nullptr) {
        event.styleName = gGameEngine->GetGameEngineTable().GetString(styleKey, "");
    }
    EventManager::Instance()->SendEvent(event, "GameEvent_FloatingText");
}

bool CombatManager::ReceiveAttack(AttackInfo& attack, SkillManager* skills) {
    if (owner_ == nullptr || !owner_->CanAct()) {
        return false;
    }
    lastAbsoluteTotal_ = 0.0f;
    owner_->EnableAbsorbFx();
    const float lifeBefore = owner_->GetLife();
    lifeLeechPercent_ = 0.0f;

    RandomUniform defenderRandom;
    defenderRandom.Seed(attack.randoms.DefenderSeed());
    // The attack as the attacker sent it, before the defences change it: what a reflection sends.
    AttackInfo local(attack);
    racial_ = RacialDefense{};

    attack.accumulator.SetHitRegion(record_.PickHitRegion(attack.accumulator.GetRandom()));

    inCombat_ = true;
    remainingCombatMs_ = kCombatTimeoutMs;
    durations_.SetCurrentAttacker(attack.attackerId);
    lastAttacker_ = attack.attackerId;

    Log(LogLevel::Information, "combat\n");
    Log(LogLevel::Information, "[\n");
    std::vector<std::string> attackerRaces;
    if (Character* attacker = FindCharacter(attack.attackerId)) {
        attackerRaces = attacker->GetRacialProfiles();
        RacialBonusSum sum;
        // The equipped items' racial defence, then the skills'.
        ObjectManager& objects = ObjectManager::Instance();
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
        Log(LogLevel::Information, "    attackerName = %s\n", attacker->GetObjectName());
    }
    Log(LogLevel::Information, "    attackerID = %d\n", attack.attackerId);
    Log(LogLevel::Information, "    defenderName = %s\n", owner_->GetObjectName());
    Log(LogLevel::Information, "    defenderID = %d\n", owner_->GetObjectId());

    float hitMultiplier = 1.0f;
    float pth = 0.0f;
    switch (attack.attackType) {
    case static_cast<int32_t>(AttackType::Probability): {
        Log(LogLevel::Information, "    combatType = Probability Attack\n");
        if (RollDodgeAndFumble(owner_->GetAttribute(kDodgeStat), attack.fumbleChance, defenderRandom)) {
            hitMultiplier = 0.0f;
            break;
        }
        pth = record_.ProbabilityToHit(attack.offensiveAbility);
        const float u = defenderRandom.RandomFloat(0.0f, 1.0f);
        hitMultiplier = RollHit(pth, u);
        if (hitMultiplier <= 0.0f) {
            hitMultiplier = 0.0f;
        }
        break;
    }
    case static_cast<int32_t>(AttackType::Projectile):
        Log(LogLevel::Information, "    combatType = Projectile Attack\n");
        if (RollDeflect(owner_->GetAttribute(kDeflectStat), defenderRandom)) {
            hitMultiplier = 0.0f;
        }
        break;
    default:
        Log(LogLevel::Information, "    combatType = Direct Attack\n");
        break;
    }

    bool invulnerable = false;
    if (hitMultiplier > 0.0f && filters_.IsInvulnerable(attackerRaces)) {
        invulnerable = true;
        Log(LogLevel::Information, "    ^ySkill provided Invulerability\n");
    }

    owner_->CollectAttributeBonuses(attack.accumulator);
    const float reflectPercent = attack.accumulator.SumAttribute(kReflectPercentType);

    bool result = false;
    if (invulnerable) {
        Log(LogLevel::Information, "    ^bInvulnerable Shield in place\n");
    } else if (hitMultiplier <= 0.0f) {
        Log(LogLevel::Information, "    Miss occured\n");
        if (Character* attacker = FindCharacter(attack.attackerId)) {
            attacker->GetPlayStats().OnOwnMiss();
            owner_->GetPlayStats().OnMissAgainst();
        }
    } else {
        CombatAttributeAccumulator& combat = attack.accumulator;
        combat.ApplyMultiplier(hitMultiplier);
        combat.ResolveDefense(owner_, 0.0f, record_.GetDurationValue(kDefensiveReductionKind),
                              record_.GetDurationValue(kResistanceReductionPercentKind),
                              record_.GetDurationValue(kResistanceReductionAbsoluteKind));
        TryShieldBlock(attack, pth, defenderRandom);
        if (racial_.percent > 0.0f) {
            combat.ReduceOwnTypeByPercent(racial_.percent);
            Log(LogLevel::Information, "    ^yRacial Bonus Percent Defense = %f\n", racial_.percent);
        }
        combat.ApplyDefenses();

        float absoluteTotal = 0.0f;
        float overTimeTotal = 0.0f;
        combat.GetTotals(absoluteTotal, overTimeTotal);
        Log(LogLevel::Information, "    Total Damage:  Absolute (%f), Over Time (%f)", absoluteTotal, overTimeTotal);
        lastAbsoluteTotal_ = absoluteTotal;
        attack.hitReaction.speed = HitReactionStrength(absoluteTotal, owner_->GetMaxLife());
        FatalHit fatal;
        fatal.reaction = attack.hitReaction;
        owner_->RecordFatalHit(fatal, false);

        const float dealt = combat.ApplyAll(owner_);
        Log(LogLevel::Information, "    ^bRacial Bonus Damage:  (%f)", attack.racialBonusDamage);
        const float racialDealt = ApplyDamage(DamageKey{DamageKey::kRacialBonus, 0}, 0, attack.racialBonusDamage);

        if (Character* attacker = FindPlayer(attack.attackerId)) {
            CountInflictedDamage(*attacker, attack, hitMultiplier);
            if (hitMultiplier > 1.0f) {
                owner_->GetPlayStats().OnCriticalHitReceived();
            }
        }

        Log(LogLevel::Information, "    criticalStrike = %f\n", hitMultiplier);
        Log(LogLevel::Information, "    regionHit = %s\n", HitRegionName(combat.GetHitRegion()));

        if (attack.attackType == static_cast<int32_t>(AttackType::Probability)) {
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
        RaiseFloatingNumber(racialDealt + dealt, hitMultiplier);
        combat.Clear();
        Log(LogLevel::Information, "\n");
        result = true;
    }

    const float energy = EnergyAbsorbed(owner_->GetAttribute(kEnergyAbsorptionStat), attack.energy);
    if (energy > 0.0f) {
        owner_->GetBio().AddManaToStorage(energy);
    }

    if (attack.attackType != static_cast<int32_t>(AttackType::Retaliation)) {
        if (attack.attackType == static_cast<int32_t>(AttackType::Probability)) {
            Retaliate(attack, skills);
        }
        owner_->OnAttackedBy(attack.attackerId);
        if (skills != nullptr) {
            skills->OnOwnerAttacked(attack);
        }
        if (reflectPercent > 0.0f) {
            Log(LogLevel::Information, "    ^b%f%% Damage Reflected\n", reflectPercent);
            PrepareReflection(local.accumulator, reflectPercent);
            ReflectDamage(local, attack.attackerId);
        }
    }

    if (lifeLeechPercent_ > 0.0f && FindCharacter(attack.attackerId) != nullptr) {
        const float returned = LifeLeechAmount(lifeBefore, owner_->GetLife(), lifeLeechPercent_);
        if (returned > 0.0f) {
            Log(LogLevel::Information, "    ^b%f%% Life Leech return %f Life\n", lifeLeechPercent_, returned);
            RestoreToObject(CombatRestore{returned, 0.0f}, attack.attackerId);
        }
    }

    Log(LogLevel::Information, "]\n");
    durations_.MergePending();
    owner_->DisableAbsorbFx();
    return result;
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
    if (answer.accumulator.IsEmpty()) {
        return;
    }
    answer.attackType = static_cast<int32_t>(AttackType::Retaliation);
    answer.attackerId = owner_->GetObjectId();
    answer.offensiveAbility = GetOffensiveAbility(0.0f);
    if (Character* target = FindCharacter(received.attackerId)) {
        target->ReceiveAttack(answer);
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
    if (owner_ == nullptr || reflected.accumulator.IsEmpty()) {
        return;
    }
    reflected.attackType = static_cast<int32_t>(AttackType::Retaliation);
    reflected.attackerId = owner_->GetObjectId();
    if (Character* target = FindCharacter(attackerId)) {
        target->ReceiveAttack(reflected);
        CountReturnedDamage(*target, DamageKey::kReflection);
    }
}

} // namespace GAME
