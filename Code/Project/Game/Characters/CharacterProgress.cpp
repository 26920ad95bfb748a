// Speeds, experience, points and gold, and the rewards handed out by potions, shrines, quests and
// skills.
#include "Engine/Animation/AnimationSet.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/CharacterStats.h"
#include "Game/Characters/Bonus.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/PFxManager.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayStats.h"
#include "Game/Skills/SkillManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace GAME {

namespace {

/// Gold after adding a signed amount: summed in 64 bits and kept within 0 to the cap, so that a
/// negative reward never wraps to a fortune and a huge one never wraps to a few coins.
int32_t AddGold(int32_t gold, int64_t amount) {
    // With 100 gold and an amount of -250 the sum is -150, and 0 is stored.
    const int64_t sum = static_cast<int64_t>(gold) + amount;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, Character::kMaxGold));
}

} // namespace

// The slow is applied first and the limit afterwards. During a movement skill the usual cap gives
// way to limits taken from the difficulty's table row.
float Character::GetRunSpeed() const {
    const float speed = combatManager_->ApplyRunSpeedSlow(GetAttribute(11));
    if (!movementSkill_) {
        return CapRunSpeed(speed);
    }
    const LoadTable& constants = TheGameEngine().GetGameEngineTable();
    const auto difficulty = static_cast<uint32_t>(TheGameEngine().GetDifficulty());
    const float capMin = constants.GetFloatAt("absoluteRunSpeedCapMin", difficulty, 0.0f);
    const float capMax = constants.GetFloatAt("absoluteRunSpeedCapMax", difficulty, 0.0f);
    // The limits apply only when both are set; otherwise the slowed speed is returned uncapped.
    if (capMin > 0.0f && capMax > 0.0f) {
        const float base = bio_.GetStats().GetBase(11);
        // The limits are percentages of the base run speed, not of the current one. A base of 5
        // with limits of 50 and 200 keeps the result between 2.5 and 10.
        return std::clamp(speed, capMin * 0.01f * base, capMax * 0.01f * base);
    }
    return speed;
}

float Character::GetAttackSpeed() const {
    float base = GetAttribute(14);
    if (combatManager_->GetAnimationStyle() == static_cast<int32_t>(WeaponStyle::DualHanded)) {
        // Only attribute 14 is halved for this style; attribute 12 is added in full afterwards.
        // Values of 2.0 and 0.3 give 1.3 before the slow and the cap.
        base *= 0.5f;
    }
    return CapAttackSpeed(combatManager_->ApplyAttackSpeedSlow(GetAttribute(12) + base));
}

float Character::GetSpellCastSpeed() const {
    return CapSpellCastSpeed(combatManager_->ApplySpellCastSpeedSlow(GetAttribute(13)));
}

// Call this after something has changed a speed while an animation is running. The bio is updated
// first, because the speeds below are computed from its attributes. States other than Attacking
// and Running keep their animation speed.
void Character::UpdateAnimationSpeed() {
    bio_.Update(this, 0);
    if (currentAnimationSet_ == nullptr) {
        return;
    }
    if (actionState_ == ActionState::Attacking) {
        currentAnimationSet_->SetSpeed(*this, GetAttackSpeed());
    } else if (actionState_ == ActionState::Running) {
        currentAnimationSet_->SetSpeed(*this, GetRunSpeed());
    }
}

void Character::SetMovementSkill(int32_t skillIndex, bool ending) {
    // The skill manager is told in every case, even when the flag below doesn't change.
    const bool answer = skillManager_->SetWarmUp(skillIndex, ending);
    if (!ending && answer) {
        movementSkill_ = true;
    } else if (ending && movementSkill_) {
        movementSkill_ = false;
    } else {
        return;
    }
    UpdateAnimationSpeed();
}

void Character::AddMoney(int64_t amount) {
    // The gold changes even when there is no engine to report achievements to. The amount may be
    // negative.
    gold_ = AddGold(gold_, amount);
    if (gEngine == nullptr) {
        return;
    }
    const std::string prefix = std::string(PlayStats::kAchievementPrefix) + ".";
    // The tests look at the new total, not at the amount added, and need one coin more than the
    // round number: 1000000 is not enough. A total of 1500000 reports all three, and does so on
    // every later call while it stays that high.
    if (gold_ >= 1000001) {
        gEngine->ReportAchievementProgress(prefix + "1000000golds", 100.0f);
    }
    if (gold_ >= 100001) {
        gEngine->ReportAchievementProgress(prefix + "100000golds", 100.0f);
    }
    if (gold_ >= 10001) {
        gEngine->ReportAchievementProgress(prefix + "10000golds", 100.0f);
    }
}

void Character::RemoveMoney(int64_t amount) {
    // A negative amount is treated as 0, so removing can't add gold. Taking 300 from 200 leaves 0.
    gold_ = AddGold(gold_, -std::max<int64_t>(amount, 0));
}

