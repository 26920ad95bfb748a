/*
 * Tracks how many shards an item holds and derives its attributes, text, price and picture from
 * that count. CombineInto asks CanCombine, then passes the shards to AddShards on the receiving
 * relic or to SetRelic on bare equipment, and keeps the leftover. The count and the drawn bonus
 * name are mirrored in replica_, from which OnReplicaInfoSet restores them. RebuildCompletion
 * recreates the bonus objects from that name, so it has to run after either changes. Own
 * attributes are read at the shard count, the completion bonus at level 1.
 */
#include "Game/Items/ItemRelic.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/RacialBonus.h"
#include "Game/Items/Armor.h"
#include "Game/Items/ItemSkillAugment.h"
#include "Game/Items/LootTables.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/DescriptionLine.h"
#include "Utility/Math/Scalar.h"
#include "Utility/Random/RandomUniform.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>

namespace GAME {

GAME_REGISTER_CLASS(ItemRelic, Item);
GAME_REGISTER_CLASS(ItemCharm, ItemRelic);

namespace {

// Filled by position, so the order must stay that of the TextTags fields: shard, complete, ratio,
// bonus, directions, error. All are plain strings, so a swapped pair would still compile.
constexpr ItemRelic::TextTags kRelicTags{"tagRelicShard", "tagRelicComplete",   "tagRelicRatio",
                                         "tagRelicBonus", "tagRelicDirections", "tagRelicError"};
// The same field order; the charm has its own wording except for the error text, which it shares
// with the relic.
constexpr ItemRelic::TextTags kCharmTags{"tagAnimalPart",           "tagAnimalPartComplete",
                                         "tagAnimalPartRatio",      "tagAnimalPartcompleteBonus",
                                         "tagAnimalPartDirections", "tagRelicError"};

void AppendBlank(std::vector<DescriptionLine>& lines) {
    lines.emplace_back(0, L" ", false);
}

// Clamps before the cast, as a negative count would wrap to a huge unsigned level: -1 would become
// 4294967295.
uint32_t ShardLevel(int32_t shards) {
    return static_cast<uint32_t>(std::max(0, shards));
}

} // namespace

// Until Load sets the completion level it is 0 while the count starts at 1, so IsComplete already
// returns true on a fresh object.
ItemRelic::ItemRelic() : skillAugment_(std::make_unique<ItemSkillAugment>()) {
    classification_ = static_cast<int32_t>(ItemClassification::Relic);
}

ItemRelic::~ItemRelic() {
    ObjectManager& objects = ObjectManager::Instance();
    // An id of 0 means no sound was created; an id that no longer resolves to an object is
    // skipped.
    for (uint32_t id : {relicToRelicSoundId_, relicToItemSoundId_, relicCompleteSoundId_}) {
        if (Object* sound = id != 0 ? objects.GetObject(id) : nullptr) {
            objects.DestroyObject(sound, __FILE__, __LINE__);
        }
    }
    // Pictures are fetched on demand by GetBitmap and GetOverlayBitmap, so some of these may still
    // be null.
    ReleasePictures({shardBitmap_, relicBitmap_, overlayBitmap_});
}

const ItemRelic::TextTags& ItemRelic::GetTextTags() const {
    return kRelicTags;
}

const ItemRelic::TextTags& ItemCharm::GetTextTags() const {
    return kCharmTags;
}

void ItemRelic::Load(const LoadTable& record) {
    Item::Load(record);
    // With the default of 0 a relic counts as complete from its first shard, and AddShards then
    // returns early without drawing a bonus.
    completedRelicLevel_ = record.GetInt("completedRelicLevel", 0);
    shardBitmapName_ = record.GetString("shardBitmap", "");
    relicBitmapName_ = record.GetString("relicBitmap", "");
    overlayBitmapName_ = record.GetString("itemOverlayBitmap", "");
    relicAttributes_.LoadStores(record);
    bonusTableName_ = record.GetString("bonusTableName", "");
    raceBonus_ = RacialBonus::Create(record);
    relicToRelicSoundId_ = CreateSound(record, "relicToRelicSound", "");
    relicToItemSoundId_ = CreateSound(record, "relicToItemSound", "");
    relicCompleteSoundId_ = CreateSound(record, "relicCompleteSound", "");
    // Entry i belongs to kKindFlags[i], the numbering KindIndexOf returns. A flag the record lacks
    // reads as false, so each kind has to be allowed explicitly.
    for (int32_t i = 0; i < kKindCount; ++i) {
        acceptedKinds_[static_cast<size_t>(i)] = record.GetBool(kKindFlags[static_cast<size_t>(i)], false);
    }
    // A relic is a relic whatever its record says.
    classification_ = static_cast<int32_t>(ItemClassification::Relic);
}

// Writes both copies together so that replica_ carries the current count. IsComplete follows at
// once, but the bonus objects do not: a caller that completes the relic must also run
// RebuildCompletion, as AddShards does.
void ItemRelic::SetShardCount(int32_t n) {
    shardCount_ = n;
    replica_.var1 = static_cast<uint32_t>(n);
}

void ItemRelic::RebuildCompletion() {
    // Emptied first because this runs again on each completion or replica update, and the skills
    // would otherwise be loaded on top of the earlier ones.
    skillAugment_->Clear();
    if (IsComplete()) {
        skillAugment_->Load(ObjectManager::Instance().GetLoadTable(GetObjectNameString()));
    }
    // Dropped before the name is tested, so a relic whose bonus name is now empty keeps nothing of
    // an earlier bonus.
    completionAttributes_.reset();
    completionRaceBonus_.reset();
    // The name alone decides here, not the shard count; AddShards fills it only on completion.
    if (!replica_.relicBonus.empty()) {
        completionAttributes_ = std::make_unique<AttributePak>();
        completionAttributes_->Load(replica_.relicBonus);
        skillAugment_->LoadByName(replica_.relicBonus);
        completionRaceBonus_ = RacialBonus::CreateFromRecordName(replica_.relicBonus);
    }
    // Comes after both loads, so that it sees the skills of the relic's own record as well as
    // those of the bonus record.
    skillAugment_->CreateGrantedSkills();
}

void ItemRelic::OnReplicaInfoSet() {
    Item::OnReplicaInfoSet();
    // Zero is taken as no count given, and the present count stays, which is 1 on a new relic. The
    // count must be set before RebuildCompletion, which tests IsComplete.
    if (replica_.var1 != 0) {
        shardCount_ = static_cast<int32_t>(replica_.var1);
    }
    RebuildCompletion();
}

// Id 0, or an id without a sound pack behind it, plays nothing, so callers pass their ids
// unchecked.
void ItemRelic::PlaySound(uint32_t soundId) const {
    if (SoundPak* sound = soundId != 0 ? ObjectManager::Instance().GetObject<SoundPak>(soundId) : nullptr) {
        sound->Play(true, nullptr, 1.0f);
    }
}

int32_t ItemRelic::AddShards(int32_t n, bool playSound) {
    // A complete relic takes nothing and the result is still 0, so a caller must rule out such a
    // target beforehand, as CombineInto does through CanCombine.
    if (IsComplete()) {
        return 0;
    }
    const int32_t total = shardCount_ + n;
    SetShardCount(std::min(total, completedRelicLevel_));
    if (IsComplete()) {
        LootRandomizerTable table;
        table.LoadByName(bonusTableName_);
        RandomUniform random;
        // A new generator seeded from the receiving relic makes the draw depend on that seed and
        // the table alone; the seed of the relic giving the shards plays no part.
        random.Seed(replica_.seed);
        // Pick writes the bonus record name into replica_.relicBonus, which RebuildCompletion
        // reads; in the other order the relic would be rebuilt without its new bonus.
        table.Pick(replica_.relicBonus, random);
        RebuildCompletion();
        if (playSound) {
            PlaySound(relicCompleteSoundId_);
        }
    } else if (playSound) {
        PlaySound(relicToRelicSoundId_);
    }
    // With level 5, 3 shards held and 4 added, total is 7: the count stops at 5 and 2 go back to
    // the giver.
    return total > completedRelicLevel_ ? total - completedRelicLevel_ : 0;
}

// Tests only the other relic's count; CanCombine checks that this one is incomplete.
bool ItemRelic::CanCombineWithRelic(const ItemRelic& relic) const {
    return IsSamePath(GetObjectNameString(), relic.GetObjectNameString()) && !relic.IsComplete();
}

// The position in this list is the index into kKindFlags and acceptedKinds_, so all three must
// change together. A helmet matches at 4, where kKindFlags holds "helmet".
int32_t ItemRelic::KindIndexOf(const Item& item) {
    // Tested in the order of the flags; a subclass passes.
    const std::array<bool, kKindCount> matches = {
        item.IsA<ArmorJewelry_Amulet>(),       item.IsA<ArmorJewelry_Bracelet>(), item.IsA<ArmorJewelry_Ring>(),
        item.IsA<ArmorProtective_Forearm>(),   item.IsA<ArmorProtective_Head>(),  item.IsA<ArmorProtective_LowerBody>(),
        item.IsA<ArmorProtective_UpperBody>(), item.IsA<WeaponArmor_Shield>(),    item.IsA<WeaponHunting_Bow>(),
        item.IsA<WeaponHunting_Spear>(),       item.IsA<WeaponMagical_Staff>(),   item.IsA<WeaponMelee_Axe>(),
        item.IsA<WeaponMelee_Mace>(),          item.IsA<WeaponMelee_Sword>()};
    for (int32_t i = 0; i < kKindCount; ++i) {
        if (matches[static_cast<size_t>(i)]) {
            return i;
        }
    }
    return -1;
}

bool ItemRelic::CanGoIntoItem(const Item& item) const {
    const int32_t index = KindIndexOf(item);
    // The test for -1 must come first, since the cast would turn it into an index far outside the
    // array.
    return index >= 0 && acceptedKinds_[static_cast<size_t>(index)];
}

bool ItemRelic::CanCombine(Item* target, bool& intoEmptyItem) const {
    intoEmptyItem = false;
    // Without the self test an incomplete relic would match its own record and be combined with
    // itself.
    if (target == nullptr || target == this) {
        return false;
    }
    if (target->IsA<ItemRelic>()) {
        // Shards go into an incomplete relic of their own record; a complete relic goes only into
        // an empty item, so it never merges into another relic and loses its bonus.
        return !IsComplete() && CanCombineWithRelic(static_cast<const ItemRelic&>(*target));
    }
    if (!target->IsA<ItemEquipment>()) {
        return false;
    }
    auto* equipment = static_cast<ItemEquipment*>(target);
    // Equipment that already holds a relic takes only shards of that same record; its quality and
    // kind are not tested again.
    if (const ItemRelic* set = equipment->GetRelic()) {
        return !IsComplete() && CanCombineWithRelic(*set);
    }
    // Set before the last two tests, so it is also true when the item is refused for its
    // classification or kind. The caller can thus tell that the target held no relic.
    intoEmptyItem = true;
    const int32_t classification = equipment->GetClassification();
    if (classification == static_cast<int32_t>(ItemClassification::Epic) ||
        classification == static_cast<int32_t>(ItemClassification::Legendary)) {
        return false;
    }
    // IsComplete is not asked here: a complete relic may go into an item that has none.
    return CanGoIntoItem(*equipment);
}

bool ItemRelic::CombineInto(Item* target, bool playSound) {
    bool intoEmptyItem = false;
    if (!CanCombine(target, intoEmptyItem)) {
        return false;
    }
    if (target->IsA<ItemRelic>()) {
        // This relic keeps what the target could not take, often 0, and is not destroyed here.
        // AddShards has already played the sound, so the item sound below is left out.
        SetShardCount(static_cast<ItemRelic*>(target)->AddShards(shardCount_, playSound));
        return true;
    }
    auto* equipment = static_cast<ItemEquipment*>(target);
    if (ItemRelic* set = equipment->GetRelic()) {
        const int32_t leftover = set->AddShards(shardCount_, playSound);
        // Follows AddShards, which may have changed the set relic's count and drawn its bonus.
        equipment->RefreshRelicInfo();
        SetShardCount(leftover);
    } else {
        // Passes the drawn bonus name along with the count, so a relic completed earlier keeps its
        // bonus. The count is cleared only afterwards, because it is an argument here.
        equipment->SetRelic(GetObjectNameString(), replica_.relicBonus, static_cast<uint32_t>(shardCount_));
        SetShardCount(0);
    }
    if (playSound) {
        PlaySound(relicToItemSoundId_);
    }
    return true;
}

GraphicsTexture* ItemRelic::GetBitmap() {
    return IsComplete() ? LoadPicture(relicBitmap_, relicBitmapName_) : LoadPicture(shardBitmap_, shardBitmapName_);
}

GraphicsTexture* ItemRelic::GetOverlayBitmap() {
    return LoadPicture(overlayBitmap_, overlayBitmapName_);
}

void ItemRelic::AppendIconText(std::wstring& text) const {
    if (!IsComplete()) {
        text += LocalizationManager::Instance().Format("IntFormat", shardCount_);
    }
}

void ItemRelic::AppendShardLines(std::vector<DescriptionLine>& lines, bool withBlankLines) const {
    LocalizationManager& texts = LocalizationManager::Instance();
    const TextTags& tags = GetTextTags();
    if (IsComplete()) {
        lines.emplace_back(21, texts.Format(tags.complete), false);
    } else {
        // Takes the shard's name tag, the count and the level, for example 2 and 5 for two shards
        // out of five.
        lines.emplace_back(21, texts.Format(tags.ratio, tags.shard, shardCount_, completedRelicLevel_), false);
    }
    if (withBlankLines) {
        const std::string& itemText = GetItemTextTag();
        lines.emplace_back(22, texts.Format("SimpleStringFormat", itemText), true);
        AppendBlank(lines);
    }
    relicAttributes_.AddDescription(ShardLevel(shardCount_), 23, lines);
    if (raceBonus_) {
        raceBonus_->AppendDescription(ShardLevel(shardCount_), 23, lines);
    }
    if (!IsComplete()) {
        return;
    }
    if (withBlankLines) {
        AppendBlank(lines);
    }
    // Remembers where the heading goes so that it can be removed if no bonus line follows. With 6
    // lines before it, heading is 6 and the size becomes 7; if it is still 7 at the end, the
    // heading stands alone and is popped.
    const size_t heading = lines.size();
    lines.emplace_back(24, texts.Format(tags.bonus), false);
    if (completionAttributes_) {
        completionAttributes_->AddDescription(1, 23, lines);
    }
    skillAugment_->AppendDescription(23, lines);
    if (completionRaceBonus_) {
        completionRaceBonus_->AppendDescription(1, 23, lines);
    }
    if (lines.size() == heading + 1) {
        lines.pop_back();
    }
}

void ItemRelic::AppendShortDescription(std::vector<DescriptionLine>& lines) const {
    AppendShardLines(lines, false);
}

void ItemRelic::AppendDescription(Character* character, std::vector<DescriptionLine>& lines) {
    AppendNameLine(lines);
    AppendShardLines(lines, true);
    AppendBlank(lines);
    AppendRequirementLines(character, lines);
    // The closing line tells how to use the relic, or shows the error text when the character
    // falls short; an item on market display gets neither.
    if (!IsMarketDisplay()) {
        const TextTags& tags = GetTextTags();
        const bool meets = MeetsReducedRequirements(character);
        lines.emplace_back(25, LocalizationManager::Instance().Format(meets ? tags.directions : tags.error), false);
    }
}

namespace {

/// The global requirement reduction of the character, never below 0.
float GlobalReduction(Character* character) {
    return character != nullptr ? std::max(0.0f, character->GetAttribute(Item::kGlobalReqReductionAttribute)) : 0.0f;
}

} // namespace

void ItemRelic::AppendRequirementLines(Character* character, std::vector<DescriptionLine>& lines) const {
    Item::AppendRequirementLines(character, lines);
    const float percent = GlobalReduction(character);
    const char* names[3] = {"Strength", "Dexterity", "Intelligence"};
    const uint32_t requirements[3] = {GetStrengthRequirement(), GetDexterityRequirement(),
                                      GetIntelligenceRequirement()};
    // Attributes 1 to 3 are read in the order of names, so which = 1 compares attribute 2 with the
    // dexterity requirement. Without a character the value is 0.
    for (int32_t which = 0; which < 3; ++which) {
        const float value = character != nullptr ? character->GetAttribute(which + 1) : 0.0f;
        AppendRequirementLine(names[which], value, static_cast<float>(requirements[which]), percent, lines);
    }
}

bool ItemRelic::MeetsReducedRequirements(Character* character) const {
    bool met = Item::MeetsReducedRequirements(character);
    const float percent = GlobalReduction(character);
    const uint32_t requirements[3] = {GetStrengthRequirement(), GetDexterityRequirement(),
                                      GetIntelligenceRequirement()};
    for (int32_t which = 0; which < 3; ++which) {
        const float value = character != nullptr ? character->GetAttribute(which + 1) : 0.0f;
        // A single miss makes the result false for good, as met is carried through each round,
        // starting from the base class's answer.
        met = MeetsReducedRequirement(value, static_cast<float>(requirements[which]), percent) && met;
    }
    return met;
}

uint32_t ItemRelic::GetCost() const {
    // A relic that has given away its shards is worth nothing.
    if (itemCost_.empty() || shardCount_ < 1) {
        return 0;
    }
    // Entry 0 is the price of one shard, and counts past the end use the last entry: with three
    // prices, 5 shards give index 2. The early return rules out an empty list and a count below 1,
    // where the subtraction would wrap.
    const size_t index = std::min(static_cast<size_t>(shardCount_), itemCost_.size()) - 1;
    const auto value = static_cast<float>(itemCost_[index]);
    // A scale below -100 percent would make the cost negative, which an unsigned price cannot hold.
    return static_cast<uint32_t>(std::max(0, SaturatingCast<int32_t>(value * (1.0f + costScalePercent_ / 100.0f))));
}

// The level passed in is ignored, here and in the methods below: the shard count serves as the
// level of the relic's own attributes, while the bonus has a fixed level of 1.
void ItemRelic::AddCharAttributes(CharacterStats& stats, uint32_t /*level*/) const {
    relicAttributes_.ApplyCharAttributes(stats, ShardLevel(shardCount_));
    if (completionAttributes_) {
        completionAttributes_->ApplyCharAttributes(stats, 1);
    }
}

// What skillAugment_ holds is not added here; callers reach it through GetSkillAugment.
void ItemRelic::AddSkillAttributes(SkillAttributeAccumulator& accumulator, uint32_t /*level*/) const {
    relicAttributes_.ApplySkillAttributes(accumulator, ShardLevel(shardCount_));
    if (completionAttributes_) {
        completionAttributes_->ApplySkillAttributes(accumulator, 1);
    }
}

void ItemRelic::AddDamageAttributes(CombatAttributeAccumulator& accumulator, uint32_t /*level*/) const {
    relicAttributes_.ApplyDamage(accumulator, ShardLevel(shardCount_));
    if (completionAttributes_) {
        completionAttributes_->ApplyDamage(accumulator, 1);
    }
}

void ItemRelic::AddDamageModifiers(CombatAttributeAccumulator& accumulator, uint32_t /*level*/) const {
    relicAttributes_.ApplyDamageModifiers(accumulator, ShardLevel(shardCount_));
    if (completionAttributes_) {
        completionAttributes_->ApplyDamageModifiers(accumulator, 1);
    }
}

void ItemRelic::AddRetaliationAttributes(CombatAttributeAccumulator& accumulator, uint32_t /*level*/) const {
    relicAttributes_.ApplyRetaliation(accumulator, ShardLevel(shardCount_));
    if (completionAttributes_) {
        completionAttributes_->ApplyRetaliation(accumulator, 1);
    }
}

void ItemRelic::AddDefenseAttributes(CombatAttributeAccumulator& accumulator, uint32_t /*level*/) const {
    relicAttributes_.ApplyDefense(accumulator, ShardLevel(shardCount_));
    if (completionAttributes_) {
        completionAttributes_->ApplyDefense(accumulator, 1);
    }
}

// Either bonus may be missing, as not every record yields one; when both exist they add to the
// same sum.
void ItemRelic::AddRacialDamageBonus(const std::vector<std::string>& races, RacialBonusSum& sum) const {
    if (raceBonus_) {
        raceBonus_->AddDamageBonus(races, sum, ShardLevel(shardCount_));
    }
    if (completionRaceBonus_) {
        completionRaceBonus_->AddDamageBonus(races, sum, 1);
    }
}

void ItemRelic::AddRacialDefenseBonus(const std::vector<std::string>& races, RacialBonusSum& sum) const {
    if (raceBonus_) {
        raceBonus_->AddDefenseBonus(races, sum, ShardLevel(shardCount_));
    }
    if (completionRaceBonus_) {
        completionRaceBonus_->AddDefenseBonus(races, sum, 1);
    }
}

} // namespace GAME
