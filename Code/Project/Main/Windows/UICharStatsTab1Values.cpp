// The values of the statistics page: expected values from the hero's bio, equipment and
// collected attribute bonuses, worked out every frame the page is shown.
#include "Engine/Animation/AnimationSet.h"
#include "Engine/Graphics/FontStyle.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Attributes/CharacterStats.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/Armor.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/PlayStats.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Widgets/UISimpleTextBox.h"
#include "Main/Windows/UICharStatsTab1.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

/// The animation kind of a plain attack.
constexpr int kAttackAnimationKind = 16;

/// Defence kinds the page sums.
namespace Defense {
// kLife and kSlowLifeLeach are shown as one sum in the life drain row. kBlockModifier is added to
// a shield's block chance, not to the damage it blocks, and kArmor is summed both for each worn
// item and for the skills.
constexpr int32_t kPierce = 4, kCold = 5, kFire = 6, kPoison = 7, kLightning = 8, kLife = 9, kDisruption = 11,
                  kBleeding = 13, kSlowLifeLeach = 18, kSlowManaLeach = 19, kArmor = 30, kStun = 34,
                  kBlockModifier = 43;
} // namespace Defense

// Cuts the fraction, so 12.9 gives 12. Zero, negative values and NaN fail the comparison and give
// 0, which matters because converting a negative float to an unsigned type is undefined. The value
// must stay below 2^32 for the same reason.
uint32_t Unsigned(float value) {
    return value > 0.0f ? static_cast<uint32_t>(value) : 0u;
}

// Expects a value already in percent: 25 stands for 25 percent, not 0.25.
std::wstring Percent(float value) {
    return LocalizationManager::Instance().Format("tagCPercentageValue", static_cast<double>(value));
}

/// The text cut to the width of its widget when its style is known.
std::wstring Fitted(const UIText& widget, const std::wstring& text) {
    // The style is looked up only once its name is known to exist; a widget without a known style
    // has no font to measure with, so its text comes back whole.
    if (widget.GetStyleName().empty() || !FontStyleManager::Instance().HasStyle(widget.GetStyleName())) {
        return text;
    }
    const FontStyle& style = FontStyleManager::Instance().GetStyle(widget.GetStyleName());
    return FitTextToWidth(text, style.font, style.size, style.attributes, static_cast<int32_t>(widget.GetRect().width));
}

// Resolves one item's defence in an accumulator of its own, so the result holds that item's armour
// and nothing from other items or skills. The attributes must be added before ResolveDefense, and
// the sum read after it. An empty place counts as 0.
float ArmorOf(Item* item, Player& player) {
    if (item == nullptr) {
        return 0.0f;
    }
    CombatDisplayAccumulator accumulator;
    item->AddDefenseAttributes(accumulator, 1);
    accumulator.ResolveDefense(&player, UICharStatsTab::kUnscaled, 0.0f, 0.0f, 0.0f);
    return accumulator.SumAttribute(Defense::kArmor);
}

/// The instant and over-time damage of a resolved accumulator, added together.
float SumDamage(const CombatDisplayAccumulator& accumulator) {
    float absolute = 0.0f;
    float overTime = 0.0f;
    accumulator.GetTotals(absolute, overTime);
    return absolute + overTime;
}

// Base and bonus stay apart because the rollover lists them separately. The zero defaults let a
// hand that takes no part in the attack count as no damage.
struct HandDamage {
    float base = 0.0f;
    float bonus = 0.0f;
};