int32_t Character::GetLevel() const {
    return static_cast<int32_t>(experience_.GetLevel());
}
uint32_t Character::GetExperience() const {
    return experience_.GetExperience();
}
uint32_t Character::GetNextLevelExperience() const {
    return const_cast<ExperienceLevelControl&>(experience_).GetNextLevelExperience();
}
uint32_t Character::GetLevelStartExperience() const {
    return const_cast<ExperienceLevelControl&>(experience_).GetLevelStartExperience();
}
bool Character::IsAtMaximumLevel() const {
    return experience_.IsMaxLevel();
}
int32_t Character::GetAttributePoints() const {
    return experience_.GetAttributePoints();
}
int32_t Character::GetSkillPoints() const {
    return experience_.GetSkillPoints();
}
uint32_t Character::GetKillExperience(uint32_t playerId) const {
    // The level is held at 0 or above before the conversion, since -1 would turn into 4294967295.
    return TheGameEngine().ComputeKillExperience(static_cast<uint32_t>(std::max(GetLevel(), 0)), playerId,
                                                 GetExperience());
}
void Character::AddAttributePoints(int32_t n) {
    experience_.AddAttributePoints(n);
}
void Character::AddSkillPoints(int32_t n) {
    experience_.AddSkillPoints(n);
}
void Character::SpendSkillPoint() {
    experience_.UseSkillPoint();
}

float Character::GetAttribute(int32_t index) const {
    return bio_.GetStat(index);
}
float Character::GetAttributeModifier(int32_t index) const {
    return bio_.GetStatPercent(index);
}
float Character::GetLife() const {
    return bio_.GetCurrentLife();
}
float Character::GetMana() const {
    return bio_.GetCurrentMana();
}
void Character::SpendMana(float amount) {
    // The statistics count the full amount asked for, without looking at how much mana is left.
    GetPlayStats().OnManaUsed(amount);
    bio_.AddManaDrain(amount);
}

void Character::LoseLife(const std::string& statisticsKey, float amount) {
    // An invincible or immune character loses nothing, and nothing is counted in the statistics
    // either.
    if (invincible_ || damageImmune_) {
        return;
    }
    bio_.TakeDamage(amount);
    // The key names the statistics category the loss is counted under (a skill's upkeep is "6").
    int32_t category = 0;
    const char* first = statisticsKey.data();
    // Parsing stops at the first character that isn't a digit and never throws. A key without a
    // leading number leaves the category at 0.
    std::from_chars(first, first + statisticsKey.size(), category);
    GetPlayStats().OnDamageReceived(DamageKey{category, 0}, amount);
}

float Character::GetMaxLife() const {
    return bio_.GetMaxLife();
}
float Character::GetMaxMana() const {
    return bio_.GetMaxMana();
}

int32_t Character::GetLifeForDisplay() const {
    const float life = GetLife();
    // Plain truncation would show 0 for a life of 0.4 while the character is still alive. Above 1
    // the fraction is dropped, so 57.9 shows as 57.
    if (life > 0.0f && life <= 1.0f) {
        return 1;
    }
    return static_cast<int32_t>(life);
}

// Shared by all the increment and decrement methods below, which pass the numbers 1 to 5; these
// must match the values of `CharacterStat`. With `spendPoint` the amount is ignored and the
// experience control returns the step, so the points and the base stat change together.
void Character::StepBaseAttribute(int32_t code, bool up, float amount, bool spendPoint) {
    float step = amount;
    if (spendPoint) {
        ExperienceLevelControl& e = experience_;
        switch (static_cast<CharacterStat>(code)) {
        case CharacterStat::Strength:
            step = static_cast<float>(up ? e.SpendStrengthPoint() : e.RefundStrengthPoint());
            break;
        case CharacterStat::Dexterity:
            step = static_cast<float>(up ? e.SpendDexterityPoint() : e.RefundDexterityPoint());
            break;
        case CharacterStat::Intelligence:
            step = static_cast<float>(up ? e.SpendIntelligencePoint() : e.RefundIntelligencePoint());
            break;
        case CharacterStat::Life:
            step = static_cast<float>(up ? e.SpendLifePoint() : e.RefundLifePoint());
            break;
        case CharacterStat::Mana:
            step = static_cast<float>(up ? e.SpendManaPoint() : e.RefundManaPoint());
            break;
        default:
            // Without a matching stat no point was spent or refunded, so the base stat must not
            // change either.
            return;
        }
    }
    if (up) {
        bio_.IncreaseBaseStat(code, this, step);
    } else {
        bio_.DecreaseBaseStat(code, this, step);
    }
}

