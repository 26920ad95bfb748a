/*
 * Rebuilds a piece of equipment from its table records and answers for the result: cost,
 * requirements, bonuses, pictures and description. Load reads the item's own record, notes the
 * starting requirements and classification and compiles the designer equations. OnReplicaInfoSet
 * then resets the item to those values, rolls the five stores with a generator seeded from the
 * replica, adds the prefix and suffix, and evaluates the equations. Load must therefore come
 * first. The relic is a separate object found by id, and the getters and Add methods combine its
 * share with the item's at the time of the call. Attaching to a character applies the skill
 * augments and the set membership, and detaching takes them back.
 */
#include "Game/Items/ItemEquipment.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/RacialBonus.h"
#include "Game/Items/ItemRelic.h"
#include "Game/Items/ItemSet.h"
#include "Game/Items/ItemSkillAugment.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Log.h"
#include "Utility/Random/RandomUniform.h"

#include <algorithm>

namespace GAME {

GAME_REGISTER_CLASS(ItemEquipment, Item);

namespace {

// These triples hold character attribute numbers, indexed 0 strength, 1 dexterity, 2 intelligence.
// GetReductionPercent indexes them with the same number, so the order inside a triple matters.
constexpr std::array<int32_t, 3> kNone{0, 0, 0};
// Goes in the category column of the weapon rows, and its reductions add to those of the kind. A
// sword's dexterity reduction sums attributes 24 and 27.
constexpr std::array<int32_t, 3> kWeaponCategory{23, 24, 25};
constexpr std::array<int32_t, 3> kMelee{26, 27, 28};
constexpr std::array<int32_t, 3> kHunting{29, 30, 31};
constexpr std::array<int32_t, 3> kStaff{32, 33, 34};
constexpr std::array<int32_t, 3> kShield{35, 36, 37};
constexpr std::array<int32_t, 3> kArmor{38, 39, 40};
constexpr std::array<int32_t, 3> kJewelry{41, 42, 43};
constexpr MarketCategory kArmorTab = MarketCategory::Armor;
constexpr MarketCategory kMeleeTab = MarketCategory::Melee;
constexpr MarketCategory kRangedTab = MarketCategory::RangedAndMagical;
constexpr MarketCategory kOtherTab = MarketCategory::Other;

// clang-format off
const EquipmentKindRow kEquipmentKinds[] = {
    // class                       body right left market    weapon cost equation              word         category        kind      armour part
    {"ItemEquipment",              0, 0, 0,  kOtherTab,  0, "",                        "",          kNone,           kNone,    false, 0},
    {"Armor",                      0, 0, 0,  kOtherTab,  0, "armorCostEquation",       "",          kNone,           kNone,    true,  0},
    {"ArmorProtective",            0, 0, 0,  kArmorTab,  0, "armorCostEquation",       "",          kNone,           kArmor,   true,  0},
    {"ArmorProtective_Head",       1, 0, 0,  kArmorTab,  0, "armorCostEquation",       "head",      kNone,           kArmor,   true,  2},
    {"ArmorProtective_UpperBody",  3, 0, 0,  kArmorTab,  0, "armorCostEquation",       "upperBody", kNone,           kArmor,   true,  3},
    {"ArmorProtective_LowerBody",  4, 0, 0,  kArmorTab,  0, "armorCostEquation",       "lowerBody", kNone,           kArmor,   true,  5},
    {"ArmorProtective_Forearm",    6, 0, 0,  kArmorTab,  0, "armorCostEquation",       "forearm",   kNone,           kArmor,   true,  4},
    {"ArmorJewelry",               0, 0, 0,  kOtherTab,  0, "jewelryCostEquation",     "",          kNone,           kJewelry, true,  0},
    {"ArmorJewelry_Ring",          5, 0, 0,  kOtherTab,  0, "jewelryCostEquation",     "ring",      kNone,           kJewelry, true,  0},
    {"ArmorJewelry_Bracelet",      6, 0, 0,  kOtherTab,  0, "jewelryCostEquation",     "bracelet",  kNone,           kJewelry, true,  0},
    {"ArmorJewelry_Amulet",        2, 0, 0,  kOtherTab,  0, "jewelryCostEquation",     "amulet",    kNone,           kJewelry, true,  0},
    {"ArmorMisc",                  0, 0, 0,  kArmorTab,  0, "armorCostEquation",       "",          kNone,           kArmor,   true,  0},
    {"ArmorMisc_Vestment",         3, 0, 0,  kArmorTab,  0, "armorCostEquation",       "",          kNone,           kArmor,   true,  0},
    {"ArmorMisc_Clothing",         9, 0, 0,  kArmorTab,  0, "armorCostEquation",       "",          kNone,           kArmor,   true,  0},
    {"Weapon",                     0, 0, 0,  kOtherTab,  1, "weaponCostEquation",      "",          kWeaponCategory, kNone,    false, 0},
    {"WeaponMelee",                8, 2, 1,  kOtherTab,  1, "weaponCostEquation",      "",          kWeaponCategory, kMelee,   false, 0},
    {"WeaponMelee_Sword",          8, 2, 1,  kMeleeTab,  3, "weaponCostEquation",      "sword",     kWeaponCategory, kMelee,   false, 0},
    {"WeaponMelee_Axe",            8, 2, 1,  kMeleeTab,  2, "weaponCostEquation",      "axe",       kWeaponCategory, kMelee,   false, 0},
    {"WeaponMelee_Mace",           8, 2, 1,  kMeleeTab,  4, "weaponCostEquation",      "mace",      kWeaponCategory, kMelee,   false, 0},
    {"WeaponHunting",              8, 0, 0,  kOtherTab,  1, "weaponCostEquation",      "",          kWeaponCategory, kHunting, false, 0},
    {"WeaponHunting_Bow",          8, 0, 4,  kRangedTab, 6, "weaponRangedCostEquation","bow",       kWeaponCategory, kHunting, false, 0},
    {"WeaponHunting_Spear",        8, 8, 0,  kRangedTab, 5, "weaponCostEquation",      "spear",     kWeaponCategory, kHunting, false, 0},
    {"WeaponMagical",              8, 0, 0,  kRangedTab, 1, "weaponCostEquation",      "",          kWeaponCategory, kNone,    false, 0},
    {"WeaponMagical_Staff",        8, 0, 16, kRangedTab, 7, "weaponRangedCostEquation","staff",     kWeaponCategory, kStaff,   false, 0},
    {"WeaponArmor",                7, 0, 0,  kOtherTab,  1, "weaponCostEquation",      "",          kWeaponCategory, kNone,    false, 0},
    {"WeaponArmor_Shield",         7, 0, 32, kArmorTab,  9, "shieldCostEquation",      "shield",    kWeaponCategory, kShield,  false, 0},
};
// clang-format on

/// Compiles one equation from the cost record, or leaves none; a failure is logged.
std::unique_ptr<DesignerEquation_Algebra> CompileEquation(const LoadTable& costRecord, const std::string& key,
                                                          EquationInterface_Algebra* variables, const char* failure) {
    // An empty key or an empty text means that the class or the cost record has no such equation.
    // That is a normal case, so it returns null without logging; a text that fails to parse is
    // logged.
    if (key.empty()) {
        return nullptr;
    }
    const std::string text = costRecord.GetString(key, "");
    if (text.empty()) {
        return nullptr;
    }
    auto equation = std::make_unique<DesignerEquation_Algebra>();
    // The equation is bound to the raw `variables` pointer, here the item that also owns the
    // equation, so the two share one lifetime.
    if (!equation->Parse(text, variables)) {
        Log(LogLevel::Error, "%s", failure);
        return nullptr;
    }
    return equation;
}

} // namespace

// Compares whole names in table order, so "WeaponMelee" finds its own row and not that of
// "WeaponMelee_Sword". The result points into the constant table and stays valid for the whole
// run; an unknown name gives null.
const EquipmentKindRow* FindEquipmentKind(std::string_view className) {
    for (const EquipmentKindRow& row : kEquipmentKinds) {
        if (row.className == className) {
            return &row;
        }
    }
    return nullptr;
}

// Relies on the generic "ItemEquipment" row being first in the table. Putting another row there
// would change the kind of plainly constructed items.
ItemEquipment::ItemEquipment() : ItemEquipment(kEquipmentKinds[0]) {}

// Keeps a pointer to the row, not a copy, so the row must outlive the item. The skill augment is
// created here because Load and the rebuild use it without a null test.
ItemEquipment::ItemEquipment(const EquipmentKindRow& kind)
    : kind_(&kind), skillAugment_(std::make_unique<ItemSkillAugment>()) {}

ItemEquipment::~ItemEquipment() {
    ReleasePictures({bitmap_, femaleBitmap_});
    // The item holds its relic by id, so no member destructor would remove it; it has to be
    // destroyed through the ObjectManager here.
    if (ItemRelic* relic = GetRelic()) {
        ObjectManager::Instance().DestroyObject(relic, __FILE__, __LINE__);
    }
}

// Reads the values that do not depend on affixes or seed and compiles the equations. Nothing is
// evaluated yet, since the equations need the costs that a rebuild collects.
void ItemEquipment::Load(const LoadTable& record) {
    Item::Load(record);
    itemNameTag_ = record.GetString("itemNameTag", "");
    itemStyleTag_ = record.GetString("itemStyleTag", "");
    itemQualityTag_ = record.GetString("itemQualityTag", "");
    bitmapName_ = record.GetString("bitmap", "");
    femaleBitmapName_ = record.GetString("bitmapFemale", "");
    attributeScalePercent_ = record.GetFloat("attributeScalePercent", 0.0f);
    itemSetName_ = record.GetString("itemSetName", "");
    hidePrefixName_ = record.GetBool("hidePrefixName", false);
    hideSuffixName_ = record.GetBool("hideSuffixName", false);
    // Has to follow Item::Load and come before any rebuild: a rebuild overwrites the live
    // requirements with equation results and raises them for affixes. The order strength,
    // dexterity, intelligence, level is the one in which OnReplicaInfoSet hands them back.
    loadedRequirements_ = {strengthRequirement_, dexterityRequirement_, intelligenceRequirement_, levelRequirement_};
    loadedClassification_ = classification_;
    // Loading adds to what the augment already holds, as the affixes rely on later, so it is
    // cleared before the item's own record goes in.
    skillAugment_->Clear();
    skillAugment_->Load(record);

    std::string costRecordName = record.GetString("itemCostName", "");
    // The content builder loads every item record with no rules, and so without their cost record.
    if (costRecordName.empty() && gGameEngine != nullptr) {
        costRecordName = gGameEngine->GetGameEngineTable().GetString("itemCostName", kDefaultItemCostRecord);
    }
    // Still empty when there is no game engine, or when the engine's table holds an empty name.
    if (costRecordName.empty()) {
        costRecordName = kDefaultItemCostRecord;
    }
    ObjectManager& objects = ObjectManager::Instance();
    const LoadTable& costRecord = objects.LoadTable(costRecordName);
    // Without the cost record no equation is compiled here. The rebuild tests each equation for
    // null and then leaves the cost and requirements as they are.
    if (objects.GetTableDepot().IsMissing(costRecordName)) {
        return;
    }
    const std::string word(kind_->requirementWord);
    // Joins the row's word and the suffix, so "ring" and "LevelEquation" give "ringLevelEquation".
    // A row without a word gives an empty key, for which CompileEquation returns null, so such
    // classes keep the requirements of their record.
    const auto requirementKey = [&](const char* suffix) { return word.empty() ? std::string() : word + suffix; };
    costEquation_ = CompileEquation(costRecord, std::string(kind_->costEquationKey), this,
                                    "-=- Item Equation load failure : itemCostEquation ");
    strengthEquation_ = CompileEquation(costRecord, requirementKey("StrengthEquation"), this,
                                        "-=- Item Equation load failure : itemStrengthEquation ");
    dexterityEquation_ = CompileEquation(costRecord, requirementKey("DexterityEquation"), this,
                                         "-=- Item Equation load failure : itemDexterityEquation ");
    intelligenceEquation_ = CompileEquation(costRecord, requirementKey("IntelligenceEquation"), this,
                                            "-=- Item Equation load failure : itemIntelligenceEquation ");
    levelEquation_ = CompileEquation(costRecord, requirementKey("LevelEquation"), this,
                                     "-=- Item Equation load failure : levelRequirementEquation ");
}

// All five stores share one generator, so the order of the Load calls is part of what a seed
// means. Swapping two of them would hand the random draws to different stores and change existing
// items.
void ItemEquipment::LoadBonuses(const LoadTable& record, const LoadTable* prefix, const LoadTable* suffix,
                                RandomUniform& random) {
    charStore_.SetRandom(&random);
    skillStore_.SetRandom(&random);
    damageStore_.SetRandom(&random);
    retaliationStore_.SetRandom(&random);
    defenseStore_.SetRandom(&random);
    charStore_.Load(record, prefix, suffix, kind_->isArmor);
    skillStore_.Load(record, prefix, suffix);
    damageStore_.Load(record, prefix, suffix, kind_->isArmor);
    retaliationStore_.Load(record, prefix, suffix, kind_->isArmor);
    defenseStore_.Load(record, prefix, suffix, kind_->isArmor, kind_->armorBodyPart);
}

// The order of the steps matters: reset, load the affixes, roll the stores, scale, vary the
// skills, collect costs, evaluate the equations, set the relic, run the hook. Each step reads what
// the earlier ones left.
void ItemEquipment::OnReplicaInfoSet() {
    Item::OnReplicaInfoSet();
    ObjectManager& objects = ObjectManager::Instance();
    const std::string& name = GetObjectNameString();
    const LoadTable& record = objects.LoadTable(name);
    // Leaves before anything is reset, so an item whose record is missing keeps its earlier state.
    if (objects.GetTableDepot().IsMissing(name)) {
        return;
    }
    // Every rebuild starts from what the record gave, so that applying the replica record again
    // (replication, level state) cannot add the affixes a second time.
    racialBonuses_.clear();
    marketAdjustmentPercent_ = 0.0f;
    // RaiseClassification below works on this field, so it has to restart from the record's value
    // or the rank of a former affix would remain.
    classification_ = loadedClassification_;
    SetRequirements(loadedRequirements_[0], loadedRequirements_[1], loadedRequirements_[2], loadedRequirements_[3]);
    prefixNameTag_.clear();
    suffixNameTag_.clear();
    // applyAffix runs just for affixes that are present. Without this reset an item that lost its
    // prefix would keep the old prefix cost in its equations.
    prefixCost_ = 0;
    suffixCost_ = 0;
    skillAugment_->Clear();
    skillAugment_->Load(record);

    // Treats an affix with no name and one whose record is missing alike: both give null, and the
    // item is built without it. The returned pointers are used up to the ApplyAffixExtras call, so
    // the tables must stay in place while others are loaded.
    const auto loadAffix = [&](const std::string& affixName) -> const LoadTable* {
        if (affixName.empty()) {
            return nullptr;
        }
        const LoadTable& affix = objects.LoadTable(affixName);
        return objects.GetTableDepot().IsMissing(affixName) ? nullptr : &affix;
    };
    const LoadTable* prefix = loadAffix(replica_.prefixName);
    const LoadTable* suffix = loadAffix(replica_.suffixName);
    // The order prefix, suffix, item is also the order in which the racial lines appear in the
    // description. Records for which Create returns null add nothing.
    for (const LoadTable* source : {prefix, suffix, &record}) {
        if (source != nullptr) {
            if (std::unique_ptr<RacialBonus> bonus = RacialBonus::Create(*source)) {
                racialBonuses_.push_back(std::move(bonus));
            }
        }
    }

    RandomUniform random;
    // The seed comes from the replica record, so the same records and seed give the same rolls
    // wherever the item is rebuilt.
    random.Seed(replica_.seed);
    LoadBonuses(record, prefix, suffix, random);

    float affixScale = 0.0f;
    std::array<uint32_t, 2> affixLevels{};
    // Applies one affix. Scale and market adjustment add up across both affixes, while cost and
    // level go into separate variables, because the equations ask for each cost by name and the
    // levels are compared at the end.
    const auto applyAffix = [&](const LoadTable& affix, std::string& nameTag, uint32_t& cost, bool hide,
                                uint32_t& level) {
        nameTag = affix.GetString("lootRandomizerName", "");
        // The value is limited while still signed: -5 becomes 0, where a direct cast to unsigned
        // would give a huge cost.
        cost = static_cast<uint32_t>(std::max(0, affix.GetInt("lootRandomizerCost", 0)));
        affixScale += affix.GetFloat("lootRandomizerScale", 0.0f);
        level = static_cast<uint32_t>(std::max(0, affix.GetInt("levelRequirement", 0)));
        marketAdjustmentPercent_ += affix.GetFloat("marketAdjustmentPercent", 0.0f);
        skillAugment_->Load(affix);
        RaiseClassification(affix);
        // Hiding affects the name and nothing else; the affix still counts for cost, scale, level
        // and classification. The tag is cleared last because it has just been read from the
        // affix.
        if (hide) {
            nameTag.clear();
        }
    };
    if (prefix != nullptr) {
        applyAffix(*prefix, prefixNameTag_, prefixCost_, hidePrefixName_, affixLevels[0]);
    }
    if (suffix != nullptr) {
        applyAffix(*suffix, suffixNameTag_, suffixCost_, hideSuffixName_, affixLevels[1]);
    }

    // The percentages are summed and applied once, not one on top of the other: an item scale of
    // 10 with affix scales of 5 and 15 scales each store by 30.
    const float totalScale = attributeScalePercent_ + affixScale;
    if (totalScale != 0.0f) {
        charStore_.ScaleValues(totalScale);
        skillStore_.ScaleValues(totalScale);
        damageStore_.ScaleValues(totalScale);
        retaliationStore_.ScaleValues(totalScale);
        defenseStore_.ScaleValues(totalScale);
    }
    // Comes after scaling, so the variation acts on the final skill values, and before the
    // generator is taken back from the stores.
    skillStore_.JitterValues(kSkillJitterPercent);

    // The stores add to these records, so they are emptied first; otherwise a second rebuild would
    // count the attributes twice. All of them must be filled before the equations run, since
    // GetItemVariable answers from costInfo_.
    costInfo_.ClearStoreRecords();
    charStore_.AddCost(costInfo_.character);
    skillStore_.AddCost(costInfo_.skill);
    defenseStore_.AddCost(costInfo_.defense);
    damageStore_.AddCost(costInfo_.damage);
    retaliationStore_.AddCost(costInfo_.retaliation);
    skillAugment_->GetCostRecord(costInfo_.augment);

    // The two percentages are added before rounding, so an adjustment of 10 and a scale of -4 pass
    // 6. Without an equation cost_ keeps its value, which starts at 0.
    if (costEquation_ != nullptr) {
        cost_ = static_cast<int32_t>(
            RoundItemCost(costEquation_->Evaluate(), marketAdjustmentPercent_ + costScalePercent_));
    }
    const auto fromEquation = [](uint32_t& requirement, const std::unique_ptr<DesignerEquation_Algebra>& equation) {
        // A requirement given by the record wins, and the equation fills in just those that are 0.
        // With 40 in the record the strength equation is not evaluated; with 0 its rounded result
        // is used.
        if (requirement == 0 && equation != nullptr) {
            requirement = RoundItemValue(equation->Evaluate());
        }
    };
    fromEquation(strengthRequirement_, strengthEquation_);
    fromEquation(dexterityRequirement_, dexterityEquation_);
    fromEquation(intelligenceRequirement_, intelligenceEquation_);
    fromEquation(levelRequirement_, levelEquation_);
    // Affixes can raise the level requirement but not lower it: 12 with affix levels 20 and 8
    // gives 20. This has to follow the equation, which would otherwise be skipped once an affix
    // had made the level nonzero.
    levelRequirement_ = std::max({levelRequirement_, affixLevels[0], affixLevels[1]});

    if (!itemSetName_.empty()) {
        TheGameEngine().RegisterItemSet(itemSetName_);
    }
    // Waits until the item's record and both affixes have been loaded into the augment.
    skillAugment_->CreateGrantedSkills();
    SetRelic(replica_.relicName, replica_.relicBonus, replica_.var1);

    // The generator is a local of this method, so the stores must let go of it before the method
    // returns or they would keep a dangling pointer.
    charStore_.SetRandom(nullptr);
    skillStore_.SetRandom(nullptr);
    damageStore_.SetRandom(nullptr);
    retaliationStore_.SetRandom(nullptr);
    defenseStore_.SetRandom(nullptr);
    // Runs last so that an override finds stores, cost, requirements and relic complete. Either
    // argument may be null, and the stores no longer hold a generator at this point.
    ApplyAffixExtras(prefix, suffix);
}

// Replaces the relic object and keeps the holder's skills in step: the old relic's skills are
// removed, the object is destroyed, and the new relic is created and applied. An item without a
// holder goes through the same steps without the skill changes.
void ItemEquipment::SetRelic(const std::string& relicName, const std::string& relicBonus, uint32_t var1) {
    Character* holder = GetHolderCharacter();
    ObjectManager& objects = ObjectManager::Instance();
    if (ItemRelic* old = GetRelic()) {
        if (holder != nullptr) {
            // Must come before the destruction, because the augment that knows which skills to
            // take back belongs to the old relic.
            old->GetSkillAugment().RemoveFrom(*holder);
        }
        objects.DestroyObject(old, __FILE__, __LINE__);
    }
    // Zero means no relic. It is set before creation so that an empty name or a failed creation
    // does not leave the id of the destroyed object.
    relicId_ = 0;
    if (!relicName.empty()) {
        ItemReplicaInfo info;
        info.relicBonus = relicBonus;
        info.var1 = var1;
        if (auto* relic = objects.CreateObjectFromFile<ItemRelic>(relicName)) {
            relic->SetReplicaInfo(info);
            relicId_ = relic->GetObjectId();
        }
    }
    // A rebuild passes these very fields as the arguments, so nothing above may change them before
    // the new relic has been made from them. In that case the assignments are to themselves and do
    // no harm.
    replica_.relicName = relicName;
    replica_.relicBonus = relicBonus;
    replica_.var1 = var1;
    ItemRelic* relic = GetRelic();
    if (holder != nullptr && relic != nullptr) {
        relic->GetSkillAugment().ApplyTo(*holder);
    }
    // Also needed when the relic was just removed, as its bonuses have to leave the holder's
    // stats.
    if (holder != nullptr) {
        holder->GetBio().MarkStatsDirty();
    }
}

ItemRelic* ItemEquipment::GetRelic() const {
    return relicId_ != 0 ? ObjectManager::Instance().GetObject<ItemRelic>(relicId_) : nullptr;
}

// Works the other way round from SetRelic: the relic object has changed, and its current values
// are copied back into the item's replica record.
void ItemEquipment::RefreshRelicInfo() {
    ItemRelic* relic = GetRelic();
    if (relic == nullptr) {
        return;
    }
    const ItemReplicaInfo& info = relic->GetCurrentReplicaInfo();
    replica_.relicName = info.baseName;
    replica_.relicBonus = info.relicBonus;
    replica_.var1 = info.var1;
    if (Character* holder = GetHolderCharacter()) {
        // Removing before applying keeps the relic's skills from being counted twice on the
        // holder.
        relic->GetSkillAugment().RemoveFrom(*holder);
        relic->GetSkillAugment().ApplyTo(*holder);
        holder->GetBio().MarkStatsDirty();
    }
}

GraphicsTexture* ItemEquipment::GetBitmap() {
    // Body type 2 selects the female picture, and an item that names none falls back to the common
    // one. The two pictures have separate pointers, both released by the destructor.
    const bool female = ownerBodyType_ == 2 && !femaleBitmapName_.empty();
    return female ? LoadPicture(femaleBitmap_, femaleBitmapName_) : LoadPicture(bitmap_, bitmapName_);
}

GraphicsTexture* ItemEquipment::GetRelicBitmap() {
    ItemRelic* relic = GetRelic();
    return relic != nullptr ? relic->GetOverlayBitmap() : nullptr;
}

// For a sword and `which` 0 this adds attributes 26 and 23, then the global one. Values of 10, 5
// and 8 give 23, while a global value of -8 is ignored and gives 15. The index is not checked and
// must be 0 to 2; the sum is not limited here.
float ItemEquipment::GetReductionPercent(Character* character, int32_t which) const {
    if (character == nullptr) {
        return 0.0f;
    }
    const auto index = static_cast<size_t>(which);
    float percent = character->GetAttribute(kind_->kindReduction[index]);
    if (kind_->categoryReduction[index] != 0) {
        percent += character->GetAttribute(kind_->categoryReduction[index]);
    }
    const float global = character->GetAttribute(kGlobalReqReductionAttribute);
    if (global > 0.0f) {
        percent += global;
    }
    return percent;
}

// Compares abilities with requirements that already include the relic's. Without a character the
// abilities and reductions are all 0. The base check and all three comparisons must pass.
bool ItemEquipment::MeetsReducedRequirements(Character* character) const {
    const std::array<float, 3> values = CharacterAbilities(character);
    const uint32_t requirements[3] = {GetStrengthRequirement(), GetDexterityRequirement(),
                                      GetIntelligenceRequirement()};
    bool met = Item::MeetsReducedRequirements(character);
    for (int32_t which = 0; which < 3; ++which) {
        // The comparison stands to the left of `met`, so it is made for all three abilities even
        // after one has failed.
        met = MeetsReducedRequirement(values[which], static_cast<float>(requirements[which]),
                                      GetReductionPercent(character, which)) &&
              met;
    }
    return met;
}

// Uses the same abilities, requirements and reductions as MeetsReducedRequirements. Change the two
// together, or the text will disagree with whether the item can be worn.
void ItemEquipment::AppendRequirementLines(Character* character, std::vector<DescriptionLine>& lines) const {
    Item::AppendRequirementLines(character, lines);
    const std::array<float, 3> values = CharacterAbilities(character);
    const char* names[3] = {"Strength", "Dexterity", "Intelligence"};
    const uint32_t requirements[3] = {GetStrengthRequirement(), GetDexterityRequirement(),
                                      GetIntelligenceRequirement()};
    for (int32_t which = 0; which < 3; ++which) {
        AppendRequirementLine(names[which], values[static_cast<size_t>(which)], static_cast<float>(requirements[which]),
                              GetReductionPercent(character, which), lines);
    }
}

namespace {

/// The larger of the item's requirement and the relic's, compared as floats.
uint32_t WithRelic(uint32_t own, const ItemRelic* relic, uint32_t (Item::*getter)() const) {
    if (relic == nullptr) {
        return own;
    }
    // The getter is called through an Item member pointer, and being virtual it runs the relic's
    // own override.
    const uint32_t other = (relic->*getter)();
    // Own 30 and relic 45 give 45, and a tie keeps the item's value. Floats hold whole numbers
    // exactly up to 16777216, so 16777217 against 16777216 counts as a tie.
    return static_cast<float>(other) > static_cast<float>(own) ? other : own;
}

} // namespace

std::array<float, 3> ItemEquipment::CharacterAbilities(Character* character) {
    if (character == nullptr) {
        return {0.0f, 0.0f, 0.0f};
    }
    return {character->GetAttribute(1), character->GetAttribute(2), character->GetAttribute(3)};
}

// Like the other three requirement getters, it looks the relic up on each call, so a changed relic
// shows at once without a rebuild.
uint32_t ItemEquipment::GetLevelRequirement() const {
    return WithRelic(levelRequirement_, GetRelic(), &Item::GetLevelRequirement);
}

uint32_t ItemEquipment::GetStrengthRequirement() const {
    return WithRelic(strengthRequirement_, GetRelic(), &Item::GetStrengthRequirement);
}

uint32_t ItemEquipment::GetDexterityRequirement() const {
    return WithRelic(dexterityRequirement_, GetRelic(), &Item::GetDexterityRequirement);
}

uint32_t ItemEquipment::GetIntelligenceRequirement() const {
    return WithRelic(intelligenceRequirement_, GetRelic(), &Item::GetIntelligenceRequirement);
}

uint32_t ItemEquipment::GetCost() const {
    const ItemRelic* relic = GetRelic();
    // A negative equation result counts as 0 before the cast: cost_ of -3 with a relic costing 120
    // gives 120, not a wrapped number.
    return static_cast<uint32_t>(std::max(0, cost_)) + (relic != nullptr ? relic->GetCost() : 0u);
}

int32_t ItemEquipment::GetClassification() const {
    const ItemRelic* relic = GetRelic();
    // The relic's value replaces the item's even when it is lower: an item of 3 holding a relic of
    // 1 reports 1.
    return relic != nullptr ? relic->GetClassification() : classification_;
}

float ItemEquipment::GetTotalAttributeCount() const {
    return costInfo_.GetTotalAttributeCount();
}

// Tries the base item's names first, then the four below, then the cost records; false means that
// none of them knows the name. The prefix and suffix costs are results of the current rebuild, so
// they must be set before an equation that uses them is evaluated.
bool ItemEquipment::GetItemVariable(const std::string& name, float& value) const {
    if (Item::GetItemVariable(name, value)) {
        return true;
    }
    if (name == "itemAttrScale") {
        value = attributeScalePercent_;
    } else if (name == "itemBaseCost") {
        value = itemCost_.empty() ? 0.0f : static_cast<float>(itemCost_.front());
    } else if (name == "itemPrefixCost") {
        value = static_cast<float>(prefixCost_);
    } else if (name == "itemSuffixCost") {
        value = static_cast<float>(suffixCost_);
    } else {
        return costInfo_.GetVariable(name, value);
    }
    return true;
}

void ItemEquipment::DumpInfo() const {
    Item::DumpInfo();
    costInfo_.Dump();
    if (costEquation_ != nullptr) {
        // Evaluates the equation afresh and leaves out the market and scale percentages, so the
        // logged figure can differ from cost_.
        const float value = costEquation_->Evaluate();
        Log(LogLevel::Information, "^bCalculated Cost: %f, Rounded Cost: %f", value,
            static_cast<float>(RoundItemValue(value)));
    }
}

// The item's own store is applied at a fixed 1, while `level` is passed on to the relic. The other
// Add methods that take a level follow the same pattern.
void ItemEquipment::AddCharAttributes(CharacterStats& stats, uint32_t level) const {
    charStore_.Apply(stats, 1);
    if (const ItemRelic* relic = GetRelic()) {
        relic->AddCharAttributes(stats, level);
    }
}

void ItemEquipment::AddSkillAttributes(SkillAttributeAccumulator& accumulator, uint32_t level) const {
    skillStore_.Apply(accumulator, 1);
    if (const ItemRelic* relic = GetRelic()) {
        relic->AddSkillAttributes(accumulator, level);
    }
}

void ItemEquipment::AddDamageAttributes(CombatAttributeAccumulator& accumulator, uint32_t level) const {
    damageStore_.Apply(accumulator, 1);
    if (const ItemRelic* relic = GetRelic()) {
        relic->AddDamageAttributes(accumulator, level);
    }
}

void ItemEquipment::AddDamageModifiers(CombatAttributeAccumulator& accumulator, uint32_t level) const {
    damageStore_.ApplyModifier(accumulator, 1);
    if (const ItemRelic* relic = GetRelic()) {
        relic->AddDamageModifiers(accumulator, level);
    }
}

void ItemEquipment::AddRetaliationAttributes(CombatAttributeAccumulator& accumulator, uint32_t level) const {
    retaliationStore_.Apply(accumulator, 1);
    // Retaliation adds its values and modifiers in one call, unlike damage, where
    // AddDamageAttributes and AddDamageModifiers are separate.
    retaliationStore_.ApplyModifier(accumulator, 1);
    if (const ItemRelic* relic = GetRelic()) {
        relic->AddRetaliationAttributes(accumulator, level);
    }
}

void ItemEquipment::AddDefenseAttributes(CombatAttributeAccumulator& accumulator, uint32_t level) const {
    defenseStore_.Apply(accumulator, 1);
    if (const ItemRelic* relic = GetRelic()) {
        relic->AddDefenseAttributes(accumulator, level);
    }
}

void ItemEquipment::AddRacialDamageBonus(const std::vector<std::string>& races, RacialBonusSum& sum) const {
    for (const std::unique_ptr<RacialBonus>& bonus : racialBonuses_) {
        bonus->AddDamageBonus(races, sum, 1);
    }
    if (const ItemRelic* relic = GetRelic()) {
        relic->AddRacialDamageBonus(races, sum);
    }
}

void ItemEquipment::AddRacialDefenseBonus(const std::vector<std::string>& races, RacialBonusSum& sum) const {
    for (const std::unique_ptr<RacialBonus>& bonus : racialBonuses_) {
        bonus->AddDefenseBonus(races, sum, 1);
    }
    if (const ItemRelic* relic = GetRelic()) {
        relic->AddRacialDefenseBonus(races, sum);
    }
}

// Gives the character the item's skills, its set membership and the relic's skills, each of which
// DetachFrom takes back. Anything added here needs its counterpart there, or it would stay with
// the character after the item is taken off.
void ItemEquipment::AttachTo(Actor& actor, const char* pointName) {
    Item::AttachTo(actor, pointName);
    // Skills and sets belong to characters, so other actors get just the base attachment. The
    // static_cast below depends on this test.
    if (!actor.IsA<Character>()) {
        return;
    }
    auto& character = static_cast<Character&>(actor);
    skillAugment_->ApplyTo(character);
    if (!itemSetName_.empty()) {
        character.AddItemSetMember(itemSetName_, GetObjectNameString());
    }
    if (const ItemRelic* relic = GetRelic()) {
        relic->GetSkillAugment().ApplyTo(character);
    }
}

void ItemEquipment::DetachFrom(Actor& actor) {
    Item::DetachFrom(actor);
    if (!actor.IsA<Character>()) {
        return;
    }
    auto& character = static_cast<Character&>(actor);
    skillAugment_->RemoveFrom(character);
    if (!itemSetName_.empty()) {
        // Uses the same set name and item name as AttachTo, so the entry removed is the one that
        // was added.
        character.RemoveItemSetMember(itemSetName_, GetObjectNameString());
    }
    if (const ItemRelic* relic = GetRelic()) {
        relic->GetSkillAugment().RemoveFrom(character);
    }
}

// Builds the text from top to bottom: base lines, the kind's attribute lines, racial bonuses,
// skills, set, relic and requirements. The set and relic blocks bring their own blank line, so an
// item without them shows no gap.
void ItemEquipment::AppendDescription(Character* character, std::vector<DescriptionLine>& lines) {
    Item::AppendDescription(character, lines);
    AppendAttributeLines(lines);
    for (const std::unique_ptr<RacialBonus>& bonus : racialBonuses_) {
        bonus->AppendDescription(1, 13, lines);
    }
    skillAugment_->AppendDescription(13, lines);
    ItemSet* set = !itemSetName_.empty() ? TheGameEngine().GetItemSet(itemSetName_) : nullptr;
    if (set != nullptr) {
        AppendBlankLine(lines);
        // Without a character the list of worn pieces is empty, and the set is still described.
        const std::vector<std::string> worn =
            character != nullptr ? character->GetItemSetMembers(itemSetName_) : std::vector<std::string>();
        set->AppendDescription(worn, lines);
    }
    if (const ItemRelic* relic = GetRelic()) {
        AppendBlankLine(lines);
        relic->AppendShortDescription(lines);
    }
    AppendBlankLine(lines);
    AppendRequirementLines(character, lines);
}

// Fills the groups without ordering them; the callers choose the order and the styles through
// AppendStyled.
void ItemEquipment::DescribeStores(StoreLines& out) const {
    damageStore_.AddDescription(out.damage[0], out.damage[1], out.damage[2], 1);
    retaliationStore_.AddDescription(out.retaliation[0], out.retaliation[1], out.retaliation[2], 1);
    defenseStore_.AddDescription(out.defense[0], out.defense[1], 1);
    charStore_.AddDescription(out.character[0], out.character[1], 1);
    skillStore_.AddDescription(out.skill, 1);
}

void ItemEquipment::AppendStyled(const DescriptionLines& from, int32_t style, std::vector<DescriptionLine>& to) {
    for (const std::wstring& text : from) {
        to.emplace_back(style, text, false);
    }
}

void ItemEquipment::AppendBlankLine(std::vector<DescriptionLine>& lines) {
    lines.emplace_back(0, L" ", false);
}

void ItemEquipment::DropTrailingBlank(std::vector<DescriptionLine>& lines) {
    // Looks at the style and not at the text, so any last line of style 0 is removed, not just one
    // made by AppendBlankLine. At most one line goes per call.
    if (!lines.empty() && lines.back().style == 0) {
        lines.pop_back();
    }
}

std::wstring ItemEquipment::FormatName(const char* magicalFormat, const char* commonFormat) const {
    // The tags go in as they are; the format looks each one up (an empty tag shows nothing).
    const bool magical = !prefixNameTag_.empty() || !suffixNameTag_.empty();
    return LocalizationManager::Instance().Format(magical ? magicalFormat : commonFormat, itemNameTag_, itemQualityTag_,
                                                  itemStyleTag_, prefixNameTag_, suffixNameTag_);
}

} // namespace GAME