/// A hand's damage: the weapon alone (its damage attributes and modifiers, or the unarmed base),
/// and what the whole attack adds over it (the hero's, its items' and its skills' offence).
HandDamage DamageOfHand(uint32_t handId, Player& player) {
    // Two accumulators are resolved independently, one for the weapon and one for the whole
    // attack, and the bonus is their difference. Sharing one would mix the weapon's share into the
    // total and leave nothing to subtract.
    CombatDisplayAccumulator weaponAlone;
    weaponAlone.Seed(0);
    // Id 0, or an id that yields no weapon, takes the unarmed branch, so a bare hand still has a
    // base damage.
    if (auto* weapon = handId != 0 ? ObjectManager::Instance().GetObject<Weapon>(handId) : nullptr) {
        weapon->AddDamageAttributes(weaponAlone, 1);
        weapon->AddDamageModifiers(weaponAlone, 1);
    } else {
        player.GetCombatManager().AddHandDamage(weaponAlone);
    }
    weaponAlone.ResolveDamage(&player, UICharStatsTab::kUnscaled, 0.0f, 0.0f, 0.0f);
    HandDamage hand;
    hand.base = SumDamage(weaponAlone);

    CombatDisplayAccumulator wholeAttack;
    wholeAttack.Seed(0);
    SkillManager& skills = player.GetSkillManager();
    skills.AddDamageAttributes(handId, wholeAttack);
    skills.AddDamageModifiers(wholeAttack);
    wholeAttack.ResolveDamage(&player, UICharStatsTab::kUnscaled, 0.0f, 0.0f, 0.0f);
    // A weapon worth 40 in an attack worth 65 gives base 40 and bonus 25. If the whole attack
    // resolves to 35, the bonus stops at 0 and the base stays 40, so the shown total does not drop
    // below the weapon's own damage.
    hand.bonus = std::max(SumDamage(wholeAttack) - hand.base, 0.0f);
    return hand;
}

/// The shared play-time cache from the hero's statistics, when it is due.
void RefreshPlayTime(Player& player, bool dirty) {
    // The cache is shared, and its counter is advanced by Update. The play time is worked out
    // again once the counter passes kPlayTimeRefreshMs, or at once when the page is dirty;
    // otherwise the cached split is kept.
    PlayTimeCache& cache = UICharStatsTab::GetPlayTimeCache();
    if (cache.counterMs <= UICharStatsTab::kPlayTimeRefreshMs && !dirty) {
        return;
    }
    const auto m = static_cast<int32_t>(player.GetPlayStats().GetPlayTimeMinutes());
    cache.minutes = m % 60;
    // Days must be set before hours, which subtract them. 3005 minutes give 5 minutes, 2 days, and
    // 50 - 48 = 2 hours.
    cache.days = m / 1440;
    cache.hours = m / 60 - 24 * cache.days;
    cache.counterMs = 0;
}

} // namespace

// Reads the hero's bio as it stands, so the caller must refresh it first; Update does so at its
// start.
void FillAbilityRows(Player& player, const StatRows& rows) {
    LocalizationManager& texts = LocalizationManager::Instance();
    const CharacterBio& bio = player.GetBio();
    const auto base = [&](CharacterStat stat) { return bio.GetBioStat(static_cast<int32_t>(stat)); };
    const auto cur = [&](CharacterStat stat) { return bio.GetStat(static_cast<int32_t>(stat)); };
    // Regeneration is evaluated twice: from the bio's base stat with no percentage, then from the
    // current stat with its percentage. The rollover gets the first result as base and the
    // difference as bonus.
    const float lifeBase = player.EvaluateLifeRegen(base(CharacterStat::LifeRegen), 0.0f, 1.0f)[0];
    const float lifeTotal = player.EvaluateLifeRegen(
        cur(CharacterStat::LifeRegen), bio.GetStatPercent(static_cast<int32_t>(CharacterStat::LifeRegen)), 1.0f)[0];
    rows(StatRowId::LifeRegen).SetText(texts.Format("Float2Format", static_cast<double>(lifeTotal)));
    rows(StatRowId::LifeRegen).SetRolloverValue(lifeBase, lifeTotal - lifeBase);
    const float manaBase = player.EvaluateManaRegen(base(CharacterStat::ManaRegen), 0.0f, 1.0f)[0];
    const float manaTotal = player.EvaluateManaRegen(
        cur(CharacterStat::ManaRegen), bio.GetStatPercent(static_cast<int32_t>(CharacterStat::ManaRegen)), 1.0f)[0];
    rows(StatRowId::ManaRegen).SetText(texts.Format("Float2Format", static_cast<double>(manaTotal)));
    rows(StatRowId::ManaRegen).SetRolloverValue(manaBase, manaTotal - manaBase);

    const auto speed = [&](StatRowId row, float current, CharacterStat stat) {
        const float b = base(stat);
        // Speed is shown relative to the hero's base and rounded to the nearest whole percent: 3.0
        // against a base of 2.5 gives 120. A base of 0 shows 0 instead of dividing by it.
        const float v = b != 0.0f ? std::floor(current / b * 100.0f + 0.5f) : 0.0f;
        rows(row).SetText(Percent(v));
        rows(row).SetRolloverValue(v);
    };
    speed(StatRowId::CastSpeed, player.GetSpellCastSpeed(), CharacterStat::SpellCastSpeed);
    speed(StatRowId::RunSpeed, player.GetRunSpeed(), CharacterStat::RunSpeed);
    const float offensive = player.ComputeOffensiveAbility(0.0f);
    // The row shows the whole part, while the rollover receives the value before the fraction is
    // cut.
    rows(StatRowId::OffensiveAbility).SetInteger(Unsigned(offensive));
    rows(StatRowId::OffensiveAbility).SetRolloverValue(offensive);
    const float defensive = player.ComputeDefensiveAbility(0.0f);
    rows(StatRowId::DefensiveAbility).SetInteger(Unsigned(defensive));
    rows(StatRowId::DefensiveAbility).SetRolloverValue(defensive);
}