// The 0 is only a placeholder, as the step comes from spending the point.
void Character::IncrementBaseStrength() {
    StepBaseAttribute(1, true, 0.0f, true);
}
void Character::IncrementBaseDexterity() {
    StepBaseAttribute(2, true, 0.0f, true);
}
void Character::IncrementBaseIntelligence() {
    StepBaseAttribute(3, true, 0.0f, true);
}
void Character::IncrementBaseLife() {
    StepBaseAttribute(4, true, 0.0f, true);
}
void Character::IncrementBaseMana() {
    StepBaseAttribute(5, true, 0.0f, true);
}
void Character::DecrementBaseStrength() {
    StepBaseAttribute(1, false, 0.0f, true);
}
void Character::DecrementBaseDexterity() {
    StepBaseAttribute(2, false, 0.0f, true);
}
void Character::DecrementBaseIntelligence() {
    StepBaseAttribute(3, false, 0.0f, true);
}
void Character::DecrementBaseLife() {
    StepBaseAttribute(4, false, 0.0f, true);
}
void Character::DecrementBaseMana() {
    StepBaseAttribute(5, false, 0.0f, true);
}
// This overload, like the three after it, changes the base stat by a given amount and leaves the
// attribute points untouched.
void Character::IncrementBaseLife(float amount) {
    StepBaseAttribute(4, true, amount, false);
}
void Character::IncrementBaseMana(float amount) {
    StepBaseAttribute(5, true, amount, false);
}
void Character::DecrementBaseLife(float amount) {
    StepBaseAttribute(4, false, amount, false);
}
void Character::DecrementBaseMana(float amount) {
    StepBaseAttribute(5, false, amount, false);
}

void Character::AddExperience(uint32_t amount, bool quiet) {
    const float bonus = GetAttribute(46);
    if (bonus != 0.0f) {
        // Attribute 46 is a percentage, and adding 0.5 rounds to the nearest whole point. An
        // amount of 130 with a bonus of 12 gains 15.6, rounded to 16, for 146 in total.
        amount += static_cast<uint32_t>(static_cast<float>(amount) * 0.01f * bonus + 0.5f);
    }
    // Nothing gained means no floating text, no level check and no statistics.
    if (amount == 0) {
        return;
    }
    GameEvent_FloatingText gain;
    gain.text = LocalizationManager::Instance().Format("IncreaseExperienceFormat", amount);
    gain.position = GetCoords().GetOrigin();
    gain.objectId = GetObjectId();
    gain.styleName = TheGameEngine().GetGameEngineTable().GetString("IncreaseExperienceStyle", "");
    EventManager::Instance()->SendEvent(gain, "GameEvent_FloatingText");
    // True means a level was gained. The new level is already in place by now, so the mastery
    // check below reads the raised value.
    if (experience_.AddExperience(amount)) {
        bio_.RequestRefill();
        skillManager_->CheckMasteryUnlock(GetLevel());
        GameEvent_PlayerLevelUp levelUp;
        levelUp.characterId = GetObjectId();
        EventManager::Instance()->SendEvent(levelUp, "GameEvent_PlayerLevelUp");
        // `quiet` holds back only the sound and the particle effect; the refill, the event and the
        // statistics go ahead regardless.
        if (!quiet) {
            SoundPak* sound = GetSoundPak(CharacterSound::LevelUp);
            // The sound plays only for the local player's own character, while the effect shows on
            // whichever character levels up.
            if (sound != nullptr && TheGameEngine().GetLocalPlayerId() == GetObjectId()) {
                sound->Play(true, nullptr, 1.0f);
            }
            if (!levelUpFx_.empty()) {
                effects_->PlayParticleEffect(levelUpFx_, "");
            }
        }
        GetPlayStats().OnLevelUp();
    }
    // Counts the amount with the bonus included, with or without a new level.
    GetPlayStats().OnExperienceGained(static_cast<int32_t>(amount));
}

// Hands out each part of the bonus that isn't zero. `count` serves only as a yes or no for the
// restore and doesn't multiply anything.
void Character::ApplyReward(const Bonus& bonus, int32_t source, int32_t count) {
    bio_.Update(this, 0);
    const BioRestore restore{bonus.lifePoints, bonus.lifePercent, bonus.manaPoints, bonus.manaPercent};
    // The heal has to be worked out before the restore is applied, while the bio still holds the
    // life from before. Asked afterwards, it would be measured against life that is already
    // restored.
    const float healed = bio_.GetEffectiveHeal(restore);
    bio_.ApplyRestore(restore, count != 0);
    if (bonus.experience != 0) {
        // Not quiet, so a level gained through a reward has its sound and effect. Its refill is
        // requested after the restore above.
        AddExperience(bonus.experience, false);
    }
    if (bonus.gold != 0) {
        // A negative gold value passes through here as well and lowers the gold, down to 0 at
        // most.
        AddMoney(bonus.gold);
    }
    if (bonus.attributePoints != 0) {
        AddAttributePoints(bonus.attributePoints);
    }
    if (bonus.skillPoints != 0) {
        AddSkillPoints(bonus.skillPoints);
        GameEvent_PlayerSkillUp skillUp;
        skillUp.characterId = GetObjectId();
        EventManager::Instance()->SendEvent(skillUp, "GameEvent_PlayerSkillUp");
    }
    if (!bonus.effectName.empty()) {
        effects_->PlayParticleEffect(bonus.effectName, "");
    }
    // Only a real heal is counted, under the source the caller named; a restore of mana alone
    // leaves this statistic as it is.
    if (healed > 0.0f) {
        GetPlayStats().OnHealed(source, healed);
    }
}

} // namespace GAME