// The accumulator must already be filled and resolved, since this function just sums from it. The
// dirty flag affects the play time alone, forcing it to be read again.
void FillResistanceAndRecordRows(Player& player, const StatRows& rows, CombatDisplayAccumulator& accumulator,
                                 bool dirty) {
    LocalizationManager& texts = LocalizationManager::Instance();
    const std::array<std::pair<StatRowId, float>, 5> secondary{
        {{StatRowId::Bleeding, accumulator.SumAttribute(Defense::kBleeding)},
         {StatRowId::LifeDrain,
          accumulator.SumAttribute(Defense::kSlowLifeLeach) + accumulator.SumAttribute(Defense::kLife)},
         {StatRowId::SpiritDrain, accumulator.SumAttribute(Defense::kSlowManaLeach)},
         {StatRowId::Stun, accumulator.SumAttribute(Defense::kStun)},
         {StatRowId::Disruption, accumulator.SumAttribute(Defense::kDisruption)}}};
    for (const auto& [row, v] : secondary) {
        rows(row).SetText(Percent(v));
        rows(row).SetRolloverValue(v);
    }

    PlayStats& stats = player.GetPlayStats();
    StatRow& monster = rows(StatRowId::GreatestMonster);
    // Fitted needs the widget itself for its style and width, so a row without a value widget is
    // skipped.
    if (monster.value != nullptr) {
        monster.SetText(Fitted(*monster.value, stats.GetGreatestMonsterKilledName()));
    }
    const uint32_t monsterLevel = stats.GetGreatestMonsterKilledLevel();
    // Level 0 leaves the row blank rather than showing a level of zero.
    rows(StatRowId::GreatestMonsterLevel)
        .SetText(monsterLevel == 0 ? std::wstring() : texts.Format("tagCLevel", monsterLevel));
    const auto count = [&](StatRowId row, float v) {
        rows(row).SetInteger(Unsigned(v));
        rows(row).SetRolloverValue(v);
    };
    count(StatRowId::MonstersKilled, static_cast<float>(stats.GetNumberOfKills()));
    // Must run before the cache is read for the play time row, or the row would show the previous
    // split on the frame a refresh falls due.
    RefreshPlayTime(player, dirty);
    const PlayTimeCache& time = UICharStatsTab::GetPlayTimeCache();
    rows(StatRowId::PlayTime).SetText(texts.Format("tagCTimeNumber", time.days, time.hours, time.minutes));
    count(StatRowId::GreatestDamage, stats.GetGreatestDamageInflicted());
    count(StatRowId::Deaths, static_cast<float>(stats.GetNumberOfDeaths()));
}

// Fills the damage, block and armour rows and the values of the armour window. attackRatio is the
// unrounded attack speed, 1.0 being the hero's base pace. Without a controller there is no
// equipment: both hands count as empty, so unarmed damage is shown and worn armour is 0.
void UICharStatsTab1::UpdateDamage(Player& player, float attackRatio) {
    auto* controller = ObjectManager::Instance().GetObject<ControllerPlayer>(player.GetControllerId());
    const EquipmentCtrl* equipment = controller != nullptr ? &controller->GetEquipmentCtrl() : nullptr;
    ObjectManager& objects = ObjectManager::Instance();
    // Place 8 is the right hand and place 9 the left; an id of 0 means the hand is empty.
    const uint32_t rightId = equipment != nullptr ? equipment->GetItemInPlace(8, 0) : 0;
    const uint32_t leftId = equipment != nullptr ? equipment->GetItemInPlace(9, 0) : 0;
    auto* left = leftId != 0 ? objects.GetObject<Weapon>(leftId) : nullptr;
    // A shield is also reached as a Weapon here and is told apart by its kind, 9. It must not
    // count as a striking hand, or its damage would be averaged with the right hand's.
    const bool shield = left != nullptr && left->GetWeaponKind() == 9;
    HandDamage leftHand;
    HandDamage rightHand;
    if (left != nullptr && !shield) {
        leftHand = DamageOfHand(leftId, player);
    }
    // An empty right hand fights bare-handed unless the left holds something other than a shield.
    if (rightId != 0 || leftId == 0 || shield) {
        rightHand = DamageOfHand(rightId, player);
    }
    // The left hand's damage stands when the left holds a weapon and the right is empty. With a
    // shield or an empty left hand, the right hand's damage replaces it.
    HandDamage chosen = leftHand;
    if (shield || leftId == 0) {
        chosen = rightHand;
    } else if (rightId != 0) {
        // Two hands strike in turn: a two-handed weapon stands in both places and averages to itself.
        chosen = {(leftHand.base + rightHand.base) * 0.5f, (leftHand.bonus + rightHand.bonus) * 0.5f};
    }
    const float base = chosen.base;
    const float bonus = chosen.bonus;
    // Both parts are cut to whole numbers before they are added, so the row equals the sum of the
    // rollover's parts: 40.6 and 15.7 show 40 + 15 = 55, not 56.
    const uint32_t bu = Unsigned(base);
    const uint32_t xu = Unsigned(bonus);
    const uint32_t total = bu + xu;
    GetRow(StatRowId::TotalDamage).SetInteger(total);
    GetRow(StatRowId::TotalDamage).SetRolloverValue(static_cast<float>(bu), static_cast<float>(xu));
    // Uses the whole-number total: 55 at a ratio of 1.5 gives 82.5, shown as 82 with 82.5 in the
    // rollover.
    const float dps = static_cast<float>(total) * attackRatio;
    GetRow(StatRowId::Dps).SetInteger(Unsigned(dps));
    GetRow(StatRowId::Dps).SetRolloverValue(dps);

    // Looked up again as a shield, the type that supplies block chance and block value. Anything
    // else in the left hand leaves this null, and both block rows show 0.
    auto* held = leftId != 0 ? objects.GetObject<WeaponArmor_Shield>(leftId) : nullptr;
    float chance = 0.0f;
    float blockBonus = 0.0f;
    float value = 0.0f;
    float shown = 0.0f;
    if (held != nullptr) {
        chance = held->GetBlockChance();
        CombatDisplayAccumulator accumulator;
        player.CollectAttributeBonuses(accumulator);
        accumulator.ResolveDefense(&player, UICharStatsTab::kUnscaled, 0.0f, 0.0f, 0.0f);
        blockBonus = accumulator.SumAttribute(Defense::kBlockModifier);
        value = std::floor(held->GetBlockValue() + 0.5f);
        // Chance and bonus are added before rounding: 20 and 7.6 show 28, while the rollover keeps
        // the two apart.
        shown = std::floor(chance + 0.5f + blockBonus);
    }
    GetRow(StatRowId::BlockChance).SetText(Percent(shown));
    GetRow(StatRowId::BlockChance).SetRolloverValue(chance, blockBonus);
    GetRow(StatRowId::DamageBlocked).SetInteger(Unsigned(value));
    GetRow(StatRowId::DamageBlocked).SetRolloverValue(value);

    float head = 0.0f;
    float torso = 0.0f;
    float arm = 0.0f;
    float leg = 0.0f;
    if (equipment != nullptr) {
        const auto worn = [&](int32_t place) { return objects.GetObject<Item>(equipment->GetItemInPlace(place, 0)); };
        Item* item = worn(3);
        // The item's type is checked as well as its place, so an item of another kind contributes
        // 0. The arm place accepts any Armor rather than one specific class.
        torso = item != nullptr && item->IsA<ArmorProtective_UpperBody>() ? ArmorOf(item, player) : 0.0f;
        item = worn(4);
        leg = item != nullptr && item->IsA<ArmorProtective_LowerBody>() ? ArmorOf(item, player) : 0.0f;
        item = worn(1);
        head = item != nullptr && item->IsA<ArmorProtective_Head>() ? ArmorOf(item, player) : 0.0f;
        item = worn(7);
        arm = item != nullptr && item->IsA<Armor>() ? ArmorOf(item, player) : 0.0f;
    }
    // Armour from skills is collected once for the hero and kept out of the body parts, so the
    // window can list it as a separate bonus.
    CombatDisplayAccumulator skills;
    player.GetSkillManager().ContributeDefenseAttributes(skills);
    skills.ResolveDefense(&player, UICharStatsTab::kUnscaled, 0.0f, 0.0f, 0.0f);
    const float skillBonus = skills.SumAttribute(Defense::kArmor);
    // The sum is cut once, but the window cuts each part, so its parts can add up to less than the
    // row: 10.6 and 20.6 show 31 here, but 10 and 20 there.
    GetRow(StatRowId::Armor).SetInteger(Unsigned(leg + arm + torso + head + skillBonus));
    armorWindow_.SetHeadValue(static_cast<int32_t>(head));
    armorWindow_.SetTorsoValue(static_cast<int32_t>(torso));
    armorWindow_.SetArmValue(static_cast<int32_t>(arm));
    armorWindow_.SetLegValue(static_cast<int32_t>(leg));
    armorWindow_.SetBonusValue(static_cast<int32_t>(skillBonus));
}

// Looks the hero up on each call; if there is none, the rows keep their last texts and no timer
// advances. The order matters: the bio is refreshed before it is read, accumulator_ is prepared by
// RefillCheck before each group of resistances, and valuesDirty_ is cleared last.
void UICharStatsTab1::Update(uint32_t elapsedMs) {
    Player* player = FindPlayer();
    if (player == nullptr) {
        return;
    }
    player->RefreshBio();
    const auto t = static_cast<int32_t>(elapsedMs);
    refreshTimerMs_ += t;
    GetPlayTimeCache().counterMs += t;
    LocalizationManager& texts = LocalizationManager::Instance();
    const StatRows rows = [this](StatRowId id) -> StatRow& { return GetRow(id); };
    const CharacterBio& bio = player->GetBio();
    const auto base = [&](CharacterStat stat) { return bio.GetBioStat(static_cast<int32_t>(stat)); };
    const auto cur = [&](CharacterStat stat) { return bio.GetStat(static_cast<int32_t>(stat)); };

    StatRow& name = GetRow(StatRowId::Name);
    if (name.value != nullptr) {
        name.SetText(Fitted(*name.value, player->GetPlayerName()));
    }
    GetRow(StatRowId::Level).SetText(texts.Format("tagCLevel", player->GetLevel()));
    StatRow& className = GetRow(StatRowId::Class);
    if (className.value != nullptr) {
        className.SetText(Fitted(*className.value, player->GetClassName()));
    }
    GetRow(StatRowId::Experience)
        .SetText(texts.Format("tagCXP", player->GetExperience(), player->GetNextLevelExperience()));

    const auto pair = [](int32_t a, int32_t b) { return std::to_wstring(a) + L" / " + std::to_wstring(b); };
    GetRow(StatRowId::Life).SetText(pair(player->GetLifeForDisplay(), static_cast<int32_t>(cur(CharacterStat::Life))));
    GetRow(StatRowId::Life)
        .SetRolloverValue(base(CharacterStat::Life), cur(CharacterStat::Life) - base(CharacterStat::Life));
    GetRow(StatRowId::Mana)
        .SetText(pair(static_cast<int32_t>(player->GetMana()), static_cast<int32_t>(cur(CharacterStat::Mana))));
    // The maximum is truncated before the base is taken off, in line with the whole number in the
    // row: 250.7 with a base of 200 gives a bonus of 50, not 50.7.
    GetRow(StatRowId::Mana)
        .SetRolloverValue(base(CharacterStat::Mana), std::trunc(cur(CharacterStat::Mana)) - base(CharacterStat::Mana));
    const std::array<std::pair<StatRowId, CharacterStat>, 3> attributes{
        {{StatRowId::Strength, CharacterStat::Strength},
         {StatRowId::Dexterity, CharacterStat::Dexterity},
         {StatRowId::Intelligence, CharacterStat::Intelligence}}};
    for (const auto& [row, stat] : attributes) {
        GetRow(row).SetInteger(Unsigned(cur(stat)));
        GetRow(row).SetRolloverValue(base(stat), cur(stat) - base(stat));
    }

    const int32_t points = player->GetAttributePoints();
    for (UIButtonStatic& button : attributeButtons_) {
        // Set on every update, so the buttons come back as soon as points are gained and go dead
        // when the last one is spent.
        button.SetDisabled(points == 0, points == 0);
    }
    StatRow& unused = GetRow(StatRowId::UnusedPoints);
    if (points == 0) {
        unused.SetText(L"");
    } else if (points == 1) {
        unused.SetText(texts.Format("tagCPointsSingular", 1));
    } else {
        unused.SetText(texts.Format("tagCPoints", points));
    }
    // The pulse advances only while points are left to spend. At 0 the widget stops using its own
    // colour, so the last pulse colour does not linger.
    if (pulse_ != nullptr && unused.value != nullptr) {
        if (points != 0) {
            unused.value->SetColor(pulse_->Update(t));
        }
        unused.value->SetUseOwnColor(points != 0);
    }

    RefillCheck(*player, true);
    const std::array<std::pair<StatRowId, int32_t>, 5> primary{{{StatRowId::Fire, Defense::kFire},
                                                                {StatRowId::Cold, Defense::kCold},
                                                                {StatRowId::Lightning, Defense::kLightning},
                                                                {StatRowId::Poison, Defense::kPoison},
                                                                {StatRowId::Pierce, Defense::kPierce}}};
    for (const auto& [row, kind] : primary) {
        const float v = accumulator_->SumAttribute(kind);
        GetRow(row).SetText(Percent(v));
        GetRow(row).SetRolloverValue(v);
    }

    const float attackBase = base(CharacterStat::AttackSpeed);
    // A base of 0 gives a ratio of 0, which also brings the damage per second to 0.
    float ratio = attackBase != 0.0f ? player->GetAttackSpeed() / attackBase : 0.0f;
    // An armed style swings at the pace of its own attack animation against the default one.
    if (!player->HasWeaponStyleZero()) {
        const AnimationSet* set = player->GetAnimationSet();
        const float length = set != nullptr ? set->GetAnimationLength(kAttackAnimationKind) : 0.0f;
        if (length > 0.0f) {
            // The length check keeps this from dividing by zero. An attack animation of 900
            // against a default of 600 multiplies the ratio by 1.5.
            ratio *= player->GetAttackAnimationLength() / length;
        }
    }
    // Rounding is for display; UpdateDamage receives the unrounded ratio, so the damage per second
    // does not inherit the rounding.
    const float attack = std::floor(ratio * 100.0f + 0.5f);
    GetRow(StatRowId::AttackSpeed).SetText(Percent(attack));
    GetRow(StatRowId::AttackSpeed).SetRolloverValue(attack);
    UpdateDamage(*player, ratio);
    // Runs after UpdateDamage, which has just set the window's values, so the window updates with
    // this frame's armour.
    armorWindow_.Update(elapsedMs);

    FillAbilityRows(*player, rows);
    // accumulator_ serves both groups of resistances, so it is prepared again, with the other
    // argument, before the secondary ones are summed.
    RefillCheck(*player, false);
    FillResistanceAndRecordRows(*player, rows, *accumulator_, valuesDirty_);
    // Cleared after its last use, as the call above passes it on to force a fresh play time.
    valuesDirty_ = false;
}

} // namespace GAME
